#pragma once
// The virtual-drive operations of the RAID firmware model: allowed
// operations, progress, the operation DCMDs, target-id, SSD-cache and GUID
// lists, and the blocks a virtual drive answers to READ(10).

#include "simulator/firmware/Firmware.h"

namespace quovarn::sim {

void registerLdOperationHandlers(DcmdRegistry& registry);

// Block size of a virtual drive: that of its first present member drive, else 512.
uint32_t ldBlockSize(const Controller& c, const LogicalDrive& ld);
// One block of the virtual drive: the description's raw blocks, else the
// partition tables it describes, else zeros.
std::vector<uint8_t> ldBlock(const Controller& c, const LogicalDrive& ld, uint64_t lba);
// The description's members those blocks are made from ("blocks",
// "partitions"), checked when it is loaded: a DescriptionError below the LD.
void checkLdBlocks(const LogicalDrive& ld);

} // namespace quovarn::sim

// The RAID pages the IOC builds from its RAID model: RAID configuration
// page 0 (extended type 0x16), RAID volume pages 0 and 1 (type 0x08) and
// RAID physical disk pages 0 and 1 (type 0x0A).

#include "simulator/hba/RaidModel.h"

#include "simulator/hba/ConfigPages.h"
#include "simulator/hba/HbaModel.h"

namespace quovarn::sim {

bool raidPageFor(Simulator&, Hba&, uint8_t, uint8_t, uint8_t, uint32_t, std::optional<ConfigPage>&) { return false; }

void advanceRaidOperations(Simulator&, Hba&) {}

} // namespace quovarn::sim

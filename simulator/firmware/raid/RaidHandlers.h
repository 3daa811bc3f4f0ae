#pragma once
// The RAID firmware model: drive list and information, virtual-drive list
// and information, configuration read, virtual-drive delete, enclosure list
// and spin-up.

#include "simulator/firmware/Firmware.h"

namespace quovarn::sim {

// Drive states of the firmware's drive records.
constexpr uint16_t kStateUGood = 0x00, kStateHotSpare = 0x02, kStateOnline = 0x18, kStateJbod = 0x40;

void registerRaidHandlers(DcmdRegistry& registry);

// The configuration record (0x04010000) of the controller's arrays, LDs and
// spares, at least as long as the 872-byte probe.
Record configRecord(Simulator& sim, Controller& c);

// Whether an array row of the controller names the drive.
bool memberOfArray(const Controller& c, uint16_t id);

// The named fields a drive's and a virtual drive's records take from their
// description, checked when it is loaded (a DescriptionError naming the field).
void checkRecordFields(const Drive& d);
void checkRecordFields(const LogicalDrive& ld);

} // namespace quovarn::sim

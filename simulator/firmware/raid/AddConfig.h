#pragma once
// The configuration write (DCMD 0x04020000): new arrays, virtual drives and
// hot spares added to the controller's configuration with a firmware's checks.

#include "simulator/firmware/Firmware.h"

namespace quovarn::sim {

void registerAddConfigHandlers(DcmdRegistry& registry);

// Makes the unconfigured drive an EPD: its own array and a one-drive volume
// (RAID 0, the EPD flag in the LD flags) on the lowest free target id; the
// status of the refusal otherwise (nothing changed).
uint8_t addEpdVolume(DcmdContext& ctx, Drive& drive);

} // namespace quovarn::sim

#pragma once
// The RAID firmware model: drive list and information, virtual-drive list
// and information, configuration read, virtual-drive delete, enclosure list
// and spin-up.

#include "simulator/firmware/Firmware.h"

namespace quovarn::sim {

void registerRaidHandlers(DcmdRegistry& registry);

} // namespace quovarn::sim

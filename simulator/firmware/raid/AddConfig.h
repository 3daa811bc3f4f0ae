#pragma once
// The configuration write (DCMD 0x04020000): new arrays, virtual drives and
// hot spares added to the controller's configuration with a firmware's checks.

#include "simulator/firmware/Firmware.h"

namespace quovarn::sim {

void registerAddConfigHandlers(DcmdRegistry& registry);

} // namespace quovarn::sim

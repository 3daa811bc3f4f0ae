#pragma once
// Foreign configurations: count, read by index or all merged, import and clear.

#include "simulator/firmware/Firmware.h"

namespace quovarn::sim {

void registerForeignHandlers(DcmdRegistry& registry);

} // namespace quovarn::sim

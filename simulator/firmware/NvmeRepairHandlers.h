#pragma once
// NVMe drives that failed initialisation: their list and the repair
// requests (start, status, stop) that act on it.

#include "simulator/firmware/Firmware.h"

namespace quovarn::sim {

void registerNvmeRepairHandlers(DcmdRegistry& registry);

} // namespace quovarn::sim

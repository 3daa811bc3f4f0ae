#pragma once
// Identify data of SATA drives (ATA IDENTIFY DEVICE) and NVMe drives
// (Identify Controller and Namespace), built from the drive model.

#include <cstdint>
#include <vector>

#include "simulator/machine/Machine.h"

namespace quovarn::sim {

std::vector<uint8_t> ataIdentify(const Drive& d);      // 512 bytes
std::vector<uint8_t> nvmeIdentifyController(const Drive& d); // 4096 bytes
std::vector<uint8_t> nvmeIdentifyNamespace(const Drive& d); // 4096 bytes

} // namespace quovarn::sim

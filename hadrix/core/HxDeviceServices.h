#pragma once
// What the PHY, connector and DCMD code calls in services built later: the
// RAID ACTION sender. Until it exists a RAID action is not supported. The
// device-cache lookups are hadrix/devices/HxCache.h's.

#include <cstdint>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/devices/HxCache.h"

namespace quovarn::hadrix::HX_FLAVOUR {

// One RAID ACTION request, as its callers describe it.
struct HX_RAID_ACTION {
    std::uint8_t* pData = nullptr;
    std::uint32_t ctrlId = 0;
    std::uint32_t dataSize = 0;
    std::uint8_t request[16] = {}; // Action 0, VolDevHandle 4, PhysDiskNum 6
    std::uint32_t actionDataWord = 0;
    std::uint8_t direction = 0;
    std::uint8_t reply[44] = {};
};
std::uint32_t RaidActionRequest(HX_RAID_ACTION* action);

} // namespace quovarn::hadrix::HX_FLAVOUR

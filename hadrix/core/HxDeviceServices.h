#pragma once
// What the PHY, connector and DCMD code calls in services built later: the
// RAID ACTION sender. Until it exists a RAID action is not supported. The
// device-cache lookups are hadrix/devices/HxCache.h's.
//
// Also, until the controller-record services are merged: the MFC defaults
// of IR3 and the three certificate handlers, each answering 0x800D and
// sending nothing.

#include <cstdint>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxDcmd.h"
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

// IR3's MFC defaults (DCMD 0x010E0201) into the buffer of length bytes.
std::uint32_t GetMFCDefaults(std::uint32_t ctrlId, std::uint8_t* buffer, std::uint32_t length);
// The certificate requests (DCMDs 0x01300100, 0x01300200, 0x01300300).
std::uint32_t ExportCSR(std::uint32_t ctrlId, HX_DCMD_INPUT_S* dcmdInput);
std::uint32_t ImportCertificateChain(std::uint32_t ctrlId, HX_DCMD_INPUT_S* dcmdInput);
std::uint32_t SlotManagement(std::uint32_t ctrlId, HX_DCMD_INPUT_S* dcmdInput);

} // namespace quovarn::hadrix::HX_FLAVOUR

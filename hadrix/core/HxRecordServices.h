#pragma once
// What the controller records call in other services: the firmware
// version, flash upload and option ROM versions (hadrix/firmware), the
// board microcontroller and the certificate commands (hadrix/security) and
// the RAID configuration page reader (hadrix/raid). No drive has a
// predictive failure. The
// device-cache counts are hadrix/devices/HxCache.h's.

#include <cstdint>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxPageReaders.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/devices/HxCache.h"
#include "hadrix/raid/HxRaid.h"

namespace quovarn::hadrix {
struct HX_DCMD_INPUT_S;
} // namespace quovarn::hadrix

namespace quovarn::hadrix {
constexpr std::uint32_t HX_MAX_REGION_BYTES = 64u << 20;
}

namespace quovarn::hadrix::HX_FLAVOUR {

// The firmware version text "%.2d.%.2d.%.2d.%.2d" into text (32 bytes).
std::uint32_t GetFirmwareVersion(std::uint32_t ctrlId, char* text);
// The x86 BIOS, EFI BIOS and FCode versions of the option ROM.
std::uint32_t GetAllBiosVersions(std::uint32_t ctrlId, std::uint32_t* x86Bios, std::uint32_t* efiBios,
                                 std::uint32_t* fcode);
// The board microcontroller's 8 version bytes, or its part number bytes.
std::uint32_t psocReadVersion(std::uint32_t ctrlId, std::uint8_t* version);
std::uint32_t psocGetPartNo(std::uint32_t ctrlId, std::uint8_t* partNo);
// Uploads a flash region; with no buffer only its byte count. A segment
// whose reply gives the region an end inside it came back short
// (HX_ERR_SHORT_ANSWER).
std::uint32_t UploadImage(std::uint32_t ctrlId, std::uint8_t imageType, std::uint8_t* buffer,
                          std::uint32_t bufferSize, std::uint32_t offset, std::uint32_t* bytesRead);
// The byte count of a region an upload of length 0 learned, when it is one
// to read: no HBA's flash holds more than HX_MAX_REGION_BYTES, so a longer
// one is a wrong answer of the IOC and gives 0x800C (logged with the
// caller's name) instead of a buffer of that size.
std::uint32_t CheckRegionLength(const char* caller, std::uint32_t length);
// The certificate commands of DCMDs 0x01300100, 0x01300200, 0x01300300.
std::uint32_t ExportCSR(std::uint32_t ctrlId, HX_DCMD_INPUT_S* input);
std::uint32_t ImportCertificateChain(std::uint32_t ctrlId, HX_DCMD_INPUT_S* input);
std::uint32_t SlotManagement(std::uint32_t ctrlId, HX_DCMD_INPUT_S* input);

// Drives with a predictive failure.
std::uint32_t GetPredictFailCount(std::uint32_t ctrlId);

} // namespace quovarn::hadrix::HX_FLAVOUR

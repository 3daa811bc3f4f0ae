#pragma once
// What the controller records call in other services: the firmware
// version, flash upload and option ROM versions (hadrix/firmware), the
// board microcontroller, the certificate commands; the RAID
// configuration page reader is hadrix/raid's. Until the later ones exist
// these are the least the calls need: the microcontroller and certificate
// services answer 0x800D and send nothing and no drive has a predictive
// failure. The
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

namespace quovarn::hadrix::HX_FLAVOUR {

// The firmware version text "%.2d.%.2d.%.2d.%.2d" into text (32 bytes).
std::uint32_t GetFirmwareVersion(std::uint32_t ctrlId, char* text);
// The x86 BIOS, EFI BIOS and FCode versions of the option ROM.
std::uint32_t GetAllBiosVersions(std::uint32_t ctrlId, std::uint32_t* x86Bios, std::uint32_t* efiBios,
                                 std::uint32_t* fcode);
// The board microcontroller's 8 version bytes, or its part number bytes.
std::uint32_t psocReadVersion(std::uint32_t ctrlId, std::uint8_t* version);
std::uint32_t psocGetPartNo(std::uint32_t ctrlId, std::uint8_t* partNo);
// Uploads a flash region; with no buffer only its byte count.
std::uint32_t UploadImage(std::uint32_t ctrlId, std::uint8_t imageType, std::uint8_t* buffer,
                          std::uint32_t bufferSize, std::uint32_t offset, std::uint32_t* bytesRead);
// The certificate commands of DCMDs 0x01300100, 0x01300200, 0x01300300.
std::uint32_t ExportCSR(std::uint32_t ctrlId, HX_DCMD_INPUT_S* input);
std::uint32_t ImportCertificateChain(std::uint32_t ctrlId, HX_DCMD_INPUT_S* input);
std::uint32_t SlotManagement(std::uint32_t ctrlId, HX_DCMD_INPUT_S* input);

// Drives with a predictive failure.
std::uint32_t GetPredictFailCount(std::uint32_t ctrlId);

} // namespace quovarn::hadrix::HX_FLAVOUR

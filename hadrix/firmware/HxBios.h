#pragma once
// The option ROM images of an HBA's BIOS region (x86 BIOS, EFI BIOS, FCode,
// containers): their PCI ROM structures, the checks of a new ROM image,
// the split of a ROM set into its kinds, the fix-up of device id, last
// flag and checksum, the device families, and the version words read from
// the region.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxLibRequest.h"
#include "hadrix/firmware/HxImageView.h"

namespace quovarn::hadrix {

constexpr std::uint16_t HX_ROM_SIGNATURE = 0xAA55;
constexpr std::uint16_t HX_ROM_SIGNATURE_BLANK = 0xBB55;
constexpr std::uint16_t HX_EFI_SIGNATURE = 0x0EF1;
constexpr std::uint8_t HX_CODE_TYPE_X86 = 0;
constexpr std::uint8_t HX_CODE_TYPE_FCODE = 1;
constexpr std::uint8_t HX_CODE_TYPE_EFI = 3;
constexpr std::uint8_t HX_CODE_TYPE_WHOLE_REGION = 6;
constexpr std::uint8_t HX_CODE_TYPE_CONTAINER = 0xFF;
constexpr std::uint8_t HX_PCIR_LAST_IMAGE = 0x80;
constexpr std::uint32_t HX_ROM_BLOCK = 512;

// The head of a PCI expansion ROM image (the fields read).
struct PCI_ROM_HEADER {
    std::uint16_t signature;   // 0x00: 0xAA55, 0xBB55 blank
    std::uint8_t reserved02[2];
    std::uint16_t efiSignature; // 0x04: 0x0EF1 (containers: "QTXL" at 0x04)
    std::uint8_t reserved06[18];
    std::uint16_t pcirOffset;  // 0x18
    std::uint16_t efiVersion;  // 0x1A
};
static_assert(sizeof(PCI_ROM_HEADER) == 0x1C, "ROM header size");
static_assert(offsetof(PCI_ROM_HEADER, efiSignature) == 0x04, "EFI signature offset");
static_assert(offsetof(PCI_ROM_HEADER, pcirOffset) == 0x18, "PCIR offset offset");
static_assert(offsetof(PCI_ROM_HEADER, efiVersion) == 0x1A, "EFI version offset");
constexpr std::size_t HX_ROM_CONTAINER_FORM = 0x34;
constexpr std::size_t HX_ROM_CONTAINER_KIND = 0x3B;

// The PCI data structure.
struct PCI_DATA_STRUCTURE {
    char signature[4];         // 0x00: "PCIR"
    std::uint8_t reserved04[2];
    std::uint16_t deviceId;    // 0x06
    std::uint8_t reserved08[4];
    std::uint8_t revision;     // 0x0C
    std::uint8_t reserved0D[3];
    std::uint16_t imageLength; // 0x10: 512-byte units
    std::uint16_t codeRevision; // 0x12
    std::uint8_t codeType;     // 0x14
    std::uint8_t indicator;    // 0x15: bit 7 last image
    std::uint8_t reserved16[2];
    std::uint8_t versionOld[2]; // 0x18: x86 version (high, low), revision 2 or below
    std::uint8_t reserved1A[2];
    std::uint8_t versionNew[2]; // 0x1C: revision 3 or above
};
static_assert(sizeof(PCI_DATA_STRUCTURE) == 0x1E, "PCIR size");
static_assert(offsetof(PCI_DATA_STRUCTURE, deviceId) == 0x06, "deviceId offset");
static_assert(offsetof(PCI_DATA_STRUCTURE, revision) == 0x0C, "revision offset");
static_assert(offsetof(PCI_DATA_STRUCTURE, imageLength) == 0x10, "imageLength offset");
static_assert(offsetof(PCI_DATA_STRUCTURE, codeType) == 0x14, "codeType offset");
static_assert(offsetof(PCI_DATA_STRUCTURE, indicator) == 0x15, "indicator offset");
static_assert(offsetof(PCI_DATA_STRUCTURE, versionOld) == 0x18, "old version offset");
static_assert(offsetof(PCI_DATA_STRUCTURE, versionNew) == 0x1C, "new version offset");

// One kind's part of a ROM set: its bytes and its offset in the set.
struct HX_ROM_PART {
    std::vector<std::uint8_t> bytes;
    std::uint32_t offset = 0;
};
struct HX_ROM_PARTS {
    HX_ROM_PART x86, efi, fcode, extra;
};

} // namespace quovarn::hadrix

namespace quovarn::hadrix::HX_FLAVOUR {

std::uint32_t GetBiosDeviceFamily(std::uint16_t deviceId);
bool IsBiosDeviceCompatible(std::uint16_t imageDeviceId, std::uint16_t ctrlDeviceId, std::uint8_t codeType);
std::uint8_t HexDigitValue(char c);
// The PCIR of the ROM image at offset of the view, when it lies inside.
bool ReadPcir(const HxImageView& view, std::size_t offset, PCI_DATA_STRUCTURE& pcir);
std::uint32_t verifyBiosFcodeImage(std::uint16_t ctrlDeviceId, const std::uint8_t* image, std::uint32_t length,
                                   std::uint8_t codeType, bool skip);
// An option ROM as the bytes of a flash request: its ROM images one after
// another to its end, each with its ROM signature, its PCIR and a length
// that stays in the bytes, none after the one flagged last; on the first
// flavour a BIOS component image (first word's top byte 0xEB) is as long as
// its header says and holds such a set behind its 256 bytes.
std::uint32_t CheckRomLayout(const HxImageView& image);
// Splits a ROM set; 0x810E when an image has no PCIR or no length (the
// parts found before it are kept).
std::uint32_t GetCoreImage(const std::uint8_t* image, std::uint32_t length, HX_ROM_PARTS& parts);
void SplitRomTail(std::vector<std::uint8_t>& buffer, std::vector<std::uint8_t>& tail);
void fixupBiosFcodeImage(std::uint16_t ctrlDeviceId, std::uint8_t* image, std::uint32_t length, bool last);
// The FCode version word of a version text: 0 when it holds none.
std::uint32_t FcodeVersionOf(const HxImageView& image);
// GetAllBiosVersions is declared in hadrix/core/HxRecordServices.h.
std::uint32_t GetBiosVersions(std::uint32_t ctrlId, std::uint32_t* bios, std::uint32_t* efi, std::uint32_t* fcode);

// A BIOS component image (first word's top byte 0xEB): its ROM set's
// device id and its CRC; 0 for any other image.
std::uint32_t ValidateBiosImage(const std::uint8_t* image, std::uint32_t length, std::uint32_t ctrlId);
// The CRC over the first length bytes (the field at 0x38 skipped) equals
// the stored one.
bool IsBiosImageCrcGood(const std::uint8_t* image, std::uint32_t length);
// The ROM images of one code type in the controller's BIOS region (with
// the containers wrapping that kind); empty when there is none.
std::uint32_t doBiosFcodeUpload(const HX_LIB_REQUEST* component, std::vector<std::uint8_t>& image,
                                std::uint8_t codeType);
// Merges the new ROM image with the kinds kept from flash and downloads
// the region; 1 when there is nothing to write.
std::uint32_t doBiosFcodeDownload(const HX_LIB_REQUEST* component, const std::uint8_t* iocPage0,
                                  std::uint32_t iocPage0Length, bool isGenericImage);
// Logs the version text of an image; the length when it found one, else 0.
std::uint32_t printWhatString(const char* name, const std::uint8_t* image, std::uint32_t length);

} // namespace quovarn::hadrix::HX_FLAVOUR

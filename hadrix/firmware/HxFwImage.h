#pragma once
// Firmware image validation: what kind of image a flash request hands over
// (a package of components, a component image, a legacy image), the package
// taken apart into flash components, the checks of a firmware image against
// the controller (signatures, sum or CRC, product type, supported devices
// and revision, NVDATA, the hardware-settings ids), the extended-image
// search and the image CRC. Every field is read through a bounds-checked
// view of the image.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxLibRequest.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/firmware/HxImageView.h"

namespace quovarn::hadrix {

// The result codes of the image checks, by what they mean here.
constexpr std::uint32_t HX_ERR_INVALID_FLASH_IMAGE = 0x800F;
// The image's length is not what its headers add up to.
constexpr std::uint32_t HX_ERR_INVALID_FLASH_IMAGE_SIZE = 0x8011;
// A component image without its firmware component.
constexpr std::uint32_t HX_ERR_INVALID_FLASH_IMAGE_FW = 0x8012;
constexpr std::uint32_t HX_ERR_IMAGE_NOT_ALLOWED = 0x8113;
constexpr std::uint32_t HX_ERR_IR_FIRMWARE = 0x8149;
constexpr std::uint32_t HX_ERR_IMAGE_SIGNATURE = 0x8155;
constexpr std::uint32_t HX_ERR_EXT_IMAGE_NOT_FOUND = 0x8158;

constexpr std::uint32_t HX_PACKAGE_MAGIC0 = 0x5ABC1234;
constexpr std::uint32_t HX_PACKAGE_MAGIC1 = 0x5ADE5678;
constexpr std::uint32_t MPI26_IMAGE_HEADER_SIGNATURE0_MPI26 = 0xEB000042;
constexpr std::uint32_t HX_SIGNATURE1_CBB = 0x20424243;  // "CBB "
constexpr std::uint32_t HX_SIGNATURE1_APP = 0x20505041;  // "APP "
constexpr std::uint32_t HX_SIGNATURE1_DUMP = 0x504D5544; // "DUMP"
constexpr std::uint32_t HX_SIGNATURE2_FEXP = 0x50584546; // "FEXP"
constexpr std::uint32_t MPI2_FW_HEADER_SIGNATURE = 0xEA000000;
constexpr std::uint32_t MPI2_FW_HEADER_SIGNATURE0 = 0x5AFAA55A;
constexpr std::uint32_t MPI26_FW_HEADER_SIGNATURE0_BASE = 0x5AEAA500;
constexpr std::uint32_t MPI26_FW_HEADER_SIGNATURE0_MASK = 0x5AEAA501; // no bit outside these
constexpr std::uint32_t MPI2_FW_HEADER_SIGNATURE1 = 0xA55AFAA5;
constexpr std::uint32_t MPI2_FW_HEADER_SIGNATURE2 = 0x5AA55AFA;
constexpr std::uint8_t MPI2_EXT_IMAGE_TYPE_NVDATA = 3;
constexpr std::uint8_t MPI2_EXT_IMAGE_TYPE_SUPPORTED_DEVICES = 7;
constexpr std::uint16_t HX_HW_SIGNATURE = 0xA51C;
constexpr std::size_t HX_HW_SETTINGS_BLOCK = 0x400;

// Package header at offset 0 of a package.
struct HX_PACKAGE_HEADER {
    std::uint32_t magic0;         // 0x00
    std::uint32_t magic1;         // 0x04
    std::uint8_t packageType;     // 0x08: 1, 2, 3
    std::uint8_t headerLevel;     // 0x09: above 1 the PCI ids are checked
    std::uint8_t reserved0A[6];
    std::uint16_t vendorId;       // 0x10
    std::uint16_t deviceId;       // 0x12
    std::uint16_t subsystemVendorId; // 0x14
    std::uint16_t subsystemId;    // 0x16
    std::uint8_t reserved18[28];
    std::uint8_t numComponents;   // 0x34
    std::uint8_t reserved35[3];
};
static_assert(sizeof(HX_PACKAGE_HEADER) == 0x38, "package header size");
static_assert(offsetof(HX_PACKAGE_HEADER, packageType) == 0x08, "packageType offset");
static_assert(offsetof(HX_PACKAGE_HEADER, headerLevel) == 0x09, "headerLevel offset");
static_assert(offsetof(HX_PACKAGE_HEADER, vendorId) == 0x10, "vendorId offset");
static_assert(offsetof(HX_PACKAGE_HEADER, subsystemId) == 0x16, "subsystemId offset");
static_assert(offsetof(HX_PACKAGE_HEADER, numComponents) == 0x34, "numComponents offset");

struct HX_PACKAGE_ENTRY {
    std::uint8_t componentType;   // 0: 0-6
    std::uint8_t reserved1[3];
    std::uint32_t offset;         // 4: from the package start
    std::uint32_t size;           // 8
    std::uint8_t reserved12[4];
};
static_assert(sizeof(HX_PACKAGE_ENTRY) == 16, "package entry size");
static_assert(offsetof(HX_PACKAGE_ENTRY, offset) == 4, "entry offset offset");
static_assert(offsetof(HX_PACKAGE_ENTRY, size) == 8, "entry size offset");
constexpr std::size_t HX_PACKAGE_TABLE = 0x38;

// Component image header (256 bytes).
struct MPI26_COMPONENT_IMAGE_HEADER {
    std::uint32_t signature0;     // 0x00
    std::uint8_t reserved04[12];
    std::uint32_t signature1;     // 0x10
    std::uint8_t reserved14[4];
    std::uint32_t componentSize;  // 0x18: with the header
    std::uint8_t reserved1C[16];
    std::uint32_t packageVersion; // 0x2C
    std::uint32_t signature2;     // 0x30
    std::uint8_t reserved34[4];
    std::uint32_t crc;            // 0x38
    std::uint8_t reserved3C[24];
    std::uint32_t componentVersion; // 0x54
    std::uint8_t reserved58[36];
    std::uint32_t nextImageHeaderOffset; // 0x7C
    std::uint8_t reserved80[128];
};
static_assert(sizeof(MPI26_COMPONENT_IMAGE_HEADER) == 256, "component header size");
static_assert(offsetof(MPI26_COMPONENT_IMAGE_HEADER, signature1) == 0x10, "signature1 offset");
static_assert(offsetof(MPI26_COMPONENT_IMAGE_HEADER, componentSize) == 0x18, "componentSize offset");
static_assert(offsetof(MPI26_COMPONENT_IMAGE_HEADER, packageVersion) == 0x2C, "packageVersion offset");
static_assert(offsetof(MPI26_COMPONENT_IMAGE_HEADER, signature2) == 0x30, "signature2 offset");
static_assert(offsetof(MPI26_COMPONENT_IMAGE_HEADER, crc) == 0x38, "crc offset");
static_assert(offsetof(MPI26_COMPONENT_IMAGE_HEADER, componentVersion) == 0x54, "componentVersion offset");
static_assert(offsetof(MPI26_COMPONENT_IMAGE_HEADER, nextImageHeaderOffset) == 0x7C, "next offset");

// Firmware image header of a legacy image (the fields read).
struct MPI2_FW_IMAGE_HEADER {
    std::uint32_t signature;      // 0x00
    std::uint32_t signature0;     // 0x04
    std::uint32_t signature1;     // 0x08
    std::uint32_t signature2;     // 0x0C
    std::uint8_t reserved10[4];
    std::uint32_t fwVersion;      // 0x14
    std::uint32_t nvdataVersion;  // 0x18
    std::uint32_t packageVersion; // 0x1C
    std::uint8_t reserved20[2];
    std::uint16_t productId;      // 0x22
    std::uint8_t reserved24[8];
    std::uint32_t imageSize;      // 0x2C (of a leading header: the firmware header's offset)
    std::uint32_t nextImageHeaderOffset; // 0x30
    std::uint8_t reserved34[12];
};
static_assert(sizeof(MPI2_FW_IMAGE_HEADER) == 0x40, "firmware header size");
static_assert(offsetof(MPI2_FW_IMAGE_HEADER, fwVersion) == 0x14, "fwVersion offset");
static_assert(offsetof(MPI2_FW_IMAGE_HEADER, nvdataVersion) == 0x18, "nvdataVersion offset");
static_assert(offsetof(MPI2_FW_IMAGE_HEADER, productId) == 0x22, "productId offset");
static_assert(offsetof(MPI2_FW_IMAGE_HEADER, imageSize) == 0x2C, "imageSize offset");
static_assert(offsetof(MPI2_FW_IMAGE_HEADER, nextImageHeaderOffset) == 0x30, "next offset");

// Extended image header (64 bytes); its data follows.
struct MPI2_EXT_IMAGE_HEADER {
    std::uint8_t imageType;       // 0x00
    std::uint8_t reserved01[7];
    std::uint32_t imageSize;      // 0x08
    std::uint32_t nextImageHeaderOffset; // 0x0C
    std::uint8_t reserved10[48];
};
static_assert(sizeof(MPI2_EXT_IMAGE_HEADER) == 0x40, "extended header size");
static_assert(offsetof(MPI2_EXT_IMAGE_HEADER, imageSize) == 0x08, "imageSize offset");
static_assert(offsetof(MPI2_EXT_IMAGE_HEADER, nextImageHeaderOffset) == 0x0C, "next offset");

// A supported-devices entry (from header offset 0x48).
struct MPI2_SUPPORTED_DEVICE {
    std::uint16_t deviceId;       // 0
    std::uint8_t reserved2[6];
    std::uint8_t lowPciRev;       // 8
    std::uint8_t highPciRev;      // 9
    std::uint8_t reserved10[6];
};
static_assert(sizeof(MPI2_SUPPORTED_DEVICE) == 16, "supported device size");
static_assert(offsetof(MPI2_SUPPORTED_DEVICE, lowPciRev) == 8, "lowPciRev offset");
static_assert(offsetof(MPI2_SUPPORTED_DEVICE, highPciRev) == 9, "highPciRev offset");
constexpr std::size_t HX_SUPPORTED_COUNT = 0x42;
constexpr std::size_t HX_SUPPORTED_ENTRIES = 0x48;

// The NVDATA image's product-id record (the fields read).
struct cfgiProdIdFile {
    std::uint8_t reserved00[0x28];
    std::uint16_t vendorId;          // 0x28
    std::uint16_t deviceId;          // 0x2A
    std::uint16_t subsystemVendorId; // 0x2C
    std::uint16_t subsystemId;       // 0x2E
    std::uint8_t revisionId;         // 0x30: 0xFF none given
    std::uint8_t reserved31;
    std::uint8_t revisionCeiling;    // 0x32: 0 must be equal
    std::uint8_t reserved33;
};
static_assert(sizeof(cfgiProdIdFile) == 0x34, "product record size");
static_assert(offsetof(cfgiProdIdFile, vendorId) == 0x28, "vendorId offset");
static_assert(offsetof(cfgiProdIdFile, subsystemId) == 0x2E, "subsystemId offset");
static_assert(offsetof(cfgiProdIdFile, revisionId) == 0x30, "revisionId offset");
static_assert(offsetof(cfgiProdIdFile, revisionCeiling) == 0x32, "revisionCeiling offset");
constexpr std::size_t HX_NVDATA_VERSION = 0x48;
constexpr std::size_t HX_NVDATA_RECORD_WORDS = 0x5C;

// The hardware-settings block's head at 0x400 and its elements.
struct HX_HW_SETTINGS_HEAD {
    std::uint16_t hwSignature;       // 0x00: 0xA51C
    std::uint8_t reserved02[2];
    std::uint32_t pceHwSettingsOffset; // 0x04
    std::uint32_t areaSize;          // 0x08: with the 40-byte head
};
static_assert(sizeof(HX_HW_SETTINGS_HEAD) == 12, "hardware settings head size");
static_assert(offsetof(HX_HW_SETTINGS_HEAD, pceHwSettingsOffset) == 4, "settings offset offset");
static_assert(offsetof(HX_HW_SETTINGS_HEAD, areaSize) == 8, "area size offset");
struct HX_HW_SETTING {
    std::uint16_t low;
    std::uint16_t high;
    std::uint16_t offset; // dword index in PCI configuration space
};
static_assert(sizeof(HX_HW_SETTING) == 6, "hardware setting size");
constexpr std::size_t HX_HW_SETTINGS_HEAD_BYTES = 40;
constexpr std::size_t HX_HW_SETTINGS_ELEMENTS = 0x428;

// A flash component: the 1/3 request with cmdParam_1b[0] the flash type,
// dataSize and pData the component.
using FlashComponent = HX_LIB_REQUEST;

// The flash types of the package component types 0-6.
inline std::uint8_t FlashTypeOfComponent(std::uint8_t componentType)
{
    constexpr std::uint8_t kFlashType[7] = {0, 0, 1, 3, 3, 2, 6};
    return componentType < 7 ? kFlashType[componentType] : 0xFF;
}

} // namespace quovarn::hadrix

namespace quovarn::hadrix::HX_FLAVOUR {

// Takes a package apart: one flash component per table entry, the
// firmware component (type 1) last. components is resized to the count.
std::uint32_t ImageDecode(const HX_LIB_REQUEST* request, std::vector<FlashComponent>& components);
// What one flash component's bytes must be before anything of a request
// is sent, read from the bytes alone: a firmware image whose components
// (a component image's chain, a legacy image's leading block and firmware,
// the second flavour's image from its header) cover the component exactly,
// each with its CRC or the image with its sum; an option ROM whose images
// lie one after another to its end. CPLD and whole-region images carry no
// layout of their own and pass.
std::uint32_t CheckImageLayout(const FlashComponent& component);
// Validates one firmware image against the controller; imageFlag 1 for a
// component image, 0 for a legacy image. The image's layout comes first.
std::uint32_t ValidateFirmwareImage(const std::uint8_t* image, std::uint32_t length, std::uint32_t ctrlId,
                                    std::uint8_t* imageFlag, std::uint8_t flashMask);
// The extended image of the type: its header (a pointer into image) and,
// when size is given, its ImageSize.
std::uint32_t GetFirmwareExtendedImage(std::uint32_t ctrlId, const std::uint8_t* image, std::uint32_t length,
                                       const std::uint8_t** header, std::uint32_t* size, std::uint8_t type,
                                       bool isGenericImage);
// 1 when the controller is among the image's supported devices with its
// revision in range.
std::uint8_t DoesFwImageMatchController(const std::uint8_t* image, std::uint32_t length, const CHXCtrl* ctrl,
                                        bool isGenericImage);
std::uint8_t DeviceIdCompare(std::uint16_t imageDeviceId, std::uint16_t ctrlDeviceId, bool isGenericImage);
// The stored CRC of the component at the image start equals the computed one.
bool IsImageCrcGood(const std::uint8_t* image, std::uint32_t length);
std::uint32_t CalcImageCrc(std::uint32_t crc, const std::uint8_t* data, std::uint32_t length);

} // namespace quovarn::hadrix::HX_FLAVOUR

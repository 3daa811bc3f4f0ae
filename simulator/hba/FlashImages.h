#pragma once
// Controller flash images built byte by byte from their layouts: component
// images (a chain of 256-byte component headers: the "CBB " boot component
// holding the hardware-settings block, the "APP " firmware component with
// its extended images), legacy images (a leading block, the firmware header
// with its extended-image chain, a zero dword sum), packages (header, zero
// byte sum, component table). The simulator builds its default flash
// regions with them; the library's tests build the images they hand over.
// All fields little-endian.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quovarn::sim::images {

using Bytes = std::vector<uint8_t>;

void putLe(Bytes& b, size_t offset, uint64_t value, size_t width);
uint64_t getLe(const Bytes& b, size_t offset, size_t width);

// Signature words.
constexpr uint32_t kComponentSignature0 = 0xEB000042;
constexpr uint32_t kSigCbb = 0x20424243;  // "CBB "
constexpr uint32_t kSigApp = 0x20505041;  // "APP "
constexpr uint32_t kSigDump = 0x504D5544; // "DUMP"
constexpr uint32_t kSigFexp = 0x50584546; // "FEXP"
constexpr uint32_t kFwSignature = 0xEA000000;
constexpr uint32_t kFwSignature0Mpi2 = 0x5AFAA55A;
constexpr uint32_t kFwSignature0Mpi26 = 0x5AEAA500;
constexpr uint32_t kFwSignature1 = 0xA55AFAA5;
constexpr uint32_t kFwSignature2 = 0x5AA55AFA;
constexpr uint32_t kPackageMagic0 = 0x5ABC1234;
constexpr uint32_t kPackageMagic1 = 0x5ADE5678;

// Extended image types.
constexpr uint8_t kExtNvdata = 3;
constexpr uint8_t kExtSupportedDevices = 7;

// "24.00.00.00" as a version word, major in the top byte.
uint32_t versionWord(const std::string& text);

struct SupportedDevice {
    uint16_t deviceId = 0;
    uint8_t lowRev = 0;
    uint8_t highRev = 0xFF;
};

// The product-id record of an NVDATA image.
struct NvdataProduct {
    uint16_t vendorId = 0x1F5C;
    uint16_t deviceId = 0;
    uint16_t subsystemVendorId = 0x1F5C;
    uint16_t subsystemId = 0;
    uint8_t revisionId = 0;
    uint8_t revisionCeiling = 0xFF;
};

struct NvdataImage {
    uint32_t version = 0x01000000;
    NvdataProduct product;
};

// The PCI ids of the hardware-settings block (elements of Offset 0 and 11).
struct HwSettings {
    uint16_t vendorId = 0x1F5C;
    uint16_t deviceId = 0;
    uint16_t subsystemVendorId = 0x1F5C;
    uint16_t subsystemId = 0;
    uint32_t settingsOffset = 0x10; // PceHwSettingsOffset
    std::optional<uint32_t> areaSize; // default: 40 + 6 per element
};

// What a firmware image holds.
struct FirmwareRecipe {
    uint32_t version = 0x18000000;        // 24.00.00.00
    uint32_t packageVersion = 0x18000000;
    std::vector<SupportedDevice> devices; // the supported-devices image
    bool hasSupportedDevices = true;
    std::vector<NvdataImage> nvdata;      // NVDATA images in chain order
    std::optional<HwSettings> hw;         // absent: no hardware-settings block
    size_t size = 0x4000;                 // at least what the layout needs
    uint16_t productId = 0x0100;          // legacy images: bits 8-11 the product type
    bool mpi2Form = false;                // legacy images: Signature0 of the MPI 2 form
};

// A matching recipe for a controller of these ids: one supported device,
// one NVDATA image, the hardware-settings ids.
FirmwareRecipe recipeFor(uint16_t vendorId, uint16_t deviceId, uint8_t revision, uint16_t subsystemVendorId,
                     uint16_t subsystemId, uint32_t version, uint32_t nvdataVersion);

// Component image: CBB component at 0 (0x1000 bytes, the hardware-settings
// block at 0x400), the APP component after it (its version at 0x54, the
// first NVDATA image's version at 0x58) with the extended images
// (supported devices first, then the NVDATA images), both CRCs set.
Bytes componentImage(const FirmwareRecipe& recipe);
// Offset of the APP header in a component image built above.
constexpr size_t kAppHeaderOffset = 0x1000;

// Legacy image: leading header at 0 (the package version at 0x1C, its word
// at 0x2C naming the firmware header at 0x1000), the hardware-settings block at 0x400, the firmware
// header, the extended images, a dword sum of 0 over the whole image.
Bytes legacyImage(const FirmwareRecipe& recipe);
constexpr size_t kLegacyHeaderOffset = 0x1000;
// Firmware header at offset 0 (no leading block) and chain offsets from
// the image start, the form the second library flavour reads.
Bytes headerFirstImage(const FirmwareRecipe& recipe);

// The word an NVDATA image's data begins with (after its 64-byte header).
constexpr uint32_t kNvdataDataSignature = 0x5444564E; // "NVDT"

// A BIOS component image: a 256-byte component header (0xEB000042, its
// size at 0x18, its CRC at 0x38) followed by the ROM set.
Bytes biosComponent(const Bytes& romSet);

// The CRC of component images: reflected CRC-32 of 0x04C11DB7, initial
// value 0, no final exclusive-or.
uint32_t crc32(uint32_t crc, const uint8_t* data, size_t length);
// Sets the CRC (at 0x38) of the component at offset whose size is its
// word at 0x18.
void setComponentCrc(Bytes& image, size_t offset);
// Makes the 32-bit sum of all dwords 0 by the word at offset.
void fixDwordSum(Bytes& image, size_t offset);

struct PackageEntry {
    uint8_t type = 1; // 0-6
    Bytes data;
    std::optional<uint32_t> offset; // default: placed after the table and earlier entries
    std::optional<uint32_t> size;   // default: data.size()
};
struct PackageRecipe {
    uint8_t type = 3;
    uint8_t headerLevel = 1;
    uint16_t vendorId = 0, deviceId = 0, subsystemVendorId = 0, subsystemId = 0;
    std::vector<PackageEntry> entries;
    int sumOffset = 0; // the package's byte sum becomes this (0 valid)
};
// Package: header (0x38 bytes), 16-byte entries, components; the byte sum
// fixed through the unread header byte 0x37.
Bytes package(const PackageRecipe& recipe);

// One record of a core-dump region: a 256-byte component header ("DUMP"
// at 0x10, "FEXP" at 0x30, the record's size at 0x7C and 0x18), the end and
// start of its data at 0x08 and 0x14, the offset 0x80 of its two name
// values A and B at 0x24, the compressed flag at 0x3D; then the data. Raw
// bytes stand as they are (no header).
struct CoreDumpRecord {
    Bytes data;
    uint32_t nameA = 0;
    uint32_t nameB = 0;
    bool compressed = false;
    std::optional<uint32_t> size; // the next record's distance; default: header and data
    bool raw = false;
};
Bytes coreDump(const std::vector<CoreDumpRecord>& records);
// Records of the payloads, names 0, not compressed.
Bytes coreDump(const std::vector<Bytes>& payloads);

// PCI expansion ROM images: 0x55 0xAA, the PCIR pointer at 0x18, the PCIR
// at 0x40 ("PCIR", device id 0x06, revision 0x0C, length in 512-byte
// units 0x10, code revision 0x12, code type 0x14, indicator 0x15, the x86
// version bytes at 0x1C/0x1D for revision 3), EFI signature 0x0EF1 at 0x04
// with the low version word at 0x1A, an FCode version text after "@(#)",
// the last byte making the image's byte sum 0.
constexpr uint8_t kCodeX86 = 0, kCodeFcode = 1, kCodeEfi = 3, kCodeContainer = 0xFF;
struct RomRecipe {
    uint8_t codeType = kCodeX86;
    uint16_t deviceId = 0;
    uint32_t version = 0; // x86 and EFI: the version word; FCode: packed a.b.c.d
    size_t blocks = 2;    // length in 512-byte units
    bool last = false;
    uint8_t pcirRevision = 3;
    std::string what;     // a what-string text (FCode: default "FCode Version a.bb.cc.dd")
    // Containers (code type 0xFF): "QTXL" at 0x04, 2 at 0x34, the kind of
    // the wrapped image in the high four bits of 0x3B (0x1 x86, 0x3 EFI).
    uint8_t containerKind = 0x1;
};
Bytes romImage(const RomRecipe& recipe);
// Images one after another, only the last flagged last (each re-summed).
Bytes romSet(std::vector<RomRecipe> recipes);

} // namespace quovarn::sim::images

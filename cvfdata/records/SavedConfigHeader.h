#pragma once
// The saved-configuration file: this 88-byte header, the firmware
// configuration record (size bytes), the 64-byte controller properties
// record and the SSD-caching target-id list (listed in the total only when
// the list was read), all little-endian.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct SavedConfigHeader {
    char version[8];           // 0: "1.00.00"
    char signature[32];        // 8: "QTXSASCONFIGSTRUCT", NUL-padded
    uint32_t cfgSize;          // 40: the configuration record's own size
    uint32_t checksum;         // 44: minus the sum of the record's first cfgSize / 4 words
    uint64_t totalLength;      // 48: 88 + cfgSize + 64 + list length
    uint8_t reserved56[32];    // 56
};
#pragma pack(pop)

static_assert(sizeof(SavedConfigHeader) == 88);
static_assert(offsetof(SavedConfigHeader, signature) == 8);
static_assert(offsetof(SavedConfigHeader, cfgSize) == 40);
static_assert(offsetof(SavedConfigHeader, checksum) == 44);
static_assert(offsetof(SavedConfigHeader, totalLength) == 48);
static_assert(offsetof(SavedConfigHeader, reserved56) == 56);

constexpr char kSavedConfigVersion[] = "1.00.00";
constexpr char kSavedConfigSignature[] = "QTXSASCONFIGSTRUCT";
constexpr uint32_t kCtrlPropertiesSize = 64;
// Header and properties: the bytes of a file besides the record and the list.
constexpr uint64_t kSavedConfigFixedBytes = sizeof(SavedConfigHeader) + kCtrlPropertiesSize;

#pragma once
// The parts of the firmware's virtual-drive and drive records that the OS
// drive mapping reads.

#include <cstddef>
#include <cstdint>

namespace cvfwire {

#pragma pack(push, 1)

// DCMD 0x03010000: virtual-drive list, 4104 bytes.
struct LdListEntry {
    uint8_t targetId;         // 0
    uint8_t rest[15];
};
struct LdList {
    uint32_t count;           // 0
    uint32_t reserved;        // 4
    LdListEntry entries[256]; // 8
};

// DCMD 0x03020000: virtual-drive information, 384 bytes.
struct LdInfoMapping {
    uint8_t pad0[38];
    uint8_t state;            // 38: 0 offline
    uint8_t pad1[8];
    uint8_t ssdCache;         // 47: 1 for a cache virtual drive
    uint8_t pad2[256];
    uint8_t vpd83[64];        // 304
    uint8_t pad3[16];
};

// DCMD 0x02010000: drive list, 8 + 24 x count bytes.
struct PdListEntry {
    uint16_t deviceId;        // 0
    uint8_t rest[22];
};
struct PdListHeader {
    uint32_t size;            // 0
    uint32_t count;           // 4
};

// DCMD 0x02020000: drive information, 512 bytes.
struct PdInfoMapping {
    uint8_t pad0[100];
    uint8_t vpd83[64];        // 100
    uint8_t pad1[1];
    uint8_t deviceType;       // 165: 0 disk
    uint8_t pad2[192];
    uint8_t powerState;       // 358: 0 spun up
    uint8_t pad3[153];
};

#pragma pack(pop)

constexpr std::size_t kLdListSize = 4104;
constexpr std::size_t kLdInfoSize = 384;
constexpr std::size_t kPdListProbeSize = 32;
constexpr std::size_t kPdInfoSize = 512;
constexpr std::size_t kVpd83Size = 64;

static_assert(sizeof(LdListEntry) == 16, "");
static_assert(sizeof(LdList) == kLdListSize, "virtual-drive list");
static_assert(offsetof(LdList, entries) == 8, "");
static_assert(sizeof(LdInfoMapping) == kLdInfoSize, "virtual-drive information");
static_assert(offsetof(LdInfoMapping, state) == 38, "");
static_assert(offsetof(LdInfoMapping, ssdCache) == 47, "");
static_assert(offsetof(LdInfoMapping, vpd83) == 304, "");
static_assert(sizeof(PdListEntry) == 24, "");
static_assert(sizeof(PdListHeader) == 8, "drive list header");
static_assert(offsetof(PdListHeader, count) == 4, "");
static_assert(sizeof(PdInfoMapping) == kPdInfoSize, "drive information");
static_assert(offsetof(PdInfoMapping, vpd83) == 100, "");
static_assert(offsetof(PdInfoMapping, deviceType) == 165, "");
static_assert(offsetof(PdInfoMapping, powerState) == 358, "");

} // namespace cvfwire

#pragma once
// Firmware component lists (0x010F0500: head and 72-byte entries), the
// cache-module flash record (24 bytes, 0x010F0600) and the firmware debug
// record (80 bytes, 0x01190500).

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct KrComponentEntry {
    char tag[8];                 // 0: NUL-padded
    char version[32];            // 8: NUL-terminated unless it fills the field
    uint8_t reserved40[32];      // 40
};

struct KrComponentListHead {
    uint32_t size;               // 0
    uint32_t count;              // 4
};

struct KrCacheFlash {
    uint64_t sizeKiB;            // 0
    uint64_t badBlocks;          // 8
    uint8_t blockSize;           // 16
    uint8_t reserved17[7];       // 17
};

struct KrFwDebug {
    uint8_t reserved0[4];        // 0
    uint16_t type;               // 4
    uint8_t option;              // 6
    uint8_t one;                 // 7: always 1
    uint64_t level;              // 8
    uint8_t reserved16[64];      // 16
};
#pragma pack(pop)

static_assert(sizeof(KrComponentEntry) == 72 && offsetof(KrComponentEntry, version) == 8, "component entry");
static_assert(sizeof(KrComponentListHead) == 8, "component list head");
static_assert(sizeof(KrCacheFlash) == 24 && offsetof(KrCacheFlash, badBlocks) == 8 &&
                  offsetof(KrCacheFlash, blockSize) == 16, "cache-module flash");
static_assert(sizeof(KrFwDebug) == 80 && offsetof(KrFwDebug, type) == 4 && offsetof(KrFwDebug, one) == 7 &&
                  offsetof(KrFwDebug, level) == 8, "firmware debug");

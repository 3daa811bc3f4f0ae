#pragma once
// The SSD-cache target-id list (DCMD 0x03100200 read, 0x03100100 write) and
// the cache flush statistics (0x01102000). Little-endian.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct KrSscdTargetList {
    uint32_t length;         // 0: whole list in bytes; the write sends this many
    uint32_t count;          // 4
    uint8_t reserved8[3];    // 8
    uint8_t targetId[5];     // 11: target id i at 11 + i (the list goes on past this record)
};

struct KrSscFlushStats {
    uint32_t reserved0;      // 0
    uint32_t forceFlushCount;  // 4
    uint32_t dirtyWindows;   // 8
    uint8_t reserved12[12];  // 12
};
#pragma pack(pop)

constexpr size_t kSscdTargetIdOffset = offsetof(KrSscdTargetList, targetId);

static_assert(sizeof(KrSscdTargetList) == 16);
static_assert(offsetof(KrSscdTargetList, count) == 4);
static_assert(offsetof(KrSscdTargetList, targetId) == 11);
static_assert(sizeof(KrSscFlushStats) == 24);
static_assert(offsetof(KrSscFlushStats, forceFlushCount) == 4);
static_assert(offsetof(KrSscFlushStats, dirtyWindows) == 8);

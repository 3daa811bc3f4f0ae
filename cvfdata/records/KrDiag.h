#pragma once
// The self-diagnostics record (DCMD 0x01120100) and the memory scrub
// pattern record (0x01120400). Little-endian.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct KrDiagResult {
    char name[64];           // 0: NUL-terminated
    uint8_t type;            // 64: 0 DMA, 1 XOR, 2 DISK, 3 Memory, 4 NVRAM, 5 LINK
    uint8_t result;          // 65: 0 passed
    uint8_t reserved66[6];   // 66
};

struct KrDiagHead {
    uint32_t length;         // 0: result area, written by the host (440 or 0)
    uint16_t count;          // 4
    uint16_t reserved6;      // 6
    // result i at 8 + 72 i
};

struct KrMemScrubPattern {
    uint8_t bytes[64];       // the firmware's, passed through
};

struct KrMemScrubPatterns {
    uint32_t reserved0;          // 0
    uint32_t count;              // 4
    KrMemScrubPattern first;     // 8: pattern p at 8 + 64 p
};
#pragma pack(pop)

// The result area the host offers: the head and six results.
constexpr uint32_t kDiagResultArea = 440;
constexpr uint32_t kDiagBufferSize = 204800;

static_assert(sizeof(KrDiagResult) == 72);
static_assert(offsetof(KrDiagResult, type) == 64);
static_assert(offsetof(KrDiagResult, result) == 65);
static_assert(sizeof(KrDiagHead) == 8);
static_assert(offsetof(KrDiagHead, count) == 4);
static_assert(sizeof(KrDiagHead) + 6 * sizeof(KrDiagResult) == kDiagResultArea);
static_assert(sizeof(KrMemScrubPatterns) == 72);
static_assert(offsetof(KrMemScrubPatterns, count) == 4);
static_assert(offsetof(KrMemScrubPatterns, first) == 8);

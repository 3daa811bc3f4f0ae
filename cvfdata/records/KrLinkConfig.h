#pragma once
// The controller's PCIe link configurations (DCMD 0x0C020000): a 48-byte
// head and one 32-byte entry per configuration it offers. The head with room
// for one entry (80 bytes) is read first to learn the count.

#include <cstddef>
#include <cstdint>

constexpr unsigned kLinkCswGroups = 8;   // crossbar-switch groups of 8 lanes each
constexpr unsigned kLinkGroupLanes = 8;
constexpr unsigned kLinkMaxWidths = 16;
constexpr std::uint8_t kLinkNoConfig = 0xFF;

#pragma pack(push, 1)
struct KrLinkConfigEntry {
    uint8_t configId;                 // 0
    uint8_t startLane;                // 1
    uint8_t reserved2[13];            // 2
    uint8_t linkCount;                // 15
    uint8_t widths[kLinkMaxWidths];   // 16: lanes of each link
};

struct KrLinkConfigHead {
    uint8_t reserved0[4];             // 0
    uint8_t type;                     // 4: bits 0-2: 0 changes not supported, 1 and 2 supported
    uint8_t reserved5[10];            // 5
    uint8_t current[kLinkCswGroups];  // 15: config id of each group, 0xFF none
    uint8_t reserved23[8];            // 23
    uint8_t pending[kLinkCswGroups];  // 31: config id after the next restart
    uint8_t reserved39[8];            // 39
    uint8_t count;                    // 47: entries that follow
};

// What the first read fetches.
struct KrLinkConfigProbe {
    KrLinkConfigHead head;            // 0
    KrLinkConfigEntry first;          // 48
};
#pragma pack(pop)

constexpr std::uint8_t kLinkTypeMask = 0x07;

static_assert(sizeof(KrLinkConfigEntry) == 32);
static_assert(offsetof(KrLinkConfigEntry, linkCount) == 15);
static_assert(offsetof(KrLinkConfigEntry, widths) == 16);
static_assert(sizeof(KrLinkConfigHead) == 48);
static_assert(offsetof(KrLinkConfigHead, type) == 4);
static_assert(offsetof(KrLinkConfigHead, current) == 15);
static_assert(offsetof(KrLinkConfigHead, pending) == 31);
static_assert(offsetof(KrLinkConfigHead, count) == 47);
static_assert(sizeof(KrLinkConfigProbe) == 80);
static_assert(offsetof(KrLinkConfigProbe, first) == 48);

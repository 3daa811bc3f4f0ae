#pragma once
// The NVMe initialisation error list (DCMD 0x0C050000), the NVMe repair
// request (0x0C060000) and the DPM configuration (0x0A010000).
// Little-endian.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct KrNvmeErrorEntry {
    uint16_t enclId;         // 0
    uint16_t slotId;         // 2
    uint8_t flags;           // 4: bit 0 repair in progress, bit 1 correctable
    uint8_t reason;          // 5: 0-17
    uint8_t connectorIndex;  // 6
    uint8_t reserved7[9];    // 7
};

struct KrNvmeErrorListHead {
    uint16_t size;           // 0: whole list, head included
    uint16_t count;          // 2
    uint8_t reserved4[12];   // 4
    // entry i at 16 + 16 i
};

// The size probe: the head and room for one entry.
struct KrNvmeErrorListProbe {
    KrNvmeErrorListHead head;  // 0
    KrNvmeErrorEntry first;    // 16
};

struct KrNvmeRepairRequest {
    uint16_t enclId;         // 0
    uint16_t slotId;         // 2
    uint8_t reserved4[12];   // 4
};

struct KrDpmConfig {
    uint8_t dPMState;        // 0
    uint8_t settings[863];   // 1: the monitor's settings, passed through
};
#pragma pack(pop)

constexpr uint8_t kNvmeErrRepairInProgress = 0x01;
constexpr uint8_t kNvmeErrCorrectable = 0x02;

static_assert(sizeof(KrNvmeErrorEntry) == 16);
static_assert(offsetof(KrNvmeErrorEntry, slotId) == 2);
static_assert(offsetof(KrNvmeErrorEntry, flags) == 4);
static_assert(offsetof(KrNvmeErrorEntry, reason) == 5);
static_assert(offsetof(KrNvmeErrorEntry, connectorIndex) == 6);
static_assert(sizeof(KrNvmeErrorListHead) == 16);
static_assert(offsetof(KrNvmeErrorListHead, count) == 2);
static_assert(sizeof(KrNvmeErrorListProbe) == 32);
static_assert(sizeof(KrNvmeRepairRequest) == 16);
static_assert(offsetof(KrNvmeRepairRequest, slotId) == 2);
static_assert(sizeof(KrDpmConfig) == 864);

#pragma once
// The NVMe initialisation error list (DCMD 0x0C050000), the NVMe repair
// request (0x0C060000), the DPM configuration (0x0A010000) and the DPM
// data of a drive (0x0A020000). Little-endian.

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

// One response-time histogram bin bound.
struct KrDpmBin {
    uint32_t bound;          // 0
    uint32_t unit;           // 4: 0 ns, 1 us, 2 ms, 3 s
};

constexpr size_t kDpmBinCount = 100;

struct KrDpmConfig {
    uint8_t dPMState;        // 0: 0 off, else on
    uint8_t reserved1[3];    // 1
    uint16_t lctCount;       // 4: long time commands kept per drive
    uint8_t reserved6[2];    // 6
    uint32_t tickRate;       // 8: ticks per second of the command timestamps
    uint8_t reserved12[52];  // 12
    KrDpmBin bins[kDpmBinCount]; // 64
};

// Data type 4: running average and extended information.
struct KrDpmSummary {
    uint32_t iops;           // 0
    uint32_t xferRate;       // 4: KB/s
    uint32_t totalRt;        // 8: us
    uint32_t queueDepth;     // 12
    uint8_t reserved16[16];  // 16
    uint32_t readRt;         // 32: us
    uint32_t writeRt;        // 36: us
    uint8_t reserved40[24];  // 40
    uint64_t sectorsRead;    // 64
    uint64_t sectorsWritten; // 72
    uint64_t sectorsWrittenFua; // 80
    uint64_t readCommands;   // 88: 0xFFFFFFFF when the command counters are not available
    uint64_t writeCommands;  // 96
    uint64_t writeCommandsFua; // 104
    uint64_t flushCommands;  // 112
    uint8_t reserved120[136]; // 120
};

// Data type 2: one long time command.
struct KrDpmLongTimeCommand {
    uint8_t reserved0[24];   // 0
    uint32_t time;           // 24: seconds since 2000-01-01, 0 none
    uint8_t reserved28[4];   // 28
    uint64_t start;          // 32: ticks
    uint64_t end;            // 40: ticks
    uint8_t cdb[16];         // 48: CDB or ATA task file
    uint8_t reserved64[16];  // 64
};

// Data type 3: counter i for bin i.
struct KrDpmHistogram {
    uint64_t count[kDpmBinCount]; // 0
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
static_assert(sizeof(KrDpmBin) == 8);
static_assert(offsetof(KrDpmBin, unit) == 4);
static_assert(sizeof(KrDpmConfig) == 864);
static_assert(offsetof(KrDpmConfig, lctCount) == 4);
static_assert(offsetof(KrDpmConfig, tickRate) == 8);
static_assert(offsetof(KrDpmConfig, bins) == 64);
static_assert(sizeof(KrDpmSummary) == 256);
static_assert(offsetof(KrDpmSummary, xferRate) == 4);
static_assert(offsetof(KrDpmSummary, totalRt) == 8);
static_assert(offsetof(KrDpmSummary, queueDepth) == 12);
static_assert(offsetof(KrDpmSummary, readRt) == 32);
static_assert(offsetof(KrDpmSummary, writeRt) == 36);
static_assert(offsetof(KrDpmSummary, sectorsRead) == 64);
static_assert(offsetof(KrDpmSummary, sectorsWritten) == 72);
static_assert(offsetof(KrDpmSummary, sectorsWrittenFua) == 80);
static_assert(offsetof(KrDpmSummary, readCommands) == 88);
static_assert(offsetof(KrDpmSummary, writeCommands) == 96);
static_assert(offsetof(KrDpmSummary, writeCommandsFua) == 104);
static_assert(offsetof(KrDpmSummary, flushCommands) == 112);
static_assert(sizeof(KrDpmLongTimeCommand) == 80);
static_assert(offsetof(KrDpmLongTimeCommand, time) == 24);
static_assert(offsetof(KrDpmLongTimeCommand, start) == 32);
static_assert(offsetof(KrDpmLongTimeCommand, end) == 40);
static_assert(offsetof(KrDpmLongTimeCommand, cdb) == 48);
static_assert(sizeof(KrDpmHistogram) == 800);

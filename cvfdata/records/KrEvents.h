#pragma once
// The event-log information record (DCMD 0x01040100), the snapdump
// properties (0x01200100 read, 0x01200200 write) and the snapdump header
// list (0x01200300, mailbox byte 0 = 1). Little-endian.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct KrEventLogInfo {
    uint32_t newestSeqNum;    // 0
    uint32_t oldestSeqNum;    // 4
    uint32_t clearSeqNum;     // 8
    uint32_t shutdownSeqNum;  // 12
    uint32_t rebootSeqNum;    // 16
};

struct KrSnapDumpProp {
    uint8_t snapDumpNum;                    // 0: save count
    uint8_t reserved1[2];                   // 1
    uint8_t trigSnapdumpMinNumSecBforeOcr;  // 3: delay OCR
    uint8_t flags;                          // 4: bit 0 read-only, bit 1 offload disabled, bit 2 preboot trace buffer
    uint8_t reserved5[11];                  // 5
};

struct KrSnapDumpHdrEntry {
    uint8_t id;              // 0
    uint8_t reserved1[7];    // 1
    uint16_t year;           // 8
    uint8_t date[2];         // 10: the two numbers printed before the year
    uint8_t hour;            // 12
    uint8_t minute;          // 13
    uint8_t second;          // 14
    uint8_t reserved15;      // 15
    uint8_t type;            // 16: 2 taken on demand
    uint8_t reserved17[11];  // 17
    uint32_t size;           // 28: bytes of snapdump data
};

struct KrSnapDumpHdrList {
    uint8_t count;              // 0
    uint8_t reserved1[7];       // 1
    KrSnapDumpHdrEntry first;   // 8: entry k at 8 + 32 k
};
#pragma pack(pop)

constexpr uint8_t kSnapPropReadOnly = 0x01;
constexpr uint8_t kSnapPropOffloadDisabled = 0x02;
constexpr uint8_t kSnapPropPrebootTrace = 0x04;

static_assert(sizeof(KrEventLogInfo) == 20);
static_assert(offsetof(KrEventLogInfo, oldestSeqNum) == 4);
static_assert(offsetof(KrEventLogInfo, clearSeqNum) == 8);
static_assert(offsetof(KrEventLogInfo, shutdownSeqNum) == 12);
static_assert(offsetof(KrEventLogInfo, rebootSeqNum) == 16);
static_assert(sizeof(KrSnapDumpProp) == 16);
static_assert(offsetof(KrSnapDumpProp, trigSnapdumpMinNumSecBforeOcr) == 3);
static_assert(offsetof(KrSnapDumpProp, flags) == 4);
static_assert(sizeof(KrSnapDumpHdrEntry) == 32);
static_assert(offsetof(KrSnapDumpHdrEntry, year) == 8);
static_assert(offsetof(KrSnapDumpHdrEntry, date) == 10);
static_assert(offsetof(KrSnapDumpHdrEntry, hour) == 12);
static_assert(offsetof(KrSnapDumpHdrEntry, type) == 16);
static_assert(offsetof(KrSnapDumpHdrEntry, size) == 28);
static_assert(sizeof(KrSnapDumpHdrList) == 40);
static_assert(offsetof(KrSnapDumpHdrList, first) == 8);

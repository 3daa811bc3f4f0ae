#pragma once
// Records the drive operations send and read: the hot-spare record of
// DCMD 0x04040000 and the error-statistics reply of DCMD 0x02020200.
// Little-endian.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct KrSpareRecord {
    uint16_t deviceId;       // 0
    uint16_t seqNum;         // 2
    uint8_t type;            // 4: bit 0 dedicated, bit 1 revertible, bit 2 enclosure affinity
    uint8_t reserved5[2];    // 5
    uint8_t arrayCount;      // 7: 0 for a global spare
    uint16_t arrayRef[16];   // 8
};

struct KrPdErrorStats {
    uint8_t header[4];       // 0
    uint16_t counter[256];   // 4: indexed by device id or by slot number
};
#pragma pack(pop)

static_assert(sizeof(KrSpareRecord) == 40, "spare record is 40 bytes");
static_assert(offsetof(KrSpareRecord, seqNum) == 2);
static_assert(offsetof(KrSpareRecord, type) == 4);
static_assert(offsetof(KrSpareRecord, arrayCount) == 7);
static_assert(offsetof(KrSpareRecord, arrayRef) == 8);
static_assert(sizeof(KrPdErrorStats) == 516, "error-statistics reply is 516 bytes");
static_assert(offsetof(KrPdErrorStats, counter) == 4);

constexpr unsigned kSpareMaxArrays = 16;
constexpr unsigned kErrorStatsCounters = 256;

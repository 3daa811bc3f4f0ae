#pragma once
// The schedule records: patrol read (0x01070200 / 0x01070300) and the
// consistency check (0x01140200 / 0x01140300), each in a standard form with
// an id list and an extended form with a 256-bit map of excluded VDs (for
// controllers with extended VD numbering); their progress records
// (0x01070100, 0x01140100) and the controller time (0x01080101).

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct KrPrPropertiesStd {
    uint8_t mode;                // 0: 0 automatic, 1 manual, 2 disabled
    uint8_t maxConcurrent;       // 1
    uint8_t driveClassFlags;     // 2
    uint8_t excludedCount;       // 3
    uint16_t excluded[96];       // 4
    uint32_t nextStart;          // 196: seconds since 2000-01-01 local time
    uint32_t execDelay;          // 200
    uint8_t reserved204[4];      // 204
};

struct KrPrPropertiesExt {
    uint8_t mode;                // 0
    uint8_t maxConcurrent;       // 1
    uint8_t driveClassFlags;     // 2
    uint8_t excludedCount;       // 3
    uint8_t reserved4[4];        // 4
    uint8_t excludedMap[32];     // 8: bit id % 8 of byte id / 8
    uint8_t reserved40[64];      // 40
    uint32_t nextStart;          // 104
    uint32_t execDelay;          // 108
    uint8_t reserved112[8];      // 112
};

struct KrCcScheduleStd {
    uint8_t mode;                // 0: 0 disabled, 1 sequential, 2 concurrent
    uint8_t concurrent;          // 1
    uint8_t reserved2;           // 2
    uint8_t excludedCount;       // 3
    uint16_t excluded[74];       // 4
    uint32_t nextStart;          // 152
    uint32_t execDelay;          // 156
    uint8_t reserved160[8];      // 160
};

using KrCcScheduleExt = KrPrPropertiesExt; // the same layout; byte 2 is not used

struct KrSchedProgress {
    uint32_t iterations;         // 0
    uint8_t state;               // 4
    uint8_t done;                // 5
    uint8_t reserved6[10];       // 6
};

struct KrCtrlTime {
    uint16_t year;               // 0
    uint8_t month;               // 2
    uint8_t day;                 // 3
    uint8_t hour;                // 4
    uint8_t minute;              // 5
    uint8_t second;              // 6
    uint8_t reserved7;           // 7
};
#pragma pack(pop)

static_assert(sizeof(KrPrPropertiesStd) == 208, "patrol read, standard form");
static_assert(offsetof(KrPrPropertiesStd, excluded) == 4, "excluded ids");
static_assert(offsetof(KrPrPropertiesStd, nextStart) == 196, "next start");
static_assert(offsetof(KrPrPropertiesStd, execDelay) == 200, "execution delay");
static_assert(sizeof(KrPrPropertiesExt) == 120, "extended form");
static_assert(offsetof(KrPrPropertiesExt, excludedMap) == 8, "excluded map");
static_assert(offsetof(KrPrPropertiesExt, nextStart) == 104, "next start");
static_assert(offsetof(KrPrPropertiesExt, execDelay) == 108, "execution delay");
static_assert(sizeof(KrCcScheduleStd) == 168, "consistency check, standard form");
static_assert(offsetof(KrCcScheduleStd, nextStart) == 152, "next start");
static_assert(offsetof(KrCcScheduleStd, execDelay) == 156, "execution delay");
static_assert(sizeof(KrSchedProgress) == 16 && offsetof(KrSchedProgress, state) == 4, "progress");
static_assert(sizeof(KrCtrlTime) == 8 && offsetof(KrCtrlTime, second) == 6, "controller time");

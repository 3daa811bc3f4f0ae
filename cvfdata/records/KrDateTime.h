#pragma once
// A date and time worked out from a firmware time stamp (seconds since
// 2000-01-01 00:00:00).

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct KrDateTime {
    uint16_t year;   // 0
    uint8_t month;   // 2: 1-12
    uint8_t day;     // 3: 1-31
    uint8_t hour;    // 4: 0-23
    uint8_t minute;  // 5
    uint8_t second;  // 6
};
#pragma pack(pop)

static_assert(sizeof(KrDateTime) == 7);
static_assert(offsetof(KrDateTime, month) == 2);
static_assert(offsetof(KrDateTime, day) == 3);
static_assert(offsetof(KrDateTime, hour) == 4);
static_assert(offsetof(KrDateTime, minute) == 5);
static_assert(offsetof(KrDateTime, second) == 6);

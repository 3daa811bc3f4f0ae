#pragma once
// The event time base: seconds since 1 January 2000 00:00:00 in the
// library's local time, or 0xFF000000 or'ed with seconds since the
// controller started.

#include <cstdint>
#include <ctime>

#include "hadrix/core/Flavour.h"

namespace quovarn::hadrix::HX_FLAVOUR {

// Seconds from the Unix epoch to 1 January 2000 00:00:00 UTC.
constexpr std::uint32_t HX_EVENT_EPOCH_2000 = 946684800u;
// Top byte that marks a time counted from controller start.
constexpr std::uint32_t HX_EVENT_TIME_SINCE_START = 0xFF000000u;

// UTC epoch seconds into local seconds: one hour more under daylight
// saving; IR3 also takes off the C library's zone offset.
std::int64_t getLocalTime(std::int64_t utcSeconds);

// The event time of now, from the OS layer's clock.
std::uint32_t GetCurrentEventTime();

// A firmware log time stamp as event time: milliseconds since the epoch
// above 0xFFFFFFFF, seconds since start from 1 to 0xFFFFFFFF, 0 stays 0.
std::uint32_t ConvertLogTimeStamp(std::uint64_t timeStamp);

} // namespace quovarn::hadrix::HX_FLAVOUR

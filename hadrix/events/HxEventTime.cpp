/*
 * Turns clock readings and firmware log stamps into event time; absolute times go through
 * getLocalTime before the 2000 epoch is subtracted and the result narrowed to 32 bits.
 */
#include "hadrix/events/HxEventTime.h"

#include "runtime/os/Platform.h"

namespace quovarn::hadrix::HX_FLAVOUR {

std::int64_t getLocalTime(std::int64_t utcSeconds) {
    std::int64_t local = utcSeconds;
    time_t t = static_cast<time_t>(utcSeconds);
    struct tm parts {};
    // Sets timezone, which localtime_r need not do.
    tzset();
    if (localtime_r(&t, &parts) != nullptr && parts.tm_isdst > 0)
        local += 3600;
    // timezone counts seconds west of UTC, hence the minus: 18000 at UTC-5 moves the time back
    // five hours.
    if (!kIsIT)
        local -= static_cast<std::int64_t>(timezone);
    return local;
}

std::uint32_t GetCurrentEventTime() {
    const time_t now = os::platform().time(nullptr);
    return static_cast<std::uint32_t>(getLocalTime(static_cast<std::int64_t>(now)) - HX_EVENT_EPOCH_2000);
}

std::uint32_t ConvertLogTimeStamp(std::uint64_t timeStamp) {
    if (timeStamp == 0)
        return 0;
    if (timeStamp > 0xFFFFFFFFull) {
        const auto seconds = static_cast<std::int64_t>(timeStamp / 1000u);
        return static_cast<std::uint32_t>(getLocalTime(seconds) - HX_EVENT_EPOCH_2000);
    }
    // No local shift applies to a running time: 100 becomes 0xFF000064.
    return static_cast<std::uint32_t>(timeStamp) | HX_EVENT_TIME_SINCE_START;
}

} // namespace quovarn::hadrix::HX_FLAVOUR

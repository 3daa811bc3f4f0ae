#include "commands/energypack/BbuShared.h"

#include "driver/CpController.h"
#include "transport/controller/Controller.h"
#include "transport/request/DcmdCvfDpParams.h"

#include <cstdio>

namespace quovarn::bbu {

const char* const kWeekdayNames[7] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

int sendDcmd(CpController* controller, std::uint32_t opcode, std::uint8_t* bytes, std::uint32_t length,
             std::uint8_t mbox0)
{
    DcmdCvfDpParams request(opcode, mbox0, 0, 0, bytes, length, 0, 0);
    return controller->getController()->execute(&request);
}

int sendVariable(CpController* controller, std::uint32_t opcode, std::uint8_t* bytes, std::uint32_t length,
                 std::uint32_t least)
{
    DcmdCvfDpParams request(opcode, 0, 0, 0, bytes, length, 0, 0);
    request.setLeastAnswer(least);
    return controller->getController()->execute(&request);
}

namespace {

constexpr int kSaturday = 6; // 2000-01-01

bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

} // namespace

FwCalendar fwCalendar(std::uint32_t seconds)
{
    FwCalendar c;
    std::uint32_t days = seconds / 86400;
    const std::uint32_t rest = seconds % 86400;
    c.hour = static_cast<int>(rest / 3600);
    c.minute = static_cast<int>(rest / 60 % 60);
    c.second = static_cast<int>(rest % 60);
    c.weekday = static_cast<int>((days + kSaturday) % 7);
    for (;;) {
        const std::uint32_t yearDays = leap(c.year) ? 366 : 365;
        if (days < yearDays)
            break;
        days -= yearDays;
        ++c.year;
    }
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (c.month = 0; c.month < 11; ++c.month) {
        const std::uint32_t length = lengths[c.month] + (c.month == 1 && leap(c.year) ? 1 : 0);
        if (days < length)
            break;
        days -= length;
    }
    c.day = static_cast<int>(days) + 1;
    return c;
}

std::string calendarText(std::uint32_t seconds)
{
    const FwCalendar c = fwCalendar(seconds);
    char text[96];
    std::snprintf(text, sizeof text, "%s, %s %d, %d at %.2d:%.2d:%.2d", kWeekdayNames[c.weekday],
                  kMonthNames[c.month], c.day, c.year, c.hour, c.minute, c.second);
    return text;
}

std::string lastLearnText(std::uint32_t value)
{
    if (value == 1)
        return "Unknown";
    if (value == 0xFFFFFFFFu)
        return "Completed, time unknown";
    return "Completed, " + calendarText(value);
}

std::int64_t secondsToLearnStart(std::uint32_t now, int day, int hour)
{
    const FwCalendar c = fwCalendar(now);
    const int ahead = c.weekday == day ? 0 : c.weekday < day ? day - c.weekday : 7 - c.weekday + day;
    const std::int64_t intoHour = c.minute * 60 + c.second;
    if (ahead == 0) {
        if (c.hour < hour)
            return static_cast<std::int64_t>(hour - c.hour) * 3600 - intoHour;
        if (c.hour > hour || c.minute > 0)
            return 518400 + static_cast<std::int64_t>(24 - c.hour + hour) * 3600 - intoHour;
        return -1;
    }
    std::int64_t seconds = ahead > 1 ? static_cast<std::int64_t>(ahead - 1) * 86400 : 0;
    return seconds + static_cast<std::int64_t>(24 - c.hour + hour) * 3600 - intoHour;
}

} // namespace quovarn::bbu

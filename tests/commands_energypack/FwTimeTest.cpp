// Firmware times of the energy pack: the table text of a time value and
// the calendar of the controller clock.

#include "commands/energypack/BbuShared.h"
#include "commands/energypack/SwBbuCp.h"

#include <gtest/gtest.h>

#include <string>

namespace quovarn {
namespace {

std::string fwTime(std::uint32_t value)
{
    char text[32] = {};
    SwBbuCp::formatFwTime(value, text);
    return text;
}

constexpr std::uint32_t kDay = 86400;

TEST(FwTime, TableTexts)
{
    const struct {
        std::uint32_t value;
        const char* text;
    } cases[] = {
        {0, "None"},
        {1, "2000/01/01  00:00:01"},
        {31 * kDay + 3661, "2000/02/01  01:01:01"},
        {59 * kDay, "2000/02/29  00:00:00"},
        {60 * kDay, "2000/03/01  00:00:00"},
        {365 * kDay, "2000/12/31  00:00:00"},
        {366 * kDay, "2001/01/01  00:00:00"},
        {0xFF000000u + 3600, "9999/01/01  01:00:00"},
        {36585u * kDay, "2100/03/02  00:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fwTime(c.value), c.text) << c.value;
}

TEST(FwTime, CalendarOfTheControllerClock)
{
    EXPECT_EQ(bbu::calendarText(0), "SAT, January 1, 2000 at 00:00:00");
    // 2026-01-05 09:30:00, a Monday.
    EXPECT_EQ(bbu::calendarText(820920600), "MON, January 5, 2026 at 09:30:00");
    EXPECT_EQ(bbu::calendarText(59 * kDay + 3723), "TUE, February 29, 2000 at 01:02:03");
    EXPECT_EQ(bbu::lastLearnText(1), "Unknown");
    EXPECT_EQ(bbu::lastLearnText(0xFFFFFFFFu), "Completed, time unknown");
}

TEST(FwTime, LearnStartFromMondayMorning)
{
    const std::uint32_t monday0930 = 820920600;
    EXPECT_EQ(bbu::secondsToLearnStart(monday0930, 1, 10), 1800);
    // Past the hour: the same hour a week later.
    EXPECT_EQ(bbu::secondsToLearnStart(monday0930 + 2700, 1, 10), 7 * 86400 - 900);
    EXPECT_EQ(bbu::secondsToLearnStart(monday0930 + 1800, 1, 10), -1);
    // Tuesday 10:00 and Sunday 00:00 from Monday 09:30.
    EXPECT_EQ(bbu::secondsToLearnStart(monday0930, 2, 10), 86400 + 1800);
    EXPECT_EQ(bbu::secondsToLearnStart(monday0930, 0, 0), 6 * 86400 - 9 * 3600 - 1800);
}

} // namespace
} // namespace quovarn

// The time prefix of the debug log's lines, read from the simulated
// machine's clock, whole: the weekday, month, day, time of day, the
// milliseconds and the year in the time zone TZ names. The text before the
// milliseconds is made once a second, so the lines around a second's end
// show whether it is made anew: across the end of a year, a month and a day
// of one and of two digits, in a zone half an hour off the hour, at a jump
// of many seconds and at the same millisecond of the next second.

#include "runtime/log/DebugLog.h"
#include "simulator/Simulator.h"
#include "simulator/machine/Machine.h"
#include "tests/support/ParamName.h"
#include "tests/support/ProcessState.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

using quovarn::test::TempDir;

quovarn::sim::Simulator& sim() { return quovarn::sim::Simulator::instance(); }

struct Line {
    std::int64_t advanceNs; // the clock moves on by this much before the line
    const char* prefix;
};

struct TimeCase {
    const char* name;
    const char* zone;
    std::int64_t start; // the machine clock's seconds since 1970 at the first line
    std::vector<Line> lines;
};

// A case shows by its name in the test's messages.
void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.name; }

constexpr std::int64_t kMs = 1000000;
constexpr std::int64_t kSecond = 1000 * kMs;

// The cases log in seconds of their own, so that in any order none finds
// the text of its first second made already (in another zone).
const TimeCase kCases[] = {
    {"the end of a year",
     "UTC",
     1767225599,
     {{0, "Wed Dec 31 23:59:59.000 2025 : "},
      {999 * kMs, "Wed Dec 31 23:59:59.999 2025 : "},
      {kMs, "Thu Jan  1 00:00:00.000 2026 : "},
      {kMs, "Thu Jan  1 00:00:00.001 2026 : "},
      {999 * kMs, "Thu Jan  1 00:00:01.000 2026 : "},
      // The same millisecond of the next second.
      {kSecond, "Thu Jan  1 00:00:02.000 2026 : "},
      {60 * kSecond + 500 * kMs, "Thu Jan  1 00:01:02.500 2026 : "},
      // Below a millisecond nothing shows.
      {kMs - 1, "Thu Jan  1 00:01:02.500 2026 : "}}},
    {"a day of two digits",
     "UTC",
     1768003199,
     {{kSecond - 1, "Fri Jan  9 23:59:59.999 2026 : "}, {1, "Sat Jan 10 00:00:00.000 2026 : "}}},
    {"the end of February half an hour off the hour",
     "IST-5:30",
     1772303399,
     {{250 * kMs, "Sat Feb 28 23:59:59.250 2026 : "}, {750 * kMs, "Sun Mar  1 00:00:00.000 2026 : "}}},
};

class DebugLogTimeTest : public ::testing::TestWithParam<TimeCase> {
protected:
    void SetUp() override
    {
        nlohmann::json machine = nlohmann::json::parse(R"({"host": {"release": "5.14.0-sim"}, "controllers": []})");
        machine["clock"]["now"] = GetParam().start;
        sim().useMachine(quovarn::sim::machineFromJson(machine));
    }
    void TearDown() override
    {
        DebugLog::destroyInstance();
        quovarn::DEBUGLEVEL = 4;
        std::strcpy(quovarn::debugLogFileName, "quovarn.log");
    }

    TempDir dir_;
};

TEST_P(DebugLogTimeTest, EveryLineCarriesTheTimeItWasWrittenAt)
{
    const TimeCase& c = GetParam();
    quovarn::test::ScopedEnvironment zone("TZ", c.zone);
    std::vector<std::string> expected = {"------------Debug log started ini=0 level=4-----"};
    {
        quovarn::test::InDirectory in(dir_.path());
        DebugLog::getInstance(false);
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            sim().advanceClock(c.lines[i].advanceNs);
            debugPrint(1, "line %zu", i);
            expected.push_back(c.lines[i].prefix + std::string("line ") + std::to_string(i));
        }
        DebugLog::destroyInstance();
    }
    expected.push_back(""); // the empty line that ends the block
    EXPECT_EQ(quovarn::test::splitLines(dir_.read("quovarn.log")), expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, DebugLogTimeTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TimeCase>& info) {
                             return quovarn::test::paramName(info.param.name);
                         });

} // namespace

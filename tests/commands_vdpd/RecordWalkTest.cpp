// The time-left texts and the PHY page walks in-process: the boundaries of
// the formats, the quotients that would leave the 32-bit range, and pages
// whose lengths claim more than the 512 bytes read.

#include "commands/vdpd/ShowDrvOpStatus.h"
#include "commands/vdpd/ShowVdInfoCp.h"
#include "commands/vdpd/StartDrvOps.h"
#include "commands/vdpd/VdPdCommon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quovarn {
namespace {

TEST(TimeLeft, FormatBoundaries)
{
    // With point-in-time progress at 0% the time value is the seconds per percent.
    const struct {
        std::uint16_t perPercent;
        const char* text;
    } cases[] = {
        {0, "0 Seconds"}, {1, "1 Minutes"}, {36, "1 Hours 0 Minutes"}, {864, "1 Days 0 Hours 0 Minutes"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vdpd::estimatedTimeLeft(0, c.perPercent, true), c.text) << c.perPercent;
    // 13107 of 65535 is 20%: 80 remaining percent.
    EXPECT_EQ(vdpd::estimatedTimeLeft(13107, 600, false), "40 Minutes");
    EXPECT_EQ(vdpd::estimatedTimeLeft(16384, 600, false), "29 Minutes");
    EXPECT_EQ(vdpd::estimatedTimeLeft(13107, 30, true), "40 Minutes");
    char text[128];
    ShowVdInfoCp::formatEstimatedTimeLeft(32768, 10, text, 10, true);
    EXPECT_STREQ(text, "8 Minutes");
}

TEST(TimeLeft, QuotientsOutsideTheRangeAreBounded)
{
    // No progress yet: no quotient at all.
    EXPECT_EQ(vdpd::estimatedTimeLeft(0, 600, false), "0 Seconds");
    // A tiny progress after a long time: far beyond 2^31 seconds, held at the bound.
    const std::string text = vdpd::estimatedTimeLeft(1, 65535, false);
    EXPECT_EQ(text.rfind("24855 Days", 0), 0u) << text;
}

TEST(Patterns, Folding)
{
    std::uint8_t v = 0;
    EXPECT_EQ(StartDrvOps::foldPattern("11111111", &v), 0);
    EXPECT_EQ(v, 0xFF);
    EXPECT_EQ(StartDrvOps::foldPattern("01001101", &v), 0);
    EXPECT_EQ(v, 0x4D);
    EXPECT_EQ(StartDrvOps::foldPattern("111111111", &v), StartDrvOps::kPatternTooLong);
    EXPECT_EQ(StartDrvOps::foldPattern("0102", &v), StartDrvOps::kPatternNotBinary);
}

// A SAS port page with one parameter of n descriptors (48 bytes each).
std::vector<std::uint8_t> sasPage(unsigned descriptors, std::uint16_t pageLength, std::uint8_t paramLength)
{
    std::vector<std::uint8_t> p(512, 0);
    p[0] = 0x18;
    p[2] = static_cast<std::uint8_t>(pageLength >> 8);
    p[3] = static_cast<std::uint8_t>(pageLength);
    p[4 + 1] = 3; // port 3
    p[4 + 3] = paramLength;
    p[4 + 7] = static_cast<std::uint8_t>(descriptors);
    for (unsigned i = 0; i < descriptors && 12 + 48 * (i + 1) <= 512; ++i) {
        p[12 + 48 * i + 1] = static_cast<std::uint8_t>(i);
        p[12 + 48 * i + 3] = 44;
        p[12 + 48 * i + 35] = static_cast<std::uint8_t>(i + 1); // invalid dwords
    }
    return p;
}

TEST(PhyWalks, SasLengthsThatCrossTheEndStopTheWalk)
{
    json::Object row;
    json::Array rows;
    // Two PHYs, lengths consistent.
    ASSERT_TRUE(ShowDrvOpStatus::walkSasPorts(sasPage(2, 104, 100).data(), row, rows));
    EXPECT_EQ(rows.Size(), 2u);
    // A page length beyond the buffer and a descriptor count beyond the
    // parameter (every descriptor of the buffer well formed): only what lies
    // inside both is read, nothing wraps.
    json::Array more;
    ASSERT_TRUE(ShowDrvOpStatus::walkSasPorts(sasPage(200, 0xFFFF, 120).data(), row, more));
    EXPECT_EQ(more.Size(), 2u);
    // A parameter longer than the page length ends the walk at once.
    json::Array none;
    ASSERT_TRUE(ShowDrvOpStatus::walkSasPorts(sasPage(2, 20, 100).data(), row, none));
    EXPECT_EQ(none.Size(), 0u);
    // Not the port page.
    std::vector<std::uint8_t> page = sasPage(1, 56, 52);
    page[0] = 0x98;
    EXPECT_FALSE(ShowDrvOpStatus::walkSasPorts(page.data(), row, none));
}

TEST(PhyWalks, SataCounterCrossingTheEndEndsTheWalk)
{
    std::vector<std::uint8_t> log(512, 0);
    // Counters of 2-byte values up to the end, then one of 14 bytes at 508.
    std::size_t pos = 4;
    while (pos + 4 <= 508) {
        log[pos] = 0x0B;
        log[pos + 1] = 0x10; // id 00Bh, one 2-byte unit
        pos += 4;
    }
    log[508] = 0x0D;
    log[509] = 0x70; // id 00Dh, 14 bytes: would cross the end
    json::Object counters;
    ShowDrvOpStatus::walkSataCounters(log.data(), counters);
    EXPECT_EQ(counters.Size(), 1u); // the one named counter, written over and over
}

} // namespace
} // namespace quovarn

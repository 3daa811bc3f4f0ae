// The event log requests, the RTT dump request and the print of one event.

#include "tests/hba_utils/UtilsFixture.h"
#include "tests/support/ProcessState.h"

namespace quovarn::hbatest {
namespace {

// The event is printed to standard output, so the output is captured around the call. Each capture
// must be ended before the next one starts, which is why both steps stay together here.
std::string printed(const hadrix::KR_EVT_DETAIL& e)
{
    testing::internal::CaptureStdout();
    ITUtils::displayCtrlEvent(e);
    return testing::internal::GetCapturedStdout();
}

TEST(ITUtilsEventPrint, TimesClassesAndDescription)
{
    const test::ScopedEnvironment utc("TZ", "UTC");
    hadrix::KR_EVT_DETAIL e{};
    e.seqNum = 0x2A;
    // A top byte of 0xFF turns the low 24 bits into seconds since the reboot, so 0xFF000010 prints
    // as 16. The zero stamp further down prints as the base date instead.
    e.timeStamp = 0xFF000010;
    e.code = 0x71;
    e.locale = 0x02;
    e.eventClass = -2;
    std::strcpy(e.description, "Controller event");
    EXPECT_EQ(printed(e), "\n\nseqNum: 0x0000002a\n"
                          "Seconds since last reboot: 16\n"
                          "Code: 0x00000071\nClass: -2\nLocale: 0x02\n"
                          "Event Description: Controller event\n"
                          "Event Data:\n===========\n");
    e.timeStamp = 0;
    e.eventClass = 1;
    // The print must bound the text itself, and 127 characters come out.
    std::memset(e.description, 'd', sizeof e.description); // no terminator
    const std::string text = printed(e);
    EXPECT_NE(text.find("Time: Sat Jan  1 00:00:00 2000\n\nCode: "), std::string::npos) << text;
    EXPECT_NE(text.find("Class: 1\n"), std::string::npos);
    EXPECT_NE(text.find("Event Description: " + std::string(127, 'd') + "\n"), std::string::npos);
}

TEST(ITUtilsEventPrint, DaylightSavingTimeIsPrintedOneOffsetEarlier)
{
    // Standard time is one hour ahead of UTC here, and summer time runs from the last Sunday of
    // March to that of October, so a July date falls inside it.
    const test::ScopedEnvironment zone("TZ", "QST-1QDT,M3.5.0,M10.5.0/3");
    EXPECT_EQ(ITUtils::getDstOffset(), 3600);
    hadrix::KR_EVT_DETAIL e{};
    // 1 July 2000 12:00:00 local standard time counted from the base.
    e.timeStamp = (182 * 24 + 12) * 3600;
    // January to June 2000 have 182 days, so the stamp is noon on 1 July. The hour printed is 12
    // and not 13, because the 3600 seconds are taken off.
    const std::string text = printed(e);
    EXPECT_NE(text.find("Time: Sat Jul  1 12:00:00 2000\n"), std::string::npos) << text;
}

TEST_F(HbaUtilsTest, EventRequestsCarryTheirFields)
{
    HX_LIB_REQUEST got{};
    g_standIn = [&](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        // Other requests made on the way must not overwrite the copy that the checks below read.
        if (r->cmdType == 7 || (r->cmdType == 1 && r->cmd == 51))
            got = *r;
        return std::nullopt;
    };
    hadrix::KR_EVT_LOG_INFO seq;
    std::memset(&seq, 0xEE, sizeof seq);
    ASSERT_EQ(ITUtils::GetEventSequenceInfo(15, itId, &seq), 0);
    EXPECT_EQ(got.cmd, 0);
    EXPECT_EQ(got.dataSize, 20u);

    // This leaves room for 8 leading bytes and two records of 256 bytes, 520 in all, with the
    // wanted count in the first four.
    std::vector<std::uint8_t> buffer(8 + 256 * 2, 0);
    const std::uint32_t wanted = 2;
    std::memcpy(buffer.data(), &wanted, 4);
    EXPECT_EQ(ITUtils::GetEvents(15, itId, buffer.data(), static_cast<std::uint32_t>(buffer.size()), 0x01020304),
              0);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&got);
    EXPECT_EQ(got.cmdType, 7);
    EXPECT_EQ(got.cmd, 1);
    // The start number is little-endian from byte 8 on: 04 03 02 01.
    EXPECT_EQ(bytes[8] | bytes[9] << 8 | bytes[10] << 16 | static_cast<std::uint32_t>(bytes[11]) << 24, 0x01020304u);
    std::uint32_t filter = 0;
    std::memcpy(&filter, got.cmdParam_1b, 4);
    EXPECT_EQ(filter, 0xFE00FFFFu);
    EXPECT_EQ(got.dataSize, buffer.size());

    // A buffer shorter than 8 bytes or a null one must be refused before a request is sent, so the
    // count of requests stays the same.
    const std::size_t requests = seen().size();
    EXPECT_EQ(ITUtils::GetEvents(15, itId, buffer.data(), 7, 0), -1);
    EXPECT_EQ(ITUtils::GetEvents(15, itId, nullptr, 264, 0), -1);
    EXPECT_EQ(seen().size(), requests);

    EXPECT_EQ(ITUtils::hxCtrlDeleteEvents(15, itId), 0);
    EXPECT_EQ(got.cmd, 2);
    EXPECT_EQ(got.dataSize, 0u);

    std::uint8_t dump[16] = {};
    std::uint8_t* p = dump;
    EXPECT_EQ(ITUtils::issueRTTDumpRequest(15, itId, 3, &p, sizeof dump), 0x800E);
    EXPECT_EQ(got.cmdParam_1b[0], 3);
    EXPECT_EQ(got.pData, dump);
    EXPECT_EQ(ITUtils::issueRTTDumpRequest(16, ir3Id, 3, &p, sizeof dump), 0x800E);
}

} // namespace
} // namespace quovarn::hbatest

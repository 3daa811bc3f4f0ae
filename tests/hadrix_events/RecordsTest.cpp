// The event records as bytes, the drive address word, and the event time
// base: the time of now from the machine clock, the firmware stamp
// conversion and the local time of both flavours.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "hadrix/events/HxEventRecords.h"
#include "hadrix/events/HxEventTime.h"
#include "tests/hadrix_core/HadrixFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// Copies records to byte arrays and reads their fields back at fixed offsets, so a change of
// padding or member order shows as a failed comparison. recordU32 puts four bytes together with
// the lowest first; its offset plus 3 has to stay inside the record, as nothing checks it. The log
// page test goes the other way, from raw bytes into the struct. The time tests run on the
// fixture's machine clock, and the last of them also sets the process's time zone.
template <typename T>
std::uint32_t recordU32(const T& record, std::size_t offset)
{
    std::uint8_t b[sizeof(T)];
    std::memcpy(b, &record, sizeof b);
    return std::uint32_t(b[offset]) | std::uint32_t(b[offset + 1]) << 8 | std::uint32_t(b[offset + 2]) << 16 |
           std::uint32_t(b[offset + 3]) << 24;
}

TEST(RecordsLayoutTest, EventRecordFieldsAtTheirBytes)
{
    KR_EVT_DETAIL r;
    // Clears padding and unset fields too. Byte 14 lies between locale and eventClass and is not
    // assigned here, so it compares as 0 only because of this.
    std::memset(&r, 0, sizeof r);
    r.seqNum = 0x11223344;
    r.timeStamp = 0xFF000005;
    r.code = 247;
    r.locale = 0x0012;
    r.eventClass = -1;
    r.argType = 29;
    r.args.pdAddress.sasAddr[1] = 0x5000C50012345678ull;
    r.args.pdLbaLd.ldTargetId = 0; // the layouts share the area
    std::strcpy(r.description, "x");
    std::uint8_t b[256];
    std::memcpy(b, &r, sizeof b);
    EXPECT_EQ(recordU32(r, 0), 0x11223344u);
    EXPECT_EQ(recordU32(r, 4), 0xFF000005u);
    EXPECT_EQ(recordU32(r, 8), 247u);
    EXPECT_EQ(b[12], 0x12);
    EXPECT_EQ(b[14], 0);
    EXPECT_EQ(b[15], 0xFF);
    EXPECT_EQ(b[16], 29);
    // The arguments begin at byte 32 and the second 8-byte address lies 16 bytes into them: low
    // word at 48, high word at 52. Both still hold after the ldTargetId store into the same area.
    EXPECT_EQ(recordU32(r, 32 + 16), 0x12345678u);
    EXPECT_EQ(recordU32(r, 32 + 20), 0x5000C500u);
    EXPECT_EQ(b[128], 'x');

    KR_EVT_LOG_INFO info{7, 5, 5, 6, 6};
    EXPECT_EQ(recordU32(info, 0), 7u);
    EXPECT_EQ(recordU32(info, 8), 5u);
    EXPECT_EQ(recordU32(info, 16), 6u);
}

TEST(RecordsLayoutTest, DriveAddressWordAndItsParts)
{
    const KR_EVT_ARGS_PD pd = MakeKrPdAddress(5, 1, 3);
    // Slot in the top byte, enclosure index in the next, device id in the low 16 bits: 3 << 24 | 1
    // << 16 | 5.
    EXPECT_EQ(pd, 0x03010005u);
    EXPECT_EQ(KrPdDeviceId(pd), 5);
    EXPECT_EQ(KrPdEnclIndex(pd), 1);
    EXPECT_EQ(KrPdSlot(pd), 3);
    EXPECT_EQ(MakeKrPdAddress(KR_PD_UNKNOWN_DEVICE_ID, KR_PD_UNKNOWN_ENCL_INDEX, KR_PD_UNKNOWN_SLOT),
              KR_PD_ADDRESS_UNKNOWN);

    KR_EVT_DETAIL r;
    std::memset(&r, 0, sizeof r);
    r.args.pdLbaLba.pd = pd;
    r.args.pdLbaLba.lba[0] = 0x1000;
    r.args.pdLbaLba.lba[1] = 0x2000;
    EXPECT_EQ(recordU32(r, 32), 0x03010005u);
    // The 64-bit block numbers begin at 40, not 36, so four bytes after the drive address word
    // stay unused.
    EXPECT_EQ(recordU32(r, 40), 0x1000u);
    EXPECT_EQ(recordU32(r, 48), 0x2000u);
}

TEST(RecordsLayoutTest, LogPageEntryFields)
{
    std::uint8_t entry[48] = {};
    entry[12] = 0x34;
    entry[13] = 0x12;
    entry[20] = 98;
    entry[28] = 2;
    entry[29] = 0x1A;
    HX_LOG_PAGE0_ENTRY e;
    std::memcpy(&e, entry, sizeof e);
    EXPECT_EQ(e.logSequence, 0x1234);
    EXPECT_EQ(e.eventCode, 98u);
    EXPECT_EQ(e.eventData[0], 2);
    EXPECT_EQ(e.eventData[1], 0x1A);
    EXPECT_EQ(HX_LOG_PAGE0_ENTRIES_OFFSET, 20u);
}

// Tests that change the time zone (the fixture puts it back).
class RecordsTimeTest : public HadrixCoreTest {};

TEST_F(RecordsTimeTest, NowIsSecondsSince2000OnTheMachineClock)
{
    EXPECT_EQ(GetCurrentEventTime(), std::uint32_t(kMachineSeconds - 946684800));
}

TEST_F(RecordsTimeTest, FirmwareStampsBecomeEventTimes)
{
    // Small stamps keep their low 24 bits under a top byte of 0xFF, except 0, which stays 0. Large
    // ones are milliseconds since 1970: 946771200999 / 1000 - 946684800 = 86400, the fraction
    // dropped.
    const std::pair<std::uint64_t, std::uint32_t> cases[] = {
        {0, 0},
        {5, 0xFF000005u},
        {0xFFFFFFFFull, 0xFFFFFFFFu},
        {0x00ABCDEFull, 0xFFABCDEFu},
        {946684800000ull, 0},
        {946771200000ull, 86400},
        {946771200999ull, 86400},
    };
    for (const auto& [stamp, time] : cases)
        EXPECT_EQ(ConvertLogTimeStamp(stamp), time) << stamp;
}

TEST_F(RecordsTimeTest, LocalTimeUnderDaylightSavingAndZoneOffset)
{
    // One hour east of UTC, one more in summer.
    ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    ::tzset();
    const std::int64_t winter = 946771200; // 2000-01-02 00:00:00 UTC
    const std::int64_t summer = 962409600; // 2000-07-01 00:00:00 UTC
    // The first flavour adds just the summer hour and leaves out the zone offset; the second adds
    // both.
    EXPECT_EQ(getLocalTime(winter), kIsIT ? winter : winter + 3600);
    EXPECT_EQ(getLocalTime(summer), kIsIT ? summer + 3600 : summer + 7200);
    // 962409600 - 946684800 = 15724800, plus 3600 or 7200 seconds of local time.
    EXPECT_EQ(ConvertLogTimeStamp(std::uint64_t(summer) * 1000), kIsIT ? 15728400u : 15732000u);
    EXPECT_EQ(ConvertLogTimeStamp(77), 0xFF00004Du);
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

// The firmware log codes of each flavour through MapFirmwareLog, one
// representative entry of every group: the event code, its argument type,
// class and locale, the arguments at their offsets and the description.
// The entries are injected into the simulated log page and read back as
// the library reads it.

#include <functional>

#include "tests/hadrix_events/MapFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

class MapFwCodeTest : public EventTest {
protected:
    Json firmwareLog() const override { return Json{{"entries", Json::array()}}; }
    void SetUp() override
    {
        EventTest::SetUp();
        // Volume handle 0xFE is the LD of target id 2.
        ctrl()->m_iocFactsReply.MaxDevHandle = 0x100;
    }
    // The cached drive (0x21) as the descriptions name it.
    static std::uint16_t fwDriveId()
    {
        const HXPdEntry e = GetDeviceByTargetId(kCacheCtrl, 0x21);
        EXPECT_TRUE(e.has_value());
        return e ? e->deviceId : 0xFFFF;
    }
    static std::string fwPd(std::uint32_t deviceId, int encl, int slot)
    {
        char text[32];
        std::snprintf(text, sizeof text, "PD %02x(e%d/s%d)", deviceId, encl, slot);
        return text;
    }
    static std::string fwDrive() { return fwPd(fwDriveId(), 2, 5); }
    // The one record an entry injected now gives (count checked by the caller).
    static Mapped mapOne(const Json& entry, std::uint32_t* seq = nullptr)
    {
        EXPECT_TRUE(sim::injectFirmwareLogEntry(kEvIoc, entry));
        HXQueueHolder q;
        logQueue(q);
        const std::int16_t newest = GetNewestElementIndex(q.get());
        EXPECT_GE(newest, 0);
        const std::uint32_t s = newest >= 0 ? q->m_seqQueue[static_cast<std::uint16_t>(newest)] : 0;
        if (seq != nullptr)
            *seq = s;
        return map(q.get(), s, 4, kAllEvents, false);
    }
};

struct FwCase {
    const char* name;
    Json entry;
    std::int64_t code; // -1: no record
    std::uint8_t argType;
    std::int8_t eventClass;
    std::uint16_t locale;
    std::function<std::string()> text;
    std::function<void(const KR_EVT_DETAIL&)> check;
};

void runFwCases(const std::vector<FwCase>& cases, const std::function<Mapped(const Json&)>& mapIt)
{
    for (const FwCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Mapped m = mapIt(c.entry);
        if (c.code < 0) {
            EXPECT_EQ(m.count, 0);
            continue;
        }
        ASSERT_EQ(m.count, 1);
        const KR_EVT_DETAIL& r = m.records[0];
        EXPECT_EQ(r.code, static_cast<std::uint32_t>(c.code));
        EXPECT_EQ(r.argType, c.argType);
        EXPECT_EQ(r.eventClass, c.eventClass);
        EXPECT_EQ(r.locale, c.locale);
        EXPECT_EQ(desc(r), c.text());
        if (c.check)
            c.check(r);
    }
}

#if defined(QUOVARN_HX_IT)
TEST_F(MapFwCodeTest, TheRemainingItCodes)
{
    const std::vector<FwCase> cases{
        {"microcode update started", Json{{"code", 93}, {"data", "21000205"}}, 299, 10, 0, 0x02,
         [] { return "Microcode update started on " + fwDrive(); },
         [](const KR_EVT_DETAIL& r) {
             EXPECT_EQ(KrPdDeviceId(r.args.pd.pd), fwDriveId());
             EXPECT_EQ(KrPdEnclIndex(r.args.pd.pd), 2);
             EXPECT_EQ(KrPdSlot(r.args.pd.pd), 5);
         }},
        {"certificate bad", Json{{"code", 96}, {"slot", 1}, {"group", 2}}, 626, 18, 2, 0x20,
         [] { return std::string("Certificate is bad Slot 1 Group 2 "); },
         [](const KR_EVT_DETAIL& r) { EXPECT_STREQ(r.args.str.str, "Slot 1 Group 2"); }},
        {"certificate import failed", Json{{"code", 99}}, 625, 0, 2, 0x20,
         [] { return std::string("Certificate chain import failed."); }, nullptr},
        {"certificate chain loaded", Json{{"code", 100}, {"slot", 3}, {"group", 0xFF}}, 622, 18, 0, 0x20,
         [] { return std::string("Certificate chain loaded in Slot 3 Group ff"); }, nullptr},
        {"certificate chain invalidated", Json{{"code", 101}, {"slot", 0}, {"group", 0}}, 623, 18, 0, 0x20,
         [] { return std::string("Certificate chain invalidated in Slot 0 Group 0"); }, nullptr},
        // The RAID codes are IR3's alone.
        {"a RAID code", Json{{"code", 13}, {"data", "21000205"}}, -1, 0, 0, 0, nullptr, nullptr},
    };
    runFwCases(cases, [](const Json& e) { return mapOne(e); });
}
#else
std::string fwSpaces(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += " 00";
    return s;
}

TEST_F(MapFwCodeTest, EveryGroupOfIr3Codes)
{
    const std::vector<FwCase> cases{
        // Volumes: LD of the volume handle, LBAs, state maps, properties.
        {"BGI corrected (type 6)",
         Json{{"code", 5}, {"data", "0001000000000000" "0000000000000000" "fe00" "02" "05"}}, 47, 6, 0, 0x01,
         [] { return "Background Initialization corrected medium error (LD 02 at 100, " + fwDrive() + " at 0)"; },
         [](const KR_EVT_DETAIL& r) {
             EXPECT_EQ(r.args.ldPdLba.ldLba, 0x100u);
             EXPECT_EQ(r.args.ldPdLba.pdLba, 0u);
             EXPECT_EQ(r.args.ldPdLba.ldTargetId, 2);
             EXPECT_EQ(KrPdDeviceId(r.args.ldPdLba.pd), fwDriveId());
             EXPECT_EQ(KrPdEnclIndex(r.args.ldPdLba.pd), 2);
             EXPECT_EQ(KrPdSlot(r.args.ldPdLba.pd), 5);
         }},
        {"BGI uncorrectable (type 13)",
         Json{{"code", 7}, {"data", "0002000000000000" "2100" "02" "05" "fe00" "000000000000"}}, 50, 13, 3, 0x01,
         [] { return "Background Initialization detected uncorrectable multiple medium errors (" + fwDrive() +
                     " at 200 on LD 02)"; },
         [](const KR_EVT_DETAIL& r) {
             EXPECT_EQ(r.args.pdLbaLd.lba, 0x200u);
             EXPECT_EQ(KrPdDeviceId(r.args.pdLbaLd.pd), fwDriveId());
             EXPECT_EQ(r.args.pdLbaLd.ldTargetId, 2);
         }},
        {"CC uncorrectable without a drive (type 13)",
         Json{{"code", 51}, {"data", "0003000000000000" "fe00"}}, 60, 13, 3, 0x01,
         [] { return std::string("Consistency Check detected uncorrectable multiple medium errors "
                                 "(PD ffff(e255/s255) at 300 on LD 02)"); },
         [](const KR_EVT_DETAIL& r) { EXPECT_EQ(r.args.pdLbaLd.pd, KR_PD_ADDRESS_UNKNOWN); }},
        {"init failed (LD of word 28)", Json{{"code", 8}, {"data", "fe00"}}, 68, 2, 2, 0x01,
         [] { return std::string("Initialization failed on LD 02"); },
         [](const KR_EVT_DETAIL& r) { EXPECT_EQ(r.args.ld.ldTargetId, 2); }},
        {"BGI started (LD of word 36)", Json{{"code", 47}, {"data", "00000000" "00000000" "fe00"}}, 53, 2, 0, 0x01,
         [] { return std::string("Background Initialization started on LD 02"); }, nullptr},
        {"BGI completed (LD of word 28)", Json{{"code", 48}, {"data", "fe00"}}, 48, 2, 0, 0x01,
         [] { return std::string("Background Initialization completed on LD 02"); }, nullptr},
        {"properties (type 21)", Json{{"code", 11}, {"data", "fe000000" "03" "07"}}, 73, 21, 0, 0x01,
         [] { return std::string("LD 02 Properties updated to [ID=00,cp=00,ap=0,dc=7,dbgi=0]"); },
         [](const KR_EVT_DETAIL& r) {
             EXPECT_EQ(r.args.ldProp.ldTargetId, 2);
             EXPECT_EQ(r.args.ldProp.prev.bytes[22], 3);
             EXPECT_EQ(r.args.ldProp.next.bytes[22], 7);
         }},
        {"volume state (type 8)", Json{{"code", 12}, {"data", "fe000000" "01000000" "05000000"}}, 81, 8, 0, 0x01,
         [] { return std::string("State change on LD 02 from OFFLINE(0) to OPTIMAL(3)"); },
         [](const KR_EVT_DETAIL& r) {
             EXPECT_EQ(r.args.ldState.prevState, 0u);
             EXPECT_EQ(r.args.ldState.newState, 3u);
         }},
        {"created (rebuild first)", Json{{"code", 25}, {"data", "fe00"}}, 138, 2, 0, 0x41,
         [] { return std::string("Created LD 02"); }, nullptr},
        // Drives.
        {"not supported (type 10)", Json{{"code", 13}, {"data", "21000205"}}, 92, 10, 1, 0x02,
         [] { return fwDrive() + " is not supported"; }, nullptr},
        {"an uncached handle keeps device id 0 and the log's place",
         Json{{"code", 13}, {"data", "33000905"}}, 92, 10, 1, 0x02,
         [] { return std::string("PD 00(e9/s5) is not supported"); }, nullptr},
        {"microcode update started", Json{{"code", 93}, {"data", "21000205"}}, 299, 10, 0, 0x02,
         [] { return "Microcode update started on " + fwDrive(); }, nullptr},
        {"inserted", Json{{"code", 36}, {"data", "21000205"}}, 91, 10, 0, 0x02,
         [] { return "Inserted: " + fwDrive(); }, nullptr},
        {"drive state (type 15)", Json{{"code", 21}, {"data", "21000205" "0300" "0000" "0203"}}, 114, 15, 0, 0x02,
         [] { return "State change on " + fwDrive() + " from ONLINE(18) to FAILED(11)"; },
         [](const KR_EVT_DETAIL& r) {
             EXPECT_EQ(r.args.pdState.prevState, 0x18u);
             EXPECT_EQ(r.args.pdState.newState, 0x11u);
         }},
        {"FAILED to MISSING is skipped", Json{{"code", 21}, {"data", "21000205" "0203" "0000" "01000000"}}, -1, 0, 0,
         0, nullptr, nullptr},
        {"unexpected sense (type 1)", Json{{"code", 34}, {"data", "21000205" "28" "f3" "1100"}}, 113, 1, 0, 0x02,
         [] {
             const std::string full = "Unexpected sense: " + fwDrive() + ", CDB: 28" + fwSpaces(15) +
                                      ", Sense: 70 00 03" + fwSpaces(9) + " 11" + fwSpaces(51);
             return full.substr(0, 127);
         },
         [](const KR_EVT_DETAIL& r) {
             const KR_EVT_ARGS_CDB_SENSE_S& s = r.args.cdbSense;
             EXPECT_EQ(s.cdbLength, 16);
             EXPECT_EQ(s.senseLength, 64);
             EXPECT_EQ(s.cdb[0], 0x28);
             EXPECT_EQ(s.sense[0], 0x70);
             EXPECT_EQ(s.sense[2], 0x03);
             EXPECT_EQ(s.sense[12], 0x11);
             EXPECT_EQ(s.sense[13], 0x00);
         }},
        {"bad block table full (type 12, drive at 44)",
         Json{{"code", 35}, {"data", "3412000000000000" "0000000000000000" "21000205"}}, 197, 12, 3, 0x02,
         [] { return "Bad block table on " + fwDrive() + " is full; unable to log block 1234"; },
         [](const KR_EVT_DETAIL& r) {
             EXPECT_EQ(r.args.pdLba.lba, 0x1234u);
             EXPECT_EQ(KrPdDeviceId(r.args.pdLba.pd), fwDriveId());
         }},
        {"medium error in rebuild (type 12, target of word 36)",
         Json{{"code", 39}, {"data", "7856000000000000" "2100" "02" "05"}}, 109, 12, 3, 0x02,
         [] { return "Unrecoverable medium error during rebuild on " + fwDrive() + " at 5678"; }, nullptr},
        {"an enclosure the cache does not hold gives index 0",
         Json{{"code", 39}, {"data", "7856000000000000" "2100" "09" "05"}}, 109, 12, 3, 0x02,
         [] { return "Unrecoverable medium error during rebuild on " + fwPd(fwDriveId(), 0, 5) + " at 5678"; },
         nullptr},
        // Spares.
        {"global hot spare (type 22)", Json{{"code", 22}, {"data", "21000205"}}, 135, 22, 0, 0x42,
         [] { return "Global Hot Spare created on " + fwDrive() + " (global)"; },
         [](const KR_EVT_DETAIL& r) { EXPECT_EQ(r.args.pdSpare.spareFlags & 1, 0); }},
        // Configuration, text only.
        {"foreign import", Json{{"code", 41}}, 219, 0, 0, 0x40,
         [] { return std::string("Foreign Configuration Imported"); }, nullptr},
        // The snapshot of the cache: paths of a drive.
        {"redundant path broken (type 34)", Json{{"code", 43}, {"data", "2100" "02" "05"}}, 289, 34, 1, 0x12,
         [] { return "Redundant path broken for Path: 0 (PD: " + fwDrive() + " SasAddr: 5000c50011112222)"; },
         [](const KR_EVT_DETAIL& r) {
             EXPECT_EQ(KrPdDeviceId(r.args.pdPath.pd), fwDriveId());
             EXPECT_EQ(r.args.pdPath.pathIndex, 0u);
             EXPECT_EQ(r.args.pdPath.sasAddr, kEvDrive);
         }},
        {"redundant path restored", Json{{"code", 44}, {"data", "2100" "09" "05"}}, 288, 34, 0, 0x12,
         [] { return "Redundant path restored for Path: 0 (PD: " + fwPd(fwDriveId(), 0, 5) +
                     " SasAddr: 5000c50011112222)"; },
         nullptr},
        // Not IR3's.
        {"a certificate code", Json{{"code", 100}, {"slot", 3}, {"group", 1}}, -1, 0, 0, 0, nullptr, nullptr},
    };
    runFwCases(cases, [](const Json& e) { return mapOne(e); });
}

TEST_F(MapFwCodeTest, RebuildingCodesReadTheDevicePages)
{
    struct Case {
        int code;
        bool rebuilds;
    };
    // Controller start only stores its number; the rest rebuild the cache.
    const Case cases[] = {{1, false}, {36, true}, {22, true}, {41, true}, {43, true}, {13, false}};
    // A reader whose predecessor is not held counts as overflowed and
    // rebuilds: an entry before the cases.
    injectLog(Json{{"code", 2}});
    for (const Case& c : cases) {
        clearTrace();
        std::uint32_t seq = 0;
        const Mapped m = mapOne(Json{{"code", c.code}, {"data", "21000205"}}, &seq);
        EXPECT_EQ(m.count, 1) << c.code;
        EXPECT_EQ(devicePageReads() > 0, c.rebuilds) << c.code;
        if (c.code == 1) {
            EXPECT_EQ(LastFirmwareRebuildSeqNum(kCacheCtrl), seq);
        }
    }
    // Once per entry: the same entry mapped again reads nothing.
    std::uint32_t seq = 0;
    mapOne(Json{{"code", 37}, {"data", "21000205"}}, &seq);
    clearTrace();
    HXQueueHolder q;
    logQueue(q);
    EXPECT_EQ(map(q.get(), seq, 4, kAllEvents, false).count, 1);
    EXPECT_EQ(devicePageReads(), 0u);
}
#endif

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

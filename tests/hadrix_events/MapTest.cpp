// The mappers through their own operation on queues read from the
// simulated ring and log page: topology changes with the drive found in
// the device cache, discovery errors, device and enclosure status, link
// changes, the filter, the capacity and the library's exit; IR3's RAID
// progress and diagnostic trigger; the firmware log codes of both
// flavours.

#include "tests/hadrix_events/MapFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

using MapDriverTest = EventTest;

// The drive's address as the cache holds it.
std::string driveText()
{
    // The lookup failing does not end the test: EXPECT_TRUE only records it, and the text then
    // carries ffff as the device id. Enclosure 2 and slot 5 are fixed in the text, so a caller
    // must keep handle 0x21 at that place in the simulated machine.
    const HXPdEntry e = GetDeviceByTargetId(kCacheCtrl, 0x21);
    EXPECT_TRUE(e.has_value());
    char text[32];
    std::snprintf(text, sizeof text, "PD %02x(e%d/s%d)", e ? e->deviceId : 0xFFFF, 2, 5);
    return text;
}

TEST_F(MapDriverTest, AnAddedCachedTargetGivesTwoRecords)
{
    // Status 1 in an entry reports the target as added, 2 as removed and 3 as a change of its link
    // only. Both halves of link rate 0xAA are equal, so the entry adds no link record to the
    // counts checked below.
    const std::uint32_t n =
        injectEvent(Json{{"event", 0x1C},
                         {"enclosure", 2},
                         {"entries", Json::array({Json{{"handle", 0x21}, {"linkRate", 0xAA}, {"status", 1}}})}});
    const Mapped m = mapDriver(n);
    if (kIsIT) {
        ASSERT_EQ(m.count, 2);
        EXPECT_EQ(m.records[0].seqNum, n);
        EXPECT_EQ(m.records[0].code, 91u);
        EXPECT_EQ(desc(m.records[0]), "Inserted: " + driveText());
        EXPECT_EQ(m.records[0].argType, 10);
        EXPECT_EQ(m.records[0].locale, 0x02);
        // A single event was injected, yet its second record carries the number after the event's
        // own. The rebuild mark checked below is n + 1 as well, not n.
        EXPECT_EQ(m.records[1].seqNum, n + 1);
        EXPECT_EQ(m.records[1].code, 247u);
        EXPECT_EQ(m.records[1].argType, 29);
        const KR_EVT_ARGS_PD_ADDRESS& a = m.records[1].args.pdAddress;
        EXPECT_EQ(a.sasAddr[0], kEvDrive);
        EXPECT_EQ(a.scsiDevType, 0);
        const std::string text = desc(m.records[1]);
        // The address record repeats the first record's text as its beginning, so position 0 is
        // required here. The SAS address is only searched for, as the fields between the two are
        // not part of this check.
        EXPECT_EQ(text.find("Inserted: " + driveText() + " Info: EnclPd: "), 0u) << text;
        EXPECT_NE(text.find("SasAddr: 5000c50011112222,0"), std::string::npos) << text;
        EXPECT_EQ(LastDriverRebuildSeqNum(kCacheCtrl), n + 1);
        EXPECT_EQ(TopologyChangeFlag(kCacheCtrl), 1);
    } else {
        ASSERT_EQ(m.count, 1);
        EXPECT_EQ(m.records[0].code, 91u);
        EXPECT_EQ(desc(m.records[0]), "Inserted: " + driveText());
    }
    // Only the low 16 bits of the pd argument are the device id, hence the mask. The comparison
    // goes back to the cache, so no fixed id is assumed.
    EXPECT_EQ(m.records[0].args.pd.pd & 0xFFFFu, GetDeviceByTargetId(kCacheCtrl, 0x21)->deviceId);

    // The capacity holds: with room for one record only the first is written.
    const Mapped one = mapDriver(n, 1);
    EXPECT_EQ(one.count, 1);
    EXPECT_EQ(one.records[0].code, 91u);
}

// Each row injects its own event and maps from that event's number, so records of earlier rows do
// not enter the count. An empty code list means the event must give no record at all.
TEST_F(MapDriverTest, DriverEventCases)
{
    struct Case {
        const char* name;
        Json event;
        std::vector<std::uint32_t> codes;
        std::string firstText;
    };
    // Handle 0x33 is in no cached device, so the record falls back to device id ffff, enclosure
    // 255 and slot 255.
    const Json uncached = Json{{"event", 0x0F}, {"reason", 5}, {"handle", 0x33}};
    // A discovery status gives one record even with several bits set: 0x3 holds 0x1 and 0x2, and
    // only code 119, the one for 0x1, comes out. In a link rate the high half is the new rate and
    // the low half the old one. 0x0A therefore means the link went down (223) on PHY 4, startPhy
    // plus entry index 0, and 0xA0 that it came up (224). 0x12 and 0x9A differ in their halves
    // too, but neither is a link lost or gained, so they give nothing.
    const std::vector<Case> cases{
        {"discovery loop", Json{{"event", 0x16}, {"status", 0x3}}, {119}, "SAS topology error: Loop detected"},
        {"discovery bit 0x8 alone", Json{{"event", 0x16}, {"status", 0x8}}, {}, ""},
        {"discovery without errors", Json{{"event", 0x16}, {"reason", 2}}, {}, ""},
        {"predictive failure, not cached", uncached, {96}, "Predictive failure: PD ffff(e255/s255)"},
        {"other device status", Json{{"event", 0x0F}, {"reason", 7}, {"handle", 0x21}}, {}, ""},
        {"link lost", Json{{"event", 0x1C}, {"port", 3}, {"startPhy", 4},
                           {"entries", Json::array({Json{{"linkRate", 0x0A}, {"status", 3}},
                                                    Json{{"linkRate", 0xA0}, {"status", 3}}})}},
         {223, 224}, "SAS wide port 3 lost link on PHY 4"},
        {"link rates unchanged", Json{{"event", 0x1C},
                                      {"entries", Json::array({Json{{"linkRate", 0xAA}, {"status", 3}},
                                                               Json{{"linkRate", 0x12}, {"status", 3}},
                                                               Json{{"linkRate", 0x9A}, {"status", 3}}})}},
         {}, ""},
        {"enclosure handle 0 or 1", Json{{"event", 0x1D}, {"enclosure", kIsIT ? 0 : 1}, {"reason", 1}}, {}, ""},
        {"an event not mapped", Json{{"event", 0x17}}, {}, ""},
    };
    for (const Case& c : cases) {
        const Mapped m = mapDriver(injectEvent(c.event));
        // This has to be the fatal form, because the loop below indexes the records by the
        // expected count. A wrong count ends the whole test, and the rows after it are not run.
        ASSERT_EQ(m.count, c.codes.size()) << c.name;
        for (std::size_t i = 0; i < c.codes.size(); ++i)
            EXPECT_EQ(m.records[i].code, c.codes[i]) << c.name;
        if (!c.codes.empty()) {
            EXPECT_EQ(desc(m.records[0]), c.firstText) << c.name;
        }
    }
}

TEST_F(MapDriverTest, TheFilterReusesTheSlotAndTheExitStopsTheWalk)
{
    // Class 0 (insert) dropped by a minimum class of 2; the loop error kept.
    const std::uint32_t n =
        injectEvent(Json{{"event", 0x1C}, {"entries", Json::array({Json{{"handle", 0x21}, {"status", 1}}})}});
    injectEvent(Json{{"event", 0x16}, {"status", 0x1}});
    // The top byte of the filter is the lowest class let through and the low half is the locale
    // mask, so 0x0200FFFF asks for class 2 and up in any of 16 locales. The insert is walked first
    // and dropped, and the loop error must then land in records[0] rather than leave a gap.
    const Mapped m = mapDriver(n, 4, 0x0200FFFFu);
    ASSERT_EQ(m.count, 1);
    EXPECT_EQ(m.records[0].code, 119u);
    EXPECT_EQ(m.records[0].eventClass, 2);
    // The next filter, 0xFE000001, sets only locale bit 0x01. As 0x10 & 0x01 is 0, this same event
    // is refused by its locale.
    EXPECT_EQ(m.records[0].locale, 0x10);
    // A locale that shares no bit with the row's.
    EXPECT_EQ(mapDriver(n + 1, 4, 0xFE000001u).count, 0);

    SetMonitorStopFlag(1);
    const Mapped stopped = mapDriver(n);
    // The flag is cleared before anything is checked, since a mapper called while it is set
    // returns no records.
    SetMonitorStopFlag(0);
    EXPECT_EQ(stopped.count, 0);
    EXPECT_TRUE(logged("MapDriverEvents: Library Exit is called"));
}

TEST_F(MapDriverTest, AStartNoLongerHeldBeginsAtTheOldest)
{
    // A reader registered while the ring was empty.
    const std::uint32_t first = injectEvent(Json{{"event", 0x16}, {"status", 0x2}});
    const std::uint32_t second = injectEvent(Json{{"event", 0x16}, {"status", 0x4}});
    ASSERT_EQ(second, first + 1);
    // The ring does not hold first - 1, so the walk moves to the oldest event and hands the
    // corrected start back in seqNum. A start beyond the newest event, as in the last check, is
    // left with nothing to map instead of being moved back.
    const Mapped m = mapDriver(first - 1);
    ASSERT_EQ(m.count, 2);
    EXPECT_EQ(m.seqNum, first);
    EXPECT_EQ(m.records[0].code, 120u);
    EXPECT_EQ(m.records[1].code, 121u);
    EXPECT_EQ(mapDriver(second + 1).count, 0);
}

// A list never reads past its 200-byte record, whatever its NumEntries
// says: 45 PHY entries of a SAS list, 22 port entries of a PCIe list.
TEST_F(MapDriverTest, ListsStayInsideTheirRecord)
{
    // An entry of a SAS list takes 4 bytes, so 45 of them fill 180 of the record's 200 bytes
    // behind the event and list headers. A PCIe entry takes 8 bytes, and only 22 whole ones fit in
    // the same space.
    Json phys = Json::array();
    for (int i = 0; i < 45; ++i)
        phys.push_back(Json{{"linkRate", 0x0A}, {"status", 3}});
    // NumEntries claims 255 while 45 entries exist. Every entry here is a lost link and gives one
    // record, and the capacity of 64 lies above 45, so the count shows where the walk over the
    // list itself stops.
    const std::uint32_t n = injectEvent(Json{{"event", 0x1C}, {"numEntries", 255}, {"entries", phys}});
    const Mapped m = mapDriver(n, 64);
    EXPECT_EQ(m.count, 45);
    // The PHY number is startPhy plus the entry's index. startPhy is not given and counts as 0, so
    // the last entry is PHY 44.
    EXPECT_EQ(m.records[44].args.portPhy.phy, 44u);
    EXPECT_EQ(mapDriver(n, 10).count, 10) << "and never past the capacity";
    const std::uint32_t p = injectEvent(Json{{"event", 0x32}, {"numEntries", 255}});
    EXPECT_EQ(mapDriver(p, 64).count, 0);
    const std::uint32_t empty = injectEvent(Json{{"event", 0x1C}});
    EXPECT_EQ(mapDriver(empty, 64).count, 0) << "a list of no entries adds nothing";
}

// A target the cache does not hold after the rebuilds still gives its
// record; IT retries three times per list, IR3 three times per entry.
TEST_F(MapDriverTest, UncachedTargetsAreRetried)
{
    const std::uint32_t n = injectEvent(Json{{"event", 0x1C},
                                             {"enclosure", 2},
                                             {"entries", Json::array({Json{{"handle", 0x55}, {"status", 1}},
                                                                      Json{{"handle", 0x56}, {"status", 1}}})}});
    const Mapped m = mapDriver(n);
    // Two entries give two records each on IT, the insert and its address record, and one each on
    // IR3. Failing to find the device reduces neither count.
    ASSERT_EQ(m.count, kIsIT ? 4 : 2);
    // The enclosure number comes from the list, so it is known even here. Device id and slot would
    // come from the cached device and fall back to ffff and 255.
    EXPECT_EQ(desc(m.records[0]), "Inserted: PD ffff(e2/s255)");
    std::size_t retries = 0;
    for (const std::string& l : messages())
        retries += l.find("Invalid device id!!! Retry count = ") != std::string::npos ? 1 : 0;
    // With two uncached entries, IT's three tries for the list make 3 messages, and IR3's three
    // for each entry make 6.
    EXPECT_EQ(retries, kIsIT ? 3u : 6u);
    EXPECT_TRUE(logged("MapDriverEvents: Invalid device id!!! Retry count = 3"));
}

// An event that rebuilds the cache does so once, however often it is mapped.
TEST_F(MapDriverTest, OneRebuildPerEvent)
{
    // An event before it, so the reader's last-seen one is held (no overflow).
    injectEvent(Json{{"event", 0x17}});
    const std::uint32_t n = injectEvent(Json{{"event", 0x0F}, {"reason", 5}, {"handle", 0x21}});
    // The trace is emptied so that the page reads counted below come from the mapping alone, and
    // again before the second mapping for the same reason.
    clearTrace();
    const Mapped first = mapDriver(n);
    ASSERT_EQ(first.count, 1);
    EXPECT_EQ(desc(first.records[0]), "Predictive failure: " + driveText());
    EXPECT_EQ(first.records[0].eventClass, 1);
    // The comparison works in both directions: IT must read device pages here, and IR3 must read
    // none.
    EXPECT_EQ(devicePageReads() > 0, kIsIT) << "IT rebuilds for a device status change";
    clearTrace();
    EXPECT_EQ(mapDriver(n).count, 1);
    EXPECT_EQ(devicePageReads(), 0u);
}

TEST_F(MapDriverTest, AnEnclosureFoundAndLost)
{
    const std::uint32_t n = injectEvent(Json{{"event", 0x1D}, {"enclosure", 2}, {"reason", 1}});
    const HXPdEntry sep = GetDeviceByTargetId(kCacheCtrl, 0x20);
    // The entry is dereferenced next, so a missing SEP has to end the test here.
    ASSERT_TRUE(sep.has_value());
    char sepText[32];
    // The text is built while the SEP is still cached, and it is compared again after the SEP has
    // gone. The lost record must therefore still show the device id the SEP had before.
    std::snprintf(sepText, sizeof sepText, "PD %02x(e2/s12)", sep->deviceId);
    const Mapped found = mapDriver(n);
    ASSERT_EQ(found.count, 1);
    EXPECT_EQ(found.records[0].code, 164u);
    EXPECT_EQ(desc(found.records[0]), std::string("Enclosure (SES) discovered on ") + sepText);

    // The enclosure goes; its SEP is on the removed list after the rebuild.
    usePages(pages(), [](Json& machine) {
        // Handle 0x20, the SEP, is left out of the device list, while the drive 0x21 stays. The
        // enclosure list still has an entry for handle 2, so it is the SEP's absence that the
        // rebuild finds.
        machine["hbas"][kPhyIoc]["sasDevices"] = Json::array({sasDev(0x21, kEvDrive, kSsp, 2, 5)});
        machine["hbas"][kPhyIoc]["enclosures"] = Json::array({enclosure(2, kEvLogicalId, 1)});
    });
    const std::uint32_t lost = injectEvent(Json{{"event", 0x1D}, {"enclosure", 2}, {"reason", 2}});
    const Mapped gone = mapDriver(lost);
    ASSERT_EQ(gone.count, 1);
    EXPECT_EQ(gone.records[0].code, 166u);
    EXPECT_EQ(gone.records[0].argType, 10);
    EXPECT_EQ(desc(gone.records[0]), std::string("Enclosure ") + sepText + " communication lost");
    // Reasons 1 and 2 are the ones that gave records above; 9 is neither, and the event is passed
    // over.
    EXPECT_EQ(mapDriver(injectEvent(Json{{"event", 0x1D}, {"enclosure", 2}, {"reason", 9}})).count, 0);
}

#if defined(QUOVARN_HX_IT)
// With valid receptacles in manufacturing page 7 the address record of an
// inserted drive names the connector position and the receptacle whose
// connector the enclosure's SEP is reached through, and the drive's port.
TEST_F(MapDriverTest, TheAddressRecordNamesTheReceptacle)
{
    // The SEP names its connector as "C1" padded with blanks to four characters, while the
    // connector list has plain "C1". The two must still match for the receptacle to be found.
    usePages(pages(), [](Json& machine) {
        Json& h = machine["hbas"][kPhyIoc];
        h["sasDevices"] = Json::array({sepDev(0x20, kEvSep, 2, 12, Json{{"fields", {{"ConnectorName", "C1  "}}}}),
                                       sasDev(0x21, kEvDrive, kSsp, 2, 5, Json{{"fields", {{"PhysicalPort", 3}}}})});
        h["connectors"] = Json::array({Json{{"name", "C0"}, {"receptacleId", 1}, {"phys", {0, 1, 2, 3}}},
                                       Json{{"name", "C1"}, {"receptacleId", 2}, {"phys", {4, 5, 6, 7}}}});
    });
    // The pages have changed under the cache. Without this rebuild the drive entry read next would
    // still describe the machine as it was before, and its enclLevel is compared further down.
    rebuild();
    const HXPdEntry drive = GetDeviceByTargetId(kCacheCtrl, 0x21);
    ASSERT_TRUE(drive.has_value());
    const std::uint32_t n = injectEvent(Json{
        {"event", 0x1C}, {"enclosure", 2}, {"entries", Json::array({Json{{"handle", 0x21}, {"status", 1}}})}});
    const Mapped m = mapDriver(n);
    ASSERT_EQ(m.count, 2);
    const KR_EVT_ARGS_PD_ADDRESS& a = m.records[1].args.pdAddress;
    EXPECT_EQ(a.deviceId, drive->deviceId);
    EXPECT_EQ(a.enclIndex, drive->enclLevel) << "the connector position";
    // The receptacle is counted from 0 in the record, so C1, second in the list with receptacle id
    // 2, gives 1.
    EXPECT_EQ(a.slotNumber, 1) << "receptacle 2 of connector C1";
    // The port is the drive's own PhysicalPort, 3, and has nothing to do with the receptacle.
    EXPECT_EQ(a.connectedPortNumbers, 3);
    EXPECT_EQ(a.sasAddr[0], kEvDrive);
}
#endif

#if defined(QUOVARN_HX_IT)
// A zoned enclosure shows its SEP twice (handles 0x20 in enclosure 2 and
// 0x22 in enclosure 3): a topology list naming the second view logs
// nothing from there on.
TEST_F(MapDriverTest, AZonedHandleSilencesTheList)
{
    // Handle 0x22 is given the SAS address of 0x20, and both enclosures share one logical id.
    // Enclosure 3 is tied to its SEP only through SEPDevHandle.
    usePages(pages(), [](Json& machine) {
        Json& h = machine["hbas"][kPhyIoc];
        h["sasDevices"] = Json::array({sepDev(0x20, kEvSep, 2, 12), sasDev(0x21, kEvDrive, kSsp, 2, 5),
                                       sepDev(0x22, kEvSep, 3, 12, Json{{"sameDeviceAs", hex64(kEvSep)}})});
        h["enclosures"] = Json::array({enclosure(2, kEvLogicalId, 1, kEvSep),
                                       enclosure(3, kEvLogicalId, 1, 0, Json{{"fields", {{"SEPDevHandle", 0x22}}}})});
    });
    rebuild();
    // The cache must already tell the two views apart. Otherwise an empty result below could have
    // some other cause than the zoned handle.
    ASSERT_EQ(isZonedEnclosureHandle(cache(), 3), 1);
    ASSERT_EQ(isZonedEnclosureHandle(cache(), 2), 0);
    // The order of the entries matters. 0x22 comes first and is the zoned handle (34 in the log
    // message), and the ordinary drive 0x21 behind it must be silenced with it, although it gives
    // two records in a list of its own below.
    const std::uint32_t n = injectEvent(Json{{"event", 0x1C},
                                             {"enclosure", 3},
                                             {"entries", Json::array({Json{{"handle", 0x22}, {"status", 1}},
                                                                      Json{{"handle", 0x21}, {"status", 1}}})}});
    EXPECT_EQ(mapDriver(n).count, 0);
    EXPECT_TRUE(logged("MapDriverEvents: target = 34 is zoned device handle; don't log event (KR_EVT_PD_INSERTED)"));
    // The same drive in a list of the enclosure's own handle is logged.
    const std::uint32_t own = injectEvent(Json{
        {"event", 0x1C}, {"enclosure", 2}, {"entries", Json::array({Json{{"handle", 0x21}, {"status", 1}}})}});
    EXPECT_EQ(mapDriver(own).count, 2);
}

TEST_F(MapDriverTest, ARemovedDriveKeepsNoDeviceId)
{
    // The drive leaves; the rebuild of the event puts it on the removed list.
    useDevices(Json::array({sepDev(0x20, kEvSep, 2, 12)}));
    const std::uint32_t n = injectEvent(Json{
        {"event", 0x1C}, {"enclosure", 2}, {"entries", Json::array({Json{{"handle", 0x21}, {"status", 2}}})}});
    const Mapped m = mapDriver(n);
    ASSERT_EQ(m.count, 2);
    EXPECT_EQ(m.records[0].code, 112u);
    // Only the device id is lost. Enclosure 2 and slot 5 are still known, because the removed list
    // keeps the drive's place.
    EXPECT_EQ(desc(m.records[0]), "Removed: PD ffff(e2/s5)");
    EXPECT_EQ(m.records[1].code, 248u);
    EXPECT_EQ(m.records[1].seqNum, n + 1);
    EXPECT_EQ(m.records[1].args.pdAddress.deviceId, 0xFFFF);
    EXPECT_EQ(desc(m.records[1]).find("Removed: PD ffff(e2/s5) Info: "), 0u) << desc(m.records[1]);
}

TEST_F(MapDriverTest, PcieDeviceStatus)
{
    struct Case {
        std::uint8_t reason;
        std::uint32_t code;
        const char* text;
    };
    // Reasons 8 and 14 share one code and one text. The code 0 in the last row stands for no
    // record.
    const Case cases[] = {
        {5, 96, "Predictive failure: PD ffff(e255/s255)"},
        {8, 268, "PD ffff(e255/s255) reset (Type )"},
        {14, 268, "PD ffff(e255/s255) reset (Type )"},
        {3, 0, ""},
    };
    for (const Case& c : cases) {
        const std::uint32_t n = injectEvent(Json{{"event", 0x30}, {"reason", c.reason}, {"handle", 0x44}});
        const Mapped m = mapDriver(n);
        // This is checked ahead of the branch on purpose of coverage: the number is stored even
        // for reason 3, which gives no record.
        EXPECT_EQ(LastDriverRebuildSeqNum(kCacheCtrl), n) << "stored without a rebuild";
        if (c.code == 0) {
            EXPECT_EQ(m.count, 0);
            continue;
        }
        // The reason is a uint8_t, which a stream would print as a character; the conversion makes
        // it a number.
        ASSERT_EQ(m.count, 1) << int(c.reason);
        EXPECT_EQ(m.records[0].code, c.code);
        EXPECT_EQ(desc(m.records[0]), c.text);
    }
}
#else
TEST_F(MapDriverTest, RaidProgressAndTriggers)
{
    // The logical drive number is MaxDevHandle less the volume's handle: 0x100 - 0xFE = 2, the LD
    // 02 of the text.
    ctrl()->m_iocFactsReply.MaxDevHandle = 0x100;
    const std::uint32_t n = injectEvent(
        Json{{"event", 0x14}, {"volume", 0xFE}, {"operation", 1}, {"percent", 50}, {"elapsed", 0x12345}});
    injectEvent(Json{{"event", 0x14}, {"volume", 0xFE}, {"operation", 0}, {"percent", 10}});
    injectEvent(Json{{"event", 0x6E}, {"data", "0100000002000000aabbccdd"}});
    const Mapped m = mapDriver(n);
    ASSERT_EQ(m.count, 2) << "no drive of the volume is rebuilding";
    EXPECT_EQ(m.records[0].code, 77u);
    EXPECT_EQ(m.records[0].args.ldProg.ldTargetId, 2);
    // Progress is a share of 65535: 50 percent is 32767.5, cut to 32767, which reads back as
    // 49.99% since the text cuts as well. The elapsed time 0x12345 does not fit 16 bits and is
    // held at 0xFFFF, 65535 seconds.
    EXPECT_EQ(m.records[0].args.ldProg.progress, 32767);
    EXPECT_EQ(m.records[0].args.ldProg.elapsedSeconds, 0xFFFF);
    EXPECT_EQ(desc(m.records[0]), "Reconstruction progress on LD 02 is 49.99%(65535s)");
    EXPECT_EQ(m.records[1].code, 0xFFFFu);
    EXPECT_EQ(desc(m.records[1]), "Diagnostic trigger fired");
    EXPECT_EQ(m.records[1].locale, 0x20);
    EXPECT_EQ(m.records[1].eventClass, 2);
    EXPECT_EQ(le(m.records[1].args.raw, 0, 4), 1u);
    // The trigger's bytes are carried over unchanged. The last four, aa bb cc dd, read as a
    // little-endian word give 0xDDCCBBAA.
    EXPECT_EQ(le(m.records[1].args.raw, 8, 4), 0xDDCCBBAAu);
    EXPECT_TRUE(logged("MapDriverEvents: pOperationStatus is NULL!!"));
}
#endif

// ---- firmware log codes ------------------------------------------------------------

class MapLogTest : public EventTest {
protected:
    // The log is present but starts empty, so the tests of this class see only the entries they
    // inject, and mapLog(1) begins with the first of them.
    Json firmwareLog() const override { return Json{{"entries", Json::array()}}; }
};

TEST_F(MapLogTest, FirmwareCodesOfBothFlavours)
{
    struct Case {
        const char* name;
        Json entry;
        // The type is signed and wider than a record's code, because 0 is a real code here
        // (controller start) and cannot stand for "no record".
        std::int64_t code; // -1: no record
        const char* text;
        std::uint8_t argType;
    };
    // The PCI ID text swaps the words within each pair: 1111, 2222, 3333, 4444 are shown as
    // 2222/1111/4444/3333. The two certificate rows expect a record on IT only, and their texts
    // are not compared on IR3.
    const std::vector<Case> cases{
        {"flash error", Json{{"code", 2}}, 20, "Flash error", 0},
        {"controller start",
         Json{{"code", 1}, {"words", Json::array({0x1111, 0x2222, 0x3333, 0x4444})}},
         0, "Firmware initialization started (PCI ID 2222/1111/4444/3333)", 16},
        {"flash image, 20 bytes without a terminator", Json{{"code", 3}, {"text", "ABCDEFGHIJKLMNOPQRST"}}, 21,
         "Flashing image: ABCDEFGHIJKLMNOPQRST", 18},
        {"flash complete", Json{{"code", 4}}, 22, "Flash of new firmware image(s) complete", 0},
        {"NVRAM mismatch", Json{{"code", 30}}, 222, "NVRAM mismatch occurred", 0},
        {"certificate sealed", Json{{"code", 98}, {"slot", 2}, {"group", 0x1A}}, kIsIT ? 624 : -1,
         "Certificate slot Slot 2 Group 1a sealed", 18},
        {"key pair bad", Json{{"code", 97}}, kIsIT ? 627 : -1, "Key pair is bad.", 0},
        {"an unknown code", Json{{"code", 9999}}, -1, "", 0},
        {"firmware text is never a format", Json{{"code", 3}, {"text", "%s%n%x"}}, 21, "Flashing image: %s%n%x", 18},
    };
    for (const Case& c : cases) {
        injectLog(c.entry);
        HXQueueHolder q;
        logQueue(q);
        // The log grows with every row, so the walk starts at the newest entry and sees this row's
        // alone. One was just injected, so the index cannot be the -1 of an empty queue, which the
        // cast would turn into 65535.
        const std::uint32_t seq = q->m_seqQueue[static_cast<std::uint16_t>(GetNewestElementIndex(q.get()))];
        const Mapped m = map(q.get(), seq, 4, kAllEvents, false);
        if (c.code < 0) {
            EXPECT_EQ(m.count, 0) << c.name;
            continue;
        }
        ASSERT_EQ(m.count, 1) << c.name;
        EXPECT_EQ(m.records[0].seqNum, seq) << c.name;
        EXPECT_EQ(m.records[0].code, static_cast<std::uint32_t>(c.code)) << c.name;
        EXPECT_EQ(desc(m.records[0]), c.text) << c.name;
        EXPECT_EQ(m.records[0].argType, c.argType) << c.name;
    }
}

TEST_F(MapLogTest, TheFlashErrorRecord)
{
    injectLog(Json{{"code", 2}, {"stamp", 5}});
    injectLog(Json{{"code", 3}, {"text", "ABCDEFGHIJKLMNOPQRST"}, {"stamp", 946771200000ull}});
    const Mapped m = mapLog(1);
    ASSERT_EQ(m.count, 2);
    EXPECT_EQ(m.records[0].code, 20u);
    EXPECT_EQ(m.records[0].eventClass, 2);
    EXPECT_EQ(m.records[0].locale, 0x20);
    // A small stamp is no calendar time; it is kept in the low bits under a top byte of 0xFF, so 5
    // becomes 0xFF000005.
    EXPECT_EQ(m.records[0].timeStamp, 0xFF000005u);
    // A large stamp is in milliseconds since 1970 and the record's in seconds since 2000:
    // 946771200000 less 946684800000 is 86400000 ms, or 86400 s, one day.
    EXPECT_EQ(m.records[1].timeStamp, 86400u);
    // The 20 bytes and nothing after them.
    EXPECT_EQ(std::string(m.records[1].args.str.str), "ABCDEFGHIJKLMNOPQRST");
    // The text has no terminator of its own, so the string compare above relies on the zero at
    // index 20.
    for (std::size_t i = 20; i < sizeof m.records[1].args.str.str; ++i)
        EXPECT_EQ(m.records[1].args.str.str[i], 0) << i;
}

#if defined(QUOVARN_HX_IT)
TEST_F(MapLogTest, DriveEntriesFindTheCachedDrive)
{
    // Handle 0x21, firmware enclosure 2 (cached), slot 5.
    injectLog(Json{{"code", 27}, {"data", "21000205"}});
    // An enclosure the cache does not hold gives index 0; an unknown handle ffff.
    injectLog(Json{{"code", 94}, {"data", "33000905"}});
    // The data bytes are the handle, low byte first, then enclosure and slot: 21 00 02 05 is
    // handle 0x21, enclosure 2, slot 5, and 33 00 09 05 is handle 0x33, enclosure 9, slot 5. The
    // slot is taken from the entry, so s5 appears even for the unknown drive.
    const Mapped m = mapLog(1);
    ASSERT_EQ(m.count, 2);
    EXPECT_EQ(m.records[0].code, 189u);
    EXPECT_EQ(desc(m.records[0]), "SAS/SATA mixing not supported in enclosure; " + driveText() + " disabled");
    EXPECT_EQ(m.records[1].code, 300u);
    EXPECT_EQ(desc(m.records[1]), "Microcode update completed on PD ffff(e0/s5)");
}
#else
TEST_F(MapLogTest, Ir3RaidEntries)
{
    // Volume handle 0xFE in the last entry becomes logical drive 2 through this value, as 0x100 -
    // 0xFE.
    ctrl()->m_iocFactsReply.MaxDevHandle = 0x100;
    // Bad block reassigned: the LBAs at 28 and 36, the drive at 44.
    injectLog(Json{{"code", 31},
                   {"data", "1000000000000000" "2000000000000000" "21000205"}});
    // A drive state change to MISSING is skipped; the next entry takes its slot.
    injectLog(Json{{"code", 21}, {"data", "21000205" "0200" "0000" "01000000"}});
    // A volume state change: degraded (4) to optimal (5).
    injectLog(Json{{"code", 12}, {"data", "fe000000" "04000000" "05000000"}});
    const Mapped m = mapLog(1);
    // Three entries are walked and two give records, so the volume's state change must be in
    // records[1] and not in records[2].
    ASSERT_EQ(m.count, 2);
    EXPECT_EQ(m.records[0].code, 226u);
    // Each LBA is a 64-bit little-endian value in the entry, and the text shows it in hex without
    // a prefix, so 0x10 reads as "10".
    EXPECT_EQ(m.records[0].args.pdLbaLba.lba[0], 0x10u);
    EXPECT_EQ(m.records[0].args.pdLbaLba.lba[1], 0x20u);
    EXPECT_EQ(desc(m.records[0]), "Bad block reassigned on " + driveText() + " at 10 to 20");
    EXPECT_EQ(m.records[1].code, 81u);
    EXPECT_EQ(m.records[1].args.ldState.ldTargetId, 2);
    // The firmware's state numbers are translated, not copied: 4 becomes DEGRADED(2) and 5 becomes
    // OPTIMAL(3).
    EXPECT_EQ(desc(m.records[1]), "State change on LD 02 from DEGRADED(2) to OPTIMAL(3)");
}
#endif

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

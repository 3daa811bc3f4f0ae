// MapDriverEvents on the simulated ring: a zoned enclosure's status
// changes, IT's PCIe topology lists with a cached NVMe drive, and IR3's
// removed targets found on the cache's removed list.

#include "tests/hadrix_events/MapFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

inline constexpr std::uint64_t kDrvNvme = 0x0011223344556677ull;

class MapDrvListTest : public EventTest {
protected:
    // An NVMe drive (0x30) in enclosure 2, slot 7, besides the SAS devices.
    Json pcieDevices() const override
    {
        return Json::array({Json{{"wwid", hex64(kDrvNvme)},
                                 {"handle", 0x30},
                                 {"fields", {{"EnclosureHandle", 2}, {"Slot", 7}}}}});
    }
    static std::string drvPd(std::uint16_t target, int encl, int slot)
    {
        const HXPdEntry e = GetDeviceByTargetId(kCacheCtrl, target);
        EXPECT_TRUE(e.has_value()) << target;
        char text[32];
        std::snprintf(text, sizeof text, "PD %02x(e%d/s%d)", e ? e->deviceId : 0xFFFF, encl, slot);
        return text;
    }
};

#if defined(QUOVARN_HX_IT)
// Enclosure 3 had a SEP of its own (0x23) and becomes a zoned view of
// enclosure 2's SEP (0x20 seen again as 0x22): the loss of its old SEP is
// not logged while the zoned view stands; enclosure 2's own changes are.
inline constexpr std::uint64_t kDrvSep3 = 0x500A0B0C0D0E0F80ull;

TEST_F(MapDrvListTest, AZonedEnclosureLogsNoStatusChange)
{
    usePages(pages(), [](Json& machine) {
        Json& h = machine["hbas"][kPhyIoc];
        h["sasDevices"] = Json::array({sepDev(0x20, kEvSep, 2, 12), sasDev(0x21, kEvDrive, kSsp, 2, 5),
                                       sepDev(0x23, kDrvSep3, 3, 13)});
        h["enclosures"] = Json::array({enclosure(2, kEvLogicalId, 1, kEvSep),
                                       enclosure(3, kEvLogicalId + 0x40, 1, kDrvSep3)});
    });
    rebuild();
    const std::string sep = drvPd(0x20, 2, 12);
    usePages(pages(), [](Json& machine) {
        Json& h = machine["hbas"][kPhyIoc];
        h["sasDevices"] = Json::array({sepDev(0x20, kEvSep, 2, 12), sasDev(0x21, kEvDrive, kSsp, 2, 5),
                                       sepDev(0x22, kEvSep, 3, 12, Json{{"sameDeviceAs", hex64(kEvSep)}})});
        h["enclosures"] = Json::array({enclosure(2, kEvLogicalId, 1, kEvSep),
                                       enclosure(3, kEvLogicalId, 1, 0, Json{{"fields", {{"SEPDevHandle", 0x22}}}})});
    });
    clearLog();
    // The rebuild of the event puts 0x23 on the removed list.
    EXPECT_EQ(mapDriver(injectEvent(Json{{"event", 0x1D}, {"enclosure", 3}, {"reason", 2}})).count, 0);
    EXPECT_EQ(isZonedEnclosureHandle(cache(), 3), 1);
    EXPECT_TRUE(logged("MapDriverEvents: pDeviceStat->EnclosureHandle = 3 is zoned device handle; don't log event "
                       "(KR_EVT_ENCL_COMMUNICATION_LOST)"));
    // A zoned handle names no cached SEP of its own: nothing is discovered there.
    EXPECT_EQ(mapDriver(injectEvent(Json{{"event", 0x1D}, {"enclosure", 3}, {"reason", 1}})).count, 0);
    const Mapped found = mapDriver(injectEvent(Json{{"event", 0x1D}, {"enclosure", 2}, {"reason", 1}}));
    ASSERT_EQ(found.count, 1);
    EXPECT_EQ(found.records[0].code, 164u);
    EXPECT_EQ(desc(found.records[0]), "Enclosure (SES) discovered on " + sep);
}

TEST_F(MapDrvListTest, PcieTopologyLists)
{
    const std::string nvme = drvPd(0x30, 2, 7);
    const HXPdEntry e = GetDeviceByTargetId(kCacheCtrl, 0x30);
    ASSERT_TRUE(e.has_value());
    const std::uint32_t n = injectEvent(Json{
        {"event", 0x32}, {"enclosure", 2}, {"entries", Json::array({Json{{"handle", 0x30}, {"status", 1}}})}});
    const Mapped added = mapDriver(n);
    ASSERT_EQ(added.count, 2);
    EXPECT_EQ(added.records[0].code, 91u);
    EXPECT_EQ(added.records[0].seqNum, n);
    EXPECT_EQ(desc(added.records[0]), "Inserted: " + nvme);
    EXPECT_EQ(added.records[1].code, 247u);
    EXPECT_EQ(added.records[1].seqNum, n + 1);
    EXPECT_EQ(added.records[1].argType, 29);
    EXPECT_EQ(added.records[1].args.pdAddress.deviceId, e->deviceId);
    EXPECT_EQ(desc(added.records[1]).find("Inserted: " + nvme + " Info: EnclPd: "), 0u) << desc(added.records[1]);
    EXPECT_EQ(LastDriverRebuildSeqNum(kCacheCtrl), n + 1) << "the slot reached last";

    // Port changed, no change and delayed removal: logged, no record.
    clearLog();
    const std::uint32_t quiet = injectEvent(Json{{"event", 0x32},
                                                 {"enclosure", 2},
                                                 {"startPort", 2},
                                                 {"entries", Json::array({Json{{"handle", 0x30}, {"status", 3}},
                                                                          Json{{"handle", 0x30}, {"status", 4}},
                                                                          Json{{"handle", 0x30}, {"status", 5}}})}});
    EXPECT_EQ(mapDriver(quiet).count, 0);
    EXPECT_TRUE(logged("MapDriverEvents: Skipping port offset 0x1 as it has no CHANGE "));
    EXPECT_TRUE(logged("MapDriverEvents: port 04 devH 0030 pending removal event"));
    // A list of no entries.
    EXPECT_EQ(mapDriver(injectEvent(Json{{"event", 0x32}, {"enclosure", 2}, {"numEntries", 0}})).count, 0);

    // The drive goes: its removed entry keeps the place, no device id.
    usePages(pages(), [](Json& machine) { machine["hbas"][kPhyIoc]["pcieDevices"] = Json::array(); });
    const std::uint32_t r = injectEvent(Json{
        {"event", 0x32}, {"enclosure", 2}, {"entries", Json::array({Json{{"handle", 0x30}, {"status", 2}}})}});
    const Mapped removed = mapDriver(r);
    ASSERT_EQ(removed.count, 2);
    EXPECT_EQ(removed.records[0].code, 112u);
    EXPECT_EQ(desc(removed.records[0]), "Removed: PD ffff(e2/s7)");
    EXPECT_EQ(removed.records[1].code, 248u);
    EXPECT_EQ(removed.records[1].args.pdAddress.deviceId, 0xFFFF);
}
#else
TEST_F(MapDrvListTest, RemovedTargetsComeFromTheRemovedList)
{
    useDevices(Json::array({sepDev(0x20, kEvSep, 2, 12)}));
    struct Case {
        std::uint16_t enclosure;
        std::uint16_t handle;
        const char* text;
    };
    const Case cases[] = {
        {2, 0x21, "Removed: PD ffff(e2/s5)"},   // the rebuild of the event puts it on the list
        {1, 0x21, "Removed: PD ffff(e2/s5)"},   // a handle of 1 names no enclosure
        {2, 0x55, "Removed: PD ffff(e2/s255)"}, // not on the list
        {1, 0x55, "Removed: PD ffff(e255/s255)"},
    };
    for (const Case& c : cases) {
        const std::uint32_t n = injectEvent(Json{{"event", 0x1C},
                                                 {"enclosure", c.enclosure},
                                                 {"entries", Json::array({Json{{"handle", c.handle}, {"status", 2}}})}});
        const Mapped m = mapDriver(n);
        ASSERT_EQ(m.count, 1) << c.text << ": no address record in IR3";
        EXPECT_EQ(m.records[0].code, 112u);
        EXPECT_EQ(m.records[0].seqNum, n);
        EXPECT_EQ(m.records[0].argType, 10);
        EXPECT_EQ(desc(m.records[0]), c.text);
    }
    // PCIe lists are not IR3's.
    EXPECT_EQ(mapDriver(injectEvent(Json{{"event", 0x32},
                                         {"enclosure", 2},
                                         {"entries", Json::array({Json{{"handle", 0x21}, {"status", 2}}})}}))
                  .count,
              0);
}
#endif

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

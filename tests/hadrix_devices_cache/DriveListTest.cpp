// The drive list of request 1/4 on small machines: a table of cases, the
// redundant enclosure with two SEPs, the enclosure that is still
// collecting its OEM value, the unknown-device switch, and the drive
// download preparation once the drive is cached.

#include "hadrix/core/HxPageReaders.h"
#include "hadrix/enclosures/HxEnclRecords.h"
#include "tests/hadrix_devices_cache/CacheFixture.h"

#include <utility>

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

constexpr std::uint64_t kListLogicalId = 0x500000E0000B0000ull;
constexpr std::uint64_t kListSep = 0x500000E0000B00FEull;
constexpr std::uint64_t kListDrive(unsigned n) { return 0x500000E0000B0100ull + n; }

Json threeDrives(Json thirdDrive = Json::object())
{
    Json third = thirdDrive.empty() ? Json::object() : Json{{"drive", thirdDrive}};
    return Json::array({sasDev(0x11, kListDrive(0), kSsp, 1, 0), sasDev(0x12, kListDrive(1), kSata, 1, 1),
                        sasDev(0x13, kListDrive(2), kSsp, 1, 2, third)});
}

// An unmanaged enclosure, and one with its SEP.
Json bothEnclosures()
{
    return Json::array(
        {enclosure(1, kListLogicalId, 0), enclosure(2, kListLogicalId + 1, 1, kListSep, Json{{"level", 3}})});
}

class DriveListTest : public CacheTest {
protected:
    Json devices() const override { return threeDrives(); }
    Json enclosures() const override { return Json::array({enclosure(1, kListLogicalId, 0)}); }

    // The enclosure list of request 8/3 (the plain form): its result and count.
    static std::pair<std::uint32_t, std::uint32_t> enclosureList()
    {
        std::vector<std::uint8_t> buffer(sizeof(HX_ENCL_LIST), 0);
        HX_LIB_REQUEST r{};
        r.cmdType = HX_CTRL_CMD_TYPE;
        r.cmd = HX_GET_ENCL_LIST;
        r.ctrlId = kCacheCtrl;
        r.dataSize = static_cast<std::uint32_t>(buffer.size());
        r.pData = buffer.data();
        const std::uint32_t result = entry(&r);
        return {result, static_cast<std::uint32_t>(le(buffer.data(), 0, 4))};
    }
};

TEST_F(DriveListTest, Cases)
{
    struct Case {
        const char* name;
        Json sas;
        Json pages;                  // further configuration pages
        Json connectors;             // manufacturing page 7's connectors
        std::uint32_t itResult;
        std::vector<ListEntry> list; // types as the flavour lists them
    };
    // An enclosure without management gives its drives no enclosure index.
    const ListEntry d0{0, 0xFFFF, 0, 0, 0, kListDrive(0), 0};
    const ListEntry d1{1, 0xFFFF, 0, 1, 0, kListDrive(1), 0};
    const ListEntry d2{2, 0xFFFF, 0, 2, 0, kListDrive(2), 0};
    const Json sepAndDrive = Json::array({sepDev(0x20, kListSep, 2, 12), sasDev(0x21, kListDrive(7), kSsp, 2, 5)});
    const std::vector<Case> cases{
        {"three drives", threeDrives(), Json::array(), Json::array(), HX_SUCCESS, {d0, d1, d2}},
        {"a zoned disk is a disk", threeDrives(Json{{"deviceType", 0x14}}), Json::array(), Json::array(), HX_SUCCESS,
         {d0, d1, d2}},
        {"a drive refusing INQUIRY is left out", threeDrives(Json{{"refusesInquiry", true}}), Json::array(),
         Json::array(), HX_SUCCESS, {d0, d1}},
        {"no manufacturing page 7", sepAndDrive, Json::array({Json{{"type", 9}, {"number", 7}, {"absent", true}}}),
         Json::array(), 0x4022,
         {{0, 0, 2, 12, HX_SCSI_TYPE_SEP, kListSep, 0}, {1, 0, 2, 5, 0, kListDrive(7), 0}}},
        {"known receptacles: the SEP shows its level and slot 0", sepAndDrive, Json::array(),
         Json::array({Json{{"name", "C0"}, {"receptacleId", 1}, {"phys", {0, 1, 2, 3}}}}), HX_SUCCESS,
         {{0, 0, static_cast<std::uint8_t>(kIsIT ? 3 : 2), static_cast<std::uint8_t>(kIsIT ? 0 : 12),
           HX_SCSI_TYPE_SEP, kListSep, 0},
          {1, 0, 2, 5, 0, kListDrive(7), 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        usePages(c.pages, [&c](Json& m) {
            m["hbas"][kPhyIoc]["sasDevices"] = c.sas;
            // The SEP's enclosure only where the SEP is described.
            m["hbas"][kPhyIoc]["enclosures"] =
                c.sas.size() == 2 ? bothEnclosures() : Json::array({enclosure(1, kListLogicalId, 0)});
            m["hbas"][kPhyIoc]["connectors"] = c.connectors;
        });
        rebuild();
        const DriveList l = pdList();
        EXPECT_EQ(l.result, kIsIT ? c.itResult : HX_SUCCESS);
        EXPECT_EQ(l.count, c.list.size());
        EXPECT_EQ(l.size, 24u * c.list.size() + 32);
        EXPECT_EQ(l.entries, c.list);
    }
}

// Two SEPs of one enclosure: the one whose connector name sorts first has
// the lower device id (IT), and the drives carry the smaller SEP id.
TEST_F(DriveListTest, RedundantSepsArePairedAndTheDrivesCarryTheSmallerId)
{
    constexpr std::uint64_t kSepB = kListSep + 0x100;
    usePages(Json::array(), [&](Json& m) {
        Json& h = m["hbas"][kPhyIoc];
        h["enclosures"] = Json::array({enclosure(2, kListLogicalId, 1, kListSep), enclosure(3, kListLogicalId, 1, kSepB)});
        h["sasDevices"] = Json::array({sepDev(0x20, kListSep, 2, 12, Json{{"fields", {{"ConnectorName", "B1  "}}}}),
                                       sepDev(0x21, kSepB, 3, 12, Json{{"fields", {{"ConnectorName", "A1  "}}}}),
                                       sasDev(0x22, kListDrive(7), kSsp, 2, 5)});
    });
    rebuild();
    const DriveList l = pdList();
    ASSERT_EQ(l.count, 3u);
    // IT: the SEP reached through connector "A1" takes device id 0.
    const std::uint64_t first = kIsIT ? kSepB : kListSep;
    const std::uint64_t second = kIsIT ? kListSep : kSepB;
    EXPECT_EQ(l.entries[0], (ListEntry{0, 0, static_cast<std::uint8_t>(kIsIT ? 3 : 2), 12, HX_SCSI_TYPE_SEP, first,
                                       second}));
    EXPECT_EQ(l.entries[1], (ListEntry{1, 1, static_cast<std::uint8_t>(kIsIT ? 2 : 3), 12, HX_SCSI_TYPE_SEP, second,
                                       first}));
    EXPECT_EQ(l.entries[2].enclDeviceId, 0);
    const HXPdEntry drive = GetPdInfoByDeviceId(cache(), 2);
    ASSERT_TRUE(drive);
    EXPECT_EQ(drive->partnerEnclDeviceId, 1);
    const HXPdEntry sep0 = GetPdInfoByDeviceId(cache(), 0);
    EXPECT_EQ(sep0->partnerEnclDeviceId, 1);
    EXPECT_EQ(sep0->targetId, sep0->devHandle) << "the target id moves with its handle";
    if (kIsIT) {
        EXPECT_TRUE(logged("CollectSasDevInfo: encl dev handle 0x20 has connector name B1  , alt encl dev handle 0x21 "
                           "has connector name A1  , swap dev ids"));
    }
}

// An enclosure still collecting its OEM value costs 5 simulated seconds
// per device of it (IT; IR3 reads no enclosure position).
TEST_F(DriveListTest, AnEnclosureCollectingItsOemValueDelaysEveryDevice)
{
    usePages(Json::array(), [&](Json& m) {
        Json& h = m["hbas"][kPhyIoc];
        h["enclosures"] = Json::array({enclosure(
            2, kListLogicalId, 1, kListSep, Json{{"flags", "0x00C0"}, {"level", 4}, {"oemRd", 9}, {"collectingSeconds", 1000}})});
        h["sasDevices"] =
            Json::array({sepDev(0x20, kListSep, 2, 12), sasDev(0x21, kListDrive(7), kSsp, 2, 5),
                         sasDev(0x22, kListDrive(8), kSsp, 2, 6)});
    });
    const double start = simSeconds();
    rebuild();
    const double spent = simSeconds() - start;
    EXPECT_EQ(pdList().count, 3u);
#if defined(QUOVARN_HX_IT)
    EXPECT_GE(spent, 15.0);
    EXPECT_LT(spent, 16.0);
    EXPECT_EQ(GetPdInfoByDeviceId(cache(), 1)->enclLevel, 4) << "still collecting: the enclosure level";
    EXPECT_EQ(GetPdInfoByDeviceId(cache(), 1)->enclLevelKind, 5);
    EXPECT_EQ(GetPdInfoByDeviceId(cache(), 1)->enclFlags, 0x00C1);
#else
    EXPECT_LT(spent, 1.0);
#endif
}

// The drive download preparation (6/3 0x01130200) finds the cached drive
// and, in IT, sets a zero ReportDeviceMissingDelay of SAS IO unit page 1.
TEST_F(DriveListTest, DownloadPreparationReachesSasIoUnitPage1)
{
    struct Case {
        std::uint8_t delay;     // byte 1 of the request's buffer
        std::uint8_t pageDelay; // ReportDeviceMissingDelay before
        std::uint8_t written;   // after (0: nothing written)
    };
    for (const Case c : {Case{30, 0, 60}, Case{90, 0, 90}, Case{30, 5, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.delay) * 1000 + c.pageDelay);
        usePages(Json::array({Json{{"extType", "0x10"}, {"number", 1}, {"fields", {{"ReportDeviceMissingDelay", c.pageDelay}}}}}),
                 [](Json& m) { m["hbas"][kPhyIoc]["sasDevices"] = threeDrives(); });
        rebuild();
        clearTrace();
        std::vector<std::uint8_t> buffer(8, 0);
        buffer[1] = c.delay;
        const std::uint32_t rval = dcmd(0x01130200, buffer.data(), 8, {{HX_DCMD_MBOX_DEVICE_ID, 1}});
        const std::vector<std::string> requests = configRequests();
        const bool wrote = std::any_of(requests.begin(), requests.end(), [](const std::string& r) {
            return r.rfind("WRITE_CURRENT ext=0x10", 0) == 0;
        });
        EXPECT_TRUE(std::any_of(requests.begin(), requests.end(),
                                [](const std::string& r) { return r.rfind("READ_CURRENT ext=0x10", 0) == 0; }));
        if (!kIsIT)
            continue;
        EXPECT_EQ(rval, HX_SUCCESS);
        EXPECT_EQ(wrote, c.written != 0);
        HXPage page(32, 0);
        ASSERT_EQ(GetSasIOUnitPage1(kCacheCtrl, page), HX_SUCCESS);
        EXPECT_EQ(page[18], c.written != 0 ? c.written : c.pageDelay);
        EXPECT_EQ((page[13] & 0x80) != 0, c.written != 0);
    }
    // A device id the cache does not hold.
    std::vector<std::uint8_t> buffer(8, 0);
    EXPECT_EQ(dcmd(0x01130200, buffer.data(), 8, {{HX_DCMD_MBOX_DEVICE_ID, 9}}), HX_ERR_DEVICE_NOT_FOUND);
}

// A SAS device page whose EnclosureHandle is 0 ends the SAS step at that
// device: IT answers the step with 0x800A and still walks the PCIe
// devices (the rebuild itself answers 0); IR3 leaves the rebuild at once
// with 0x800A.
TEST_F(DriveListTest, AnEnclosureHandleOfZeroEndsTheSasWalk)
{
    constexpr std::uint64_t kNvme = 0x500000E0000B0200ull;
    const Json nvme = Json::array({Json{{"wwid", hex64(kNvme)}, {"enclosure", 1}, {"slot", 6},
                                        {"drive", {{"interface", "NVMe"}, {"media", "SSD"}, {"serial", "QVNVME09"}}}}});
    useDevices(Json::array({sasDev(0x11, kListDrive(0), kSsp, 1, 0), sasDev(0x12, kListDrive(1), kSsp, 0, 1),
                            sasDev(0x13, kListDrive(2), kSsp, 1, 2)}),
               nvme);
    clearLog();
    EXPECT_EQ(UpdateCtrlCache(ctrl()), kIsIT ? HX_SUCCESS : HX_ERR_INVALID_CTRL);
    const DriveList l = pdList();
    std::vector<std::uint64_t> listed;
    for (const ListEntry& e : l.entries)
        listed.push_back(e.sas0);
    if (kIsIT) {
        EXPECT_EQ(listed, (std::vector<std::uint64_t>{kListDrive(0), kNvme}));
        EXPECT_TRUE(logged("CollectSasDevInfo: Enclosure handle was 0 for DevHandle 0x12. This should not happen"));
        EXPECT_TRUE(logged("CollectSasDevInfo Exit rval 0x800a"));
        EXPECT_TRUE(logged("CollectPcieDevInfo Exit"));
    } else {
        EXPECT_EQ(listed, (std::vector<std::uint64_t>{kListDrive(0)}));
        EXPECT_TRUE(logged("UpdateCtrlCache: Enclosure handle was 0 for DevHandle 0x12  This should not happen"));
        // No cleaning, enclosure propagation or listing after it.
        for (const std::string& line : messages())
            EXPECT_NE(line.rfind("Printing DeviceId:", 0), 0u) << line;
    }
}

// A SAS device page read that fails otherwise than past the last device
// (IOC status 0x0022) leaves the cache without the devices from there on:
// the drive list, and the enclosure list made from it (before it asks any
// enclosure), answer that read's code (the list holds the devices read
// before it), never a topology without them. The PCIe walk keeps no
// failure. The next rebuild that reads every page answers 0 again.
TEST_F(DriveListTest, ADevicePageThatCannotBeReadIsTheListsAnswer)
{
    const Json sepAndDrives = Json::array({sepDev(0x20, kListSep, 2, 12), sasDev(0x21, kListDrive(7), kSsp, 2, 5),
                                           sasDev(0x22, kListDrive(8), kSsp, 2, 6)});
    struct Case {
        const char* name;
        Json faults;
        std::uint32_t result;              // of the drive list, and of the enclosure list on a failure
        std::vector<std::uint64_t> listed; // the drive list's devices
    };
    const std::vector<Case> cases{
        {"first page refused", Json::parse(R"([{"extPageType": 18, "action": 1, "iocStatus": "0x0008", "times": 1}])"),
         0x4008, {}},
        {"third page refused",
         Json::parse(R"([{"extPageType": 18, "action": 1, "iocStatus": "0x0008", "skip": 2, "times": 1}])"), 0x4008,
         {kListSep, kListDrive(7)}},
        {"first PCIe page refused (the SAS walk read every page)",
         Json::parse(R"([{"extPageType": 29, "iocStatus": "0x0021", "times": 1}])"), HX_SUCCESS,
         {kListSep, kListDrive(7), kListDrive(8)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        usePages(Json::array(), [&](Json& m) {
            Json& h = m["hbas"][kPhyIoc];
            h["sasDevices"] = sepAndDrives;
            h["enclosures"] = bothEnclosures();
            h["faults"] = c.faults;
        });
        rebuild();
        const DriveList l = pdList(HX_PD_LIST_BYTES, 0xEE);
        EXPECT_EQ(l.result, c.result);
        std::vector<std::uint64_t> listed;
        for (const ListEntry& e : l.entries)
            listed.push_back(e.sas0);
        if (kIsIT && c.listed.empty())
            EXPECT_EQ(l.size, 0xEEEEEEEEu) << "an empty cache leaves the buffer";
        else
            EXPECT_EQ(listed, c.listed);
        if (c.result != HX_SUCCESS) {
            // Before any enclosure is asked: configuration pages at most
            // (IT's manufacturing page 7 of a list that holds devices).
            const std::size_t sent = traced("mpi ").size();
            EXPECT_EQ(enclosureList().first, c.result);
            const std::vector<std::string> after = traced("mpi ");
            for (std::size_t i = sent; i < after.size(); ++i)
                EXPECT_NE(after[i].find("function=0x04"), std::string::npos) << after[i];
            char line[160];
            std::snprintf(line, sizeof line,
                          "%s: A device page read failed, rval 0x%x: the devices from there on are not listed",
                          kIsIT ? "CollectSasDevInfo" : "UpdateCtrlCache", c.result);
            EXPECT_TRUE(logged(line)) << line;
        }
        // The fault has been used: the next rebuild reads every page.
        rebuild();
        const DriveList again = pdList();
        EXPECT_EQ(again.result, HX_SUCCESS);
        EXPECT_EQ(again.count, 3u);
    }
}

// The discovery's rebuild whose first SAS device page read fails: the HBA
// keeps its place in the controller list (the fixture's initialisation
// answers 0 and lists it first) and answers its controller information;
// its drive and enclosure lists answer the read's code.
class WalkRefusedAtDiscoveryTest : public DriveListTest {
protected:
    Json machine() const override
    {
        Json m = DriveListTest::machine();
        m["hbas"][kPhyIoc]["faults"] =
            Json::parse(R"([{"extPageType": 18, "action": 0, "iocStatus": "0x0008", "times": 1}])");
        return m;
    }
};

TEST_F(WalkRefusedAtDiscoveryTest, TheHbaKeepsItsPlaceAndItsListsAnswerTheRead)
{
    HX_CTRL_LIST list{};
    HX_LIB_REQUEST r{};
    r.cmdType = HX_SYSTEM_CMD_TYPE;
    r.cmd = HX_GET_CTRL_LIST;
    r.dataSize = sizeof list;
    r.pData = reinterpret_cast<std::uint8_t*>(&list);
    ASSERT_EQ(entry(&r), HX_SUCCESS);
    EXPECT_EQ(list.count, 1u);
    EXPECT_EQ(list.ctrlId[0], kCacheCtrl);
    std::vector<std::uint8_t> info(2488, 0);
    r = HX_LIB_REQUEST{};
    r.cmdType = HX_CTRL_CMD_TYPE;
    r.cmd = HX_GET_CTRL_INFO;
    r.ctrlId = kCacheCtrl;
    r.dataSize = static_cast<std::uint32_t>(info.size());
    r.pData = info.data();
    EXPECT_EQ(entry(&r), HX_SUCCESS);
    EXPECT_EQ(pdList().result, 0x4008u);
    EXPECT_EQ(enclosureList().first, 0x4008u);
}

// An ATAPI end device (DeviceInfo 0x2001): IT's device mask takes it, IR3's
// leaves it out.
TEST_F(DriveListTest, AtapiDevicesAreKeptByItAndDroppedByIr3)
{
    useDevices(Json::array({sasDev(0x11, kListDrive(0), kSsp, 1, 0),
                            sasDev(0x12, kListDrive(1), 0x2001, 1, 1, Json{{"drive", {{"deviceType", 5}}}}),
                            sasDev(0x13, kListDrive(2), kSata, 1, 2)}));
    rebuild();
    const DriveList l = pdList();
    std::vector<std::uint64_t> listed;
    for (const ListEntry& e : l.entries)
        listed.push_back(e.sas0);
    if (kIsIT) {
        EXPECT_EQ(listed, (std::vector<std::uint64_t>{kListDrive(0), kListDrive(1), kListDrive(2)}));
        ASSERT_EQ(l.entries.size(), 3u);
        EXPECT_EQ(l.entries[1].type, 5);
        EXPECT_EQ(l.entries[1].slot, 1);
    } else {
        EXPECT_EQ(listed, (std::vector<std::uint64_t>{kListDrive(0), kListDrive(2)}));
    }
}

class UnknownDeviceTest : public DriveListTest {
protected:
    Json devices() const override { return threeDrives(Json{{"refusesInquiry", true}}); }
    std::uint8_t unknownDevices() const override { return 1; }
};

// With the unknown-device switch of the initialisation, IT keeps a drive
// that refuses INQUIRY as a device of unknown type.
TEST_F(UnknownDeviceTest, ADriveRefusingInquiryIsListedAsUnknown)
{
    const DriveList l = pdList();
#if defined(QUOVARN_HX_IT)
    ASSERT_EQ(l.count, 3u);
    EXPECT_EQ(l.entries[2], (ListEntry{2, 0xFFFF, 0, 2, HX_SCSI_TYPE_UNKNOWN, kListDrive(2), 0}));
    EXPECT_EQ(GetPdInfoByDeviceId(cache(), 2)->unknownDevice, 1);
#else
    EXPECT_EQ(l.count, 2u);
#endif
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

// The drive firmware-revision monitor on the enclosure's six drives: the
// list discovery builds, and the monitor's passes over a drive list that
// loses a drive, gets it back, sees its revision change or its INQUIRY
// fail. Each pass is run as the monitor thread runs it: the library event
// store emptied first, then the revision check over the controller's drive
// list. Flavour IT's monitor never calls the check; the code is the same,
// so both flavours run it here.
//
// Also flavour IT's discovery rule for a device kept as unknown: once it
// answers INQUIRY, the revision list's INQUIRY gives it its real type.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hadrix/core/HxInit.h"
#include "hadrix/enclosures/HxEnclFault.h"
#include "hadrix/events/HxAen.h"
#include "simulator/SimPlatform.h"
#include "simulator/hba/HbaModel.h"
#include "tests/hadrix_enclosures/EnclFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace pd_fw_rev_test {
namespace {

// The standard 96-byte INQUIRY the list asks of a disk.
const char* const kStandardInquiry = "120000006000";

std::uint64_t sasOfEntry(const HXPdFwRevRecord& r)
{
    std::uint64_t v = 0;
    std::memcpy(&v, r.bytes + 8, 8);
    return v;
}

std::string revisionOfEntry(const HXPdFwRevRecord& r) { return std::string(reinterpret_cast<const char*>(r.bytes), 4); }

// The controller's revision list: its count and the entry of a drive.
std::uint16_t tracked() { return GetCtrl(kCacheCtrl)->m_pdFwRevCount; }
const HXPdFwRevRecord* entryOf(std::uint64_t sasAddress)
{
    const CHXCtrl* c = GetCtrl(kCacheCtrl);
    for (std::uint16_t i = 0; i < c->m_pdFwRevCount; ++i)
        if (sasOfEntry(c->m_pdFwRev[i]) == sasAddress)
            return &c->m_pdFwRev[i];
    return nullptr;
}

// The model's SAS device of a handle on the flavour's HBA.
template <typename Fn>
void changeDevice(std::uint16_t handle, Fn fn)
{
    sim::withPlatformLock([&] {
        for (sim::SasDevice& d : sim::Simulator::instance().hbaSide().hbas[kPhyIoc].sasDevices)
            if (d.handle == handle)
                fn(d);
    });
}

class PdFwRevTest : public EnclTest {
protected:
    void SetUp() override
    {
        EnclTest::SetUp();
        ASSERT_TRUE(sim::waitUntilToolIdle());
        ResetLibEventStore();
    }

    static std::vector<HXPdListEntry> driveList()
    {
        std::vector<HXPdListEntry> list;
        EXPECT_EQ(GetPDList(kCacheCtrl, list), HX_SUCCESS);
        return list;
    }
    static std::vector<HXPdListEntry> without(std::vector<HXPdListEntry> list, std::uint64_t sasAddress)
    {
        const std::uint16_t id = idOf(sasAddress);
        list.erase(std::remove_if(list.begin(), list.end(), [id](const HXPdListEntry& e) { return e.deviceId == id; }),
                   list.end());
        return list;
    }
    // One pass of the check as the monitor thread makes it; the records
    // it raised.
    std::vector<KR_EVT_DETAIL> pass(const std::vector<HXPdListEntry>& list)
    {
        clearTrace();
        ClearLibEventStore();
        monitorPdFwRev(kCacheCtrl, list);
        std::vector<KR_EVT_DETAIL> records(HX_LIB_EVENTS_PER_CTRL);
        std::uint32_t next = 0;
        records.resize(CopyLibEvents(GetCtrlIndex(kCacheCtrl), records.data(), &next));
        return records;
    }
    std::size_t inquiries() const { return scsiLines(kStandardInquiry).size(); }
};

TEST_F(PdFwRevTest, DiscoveryListsEveryDiskOnce)
{
    ASSERT_EQ(tracked(), 6u);
    for (std::uint16_t slot = 0; slot < 6; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(sasOfEntry(ctrl()->m_pdFwRev[slot]), kDriveAddress + slot);
        EXPECT_EQ(std::memcmp(ctrl()->m_pdFwRev[slot].bytes + 4, "\0\0\0\0", 4), 0);
    }
    EXPECT_EQ(entryOf(kSepAddress), nullptr);
}

TEST_F(PdFwRevTest, ARemovedDriveIsPrunedAndComesBackSilentlyThenItsChangeIsReported)
{
    const std::vector<HXPdListEntry> all = driveList();
    const std::uint64_t third = kDriveAddress + 3;
    const std::string revision = revisionOfEntry(*entryOf(third));

    // Gone from the list: pruned, the others keep their order, nothing raised.
    EXPECT_TRUE(pass(without(all, third)).empty());
    ASSERT_EQ(tracked(), 5u);
    EXPECT_EQ(entryOf(third), nullptr);
    EXPECT_EQ(sasOfEntry(ctrl()->m_pdFwRev[3]), kDriveAddress + 4);
    EXPECT_EQ(inquiries(), 5u) << "one INQUIRY per listed disk";

    // Back: appended at the end without an event.
    EXPECT_TRUE(pass(all).empty());
    ASSERT_EQ(tracked(), 6u);
    EXPECT_EQ(sasOfEntry(ctrl()->m_pdFwRev[5]), third);
    EXPECT_EQ(revisionOfEntry(ctrl()->m_pdFwRev[5]), revision);
    EXPECT_EQ(inquiries(), 6u);

    // Unchanged: nothing.
    EXPECT_TRUE(pass(all).empty());

    // Its revision changes: one event 300 with the next number, then none.
    changeDevice(0x23, [](sim::SasDevice& d) { d.end.drive.revision = "0777"; });
    const std::uint32_t next = LibEventNextSeqNum(GetCtrlIndex(kCacheCtrl));
    const std::vector<KR_EVT_DETAIL> raised = pass(all);
    ASSERT_EQ(raised.size(), 1u);
    const KR_EVT_DETAIL& r = raised[0];
    const HXPdEntry e = GetPdInfoByDeviceId(ctrl(), idOf(third));
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(r.seqNum, next);
    EXPECT_EQ(r.code, 300u);
    EXPECT_EQ(r.locale, 2);
    EXPECT_EQ(r.eventClass, 0);
    EXPECT_EQ(r.argType, 10);
    EXPECT_EQ(r.args.pd.pd & 0xFFFFu, e->deviceId);
    EXPECT_EQ(r.args.pd.pd >> 16 & 0xFFu, e->enclIndex & 0xFFu);
    EXPECT_EQ(r.args.pd.pd >> 24 & 0xFFu, 3u);
    char text[96];
    std::snprintf(text, sizeof text, "Microcode update completed on PD %02x(e%d/s%d)", e->deviceId,
                  static_cast<int>(e->enclIndex & 0xFF), 3);
    EXPECT_STREQ(r.description, text);
    EXPECT_EQ(revisionOfEntry(*entryOf(third)), "0777");
    EXPECT_TRUE(pass(all).empty());
}

TEST_F(PdFwRevTest, ADriveFailingInquiryIsTriedAgainNextPass)
{
    const std::vector<HXPdListEntry> all = driveList();
    const std::uint64_t first = kDriveAddress + 0;
    EXPECT_TRUE(pass(without(all, first)).empty());
    ASSERT_EQ(tracked(), 5u);

    changeDevice(0x20, [](sim::SasDevice& d) { d.end.refusesInquiry = true; });
    clearLog();
    EXPECT_TRUE(pass(all).empty());
    EXPECT_EQ(tracked(), 5u);
    EXPECT_EQ(entryOf(first), nullptr);
    char line[128];
    std::snprintf(line, sizeof line, "monitorPdFwRev: FireSCSIInquiry failed!! pageCode 0, deviceId %d, rval ",
                  static_cast<int>(idOf(first)));
    EXPECT_NE(logText().find(line), std::string::npos) << logText();

    // It answers again: listed on the next pass, still without an event.
    changeDevice(0x20, [](sim::SasDevice& d) { d.end.refusesInquiry = false; });
    EXPECT_TRUE(pass(all).empty());
    EXPECT_EQ(tracked(), 6u);
    EXPECT_NE(entryOf(first), nullptr);
}

#if defined(QUOVARN_HX_IT)
// Devices IT keeps as unknown at discovery (they refuse INQUIRY): a disk,
// a host-managed zoned disk and a tape.
class PdFwRevUnknownTest : public CacheTest {
protected:
    std::uint8_t unknownDevices() const override { return 1; }
    Json devices() const override
    {
        Json d = Json::array({sasDev(0x11, kDriveAddress + 0x10, kSsp, 1, 0)});
        const int types[] = {0, 0x14, 1};
        std::uint16_t handle = 0x12;
        for (int t : types) {
            d.push_back(sasDev(handle, kDriveAddress + handle, kSsp, 1, static_cast<std::uint16_t>(handle - 0x11),
                               Json{{"drive", {{"refusesInquiry", true}, {"deviceType", t}}}}));
            ++handle;
        }
        return d;
    }
    Json enclosures() const override { return Json::array({enclosure(1, 0x500605B000E0B000ull, 0)}); }
};

TEST_F(PdFwRevUnknownTest, AKeptUnknownDeviceAnsweringInquiryGetsItsRealType)
{
    struct Case {
        std::uint16_t handle;
        std::uint8_t type;
    };
    const Case cases[] = {{0x12, 0}, {0x13, 0}, {0x14, 1}};
    ASSERT_EQ(tracked(), 1u) << "only the answering disk at discovery";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        const HXPdEntry before = GetDeviceByTargetId(kCacheCtrl, c.handle);
        ASSERT_TRUE(before.has_value());
        ASSERT_EQ(before->scsiDevType, HX_SCSI_TYPE_UNKNOWN);
        ASSERT_EQ(before->unknownDevice, 1);
        changeDevice(c.handle, [](sim::SasDevice& d) { d.end.refusesInquiry = false; });
        clearTrace();
        EXPECT_EQ(initPdFwRevList(kCacheCtrl, before->deviceId), HX_SUCCESS);
        const HXPdEntry after = GetDeviceByTargetId(kCacheCtrl, c.handle);
        EXPECT_EQ(after->scsiDevType, c.type);
        EXPECT_EQ(after->unknownDevice, 0);
        EXPECT_NE(entryOf(kDriveAddress + c.handle), nullptr);
    }
    EXPECT_EQ(tracked(), 4u);
    EXPECT_NE(logText().find("initPdFwRevList: targetId 0x13 is SMR harddisk"), std::string::npos);
    // The drive list shows the types found.
    const DriveList l = pdList();
    for (const ListEntry& e : l.entries)
        EXPECT_NE(e.type, HX_SCSI_TYPE_UNKNOWN) << e.deviceId;
}

TEST_F(PdFwRevUnknownTest, AnUnknownTypeTheDeviceReportsItselfIsLeftAlone)
{
    // A device kept as unknown whose mark is clear: no INQUIRY, no entry.
    HX_PD_CACHE_ENTRY& e = ctrl()->m_pdCache.m_pdInfo[GetDeviceByTargetId(kCacheCtrl, 0x12)->deviceId];
    e.unknownDevice = 0;
    changeDevice(0x12, [](sim::SasDevice& d) { d.end.refusesInquiry = false; });
    clearTrace();
    EXPECT_EQ(initPdFwRevList(kCacheCtrl, e.deviceId), HX_SUCCESS);
    for (const std::string& l : traced("mpi "))
        EXPECT_EQ(l.find(std::string(" cdb=") + kStandardInquiry), std::string::npos) << l;
    EXPECT_EQ(tracked(), 1u);
    EXPECT_EQ(GetDeviceByTargetId(kCacheCtrl, 0x12)->scsiDevType, HX_SCSI_TYPE_UNKNOWN);
    EXPECT_NE(logText().find("initPdFwRevList: (SPC_UNKNOWN) Exit "), std::string::npos);
}
#endif

} // namespace
} // namespace pd_fw_rev_test
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

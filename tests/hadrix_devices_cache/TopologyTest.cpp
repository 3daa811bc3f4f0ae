// The rebuild on an enclosure with its SEP and drives behind an expander:
// the walk from 0xFFFF, which devices take part, the second path of a
// dual-ported drive, the drive list, the lookups, and drives that go and
// come back between rebuilds.

#include "tests/hadrix_devices_cache/CacheFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// Hands the cache one enclosure built by topology() and checks what a rebuild makes of it.
// TopologyTest passes the device and enclosure pages to its base class, and the tests read the
// result back as a drive list, as cache entries, as traced page reads and as log lines. The
// expected device ids follow from the order of topology() and from which devices are kept, so a
// change to that array moves the numbers in several tests. The last test swaps the pages with
// useDevices() and needs a rebuild() after each swap before the cache shows it.
constexpr std::uint64_t kLogicalId = 0x500000E0000A0000ull;
constexpr std::uint64_t kSepSas = 0x500000E0000A000Full;
constexpr std::uint64_t kDrive(unsigned n) { return 0x500000E0000A0100ull + n; }

// Ids are given out in this order to the devices that are kept: 0x11 gets 0, 0x12 to 0x14 get 1 to
// 3, and 0x16 gets 4. The expander 0x10 and the blocked 0x15 get none, and 0x17 is folded into the
// entry of 0x16 as its second path.
inline Json topology()
{
    return Json::array({
        sasDev(0x10, 0x500000E0000AE000ull, kExpander, 2, 0),
        sepDev(0x11, kSepSas, 2, 12),
        sasDev(0x12, kDrive(0), kSsp, 2, 0),
        sasDev(0x13, kDrive(1), kSata, 2, 1),
        sasDev(0x14, kDrive(2), kSsp, 2, 2),
        sasDev(0x15, kDrive(3), kSsp, 2, 3, Json{{"fields", {{"AccessStatus", 7}}}}),
        sasDev(0x16, kDrive(4), kSsp, 2, 4),
        // the second port of the drive in slot 4
        sasDev(0x17, kDrive(5), kSsp, 2, 4, Json{{"sameDeviceAs", hex64(kDrive(4))}}),
    });
}

class TopologyTest : public CacheTest {
protected:
    Json devices() const override { return topology(); }
    Json enclosures() const override { return Json::array({enclosure(2, kLogicalId, 1, kSepSas)}); }
};

TEST_F(TopologyTest, TheListHoldsTheSepAndTheDrivesInPageOrder)
{
    const DriveList l = pdList();
    EXPECT_EQ(l.result, HX_SUCCESS);
    EXPECT_EQ(l.count, 5u);
    // Each entry adds 24 bytes to a fixed 32, so five entries give 152.
    EXPECT_EQ(l.size, 24u * 5 + 32);
    // Pairs of device id and slot. Slot 3 is missing because its drive is blocked, yet the ids
    // have no gap: slot 2 has id 3 and slot 4 has id 4.
    const std::vector<std::pair<std::uint16_t, std::uint8_t>> idSlot{{0, 12}, {1, 0}, {2, 1}, {3, 2}, {4, 4}};
    ASSERT_EQ(l.entries.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(l.entries[i].deviceId, idSlot[i].first);
        EXPECT_EQ(l.entries[i].slot, idSlot[i].second);
        EXPECT_EQ(l.entries[i].enclDeviceId, 0) << "the SEP's own id";
        EXPECT_EQ(l.entries[i].enclIndex, 2);
    }
    EXPECT_EQ(l.entries[0].sas0, kSepSas);
    EXPECT_EQ(l.entries[4].sas0, kDrive(4));
    EXPECT_EQ(l.entries[4].sas1, kDrive(5));
    // A drive with one path leaves the second address zero.
    EXPECT_EQ(l.entries[1].sas1, 0u);
    EXPECT_EQ(l.entries[0].type, HX_SCSI_TYPE_SEP);
    EXPECT_EQ(l.entries[1].type, HX_SCSI_TYPE_DISK);

    // A short buffer takes the first bytes; the header keeps the full size.
    const DriveList part = pdList(6);
    // A cut list is still a success, so a caller has to compare size with its own buffer to notice
    // the cut.
    EXPECT_EQ(part.result, HX_SUCCESS);
    EXPECT_EQ(part.size, 24u * 5 + 32);
}

TEST_F(TopologyTest, TheWalkStartsAtTheLastHandleAndEndsWithInvalidPage)
{
    rebuild();
    const std::vector<std::string> reads = configRequests();
    std::vector<std::string> walk;
    // A rebuild may read other config pages too, so only the requests with ext=0x12 count, each
    // cut down to its address part.
    for (const std::string& r : reads)
        if (r.find("ext=0x12") != std::string::npos)
            walk.push_back(r.substr(r.find("address=")));
    ASSERT_GE(walk.size(), 2u);
    EXPECT_EQ(walk.front(), "address=0x0000FFFF");
    // Each read passes the handle found before it, so the last one carries 0x17, the final device,
    // and its reply is the 0x0022 looked for below.
    EXPECT_EQ(walk.back(), "address=0x00000017");
    const auto replies = traced("mpi ");
    EXPECT_NE(std::find_if(replies.begin(), replies.end(),
                           [](const std::string& l) {
                               return l.find("ext=0x12") != std::string::npos &&
                                      l.find("address=0x00000017") != std::string::npos &&
                                      l.find("0x0022") != std::string::npos;
                           }),
              replies.end());
    if (kIsIT) {
        EXPECT_TRUE(logged("CollectSasDevInfo: Device status is blocked for DevHandle 0x15. Continuing to the next"));
        EXPECT_TRUE(logged("CollectSasDevInfo: Device exists slotNumber:0x4 devHandle:0x16"));
    }
}

TEST_F(TopologyTest, EntriesCarryBothPathsAndTheirEnclosure)
{
    const HXPdEntry sep = GetPdInfoByDeviceId(cache(), 0);
    ASSERT_TRUE(sep);
    EXPECT_EQ(sep->devHandle, 0x11);
    EXPECT_EQ(sep->enclDeviceId, 0);
    EXPECT_EQ(sep->sepDevHandle, 0x11);
    EXPECT_EQ(sep->enclLogicalId, kLogicalId);
    EXPECT_EQ(sep->enclType, 1) << "SES through the IOC";
    EXPECT_EQ(sep->sepId, 0x11);
    const HXPdEntry dual = GetPdInfoByTargetId(cache(), 0x16);
    ASSERT_TRUE(dual);
    EXPECT_EQ(dual->deviceId, 4);
    EXPECT_EQ(dual->sasAddrCount, 2);
    // The partner target id is the handle of the second path. That path has no enclosure device of
    // its own here, which 0xFFFF stands for.
    EXPECT_EQ(dual->partnerTargetId, 0x17);
    EXPECT_EQ(dual->enclDeviceId, 0);
    EXPECT_EQ(dual->partnerEnclDeviceId, 0xFFFF);
#if defined(QUOVARN_HX_IT)
    EXPECT_EQ(dual->altDevHandle, 0x17);
    EXPECT_EQ(GetPdInfoByAltDeviceHandle(cache(), 0x17)->deviceId, 4);
#endif
    EXPECT_EQ(GetPdInfoBySasAddress(cache(), kDrive(5))->deviceId, 4);
    EXPECT_FALSE(GetPdInfoByTargetId(cache(), 0x15)) << "blocked";
    EXPECT_FALSE(GetPdInfoByTargetId(cache(), 0x10)) << "an expander is no end device";
    EXPECT_EQ(GetDeviceIdByTargetId(kCacheCtrl, 0x14), 3u);
    EXPECT_EQ(GetTargetIdByDeviceId(kCacheCtrl, 3), 0x14u);
    EXPECT_EQ(GetEnclByEnclIndex(cache(), 2)->deviceId, 0);
    // The answer is the index itself when it is known and 0 when it is not.
    EXPECT_EQ(IsEnclIndexValid(cache(), 2), 2);
    EXPECT_EQ(IsEnclIndexValid(cache(), 3), 0);
    EXPECT_EQ(GetValidPdCount(cache()), 5u);
    // GetNextPd finds the entry again by device id.
    HX_PD_CACHE_ENTRY copy = *GetFirstPd(cache());
    // The copy lies outside the cache, so the step to id 1 can only come from its device id 0.
    // With id 77, which no entry has, the result is empty.
    EXPECT_EQ(GetNextPd(cache(), copy)->deviceId, 1);
    copy.deviceId = 77;
    EXPECT_FALSE(GetNextPd(cache(), copy));
    rebuild();
    // Both flavours print the same entry in their own format: the missing partner enclosure is
    // 0xffff in one and 65535 in the other.
    if (kIsIT) {
        EXPECT_TRUE(logged("PrintDeviceList: DeviceId:0x4 DevH:0x16 AltDevH:0x17 EnclDeviceId:0x0 "
                           "PartnerEnclDeviceId:0xffff EnclIndex:0x2 PartnerEnclIndex:0x0"));
    }
    else
        EXPECT_TRUE(logged("Printing DeviceId:4 deviceHandle:0x16 EnclDeviceId: 0 PartnerEnclDeviceId: 65535 "
                           "EnclIndex: 2 PartnerEnclIndex: 0 slotNumber:4 "));
}

// A drive pulled between two rebuilds keeps its old ids in the removed
// list, and leaves the list when it returns.
TEST_F(TopologyTest, APulledDriveIsFoundByItsOldTargetIdUntilItReturns)
{
    Json fewer = Json::array();
    for (const Json& d : topology())
        if (d["handle"] != 0x13)
            fewer.push_back(d);
    useDevices(fewer);
    rebuild();
    EXPECT_EQ(GetValidPdCount(cache()), 4u);
    // The plain lookup sees live entries only, while the event lookup below also finds removed
    // ones.
    EXPECT_FALSE(GetPdInfoByTargetId(cache(), 0x13));
    const HXPdEntry gone = GetPdInfoForEventByTargetId(cache(), 0x13);
    ASSERT_TRUE(gone);
    // The removed entry keeps id 2 although 0x14 moves up to id 2 in the same rebuild, so a
    // removed entry's device id must not be used to look up a live drive.
    EXPECT_EQ(gone->deviceId, 2);
    EXPECT_EQ(gone->sasAddr[0], kDrive(1));
    EXPECT_EQ(cache()->m_pdRmvdCount, 1u);
    if (kIsIT) {
        EXPECT_TRUE(logged("GetPdInfoForEventByTargetId: Match m_removed_pdInfo targetId:0x13"));
    }
    // The drive behind it now has device id 2.
    EXPECT_EQ(GetDeviceIdByTargetId(kCacheCtrl, 0x14), 2u);

    useDevices(topology());
    rebuild();
    EXPECT_EQ(cache()->m_pdRmvdCount, 0u);
    EXPECT_EQ(GetPdInfoForEventByTargetId(cache(), 0x13)->deviceId, 2);
    if (kIsIT) {
        EXPECT_TRUE(logged("GetPdInfoForEventByTargetId: Match m_pdInfo DeviceHandle:0x13  targetId:0x13"));
    }
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

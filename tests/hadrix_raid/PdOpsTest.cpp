// Flavour IR3's drive operations: offline, online and rebuild of a member
// (2/1, 2/2, 2/5), the drive's progress (2/7), its LDs (2/16) and its
// allowed operations (2/20), with the RAID ACTIONs they send.

#include "hadrix/devices/HxRebuild.h"
#include "hadrix/events/HxEventQueue.h"
#include "hadrix/events/HxMapEvt.h"
#include "hadrix/raid/HxRaid.h"
#include "simulator/SimPlatform.h"
#include "tests/hadrix_raid/PdOpsFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

#if !defined(QUOVARN_HX_IT)

// Starting a rebuild (2/5, and 2/1) takes the member offline, then online,
// whatever its state and whatever the offline step answered.
TEST_F(PdOpsTest, StartRebuildSendsOfflineThenOnlineForAnyMember)
{
    const std::uint16_t member = disk(0);
    clearTrace();
    EXPECT_EQ(pdRequest(HX_PD_START_REBUILD, member, nullptr, 0), HX_SUCCESS);
    EXPECT_EQ(raidActions(), std::vector<std::string>({"0x0A 0x03FF 0", "0x0B 0x03FF 0"}));
    // Drives of no LD: both steps answer 0x8108, and nothing is sent.
    for (int d : {4, 5}) {
        clearTrace();
        clearLog();
        EXPECT_EQ(pdRequest(HX_PD_MAKE_OFFLINE, disk(d), nullptr, 0), HX_ERR_PD_NOT_IN_LD) << d;
        EXPECT_EQ(pdRequest(HX_PD_START_REBUILD, disk(d), nullptr, 0), HX_ERR_PD_NOT_IN_LD) << d;
        EXPECT_EQ(pdRequest(HX_PD_MAKE_ONLINE, disk(d), nullptr, 0), HX_ERR_PD_NOT_IN_LD) << d;
        EXPECT_TRUE(raidActions().empty());
        EXPECT_TRUE(logged("MakePDOffline: PD not in any LD"));
        EXPECT_TRUE(logged("MakePDOnline: PD not in any LD"));
        EXPECT_TRUE(logged("StartRebuild: MakePDOffline Failed with rval = 33032"));
        EXPECT_TRUE(logged("StartRebuild: MakePDOnline Failed with rval = 33032"));
    }
}

// A rebuild of a healthy member that is the only good copy of its volume's
// data would fail the volume at the offline step: it is refused before any
// RAID ACTION. Every other member is taken offline and online.
struct GoodCopyCase {
    const char* what;
    int volumeType;    // of volume 0x3FF (members 0 and 1)
    int member1State;  // PhysDiskState of member 1
    int member1Reason; // its OfflineReason
    int volumeState;
    int member;        // the disk the rebuild names
    bool refused;
};

class GoodCopyTest : public PdOpsTest, public ::testing::WithParamInterface<GoodCopyCase> {
protected:
    Json machine() const override
    {
        const GoodCopyCase& c = GetParam();
        Json m = raidDrivesMachine(c.member1State, c.member1Reason, c.volumeState);
        m["hbas"][1]["raid"]["volumes"][0]["type"] = c.volumeType;
        return m;
    }
};

TEST_P(GoodCopyTest, OnlyAMemberWithAnotherGoodCopyIsTakenOffline)
{
    const GoodCopyCase& c = GetParam();
    const std::uint16_t member = disk(c.member);
    clearTrace();
    clearLog();
    const std::uint32_t rval = pdRequest(HX_PD_START_REBUILD, member, nullptr, 0);
    if (c.refused) {
        EXPECT_EQ(rval, HX_ERR_INVALID_VOLUME_STATE);
        EXPECT_TRUE(raidActions().empty());
        EXPECT_TRUE(traced("RAID_ACTION").empty());
        EXPECT_TRUE(logged("StartRebuild: PD deviceId " + std::to_string(member) +
                           " holds the only good copy of LD Target Id 1 (VolumeType " + std::to_string(c.volumeType) +
                           ", VolumeState " + std::to_string(c.volumeState) + "); not taken offline"));
        // Nothing changed: the member is still online, the volume as it was.
        std::vector<std::uint8_t> r;
        ASSERT_EQ(pdInfo(member, r), HX_SUCCESS);
        EXPECT_EQ(at(r, 184, 2), 0x18u);
        HX_PD_VOL_INFO v{};
        ASSERT_EQ(GetPDVolumeInfo(kScsiCtrl, static_cast<std::uint16_t>(0x20 + c.member), &v), HX_SUCCESS);
        EXPECT_EQ(v.volumeState, c.volumeState);
        // Request 2/1 is the same request.
        EXPECT_EQ(pdRequest(HX_PD_MAKE_ONLINE, member, nullptr, 0), HX_ERR_INVALID_VOLUME_STATE);
        EXPECT_TRUE(traced("RAID_ACTION").empty());
    } else {
        EXPECT_EQ(rval, HX_SUCCESS);
        const std::string number = std::to_string(c.member);
        EXPECT_EQ(raidActions(), std::vector<std::string>({"0x0A 0x03FF " + number, "0x0B 0x03FF " + number}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Members, GoodCopyTest,
    ::testing::Values(
        GoodCopyCase{"DegradedMirrorsLastHealthyMember", 2, 2, 5, 4, 0, true},
        GoodCopyCase{"DegradedMirrorsOfflineMember", 2, 2, 5, 4, 1, false},
        GoodCopyCase{"MirrorWhoseOtherMemberRebuilds", 2, 6, 0, 4, 0, true},
        GoodCopyCase{"TheRebuildingMemberItself", 2, 6, 0, 4, 1, false},
        GoodCopyCase{"OptimalMirrorsMember", 2, 7, 0, 5, 0, false},
        GoodCopyCase{"OptimalRaid1EMember", 1, 7, 0, 5, 1, false},
        GoodCopyCase{"DegradedRaid1EsLastHealthyMember", 1, 2, 5, 4, 0, true},
        GoodCopyCase{"OptimalRaid0Member", 0, 7, 0, 5, 0, true},
        GoodCopyCase{"FailedRaid0sHealthyMember", 0, 2, 3, 1, 0, true},
        GoodCopyCase{"FailedRaid0sFailedMember", 0, 2, 3, 1, 1, false}),
    [](const ::testing::TestParamInfo<GoodCopyCase>& info) { return std::string(info.param.what); });

// The drive's volume cannot be read (here: deleted behind the cache's
// back): its state is unknown, so the member is not taken offline.
TEST_F(PdOpsTest, AnUnreadableVolumeSendsNoRaidAction)
{
    const std::uint16_t member = disk(0);
    HX_DEVICE_ADDRESS a{};
    a.ctrlId = kScsiCtrl;
    a.targetId = 1;
    ASSERT_EQ(DeleteRAIDVolume(&a), HX_SUCCESS);
    clearTrace();
    clearLog();
    EXPECT_EQ(pdRequest(HX_PD_START_REBUILD, member, nullptr, 0), 0x4022u);
    EXPECT_TRUE(traced("RAID_ACTION").empty());
    EXPECT_TRUE(logged("StartRebuild: GetVolumePage0 failed on LD Target Id 1 with rval 16418"));
}

// The IOC refuses the first offline action: the online action still goes
// out, and its answer is the request's.
class PdOpsOfflineRefusedTest : public PdOpsTest {
protected:
    Json machine() const override
    {
        Json m = raidDrivesMachine(2, 5, 4);
        m["hbas"][1]["faults"] =
            Json::parse(R"([{"function": "0x15", "raidAction": "0x0A", "iocStatus": "0x0008", "times": 1}])");
        return m;
    }
};

TEST_F(PdOpsOfflineRefusedTest, TheOnlineStepFollowsAFailedOfflineStep)
{
    clearTrace();
    clearLog();
    EXPECT_EQ(pdRequest(HX_PD_MAKE_ONLINE, disk(1), nullptr, 0), HX_SUCCESS);
    EXPECT_EQ(raidActions(), std::vector<std::string>({"0x0A 0x03FF 1", "0x0B 0x03FF 1"}));
    EXPECT_TRUE(logged("MakePDOffline: RaidActionRequest failed on LD Target Id 1 with rval 16392"));
    EXPECT_TRUE(logged("StartRebuild: MakePDOffline Failed with rval = 16392"));
    std::vector<std::uint8_t> r;
    ASSERT_EQ(pdInfo(disk(1), r), HX_SUCCESS);
    EXPECT_EQ(at(r, 184, 2), 0x14u); // rebuilding
}

TEST_F(PdOpsTest, TheLdsOfADriveAndItsAllowedOperations)
{
    std::vector<std::uint8_t> list(260, 0xA5);
    EXPECT_EQ(pdRequest(HX_GET_PD_LD_LIST, disk(2), list.data(), 259), HX_ERR_INCORRECT_DATA_SIZE);
    EXPECT_EQ(pdRequest(HX_GET_PD_LD_LIST, disk(2), nullptr, 260), HX_ERR_NULL_POINTER);
    ASSERT_EQ(pdRequest(HX_GET_PD_LD_LIST, disk(2), list.data(), 260), HX_SUCCESS);
    EXPECT_EQ(at(list, 0, 4), 1u);
    EXPECT_EQ(list[4], 2u); // the volume 0x3FE
    ASSERT_EQ(pdRequest(HX_GET_PD_LD_LIST, disk(5), list.data(), 260), HX_SUCCESS);
    EXPECT_EQ(at(list, 0, 4), 0u);

    std::vector<std::uint8_t> r;
    ASSERT_EQ(pdInfo(disk(0), r), HX_SUCCESS);
    std::vector<std::uint8_t> word(4, 0xA5);
    ASSERT_EQ(pdRequest(HX_GET_PD_ALLOWED_OPS, disk(0), word.data(), 4), HX_SUCCESS);
    EXPECT_EQ(at(word, 0, 4), at(r, 360, 4));
    EXPECT_EQ(pdRequest(HX_GET_PD_ALLOWED_OPS, 0xFE, word.data(), 4), HX_ERR_DEVICE_NOT_FOUND);
}

TEST_F(PdOpsTest, MakeOfflineSendsOnePerVolume)
{
    clearTrace();
    EXPECT_EQ(pdRequest(HX_PD_MAKE_OFFLINE, disk(1), nullptr, 0), HX_SUCCESS);
    ASSERT_EQ(raidActions(), std::vector<std::string>({"0x0A 0x03FF 1"}));
    std::vector<std::uint8_t> r;
    ASSERT_EQ(pdInfo(disk(1), r), HX_SUCCESS);
    EXPECT_EQ(at(r, 184, 2), 0x10u);
    EXPECT_EQ(at(r, 360, 4) & ((1u << 0) | (1u << 9)), (1u << 0) | (1u << 9));
}

// Member 1 offline in a degraded volume; the driver records 0x14 events.
class PdOpsRebuildTest : public PdOpsTest {
protected:
    Json machine() const override
    {
        Json m = raidDrivesMachine(2, 5, 4);
        m["hbas"][1]["events"] = {{"mask", {0x00100000, 0, 0, 0}}};
        return m;
    }
    std::vector<std::uint8_t> progress(int d)
    {
        std::vector<std::uint8_t> p(32, 0xA5);
        EXPECT_EQ(pdRequest(HX_GET_PD_PROGRESS, disk(d), p.data(), 32), HX_SUCCESS);
        return p;
    }
};

TEST_F(PdOpsRebuildTest, StartRebuildRunsOnTheSimulatedClockToOptimal)
{
    const std::uint16_t member = disk(1);
    clearTrace();
    ASSERT_EQ(pdRequest(HX_PD_START_REBUILD, member, nullptr, 0), HX_SUCCESS);
    EXPECT_EQ(raidActions(), std::vector<std::string>({"0x0A 0x03FF 1", "0x0B 0x03FF 1"}));
    // The event monitor rebuilds the cache for the rebuild's event; a reader
    // waiting for it would otherwise pass simulated seconds in its waits.
    ASSERT_TRUE(sim::waitUntilToolIdle());

    std::vector<std::uint8_t> p = progress(1);
    EXPECT_EQ(at(p, 0, 4), 1u);
    const std::uint64_t first = at(p, 4, 2);
    EXPECT_LT(first, 1000u);
    std::vector<std::uint8_t> r;
    ASSERT_EQ(pdInfo(member, r), HX_SUCCESS);
    EXPECT_EQ(at(r, 184, 2), 0x14u);
    EXPECT_EQ(at(r, 260, 4), 1u);

    // Half way: half of 65535. The read sees the rebuild pass its tenths
    // and their events; the cache rebuilds they cause hold the read off
    // for a simulated second or two.
    sleepSimulated(50);
    p = progress(1);
    ASSERT_TRUE(sim::waitUntilToolIdle());
    EXPECT_EQ(at(p, 0, 4), 1u);
    EXPECT_NEAR(static_cast<double>(at(p, 4, 2)), 32767.0, 2700.0);

    // Done: the member is online and the rebuild is gone.
    sleepSimulated(60);
    p = progress(1);
    ASSERT_TRUE(sim::waitUntilToolIdle());
    EXPECT_EQ(at(p, 0, 4), 0u);
    ASSERT_EQ(pdInfo(member, r), HX_SUCCESS);
    EXPECT_EQ(at(r, 184, 2), 0x18u);
    EXPECT_EQ(at(r, 260, 4), 0u);
    EXPECT_EQ(at(r, 360, 4) & ((1u << 0) | (1u << 9)), 0u);
    // A second start on the now healthy member starts its rebuild again.
    clearTrace();
    EXPECT_EQ(pdRequest(HX_PD_MAKE_ONLINE, member, nullptr, 0), HX_SUCCESS);
    EXPECT_EQ(raidActions(), std::vector<std::string>({"0x0A 0x03FF 1", "0x0B 0x03FF 1"}));
    ASSERT_TRUE(sim::waitUntilToolIdle());
    ASSERT_EQ(pdInfo(member, r), HX_SUCCESS);
    EXPECT_EQ(at(r, 184, 2), 0x14u);
}

TEST_F(PdOpsRebuildTest, TheRebuildEventNamesTheRebuildingMember)
{
    const std::uint16_t member = disk(1);
    ASSERT_EQ(pdRequest(HX_PD_START_REBUILD, member, nullptr, 0), HX_SUCCESS);
    ASSERT_TRUE(sim::waitUntilToolIdle());
    bool recorded = false;
    for (const std::string& l : traced("mpt event"))
        if (l.find("event=0x14") != std::string::npos && l.find("masked") == std::string::npos)
            recorded = true;
    ASSERT_TRUE(recorded);
    // The cache as the event code keeps it after a change.
    ASSERT_EQ(UpdateCtrlCache(GetCtrl(kScsiCtrl)), HX_SUCCESS);

    std::vector<std::uint8_t> ring(200u * 200u, 0);
    ASSERT_EQ(GetEventsPageFunc(kScsiCtrl, ring.data(), static_cast<std::uint32_t>(ring.size())), HX_SUCCESS);
    HXQueueHolder q;
    ASSERT_EQ(CCircularQueue_Constructor(q.out(), HX_QUEUE_DRIVER_EVENTS, ring.data(), 200), HX_SUCCESS);
    std::vector<KR_EVT_DETAIL> out(8);
    CMapEvt m;
    m.pQ = q.get();
    m.ctrlId = kScsiCtrl;
    m.classLocale = 0xFE00FFFFu;
    m.seqNum = 0;
    m.numEntries = 8;
    m.MapDriverEvents(out.data());
    ASSERT_GE(m.numEntries, 1);
    const KR_EVT_DETAIL& e = out[0];
    EXPECT_EQ(e.code, 103u);
    EXPECT_EQ(e.args.pdProg.pd & 0xFFFF, member);
}

// The enclosure refuses the first status reads.
class PdOpsLocateTest : public PdOpsTest {
protected:
    Json machine() const override
    {
        Json m = raidDrivesMachine(2, 5, 4);
        m["hbas"][1]["faults"] =
            Json::parse(R"([{"function": "0x18", "action": 1, "iocStatus": "0x0004", "times": 3}])");
        return m;
    }
    std::vector<std::string> sepWrites() const
    {
        std::vector<std::string> out;
        for (const std::string& l : traced("mpi "))
            if (l.find("name=SCSI_ENCLOSURE_PROCESSOR") != std::string::npos && l.find(" action=write") != std::string::npos)
                out.push_back(l.substr(l.find(" status=") + 8, 10));
        return out;
    }
};

TEST_F(PdOpsLocateTest, AFailedStatusReadTakesTheSlotStatusFromRaidData)
{
    // The optimal member: no error, and the locate bit.
    const std::uint16_t healthy = disk(0);
    const std::uint16_t offline = disk(1);
    clearTrace();
    EXPECT_EQ(pdRequest(HX_PD_LOCATE_START, healthy, nullptr, 0), HX_SUCCESS);
    EXPECT_EQ(sepWrites(), std::vector<std::string>({"0x00020001"}));
    EXPECT_TRUE(logged("LocatePD: Calling GetSlotStatus for deviceId = " + std::to_string(healthy)));
    // The member offline by request shows as unconfigured.
    clearTrace();
    EXPECT_EQ(pdRequest(HX_PD_LOCATE_START, offline, nullptr, 0), HX_SUCCESS);
    EXPECT_EQ(sepWrites(), std::vector<std::string>({"0x00020080"}));
    // A drive of no volume has no RAID data: the write carries the locate
    // bit alone.
    clearTrace();
    EXPECT_EQ(pdRequest(HX_PD_LOCATE_START, disk(5), nullptr, 0), HX_SUCCESS);
    EXPECT_EQ(sepWrites(), std::vector<std::string>({"0x00020000"}));
    // The status reads again: nothing of RAID is needed.
    clearTrace();
    EXPECT_EQ(pdRequest(HX_PD_LOCATE_STOP, offline, nullptr, 0), HX_SUCCESS);
    EXPECT_EQ(sepWrites(), std::vector<std::string>({"0x00000080"}));
}

#endif

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

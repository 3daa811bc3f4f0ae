// A member's rebuild from its start by request 2/1 to its end on the
// simulated clock: the volume's 0x14 events as it goes and what the event
// code makes of them, the member's out-of-sync state as the library's
// out-of-sync test and slot status see it, and the cache's phys disk
// numbers corrected from the firmware's pages.

#include <algorithm>
#include <string>
#include <vector>

#include "hadrix/core/HxSystem.h"
#include "hadrix/devices/HxCache.h"
#include "hadrix/devices/HxRebuild.h"
#include "hadrix/events/HxEventQueue.h"
#include "hadrix/events/HxMapEvt.h"
#include "simulator/Simulator.h"
#include "simulator/SimPlatform.h"
#include "simulator/hba/HbaModel.h"
#include "tests/hadrix_raid/PdOpsFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace rebuild_course_test {
namespace {

#if !defined(QUOVARN_HX_IT)

// One 0x14 event of the IR3 HBA's driver ring: VolDevHandle,
// RAIDOperation and PercentComplete.
struct OperationEvent {
    std::uint16_t volume;
    std::uint8_t operation;
    std::uint8_t percent;
    bool operator==(const OperationEvent& o) const
    {
        return volume == o.volume && operation == o.operation && percent == o.percent;
    }
};

std::ostream& operator<<(std::ostream& out, const OperationEvent& e)
{
    return out << "{0x" << std::hex << e.volume << std::dec << " op " << int(e.operation) << " " << int(e.percent)
               << "%}";
}

// Member 1 of volume A offline by request, the volume degraded; the driver
// records 0x14 events.
class RebuildCourseTest : public PdOpsTest {
protected:
    Json machine() const override
    {
        Json m = raidDrivesMachine(2, 5, 4);
        m["hbas"][1]["events"] = {{"mask", {0x00100000, 0, 0, 0}}};
        return m;
    }
    // The 0x14 events recorded so far, oldest first.
    static std::vector<OperationEvent> operationEvents()
    {
        std::vector<std::pair<std::uint32_t, OperationEvent>> found;
        sim::Hba* h = sim::Simulator::instance().hbaSide().findIoc(1);
        if (h == nullptr)
            return {};
        for (const sim::DriverEvent& e : h->events.ring)
            if (e.event == 0x14)
                found.push_back({e.context,
                                 {static_cast<std::uint16_t>(e.data[0] | (e.data[1] << 8)), e.data[4], e.data[5]}});
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<OperationEvent> out;
        for (const auto& f : found)
            out.push_back(f.second);
        return out;
    }
    // The clock moves on; the model catches up on the next request.
    void after(unsigned seconds)
    {
        sleepSimulated(seconds);
        std::vector<std::uint8_t> p(32, 0);
        EXPECT_EQ(pdRequest(HX_GET_PD_PROGRESS, disk(1), p.data(), 32), HX_SUCCESS);
        ASSERT_TRUE(sim::waitUntilToolIdle());
    }
    static std::uint8_t outOfSync(std::uint8_t driveTarget)
    {
        std::uint8_t out = 0xEE;
        EXPECT_EQ(IsPdOutOfSync(kScsiCtrl, 1, driveTarget, &out), HX_SUCCESS);
        return out;
    }
    static std::uint32_t slotStatus(std::uint8_t number)
    {
        std::uint32_t status = 0xEE;
        EXPECT_EQ(GetSlotStatus(kScsiCtrl, number, &status), HX_SUCCESS);
        return status;
    }
    // The events the library's mapper makes of the driver's ring.
    static std::vector<KR_EVT_DETAIL> mapped()
    {
        std::vector<std::uint8_t> ring(200u * 200u, 0);
        EXPECT_EQ(GetEventsPageFunc(kScsiCtrl, ring.data(), static_cast<std::uint32_t>(ring.size())), HX_SUCCESS);
        HXQueueHolder q;
        EXPECT_EQ(CCircularQueue_Constructor(q.out(), HX_QUEUE_DRIVER_EVENTS, ring.data(), 200), HX_SUCCESS);
        std::vector<KR_EVT_DETAIL> out(16);
        CMapEvt m;
        m.pQ = q.get();
        m.ctrlId = kScsiCtrl;
        m.classLocale = 0xFE00FFFFu;
        m.seqNum = 0;
        m.numEntries = 16;
        m.MapDriverEvents(out.data());
        out.resize(static_cast<std::size_t>(std::max(0, static_cast<int>(m.numEntries))));
        return out;
    }
};

TEST_F(RebuildCourseTest, TheRebuildReportsEveryTenthAndKeepsTheMemberOutOfSyncUntilItEnds)
{
    const std::uint16_t member = disk(1);
    // Before: the offline member is no rebuilding one.
    EXPECT_EQ(outOfSync(0x21), 0);
    clearTrace();
    ASSERT_EQ(pdRequest(HX_PD_MAKE_ONLINE, member, nullptr, 0), HX_SUCCESS);
    EXPECT_EQ(raidActions(), std::vector<std::string>({"0x0A 0x03FF 1", "0x0B 0x03FF 1"}));
    ASSERT_TRUE(sim::waitUntilToolIdle());
    EXPECT_EQ(operationEvents(), (std::vector<OperationEvent>{{kVolumeA, 0, 0}}));
    EXPECT_EQ(outOfSync(0x21), 1);
    EXPECT_EQ(outOfSync(0x20), 0) << "its partner is in sync";
    EXPECT_TRUE(logged("IsPdOutOfSync: pd with physdisknum 1 out of sync"));
    EXPECT_EQ(slotStatus(1), 0x4u) << "rebuilding";
    EXPECT_EQ(slotStatus(0), 0x1u);

    // A quarter of the 1000 blocks: one event for the tenths passed.
    after(25);
    std::vector<OperationEvent> events = operationEvents();
    ASSERT_GE(events.size(), 2u);
    // (The library's own waits move the shared clock on a little.)
    EXPECT_EQ(events.back().volume, kVolumeA);
    EXPECT_EQ(events.back().operation, 0);
    EXPECT_EQ(events.back().percent / 10, 2);
    // The mapper names the rebuilding member with the event's progress.
    ASSERT_EQ(UpdateCtrlCache(GetCtrl(kScsiCtrl)), HX_SUCCESS);
    const std::vector<KR_EVT_DETAIL> records = mapped();
    ASSERT_EQ(records.size(), events.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].code, 103u) << i;
        EXPECT_EQ(records[i].args.pdProg.pd & 0xFFFF, disk(1)) << i;
        EXPECT_EQ(records[i].args.pdProg.progress, events[i].percent * 65535u / 100u) << i;
    }
    EXPECT_EQ(outOfSync(0x21), 1);

    after(25);
    EXPECT_EQ(operationEvents().back().percent / 10, 5);
    // The end, however far the clock jumps: 100 percent, once.
    after(60);
    events = operationEvents();
    EXPECT_EQ(events.back(), (OperationEvent{kVolumeA, 0, 100}));
    EXPECT_EQ(std::count(events.begin(), events.end(), OperationEvent{kVolumeA, 0, 100}), 1);
    // Each tenth reported at most once, in order.
    for (std::size_t i = 1; i < events.size(); ++i)
        EXPECT_LT(events[i - 1].percent / 10, events[i].percent / 10) << i;
    EXPECT_LE(events.size(), 11u);
    EXPECT_EQ(outOfSync(0x21), 0);
    EXPECT_EQ(slotStatus(1), 0x1u);
    std::vector<std::uint8_t> r;
    ASSERT_EQ(pdInfo(member, r), HX_SUCCESS);
    EXPECT_EQ(at(r, 184, 2), 0x18u);
    EXPECT_EQ(at(r, 260, 4), 0u);
    // Nothing more once it ended.
    after(30);
    EXPECT_EQ(operationEvents().size(), events.size());
}

TEST_F(RebuildCourseTest, TheOutOfSyncTestCorrectsACachedPhysDiskNumber)
{
    ASSERT_EQ(pdRequest(HX_PD_START_REBUILD, disk(1), nullptr, 0), HX_SUCCESS);
    ASSERT_TRUE(sim::waitUntilToolIdle());
    ASSERT_EQ(UpdateCtrlCache(GetCtrl(kScsiCtrl)), HX_SUCCESS);
    // The cache holds a number the firmware no longer uses for disk 0.
    CHXPDCache& cache = GetCtrl(kScsiCtrl)->m_pdCache;
    HX_PD_CACHE_ENTRY* entry = nullptr;
    for (std::uint32_t i = 0; i < cache.m_count; ++i)
        if (cache.m_pdInfo[i].targetId == 0x20)
            entry = &cache.m_pdInfo[i];
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->physDiskNum, 0);
    entry->physDiskNum = 9;
    clearLog();
    EXPECT_EQ(outOfSync(0x21), 1);
    EXPECT_EQ(entry->physDiskNum, 0);
    EXPECT_TRUE(logged("IsPdOutOfSync: PhysDiskNum mismatch detected between cached and FW, pdTargetId 32, "
                       "oldPhyDiskNum 9, newPhyDiskNum 0. Updating cache with FW's value."));
    // A volume that is not there: its page read's code.
    std::uint8_t out = 0xEE;
    EXPECT_NE(IsPdOutOfSync(kScsiCtrl, 7, 0x21, &out), HX_SUCCESS);
    EXPECT_EQ(out, 0);
}

// Member 1 rebuilding in a volume whose indicator counts no blocks.
class EmptyRebuildTest : public PdOpsTest {
protected:
    Json machine() const override
    {
        Json m = raidDrivesMachine(6, 0, 4);
        Json& v = m["hbas"][1]["raid"]["volumes"][0];
        v["statusFlags"] = 0x10001;
        v["operation"] = {{"kind", 3}, {"totalBlocks", 0}, {"remaining", 0}, {"blocksPerSecond", 0}};
        m["hbas"][1]["raid"]["physDisks"][1]["statusFlags"] = 1;
        return m;
    }
};

TEST_F(EmptyRebuildTest, NoBlocksToRebuildIsNoProgress)
{
    std::vector<std::uint8_t> p(32, 0xA5);
    ASSERT_EQ(pdRequest(HX_GET_PD_PROGRESS, disk(1), p.data(), 32), HX_SUCCESS);
    EXPECT_EQ(at(p, 0, 4), 1u) << "the rebuild runs";
    EXPECT_EQ(at(p, 4, 2), 0u);
    std::vector<std::uint8_t> r;
    ASSERT_EQ(pdInfo(disk(1), r), HX_SUCCESS);
    EXPECT_EQ(at(r, 264, 2), 0u);
}

#endif

} // namespace
} // namespace rebuild_course_test
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

// The device cache through the flavour's entry: an empty cache, the
// lookups and the bus/target mapping, the drive list of request 1/4 on an
// enclosure with its SEP and drives, and the reader count of a rebuild.

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include "simulator/SimPlatform.h"
#include "tests/hadrix_devices_cache/CacheFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

using EmptyCacheTest = CacheTest;

TEST_F(EmptyCacheTest, EveryLookupMissesAndTheListIsEmpty)
{
    const CHXPDCache* c = cache();
    EXPECT_EQ(c->m_count, 0u);
    EXPECT_EQ(GetValidPdCount(c), 0u);
    EXPECT_EQ(GetDiskPdCount(c), 0u);
    EXPECT_FALSE(GetFirstPd(c));
    EXPECT_FALSE(GetPdInfoByDeviceId(c, 0));
    EXPECT_FALSE(GetPdInfoByTargetId(c, 0));
    EXPECT_FALSE(GetPdInfoForEventByTargetId(c, 0));
    EXPECT_EQ(IsEnclIndexValid(c, 0), 0);
    EXPECT_EQ(GetDeviceIdByTargetId(kCacheCtrl, 9), HX_NO_ID);
    EXPECT_TRUE(logged("GetDeviceByTargetId: Invalid TargetId: 0x9"));
    EXPECT_EQ(GetDeviceIdByTargetId(0x07000000, 9), HX_NO_ID);
    EXPECT_TRUE(logged("GetDeviceByTargetId: Invalid ctrlId: 0x7000000"));
    EXPECT_EQ(HXCacheAccess().readers.load(), 0u) << "every lookup released its access";

    // An empty cache: IT leaves the caller's buffer, IR3 writes an empty list.
    const DriveList l = pdList(HX_PD_LIST_BYTES, 0xEE);
    EXPECT_EQ(l.result, HX_SUCCESS);
    if (kIsIT) {
        EXPECT_EQ(l.size, 0xEEEEEEEEu);
    } else {
        EXPECT_EQ(l.size, 32u);
        EXPECT_EQ(l.count, 0u);
    }
    EXPECT_EQ(pdList(3).result, HX_ERR_INCORRECT_DATA_SIZE);
    HX_LIB_REQUEST r{};
    r.cmdType = HX_CTRL_CMD_TYPE;
    r.cmd = HX_GET_PD_LIST;
    r.ctrlId = kCacheCtrl;
    r.dataSize = HX_PD_LIST_BYTES;
    EXPECT_EQ(entry(&r), HX_ERR_NULL_POINTER);
    EXPECT_EQ(GetPdInfoByDeviceId(static_cast<const CHXCtrl*>(nullptr), 0), std::nullopt);
}

TEST_F(EmptyCacheTest, DeviceHandlesMapToBusAndTarget)
{
    ctrl()->m_iocFactsReply.MaxDevHandle = 0x28;
    std::uint32_t bus = 7;
    std::uint32_t target = 7;
    EXPECT_EQ(MapDevHandleToBusTarget(kCacheCtrl, &bus, &target, 5, 1), HX_SUCCESS);
    EXPECT_EQ(bus, 0u);
    EXPECT_EQ(target, 0x23u);
    EXPECT_EQ(MapDevHandleToBusTarget(kCacheCtrl, &bus, &target, 0x11, 0), HX_SUCCESS);
    EXPECT_EQ(target, 0x11u);
    EXPECT_EQ(MapDevHandleToTarget(kCacheCtrl, &target, 5, 1), HX_SUCCESS);
    EXPECT_EQ(target, 0x23u);
    EXPECT_EQ(MapDevHandleToBusTarget(0x07000000, &bus, &target, 5, 0), HX_ERR_INVALID_CTRL);
    EXPECT_EQ(bus, 0xFFFFFFFFu);
    EXPECT_EQ(target, 0xFFFFFFFFu);
}

// A lookup while a rebuild holds the cache waits in one-second steps on
// the simulated clock; with noWait it goes on at once and counts itself.
TEST_F(EmptyCacheTest, LookupsWaitForARebuild)
{
    CHXCacheAccess& a = HXCacheAccess();
    a.readers = HX_CACHE_REBUILD_MARK;
    EXPECT_FALSE(GetPdInfoByTargetId(cache(), 3, true));
    EXPECT_EQ(a.readers.load(), HX_CACHE_REBUILD_MARK);

    // The reader waits for the rebuild's notify, without moving the clock.
    const double start = simSeconds();
    os::platform().threadAnnounced(1);
    std::thread reader([] {
        os::platform().threadStarted("delivery");
        EXPECT_EQ(GetValidPdCount(cache()), 0u);
        os::platform().threadEnded();
    });
    ASSERT_TRUE(sim::waitUntilToolIdle());
    EXPECT_EQ(simSeconds(), start);
    EXPECT_EQ(a.readers.load(), HX_CACHE_REBUILD_MARK) << "the waiting reader is not counted";
    a.readers = 0;
    NotifyCacheChange();
    reader.join();
    EXPECT_EQ(a.readers.load(), 0u);
    EXPECT_TRUE(logged(kIsIT ? "WaitAndGetReadAccess: Waiting for Read Access ... " : "Waiting for Read Access ... "));
}

// A rebuild that cannot take its mutex leaves the readers' count alone.
TEST_F(EmptyCacheTest, ARebuildWithoutItsMutexKeepsTheReaderCount)
{
    CHXCacheAccess& a = HXCacheAccess();
    ASSERT_EQ(HXDestroyMutex(&HXSystem().m_CacheUpdateMutex), HX_SUCCESS);
    a.readers = 2;
    EXPECT_EQ(UpdateCtrlCache(ctrl()), HX_SUCCESS);
    EXPECT_EQ(a.readers.load(), 2u);
    EXPECT_TRUE(IsCacheUpdateCompleted(&a));
    EXPECT_FALSE(CtrlCacheRebuildPending(ctrl()));
    a.readers = 0;
    ASSERT_EQ(HXInitMutex(&HXSystem().m_CacheUpdateMutex), HX_SUCCESS);
    EXPECT_TRUE(logged(kIsIT ? "UpdateCtrlCache: [m_CacheUpdateMutex] HXAccquireMutex Failed retVal 0x8027"
                             : "UpdateCtrlCache: HXAccquireMutex Failed "));
}

// Rebuilds on two threads, one after the other: each gives the cache back
// to its readers before the next can take it, so no rebuild finds another's
// mark as its own and the reader count never passes below zero (a count
// wrapped past zero left every later reader waiting for a rebuild that had
// ended). A third thread watches the count throughout.
TEST_F(EmptyCacheTest, RebuildsOnTwoThreadsNeverTakeEachOthersMark)
{
    constexpr int kRounds = 1000;
    CHXCacheAccess& a = HXCacheAccess();
    std::atomic<bool> stop{false};
    std::atomic<std::uint32_t> highest{0};
    std::thread watcher([&] {
        while (!stop.load()) {
            if (const std::uint32_t r = a.readers.load(); r > highest.load())
                highest = r;
            std::this_thread::yield();
        }
    });
    os::platform().threadAnnounced(1);
    std::thread other([] {
        os::platform().threadStarted("delivery");
        for (int i = 0; i < kRounds; ++i)
            UpdateCtrlCache(ctrl());
        os::platform().threadEnded();
    });
    for (int i = 0; i < kRounds; ++i)
        UpdateCtrlCache(ctrl());
    other.join();
    stop = true;
    watcher.join();
    // The mark and at most the rebuild's own readers.
    EXPECT_LE(highest.load(), HX_CACHE_REBUILD_MARK + 8u);
    EXPECT_EQ(a.readers.load(), 0u);
    EXPECT_TRUE(IsCacheUpdateCompleted(&a));
}

// The walk and the lookup by device id find an entry by its number: in a
// rebuilt table that number is its slot, in any other table the slot that
// holds it (no table holds a number twice). Tables laid out here slot by
// slot: {deviceId, valid}.
TEST_F(EmptyCacheTest, TheWalkAndTheDeviceIdLookupFindEntriesByTheirNumber)
{
    struct Slot {
        std::uint16_t deviceId;
        bool valid;
    };
    const struct {
        const char* name;
        std::vector<Slot> slots;
        std::vector<std::uint16_t> walk;                            // device ids in walk order
        std::vector<std::pair<std::uint16_t, int>> lookups;         // device id, slot found (-1 none)
    } cases[] = {
        {"rebuilt, one slot free", {{0, true}, {1, true}, {2, false}, {3, true}, {4, true}},
         {0, 1, 3, 4}, {{1, 1}, {2, -1}, {4, 4}, {5, -1}}},
        {"numbers that are not the slots", {{5, true}, {9, true}, {0, true}, {7, true}},
         {5, 9, 0, 7}, {{0, 2}, {5, 0}, {3, -1}, {7, 3}}},
        {"numbers turned round", {{2, true}, {0, true}, {1, true}}, {2, 0, 1}, {{0, 1}, {1, 2}, {2, 0}}},
        {"the first slot free", {{0, false}, {1, true}, {2, true}}, {1, 2}, {{0, -1}, {2, 2}}},
    };
    CHXPDCache& c = ctrl()->m_pdCache;
    for (const auto& k : cases) {
        InitPdCache(&c);
        for (std::size_t i = 0; i < k.slots.size(); ++i) {
            c.m_pdInfo[i].deviceId = k.slots[i].deviceId;
            c.m_pdInfo[i].devHandle = k.slots[i].valid ? static_cast<std::uint16_t>(0x20 + i) : HX_NO_HANDLE;
        }
        c.m_count = static_cast<std::uint32_t>(k.slots.size());
        std::vector<std::uint16_t> walked;
        for (HXPdEntry e = GetFirstPd(&c); e && walked.size() <= k.slots.size(); e = GetNextPd(&c, *e))
            walked.push_back(e->deviceId);
        EXPECT_EQ(walked, k.walk) << k.name;
        // The drive list holds the same entries in the same order.
        const DriveList l = pdList();
        std::vector<std::uint16_t> listed;
        for (const ListEntry& e : l.entries)
            listed.push_back(e.deviceId);
        EXPECT_EQ(l.count, k.walk.size()) << k.name;
        EXPECT_EQ(listed, k.walk) << k.name;
        for (const auto& [deviceId, slot] : k.lookups) {
            const HXPdEntry e = GetPdInfoByDeviceId(&c, deviceId);
            if (slot < 0) {
                EXPECT_FALSE(e) << k.name << ", device id " << deviceId;
            } else {
                ASSERT_TRUE(e) << k.name << ", device id " << deviceId;
                EXPECT_EQ(e->devHandle, 0x20 + slot) << k.name << ", device id " << deviceId;
            }
        }
    }
    EXPECT_EQ(HXCacheAccess().readers.load(), 0u);
    InitPdCache(&c);
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

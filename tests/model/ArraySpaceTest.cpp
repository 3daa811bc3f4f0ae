// Array space segments, virtual-drive geometry from the configuration
// record, and the rules built on them.

#include <gtest/gtest.h>

#include "model/Array.h"
#include "model/ArraySpaceInfo.h"
#include "model/DiskGroup.h"
#include "model/PhysicalDevice.h"
#include "model/Spare.h"
#include "model/VirtualDisk.h"
#include "tests/model/SimController.h"

namespace quovarn::testing {
namespace {

// Builds one virtual-drive entry of the configuration record. Each tuple in spans is the start
// block, the blocks taken on each drive and the ref of the array, so { {1000, 500, 0} } means
// blocks 1000 to 1499 of every drive in array 0.
Json ld(int target, int level, int perSpan, std::vector<std::tuple<uint64_t, uint64_t, int>> spans, int state = 3)
{
    Json s = Json::array();
    for (auto [start, blocks, ref] : spans)
        s.push_back({{"startBlock", start}, {"blocks", blocks}, {"arrayRef", ref}});
    return {{"targetId", target}, {"raidLevel", level}, {"drivesPerSpan", perSpan}, {"spans", s}, {"state", state}};
}

// Two RAID 0 VDs on one array of 2000 blocks per drive, listed out of order,
// and a RAID 1 on a second array with a global spare.
Json spaceMachine(const char* rebuildState = "Onln")
{
    // The free space the tests expect follows from these numbers. Array 0 has 2000 blocks per
    // drive and gives away 1000 + 500, which leaves 500; array 1 gives all its 3000 to target 2.
    // Drives 4, 5 and 6 belong to no array and serve as spare and copyback candidates. Only drive
    // 3, a member of array 1, changes state with the parameter.
    return machineWith(
        {{"drives", Json::array({drive(0, 0, "Onln"), drive(1, 1, "Onln"), drive(2, 2, "Onln"), drive(3, 3, rebuildState),
                                 drive(4, 4, "UGood", "SAS", "HDD", 5000), drive(5, 5, "HSP", "SAS", "HDD", 5000),
                                 drive(6, 6, "UGood", "SATA", "SSD", 5000)})},
         {"arrays", Json::array({{{"ref", 0}, {"blocksPerDrive", 2000}, {"members", {0, 1}}},
                                 {{"ref", 1}, {"blocksPerDrive", 3000}, {"members", {2, 3}}}})},
         {"lds", Json::array({ld(0, 0, 2, {{1000, 500, 0}}), ld(1, 0, 2, {{0, 1000, 0}}), ld(2, 1, 2, {{0, 3000, 1}})})},
         {"spares", Json::array({{{"deviceId", 5}, {"type", 0}}})}});
}

// Copies each segment into a plain tuple of start, length and whether a virtual drive owns it, so
// that a whole list can be compared in one expectation. A free segment is one whose getVd() is
// null. The list stays with the caller.
std::vector<std::tuple<uint64_t, uint64_t, bool>> segments(ArrayList<ArraySpaceInfo*>* list)
{
    std::vector<std::tuple<uint64_t, uint64_t, bool>> out;
    for (uint16_t i = 0; i < list->getCount(); ++i)
        out.emplace_back(list->get(i)->getStartBlock(), list->get(i)->getNumBlocks(), list->get(i)->getVd() != nullptr);
    return out;
}

// Releases a list returned by getSpaceUsageInfo or getFreeSpaceList. The elements go first,
// because they are reached through the list. No segment pointer taken from the list may be used
// afterwards.
void deleteSegments(ArrayList<ArraySpaceInfo*>* list)
{
    for (uint16_t i = 0; i < list->getCount(); ++i)
        delete list->get(i);
    delete list;
}

TEST(ArraySpace, SegmentsInStartBlockOrderWithTheFreeTail)
{
    SimController sim(spaceMachine());
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    ArrayList<Array*>* arrays = nullptr;
    ASSERT_EQ(rm->getArrayList(&arrays), 0);
    ASSERT_EQ(arrays->getCount(), 2);
    // The refresh has already sent its own commands. Clearing the trace here makes the later count
    // cover only what getSpaceUsageInfo sends.
    sim.clearTrace();
    ArrayList<ArraySpaceInfo*>* all = nullptr;
    ASSERT_EQ(arrays->get(0)->getSpaceUsageInfo(&all), 0);
    using Seg = std::tuple<uint64_t, uint64_t, bool>;
    // Target 1 is second in the record but starts at block 0, so it comes first. The tail starts
    // at 1000 + 500 = 1500 and runs for 2000 - 1500 = 500 blocks.
    EXPECT_EQ(segments(all), (std::vector<Seg>{{0, 1000, true}, {1000, 500, true}, {1500, 500, false}}));
    deleteSegments(all);
    EXPECT_EQ(sim.count("0x03020000"), 0u); // the geometry comes from the configuration record

    ArrayList<ArraySpaceInfo*>* free = nullptr;
    ASSERT_EQ(arrays->get(0)->getFreeSpaceList(&free), 0);
    EXPECT_EQ(segments(free), (std::vector<Seg>{{1500, 500, false}}));
    uint64_t usable = 0;
    // The segment passed in belongs to the free list, so the list is deleted only after this call.
    // The answer is for the whole array and not per drive: 500 free blocks on each of two drives
    // give 1000.
    ASSERT_EQ(arrays->get(0)->getUsableSize(free->get(0), &usable), 0);
    EXPECT_EQ(usable, 1000u); // RAID 0 over two drives
    deleteSegments(free);

    // The RAID 1 array is full.
    EXPECT_EQ(arrays->get(1)->getFreeSpaceList(&free), 13);
    // Starts false so that the first answer has to be written by the call. The second call must
    // then overwrite the true left by the first.
    bool redundant = false;
    ASSERT_EQ(arrays->get(1)->isRedundant(&redundant), 0);
    EXPECT_TRUE(redundant);
    ASSERT_EQ(arrays->get(0)->isRedundant(&redundant), 0);
    EXPECT_FALSE(redundant);

    ArrayList<VirtualDisk*>* vds = nullptr;
    ASSERT_EQ(rm->getVdList(&vds), 0);
    uint64_t size = 0;
    ASSERT_EQ(vds->get(2)->getSize(&size), 0);
    EXPECT_EQ(size, 3000u); // RAID 1 over two drives
    // The record built by ld() holds no name. That is reported as status 0 with an empty string,
    // not as a null pointer.
    char* name = nullptr;
    ASSERT_EQ(vds->get(2)->getName(&name), 0);
    EXPECT_STREQ(name, "");
}

TEST(ArraySpace, UsableFreeSpaceOfRedundantGroups)
{
    // One VD of 1000 blocks per drive on arrays of 1010: the 10 free blocks
    // of the first array count by the level's data drives.
    struct Case {
        const char* name;
        // The usable value is 10 free blocks times the drives that hold data. Mirroring halves the
        // drive count, so two drives give 10 * 2 / 2 = 10 and three give 10 * 3 / 2 = 15. RAID 5
        // loses one drive, 10 * (3 - 1) = 20, and RAID 6 two, 10 * (4 - 2) = 20. For RAID 10 only
        // the two drives of the first array count, which gives 10 again.
        int level, secondary, perSpan, spans;
        bool raid1E;
        uint64_t usable;
    } cases[] = {
        {"RAID 1 on two drives", 1, 0, 2, 1, false, 10},
        {"RAID 1 on three drives (enhanced RAID 1E)", 1, 0, 3, 1, true, 15},
        {"RAID 5 on three drives", 5, 0, 3, 1, false, 20},
        {"RAID 6 on four drives", 6, 0, 4, 1, false, 20},
        {"RAID 10 of two spans of two (enhanced RAID 1E)", 1, 3, 2, 2, true, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json drives = Json::array(), arrays = Json::array(), spans = Json::array();
        for (int a = 0; a < c.spans; ++a) {
            Json members = Json::array();
            for (int k = 0; k < c.perSpan; ++k) {
                // Ids run on from one array to the next, so no drive is a member of two. With two
                // drives per span, array 1 gets ids 2 and 3.
                const int id = a * c.perSpan + k;
                drives.push_back(drive(id, id, "Onln"));
                members.push_back(id);
            }
            arrays.push_back({{"ref", a}, {"blocksPerDrive", 1010}, {"members", members}});
            spans.push_back({{"startBlock", 0}, {"blocks", 1000}, {"arrayRef", a}});
        }
        Json vd = {{"targetId", 0}, {"raidLevel", c.level}, {"secondaryLevel", c.secondary},
                   {"drivesPerSpan", c.perSpan}, {"spans", spans}};
        // The RAID 10 case needs this setting to have a free segment at all. With it off, a single
        // virtual drive over two spans is listed at its whole size and no tail remains, as the
        // next test shows.
        SimController sim(machineWith({{"info", {{"adpOp2UnevenSpans", c.raid1E ? 1 : 0}}},
                                       {"drives", drives}, {"arrays", arrays}, {"lds", Json::array({vd})}}));
        RaidManager* rm = sim.manager();
        ASSERT_EQ(rm->refresh(), 0);
        ArrayList<Array*>* list = nullptr;
        ASSERT_EQ(rm->getArrayList(&list), 0);
        ArrayList<ArraySpaceInfo*>* free = nullptr;
        ASSERT_EQ(list->get(0)->getFreeSpaceList(&free), 0);
        using Seg = std::tuple<uint64_t, uint64_t, bool>;
        EXPECT_EQ(segments(free), (std::vector<Seg>{{1000, 10, false}}));
        uint64_t usable = 0;
        ASSERT_EQ(list->get(0)->getUsableSize(free->get(0), &usable), 0);
        EXPECT_EQ(usable, c.usable);
        deleteSegments(free);
    }
}

TEST(ArraySpace, ASingleSpannedVdTakesItsWholeSize)
{
    // RAID 10 of two spans of two on arrays of 1010 blocks per drive, the
    // VD using 1000: without enhanced RAID 1E the single VD is one segment
    // of its whole size, and no free segment is listed.
    const auto machine = [](bool raid1E, bool secondVd) {
        Json lds = Json::array({{{"targetId", 0}, {"raidLevel", 1}, {"secondaryLevel", 3}, {"drivesPerSpan", 2},
                                 {"spans", Json::array({{{"startBlock", 0}, {"blocks", 1000}, {"arrayRef", 0}},
                                                        {{"startBlock", 0}, {"blocks", 1000}, {"arrayRef", 1}}})}}});
        // The second virtual drive takes blocks 1000 to 1004 on both arrays, which leaves 1010 -
        // 1005 = 5 blocks free on each drive.
        if (secondVd)
            lds.push_back({{"targetId", 1}, {"raidLevel", 1}, {"secondaryLevel", 3}, {"drivesPerSpan", 2},
                           {"spans", Json::array({{{"startBlock", 1000}, {"blocks", 5}, {"arrayRef", 0}},
                                                  {{"startBlock", 1000}, {"blocks", 5}, {"arrayRef", 1}}})}});
        return machineWith(
            {{"info", {{"adpOp2UnevenSpans", raid1E ? 1 : 0}}},
             {"drives", Json::array({drive(0, 0, "Onln"), drive(1, 1, "Onln"), drive(2, 2, "Onln"), drive(3, 3, "Onln")})},
             {"arrays", Json::array({{{"ref", 0}, {"blocksPerDrive", 1010}, {"members", {0, 1}}},
                                     {{"ref", 1}, {"blocksPerDrive", 1010}, {"members", {2, 3}}}})},
             {"lds", lds}});
    };
    using Seg = std::tuple<uint64_t, uint64_t, bool>;
    // In the first case the segment length is the size of the virtual drive: two mirrored spans of
    // 1000 make 2000, more than the 1010 blocks a drive has, and no tail follows. In the other two
    // cases lengths are blocks per drive. A second virtual drive is enough to bring that about,
    // even with the setting off.
    const struct {
        const char* name;
        bool raid1E, secondVd;
        std::vector<Seg> expected;
    } cases[] = {
        {"one VD, no enhanced RAID 1E", false, false, {{0, 2000, true}}},
        {"one VD, enhanced RAID 1E", true, false, {{0, 1000, true}, {1000, 10, false}}},
        {"two VDs", false, true, {{0, 1000, true}, {1000, 5, true}, {1005, 5, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimController sim(machine(c.raid1E, c.secondVd));
        RaidManager* rm = sim.manager();
        ASSERT_EQ(rm->refresh(), 0);
        ArrayList<Array*>* list = nullptr;
        ASSERT_EQ(rm->getArrayList(&list), 0);
        ArrayList<ArraySpaceInfo*>* all = nullptr;
        ASSERT_EQ(list->get(0)->getSpaceUsageInfo(&all), 0);
        EXPECT_EQ(segments(all), c.expected);
        deleteSegments(all);
        ArrayList<ArraySpaceInfo*>* free = nullptr;
        const int rc = list->get(0)->getFreeSpaceList(&free);
        // The expected status is derived from the segment list. A single segment means that only
        // the virtual drive was listed, so there is nothing free and the status is 13. The longer
        // lists end in a free segment and give 0.
        EXPECT_EQ(rc, c.expected.size() == 1 ? 13 : 0);
        if (rc == 0)
            deleteSegments(free);
    }
}

TEST(ArraySpace, SparesCopybackAndFreeSpaceRules)
{
    SimController sim(spaceMachine());
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    ArrayList<Array*>* arrays = nullptr;
    ASSERT_EQ(rm->getArrayList(&arrays), 0);
    Array* mirror = arrays->get(1);
    bool usable = false;
    // The uint16_t cast picks the lookup by device id. getPd also accepts a pointer to an
    // EnclSlotId, and a bare 0 would convert to either.
    ASSERT_EQ(rm->isPdUsableAsSpare(rm->getPd(uint16_t(4)), mirror, &usable), 0);
    EXPECT_TRUE(usable);
    ASSERT_EQ(rm->isPdUsableAsSpare(rm->getPd(uint16_t(6)), mirror, &usable), 0);
    EXPECT_FALSE(usable); // an SSD does not mix with the HDDs
    ASSERT_EQ(rm->isPdUsableAsSpare(rm->getPd(uint16_t(4)), arrays->get(0), &usable), 0);
    EXPECT_FALSE(usable); // RAID 0 is not redundant
    ArrayList<Spare*>* spares = nullptr;
    ASSERT_EQ(rm->getSpareList(&spares), 0);
    // The same question for a drive that is already a spare: the one entry in the spare list is
    // drive 5, an HDD of 5000 blocks like drive 4.
    ASSERT_EQ(rm->isSpareUsable(spares->get(0), mirror, &usable), 0);
    EXPECT_TRUE(usable);

    bool valid = false;
    // The first drive is the source and the second the destination, and the order matters. Drive 2
    // is a member of array 1, so it can be copied to drive 4, while the swapped pair below is
    // refused.
    ASSERT_EQ(rm->isCopyBackPairValid(rm->getPd(uint16_t(2)), rm->getPd(uint16_t(4)), &valid), 0);
    EXPECT_TRUE(valid); // online to unconfigured good
    ASSERT_EQ(rm->isCopyBackPairValid(rm->getPd(uint16_t(2)), rm->getPd(uint16_t(5)), &valid), 0);
    EXPECT_TRUE(valid); // online to a global spare
    ASSERT_EQ(rm->isCopyBackPairValid(rm->getPd(uint16_t(4)), rm->getPd(uint16_t(2)), &valid), 0);
    EXPECT_FALSE(valid); // no array

    ArrayList<DiskGroup*>* dgs = nullptr;
    ASSERT_EQ(rm->getDiskGroupList(&dgs), 0);
    ASSERT_EQ(dgs->getCount(), 2);
    bool canCreate = true;
    EXPECT_EQ(rm->canCreateVdOnFreeSpace(dgs->get(1), &canCreate), 13); // full: no free segment
    EXPECT_EQ(rm->canCreateVdOnFreeSpace(dgs->get(0), &canCreate), 0);
    EXPECT_TRUE(canCreate);

    // Configured drives of a group with free space name that group.
    ArrayList<ArrayList<PhysicalDevice*>*> spans(1);
    // The drives are added as 1, 0 although the array lists them as 0, 1, so a match does not
    // depend on the order within a span.
    ArrayList<PhysicalDevice*> span(2);
    span.add(rm->getPd(uint16_t(1)));
    span.add(rm->getPd(uint16_t(0)));
    // The outer list keeps the address of a local list, so span has to live until validatePdLists
    // has returned.
    spans.add(&span);
    DiskGroup* dg = nullptr;
    EXPECT_EQ(rm->validatePdLists(&spans, &dg, 0), PDLIST_OK);
    // Compares pointers: the result is the very object held in the disk-group list, so the test
    // does not delete it.
    EXPECT_EQ(dg, dgs->get(0));
}

TEST(ArraySpace, RebuildingDriveBlocksCreationOnFreeSpace)
{
    // Array 1 is both full and rebuilding here. The same call gave 13 with drive 3 online and
    // gives 28 now, so the rebuild is reported ahead of the missing space.
    SimController sim(spaceMachine("Rbld"));
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    ArrayList<DiskGroup*>* dgs = nullptr;
    ASSERT_EQ(rm->getDiskGroupList(&dgs), 0);
    bool canCreate = true;
    EXPECT_EQ(rm->canCreateVdOnFreeSpace(dgs->get(1), &canCreate), 28);
}

} // namespace
} // namespace quovarn::testing

// The configuration cache's own VD builders against the simulated
// firmware: one LD on new or existing drives (addVd), a spanned LD from a
// template VD (CreateSvd), and the cache's target-id choice.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cvfdata/CvfData.h"
#include "cvfdata/RmDataCvf.h"
#include "model/EnclSlotId.h"
#include "model/PhysicalDevice.h"
#include "model/RaidElement.h"
#include "model/VdAddRequest.h"
#include "model/VirtualDisk.h"
#include "tests/model/SimController.h"

namespace quovarn::testing {
namespace {

// Checks run end to end: a JSON description becomes a simulated machine, refresh() fills the
// manager's view of it, a builder or id query runs, and the outcome is read from the status, the
// recorded requests and the simulator's own model. refresh() comes before the call under test, and
// clearTrace() follows it where requests are looked at by position or exact number, so that
// refresh traffic does not count. Requests hold raw pointers to drive lists, so the small holder
// types here must outlive the call.
constexpr uint64_t kAddVdBlocks = 2097152;

// Drive and slot numbers run together from first, so addVdUgood(6, 3) gives drives 3 to 8 in slots
// 3 to 8. Tests can then name a drive by either number.
Json addVdUgood(int n, int first = 0)
{
    Json d = Json::array();
    for (int i = 0; i < n; ++i)
        d.push_back(drive(first + i, first + i, "UGood", "SAS", "HDD", kAddVdBlocks));
    return d;
}

// The request's drives by slot, owned by the holder.
struct Named {
    // Holds raw pointers only; ids below owns the objects, so the list is usable only while this
    // Named lives.
    ArrayList<EnclSlotId*> list{4};
    std::vector<std::unique_ptr<EnclSlotId>> ids;
    explicit Named(const std::vector<int>& slots)
    {
        for (int s : slots) {
            // Allocated one by one so that the pointers already in list stay valid when the vector
            // grows and moves its elements.
            ids.emplace_back(new EnclSlotId(252, uint8_t(s)));
            list.add(ids.back().get());
        }
    }
};

// Gives access to the cache of this simulator's controller, for state and queries that the tests
// do not reach through the manager. The callers here do not delete it.
CvfData* cache(SimController& sim) { return CvfData::getInstance(sim.ctrl()); }

TEST(AddVd, Raid5OfFourDrivesAndThreeThousandBlocksInBothArrayLayouts)
{
    for (int ext : {0, 1}) {
        // A fresh simulator on each pass, so that the array and LD of the first layout are not
        // counted in the second.
        SimController sim(machineWith({{"drives", addVdUgood(4)},
                                       {"info", {{"adpOp4CtrlInfoExt", ext}, {"adpOp5KrArrayExt", ext}}}}));
        ASSERT_EQ(sim.manager()->refresh(), 0);
        Named drives({0, 1, 2, 3});
        VdAddRequest r;
        r.raidLevel = 5;
        // The stripe is an exponent: 7 means 2^7 = 128 blocks, the unit sizes are rounded down to.
        r.stripe = 7;
        r.size = 3000;
        r.drives = &drives.list;
        sim.clearTrace();
        ASSERT_EQ(sim.manager()->addVd(&r), 0);
        // On success the caller owns newVdId, so it is put in a smart pointer before any check can
        // leave the test.
        std::unique_ptr<VdIdCvf> id(r.newVdId);
        ASSERT_NE(id, nullptr);
        EXPECT_EQ(id->getFullTargetId(), 0);
        auto writes = sim.requests("0x04020000");
        ASSERT_EQ(writes.size(), 1u);
        // Only the array record changes with the layout: 832 bytes in all with ext set, 576
        // without. The parts around it keep their size.
        EXPECT_EQ(SimController::length(writes[0]), ext ? 32u + 544 + 256 : 32u + 288 + 256);
        const sim::Controller& m = sim.model();
        ASSERT_EQ(m.lds.size(), 1u);
        EXPECT_EQ(m.lds[0].raidLevel, 5);
        EXPECT_EQ(m.lds[0].raidQualifier, 3);
        EXPECT_EQ(m.lds[0].drivesPerSpan, 4);
        EXPECT_EQ(m.lds[0].spans[0].blocks, 896u); // (3000 / 3) rounded to stripes of 128
        ASSERT_EQ(m.arrays.size(), 1u);
        // The array covers the whole drive even though the LD takes just 896 blocks of it.
        EXPECT_EQ(m.arrays[0].blocksPerDrive, kAddVdBlocks);
        EXPECT_EQ(m.arrays[0].members.size(), 4u);
    }
}

TEST(AddVd, MirrorOfThreeDrivesIsLevel17AndOfTwoLevel1)
{
    // Only the first entry spells out std::pair; the list's element type is deduced from it, and
    // the second entry's plain braces convert to that type. The machine has three drives in both
    // cases, so the level follows from the drives named in the request, not from those present.
    for (auto [slots, prl] : {std::pair{std::vector<int>{0, 1, 2}, 17}, {std::vector<int>{0, 1}, 1}}) {
        SimController sim(machineWith({{"drives", addVdUgood(3)}}));
        ASSERT_EQ(sim.manager()->refresh(), 0);
        Named drives(slots);
        VdAddRequest r;
        r.raidLevel = 1;
        r.stripe = 7;
        r.size = 1000000;
        r.readPolicy = 1;
        r.drives = &drives.list;
        ASSERT_EQ(sim.manager()->addVd(&r), 0);
        delete r.newVdId;
        ASSERT_EQ(sim.model().lds.size(), 1u);
        EXPECT_EQ(sim.model().lds[0].raidLevel, prl);
        // Write back, read ahead, cached I/O.
        EXPECT_EQ(sim.model().lds[0].defaultCache, 0x6D);
    }
}

// Array a is built from drives 2a and 2a + 1, so slots 4 and 5 lie on array 2. Its existing LD
// fills blocks 0 to 999999, and the request starts right behind it. Target ids 0 to 2 are taken,
// which makes the new one 3.
TEST(AddVd, ADriveOfArrayTwoPutsTheLdOnThatArray)
{
    Json drives = Json::array(), arrays = Json::array(), lds = Json::array();
    for (int a = 0; a < 3; ++a) {
        drives.push_back(drive(2 * a, 2 * a, "Onln", "SAS", "HDD", kAddVdBlocks));
        drives.push_back(drive(2 * a + 1, 2 * a + 1, "Onln", "SAS", "HDD", kAddVdBlocks));
        arrays.push_back({{"ref", a}, {"blocksPerDrive", kAddVdBlocks}, {"members", {2 * a, 2 * a + 1}}});
        lds.push_back({{"targetId", a}, {"raidLevel", 1}, {"drivesPerSpan", 2},
                       {"spans", Json::array({{{"startBlock", 0}, {"blocks", 1000000}, {"arrayRef", a}}})}});
    }
    SimController sim(machineWith({{"drives", drives}, {"arrays", arrays}, {"lds", lds}}));
    ASSERT_EQ(sim.manager()->refresh(), 0);
    Named named({4, 5});
    VdAddRequest r;
    r.raidLevel = 1;
    r.stripe = 7;
    r.startBlock = 1000000;
    r.size = 500000;
    r.drives = &named.list;
    ASSERT_EQ(sim.manager()->addVd(&r), 0);
    std::unique_ptr<VdIdCvf> id(r.newVdId);
    EXPECT_EQ(id->getFullTargetId(), 3);
    const sim::Controller& m = sim.model();
    // Still three: the LD went into free space of an existing array, and no new array was made.
    EXPECT_EQ(m.arrays.size(), 3u);
    ASSERT_EQ(m.lds.size(), 4u);
    EXPECT_EQ(m.lds[3].spans[0].arrayRef, 2);
    EXPECT_EQ(m.lds[3].spans[0].startBlock, 1000000u);
    EXPECT_EQ(m.lds[3].spans[0].blocks, 499968u); // 500000 rounded down to stripes of 128
    // Reads the configuration back, so the count below comes from what the firmware now holds.
    ASSERT_EQ(sim.manager()->refresh(), 0);
    uint8_t count = 0;
    sim.manager()->getVdCount(&count);
    EXPECT_EQ(count, 4);
}

TEST(AddVd, UnknownDriveWithoutAnExistingArrayIsRefusedAndNothingSent)
{
    SimController sim(machineWith({{"drives", addVdUgood(2)}}));
    ASSERT_EQ(sim.manager()->refresh(), 0);
    Named drives({0, 7}); // slot 7 holds no drive
    VdAddRequest r;
    r.raidLevel = 1;
    r.stripe = 7;
    r.size = 1000;
    r.drives = &drives.list;
    EXPECT_EQ(sim.manager()->addVd(&r), -1);
    EXPECT_EQ(r.newVdId, nullptr);
    EXPECT_EQ(sim.count("0x04020000"), 0u);
    // A refused request must not leave a half-built configuration behind in the cache.
    EXPECT_EQ(cache(sim)->getCfgUnderConstruction(), nullptr);
    // A level addVd does not build.
    r.raidLevel = 33;
    // Both drives exist this time, so the level is the only reason left for the refusal.
    Named good({0, 1});
    r.drives = &good.list;
    EXPECT_EQ(sim.manager()->addVd(&r), -1);
    EXPECT_EQ(sim.count("0x04020000"), 0u);
}

// LDs 0 and 1 use their ids in every case, and the peer list always holds 2. In the first case 0
// and 1 are used, 2 is the peer's and 3 is pinned, so the answer is 4. With clusterPermitted 1 the
// peer list is ignored, and 2 becomes free unless pinned.
TEST(AddVdTargetIds, SkipsUsedPeerAndPinnedIds)
{
    Json drives = Json::array({drive(0, 0, "Onln"), drive(1, 1, "Onln")});
    Json arrays = Json::array({{{"ref", 0}, {"blocksPerDrive", 1000}, {"members", {0}}},
                               {{"ref", 1}, {"blocksPerDrive", 1000}, {"members", {1}}}});
    Json lds = Json::array();
    for (int t = 0; t < 2; ++t)
        lds.push_back({{"targetId", t}, {"raidLevel", 0}, {"drivesPerSpan", 1},
                       {"spans", Json::array({{{"startBlock", 0}, {"blocks", 1000}, {"arrayRef", t}}})}});
    // For the failing cases id is a placeholder that is never compared.
    struct Case {
        Json info;
        Json pinned;
        int status;
        int id;
    } cases[] = {
        {{{"maxLds", 8}, {"clusterPermitted", 2}, {"adpOpSnapshot", 1}}, {3}, 0, 4},
        {{{"maxLds", 8}, {"clusterPermitted", 1}, {"adpOpSnapshot", 1}}, {3}, 0, 2},  // no peer: 2 is free
        {{{"maxLds", 8}, {"clusterPermitted", 1}, {"adpOpSnapshot", 1}}, {2}, 0, 3},  // 2 pinned
        {{{"maxLds", 8}, {"clusterPermitted", 1}, {"adpOpSnapshot", 0}}, {2}, 0, 2},  // no snapshots: none pinned
        {{{"maxLds", 4}, {"clusterPermitted", 2}, {"adpOpSnapshot", 1}}, {3}, -1, -1}, // 0 to 3 all taken
        {{{"maxLds", 0}}, {3}, -1, -1},
    };
    for (const Case& c : cases) {
        SimController sim(machineWith({{"drives", drives}, {"arrays", arrays}, {"lds", lds}, {"info", c.info},
                                       {"peerTargetIds", {2}}, {"blockedTargetIds", c.pinned}}));
        ASSERT_EQ(sim.manager()->refresh(), 0);
        // Differs from every expected id, so a success that never wrote its result would show up.
        uint8_t id = 0xEE;
        EXPECT_EQ(cache(sim)->getAvailableTargetId(&id), c.status) << c.info.dump();
        if (c.status == 0) {
            EXPECT_EQ(id, c.id) << c.info.dump();
        }
    }
}

// Two questions are asked but only one fetch is recorded, so the second answer comes from what the
// first one stored. The trace is cleared after refresh(), which shows that the fetch happens on
// the first question.
TEST(AddVdTargetIds, ThePeerListIsReadOnce)
{
    SimController sim(machineWith({{"drives", Json::array()}, {"info", {{"clusterPermitted", 2}}},
                                   {"peerTargetIds", {0, 1}}}));
    ASSERT_EQ(sim.manager()->refresh(), 0);
    sim.clearTrace();
    EXPECT_TRUE(cache(sim)->isTargetIdAlreadyUsedOnAnotherNode(1));
    EXPECT_FALSE(cache(sim)->isTargetIdAlreadyUsedOnAnotherNode(2));
    auto lists = sim.requests("0x03010100");
    ASSERT_EQ(lists.size(), 2u); // the probe and the list, once
    EXPECT_EQ(SimController::length(lists[0]), 16u);
    EXPECT_EQ(SimController::mbox(lists[0]).substr(0, 2), "02");
}

// The new drives 3-5 and 6-8 as two spans of a spanned VD.
struct TwoSpansOfThree {
    // Needs a refreshed manager, since the drives are looked up by number: 3 + 3 * s + k runs from
    // 3 to 8. The inner lists are owned by members, and lists only points to them.
    explicit TwoSpansOfThree(SimController& sim) : lists(4)
    {
        for (int s = 0; s < 2; ++s) {
            members.emplace_back(new ArrayList<PhysicalDevice*>(4));
            for (int k = 0; k < 3; ++k)
                members.back()->add(sim.manager()->getPd(uint16_t(3 + 3 * s + k)));
            lists.add(members.back().get());
        }
    }
    SpanPdLists lists;
    std::vector<std::unique_ptr<ArrayList<PhysicalDevice*>>> members;
};

// The request sets neither level nor size. Level 5 and qualifier 3 come from the template VD, and
// each span takes its drives' full block count.
TEST(CreateSvd, TwoSpansOfThreeFromARaid5Template)
{
    Json drives = Json::array({drive(0, 0, "Onln", "SAS", "HDD", kAddVdBlocks), drive(1, 1, "Onln", "SAS", "HDD", kAddVdBlocks),
                               drive(2, 2, "Onln", "SAS", "HDD", kAddVdBlocks)});
    for (const auto& d : addVdUgood(6, 3))
        drives.push_back(d);
    SimController sim(machineWith(
        {{"drives", drives},
         {"arrays", Json::array({{{"ref", 0}, {"blocksPerDrive", kAddVdBlocks}, {"members", {0, 1, 2}}}})},
         {"lds", Json::array({{{"targetId", 0}, {"raidLevel", 5}, {"raidQualifier", 3}, {"drivesPerSpan", 3},
                               {"spans", Json::array({{{"startBlock", 0}, {"blocks", kAddVdBlocks}, {"arrayRef", 0}}})}}})}}));
    ASSERT_EQ(sim.manager()->refresh(), 0);
    ArrayList<VirtualDisk*>* vds = nullptr;
    ASSERT_EQ(sim.manager()->getVdList(&vds), 0);
    ASSERT_EQ(vds->getCount(), 1);
    TwoSpansOfThree spans(sim);
    VdAddRequest r;
    r.ioPolicy = 1;
    sim.clearTrace();
    ASSERT_EQ(sim.manager()->CreateSvd(vds->get(0), &spans.lists, &r), 0);
    // One record for each of the two new arrays plus one LD, 864 bytes. at(0) throws if nothing
    // was sent, which fails the test instead of reading past the end.
    EXPECT_EQ(SimController::length(sim.requests("0x04020000").at(0)), 32u + 2 * 288 + 256);
    const sim::Controller& m = sim.model();
    ASSERT_EQ(m.arrays.size(), 3u);
    EXPECT_EQ(m.arrays[1].blocksPerDrive, kAddVdBlocks);
    EXPECT_EQ(m.arrays[2].blocksPerDrive, kAddVdBlocks);
    ASSERT_EQ(m.lds.size(), 2u);
    const sim::LogicalDrive& ld = m.lds[1];
    EXPECT_EQ(ld.targetId, 1);
    EXPECT_EQ(ld.raidLevel, 5);
    EXPECT_EQ(ld.raidQualifier, 3);
    EXPECT_EQ(ld.drivesPerSpan, 3);
    ASSERT_EQ(ld.spans.size(), 2u);
    EXPECT_EQ(ld.spans[0].blocks, kAddVdBlocks);
    EXPECT_EQ(ld.spans[1].arrayRef, m.arrays[2].ref);
    // Drive 8 is the last member of the second span, so the state change reached the end of both
    // lists.
    EXPECT_EQ(sim.model().findDrive(8)->state, 0x18);
}

// The same machine as above but with a level 3 template; the drives and span lists are fit for
// use, so the level alone causes the refusal.
TEST(CreateSvd, ATemplateOfALevelThatCannotSpanIsRefusedAndTheUserTold)
{
    Json drives = Json::array({drive(0, 0, "Onln", "SAS", "HDD", kAddVdBlocks), drive(1, 1, "Onln", "SAS", "HDD", kAddVdBlocks),
                               drive(2, 2, "Onln", "SAS", "HDD", kAddVdBlocks)});
    for (const auto& d : addVdUgood(6, 3))
        drives.push_back(d);
    SimController sim(machineWith(
        {{"drives", drives},
         {"arrays", Json::array({{{"ref", 0}, {"blocksPerDrive", kAddVdBlocks}, {"members", {0, 1, 2}}}})},
         {"lds", Json::array({{{"targetId", 0}, {"raidLevel", 3}, {"drivesPerSpan", 3},
                               {"spans", Json::array({{{"startBlock", 0}, {"blocks", kAddVdBlocks}, {"arrayRef", 0}}})}}})}}));
    ASSERT_EQ(sim.manager()->refresh(), 0);
    ArrayList<VirtualDisk*>* vds = nullptr;
    ASSERT_EQ(sim.manager()->getVdList(&vds), 0);
    ASSERT_EQ(vds->getCount(), 1);
    TwoSpansOfThree spans(sim);
    VdAddRequest r;
    r.ioPolicy = 1;
    r.size = 2000; // an explicit size: each span's share depends on the level
    r.capacityLimit = ~0ull;
    sim.clearTrace();
    ::testing::internal::CaptureStdout();
    // EXPECT rather than ASSERT: a fatal failure would return here and leave stdout captured.
    EXPECT_EQ(sim.manager()->CreateSvd(vds->get(0), &spans.lists, &r), -1);
    const std::string out = ::testing::internal::GetCapturedStdout();
    // The message starts with a line break and has none at its end.
    EXPECT_EQ(out, "\nRaid level not of span type");
    EXPECT_TRUE(sim.requests("0x04020000").empty());
}

} // namespace
} // namespace quovarn::testing

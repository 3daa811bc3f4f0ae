// Virtual drives to be created: the stripe helpers, the accessors' rules,
// the levels the candidate drives allow and the sizes, against the
// simulated controller.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/DiskGroup.h"
#include "model/PhysicalDevice.h"
#include "model/UnConfiguredVd.h"
#include "tests/model/SimController.h"

namespace quovarn::testing {
namespace {

// Checks how a virtual drive is planned before it exists, from stripe arithmetic to the levels and
// sizes that a set of drives permits. The first tests need no drives; the later ones describe
// drives to SimController, refresh its manager and then build the object under test. For new
// drives, fill() follows the order the planning depends on: candidates, level, drives per span,
// then the span lists, after which validity and size are asked. Sizes are counted in blocks and
// rounded down to whole stripes on each drive. The last test plans on the free space of an
// existing disk group instead.
TEST(UnConfiguredVdStripes, StripeSizesInKib)
{
    // Code n from 1 to 13 stands for 2^(n-1) KiB, so 7 gives 64 and 13 gives 4096. Code 14 is past
    // the range and yields the largest 32-bit value, yet the call still returns 0, so callers
    // can't rely on the return value.
    const std::pair<uint8_t, uint32_t> cases[] = {{0, 0}, {1, 1}, {2, 2}, {7, 64}, {13, 4096}, {14, 0xFFFFFFFFu}};
    for (auto [code, kib] : cases) {
        uint32_t out = 7;
        EXPECT_EQ(UnConfiguredVd::getStripeSize(code, &out), 0);
        EXPECT_EQ(out, kib) << int(code);
    }
}

TEST(UnConfiguredVdStripes, MinimumSizeOneStripePerDataDrive)
{
    struct Case {
        uint64_t kib;
        uint16_t drives;
        uint8_t level;
        uint32_t stripe;
        uint8_t spans;
        int expected;
    } cases[] = {
        {192, 3, 0, 7, 1, 0},   {191, 3, 0, 7, 1, -1},  {128, 3, 5, 7, 1, 0},  {127, 3, 5, 7, 1, -1},
        {128, 4, 1, 7, 1, 0},   {127, 4, 32, 7, 2, -1}, {256, 6, 6, 7, 1, 0},  {255, 6, 6, 7, 1, -1},  {256, 8, 34, 7, 2, 0},
        {255, 8, 34, 7, 2, -1}, {2, 4, 0, 0, 1, 0},     {1, 4, 0, 0, 1, -1},   {1000, 2, 0, 14, 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnConfiguredVd::isGreaterThanMinVdSize(c.kib, c.drives, c.level, c.stripe, c.spans), c.expected)
            << c.kib << " " << c.drives << " " << int(c.level) << " " << c.stripe;
}

TEST(UnConfiguredVdStripes, MaskBy512And4096ByteBlocks)
{
    SimController sim(machineWith({{"drives", Json::array()}}));
    UnCfgdVdOnFreshPd vd(sim.ctrl(), 7, 0, 0, 0, 0, 0);
    uint64_t mask = 0;
    vd.getPdBlkSzMask(&mask, 512);
    // Stripe code 7 is 64 KiB, or 128 blocks of 512 bytes, so the low 7 bits are cleared. A block
    // size of 0 counts as 512; with 4096 bytes a stripe is 16 blocks and 4 bits are cleared.
    EXPECT_EQ(mask, ~uint64_t(0x7F));
    vd.getPdBlkSzMask(&mask, 0);
    EXPECT_EQ(mask, ~uint64_t(0x7F));
    vd.getPdBlkSzMask(&mask, 4096);
    EXPECT_EQ(mask, ~uint64_t(0x0F));
    EXPECT_EQ(1000u & mask, 992u);
}

TEST(UnConfiguredVdAccessors, NameDrivesPerSpanLevelAndDefaults)
{
    SimController sim(machineWith({{"drives", Json::array()}}));
    UnCfgdVdOnFreshPd vd(sim.ctrl(), 7, 1, 1, 2, 0, 1);
    uint8_t v = 0;
    EXPECT_EQ(vd.getRaidLevel(&v), 0);
    // 255 means that no level has been chosen yet.
    EXPECT_EQ(v, 255);
    EXPECT_EQ(vd.getPdPerSpan(&v), -1);
    EXPECT_EQ(vd.setName("fifteen-chars-x"), 0);
    EXPECT_EQ(vd.setName("sixteen-chars-xx"), -1);
    const char* name = nullptr;
    vd.getName(&name);
    // The refused 16-character name leaves the earlier one in place.
    EXPECT_STREQ(name, "fifteen-chars-x");
    for (auto [level, given, stored] : {std::tuple{1, 5, 4}, {32, 5, 4}, {32, 6, 6}, {5, 5, 5}}) {
        // The level must be set first, because setPdPerSpan rounds by it: 5 drives become 4 for
        // the mirrored levels 1 and 32, but stay 5 for level 5.
        vd.setRaidLevel(uint8_t(level));
        vd.setPdPerSpan(uint8_t(given));
        ASSERT_EQ(vd.getPdPerSpan(&v), 0);
        EXPECT_EQ(v, stored) << level << " " << given;
    }
    vd.setRlqMode();
    vd.getRlqMode(&v);
    EXPECT_EQ(v, 2);
    EXPECT_EQ(vd.setVdId(nullptr), -1);
    EXPECT_EQ(vd.getSpareCount(), 0);
    vd.getWritePolicy(&v);
    EXPECT_EQ(v, 1);
}

TEST(UnConfiguredVdAccessors, OemTwoForcesWriteBack)
{
    // The "oem" given here replaces the default 0 that machineWith puts in.
    SimController sim(machineWith({{"drives", Json::array()}, {"oem", 2}}));
    ASSERT_EQ(sim.manager()->refresh(), 0);
    UnCfgdVdOnFreshPd vd(sim.ctrl(), 7, 0, 1, 0, 0, 0);
    vd.setRaidLevel(5);
    // 9 is neither policy value, so a getter that writes nothing would be noticed.
    uint8_t w = 9;
    vd.getWritePolicy(&w);
    EXPECT_EQ(w, 0);
}

// A null list gives an empty vector. The list is not freed here; callers delete it themselves.
std::vector<uint8_t> levelsOf(ArrayList<uint8_t>* list)
{
    std::vector<uint8_t> v;
    for (uint16_t i = 0; list != nullptr && i < list->getCount(); ++i)
        v.push_back(list->get(i));
    return v;
}

// Fewest drives per span of levels 0, 1, 5, 17, 6, 32, 33, 34, 35 (most 32 each).
const char* const kPdsPerLevel = "01020202030203020402040206020802020203020302";

TEST(UnCfgdVdOnFreshPdLevels, InterfaceMixForbiddenCountsOneInterface)
{
    // Two SAS and two SATA rotating drives, interfaces may not mix: a
    // usable total of 2 allows the levels of two drives only.
    Json d = Json::array({drive(0, 0, "UGood", "SAS"), drive(1, 1, "UGood", "SAS"), drive(2, 2, "UGood", "SATA"),
                          drive(3, 3, "UGood", "SATA")});
    for (int mix : {0, 1}) {
        SimController sim(machineWith({{"drives", d}, {"info", {{"pdMixAllowMixInLd", mix}, {"pdsPerRaidLevel", kPdsPerLevel}}}}));
        ASSERT_EQ(sim.manager()->refresh(), 0);
        UnCfgdVdOnFreshPd vd(sim.ctrl(), 7, 0, 0, 0, 0, 0);
        ArrayList<PhysicalDevice*>* candidates = nullptr;
        ASSERT_EQ(vd.getConfigurablePdList(&candidates), 0);
        // The mixing rule doesn't shorten the candidate list; it takes effect when the levels are
        // worked out.
        EXPECT_EQ(candidates->getCount(), 4);
        ArrayList<uint8_t>* levels = nullptr;
        ASSERT_EQ(vd.getPossibleRaidLevels(&levels, 0), 0);
        // The order of the levels is part of the check. Without mixing, just two of the four
        // drives count, which drops 5, 6 and 32.
        EXPECT_EQ(levelsOf(levels), mix ? (std::vector<uint8_t>{0, 1, 5, 6, 36, 32}) : (std::vector<uint8_t>{0, 1, 36}));
        delete levels;
        levels = nullptr;
        // SSDs only, on rotating drives: no level.
        EXPECT_EQ(vd.getPossibleRaidLevels(&levels, 1), -1);
        // On failure no list is handed out, so there is nothing to delete.
        EXPECT_EQ(levels, nullptr);
    }
}

TEST(UnCfgdVdOnFreshPdLevels, NoCandidatesNoList)
{
    // The single drive is already online, hence no candidate.
    SimController sim(machineWith({{"drives", Json::array({drive(0, 0, "Onln")})}}));
    ASSERT_EQ(sim.manager()->refresh(), 0);
    UnCfgdVdOnFreshPd vd(sim.ctrl(), 7, 0, 0, 0, 0, 0);
    ArrayList<PhysicalDevice*>* candidates = nullptr;
    EXPECT_EQ(vd.getConfigurablePdList(&candidates), -1);
    ArrayList<uint8_t>* levels = nullptr;
    EXPECT_EQ(vd.getPossibleRaidLevels(&levels, 0), -1);
    EXPECT_FALSE(vd.canAddPdToSpan(sim.manager()->getPd(uint16_t(0))));
}

struct Fresh {
    UnCfgdVdOnFreshPd vd;
    SpanPdLists spans{4};
    // Owns the drive lists, while spans holds plain pointers to them. A Fresh must therefore
    // outlive each use of its spans.
    std::vector<std::unique_ptr<ArrayList<PhysicalDevice*>>> lists;
    explicit Fresh(::Controller* c) : vd(c, 7, 0, 0, 0, 0, 0) {}
};

void fill(SimController& sim, Fresh& f, uint8_t level, const std::vector<std::vector<int>>& spans)
{
    ArrayList<PhysicalDevice*>* candidates = nullptr;
    // A failing ASSERT leaves just this helper, not the calling test, which goes on with a
    // half-filled object.
    ASSERT_EQ(f.vd.getConfigurablePdList(&candidates), 0);
    f.vd.setRaidLevel(level);
    // Takes the size of the first span for all of them, so spans must not be empty and should have
    // equal lengths.
    f.vd.setPdPerSpan(uint8_t(spans[0].size()));
    *f.vd.getSpanPdLists() = &f.spans;
    for (const auto& ids : spans) {
        f.lists.emplace_back(new ArrayList<PhysicalDevice*>(4));
        // The list joins the spans while still empty, so each check below sees the drives picked
        // so far.
        f.spans.add(f.lists.back().get());
        for (int id : ids) {
            PhysicalDevice* pd = sim.manager()->getPd(uint16_t(id));
            EXPECT_TRUE(f.vd.isPdMixAllowed(pd)) << id;
            EXPECT_TRUE(f.vd.canAddPdToSpan(pd)) << id;
            f.lists.back()->add(pd);
        }
    }
}

// The index serves as device ID and slot alike; machineWith describes an enclosure with 8 slots.
Json ugoodDrives(int n, uint64_t blocks)
{
    Json d = Json::array();
    for (int i = 0; i < n; ++i)
        d.push_back(drive(i, i, "UGood", "SAS", "HDD", blocks));
    return d;
}

TEST(UnCfgdVdOnFreshPdSizes, MaximumConfigurableAndValidity)
{
    SimController sim(machineWith({{"drives", ugoodDrives(8, 2097152)}, {"info", {{"adpOp2UnevenSpans", 0}}}}));
    ASSERT_EQ(sim.manager()->refresh(), 0);
    struct Case {
        uint8_t level;
        std::vector<std::vector<int>> spans;
        uint64_t max;
        uint64_t requested, configured;
    } cases[] = {
        {0, {{0, 1, 2}}, 3 * 2097152ull, 1000, 3 * 256},        // 333 per drive: 2 stripes
        {1, {{0, 1}}, 2097152ull, 1000, 896},                     // 1000 per drive: 7 stripes
        {5, {{0, 1, 2, 3}}, 3 * 2097152ull, 3000, 3 * 896},      // 1000 per data drive
        {6, {{0, 1, 2, 3}}, 2 * 2097152ull, 1000, 2 * 384},
        {33, {{0, 1, 2}, {3, 4, 5}}, 4 * 2097152ull, 4000, 2 * 2 * 1000 & ~0ull}, // (2000 / 2) per drive = 1000 -> 896
    };
    // Replaces the unrounded figure in the table: 4000 blocks over 2 spans of 2 data drives are
    // 1000 per drive, rounded down to 7 stripes of 128 = 896, so 4 * 896 = 3584.
    cases[4].configured = 2 * 2 * 896;
    for (const Case& c : cases) {
        Fresh f(sim.ctrl());
        fill(sim, f, c.level, c.spans);
        bool valid = false;
        ASSERT_EQ(f.vd.isSpanConfigValid(&valid), 0);
        EXPECT_TRUE(valid);
        uint64_t max = 0;
        ASSERT_EQ(f.vd.getMaxVdSize(&max), 0);
        EXPECT_EQ(max, c.max) << int(c.level);
        // The maximum survives rounding unchanged, since 2097152 is a whole number of 128-block
        // stripes (16384).
        f.vd.setSize(max);
        uint64_t size = 0;
        ASSERT_EQ(f.vd.getConfigurableSize(&size), 0);
        EXPECT_EQ(size, max);
        ASSERT_EQ(f.vd.isSizeValid(&valid), 0);
        EXPECT_TRUE(valid);
        f.vd.setSize(c.requested);
        ASSERT_EQ(f.vd.getConfigurableSize(&size), 0);
        EXPECT_EQ(size, c.configured) << int(c.level);
        // One block more than the maximum must be refused.
        f.vd.setSize(max + 1);
        EXPECT_EQ(f.vd.isSizeValid(&valid), -1);
    }
}

TEST(UnCfgdVdOnFreshPdSizes, Level17WithASmallerSizeAndOddMirrorSpans)
{
    SimController sim(machineWith({{"drives", ugoodDrives(4, 2097152)}, {"info", {{"adpOp2UnevenSpans", 0}}}}));
    ASSERT_EQ(sim.manager()->refresh(), 0);
    Fresh f(sim.ctrl());
    fill(sim, f, 17, {{0, 1, 2}});
    f.vd.setSize(1000);
    uint64_t size = 0;
    EXPECT_EQ(f.vd.computeVdSize(&size, 1000), -1);

    Fresh odd(sim.ctrl());
    // Filled as level 0 because setPdPerSpan would round 3 down to 2 for level 1; changing the
    // level afterwards leaves an odd mirror span. The drives are also in f, which shows that a
    // selection belongs to its own object.
    fill(sim, odd, 0, {{0, 1, 2}});
    odd.vd.setRaidLevel(1);
    // Starts as true so that the check below proves the call wrote false.
    bool valid = true;
    EXPECT_EQ(odd.vd.isSpanConfigValid(&valid), -1);
    EXPECT_FALSE(valid);
}

TEST(UnCfgdVdOnFreeSpOnPdLevels, MirrorOverTwoSpansIsRaid10UnlessEnhanced)
{
    for (int enhanced : {0, 1}) {
        Json m = machineWith(
            {{"drives", Json::array({drive(0, 0, "Onln"), drive(1, 1, "Onln"), drive(2, 2, "Onln"), drive(3, 3, "Onln")})},
             {"arrays", Json::array({{{"ref", 0}, {"blocksPerDrive", 2000000}, {"members", {0, 1}}},
                                     {{"ref", 1}, {"blocksPerDrive", 2000000}, {"members", {2, 3}}}})},
             {"lds", Json::array({{{"targetId", 0}, {"raidLevel", 1}, {"drivesPerSpan", 2},
                                   {"spans", Json::array({{{"startBlock", 0}, {"blocks", 1000}, {"arrayRef", 0}},
                                                          {{"startBlock", 0}, {"blocks", 1000}, {"arrayRef", 1}}})}}})},
             {"info", {{"adpOp2UnevenSpans", enhanced}}}});
        SimController sim(m);
        ASSERT_EQ(sim.manager()->refresh(), 0);
        ArrayList<DiskGroup*>* dgs = nullptr;
        ASSERT_EQ(sim.manager()->getDiskGroupList(&dgs), 0);
        UnCfgdVdOnFreeSpOnPd vd(sim.ctrl(), 7, 0, 0, 0, 0, dgs->get(0), 0);
        EXPECT_EQ(vd.hasVd(), 0);
        ArrayList<uint8_t>* levels = nullptr;
        ASSERT_EQ(vd.getPossibleRaidLevels(&levels, 0), 0);
        // The existing arrays fix the layout, so one level remains: 32 for a mirror over two
        // spans, or 1 when enhanced.
        EXPECT_EQ(levelsOf(levels), (std::vector<uint8_t>{uint8_t(enhanced ? 1 : 32)}));
        delete levels;
        uint8_t level = 0;
        // No setRaidLevel call came before, unlike for new drives, where the level reads 255 until
        // it is set.
        vd.getRaidLevel(&level);
        EXPECT_EQ(level, enhanced ? 1 : 32);
        EXPECT_EQ(UnCfgdVdOnFreeSpOnPd::create(nullptr, dgs->get(0)), nullptr);
        EXPECT_EQ(UnCfgdVdOnFreeSpOnPd::create(sim.ctrl(), nullptr), nullptr);
    }
}

} // namespace
} // namespace quovarn::testing

// The automatic configuration against the simulated firmware: grouping of
// the free drives, the LD of each group and the commit.

#include <gtest/gtest.h>

#include <memory>

#include "cvfdata/CfgView.h"
#include "cvfdata/CvfRequest.h"
#include "cvfdata/RmDataCvf.h"
#include "cvfdata/records/KrConfig.h"
#include "model/Adapter.h"
#include "tests/model/SimController.h"

namespace quovarn::testing {
namespace {

constexpr uint64_t kAutoBlocks = 2097152;

Json drives(int n, uint64_t blocks = kAutoBlocks)
{
    Json d = Json::array();
    for (int i = 0; i < n; ++i)
        d.push_back(drive(i, i, "UGood", "SAS", "HDD", blocks));
    return d;
}

RmDataCvf* autoRmData(SimController& sim) { return static_cast<RmDataCvf*>(sim.manager()->getRmData()); }

struct AutoRun {
    std::unique_ptr<uint8_t[]> record{new uint8_t[kAutoConfigRecordSize]()};
    int status = 0;
    const KrConfigHeader* header() const { return reinterpret_cast<const KrConfigHeader*>(record.get()); }
    CfgView view() const { return CfgView{record.get(), false}; }
    const KrLdRecord* ld(uint16_t i) const { return reinterpret_cast<const KrLdRecord*>(view().ld(i)); }
};

void run(SimController& sim, AutoRun& r, uint8_t mode, uint8_t security = 0, uint8_t protection = 0)
{
    ASSERT_EQ(sim.manager()->refresh(), 0);
    r.status = sim.manager()->createAutoConfig(r.record.get(), mode, security, protection);
}

// The LDs need the controller's default policies.
bool defaultsReadable(SimController& sim)
{
    Adapter* adapter = nullptr;
    uint8_t v = 0;
    return sim.manager()->getAdapter(&adapter) == 0 && adapter->getDefaultStrpSz(&v) == 0 &&
           adapter->getDefaultRdPolicy(&v) == 0 && adapter->getDefaultWrPolicy(&v) == 0 &&
           adapter->getDefaultWriteCacheBadBBU(&v) == 0;
}

std::vector<uint16_t> membersOf(const AutoRun& r, uint16_t a)
{
    std::vector<uint16_t> ids;
    const CfgView v = r.view();
    for (uint16_t k = 0; k < v.driveCount(v.array(a)); ++k)
        ids.push_back(le16(v.drive(v.array(a), k)));
    return ids;
}

TEST(AutoConfig, RedundantThreeEqualDrivesMakeOneRaid5)
{
    SimController sim(machineWith({{"drives", drives(3)}, {"info", {{"raidLevel6", 0}, {"raidLevel5", 1}}}}));
    AutoRun r;
    run(sim, r, 1);
    ASSERT_EQ(r.header()->arrayCount, 1);
    EXPECT_EQ(membersOf(r, 0), (std::vector<uint16_t>{0, 1, 2}));
    EXPECT_EQ(le64(r.view().array(0)), kAutoBlocks);
    EXPECT_EQ(r.view().arrayRef(r.view().array(0)), 0);
    if (!defaultsReadable(sim))
        GTEST_SKIP() << "the controller's default policies are not readable here";
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.header()->ldCount, 1);
    EXPECT_EQ(r.header()->size, 32u + 288 + 256);
    EXPECT_EQ(r.ld(0)->primaryRaidLevel, 5);
    EXPECT_EQ(r.ld(0)->raidLevelQualifier, 3);
    EXPECT_EQ(r.ld(0)->numDrivesPerSpan, 3);
    EXPECT_EQ(r.ld(0)->span[0].numBlocks, kAutoBlocks); // 2 x s over two data drives
    EXPECT_EQ(autoRmData(sim)->commitAutoConfig(r.record.release()), 0);
    ASSERT_EQ(sim.model().lds.size(), 1u);
    EXPECT_EQ(sim.model().lds[0].raidLevel, 5);
    EXPECT_EQ(sim.model().findDrive(2)->state, 0x18);
}

TEST(AutoConfig, Raid0OfFourDrivesUpToTheArrayLimit)
{
    SimController sim(machineWith({{"drives", drives(4)}, {"info", {{"maxArms", 4}}}}));
    AutoRun r;
    run(sim, r, 0);
    ASSERT_EQ(r.header()->arrayCount, 1);
    EXPECT_EQ(membersOf(r, 0), (std::vector<uint16_t>{0, 1, 2, 3}));
    if (!defaultsReadable(sim))
        GTEST_SKIP() << "the controller's default policies are not readable here";
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.header()->ldCount, 1);
    EXPECT_EQ(r.ld(0)->primaryRaidLevel, 0);
    EXPECT_EQ(r.ld(0)->numDrivesPerSpan, 4);
    EXPECT_EQ(r.ld(0)->span[0].numBlocks, kAutoBlocks);
}

TEST(AutoConfig, GroupingRules)
{
    struct Case {
        const char* name;
        Json drives;
        Json info;
        uint8_t mode, security;
        std::vector<std::vector<uint16_t>> arrays;
    } cases[] = {
        {"sizes differ: one array each, two passes",
         Json::array({drive(0, 0, "UGood", "SAS", "HDD", kAutoBlocks), drive(1, 1, "UGood", "SAS", "HDD", 2 * kAutoBlocks)}),
         Json::object(), 0, 0, {{0}, {1}}},
        {"neither RAID 5 nor 6: a mirror, the third drive dropped", drives(3),
         {{"raidLevel5", 0}, {"raidLevel6", 0}}, 1, 0, {{0, 1}}},
        {"online, foreign and spare drives stay out",
         Json::array({drive(0, 0, "Onln"), drive(1, 1, "UGood"), drive(2, 2, "HSP"),
                      {{"deviceId", 3}, {"enclosure", 252}, {"slot", 3}, {"state", "UGood"}, {"foreign", true},
                       {"rawBlocks", 2000000}},
                      drive(4, 4, "UGood")}),
         Json::object(), 0, 0, {{1, 4}}},
        {"media may not mix", Json::array({drive(0, 0, "UGood", "SAS", "HDD"), drive(1, 1, "UGood", "SAS", "SSD"),
                                           drive(2, 2, "UGood", "SAS", "HDD")}),
         Json::object(), 0, 0, {{0, 2}, {1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json m = machineWith({{"drives", c.drives}, {"info", c.info}});
        if (std::string(c.name).rfind("online", 0) == 0) {
            m["controllers"][0]["arrays"] = Json::array({{{"ref", 0}, {"blocksPerDrive", 1000}, {"members", {0}}}});
            m["controllers"][0]["lds"] = Json::array(
                {{{"targetId", 0}, {"raidLevel", 0}, {"drivesPerSpan", 1},
                  {"spans", Json::array({{{"startBlock", 0}, {"blocks", 1000}, {"arrayRef", 0}}})}}});
        }
        SimController sim(m);
        AutoRun r;
        run(sim, r, c.mode, c.security);
        ASSERT_EQ(r.header()->arrayCount, c.arrays.size());
        for (uint16_t a = 0; a < r.header()->arrayCount; ++a)
            EXPECT_EQ(membersOf(r, a), c.arrays[a]) << a;
    }
}

TEST(AutoConfig, LdStepsOnTheGroupedArrayAndTheCommit)
{
    // The LD steps driven one by one on the record the grouping built.
    SimController sim(machineWith({{"drives", drives(3)}, {"info", {{"raidLevel6", 0}, {"raidLevel5", 1}}}}));
    AutoRun r;
    run(sim, r, 1);
    ASSERT_EQ(r.header()->arrayCount, 1);
    // Where the controller's defaults are readable the run has added the LD
    // already; take it off to drive the steps again on the grouped array.
    reinterpret_cast<KrConfigHeader*>(r.record.get())->ldCount = 0;
    auto info = std::make_unique<uint8_t[]>(2488);
    ASSERT_EQ(sendDcmd(sim.ctrl(), 0x01010000, Mailbox(), info.get(), 0), 0);
    uint8_t level = 0xEE;
    uint64_t raid0 = 0, redundant = 0;
    const int target = autoRmData(sim)->GetNextLdParams(r.record.get(), info.get(), &level, &raid0, &redundant);
    EXPECT_EQ(target, 0);
    EXPECT_EQ(level, 5);
    EXPECT_EQ(raid0, 3 * kAutoBlocks);
    EXPECT_EQ(redundant, 2 * kAutoBlocks);
    ASSERT_EQ(autoRmData(sim)->AddLogicalDrive(r.record.get(), uint8_t(target), level, 3, 7, 0, 0x0D, 2, 0, 0, redundant, 0,
                                           0xFE, 0),
              0);
    EXPECT_EQ(r.header()->ldCount, 1);
    EXPECT_EQ(r.ld(0)->raidLevelQualifier, 3);
    EXPECT_EQ(r.ld(0)->span[0].numBlocks, kAutoBlocks);
    EXPECT_EQ(r.ld(0)->span[0].arrayRef, 0);
    // The next LD has no array left.
    EXPECT_EQ(autoRmData(sim)->GetNextLdParams(r.record.get(), info.get(), &level, &raid0, &redundant), -1);
    auto* h = const_cast<KrConfigHeader*>(r.header());
    h->arrayRecordSize = 288;
    h->ldRecordSize = 256;
    h->spareRecordSize = 40;
    h->size = 32 + 288 + 256;
    sim.clearTrace();
    EXPECT_EQ(autoRmData(sim)->commitAutoConfig(r.record.release()), 0);
    EXPECT_EQ(SimController::length(sim.requests("0x04020000").at(0)), 32u + 288 + 256);
    ASSERT_EQ(sim.model().lds.size(), 1u);
    EXPECT_EQ(sim.model().lds[0].raidLevel, 5);
    EXPECT_EQ(sim.model().lds[0].defaultCache, 0x0D);
    EXPECT_EQ(sim.model().findDrive(1)->state, 0x18);
}

TEST(AutoConfig, AtTheLdLimitNothingIsAdded)
{
    Json m = machineWith({{"drives", Json::array({drive(0, 0, "Onln"), drive(1, 1, "UGood")})},
                          {"arrays", Json::array({{{"ref", 0}, {"blocksPerDrive", 1000}, {"members", {0}}}})},
                          {"lds", Json::array({{{"targetId", 0}, {"raidLevel", 0}, {"drivesPerSpan", 1},
                                                {"spans", Json::array({{{"startBlock", 0}, {"blocks", 1000},
                                                                        {"arrayRef", 0}}})}}})},
                          {"info", {{"maxLds", 1}}}});
    SimController sim(m);
    AutoRun r;
    run(sim, r, 0);
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.header()->ldCount, 0);
    EXPECT_EQ(sim.count("0x04020000"), 0u);
}

} // namespace
} // namespace quovarn::testing

// The SSD-caching switch of a VD (the operation the VD property command
// uses) against the in-process simulator: the pool is read, changed and
// written whole, and refused changes write nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/vdcreate/AddVDCp.h"
#include "tests/model/SimController.h"

namespace quovarn::testing {
namespace {

// Exercises enblDsblSSDCaching through a fixture that refreshes a simulated controller and
// publishes its manager in the static currentRaidManager before the test body runs. Results are
// checked through the return value, the description, the 0x03100100 records in the trace and, for
// accepted changes, the associations held by the simulator's model. An accepted change carries
// over to the next call in the same test, so call order matters there, while each test starts from
// a new machine.
constexpr uint64_t kGiB = 2097152;

Json vd(int target, uint64_t start, int ref = 0)
{
    return Json{{"targetId", target}, {"sequence", 1}, {"raidLevel", 1}, {"drivesPerSpan", 2},
                {"spans", Json::array({Json{{"startBlock", start}, {"blocks", kGiB}, {"arrayRef", ref}}})}};
}

// VDs 0, 1 and 2 on drives 0 and 1; the cache VD 3 on drive 2 caches 0 and 1.
Json cacheMachine()
{
    // Starts as a two-drive RAID 1 VD on array 1; the level and drive count are then overridden
    // because that array has a single member.
    Json cache = vd(3, 0, 1);
    cache["raidLevel"] = 0;
    cache["drivesPerSpan"] = 1;
    cache["sscType"] = 1;
    cache["associations"] = Json::array({0, 1});
    // VDs 0, 1 and 2 start at 0, 1 and 2 times kGiB and are kGiB long, so they end at 3 * kGiB,
    // within array 0's 4 * kGiB.
    Json arrays = Json::array(
        {Json{{"ref", 0}, {"blocksPerDrive", 4 * kGiB}, {"members", Json::array({Json{{"deviceId", 0}, {"sequence", 1}}, Json{{"deviceId", 1}, {"sequence", 1}}})}},
         Json{{"ref", 1}, {"blocksPerDrive", 4 * kGiB}, {"members", Json::array({Json{{"deviceId", 2}, {"sequence", 1}}})}}});
    return machineWith({{"drives", Json::array({drive(0, 0, "Onln", "SAS", "HDD", 8 * kGiB), drive(1, 1, "Onln", "SAS", "HDD", 8 * kGiB),
                                                drive(2, 2, "Onln", "SATA", "SSD", 8 * kGiB)})},
                        {"arrays", arrays},
                        {"lds", Json::array({vd(0, 0), vd(1, kGiB), vd(2, 2 * kGiB), cache})},
                        {"info", {{"maxConfigurableSscSize", 512}, {"vdOpSscAssociation", 1}}}});
}

struct Probe : AddVDCp {
    std::string description() const { return *descriptionText; }
};

class CachePool : public ::testing::Test {
protected:
    CachePool() : sim(cacheMachine())
    {
        // EXPECT rather than ASSERT, since gtest's fatal assertions cannot be used in a
        // constructor.
        EXPECT_EQ(sim.manager()->refresh(), 0);
        MWCliRootCp::currentRaidManager = sim.manager();
    }
    // The body runs before the members are destroyed, so the static pointer is cleared while sim
    // still exists.
    ~CachePool() override { MWCliRootCp::currentRaidManager = nullptr; }

    // The records written since the last clearTrace.
    std::vector<std::string> writes() const
    {
        std::vector<std::string> v;
        for (const auto& line : sim.linesWith("cvfdata dcmd=0x03100100 bytes="))
            v.push_back(line.substr(line.find("bytes=") + 6));
        return v;
    }
    std::vector<int> pool() { return sim.model().findLd(3)->fields["associations"].get<std::vector<int>>(); }

    SimController sim;
    Probe processor;
};

TEST_F(CachePool, EnablingAddsTheVdAndDisablingTheLastWritesAnEmptyList)
{
    sim.clearTrace();
    ASSERT_EQ(processor.enblDsblSSDCaching(2, true, nullptr, 3), 0) << processor.description();
    // The first byte matches the record's length: 0x12 is 18 bytes with three VDs in the pool, and
    // the empty list below is 0x0f, 15 bytes.
    EXPECT_EQ(writes(), (std::vector<std::string>{"120000000300000000000000010200000000"}));
    EXPECT_EQ(pool(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(SimController::mbox(sim.requests("0x03100200").at(0)).substr(0, 2), "03");

    // Removes the first, the last and then the only entry: {0, 1, 2} becomes {1, 2}, {1} and
    // finally empty.
    for (int target : {0, 2, 1})
        ASSERT_EQ(processor.enblDsblSSDCaching(static_cast<uint8_t>(target), false, nullptr, 3), 0)
            << target << processor.description();
    EXPECT_EQ(writes().back(), "0f0000000000000000000000000000");
    EXPECT_TRUE(pool().empty());
}

TEST_F(CachePool, RefusedChangesWriteNothing)
{
    // Refusals leave the pool at {0, 1}, so the cases do not affect one another.
    const struct {
        uint8_t target;
        bool enable;
        const char* description;
    } cases[] = {
        {1, true, "SSD Caching is already enabled"},
        {2, false, "SSD Caching is not enabled for this VD."},
        {3, true, "VD is part of Cache pool"},
        {9, true, "Invalid VD Number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        sim.clearTrace();
        EXPECT_EQ(processor.enblDsblSSDCaching(c.target, c.enable, nullptr, 3), -1);
        EXPECT_EQ(processor.description(), c.description);
        EXPECT_TRUE(writes().empty());
    }
    // No cache VD of that target id: nothing to read or write.
    sim.clearTrace();
    EXPECT_EQ(processor.enblDsblSSDCaching(2, true, nullptr, 7), -1);
    EXPECT_EQ(processor.description(), "Could not associate VD to cache pool");
    EXPECT_EQ(sim.count("0x03100200"), 0u);
    // Disabling on an empty pool.
    for (int target : {0, 1})
        ASSERT_EQ(processor.enblDsblSSDCaching(static_cast<uint8_t>(target), false, nullptr, 3), 0);
    // Drops the writes of the two successful removals, so that the check below sees the refused
    // call alone.
    sim.clearTrace();
    EXPECT_EQ(processor.enblDsblSSDCaching(0, false, nullptr, 3), -1);
    EXPECT_EQ(processor.description(), "Invalid VD Number.");
    EXPECT_TRUE(writes().empty());
}

} // namespace
} // namespace quovarn::testing

// The drive-selection rules of the manager over a simulated configuration.

#include <gtest/gtest.h>

#include "model/PhysicalDevice.h"
#include "tests/model/SimController.h"

namespace quovarn::testing {
namespace {

Json rulesMachine(const Json& info = Json::object())
{
    Json drives = Json::array({drive(0, 0, "Onln"), drive(1, 1, "Onln"), drive(2, 2, "UGood", "SAS", "HDD", 3000000),
                               drive(3, 3, "UGood", "SAS", "HDD", 1000000), drive(4, 4, "UGood"), drive(5, 5, "UGood"),
                               drive(6, 6, "UBad"), drive(7, 7, "UGood", "SATA", "SSD")});
    return machineWith(
        {{"info", info},
         {"drives", drives},
         {"arrays", Json::array({{{"ref", 0}, {"blocksPerDrive", 1000000}, {"members", {0, 1}}}})},
         {"lds", Json::array({{{"targetId", 0}, {"raidLevel", 1}, {"drivesPerSpan", 2},
                               {"spans", Json::array({{{"startBlock", 0}, {"blocks", 1000000}, {"arrayRef", 0}}})}}})}});
}

struct SpanCase {
    const char* name;
    std::vector<std::vector<int>> spans; // device ids; -1 a null span
    uint8_t unequalAllowed;
    int expected;
};

TEST(SelectionRules, ValidatePdListsResultCodes)
{
    SimController sim(rulesMachine());
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    DiskGroup* dg = reinterpret_cast<DiskGroup*>(1);
    EXPECT_EQ(rm->validatePdLists(nullptr, &dg, 0), PDLIST_NULL_LIST);

    const std::vector<SpanCase> cases = {
        {"no span", {}, 0, PDLIST_EMPTY},
        {"a span without drives", {{2}, {}}, 0, PDLIST_EMPTY},
        {"a null span", {{2}, {-1}}, 0, PDLIST_NULL_LIST},
        {"spans of 2 and 1 drives", {{2, 3}, {4}}, 0, PDLIST_UNEQUAL_SPANS},
        {"spans of 2 and 1 drives, unequal allowed", {{2, 3}, {4}}, 1, PDLIST_OK},
        {"an unconfigured bad drive", {{2, 6}}, 0, PDLIST_BAD_DRIVE},
        {"new and configured drives", {{2, 0}}, 0, PDLIST_MIXED_NEW_AND_CONFIGURED},
        {"new drives", {{2, 3}, {4, 5}}, 0, PDLIST_OK},
        {"configured drives, span differs from the array", {{0}}, 0, PDLIST_SPAN_MISMATCH},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ArrayList<ArrayList<PhysicalDevice*>*> spans(4);
        for (const auto& ids : c.spans) {
            if (ids.size() == 1 && ids[0] == -1) {
                spans.add(nullptr);
                continue;
            }
            auto* span = new ArrayList<PhysicalDevice*>(4);
            for (int id : ids)
                span->add(rm->getPd(static_cast<uint16_t>(id)));
            spans.add(span);
        }
        dg = reinterpret_cast<DiskGroup*>(1);
        EXPECT_EQ(rm->validatePdLists(&spans, &dg, c.unequalAllowed), c.expected);
        if (c.expected == PDLIST_OK) {
            EXPECT_EQ(dg, nullptr); // new drives: no disk group
        }
        for (uint16_t i = 0; i < spans.getCount(); ++i)
            delete spans.get(i);
    }
}

TEST(SelectionRules, ConfigurableDrivesAndMixing)
{
    SimController sim(rulesMachine());
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    auto ids = [](ArrayList<PhysicalDevice*>* l) {
        std::vector<uint16_t> v;
        for (uint16_t i = 0; i < l->getCount(); ++i) {
            uint16_t id = 0;
            l->get(i)->getDeviceId(&id);
            v.push_back(id);
        }
        return v;
    };
    ArrayList<PhysicalDevice*>* list = nullptr;
    ASSERT_EQ(rm->getConfigurablePdList(&list, false), 0);
    std::vector<uint16_t> all = ids(list);
    EXPECT_EQ(all.front(), 3); // the smallest first
    EXPECT_EQ(all.back(), 2);  // the largest last
    EXPECT_EQ(all.size(), 5u);  // 2, 3, 4, 5, 7: not the bad drive
    delete list;
    ASSERT_EQ(rm->getConfigurablePdList(&list, true), 0);
    EXPECT_EQ(ids(list), (std::vector<uint16_t>{7}));
    delete list;

    // The first refreshed controller of the run leaves media mixing off.
    EXPECT_TRUE(rm->isPdMixAllowed(rm->getPd(uint16_t(2)), rm->getPd(uint16_t(4))));
    EXPECT_FALSE(rm->isPdMixAllowed(rm->getPd(uint16_t(2)), rm->getPd(uint16_t(7))));
    ArrayList<PhysicalDevice*> group(4);
    group.add(rm->getPd(uint16_t(4)));
    EXPECT_TRUE(rm->isPdCompatible(rm->getPd(uint16_t(2)), &group));
    group.add(rm->getPd(uint16_t(7)));
    EXPECT_FALSE(rm->isPdCompatible(rm->getPd(uint16_t(2)), &group));
    ArrayList<PhysicalDevice*> empty(1);
    EXPECT_TRUE(rm->isPdCompatible(rm->getPd(uint16_t(2)), &empty));
}

TEST(SelectionRules, CreationAtTheVirtualDriveMaximum)
{
    SimController sim(rulesMachine({{"maxLds", 1}}));
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    bool canCreate = true;
    bool notPi = true;
    EXPECT_EQ(rm->canCreateVdOnFreshPds(&canCreate, &notPi), 26);
    EXPECT_FALSE(canCreate);
    EXPECT_FALSE(notPi);

    SimController room(rulesMachine({{"maxLds", 64}}));
    RaidManager* rm2 = room.manager();
    ASSERT_EQ(rm2->refresh(), 0);
    EXPECT_EQ(rm2->canCreateVdOnFreshPds(&canCreate, &notPi), 0);
    EXPECT_TRUE(canCreate);
}

TEST(SelectionRules, RefreshWithoutAControllerElementCachesNothing)
{
    Json m = rulesMachine();
    SimController sim(m);
    RaidManager* rm = sim.manager();
    // A drive list that cannot be read: no snapshot, lookups go to the source.
    sim.model().faults.push_back(sim::Fault{});
    sim.model().faults.back().opcode = 0x02010000;
    sim.model().faults.back().status = 0x0C;
    EXPECT_EQ(rm->refresh(), 0x0C);
    ArrayList<VirtualDisk*>* vds = nullptr;
    EXPECT_EQ(rm->getVdList(&vds), -1);
    EXPECT_EQ(rm->getPd(uint16_t(2)), nullptr);
    sim.model().faults.clear();
    EXPECT_EQ(rm->refresh(), 0);
    EXPECT_NE(rm->getPd(uint16_t(2)), nullptr);
}

} // namespace
} // namespace quovarn::testing

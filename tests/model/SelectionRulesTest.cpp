// The drive-selection rules of the manager over a simulated configuration.

#include <gtest/gtest.h>

#include "model/Array.h"
#include "model/EnclSlotId.h"
#include "model/PhysicalDevice.h"
#include "tests/model/SimController.h"

namespace quovarn::testing {
namespace {

// Drives 0 and 1 form array 0, which its RAID 1 virtual drive fills completely. The rest belong to
// no array: 2 is the largest and 3 the smallest of the good ones, 6 is bad, and 7 is the only SATA
// SSD. The info argument sets controller limits such as maxLds.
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

// One call of validatePdLists. Each inner vector is a span: {} becomes an empty list, while a lone
// -1 becomes a null pointer in the outer list, and the two give different codes.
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
    // The value 1 is a marker that is never dereferenced. It makes a null written by the call
    // distinguishable from a pointer left alone.
    DiskGroup* dg = reinterpret_cast<DiskGroup*>(1);
    EXPECT_EQ(rm->validatePdLists(nullptr, &dg, 0), PDLIST_NULL_LIST);

    // Some rows break two rules and so fix which is reported. {{2}, {}} has spans of unequal size
    // too, yet the answer is PDLIST_EMPTY. The last row fails because array 0 consists of drives 0
    // and 1 and the span names only 0.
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
        // The marker is set again for each case, or a null from an earlier case would pass for a
        // new result.
        dg = reinterpret_cast<DiskGroup*>(1);
        EXPECT_EQ(rm->validatePdLists(&spans, &dg, c.unequalAllowed), c.expected);
        if (c.expected == PDLIST_OK) {
            EXPECT_EQ(dg, nullptr); // new drives: no disk group
        }
        // Only the span lists are owned here; the drives in them belong to the manager. Deleting
        // the null span does nothing.
        for (uint16_t i = 0; i < spans.getCount(); ++i)
            delete spans.get(i);
    }
}

TEST(SelectionRules, ConfigurableDrivesAndMixing)
{
    SimController sim(rulesMachine());
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    // Reduces a drive list to device ids, keeping its order, because the order is part of what is
    // checked.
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
    // With true only drive 7 is left, the one SATA SSD among the five. The caller owns each list
    // and deletes it, but not the drives in it.
    ASSERT_EQ(rm->getConfigurablePdList(&list, true), 0);
    EXPECT_EQ(ids(list), (std::vector<uint16_t>{7}));
    delete list;

    // The first refreshed controller of the run leaves media mixing off.
    EXPECT_TRUE(rm->isPdMixAllowed(rm->getPd(uint16_t(2)), rm->getPd(uint16_t(4))));
    EXPECT_FALSE(rm->isPdMixAllowed(rm->getPd(uint16_t(2)), rm->getPd(uint16_t(7))));
    ArrayList<PhysicalDevice*> group(4);
    group.add(rm->getPd(uint16_t(4)));
    EXPECT_TRUE(rm->isPdCompatible(rm->getPd(uint16_t(2)), &group));
    // One unsuitable member is enough: drive 4 still fits drive 2, but the group as a whole no
    // longer does.
    group.add(rm->getPd(uint16_t(7)));
    EXPECT_FALSE(rm->isPdCompatible(rm->getPd(uint16_t(2)), &group));
    // An empty group has no member to object, so any first drive may join it.
    ArrayList<PhysicalDevice*> empty(1);
    EXPECT_TRUE(rm->isPdCompatible(rm->getPd(uint16_t(2)), &empty));
}

TEST(SelectionRules, CreationAtTheVirtualDriveMaximum)
{
    // The configuration already holds one virtual drive, so a maximum of 1 leaves no room. Both
    // outputs start true, so the call has to clear them as well as return 26.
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
    // canCreate is still false from the refused call, so the true below must have been written by
    // this one.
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
    // The fault makes the drive-list command end with status 0x0C, and refresh passes that status
    // on unchanged. No refresh has succeeded before, so there is no earlier snapshot that could
    // answer the lookups.
    sim.model().faults.back().opcode = 0x02010000;
    sim.model().faults.back().status = 0x0C;
    EXPECT_EQ(rm->refresh(), 0x0C);
    ArrayList<VirtualDisk*>* vds = nullptr;
    // Without a snapshot the list call fails with -1, while the drive lookup reports its failure
    // as a null pointer.
    EXPECT_EQ(rm->getVdList(&vds), -1);
    EXPECT_EQ(rm->getPd(uint16_t(2)), nullptr);
    // A failed refresh leaves nothing that blocks the next one: with the fault gone, the same
    // manager reads everything and finds drive 2.
    sim.model().faults.clear();
    EXPECT_EQ(rm->refresh(), 0);
    EXPECT_NE(rm->getPd(uint16_t(2)), nullptr);
}

// Drive 10 (the source) sits in array 0 beside drive 11; drive 12 (the
// destination) is the only drive of array 1. Sizes are coerced blocks.
Json copybackMachine(const char* sourceState, uint64_t sourceBlocks, const char* destState, uint64_t destBlocks,
                     bool destAllowed, const char* destInterface = "SAS")
{
    // The source is a member of array 0 whatever state it is given, even as an unconfigured drive
    // or a hot spare. The sizes are overwritten after drive() has filled in its own, so a case can
    // set them to the exact block.
    Json source = drive(10, 0, sourceState);
    source["coercedBlocks"] = sourceBlocks;
    Json dest = drive(12, 2, destState, destInterface);
    dest["coercedBlocks"] = destBlocks;
    dest["copybackAllowed"] = destAllowed ? 1 : 0;
    // One RAID 0 virtual drive that fills its array. Every case gets one on each array.
    auto ld = [](int target, int ref) {
        return Json{{"targetId", target}, {"raidLevel", 0}, {"drivesPerSpan", 1},
                    {"spans", Json::array({{{"startBlock", 0}, {"blocks", 500000}, {"arrayRef", ref}}})}};
    };
    return machineWith({{"drives", Json::array({source, drive(11, 1, "Onln"), dest})},
                        {"arrays", Json::array({{{"ref", 0}, {"blocksPerDrive", 500000}, {"members", {10, 11}}},
                                                {{"ref", 1}, {"blocksPerDrive", 500000}, {"members", {12}}}})},
                        {"lds", Json::array({ld(0, 0), ld(1, 1)})}});
}

TEST(SelectionRules, CopybackFromAnUnconfiguredOrHotSpareSource)
{
    // The size rule is tested one block to either side of equality: with a destination of 1000000,
    // a source of 999999 is refused and 1000000 or 1000001 accepted. Each of the other refusals
    // changes a single property of an accepted pair, such as a state, the copyback permission or
    // the interface, so that property must be what decides.
    struct Case {
        const char* name;
        const char* source;
        uint64_t sourceBlocks;
        const char* dest;
        uint64_t destBlocks;
        bool destAllowed;
        bool valid;
        const char* destInterface;
    } cases[] = {
        // The source must be at least as large as the destination.
        {"unconfigured, equal sizes", "UGood", 1000000, "Onln", 1000000, true, true, "SAS"},
        {"unconfigured, one block smaller", "UGood", 999999, "Onln", 1000000, true, false, "SAS"},
        {"unconfigured, one block larger", "UGood", 1000001, "Onln", 1000000, true, true, "SAS"},
        {"hot spare, equal sizes", "HSP", 1000000, "Onln", 1000000, true, true, "SAS"},
        {"hot spare, one block smaller", "HSP", 999999, "Onln", 1000000, true, false, "SAS"},
        {"hot spare, much larger", "HSP", 4000000, "Onln", 1000000, true, true, "SAS"},
        // The destination must be online and allowed to start a copyback.
        {"unconfigured, copyback not allowed", "UGood", 1000000, "Onln", 1000000, false, false, "SAS"},
        {"hot spare, copyback not allowed", "HSP", 4000000, "Onln", 1000000, false, false, "SAS"},
        {"unconfigured to unconfigured", "UGood", 1000000, "UGood", 1000000, true, false, "SAS"},
        {"hot spare to hot spare", "HSP", 1000000, "HSP", 1000000, true, false, "SAS"},
        {"unconfigured to rebuilding", "UGood", 1000000, "Rbld", 1000000, true, false, "SAS"},
        {"hot spare to offline", "HSP", 1000000, "Offln", 1000000, true, false, "SAS"},
        // Other source states never qualify.
        {"offline source", "Offln", 1000000, "Onln", 1000000, true, false, "SAS"},
        {"failed source", "Failed", 1000000, "Onln", 1000000, true, false, "SAS"},
        {"unconfigured bad source", "UBad", 1000000, "Onln", 1000000, true, false, "SAS"},
        // A destination that may not join the source's array.
        {"destination of another interface", "UGood", 1000000, "Onln", 1000000, true, false, "SATA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimController sim(copybackMachine(c.source, c.sourceBlocks, c.dest, c.destBlocks, c.destAllowed, c.destInterface));
        RaidManager* rm = sim.manager();
        ASSERT_EQ(rm->refresh(), 0);
        // The lookup goes by enclosure and slot here, not by device id: slot 0 holds drive 10 and
        // slot 2 holds drive 12.
        EnclSlotId slot0(252, 0), slot2(252, 2);
        PhysicalDevice* source = rm->getPd(&slot0);
        PhysicalDevice* dest = rm->getPd(&slot2);
        ASSERT_NE(source, nullptr);
        ASSERT_NE(dest, nullptr);
        Array* array = nullptr;
        ASSERT_EQ(source->getArray(&array), 0);
        ASSERT_NE(array, nullptr); // the rule starts from the source's array
        // Starts as the opposite of the expected answer, so a call that writes nothing fails in
        // both directions. A refused pair is still a successful call: the status is 0 and only
        // valid tells them apart.
        bool valid = !c.valid;
        EXPECT_EQ(rm->isCopyBackPairValid(source, dest, &valid), 0);
        EXPECT_EQ(valid, c.valid);
    }
}

} // namespace
} // namespace quovarn::testing

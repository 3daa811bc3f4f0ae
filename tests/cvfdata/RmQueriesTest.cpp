// Controller-wide configuration queries of RmDataCvf over the simulated
// firmware: target ids, the SSD-caching list, Lumatier state, sorting,
// the health summary, missing drives and the snapshot and view records.

#include <gtest/gtest.h>

#include "cvfdata/CvfRequest.h"
#include "cvfdata/RmDataCvf.h"
#include "model/VirtualDisk.h"
#include "runtime/support/RunFlags.h"
#include "tests/model/SimController.h"

namespace quovarn::testing {
namespace {

Json ldOn(int target, int arrayRef, const Json& extra = Json::object())
{
    Json ld = {{"targetId", target}, {"raidLevel", 0}, {"drivesPerSpan", 1},
               {"spans", Json::array({{{"startBlock", 0}, {"blocks", 1000}, {"arrayRef", arrayRef}}})}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        ld[it.key()] = it.value();
    return ld;
}

// VDs with the given target ids, one drive and array each.
Json vdMachine(const std::vector<int>& targets, const Json& info = Json::object(), const Json& ctrl = Json::object())
{
    Json drives = Json::array(), arrays = Json::array(), lds = Json::array();
    for (size_t i = 0; i < targets.size(); ++i) {
        drives.push_back(drive(int(i), int(i), "Onln"));
        arrays.push_back({{"ref", i}, {"blocksPerDrive", 1000}, {"members", {i}}});
        lds.push_back(ldOn(targets[i], int(i)));
    }
    Json c = {{"drives", drives}, {"arrays", arrays}, {"lds", lds}, {"info", info}};
    for (auto it = ctrl.begin(); it != ctrl.end(); ++it)
        c[it.key()] = it.value();
    return machineWith(c);
}

RmDataCvf* rmData(SimController& sim) { return static_cast<RmDataCvf*>(sim.manager()->getRmData()); }

TEST(RmQueriesTargetIds, AvailableIdSkipsUsedAndBlockedIds)
{
    // Ids 0 and 1 used, 2 blocked: 3. Snapshot support is not built, SSD caching is.
    SimController sim(vdMachine({0, 1}, {{"maxLds", 8}, {"maxConfigurableSscSize", 100}},
                                {{"blockedTargetIds", {2}}}));
    ASSERT_EQ(sim.manager()->refresh(), 0);
    RmDataCvf* rm = rmData(sim);
    sim.clearTrace();
    uint8_t id = 0xEE;
    ASSERT_EQ(rm->getAvailableTargetId(&id), 0);
    EXPECT_EQ(id, 3);
    auto pinned = sim.requests("0x03010100");
    ASSERT_FALSE(pinned.empty());
    // Byte 0 = 2 asks for the pinned ids; byte 2 = 1 is the table's.
    EXPECT_EQ(SimController::mbox(pinned[0]), "020001000000000000000000");
    EXPECT_EQ(SimController::length(pinned[0]), 16u);
    EXPECT_TRUE(rm->isTargetIdPinned(2));
    EXPECT_FALSE(rm->isTargetIdPinned(3));
    EXPECT_EQ(rm->isTargetIdAlreadyUsed(1, 0), 1);
    EXPECT_EQ(rm->isTargetIdAlreadyUsed(2, 0), 0);
}

TEST(RmQueriesTargetIds, EveryIdTakenReportsTheLimit)
{
    SimController sim(vdMachine({0, 1}, {{"maxLds", 3}, {"maxConfigurableSscSize", 100}}, {{"blockedTargetIds", {2}}}));
    ASSERT_EQ(sim.manager()->refresh(), 0);
    uint8_t id = 0;
    EXPECT_EQ(rmData(sim)->getAvailableTargetId(&id), -1);
    EXPECT_EQ(id, 3);
}

TEST(RmQueriesTargetIds, NoSnapshotNorSsdCachingMeansNoPinnedIds)
{
    SimController sim(vdMachine({0}, {{"maxLds", 4}}, {{"blockedTargetIds", {1}}}));
    ASSERT_EQ(sim.manager()->refresh(), 0);
    sim.clearTrace();
    uint8_t id = 0;
    ASSERT_EQ(rmData(sim)->getAvailableTargetId(&id), 0);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(sim.count("0x03010100"), 0u);
}

TEST(RmQueriesTargetIds, IdsOfThePeerNodeAreSkipped)
{
    // Two HA nodes, no snapshots nor SSD caching: the peer's list is read once.
    SimController sim(vdMachine({0}, {{"maxLds", 8}, {"clusterPermitted", 2}}, {{"blockedTargetIds", {1, 2}}}));
    ASSERT_EQ(sim.manager()->refresh(), 0);
    sim.clearTrace();
    uint8_t id = 0;
    ASSERT_EQ(rmData(sim)->getAvailableTargetId(&id), 0);
    EXPECT_EQ(id, 3);
    auto reqs = sim.requests("0x03010100");
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(SimController::mbox(reqs[0]).substr(0, 2), "02");
    EXPECT_EQ(SimController::length(reqs[0]), 16u);
    // The second read takes the list's own length word: 15 + 2 ids.
    EXPECT_EQ(SimController::length(reqs[1]), 17u);
}

TEST(RmQueriesTargetIds, AnUnreadablePinnedListPinsEverything)
{
    Json m = vdMachine({0}, {{"maxLds", 4}, {"maxConfigurableSscSize", 100}});
    m["controllers"][0]["faults"] = Json::array({{{"opcode", "0x03010100"}, {"status", 3}}});
    SimController sim(m);
    ASSERT_EQ(sim.manager()->refresh(), 0);
    uint8_t id = 0;
    EXPECT_EQ(rmData(sim)->getAvailableTargetId(&id), -1);
    EXPECT_EQ(id, 4);
}

TEST(RmQueriesSsdCache, AddAndRemoveAnId)
{
    SimController sim(vdMachine({0, 1}));
    ASSERT_EQ(sim.manager()->refresh(), 0);
    RmDataCvf* rm = rmData(sim);
    uint8_t cached = 9;
    ASSERT_EQ(rm->getSSDCachingStatus(1, &cached), 0);
    EXPECT_EQ(cached, 0);
    sim.clearTrace();
    ASSERT_EQ(rm->setSscdTargetIdsList(1, 1), 0);
    auto writes = sim.requests("0x03100100");
    ASSERT_EQ(writes.size(), 1u);
    // An empty list of 16 bytes grows by one: 16 bytes still.
    EXPECT_EQ(SimController::length(writes[0]), 16u);
    EXPECT_EQ(SimController::mbox(writes[0]), "010000000000000000000000");
    ASSERT_EQ(rm->getSSDCachingStatus(1, &cached), 0);
    EXPECT_EQ(cached, 1);
    // Adding it again, or removing an id that is not there, sends nothing.
    sim.clearTrace();
    EXPECT_EQ(rm->setSscdTargetIdsList(1, 1), 0);
    EXPECT_EQ(rm->setSscdTargetIdsList(0, 0), 0);
    EXPECT_EQ(sim.count("0x03100100"), 0u);
    // Removing the only id: 16 bytes, count and size down by one.
    ASSERT_EQ(rm->setSscdTargetIdsList(1, 0), 0);
    ASSERT_EQ(sim.count("0x03100100"), 1u);
    EXPECT_EQ(SimController::length(sim.requests("0x03100100")[0]), 16u);
    EXPECT_TRUE(sim.model().lds.at(1).fields["associations"].empty());
    ASSERT_EQ(rm->getSSDCachingStatus(1, &cached), 0);
    EXPECT_EQ(cached, 0);
}

TEST(RmQueriesSsdCache, AddingToALongerListSendsItsIdsAndOneMore)
{
    Json m = vdMachine({0, 1});
    m["controllers"][0]["lds"][1]["associations"] = {0, 2, 3, 4, 5};
    SimController sim(m);
    ASSERT_EQ(sim.manager()->refresh(), 0);
    ASSERT_EQ(rmData(sim)->setSscdTargetIdsList(1, 1), 0);
    auto writes = sim.requests("0x03100100");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(SimController::length(writes[0]), 17u); // 11 header bytes, 5 ids and the new one
    EXPECT_EQ(sim.model().lds.at(1).fields["associations"], Json({0, 2, 3, 4, 5, 1}));
}

TEST(RmQueriesSsdCache, ALongerListThanItsBufferIsNeverSent)
{
    Json m = vdMachine({0, 1});
    m["controllers"][0]["lds"][1]["associations"] = {0};
    // The second read answers a count beyond its bytes.
    m["controllers"][0]["faults"] = Json::array(
        {{{"opcode", "0x03100200"}, {"skip", 1}, {"patch", Json::array({{{"offset", 4}, {"width", 4}, {"value", 200}}})}}});
    SimController sim(m);
    ASSERT_EQ(sim.manager()->refresh(), 0);
    EXPECT_NE(rmData(sim)->setSscdTargetIdsList(1, 1), 0);
    EXPECT_EQ(sim.count("0x03100100"), 0u);
}

TEST(RmQueriesSsdCache, LumatierStateAndCacheVdCount)
{
    struct Case {
        std::vector<std::pair<int, int>> cacheVds; // (SSD-cache type, current cache policy)
        uint8_t state, count;
    } cases[] = {
        {{}, 0, 0},
        {{{1, 0x04}}, 1, 1},
        {{{1, 0x04}, {2, 0x05}}, 2, 2},
        {{{2, 0x05}, {1, 0x04}}, 2, 2},
    };
    for (const Case& c : cases) {
        Json m = vdMachine({0, 1, 2});
        for (size_t i = 0; i < c.cacheVds.size(); ++i) {
            m["controllers"][0]["lds"][i]["sscType"] = c.cacheVds[i].first;
            m["controllers"][0]["lds"][i]["currentCache"] = c.cacheVds[i].second;
        }
        SimController sim(m);
        ASSERT_EQ(sim.manager()->refresh(), 0);
        uint8_t state = 9, count = 9;
        ASSERT_EQ(rmData(sim)->getLumatierState(&state), 0);
        EXPECT_EQ(state, c.state);
        ASSERT_EQ(rmData(sim)->getCCVdCount(&count), 0);
        EXPECT_EQ(count, c.count);
    }
}

TEST(RmQueriesSort, ByAscendingTargetId)
{
    SimController sim(vdMachine({5, 1, 3}));
    ASSERT_EQ(sim.manager()->refresh(), 0);
    ArrayList<VirtualDisk*>* vds = nullptr;
    ASSERT_EQ(sim.manager()->getVdList(&vds), 0);
    ArrayList<VirtualDisk*> copy(*vds);
    sim.manager()->sortVdList(&copy);
    std::vector<int> order;
    for (uint16_t i = 0; i < copy.getCount(); ++i)
        order.push_back(dynamic_cast<VdId*>(copy.get(i)->getId())->getTargetId());
    EXPECT_EQ(order, (std::vector<int>{1, 3, 5}));
}

// The health summary: the first finding in the order of the checks.
TEST(RmQueriesHealth, FirstFindingWins)
{
    struct Case {
        const char* what;
        Json info;
        std::function<void(Json&)> change;
        uint8_t expected;
    } cases[] = {
        {"optimal", Json::object(), [](Json&) {}, 0},
        {"safe mode", {{"stsSafeModeBoot", 1}}, [](Json&) {}, 2},
        {"safe mode with a failed flash device", {{"stsSafeModeBoot", 1}, {"adpOp3FlashDeviceStatus", 1}, {"stsFwFlashDevice", 2}},
         [](Json&) {}, 15},
        {"flash device needs attention", {{"adpOp3FlashDeviceStatus", 1}, {"stsFwFlashDevice", 1}}, [](Json&) {}, 1},
        {"flash status without its valid bit", {{"stsFwFlashDevice", 2}}, [](Json&) {}, 0},
        {"certificate provision mode", {{"stsCertProvisionMode", 1}}, [](Json&) {}, 3},
        {"uncorrectable memory errors", {{"memUnCorrectableErrorCount", 3}}, [](Json&) {}, 1},
        {"an offline drive", Json::object(), [](Json& c) { c["drives"][0]["state"] = "Offln"; }, 1},
        {"a predictive failure", Json::object(), [](Json& c) { c["drives"][0]["predictiveFailures"] = 1; }, 1},
        {"a degraded VD", Json::object(), [](Json& c) { c["lds"][0]["state"] = 2; }, 1},
        {"a legacy enclosure flag", Json::object(), [](Json& c) { c["enclosures"][0]["fault"] = 1; }, 1},
        {"an extended enclosure flag in the second entry", {{"adpOp2ExtEnclosure", 1}}, [](Json& c) {
             c["enclosures"].push_back({{"deviceId", 253}, {"slots", 4}, {"fault", 1}});
         }, 1},
    };
    const bool saved = oemWording;
    oemWording = true; // the energy pack is judged by its status record
    for (const Case& c : cases) {
        Json m = vdMachine({0}, c.info);
        c.change(m["controllers"][0]);
        SimController sim(m);
        ASSERT_EQ(sim.manager()->refresh(), 0);
        EXPECT_EQ(sim.manager()->getControllerStatus(nullptr), c.expected) << c.what;
    }
    oemWording = saved;
}

// The energy pack of an otherwise optimal controller: a BBU (type 2) whose
// status word is patched into the firmware's answer.
uint8_t healthWithPack(uint32_t word, bool oemFlag)
{
    Json m = vdMachine({0}, {{"hwBbuPresent", 1}}, {{"energyPack", {{"batteryType", 2}}}});
    m["controllers"][0]["faults"] = Json::array(
        {{{"opcode", "0x05010000"}, {"patch", Json::array({{{"offset", 8}, {"width", 4}, {"value", word}}})}}});
    SimController sim(m);
    EXPECT_EQ(sim.manager()->refresh(), 0);
    const bool saved = oemWording;
    oemWording = oemFlag;
    const uint8_t code = static_cast<uint8_t>(sim.manager()->getControllerStatus(nullptr));
    oemWording = saved;
    return code;
}

TEST(RmQueriesHealth, EnergyPackByItsStateWithTheFlagClear)
{
    // Pack state 1 (no problem bit of this type's mask) is fine; 2 (bit
    // 10) and 3 (bit 11) need attention.
    const struct {
        uint32_t word;
        uint8_t expected;
    } cases[] = {{0, 0}, {1u << 6, 0}, {1u << 10, 1}, {1u << 11, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(healthWithPack(c.word, false), c.expected) << std::hex << c.word;
}

TEST(RmQueriesHealth, EnergyPackByItsStatusBitsWithTheFlagSet)
{
    // Only bits 0, 1, 2, 3, 9, 10 and 19 count; capacity low (bit 11) does not.
    for (unsigned bit = 0; bit < 20; ++bit) {
        const bool counts = bit <= 3 || bit == 9 || bit == 10 || bit == 19;
        EXPECT_EQ(healthWithPack(1u << bit, true), counts ? 1 : 0) << "bit " << bit;
    }
}

TEST(RmQueriesHealth, AFailedReadIsNeverOptimal)
{
    const bool saved = oemWording;
    oemWording = true;
    Json m = vdMachine({0});
    m["controllers"][0]["faults"] = Json::array({{{"opcode", "0x09010000"}, {"status", 3}}});
    SimController sim(m);
    ASSERT_EQ(sim.manager()->refresh(), 0);
    // Status 3 would read as certificate provision mode.
    const int code = sim.manager()->getControllerStatus(nullptr);
    for (int health : {0, 1, 2, 3, 15})
        EXPECT_NE(code, health);
    m["controllers"][0]["faults"] = Json::array({{{"opcode", "0x09010000"}, {"status", 0x2D}}});
    SimController other(m);
    ASSERT_EQ(other.manager()->refresh(), 0);
    EXPECT_EQ(other.manager()->getControllerStatus(nullptr), 0x2D);
    oemWording = saved;
}

TEST(RmQueriesHealth, ExtendedEnclosureWalkStopsAtAZeroLength)
{
    const bool saved = oemWording;
    oemWording = true;
    Json m = vdMachine({0}, {{"adpOp2ExtEnclosure", 1}});
    m["controllers"][0]["enclosures"].push_back({{"deviceId", 253}, {"slots", 4}, {"fault", 1}});
    // Entry 0's length reads 0 in the full list: the walk ends before the flagged entry.
    m["controllers"][0]["faults"] = Json::array(
        {{{"opcode", "0x09010000"}, {"skip", 1}, {"patch", Json::array({{{"offset", 8}, {"width", 4}, {"value", 0}}})}}});
    SimController sim(m);
    ASSERT_EQ(sim.manager()->refresh(), 0);
    EXPECT_NE(sim.manager()->getControllerStatus(nullptr), 1);
    oemWording = saved;
}

TEST(RmQueriesDrives, MissingDriveOfAnArrayRow)
{
    Json m = vdMachine({0});
    m["controllers"][0]["drives"].push_back(drive(1, 1, "Onln"));
    m["controllers"][0]["arrays"][0]["members"] = Json::array({0, {{"deviceId", 0xFFFF}}});
    SimController sim(m);
    ASSERT_EQ(sim.manager()->refresh(), 0);
    RmDataCvf* rm = rmData(sim);
    EXPECT_EQ(rm->isDriveMissing(0, 0), 0);
    EXPECT_EQ(rm->isDriveMissing(0, 1), 1);
    EXPECT_EQ(rm->isDriveMissing(0, 2), 0); // beyond the drive count
    EXPECT_EQ(rm->isDriveMissing(7, 0), 0); // no such array
}

TEST(RmQueriesDrives, AnyVdWithAnOperatingSystem)
{
    Json m = vdMachine({4, 2});
    m["controllers"][0]["lds"][0]["partitions"] = {
        {"scheme", "mbr"}, {"entries", Json::array({{{"boot", true}, {"first", 64}, {"count", 100}}})}};
    SimController sim(m);
    ASSERT_EQ(sim.manager()->refresh(), 0);
    sim.clearTrace();
    EXPECT_EQ(sim.manager()->isAnyVDhasOS(nullptr), 1);
    // Sorted by target id: VD 2 is read first.
    auto reads = sim.frames(3);
    ASSERT_FALSE(reads.empty());
    EXPECT_NE(reads[0].find("target=2 "), std::string::npos) << reads[0];
}

TEST(RmQueriesRecords, SnapshotAndViewRecordsArePassedThrough)
{
    // Snapshot information: byte 32 = 1 (88 bytes), byte 33 = 1 (144 bytes).
    std::string snapshot(2 * (288 + 88 + 144), '0');
    snapshot[64] = '0';
    snapshot[65] = '1';
    snapshot[66] = '0';
    snapshot[67] = '1';
    std::string views(2 * 152 * 3, '0');
    views[8] = '0';
    views[9] = '2'; // two more views
    Json m = vdMachine({0}, Json::object(), {{"records", {{"0x030F0800", snapshot}, {"0x030F0A00", views}}}});
    SimController sim(m);
    RmDataCvf* rm = rmData(sim);
    uint8_t* info = nullptr;
    ASSERT_EQ(rm->getSnapshotInfo(7, &info), 0);
    delete[] info;
    auto reqs = sim.requests("0x030F0800");
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(SimController::length(reqs[0]), 288u);
    EXPECT_EQ(SimController::length(reqs[1]), 520u);
    EXPECT_EQ(SimController::mbox(reqs[1]).substr(0, 2), "07");
    uint8_t* list = nullptr;
    ASSERT_EQ(rm->getViewList(&list), 0);
    delete[] list;
    reqs = sim.requests("0x030F0A00");
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(SimController::length(reqs[1]), 456u);
}

} // namespace
} // namespace quovarn::testing

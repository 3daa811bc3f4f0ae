// The configuration snapshot from the firmware record: disk groups, arrays,
// spans and spares and their links, records that do not fit the bytes read,
// the arrays alone, and clearing the configuration.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "cvfdata/RmDataCvf.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/PhysicalDevice.h"
#include "model/RmCfg.h"
#include "model/Span.h"
#include "model/Spare.h"
#include "model/VirtualDisk.h"
#include "tests/model/SimController.h"

namespace quovarn::testing {
namespace {

// Each test describes a machine in JSON, lets SimController play its firmware, and checks what
// RaidManager makes of it after refresh. The helpers here build the JSON pieces for spans, LDs,
// drives and arrays, which machineWith joins into one machine. The snapshot tests follow pointers
// between groups, arrays, drives and spares, while others feed a hand-made byte record straight to
// createRmCfg. The clear and delete tests empty the trace just before the action, so that the
// counted requests belong to it alone. Lists are fetched again after a second refresh, because
// they belong to one snapshot.
Json snapshotSpan(uint64_t start, uint64_t blocks, int ref)
{
    return Json{{"startBlock", start}, {"blocks", blocks}, {"arrayRef", ref}};
}

Json ld(int target, int level, int perSpan, Json spans)
{
    return Json{{"targetId", target}, {"raidLevel", level}, {"drivesPerSpan", perSpan}, {"spans", spans}};
}

// Device ids run from 0 to n - 1, so drives(4) can fill arrays with members {0, 1} and {2, 3}.
Json drives(int n)
{
    // An explicit empty array keeps the value a list even when n is 0; a default Json would stay
    // null.
    Json d = Json::array();
    for (int i = 0; i < n; ++i)
        d.push_back(drive(i, i, "Onln"));
    return d;
}

// Members are device ids, and 0xFFFF marks a place whose drive is missing. Each drive gives 1000
// blocks, which leaves room for the small spans that several LDs put on one array.
Json arrayOf(int ref, Json members) { return Json{{"ref", ref}, {"blocksPerDrive", 1000}, {"members", members}}; }

// The order of the requests with the two opcodes in the trace since the last clearTrace.
std::vector<std::string> orderOf(const SimController& sim, const std::string& change)
{
    // The prefix 0x0 takes in both opcodes of interest, and other requests are dropped. Callers
    // compare the whole vector, so a repeated list read or one after the change shows up as an
    // extra entry.
    std::vector<std::string> order;
    for (const auto& line : sim.requests("0x0")) {
        if (line.find(change) != std::string::npos)
            order.push_back("change");
        else if (line.find("0x03010000") != std::string::npos)
            order.push_back("ld list");
    }
    return order;
}

RmDataCvf* rmData(RaidManager* rm) { return dynamic_cast<RmDataCvf*>(rm->getRmData()); }

// A null list gives an empty vector. The reference is preset to 0xFFFF before each call, so an
// array that fails to answer shows as 0xFFFF and not as the reference of the array before it.
std::vector<uint16_t> arrayRefs(ArrayList<Array*>* arrays)
{
    std::vector<uint16_t> refs;
    for (uint16_t i = 0; arrays != nullptr && i < arrays->getCount(); ++i) {
        uint16_t ref = 0xFFFF;
        arrays->get(i)->getArrayRef(&ref);
        refs.push_back(ref);
    }
    return refs;
}

// A failed call gives nullptr, so a comparison with a real group fails instead of using a stale
// pointer.
DiskGroup* groupOf(Array* array)
{
    DiskGroup* dg = nullptr;
    return array->getDiskGroup(&dg) == 0 ? dg : nullptr;
}

// A group is made only when an LD brings in an array not seen before. LD 0 brings 0 and 1 and
// makes group 0, LD 1 brings nothing new and makes none, LD 2 brings array 2 and makes group 1,
// and LD 3 makes group 2. Four LDs therefore give three groups.
TEST(Snapshot, DiskGroupsFollowTheArraysThatEachLdBringsInFirst)
{
    // LD 0 spans arrays 0 and 1; LD 1 lies on array 1 again; LD 2 spans
    // array 1 (known) and array 2 (new); LD 3 uses array 3 alone.
    Json m = machineWith(
        {{"drives", drives(8)},
         {"arrays", Json::array({arrayOf(0, {0, 1}), arrayOf(1, {2, 3}), arrayOf(2, {4, 5}), arrayOf(3, {6, 7})})},
         {"lds", Json::array({ld(0, 1, 2, Json::array({snapshotSpan(0, 100, 0), snapshotSpan(0, 100, 1)})),
                              ld(1, 1, 2, Json::array({snapshotSpan(100, 100, 1)})),
                              ld(2, 1, 2, Json::array({snapshotSpan(200, 100, 1), snapshotSpan(0, 100, 2)})),
                              ld(3, 0, 2, Json::array({snapshotSpan(0, 100, 3)}))})}});
    SimController sim(m);
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    ArrayList<Array*>* arrays = nullptr;
    ASSERT_EQ(rm->getArrayList(&arrays), 0);
    EXPECT_EQ(arrayRefs(arrays), (std::vector<uint16_t>{0, 1, 2, 3})); // first referenced order
    ArrayList<DiskGroup*>* dgs = nullptr;
    ASSERT_EQ(rm->getDiskGroupList(&dgs), 0);
    ASSERT_EQ(dgs->getCount(), 3);
    EXPECT_EQ(groupOf(arrays->get(0)), dgs->get(0));
    EXPECT_EQ(groupOf(arrays->get(1)), dgs->get(0));
    EXPECT_EQ(groupOf(arrays->get(2)), dgs->get(1)); // only the new array of LD 2
    EXPECT_EQ(groupOf(arrays->get(3)), dgs->get(2));
    // The index in the group's id equals its position in the list, so the skipped LD 1 leaves no
    // gap in the numbering.
    EXPECT_EQ(dynamic_cast<DiskGroupId*>(dgs->get(2)->getId())->getIndex(), 2);
    ArrayList<VirtualDisk*>* onArray1 = nullptr;
    ASSERT_EQ(arrays->get(1)->getVdList(&onArray1), 0);
    ASSERT_EQ(onArray1->getCount(), 3); // LD order
    ArrayList<VirtualDisk*>* vds = nullptr;
    ASSERT_EQ(rm->getVdList(&vds), 0);
    // The array's list and the manager's list hold the same VirtualDisk objects, not equal copies,
    // which is why pointers are compared.
    EXPECT_EQ(onArray1->get(0), vds->get(0));
    EXPECT_EQ(onArray1->get(2), vds->get(2));
    ArrayList<Span*>* spans = nullptr;
    ASSERT_EQ(vds->get(2)->getSpanList(&spans), 0);
    ASSERT_EQ(spans->getCount(), 2);
    Array* spanArray = nullptr;
    // LD 2 spans the known array 1 first and the new array 2 second, so its second span must lead
    // to array 2 although its group has no link to array 1.
    ASSERT_EQ(spans->get(1)->getArray(&spanArray), 0);
    EXPECT_EQ(spanArray, arrays->get(2));
    uint64_t start = 0;
    // The start block of a virtual disk is that of its first span: 200 on array 1, not 0 on array
    // 2.
    ASSERT_EQ(vds->get(2)->getStartBlock(&start), 0);
    EXPECT_EQ(start, 200u);
    Array* ofDrive = nullptr;
    // The link also runs from drive to array. Device 5 is a member of {4, 5}, which is array 2.
    rm->getPd(uint16_t(5))->getArray(&ofDrive);
    EXPECT_EQ(ofDrive, arrays->get(2));
}

TEST(Snapshot, SparesGlobalAndDedicatedAndAMissingDrive)
{
    // Type 0 makes a global spare and type 1 a dedicated one that names its arrays. The array has
    // a third member of 0xFFFF, so three elements are expected from it although only two of its
    // drives exist.
    Json m = machineWith({{"drives", Json::array({drive(0, 0, "Onln"), drive(1, 1, "Onln"), drive(2, 2, "HSP"),
                                                   drive(3, 3, "HSP")})},
                          {"arrays", Json::array({arrayOf(0, {0, 1, 0xFFFF})})},
                          {"lds", Json::array({ld(0, 5, 3, Json::array({snapshotSpan(0, 100, 0)}))})},
                          {"spares", Json::array({{{"deviceId", 2}, {"type", 0}},
                                                  {{"deviceId", 3}, {"type", 1}, {"arrays", {0}}}})}});
    SimController sim(m);
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    ArrayList<Spare*>* globals = nullptr;
    ASSERT_EQ(rm->getSpareList(&globals), 0);
    // Device 3 is a spare too, but being dedicated it is reached through its array and must not be
    // counted here.
    ASSERT_EQ(globals->getCount(), 1);
    PhysicalDevice* pd = nullptr;
    ASSERT_EQ(globals->get(0)->getPd(&pd), 0);
    EXPECT_EQ(pd, rm->getPd(uint16_t(2)));
    ArrayList<Array*>* arrays = nullptr;
    ASSERT_EQ(rm->getArrayList(&arrays), 0);
    ArrayList<Spare*>* dedicated = nullptr;
    ASSERT_EQ(arrays->get(0)->getSpareList(&dedicated), 0);
    ASSERT_NE(dedicated, nullptr);
    ASSERT_EQ(dedicated->getCount(), 1);
    // Drive and array share one Spare object, so a change to how spares are linked has to keep
    // both directions in step.
    EXPECT_EQ(rm->getPd(uint16_t(3))->getSpare(), dedicated->get(0));
    ArrayList<PhysicalDevice*>* pds = nullptr;
    ASSERT_EQ(arrays->get(0)->getPdList(&pds), 0);
    ASSERT_EQ(pds->getCount(), 3); // the missing drive has an element too
    bool missing = false;
    ASSERT_EQ(pds->get(2)->isPdMissing(&missing), 0);
    EXPECT_TRUE(missing);
}

TEST(Snapshot, NoLdMeansNoArraysButGlobalSparesStay)
{
    // Array 0 is described but no LD refers to it, so it does not enter the snapshot. The global
    // spare depends on no array and is kept.
    Json m = machineWith({{"drives", Json::array({drive(0, 0, "UGood"), drive(2, 2, "HSP")})},
                          {"arrays", Json::array({arrayOf(0, {0})})},
                          {"spares", Json::array({{{"deviceId", 2}, {"type", 0}}})}});
    SimController sim(m);
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    ArrayList<Array*>* arrays = nullptr;
    ASSERT_EQ(rm->getArrayList(&arrays), 0);
    EXPECT_EQ(arrays->getCount(), 0);
    ArrayList<Spare*>* globals = nullptr;
    ASSERT_EQ(rm->getSpareList(&globals), 0);
    EXPECT_EQ(globals->getCount(), 1);
    ArrayList<Array*>* all = nullptr;
    // Reading the arrays alone gives none either. The call still hands out a list, empty as it is,
    // and the caller has to delete it.
    ASSERT_EQ(rmData(rm)->getReArrayList(&all), 0);
    EXPECT_EQ(all->getCount(), 0);
    delete all;
}

TEST(Snapshot, ArraysAloneAndTheirReferencesAfterADelete)
{
    // The references 5 and 9 are deliberately sparse, so that the renumbering to 0 and 1 can be
    // seen.
    Json m = machineWith({{"drives", drives(4)},
                          {"arrays", Json::array({arrayOf(5, {0, 1}), arrayOf(9, {2, 3})})},
                          {"lds", Json::array({ld(0, 1, 2, Json::array({snapshotSpan(0, 100, 5)})),
                                               ld(1, 1, 2, Json::array({snapshotSpan(0, 100, 9)}))})}});
    SimController sim(m);
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    ArrayList<Array*>* all = nullptr;
    ASSERT_EQ(rmData(rm)->getReArrayList(&all), 0);
    EXPECT_EQ(arrayRefs(all), (std::vector<uint16_t>{0, 1})); // dense: the record index
    ArrayList<PhysicalDevice*>* pds = nullptr;
    // These arrays are built apart from the snapshot and have no drives linked to them, so asking
    // for the drive list is an error and not an empty answer.
    EXPECT_EQ(all->get(0)->getPdList(&pds), -1); // nothing attached
    // The caller owns the elements as well as the list. The elements go first, while the list can
    // still be walked.
    for (uint16_t i = 0; i < all->getCount(); ++i)
        delete all->get(i);
    delete all;
    // Deleting the first LD releases its array; the other one becomes array 0.
    VdIdCvf first(0, 0, 1);
    // The id names target 0 with sequence number 1, the LD on the array with reference 5.
    ASSERT_EQ(rm->deleteVd(&first, 1, 0, 0), 0);
    ASSERT_EQ(rm->refresh(), 0);
    ArrayList<Array*>* arrays = nullptr;
    ASSERT_EQ(rm->getArrayList(&arrays), 0);
    EXPECT_EQ(arrayRefs(arrays), (std::vector<uint16_t>{0}));
    ASSERT_EQ(arrays->get(0)->getPdList(&pds), 0);
    uint16_t id = 0;
    pds->get(0)->getDeviceId(&id);
    // Device 2 as first drive proves that the surviving array is the one that was described with
    // reference 9, now numbered 0. The reference of an array is thus no lasting name across a
    // refresh.
    EXPECT_EQ(id, 2);
}

TEST(Snapshot, DedicatedSpareOfAnUnusedArrayFailsTheWholeSnapshot)
{
    // LD 0 uses only array 0, so array 1 is left out of the snapshot. The spare is dedicated to
    // array 1 and has nothing to be linked to.
    Json m = machineWith({{"drives", Json::array({drive(0, 0, "Onln"), drive(1, 1, "UGood"), drive(2, 2, "HSP")})},
                          {"arrays", Json::array({arrayOf(0, {0}), arrayOf(1, {1})})},
                          {"lds", Json::array({ld(0, 0, 1, Json::array({snapshotSpan(0, 100, 0)}))})},
                          {"spares", Json::array({{{"deviceId", 2}, {"type", 1}, {"arrays", {1}}}})}});
    SimController sim(m);
    RaidManager* rm = sim.manager();
    EXPECT_NE(rm->refresh(), 0);
    RmCfg* cfg = nullptr;
    // A failed refresh keeps no partial configuration: the call reports -1 and the pointer stays
    // null.
    EXPECT_EQ(rmData(rm)->getRmCfg(&cfg), -1);
    EXPECT_EQ(cfg, nullptr);
    // The drives are not left pointing into the released snapshot.
    Array* array = reinterpret_cast<Array*>(1);
    // The pointer was preset to a non-null value, so null here proves that getArray wrote it.
    // Drive 0 belonged to the array that was in use and drive 2 was the spare, so both kinds of
    // back link are checked.
    rm->getPd(uint16_t(0))->getArray(&array);
    EXPECT_EQ(array, nullptr);
    EXPECT_EQ(rm->getPd(uint16_t(2))->getSpare(), nullptr);
}

// A legacy record written byte by byte: header, one 288-byte array record,
// one 256-byte LD record, one 40-byte spare record.
std::vector<uint8_t> soundRecord()
{
    // The size is 32 + 288 + 256 + 40 = 616 bytes. Everything starts as zero, so the fields not
    // written below, such as the start block of the span and its array reference, hold 0.
    std::vector<uint8_t> r(32 + 288 + 256 + 40, 0);
    // Values are stored low byte first: 288 is 0x0120 and becomes 0x20, 0x01. The failing cases
    // rely on this when they change only one byte of a size.
    auto put16 = [&](size_t o, uint16_t v) {
        r[o] = uint8_t(v);
        r[o + 1] = uint8_t(v >> 8);
    };
    put16(0, uint16_t(r.size()));
    // The header holds three pairs of record count and record size: arrays at 4 and 6, LDs at 8
    // and 10, spares at 12 and 14.
    put16(4, 1);
    put16(6, 288);
    put16(8, 1);
    put16(10, 256);
    put16(12, 1);
    put16(14, 40);
    r[32 + 8] = 1;             // drives in the array
    put16(32 + 10, 0);         // array reference
    put16(32 + 32, 0);         // drive 0
    // The records follow each other without gaps, so the LD record starts at byte 320 and the
    // spare record at 320 + 256 = 576.
    const size_t ld = 32 + 288;
    r[ld + 32] = 0;            // RAID 0
    r[ld + 36] = 1;            // drives per span
    r[ld + 37] = 1;            // span depth
    r[ld + 64 + 8] = 100;      // span blocks
    const size_t sp = ld + 256;
    put16(sp, 1);              // spare device id
    return r;
}

TEST(Snapshot, RecordsThatDoNotFitTheBytesReadFailCleanly)
{
    // The hand-made record names device 0 as array member and device 1 as spare, and this machine
    // has both.
    SimController sim(machineWith({{"drives", drives(2)}}));
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    // Each case spoils one thing in a sound record. A second array would need 616 + 288 = 904
    // bytes, a second LD 872 and a second spare 656, all beyond the 616 given. Value 0x02 at byte
    // 7 turns the array record size 0x0120 into 0x0220, which is 544, and 0x00 at byte 11 turns
    // the LD record size 256 into 0.
    struct Case {
        const char* what;
        size_t offset;
        uint8_t value;
        int trim; // bytes cut from the end
        int status;
    } cases[] = {
        {"sound", 0, 0, 0, 0},
        {"one byte short", 0, 0, 1, -1},
        {"array count beyond the buffer", 4, 2, 0, -1},
        {"LD count beyond the buffer", 8, 2, 0, -1},
        {"spare count beyond the buffer", 12, 2, 0, -1},
        {"array record size of the other layout", 6 + 1, 0x02, 0, -1},
        {"LD record size", 10 + 1, 0x00, 0, -1},
        {"spare record size", 14, 41, 0, -1},
        {"33 drives in an array", 32 + 8, 33, 0, -1},
        {"span depth 9", 32 + 288 + 37, 9, 0, -1},
        {"17 spare references", 32 + 288 + 256 + 7, 17, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh record for each case keeps one case's damage out of the next.
        std::vector<uint8_t> record = soundRecord();
        // Offset 0 means that no byte is changed, so byte 0 itself cannot be the subject of a
        // case.
        if (c.offset != 0)
            record[c.offset] = c.value;
        // Only the size passed on shrinks. The short case claims 615 bytes while the header still
        // says 616 and the buffer stays whole, so the refusal has to come from comparing sizes.
        const uint32_t size = uint32_t(record.size() - c.trim);
        RmCfg* cfg = nullptr;
        EXPECT_EQ(rmData(rm)->createRmCfg(record.data(), &cfg, 0, size), c.status);
        if (c.status == 0) {
            ASSERT_NE(cfg, nullptr);
            EXPECT_EQ(cfg->getVdList()->getCount(), 1);
            EXPECT_EQ(cfg->getSpareList()->getCount(), 1);
            // A configuration made by createRmCfg belongs to the caller. On failure the pointer
            // stays null and there is nothing to release.
            delete cfg;
        } else {
            EXPECT_EQ(cfg, nullptr);
        }
    }
}

TEST(Snapshot, ForeignFlagRecordsTheDriveStatesOfTheRecord)
{
    SimController sim(machineWith({{"drives", drives(2)}}));
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    std::vector<uint8_t> record = soundRecord();
    record[32 + 32 + 4] = 24; // firmware state of the array's drive entry; its sequence number stays 0
    PhysicalDevice* pd = rm->getPd(uint16_t(0));
    // The plain reading runs first, while the drive has no foreign state on record, and must leave
    // 0xFFFF. The foreign reading then records 24. In the other order, a state left by the foreign
    // pass could be mistaken for a result of the plain one.
    for (uint8_t foreign : {0, 1}) {
        RmCfg* cfg = nullptr;
        ASSERT_EQ(rmData(rm)->createRmCfg(record.data(), &cfg, foreign, uint32_t(record.size())), 0);
        uint16_t state = 0;
        ASSERT_EQ(pd->getFrnFwState(&state), 0);
        EXPECT_EQ(state, foreign != 0 ? 24 : 0xFFFF);
        EXPECT_EQ(pd->isFrnSeqNumZero(), foreign);
        delete cfg;
    }
}

TEST(ClearConfiguration, ReadsTheCacheListThenClearsAndTheNextRefreshIsEmpty)
{
    Json m = machineWith({{"drives", Json::array({drive(0, 0, "Onln"), drive(1, 1, "Onln"), drive(2, 2, "HSP")})},
                          {"arrays", Json::array({arrayOf(0, {0, 1})})},
                          {"lds", Json::array({ld(0, 1, 2, Json::array({snapshotSpan(0, 100, 0)}))})},
                          {"spares", Json::array({{{"deviceId", 2}, {"type", 1}, {"arrays", {0}}}})}});
    m["host"]["supportDeviceChange"] = 1; // the driver keeps the OS devices itself
    SimController sim(m);
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    // The number is copied now because the clear changes it in the simulated model, which the last
    // check compares with this value.
    const uint16_t sequence = sim.model().drives[0].sequence;
    sim.clearTrace();
    ASSERT_EQ(rm->clearConfiguration(0), 0);
    auto lists = sim.requests("0x03100200");
    auto clears = sim.requests("0x04030000");
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(SimController::mbox(lists[0]), "000000000100000000000000");
    // The list is read before the clear is sent.
    auto all = sim.requests("0x0");
    // The position in the trace stands for time. An opcode that does not occur gives the size of
    // the trace, so the order check means something only because both counts were asserted to be 1
    // before.
    auto at = [&](const char* opcode) {
        return std::find_if(all.begin(), all.end(),
                            [&](const std::string& l) { return l.find(opcode) != std::string::npos; }) -
               all.begin();
    };
    EXPECT_LT(at("0x03100200"), at("0x04030000"));
    EXPECT_EQ(SimController::mbox(clears[0]), "000100000000000000000000");
    EXPECT_EQ(SimController::length(clears[0]), 0u);
    ASSERT_EQ(rm->refresh(), 0);
    ArrayList<VirtualDisk*>* vds = nullptr;
    ASSERT_EQ(rm->getVdList(&vds), 0);
    EXPECT_EQ(vds->getCount(), 0);
    ArrayList<PhysicalDevice*>* uncfg = nullptr;
    ASSERT_EQ(rm->getUncfgPdList(&uncfg), 0);
    // Both former members and the former dedicated spare count as unconfigured after the clear.
    EXPECT_EQ(uncfg->getCount(), 3);
    EXPECT_EQ(sim.model().drives[0].state, 0);
    EXPECT_NE(sim.model().drives[0].sequence, sequence);
}

TEST(ClearConfiguration, CachedLumatierDataNeedsForceAndCacheDrivesKeepTheirOsDevices)
{
    // The second LD is an SSD cache associated with target 0. Together with the cached-data flag,
    // this makes the firmware refuse a clear that is not forced, with status 102.
    Json m = machineWith({{"drives", drives(2)},
                          {"arrays", Json::array({arrayOf(0, {0}), arrayOf(1, {1})})},
                          {"lds", Json::array({ld(0, 0, 1, Json::array({snapshotSpan(0, 100, 0)})),
                                               {{"targetId", 1}, {"raidLevel", 0}, {"drivesPerSpan", 1},
                                                {"sscType", 1}, {"associations", {0}},
                                                {"spans", Json::array({snapshotSpan(0, 100, 1)})}}})},
                          {"lumatierCachedData", 1}});
    SimController sim(m);
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    sim.clearTrace();
    // Without force: the firmware refuses; with an SSD cache the OS devices
    // were never touched (the OS step reads the LD list first).
    EXPECT_EQ(rm->clearConfiguration(0), 102);
    // An LD list read would be the first trace of the OS step, so a count of 0 shows that the step
    // had not begun when the clear was refused.
    EXPECT_EQ(sim.count("0x03010000"), 0u);
    EXPECT_EQ(sim.model().lds.size(), 2u);
    sim.clearTrace();
    // With force the clear happens, then the OS step runs over what the firmware still lists.
    EXPECT_EQ(rm->clearConfiguration(1), 0);
    auto clears = sim.requests("0x04030000");
    ASSERT_EQ(clears.size(), 1u);
    // The first mailbox byte carries the force argument: 01 here, 00 in the unforced clear of the
    // test before.
    EXPECT_EQ(SimController::mbox(clears[0]), "010100000000000000000000");
    EXPECT_TRUE(sim.model().lds.empty());
}

TEST(ClearConfiguration, ARefusedClearLeavesTheOsDevices)
{
    // The same refusal as before, but with no SSD cache, so here the LD list is read ahead of the
    // clear.
    Json m = machineWith({{"drives", drives(1)},
                          {"arrays", Json::array({arrayOf(0, {0})})},
                          {"lds", Json::array({ld(0, 0, 1, Json::array({snapshotSpan(0, 100, 0)}))})},
                          {"lumatierCachedData", 1}});
    SimController sim(m);
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    sim.clearTrace();
    // The firmware refuses: the OS devices were only looked up (while the
    // firmware still listed them), never removed, and the firmware's status stands.
    EXPECT_EQ(rm->clearConfiguration(0), 102);
    // The exact match also excludes a second list read after the refusal.
    EXPECT_EQ(orderOf(sim, "0x04030000"), (std::vector<std::string>{"ld list", "change"}));
    EXPECT_EQ(sim.model().lds.size(), 1u);
}

TEST(DeleteVd, ARefusedDeleteLeavesTheOsDevice)
{
    Json m = machineWith({{"drives", drives(1)},
                          {"arrays", Json::array({arrayOf(0, {0})})},
                          {"lds", Json::array({ld(0, 0, 1, Json::array({snapshotSpan(0, 100, 0)}))})}});
    SimController sim(m);
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    uint8_t count = 0;
    ASSERT_EQ(rm->getVdCount(&count), 0);
    // The model is changed behind the manager's back. The id below still carries sequence number
    // 1, so the firmware finds a mismatch and answers with status 3.
    sim.model().lds[0].sequence = 7; // the firmware's changed: it refuses the reference
    sim.clearTrace();
    VdIdCvf id(0, 0, 1);
    EXPECT_EQ(rm->deleteVd(&id, 0, 0, 0), 3);
    // Refused: the OS device of the virtual drive was only looked up, before
    // the request, and nothing follows the refusal.
    EXPECT_EQ(orderOf(sim, "0x03090000"), (std::vector<std::string>{"ld list", "change"}));
}

TEST(Snapshot, ExpandToTheSmallestPresentDriveWritesTheArrayRecord)
{
    // The middle member is missing. Were it counted with a size of 0, the minimum would be 0 and
    // not 2500000.
    Json m = machineWith({{"drives", Json::array({drive(0, 0, "Onln", "SAS", "HDD", 3000000),
                                                   drive(1, 1, "Onln", "SAS", "HDD", 2500000)})},
                          {"arrays", Json::array({arrayOf(0, {0, 0xFFFF, 1})})},
                          {"lds", Json::array({ld(0, 5, 3, Json::array({snapshotSpan(0, 1000, 0)}))})}});
    m["controllers"][0]["drives"][0]["coercedBlocks"] = 3000000;
    m["controllers"][0]["drives"][1]["coercedBlocks"] = 2500000;
    SimController sim(m);
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    ArrayList<Array*>* arrays = nullptr;
    ASSERT_EQ(rm->getArrayList(&arrays), 0);
    uint64_t minimum = 0;
    ASSERT_EQ(arrays->get(0)->getMinPdSize(&minimum), 0);
    EXPECT_EQ(minimum, 2500000u); // the missing drive is skipped
    sim.clearTrace();
    ASSERT_EQ(arrays->get(0)->expandToMinPdSize(), 0);
    auto writes = sim.requests("0x04060000");
    ASSERT_EQ(writes.size(), 1u);
    // One whole array record of 288 bytes is written, the same size as the array record in
    // soundRecord.
    EXPECT_EQ(SimController::length(writes[0]), 288u);
    // The size is read back through a new snapshot, which shows that the firmware's record grew
    // from 1000 to 2500000 blocks and not merely the object in memory.
    ASSERT_EQ(rm->refresh(), 0);
    ASSERT_EQ(rm->getArrayList(&arrays), 0);
    uint64_t size = 0;
    ASSERT_EQ(arrays->get(0)->getSize(&size), 0);
    EXPECT_EQ(size, 2500000u);
}

TEST(Snapshot, DriveNamedOnlyByTheConfigurationStillAnswers)
{
    // Drive 77 sits in no enclosure of the machine; the array names it.
    Json m = machineWith({{"drives", drives(1)},
                          {"arrays", Json::array({arrayOf(0, {0, 77})})},
                          {"lds", Json::array({ld(0, 1, 2, Json::array({snapshotSpan(0, 100, 0)}))})}});
    SimController sim(m);
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    PhysicalDevice* pd = rm->getPd(uint16_t(77));
    ASSERT_NE(pd, nullptr);
    // Preset to true, so the false below must have been written by the call. A named but unlisted
    // drive differs from a 0xFFFF member, which does report itself as missing.
    bool missing = true;
    ASSERT_EQ(pd->isPdMissing(&missing), 0);
    EXPECT_FALSE(missing);
    uint16_t state = 0;
    ASSERT_EQ(pd->getFwState(&state), 0);
    EXPECT_EQ(state, 24);
}

} // namespace
} // namespace quovarn::testing

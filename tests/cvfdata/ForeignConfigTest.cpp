// Foreign configurations against the simulated firmware: the count, the
// snapshot read in two steps, import, clear, the drives of none of them,
// and foreign records that do not fit the bytes read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cvfdata/RmDataCvf.h"
#include "model/Array.h"
#include "model/PhysicalDevice.h"
#include "model/RmCfg.h"
#include "model/VirtualDisk.h"
#include "tests/cvfdata/ConfigJson.h"
#include "tests/model/SimController.h"

namespace quovarn::testing {
namespace {

Json foreignDrive(int id, int slot)
{
    Json d = drive(id, slot, "UGood");
    d["foreign"] = true;
    return d;
}

// Own LD 0 on drives 0 and 1; foreign configuration 0: a RAID 1 (target 0,
// as on its old controller) on drives 2 and 3; foreign configuration 1: a
// hot spare on drive 4; drive 5 foreign without a configuration.
Json foreignMachine()
{
    // The foreign array has reference 5 and 800 blocks, the own one reference 0 and 1000 blocks,
    // so their records cannot be mistaken for each other. Both LDs have target 0, which forces the
    // import to renumber one.
    Json m = machineWith(
        {{"drives", Json::array({drive(0, 0, "Onln"), drive(1, 1, "Onln"), foreignDrive(2, 2), foreignDrive(3, 3),
                                 foreignDrive(4, 4), foreignDrive(5, 5)})},
         {"arrays", Json::array({{{"ref", 0}, {"blocksPerDrive", 1000}, {"members", {0, 1}}}})},
         {"lds", Json::array({ld(0, 1, 2, Json::array({span(0, 1000, 0)}))})},
         {"foreignConfigs",
          Json::array({{{"arrays", Json::array({{{"ref", 5}, {"blocksPerDrive", 800}, {"members", {2, 3}}}})},
                        {"lds", Json::array({ld(0, 1, 2, Json::array({span(0, 800, 5)}))})}},
                       {{"spares", Json::array({{{"deviceId", 4}, {"type", 0}}})}}})}});
    // With this set, the OS update that follows an import can succeed. The spares-only test below
    // sets it to 0 to get the -2 answer.
    m["host"]["supportDeviceChange"] = 1;
    return m;
}

RmDataCvf* rmData(SimController& sim) { return dynamic_cast<RmDataCvf*>(sim.manager()->getRmData()); }

std::vector<uint16_t> deviceIds(ArrayList<PhysicalDevice*>* pds)
{
    std::vector<uint16_t> ids;
    for (uint16_t i = 0; pds != nullptr && i < pds->getCount(); ++i) {
        // An id that cannot be read stays 0xFFFF and so shows up in the comparison instead of
        // passing as drive 0. A null list gives an empty vector.
        uint16_t id = 0xFFFF;
        pds->get(i)->getDeviceId(&id);
        ids.push_back(id);
    }
    return ids;
}

TEST(Foreign, WithoutForeignConfigurationTheCountIsZeroAndOnlyAllStillClears)
{
    Json m = machineWith({{"drives", Json::array({drive(0, 0, "UGood")})}});
    SimController sim(m);
    ASSERT_EQ(sim.manager()->refresh(), 0);
    RmDataCvf* rm = rmData(sim);
    // Starts at a value other than 0, so that the check below proves the call wrote the status.
    uint8_t status = 0xAA;
    EXPECT_EQ(rm->getFrnCfgCount(&status), 0);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(sim.count("0x04060100"), 1u);
    EXPECT_EQ(SimController::length(sim.requests("0x04060100")[0]), 196u);
    sim.clearTrace();
    // With a count of 0 there is no valid index, so 0 is refused before any request goes out. 255
    // means all configurations; it is not held against the count and is sent as "ff" in the first
    // mailbox byte.
    EXPECT_EQ(rm->clearFrnCfg(0), -1);
    EXPECT_EQ(sim.count("0x04060500"), 0u);
    EXPECT_EQ(rm->clearFrnCfg(255), 0);
    ASSERT_EQ(sim.count("0x04060500"), 1u);
    EXPECT_EQ(SimController::mbox(sim.requests("0x04060500")[0]).substr(0, 4), "ff01");
}

TEST(Foreign, AFailedCountGivesMinusOneAndTheStatus)
{
    Json m = foreignMachine();
    m["controllers"][0]["faults"] = Json::array({{{"opcode", "0x04060100"}, {"status", 0x0C}}});
    SimController sim(m);
    ASSERT_EQ(sim.manager()->refresh(), 0);
    uint8_t status = 0;
    // The return value says just that the count failed; the firmware's own status, 0x0C, comes
    // back through the argument.
    EXPECT_EQ(rmData(sim)->getFrnCfgCount(&status), -1);
    EXPECT_EQ(status, 0x0C);
    EXPECT_EQ(rmData(sim)->clearFrnCfg(1), -1); // every index fails when the count cannot be read
    EXPECT_EQ(sim.count("0x04060500"), 0u);
}

TEST(Foreign, SnapshotIsReadWithAProbeThenExactlyItsSizeAndImportBringsTheVdIn)
{
    SimController sim(foreignMachine());
    ASSERT_EQ(sim.manager()->refresh(), 0);
    RmDataCvf* rm = rmData(sim);
    EXPECT_EQ(rm->getFrnCfgCount(nullptr), 2);
    sim.clearTrace();
    RmCfg* cfg = nullptr;
    ASSERT_EQ(rm->getFrnRmCfg(&cfg, 0, 1), 0);
    ASSERT_NE(cfg, nullptr);
    EXPECT_TRUE(cfg->isForeign());
    auto reads = sim.requests("0x04060300");
    ASSERT_EQ(reads.size(), 2u);
    // The snapshot of 576 bytes would have fitted into the probe, yet it is read again at its
    // exact size.
    EXPECT_EQ(SimController::length(reads[0]), 872u);
    // Header, one array record (legacy layout here), one LD record.
    EXPECT_EQ(SimController::length(reads[1]), 32u + 288u + 256u);
    EXPECT_EQ(SimController::mbox(reads[1]).substr(0, 4), "0001");
    EXPECT_EQ(sim.count("0x04060200"), 0u);
    ASSERT_EQ(cfg->getVdList()->getCount(), 1);
    ASSERT_EQ(cfg->getArrayList()->getCount(), 1);
    ArrayList<PhysicalDevice*>* members = nullptr;
    ASSERT_EQ(cfg->getArrayList()->get(0)->getPdList(&members), 0);
    EXPECT_EQ(deviceIds(members), (std::vector<uint16_t>{2, 3}));
    uint16_t state = 0;
    ASSERT_EQ(members->get(0)->getFrnFwState(&state), 0);
    EXPECT_EQ(state, 0x18); // online in the foreign configuration
    // The snapshot belongs to the caller, who has to delete it, as after the merged read below.
    delete cfg;

    // Mode 0 asks with the other opcode.
    sim.clearTrace();
    // Index 255 merges both configurations into one record, so the foreign spare adds 40 bytes to
    // the 576 of configuration 0 and makes 616.
    ASSERT_EQ(rm->getFrnRmCfg(&cfg, 255, 0), 0);
    EXPECT_EQ(sim.count("0x04060200"), 2u);
    EXPECT_EQ(SimController::length(sim.requests("0x04060200")[1]), 32u + 288u + 256u + 40u); // all merged
    delete cfg;

    sim.clearTrace();
    ASSERT_EQ(rm->importFrnCfg(0), 0);
    ASSERT_EQ(sim.count("0x04060400"), 1u);
    EXPECT_EQ(SimController::mbox(sim.requests("0x04060400")[0]).substr(0, 4), "0001");
    ASSERT_EQ(sim.manager()->refresh(), 0);
    ArrayList<VirtualDisk*>* vds = nullptr;
    ASSERT_EQ(sim.manager()->getVdList(&vds), 0);
    ASSERT_EQ(vds->getCount(), 2);
    EXPECT_EQ(dynamic_cast<VdId*>(vds->get(1)->getId())->getTargetId(), 1); // target 0 was taken
    EXPECT_FALSE(sim.model().drives[2].foreign);
    EXPECT_EQ(sim.model().drives[2].state, 0x18);
    EXPECT_EQ(sim.model().drives[2].sequence, 2);
    // The import took configuration 0 alone. The one with the hot spare is still foreign, so the
    // count drops from 2 to 1.
    EXPECT_EQ(rm->getFrnCfgCount(nullptr), 1);
}

TEST(Foreign, DrivesOfNoForeignArrayAreOrphansAndClearReturnsThemToUGood)
{
    SimController sim(foreignMachine());
    ASSERT_EQ(sim.manager()->refresh(), 0);
    RmDataCvf* rm = rmData(sim);
    ArrayList<PhysicalDevice*> orphans(4);
    ASSERT_EQ(rm->getOrphanPdList(&orphans), 0);
    // The foreign hot spare and the foreign drive without a configuration;
    // the members of the foreign RAID 1 and the own drives are not.
    EXPECT_EQ(deviceIds(&orphans), (std::vector<uint16_t>{4, 5}));
    // The list holds pointers to the drives of the model, not copies, so its user must not delete
    // them.
    EXPECT_EQ(orphans.get(0), rm->getPd(uint16_t(4))); // the cached element itself
    EXPECT_EQ(rm->getOrphanPdList(nullptr), -1);

    // With two configurations the valid indexes are 0 and 1, which makes 2 the first one out of
    // range.
    EXPECT_EQ(rm->clearFrnCfg(2), -1);
    sim.clearTrace();
    EXPECT_EQ(rm->clearFrnCfg(1), 0);
    ASSERT_EQ(sim.count("0x04060500"), 1u);
    EXPECT_EQ(SimController::mbox(sim.requests("0x04060500")[0]).substr(0, 4), "0101");
    EXPECT_FALSE(sim.model().drives[4].foreign);
    EXPECT_EQ(sim.model().drives[4].state, 0x00);
    EXPECT_EQ(rm->getFrnCfgCount(nullptr), 1);
}

TEST(Foreign, AMemberWithSequenceNumberZeroIsMarked)
{
    Json m = foreignMachine();
    // Members can be given as objects to set their sequence numbers. Reading the foreign snapshot
    // leaves the mark on the drive elements that getPd returns, not just in the snapshot: drive 2
    // with sequence 0 is marked, drive 3 with sequence 4 is not.
    m["controllers"][0]["foreignConfigs"][0]["arrays"][0]["members"] =
        Json::array({{{"deviceId", 2}, {"sequence", 0}}, {{"deviceId", 3}, {"sequence", 4}}});
    SimController sim(m);
    ASSERT_EQ(sim.manager()->refresh(), 0);
    RmCfg* cfg = nullptr;
    ASSERT_EQ(rmData(sim)->getFrnRmCfg(&cfg, 0, 1), 0);
    EXPECT_EQ(rmData(sim)->getPd(uint16_t(2))->isFrnSeqNumZero(), 1);
    EXPECT_EQ(rmData(sim)->getPd(uint16_t(3))->isFrnSeqNumZero(), 0);
    delete cfg;
}

TEST(Foreign, AnImportOfSparesOnlyWhoseOsUpdateFailsAnswersMinusTwo)
{
    Json m = machineWith({{"drives", Json::array({foreignDrive(4, 4)})},
                          {"foreignConfigs", Json::array({{{"spares", Json::array({{{"deviceId", 4}, {"type", 0}}})}}})}});
    m["host"]["supportDeviceChange"] = 0;
    SimController sim(m);
    ASSERT_EQ(sim.manager()->refresh(), 0);
    // -2 tells a failed OS update apart from a failed import. The request was sent and took
    // effect, so the count is 0 afterwards and nothing is left to import again.
    EXPECT_EQ(rmData(sim)->importFrnCfg(255), -2);
    EXPECT_EQ(sim.count("0x04060400"), 1u);
    // The model's drives are indexed by position, not by device id: drive 4 is the single entry,
    // at 0.
    EXPECT_EQ(sim.model().drives[0].state, 0x02); // the import itself happened
    EXPECT_EQ(rmData(sim)->getFrnCfgCount(nullptr), 0);
}

TEST(Foreign, DrivesLockedByAForeignKeyAreCounted)
{
    // Four drives separate the conditions: 0 is not locked, 1 is locked by a foreign key, 2 is too
    // and is also marked EKM, and 3 is locked without a foreign key. The first count takes 1 and
    // 2, the second takes 2 alone, so a drive can be in both.
    Json locked = foreignDrive(1, 1);
    locked["locked"] = 1;
    locked["lockedForeignKey"] = 1;
    Json ekm = foreignDrive(2, 2);
    ekm["locked"] = 1;
    ekm["lockedForeignKey"] = 1;
    ekm["lockedEkm"] = 1;
    Json ownKey = drive(3, 3, "UGood");
    ownKey["locked"] = 1;
    SimController sim(machineWith({{"drives", Json::array({drive(0, 0, "UGood"), locked, ekm, ownKey})}}));
    ASSERT_EQ(sim.manager()->refresh(), 0);
    uint16_t count = 0;
    ASSERT_EQ(rmData(sim)->getLockedForeignPDCount(&count), 0);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(rmData(sim)->getEKMLockedFrgPDCnt(&count), 0);
    EXPECT_EQ(count, 1);
}

TEST(Foreign, ARecordThatDoesNotFitItsHeaderIsRefusedBeforeTheSecondRead)
{
    struct Case {
        const char* what;
        uint32_t offset;
        uint8_t width;
        uint64_t value;
        // The configuration to read. The spare case needs index 1, because configuration 0 has no
        // spare and the record size of an empty section is not checked.
        uint8_t index;
    } cases[] = {
        {"array record size of another layout", 6, 2, 300, 0},
        {"LD record size", 10, 2, 255, 0},
        {"spare record size", 14, 2, 41, 1}, // the configuration with the spare
        {"total not the sum of the sections", 0, 4, 32 + 288 + 256 + 4, 0},
    };
    // The good values are 288, 256 and 40 for the record sizes and 32 + 288 + 256 = 576 for the
    // total. 300 is neither array layout, 255 and 41 are off by one, and the patched total of 580
    // is 4 more than its sections add up to.
    for (const Case& c : cases) {
        Json m = foreignMachine();
        m["controllers"][0]["faults"] = Json::array(
            {{{"opcode", "0x04060300"},
              {"times", 1},
              {"patch", Json::array({{{"offset", c.offset}, {"width", c.width}, {"value", c.value}}})}}});
        SimController sim(m);
        ASSERT_EQ(sim.manager()->refresh(), 0) << c.what;
        RmCfg* cfg = nullptr;
        EXPECT_EQ(rmData(sim)->getFrnRmCfg(&cfg, c.index, 1), -1) << c.what;
        EXPECT_EQ(cfg, nullptr) << c.what;
        EXPECT_EQ(sim.count("0x04060300"), 1u) << c.what; // the probe only
    }
    // A section without records may leave its record size at 0.
    {
        // Configuration 0 has no spares, so a spare record size of 0 adds nothing to the total and
        // the snapshot is accepted.
        Json m = foreignMachine();
        m["controllers"][0]["faults"] = Json::array(
            {{{"opcode", "0x04060300"}, {"patch", Json::array({{{"offset", 14}, {"width", 2}, {"value", 0}}})}}});
        SimController sim(m);
        ASSERT_EQ(sim.manager()->refresh(), 0);
        RmCfg* cfg = nullptr;
        EXPECT_EQ(rmData(sim)->getFrnRmCfg(&cfg, 0, 1), 0);
        delete cfg;
    }
    // The second answer holding more than the first promised is refused too.
    Json m = foreignMachine();
    // The probe promises one LD, so 576 bytes are read. The second answer then counts two, which
    // would need 32 + 288 + 2 * 256 = 832, so the header has to be checked again after the second
    // read.
    m["controllers"][0]["faults"] = Json::array(
        {{{"opcode", "0x04060300"},
          {"skip", 1},
          {"patch", Json::array({{{"offset", 8}, {"width", 2}, {"value", 2}}})}}});
    SimController sim(m);
    ASSERT_EQ(sim.manager()->refresh(), 0);
    RmCfg* cfg = nullptr;
    EXPECT_EQ(rmData(sim)->getFrnRmCfg(&cfg, 0, 1), -1);
    EXPECT_EQ(cfg, nullptr);
}

} // namespace
} // namespace quovarn::testing

// RmDataCvf over the simulated firmware: element lists and counts, lookups,
// deleting a virtual drive, and a refresh that sees the change.

#include <gtest/gtest.h>

#include <memory>

#include "cvfdata/PdDataCvf.h"
#include "cvfdata/RmDataCvf.h"
#include "model/DriveIdIndex.h"
#include "model/EnclSlotId.h"
#include "model/PhysicalDevice.h"
#include "model/RmCfg.h"
#include "model/VirtualDisk.h"
#include "tests/model/SimController.h"

namespace quovarn::testing {
namespace {

// Three disks (0 in a RAID 0 array), one enclosure entry, a JBOD drive (5).
Json mixedMachine()
{
    return machineWith(
        {{"drives", Json::array({drive(0, 0, "Onln"), drive(1, 1, "UGood"), drive(2, 2, "UBad"), drive(5, 5, "JBOD")})},
         {"arrays", Json::array({{{"ref", 0}, {"blocksPerDrive", 1000000}, {"members", {0}}}})},
         {"lds", Json::array({{{"targetId", 0}, {"raidLevel", 0}, {"drivesPerSpan", 1},
                               {"spans", Json::array({{{"startBlock", 0}, {"blocks", 1000000}, {"arrayRef", 0}}})}}})}});
}

std::vector<uint16_t> ids(ArrayList<PhysicalDevice*>* list)
{
    std::vector<uint16_t> out;
    for (uint16_t i = 0; list != nullptr && i < list->getCount(); ++i) {
        uint16_t id = 0xFFFF;
        list->get(i)->getDeviceId(&id);
        out.push_back(id);
    }
    return out;
}

TEST(RmDataCvfLists, DrivesCountsAndTheManagersLists)
{
    SimController sim(mixedMachine());
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    uint16_t count = 0;
    ASSERT_EQ(rm->getPdCount(&count), 0);
    EXPECT_EQ(count, 4); // the disks, not the enclosure
    ArrayList<PhysicalDevice*>* all = nullptr;
    ASSERT_EQ(rm->readPdList(&all), 0);
    EXPECT_EQ(all->getCount(), 5); // every entry becomes an element (the manager keeps them)

    ArrayList<PhysicalDevice*>* list = nullptr;
    ASSERT_EQ(rm->getUncfgPdList(&list), 0);
    EXPECT_EQ(ids(list), (std::vector<uint16_t>{1, 2}));
    ASSERT_EQ(rm->getSystemPdList(&list), 0);
    EXPECT_EQ(ids(list), (std::vector<uint16_t>{5}));
    ASSERT_EQ(rm->getPdList(&list), 0);
    EXPECT_EQ(ids(list), (std::vector<uint16_t>{1, 2, 5, 0}));

    EnclSlotId slot1(252, 1);
    PhysicalDevice* a = rm->getPd(&slot1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(rm->getPd(&slot1), a);
    EXPECT_EQ(rm->getPd(uint16_t(1)), a);
    EnclSlotId nowhere(252, 7);
    EXPECT_EQ(rm->getPd(&nowhere), nullptr);

    bool optimal = true;
    ASSERT_EQ(rm->isPdOptimal(&optimal), 0);
    EXPECT_FALSE(optimal); // drive 2 is unconfigured bad
}

TEST(RmDataCvfLists, VirtualDrivesAndTheirDrives)
{
    Json m = machineWith(
        {{"drives", Json::array({drive(0, 0, "Onln"), drive(1, 1, "Onln"), drive(2, 2, "Onln"), drive(3, 3, "Onln")})},
         {"arrays", Json::array({{{"ref", 0}, {"blocksPerDrive", 1000}, {"members", {2, 3}}},
                                 {{"ref", 1}, {"blocksPerDrive", 1000}, {"members", {0, 1}}}})},
         {"lds", Json::array({{{"targetId", 0}, {"raidLevel", 1}, {"drivesPerSpan", 2}, {"secondaryLevel", 3},
                               {"spans", Json::array({{{"startBlock", 0}, {"blocks", 1000}, {"arrayRef", 1}},
                                                      {{"startBlock", 0}, {"blocks", 1000}, {"arrayRef", 0}}})}},
                              {{"targetId", 3}, {"raidLevel", 0}, {"state", 2}, {"drivesPerSpan", 2},
                               {"spans", Json::array({{{"startBlock", 1000}, {"blocks", 0}, {"arrayRef", 0}}})}}})}});
    SimController sim(m);
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    ArrayList<PhysicalDevice*> pds(4);
    ASSERT_EQ(rm->getPdListInLd(&pds, 0), 0);
    EXPECT_EQ(ids(&pds), (std::vector<uint16_t>{0, 1, 2, 3})); // span 0 first
    uint16_t nonOptimal = 0;
    ASSERT_EQ(rm->getNonOptVdCount(&nonOptimal), 0);
    EXPECT_EQ(nonOptimal, 1);
    bool optimal = true;
    ASSERT_EQ(rm->isVdOptimal(&optimal), 0);
    EXPECT_FALSE(optimal);

    // In the snapshot: the cached element; not in it: a new one.
    VdIdCvf three(0, 3, 0xFFFF);
    VirtualDisk* vd = nullptr;
    ASSERT_EQ(rm->getVd(&three, &vd), 0);
    ArrayList<VirtualDisk*>* vds = nullptr;
    ASSERT_EQ(rm->getVdList(&vds), 0);
    EXPECT_EQ(vd, vds->get(1));
    EXPECT_EQ(three.getSeqNum(), 1);
    VdIdCvf absent(0, 9, 0xFFFF);
    EXPECT_EQ(rm->getVd(&absent, &vd), -1);
}

TEST(RmDataCvfDelete, SendsTheLdReferenceAndRefreshSeesTheChange)
{
    Json m = mixedMachine();
    m["controllers"][0]["lds"][0]["sequence"] = 0x1234;
    SimController sim(m);
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    VdIdCvf id(0, 0, 0x1234);
    sim.clearTrace();
    ASSERT_EQ(rm->deleteVd(&id, 1, 1, 1), 0);
    auto reqs = sim.requests("0x03090000");
    ASSERT_EQ(reqs.size(), 1u);
    // LD reference in bytes 0-3, force in byte 4, the table's byte 5, discard cache in byte 6.
    EXPECT_EQ(SimController::mbox(reqs[0]), "000034120101010000000000");
    EXPECT_EQ(SimController::length(reqs[0]), 0u);
    // The snapshot keeps the deleted drive until the next refresh.
    ArrayList<VirtualDisk*>* vds = nullptr;
    ASSERT_EQ(rm->getVdList(&vds), 0);
    EXPECT_EQ(vds->getCount(), 1);
    ASSERT_EQ(rm->refresh(), 0);
    ASSERT_EQ(rm->getVdList(&vds), 0);
    EXPECT_EQ(vds->getCount(), 0);
    uint8_t count = 9;
    ASSERT_EQ(rm->getVdCount(&count), 0);
    EXPECT_EQ(count, 0);
    ArrayList<PhysicalDevice*>* uncfg = nullptr;
    ASSERT_EQ(rm->getUncfgPdList(&uncfg), 0);
    EXPECT_EQ(ids(uncfg), (std::vector<uint16_t>{0, 1, 2}));
    // A target id the LD list does not hold is refused before anything is sent.
    VdIdCvf gone(0, 0, 0x1234);
    EXPECT_EQ(rm->deleteVd(&gone, 1, 0, 0), -1);
    EXPECT_EQ(sim.count("0x03090000"), 1u);
}

TEST(RmDataCvfDelete, WrongSequenceNumberIsRefusedByTheFirmware)
{
    SimController sim(mixedMachine());
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    // The cached LD list holds sequence number 1; the firmware's becomes 7.
    uint8_t count = 0;
    ASSERT_EQ(rm->getVdCount(&count), 0);
    sim.model().lds[0].sequence = 7;
    VdIdCvf id(0, 0, 1);
    EXPECT_EQ(rm->deleteVd(&id, 1, 0, 0), 3);
    EXPECT_EQ(sim.model().lds.size(), 1u);
}

// ---- drive lookups by device id: the drive-information reads they cause

// Six drives whose list order is not their id order: 2 and 7 unconfigured,
// the RAID 10 LD 0 over array 1 (3, 4) and then array 0 (1, 6).
Json lookupMachine()
{
    return machineWith(
        {{"drives", Json::array({drive(4, 0, "Onln"), drive(2, 1, "UGood"), drive(7, 2, "UGood"), drive(1, 3, "Onln"),
                                 drive(6, 4, "Onln"), drive(3, 5, "Onln")})},
         {"arrays", Json::array({{{"ref", 0}, {"blocksPerDrive", 1000}, {"members", {1, 6}}},
                                 {{"ref", 1}, {"blocksPerDrive", 1000}, {"members", {3, 4}}}})},
         {"lds", Json::array({{{"targetId", 0}, {"raidLevel", 1}, {"drivesPerSpan", 2}, {"secondaryLevel", 3},
                               {"spans", Json::array({{{"startBlock", 0}, {"blocks", 1000}, {"arrayRef", 1}},
                                                      {{"startBlock", 0}, {"blocks", 1000}, {"arrayRef", 0}}})}}})}});
}

// The device ids of the drive-information reads (0x02020000), in order, and
// whether each one was answered.
std::vector<std::string> pdInfoReads(const SimController& sim)
{
    std::vector<std::string> out;
    for (const std::string& line : sim.requests("0x02020000")) {
        const std::string mbox = SimController::mbox(line);
        const unsigned id = unsigned(std::stoul(mbox.substr(2, 2) + mbox.substr(0, 2), nullptr, 16));
        out.push_back(std::to_string(id) + (line.find("status=0x00") != std::string::npos ? "" : "!"));
    }
    return out;
}

// The device ids of LD 0's drives as the manager finds them.
std::vector<uint16_t> ld0Drives(RaidManager* rm)
{
    ArrayList<PhysicalDevice*> pds(4);
    EXPECT_EQ(rm->getPdListInLd(&pds, 0), 0);
    return ids(&pds);
}

TEST(RmDataCvfLookups, EachLookupReadsTheDrivesBeforeItsMatchInListOrder)
{
    // The first drive-information read fails once.
    Json m = lookupMachine();
    m["controllers"][0]["faults"] = {{{"opcode", "0x02020000"}, {"status", 0x0C}, {"times", 1}}};
    SimController sim(m);
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    // The unconfigured list looks up 2: its walk stops at drive 4, whose
    // read fails, so 2 gets an element of its own (and its state is read);
    // the lookup of 7 reads 4 again, then 2 and 7; the snapshot's arrays
    // look up 1, 6, 3 and 4, reading each drive not read yet once, in list
    // order, and 4 no more.
    EXPECT_EQ(pdInfoReads(sim), (std::vector<std::string>{"4!", "2", "4", "2", "7", "1", "6", "3"}));
    sim.clearTrace();
    ArrayList<PhysicalDevice*> pds(4);
    ASSERT_EQ(rm->getPdListInLd(&pds, 0), 0);
    EXPECT_EQ(ids(&pds), (std::vector<uint16_t>{3, 4, 1, 6})); // span 0 is array 1
    EXPECT_EQ(pds.get(1), rm->getPd(uint16_t(4)));
    ArrayList<PhysicalDevice*> again(4);
    ASSERT_EQ(rm->getPdListInLd(&again, 0), 0);
    for (uint16_t i = 0; i < 4; ++i)
        EXPECT_EQ(again.get(i), pds.get(i));
    ArrayList<PhysicalDevice*>* uncfg = nullptr;
    ASSERT_EQ(rm->getUncfgPdList(&uncfg), 0);
    EXPECT_EQ(ids(uncfg), (std::vector<uint16_t>{2, 7})); // the manager's list
    EXPECT_TRUE(pdInfoReads(sim).empty()); // every record is held
}

TEST(RmDataCvfLookups, ADriveThatCannotBeReadIsAskedAgainAndIsNoMember)
{
    // Array 0 has lost a drive (device id 0xFFFF); no drive record can be read.
    Json m = lookupMachine();
    m["controllers"][0]["arrays"][0]["members"] = {1, 0xFFFF};
    m["controllers"][0]["faults"] = {{{"opcode", "0x02020000"}, {"status", 0x0C}}};
    SimController sim(m);
    RaidManager* rm = sim.manager();
    rm->refresh();
    sim.clearTrace();
    ArrayList<PhysicalDevice*> pds(4);
    ASSERT_EQ(rm->getPdListInLd(&pds, 0), 0);
    // No member is found, the missing one included: the walk for it ends
    // at the first drive, whose read fails, but that drive is no member.
    EXPECT_EQ(pds.getCount(), 0);
    // The lookups of 3, 4 and 1 each ask every drive element again, in
    // list order; that of the missing drive asks the first one.
    const std::vector<std::string> reads = pdInfoReads(sim);
    ASSERT_EQ(reads.size() % 3, 1u);
    const size_t walk = reads.size() / 3;
    ASSERT_GE(walk, 6u);
    const std::vector<std::string> one(reads.begin(), reads.begin() + long(walk));
    for (size_t k = 1; k < 3; ++k)
        EXPECT_EQ(std::vector<std::string>(reads.begin() + long(k * walk), reads.begin() + long((k + 1) * walk)), one);
    EXPECT_EQ(reads.back(), "4!");
    EXPECT_EQ(std::vector<std::string>(one.begin(), one.begin() + 6),
              (std::vector<std::string>{"4!", "2!", "7!", "1!", "6!", "3!"}));
}

TEST(RmDataCvfLookups, ARefreshLooksUpTheNewDrives)
{
    SimController sim(lookupMachine());
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    EXPECT_EQ(ld0Drives(rm), (std::vector<uint16_t>{3, 4, 1, 6}));
    // Drive 6 is replaced by a new drive 9, and an unconfigured drive 11
    // comes first in the drive list.
    sim::Controller& c = sim.model();
    c.drives.erase(c.drives.begin() + 4);
    sim::Drive nine = c.drives[0];
    nine.deviceId = 9;
    nine.slot = 6;
    c.drives.insert(c.drives.begin(), nine);
    c.arrays[0].members[1].deviceId = 9;
    sim::Drive eleven = c.drives[2]; // unconfigured good
    eleven.deviceId = 11;
    eleven.slot = 7;
    c.drives.insert(c.drives.begin(), eleven);
    sim.clearTrace();
    ASSERT_EQ(rm->refresh(), 0);
    // The new drive list is walked afresh: every record once, in its order.
    EXPECT_EQ(pdInfoReads(sim), (std::vector<std::string>{"11", "9", "4", "2", "7", "1", "3"}));
    ArrayList<PhysicalDevice*> after(4);
    ASSERT_EQ(rm->getPdListInLd(&after, 0), 0);
    EXPECT_EQ(ids(&after), (std::vector<uint16_t>{3, 4, 1, 9}));
    EXPECT_EQ(after.get(3), rm->getPd(uint16_t(9)));
    // The drives found by id are the elements of the new drive list.
    ArrayList<PhysicalDevice*>* uncfg = nullptr;
    ASSERT_EQ(rm->getUncfgPdList(&uncfg), 0);
    EXPECT_EQ(ids(uncfg), (std::vector<uint16_t>{11, 2, 7}));
    EnclSlotId slot7(252, 7), slot6(252, 6);
    EXPECT_EQ(uncfg->get(0), rm->getPd(&slot7));
    EXPECT_EQ(after.get(3), rm->getPd(&slot6));
    // Drive 6 is gone: its lookup makes an element the firmware knows nothing of.
    PhysicalDevice* gone = rm->getPd(uint16_t(6));
    ASSERT_NE(gone, nullptr);
    for (uint16_t i = 0; i < after.getCount(); ++i)
        EXPECT_NE(after.get(i), gone);
    uint16_t id = 0;
    EXPECT_NE(gone->getDeviceId(&id), 0);
}

TEST(RmDataCvfLookups, AConfigurationReadAgainGivesTheNewMembers)
{
    SimController sim(lookupMachine());
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    EXPECT_EQ(ld0Drives(rm), (std::vector<uint16_t>{3, 4, 1, 6}));
    // Array 1 takes drive 2 in place of 4; a question that reads the
    // configuration again, without a refresh, brings the change.
    sim.model().arrays[1].members[1].deviceId = 2;
    sim.clearTrace();
    EXPECT_EQ(rm->isTargetIdAlreadyUsed(0, 1), 1);
    EXPECT_EQ(sim.count("0x04010000"), 2u); // the probe and the record
    ArrayList<PhysicalDevice*> after(4);
    ASSERT_EQ(rm->getPdListInLd(&after, 0), 0);
    EXPECT_EQ(ids(&after), (std::vector<uint16_t>{3, 2, 1, 6}));
    EXPECT_EQ(after.get(1), rm->getPd(uint16_t(2)));
    EXPECT_EQ(sim.count("0x04010000"), 2u);
}

// The index over a list of its own holding two elements of drive 4, the
// first of which cannot be read at first.
class DriveIdIndexWalk : public ::testing::Test {
protected:
    void start(int failures)
    {
        Json m = lookupMachine();
        m["controllers"][0]["faults"] = {{{"opcode", "0x02020000"}, {"status", 0x0C}, {"times", failures}}};
        sim_ = std::make_unique<SimController>(m);
        for (uint16_t id : {4, 2, 4})
            list_.add(new PhysicalDevice(new PdDataCvf(sim_->ctrl(), new PdIdCvf(1, 0, id, 252)), sim_->ctrl()));
    }
    ~DriveIdIndexWalk() override
    {
        for (uint16_t i = 0; i < list_.getCount(); ++i)
            delete list_.get(i);
    }
    PhysicalDevice* find(uint16_t id, DriveIdIndex::OnFailure onFailure = DriveIdIndex::OnFailure::kAsMissing)
    {
        return index_.find(&list_, id, onFailure);
    }

    std::unique_ptr<SimController> sim_;
    ArrayList<PhysicalDevice*> list_{4};
    DriveIdIndex index_;
};

TEST_F(DriveIdIndexWalk, AFailedReadEndsOrIsPassedAndIsAskedAgain)
{
    start(2);
    int status = 0;
    // A failed read ends a walk that stops at failures, and tells why.
    EXPECT_EQ(index_.find(&list_, 2, DriveIdIndex::OnFailure::kStop, &status), nullptr);
    EXPECT_EQ(status, 0x0C);
    // Other walks go past it; the first element is asked again each time.
    EXPECT_EQ(find(2), list_.get(1));
    EXPECT_EQ(find(9), nullptr); // reads the first drive 4, then the second
    EXPECT_EQ(find(4), list_.get(0));
    EXPECT_EQ(find(4, DriveIdIndex::OnFailure::kStop), list_.get(0));
    EXPECT_EQ(pdInfoReads(*sim_), (std::vector<std::string>{"4!", "4!", "2", "4", "4"}));
}

TEST_F(DriveIdIndexWalk, AnElementThatAnswersLateStillComesFirst)
{
    start(1);
    EXPECT_EQ(find(9), nullptr);      // the second drive 4 answers, the first not
    EXPECT_EQ(find(4), list_.get(0)); // the first one answers now
    EXPECT_EQ(find(4), list_.get(0));
    EXPECT_EQ(pdInfoReads(*sim_), (std::vector<std::string>{"4!", "2", "4", "4"}));
}

} // namespace
} // namespace quovarn::testing

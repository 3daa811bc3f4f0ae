// RmDataCvf over the simulated firmware: element lists and counts, lookups,
// deleting a virtual drive, and a refresh that sees the change.

#include <gtest/gtest.h>

#include "cvfdata/RmDataCvf.h"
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
    EXPECT_EQ(all->getCount(), 5); // every entry becomes an element
    for (uint16_t i = 0; i < all->getCount(); ++i)
        delete all->get(i);
    delete all;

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

} // namespace
} // namespace quovarn::testing

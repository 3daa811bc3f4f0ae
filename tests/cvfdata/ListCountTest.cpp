// Firmware lists whose counts claim more than the bytes read: every list
// read of the data caches refuses them before it sizes a buffer or walks
// an entry, and the unconfigured-drive list answers -1 when the
// configuration cannot be read.

#include <gtest/gtest.h>

#include "cvfdata/AdapterDataCvf.h"
#include "cvfdata/CvfData.h"
#include "cvfdata/CvfRequest.h"
#include "cvfdata/RmDataCvf.h"
#include "model/Adapter.h"
#include "model/EnclSlotId.h"
#include "model/PhysicalDevice.h"
#include "model/RaidElement.h"
#include "model/VirtualDisk.h"
#include "tests/model/SimController.h"

#include <functional>
#include <string>

namespace quovarn::testing {
namespace {

// Two unconfigured drives and one in the array of a RAID 0 LD.
Json threeDrives()
{
    return machineWith(
        {{"drives", Json::array({drive(0, 0, "Onln"), drive(1, 1, "UGood"), drive(2, 2, "JBOD")})},
         {"arrays", Json::array({{{"ref", 0}, {"blocksPerDrive", 1000000}, {"members", {0}}}})},
         {"lds", Json::array({{{"targetId", 0}, {"raidLevel", 0}, {"drivesPerSpan", 1},
                               {"spans", Json::array({{{"startBlock", 0}, {"blocks", 1000000}, {"arrayRef", 0}}})}}})}});
}

Json patch(const char* opcode, int skip, int offset, int width, uint64_t value)
{
    return Json{{"opcode", opcode}, {"skip", skip},
                {"patch", Json::array({{{"offset", offset}, {"width", width}, {"value", value}}})}};
}

using Read = std::function<int(CvfData*)>;

int readDrives(CvfData* c)
{
    uint8_t* list = nullptr;
    return c->getKrPdList(&list);
}
int readSystemDrives(CvfData* c)
{
    uint8_t* list = nullptr;
    return c->getKrSystemPdList(&list);
}
int readLds(CvfData* c)
{
    uint8_t* list = nullptr;
    return c->getKrLdList(&list);
}
int readConfig(CvfData* c)
{
    uint8_t* record = nullptr;
    return c->getKrCfgData(&record, 0);
}

struct CountCase {
    const char* name;
    Json fault;
    Read read;
    const char* opcode;
    unsigned largestRead; // no request of the opcode asks for more bytes
};

// Drive-list entries are 24 bytes after an 8-byte header (size, count); the
// machine's drive list holds 4 entries (3 drives, the enclosure) and its
// system-drive list 1. LD list: count at 0, 256 entries at most in 4104 bytes.
// Configuration header: array count at 4, LD count at 8, spare count at 12.
const CountCase kCases[] = {
    {"drive count 0xFFFFFFFF in the probe", patch("0x02010000", 0, 4, 4, 0xFFFFFFFFu), readDrives, "0x02010000", 32},
    {"drive count 0x10000 in the probe", patch("0x02010000", 0, 4, 4, 0x10000), readDrives, "0x02010000", 32},
    {"drive count 2049 in the probe", patch("0x02010000", 0, 4, 4, 2049), readDrives, "0x02010000", 32},
    {"system count 2049", patch("0x02010100", 0, 4, 4, 2049), readSystemDrives, "0x02010100", 32},
    {"drive count grows in the second read", patch("0x02010000", 1, 4, 4, 5), readDrives, "0x02010000", 8 + 4 * 24},
    {"drive count beyond the list's own size", patch("0x02010000", 0, 4, 4, 6), readDrives, "0x02010000", 8 + 6 * 24},
    {"system count 0xFFFFFFFF", patch("0x02010100", 0, 4, 4, 0xFFFFFFFFu), readSystemDrives, "0x02010100", 32},
    {"system count grows", patch("0x02010100", 1, 4, 4, 2), readSystemDrives, "0x02010100", 8 + 24},
    {"system count beyond its size", patch("0x02010100", 0, 4, 4, 3), readSystemDrives, "0x02010100", 8 + 3 * 24},
    {"LD count 257", patch("0x03010000", 0, 0, 4, 257), readLds, "0x03010000", 4104},
    {"LD count 0xFFFFFFFF", patch("0x03010000", 0, 0, 4, 0xFFFFFFFFu), readLds, "0x03010000", 4104},
    {"configuration LD count 0xFFFF", patch("0x04010000", 0, 8, 2, 0xFFFF), readConfig, "0x04010000", 872},
    {"configuration LD count grows", patch("0x04010000", 1, 8, 2, 2), readConfig, "0x04010000", 872},
    {"configuration array count grows", patch("0x04010000", 1, 4, 2, 9), readConfig, "0x04010000", 872},
    {"configuration spare count grows", patch("0x04010000", 1, 12, 2, 40), readConfig, "0x04010000", 872},
};

TEST(ListCounts, ACountLargerThanTheBytesReadIsRefused)
{
    for (const CountCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Json m = threeDrives();
        m["controllers"][0]["faults"] = Json::array({c.fault});
        SimController sim(m);
        CvfData* cache = CvfData::getInstance(sim.ctrl());
        EXPECT_EQ(c.read(cache), -1);
        for (const std::string& line : sim.requests(c.opcode))
            EXPECT_LE(SimController::length(line), c.largestRead) << line;
        // Nothing was cached: the next read asks the firmware again.
        const size_t before = sim.count(c.opcode);
        EXPECT_EQ(c.read(cache), -1);
        EXPECT_GT(sim.count(c.opcode), before);
        CvfData::releaseInstance(sim.ctrl());
    }
}

TEST(ListCounts, TheQuietMachineReadsEveryList)
{
    // The same reads without a fault succeed, so the refusals above are the counts'.
    SimController sim(threeDrives());
    CvfData* cache = CvfData::getInstance(sim.ctrl());
    for (Read read : {Read(readDrives), Read(readSystemDrives), Read(readLds), Read(readConfig)})
        EXPECT_EQ(read(cache), 0);
    uint8_t* list = nullptr;
    ASSERT_EQ(cache->getKrPdList(&list), 0);
    EXPECT_EQ(le32(list + 4), 4u);
    CvfData::releaseInstance(sim.ctrl());
}

TEST(ListCounts, TheLargestDriveCountIsRead)
{
    // A probe that claims 2048 drives sizes the second read for them all;
    // the list then holds the machine's own four.
    Json m = threeDrives();
    Json probe = patch("0x02010000", 0, 4, 4, 2048);
    probe["times"] = 1;
    m["controllers"][0]["faults"] = Json::array({probe});
    SimController sim(m);
    CvfData* cache = CvfData::getInstance(sim.ctrl());
    uint8_t* list = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(cache->getKrPdList(&list, &size), 0);
    EXPECT_EQ(size, 8u + 2048 * 24);
    EXPECT_EQ(le32(list + 4), 4u);
    const auto reads = sim.requests("0x02010000");
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(SimController::length(reads[1]), 8u + 2048 * 24);
    CvfData::releaseInstance(sim.ctrl());
}

TEST(UncfgPdList, AFailedConfigurationReadAnswersMinusOne)
{
    struct Case {
        const char* name;
        Json fault;
    } cases[] = {
        // The probe answers, the read of the whole record does not.
        {"status 3", {{"opcode", "0x04010000"}, {"skip", 1}, {"status", 3}}},
        {"status 12", {{"opcode", "0x04010000"}, {"skip", 1}, {"status", 12}}},
        {"busy", {{"opcode", "0x04010000"}, {"skip", 1}, {"errno", "EBUSY"}}},
        {"count beyond the record", patch("0x04010000", 1, 8, 2, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json m = threeDrives();
        m["controllers"][0]["faults"] = Json::array({c.fault});
        SimController sim(m);
        RaidManager* rm = sim.manager();
        EXPECT_EQ(rm->refresh(), -1);
        ArrayList<PhysicalDevice*>* list = nullptr;
        EXPECT_EQ(rm->getRmData()->getUncfgPdList(&list), -1);
        EXPECT_EQ(list, nullptr);
    }
}

// Without a snapshot the manager answers the drive lists and a virtual
// drive from RmData, a new list (and new elements) each time. The manager
// keeps what it handed out until it ends: the caller frees none of it, and
// the leak check at the end of the test binary finds nothing.
TEST(UncfgPdList, WithoutASnapshotTheManagerKeepsTheListsItHandsOut)
{
    Json m = threeDrives();
    // The refresh's configuration read fails once; the reads after it answer.
    m["controllers"][0]["faults"] =
        Json::array({{{"opcode", "0x04010000"}, {"skip", 1}, {"times", 1}, {"errno", "EIO"}}});
    SimController sim(m);
    RaidManager* rm = sim.manager();
    EXPECT_NE(rm->refresh(), 0);
    ArrayList<VirtualDisk*>* vds = nullptr;
    ASSERT_EQ(rm->getVdList(&vds), -1); // no snapshot

    ArrayList<PhysicalDevice*>* first = nullptr;
    ArrayList<PhysicalDevice*>* second = nullptr;
    ASSERT_EQ(rm->getUncfgPdList(&first), 0);
    ASSERT_EQ(rm->getUncfgPdList(&second), 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first, second); // a list of its own each time
    ASSERT_EQ(first->getCount(), 1);
    EXPECT_EQ(second->getCount(), 1);
    EXPECT_EQ(first->get(0), second->get(0)); // the drive element of RmData

    ArrayList<PhysicalDevice*>* system = nullptr;
    ASSERT_EQ(rm->getSystemPdList(&system), 0);
    EXPECT_EQ(system->getCount(), 1);

    // The full lists hold new elements of their own.
    ArrayList<PhysicalDevice*>* all = nullptr;
    ArrayList<PhysicalDevice*>* read = nullptr;
    ASSERT_EQ(rm->getPdList(&all), 0);
    ASSERT_EQ(rm->readPdList(&read), 0);
    ASSERT_GE(all->getCount(), 3);
    EXPECT_EQ(read->getCount(), all->getCount());
    EXPECT_NE(all->get(0), read->get(0));

    // The configuration's only virtual drive, made anew by RmData.
    VdIdCvf id(0, 0, 0xFFFF);
    VirtualDisk* vd = nullptr;
    ASSERT_EQ(rm->getVd(&id, &vd), 0);
    EXPECT_NE(vd, nullptr);
    uint16_t target = 0xFFFF;
    ASSERT_EQ(first->get(0)->getDeviceId(&target), 0);
    EXPECT_EQ(target, 1);
}

TEST(UncfgPdList, ADriveListThatAnswersOnTheSecondAskGivesTheDrives)
{
    // The refresh's first drive-list read answers busy, the next one answers:
    // the unconfigured drives are those of the answer.
    Json m = threeDrives();
    m["controllers"][0]["faults"] = Json::array({{{"opcode", "0x02010000"}, {"times", 1}, {"errno", "EBUSY"}}});
    SimController sim(m);
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    ArrayList<PhysicalDevice*>* list = nullptr;
    ASSERT_EQ(rm->getUncfgPdList(&list), 0);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getCount(), 1);
    uint16_t id = 0xFFFF;
    ASSERT_EQ(list->get(0)->getDeviceId(&id), 0);
    EXPECT_EQ(id, 1);
    // Drive 1's element knows its enclosure and slot from the list.
    EnclSlotId slot(252, 1);
    EXPECT_EQ(rm->getPd(&slot), list->get(0));
}

TEST(ListCounts, ImageComponentCountBeyondTheTable)
{
    // The table holds 8 entries of 72 bytes from byte 184; an "APP" name
    // where a ninth entry would lie (byte 760) is not an entry.
    auto text = [](int offset, const std::string& t, Json& patches) {
        for (size_t i = 0; i <= t.size(); ++i)
            patches.push_back({{"offset", offset + int(i)}, {"width", 1}, {"value", i < t.size() ? t[i] : 0}});
    };
    struct Case {
        const char* name;
        uint32_t count;
        int fw;                 // status of the APP lookup
        std::string fwVersion;  // and its text
    } cases[] = {
        {"count 8", 8, -1, ""},
        {"count 9", 9, -1, ""},
        {"count 0xFFFFFFFF", 0xFFFFFFFFu, -1, ""},
        {"count 1", 1, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json patches = Json::array({{{"offset", 180}, {"width", 4}, {"value", c.count}}});
        text(184, "BIOS", patches);
        text(184 + 8, "7.10", patches);
        for (int k = 1; k < 8; ++k)
            text(184 + 72 * k, "NONE", patches);
        text(760, "APP", patches);
        text(768, "9.9.9", patches);
        Json m = threeDrives();
        m["controllers"][0]["faults"] = Json::array({{{"opcode", "0x01010000"}, {"patch", patches}}});
        SimController sim(m);
        AdapterDataCvf a(sim.ctrl(), nullptr);
        char version[80] = "unchanged";
        EXPECT_EQ(a.getFwVersion(version), c.fw);
        EXPECT_STREQ(version, "unchanged");
        char bios[80] = {};
        EXPECT_EQ(a.getBIOSVersion(bios), 0);
        EXPECT_STREQ(bios, "7.10");
    }
}

} // namespace
} // namespace quovarn::testing

// The partition scan of a virtual drive over the simulated firmware: READ(10)
// pass-through on the VD target, MBR and GPT classification, and the
// answers of unreadable disks.

#include <gtest/gtest.h>

#include "model/VirtualDisk.h"
#include "tests/model/SimController.h"

namespace quovarn::testing {
namespace {

// One RAID 0 VD (target 1) of 10000 blocks on drive 0.
Json diskMachine(const Json& ldExtra, uint16_t blockSize = 512)
{
    Json ld = {{"targetId", 1}, {"raidLevel", 0}, {"drivesPerSpan", 1},
               {"spans", Json::array({{{"startBlock", 0}, {"blocks", 10000}, {"arrayRef", 0}}})}};
    for (auto it = ldExtra.begin(); it != ldExtra.end(); ++it)
        ld[it.key()] = it.value();
    Json d = drive(0, 0, "Onln");
    d["blockSize"] = blockSize;
    return machineWith({{"drives", Json::array({d})},
                        {"arrays", Json::array({{{"ref", 0}, {"blocksPerDrive", 10000}, {"members", {0}}}})},
                        {"lds", Json::array({ld})}});
}

VirtualDisk* onlyVd(SimController& sim)
{
    EXPECT_EQ(sim.manager()->refresh(), 0);
    ArrayList<VirtualDisk*>* vds = nullptr;
    EXPECT_EQ(sim.manager()->getVdList(&vds), 0);
    return vds != nullptr && vds->getCount() == 1 ? vds->get(0) : nullptr;
}

Json mbr(bool boot, uint64_t first, uint64_t count)
{
    return {{"scheme", "mbr"}, {"entries", Json::array({{{"boot", boot}, {"type", 7}, {"first", first}, {"count", count}}})}};
}

Json gpt(const Json& entries) { return {{"scheme", "gpt"}, {"entries", entries}}; }

TEST(VdPartitions, Classification)
{
    struct Case {
        const char* what;
        Json partitions;
        int boot, user;
    } cases[] = {
        {"bootable MBR entry", mbr(true, 2048, 1000), 1, 1},
        {"plain MBR entry", mbr(false, 2048, 1000), 0, 1},
        {"empty MBR entry", mbr(true, 2048, 0), 0, 0},
        {"entry at the VD size", mbr(true, 10000, 10), 0, 0},
        {"GPT with EFI system and data", gpt(Json::array({{{"type", "efi"}, {"first", 34}, {"last", 200}},
                                                         {{"type", "data"}, {"first", 201}, {"last", 9000}}})), 1, 1},
        {"GPT with the vendor-reserved partition only", gpt(Json::array({{{"type", "reserved"}, {"first", 34}, {"last", 900}}})), 0, 0},
        {"GPT data entry of one block", gpt(Json::array({{{"type", "data"}, {"first", 300}, {"last", 300}}})), 0, 0},
        {"GPT data entry past the VD", gpt(Json::array({{{"type", "data"}, {"first", 300}, {"last", 10000}}})), 0, 0},
    };
    for (const Case& c : cases) {
        SimController sim(diskMachine({{"partitions", c.partitions}}));
        VirtualDisk* vd = onlyVd(sim);
        ASSERT_NE(vd, nullptr);
        EXPECT_EQ(vd->hasBootPartition(), c.boot) << c.what;
        EXPECT_EQ(vd->hasUserPartition(), c.user) << c.what;
        EXPECT_EQ(vd->hasOS(), c.user) << c.what;
    }
}

TEST(VdPartitions, ReadsThroughTheVdTarget)
{
    SimController sim(diskMachine({{"partitions", gpt(Json::array({{{"type", "data"}, {"first", 34}, {"last", 900}}}))}}));
    VirtualDisk* vd = onlyVd(sim);
    ASSERT_NE(vd, nullptr);
    sim.clearTrace();
    EXPECT_EQ(vd->hasOS(), 1);
    std::vector<std::string> reads = sim.frames(3);
    // Block 0, block 1, then 128 entries of 128 bytes: 32 blocks from block 2.
    ASSERT_EQ(reads.size(), 34u);
    EXPECT_NE(reads[0].find("target=1 cdb=28000000000000000100"), std::string::npos) << reads[0];
    EXPECT_NE(reads[1].find("cdb=28000000000100000100"), std::string::npos) << reads[1];
    EXPECT_NE(reads[2].find("cdb=28000000000200000100"), std::string::npos) << reads[2];
    EXPECT_NE(reads[0].find("len=512 dir=read"), std::string::npos) << reads[0];
}

TEST(VdPartitions, EmptyOrUnreadableDisks)
{
    {
        // No signature in block 0: nothing found, and that is an answer.
        SimController sim(diskMachine(Json::object()));
        VirtualDisk* vd = onlyVd(sim);
        ASSERT_NE(vd, nullptr);
        EXPECT_EQ(vd->hasOS(), 0);
        // Block 10 of a 10-block read window: refused without a command.
        uint8_t buffer[512];
        sim.clearTrace();
        EXPECT_EQ(vd->readBlocks(buffer, 9999, 1), 0);
        EXPECT_EQ(vd->readBlocks(buffer, 10000, 1), -1);
        EXPECT_EQ(vd->readBlocks(buffer, 9999, 2), -1);
    }
    {
        // Block 0 cannot be read: the disk may hold data.
        Json m = diskMachine({{"partitions", mbr(true, 2048, 1000)}});
        m["controllers"][0]["faults"] = Json::array({{{"frame", 3}, {"cdb", "0x28"}, {"status", 4}}});
        SimController sim(m);
        VirtualDisk* vd = onlyVd(sim);
        ASSERT_NE(vd, nullptr);
        EXPECT_NE(vd->hasOS(), 0);
    }
    {
        // Block 1 of a GPT disk cannot be read.
        Json m = diskMachine({{"partitions", gpt(Json::array())}});
        m["controllers"][0]["faults"] = Json::array({{{"frame", 3}, {"cdb", "0x28"}, {"skip", 1}, {"status", 4}}});
        SimController sim(m);
        VirtualDisk* vd = onlyVd(sim);
        ASSERT_NE(vd, nullptr);
        EXPECT_NE(vd->hasOS(), 0);
    }
    {
        // Blocks of 520 bytes are refused: may hold data.
        SimController sim(diskMachine({{"partitions", mbr(true, 2048, 1000)}}, 520));
        VirtualDisk* vd = onlyVd(sim);
        ASSERT_NE(vd, nullptr);
        EXPECT_NE(vd->hasOS(), 0);
    }
}

TEST(VdPartitions, GptEntryCountFromTheDiskIsBounded)
{
    // A header announcing far more entries than the VD holds is not read.
    Json p = gpt(Json::array({{{"type", "data"}, {"first", 34}, {"last", 900}}}));
    p["entryCount"] = 0x7FFFFFFF;
    SimController sim(diskMachine({{"partitions", p}}));
    VirtualDisk* vd = onlyVd(sim);
    ASSERT_NE(vd, nullptr);
    sim.clearTrace();
    EXPECT_NE(vd->hasOS(), 0);
    EXPECT_EQ(sim.frames(3).size(), 2u); // blocks 0 and 1 only
}

} // namespace
} // namespace quovarn::testing

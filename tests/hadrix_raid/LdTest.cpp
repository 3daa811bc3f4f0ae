// Logical drives of the integrated-RAID flavour through the IR3 entry.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/hadrix_raid/LdFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// Only flavour IR3 has integrated-RAID volumes.
#if !defined(QUOVARN_HX_IT)

// The mirror with a consistency check a quarter done that stands still.
Json checkedMirror()
{
    Json raid = mirrorRaid();
    // 250 of 1000 blocks remain, so 750 are done. LdProgressTest expects the progress worked out
    // from these two numbers, so change them together.
    raid["volumes"][0]["operation"] = {{"kind", 2}, {"totalBlocks", 1000}, {"remaining", 250}};
    return raid;
}

// A mirror whose second member is missing: its drive entry has no device.
Json degradedMirror()
{
    Json raid = mirrorRaid();
    raid["physDisks"][1]["state"] = 2;
    raid["physDisks"][1]["offlineReason"] = 1;
    // Member 0 gets the offline reason too, though its state is left alone. LdDegradedTest needs
    // this machine for a locate that finds no drive in the LD.
    raid["physDisks"][0]["offlineReason"] = 1;
    raid["volumes"][0]["state"] = 4;
    return raid;
}

// Adds nothing to LdTest: these tests run on the machine the fixture gives by default, while the
// classes further down override machine().
class LdReadTest : public LdTest {};

TEST_F(LdReadTest, MirrorInformationRecord)
{
    // The 0xEE fill makes the expected zeros below meaningful: a field the library leaves
    // unwritten reads as 0xEE bytes and fails.
    std::vector<std::uint8_t> info(sizeof(KR_LD_INFO), 0xEE);
    ASSERT_EQ(ldRequest(HX_LD_CMD_TYPE, HX_GET_LD_INFO, info, kMirrorTarget), HX_SUCCESS);
    struct Field {
        std::size_t offset, width;
        std::uint64_t value;
    };
    // Each row is offset, width and expected value. The volume's 1000 blocks appear twice, in the
    // eight-byte fields at 72 and at 256.
    const Field fields[] = {
        {0, 1, kMirrorTarget}, {32, 1, 1},  {33, 1, 0},   {35, 1, 7},    {36, 1, 2}, {37, 1, 1},
        {38, 1, 3},            {39, 1, 0},  {49, 1, 0},   {64, 8, 0},    {72, 8, 1000},
        {80, 2, 0},            {256, 8, 1000}, {22, 1, 1}, {24, 1, 0},
    };
    for (const Field& f : fields)
        EXPECT_EQ(at(info, f.offset, f.width), f.value) << "byte " << f.offset;
    // The string ends at the first zero byte, so with the 0xEE fill this also checks that a
    // terminator follows the name.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&info[4])), "mirror");
    // Delete always; a consistency check may start on an optimal mirror.
    EXPECT_EQ(info[368], 0x20 | 0x04);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&info[304])).size(), 16u);
}

TEST_F(LdReadTest, ListsAndAllowedOperations)
{
    std::vector<std::uint8_t> list(sizeof(KR_LD_LIST), 0xEE);
    ASSERT_EQ(ldRequest(HX_CTRL_CMD_TYPE, HX_GET_LD_LIST, list), HX_SUCCESS);
    // The list starts with its count, and entries of 16 bytes follow from offset 8: the target id
    // at 8, the state at 12, the size in blocks at 16.
    EXPECT_EQ(at(list, 0, 4), 1u);
    EXPECT_EQ(list[8], kMirrorTarget);
    EXPECT_EQ(list[12], 3) << "optimal";
    EXPECT_EQ(at(list, 16, 8), 1000u);

    std::vector<std::uint8_t> all(sizeof(HX_ALL_LD_ALLOWED_OPS), 0xEE);
    ASSERT_EQ(ldRequest(HX_CTRL_CMD_TYPE, HX_GET_ALL_LD_ALLOWED_OPS, all), HX_SUCCESS);
    EXPECT_EQ(at(all, 0, 4), 1u);
    EXPECT_EQ(at(all, 4, 4), kMirrorTarget);
    // 0x24 is 0x20 | 0x04, the same mask the information record carries in byte 368. The three
    // ways to ask must agree.
    EXPECT_EQ(at(all, 8, 4), 0x24u);

    std::vector<std::uint8_t> ops(4, 0xEE);
    ASSERT_EQ(ldRequest(HX_LD_CMD_TYPE, HX_GET_LD_ALLOWED_OPS, ops, kMirrorTarget), HX_SUCCESS);
    EXPECT_EQ(at(ops, 0, 4), 0x24u);

    std::vector<std::uint8_t> drives(sizeof(HX_PD_IN_LD), 0xEE);
    ASSERT_EQ(ldRequest(HX_LD_CMD_TYPE, HX_GET_PD_IN_LD, drives, kMirrorTarget), HX_SUCCESS);
    // A four-byte count, then two-byte device ids in member order: disk A at 4, disk B at 6.
    EXPECT_EQ(at(drives, 0, 4), 2u);
    EXPECT_EQ(at(drives, 4, 2), deviceIdOf(kDiskA));
    EXPECT_EQ(at(drives, 6, 2), deviceIdOf(kDiskB));
}

TEST_F(LdReadTest, OsDriveMapFindsTheVolumeNode)
{
    std::vector<std::uint8_t> map(sizeof(HX_LD_OS_MAP), 0xEE);
    ASSERT_EQ(ldRequest(HX_CTRL_CMD_TYPE, HX_GET_LD_OS_DRIVE_MAP, map), HX_SUCCESS);
    ASSERT_EQ(at(map, 0, 4), 1u);
    EXPECT_EQ(at(map, 4, 4), kMirrorTarget);
    const std::uint64_t n = at(map, 8, 4);
    // The device name below is built with one letter, 'a' + n, so an index of 26 or more has to
    // stop the test here. An index of 2 would expect /dev/sdc.
    ASSERT_LT(n, 26u);
    EXPECT_EQ(at(map, 12, 4), 1u) << "the volumes' channel";
    EXPECT_EQ(at(map, 16, 4), 0u) << "the first volume's target on it";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&map[20])), "/dev/sd" + std::string(1, char('a' + n)));
}

TEST_F(LdReadTest, ReconstructionRecordWithoutReconstructionAnswers50)
{
    std::vector<std::uint8_t> recon(sizeof(KR_LD_RECON), 0xEE);
    EXPECT_EQ(ldRequest(HX_LD_CMD_TYPE, HX_GET_LD_RECON_PROGRESS, recon, kMirrorTarget), 50u);
    // The answer is not success, yet the whole record must have been cleared: none of the 0xEE
    // fill may remain.
    EXPECT_TRUE(std::all_of(recon.begin(), recon.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(LdReadTest, ShortBuffersAreRefusedBeforeAnythingIsSent)
{
    struct Case {
        std::uint8_t type, cmd;
        std::size_t size;
    };
    // Four sizes are one byte less than their record. The reconstruction start is given 4 bytes,
    // where ReconstructionNeedsTheControllersSupport passes 8.
    const Case cases[] = {
        {HX_CTRL_CMD_TYPE, HX_GET_LD_OS_DRIVE_MAP, sizeof(HX_LD_OS_MAP) - 1},
        {HX_LD_CMD_TYPE, HX_LD_START_RECON, 4},
        {HX_LD_CMD_TYPE, HX_GET_LD_RECON_PROGRESS, sizeof(KR_LD_RECON) - 1},
        {HX_LD_CMD_TYPE, HX_GET_LD_INFO, sizeof(KR_LD_INFO) - 1},
        {HX_CTRL_CMD_TYPE, HX_GET_LD_LIST, sizeof(KR_LD_LIST) - 1},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that the check on the trace speaks of this request alone.
        clearTrace();
        std::vector<std::uint8_t> data(c.size, 0);
        EXPECT_EQ(ldRequest(c.type, c.cmd, data, kMirrorTarget), HX_ERR_INCORRECT_DATA_SIZE)
            << int(c.type) << "/" << int(c.cmd);
        EXPECT_TRUE(traced("mpi ").empty());
    }
}

TEST_F(LdReadTest, PropertiesWriteSendsCacheOnlyWhenAsked)
{
    // Byte 22 stays zero in this first write, which asks for no change of the write cache, so the
    // name is the one action expected.
    std::vector<std::uint8_t> props(sizeof(KR_LD_PROPERTIES), 0);
    props[0] = kMirrorTarget;
    std::memcpy(&props[4], "sixteen-chars-xy", 16); // no terminator in the record
    ASSERT_EQ(ldRequest(HX_LD_CMD_TYPE, HX_SET_LD_PROPERTIES, props, kMirrorTarget), HX_SUCCESS);
    EXPECT_EQ(raidActionNames(), std::vector<std::string>{"SET_VOLUME_NAME"});

    // Without this the name action of the first write would be counted with the two expected
    // below.
    clearTrace();
    props[22] = 2; // disable
    ASSERT_EQ(ldRequest(HX_LD_CMD_TYPE, HX_SET_LD_PROPERTIES, props, kMirrorTarget), HX_SUCCESS);
    const auto actions = raidActions();
    ASSERT_EQ(actions.size(), 2u);
    // A traced action starts with its name, and the text up to the first space is compared. The
    // cache change has to come before the name.
    EXPECT_EQ(actions[0].substr(0, actions[0].find(' ')), "CHANGE_VOL_WRITE_CACHE");
    EXPECT_NE(actions[0].find("word=0x00000001"), std::string::npos);
    EXPECT_EQ(actions[1].substr(0, actions[1].find(' ')), "SET_VOLUME_NAME");

    std::vector<std::uint8_t> read(sizeof(KR_LD_PROPERTIES), 0xEE);
    ASSERT_EQ(ldRequest(HX_LD_CMD_TYPE, HX_GET_LD_PROPERTIES, read, kMirrorTarget), HX_SUCCESS);
    // The length is given because a name of 16 characters fills its field and leaves no room for a
    // terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&read[4]), 16), "sixteen-chars-xy");
    EXPECT_EQ(read[22], 2) << "write caching disabled";
}

TEST_F(LdReadTest, ReconstructionNeedsTheControllersSupport)
{
    // The HBA's controller information offers no reconstruction.
    std::vector<std::uint8_t> recon(8, 0);
    recon[0] = kMirrorTarget;
    EXPECT_EQ(ldRequest(HX_LD_CMD_TYPE, HX_LD_START_RECON, recon, kMirrorTarget), HX_ERR_INVALID_PARAMETER);
    // The refusal has to come before a RAID action reaches the firmware.
    EXPECT_TRUE(raidActions().empty());
}

TEST_F(LdReadTest, ConsistencyCheckStartsAndStops)
{
    // The trace is not cleared between start and stop, so the action list at the end shows both in
    // their order. Reading the allowed operations in between must add no action of its own.
    ASSERT_EQ(noData(HX_LD_CMD_TYPE, HX_LD_START_CC, kMirrorTarget), HX_SUCCESS);
    std::vector<std::uint8_t> ops(4, 0);
    ASSERT_EQ(ldRequest(HX_LD_CMD_TYPE, HX_GET_LD_ALLOWED_OPS, ops, kMirrorTarget), HX_SUCCESS);
    // Compared with 0x24 on the idle mirror, the start bit 0x04 has given way to the stop bit
    // 0x08, and delete, 0x20, stays.
    EXPECT_EQ(at(ops, 0, 4), 0x20u | 0x08u) << "stop, no second start";
    ASSERT_EQ(noData(HX_LD_CMD_TYPE, HX_LD_STOP_CC, kMirrorTarget), HX_SUCCESS);
    EXPECT_EQ(raidActionNames(), (std::vector<std::string>{"START_RAID_FUNCTION", "STOP_RAID_FUNCTION"}));
    for (const std::string& a : raidActions())
        EXPECT_NE(a.find("word=0x00000002"), std::string::npos) << a;
}

class LdProgressTest : public LdTest {
protected:
    Json machine() const override { return raidMachine(checkedMirror()); }
};

TEST_F(LdProgressTest, VolumeIndicatorGivesTheCheckProgress)
{
    std::vector<std::uint8_t> progress(sizeof(KR_LD_PROGRESS), 0xEE);
    ASSERT_EQ(ldRequest(HX_LD_CMD_TYPE, HX_GET_LD_PROGRESS, progress, kMirrorTarget), HX_SUCCESS);
    EXPECT_EQ(at(progress, 0, 4), 0x1u);
    // 750 of 1000 blocks scaled to 65535 is 49151.25, and the fraction is dropped.
    EXPECT_EQ(at(progress, 4, 2), 49151u);
    EXPECT_EQ(at(progress, 8, 2), 0u);
    EXPECT_EQ(raidActionNames(), std::vector<std::string>{"INDICATOR_STRUCT"});
}

class LdDegradedTest : public LdTest {
protected:
    Json machine() const override { return raidMachine(degradedMirror()); }
};

TEST_F(LdDegradedTest, LocateOfAnLdWithoutDrivesAnswersPdNotInLd)
{
    // Start and stop differ on the same LD: starting needs a drive to act on, while stopping
    // succeeds without one.
    EXPECT_EQ(noData(HX_LD_CMD_TYPE, HX_LD_LOCATE_START, kMirrorTarget), HX_ERR_PD_NOT_IN_LD);
    EXPECT_EQ(noData(HX_LD_CMD_TYPE, HX_LD_LOCATE_STOP, kMirrorTarget), HX_SUCCESS);
}

// The mirror and a second one of disks D and E.
class LdTwoVolumesTest : public LdTest {
protected:
    Json machine() const override
    {
        Json raid = mirrorRaid();
        raid["physDisks"].push_back({{"number", 3}, {"handle", kDiskD}});
        raid["physDisks"].push_back({{"number", 4}, {"handle", kDiskE}});
        // The members are the numbers given to the two disks added just above, so these must stay
        // in step.
        raid["volumes"].push_back({{"type", 2}, {"members", {3, 4}}, {"name", "second"}});
        return raidMachine(raid);
    }
    // The machine with these faults from now on (the library keeps what
    // its initialisation learnt).
    void useFaults(const std::string& faults)
    {
        // Built afresh on each call, so new faults replace those of an earlier call instead of
        // adding to them.
        Json m = machine();
        m["hbas"][1]["faults"] = Json::parse(faults);
        sim::Simulator::instance().useMachine(sim::machineFromJson(m));
    }
    // The list's answer and the target ids it holds.
    static std::pair<std::uint32_t, std::vector<std::uint8_t>> ldList()
    {
        // If the library wrote no count, the fill would read as 0xEEEEEEEE. The limit of 4 in the
        // loop keeps such a count from running through the buffer.
        std::vector<std::uint8_t> list(sizeof(KR_LD_LIST), 0xEE);
        const std::uint32_t result = ldRequest(HX_CTRL_CMD_TYPE, HX_GET_LD_LIST, list);
        std::vector<std::uint8_t> targets;
        for (std::uint64_t i = 0; i < at(list, 0, 4) && i < 4; ++i)
            targets.push_back(list.at(8 + 16 * i));
        return {result, targets};
    }
};

// A volume whose page 0 cannot be read is no configuration without it: the
// list holds the volumes read and answers the first failed read's code,
// whichever volume it was.
TEST_F(LdTwoVolumesTest, AVolumeWhosePageCannotBeReadIsTheListsAnswer)
{
    // The list without faults is the reference: it gives the order of the volumes, which the cases
    // below use to tell which one is left out.
    const auto [read, both] = ldList();
    ASSERT_EQ(read, HX_SUCCESS);
    ASSERT_EQ(both.size(), 2u);
    // The fault hits one read after letting `skip` reads pass: 0 refuses the first volume's page,
    // 1 the second's.
    for (int skip : {0, 1}) {
        SCOPED_TRACE(skip == 0 ? "first volume" : "second volume");
        useFaults(R"([{"pageType": 8, "pageNumber": 0, "action": 1, "iocStatus": "0x0008", "times": 1, "skip": )" +
                  std::to_string(skip) + "}]");
        const auto [result, listed] = ldList();
        // The IOC status 0x0008 comes back with 0x4000 added.
        EXPECT_EQ(result, 0x4008u);
        EXPECT_EQ(listed, std::vector<std::uint8_t>{both[skip == 0 ? 1 : 0]});
        // The fault is used up after one hit, so the next call must list both volumes again: a
        // failed read leaves no lasting mark.
        EXPECT_EQ(ldList(), std::make_pair(HX_SUCCESS, both));
    }
    // Both refused: no volume listed, and the code.
    useFaults(R"([{"pageType": 8, "pageNumber": 0, "action": 1, "iocStatus": "0x0008", "times": 2}])");
    EXPECT_EQ(ldList(), std::make_pair(std::uint32_t{0x4008}, std::vector<std::uint8_t>{}));
}

class LdNoVolumeTest : public LdTest {
protected:
    Json machine() const override
    {
        // The description has one physical disk and no volumes at all.
        return raidMachine(Json::parse(R"({"physDisks": [{"number": 2, "handle": 34, "state": 4}]})"));
    }
};

TEST_F(LdNoVolumeTest, ListsAreEmpty)
{
    std::vector<std::uint8_t> list(sizeof(KR_LD_LIST), 0xEE);
    EXPECT_EQ(ldRequest(HX_CTRL_CMD_TYPE, HX_GET_LD_LIST, list), HX_SUCCESS);
    EXPECT_EQ(at(list, 0, 4), 0u);
    std::vector<std::uint8_t> map(sizeof(HX_LD_OS_MAP), 0xEE);
    EXPECT_EQ(ldRequest(HX_CTRL_CMD_TYPE, HX_GET_LD_OS_DRIVE_MAP, map), HX_SUCCESS);
    EXPECT_EQ(at(map, 0, 4), 0u);
    std::vector<std::uint8_t> all(sizeof(HX_ALL_LD_ALLOWED_OPS), 0xEE);
    EXPECT_EQ(ldRequest(HX_CTRL_CMD_TYPE, HX_GET_ALL_LD_ALLOWED_OPS, all), HX_SUCCESS);
    EXPECT_EQ(at(all, 0, 4), 0u);
}

class LdItFirmwareTest : public LdTest {
protected:
    Json machine() const override
    {
        Json m = raidMachine(mirrorRaid());
        // The mirror stays in the description, so the refusals below come from the missing
        // capability and not from a lack of volumes.
        m["hbas"][1]["iocFacts"]["IOCCapabilities"] = "0x0000";
        return m;
    }
};

TEST_F(LdItFirmwareTest, LogicalDriveRequestsAreRefused)
{
    std::vector<std::uint8_t> info(sizeof(KR_LD_INFO), 0);
    EXPECT_EQ(ldRequest(HX_LD_CMD_TYPE, HX_GET_LD_INFO, info, kMirrorTarget), HX_ERR_NOT_SUPPORTED);
    std::vector<std::uint8_t> list(sizeof(KR_LD_LIST), 0);
    // The controller command gets another code than the logical drive command above: an invalid
    // command instead of not supported.
    EXPECT_EQ(ldRequest(HX_CTRL_CMD_TYPE, HX_GET_LD_LIST, list), HX_ERR_INVALID_CMD);
    EXPECT_TRUE(raidActions().empty());
}

#endif

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

// /cN add vd on the free space of a drive group (after a given VD), one
// RAID 0 VD per drive, JBODs, Lumatier cache VDs and the cache pool, end to
// end through quovarn-sim.

#include "tests/commands_vdcreate/VdCreateRun.h"

#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::test {
namespace {

// One GiB counted in 512-byte blocks: 2097152 * 512 = 2^30. A start or length written as n * kGiB
// is therefore n GiB on each drive, which is what the size=1GB cases compare against.
constexpr uint64_t kGiB = 2097152;

// Builds the simulator's JSON for one existing VD: a single span of two drives on array 0, one GiB
// long per drive. A VD with another shape has to overwrite the fields afterwards, as the cache VD
// further down does with drivesPerSpan and arrayRef.
Json ld(int target, uint64_t start, const char* name, int level = 1)
{
    // The span length is fixed at kGiB, so a VD given start s ends at s + kGiB. The gaps the tests
    // expect follow from that.
    return Json{{"targetId", target},
                {"sequence", 1},
                {"name", name},
                {"raidLevel", level},
                {"drivesPerSpan", 2},
                {"spans", Json::array({Json{{"startBlock", start}, {"blocks", kGiB}, {"arrayRef", 0}}})}};
}

// Fixture for the free space, each and JBOD forms. group() only edits the controller description
// in memory; the free space tests call it first and fresh() after it, before the command runs.
class AddVdForms : public VdCreateRun {
protected:
    // A RAID 1 group of drives 20 and 21 (slots 0, 1) with VDs at the
    // given starts (one GiB each) and free space between and after them.
    void group(const std::vector<std::pair<int, uint64_t>>& vds)
    {
        // The drives are addressed by list index here but by device id in the array below, so the
        // two have to agree: index 0 is device 20 and index 1 is device 21.
        controller["drives"][0]["state"] = "Onln";
        controller["drives"][1]["state"] = "Onln";
        // The group offers 10 GiB per drive. Free space behind the last VD therefore runs to block
        // 10 * kGiB, and a VD starting at 9 * kGiB leaves nothing behind it.
        controller["arrays"] = Json::array({Json{{"ref", 0},
                                                 {"blocksPerDrive", 10 * kGiB},
                                                 {"members", Json::array({Json{{"deviceId", 20}, {"sequence", 1}},
                                                                          Json{{"deviceId", 21}, {"sequence", 1}}})}}});
        // The list is emptied first because group() is called repeatedly on the same controller.
        // Without this the VDs of an earlier table row would still occupy space in the next one.
        controller["lds"] = Json::array();
        for (const auto& v : vds)
            controller["lds"].push_back(ld(v.first, v.second, ("v" + std::to_string(v.first)).c_str()));
    }
};

// VD 0 covers GiB 0 to 1 and VD 1 covers 2 to 3, which leaves one gap of exactly one GiB at 1 and
// a larger one from 3 to 10. A request for 1 GiB fits in either, so the start block in the written
// record shows which one was chosen.
TEST_F(AddVdForms, FreeSpaceVdGoesIntoTheFirstGapOrBehindTheNamedVd)
{
    const struct {
        const char* options;
        uint64_t start;
    } cases[] = {
        {"", kGiB},                 // the gap between VD 0 and VD 1
        {" aftervd=0", kGiB},
        {" aftervd=1", 3 * kGiB},   // behind VD 1
    };
    for (const auto& c : cases) {
        for (bool json : {false, true}) {
            SCOPED_TRACE(std::string(c.options) + (json ? " J" : ""));
            group({{0, 0}, {1, 2 * kGiB}});
            // Each pass needs the untouched group again. The VD written by the previous pass would
            // otherwise fill the gap, and the list below would hold more than three rows.
            fresh();
            RunResult r = runWords(std::string("/c0 add vd r1 size=1GB name=fs drives=252:0-1") + c.options, json);
            EXPECT_EQ(r.exitStatus, 0) << r.out;
            if (json)
                EXPECT_EQ(status(r)["Description"], "Add VD Succeeded.");
            else
                EXPECT_NE(r.out.find("Description = Add VD Succeeded.\n"), std::string::npos) << r.out;
            // Opcode 0x04020000 is the configuration write. Its payload is decoded through
            // ConfigRecord, so the test checks what was sent to the controller and not only what
            // the command printed.
            auto records = written("0x04020000");
            ASSERT_EQ(records.size(), 1u);
            ConfigRecord rec{records[0]};
            EXPECT_EQ(rec.name(), "fs");
            EXPECT_EQ(rec.prl(), 1u);
            EXPECT_EQ(rec.spanStart(0), c.start);
            EXPECT_EQ(rec.spanBlocks(0), kGiB);
            Json vds = showTable("VD LIST");
            // The size is asserted, not just expected, because the next lines index row 2.
            ASSERT_EQ(vds.size(), 3u);
            EXPECT_EQ(vds[2]["Name"], "fs");
            // The new VD gets target 2 and the last row even when its blocks lie between VD 0 and
            // VD 1: the place in the list does not follow the start block.
            EXPECT_EQ(vds[2]["DG/VD"], "0/2");
        }
    }
}

// VD 0 takes the first GiB, x follows from 1 to 2, and y gets everything from 2 to 10. That is 8 *
// kGiB per drive, and since RAID 1 stores one drive's worth of data, the list shows 8.000 GB for
// it.
TEST_F(AddVdForms, SeveralSizesAfterAVdFollowEachOtherAndRemainingShowsItsBlocks)
{
    group({{0, 0}});
    fresh();
    RunResult r = runWords("/c0 add vd r1 size=1GB,remaining name=x,y drives=252:0-1 aftervd=0", true);
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    auto records = written("0x04020000");
    // Two sizes mean two separate configuration writes, in the order of the command. The second
    // must already count the blocks of the first as used, or both would start at kGiB.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(ConfigRecord{records[0]}.spanStart(0), kGiB);
    EXPECT_EQ(ConfigRecord{records[1]}.spanStart(0), 2 * kGiB);
    EXPECT_EQ(ConfigRecord{records[1]}.spanBlocks(0), 8 * kGiB);
    Json vds = showTable("VD LIST");
    ASSERT_EQ(vds.size(), 3u);
    EXPECT_EQ(vds[1]["Name"], "x");
    EXPECT_EQ(vds[2]["Name"], "y");
    EXPECT_EQ(vds[2]["Size"], "8.000 GB");
}

TEST_F(AddVdForms, FreeSpaceRefusalsWriteNothing)
{
    // Each row pairs an existing group with a command it cannot satisfy. In the first, VD 0 ends
    // at block kGiB, exactly where VD 1 begins, so zero blocks are free behind it. In the
    // size=20GB row the group has just 10 GiB per drive.
    const struct {
        std::vector<std::pair<int, uint64_t>> vds;
        const char* options;
        int exit;
        const char* description;
    } cases[] = {
        // VD 1 follows VD 0 directly.
        {{{0, 0}, {1, kGiB}}, "r1 size=1GB drives=252:0-1 aftervd=0", 3,
         "invalid arguments , Insufficient space after specified ld"},
        // VD 1 lies in the last segment; VD 7 does not exist.
        {{{0, 0}, {1, 9 * kGiB}}, "r1 size=1GB drives=252:0-1 aftervd=1", 3, "invalid arguments "},
        {{{0, 0}}, "r1 size=1GB drives=252:0-1 aftervd=7", 3, "invalid arguments "},
        {{{0, 0}}, "r5 size=1GB drives=252:0-1", 11,
         "resources already in use, some of the CFG resources conflict with each other or the current config."},
        {{{0, 0}}, "r1 size=1GB drives=252:0-1 sed", 255, "Encryption type mismatch"},
        {{{0, 0}}, "r1 size=20GB drives=252:0-1", 13, "disk doesn't have enough capacity, Insufficient space."},
        {{{0, 0}}, "r1 size=1GB drives=252:0,2", 11, ""},
        // A spare that already belongs to a drive group.
        {{{0, 0}}, "r1 drives=252:2-3 spares=252:0", 255,
         "Some of the specified PD's cannot be used for configuration in their current state."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        group(c.vds);
        // expectRefused gets just the words after "add vd", not the whole command line that
        // runWords takes.
        expectRefused(c.options, c.exit, c.description);
    }
}

// Without a drive list, each covers the unconfigured drives of the controller; with one, it covers
// the named drives and reports on them one by one. A refused drive does not stop the others, but
// it turns the whole command into a failure.
TEST_F(AddVdForms, EachMakesOneRaid0PerUnconfiguredDriveAndReportsRefusedDrives)
{
    // The drive list is replaced so that exactly three drives exist and the number of VDs made can
    // be checked exactly.
    controller["drives"] = Json::array({simDrive(20, 0), simDrive(21, 1), simDrive(22, 2)});
    for (bool json : {false, true}) {
        fresh();
        RunResult r = runWords("/c0 add vd each r0", json);
        EXPECT_EQ(r.exitStatus, 0) << r.out;
        if (json) {
            EXPECT_EQ(status(r)["Description"], "Add VD Succeeded.");
            // Rows per drive appear when a drive was refused; a run in which all of them worked
            // carries none.
            EXPECT_FALSE(status(r).contains("Detailed Status"));
        }
        auto records = written("0x04020000");
        ASSERT_EQ(records.size(), 3u);
        for (unsigned i = 0; i < 3; ++i) {
            ConfigRecord rec{records[i]};
            EXPECT_EQ(rec.prl(), 0u);
            EXPECT_EQ(rec.arrayDrives(0), 1u);
            // The VDs are made in slot order: record 0 holds device 20, record 1 device 21, record
            // 2 device 22.
            EXPECT_EQ(rec.arrayDrive(0, 0), 20 + i);
        }
        EXPECT_EQ(showTable("VD LIST").size(), 3u);
    }
    // Now every drive is configured; a named one is refused, a new one made.
    controller["drives"].push_back(simDrive(23, 3));
    fresh();
    // There is no fresh() between this run and the next. The second command must find slot 0
    // configured by the first, while slot 3 is still free.
    ASSERT_EQ(runWords("/c0 add vd each r0 drives=252:0").exitStatus, 0);
    RunResult r = runWords("/c0 add vd each r0 drives=252:0,3", true);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(status(r)["Description"], "Add VD Failed.");
    EXPECT_EQ(status(r)["Detailed Status"], Json::parse(R"([
        {"Drive": "252:0", "ErrCd": 255, "Status": "Failed", "Description": "Not Configurable"},
        {"Drive": "252:3", "ErrCd": 0, "Status": "Success", "Description": "Add VD"}])"));
    // The count covers the last run alone: the earlier run also wrote one configuration, for slot
    // 0, and is not included. The one write seen here is the one for slot 3.
    EXPECT_EQ(requests("0x04020000"), 1u);
}

// Three drives but room for two VDs. The first two are written and stay, and the third is refused
// without a write, so the limit is met during the command and does not reject it as a whole.
TEST_F(AddVdForms, EachStopsMakingVdsAtTheControllersLimit)
{
    controller["drives"] = Json::array({simDrive(20, 0), simDrive(21, 1), simDrive(22, 2)});
    controller["info"]["maxLds"] = 2;
    fresh();
    RunResult r = runWords("/c0 add vd each r0", true);
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(status(r)["Detailed Status"], Json::parse(R"([
        {"Drive": "252:0", "ErrCd": 0, "Status": "Success", "Description": "Add VD"},
        {"Drive": "252:1", "ErrCd": 0, "Status": "Success", "Description": "Add VD"},
        {"Drive": "252:2", "ErrCd": 255, "Status": "Failed", "Description": "Configuration not allowed"}])"));
    EXPECT_EQ(requests("0x04020000"), 2u);
}

// Each drive gets its own request, with the device id as a little-endian number in the mailbox: 20
// is 0x14 and gives 1400, 21 is 0x15 and gives 1500.
TEST_F(AddVdForms, JbodPerDriveAndTheNextShowListsThem)
{
    for (bool json : {false, true}) {
        fresh();
        RunResult r = runWords("/c0 add jbod drives=252:0-1", json);
        EXPECT_EQ(r.exitStatus, 0) << r.out;
        if (json)
            EXPECT_EQ(status(r)["Description"], "Add JBOD Succeeded.");
        else
            EXPECT_NE(r.out.find("Description = Add JBOD Succeeded.\n"), std::string::npos) << r.out;
        auto sent = traceLines("opcode=0x04070200");
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_NE(sent[0].find("mbox=1400"), std::string::npos) << sent[0]; // device id 20
        EXPECT_NE(sent[1].find("mbox=1500"), std::string::npos) << sent[1];
        // A separate run does the listing, so the JBODs must have been kept in the simulator's
        // saved state and not only in the memory of the first process.
        RunResult show = run({"/c0", "show", "J"});
        Json data = document(show)["Response Data"];
        ASSERT_TRUE(data.contains("JBOD LIST")) << show.out;
        EXPECT_EQ(data["JBOD LIST"].size(), 2u);
    }
    // This builds on the last pass of the loop, which left slots 0 and 1 as JBODs. Slot 0 is
    // therefore refused while slot 2 is converted, and the command still exits with 255.
    RunResult r = runWords("/c0 add jbod drives=252:0,2", true);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(status(r)["Description"], "Add JBOD Failed.");
    EXPECT_EQ(status(r)["Detailed Status"], Json::parse(R"([
        {"Drive": "252:0", "ErrCd": 255, "Status": "Failed", "Description": "Not Configurable"},
        {"Drive": "252:2", "ErrCd": 0, "Status": "Success", "Description": "-"}])"));
}

// Fixture for a controller that supports Lumatier caching. The tests lower or clear single values
// from here to reach the refusals.
class AddVdLumatier : public VdCreateRun {
protected:
    void SetUp() override
    {
        // The base class goes first so that it cannot overwrite the values set below.
        VdCreateRun::SetUp();
        controller["info"]["maxConfigurableSscSize"] = 512;
        controller["info"]["vdOpSscAssociation"] = 1;
        controller["info"]["adpOp3ExtendedSscSize"] = 1;
    }
};

// The limit applies to the whole cache VD, not to one drive. With two SSDs in RAID 0, a limit of 8
// GiB leaves 4 GiB on each; with 512 GiB both are used whole, 10 GiB each.
TEST_F(AddVdLumatier, CacheVdFromSsdsTakesTheSizeLimitUnlessTheControllerLacksTheExtendedRule)
{
    const struct {
        int maxGiB, extended;
        uint64_t blocksPerDrive;
    } cases[] = {
        {512, 1, 10 * kGiB}, // both SSDs whole: 20 GiB
        {8, 1, 4 * kGiB},    // cut to the 8 GiB limit
        {8, 0, 10 * kGiB},   // no extended-size rule: the whole drives
    };
    for (const auto& c : cases) {
        // Folds both inputs into one number for the failure message: 5121, 81 and 80 for the three
        // rows.
        SCOPED_TRACE(c.maxGiB * 10 + c.extended);
        controller["info"]["maxConfigurableSscSize"] = c.maxGiB;
        controller["info"]["adpOp3ExtendedSscSize"] = c.extended;
        fresh();
        RunResult r = runWords("/c0 add vd lumatier r0 drives=252:8-9", true);
        EXPECT_EQ(r.exitStatus, 0) << r.out;
        EXPECT_EQ(status(r)["Description"], "Add VD Succeeded.");
        auto records = written("0x04020000");
        ASSERT_EQ(records.size(), 1u);
        ConfigRecord rec{records[0]};
        EXPECT_NE(rec.sscType(), 0u);
        EXPECT_EQ(rec.spanBlocks(0), c.blocksPerDrive);
        Json vds = showTable("VD LIST");
        ASSERT_EQ(vds.size(), 1u);
        EXPECT_EQ(vds[0]["TYPE"], "Cac0");
    }
}

// The two ordinary VDs are made first and become targets 0 and 1, the numbers that assignvds
// names. All three commands share one state, so fresh() is called just once.
TEST_F(AddVdLumatier, AssignedVdsGetRowsAlsoOnSuccess)
{
    fresh();
    ASSERT_EQ(runWords("/c0 add vd r1 drives=252:0-1").exitStatus, 0);
    ASSERT_EQ(runWords("/c0 add vd r0 drives=252:2").exitStatus, 0);
    RunResult r = runWords("/c0 add vd lumatier r0 drives=252:8-9 assignvds=0,1", true);
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Description"], "Add VD Succeeded.");
    // Unlike a plain add, an assignment reports a row for each VD even when nothing failed.
    EXPECT_EQ(status(r)["Detailed Status"], Json::parse(R"([
        {"VD": 0, "Property": "SSDCaching", "Value": "On", "Status": "Success", "ErrCd": 0, "ErrMsg": "-"},
        {"VD": 1, "Property": "SSDCaching", "Value": "On", "Status": "Success", "ErrCd": 0, "ErrMsg": "-"}])"));
    auto pools = written("0x03100100");
    // Assigning two VDs sends two pool writes, not one with both. This check also keeps the loop
    // below from passing on an empty list.
    ASSERT_EQ(pools.size(), 2u);
    EXPECT_EQ(pools[0], (std::vector<uint8_t>{16, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(pools[1], (std::vector<uint8_t>{17, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}));
    for (const auto& line : traceLines("opcode=0x03100100"))
        EXPECT_NE(line.find("mbox=ff00"), std::string::npos) << line;
}

// Starts with a pool that already has members: VDs 0 and 1 on slots 2 and 3, and cache VD 3 alone
// on slot 8. The new VD goes onto slots 0 and 1, and its pool write has to keep the earlier
// members.
TEST_F(AddVdLumatier, NewVdWithCachevdJoinsThePoolOfTheCacheVd)
{
    controller["drives"][2]["state"] = "Onln";
    controller["drives"][3]["state"] = "Onln";
    controller["drives"][8]["state"] = "Onln";
    controller["arrays"] = Json::array(
        {Json{{"ref", 0}, {"blocksPerDrive", 10 * kGiB},
              {"members", Json::array({Json{{"deviceId", 22}, {"sequence", 1}}, Json{{"deviceId", 23}, {"sequence", 1}}})}},
         Json{{"ref", 1}, {"blocksPerDrive", 10 * kGiB}, {"members", Json::array({Json{{"deviceId", 28}, {"sequence", 1}}})}}});
    Json cache = ld(3, 0, "cache", 0);
    // ld() describes two drives on array 0; the cache VD has one drive on array 1, so both fields
    // are replaced.
    cache["drivesPerSpan"] = 1;
    cache["spans"][0]["arrayRef"] = 1;
    cache["sscType"] = 1;
    cache["associations"] = Json::array({0, 1});
    controller["lds"] = Json::array({ld(0, 0, "a"), ld(1, kGiB, "b"), cache});
    fresh();
    RunResult r = runWords("/c0 add vd r1 drives=252:0-1 cachevd", true);
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Description"], "Add VD Succeeded.");
    auto pools = written("0x03100100");
    ASSERT_EQ(pools.size(), 1u);
    EXPECT_EQ(pools[0], (std::vector<uint8_t>{18, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0}));
    // The pool read names the cache VD.
    auto reads = traceLines("opcode=0x03100200");
    // Guards the access to the first line, since indexing an empty list would be undefined.
    ASSERT_FALSE(reads.empty());
    EXPECT_NE(reads[0].find("mbox=03"), std::string::npos) << reads[0];
}

// The pool is dealt with after the new VD has been written. When that later step fails the command
// exits with 255, yet the VD remains, which is why one configuration write is expected in both
// halves.
TEST_F(AddVdLumatier, APoolThatCannotBeReadWhollyOrNoCacheVdLeavesThePoolAlone)
{
    // No cache VD at all: the new VD stays, the pool is not touched.
    fresh();
    RunResult r = runWords("/c0 add vd r1 drives=252:0-1 cachevd", true);
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(status(r)["Description"], "Could not associate VD to cache pool");
    EXPECT_EQ(requests("0x04020000"), 1u);
    EXPECT_EQ(requests("0x03100200"), 0u);
    EXPECT_EQ(requests("0x03100100"), 0u);
    EXPECT_EQ(showTable("VD LIST").size(), 1u);

    // A count the reads cannot hold.
    fresh();
    // The cache VD has to exist before the fault is added. Calling fresh() afterwards would remove
    // it again, so the fault is patched into the saved state file.
    ASSERT_EQ(runWords("/c0 add vd lumatier r0 drives=252:8-9").exitStatus, 0);
    controller["faults"] = Json::array({Json{{"opcode", "0x03100200"},
                                             {"patch", Json::array({Json{{"offset", 4}, {"width", 4}, {"value", 300}}})}}});
    // The faults join the state the first run left.
    std::string state = dir.read("state.json");
    Json saved = Json::parse(state);
    saved["controllers"][0]["faults"] = controller["faults"];
    dir.write("state.json", saved.dump());
    r = runWords("/c0 add vd r1 drives=252:0-1 cachevd", true);
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(requests("0x04020000"), 1u);
    // The pool must at least have been read, though the number of reads is left open. What matters
    // is that no pool write follows from a count of 300.
    EXPECT_GE(requests("0x03100200"), 1u);
    EXPECT_EQ(requests("0x03100100"), 0u);
}

TEST_F(AddVdLumatier, RefusalsWriteNothing)
{
    // Each row sets one controller value and gives a command that runs into it. The first keeps
    // the fixture's 512, so that refusal comes from the drives. In the currentSscSize row 512
    // equals the maximum from SetUp(), which leaves no room for more cache.
    const struct {
        const char* field;
        int value;
        const char* command;
        const char* description;
    } cases[] = {
        {"maxConfigurableSscSize", 512, "lumatier r0 drives=252:0-1", "Some of the PDs specified are not SSD"},
        {"vdOpSscWriteBack", 0, "lumatier r0 drives=252:8-9 wb", "Lumatier doesn't support WriteBack Mode"},
        {"vdOpSscWriteBack", 0, "lumatier r1 drives=252:8-9", "Unsupported RAID level"},
        {"vdOpSscWriteBack", 1, "lumatier r10 drives=252:8-9", "Invalid RAID level specified for creating lumatier VD"},
        {"maxConfigurableSscSize", 0, "lumatier r0 drives=252:8-9", "Lumatier is not supported"},
        {"currentSscSize", 512, "lumatier r0 drives=252:8-9", "Maximum Lumatier size is already configured"},
        {"vdOpSscAssociation", 0, "r1 drives=252:0-1 cachevd", "Controller doesn't support manual Lumatier Association"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Puts the controller back before each row. Otherwise the maxConfigurableSscSize of 0
        // would still hold in the currentSscSize row, and Lumatier would be refused as unsupported
        // there.
        SetUp();
        controller["info"][c.field] = c.value;
        expectRefused(c.command, 255, c.description);
        EXPECT_EQ(requests("0x03100100"), 0u);
    }
}

} // namespace
} // namespace quovarn::test

#endif

// /cN add vd on unconfigured drives, end to end through quovarn-sim: each
// RAID level, the record the commit writes, spares, names and sizes, the
// free space of the new group, the enhanced RAID 1E layout, spin-up, and
// the next run's /c0 show.

#include "tests/commands_vdcreate/VdCreateRun.h"

#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::test {
namespace {

// Collects one column of a show table as text, in row order, so it can be compared in one step.
// Cells that are not strings are turned into their JSON text, and at() throws if a row lacks the
// column, so a missing heading fails the test.
std::vector<std::string> column(const Json& table, const char* name)
{
    std::vector<std::string> v;
    for (const auto& row : table)
        v.push_back(row.at(name).is_string() ? row.at(name).get<std::string>() : row.at(name).dump());
    return v;
}

using AddVdNewDrives = VdCreateRun;

// Covers the whole path for each level: command, written record, and the list printed by a later
// run.
TEST_F(AddVdNewDrives, EachLevelWritesOneRecordAndTheNextShowListsTheVd)
{
    // prl is the level inside one span, and depth is the number of spans. RAID 50 is therefore 5
    // with depth 2, and RAID 10 is 1 with depth 2. Sizes follow from 10 GiB drives: RAID 50 over
    // two spans of three gives 2 * (3 - 1) * 10 = 40 GB.
    const struct {
        const char* options;
        const char* type; // VD LIST
        unsigned arrays, perArray, prl, depth;
        const char* size;
    } cases[] = {
        {"r0 drives=252:0-1", "RAID0", 1, 2, 0, 1, "20.000 GB"},
        {"r1 drives=252:0-1", "RAID1", 1, 2, 1, 1, "10.000 GB"},
        {"r5 drives=252:0-2", "RAID5", 1, 3, 5, 1, "20.000 GB"},
        {"r6 drives=252:0-3", "RAID6", 1, 4, 6, 1, "20.000 GB"},
        {"r10 drives=252:0-3 pdperarray=2", "RAID10", 2, 2, 1, 2, "20.000 GB"},
        {"r50 drives=252:0-5 pdperarray=3", "RAID50", 2, 3, 5, 2, "40.000 GB"},
        {"r00 drives=252:0-3 pdperarray=2", "RAID00", 2, 2, 0, 2, "40.000 GB"},
    };
    controller["info"]["adpOp2UnevenSpans"] = 0; // no enhanced RAID 1E: RAID 10 keeps its spans
    for (const auto& c : cases) {
        for (bool json : {false, true}) {
            SCOPED_TRACE(std::string(c.options) + (json ? " J" : ""));
            fresh();
            RunResult r = runWords(std::string("/c0 add vd ") + c.options, json);
            EXPECT_EQ(r.exitStatus, 0) << r.out;
            if (json) {
                EXPECT_EQ(status(r)["Status"], "Success");
                EXPECT_EQ(status(r)["Description"], "Add VD Succeeded.");
                EXPECT_FALSE(status(r).contains("Detailed Status"));
            } else {
                EXPECT_NE(r.out.find("Status = Success\nDescription = Add VD Succeeded.\n"), std::string::npos)
                    << r.out;
            }
            ASSERT_EQ(requests("0x04020000"), 1u);
            auto records = written("0x04020000");
            ASSERT_EQ(records.size(), 1u);
            ConfigRecord rec{records[0]};
            // The record begins with its own length, which must match the number of bytes really
            // sent.
            EXPECT_EQ(le(rec.b, 0, 4), rec.b.size());
            EXPECT_EQ(rec.arrays(), c.arrays);
            EXPECT_EQ(rec.arraySize(), 288u);
            EXPECT_EQ(rec.vds(), 1u);
            EXPECT_EQ(rec.spares(), 0u);
            for (unsigned a = 0; a < c.arrays; ++a) {
                EXPECT_EQ(rec.arrayDrives(a), c.perArray);
                // Drives fill the arrays in command order. For RAID 50 the second drive of the
                // second array is 20 + 1 * 3 + 1 = 24.
                for (unsigned k = 0; k < c.perArray; ++k)
                    EXPECT_EQ(rec.arrayDrive(a, k), 20 + a * c.perArray + k);
            }
            EXPECT_EQ(rec.prl(), c.prl);
            EXPECT_EQ(rec.spanDepth(), c.depth);
            EXPECT_EQ(rec.perSpan(), c.perArray);
            EXPECT_EQ(rec.stripe(), 7u); // the controller's default strip
            Json vds = showTable("VD LIST");
            ASSERT_EQ(vds.size(), 1u);
            EXPECT_EQ(vds[0]["TYPE"], c.type);
            EXPECT_EQ(vds[0]["Size"], c.size);
            EXPECT_EQ(vds[0]["State"], "Optl");
        }
    }
}

// Follows each policy word in both directions: into the bytes of the written record, and back out
// through the show commands in separate runs.
TEST_F(AddVdNewDrives, EachPolicyOptionWritesItsBitsAndTheShowReadsThemBack)
{
    // Cache memory, write back allowed (pack and changeable write policy),
    // power saving with "max" kept. The manufacturing defaults are zero:
    // no read ahead, write through, direct I/O, the drive's cache default.
    controller["info"]["hwMemoryPresent"] = 1;
    controller["info"]["adpOpBbu"] = 1;
    controller["info"]["vdOpWritePolicy"] = 1;
    controller["info"]["vdOpPowerSavings"] = 1;
    controller["info"]["vdOpPsMaxWithCache"] = 1;
    // The cache words combine by setting bits in one byte: ra 0x04, wb 0x01 and cached 0x60
    // together give the 0x65 of the last row. The drive cache and power values have bytes of their
    // own.
    const struct {
        const char* options;
        unsigned cache, driveCache, power; // LD bytes 20 and 23, 22, 26
        const char* cacheText;             // VD list "Cache"
        const char* initialWrite;          // "Write Cache(initial setting)"
        const char* diskCache;             // "Disk Cache Policy"
        const char* pdc;                   // TOPOLOGY "PDC"
        const char* lw3;                   // TOPOLOGY "LW3"
    } cases[] = {
        {"", 0x00, 0, 0, "NRWTD", "WriteThrough", "Disk's Default", "dflt", "dflt"},
        // The words of the defaults write what no word writes.
        {"nora wt direct pdcache=default ds=default", 0x00, 0, 0, "NRWTD", "WriteThrough", "Disk's Default", "dflt",
         "dflt"},
        {"pdcache=on", 0x00, 1, 0, "NRWTD", "WriteThrough", "Enabled", "enbl", "dflt"},
        {"pdcache=off", 0x00, 2, 0, "NRWTD", "WriteThrough", "Disabled", "dsbl", "dflt"},
        {"ra", 0x04, 0, 0, "RWTD", "WriteThrough", "Disk's Default", "dflt", "dflt"},
        {"wb", 0x01, 0, 0, "NRWBD", "WriteBack", "Disk's Default", "dflt", "dflt"},
        {"awb", 0x11, 0, 0, "NRAWBD", "WriteBack", "Disk's Default", "dflt", "dflt"},
        {"cached", 0x60, 0, 0, "NRWTC", "WriteThrough", "Disk's Default", "dflt", "dflt"},
        {"ds=auto", 0x00, 0, 1, "NRWTD", "WriteThrough", "Disk's Default", "dflt", "auto"},
        {"ds=max", 0x00, 0, 2, "NRWTD", "WriteThrough", "Disk's Default", "dflt", "max"},
        {"ds=maxnocache", 0x00, 0, 6, "NRWTD", "WriteThrough", "Disk's Default", "dflt", "maxnchc"},
        {"ds=none", 0x00, 0, 254, "NRWTD", "WriteThrough", "Disk's Default", "dflt", "none"},
        {"ra wb cached pdcache=off ds=auto", 0x65, 2, 1, "RWBC", "WriteBack", "Disabled", "dsbl", "auto"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        fresh();
        RunResult r = runWords(std::string("/c0 add vd r1 drives=252:0-1 ") + c.options, true);
        ASSERT_EQ(r.exitStatus, 0) << r.out;
        auto records = written("0x04020000");
        ASSERT_EQ(records.size(), 1u);
        ConfigRecord rec{records[0]};
        // Offset of the VD entry inside the record; the byte positions below count from here.
        // Reading through at() makes a record that is too short fail instead of reading past its
        // end.
        const size_t ld = rec.vd();
        EXPECT_EQ(rec.b.at(ld + 20), c.cache);
        // The cache policy is stored twice in the entry, and both copies must agree.
        EXPECT_EQ(rec.b.at(ld + 23), c.cache);
        EXPECT_EQ(rec.b.at(ld + 22), c.driveCache);
        EXPECT_EQ(rec.b.at(ld + 26), c.power);

        RunResult all = run({"/c0/v0", "show", "all", "J"});
        ASSERT_EQ(all.exitStatus, 0) << all.out;
        Json data = document(all)["Response Data"];
        EXPECT_EQ(data["/c0/v0"][0]["Cache"], c.cacheText);
        EXPECT_EQ(data["VD0 Properties"]["Write Cache(initial setting)"], c.initialWrite);
        EXPECT_EQ(data["VD0 Properties"]["Disk Cache Policy"], c.diskCache);

        // Saves a run for rows that leave both group columns at their default, such as ra or wb.
        // The row without options is still checked, so the defaults themselves are covered once.
        if (std::string(c.pdc) == "dflt" && std::string(c.lw3) == "dflt" && *c.options != '\0')
            continue; // the group row shows nothing new
        RunResult group = run({"/c0/d0", "show", "J"});
        ASSERT_EQ(group.exitStatus, 0) << group.out;
        // The group show nests one "Response Data" inside another, unlike the VD show above.
        Json top = document(group)["Response Data"]["Response Data"]["TOPOLOGY"];
        ASSERT_FALSE(top.empty()) << group.out;
        EXPECT_EQ(top[0]["PDC"], c.pdc);
        EXPECT_EQ(top[0]["LW3"], c.lw3);
    }
}

// Sizes are usable capacity, while start blocks count on each drive. RAID 5 over three drives has
// two data drives, so 2 GB takes 1 GiB per drive (2097152 blocks) and 3 GB takes 1.5 GiB
// (3145728). The third VD starts at 2.5 GiB; the remaining 7.5 GiB per drive make 15 GB.
TEST_F(AddVdNewDrives, SizesAndNamesMakeTheFirstVdOnTheDrivesAndTheRestOnTheNewGroup)
{
    for (bool json : {false, true}) {
        SCOPED_TRACE(json);
        fresh();
        RunResult r = runWords("/c0 add vd r5 size=2GB,3GB,remaining name=a,b,c drives=252:0-2", json);
        EXPECT_EQ(r.exitStatus, 0) << r.out;
        if (json) {
            EXPECT_EQ(status(r)["Description"], "Add VD Succeeded.");
        }
        EXPECT_EQ(requests("0x04020000"), 3u);
        auto records = written("0x04020000");
        ASSERT_EQ(records.size(), 3u);
        const char* names[] = {"a", "b", "c"};
        // Each VD starts where the one before it ends (blocks per drive).
        const uint64_t starts[] = {0, 2097152, 2097152 + 3145728};
        for (int i = 0; i < 3; ++i) {
            ConfigRecord rec{records[i]};
            // Each write describes just its own new VD and does not repeat those made before it in
            // the same command.
            EXPECT_EQ(rec.vds(), 1u);
            EXPECT_EQ(rec.name(), names[i]);
            EXPECT_EQ(rec.prl(), 5u);
            EXPECT_EQ(rec.spanStart(0), starts[i]);
        }
        Json vds = showTable("VD LIST");
        EXPECT_EQ(column(vds, "Name"), (std::vector<std::string>{"a", "b", "c"}));
        EXPECT_EQ(column(vds, "Size"), (std::vector<std::string>{"2.000 GB", "3.000 GB", "15.000 GB"}));
    }
}

// The sizes are handled one after the other, so the first VD is already written when the second
// size is refused. It is not rolled back: the command fails, but one write was sent and one VD is
// listed.
TEST_F(AddVdNewDrives, ASecondSizeBelowOneStripPerDriveKeepsTheFirstVdAndPrintsBothRows)
{
    fresh();
    RunResult r = runWords("/c0 add vd r5 size=2GB,1MB drives=252:0-2", true);
    EXPECT_EQ(r.exitStatus, 255);
    Json s = status(r);
    EXPECT_EQ(s["Status"], "Failure");
    EXPECT_EQ(s["Description"], "Operation add VD failed due to invalid VD size");
    // The two rows differ in shape: the VD that was made has a Description, the refused one does
    // not, and its reason stands in Status.
    EXPECT_EQ(s["Detailed Status"], Json::parse(R"([
        {"VD": "2.000 GB", "ErrCd": 0, "Status": "Success", "Description": "None"},
        {"VD": "1.000 MB", "ErrCd": 255, "Status": "Failed due to invalid size"}])"));
    EXPECT_EQ(requests("0x04020000"), 1u);
    EXPECT_EQ(showTable("VD LIST").size(), 1u);

    // The text form needs an empty controller again, because the VD from the JSON run would still
    // occupy the drives.
    fresh();
    r = runWords("/c0 add vd r5 size=2GB,1MB drives=252:0-2");
    EXPECT_NE(r.out.find("Description = Operation add VD failed due to invalid VD size\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Failed due to invalid size"), std::string::npos) << r.out;
}

// The spare travels in the same record as the new group, so a single write is enough and there is
// no moment at which the group exists without its spare.
TEST_F(AddVdNewDrives, DedicatedSpareIsWrittenWithTheGroupAndShowsAsDhs)
{
    for (bool json : {false, true}) {
        fresh();
        RunResult r = runWords("/c0 add vd r1 drives=252:0-1 spares=252:2", json);
        EXPECT_EQ(r.exitStatus, 0) << r.out;
        auto records = written("0x04020000");
        ASSERT_EQ(records.size(), 1u);
        ConfigRecord rec{records[0]};
        ASSERT_EQ(rec.spares(), 1u);
        EXPECT_EQ(rec.spareDrive(0), 22u);
        // Just the lowest bit is compared, so other flags in the type do not matter to this test.
        EXPECT_EQ(rec.spareType(0) & 1u, 1u); // dedicated
        Json pds = showTable("PD LIST");
        // The list shows all 12 drives, not just those in the group, in slot order; row 2 is
        // therefore the spare in slot 2.
        ASSERT_EQ(pds.size(), 12u);
        EXPECT_EQ(pds[2]["EID:Slt"], "252:2");
        EXPECT_EQ(pds[2]["State"], "DHS");
        EXPECT_EQ(pds[0]["State"], "Onln");
    }
}

// With adpOp2UnevenSpans set, RAID 10 without pdperarray asks the firmware for a layout before
// writing. The request carries the drives as the command named them, 23, 21, 22, 20, but the
// record must use the order in the answer.
TEST_F(AddVdNewDrives, EnhancedRaid1ETakesTheFirmwareLayoutAndMakesRaid1)
{
    fresh();
    RunResult r = runWords("/c0 add vd r10 drives=252:3,1,2,0");
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    auto layouts = written("0x03020200");
    ASSERT_EQ(layouts.size(), 1u);
    const std::vector<uint8_t>& l = layouts[0];
    // Four drives give 34 bytes: the ids start at offset 26 and take two bytes each, 26 + 4 * 2.
    ASSERT_EQ(l.size(), 34u);
    EXPECT_EQ(le(l, 0, 4), 34u);
    EXPECT_EQ(le(l, 16, 4), 18u);
    EXPECT_EQ(le(l, 20, 4), 4u);
    EXPECT_EQ((std::vector<unsigned>{le(l, 26, 2), le(l, 28, 2), le(l, 30, 2), le(l, 32, 2)}),
              (std::vector<unsigned>{23, 21, 22, 20}));
    auto records = written("0x04020000");
    ASSERT_EQ(records.size(), 1u);
    ConfigRecord rec{records[0]};
    ASSERT_EQ(rec.arrays(), 1u);
    ASSERT_EQ(rec.arrayDrives(0), 4u);
    // The firmware's order, not the command's.
    EXPECT_EQ((std::vector<unsigned>{rec.arrayDrive(0, 0), rec.arrayDrive(0, 1), rec.arrayDrive(0, 2),
                                     rec.arrayDrive(0, 3)}),
              (std::vector<unsigned>{20, 21, 22, 23}));
    // One span of four mirrored drives, which is why the later show calls the VD RAID1 although
    // the command said r10.
    EXPECT_EQ(rec.spanDepth(), 1u);
    Json vds = showTable("VD LIST");
    ASSERT_EQ(vds.size(), 1u);
    EXPECT_EQ(vds[0]["TYPE"], "RAID1");

    // Two drives, or a controller without the capability: one span is refused.
    for (bool capable : {true, false}) {
        controller["info"]["adpOp2UnevenSpans"] = capable ? 1 : 0;
        fresh();
        r = runWords(capable ? "/c0 add vd r10 drives=252:0-1" : "/c0 add vd r10 drives=252:0-3");
        EXPECT_EQ(r.exitStatus, 30);
        EXPECT_NE(r.out.find("Description = operation not possible for current RAID level, Cannot create "
                             "configuration with 1 span\n"),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(requests("0x03020200"), 0u);
        EXPECT_EQ(requests("0x04020000"), 0u);
    }
}

// The firmware's layout answer is altered one field at a time, and the command must compare it
// with what it asked for before it writes anything. Offsets 26 and 28 are the first two drive ids;
// putting 20 into the second repeats the first.
TEST_F(AddVdNewDrives, ASpanLayoutThatDoesNotAddUpIsRefusedAndNothingIsWritten)
{
    const struct {
        int offset, width, value;
    } patches[] = {
        {4, 4, 9},    // nine spans
        {8, 1, 3},    // three drives for four sent
        {26, 2, 99},  // a drive the command did not name
        {28, 2, 20},  // the same drive twice
    };
    for (const auto& p : patches) {
        SCOPED_TRACE(p.offset);
        // Assigning a new list replaces the patch of the previous row, so one wrong field is
        // tested at a time.
        controller["faults"] = Json::array({Json{{"opcode", "0x03020200"},
                                                 {"patch", Json::array({Json{{"offset", p.offset},
                                                                             {"width", p.width},
                                                                             {"value", p.value}}})}}});
        fresh();
        RunResult r = runWords("/c0 add vd r1 drives=252:0-3", true);
        EXPECT_EQ(r.exitStatus, 255) << r.out;
        EXPECT_EQ(status(r)["Description"], "Add VD Failed.");
        // One layout request was sent and not repeated after the bad answer.
        EXPECT_EQ(requests("0x03020200"), 1u);
        EXPECT_EQ(requests("0x04020000"), 0u);
    }
}

// Two scenarios on the same sleeping drives: in the first the spin-up works and the write follows,
// in the second the firmware never stops being busy and the write must not happen.
TEST_F(AddVdNewDrives, SleepingDrivesAreSpunUpBeforeTheWriteAndAFirmwareThatStaysBusyEndsTheCommand)
{
    controller["info"]["pdOpSetPowerStateForCfg"] = 1;
    controller["drives"][0]["powerState"] = 1;
    controller["drives"][1]["powerState"] = 1;
    fresh();
    RunResult r = runWords("/c0 add vd r1 drives=252:0-1");
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    auto spin = traceLines("opcode=0x020D0200");
    auto write = traceLines("opcode=0x04020000");
    // One request wakes both drives.
    ASSERT_EQ(spin.size(), 1u);
    ASSERT_EQ(write.size(), 1u);
    const std::string all = dir.read("trace");
    // Compares the positions in the trace file, so an earlier position means an earlier request. A
    // write to drives still asleep would turn the order round.
    EXPECT_LT(all.find(spin[0]), all.find(write[0]));

    // 1000 busy answers are far more than the command waits for; it gives up after 12 requests.
    // The status 0x55 is 85 in decimal and becomes the exit status.
    controller["powerChangeRequests"] = 1000;
    controller["powerChangeStatus"] = 0x55;
    fresh();
    r = runWords("/c0 add vd r1 drives=252:0-1", true);
    EXPECT_EQ(r.exitStatus, 85);
    EXPECT_EQ(status(r)["Description"], "power state update operation in progress");
    EXPECT_EQ(requests("0x020D0200"), 12u);
    EXPECT_EQ(requests("0x04020000"), 0u);
}

// Refusals before anything is written: command, exit status, description.
TEST_F(AddVdNewDrives, RefusalsWriteNothing)
{
    // The rows rely on the fixture's drives: 10 GiB each in slots 0 to 11, with another block size
    // in slot 10 and a self-encrypting drive in slot 11. Slots 14 and 15 do not exist. The long VD
    // name has 16 letters, one above the limit. Trailing spaces and newlines belong to the
    // expected text.
    const struct {
        const char* command;
        int exit;
        const char* description;
    } cases[] = {
        {"r1 drives=252:0-1 wb wt", 255, "Invalid combination of caching option"},
        {"r1 drives=252:0-1 ra nora", 255, "Invalid combination of caching option"},
        {"r1 drives=252:0-1 direct cached", 255, "Invalid combination of caching option"},
        {"r1 drives=252:0-1 fwb", 255, "Unsupported writecache option"},
        {"r1 drives=252:0-1 awb", 3, "invalid arguments , Unsupported Write policy"},
        {"r5 drives=252:0-1", 255, "Cannot create configuration with 2 drive(s)"},
        {"r1 drives=252:0-1 drives=252:2-4", 255, "Array size mismatch"},
        {"r1 drives=252:0-2 pdperarray=2", 255, "PD per array does not match with the specified arrays"},
        {"r1 name=abcdefghijklmnop drives=252:0-1", 255, "VD name cannot be exceeded more than 15 characters"},
        {"r1 size=1000GB drives=252:0-1", 13, "disk doesn't have enough capacity, Insufficient space."},
        {"r1 size=remaining drives=252:0-1", 255, "First VD size cannot be remaining"},
        {"r5 size=1MB drives=252:0-3", 255, "Operation add VD failed due to invalid VD size"},
        {"each r5", 255, "Invalid attributes specified with option 'each'"},
        {"r1 drives=252:0,11", 255,
         "Using SED drive for a non secured VD. Please use 'force' option to complete the operation."},
        {"r1 drives=252:0,10", 255, "Cannot create configuration with drives of different block size."},
        {"r1 drives=252:0-1 spares=252:10", 255, "Cannot set a Drive with different block size as Hot Spare."},
        {"r1 drives=252:0-1 spares=252:15", 255, "Invalid PDs specified"},
        {"r1 drives=252:0-1 strip=24", 255, "Controller Doesn't support the given Strip size\n"},
        {"r1 drives=252:0-1 strip=32768", 255, "Controller Doesn't support the given Strip size\n"},
        {"r1 drives=252:0-1 strip=65600", 255, "Controller Doesn't support the given Strip size\n"},
        {"r5 drives=252:0-2 pi", 255, "One or more drives are not Data Protection capable."},
        {"r1 drives=252:0-1 cachevd", 255, "Controller has no Lumatier support"},
        {"r1 drives=252:0-1 exclusiveaccess", 255, "Controller does not support Cluster"},
        {"r1 drives=252:0-1 cbsize=2 cbmode=3", 255, "Controller does not support Cachebypass on a VD "},
        {"r1 drives=252:0-1 emulationtype=3", 255, "Controller does not support Emulated Drives "},
        {"r1 drives=252:14-15", 255, "Invalid PDs specified"},
    };
    for (const auto& c : cases) {
        for (bool json : {false, true}) {
            SCOPED_TRACE(std::string(c.command) + (json ? " J" : ""));
            fresh();
            RunResult r = runWords(std::string("/c0 add vd ") + c.command, json);
            EXPECT_EQ(r.exitStatus, c.exit) << r.out;
            if (json) {
                EXPECT_EQ(status(r)["Status"], "Failure");
                EXPECT_EQ(status(r)["Description"], c.description);
            } else {
                // Status and description are matched as one piece, so they must stand on
                // consecutive lines. Where the description itself ends in a newline, an empty line
                // follows it.
                EXPECT_NE(r.out.find(std::string("Status = Failure\nDescription = ") + c.description + "\n"),
                          std::string::npos)
                    << r.out;
            }
            EXPECT_EQ(requests("0x04020000"), 0u);
        }
    }
}

// Controller features the command depends on.
TEST_F(AddVdNewDrives, FeatureRefusalsFollowTheController)
{
    // Each row changes one controller capability. Where a feature is switched on, the command gets
    // past the support check and fails on the range instead: emulationtype=3 is refused as
    // unsupported in the test above, but here as outside 0 to 2.
    const struct {
        const char* field;
        int value;
        const char* command;
        const char* description;
        // 255 is the usual status, so a row names its own only when it differs, as the RAID 6 row
        // does with 30.
        int exit = 255;
    } cases[] = {
        {"raidLevel6", 0, "r6 drives=252:0-3", "operation not possible for current RAID level, Un-supported RAID level.", 30},
        {"vdOpScsiUnmap", 0, "r1 drives=252:0-1 unmap", "Controller does not support SCSI unmap "},
        {"adpOp2EmulatedDrives", 1, "r1 drives=252:0-1 emulationtype=3", "Valid range for EmulationType is from 0 to 2"},
        {"adpOp3ForceTo512e", 0, "r1 drives=252:0-1 emulationtype=2", "Controller does not support ForceEmulation on Drives "},
        {"adpOp5TargetIdReuse", 0, "r1 drives=252:0-1 reusetargetid", "Reuse Target Id feature is not supported"},
        {"adpOp3VdCacheBypass", 1, "r1 drives=252:0-1 cbsize=2 cbmode=8", "Valid range for  cache bypass mode is from 0 to 7"},
        {"adpOp3VdCacheBypass", 1, "r1 drives=252:0-1 cbsize=8 cbmode=2", "Valid range for cache bypass size is from 0 to 7"},
        {"adpOp2Pi", 0, "r1 drives=252:0-1 pi", "Controller does not support Data Protection."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Starts again from the standard controller, so a feature switched in one row does not
        // carry over to the next.
        controller = testController();
        controller["info"][c.field] = c.value;
        expectRefused(c.command, c.exit, c.description);
    }
}

// Here the controller holds just two drives in total, so no choice of drives could make RAID 6.
// That gives a different message from naming too few drives on a controller that has enough, as in
// the r5 row of the refusals above.
TEST_F(AddVdNewDrives, ALevelTheConfigurableDrivesCannotHoldIsRefused)
{
    controller["drives"] = Json::array({simDrive(20, 0), simDrive(21, 1)});
    expectRefused("r6 drives=252:0-1", 255, "Operation not possible for the RAID level/Drives specified.");
}

// The same pair of an ordinary and a self-encrypting drive is refused without either word; with
// sed or force the write goes out.
TEST_F(AddVdNewDrives, SecuredDriveJoinsWithSedOrForce)
{
    for (const char* word : {"sed", "force"}) {
        SCOPED_TRACE(word);
        fresh();
        RunResult r = runWords(std::string("/c0 add vd r1 drives=252:0,11 ") + word);
        EXPECT_EQ(r.exitStatus, 0) << r.out;
        EXPECT_EQ(requests("0x04020000"), 1u);
    }
}

// A configuration read that fails once somewhere in the command: the drive
// lists the model answers while it holds no snapshot are freed at the end
// of the run (the leak check of a sanitizer build, on here, would end the
// run with its own status and report on standard error), and the command
// says Success only when the configuration was written.
TEST_F(AddVdNewDrives, AConfigurationReadThatFailsOnceLeaksNothing)
{
    // Slots 0-2 hold a RAID 5 virtual drive; slots 6 and 7 are new.
    for (int s = 0; s < 3; ++s)
        controller["drives"][s]["state"] = "Onln";
    // The existing group takes its three drives whole, so the new RAID 1 cannot share it and needs
    // slots 6 and 7.
    controller["arrays"] = Json::array({Json{{"ref", 0}, {"blocksPerDrive", kTenGiB}, {"members", {20, 21, 22}}}});
    controller["lds"] = Json::array({Json{{"targetId", 0}, {"raidLevel", 5}, {"drivesPerSpan", 3},
                                          {"spans", Json::array({Json{{"startBlock", 0}, {"blocks", kTenGiB},
                                                                      {"arrayRef", 0}}})}}});
    // The outcome depends on which read fails. The first two are needed to know the configuration
    // at all, the next two can be lost without harm, and the fifth comes directly before the write
    // and must stop it.
    const struct {
        int skip;           // configuration reads answered before the failing one
        int exit;
        const char* description;
        bool written;
    } cases[] = {
        {0, 255, "Incomplete configuration data received", false},
        {1, 255, "Incomplete configuration data received", false},
        // A refresh without a snapshot: the model answers from fresh lists.
        {2, 0, "Add VD Succeeded.", true},
        {3, 0, "Add VD Succeeded.", true},
        // The read of the record the new virtual drive is added to.
        {4, 3, "invalid arguments ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skip);
        // skip lets that many reads through, then one fails with an I/O error and later ones work
        // again. With skip 2 the third read fails and the fourth is answered.
        controller["faults"] =
            Json::array({Json{{"opcode", "0x04010000"}, {"skip", c.skip}, {"times", 1}, {"errno", "EIO"}}});
        for (bool json : {false, true}) {
            SCOPED_TRACE(json ? "J" : "text");
            fresh();
            // The run is assembled by hand instead of through runWords because it needs an extra
            // environment variable.
            RunOptions o = simRunOptions(dir, {"/c0", "add", "vd", "r1", "drives=252:6-7"});
            if (json)
                o.args.push_back("J");
            o.env["ASAN_OPTIONS"] = "detect_leaks=1";
            // The trace must hold this run alone, since the fault lines and write requests are
            // counted below.
            std::remove(dir.file("trace").c_str());
            RunResult r = runProgram(QUOVARN_SIM_BIN, o);
            // A leak report appears on standard error. In a build without the sanitizer the
            // variable has no effect, and this check passes by itself.
            EXPECT_EQ(r.err.find("LeakSanitizer"), std::string::npos) << r.err;
            EXPECT_EQ(r.exitStatus, c.exit) << r.out << r.err;
            if (json) {
                EXPECT_EQ(status(r)["Status"], c.written ? "Success" : "Failure");
                EXPECT_EQ(status(r)["Description"], c.description);
            } else {
                EXPECT_NE(r.out.find(std::string("Status = ") + (c.written ? "Success" : "Failure") +
                                     "\nDescription = " + c.description + "\n"),
                          std::string::npos)
                    << r.out;
            }
            // The one failed read, and the write when there is one.
            const auto faults = traceLines("fault errno=EIO");
            // Also proves that the row tests what it claims: with skip 4 the fault fires only if
            // the command really makes a fifth read. Should the number of reads drop, this fails
            // instead of passing unnoticed.
            ASSERT_EQ(faults.size(), 1u);
            EXPECT_NE(faults[0].find("opcode=0x04010000"), std::string::npos) << faults[0];
            EXPECT_EQ(requests("0x04020000"), c.written ? 1u : 0u);
        }
    }
}

} // namespace
} // namespace quovarn::test

#endif

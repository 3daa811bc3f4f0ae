// Starting operations on virtual drives end to end: the checks that refuse,
// the one DCMD each start sends and the progress the next show reads.

#include "tests/commands_vdpd/VdPdMachine.h"

#include <gtest/gtest.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::OJson;
using test::RunResult;

// Runs the tool against a simulated controller described as JSON, then reads both its answer and
// the DCMDs it left in the trace. The constructor builds one volume; a test adjusts the JSON and
// calls cmd, while again carries on from the state the previous run left. A refused start is
// proved by an empty list for its opcode, an accepted one by the bytes it sent. The trace covers
// the latest run, so dcmds has to be read before the next command.
class VdStart : public test::VdPdRun {
protected:
    VdStart()
    {
        // Devices 6 to 8 in slots 0 to 2 carry the volume. Devices 9 and 10 in slots 3 and 4
        // belong to no array, so the migration can name them as 252:3 and 252:4.
        controller["drives"] = OJson::array({test::vdpdDrive(6, 0, "Onln"), test::vdpdDrive(7, 1, "Onln"),
                                             test::vdpdDrive(8, 2, "Onln"), test::vdpdDrive(9, 3, "UGood"),
                                             test::vdpdDrive(10, 4, "UGood")});
        // Device 10 alone gets this block size, which is what makes adding it to the volume fail.
        controller["drives"][4]["blockSize"] = 4096;
        controller["arrays"] = OJson::array({test::vdpdArray(0, {6, 7, 8})});
        OJson v0 = test::vdpdLd(0, 0, 17, 3, "r1e");
        // The sequence number comes back little-endian in mailbox bytes 2 and 3, so 2 reads as
        // 0200 in the expected strings.
        v0["sequence"] = 2;
        // A consistent volume passes the check that CC makes; the test of that refusal sets this
        // to false.
        v0["consistent"] = true;
        controller["lds"] = OJson::array({v0});
        controller["info"]["adpOp2UnevenSpans"] = 1; // enhanced RAID 1E
    }
    OJson status(const RunResult& r) { return doc(r)["Command Status"]; }
    // Builds the row expected for VD 0. A negative code is reported as 255, so a code of -1 gives
    // Failed with ErrCd 255, while the defaults give Success, 0 and "-".
    static OJson row(const char* operation, int code = 0, const char* error = "-")
    {
        return OJson{{"VD", 0},
                     {"Operation", operation},
                     {"Status", code == 0 ? "Success" : "Failed"},
                     {"ErrCd", code < 0 ? 255 : code},
                     {"ErrMsg", error}};
    }
};

TEST_F(VdStart, InitRefusesAnOsWithoutForce)
{
    // One partition entry is enough for the scan to refuse, even though it is not marked bootable.
    controller["lds"][0]["partitions"] = {
        {"scheme", "mbr"}, {"entries", OJson::array({{{"boot", false}, {"type", 131}, {"first", 2048}, {"count", 4096}}})}};
    RunResult r = cmd({"/c0/v0", "start", "init", "J"});
    // The refusal shows in Status and in the row of the VD; the exit status stays 0.
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Status"], "Failure");
    EXPECT_EQ(status(r)["Detailed Status"], OJson::array({row("INIT", -1, "VD has OS/FS, use 'force' option")}));
    EXPECT_TRUE(dcmds("0x03060100").empty());

    // The partition is still on the drive in this run, so the word force alone makes the
    // difference.
    r = again({"/c0/v0", "start", "init", "force", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Description"], "Start INIT Operation Success");
    ASSERT_EQ(dcmds("0x03060100").size(), 1u);
    EXPECT_EQ(mbox(dcmds("0x03060100")[0]).substr(0, 10), "0000020000");
}

TEST_F(VdStart, CcNeedsForceOnAnInconsistentVd)
{
    controller["lds"][0]["consistent"] = false;
    RunResult r = cmd({"/c0/v0", "start", "cc", "J"});
    EXPECT_EQ(status(r)["Detailed Status"], OJson::array({row("CC", -1, "VD not Initialized")})) << r.out;
    EXPECT_TRUE(dcmds("0x03050100").empty());
    // Without J the answer is plain text, so the description is searched for in the output.
    r = again({"/c0/v0", "start", "cc", "force"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("Description = Start CC Operation Success"), std::string::npos) << r.out;
    EXPECT_EQ(dcmds("0x03050100").size(), 1u);
}

TEST_F(VdStart, ErasePatterns)
{
    struct Case {
        std::vector<std::string> options;
        const char* error; // nullptr: the erase starts
        // Mailbox bytes 4 to 7 in hex: mode, pattern A, pattern B and a zero. For simple with
        // patternb=11 they are 00, the default aa, binary 11 as 03, and 00; pattern B defaults to
        // 55.
        const char* arguments;
    } cases[] = {
        {{"normal", "patterna=10101010"}, nullptr, "01aa5500"},
        {{"simple", "patternb=11"}, nullptr, "00aa0300"},{{"thorough"}, nullptr, "02aa5500"},
        {{"standard"}, nullptr, "80aa5500"},
        {{"normal", "patterna=101010101"}, "Erase pattern exceeds 8 bits", nullptr},
        {{"normal", "patternb=102"}, "Invalid binary pattern B", nullptr},
        {{"normal", "patterna=12"}, "Invalid binary pattern A", nullptr},
    };
    // Nine binary digits fail on their length, while 102 and 12 are short enough and fail on the
    // digit 2. Each case uses cmd, so an erase started by one case is not running in the next.
    for (const Case& c : cases) {
        std::vector<std::string> args = {"/c0/v0", "start", "erase"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back("J");
        RunResult r = cmd(args);
        EXPECT_EQ(r.exitStatus, 0) << r.out;
        const std::vector<std::string> sent = dcmds("0x03130100");
        if (c.error == nullptr) {
            EXPECT_EQ(status(r)["Description"], "Start ERASE Operation Success") << r.out;
            ASSERT_EQ(sent.size(), 1u);
            const std::string m = mbox(sent[0]);
            EXPECT_EQ(m.substr(0, 8), "00000200");
            EXPECT_EQ(m.substr(8, 8), c.arguments) << c.options[0];
        } else {
            EXPECT_EQ(status(r)["Detailed Status"], OJson::array({row("ERASE", -1, c.error)})) << r.out;
            EXPECT_TRUE(sent.empty());
        }
    }
}

// The scan for an OS or file system reads the drive's information and its
// first block: a read that fails tells nothing of what the drive holds, so
// the start answers that failure with its code, not "VD has OS/FS", and
// sends nothing.
TEST_F(VdStart, AScanThatCannotReadTheDriveAnswersItsFailure)
{
    const struct {
        const char* name;
        OJson fault;
        // The exit status, which here follows the failure, unlike the refusal for an OS that exits
        // with 0.
        int code;
    } faults[] = {
        {"drive information refused", {{"opcode", "0x03020000"}, {"status", 3}}, 3},
        {"first block refused", {{"frame", 3}, {"cdb", "0x28"}, {"status", 4}}, 4},
        {"first block unreadable", {{"frame", 3}, {"cdb", "0x28"}, {"sense", "70000300000000000000000011000000"}}, 45},
        {"first block cut short", {{"frame", 3}, {"cdb", "0x28"}, {"truncate", 8}}, 254},
    };
    const struct {
        const char* operation;
        std::vector<std::string> words;
        // The start that must be missing from the trace.
        const char* opcode;
    } operations[] = {
        {"INIT", {"/c0/v0", "start", "init", "J"}, "0x03060100"},
        {"ERASE", {"/c0/v0", "start", "erase", "normal", "J"}, "0x03130100"},
    };
    for (const auto& op : operations)
        for (const auto& f : faults) {
            SCOPED_TRACE(std::string(op.operation) + ": " + f.name);
            // Replaces the whole list, so that a single fault is active in each of the eight
            // combinations.
            controller["faults"] = OJson::array({f.fault});
            RunResult r = cmd(op.words);
            EXPECT_EQ(r.exitStatus, f.code) << r.out;
            EXPECT_EQ(status(r)["Status"], "Failure") << r.out;
            EXPECT_EQ(r.out.find("VD has OS/FS"), std::string::npos) << r.out;
            // A short answer's status is the tool's own, 0xFFFE; the exit
            // status its low byte.
            EXPECT_EQ(status(r)["Detailed Status"][0]["ErrCd"], f.code == 254 ? 0xFFFE : f.code) << r.out;
            if (f.code == 254) {
                EXPECT_EQ(status(r)["Detailed Status"][0]["ErrMsg"], "the controller's answer was shorter than its record");
            }
            EXPECT_TRUE(dcmds(op.opcode).empty());
        }
}

TEST_F(VdStart, MigrateOnRaid1e)
{
    RunResult r = cmd({"/c0/v0", "start", "migrate", "type=raid10", "option=add", "drives=252:3", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Description"], "Start Reconstruction Operation Success");
    EXPECT_FALSE(status(r).contains("Detailed Status"));
    std::string bytes;
    // The drive list travels in the data of the DCMD, not in its mailbox, so it is taken from the
    // trace line. The prefix is 30 characters long, and what follows it is the hex of the data.
    for (const auto& line : test::splitLines(dir.read("trace")))
        if (line.rfind("cvfdata dcmd=0x03070100 bytes=", 0) == 0)
            bytes = line.substr(30);
    // Target 0, sequence 2, add (1), level 17, one drive: device 9.
    EXPECT_EQ(bytes.substr(0, 16), "0000020001110100") << bytes;
    EXPECT_EQ(bytes.substr(16, 4), "0900");
    r = again({"/c0/v0", "show", "migrate", "J"});
    EXPECT_EQ(doc(r)["Response Data"]["VD Operation Status"][0]["Status"], "In progress") << r.out;

    // cmd goes back to the fixture, so the reconstruction started above does not get in the way of
    // the two refusals.
    r = cmd({"/c0/v0", "start", "migrate", "type=raid5", "option=add", "drives=252:3", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(status(r)["Description"], "Conversion to this Raid level is not possible.");
    EXPECT_TRUE(dcmds("0x03070100").empty());

    // Slot 4 holds the drive whose block size differs from that of the array members; the level is
    // the one accepted above, so the drive is the reason for the refusal.
    r = cmd({"/c0/v0", "start", "migrate", "type=raid10", "option=add", "drives=252:4", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(status(r)["Description"], "Migrate operation failed due to block size mismatch.");
    EXPECT_TRUE(dcmds("0x03070100").empty());
}

} // namespace
} // namespace quovarn

#endif

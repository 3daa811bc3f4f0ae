// start, stop, pause and resume on drives end to end: the one DCMD each
// sends with its mailbox bytes, the row and description, the progress the
// next show reads, and the refusals that send nothing.

#include "tests/commands_vdpd/VdPdMachine.h"

#include <gtest/gtest.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::OJson;
using test::RunResult;

class DriveOps : public test::VdPdRun {
protected:
    DriveOps()
    {
        // Drive 7 (slot 1) failed out of a RAID 1 with drive 6 (slot 0);
        // drive 8 (slot 2) unconfigured HDD, drive 9 (slot 3) unconfigured SSD.
        // The drives' permission bytes 360-363: drive 7 may suspend and
        // resume a rebuild, drive 6 start, stop, suspend and resume a copyback.
        OJson failed = test::vdpdDrive(7, 1, "Failed");
        failed["sequence"] = 3;
        failed["permissions"] = "0x00300000";
        OJson source = test::vdpdDrive(6, 0, "Onln");
        source["permissions"] = "0x00c0c000";
        controller["drives"] = OJson::array({source, failed, test::vdpdDrive(8, 2, "UGood"),
                                             test::vdpdDrive(9, 3, "UGood", "SATA", "SSD")});
        controller["arrays"] = OJson::array({test::vdpdArray(0, {6, 7})});
        controller["lds"] = OJson::array({test::vdpdLd(0, 0, 1, 2, "m1")});
        controller["info"]["adpOp2SuspendResumeBgOps"] = 1;
        controller["info"]["pdOpSanitize"] = 1;
    }
    // The mailbox bytes of the single request with the opcode.
    std::string only(const std::string& opcode)
    {
        std::vector<std::string> lines = dcmds(opcode);
        EXPECT_EQ(lines.size(), 1u) << opcode;
        return lines.empty() ? std::string() : mbox(lines[0]);
    }
    OJson status(const RunResult& r) { return doc(r)["Command Status"]; }
};

TEST_F(DriveOps, RebuildStartShowPauseResumeStop)
{
    RunResult r = cmd({"/c0/e252/s1", "start", "rebuild", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Description"], "Start Drive Rebuild Succeeded.");
    EXPECT_EQ(only("0x02040100").substr(0, 8), "07000300"); // device id 7, sequence 3

    r = again({"/c0/e252/s1", "show", "rebuild", "J"});
    EXPECT_EQ(doc(r)["Response Data"][0]["Status"], "In progress") << r.out;
    EXPECT_EQ(status(r)["Description"], "Show Drive Rebuild Status Succeeded.");

    r = again({"/c0/e252/s1", "pause", "rebuild", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Description"], "Pause Drive Rebuild Succeeded.");
    EXPECT_EQ(only("0x020E0100").substr(8, 2), "00");
    r = again({"/c0/e252/s1", "show", "rebuild", "J"});
    EXPECT_EQ(doc(r)["Response Data"][0]["Status"], "Paused") << r.out;

    r = again({"/c0/e252/s1", "resume", "rebuild", "J"});
    EXPECT_EQ(status(r)["Description"], "Resume Drive Rebuild Succeeded.") << r.out;
    EXPECT_EQ(only("0x020E0100").substr(8, 2), "01");

    r = again({"/c0/e252/s1", "stop", "rebuild", "J"});
    EXPECT_EQ(status(r)["Description"], "Stop Drive Rebuild Succeeded.") << r.out;
    ASSERT_EQ(dcmds("0x02040200").size(), 1u);
}

TEST_F(DriveOps, PauseNeedsTheControllerCapability)
{
    controller["info"]["adpOp2SuspendResumeBgOps"] = 0;
    RunResult r = cmd({"/c0/e252/s1", "pause", "rebuild", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(status(r)["Description"], "On Controller 0, Pause background operations is not allowed!");
    EXPECT_TRUE(dcmds("0x020E0100").empty());
}

TEST_F(DriveOps, EraseTypesAndPatterns)
{
    const struct {
        std::vector<std::string> words;
        int slot;
        const char* mbox; // bytes 4-6: type, pattern A, pattern B
    } cases[] = {
        {{"start", "erase"}, 2, "00aa55"},
        {{"start", "erase", "crypto"}, 3, "82aa55"},
        {{"start", "erase", "crypto"}, 2, "03aa55"},
        {{"start", "erase", "normal", "patternA=11111111"}, 2, "01ff55"},
        {{"start", "erase", "thorough", "patternA=00000000", "patternB=01001101"}, 2, "02aa4d"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"/c0/e252/s" + std::to_string(c.slot)};
        args.insert(args.end(), c.words.begin(), c.words.end());
        args.push_back("J");
        RunResult r = cmd(args);
        EXPECT_EQ(r.exitStatus, 0) << r.out;
        EXPECT_EQ(status(r)["Description"], "Start Drive Erase Succeeded.");
        EXPECT_EQ(only("0x020F0100").substr(8, 6), c.mbox) << c.words.back();
    }
    RunResult r = cmd({"/c0/e252/s2", "start", "erase", "simple", "patternA=111111111", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(status(r)["Detailed Status"][0]["ErrMsg"], "Erase pattern exceeds 8 bits.");
    EXPECT_TRUE(dcmds("0x020F0100").empty());
}

TEST_F(DriveOps, EraseRunsAndStops)
{
    RunResult r = cmd({"/c0/e252/s2", "start", "erase", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    r = again({"/c0/e252/s2", "start", "erase", "J"});
    EXPECT_EQ(status(r)["Detailed Status"][0]["ErrMsg"], "Drive erase is in progress.");
    EXPECT_TRUE(dcmds("0x020F0100").empty());
    r = again({"/c0/e252/s2", "show", "erase", "J"});
    EXPECT_EQ(doc(r)["Response Data"][0]["Status"], "In progress");
    r = again({"/c0/e252/s2", "stop", "erase", "J"});
    EXPECT_EQ(status(r)["Description"], "Stop Drive Erase Succeeded.") << r.out;
    EXPECT_EQ(only("0x020F0200").substr(0, 4), "0800");
    r = again({"/c0/e252/s2", "stop", "erase", "J"});
    EXPECT_EQ(status(r)["Detailed Status"][0]["ErrMsg"], "Drive erase is not in progress.");
}

TEST_F(DriveOps, SanitizeChecksComeFirst)
{
    const struct {
        std::vector<std::string> words;
        const char* description;
    } refusals[] = {
        {{"overwrite", "overwritecount=32"}, "Sanitize overwrite with inputParams is not supported."},
        {{"overwrite", "invert"}, "Sanitize overwrite with inputParams is not supported."},
    };
    for (const auto& c : refusals) {
        std::vector<std::string> args = {"/c0/e252/s2", "start", "sanitize"};
        args.insert(args.end(), c.words.begin(), c.words.end());
        args.push_back("J");
        RunResult r = cmd(args);
        EXPECT_EQ(r.exitStatus, 255);
        EXPECT_EQ(status(r)["Description"], c.description);
        EXPECT_TRUE(dcmds("0x020F0100").empty());
    }
    controller["info"]["pdOpSanitizeExt"] = 1;
    RunResult r = cmd({"/c0/e252/s2", "start", "sanitize", "overwrite", "overwritecount=32", "J"});
    EXPECT_EQ(status(r)["Description"], "Valid range for Sanitize overwrite count is from 0 to 31.");
    EXPECT_TRUE(dcmds("0x020F0300").empty());

    // Extended: options byte with ause, count 0 and invert; the four patterns.
    r = cmd({"/c0/e252/s2", "start", "sanitize", "overwrite", "ause", "invert", "overwritecount=0",
             "patternA=00000001", "patternB=00000010", "patternC=00000011", "patternD=00000100", "J"});
    EXPECT_EQ(status(r)["Description"], "Start Drive Sanitize Succeeded.") << r.out;
    EXPECT_EQ(only("0x020F0300").substr(8, 12), "424101020304");

    // Basic: cryptoerase with ause sends the exit flag in byte 7.
    controller["info"]["pdOpSanitizeExt"] = 0;
    r = cmd({"/c0/e252/s2", "start", "sanitize", "cryptoerase", "ause", "J"});
    EXPECT_EQ(only("0x020F0100").substr(8, 8), "41000001") << r.out;

    controller["info"]["pdOpSanitize"] = 0;
    r = cmd({"/c0/e252/s2", "start", "sanitize", "blockerase", "J"});
    EXPECT_EQ(status(r)["Description"], "Sanitize is not supported on this controller.");
}

TEST_F(DriveOps, CopybackTargetsAndLocate)
{
    RunResult r = cmd({"/c0/e252/s0", "start", "copyback", "target=252:2", "J"});
    EXPECT_EQ(status(r)["Description"], "Start Drive Copyback Succeeded.") << r.out;
    // Target reference first (drive 8), then the source (drive 6).
    EXPECT_EQ(only("0x020B0100").substr(0, 4), "0800");
    EXPECT_EQ(only("0x020B0100").substr(8, 4), "0600");

    r = cmd({"/c0/e252/s0", "start", "copyback", "target=252:7", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(status(r)["Detailed Status"][0]["ErrMsg"], "Drive /c0/e252/s7 not found");
    EXPECT_TRUE(dcmds("0x020B0100").empty());

    r = cmd({"/c0/e252/s2", "start", "locate", "J"});
    EXPECT_EQ(status(r)["Description"], "Start Drive Locate Succeeded.");
    EXPECT_EQ(only("0x02070100").substr(0, 8), "08000000");
    EXPECT_EQ(stateDrive(8)["locate"], 0);
    r = again({"/c0/e252/s2", "stop", "locate", "J"});
    EXPECT_EQ(status(r)["Description"], "Stop Drive Locate Succeeded.");
    EXPECT_FALSE(stateDrive(8).contains("locate"));
}

TEST_F(DriveOps, ClearAndSpinDownAndAMissingDrive)
{
    RunResult r = cmd({"/c0/e252/s2,5", "start", "initialization", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out; // slot 5 is empty
    EXPECT_EQ(status(r)["Description"], "Start Drive Initialization Failed.");
    EXPECT_EQ(dcmds("0x02050100").size(), 1u);
    r = again({"/c0/e252/s2", "stop", "initialization", "J"});
    EXPECT_EQ(status(r)["Description"], "Stop Drive Initialization Succeeded.") << r.out;

    r = cmd({"/c0/e252/s0", "start", "initialization", "J"});
    EXPECT_EQ(status(r)["Detailed Status"][0]["ErrMsg"], "Operation not allowed."); // an online drive
    EXPECT_TRUE(dcmds("0x02050100").empty());

    r = cmd({"/c0/e252/s2", "spindown", "J"});
    EXPECT_EQ(status(r)["Description"], "Spin Down Drive Succeeded.") << r.out;
    EXPECT_EQ(only("0x02090100").substr(0, 4), "0800");
}

TEST_F(DriveOps, SecureEraseNeedsForce)
{
    const std::string dataLoss = "Causes data loss. Use 'force' option to confirm.";
    const auto refused = [&](const RunResult& r, const std::string& text) {
        EXPECT_EQ(r.exitStatus, 255) << r.out;
        EXPECT_EQ(status(r)["Detailed Status"][0]["ErrMsg"], text) << r.out;
        EXPECT_EQ(status(r)["Detailed Status"][0]["ErrCd"], 255);
        EXPECT_TRUE(dcmds("0x020C0300").empty());
        EXPECT_TRUE(dcmds("0x020C0100").empty());
    };
    // Neither reprovisioning nor a drive locked by a foreign key.
    controller["drives"][2]["permissions"] = "0x00000000";
    refused(cmd({"/c0/e252/s2", "secureerase", "J"}), "Secure erase is not allowed on this drive.");
    refused(cmd({"/c0/e252/s2", "secureerase", "force", "J"}), "Secure erase is not allowed on this drive.");

    // A drive that may be reprovisioned (byte 362 bit 1): force reprovisions it.
    controller["drives"][2]["permissions"] = "0x00020000";
    refused(cmd({"/c0/e252/s2", "secureerase", "J"}), dataLoss);
    RunResult r = cmd({"/c0/e252/s2", "secureerase", "force", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(only("0x020C0300").substr(0, 4), "0800");
    EXPECT_TRUE(dcmds("0x020C0100").empty());

    // Security on, the drive locked by a foreign key: force recovers it.
    controller["drives"][2]["permissions"] = "0x00000000";
    controller["drives"][2]["locked"] = 1;
    controller["drives"][2]["lockedForeignKey"] = 1;
    controller["info"]["adpOpSecurity"] = 1;
    refused(cmd({"/c0/e252/s2", "secureerase", "J"}), dataLoss);
    r = cmd({"/c0/e252/s2", "secureerase", "force", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(only("0x020C0100").substr(0, 4), "0800");
    EXPECT_TRUE(dcmds("0x020C0300").empty());
}

} // namespace
} // namespace quovarn

#endif

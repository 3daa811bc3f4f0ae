// Split and join mirror end to end, and the mirror view of the drive-group
// show: the refusals send nothing, join rows with src=0 and src=1 force,
// the join request's mailbox and the joined drive in the next run.

#include "tests/commands_vdpd/VdPdMachine.h"

#include <gtest/gtest.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::OJson;
using test::RunResult;

// The fixture holds one group that can be joined and one that cannot, so a command on dall has to
// report a success and a failure side by side.
class Mirror : public test::VdPdRun {
protected:
    Mirror()
    {
        // Group 0: a RAID 1 whose second drive (1) was split off; group 1:
        // a RAID 0 on drive 2, no mirror.
        controller["drives"] = OJson::array(
            {test::vdpdDrive(0, 0, "Onln"), test::vdpdDrive(1, 1, "UGood"), test::vdpdDrive(2, 2, "Onln")});
        // 65535 in the member list stands for a position without a drive. Group 0 therefore has
        // only drive 0 left in its mirror, and drive 1 is unconfigured until a join takes it back.
        controller["arrays"] = OJson::array({test::vdpdArray(0, {0, 65535}), test::vdpdArray(1, {2})});
        OJson split = test::vdpdLd(0, 0, 1, 2, "m1");
        // The virtual drive records which drive was split off. This is the drive that
        // JoinRowsForEveryGroup expects to be online again after the join.
        split["splitMember"] = {{"deviceId", 1}, {"sequence", 1}};
        controller["lds"] = OJson::array({split, test::vdpdLd(1, 1, 0, 1, "r0")});
        controller["info"]["vdOpBreakMirror"] = 1;
    }
    // The mailbox is hex text with two characters per byte, so byte n starts at character 2 * n:
    // byte 4 is characters 8 and 9. The text must reach at least to 2 * n, or substr throws.
    static std::string mboxByte(const std::string& line, int n) { return mbox(line).substr(2 * n, 2); }
};

TEST_F(Mirror, SplitIsAnOfflineOperation)
{
    // The fixture turns this capability on; clearing it before the run brings out the refusal.
    // Neither mirror request checked below may be sent.
    controller["info"]["vdOpBreakMirror"] = 0;
    RunResult r = cmd({"/c0/dall", "split", "mirror", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(doc(r)["Command Status"]["Description"], "Invalid Operation. Break mirror is an offline operation.");
    EXPECT_TRUE(dcmds("0x03110300").empty());
    EXPECT_TRUE(dcmds("0x03110100").empty());
}

TEST_F(Mirror, SourceRefusalsTouchNoGroup)
{
    // Both values reach the command, which refuses them: 258 is compared
    // in full, not cut to its low byte (2).
    for (const char* src : {"src=3", "src=258"}) {
        RunResult r = cmd({"/c0/dall", "add", "mirror", src, "J"});
        // This makes sure the command itself answered, not the parsing of the command line.
        // Without the controller envelope the checks on Command Status would have nothing to read.
        // For 258, a cut to the low byte would give 2, a value the command accepts.
        ASSERT_NE(r.out.find("\"Controllers\""), std::string::npos) << src << r.out;
        EXPECT_EQ(r.exitStatus, 255) << src << r.out;
        EXPECT_EQ(doc(r)["Command Status"]["Description"], "Invalid SRC Value Specified") << src;
        // The absence of per-group rows shows that the source value is rejected before any group
        // is visited.
        EXPECT_FALSE(doc(r)["Command Status"].contains("Detailed Status")) << src;
        EXPECT_TRUE(dcmds("0x03110300").empty()) << src;
    }
    // A valid source can still be refused: src=1 needs force because it overwrites data on the
    // source VD. The trailing newline belongs to the expected description.
    RunResult r = cmd({"/c0/dall", "add", "mirror", "src=1", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(doc(r)["Command Status"]["Description"], "This will change Data on Source VD. Use 'force' option.\n");
    EXPECT_TRUE(dcmds("0x03110300").empty());
}

TEST_F(Mirror, JoinRowsForEveryGroup)
{
    // src=0 goes through without force. Group 1 has no mirror, so its failure decides the overall
    // status and the exit status, although the join of group 0 succeeded.
    RunResult r = cmd({"/c0/dall", "add", "mirror", "src=0", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    OJson d = doc(r);
    EXPECT_EQ(d["Command Status"]["Status"], "Failure");
    EXPECT_EQ(d["Command Status"]["Description"], "DG does not have mirror or join mirror is not supported");
    EXPECT_EQ(d["Command Status"]["Detailed Status"], OJson::parse(R"([
        {"DG": 0, "Status": "Success", "Description": "Join mirror Succeeded"},
        {"DG": 1, "Status": "Failed", "Description": "DG does not have mirror or join mirror is not supported"}])"));
    const auto sent = dcmds("0x03110300");
    // Only group 0 leads to a request; group 1 is turned down without one.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(mboxByte(sent[0], 0), "00"); // VD 0
    EXPECT_EQ(mboxByte(sent[0], 4), "00"); // src
    // A further run shows the effect of the join: the drive in slot 1 was described as UGood and
    // is now Onln.
    r = again({"/c0/e252/s1", "show", "J"});
    EXPECT_EQ(doc(r)["Response Data"]["Drive Information"][0]["State"], "Onln") << r.out;
}

TEST_F(Mirror, JoinFromTheMirrorWithForceAndNotFoundGroups)
{
    // Group 9 does not exist. It gets a failed row and sets the exit status, but it does not stop
    // the join of group 0.
    RunResult r = cmd({"/c0/d0,9", "add", "mirror", "src=1", "force", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    OJson d = doc(r);
    EXPECT_EQ(d["Command Status"]["Description"], "Drive Group not Found");
    EXPECT_EQ(d["Command Status"]["Detailed Status"], OJson::parse(R"([
        {"DG": 0, "Status": "Success", "Description": "Join mirror Succeeded"},
        {"DG": 9, "Status": "Failed", "Description": "Drive Group not Found"}])"));
    ASSERT_EQ(dcmds("0x03110300").size(), 1u);
    // The source value is passed on in byte 4, here 1 where the src=0 join sends 00.
    EXPECT_EQ(mboxByte(dcmds("0x03110300")[0], 4), "01");

    // src=2 is accepted without force, unlike src=1. With a single group that succeeds, the exit
    // status is 0.
    r = cmd({"/c0/d0", "add", "mirror", "src=2"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("Description = Join mirror Succeeded"), std::string::npos) << r.out;
}

TEST_F(Mirror, TheMirrorViewListsJoinableGroups)
{
    // Group 1 has no mirror, which makes the whole command fail, yet the table is still given with
    // the one group that has.
    RunResult r = cmd({"/c0/dall", "show", "mirror", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    OJson d = doc(r);
    EXPECT_EQ(d["Command Status"]["Description"], "Some of the mentioned drive groups doesn't have mirror");
    OJson rows = d["Response Data"]["Response Data"]["TOPOLOGY"];
    ASSERT_EQ(rows.size(), 1u) << r.out;
    EXPECT_EQ(keys(rows[0]), (std::vector<std::string>{"DG", "EID:Slot", "DID", "Type", "State", "Size"}));
    EXPECT_EQ(rows[0]["DG"], 0);
    // The row describes drive 0, the member still in the mirror; the split-off drive in slot 1
    // gets no row of its own.
    EXPECT_EQ(rows[0]["EID:Slot"], "252:0");
    EXPECT_EQ(rows[0]["State"], "-");

    r = cmd({"/c0/d1", "show", "mirror"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_NE(r.out.find("No mirrored diskgroups found"), std::string::npos) << r.out;
    r = cmd({"/c0/d0", "show", "mirror"});
    EXPECT_NE(r.out.find("DG=Disk Group Index|Arr=Array Index|Row=Row Index|"), std::string::npos) << r.out;

    // Under OEM 3 the view speaks of arrays, its legend of logical drives.
    controller["oem"] = 3;
    r = cmd({"/c0/d1", "show", "mirror"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_NE(r.out.find("No mirrored Arrays found"), std::string::npos) << r.out;
    // The drive-group wording must be gone altogether, not merely accompanied by the array
    // wording.
    EXPECT_EQ(r.out.find("diskgroups"), std::string::npos) << r.out;
    r = cmd({"/c0/d0", "show", "mirror"});
    EXPECT_NE(r.out.find("DG=Array|VD=Logical Drive|Slot=Drive Bay No|Span=Span Index|"), std::string::npos) << r.out;
}

} // namespace
} // namespace quovarn

#endif

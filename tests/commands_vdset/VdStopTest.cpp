// Stopping, pausing and resuming operations of virtual drives end to end:
// the DCMD each sends with its mailbox byte 4, the progress the next show
// reads, the rows of objects without a running operation and the gate.

#include "tests/commands_vdpd/VdPdMachine.h"

#include <gtest/gtest.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::OJson;
using test::RunResult;

// Drives stop, pause and resume through the real program and follows one operation from run to
// run. The fixture holds two mirrored volumes on separate arrays; a test either starts an
// operation with cmd or writes it into the JSON as progress, and again then works on what the
// previous run left. The helper only checks the DCMD of the latest run and ccState asks a further
// run for the status, so only has to be called first.
class VdStop : public test::VdPdRun {
protected:
    VdStop()
    {
        controller["drives"] = OJson::array({test::vdpdDrive(6, 0, "Onln"), test::vdpdDrive(7, 1, "Onln"),
                                             test::vdpdDrive(8, 2, "Onln"), test::vdpdDrive(9, 3, "Onln")});
        controller["arrays"] = OJson::array({test::vdpdArray(0, {6, 7}), test::vdpdArray(1, {8, 9})});
        OJson v0 = test::vdpdLd(0, 0, 1, 2, "a");
        // Volume 0 gets a sequence number of its own, which the mailboxes repeat as 0500 in bytes
        // 2 and 3.
        v0["sequence"] = 5;
        v0["consistent"] = true;
        OJson v1 = test::vdpdLd(1, 1, 1, 2, "b");
        v1["consistent"] = true;
        controller["lds"] = OJson::array({v0, v1});
        // Pause and resume are refused without this capability; one test clears it to show that.
        controller["info"]["adpOp2SuspendResumeBgOps"] = 1;
    }
    OJson status(const RunResult& r) { return doc(r)["Command Status"]; }
    // Returns the mailbox of the one DCMD with this opcode. The count is checked without ending
    // the test, and an empty string stands in when nothing was sent, so the caller's comparison
    // fails instead of reading past an empty list.
    std::string only(const std::string& opcode)
    {
        std::vector<std::string> lines = dcmds(opcode);
        EXPECT_EQ(lines.size(), 1u) << opcode;
        return lines.empty() ? std::string() : mbox(lines[0]);
    }
    // Reads the status through another show command, which proves that the change outlived the run
    // that made it. That run has its own trace, so the mailbox of the earlier command can't be
    // checked afterwards.
    std::string ccState()
    {
        RunResult r = again({"/c0/v0", "show", "cc", "J"});
        return doc(r)["Response Data"]["VD Operation Status"][0]["Status"];
    }
};

TEST_F(VdStop, CcStartPauseResumeStop)
{
    RunResult r = cmd({"/c0/v0", "start", "cc", "J"});
    EXPECT_EQ(status(r)["Description"], "Start CC Operation Success") << r.out;
    EXPECT_EQ(only("0x03050100").substr(0, 8), "00000500");
    EXPECT_EQ(ccState(), "In progress");

    r = again({"/c0/v0", "pause", "cc", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Description"], "Pause CC Operation Success");
    // Pause and resume share one opcode, and byte 4 tells them apart: 00 here, 01 for resume
    // below.
    EXPECT_EQ(only("0x03120200"), "000005000000000000000000");
    EXPECT_EQ(ccState(), "Paused");

    r = again({"/c0/v0", "resume", "cc", "J"});
    EXPECT_EQ(status(r)["Description"], "Resume CC Operation Success") << r.out;
    EXPECT_EQ(only("0x03120200"), "000005000100000000000000");
    EXPECT_EQ(ccState(), "In progress");

    r = again({"/c0/v0", "stop", "cc"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("Description = Stop CC Operation Success"), std::string::npos) << r.out;
    // Stop has its own opcode and leaves byte 4 at zero; target and sequence are placed as in the
    // start.
    EXPECT_EQ(only("0x03050200"), "000005000000000000000000");
    EXPECT_EQ(ccState(), "Not in progress");
}

TEST_F(VdStop, StopWhereOnlyOneRuns)
{
    // The operation is written into the fixture for volume 1 alone, so volume 0 has nothing to
    // stop.
    controller["lds"][1]["progress"] = {{"cc", {{"progress", 100}}}};
    RunResult r = cmd({"/c0/v0,1", "stop", "cc", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    // One failed row makes the whole command a Failure although the other volume was stopped, and
    // the exit status is still 0.
    EXPECT_EQ(status(r)["Status"], "Failure");
    EXPECT_EQ(status(r)["Description"], "None");
    const OJson rows = OJson::array(
        {{{"VD", 0}, {"Operation", "CC"}, {"Status", "Failed"}, {"ErrCd", 255}, {"ErrMsg", "CC not in progress"}},
         {{"VD", 1}, {"Operation", "CC"}, {"Status", "Success"}, {"ErrCd", 0}, {"ErrMsg", "-"}}});
    EXPECT_EQ(status(r)["Detailed Status"], rows);
    ASSERT_EQ(dcmds("0x03050200").size(), 1u);
    // Byte 0 is the target, so the one DCMD went to volume 1 and none was sent for volume 0.
    EXPECT_EQ(mbox(dcmds("0x03050200")[0]).substr(0, 2), "01");

    // A number without a volume gets a row too, with "-" as its operation because no operation was
    // tried.
    r = cmd({"/c0/v7", "stop", "init", "J"});
    EXPECT_EQ(status(r)["Detailed Status"],
              OJson::array({{{"VD", 7}, {"Operation", "-"}, {"Status", "Failed"}, {"ErrCd", 255},
                             {"ErrMsg", "Invalid VD number"}}}));
}

TEST_F(VdStop, PauseAndResumeNeedTheCapability)
{
    controller["info"]["adpOp2SuspendResumeBgOps"] = 0;
    // An operation is running, so the refusal can't come from having nothing to pause.
    controller["lds"][0]["progress"] = {{"cc", {{"progress", 100}}}};
    for (const char* verb : {"pause", "resume"}) {
        RunResult r = cmd({"/c0/v0", verb, "cc", "J"});
        EXPECT_EQ(r.exitStatus, 255) << verb;
        EXPECT_EQ(status(r)["Status"], "Failure");
        EXPECT_EQ(status(r)["Description"], "Not supported by FW");
        // The capability is checked for the command as a whole, so there is a description but no
        // row for the volume.
        EXPECT_FALSE(status(r).contains("Detailed Status"));
        EXPECT_TRUE(dcmds("0x03120200").empty());
    }
    // Stop does not depend on the capability and works on the same controller.
    RunResult r = cmd({"/c0/v0", "stop", "cc", "J"});
    EXPECT_EQ(status(r)["Description"], "Stop CC Operation Success") << r.out;
}

TEST_F(VdStop, AFailedStopCarriesTheStatusAFailedPauseOrResumeMinusOne)
{
    // The action fails with status 27: stop's row carries it as the code,
    // pause's and resume's carry -1 and the status only in their message.
    controller["lds"][0]["progress"] = {{"cc", {{"progress", 100}}}};
    const struct {
        const char* verb;
        const char* opcode;
        const char* operation;
        // The ErrCd expected in the row. 255 is how -1 is shown, as for a refusal made by the tool
        // itself.
        int code;
    } cases[] = {{"stop", "0x03050200", "CC", 27}, {"pause", "0x03120200", "CC", 255}, {"resume", "0x03120200", "CC", 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.verb);
        // Resume needs a paused operation to reach its DCMD; with a running one the fault would
        // not be what is tested.
        if (std::string(c.verb) == "resume")
            controller["lds"][0]["progress"] = {{"cc", {{"progress", 100}, {"paused", true}}}};
        controller["faults"] = OJson::array({{{"opcode", c.opcode}, {"status", 27}}});
        RunResult r = cmd({"/c0/v0", c.verb, "cc", "J"});
        // The exit status is 27 for all three verbs, also where the row says 255.
        EXPECT_EQ(r.exitStatus, 27) << r.out;
        EXPECT_EQ(status(r)["Status"], "Failure");
        EXPECT_EQ(status(r)["Description"], "None");
        EXPECT_EQ(status(r)["Detailed Status"],
                  OJson::array({{{"VD", 0}, {"Operation", c.operation}, {"Status", "Failed"}, {"ErrCd", c.code},
                                 {"ErrMsg", "the virtual disk not in optimal state"}}}));
        EXPECT_FALSE(doc(r)["Response Data"].contains("Legacy Message"));
    }
}

TEST_F(VdStop, OemThreeWordsOfTheFailures)
{
    // OEM 3: the firmware texts in their wording, the refused number with
    // LD in stop and pause (resume keeps VD), and the legend in text.
    controller["oem"] = 3;
    controller["lds"][0]["progress"] = {{"cc", {{"progress", 100}}}};
    // The same status 27 as in the test before, so the two messages can be compared: "virtual
    // disk" becomes "Logical drive".
    controller["faults"] = OJson::array({{{"opcode", "0x03050200"}, {"status", 27}}});
    RunResult r = cmd({"/c0/v0", "stop", "cc", "J"});
    EXPECT_EQ(status(r)["Detailed Status"][0]["ErrMsg"], "the Logical drive not in optimal state") << r.out;
    const struct {
        const char* verb;
        const char* refused;
    } numbers[] = {{"stop", "Invalid LD number"}, {"pause", "Invalid LD number"}, {"resume", "Invalid VD number"}};
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.verb);
        // The vocabulary set above still applies in this run, and volume 7 does not exist.
        r = again({"/c0/v7", n.verb, "cc", "J"});
        EXPECT_EQ(status(r)["Detailed Status"],
                  OJson::array({{{"VD", 7}, {"Operation", "-"}, {"Status", "Failed"}, {"ErrCd", 255},
                                 {"ErrMsg", n.refused}}}));
        // The same command without J, because the legend belongs to the text output.
        r = again({"/c0/v7", n.verb, "cc"});
        EXPECT_NE(r.out.find("DG=Arrays | Slot=Drive Bay No|VD=Virtual Drive/Logical Drive|EID=Enclosure Device ID"),
                  std::string::npos)
            << r.out;
    }
    // The standard vocabulary has no legend.
    controller["oem"] = 0;
    r = cmd({"/c0/v7", "stop", "cc"});
    EXPECT_EQ(r.out.find("DG=Arrays"), std::string::npos) << r.out;
}

} // namespace
} // namespace quovarn

#endif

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

class VdStop : public test::VdPdRun {
protected:
    VdStop()
    {
        controller["drives"] = OJson::array({test::vdpdDrive(6, 0, "Onln"), test::vdpdDrive(7, 1, "Onln"),
                                             test::vdpdDrive(8, 2, "Onln"), test::vdpdDrive(9, 3, "Onln")});
        controller["arrays"] = OJson::array({test::vdpdArray(0, {6, 7}), test::vdpdArray(1, {8, 9})});
        OJson v0 = test::vdpdLd(0, 0, 1, 2, "a");
        v0["sequence"] = 5;
        v0["consistent"] = true;
        OJson v1 = test::vdpdLd(1, 1, 1, 2, "b");
        v1["consistent"] = true;
        controller["lds"] = OJson::array({v0, v1});
        controller["info"]["adpOp2SuspendResumeBgOps"] = 1;
    }
    OJson status(const RunResult& r) { return doc(r)["Command Status"]; }
    std::string only(const std::string& opcode)
    {
        std::vector<std::string> lines = dcmds(opcode);
        EXPECT_EQ(lines.size(), 1u) << opcode;
        return lines.empty() ? std::string() : mbox(lines[0]);
    }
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
    EXPECT_EQ(only("0x03120200"), "000005000000000000000000");
    EXPECT_EQ(ccState(), "Paused");

    r = again({"/c0/v0", "resume", "cc", "J"});
    EXPECT_EQ(status(r)["Description"], "Resume CC Operation Success") << r.out;
    EXPECT_EQ(only("0x03120200"), "000005000100000000000000");
    EXPECT_EQ(ccState(), "In progress");

    r = again({"/c0/v0", "stop", "cc"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("Description = Stop CC Operation Success"), std::string::npos) << r.out;
    EXPECT_EQ(only("0x03050200"), "000005000000000000000000");
    EXPECT_EQ(ccState(), "Not in progress");
}

TEST_F(VdStop, StopWhereOnlyOneRuns)
{
    controller["lds"][1]["progress"] = {{"cc", {{"progress", 100}}}};
    RunResult r = cmd({"/c0/v0,1", "stop", "cc", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Status"], "Failure");
    EXPECT_EQ(status(r)["Description"], "None");
    const OJson rows = OJson::array(
        {{{"VD", 0}, {"Operation", "CC"}, {"Status", "Failed"}, {"ErrCd", 255}, {"ErrMsg", "CC not in progress"}},
         {{"VD", 1}, {"Operation", "CC"}, {"Status", "Success"}, {"ErrCd", 0}, {"ErrMsg", "-"}}});
    EXPECT_EQ(status(r)["Detailed Status"], rows);
    ASSERT_EQ(dcmds("0x03050200").size(), 1u);
    EXPECT_EQ(mbox(dcmds("0x03050200")[0]).substr(0, 2), "01");

    r = cmd({"/c0/v7", "stop", "init", "J"});
    EXPECT_EQ(status(r)["Detailed Status"],
              OJson::array({{{"VD", 7}, {"Operation", "-"}, {"Status", "Failed"}, {"ErrCd", 255},
                             {"ErrMsg", "Invalid VD number"}}}));
}

TEST_F(VdStop, PauseAndResumeNeedTheCapability)
{
    controller["info"]["adpOp2SuspendResumeBgOps"] = 0;
    controller["lds"][0]["progress"] = {{"cc", {{"progress", 100}}}};
    for (const char* verb : {"pause", "resume"}) {
        RunResult r = cmd({"/c0/v0", verb, "cc", "J"});
        EXPECT_EQ(r.exitStatus, 255) << verb;
        EXPECT_EQ(status(r)["Status"], "Failure");
        EXPECT_EQ(status(r)["Description"], "Not supported by FW");
        EXPECT_FALSE(status(r).contains("Detailed Status"));
        EXPECT_TRUE(dcmds("0x03120200").empty());
    }
    RunResult r = cmd({"/c0/v0", "stop", "cc", "J"});
    EXPECT_EQ(status(r)["Description"], "Stop CC Operation Success") << r.out;
}

} // namespace
} // namespace quovarn

#endif

// The real binaries: quovarn-sim on machines written here (its trace is the
// witness of the requests), and quovarn on this machine without controllers.

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

using quovarn::test::RunOptions;
using quovarn::test::RunResult;
using quovarn::test::runProgram;
using quovarn::test::splitLines;
using quovarn::test::TempDir;

// Runs the built programs as separate processes and judges them by their output, exit status and
// request trace. The fixture joins controller descriptions into a JSON machine file, starts the
// simulator in a temporary directory and filters the frames out of the trace it leaves there.
// Tests compare those frames in order, because the order shows how controllers are found and
// numbered. The last test stands outside the fixture and runs the real program on the host itself.
std::string controller(int host, const char* pci, const char* driver, const char* procName,
                       const std::string& extra = "")
{
    // The extra text is pasted in as raw JSON members after "oem". It must be valid without a
    // leading comma, which is added here.
    return std::string("{\"hostNo\": ") + std::to_string(host) + ", \"pci\": \"" + pci + "\", \"driver\": \"" + driver +
           "\", \"procName\": \"" + procName + "\", \"sasAddress\": \"0x500605b000a0b000\", \"oem\": 0" +
           (extra.empty() ? "" : ", " + extra) + "}";
}

// Each test has its own directory, but runs within one test share the machine, state and trace
// files in it.
class EndToEnd : public testing::Test {
protected:
    RunResult run(const std::vector<std::string>& controllers, std::vector<std::string> args)
    {
#ifndef QUOVARN_SIM_BIN
        (void)controllers;
        (void)args;
        // Only lets the function compile without the simulator; SetUp skips the test before its
        // body could use this empty result.
        return RunResult{};
#else
        std::string machine = "{\"host\": {\"release\": \"5.14.0-sim\"}, "
                              "\"drivers\": {\"corvane_sas_ioctl\": 250, \"corvane_swr_ioctl\": 251}, "
                              "\"controllers\": [";
        // The comma goes before every entry but the first, since JSON allows none at the end.
        for (size_t i = 0; i < controllers.size(); ++i)
            machine += (i ? ", " : "") + controllers[i];
        machine += "]}";
        dir.write("machine.json", machine);
        RunOptions o;
        o.args = std::move(args);
        o.args.push_back("nolog");
        o.env = {{"QUOVARN_SIM_MACHINE", dir.file("machine.json")},
                 {"QUOVARN_SIM_STATE", dir.file("state.json")},
                 {"QUOVARN_SIM_TRACE", dir.file("trace")}};
        // Files the program creates under relative names land in the temporary directory.
        o.cwd = dir.path();
        return runProgram(QUOVARN_SIM_BIN, o);
#endif
    }

    // Keeps the trace's order and drops lines of other kinds; rfind with position 0 matches only
    // at the start of a line.
    std::vector<std::string> cvf() const
    {
        std::vector<std::string> v;
        for (const auto& l : splitLines(dir.read("trace")))
            if (l.rfind("cvf ", 0) == 0)
                v.push_back(l);
        return v;
    }

    static int count(const std::string& text, const std::string& what)
    {
        int n = 0;
        // Callers end the text with a newline, so "Controller = 1\n" does not also count a
        // controller 10.
        for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
            ++n;
        return n;
    }

    void SetUp() override
    {
#ifndef QUOVARN_SIM_BIN
        GTEST_SKIP() << "quovarn-sim is not built";
#endif
    }

    TempDir dir;
};

// The mailbox is 12 bytes in hex. This opcode's row forces byte 0 to 1 and fixes the length at
// 2488; the OEM query below forces nothing and has length 24.
const std::string kGetInfo = "frame=5 opcode=0x01010000 mbox=010000000000000000000000 len=2488 dir=read status=0x00";
const std::string kOem = "frame=5 opcode=0x010E8481 mbox=000000000000000000000000 len=24 dir=read status=0x00";

TEST_F(EndToEnd, FirstFramesOfACommand)
{
    run({controller(0, "0000:03:00.0", "corvane_sas", "corvane_sas")}, {"/c0", "show"});
    auto lines = cvf();
    // Stops the test before the indexing below could run past a short trace. Frames after the
    // third are left open.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "cvf node=sas host=0 " + kGetInfo);
    EXPECT_EQ(lines[1], "cvf node=sas host=0 " + kOem);
    EXPECT_EQ(lines[2], "cvf node=sas host=0 " + kGetInfo);
}

TEST_F(EndToEnd, ThreeHostsAreNumberedInPciOrderHardwareRaidFirst)
{
    // The hosts are listed out of PCI order on purpose. Bus 03 comes before 81, giving hosts 5 and
    // 0, and the software controller on bus 02 comes last despite the lowest address.
    RunResult r = run({controller(0, "0000:81:00.0", "corvane_sas", "corvane_sas"),
                       controller(2, "0000:02:00.0", "corvane_swr", "corvsr2"),
                       controller(5, "0000:03:00.0", "corvane_sas", "corvane_sas")},
                      {"/call", "show"});
    // The OEM query is used as the marker of when each controller's turn came.
    std::vector<std::string> oem;
    for (const auto& l : cvf())
        if (l.find("opcode=0x010E8481") != std::string::npos)
            oem.push_back(l);
    ASSERT_GE(oem.size(), 3u);
    EXPECT_EQ(oem[0], "cvf node=sas host=5 " + kOem);
    EXPECT_EQ(oem[1], "cvf node=sas host=0 " + kOem);
    EXPECT_EQ(oem[2], "cvf node=swr host=2 " + kOem);
    EXPECT_EQ(count(r.out, "Controller = 0\n"), 1) << r.out;
    EXPECT_EQ(count(r.out, "Controller = 2\n"), 1) << r.out;
}

TEST_F(EndToEnd, ControllerWhoseOemQueryFailsKeepsItsNumber)
{
    // Only the OEM query of host 0 fails, with status 3; its other requests are answered normally.
    std::vector<std::string> machine = {
        controller(5, "0000:03:00.0", "corvane_sas", "corvane_sas"),
        controller(0, "0000:81:00.0", "corvane_sas", "corvane_sas",
                   "\"faults\": [{\"opcode\": \"0x010E8481\", \"status\": 3}]"),
        controller(2, "0000:02:00.0", "corvane_swr", "corvsr2")};
    RunResult all = run(machine, {"/call", "show"});
    EXPECT_EQ(count(all.out, "Controller = 0\n"), 1) << all.out;
    EXPECT_EQ(count(all.out, "Controller = 1\n"), 1) << all.out;
    EXPECT_EQ(count(all.out, "Controller = 2\n"), 1) << all.out;
    EXPECT_EQ(count(all.out, "Description = Controller could not be initialized\n"), 1) << all.out;

    // Empties the trace so that the first line read next belongs to the second run.
    dir.write("trace", "");
    run(machine, {"/c2", "show"});
    auto lines = cvf();
    // Creation is lazy: each controller is identified and asked for its OEM
    // code in turn; the failed one keeps number 1, so /c2 is host 2.
    const std::vector<std::string> expected = {
        "cvf node=sas host=5 " + kGetInfo,
        "cvf node=sas host=5 " + kOem,
        "cvf node=sas host=0 " + kGetInfo,
        "cvf node=sas host=0 frame=5 opcode=0x010E8481 mbox=000000000000000000000000 len=24 dir=read status=0x03 fault",
        "cvf node=swr host=2 " + kGetInfo,
        "cvf node=swr host=2 " + kOem,
        "cvf node=swr host=2 " + kGetInfo,
    };
    ASSERT_GE(lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << i;

    // A command for the failed one sends it nothing.
    dir.write("trace", "");
    RunResult failed = run(machine, {"/c1", "show"});
    // The run ends with the same value, 3, that the fault injects as firmware status.
    EXPECT_EQ(failed.exitStatus, 3);
    lines = cvf();
    // The failed query being the last frame shows that no request followed it, neither to this
    // controller nor to host 2 after it.
    EXPECT_EQ(lines.back(),
              "cvf node=sas host=0 frame=5 opcode=0x010E8481 mbox=000000000000000000000000 len=24 dir=read status=0x03 fault");
}

TEST_F(EndToEnd, BusyDriverAnswersTheRunBusy)
{
    // This fault names an errno and no opcode, so it is the system call that fails and not a
    // firmware status.
    RunResult r = run({controller(0, "0000:03:00.0", "corvane_sas", "corvane_sas",
                                  "\"faults\": [{\"errno\": \"EBUSY\"}]")},
                      {"/c0", "show"});
    EXPECT_NE(r.out.find("Description = At least one controller is busy, try after sometime\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.exitStatus, 255);
}

TEST_F(EndToEnd, NewerFirmwareAsksForANewerApplication)
{
    // Overrides one field of the simulated controller information; the 200 must come back in the
    // message below.
    RunResult r = run({controller(0, "0000:03:00.0", "corvane_sas", "corvane_sas",
                                  "\"info\": {\"minAppCompatLevel\": 200}")},
                      {"/c0", "show"});
    EXPECT_NE(r.out.find("Adapter #0: Please Update Application.\nFirmware Forward Compatibility Version:200\n"),
              std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Description = Incomplete configuration data received\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.exitStatus, 255);
}

TEST(RealMachine, FindsNoControllerAndCreatesNoNode)
{
#ifndef QUOVARN_BIN
    GTEST_SKIP() << "quovarn is not built";
#else
    struct stat st;
    // With a node already present, the check that the run created none would mean nothing.
    if (::stat("/dev/corvane_sas_ioctl_node", &st) == 0)
        GTEST_SKIP() << "this machine has a Corvane node";
    TempDir dir;
    RunOptions o;
    o.args = {"/call", "show", "nolog"};
    o.cwd = dir.path();
    RunResult r = runProgram(QUOVARN_BIN, o);
    EXPECT_NE(r.out.find("Status = Failure\nDescription = No Controller found\n"), std::string::npos) << r.out;
    // The run prints Failure yet exits with 0: finding no controller does not set an error status.
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_NE(::stat("/dev/corvane_sas_ioctl_node", &st), 0);

    // The working directory set above still applies; only the arguments change, from all
    // controllers to one by number.
    o.args = {"/c0", "show", "nolog"};
    r = runProgram(QUOVARN_BIN, o);
    EXPECT_NE(r.out.find("Description = Controller 0 not found\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.exitStatus, 0);
#endif
}

} // namespace

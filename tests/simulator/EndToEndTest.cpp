// quovarn-sim on small simulated machines: what discovery sends and in
// which order, the busy answer, the state carried between runs; and the
// real quovarn on this machine, which has no controllers.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

using nlohmann::json;
using quovarn::test::RunOptions;
using quovarn::test::RunResult;
using quovarn::test::runProgram;
using quovarn::test::splitLines;

#ifdef QUOVARN_SIM_BIN

// Runs the simulator program as a child process in a temporary directory and judges it by its
// output, exit status and trace. run() passes the state file, the trace file and, when given, a
// machine description through the environment; requests() and lines() then read the trace back.
// The directory lasts for the whole test, so a second run finds the state left by the first. The
// order of trace lines is part of what is tested.
class SimRun : public ::testing::Test {
protected:
    // Without a description the machine variable is not set here, and the program falls back to
    // its default machine.
    RunResult run(const std::vector<std::string>& args, const std::string& machine = "")
    {
        RunOptions o;
        o.args = args;
        o.cwd = dir.path();
        o.env["QUOVARN_SIM_STATE"] = dir.file("state.json");
        o.env["QUOVARN_SIM_TRACE"] = dir.file("trace");
        // Keeps leak reports of a sanitized build out of the exit status and error output that
        // tests compare.
        o.env["ASAN_OPTIONS"] = "detect_leaks=0";
        if (!machine.empty()) {
            dir.write("machine.json", machine);
            o.env["QUOVARN_SIM_MACHINE"] = dir.file("machine.json");
        }
        return runProgram(QUOVARN_SIM_BIN, o);
    }
    // The trace lines of controller requests (cvf ...), without the mailbox.
    std::vector<std::string> requests()
    {
        std::vector<std::string> out;
        for (const std::string& l : splitLines(dir.read("trace")))
            if (l.rfind("cvf ", 0) == 0) {
                size_t m = l.find(" mbox=");
                // m is the blank before mbox=, so the search for the blank that ends the field
                // starts one further on: "a mbox=01 len=24" becomes "a len=24".
                out.push_back(m == std::string::npos ? l : l.substr(0, m) + l.substr(l.find(' ', m + 1)));
            }
        return out;
    }
    std::vector<std::string> lines(const char* prefix)
    {
        std::vector<std::string> out;
        // rfind at position 0 is a prefix test; it does not search the rest of the line.
        for (const std::string& l : splitLines(dir.read("trace")))
            if (l.rfind(prefix, 0) == 0)
                out.push_back(l);
        return out;
    }

    quovarn::test::TempDir dir;
};

json twoControllers(const char* pci0, const char* pci1)
{
    // nlohmann::json turns a braced list into an object when each element is a pair starting with
    // a string, and into an array otherwise. The brace levels here therefore decide the shape of
    // the description.
    return {{"drivers", {{"corvane_sas_ioctl", 250}}},
            {"controllers",
             {{{"hostNo", 0}, {"pci", pci0}, {"info", {{"productName", "First"}}}},
              {{"hostNo", 1}, {"pci", pci1}, {"oem", 3}, {"info", {{"productName", "Second"}}}}}}};
}

TEST_F(SimRun, DiscoveryOfTheDefaultMachineSendsIdentityThenOemToBothControllers)
{
    run({"/call", "show"});
    std::vector<std::string> r = requests();
    // Fatal, since four lines are indexed next; the trace is printed to show what was sent
    // instead.
    ASSERT_GE(r.size(), 4u) << dir.read("trace");
    EXPECT_EQ(r[0], "cvf node=sas host=0 frame=5 opcode=0x01010000 len=2488 dir=read status=0x00");
    EXPECT_EQ(r[1], "cvf node=sas host=1 frame=5 opcode=0x01010000 len=2488 dir=read status=0x00");
    EXPECT_EQ(r[2], "cvf node=sas host=0 frame=5 opcode=0x010E8481 len=24 dir=read status=0x00");
    EXPECT_EQ(r[3], "cvf node=sas host=1 frame=5 opcode=0x010E8481 len=24 dir=read status=0x00");
    // The node was made once, from the major in /proc/devices.
    EXPECT_EQ(lines("dev "), (std::vector<std::string>{
                                 "dev mknod path=/dev/corvane_sas_ioctl_node type=char major=250 minor=0 mode=0400"}));
}

TEST_F(SimRun, ControllersAreNumberedByPciAddressNotByHost)
{
    // Host 0 gets the higher address, so sorting by PCI and sorting by host give opposite results.
    run({"/c0", "show"}, twoControllers("0000:81:00.0", "0000:03:00.0").dump());
    std::vector<std::string> r = requests();
    ASSERT_GE(r.size(), 2u) << dir.read("trace");
    // /c0 is host 1, at 03:00.0.
    EXPECT_EQ(r[0].substr(0, 26), "cvf node=sas host=1 frame=");
    EXPECT_NE(r[0].find("opcode=0x01010000"), std::string::npos);
    EXPECT_NE(r[1].find("host=1 frame=5 opcode=0x010E8481"), std::string::npos);
    // The other controller must not be contacted at all when only /c0 is asked for.
    for (const std::string& l : r)
        EXPECT_EQ(l.find("host=0"), std::string::npos) << l;
}

TEST_F(SimRun, EveryRequestBusyGivesTheBusyAnswer)
{
    // The addresses ascend with the hosts here, so /c0 is host 0, the one given the fault.
    json m = twoControllers("0000:03:00.0", "0000:81:00.0");
    m["controllers"][0]["faults"] = json::array({{{"opcode", "*"}, {"errno", "EBUSY"}}});
    RunResult res = run({"/c0", "show"}, m.dump());
    EXPECT_NE(res.out.find("Description = At least one controller is busy, try after sometime"), std::string::npos)
        << res.out << res.err;
    EXPECT_EQ(res.exitStatus, 255);
    std::vector<std::string> r = requests();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[0], "cvf node=sas host=0 frame=5 opcode=0x01010000 len=2488 dir=read fault errno=EBUSY");
}

TEST_F(SimRun, NodeMadeInOneRunIsKeptForTheNext)
{
    json m = twoControllers("0000:03:00.0", "0000:81:00.0");
    // 256 is octal 0400, the mode a new node gets, so only the major differs from the driver's
    // 250.
    m["devNodes"] = json::array({{{"path", "/dev/corvane_sas_ioctl_node"}, {"major", 249}, {"mode", 256}}});
    run({"/c0", "show"}, m.dump());
    // The stale node (major 249) was replaced.
    EXPECT_EQ(lines("dev "), (std::vector<std::string>{
                                 "dev unlink path=/dev/corvane_sas_ioctl_node",
                                 "dev mknod path=/dev/corvane_sas_ioctl_node type=char major=250 minor=0 mode=0400"}));
    json state = json::parse(dir.read("state.json"));
    EXPECT_EQ(state["devNodes"][0]["major"], 250);
    // Emptied so that the lines read below come from the second run alone.
    dir.write("trace", "");
    RunOptions o;
    // Set up by hand because run() either rewrites machine.json or leaves its variable unset. The
    // file still lists the node with major 249, so a run without dev lines shows that the saved
    // state wins over the description.
    o.args = {"/c0", "show"};
    o.cwd = dir.path();
    o.env = {{"QUOVARN_SIM_STATE", dir.file("state.json")}, {"QUOVARN_SIM_TRACE", dir.file("trace")},
             {"QUOVARN_SIM_MACHINE", dir.file("machine.json")}, {"ASAN_OPTIONS", "detect_leaks=0"}};
    runProgram(QUOVARN_SIM_BIN, o);
    EXPECT_TRUE(lines("dev ").empty()) << dir.read("trace");
    // Without this, a second run that did nothing at all would pass the check above.
    EXPECT_FALSE(requests().empty());
}

TEST_F(SimRun, BrokenDescriptionIsReported)
{
    // An unknown name in a description stops the program instead of being ignored, so a misspelt
    // field cannot go unnoticed.
    RunResult res = run({"/c0", "show"}, R"({"controllers": [{"info": {"noSuchField": 1}}]})");
    EXPECT_EQ(res.exitStatus, 70);
    EXPECT_NE(res.err.find("unknown field noSuchField"), std::string::npos) << res.err;
}

#endif // QUOVARN_SIM_BIN

#ifdef QUOVARN_BIN
TEST(RealPlatform, MachineWithoutControllersHasNone)
{
    quovarn::test::TempDir dir;
    RunOptions o;
    o.args = {"/call", "show"};
    o.cwd = dir.path();
    o.env["ASAN_OPTIONS"] = "detect_leaks=0";
    RunResult res = runProgram(QUOVARN_BIN, o);
    EXPECT_NE(res.out.find("Description = No Controller found"), std::string::npos) << res.out << res.err;
    // Finding no controller counts as success, unlike the busy answer, which exits with 255.
    EXPECT_EQ(res.exitStatus, 0);
}
#endif

} // namespace

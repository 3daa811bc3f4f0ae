// What a run of the real binary does by itself with the library's events,
// on the bundled machine: the event ioctls of the internal registration,
// the enclosure fault monitor under ENCLOSUREPOLLING, the internal
// registration failing without firmware log page 0, and many runs in a row
// ending without a wait.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#ifdef QUOVARN_SIM_BIN

namespace {

using quovarn::test::RunOptions;
using quovarn::test::RunResult;
using quovarn::test::runProgram;
using quovarn::test::splitLines;

std::string bundledMachineText()
{
    std::ifstream in(std::string(QUOVARN_SOURCE_DIR) + "/simulator/machines/default.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LibraryEventRun : public ::testing::Test {
protected:
    RunResult run(const std::vector<std::string>& args)
    {
        RunOptions o;
        o.args = args;
        o.cwd = dir.path();
        o.env["QUOVARN_SIM_STATE"] = dir.file("state.json");
        o.env["QUOVARN_SIM_TRACE"] = dir.file("trace");
        o.env["ASAN_OPTIONS"] = "detect_leaks=0";
        o.env["QUOVARN_SIM_MACHINE"] = dir.file("machine.json");
        o.timeoutSeconds = 30;
        if (!dir.exists("machine.json"))
            dir.write("machine.json", bundledMachineText());
        return runProgram(QUOVARN_SIM_BIN, o);
    }
    std::vector<std::string> traced(const std::string& part)
    {
        std::vector<std::string> out;
        for (const std::string& l : splitLines(dir.read("trace")))
            if (l.find(part) != std::string::npos)
                out.push_back(l);
        return out;
    }
    void clearTrace() { dir.write("trace", ""); }

    quovarn::test::TempDir dir;
};

TEST_F(LibraryEventRun, TheFirstRunEnablesTheEventsOfBothHbasAndReadsTheirRing)
{
    const RunResult r = run({"/call", "show"});
    EXPECT_FALSE(r.timedOut);
    EXPECT_NE(r.out.find("Controller = 2"), std::string::npos);
    EXPECT_NE(r.out.find("Controller = 3"), std::string::npos);
    const std::vector<std::string> queries = traced("ioctl=MPT3EVENTQUERY");
    ASSERT_EQ(queries.size(), 2u);
    for (const std::string& q : queries)
        EXPECT_NE(q.find("size=32 "), std::string::npos) << q;
    EXPECT_EQ(traced("ioctl=MPT3EVENTENABLE"),
              (std::vector<std::string>{
                  "mpt ioctl=MPT3EVENTENABLE ioc=1 rc=0 size=28 mask=0x30508000,0x00000000,0x00000000,0x00004000",
                  "mpt ioctl=MPT3EVENTENABLE ioc=0 rc=0 size=28 mask=0x30408000,0x000F0000,0x00000000,0x00000000"}));
    const std::vector<std::string> reports = traced("ioctl=MPT3EVENTREPORT");
    ASSERT_GE(reports.size(), 2u);
    for (const std::string& l : reports)
        EXPECT_NE(l.find("size=40012 "), std::string::npos) << l;
    // No thread of the library outlives the run: the enclosure thread of
    // IR3 ended at once.
    for (const std::string& l : splitLines(dir.read("trace")))
        EXPECT_NE(l.rfind("[delivery] ", 0), 0u) << l;
    // The next run finds the events enabled (the driver's mask is kept in
    // the state) and enables nothing again.
    clearTrace();
    ASSERT_FALSE(run({"/call", "show"}).timedOut);
    EXPECT_EQ(traced("ioctl=MPT3EVENTQUERY").size(), 2u);
    EXPECT_TRUE(traced("ioctl=MPT3EVENTENABLE").empty());
}

TEST_F(LibraryEventRun, TheEnclosureMonitorRunsUnderItsPollInterval)
{
    dir.write("hadrixconfit.ini", "ENCLOSUREPOLLING=10\n");
    const RunResult r = run({"/call", "show"});
    EXPECT_FALSE(r.timedOut);
    EXPECT_NE(r.out.find("Controller = 2"), std::string::npos);
    EXPECT_FALSE(traced("[enclosure] ").empty());
}

TEST_F(LibraryEventRun, WithoutFirmwareLogTheInternalRegistrationFailsAndShowGoesOn)
{
    nlohmann::json m = nlohmann::json::parse(bundledMachineText());
    for (nlohmann::json& h : m["hbas"])
        h["firmwareLog"] = {{"absent", true}};
    dir.write("machine.json", m.dump());
    dir.write("hadrixconfit.ini", "DEBUGLEVEL=2\nDEBUGDIR=/var/log\n");
    const RunResult r = run({"/call", "show"});
    EXPECT_FALSE(r.timedOut);
    EXPECT_NE(r.out.find("Controller = 2"), std::string::npos);
    EXPECT_NE(r.out.find("Controller = 3"), std::string::npos);
    const std::string log = dir.read("var/log/hadrixdebugit.txt");
    EXPECT_NE(log.find("Failed to internally register for AEN! rval=0x4022"), std::string::npos);
}

TEST_F(LibraryEventRun, ManyRunsInARowNeverWait)
{
    for (int i = 0; i < 10; ++i) {
        const RunResult r = run({"/call", "show"});
        ASSERT_FALSE(r.timedOut) << i;
    }
}

} // namespace

#endif // QUOVARN_SIM_BIN

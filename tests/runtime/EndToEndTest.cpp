// The runtime as a run of the tool shows it: the debug log in the current
// directory, the logfile and its failures, and the JSON wrapper, on a
// simulated machine.

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#ifdef QUOVARN_SIM_BIN

namespace {

using quovarn::test::RunOptions;
using quovarn::test::RunResult;
using quovarn::test::runProgram;
using quovarn::test::splitLines;
using quovarn::test::TempDir;

// A controller number the bundled machine does not have: the run answers
// with a status block only.
const char kMissing[] = "/c200";

class RunTest : public ::testing::Test {
protected:
    RunResult run(std::vector<std::string> args, const std::string& cwd = "")
    {
        RunOptions o;
        o.args = std::move(args);
        o.cwd = cwd.empty() ? dir_.path() : cwd;
        o.env["QUOVARN_SIM_STATE"] = state_.file("state.json");
        // Leaks are checked by the unit tests of each library.
        o.env["ASAN_OPTIONS"] = "detect_leaks=0";
        return runProgram(QUOVARN_SIM_BIN, o);
    }
    TempDir dir_;
    TempDir state_;
};

const std::regex kLogLine(R"(^(Mon|Tue|Wed|Thu|Fri|Sat|Sun) [A-Z][a-z]{2} [ 1-3][0-9] \d\d:\d\d:\d\d\.\d{3} \d{4} : .*$)");

TEST_F(RunTest, DebugLogOfARunWithoutConfiguration)
{
    RunResult r = run({kMissing, "show"});
    ASSERT_FALSE(r.timedOut);
    auto lines = splitLines(dir_.read("quovarn.log"));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "------------Debug log started ini=0 level=4-----");
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        if (!lines[i].empty()) { // a message may end with a line feed of its own
            EXPECT_TRUE(std::regex_match(lines[i], kLogLine)) << lines[i];
        }
    }
    EXPECT_NE(lines[1].find(" : CtMain::main processing for command="), std::string::npos) << lines[1];
    EXPECT_EQ(lines.back(), ""); // the collected block ends with an empty line
}

TEST_F(RunTest, ConfigurationFileSetsTheLevel)
{
    dir_.write("quovarnconf.ini", "# quiet\nDEBUGLEVEL = 1\nLOGFILENAME=run.log\n");
    run({kMissing, "show"});
    EXPECT_FALSE(dir_.exists("quovarn.log"));
    auto lines = splitLines(dir_.read("run.log"));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "------------Debug log started ini=1 level=1-----");
    for (const auto& l : lines)
        EXPECT_EQ(l.find(": Entering "), std::string::npos) << l; // level 3 lines are not written
}

TEST_F(RunTest, NoLogWritesNoLogButRotatesAnOversizedOne)
{
    // The configuration is not read in a no-log run: the default size holds.
    std::string old = "------------Debug log started ini=0 level=4-----\n" + std::string(3 * 1024 * 1024, 'x');
    dir_.write("quovarn.log", old);
    dir_.write("quovarnconf.ini", "ROTATELOGSIZE=1\nDEBUGLEVEL=4\n");
    RunResult quiet = run({kMissing, "show", "nolog"});
    EXPECT_FALSE(quiet.timedOut);
    EXPECT_EQ(dir_.read("quovarn.log.1"), old);
    EXPECT_FALSE(dir_.exists("quovarn.log"));
}

TEST_F(RunTest, UnwritableDirectoryStillRunsTheCommand)
{
    RunResult here = run({kMissing, "show"});
    // Nothing can be created in /proc, not even by root.
    RunResult there = run({kMissing, "show"}, "/proc");
    EXPECT_EQ(there.exitStatus, here.exitStatus);
    EXPECT_EQ(there.out, here.out);
    EXPECT_NE(there.out.find("Status = Failure"), std::string::npos) << there.out;
}

TEST_F(RunTest, LinkInPlaceOfTheLogIsNotFollowed)
{
    dir_.write("precious", "keep\n");
    ASSERT_EQ(symlink(dir_.file("precious").c_str(), dir_.file("quovarn.log").c_str()), 0);
    dir_.write("quovarnconf.ini", "ROTATELOGSIZE=0\n");
    run({kMissing, "show"});
    EXPECT_EQ(dir_.read("precious"), "keep\n");
    EXPECT_FALSE(dir_.exists("quovarn.log.1"));
}

TEST_F(RunTest, LogfileAndItsFailures)
{
    RunResult toFile = run({kMissing, "show", "logfile=out.txt"});
    EXPECT_EQ(toFile.out, "");
    EXPECT_NE(dir_.read("out.txt").find("Status = Failure\n"), std::string::npos) << dir_.read("out.txt");

    const struct { const char* target; const char* description; } cases[] = {
        {"logfile=/dev/full", "Description = Destination does not have enough space"},
        {"logfile=/nonexistent-dir/out.txt", "Description = Could not generate log file"},
    };
    for (const auto& c : cases) {
        RunResult r = run({kMissing, "show", c.target});
        auto lines = splitLines(r.out);
        bool found = false;
        for (const auto& l : lines)
            found = found || l == c.description;
        EXPECT_TRUE(found) << c.target << "\n" << r.out;
        EXPECT_NE(r.out.find("Status = Failure"), std::string::npos);
    }
}

TEST_F(RunTest, JsonOutputIsOneValidDocument)
{
    RunResult r = run({kMissing, "show", "J"});
    ASSERT_EQ(r.out.rfind("{\n\"Controllers\":[\n", 0), 0u) << r.out;
    RunOptions py;
    py.args = {"-c", "import json,sys\nd=json.loads(sys.stdin.read())\n"
                     "print(len(d['Controllers']), d['Controllers'][0]['Command Status']['Status'])"};
    py.stdinText = r.out;
    RunResult parsed = runProgram("/usr/bin/python3", py);
    EXPECT_EQ(parsed.exitStatus, 0) << parsed.err;
    EXPECT_EQ(parsed.out, "1 Failure\n");
}

} // namespace

#endif

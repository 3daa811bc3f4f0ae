// The help command through the real binaries: quovarn on this machine
// (no controllers) and quovarn-sim on a small simulated one. Every help run
// starts with the version line, prints text whatever J says, and ends
// without a "Command Status" block.

#include "tests/support/RunProgram.h"
#include "tests/support/SimRun.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#if defined(QUOVARN_BIN) || defined(QUOVARN_SIM_BIN)

namespace quovarn {
namespace {

using test::RunOptions;
using test::RunResult;
using test::runProgram;
using test::simRunOptions;
using test::splitLines;
using test::TempDir;

const std::string kBanner = "\n      Quovarn SAS Customization Utility Ver 001.0001.0000.0000 December 16, 2026\n\n";
const std::string kUsageFirst = "help - lists all the commands with their usage. E.g. quovarn help\n";
const std::string kUsageLast = "Use 'nolog' option to disable debug logging. E.g. 'quovarn show nolog'\n";
const std::string kNotFound = "\nCould not find help for the given combination of commands\n\n";
const std::string kClosingNote =
    "\n\nNote:\n     1. Use 'page[=x]'as the last option in all the commands to set the page break.\n"
    "        X=lines per page. E.g. 'quovarn help page=10'\n"
    "     2. Use 'nolog' option to disable debug logging. E.g. 'quovarn show nolog'\n\n";
const std::string kRdcacheDetail = "NAME: Change Read cache setting\n"
                                   "\n"
                                   "SYNTAX: quovarn /cx/vx set rdcache=RA|NoRA\n"
                                   "\n"
                                   "DESCRIPTION: This command sets the read cache policy on a virtual drive to\n"
                                   "         read ahead or no read ahead.\n"
                                   "OPTIONS:\n"
                                   "    RA - Read Ahead\n"
                                   "    NoRA - No Read Ahead\n"
                                   "CONVENTION:\n"
                                   "/cx - specifies the controller where X is the controller index\n"
                                   "/vx - specifies the virtual drive where X is the vd ID\n";

bool startsWith(const std::string& s, const std::string& head) { return s.rfind(head, 0) == 0; }
bool endsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class HelpEndToEnd : public testing::Test {
protected:
    RunResult run(std::vector<std::string> args)
    {
        RunOptions o;
        o.args = std::move(args);
        o.cwd = dir.path();
#ifdef QUOVARN_BIN
        return runProgram(QUOVARN_BIN, o);
#else
        return runSim(std::move(o.args));
#endif
    }

    // quovarn-sim on a machine of one Corvane controller.
    RunResult runSim(std::vector<std::string> args)
    {
#ifdef QUOVARN_SIM_BIN
        dir.write("machine.json",
                  "{\"host\": {\"release\": \"5.14.0-sim\"}, "
                  "\"drivers\": {\"corvane_sas_ioctl\": 250, \"corvane_swr_ioctl\": 0}, "
                  "\"controllers\": [{\"hostNo\": 0, \"pci\": \"0000:03:00.0\", \"driver\": \"corvane_sas\", "
                  "\"procName\": \"corvane_sas\", \"sasAddress\": \"0x500605b000a0b000\"}]}");
        return runProgram(QUOVARN_SIM_BIN, simRunOptions(dir, std::move(args)));
#else
        (void)args;
        return RunResult{};
#endif
    }

    TempDir dir;
};

TEST_F(HelpEndToEnd, BareInvocationPrintsTheGeneralUsageText)
{
    RunResult r = run({});
    EXPECT_TRUE(startsWith(r.out, kBanner + kUsageFirst)) << r.out;
    EXPECT_TRUE(endsWith(r.out, kUsageLast)) << r.out;
    EXPECT_EQ(r.out.find("Command Status"), std::string::npos);
    EXPECT_EQ(r.out.find("CLI Version = "), std::string::npos);
    EXPECT_EQ(r.exitStatus, 255);
}

TEST_F(HelpEndToEnd, HelpAndItsSpellingsListTheSyntaxRows)
{
    for (const char* word : {"help", "-h", "-HELP", "?"}) {
        SCOPED_TRACE(word);
        RunResult r = run({word});
        EXPECT_TRUE(startsWith(r.out, kBanner + "quovarn -v \nquovarn [verbose] -h| -help| ? \nquovarn show\n")) << r.out;
        EXPECT_TRUE(endsWith(r.out, kClosingNote)) << r.out;
        EXPECT_EQ(r.out.find("NAME:"), std::string::npos);
        EXPECT_EQ(r.out.find("CLI Version = "), std::string::npos);
        EXPECT_EQ(r.exitStatus, 0);
    }
}

TEST_F(HelpEndToEnd, HelpModeTurnsAControllerCommandIntoItsGenericForm)
{
    RunResult r = run({"/c0", "show", "help"});
    EXPECT_TRUE(startsWith(r.out, kBanner + "quovarn /cx show events [ [type= <sincereboot| sinceshutdown| "
                                            "includedeleted|\nlatest=x| ccincon vd=<0,1,...>]"))
        << r.out.substr(0, 400);
    EXPECT_EQ(r.out.find("Controller 0 not found"), std::string::npos);
    EXPECT_EQ(r.out.find(kClosingNote), std::string::npos);
    EXPECT_EQ(r.exitStatus, 0);

    RunResult verbose = run({"/c0", "show", "verbose", "help"});
    EXPECT_TRUE(startsWith(verbose.out, kBanner + "NAME: Show maintenance\n\nSYNTAX: quovarn /cx show maintenance"))
        << verbose.out.substr(0, 400);
    // Each detailed row is followed by a blank pair.
    EXPECT_NE(verbose.out.find("\n\n\nNAME: "), std::string::npos);
    EXPECT_EQ(verbose.exitStatus, 0);
}

TEST_F(HelpEndToEnd, ASubObjectCommandNamingOneRowPrintsItsDetailedText)
{
    RunResult r = run({"/c0/v0", "set", "rdcache", "help"});
    EXPECT_EQ(r.out, kBanner + kRdcacheDetail + "\n\n");
    EXPECT_EQ(r.exitStatus, 0);
    // J changes nothing: help is text.
    RunResult json = run({"/c0/v0", "set", "rdcache", "help", "J"});
    EXPECT_EQ(json.out, r.out);
    EXPECT_EQ(json.exitStatus, 0);
}

TEST_F(HelpEndToEnd, ACombinationWithoutHelpGivesTheNotFoundMessage)
{
    RunResult r = run({"/c0", "add", "show", "help"});
    EXPECT_TRUE(startsWith(r.out, kBanner + kNotFound + kUsageFirst)) << r.out;
    EXPECT_TRUE(endsWith(r.out, kUsageLast));
    EXPECT_EQ(r.exitStatus, 255);
}

TEST_F(HelpEndToEnd, VersionPrintsTheVersionLineOnly)
{
    for (const char* word : {"version", "-v", "v"}) {
        SCOPED_TRACE(word);
        RunResult r = run({word});
        EXPECT_EQ(r.out, kBanner);
        EXPECT_EQ(r.exitStatus, 0);
    }
}

TEST_F(HelpEndToEnd, ACommandThatDoesNotParseGetsTheParsersMessageThenTheUsageText)
{
    RunResult r = run({"/c0", "shw"});
    EXPECT_TRUE(startsWith(r.out, "\nsyntax error, unexpected TOKEN_UNKNOWN\n")) << r.out;
    EXPECT_NE(r.out.find(kBanner + kUsageFirst), std::string::npos) << r.out;
    EXPECT_TRUE(endsWith(r.out, kUsageLast));
    EXPECT_EQ(r.out.find("CLI Version = "), std::string::npos);
    EXPECT_EQ(r.exitStatus, 255);
}

#ifdef QUOVARN_SIM_BIN
TEST_F(HelpEndToEnd, HelpOnAMachineWithAControllerSendsNothingToIt)
{
    RunResult r = runSim({"/c0", "show", "help"});
    EXPECT_TRUE(startsWith(r.out, kBanner + "quovarn-sim /cx show events")) << r.out.substr(0, 300);
    EXPECT_EQ(r.exitStatus, 0);
    for (const std::string& line : splitLines(dir.read("trace")))
        EXPECT_NE(line.rfind("cvf ", 0), 0u) << line;
}

// The simulator's binary names itself in its usage and help, so that an
// example copied from them runs it and not the real tool.
TEST_F(HelpEndToEnd, TheSimulatorsUsageAndHelpNameTheSimulatorsBinary)
{
    const std::string name = "quovarn-sim";
    RunResult bare = runSim({});
    EXPECT_TRUE(startsWith(bare.out, kBanner + "help - lists all the commands with their usage. E.g. " + name + " help\n"))
        << bare.out.substr(0, 300);
    EXPECT_TRUE(endsWith(bare.out, "Use 'nolog' option to disable debug logging. E.g. '" + name + " show nolog'\n"));
    EXPECT_EQ(bare.out.find("quovarn "), std::string::npos) << bare.out;
    EXPECT_EQ(bare.out.find("'quovarn "), std::string::npos) << bare.out;
    EXPECT_EQ(bare.exitStatus, 255);

    RunResult help = runSim({"help"});
    EXPECT_TRUE(startsWith(help.out, kBanner + name + " -v \n" + name + " [verbose] -h| -help| ? \n" + name + " show\n"))
        << help.out.substr(0, 300);
    EXPECT_TRUE(endsWith(help.out, "        X=lines per page. E.g. '" + name + " help page=10'\n"
                                   "     2. Use 'nolog' option to disable debug logging. E.g. '" + name + " show nolog'\n\n"))
        << help.out;
    EXPECT_EQ(help.out.find("\nquovarn "), std::string::npos);
    EXPECT_EQ(help.exitStatus, 0);

    // The usage after a refused command line.
    RunResult refused = runSim({"/c0", "shw"});
    EXPECT_NE(refused.out.find(kBanner + "help - lists all the commands with their usage. E.g. " + name + " help\n"),
              std::string::npos)
        << refused.out;
    EXPECT_EQ(refused.exitStatus, 255);
}
#endif

} // namespace
} // namespace quovarn

#endif

// The real binary on this machine, which has no storage controllers: the
// status blocks the driver prints before any processor runs, their exit
// statuses, the log file option and the debug log.

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/utsname.h>

#include <string>
#include <vector>

#ifdef QUOVARN_BIN

namespace quovarn {
namespace {

using test::RunOptions;
using test::RunResult;
using test::runProgram;
using test::TempDir;

// The expected version text is compared in full by textBlock and by the J test, so it has to
// change together with the text the binary prints.
const char* const kVersion = "001.0001.0000.0000 December 16, 2026";

// Asks the running machine rather than fixing a text, so the expectation follows the host: sysname
// "Linux" and release "5.14.0" give "Linux 5.14.0".
std::string osText()
{
    struct utsname u;
    if (uname(&u) != 0)
        return "Unknown";
    return std::string(u.sysname) + " " + u.release;
}

RunResult run(const TempDir& dir, std::vector<std::string> args, unsigned long fileSizeLimit = 0)
{
    RunOptions o;
    o.args = std::move(args);
    o.cwd = dir.path();
    o.fileSizeLimit = fileSizeLimit;
    return runProgram(QUOVARN_BIN, o);
}

// The text block of a status answer: scalar lines, then an empty line.
std::string textBlock(const std::string& controller, const std::string& description)
{
    std::string s = "CLI Version = " + std::string(kVersion) + "\n" + "Operating system = " + osText() + "\n";
    // A /call answer names no number, so an empty controller drops the whole line instead of
    // leaving a blank value.
    if (!controller.empty())
        s += "Controller = " + controller + "\n";
    s += "Status = Failure\nDescription = " + description + "\n\n";
    return s;
}

TEST(NoController, StatusBlocksAndExitStatuses)
{
    struct Case {
        std::vector<std::string> args;
        std::string controller;
        // Compared exactly: the text for 251 ends in a space and the one for 0 does not.
        std::string description;
    } cases[] = {
        {{"/c0", "show"}, "0", "Controller 0 not found"},
        {{"/call", "show"}, "", "No Controller found"},
        {{"/c251", "show"}, "251", "Controller 251 not found "},
        {{"/c0", "show", "nolog"}, "0", "Controller 0 not found"},
    };
    for (const Case& c : cases) {
        // A new directory for each case keeps the files one run leaves behind out of the next.
        TempDir dir;
        RunResult r = run(dir, c.args);
        EXPECT_EQ(r.out, textBlock(c.controller, c.description)) << c.args[0];
        // A command whose controllers all do not exist ends with 0.
        EXPECT_EQ(r.exitStatus, 0) << c.args[0];
    }
}

TEST(NoController, JsonWrapsTheDocumentsOfTheRun)
{
    TempDir dir;
    RunResult r = run(dir, {"/call", "show", "J"});
    EXPECT_EQ(r.exitStatus, 0);
    const std::string head = "{\n\"Controllers\":[";
    const std::string tail = "\n]\n}";
    // Keeps the unsigned subtraction below from wrapping and back() from being called on an empty
    // string.
    ASSERT_GE(r.out.size(), head.size() + tail.size()) << r.out;
    EXPECT_EQ(r.out.substr(0, head.size()), head);
    // The tail is located from the end, stepping over one final newline if there is one. For 100
    // characters ending in a newline it starts at 100 - 4 - 1 = 95 and covers 95 to 98.
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size() - (r.out.back() == '\n' ? 1 : 0), tail.size()), tail);
    nlohmann::json doc = nlohmann::json::parse(r.out); // always valid JSON
    ASSERT_EQ(doc["Controllers"].size(), 1u);
    const auto& status = doc["Controllers"][0]["Command Status"];
    EXPECT_EQ(status["CLI Version"], kVersion);
    EXPECT_EQ(status["Operating system"], osText());
    // Without a controller number the member is absent, not null or empty.
    EXPECT_FALSE(status.contains("Controller"));
    EXPECT_EQ(status["Status"], "Failure");
    EXPECT_EQ(status["Description"], "No Controller found");
}

TEST(NoController, SeveralMissingControllersGiveOneBlockEach)
{
    TempDir dir;
    RunResult r = run(dir, {"/c0,1", "show", "J"});
    EXPECT_EQ(r.exitStatus, 0);
    // parse throws on text left after the first value, so one JSON text per controller would fail
    // here.
    nlohmann::json doc = nlohmann::json::parse(r.out);
    ASSERT_EQ(doc["Controllers"].size(), 2u);
    EXPECT_EQ(doc["Controllers"][0]["Command Status"]["Controller"], 0);
    EXPECT_EQ(doc["Controllers"][1]["Command Status"]["Description"], "Controller 1 not found");
}

// The documents follow the typed order 251, 252, 0, although the first two are answered as out of
// range and the last as missing.
TEST(NoController, NumbersAboveTheRangeShareTheRunsJsonText)
{
    TempDir dir;
    RunResult r = run(dir, {"/c251,252,0", "show", "J"});
    EXPECT_EQ(r.exitStatus, 0);
    nlohmann::json doc = nlohmann::json::parse(r.out); // one JSON text for the whole run
    ASSERT_EQ(doc["Controllers"].size(), 3u);
    EXPECT_EQ(doc["Controllers"][0]["Command Status"]["Description"], "Controller 251 not found ");
    EXPECT_EQ(doc["Controllers"][1]["Command Status"]["Controller"], 252);
    EXPECT_EQ(doc["Controllers"][2]["Command Status"]["Description"], "Controller 0 not found");
}

TEST(NoController, LogfileOptionAppendsTheAnswerToQuovarnSasLog)
{
    TempDir dir;
    // Existing content tells appending apart from overwriting.
    dir.write("QuovarnSAS.log", "earlier run\n");
    RunResult r = run(dir, {"/c0", "show", "logfile"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(dir.read("QuovarnSAS.log"), "earlier run\n" + textBlock("0", "Controller 0 not found"));
}

TEST(NoController, NologWritesNoDebugLogAndTheLogHasStartAndEnd)
{
    TempDir quiet;
    run(quiet, {"/c0", "show", "nolog"});
    EXPECT_FALSE(quiet.exists("quovarn.log"));

    TempDir logged;
    run(logged, {"/c0", "show"});
    std::string log = logged.read("quovarn.log");
    EXPECT_NE(log.find("------------Debug log started ini=0 level=4-----"), std::string::npos) << log;
    // The log holds the command as separate tokens, each followed by a space, so /c0 is looked for
    // as "/ c 0 ".
    EXPECT_NE(log.find("CtMain::main processing for command=/ c 0 show "), std::string::npos) << log;
    EXPECT_NE(log.find("CtMain::main command completed with retcode=0"), std::string::npos) << log;
}

TEST(NoController, SecretsTypedOnTheCommandLineNeverReachTheDebugLog)
{
    TempDir dir;
    // A small rotation size makes the run rotate, so the copies are checked too.
    dir.write("quovarnconf.ini", "ROTATELOGSIZE=1\nROTATELOGCOUNT=2\n");
    const std::vector<std::vector<std::string>> commands = {
        {"/c0", "set", "securitykey=Hunter2Secret", "passphrase=PassPhrase77", "keyid=k1"},
        {"/c0", "set", "securitykey=NewKey9Secret", "oldsecuritykey=OldKey8Secret"},
        {"/c0", "set", "SecurityKey=MixedCase6Secret"},
        {"/c0", "set", "securitykey", "=", "Spaced1Secret"},
        {"/c0", "set", "passphrase", "Word2Secret"},
        {"/c0", "set", "PASSPHRASE=Quoted 3Secret"},
        {"/c0", "set", "oldsecuritykey=", "Apart4Secret"},
        {"/c0/e252/s1", "set", "security=on", "passphrase=Pass5Secret", "keyid=x"},
    };
    // Three rounds of the eight commands make 24 runs in one directory, enough logging to pass the
    // small rotation size repeatedly.
    for (int round = 0; round < 3; ++round)
        for (const auto& c : commands)
            run(dir, c);
    for (const char* name : {"quovarn.log", "quovarn.log.1", "quovarn.log.2"}) {
        std::string log = dir.read(name);
        // "3Secret" is the part of "Quoted 3Secret" after the space; masking that stopped at the
        // space would leave it in the log.
        for (const char* secret :
             {"Hunter2Secret", "PassPhrase77", "NewKey9Secret", "OldKey8Secret", "MixedCase6Secret", "Spaced1Secret",
              "Word2Secret", "3Secret", "Apart4Secret", "Pass5Secret"})
            EXPECT_EQ(log.find(secret), std::string::npos) << name << " holds " << secret;
    }
    // Shows that the commands were logged with a mask; an empty log would also pass the searches
    // above.
    EXPECT_NE(dir.read("quovarn.log").find("****"), std::string::npos);
}

TEST(NoController, SyntaxErrorPrintsTheParsersMessageThenTheGeneralHelp)
{
    TempDir dir;
    RunResult r = run(dir, {"/c0", "shw"});
    // The parser's message comes first; the run then goes on as the general
    // help, which needs no controller.
    std::size_t message = r.out.find("\nsyntax error, unexpected TOKEN_UNKNOWN\n");
    // npos is the largest size_t, so both positions must be known to exist before their order
    // means anything.
    ASSERT_NE(message, std::string::npos) << r.out;
    std::size_t help = r.out.find("List of commands:");
    ASSERT_NE(help, std::string::npos) << r.out;
    EXPECT_LT(message, help);
    EXPECT_EQ(r.out.find("Controller = "), std::string::npos) << r.out;
    // An exit status keeps the low eight bits, which turns -1 into 255.
    EXPECT_EQ(r.exitStatus, 255); // the general help answers -1
    std::string log = dir.read("quovarn.log");
    EXPECT_NE(log.find("CtMain::main processing for command=/ c 0 shw "), std::string::npos) << log;
}

TEST(NoController, AnOutputFileThatCannotBeOpenedIsReported)
{
    TempDir dir;
    // The parent directory does not exist, so opening the file fails whatever rights the test runs
    // with.
    RunResult r = run(dir, {"/c0", "show", "logfile=/nonexistent-dir/out.log"});
    EXPECT_NE(r.out.find("Could not generate log file"), std::string::npos) << r.out;
    EXPECT_EQ(r.exitStatus, 255); // the output did not go where it was asked
}

TEST(NoController, AFullDestinationIsReportedOnStandardOutput)
{
    TempDir dir;
    // The version line takes 51 characters and "Operating system = " another 19, so the answer
    // passes 64 within its second line and cannot be written whole.
    RunResult r = run(dir, {"/c0", "show", "logfile=out.log"}, 64);
    EXPECT_NE(r.out.find("Description = Destination does not have enough space\n"), std::string::npos) << r.out;
    // The same missing controller ends with 0 when its answer can be delivered; here the failed
    // output decides the status.
    EXPECT_EQ(r.exitStatus, 255); // the output did not go where it was asked
}

} // namespace
} // namespace quovarn

#endif

// Malformed number lists end to end on the bundled machine (virtual drives
// 0 and 1, drives 252:0-7): the parser refuses them before any request
// reaches the controller, the run goes on as the general help and ends with
// status 255, and the lists the grammar describes still act on the objects
// they name.

#include "tests/hba_commands/BundledRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::RunResult;

constexpr const char* kDeleteLd = "opcode=0x03090000";
constexpr const char* kSetDriveState = "opcode=0x02030100";

class NumberListRun : public hbacmd::BundledRun {
protected:
    // What the tool prints for a command line that did not parse: the
    // parser's message, then the general help, the answer without arguments.
    std::string refused(const std::string& message)
    {
        const RunResult help = run({});
        EXPECT_EQ(help.exitStatus, 255);
        return "\n" + message + "\n\n" + help.out;
    }
};

TEST_F(NumberListRun, MalformedListsReachNoController)
{
    const std::string expected = refused("Invalid object range or count ");
    const std::vector<std::vector<std::string>> commands = {
        {"/c0/v1-0-7", "del", "force"},
        {"/c0/v1-0-7", "del", "force", "J"},
        {"/c0/v1-,0", "del", "force"},
        {"/c0-/v1", "del", "force"},
        {"/c0-1-2/v1", "del", "force"},
        {"/c0/e252/s4-3-9", "set", "offline"},
        {"/c0/e252/s4-3-9", "set", "offline", "J"},
        {"/c0/e252/s3-,4", "set", "offline"},
        {"/c0/e252-/s4", "set", "offline"},
        {"/c0", "add", "vd", "r1", "drives=252:6-7-8"},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        const RunResult r = run(args);
        EXPECT_EQ(r.exitStatus, 255);
        // Under J the message and the help go to standard error; standard
        // output is the refusal as JSON.
        const bool json = args.back() == "J";
        EXPECT_EQ(json ? r.err : r.out, expected);
        if (json) {
            EXPECT_EQ(hbacmd::Json::parse(r.out)["Controllers"][0]["Command Status"]["Description"],
                      "Invalid object range or count");
        }
        EXPECT_TRUE(traced({kDeleteLd}).empty());
        EXPECT_TRUE(traced({kSetDriveState}).empty());
        EXPECT_TRUE(traced({"cvf "}).empty()) << dir.read("trace");
    }
}

TEST_F(NumberListRun, DescribedListsStillAct)
{
    // Each delete names its target id in the mailbox's first byte; the drive
    // state's mailbox begins with the device id (16 bits).
    struct Case {
        std::vector<std::string> args;
        const char* opcode;
        std::vector<std::string> mailboxStarts;
    };
    const Case cases[] = {
        {{"/c0/v1-0", "del", "force"}, kDeleteLd, {"mbox=00", "mbox=01"}},
        {{"/c0/v0,1", "del", "force"}, kDeleteLd, {"mbox=00", "mbox=01"}},
        {{"/c0/v1", "del", "force"}, kDeleteLd, {"mbox=01"}},
        {{"/c0/e252/s4-3", "set", "offline"}, kSetDriveState, {"mbox=0300", "mbox=0400"}},
        {{"/c0/e252/s3,4", "set", "offline"}, kSetDriveState, {"mbox=0300", "mbox=0400"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const RunResult r = run(c.args);
        EXPECT_EQ(r.exitStatus, 0) << r.out;
        std::vector<std::string> starts;
        for (const std::string& line : traced({c.opcode})) {
            const std::size_t at = line.find("mbox=");
            ASSERT_NE(at, std::string::npos) << line;
            starts.push_back(line.substr(at, c.mailboxStarts[0].size()));
        }
        std::sort(starts.begin(), starts.end());
        EXPECT_EQ(starts, c.mailboxStarts);
    }
}

} // namespace
} // namespace quovarn

#endif

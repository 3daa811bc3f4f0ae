// /cN start, stop, pause and resume pr on a simulated controller: the method
// rows, the codes, the requests sent and the state they leave.

#include "tests/commands_maint/MaintRun.h"

#include <gtest/gtest.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::RunResult;
using Json = nlohmann::ordered_json;

const std::string kPrRunning = "\"patrolRead\": {\"state\": 2}";
const std::string kPrIdle = "\"patrolRead\": {\"state\": 0}";
const std::string kCanSuspend = "\"info\": {\"adpOp2SuspendResumeBgOps\": 1}";

class PatrolRead : public test::MaintRun {};

TEST_F(PatrolRead, StopWhenIdleIsAFailureRowWithCodeZeroAndNoStopRequest)
{
    for (const char* verb : {"stop", "abort"}) {
        RunResult r = once(kPrIdle, {"/c0", verb, "pr", "J"});
        EXPECT_EQ(r.exitStatus, 0) << verb;
        Json s = status(r);
        EXPECT_EQ(s["Status"], "Failure");
        EXPECT_EQ(s["Detailed Status"],
                  Json::parse(R"([{"Ctrl": 0, "Method": "Stop PatrolRead", "Result": "Patrol Read not in progress"}])"));
        EXPECT_FALSE(document(r).contains("Response Data"));
        EXPECT_EQ(mailboxes("0x01070100").size(), 1u);
        EXPECT_TRUE(mailboxes("0x01070500").empty());
    }
    RunResult text = once(kPrIdle, {"/c0", "stop", "patrolread"});
    EXPECT_EQ(text.exitStatus, 0);
    EXPECT_NE(text.out.find("Status = Failure\nDescription = None\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("   0 Stop PatrolRead Patrol Read not in progress \n"), std::string::npos) << text.out;
}

TEST_F(PatrolRead, StartThenStopChangesTheControllerState)
{
    RunResult r = once(kPrIdle, {"/c0", "start", "pr", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Status"], "Success");
    EXPECT_FALSE(status(r).contains("Detailed Status"));
    EXPECT_EQ(document(r)["Response Data"],
              Json::parse(R"({"Controller Properties": [{"Ctrl": 0, "Method": "Start PatrolRead", "Result": "Success"}]})"));
    EXPECT_EQ(mailboxes("0x01070400"), (std::vector<std::string>{"000000000000000000000000"}));

    // The next run finds patrol read running and stops it.
    r = again({"/c0", "stop", "pr"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("Controller Properties :\n=====================\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("   0 Stop PatrolRead Success \n"), std::string::npos) << r.out;
    EXPECT_EQ(mailboxes("0x01070500").size(), 1u);

    r = again({"/c0", "stop", "pr", "J"});
    EXPECT_EQ(status(r)["Detailed Status"][0]["Result"], "Patrol Read not in progress");
    EXPECT_TRUE(mailboxes("0x01070500").empty());
}

TEST_F(PatrolRead, UnreadableStateStillSendsTheStop)
{
    RunResult r = once(kPrIdle + ", " + faults(fault("0x01070100", 3)), {"/c0", "stop", "pr", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(mailboxes("0x01070500").size(), 1u);
}

TEST_F(PatrolRead, FirmwareRefusalsCarryTheStatusAndTheFallbacks)
{
    const struct {
        std::vector<std::string> args;
        std::string members;
        const char* opcode;
        int status;
        Json row;
    } cases[] = {
        // A status without a firmware text: the processor's own text.
        {{"/c0", "start", "pr", "J"}, kPrIdle, "0x01070400", 200,
         Json::parse(R"({"Ctrl": 0, "Method": "Start PatrolRead", "Result": "-", "ErrMsg": "startPr failed", "ErrCd": 200})")},
        {{"/c0", "start", "pr", "J"}, kPrIdle, "0x01070400", 3,
         Json::parse(R"({"Ctrl": 0, "Method": "Start PatrolRead", "Result": "-", "ErrMsg": "invalid arguments ", "ErrCd": 3})")},
        // Stop never uses the firmware text.
        {{"/c0", "stop", "pr", "J"}, kPrRunning, "0x01070500", 3,
         Json::parse(R"({"Ctrl": 0, "Method": "Stop PatrolRead", "Result": "-", "ErrMsg": "stopPr failed", "ErrCd": 3})")},
        {{"/c0", "pause", "pr", "J"}, kPrRunning + ", " + kCanSuspend, "0x01070600", 3,
         Json::parse(R"({"Ctrl": 0, "Method": "Pause PatrolRead", "Result": "Failed", "ErrMsg": "invalid arguments ", "ErrCd": 3})")},
        {{"/c0", "resume", "pr", "J"}, kPrRunning + ", " + kCanSuspend, "0x01070600", 200,
         Json::parse(R"({"Ctrl": 0, "Method": "Resume PatrolRead", "Result": "Failed", "ErrMsg": "-", "ErrCd": 200})")},
    };
    for (const auto& c : cases) {
        RunResult r = once(c.members + ", " + faults(fault(c.opcode, c.status)), c.args);
        EXPECT_EQ(r.exitStatus, c.status) << c.args[1] << r.out;
        EXPECT_EQ(status(r)["Status"], "Failure");
        EXPECT_EQ(status(r)["Detailed Status"], Json::array({c.row})) << c.args[1];
        EXPECT_FALSE(document(r).contains("Response Data"));
    }
}

TEST_F(PatrolRead, PauseAndResumeNeedTheCapabilityAndSetTheMailbox)
{
    for (const char* verb : {"pause", "resume"}) {
        RunResult r = once(kPrRunning, {"/c0", verb, "pr", "J"});
        EXPECT_EQ(r.exitStatus, 255) << verb;
        Json row = status(r)["Detailed Status"].at(0);
        EXPECT_EQ(row["Result"], "Failed");
        EXPECT_EQ(row["ErrMsg"], "Not Supported");
        EXPECT_EQ(row.size(), 5u);
        EXPECT_TRUE(mailboxes("0x01070600").empty());
    }

    RunResult r = once(kPrRunning + ", " + kCanSuspend, {"/c0", "pause", "pr", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_FALSE(status(r).contains("Detailed Status"));
    EXPECT_EQ(document(r)["Response Data"]["Controller Properties"],
              Json::parse(R"([{"Ctrl": 0, "Method": "Pause PatrolRead", "Result": "Success"}])"));
    EXPECT_EQ(mailboxes("0x01070600"), (std::vector<std::string>{"000000000000000000000000"}));

    // Paused patrol read is still in progress: it can be resumed and stopped.
    r = again({"/c0", "resume", "patrolread"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("   0 Resume PatrolRead Success \n"), std::string::npos) << r.out;
    EXPECT_EQ(mailboxes("0x01070600"), (std::vector<std::string>{"010000000000000000000000"}));
    r = again({"/c0", "stop", "pr", "J"});
    EXPECT_EQ(mailboxes("0x01070500").size(), 1u);
}

} // namespace
} // namespace quovarn

#endif

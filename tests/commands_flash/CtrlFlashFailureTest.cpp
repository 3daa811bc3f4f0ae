// The controller flash when the controller refuses: the open retried three
// times 30 s apart, the busy and preserved-cache answers, download and
// flash failures with the close the transfer then gets, the flash answers
// that ask for a shutdown or for force, and forceclose.

#include "tests/commands_flash/FlashRun.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::Bytes;
using test::ojson;
using test::RunResult;

Bytes smallPackage()
{
    return test::package({{"APP ", "5.310.00-4100", {"PACKAGE=52.31.0-5300"}, 65536}});
}

std::string fault(const std::string& opcode, int status, int times = 0, int skip = 0)
{
    std::string f = "{\"opcode\": \"" + opcode + "\", \"status\": " + std::to_string(status);
    if (times > 0)
        f += ", \"times\": " + std::to_string(times);
    if (skip > 0)
        f += ", \"skip\": " + std::to_string(skip);
    return f + "}";
}

class CtrlFlashFailure : public test::FlashRun {
protected:
    std::int64_t clockAfter() const { return state()["clock"].value("now", std::int64_t{0}); }
};

TEST_F(CtrlFlashFailure, OpenIsTriedThreeTimesThirtySecondsApart)
{
    const struct {
        std::string members;
        int exitStatus;
        const char* description;
    } cases[] = {
        {"\"faults\": [" + fault("0x010F0100", 0x0E) + "]", 0x0E,
         "Firmware Failed to Allocate Memory for Flash. Stop!!!"},
        {"\"flash\": {\"busy\": true}", 0x0F, "Flash download is already in progress. Stop!!!"},
        {"\"flash\": {\"memoryBytes\": 4096}", 0x0E, "Firmware Failed to Allocate Memory for Flash. Stop!!!"},
        {"\"faults\": [" + fault("0x010F0100", 0x54) + "]", 0x54,
         "Controller has preserved cache for offline or missing VD's."},
    };
    for (const auto& c : cases) {
        RunResult r = download(smallPackage(), {}, "", c.members);
        EXPECT_EQ(r.exitStatus, c.exitStatus) << c.members << r.out;
        EXPECT_NE(r.out.find("Description = " + std::string(c.description) + "\n"), std::string::npos)
            << c.members << r.out;
        std::size_t retries = 0;
        for (std::size_t at = r.out.find("Controller FLASH Open Failed. Retrying..."); at != std::string::npos;
             at = r.out.find("Controller FLASH Open Failed. Retrying...", at + 1))
            ++retries;
        EXPECT_EQ(retries, 3u) << c.members;
        const std::string open = "open " + word0(65536);
        const std::string refused = " status=0x" + [&] {
            char t[3];
            std::snprintf(t, sizeof t, "%02X", c.exitStatus);
            return std::string(t);
        }();
        EXPECT_EQ(transfer(), (std::vector<std::string>{open + refused, open + refused, open + refused}))
            << c.members;
        EXPECT_EQ(clockAfter(), 1767225600 + 90) << c.members;
    }
}

TEST_F(CtrlFlashFailure, SecondOpenSucceedsAfterOneRetry)
{
    RunResult r = download(smallPackage(), {"J"}, "", "\"faults\": [" + fault("0x010F0100", 0x0F, 1) + "]");
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.err.find("Controller FLASH Open Failed. Retrying..."), std::string::npos);
    EXPECT_EQ(transfer().size(), 6u);
    EXPECT_EQ(clockAfter(), 1767225600 + 30);
}

TEST_F(CtrlFlashFailure, ForceCloseEndsTheTransferThatHeldTheFlash)
{
    RunResult r = download(smallPackage(), {"forceclose", "J"}, "", "\"flash\": {\"busy\": true}");
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    std::vector<std::string> expected = {"close", "open " + word0(65536)};
    for (std::uint32_t at = 0; at < 65536; at += 32768)
        expected.push_back("download " + word0(at) + " 32768");
    expected.push_back("info");
    expected.push_back("flash " + word0(0));
    EXPECT_EQ(transfer(), expected);
}

TEST_F(CtrlFlashFailure, FailuresAfterTheOpenCloseTheTransfer)
{
    const std::string resetNow = "\"adpOp2ResetNow\": 1";
    const struct {
        const char* what;
        std::string members;
        std::vector<std::string> words;
        std::string info;
        int exitStatus;
        std::string description; // a prefix; empty: the firmware's own text
        std::string last;        // the last two steps
    } cases[] = {
        {"download", "\"faults\": [" + fault("0x010F0200", 3, 1, 1) + "]", {}, "", 255, "", "close"},
        {"force unsupported", "", {"force"}, "", 255, "FW force flash is not supported", "close"},
        {"image not supported", "\"flash\": {\"answer\": 104}", {}, "", 0x68, ", Try 'force' option.", "close"},
        {"image not supported, forced", "\"flash\": {\"answer\": 104}", {"force"}, "\"adpOp3ForceFlash\": 1", 0x68,
         ".", "close"},
        {"re-ordering", "\"flash\": {\"answer\": 158}", {}, "", 0x9E, ", Try 'force' option.", "close"},
        {"ResetNow, not supported", "\"flash\": {\"answer\": 104}", {"ResetNow"}, resetNow, 0x68,
         "flash image is not supported\n", "close"},
        {"ResetNow, no online reset", "\"flash\": {\"answer\": 105}", {"ResetNow"}, resetNow, 0x69,
         "Online FW update is not possible.Please reboot the system for the changes to take effect\n", "close"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words = c.words;
        words.push_back("J");
        RunResult r = download(smallPackage(), words, c.info, c.members);
        EXPECT_EQ(r.exitStatus, c.exitStatus) << c.what << r.out;
        EXPECT_EQ(status(r)["Status"], "Failure") << c.what;
        const std::string text = status(r)["Description"].get<std::string>();
        if (c.description.empty() || c.description[0] == ',' || c.description == ".") {
            EXPECT_GT(text.size(), c.description.size()) << c.what << text;
            EXPECT_EQ(text.substr(text.size() - c.description.size()), c.description) << c.what << text;
        } else {
            EXPECT_EQ(text, c.description) << c.what;
        }
        ASSERT_FALSE(transfer().empty()) << c.what;
        EXPECT_EQ(transfer().back(), c.last) << c.what;
        EXPECT_FALSE(document(r).contains("Response Data")) << c.what;
        // Nothing stays pending.
        RunResult show = again({"/c0", "show", "all", "J"});
        EXPECT_EQ(document(show)["Response Data"]["Pending Images in Flash"]["Image name"], "No pending images")
            << c.what;
    }
}

TEST_F(CtrlFlashFailure, ShutdownAnswerIsASuccessThatAsksForAShutdown)
{
    RunResult r = download(smallPackage(), {"J"}, "", "\"flash\": {\"answer\": 153}");
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Description"],
              "F/W Flash Completed. Please shutdown the system for the changes to take effect");
    EXPECT_EQ(transfer().back(), "flash " + word0(0) + " status=0x99");
    r = again({"/c0", "show", "all", "J"});
    EXPECT_EQ(document(r)["Response Data"]["Pending Images in Flash"]["Details"][0]["Version"], "5.310.00-4100");
}

TEST_F(CtrlFlashFailure, FailedReReadOfTheControllerInformationCloses)
{
    RunResult r = download(smallPackage(), {"J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    int before = 0;
    for (const std::string& step : flashSteps()) {
        if (step.rfind("open", 0) == 0)
            break;
        before += step == "info" ? 1 : 0;
    }
    r = download(smallPackage(), {"J"}, "",
                 "\"faults\": [" + fault("0x01010000", 3, 1, before) + "]");
    EXPECT_EQ(r.exitStatus, 3) << r.out;
    EXPECT_EQ(status(r)["Status"], "Failure");
    const std::vector<std::string> steps = transfer();
    ASSERT_GE(steps.size(), 2u);
    EXPECT_EQ(steps[steps.size() - 2], "info status=0x03");
    EXPECT_EQ(steps.back(), "close");
}

} // namespace
} // namespace quovarn

#endif

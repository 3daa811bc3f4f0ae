// The one-request maintenance commands (factory defaults, flushcache,
// flasherase, transform iKR, restart, shutdown) against the firmware's
// answers: description, "Detailed Status", exit status and the request.

#include "tests/commands_maint/MaintRun.h"

#include <gtest/gtest.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::RunResult;
using Json = nlohmann::ordered_json;

const std::string kCanErase = "\"info\": {\"adpOp3NvCacheErase\": 1}, "
                              "\"cacheFlash\": {\"sizeKiB\": 4096, \"badBlocks\": 12, \"blockSize\": 8}";

struct Case {
    std::vector<std::string> args;
    const char* opcode;
    const char* mailbox;
    int answer; // 0: no fault
    int exitStatus;
    const char* statusText;
    const char* description;
    const char* detailed; // JSON, or "" for none
};

class MaintOper : public test::MaintRun {
protected:
    void check(const Case& c, const std::string& members)
    {
        std::string m = members;
        if (c.answer != 0)
            m += std::string(m.empty() ? "" : ", ") + faults(fault(c.opcode, c.answer));
        std::vector<std::string> args = c.args;
        args.push_back("J");
        RunResult r = once(m, args);
        const std::string what = c.args[1] + " answered " + std::to_string(c.answer);
        EXPECT_EQ(r.exitStatus, c.exitStatus) << what << r.out;
        Json s = status(r);
        EXPECT_EQ(s["Status"], c.statusText) << what;
        EXPECT_EQ(s["Description"], c.description) << what;
        if (*c.detailed == '\0')
            EXPECT_FALSE(s.contains("Detailed Status")) << what;
        else
            EXPECT_EQ(s["Detailed Status"], Json::parse(c.detailed)) << what;
        EXPECT_FALSE(document(r).contains("Response Data")) << what;
        EXPECT_EQ(mailboxes(c.opcode), (std::vector<std::string>{c.mailbox})) << what;
    }
};

TEST_F(MaintOper, OneRequestCommandsAgainstTheFirmwareAnswers)
{
    const char* zero = "000000000000000000000000";
    const Case cases[] = {
        {{"/c0", "set", "factory", "defaults"}, "0x010D0000", zero, 0, 0, "Success",
         "Please reboot for the system changes to take effect", ""},
        {{"/c0", "set", "factory", "defaults"}, "0x010D0000", zero, 116, 0, "Success",
         "Please reboot for the system changes to take effect", ""},
        {{"/c0", "set", "factory", "defaults"}, "0x010D0000", zero, 3, 3, "Failure", "None",
         R"([{"Ctrl": 0, "Status": "Failed", "Ctrl_Oper": "SetFactoryDefaults", "ErrCd": 3}])"},
        {{"/c0", "flushcache"}, "0x01101000", "030000000000000000000000", 0, 0, "Success",
         "Controller and/or disk caches flushed successfully.", ""},
        {{"/c0", "flushcache"}, "0x01101000", "030000000000000000000000", 3, 3, "Failure", "None",
         R"([{"Ctrl": 0, "Status": "Failed", "Ctrl_Oper": "Cache Flush", "ErrCd": 3}])"},
        {{"/c0", "flasherase"}, "0x010F0600", zero, 0, 0, "Success", "Flash Erase Completed. Please reboot the system.",
         R"([{"Ctrl": 0, "Property": "Bad Block Count", "Value": 12}])"},
        {{"/c0", "flasherase"}, "0x010F0600", zero, 3, 3, "Failure", "None",
         R"([{"Ctrl": 0, "Status": "Failed", "Ctrl_Oper": "Flash Erase", "ErrCd": 3}])"},
        {{"/c0", "transform", "iKR"}, "0x01190000", zero, 0, 0, "Success", "None",
         R"([{"Ctrl": 0, "Status": "Success", "Ctrl_Oper": "Firmware Downgrade Completed. Please Shutdown the system and remove Memory Module to boot into iKR."}])"},
        {{"/c0", "transform", "iKR"}, "0x01190000", zero, 3, 3, "Failure", "None",
         R"([{"Ctrl": 0, "Status": "Failed", "Ctrl_Oper": "Firmware Downgrade", "ErrCd": 3}])"},
        {{"/c0", "restart"}, "0x01050000", "000100000000000000000000", 0, 0, "Success",
         "Controller Restart in progress, wait for few moments.", R"([{"Ctrl": 0, "Property": "Adapter Restart", "Value": 0}])"},
        {{"/c0", "restart"}, "0x01050000", "000100000000000000000000", 3, 3, "Failure", "invalid arguments ",
         R"([{"Ctrl": 0, "Status": "Failed", "Ctrl_Oper": "Restart", "ErrCd": 3}])"},
        {{"/c0", "restart"}, "0x01050000", "000100000000000000000000", 200, 200, "Failure",
         "Failed to perform adapter restart.", R"([{"Ctrl": 0, "Status": "Failed", "Ctrl_Oper": "Restart", "ErrCd": 200}])"},
        {{"/c0", "shutdown"}, "0x01050000", "010000000000000000000000", 0, 0, "Success", "Adapter ShutDown Success",
         R"([{"Ctrl": 0, "Property": "Adapter ShutDown", "Value": 0}])"},
        {{"/c0", "shutdown"}, "0x01050000", "010000000000000000000000", 3, 3, "Failure", "None",
         R"([{"Ctrl": 0, "Status": "Failed", "Ctrl_Oper": "ShutDown", "ErrCd": 3}])"},
    };
    for (const Case& c : cases)
        check(c, c.opcode == std::string("0x010F0600") ? kCanErase : "");
}

TEST_F(MaintOper, FlashEraseOnlyWithTheSupportBit)
{
    const struct {
        std::string members;
        const char* why;
    } refusals[] = {
        {"\"cacheFlash\": {\"badBlocks\": 12}", "support bit clear"},
    };
    for (const auto& c : refusals) {
        RunResult r = once(c.members, {"/c0", "flasherase", "J"});
        EXPECT_EQ(r.exitStatus, 255) << c.why << r.out;
        EXPECT_EQ(status(r)["Status"], "Failure") << c.why;
        EXPECT_EQ(status(r)["Description"], "Adapter does not support NV Cache Erase.") << c.why;
        EXPECT_FALSE(status(r).contains("Detailed Status")) << c.why;
        EXPECT_TRUE(mailboxes("0x010F0600").empty()) << c.why;
    }
}

TEST_F(MaintOper, TextOutputOfTheSuccessRows)
{
    RunResult r = once(kCanErase, {"/c0", "flasherase"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("Status = Success\nDescription = Flash Erase Completed. Please reboot the system.\n\n"
                         "Detailed Status :\n===============\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("   0 Bad Block Count    12 \n"), std::string::npos) << r.out;

    r = once("", {"/c0", "flushcache"});
    EXPECT_NE(r.out.find("Status = Success\nDescription = Controller and/or disk caches flushed successfully.\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Detailed Status"), std::string::npos) << r.out;
}

TEST_F(MaintOper, TheModelKeepsWhatWasDone)
{
    RunResult r = once(kCanErase, {"/c0", "flasherase", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    // The erase cleared the bad blocks the first run found.
    r = again({"/c0", "flasherase", "J"});
    EXPECT_EQ(status(r)["Detailed Status"][0]["Value"], 0) << r.out;
}

TEST_F(MaintOper, FactoryDefaultsBringBackTheDescriptionsSettings)
{
    // BIOS data: stop on errors, device exposure 8, checksum in byte 63.
    std::string bios(128, '0');
    bios.replace(12, 2, "08");
    bios.replace(126, 2, "f8");
    RunResult r = once("\"propertyFields\": {\"rebuildRate\": 55, \"ccRate\": 45}, \"records\": {\"0x010C0100\": \"" +
                           bios + "\"}",
                       {"/c0", "set", "rebuildrate=10", "ccrate=20", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    ASSERT_EQ(again({"/c0", "set", "bios", "DeviceExposure=20", "J"}).exitStatus, 0);
    EXPECT_NE(Json::parse(dir.read("state.json"))["controllers"].at(0)["records"]["0x010C0100"], bios);
    r = again({"/c0", "show", "rebuildrate", "ccrate", "J"});
    EXPECT_EQ(document(r)["Response Data"]["Controller Properties"],
              Json::parse(R"([{"Ctrl_Prop": "Rebuildrate", "Value": "10%"}, {"Ctrl_Prop": "CC Rate", "Value": "20%"}])"));

    r = again({"/c0", "set", "factory", "defaults", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    r = again({"/c0", "show", "rebuildrate", "ccrate", "J"});
    EXPECT_EQ(document(r)["Response Data"]["Controller Properties"],
              Json::parse(R"([{"Ctrl_Prop": "Rebuildrate", "Value": "55%"}, {"Ctrl_Prop": "CC Rate", "Value": "45%"}])"));
    EXPECT_EQ(Json::parse(dir.read("state.json"))["controllers"].at(0)["records"]["0x010C0100"], bios);

    // A refused request leaves the settings as they are.
    r = once("\"propertyFields\": {\"rebuildRate\": 55}, " + faults(fault("0x010D0000", 3)),
             {"/c0", "set", "rebuildrate=10", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(again({"/c0", "set", "factory", "defaults", "J"}).exitStatus, 3);
    r = again({"/c0", "show", "rebuildrate", "J"});
    EXPECT_EQ(document(r)["Response Data"]["Controller Properties"][0]["Value"], "10%");
}

} // namespace
} // namespace quovarn

#endif

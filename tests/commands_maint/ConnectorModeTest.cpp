// /cN/mM and /cN/mall show and set on a simulated controller: the rows,
// every refusal, and the record written back.

#include "tests/commands_maint/MaintRun.h"

#include <gtest/gtest.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::RunResult;
using Json = nlohmann::ordered_json;

std::string modes(const std::string& list) { return "\"muxModes\": [" + list + "]"; }

class ConnectorMode : public test::MaintRun {};

TEST_F(ConnectorMode, ShowAllGroupsAndOneGroup)
{
    RunResult r = once(modes("3, 1"), {"/c0/mall", "show", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Status"], "Success");
    EXPECT_EQ(document(r)["Response Data"], Json::parse(R"({"Mux Info": [
        {"Ctrl": 0, "Status": "Success ", "Modecount_No": 0, "Value": "Auto"},
        {"Ctrl": 0, "Status": "Success ", "Modecount_No": 1, "Value": "Internal"}]})"));
    EXPECT_EQ(mailboxes("0x07020100").size(), 1u); // the record is read once

    r = once(modes("3, 2"), {"/c0/m1", "show", "J"});
    EXPECT_EQ(document(r)["Response Data"], Json::parse(R"({"Connector Mode Info": [
        {"Ctrl": 0, "Status": "Success ", "Modecount_No": 1, "Value": "External"}]})"));

    // A value without a name.
    r = once(modes("7"), {"/c0/m0", "show"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("Connector Mode Info :\n===================\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("   0 Success             0 Unknown \n"), std::string::npos) << r.out;
}

TEST_F(ConnectorMode, Refusals)
{
    const struct {
        std::string members;
        std::vector<std::string> args;
        const char* description;
        int exitStatus;
    } cases[] = {
        {modes("3"), {"/c0/mall", "show", "J"}, "Show MUXCount Operation Failed.", 255},
        {modes("3, 3, 3, 3"), {"/c0/m2", "show", "J"}, "Invalid  Connector Mode Number.", 255},
        {"", {"/c0/m0", "show", "J"}, "Connector Mode Not Found on the Controller.", 255},
        {"", {"/c0/m0", "set", "mode=auto", "J"}, "Connector Mode Not Found on the Controller.", 255},
        {modes("0, 3"), {"/c0/m0", "set", "mode=auto", "J"}, "Set Connector Mode Failed.", 255},
        {modes("3, 0"), {"/c0/mall", "set", "mode=auto", "J"}, "Set Connector Mode Failed", 255},
        {modes("3") + ", " + faults(fault("0x07020100", 3)), {"/c0/m0", "show", "J"},
         "Connector Mode Count Operation Failed.", 3},
        {modes("1") + ", " + faults(fault("0x07020200", 3)), {"/c0/m0", "set", "mode=auto", "J"},
         "Connector Mode Operation Failed.", 3},
    };
    for (const auto& c : cases) {
        RunResult r = once(c.members, c.args);
        const std::string what = c.members + " " + c.args[0] + " " + c.args[1];
        EXPECT_EQ(r.exitStatus, c.exitStatus) << what << r.out;
        EXPECT_EQ(status(r)["Status"], "Failure") << what;
        EXPECT_EQ(status(r)["Description"], c.description) << what;
        EXPECT_FALSE(document(r).contains("Response Data")) << what;
        if (c.args[1] == "set" && std::string(c.description) != "Connector Mode Operation Failed.") {
            EXPECT_TRUE(mailboxes("0x07020200").empty()) << what;
        }
    }
}

TEST_F(ConnectorMode, SetAutoWritesTheRecordAndTheNextShowSeesIt)
{
    RunResult r = once(modes("1, 2"), {"/c0/m0", "set", "mode=auto", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Status"], "Success");
    EXPECT_EQ(status(r)["Description"], "None");
    EXPECT_EQ(document(r)["Response Data"], Json::parse(R"({"Connector Mode Info": [
        {"Ctrl": 0, "Status": "Success ", "Description": "MUX Mode Set Successfully."}]})"));
    EXPECT_EQ(mailboxes("0x07020200").size(), 1u);
    EXPECT_NE(dir.read("trace").find("opcode=0x07020200"), std::string::npos);

    r = again({"/c0/mall", "show", "J"});
    EXPECT_EQ(document(r)["Response Data"]["Mux Info"][0]["Value"], "Auto");
    EXPECT_EQ(document(r)["Response Data"]["Mux Info"][1]["Value"], "External");

    r = again({"/c0/mall", "set", "mode=auto"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("MUX Mode Set Successfully."), std::string::npos) << r.out;
    r = again({"/c0/m1", "show", "J"});
    EXPECT_EQ(document(r)["Response Data"]["Connector Mode Info"][0]["Value"], "Auto");

    // Only the automatic mode has a word.
    r = once(modes("1, 2"), {"/c0/m0", "set", "mode=internal", "J"});
    EXPECT_NE(r.exitStatus, 0);
    EXPECT_TRUE(mailboxes("0x07020200").empty());
}

} // namespace
} // namespace quovarn

#endif

// /cN/pM set linkspeed= and set state= on a simulated controller: the
// requests and their mailboxes, the rows, every refusal, and the show that
// sees the change.

#include "tests/commands_phy/PhyRun.h"

#include <gtest/gtest.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::RunResult;
using Json = nlohmann::ordered_json;

// Mailbox byte 0 is the PHY number and byte 1 the speed code: 0 for no limit, 1 for 1.5, 2 for 3,
// 4 for 6, 8 for 12 and 16 for 22.5 Gb/s.
constexpr const char* kSetLinkSpeed = "0x07050000";
// Mailbox byte 0 is the PHY number, or ff for every PHY at once, and byte 1 is 1 for on and 0 for
// off.
constexpr const char* kSetPhyState = "0x07060000";

// Adds the capability that the state tests need. The link speed tests pass their own controller
// information.
class PhySet : public test::PhyRun {
protected:
    // Without this bit set=state is refused before any request, so each test that expects a state
    // change passes it.
    static Json stateControl() { return {{"adpOp5PhyStateControl", 1}}; }
};

// Follows a setting from the command to the request and back through a later show, which reads the
// PHY table of the same simulated controller.
TEST_F(PhySet, LinkSpeedOfOnePhyAndTheShowThatFollows)
{
    RunResult r = onPhys(plainPhys(8), Json::object(), {"/c0/p0", "set", "linkspeed=3", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Status"], "Success");
    EXPECT_EQ(status(r)["Description"], "System reboot required");
    EXPECT_EQ(response(r), Json::parse(R"({"Phy Info": [
        {"Phy No": 0, "LinkSpeed": "3.0Gb/s", "Description": "Set successfully"}]})"));
    // PHY 0 and code 2 for 3 Gb/s. The vector has one element, so no other PHY was sent a speed.
    EXPECT_EQ(mailboxes(kSetLinkSpeed), std::vector<std::string>{"000200000000000000000000"});
    EXPECT_NE(dir.read("trace").find("opcode=0x07050000 mbox=000200000000000000000000 len=0 dir=none"),
              std::string::npos);

    // PHY 1 is shown next to PHY 0 to prove that it kept the 12 Gb/s that plainPhys gives every
    // PHY.
    r = again({"/c0/p0,1", "show", "J"});
    EXPECT_EQ(response(r)["PhyInfo"][0]["MaxSpeed"], "3.0Gb/s ");
    EXPECT_EQ(response(r)["PhyInfo"][1]["MaxSpeed"], "12.0Gb/s ");

    // The value 0 removes the limit. The set's own row prints it as "0.0Gb/s", while the show that
    // follows calls it "No limit".
    r = again({"/c0/p1", "set", "linkspeed=0"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("Description = System reboot required\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Phy Info :\n========\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("     1 0.0Gb/s   Set successfully \n"), std::string::npos) << r.out;
    EXPECT_EQ(mailboxes(kSetLinkSpeed), std::vector<std::string>{"010000000000000000000000"});
    r = again({"/c0/p1", "show", "J"});
    EXPECT_EQ(response(r)["PhyInfo"][0]["MaxSpeed"], "No limit ");
}

// A trailing zero does not change a value, so "1.50" equals "1.5" and "6.0" equals "6". Rounding
// is not allowed, however: "1.55" and "12.5" are refused, each with the exact text listed.
TEST_F(PhySet, LinkSpeedValues)
{
    const struct {
        const char* value;
        const char* description; // nullptr: set with this mailbox byte 1
        int code;
    } cases[] = {
        {"1.5", nullptr, 1},
        {"1.50", nullptr, 1},
        {"6", nullptr, 4},
        {"6.0", nullptr, 4},
        {"12", nullptr, 8},
        {"22.5", nullptr, 16},
        {"22.50", nullptr, 16},
        {"1.55", "Phy-Link-Speed can have only 5 values(0,1.5,3,6 and 12)", 0},
        {"2", "Phy-Link-Speed can have only 6 values(0,1.5,3,6,12 and 22.5)", 0},
        {"12.5", "Phy-Link-Speed can have only 6 values(0,1.5,3,6,12 and 22.5)", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The 22.5 capability is switched on so that each listed speed can be accepted, and a
        // refusal can only come from the value itself.
        RunResult r = onPhys(plainPhys(4), {{"devIfSas_22_5G", 1}},
                             {"/c0/p2", "set", std::string("linkspeed=") + c.value, "J"});
        if (c.description == nullptr) {
            EXPECT_EQ(r.exitStatus, 0) << r.out;
            // Twelve mailbox bytes make 24 hex digits, plus the terminator. The leading 02 is PHY
            // 2, and code 16 for 22.5 gives "0210" followed by zeros.
            char mbox[25];
            std::snprintf(mbox, sizeof mbox, "02%02x00000000000000000000", c.code);
            EXPECT_EQ(mailboxes(kSetLinkSpeed), std::vector<std::string>{mbox});
        } else {
            EXPECT_EQ(r.exitStatus, 255) << r.out;
            EXPECT_EQ(status(r)["Description"], c.description);
            EXPECT_FALSE(document(r).contains("Response Data"));
            // The value is checked before anything is sent, so a refusal leaves every PHY as it
            // was.
            EXPECT_TRUE(mailboxes(kSetLinkSpeed).empty());
        }
    }
}

// Each fast speed looks at its own bit: support for 22.5 does not imply 12, nor the other way
// round. Speeds of 6 and below, and 0, need neither bit.
TEST_F(PhySet, FastLinkSpeedsNeedTheControllersCapability)
{
    const struct {
        const char* value;
        Json info;
        bool allowed;
    } cases[] = {
        {"12", {{"devIfSas_12G", 0}, {"devIfSas_22_5G", 1}}, false},
        {"12", {{"devIfSas_12G", 1}}, true},
        {"22.5", {{"devIfSas_12G", 1}, {"devIfSas_22_5G", 0}}, false},
        {"22.5", {{"devIfSas_22_5G", 1}}, true},
        {"6", {{"devIfSas_12G", 0}, {"devIfSas_22_5G", 0}}, true},
        {"0", {{"devIfSas_12G", 0}, {"devIfSas_22_5G", 0}}, true},
    };
    for (const auto& c : cases) {
        // The value alone does not identify a case, since 12 and 22.5 both occur twice, so the
        // information goes into the trace as well.
        SCOPED_TRACE(std::string(c.value) + " " + c.info.dump());
        RunResult r = onPhys(plainPhys(4), c.info, {"/c0/p1", "set", std::string("linkspeed=") + c.value, "J"});
        if (c.allowed) {
            EXPECT_EQ(r.exitStatus, 0) << r.out;
            EXPECT_EQ(mailboxes(kSetLinkSpeed).size(), 1u);
        } else {
            EXPECT_EQ(r.exitStatus, 255) << r.out;
            EXPECT_EQ(status(r)["Description"], "Requested Phy-Link-Speed is not supported on this controller");
            EXPECT_TRUE(mailboxes(kSetLinkSpeed).empty());
        }
    }
}

// There is no request that sets the speed of all PHYs, so "pall" becomes one request for each
// entry of the table, in rising order.
TEST_F(PhySet, LinkSpeedOfEveryPhyAndOfRefusedNumbers)
{
    RunResult r = onPhys(plainPhys(4), Json::object(), {"/c0/pall", "set", "linkspeed=6", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(mailboxes(kSetLinkSpeed), (std::vector<std::string>{"000400000000000000000000", "010400000000000000000000",
                                                                   "020400000000000000000000", "030400000000000000000000"}));
    ASSERT_EQ(response(r)["Phy Info"].size(), 4u);
    EXPECT_EQ(response(r)["Phy Info"][3], Json::parse(R"({"Phy No": 3, "LinkSpeed": "6.0Gb/s", "Description": "Set successfully"})"));

    // A refused number gets its row and no request; the others are set.
    r = onPhys(plainPhys(8), Json::object(), {"/c0/p1,9", "set", "linkspeed=1.5", "J"});
    // One refused number makes the whole command a failure with 255, yet the description still
    // asks for a reboot because PHY 1 was set.
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(status(r)["Status"], "Failure");
    EXPECT_EQ(status(r)["Description"], "System reboot required");
    // ordered_json compares members in their order too, so this also fixes that the refusals come
    // ahead of the successful rows.
    EXPECT_EQ(response(r), (Json{{"Detailed Status", Json::array({refusedRow(9)})},
                                 {"Phy Info", Json::array({Json::parse(R"({"Phy No": 1, "LinkSpeed": "1.5Gb/s", "Description": "Set successfully"})")})}}));
    EXPECT_EQ(mailboxes(kSetLinkSpeed), std::vector<std::string>{"010100000000000000000000"});

    // More numbers than the table has entries: each one is refused, and no
    // refused number is ever set.
    r = onPhys(plainPhys(4), Json::object(), {"/c0/p0-24", "set", "linkspeed=6", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(response(r)["Detailed Status"].size(), 25u);
    EXPECT_FALSE(response(r).contains("Phy Info"));
    EXPECT_EQ(status(r)["Description"], "None");
    EXPECT_TRUE(mailboxes(kSetLinkSpeed).empty());
}

// A failing PHY gets a row with the speed that was asked for, and the loop goes on to the next
// one.
TEST_F(PhySet, LinkSpeedFailuresOfSomePhys)
{
    // The second PHY fails with a status that has a text, the third with one
    // that has none; the others are still set.
    RunResult r = onPhys(plainPhys(4), Json::object(), {"/c0/pall", "set", "linkspeed=3", "J"},
                         faults("{\"opcode\": \"0x07050000\", \"skip\": 1, \"times\": 1, \"status\": 12}, "
                                "{\"opcode\": \"0x07050000\", \"skip\": 2, \"times\": 1, \"status\": 255}"));
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(status(r)["Description"], "System reboot required");
    EXPECT_EQ(response(r)["Detailed Status"], Json::parse(R"([
        {"Ctrl": 0, "Status": "Failed", "Phy No": 1, "LinkSpeed": "3.0Gb/s", "ErrMsg": "device does not exist",
         "ErrCd": 12},
        {"Ctrl": 0, "Status": "Failed", "Phy No": 2, "LinkSpeed": "3.0Gb/s", "ErrMsg": "Set link speed failed",
         "ErrCd": 255}])"));
    ASSERT_EQ(response(r)["Phy Info"].size(), 2u);
    // Only PHYs 0 and 3 succeeded, so the second row is PHY 3.
    EXPECT_EQ(response(r)["Phy Info"][1]["Phy No"], 3);
    EXPECT_EQ(mailboxes(kSetLinkSpeed).size(), 4u);
}

// Both failures happen while the command gathers what it needs, so there are no rows and no set
// request, and the exit status is that of the failed read.
TEST_F(PhySet, LinkSpeedEarlyFailures)
{
    // The controller information the handler reads itself is the last one
    // of the run before the set requests.
    RunResult r = onPhys(plainPhys(4), Json::object(), {"/c0/p0", "set", "linkspeed=3", "J"});
    // This first run only counts the information reads, so the test does not depend on how many
    // come before the handler's own.
    const std::vector<std::string> ops = opcodes();
    const long infoReads = std::count(ops.begin(), ops.end(), "0x01010000");
    // At least one earlier read must exist; otherwise the fault below, which skips all but the
    // last, would not tell the handler's read from those before it.
    ASSERT_GT(infoReads, 1);
    r = onPhys(plainPhys(4), Json::object(), {"/c0/p0", "set", "linkspeed=3", "J"},
               faults("{\"opcode\": \"0x01010000\", \"skip\": " + std::to_string(infoReads - 1) + ", \"status\": 3}"));
    EXPECT_EQ(r.exitStatus, 3) << r.out;
    EXPECT_EQ(status(r)["Description"], "Failed to get controller information");
    EXPECT_TRUE(mailboxes(kSetLinkSpeed).empty());

    // The first read of the PHY table is let through and the next one fails with 12. The handler
    // needs that one to know how many PHYs "pall" covers.
    r = onPhys(plainPhys(4), Json::object(), {"/c0/pall", "set", "linkspeed=3", "J"},
               faults("{\"opcode\": \"0x07010000\", \"skip\": 1, \"status\": 12}"));
    EXPECT_EQ(r.exitStatus, 12) << r.out;
    EXPECT_EQ(status(r)["Description"], "Failed to get Phy count");
    EXPECT_FALSE(document(r).contains("Response Data"));
    EXPECT_TRUE(mailboxes(kSetLinkSpeed).empty());
}

// Unlike the link speed, the state has a form for all PHYs: one request with ff as the number, and
// one row named "Pall" in place of four.
TEST_F(PhySet, StateOfEveryPhyAtOnce)
{
    RunResult r = onPhys(plainPhys(4), stateControl(), {"/c0/pall", "set", "state=off", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Status"], "Success");
    EXPECT_EQ(status(r)["Description"], "Set Phy state");
    EXPECT_EQ(response(r), Json::parse(R"({"Phy Info": [
        {"Phy No": "Pall", "State": "OFF", "Description": "Set successfully"}]})"));
    EXPECT_EQ(mailboxes(kSetPhyState), std::vector<std::string>{"ff0000000000000000000000"});
    EXPECT_NE(dir.read("trace").find("opcode=0x07060000 mbox=ff0000000000000000000000 len=0 dir=none"),
              std::string::npos);

    r = again({"/c0/pall", "show", "J"});
    const Json rows = response(r)["PhyInfo"];
    ASSERT_EQ(rows.size(), 4u);
    for (const Json& row : rows)
        EXPECT_EQ(row["Enbl"], "N");

    // Turning one PHY on again after all were turned off shows that a single number changes only
    // its own entry. The word is taken in any case and printed as "ON".
    r = again({"/c0/p2", "set", "state=On"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("Description = Set Phy state\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("     2 ON    Set successfully \n"), std::string::npos) << r.out;
    EXPECT_EQ(mailboxes(kSetPhyState), std::vector<std::string>{"020100000000000000000000"});
    r = again({"/c0/pall", "show", "J"});
    // PHY 1 is still off, so the request for PHY 2 did not act on all of them.
    EXPECT_EQ(response(r)["PhyInfo"][1]["Enbl"], "N");
    EXPECT_EQ(response(r)["PhyInfo"][2]["Enbl"], "Y");
}

// Listed numbers are handled one by one, as for the link speed: a refused number or a failing
// request gets its own row, and the rest are still sent.
TEST_F(PhySet, StateOfListedPhys)
{
    RunResult r = onPhys(plainPhys(8), stateControl(), {"/c0/p1,9", "set", "state=on", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(status(r)["Status"], "Failure");
    EXPECT_EQ(status(r)["Description"], "Set Phy state");
    EXPECT_EQ(response(r), (Json{{"Detailed Status", Json::array({refusedRow(9)})},
                                 {"Phy Info", Json::array({Json::parse(R"({"Phy No": 1, "State": "ON", "Description": "Set successfully"})")})}}));
    EXPECT_EQ(mailboxes(kSetPhyState), std::vector<std::string>{"010100000000000000000000"});

    // A failing PHY does not stop the next.
    r = onPhys(plainPhys(8), stateControl(), {"/c0/p3,4", "set", "state=off", "J"},
               faults("{\"opcode\": \"0x07060000\", \"times\": 1, \"status\": 12}"));
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(response(r), Json::parse(R"({
        "Detailed Status": [{"Ctrl": 0, "Status": "Failed", "Phy No": 3, "State": "OFF",
                             "ErrMsg": "device does not exist", "ErrCd": 12}],
        "Phy Info": [{"Phy No": 4, "State": "OFF", "Description": "Set successfully"}]})"));
    // Both requests are in the trace, which proves that the failure of PHY 3 did not end the loop.
    EXPECT_EQ(mailboxes(kSetPhyState), (std::vector<std::string>{"030000000000000000000000", "040000000000000000000000"}));

    // More numbers than entries: none is sent.
    r = onPhys(plainPhys(8), stateControl(), {"/c0/p0-24", "set", "state=on", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    // All 25 numbers are refused, including 0 to 7, which the controller does have.
    EXPECT_EQ(response(r)["Detailed Status"].size(), 25u);
    EXPECT_TRUE(mailboxes(kSetPhyState).empty());
}

// Both words are tried because the missing capability forbids either direction. The refusal
// concerns the controller as a whole, so it has a description and no row per PHY.
TEST_F(PhySet, StateNeedsTheControllersCapability)
{
    for (const char* word : {"state=on", "state=off"}) {
        RunResult r = onPhys(plainPhys(4), {{"adpOp5PhyStateControl", 0}}, {"/c0/pall", "set", word, "J"});
        EXPECT_EQ(r.exitStatus, 255) << r.out;
        EXPECT_EQ(status(r)["Description"], "Controller does not support Phy state change");
        EXPECT_FALSE(document(r).contains("Response Data"));
        EXPECT_TRUE(mailboxes(kSetPhyState).empty());
    }
}

} // namespace
} // namespace quovarn

#endif

// /cN/dN set security|hidden|transport end to end: the rows, the
// options byte of transport ready by the spare rule, groups that do not
// exist, and the requests the refusals never send.

#include "tests/commands_vdpd/VdPdMachine.h"

#include <gtest/gtest.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::OJson;
using test::RunResult;

// The EPD group sits between the two ordinary groups, so the number a user types differs from the
// position in the configuration: d1 is array ref 2 and VD 2.
class SetDg : public test::VdPdRun {
protected:
    SetDg()
    {
        // Group 0 on drive 0, an EPD group on drive 1, group 1 on drive 2;
        // drive 3 a spare dedicated to group 0 only (array ref 0).
        controller["drives"] = OJson::array({test::vdpdDrive(0, 0, "Onln"), test::vdpdDrive(1, 1, "Onln"),
                                             test::vdpdDrive(2, 2, "Onln"), test::vdpdDrive(3, 3, "HSP")});
        controller["arrays"] =
            OJson::array({test::vdpdArray(0, {0}), test::vdpdArray(1, {1}), test::vdpdArray(2, {2})});
        controller["lds"] = OJson::array(
            {test::vdpdLd(0, 0, 0, 1, "a"), test::vdpdLd(1, 1, 0, 1, "e", 4), test::vdpdLd(2, 2, 0, 1, "b")});
        // Type 1 with array ref 0 ties the spare to group 0. Group 1 has no spare of its own,
        // which is why the transport options are tried on d1 and the refusal on d0.
        controller["spares"] = OJson::array({{{"deviceId", 3}, {"type", 1}, {"arrays", OJson::array({0})}}});
        controller["info"]["vdOpHide"] = 1;
        controller["info"]["maxTransportableDgs"] = 4;
    }
    // Mailbox bytes are two hex characters each, so byte 4 is read from character 8.
    static std::string mboxByte(const std::string& line, int n) { return mbox(line).substr(2 * n, 2); }
};

TEST_F(SetDg, HideEveryGroupSkipsTheEpdGroup)
{
    RunResult r = cmd({"/c0/dall", "set", "hidden=on", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    OJson d = doc(r);
    EXPECT_EQ(d["Command Status"]["Description"], "None");
    EXPECT_EQ(d["Command Status"]["Detailed Status"], OJson::parse(R"([
        {"DG": 0, "Property": "Hidden", "Value": "On", "Status": "Success", "Description": "hide success"},
        {"DG": 1, "Property": "Hidden", "Value": "On", "Status": "Success", "Description": "hide success"}])"));
    // Two requests for three configured groups show that the EPD group is left alone. The second
    // must carry 02 and not the displayed number 1, which would address the EPD group's virtual
    // drive. Byte 4 holds 01 for on.
    const auto sent = dcmds("0x03040020");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(mboxByte(sent[0], 0), "00");
    EXPECT_EQ(mboxByte(sent[1], 0), "02"); // the third group of the configuration
    EXPECT_EQ(mboxByte(sent[0], 4), "01");
}

TEST_F(SetDg, TransportOptionsFollowTheSpareRule)
{
    // Each case pairs the extra words with the expected options byte: none gives 00, SDHSP=off
    // alone gives 01, and EDHSP=on with SDHSP=off gives 02.
    struct Case {
        std::vector<std::string> extra;
        const char* options;
    } cases[] = {{{}, "00"}, {{"SDHSP=off"}, "01"}, {{"EDHSP=on", "SDHSP=off"}, "02"}};
    for (const Case& c : cases) {
        std::vector<std::string> args = {"/c0/d1", "set", "transport=on"};
        // The extra words go between the property and the final J, so all cases share one command
        // form.
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        args.push_back("J");
        RunResult r = cmd(args);
        EXPECT_EQ(r.exitStatus, 0) << r.out;
        EXPECT_EQ(doc(r)["Command Status"]["Detailed Status"][0]["Description"], "Transport Drive Group success");
        const auto sent = dcmds("0x03040070");
        // Exactly one request is expected on every pass, so each cmd() has to start with an empty
        // request log; requests piling up over the loop would fail here. The number of extra words
        // printed on a failure identifies the case, as it is 0, 1 or 2.
        ASSERT_EQ(sent.size(), 1u) << r.out;
        EXPECT_EQ(mboxByte(sent[0], 4), c.options) << c.extra.size();
    }
    // Group 0 has a spare of its own: shared spares only is refused.
    RunResult r = cmd({"/c0/d0", "set", "transport=on", "EDHSP=off", "SDHSP=on", "J"});
    // Turning EDHSP off conflicts with the spare dedicated to group 0, so the group is refused
    // before any transport request is sent.
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(doc(r)["Command Status"]["Detailed Status"][0]["Description"],
              "Invalid option given, Exclusive hotspares present.");
    EXPECT_TRUE(dcmds("0x03040070").empty());
}

TEST_F(SetDg, RefusalsAndMissingGroups)
{
    // Security cannot be turned off for a group, and the refusal has to come before any 0x030C0000
    // request.
    RunResult r = cmd({"/c0/d0", "set", "security=off", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(doc(r)["Command Status"]["Detailed Status"][0]["Description"], "disabling security is not supported");
    EXPECT_TRUE(dcmds("0x030C0000").empty());

    r = cmd({"/c0/d7", "set", "transport=on", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    OJson d = doc(r);
    EXPECT_EQ(d["Command Status"]["Description"], "Drive Group does not exist");
    // The row for a missing group still names the property, but its value is a dash and not the
    // requested On, since nothing was set.
    EXPECT_EQ(d["Command Status"]["Detailed Status"], OJson::parse(R"([
        {"DG": 7, "Property": "Transport", "Value": "-", "Status": "Failed",
         "Description": "Drive Group does not exist"}])"));
    EXPECT_TRUE(dcmds("0x03040070").empty());
}

} // namespace
} // namespace quovarn

#endif

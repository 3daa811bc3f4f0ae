// /cN/pM show and show all on a simulated controller: the PHY rows, their
// speed and device texts, the refused numbers, the error counters of the
// SAS PHY pages and the forms this controller does not serve.

#include "tests/commands_phy/PhyRun.h"

#include <gtest/gtest.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::RunResult;
using Json = nlohmann::ordered_json;

// The tests search for this legend as one block, so its line breaks and the bar that ends the
// second line are part of the expected text.
constexpr const char* kPhyLegend =
    "PhyNo-Phy Number|SAS_Addr-Phy SAS Address|Phy_Identifier-SAS Phy Identifier|Link_Speed-Link Speed in Gb/s\n"
    "Device_Type-SAS Device Type|Port-SAS Port|Port_valid-SAS Port Number Valid|\n"
    "Description-Description|MaxSpeed-Maximum Speed|Enbl-Enabled\n";
// Unlike the PHY legend, this one joins names and meanings with an equals sign. Only show all
// prints it.
constexpr const char* kCounterLegend = "Invld_Dwrd_Cnt=Invalid DWord Count\n"
                                       "Dis_Prt_Err_Cnt=Running Disparity Error Count\n"
                                       "Ls_Dwrd_Syn_Cnt=Loss of DWord Synch Count\n"
                                       "Phy_Rst_Prbl_Cnt=Phy Reset problem Count\n";

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa". The callers use the result to tell printed once from printed per row.
size_t occurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Adds nothing to the base fixture; it only gives these tests a suite name of their own.
class PhyShow : public test::PhyRun {};

TEST_F(PhyShow, RowsInTheOrderGiven)
{
    // An entry's position is its PHY number, so the entry with port 63 is PHY 2. PHY 1 is the
    // disabled one and leaves out most members, which shows what the rows fall back to.
    const Json phys = Json::parse(R"([
        {"sasAddress": "0x5000c500a1b2c3d4", "attachedPhy": 3, "deviceType": 1, "protocols": ["sspTarget"],
         "port": 5, "portValid": true, "connector": 0, "linkSpeed": 8, "currentSpeed": 4},
        {"sasAddress": "0x0", "connector": 255, "disabled": true, "linkSpeed": 0, "currentSpeed": 255},
        {"sasAddress": "0x500605b0000272bf", "attachedPhy": 17, "deviceType": 2, "port": 63, "connector": 1,
         "linkSpeed": 16, "currentSpeed": 16}])");
    // The higher number is asked for first, so rows sorted by number would fail the comparison
    // below.
    RunResult r = onPhys(phys, Json::object(), {"/c0/p2,0", "show", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Status"], "Success");
    EXPECT_FALSE(status(r).contains("Detailed Status"));
    // PHY 0 keeps the two speeds apart: currentSpeed 4 becomes the link speed 6.0Gb/s and
    // linkSpeed 8 the maximum 12.0Gb/s. PHY 2 has no portValid, so its port 63 is still shown but
    // with Port_valid 0. The blank that ends the Device_Type key and the speed texts is part of
    // the output.
    EXPECT_EQ(response(r)["PhyInfo"], Json::parse(R"([
        {"PhyNo": 2, "SAS_Addr": "0x500605B0000272BF", "Phy_Identifier": 17, "Link_Speed": "22.5Gb/s ",
         "Device_Type ": "Edge Expander", "Port": 63, "Port_valid": 0, "Description": "-", "MaxSpeed": "22.5Gb/s ",
         "Enbl": "Y"},
        {"PhyNo": 0, "SAS_Addr": "0x5000C500A1B2C3D4", "Phy_Identifier": 3, "Link_Speed": "6.0Gb/s ",
         "Device_Type ": "End Device", "Port": 5, "Port_valid": 1, "Description": "-", "MaxSpeed": "12.0Gb/s ",
         "Enbl": "Y"}])"));
    // The table is the first thing the command reads, and the show reads no page.
    const std::vector<std::string> ops = opcodes();
    // This is the request that carries the error counter pages. Counting it over the whole run
    // catches a read at any point, not just at the end.
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "0x07040000"), 0);

    r = again({"/c0/pall", "show"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("PhyInfo :\n=======\n"), std::string::npos) << r.out;
    // This is the row of PHY 1: the missing members print as 0 or a dash, current speed 255 as
    // N/A, maximum speed 0 as No limit, and the disabled flag as N.
    EXPECT_NE(r.out.find("    1 0x0000000000000000              0 N/A        -                0          0 -   "
                         "        No limit  N    \n"),
              std::string::npos)
        << r.out;
    // Three rows are printed, but the legend belongs to the table and not to a row.
    EXPECT_EQ(occurrences(r.out, kPhyLegend), 1u) << r.out;
    EXPECT_EQ(occurrences(r.out, "Phy Error Counters"), 0u);
}

TEST_F(PhyShow, LinkSpeedTexts)
{
    // The speed codes are matched whole and not read as bit sets: 5 is out of range although 4 and
    // 1 are both valid. N/A is the one text without a trailing blank. The index of a case is also
    // its PHY number.
    const struct {
        int current;
        int maximum;
        const char* currentText;
        const char* maximumText;
    } cases[] = {
        {0, 0, "No limit ", "No limit "},     {1, 1, "1.5Gb/s ", "1.5Gb/s "},
        {2, 2, "3.0Gb/s ", "3.0Gb/s "},       {4, 4, "6.0Gb/s ", "6.0Gb/s "},
        {8, 8, "12.0Gb/s ", "12.0Gb/s "},     {16, 16, "22.5Gb/s ", "22.5Gb/s "},
        {255, 17, "N/A", "Not In Range "},    {3, 63, "Not In Range ", "Not In Range "},
        {5, 5, "Not In Range ", "Not In Range "}, {17, 3, "Not In Range ", "Not In Range "},
    };
    Json phys = Json::array();
    for (const auto& c : cases)
        phys.push_back({{"sasAddress", "0x1"}, {"linkSpeed", c.maximum}, {"currentSpeed", c.current}});
    RunResult r = onPhys(phys, Json::object(), {"/c0/pall", "show", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const Json rows = response(r)["PhyInfo"];
    // This has to stop the test on a mismatch, because the loop runs over the rows and uses the
    // same index on cases.
    ASSERT_EQ(rows.size(), std::size(cases));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i]["PhyNo"], i);
        EXPECT_EQ(rows[i]["Link_Speed"], cases[i].currentText);
        EXPECT_EQ(rows[i]["MaxSpeed"], cases[i].maximumText);
    }

    // Without the current-speed capability the row shows the maximum speed
    // as the link speed and has no maximum-speed member.
    r = onPhys(phys, {{"adpOp5PhyCurrentSpeed", 0}}, {"/c0/p6", "show", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    // PHY 6 is the case with current speed 255 and maximum 17. Its link speed would read N/A if it
    // still came from the current speed; Not In Range shows that it comes from the maximum.
    EXPECT_EQ(response(r)["PhyInfo"], Json::parse(R"([{"PhyNo": 6, "SAS_Addr": "0x0000000000000001",
        "Phy_Identifier": 0, "Link_Speed": "Not In Range ", "Device_Type ": "-", "Port": 0, "Port_valid": 0,
        "Description": "-", "Enbl": "Y"}])"));
}

TEST_F(PhyShow, DeviceTypeTexts)
{
    // Types 1 to 4 decide the text alone, whatever the protocols say. With type 0 the protocols
    // are tried in a fixed order, not in the order listed: sata wins over smpInitiator, and an
    // initiator wins over a target. With no protocols, type 0 and the unknown type 5 both give a
    // dash.
    const struct {
        int type;
        std::vector<std::string> protocols;
        const char* text;
    } cases[] = {
        {1, {"sata", "sspTarget"}, "End Device"},
        {2, {}, "Edge Expander"},
        {3, {"smpTarget"}, "Fanout Expander"},
        {4, {"sata"}, "SATA Device"},
        {0, {"sata", "smpInitiator"}, "SATA Device"},
        {0, {"smpInitiator", "sspTarget"}, "SMP Initiator"},
        {0, {"stpInitiator"}, "STP Initiator"},
        {0, {"sspInitiator", "stpTarget"}, "SSP Initiator"},
        {0, {"smpTarget"}, "SMP Target"},
        {0, {"stpTarget"}, "STP Target"},
        {0, {"sspTarget"}, "SSP Target"},
        {0, {}, "-"},
        {5, {}, "-"},
    };
    Json phys = Json::array();
    for (const auto& c : cases)
        phys.push_back({{"sasAddress", "0x1"}, {"deviceType", c.type}, {"protocols", c.protocols}});
    RunResult r = onPhys(phys, Json::object(), {"/c0/pall", "show", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const Json rows = response(r)["PhyInfo"];
    ASSERT_EQ(rows.size(), std::size(cases));
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i]["Device_Type "], cases[i].text) << i;
}

TEST_F(PhyShow, RefusedNumbers)
{
    // A number at or beyond the table's count: a row of its own, no table.
    RunResult r = onPhys(plainPhys(2), Json::object(), {"/c0/p3", "show", "J"});
    // Two PHYs have the numbers 0 and 1, so 3 is refused. With no other number to show, the answer
    // has no response data at all.
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(status(r)["Status"], "Failure");
    EXPECT_EQ(status(r)["Description"], "None");
    EXPECT_EQ(detailed(r), Json::array({refusedRow(3)}));
    EXPECT_FALSE(document(r).contains("Response Data"));
    r = again({"/c0/p3", "show"});
    EXPECT_EQ(occurrences(r.out, "PhyInfo"), 0u) << r.out;
    EXPECT_EQ(occurrences(r.out, "Either PhyNo is Invalid or Exceeded Max Phys per controller"), 1u) << r.out;

    // The valid numbers are still shown.
    r = again({"/c0/p5,1", "show", "J"});
    // One refused number is enough for exit status 255, even though PHY 1 is answered in the same
    // run.
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(detailed(r), Json::array({refusedRow(5)}));
    ASSERT_EQ(response(r)["PhyInfo"].size(), 1u);
    EXPECT_EQ(response(r)["PhyInfo"][0]["PhyNo"], 1);

    // More numbers than the table has entries: every one is refused, the
    // ones the table answers are shown.
    r = onPhys(plainPhys(4), Json::object(), {"/c0/p0-24", "show", "J"});
    // The range 0-24 holds 25 numbers, one more than the 24 entries of the table. That refuses 0
    // to 3 as well, so these four appear both as refused rows and as PHY rows.
    EXPECT_EQ(r.exitStatus, 255);
    ASSERT_EQ(detailed(r).size(), 25u);
    for (int n = 0; n < 25; ++n)
        EXPECT_EQ(detailed(r)[n], refusedRow(n));
    ASSERT_EQ(response(r)["PhyInfo"].size(), 4u);
    EXPECT_EQ(response(r)["PhyInfo"][3]["PhyNo"], 3);
}

TEST_F(PhyShow, AllPhysStopAtTheTablesEntries)
{
    // The controller reports 26 PHYs, but the table has room for 24, so the rows end at number 23.
    RunResult r = onPhys(plainPhys(26), Json::object(), {"/c0/pall", "show", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const Json rows = response(r)["PhyInfo"];
    ASSERT_EQ(rows.size(), 24u);
    EXPECT_EQ(rows[23]["PhyNo"], 23);

    // A count beyond the entries refuses the numbers the table cannot answer.
    r = again({"/c0/p23,24", "show", "J"});
    // Number 24 is below the count of 26 and is still refused: the limit is the smaller of the
    // count and the entries.
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(detailed(r), Json::array({refusedRow(24)}));
    EXPECT_EQ(response(r)["PhyInfo"].size(), 1u);
}

// Each value names its own counter and PHY: the hundreds give the counter and the rest the PHY, so
// 309 can only be lossSync of PHY 9. This holds for fewer than 100 PHYs.
Json counterPhys(int n)
{
    Json l = Json::array();
    for (int i = 0; i < n; ++i)
        l.push_back({{"sasAddress", "0x1"}, {"connector", 0}, {"linkSpeed", 8}, {"currentSpeed", 8},
                     {"errors", {{"invalidDword", 100 + i}, {"disparity", 200 + i}, {"lossSync", 300 + i},
                                 {"resetProblem", 400 + i}}}});
    return l;
}

TEST_F(PhyShow, ShowAllAddsTheErrorCounters)
{
    Json phys = counterPhys(10);
    phys[2]["connector"] = 255; // no connector: the counters are not read
    phys[9]["errors"]["resetProblem"] = "0xFFFFFFFF"; // a negative number, written as the writers write one
    RunResult r = onPhys(phys, {{"adpOpConfigPageModel", 0}}, {"/c0/p0,2,9", "show", "all", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Status"], "Success");
    const Json data = response(r);
    EXPECT_EQ(data["PhyInfo"].size(), 3u);
    // PHY 2 has a row in PhyInfo but none here, and its absence does not spoil the success. The
    // reset problem count 0xFFFFFFFF is shown as 255, while the other counters come through
    // unchanged.
    EXPECT_EQ(data["Phy Error Counters"], Json::parse(R"([
        {"Phy_No": 0, "Invld_Dwrd_Cnt": 100, "Dis_Prt_Err_Cnt": 200, "Ls_Dwrd_Syn_Cnt": 300, "Phy_Rst_Prbl_Cnt": 400},
        {"Phy_No": 9, "Invld_Dwrd_Cnt": 109, "Dis_Prt_Err_Cnt": 209, "Ls_Dwrd_Syn_Cnt": 309, "Phy_Rst_Prbl_Cnt": 255}])"));
    // First generation: PHY 9 is addressed as PHY 1 of the upper half.
    std::vector<std::string> pages = pageRequests();
    // Three PHYs give two requests because PHY 2 is skipped, so pages[1] belongs to PHY 9. The
    // requests are hex text with two characters per byte: offset 48 is byte 24, which holds 9 - 8
    // = 1, and byte 28 holds the 1 that selects the upper half.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1].substr(0, 4), "0100");      // read current, not the MPI 2 form
    EXPECT_EQ(pages[1].substr(8, 6), "1c0013");    // 28 bytes of extended page 0x13
    EXPECT_EQ(pages[1].substr(44, 4), "010f");     // page 1, extended
    EXPECT_EQ(pages[1].substr(48, 10), "0100000001"); // address 1, upper half

    r = onPhys(phys, {{"adpOpConfigPageModel", 1}}, {"/c0/p9", "show", "all"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    pages = pageRequests();
    // The record starts anew with each run, so the two requests from before are not counted here.
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].substr(0, 4), "0101");         // the MPI 2 form
    EXPECT_EQ(pages[0].substr(48, 10), "0900000000"); // PHY 9 as it is
    EXPECT_NE(r.out.find("Phy Error Counters :\n==================\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("     9            109             209             309              255 \n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(occurrences(r.out, kPhyLegend), 1u);
    EXPECT_EQ(occurrences(r.out, kCounterLegend), 1u);
    // The PHY legend closes its own table before the counter table begins.
    EXPECT_LT(r.out.find(kPhyLegend), r.out.find("Phy Error Counters :"));
}

TEST_F(PhyShow, CounterFailuresAreRowsOfTheirOwn)
{
    // The fault helper returns JSON text, and inserting at position 1 puts the times member right
    // after the opening brace. With times 1 only the first page request fails, which is the one
    // for PHY 0, so PHY 3 is still read.
    Json phys = counterPhys(4);
    phys[1]["connector"] = 255;
    // PHY 0's page fails; the refused number makes the rows visible.
    RunResult r = onPhys(phys, Json::object(), {"/c0/p0,1,3,7", "show", "all", "J"},
                         faults(fault("0x07040000", 3).insert(1, "\"times\": 1, ")));
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    // Refused numbers come first, then the counter failures in PHY order. The two kinds spell
    // their key differently, PhyNo and Phy No. The failed page is reported with code 255 and not
    // with the injected status 3.
    EXPECT_EQ(detailed(r), Json::parse(R"([
        {"Ctrl": 0, "Status": "Failed", "PhyNo": 7,
         "ErrMsg": "Either PhyNo is Invalid or Exceeded Max Phys per controller", "ErrCd": 255},
        {"Ctrl": 0, "Status": "Failed", "Phy No": 0, "ErrMsg": "Failed to get configmpi2 info", "ErrCd": 255},
        {"Ctrl": 0, "Status": "Failed", "Phy No": 1, "ErrMsg": "Phy is Disabled", "ErrCd": 255}])"));
    // A counter failure does not cost a PHY its row in PhyInfo; only the refused number 7 is
    // missing.
    EXPECT_EQ(response(r)["PhyInfo"].size(), 3u);
    EXPECT_EQ(response(r)["Phy Error Counters"],
              Json::parse(R"([{"Phy_No": 3, "Invld_Dwrd_Cnt": 103, "Dis_Prt_Err_Cnt": 203, "Ls_Dwrd_Syn_Cnt": 303,
                              "Phy_Rst_Prbl_Cnt": 403}])"));

    // The adapter's own copy of the table cannot be read for the first PHY.
    r = onPhys(phys, Json::object(), {"/c0/p0,3,7", "show", "all", "J"},
               faults("{\"opcode\": \"0x07010000\", \"skip\": 1, \"times\": 1, \"status\": 12}"));
    // Skipping one lets the command's own table read pass and fails the next, which is made for
    // PHY 0. Here the row carries the injected status 12, while the exit status stays 255 because
    // of the refused number.
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    ASSERT_EQ(detailed(r).size(), 2u);
    EXPECT_EQ(detailed(r)[1], Json::parse(R"({"Ctrl": 0, "Status": "Failed", "Phy No": 0,
        "ErrMsg": "Failed to get Phy disable info", "ErrCd": 12})"));
    EXPECT_EQ(response(r)["Phy Error Counters"].size(), 1u);

    // Without a refused number the failures leave the command a success.
    r = onPhys(phys, Json::object(), {"/c0/p1,3", "show", "all", "J"});
    // PHY 1 has no connector and gives the same failure as above, but with no refused number it
    // leaves no trace in the status. It also sends no page request, so the single one is for PHY
    // 3.
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Status"], "Success");
    EXPECT_EQ(response(r)["Phy Error Counters"].size(), 1u);
    EXPECT_EQ(pageRequests().size(), 1u);
}

TEST_F(PhyShow, FormsThisControllerDoesNotServe)
{
    // The expected texts differ in spelling: compare gives Unsupported, the other forms
    // Un-supported.
    const struct {
        std::vector<std::string> args;
        const char* description;
    } cases[] = {
        {{"/c0/p0", "show", "phyerrorcounters", "J"}, "Un-supported command"},
        {{"/c0/p0", "show", "phyevents", "J"}, "Un-supported command"},
        {{"/c0/p0", "reset", "J"}, "Un-supported command"},
        {{"/c0/p0", "reset", "hard", "J"}, "Un-supported command"},
        {{"/c0/p0", "reset", "errorlog", "J"}, "Un-supported command"},
        {{"/c0/p0", "compare", "linkspeed=1", "J"}, "Unsupported command"},
    };
    for (const auto& c : cases) {
        // Every case has at least three arguments, so index 2 exists even for the plain reset,
        // where it is the J.
        SCOPED_TRACE(c.args[1] + " " + c.args[2]);
        RunResult r = onPhys(plainPhys(4), Json::object(), c.args);
        EXPECT_EQ(r.exitStatus, 255) << r.out;
        EXPECT_EQ(status(r)["Status"], "Failure");
        EXPECT_EQ(status(r)["Description"], c.description);
        EXPECT_FALSE(document(r).contains("Response Data"));
        // The PHY table was read, and nothing after it.
        ASSERT_FALSE(opcodes().empty());
        // The table read being the last request shows that the form is turned down only after that
        // read, and that no reset reaches the controller.
        EXPECT_EQ(opcodes().back(), "0x07010000");
    }
}

TEST_F(PhyShow, EarlyFailures)
{
    // With no skip the very first table read fails, and its status 3 becomes the exit status
    // unchanged.
    RunResult r = onPhys(plainPhys(4), Json::object(), {"/c0/p0", "show", "J"}, faults(fault("0x07010000", 3)));
    EXPECT_EQ(r.exitStatus, 3) << r.out;
    EXPECT_EQ(status(r)["Description"], "Failed to get phy information !!");
    EXPECT_FALSE(document(r).contains("Response Data"));

    // The adapter's own copy gives the count of /pall.
    r = onPhys(plainPhys(4), Json::object(), {"/c0/pall", "show", "J"},
               faults("{\"opcode\": \"0x07010000\", \"skip\": 1, \"status\": 12}"));
    // The first read passes and the second, which supplies the count, fails. No PHY has been
    // chosen by then, so the failure is told in the description and not as a row.
    EXPECT_EQ(r.exitStatus, 12) << r.out;
    EXPECT_EQ(status(r)["Description"], "Failed to get Phy count");
    EXPECT_FALSE(document(r).contains("Response Data"));
    EXPECT_FALSE(status(r).contains("Detailed Status"));
}

} // namespace
} // namespace quovarn

#endif

// /cN/eX show phyerrorcounters: the expander walk on a cascade of three
// expanders (its SMP requests in the trace), the counter rows, the port
// number road of zoned expanders, and walks over crafted answers.

#include "tests/commands_enclosure/EnclMachine.h"

#include <cstdio>
#include <map>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::Json;
using test::RunResult;

// Checks how the counters of an enclosure's expander are found and read, using a simulated chain
// of controller, A, B and C. The fixture constructor describes the chain in ctrl, and tests alter
// that description before runCmd, which serialises it anew for each run. Results are judged by the
// document, by the console text and by the SMP requests in the trace. The trace belongs to the
// last run, so it has to be examined before the next one starts.
const char* const kA = "0x500605b000e00000";
const char* const kB = "0x500605b000e10000";
const char* const kC = "0x500605b000e20000";

// The devices differ in id, address and connector only. Connector 255 stands for no connector, as
// used for the two enclosures that sit behind another expander.
Json sesDevice(int id, const std::string& sas, int connector)
{
    return Json{{"deviceId", id}, {"slots", 4}, {"type", 2}, {"connector", connector}, {"sasAddress", sas}};
}

// The constructor runs anew for each test, so zoning, faults or PHY counts changed in one test
// don't reach another.
class EnclPhyCounters : public test::EnclMachine {
protected:
    // Controller PHYs 0-3 to expander A; A to B to C, each with a drive and
    // the SES device of one enclosure on its last PHY.
    EnclPhyCounters()
    {
        // With widePort's default of four PHYs per connector, all four land on connector 0, and
        // they carry port 0 marked as valid.
        ctrl["phys"] = test::widePort(4, kA);
        ctrl["enclosures"] = {sesDevice(252, "0x500605b000e0003e", 0), sesDevice(253, "0x500605b000e1003e", 255),
                              sesDevice(254, "0x500605b000e2003e", 255)};
        ctrl["drives"] = {test::enclDrive(0, 252, 0, "0x500605b000d00000"),
                          test::enclDrive(1, 253, 0, "0x500605b000d00001"),
                          test::enclDrive(2, 254, 0, "0x500605b000d00002")};
        // Links between expanders are written at both ends: A's PHY 5 names B's PHY 0, and B's PHY
        // 0 names A's PHY 5. Change both together. B also holds the error data: PHY 2 has a
        // different value in each counter, and PHY 4 answers with a nonzero function result in
        // place of usable counters. The value 0x01020304 has four different bytes, so a wrong byte
        // order would show; in decimal it is 16909060.
        ctrl["expanders"] = {
            {{"sasAddress", kA},
             {"logicalId", "0x500605b000e000ff"},
             {"phys", 8},
             {"links",
              {{{"phy", 0}, {"controllerPhy", 0}},
               {{"phy", 1}, {"controllerPhy", 1}},
               {{"phy", 2}, {"controllerPhy", 2}},
               {{"phy", 3}, {"controllerPhy", 3}},
               {{"phy", 4}, {"drive", 0}},
               {{"phy", 5}, {"expander", kB}, {"remotePhy", 0}},
               {{"phy", 7}, {"enclosure", 252}}}}},
            {{"sasAddress", kB},
             {"logicalId", "0x500605b000e100ff"},
             {"phys", 6},
             {"links",
              {{{"phy", 0}, {"expander", kA}, {"remotePhy", 5}},
               {{"phy", 1}, {"expander", kC}, {"remotePhy", 0}},
               {{"phy", 2}, {"drive", 1}},
               {{"phy", 5}, {"enclosure", 253}}}},
             {"phyErrors",
              {{"2", {{"invalidDwords", 256}, {"disparity", 2}, {"lossOfSync", 3}, {"resetProblems", 0x01020304}}},
               {"4", {{"invalidDwords", 9}, {"functionResult", 0x10}}}}}},
            {{"sasAddress", kC},
             {"logicalId", "0x500605b000e200ff"},
             {"phys", 4},
             {"links",
              {{{"phy", 0}, {"expander", kB}, {"remotePhy", 1}},
               {{"phy", 1}, {"drive", 2}},
               {{"phy", 3}, {"enclosure", 254}}}}}};
    }
    // The SMP request bytes of the last run, in order, with their addresses.
    std::vector<std::string> smpRequests() const
    {
        std::vector<std::string> v;
        for (const auto& line : traceWith("frame=7")) {
            // The address is the 16 digits after the six characters of "sas=0x", and the request
            // runs from behind " req=" to the next blank. Both markers must be present in each
            // line selected by frame=7.
            const size_t sas = line.find("sas=0x"), req = line.find(" req=");
            v.push_back(line.substr(sas + 6, 16) + " " + line.substr(req + 5, line.find(' ', req + 5) - req - 5));
        }
        return v;
    }
};

std::string discover(const std::string& expander, int phy)
{
    // The request is 12 bytes, or 24 hex digits, with the PHY number in byte 9; PHY 5 gives
    // 401000000000000000050000. The buffer of 40 leaves room for these and the terminator.
    char text[40];
    std::snprintf(text, sizeof text, "401000000000000000%02x0000", phy);
    return expander + " " + text;
}

TEST_F(EnclPhyCounters, CascadeIsWalkedDepthFirstAndCountersAreRead)
{
    RunResult r = runCmd({"/c0/e253", "show", "phyerrorcounters", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    // The trace prints addresses in upper case, so the lower-case constants of the description
    // can't be reused here.
    const std::string a = "500605B000E00000", b = "500605B000E10000", c = "500605B000E20000";
    std::vector<std::string> expected = {a + " 40001100"};
    // B's general request follows A's PHY 5 at once, but A's PHYs 6 and 7 are still discovered
    // before any PHY of B.
    for (int p = 4; p < 8; ++p) { // PHYs 0-3 face the controller
        expected.push_back(discover(a, p));
        if (p == 5)
            expected.push_back(b + " 40001100");
    }
    // B's PHY 0 leads back to A and is discovered like the others, yet A gets no second general
    // request: the walk does not return to an expander it has already seen.
    for (int p = 0; p < 6; ++p) {
        expected.push_back(discover(b, p));
        if (p == 1)
            expected.push_back(c + " 40001100");
    }
    for (int p = 0; p < 4; ++p)
        expected.push_back(discover(c, p));
    // Counters are requested after the entire chain has been walked, C included, and from B alone,
    // since enclosure 253 hangs on B. Function 0x11 takes the place of 0x10 in an otherwise equal
    // request.
    for (int p = 0; p < 6; ++p) {
        char text[40];
        std::snprintf(text, sizeof text, "401100000000000000%02x0000", p);
        expected.push_back(b + " " + text);
    }
    EXPECT_EQ(smpRequests(), expected);

    const Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Success");
    const Json rows = doc["Response Data"]["Detailed Status"];
    // All six PHYs were asked, but the one with the function result gets no row, so the PHY
    // numbers jump from 3 to 5.
    ASSERT_EQ(rows.size(), 5u) << rows.dump(); // PHY 4 answered with a function result
    EXPECT_EQ(rows[2], Json::parse(R"({"EID": 253, "PNO": 2, "InDwdCnt": 256, "RnDiErCnt": 2, "LsDwSyCnt": 3,
        "PRstPrbCnt": 16909060})"));
    std::vector<int> phys;
    for (const Json& row : rows)
        phys.push_back(row["PNO"]);
    EXPECT_EQ(phys, (std::vector<int>{0, 1, 2, 3, 5}));

    r = runCmd({"/c0/e253", "show", "phyerrorcounters"});
    EXPECT_NE(r.out.find("------------------------------------------------\n"
                         "EID PNO InDwdCnt RnDiErCnt LsDwSyCnt PRstPrbCnt \n"
                         "------------------------------------------------\n"
                         "253   0        0         0         0          0 \n"
                         "253   1        0         0         0          0 \n"
                         "253   2      256         2         3   16909060 \n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("EID=Enclosure Device ID | PNO=Phy Number | InDwdCnt=Invalid Dword count\n"
                         "RnDiErCnt=Running Disparity Error Count | LsDwSyCnt=Loss of Dword system count\n"
                         "PRstPrbCnt=Phy reset prob count\n"),
              std::string::npos);
}

TEST_F(EnclPhyCounters, EveryEnclosureGetsTheRowsOfItsOwnExpander)
{
    RunResult r = runCmd({"/c0/eall", "show", "phyerrorcounters", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    std::map<int, int> rowsPer;
    // The document is kept in a variable because the loop runs over a reference into it; a
    // temporary would be destroyed before the first pass.
    const Json doc = document(r);
    for (const Json& row : doc["Response Data"]["Detailed Status"])
        ++rowsPer[row["EID"].get<int>()];
    // A has 8 PHYs and C has 4, all with rows; B has 6, less PHY 4 with its function result, which
    // leaves 5.
    EXPECT_EQ(rowsPer, (std::map<int, int>{{252, 8}, {253, 5}, {254, 4}}));
}

TEST_F(EnclPhyCounters, ZonedExpanderIsAskedThroughItsPortNumbers)
{
    ctrl["info"]["adpOp5SmpPortNumber"] = 1;
    // The controller PHYs must name the same port as the expander, here 3, for the requests to be
    // answered.
    for (Json& phy : ctrl["phys"])
        phy["port"] = 3;
    ctrl["expanders"][0]["zoning"] = true;
    ctrl["expanders"][0]["port"] = 3;
    RunResult r = runCmd({"/c0/e252", "show", "phyerrorcounters", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Response Data"]["Detailed Status"].size(), 8u);
    const auto logs = traceWith("req=40110000");
    ASSERT_EQ(logs.size(), 8u); // one request per PHY: the first port number answers
    for (const std::string& line : logs)
        EXPECT_NE(line.find("frame=7"), std::string::npos);

    // The expander does not answer on port 3: failed, but no failure row;
    // the status of the first request that failed is the command's.
    ctrl["expanders"][0]["port"] = 5;
    // Only the expander moved to port 5; the controller PHYs still say 3, so the port number the
    // command learns no longer fits.
    r = runCmd({"/c0/e252", "show", "phyerrorcounters", "J"});
    EXPECT_EQ(r.exitStatus, 12) << r.out;
    const Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
    EXPECT_FALSE(doc["Command Status"].contains("Detailed Status"));
    EXPECT_FALSE(doc.contains("Response Data"));
}

TEST_F(EnclPhyCounters, FailedDiscoverEndsTheWalkWithItsStatus)
{
    // Two SMP requests pass, A's general request and the discover of its PHY 4; the third, for PHY
    // 5, fails with status 12. The fault strikes once, so the exit status shows that the error is
    // kept and not lost to a later success.
    ctrl["faults"] = {{{"frame", 7}, {"skip", 2}, {"times", 1}, {"status", 12}}};
    RunResult r = runCmd({"/c0/e253", "show", "phyerrorcounters"});
    EXPECT_EQ(r.exitStatus, 12) << r.out;
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // output begins with the return code.
    EXPECT_EQ(r.out.rfind("Return Code:12 ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("Status = Failure\nDescription = Failed to retrieve Phy Error Counters \n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.err.find("Return Code:"), std::string::npos) << r.err;

    // With J the walk's return code is a console line on standard error:
    // standard output is the document alone.
    r = runCmd({"/c0/e253", "show", "phyerrorcounters", "J"});
    EXPECT_EQ(r.exitStatus, 12) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Failed to retrieve Phy Error Counters ") << r.out;
    EXPECT_EQ(r.out.find("Return Code:"), std::string::npos) << r.out;
    EXPECT_EQ(r.err.rfind("Return Code:12 ", 0), 0u) << r.err;
}

TEST_F(EnclPhyCounters, CraftedAnswersEndTheWalkWithoutAFault)
{
    const struct {
        const char* what;
        Json faults;
        int exitStatus;
    } cases[] = {
        {"attached PHY identifier 255",
         {{{"frame", 7}, {"patch", {{{"offset", 32}, {"width", 1}, {"value", 255}}}}}},
         0},
        {"PHY table count above 24",
         {{{"opcode", "0x07010000"}, {"patch", {{{"offset", 0}, {"width", 4}, {"value", 200}}}}}},
         0},
        // The model's own two reads pass; the walk's probe answers a count whose list would wrap.
        {"drive-list count that would wrap",
         {{{"opcode", "0x02010000"}, {"skip", 2}, {"patch", {{{"offset", 4}, {"width", 4}, {"value", 0x0AAAAAAB}}}}}},
         255},
    };
    for (const auto& c : cases) {
        // Each case replaces the faults of the one before, so the three never combine.
        ctrl["faults"] = c.faults;
        RunResult r = runCmd({"/c0/e253", "show", "phyerrorcounters", "J"});
        EXPECT_EQ(r.exitStatus, c.exitStatus) << c.what << r.out << r.err;
        EXPECT_TRUE(r.err.find("ERROR") == std::string::npos) << c.what << r.err;
        // Parsing broken output would throw inside document, so the text is tested first and the
        // test stops with the name of the case.
        ASSERT_TRUE(Json::accept(r.out)) << c.what;
        EXPECT_EQ(document(r)["Command Status"]["Description"],
                  c.exitStatus == 0 ? "None" : "Failed to retrieve Phy Error Counters ")
            << c.what;
    }

    // An expander reporting 255 PHYs: its PHYs are discovered as far as they can be marked.
    ctrl["faults"] = Json::array();
    // C is the third expander. It claims 255 PHYs, and 128 discover requests are expected, so the
    // walk is cut off at that limit and the command still succeeds. The filter on 40100000 leaves
    // out general and counter requests.
    ctrl["expanders"][2]["phys"] = 255;
    RunResult r = runCmd({"/c0/e254", "show", "phyerrorcounters", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_EQ(traceWith("sas=0x500605B000E20000 req=40100000").size(), 128u);
}

} // namespace
} // namespace quovarn

#endif

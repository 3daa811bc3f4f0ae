// The PHY commands on the bundled machine's HBAs, run end to end: the PHY
// table, the error counters and events of the SAS PHYs and PCIe links, the
// PHY state written to SAS IO unit page 1, the resets of request 1/48 and
// the link test, with the next run on the saved state where a command
// writes.

#include "tests/hba_commands/BundledRun.h"

#include <map>
#include <set>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbacmd {
namespace phy_test {

// The order matters: tests compare this list whole with the keys of a row. The first four columns
// describe the HBA's own PHY, and the eighteen from index 4 (APhy) to 21 (ABS) describe what is
// attached and show "-" when nothing is. Loops start at the literal 4, so a column inserted before
// APhy means changing them too.
const std::vector<std::string> kColumns = {"PhyNo", "SASLinkSpeed", "HBASASADDR", "Enbl", "APhy",  "AhDH",
                                           "AhDevAddr", "Port", "Vendor", "SMPT", "SMPI", "STPT",
                                           "STPI", "SSPT", "SSPI", "SEPDI", "ATAPT", "DIRAD",
                                           "SATAH", "SATAE", "DTYPE", "ABS"};

// Searched for as one string, line breaks included, so any change of wording, blank or line order
// in the printed legend fails the match.
const char* const kPhyLegend =
    "PhyNo-Phy Number|HBASASADDR-HBA SAS ADDRESS|Enbl-Enable|APhy-Attached Phy Identifier\n"
    "AhDH-Attached Device Handle|AhDevAddr-Attached Enclosure Device Address\n"
    "SMPT-SMP Target|SMPI-SMP Initiator|STPT-STP Target|STPI-STP Initiator|SSPT-SSP Target\n"
    "SSPI-SSP Initiator|SEPDI-SEP Device|ATAPT-ATAP Target|DIRAD-Device Info Direct Attached\n"
    "DTYPE-Device Type|ABS-Access Status Device Blocked|SATAH-SATA Host|SATAE-SATA Device\n";

// The spellings are the ones the command prints and have to stay as they are. The legend's names
// also differ from the keys of the JSON rows: InvalDwdCnt here is InvldDwrdCount there.
const char* const kCounterLegend =
    "PhyNo-Phy Number |InvalDwdCnt-Invalid Dword count | RungDispartyErrCnt-Running Disparity error count\n"
    "LosOfDwrdSynCnt-Loss of Dword synchronization count | PhyResetPrbCnt-Phy reset problem count\n";

// Tests pass phyMachine() or a changed copy of it to run(), then look at the printed document, the
// trace of requests and the saved state. A test that checks whether a write lasted follows run()
// with again(), which works on the files the earlier run left behind.
class HbaPhy : public BundledRun {
protected:
    // The IT HBA with link rates on PHYs 0-2, counters on PHY 3, events on
    // PHYs 0, 1 and 4, and PCIe lanes 0-2 on link 0, lane 3 on link 3.
    static Json phyMachine()
    {
        Json m = bundledMachine();
        Json& h = m["hbas"][0];
        // Each rate repeats one digit in both halves of the byte, so the expected text is the same
        // whichever half is read. The tests expect 0xAA as 6.0 Gbps, 0xBB as 12.0 Gbps and 0x22 as
        // Link Down.
        h["sasPhys"][0]["negotiatedLinkRate"] = "0xAA";
        // The place of the code 0 entry is what differs between PHYs 0 and 1. Here it comes last,
        // and the events command lists the three others but also reports the PHY as not
        // configured. On PHY 1 it comes first, and the command lists the other entry without a
        // failure.
        h["sasPhys"][0]["events"] = Json::parse(
            R"([{"code": 1, "info": "0x10"}, {"code": 7, "info": "0x20"}, {"code": "0x2A", "info": "0x30"}, {"code": 0}])");
        h["sasPhys"][1]["negotiatedLinkRate"] = "0xBB";
        h["sasPhys"][1]["events"] = Json::parse(R"([{"code": 0}, {"code": "0x40", "info": 5}])");
        h["sasPhys"][2]["negotiatedLinkRate"] = "0x22";
        h["sasPhys"][3]["counters"] = {{"invalidDwordCount", 11}, {"runningDisparityErrorCount", 12},
                                       {"lossDwordSynchCount", 13}, {"phyResetProblemCount", 14}};
        // Index 4 has to exist before events are put on it. The loop appends empty objects up to
        // five entries and leaves the present ones alone.
        while (h["sasPhys"].size() < 5)
            h["sasPhys"].push_back(Json::object());
        h["sasPhys"][4]["events"] = Json::parse(R"([{"code": "0x41", "info": 9}])");
        // Three lanes on link 0 leave link numbers 1 and 2 without a lane, so the link walk has a
        // gap to step over. It also gives PHYs 0-2 one shared link whose events must not be listed
        // three times.
        h["pcieLanes"][0]["link"] = 0;
        h["pcieLanes"][1]["link"] = 0;
        h["pcieLanes"][2]["link"] = 0;
        h["pcieLanes"][3]["link"] = 3;
        // The unused entry stands in the middle, so a walk that stopped at the first code 0 would
        // lose the 0x13 event behind it. The last entry is in use, and link 0 is therefore not
        // reported as unconfigured.
        h["pcieLinks"] = Json::parse(R"([{"link": 0, "correctableErrors": 5, "nonFatalErrors": 1, "fatalErrors": 2,
                                           "events": [{"code": 1, "info": "0x11"}, {"code": 0}, {"code": "0x13", "info": 2}]}])");
        return m;
    }

    // A run on the state the last run saved.
    test::RunResult again(std::vector<std::string> args)
    {
        test::RunOptions o;
        o.args = std::move(args);
        // The same machine and state files as the run before, so what that run wrote is still
        // there. Calling run() instead would start from the machine passed to it.
        o.env = {{"QUOVARN_SIM_MACHINE", dir.file("machine.json")},
                 {"QUOVARN_SIM_STATE", dir.file("state.json")},
                 {"QUOVARN_SIM_TRACE", dir.file("trace")}};
        o.cwd = dir.path();
        // Without this the requests of the earlier run could still be in the trace, and the tests
        // that count requests would count both runs.
        std::remove(dir.file("trace").c_str());
        return test::runProgram(QUOVARN_SIM_BIN, o);
    }
    // The current copy of a page of the IT HBA in the saved state.
    std::string savedPage(int extType, int number, unsigned address = 0) const
    {
        // Looks only at the first HBA of the state, the one addressed as /c2 in these tests.
        const Json state = Json::parse(dir.read("state.json"));
        for (const Json& p : state["hbas"][0]["configPages"]) {
            // The default of -1 keeps an entry without one of these keys from matching, as the
            // callers pass no negative numbers. Type 15 is the 0x0F seen in the trace for extended
            // pages.
            if (p.value("type", -1) != 15 || p.value("extType", -1) != extType || p.value("number", -1) != number)
                continue;
            // The address is stored as hexadecimal text, hence base 16. An entry without an
            // address counts as address 0, which is also the default of the parameter, so pages
            // that need no address are found without naming one.
            if (std::stoul(p.value("address", std::string("0")), nullptr, 16) == address)
                return p["current"];
        }
        // ADD_FAILURE marks the test as failed but does not leave it, so a value still has to be
        // returned and the caller goes on with an empty string.
        ADD_FAILURE() << "no page " << extType << "/" << number;
        return "";
    }
    // The result refers into the document passed in. With a temporary document the part needed
    // must be copied within the same statement, as the tests do with "const Json detail =
    // statusOf(document(r))[...]".
    static const Json& statusOf(const Json& doc) { return doc["Command Status"]; }
    // The MPI requests of the last run sent after the PHY count was read
    // (manufacturing page 5 from NVRAM) that hold every part.
    std::vector<std::string> sentAfterTheCount(const std::vector<const char*>& parts = {}) const
    {
        std::vector<std::string> lines = test::splitLines(dir.read("trace"));
        // Starts at the end, so a trace without the page 5 read gives an empty result instead of
        // all requests. The loop does not stop at a match: when the page is read several times,
        // the last read counts.
        std::size_t from = lines.size();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find("action=READ_NVRAM type=0x09 number=5 ") != std::string::npos)
                from = i + 1;
        std::vector<std::string> out;
        for (std::size_t i = from; i < lines.size(); ++i) {
            // rfind with position 0 tests for the prefix alone, so other kinds of trace lines are
            // dropped. With no parts given, every "mpi " line after the count is returned.
            bool all = lines[i].rfind("mpi ", 0) == 0;
            for (const char* p : parts)
                all = all && lines[i].find(p) != std::string::npos;
            if (all)
                out.push_back(lines[i]);
        }
        return out;
    }
};

// Uses the bundled machine unchanged, without the rates phyMachine() sets, so it checks the data
// the machine itself carries.
TEST_F(HbaPhy, TheBundledPhysOnTheExpanderAndTheDrivesCarryTheirLogicalRate)
{
    // The IT HBA's PHYs 0-3 reach the expander, the IR3 HBA's PHYs 0-3 its
    // drives; the other PHYs have nothing attached.
    for (const char* ctrl : {"/c2/pall", "/c3/pall"}) {
        test::RunResult r = run({ctrl, "show", "J"});
        ASSERT_EQ(r.exitStatus, 0) << r.out;
        const Json rows = document(r)["Response Data"]["Test Link State"];
        ASSERT_EQ(rows.size(), std::string(ctrl) == "/c2/pall" ? 16u : 8u);
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i]["SASLinkSpeed"], i < 4 ? "12.0 Gbps" : "Unknown") << ctrl << " " << i;
    }
    test::RunResult r = run({"/c2/p3", "compare", "linkspeed=3", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Response Data"]["Test Link State"],
              Json::parse(R"([{"PhyNo": 3, "Link_Test": "Passed"}])"));
    // A comparison that does not match is a result, not an error: the row says "Failed" while the
    // exit status stays 0.
    r = run({"/c2/p3", "compare", "linkspeed=2", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Response Data"]["Test Link State"][0]["Link_Test"], "Failed");
}

// Guards against an off-by-one at the upper limit. PHY numbers start at 0, so with 16 PHYs a check
// written as "greater than the count" would let 16 through. Every command form runs twice, for 16
// and for 15, because each may have its own check.
TEST_F(HbaPhy, ThePhyNumberEqualToTheCountIsInvalidAndNothingIsSentForIt)
{
    // The bundled IT HBA has 16 PHYs: 15 is the last one served, 16 the
    // first refused.
    const Json invalidNumber = Json::parse(R"({"PhyNo": 16, "Status": "Failure", "ErrCd": 255,
                                               "ErrMsg": "Invalid PHY Number 16. "})");
    // The commands that change a PHY report a refusal with the operation and "Failed", the counter
    // and event displays with "Failure" and no operation, and plain show names the PHY by its
    // path. The blank at the end of the message is part of the expected text.
    auto operationRow = [](const char* operation) {
        return Json{{"PhyNo", 16}, {"Operation", operation}, {"Status", "Failed"},
                    {"ErrMsg", "Invalid PHY Number 16. "}, {"ErrCd", 255}};
    };
    const struct {
        std::vector<std::string> command; // after the PHY path
        const char* description;
        Json row;
        // These parts must single out the request for PHY 15: the page address 0x0000000F is 15,
        // and the resets name phy=15. The write of "set" has no PHY in its parts because SAS IO
        // unit page 1 holds the settings of all PHYs.
        std::vector<const char*> servedFor15; // a request the same command sends for PHY 15
    } cases[] = {
        {{"set", "state=off"}, "Set Phy state", operationRow("OFF"),
         {"action=WRITE_CURRENT type=0x0F number=1 ext=0x10"}},
        {{"reset"}, "Reset Phy", operationRow("reset"), {"IO_UNIT_CONTROL", "operation=0x06 phy=15 "}},
        {{"reset", "hard"}, "Reset Phy", operationRow("hard reset"),
         {"IO_UNIT_CONTROL", "operation=0x07 phy=15 "}},
        {{"reset", "errorlog"}, "Reset Phy", operationRow("reset errorlog"),
         {"IO_UNIT_CONTROL", "operation=0x08 phy=15 "}},
        {{"show", "phyerrorcounters"}, "Show Phy Error Counters", invalidNumber,
         {"action=READ_CURRENT type=0x0F number=1 ext=0x13 address=0x0000000F"}},
        {{"show", "phyevents"}, "Show Phy Events", invalidNumber,
         {"action=READ_CURRENT type=0x0F number=2 ext=0x13 address=0x0000000F"}},
        {{"show"}, "None",
         Json::parse(R"({"Phy": "/c2/p16", "Status": "Failure", "ErrCd": 255, "ErrMsg": "Invalid phy"})"),
         {"action=READ_CURRENT type=0x0F number=0 ext=0x13 address=0x0000000F"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"/c2/p16"};
        args.insert(args.end(), c.command.begin(), c.command.end());
        args.push_back("J");
        test::RunResult r = run(args);
        EXPECT_EQ(r.exitStatus, 255) << args[1] << r.out;
        Json doc = document(r);
        EXPECT_EQ(statusOf(doc)["Status"], "Failure") << args[1];
        EXPECT_EQ(statusOf(doc)["Description"], c.description) << args[1];
        EXPECT_EQ(statusOf(doc).value("Detailed Status", Json()), Json::array({c.row})) << args[1];
        EXPECT_FALSE(doc.contains("Response Data")) << args[1];
        // Neither a page nor an operation for the PHY the count excludes.
        EXPECT_EQ(sentAfterTheCount(), std::vector<std::string>{}) << args[1];

        // Only the path changes, so the second run differs from the refused one in nothing but the
        // PHY number.
        args[0] = "/c2/p15";
        r = run(args);
        const Json served = document(r);
        // Looks for the refusal text alone and does not ask for success, since a served PHY may
        // still report something else, such as events that are not configured.
        EXPECT_EQ(served["Command Status"].value("Detailed Status", Json()).dump().find("Invalid"), std::string::npos)
            << r.out;
        // This also gives the empty list expected for PHY 16 its meaning. sentAfterTheCount()
        // returns nothing when the page 5 read is missing from the trace, and one match here shows
        // that the same command does leave that mark.
        EXPECT_EQ(sentAfterTheCount(c.servedFor15).size(), 1u) << args[1] << " " << c.servedFor15[0];
    }
}

TEST_F(HbaPhy, PallShowListsEveryPhyUnderTestLinkStateWithTheLegend)
{
    test::RunResult r = run({"/c2/pall", "show", "J"}, phyMachine());
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    Json doc = document(r);
    EXPECT_EQ(statusOf(doc)["Status"], "Success");
    EXPECT_EQ(statusOf(doc)["Description"], "None");
    const Json& data = doc["Response Data"];
    // The legend is a text of the text form only.
    ASSERT_EQ(keysOf(data), (std::vector<std::string>{"Test Link State"}));
    const Json& rows = data["Test Link State"];
    ASSERT_EQ(rows.size(), 16u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(keysOf(rows[i]), kColumns);
        // Comparing with the index checks the order as well: the PHYs come ascending from 0
        // without gaps.
        EXPECT_EQ(rows[i]["PhyNo"], i);
        EXPECT_EQ(rows[i]["HBASASADDR"], "5FFFFF1000E0F000");
        EXPECT_EQ(rows[i]["Enbl"], "Y");
    }
    // PHY 0 reaches the expander: "%d" for pall.
    const Json& p0 = rows[0];
    EXPECT_EQ(p0["SASLinkSpeed"], "6.0 Gbps");
    EXPECT_EQ(p0["APhy"], "0");
    EXPECT_EQ(p0["AhDH"], "0011");
    EXPECT_EQ(p0["AhDevAddr"], "5FFFFF3000E0F0FF");
    EXPECT_EQ(p0["Port"], "0");
    EXPECT_EQ(p0["Vendor"], "-");
    EXPECT_EQ(p0["SMPT"], "1");
    EXPECT_EQ(p0["SSPT"], "0");
    EXPECT_EQ(p0["DTYPE"], "2");
    EXPECT_EQ(p0["ABS"], "N");
    EXPECT_EQ(rows[1]["SASLinkSpeed"], "12.0 Gbps");
    EXPECT_EQ(rows[2]["SASLinkSpeed"], "Link Down");
    // Nothing attached: "-" in the 18 columns from APhy to ABS.
    for (std::size_t c = 4; c < kColumns.size(); ++c)
        EXPECT_EQ(rows[9][kColumns[c]], "-") << kColumns[c];

    r = run({"/c2/pall", "show"}, phyMachine());
    ASSERT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.out.find("Test Link State :"), std::string::npos);
    // Exactly one occurrence, so a legend printed per PHY would fail as well as a missing one.
    EXPECT_EQ(countOf(r.out, kPhyLegend), 1u);
}

TEST_F(HbaPhy, DeviceBitsRatesAndTheMakersDevice)
{
    Json m = phyMachine();
    Json& h = hba(m, 2);
    // The expander as a device of the maker's, blocked, SMP and STP target.
    h["sasDevices"][0]["deviceInfo"] = "0x00001302";
    // The blocked state comes from a field of its own, not from the device bits: a status of 1
    // turns ABS from "N" into "Y".
    h["sasDevices"][0]["fields"] = {{"AccessStatus", 1}};
    // A rate the command has no speed for shows "N/A". That differs from "Unknown", which PHY 7
    // shows with nothing attached.
    h["sasPhys"][1]["negotiatedLinkRate"] = "0xCC";
    test::RunResult r = run({"/c2/p0,1,7", "show", "J"}, m);
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const Json rows = document(r)["Response Data"]["Test Link State"];
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["APhy"], " 0"); // "%2d" for listed PHYs
    EXPECT_EQ(rows[1]["APhy"], " 1");
    EXPECT_EQ(rows[0]["Vendor"], "Korvel");
    EXPECT_EQ(rows[0]["SMPT"], "1");
    EXPECT_EQ(rows[0]["STPT"], "1");
    EXPECT_EQ(rows[0]["DIRAD"], "0");
    EXPECT_EQ(rows[0]["ABS"], "Y");
    EXPECT_EQ(rows[1]["SASLinkSpeed"], "N/A");
    EXPECT_EQ(rows[2]["PhyNo"], 7);
    EXPECT_EQ(rows[2]["SASLinkSpeed"], "Unknown");
}

// Two limits apply to a PHY number, the count from manufacturing page 5 (20 here) and the entries
// SAS IO unit page 0 holds (16), and each has its own message. PHY 40 fails the first with
// "Invalid phy", PHY 18 passes it and fails the second with "Failed to get Phy information". PHY 0
// passes both and keeps its row although its PHY page cannot be read.
TEST_F(HbaPhy, ListedPhysBeyondTheCountOrThePagesFail)
{
    Json m = phyMachine();
    // Manufacturing page 5 names 20 PHYs; SAS IO unit page 0 holds 16.
    hba(m, 2)["configPages"].push_back({{"type", 9}, {"number", 5}, {"fields", {{"NumPhys", 20}}}});
    // PHY 0's SAS PHY page 0 cannot be read; its own device page can.
    hba(m, 2)["configPages"].push_back({{"extType", 0x13}, {"number", 0}, {"address", 0}, {"iocStatus", 0x22}});
    test::RunResult r = run({"/c2/p0,18,40", "show", "J"}, m);
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    Json doc = document(r);
    EXPECT_EQ(statusOf(doc)["Status"], "Failure");
    const Json& detail = statusOf(doc)["Detailed Status"];
    // PHY 0 is not among the failures: the unreadable page costs it the attached columns, not its
    // success.
    ASSERT_EQ(detail.size(), 2u);
    EXPECT_EQ(keysOf(detail[0]), (std::vector<std::string>{"Phy", "Status", "ErrCd", "ErrMsg"}));
    EXPECT_EQ(detail[0]["Phy"], "/c2/p18");
    EXPECT_EQ(detail[0]["ErrMsg"], "Failed to get Phy information");
    EXPECT_EQ(detail[0]["ErrCd"], 255);
    EXPECT_EQ(detail[1]["Phy"], "/c2/p40");
    EXPECT_EQ(detail[1]["ErrMsg"], "Invalid phy");
    const Json rows = doc["Response Data"]["Test Link State"];
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["PhyNo"], 0);
    EXPECT_EQ(rows[0]["HBASASADDR"], "5FFFFF1000E0F000");
    for (std::size_t c = 4; c < kColumns.size(); ++c)
        EXPECT_EQ(rows[0][kColumns[c]], "-") << kColumns[c];

    // pall: the PHYs both the count and the page hold, never past the page.
    r = run({"/c2/pall", "show", "J"}, m);
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    // The smaller of 20 and 16. The four PHYs that pall leaves out are not reported as failures,
    // hence the exit status 0 above.
    EXPECT_EQ(document(r)["Response Data"]["Test Link State"].size(), 16u);

    r = run({"/c2/p18", "set", "state=off", "J"}, m);
    EXPECT_EQ(r.exitStatus, 255);
    const Json failed = statusOf(document(r))["Detailed Status"];
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0]["ErrMsg"], "Unable to retrieve Phy Information");
    // A PHY the page does not hold must stop the command before the write, as there is no entry to
    // change.
    EXPECT_TRUE(traced({"WRITE_CURRENT"}).empty());
}

TEST_F(HbaPhy, ErrorCountersOfListedPhysAndTheLinksOfPall)
{
    // One valid and one invalid PHY in a list: PHY 3 still gets its row, PHY 40 goes to the
    // detailed status, and the single failure is enough for exit status 255.
    test::RunResult r = run({"/c2/p3,40", "show", "phyerrorcounters", "J"}, phyMachine());
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    Json doc = document(r);
    EXPECT_EQ(statusOf(doc)["Description"], "Show Phy Error Counters");
    const Json& detail = statusOf(doc)["Detailed Status"];
    ASSERT_EQ(detail.size(), 1u);
    EXPECT_EQ(keysOf(detail[0]), (std::vector<std::string>{"PhyNo", "Status", "ErrCd", "ErrMsg"}));
    EXPECT_EQ(detail[0]["PhyNo"], 40);
    EXPECT_EQ(detail[0]["Status"], "Failure");
    EXPECT_EQ(detail[0]["ErrCd"], 255);
    EXPECT_EQ(detail[0]["ErrMsg"], "Invalid PHY Number 40. ");
    const Json& data = doc["Response Data"];
    ASSERT_EQ(keysOf(data), (std::vector<std::string>{"Phy Info"}));
    ASSERT_EQ(data["Phy Info"].size(), 1u);
    EXPECT_EQ(data["Phy Info"][0], Json::parse(R"({"PhyNo": 3, "InvldDwrdCount": 11, "RungDispartyErrCnt": 12,
                                                  "LosOfDwrdSynCnt": 13, "PhyResetPrbCnt": 14})"));
    // SAS PHY page 1 read twice: the header, then the page.
    EXPECT_FALSE(traced({"action=HEADER", "ext=0x13", "number=1", "address=0x00000003"}).empty());
    EXPECT_EQ(traced({"action=READ_CURRENT", "ext=0x13", "number=1", "address=0x00000003"}).size(), 1u);

    r = run({"/c2/pall", "show", "phyerrorcounters", "J"}, phyMachine());
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const Json all = document(r)["Response Data"];
    ASSERT_EQ(keysOf(all), (std::vector<std::string>{"Phy Info", "Link Info"}));
    EXPECT_EQ(all["Phy Info"].size(), 16u);
    // The lanes' links 0, 3 and 4-15.
    ASSERT_EQ(all["Link Info"].size(), 14u);
    EXPECT_EQ(all["Link Info"][0], Json::parse(R"({"LinkNo": 0, "Correctable Error Count": 5,
                                                  "Non Fatal Error Count": 1, "Fatal Error Count": 2})"));
    EXPECT_EQ(all["Link Info"][1]["LinkNo"], 3);
    // Every link number is asked once; the missing ones answer at once.
    std::set<std::string> asked;
    for (const std::string& line : traced({"action=HEADER", "ext=0x1E", "number=1"}))
        asked.insert(line.substr(line.find("address="), 18));
    EXPECT_EQ(asked.size(), 256u);
    // Only the links that answered the header request are read in full, 14 of the 256.
    EXPECT_EQ(traced({"action=READ_CURRENT", "ext=0x1E", "number=1"}).size(), 14u);

    // An HBA without PCIe lanes: no "Link Info".
    Json m = phyMachine();
    // The lanes, links and attached PCIe devices go together, so that no entry is left that refers
    // to a lane the HBA no longer has.
    hba(m, 2)["lanes"] = 0;
    hba(m, 2).erase("pcieLanes");
    hba(m, 2).erase("pcieLinks");
    hba(m, 2).erase("pcieDevices");
    r = run({"/c2/pall", "show", "phyerrorcounters", "J"}, m);
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_EQ(keysOf(document(r)["Response Data"]), (std::vector<std::string>{"Phy Info"}));

    // The text form: the counters, then the legend.
    r = run({"/c2/p3", "show", "phyerrorcounters"}, phyMachine());
    ASSERT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.out.find("Phy Info :"), std::string::npos) << r.out;
    EXPECT_EQ(countOf(r.out, kCounterLegend), 1u) << r.out;
    // A listed PHY shows its own counters only; the link counters belong to pall.
    EXPECT_EQ(r.out.find("Link Info :"), std::string::npos);
}

TEST_F(HbaPhy, EventsOfThePhysAndOfTheirLinksOnce)
{
    // PHY 0's last entry has code 0; PHYs 0-2 share link 0, PHY 3 is on link 3.
    // PHY 1, named again at the end, is shown once, where first named.
    test::RunResult r = run({"/c2/p0,1,2,3,1", "show", "phyevents", "J"}, phyMachine());
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    Json doc = document(r);
    EXPECT_EQ(statusOf(doc)["Description"], "Show Phy Events");
    const Json& data = doc["Response Data"];
    EXPECT_EQ(keysOf(data), (std::vector<std::string>{"SAS Link Event Info", "PCIE Link Event Info"}));
    // A code without a name is printed as two hexadecimal digits, so 7 becomes "Event #07".
    // Entries of code 0 give no row: PHY 0 has four entries and three rows, PHY 1 two entries and
    // one row.
    EXPECT_EQ(data["SAS Link Event Info"], Json::parse(R"([
        {"Phy No": 0, "Event Data": "Invalid Dword", "Event Info": "0x00000010"},
        {"Phy No": 0, "Event Data": "Event #07", "Event Info": "0x00000020"},
        {"Phy No": 0, "Event Data": "Connection", "Event Info": "0x00000030"},
        {"Phy No": 1, "Event Data": "Tx SSP Frame", "Event Info": "0x00000005"}])"));
    // Link 0 for PHYs 0-2 once, then link 3.
    EXPECT_EQ(data["PCIE Link Event Info"], Json::parse(R"([
        {"Link No": 0, "Event Data": "Correctable error", "Event Info": "0x00000011"},
        {"Link No": 0, "Event Data": "Event #13", "Event Info": "0x00000002"}])"));
    const Json& detail = statusOf(doc)["Detailed Status"];
    // PHYs 0, 2 and 3 and link 3 fail, in the order walked with the links last. PHY 1 is missing
    // because its last entry is in use. PHY 0 appears both here and in the data, so a failure does
    // not take back the rows already found.
    ASSERT_EQ(detail.size(), 4u);
    EXPECT_EQ(detail[0], Json::parse(R"({"PhyNo": 0, "Status": "Failure", "ErrCd": 255,
                                         "ErrMsg": "SAS Phy Events are not configured"})"));
    EXPECT_EQ(detail[1]["PhyNo"], 2);
    EXPECT_EQ(detail[2], Json::parse(R"({"PhyNo": 3, "Status": "Failure", "ErrCd": 255,
                                         "ErrMsg": "SAS Phy Events are not configured"})"));
    EXPECT_EQ(detail[3], Json::parse(R"({"Link No": 3, "Status": "Failure", "ErrCd": 255,
                                         "ErrMsg": "PCIe Link Events are not configured"})"));
    // Has to be counted before the next run replaces the trace.
    const std::size_t fourPhys = traced({"action=READ_CURRENT", "ext=0x1B", "number=0"}).size();

    // A first entry of code 0 with the others in use is no failure.
    r = run({"/c2/p1", "show", "phyevents", "J"}, phyMachine());
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    // PCIe IO unit page 0 is read anew for every PHY.
    EXPECT_EQ(fourPhys - traced({"action=READ_CURRENT", "ext=0x1B", "number=0"}).size(), 3u);
}

TEST_F(HbaPhy, EventWalksStayWithinTheirPages)
{
    Json m = phyMachine();
    // PHY 4's page says 200 events but holds one; link 0's says 9 and holds 3.
    hba(m, 2)["configPages"].push_back(
        {{"extType", 0x13}, {"number", 2}, {"address", 4}, {"set", Json::array({{{"offset", 12}, {"width", 1}, {"value", 200}}})}});
    hba(m, 2)["configPages"].push_back({{"extType", 0x1E},
                                        {"number", 2},
                                        {"address", 0x10000000},
                                        {"set", Json::array({{{"offset", 12}, {"width", 1}, {"value", 9}}})}});
    // Puts PHY 4's lane on link 0, so that this one PHY leads to both of the altered pages.
    hba(m, 2)["pcieLanes"][4]["link"] = 0;
    test::RunResult r = run({"/c2/p4", "show", "phyevents", "J"}, m);
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    const Json data = document(r)["Response Data"];
    EXPECT_EQ(data["SAS Link Event Info"], Json::parse(R"([{"Phy No": 4, "Event Data": "Rx SSP Frame", "Event Info": "0x00000009"}])"));
    // Link 0 holds three entries, one of them with code 0, which leaves two rows. The claimed
    // count of 9 adds none.
    EXPECT_EQ(data["PCIE Link Event Info"].size(), 2u);
}

TEST_F(HbaPhy, SetStateOffWritesTheDisableBitOfOnePhyAndTheNextRunShowsIt)
{
    test::RunResult r = run({"/c2/p2", "show", "J"}, phyMachine());
    ASSERT_EQ(r.exitStatus, 0);
    // The show run before has saved the state, so the page can be taken as it was before the
    // write.
    const std::string before = savedPage(0x10, 1);
    r = again({"/c2/p2", "set", "state=off", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    Json doc = document(r);
    EXPECT_EQ(statusOf(doc)["Description"], "Set Phy state");
    EXPECT_EQ(doc["Response Data"]["Phy Info"],
              Json::parse(R"([{"PhyNo": 2, "Operation": "OFF", "Description": "Success"}])"));
    EXPECT_EQ(traced({"action=WRITE_CURRENT", "ext=0x10", "number=1"}).size(), 1u);
    // The change goes to the current page alone, not to the copy in NVRAM.
    EXPECT_TRUE(traced({"action=WRITE_NVRAM"}).empty());
    const std::string after = savedPage(0x10, 1);
    ASSERT_EQ(before.size(), after.size());
    // The page is hexadecimal text, two digits a byte, so i / 2 is the byte number. Byte 46 holds
    // the flags of PHY 2 and may gain 0x08; any other difference means the write disturbed another
    // PHY or a setting of the whole page.
    for (std::size_t i = 0; i < before.size(); i += 2) {
        const unsigned b = std::stoul(before.substr(i, 2), nullptr, 16);
        const unsigned a = std::stoul(after.substr(i, 2), nullptr, 16);
        EXPECT_EQ(a, i / 2 == 46 ? (b | 0x08u) : b) << "byte " << i / 2;
    }

    r = again({"/c2/p2,3", "show", "J"});
    ASSERT_EQ(r.exitStatus, 0);
    Json rows = document(r)["Response Data"]["Test Link State"];
    EXPECT_EQ(rows[0]["Enbl"], "N");
    // The disabled state takes the place of the link rate. Once the PHY is enabled again below,
    // its earlier "Link Down" returns.
    EXPECT_EQ(rows[0]["SASLinkSpeed"], "Phy disabled");
    EXPECT_EQ(rows[1]["Enbl"], "Y");

    // Any case of "on" enables.
    r = again({"/c2/p2", "set", "state=On", "J"});
    ASSERT_EQ(r.exitStatus, 0);
    EXPECT_EQ(document(r)["Response Data"]["Phy Info"][0]["Operation"], "ON");
    r = again({"/c2/p2", "show", "J"});
    rows = document(r)["Response Data"]["Test Link State"];
    EXPECT_EQ(rows[0]["Enbl"], "Y");
    EXPECT_EQ(rows[0]["SASLinkSpeed"], "Link Down");
}

TEST_F(HbaPhy, SetStateOfPallAndOfAListWithAnInvalidPhy)
{
    test::RunResult r = run({"/c2/pall", "set", "state=off", "J"}, phyMachine());
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    Json doc = document(r);
    EXPECT_FALSE(statusOf(doc).contains("Detailed Status"));
    EXPECT_EQ(doc["Response Data"]["Phy Info"],
              Json::parse(R"([{"Phy": "/c2/pall", "Status": "Success", "ErrCd": 0, "ErrMsg": "-"}])"));
    // One write carries the change for all 16 PHYs, where a list is written PHY by PHY. The answer
    // is likewise a single row with the path of pall instead of a PHY number.
    EXPECT_EQ(traced({"action=WRITE_CURRENT"}).size(), 1u);
    r = again({"/c2/pall", "show", "J"});
    const Json shown = document(r)["Response Data"]["Test Link State"];
    ASSERT_EQ(shown.size(), 16u);
    for (const Json& row : shown)
        EXPECT_EQ(row["Enbl"], "N") << row["PhyNo"];

    // The invalid number does not hold up the valid one: PHY 1 is switched off and reported as a
    // success next to the failure of PHY 20.
    r = run({"/c2/p1,20", "set", "state=off", "J"}, phyMachine());
    EXPECT_EQ(r.exitStatus, 255);
    doc = document(r);
    EXPECT_EQ(statusOf(doc)["Detailed Status"], Json::parse(R"([{"PhyNo": 20, "Operation": "OFF", "Status": "Failed",
                                                                "ErrMsg": "Invalid PHY Number 20. ", "ErrCd": 255}])"));
    EXPECT_EQ(doc["Response Data"]["Phy Info"],
              Json::parse(R"([{"PhyNo": 1, "Operation": "OFF", "Description": "Success"}])"));
}

TEST_F(HbaPhy, SetStateFailuresOfListedPhysAndOfPall)
{
    // The library's code of a refused page request: 0x4000 with the IOC
    // status.
    const long refused = 0x4000 | 0x22;
    auto failure = [refused](int phy, const char* message) {
        return Json{{"PhyNo", phy}, {"Operation", "OFF"}, {"Status", "Failed"}, {"ErrMsg", message},
                    {"ErrCd", refused}};
    };

    // SAS IO unit page 1 cannot be read: nothing is written.
    Json m = phyMachine();
    hba(m, 2)["configPages"].push_back({{"extType", 0x10}, {"number", 1}, {"iocStatus", "0x0022"}});
    test::RunResult r = run({"/c2/p1", "set", "state=off", "J"}, m);
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    Json doc = document(r);
    EXPECT_EQ(statusOf(doc)["Status"], "Failure");
    EXPECT_EQ(statusOf(doc)["Description"], "Set Phy state");
    EXPECT_EQ(statusOf(doc).value("Detailed Status", Json()),
              Json::array({failure(1, "Unable to retrieve Phy Information")}));
    EXPECT_FALSE(doc.contains("Response Data"));
    EXPECT_TRUE(traced({"action=WRITE_CURRENT"}).empty());

    // The write is refused: one read-modify-write per listed PHY, each
    // failing on its own, and the next run shows the PHYs enabled.
    m = phyMachine();
    // The fault strikes the write of extended page 0x10 (16), number 1, and leaves reading it
    // possible. The command thus gets past the stage that failed in the case above and shows its
    // other message.
    hba(m, 2)["faults"] = Json::parse(R"([{"extPageType": 16, "pageNumber": 1, "action": 2, "iocStatus": "0x0022"}])");
    r = run({"/c2/p1,2", "set", "state=off", "J"}, m);
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    doc = document(r);
    EXPECT_EQ(statusOf(doc).value("Detailed Status", Json()),
              Json::array({failure(1, "Unable to complete Phy operation"),
                           failure(2, "Unable to complete Phy operation")}));
    EXPECT_FALSE(doc.contains("Response Data"));
    // Two refused writes for two PHYs: the first failure does not end the command.
    EXPECT_EQ(traced({"action=WRITE_CURRENT", "ext=0x10", "number=1", "iocstatus=0x0022"}).size(), 2u);
    r = again({"/c2/p1,2", "show", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const Json shown = document(r)["Response Data"]["Test Link State"];
    ASSERT_EQ(shown.size(), 2u);
    for (const Json& row : shown)
        EXPECT_EQ(row["Enbl"], "Y") << row["PhyNo"];

    // pall: the one "Phy Info" row carries "Failed" and the library's
    // code, which is also the command's; no detailed status is left.
    r = run({"/c2/pall", "set", "state=off", "J"}, m);
    // An exit status keeps eight bits, so of 0x4022 the shell sees 0x22, which is 34.
    EXPECT_EQ(r.exitStatus, refused & 0xFF) << r.out;
    doc = document(r);
    EXPECT_EQ(statusOf(doc)["Status"], "Failure");
    EXPECT_EQ(statusOf(doc)["Description"], "Set Phy state");
    // Accepts a detailed status that is absent as well as one that is empty.
    EXPECT_TRUE(statusOf(doc).value("Detailed Status", Json::array()).empty()) << r.out;
    EXPECT_EQ(doc["Response Data"], Json::parse(R"({"Phy Info": [{"Phy": "/c2/pall", "Status": "Failure",
                                                  "ErrCd": 16418, "ErrMsg": "Failed"}]})"));
    r = run({"/c2/pall", "set", "state=off"}, m);
    EXPECT_EQ(r.exitStatus, refused & 0xFF);
    // The column widths follow the longest cell, here "/c2/pall" for the first column and
    // "Failure" for the second, so the headings are padded to match.
    EXPECT_NE(r.out.find("Phy Info :\n========\n\n------------------------------\n"
                         "Phy      Status  ErrCd ErrMsg \n------------------------------\n"
                         "/c2/pall Failure 16418 Failed \n"),
              std::string::npos)
        << r.out;
}

TEST_F(HbaPhy, RefusedResetsAndErrorLogClearsKeepTheirMessages)
{
    Json m = phyMachine();
    // Each of the three reset forms has its own operation code, and all three are refused so that
    // every form reaches its failure message.
    hba(m, 2)["faults"] = Json::parse(R"([{"operation": "0x06", "iocStatus": "0x0022"},
                                          {"operation": "0x07", "iocStatus": "0x0022"},
                                          {"operation": "0x08", "iocStatus": "0x0022"}])");
    const struct {
        const char* form; // null: the plain reset
        const char* operation;
        const char* message;
    } cases[] = {{nullptr, "reset", "Reset Phy failed"},
                 {"hard", "hard reset", "Reset Phy failed"},
                 {"errorlog", "reset errorlog", "Reset Phy events failed"}};
    for (const auto& c : cases) {
        std::vector<std::string> args = {"/c2/p1", "reset"};
        if (c.form != nullptr)
            args.push_back(c.form);
        args.push_back("J");
        test::RunResult r = run(args, m);
        EXPECT_EQ(r.exitStatus, 255) << c.operation << r.out;
        Json doc = document(r);
        EXPECT_EQ(statusOf(doc)["Description"], "Reset Phy");
        EXPECT_EQ(statusOf(doc).value("Detailed Status", Json()),
                  Json::array({{{"PhyNo", 1}, {"Operation", c.operation}, {"Status", "Failed"},
                                {"ErrMsg", c.message}, {"ErrCd", 0x4022}}}))
            << c.operation;
        EXPECT_FALSE(doc.contains("Response Data"));
        // One request each: a refused reset is not tried again. The blank after "phy=1" keeps PHYs
        // 10 to 15 from matching.
        EXPECT_EQ(traced({"IO_UNIT_CONTROL", "phy=1 "}).size(), 1u) << c.operation;
    }
}

TEST_F(HbaPhy, ResetsSendOneRequestPerPhyAndClearingTheErrorLogZeroesTheCounters)
{
    test::RunResult r = run({"/c2/p3,20", "reset", "errorlog", "J"}, phyMachine());
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    Json doc = document(r);
    EXPECT_EQ(statusOf(doc)["Description"], "Reset Phy");
    EXPECT_EQ(doc["Response Data"]["Phy Info"],
              Json::parse(R"([{"PhyNo": 3, "Operation": "reset errorlog", "Description": "Success"}])"));
    EXPECT_EQ(statusOf(doc)["Detailed Status"][0]["ErrMsg"], "Invalid PHY Number 20. ");
    std::vector<std::string> sent = traced({"IO_UNIT_CONTROL"});
    // The request for PHY 3 is the only one; PHY 20 is refused before anything is sent for it.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("operation=0x08 phy=3"), std::string::npos) << sent[0];
    // The counters stood at 11 to 14 in phyMachine(), so the zeros show that the clearing reached
    // the saved state.
    r = again({"/c2/p3", "show", "phyerrorcounters", "J"});
    ASSERT_EQ(r.exitStatus, 0);
    EXPECT_EQ(document(r)["Response Data"]["Phy Info"][0],
              Json::parse(R"({"PhyNo": 3, "InvldDwrdCount": 0, "RungDispartyErrCnt": 0,
                              "LosOfDwrdSynCnt": 0, "PhyResetPrbCnt": 0})"));

    r = run({"/c2/pall", "reset", "hard", "J"}, phyMachine());
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const Json rows = document(r)["Response Data"]["Phy Info"];
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_EQ(rows[15]["Operation"], "hard reset");
    sent = traced({"IO_UNIT_CONTROL"});
    // Unlike "set state", a reset of pall is sent and reported for each PHY, in ascending order.
    // The blank searched for after the number tells phy=1 from phy=10.
    ASSERT_EQ(sent.size(), 16u);
    for (std::size_t i = 0; i < sent.size(); ++i)
        EXPECT_NE(sent[i].find("operation=0x07 phy=" + std::to_string(i) + " "), std::string::npos) << sent[i];

    r = run({"/c2/p5", "reset", "J"}, phyMachine());
    ASSERT_EQ(r.exitStatus, 0);
    EXPECT_EQ(document(r)["Response Data"]["Phy Info"][0]["Operation"], "reset");
    sent = traced({"IO_UNIT_CONTROL"});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("operation=0x06 phy=5"), std::string::npos);
}

TEST_F(HbaPhy, CompareLinkspeedAgainstTheNegotiatedRate)
{
    const struct {
        const char* phys;
        const char* speed;
        int exit;
        // Tells the two kinds of "not passed" apart. "Failed" is a completed comparison with exit
        // status 0 and a row; null means that the command was turned down with 255 and gives no
        // response data.
        const char* result; // null: refused
        const char* description;
    } cases[] = {
        {"/c2/p0", "linkspeed=2", 0, "Passed", "None"},     // 6 Gbps
        {"/c2/p1", "linkspeed=2", 0, "Failed", "None"},     // 12 Gbps
        {"/c2/p1", "linkspeed=3", 0, "Passed", "None"},
        {"/c2/p2", "linkspeed=256", 0, "Passed", "None"},   // 0: Link Down
        {"/c2/p0", "linkspeed=4", 255, nullptr, "Test Link State Failed."},
        {"/c2/pall", "linkspeed=2", 255, nullptr, "Unsupported Command."},
    };
    for (const auto& c : cases) {
        test::RunResult r = run({c.phys, "compare", c.speed, "J"}, phyMachine());
        EXPECT_EQ(r.exitStatus, c.exit) << c.phys << " " << c.speed << r.out;
        Json doc = document(r);
        EXPECT_EQ(statusOf(doc)["Description"], c.description) << c.speed;
        if (c.result == nullptr) {
            EXPECT_FALSE(doc.contains("Response Data"));
            continue;
        }
        const Json rows = doc["Response Data"]["Test Link State"];
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(keysOf(rows[0]), (std::vector<std::string>{"PhyNo", "Link_Test"}));
        EXPECT_EQ(rows[0]["Link_Test"], c.result) << c.phys << " " << c.speed;
    }
    // With an invalid PHY in the list the valid one is named in the detailed status too, as a
    // "Success" with "-" for its message, instead of being left out as in the other commands.
    test::RunResult r = run({"/c2/p0,30", "compare", "linkspeed=2", "J"}, phyMachine());
    EXPECT_EQ(r.exitStatus, 255);
    const Json detail = statusOf(document(r))["Detailed Status"];
    ASSERT_EQ(detail.size(), 2u);
    EXPECT_EQ(detail[0], Json::parse(R"({"Phy": "/c2/p0", "Status": "Success", "ErrCd": 0, "ErrMsg": "-"})"));
    EXPECT_EQ(detail[1], Json::parse(R"({"Phy": "/c2/p30", "Status": "Failure", "ErrCd": 255, "ErrMsg": "Invalid phy"})"));
}

// Shows that a refusal comes before any request of the command itself. As every run sends start-up
// requests, the test cannot expect an empty trace and compares with a measured baseline instead.
TEST_F(HbaPhy, RefusedFormsSendNothing)
{
    const struct {
        std::vector<std::string> args;
        // The two texts differ in the capital of "Command": /c3 refuses changes with the capital,
        // /c2 refuses unknown forms without it.
        const char* text;
    } cases[] = {
        {{"/c3/p0", "set", "state=off", "J"}, "Un-supported Command"},
        {{"/c3/p0", "reset", "J"}, "Un-supported Command"},
        {{"/c3/p0", "reset", "hard", "J"}, "Un-supported Command"},
        {{"/c3/p0", "reset", "errorlog", "J"}, "Un-supported Command"},
        {{"/c2/p0", "show", "all", "J"}, "Un-supported command"},
        {{"/c2/p0", "set", "linkspeed=6", "J"}, "Un-supported command"},
    };
    // What a run sends before the processor on each HBA: discovery and the
    // library's start (show all is refused before any page is read). A
    // command that may change the HBA reads the answers its number rests on
    // once more first (PORT FACTS among them); the processor adds nothing.
    const auto notPortFacts = [this] { return traced({"mpi "}).size() - traced({"mpi ", "name=PORT_FACTS"}).size(); };
    std::map<std::string, std::pair<std::size_t, std::size_t>> base;
    // Measured per HBA, since the start-up requests need not be the same for both. The counts are
    // taken right after each run because the next one replaces the trace.
    for (const char* ctrl : {"/c2", "/c3"}) {
        run({std::string(ctrl) + "/p0", "show", "all", "J"}, phyMachine());
        base[ctrl] = {notPortFacts(), traced({"ext=0x10"}).size()};
    }
    for (const auto& c : cases) {
        // The first three characters of the path are the key. A case for another HBA needs an
        // entry in the loop above, as the map would otherwise create one with zero counts.
        const std::size_t before = base[c.args[0].substr(0, 3)].first;
        const std::size_t beforeIo0 = base[c.args[0].substr(0, 3)].second;
        test::RunResult r = run(c.args, phyMachine());
        EXPECT_EQ(r.exitStatus, 255) << c.args[0] << " " << c.args[1];
        Json doc = document(r);
        EXPECT_EQ(statusOf(doc)["Status"], "Failure");
        EXPECT_EQ(statusOf(doc)["Description"], c.text) << c.args[1];
        EXPECT_EQ(notPortFacts(), before) << c.args[1];
        EXPECT_EQ(traced({"ext=0x10"}).size(), beforeIo0) << c.args[1];
        EXPECT_TRUE(traced({"IO_UNIT_CONTROL"}).empty()) << c.args[1];
    }
}

} // namespace phy_test
} // namespace quovarn::hbacmd

#endif

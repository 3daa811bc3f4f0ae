// /cN show events, delete events, show eventcounters and delete
// eventcounters on the bundled machine's HBAs, run end to end: the events
// printed ahead of the document in pages of at most 32, the empty and the
// odd logs, the counters by name in bit order, the clears the next run
// shows, the failure rows and exit codes, and the refused forms.

#include "tests/hba_commands/BundledRun.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbacmd {
namespace itswevtcptest {

const std::vector<std::string> kSasNames = {
    "Power Performance Change Counter",          "SAS Device Status Change Event Counter",
    "SAS Discovery Event Counter",               "SAS Initiator Status Change Event Counter",
    "SAS Initiator Table Overflow Event Counter", "SAS Topology Change List Event Counter",
    "Enclosure Device Status Change Event Counter", "SAS Phy Event Counter",
    "SAS Discovery Error Event Counter"};
const std::vector<std::string> kPcieNames = {"PCIe Device Status Change Event Counter",
                                             "PCIe topology Change List Event Counter", "PCIe Link Event Counter"};

// The page 250 entries of a description: flags and counters by field name.
Json counterPage(const char* extType, unsigned flags, const std::vector<unsigned>& counters)
{
    Json fields = {{"EventCounterFlags", flags}};
    for (std::size_t i = 0; i < counters.size(); ++i)
        fields["EventCounter" + std::to_string(i)] = counters[i];
    return {{"extType", extType}, {"number", 250}, {"fields", fields}};
}

// The IT HBA's firmware log replaced by the given entries.
Json withLog(Json entries, int capacity = 64)
{
    Json m = Json::parse(std::ifstream(std::string(QUOVARN_SOURCE_DIR) + "/simulator/machines/default.json"));
    m["hbas"][0]["firmwareLog"] = {{"capacity", capacity}, {"entries", std::move(entries)}};
    return m;
}

class HbaEvents : public BundledRun {
protected:
    // A fresh run with a debug log of its own.
    test::RunResult fresh(std::vector<std::string> args, const Json& machine = bundledMachine())
    {
        std::remove(dir.file("quovarn.log").c_str());
        return run(std::move(args), machine);
    }
    // The next run on the state the last one saved.
    test::RunResult again(std::vector<std::string> args)
    {
        std::remove(dir.file("trace").c_str());
        std::remove(dir.file("quovarn.log").c_str());
        test::RunOptions o;
        o.args = std::move(args);
        o.env = {{"QUOVARN_SIM_MACHINE", dir.file("machine.json")},
                 {"QUOVARN_SIM_STATE", dir.file("state.json")},
                 {"QUOVARN_SIM_TRACE", dir.file("trace")}};
        o.cwd = dir.path();
        return test::runProgram(QUOVARN_SIM_BIN, o);
    }
    // What a J run printed ahead of its document, and the document.
    static std::string ahead(const test::RunResult& r) { return r.out.substr(0, r.out.find("{\n\"Controllers\"")); }
    static Json doc(const test::RunResult& r)
    {
        const std::size_t at = r.out.find("{\n\"Controllers\"");
        EXPECT_NE(at, std::string::npos) << r.out;
        return Json::parse(r.out.substr(at == std::string::npos ? 0 : at))["Controllers"].at(0);
    }
    // The debug log lines of the last run that hold the part.
    std::vector<std::string> logged(const std::string& part) const
    {
        std::vector<std::string> out;
        for (const std::string& line : test::splitLines(dir.read("quovarn.log"))) {
            const std::size_t at = line.find(part);
            if (at != std::string::npos)
                out.push_back(line.substr(at));
        }
        return out;
    }
    static Json counterMachine()
    {
        Json m = bundledMachine();
        hba(m, 2)["configPages"].push_back(counterPage("0x10", 0x0185, {11, 5, 22, 0, 0, 0, 0, 77, 88}));
        hba(m, 2)["configPages"].push_back(counterPage("0x1B", 0x0006, {9, 3, 4}));
        return m;
    }
    static std::vector<std::string> names(const Json& rows)
    {
        std::vector<std::string> v;
        for (const Json& row : rows)
            v.push_back(row["Ctrl_Prop"]);
        return v;
    }
    static std::vector<long> values(const Json& rows)
    {
        std::vector<long> v;
        for (const Json& row : rows)
            v.push_back(row["Value"]);
        return v;
    }
};

TEST_F(HbaEvents, SeventyEventsComeInPagesOf32PrintedAheadOfTheDocument)
{
    const Json m = withLog(Json::array({{{"generate", 70}, {"code", 30}, {"stamp", 1767225000000}, {"stampStep", 60000}}}), 80);
    test::RunResult r = fresh({"/c2", "show", "events", "J"}, m);
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_EQ(logged("Entering ITUtils::GetEvents"),
              (std::vector<std::string>{"Entering ITUtils::GetEvents dataSize=8200, seqNum=1",
                                        "Entering ITUtils::GetEvents dataSize=8200, seqNum=33",
                                        "Entering ITUtils::GetEvents dataSize=1544, seqNum=65"}));
    const std::string events = ahead(r);
    EXPECT_EQ(countOf(events, "\n\nseqNum: 0x"), 70u);
    EXPECT_EQ(events.find("\n\nseqNum: 0x00000001\nTime: Wed Dec 31 23:50:00 2025\n\nCode: 0x000000de\nClass: 1\n"
                          "Locale: 0x20\nEvent Description: NVRAM mismatch occurred\nEvent Data:\n===========\n"),
              0u)
        << events;
    EXPECT_LT(events.find("seqNum: 0x00000020\n"), events.find("seqNum: 0x00000021\n"));
    EXPECT_NE(events.find("seqNum: 0x00000046\nTime: Thu Jan  1 00:59:00 2026\n"), std::string::npos);
    EXPECT_EQ(events.find("seqNum: 0x00000047"), std::string::npos);
    Json d = doc(r);
    EXPECT_EQ(d["Command Status"]["Status"], "Success");
    EXPECT_EQ(d["Command Status"]["Description"], "None");
    EXPECT_FALSE(d.contains("Response Data"));

    // Text output: the same events, then the document.
    r = fresh({"/c2", "show", "events"}, m);
    ASSERT_EQ(r.exitStatus, 0);
    EXPECT_EQ(countOf(r.out, "\n\nseqNum: 0x"), 70u);
    EXPECT_LT(r.out.find("seqNum: 0x00000046"), r.out.find("CLI Version = "));
    EXPECT_NE(r.out.find("Status = Success\nDescription = None\n"), std::string::npos);
}

TEST_F(HbaEvents, EmptyLogsAndALogOfOneEvent)
{
    // No entries; and a log whose sequence wrapped, so that its newest
    // number lies below its oldest: no request for events, no endless walk.
    const Json wrapped = Json::array({{{"code", 30}, {"sequence", 65535}, {"stamp", 1767225000000}},
                                      {{"code", 30}, {"stamp", 1767225060000}}});
    for (const Json& entries : {Json::array(), wrapped}) {
        test::RunResult r = fresh({"/c2", "show", "events", "J"}, withLog(entries));
        ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
        EXPECT_EQ(ahead(r), "");
        Json d = doc(r);
        EXPECT_EQ(d["Command Status"]["Status"], "Success");
        EXPECT_EQ(d["Command Status"]["Description"], "No events logged");
        EXPECT_FALSE(d["Command Status"].contains("Detailed Status"));
    }
    EXPECT_TRUE(logged("Entering ITUtils::GetEvents").empty());

    // A log of one entry: its newest is its oldest, so nothing is asked
    // for or printed, in text and J.
    const Json one = withLog(Json::array({{{"code", 30}, {"sequence", 9}, {"stamp", 1767225000000}}}));
    test::RunResult r = fresh({"/c2", "show", "events"}, one);
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_TRUE(logged("Entering ITUtils::GetEvents").empty());
    EXPECT_EQ(countOf(r.out, "seqNum: "), 0u) << r.out;
    EXPECT_NE(r.out.find("Status = Success\nDescription = No events logged\n"), std::string::npos) << r.out;
    r = fresh({"/c2", "show", "events", "J"}, one);
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_EQ(ahead(r), "");
    EXPECT_EQ(doc(r)["Command Status"]["Description"], "No events logged");

    // Two entries: both printed, from one request for two records.
    r = fresh({"/c2", "show", "events"},
              withLog(Json::array({{{"code", 30}, {"sequence", 9}, {"stamp", 1767225000000}},
                                   {{"code", 30}, {"sequence", 10}, {"stamp", 1767225060000}}})));
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_EQ(logged("Entering ITUtils::GetEvents"),
              (std::vector<std::string>{"Entering ITUtils::GetEvents dataSize=520, seqNum=9"}));
    EXPECT_EQ(r.out.find("\n\nseqNum: 0x00000009\nTime: Wed Dec 31 23:50:00 2025\n"), 0u) << r.out;
    EXPECT_NE(r.out.find("\n\nseqNum: 0x0000000a\nTime: Wed Dec 31 23:51:00 2025\n"), std::string::npos) << r.out;
    EXPECT_EQ(countOf(r.out, "seqNum: "), 2u);
    EXPECT_NE(r.out.find("Status = Success\nDescription = None\n"), std::string::npos);
}

// The event times of both flavours in a zone with daylight saving (UTC+1,
// UTC+2 in summer): each flavour stamps an event in its local seconds
// (IT: UTC plus an hour under daylight saving; IR3: also less the zone's
// offset west of UTC), and the print takes a daylight-saving time one
// offset earlier. 12:00 UTC in July and in January.
TEST_F(HbaEvents, EventTimesInADaylightSavingZone)
{
    struct Case {
        int ctrl;
        const char* summer;
        const char* winter;
    };
    const Case cases[] = {{2, "Wed Jul  1 13:00:00 2026", "Thu Jan 15 12:00:00 2026"},
                          {3, "Wed Jul  1 14:00:00 2026", "Thu Jan 15 13:00:00 2026"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ctrl);
        Json m = bundledMachine();
        hba(m, c.ctrl)["firmwareLog"] = {{"capacity", 8},
                                         {"entries", Json::array({{{"code", 30}, {"sequence", 1}, {"stamp", 1782907200000}},
                                                                  {{"code", 30}, {"sequence", 2}, {"stamp", 1768478400000}}})}};
        dir.write("machine.json", m.dump());
        std::remove(dir.file("state.json").c_str());
        test::RunOptions o;
        o.args = {"/c" + std::to_string(c.ctrl), "show", "events"};
        o.env = {{"QUOVARN_SIM_MACHINE", dir.file("machine.json")},
                 {"QUOVARN_SIM_STATE", dir.file("state.json")},
                 {"TZ", "QST-1QDT,M3.5.0,M10.5.0/3"}};
        o.cwd = dir.path();
        const test::RunResult r = test::runProgram(QUOVARN_SIM_BIN, o);
        ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
        EXPECT_EQ(r.out.find(std::string("\n\nseqNum: 0x00000001\nTime: ") + c.summer + "\n\nCode: 0x000000de\n"), 0u)
            << r.out;
        EXPECT_NE(r.out.find(std::string("\n\nseqNum: 0x00000002\nTime: ") + c.winter + "\n\nCode: 0x000000de\n"),
                  std::string::npos)
            << r.out;
    }
}

// Request 7/1 asks for every class from -2 and every locale: the log's
// events of classes 0, 1 and 2 and of each locale the firmware codes give
// are all shown, in the log's order, in text and J.
TEST_F(HbaEvents, EveryClassAndLocaleOfTheLogIsShown)
{
    struct Event {
        int firmwareCode;
        const char* shown; // code, class and locale as printed
    };
    const std::vector<Event> common = {{1, "Code: 0x00000000\nClass: 0\nLocale: 0x20\n"},
                                       {2, "Code: 0x00000014\nClass: 2\nLocale: 0x20\n"},
                                       {30, "Code: 0x000000de\nClass: 1\nLocale: 0x20\n"},
                                       {27, "Code: 0x000000bd\nClass: 1\nLocale: 0x06\n"},
                                       {93, "Code: 0x0000012b\nClass: 0\nLocale: 0x02\n"}};
    for (int ctrl : {2, 3}) {
        SCOPED_TRACE(ctrl);
        std::vector<Event> events = common;
        if (ctrl == 3) {
            events.push_back({48, "Code: 0x00000030\nClass: 0\nLocale: 0x01\n"});
            events.push_back({26, "Code: 0x0000008b\nClass: 0\nLocale: 0x41\n"});
        }
        Json entries = Json::array();
        for (std::size_t i = 0; i < events.size(); ++i)
            entries.push_back({{"code", events[i].firmwareCode}, {"sequence", 100 + i}, {"stamp", 1767225000000}});
        Json m = bundledMachine();
        hba(m, ctrl)["firmwareLog"] = {{"capacity", 16}, {"entries", entries}};
        for (const bool json : {false, true}) {
            std::vector<std::string> args = {"/c" + std::to_string(ctrl), "show", "events"};
            if (json)
                args.push_back("J");
            test::RunResult r = fresh(args, m);
            ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
            const std::string printed = json ? ahead(r) : r.out;
            EXPECT_EQ(countOf(printed, "\n\nseqNum: 0x"), events.size()) << printed;
            std::size_t at = 0;
            for (const Event& e : events) {
                const std::size_t next = printed.find(e.shown, at);
                EXPECT_NE(next, std::string::npos) << e.firmwareCode << printed;
                if (next != std::string::npos)
                    at = next;
            }
            EXPECT_EQ(logged("Entering ITUtils::GetEvents"),
                      (std::vector<std::string>{"Entering ITUtils::GetEvents dataSize=" +
                                                std::to_string(8 + 256 * events.size()) + ", seqNum=100"}));
            if (json) {
                EXPECT_EQ(doc(r)["Command Status"]["Status"], "Success");
            }
        }
    }
}

TEST_F(HbaEvents, DeleteEventsClearsTheLogTheNextRunShowsEmpty)
{
    test::RunResult r = fresh({"/c2", "delete", "events", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    Json d = doc(r);
    EXPECT_EQ(d["Command Status"]["Status"], "Success");
    EXPECT_EQ(d["Command Status"]["Description"], "None");
    EXPECT_EQ(d["Response Data"].dump(),
              R"({"Controller Properties":[{"Ctrl":2,"Status":"Success","Method":"Delete Events","Value":"Delete Events"}]})");
    EXPECT_EQ(traced({"action=WRITE_CURRENT", "ext=0x14"}).size(), 1u);

    r = again({"/c2", "show", "events", "J"});
    ASSERT_EQ(r.exitStatus, 0);
    EXPECT_EQ(doc(r)["Command Status"]["Description"], "No events logged");

    // "del" is the same verb; the text form shows the one row.
    r = fresh({"/c2", "del", "events"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("Delete Events"), std::string::npos);
}

TEST_F(HbaEvents, AFailedEventReadIsTheShowEventsRow)
{
    Json m = bundledMachine();
    // The library's initialisation reads log page 0 four times for its own
    // event registration (a failure there leaves the IT flavour not
    // initialised); the command's read is the one refused.
    hba(m, 2)["faults"] =
        Json::array({{{"extPageType", 20}, {"pageNumber", 0}, {"iocStatus", "0x0008"}, {"skip", 4}}});
    test::RunResult r = fresh({"/c2", "show", "events", "J"}, m);
    EXPECT_EQ(r.exitStatus, 1) << r.out;
    Json s = doc(r)["Command Status"];
    EXPECT_EQ(s["Status"], "Failure");
    EXPECT_EQ(s["Description"], "None");
    EXPECT_EQ(s["Detailed Status"].dump(),
              R"([{"Ctrl":2,"Status":"Failed","Method":"Show Events","ErrMsg":"Invalid state.","ErrCd":16392}])");
}

TEST_F(HbaEvents, CountersByNameInBitOrderUnderBothArrays)
{
    test::RunResult r = fresh({"/c2", "show", "eventcounters", "J"}, counterMachine());
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    Json d = doc(r);
    EXPECT_EQ(d["Command Status"]["Status"], "Success");
    EXPECT_EQ(d["Command Status"]["Description"], "None");
    Json& data = d["Response Data"];
    EXPECT_EQ(keysOf(data), (std::vector<std::string>{"SAS Event Counters", "PCIe Event Counters"}));
    EXPECT_EQ(names(data["SAS Event Counters"]),
              (std::vector<std::string>{kSasNames[0], kSasNames[2], kSasNames[7], kSasNames[8]}));
    EXPECT_EQ(values(data["SAS Event Counters"]), (std::vector<long>{11, 22, 77, 88}));
    EXPECT_EQ(keysOf(data["SAS Event Counters"][0]), (std::vector<std::string>{"Ctrl_Prop", "Value"}));
    EXPECT_EQ(names(data["PCIe Event Counters"]), (std::vector<std::string>{kPcieNames[1], kPcieNames[2]}));
    EXPECT_EQ(values(data["PCIe Event Counters"]), (std::vector<long>{3, 4}));

    // Every name, each with its own counter; flags above the last counter
    // name nothing.
    Json all = bundledMachine();
    hba(all, 2)["configPages"].push_back(counterPage("0x10", 0xFFFF, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
    hba(all, 2)["configPages"].push_back(counterPage("0x1B", 0xFFFF, {101, 102, 103}));
    r = fresh({"/c2", "show", "eventcounters", "J"}, all);
    ASSERT_EQ(r.exitStatus, 0);
    EXPECT_EQ(names(doc(r)["Response Data"]["SAS Event Counters"]), kSasNames);
    EXPECT_EQ(values(doc(r)["Response Data"]["SAS Event Counters"]), (std::vector<long>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(names(doc(r)["Response Data"]["PCIe Event Counters"]), kPcieNames);
    EXPECT_EQ(values(doc(r)["Response Data"]["PCIe Event Counters"]), (std::vector<long>{101, 102, 103}));

    // The text form: both tables.
    r = fresh({"/c2", "show", "eventcounters"}, counterMachine());
    ASSERT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.out.find("SAS Event Counters :\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("SAS Discovery Error Event Counter    88 \n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("PCIe Link Event Counter                     4 \n"), std::string::npos) << r.out;
}

TEST_F(HbaEvents, TypeSelectsThePageAndClearFlagsGiveNoArray)
{
    test::RunResult r = fresh({"/c2", "show", "eventcounters", "type=pcie", "J"}, counterMachine());
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(keysOf(doc(r)["Response Data"]), (std::vector<std::string>{"PCIe Event Counters"}));
    EXPECT_TRUE(traced({"number=250 ext=0x10"}).empty());
    EXPECT_EQ(traced({"action=READ_CURRENT", "number=250 ext=0x1B"}).size(), 1u);

    r = fresh({"/c2", "show", "eventcounters", "type=sas", "J"}, counterMachine());
    ASSERT_EQ(r.exitStatus, 0);
    EXPECT_EQ(keysOf(doc(r)["Response Data"]), (std::vector<std::string>{"SAS Event Counters"}));
    EXPECT_TRUE(traced({"number=250 ext=0x1B"}).empty());

    // The bundled machine's pages have every flag clear.
    r = fresh({"/c2", "show", "eventcounters", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    Json d = doc(r);
    EXPECT_EQ(d["Command Status"]["Status"], "Success");
    EXPECT_FALSE(d.contains("Response Data"));
    EXPECT_EQ(traced({"action=READ_CURRENT", "number=250"}).size(), 2u);
}

TEST_F(HbaEvents, DeleteCountersSendsBothClearsAndTheNextRunShowsZeros)
{
    test::RunResult r = fresh({"/c2", "delete", "eventcounters", "J"}, counterMachine());
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_EQ(doc(r)["Response Data"].dump(),
              R"({"Controller Properties":[{"Ctrl":2,"Status":"Success","Method":"Delete Event Counters",)"
              R"("Value":"Delete Event Counters"}]})");
    const std::vector<std::string> clears = traced({"name=IO_UNIT_CONTROL"});
    ASSERT_EQ(clears.size(), 2u);
    EXPECT_NE(clears[0].find("operation=0x85 phy=0 iocstatus=0x0000"), std::string::npos) << clears[0];
    EXPECT_NE(clears[1].find("operation=0x86 phy=0 iocstatus=0x0000"), std::string::npos) << clears[1];

    r = again({"/c2", "show", "eventcounters", "J"});
    ASSERT_EQ(r.exitStatus, 0);
    Json data = doc(r)["Response Data"];
    EXPECT_EQ(names(data["SAS Event Counters"]).size(), 4u);
    EXPECT_EQ(values(data["SAS Event Counters"]), (std::vector<long>{0, 0, 0, 0}));
    EXPECT_EQ(values(data["PCIe Event Counters"]), (std::vector<long>{0, 0}));

    // type=sas clears the SAS counters only.
    r = fresh({"/c2", "delete", "eventcounters", "type=sas", "J"}, counterMachine());
    ASSERT_EQ(r.exitStatus, 0);
    ASSERT_EQ(traced({"name=IO_UNIT_CONTROL"}).size(), 1u);
    EXPECT_EQ(traced({"operation=0x85 phy=0"}).size(), 1u);
    r = again({"/c2", "show", "eventcounters", "J"});
    EXPECT_EQ(values(doc(r)["Response Data"]["SAS Event Counters"]), (std::vector<long>{0, 0, 0, 0}));
    EXPECT_EQ(values(doc(r)["Response Data"]["PCIe Event Counters"]), (std::vector<long>{3, 4}));
}

TEST_F(HbaEvents, AFailedSasStepIsReportedThoughThePcieStepSucceeds)
{
    // The SAS clear refused, the PCIe clear carried out.
    Json m = counterMachine();
    hba(m, 2)["faults"] = Json::array({{{"operation", "0x85"}, {"iocStatus", "0x0008"}}});
    test::RunResult r = fresh({"/c2", "delete", "eventcounters", "J"}, m);
    EXPECT_EQ(r.exitStatus, 1) << r.out;
    EXPECT_EQ(traced({"operation=0x86 phy=0 iocstatus=0x0000"}).size(), 1u);
    Json d = doc(r);
    EXPECT_EQ(d["Command Status"]["Status"], "Failure");
    EXPECT_EQ(d["Command Status"]["Detailed Status"].dump(),
              R"([{"Ctrl":2,"Status":"Failed","Method":"Delete Event Counters","ErrMsg":"Invalid state.","ErrCd":16392}])");
    EXPECT_FALSE(d.contains("Response Data"));
    EXPECT_EQ(logged("hxCtrlDeleteEventCounters failed").size(), 1u);
    r = again({"/c2", "show", "eventcounters", "J"});
    EXPECT_EQ(values(doc(r)["Response Data"]["SAS Event Counters"]), (std::vector<long>{11, 22, 77, 88}));
    EXPECT_EQ(values(doc(r)["Response Data"]["PCIe Event Counters"]), (std::vector<long>{0, 0}));

    // Without type= both pages are read and a page that cannot be read
    // fails the command, whichever of the two it is: the SAS page
    // unreadable gives the PCIe rows and the SAS page's failure; the other
    // way round, the SAS rows and the PCIe page's failure.
    m = counterMachine();
    hba(m, 2)["faults"] = Json::array({{{"extPageType", 16}, {"pageNumber", 250}, {"action", 1}, {"iocStatus", "0x0008"}}});
    r = fresh({"/c2", "show", "eventcounters", "J"}, m);
    EXPECT_EQ(r.exitStatus, 1) << r.out;
    d = doc(r);
    EXPECT_EQ(d["Command Status"]["Status"], "Failure");
    EXPECT_EQ(d["Command Status"]["Detailed Status"].dump(),
              R"([{"Ctrl":2,"Status":"Failed","Method":"Show Event Counters","ErrMsg":"Invalid state.","ErrCd":16392}])");
    EXPECT_EQ(keysOf(d["Response Data"]), (std::vector<std::string>{"PCIe Event Counters"}));
    EXPECT_EQ(traced({"action=READ_CURRENT", "number=250 ext=0x10", "iocstatus=0x0008"}).size(), 1u);
    EXPECT_EQ(traced({"action=READ_CURRENT", "number=250 ext=0x1B", "iocstatus=0x0000"}).size(), 1u);
    r = fresh({"/c2", "show", "eventcounters"}, m);
    EXPECT_EQ(r.exitStatus, 1) << r.out;
    EXPECT_NE(r.out.find("Status = Failure\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("SAS Event Counters :"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("PCIe Event Counters :"), std::string::npos) << r.out;

    m = counterMachine();
    hba(m, 2)["faults"] = Json::array({{{"extPageType", 27}, {"pageNumber", 250}, {"action", 1}, {"iocStatus", "0x0008"}}});
    r = fresh({"/c2", "show", "eventcounters", "J"}, m);
    EXPECT_EQ(r.exitStatus, 1) << r.out;
    d = doc(r);
    EXPECT_EQ(d["Command Status"]["Detailed Status"].dump(),
              R"([{"Ctrl":2,"Status":"Failed","Method":"Show Event Counters","ErrMsg":"Invalid state.","ErrCd":16392}])");
    EXPECT_EQ(keysOf(d["Response Data"]), (std::vector<std::string>{"SAS Event Counters"}));

    // A SAS page too short to hold its counters gives no rows.
    m = bundledMachine();
    hba(m, 2)["configPages"].push_back({{"extType", "0x10"},
                                        {"number", 250},
                                        {"length", 24},
                                        {"set", Json::array({{{"offset", 8}, {"width", 2}, {"value", 0x1FF}},
                                                             {{"offset", 12}, {"value", 5}}})}});
    r = fresh({"/c2", "show", "eventcounters", "type=sas", "J"}, m);
    EXPECT_EQ(r.exitStatus, 1) << r.out;
    d = doc(r);
    EXPECT_EQ(d["Command Status"]["Detailed Status"][0]["ErrCd"], 255); // -1 as the document prints it
    EXPECT_EQ(d["Command Status"]["Detailed Status"][0]["ErrMsg"], "Invalid data");
    EXPECT_FALSE(d.contains("Response Data"));
}

TEST_F(HbaEvents, RefusedFormsAndTheIr3Flavour)
{
    const std::vector<std::vector<std::string>> refused = {
        {"/c3", "show", "eventcounters"},
        {"/c3", "delete", "eventcounters"},
        {"/c2", "show", "events", "type=sincereboot"},
        {"/c2", "show", "events", "filter=warning"},
        {"/c2", "show", "eventloginfo"},
        {"/c2", "show", "pdfailevents", "file=pd.txt"},
    };
    for (std::vector<std::string> args : refused) {
        args.push_back("J");
        test::RunResult r = fresh(args);
        EXPECT_EQ(r.exitStatus, 255) << args[2] << " " << r.out;
        Json s = doc(r)["Command Status"];
        EXPECT_EQ(s["Status"], "Failure") << args[2];
        EXPECT_EQ(s["Description"], "Un-supported Command") << args[2];
        EXPECT_TRUE(traced({"name=IO_UNIT_CONTROL"}).empty());
        EXPECT_TRUE(traced({"number=250"}).empty());
    }

    // The IR3 flavour's log is served.
    test::RunResult r = fresh({"/c3", "show", "events", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(countOf(ahead(r), "\n\nseqNum: 0x"), 2u);
    EXPECT_EQ(doc(r)["Command Status"]["Controller"], 3);

    // pdfailevents without a file does nothing and succeeds.
    r = fresh({"/c2", "show", "pdfailevents", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(ahead(r), "");
    EXPECT_EQ(doc(r)["Command Status"]["Description"], "None");
    EXPECT_TRUE(logged("Entering ITUtils::GetEventSequenceInfo").empty());
}

} // namespace itswevtcptest
} // namespace quovarn::hbacmd

#endif

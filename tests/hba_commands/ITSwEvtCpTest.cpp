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

    // Newest and oldest equal: that one record is asked for and printed.
    test::RunResult r = fresh({"/c2", "show", "events"},
                              withLog(Json::array({{{"code", 30}, {"sequence", 9}, {"stamp", 1767225000000}}})));
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_EQ(logged("Entering ITUtils::GetEvents"),
              (std::vector<std::string>{"Entering ITUtils::GetEvents dataSize=264, seqNum=9"}));
    EXPECT_EQ(r.out.find("\n\nseqNum: 0x00000009\nTime: Wed Dec 31 23:50:00 2025\n"), 0u) << r.out;
    EXPECT_EQ(countOf(r.out, "seqNum: "), 1u);
    EXPECT_NE(r.out.find("Status = Success\nDescription = None\n"), std::string::npos);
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

    // The SAS page unreadable, the PCIe page read: the failure, with the
    // PCIe rows.
    m = counterMachine();
    hba(m, 2)["faults"] = Json::array({{{"extPageType", 16}, {"pageNumber", 250}, {"action", 1}, {"iocStatus", "0x0008"}}});
    r = fresh({"/c2", "show", "eventcounters", "J"}, m);
    EXPECT_EQ(r.exitStatus, 1) << r.out;
    d = doc(r);
    EXPECT_EQ(d["Command Status"]["Detailed Status"].dump(),
              R"([{"Ctrl":2,"Status":"Failed","Method":"Show Event Counters","ErrMsg":"Invalid state.","ErrCd":16392}])");
    EXPECT_EQ(keysOf(d["Response Data"]), (std::vector<std::string>{"PCIe Event Counters"}));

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

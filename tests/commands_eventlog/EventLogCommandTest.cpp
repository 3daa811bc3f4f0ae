// The event-log command's own sub-commands: the log's sequence numbers,
// clearing (which the next run sees), the refused event counters, and the
// response document of failures.

#include "tests/commands_eventlog/EventLogRun.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::RunResult;
using Json = nlohmann::ordered_json;

// Events 10 to 20; cleared at 12, shut down at 14, rebooted at 16.
const std::string kLog = "\"eventClearSeq\": 12, \"eventShutdownSeq\": 14, \"eventRebootSeq\": 16, "
                         "\"eventSeries\": [{\"first\": 10, \"count\": 11, \"code\": 10}]";

class EventLogCommand : public test::EventLogRun {
protected:
    static Json document(const RunResult& r) { return Json::parse(r.out)["Controllers"].at(0); }
};

TEST_F(EventLogCommand, EventLogInfoGivesTheFiveSequenceNumbers)
{
    describe(kLog);
    RunResult r = run({"/c0", "show", "eventloginfo", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Success");
    EXPECT_EQ(doc["Command Status"]["Description"], "None");
    EXPECT_EQ(doc["Response Data"], Json::parse(R"({"Newest Sequence Number": "0x00000014",
        "Oldest Sequence Number": "0x0000000a", "Clear Sequence Number": "0x0000000c",
        "Shutdown Sequence Number": "0x0000000e", "Reboot Sequence Number": "0x00000010",
        "Controller Properties": [{"Ctrl": 0, "Status": "Success", "Method": "EventLogInfo", "Value": "Events"}]})"));
    EXPECT_EQ(requests("0x01040100").size(), 1u);

    r = run({"/c0", "show", "eventloginfo"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.out.find("Newest Sequence Number = 0x00000014\nOldest Sequence Number = 0x0000000a\n"
                         "Clear Sequence Number = 0x0000000c\nShutdown Sequence Number = 0x0000000e\n"
                         "Reboot Sequence Number = 0x00000010\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("   0 Success EventLogInfo Events \n"), std::string::npos) << r.out;

    // The alternative wording: eight decimal digits.
    describe("\"oem\": 3, " + kLog);
    doc = document(run({"/c0", "show", "eventloginfo", "J"}));
    EXPECT_EQ(doc["Response Data"]["Newest Sequence Number"], "00000020");
    EXPECT_EQ(doc["Response Data"]["Oldest Sequence Number"], "00000010");
    EXPECT_EQ(doc["Response Data"]["Reboot Sequence Number"], "00000016");
}

TEST_F(EventLogCommand, DeleteEventsMovesTheClearNumberForLaterRuns)
{
    describe(kLog);
    RunResult r = run({"/c0", "delete", "events", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Response Data"],
              Json::parse(R"({"Controller Properties": [{"Ctrl": 0, "Status": "Success", "Method": "DeleteEvents",
                  "Value": "Events"}]})"));
    std::vector<std::string> clears = requests("0x01040200");
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_NE(clears[0].find("mbox=000000000000000000000000 len=0"), std::string::npos) << clears[0];

    EXPECT_EQ(document(run({"/c0", "show", "eventloginfo", "J"}))["Response Data"]["Clear Sequence Number"],
              "0x00000015");
    r = run({"/c0", "show", "events"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_TRUE(printedSequences(r.out).empty()) << r.out;
    EXPECT_TRUE(requests("0x01040300").empty());
    r = run({"/c0", "show", "events", "type=includedeleted"});
    EXPECT_EQ(printedSequences(r.out).size(), 11u);
}

TEST_F(EventLogCommand, EventCountersAreRefusedAndClearNothing)
{
    describe(kLog);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"/c0", "delete", "eventcounters", "J"},
          std::vector<std::string>{"/c0", "show", "eventcounters", "type=sas", "J"}}) {
        RunResult r = run(args);
        EXPECT_EQ(r.exitStatus, 255) << r.out;
        Json doc = document(r);
        EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
        EXPECT_EQ(doc["Command Status"]["Description"], "Un-supported Command");
        EXPECT_TRUE(requests("0x01040200").empty());
    }
}

TEST_F(EventLogCommand, FailuresGiveTheirRowAndCode)
{
    const struct {
        std::string fault;
        std::vector<std::string> args;
        std::string data;   // "Response Data"; empty: none
        std::string detail; // the failure row
        int exit;
    } cases[] = {
        {"{\"opcode\": \"0x01040100\", \"status\": 3}", {"/c0", "show", "eventloginfo", "J"},
         R"({"Controller Properties": []})",
         R"([{"Ctrl": 0, "Status": "Failed", "Method": "EventLogInfo", "ErrMsg": "GetEventLog failed", "ErrCd": 255}])",
         255},
        {"{\"opcode\": \"0x01040200\", \"status\": 3}", {"/c0", "delete", "events", "J"},
         R"({"Controller Properties": []})",
         R"([{"Ctrl": 0, "Status": "Failed", "Method": "DeleteEvents", "ErrMsg": "Delete Events failed", "ErrCd": 3}])",
         3},
        {"{\"opcode\": \"0x01040300\", \"status\": 4}", {"/c0", "show", "pdfailevents", "J"}, "",
         R"([{"Ctrl": 0, "Status": "Failed", "Method": "PDEventLog", "ErrMsg": "GetEventLog failed", "ErrCd": 4}])",
         25},
    };
    // The writers show a negative code as 255.
    for (const auto& c : cases) {
        describe("\"eventSeries\": [{\"first\": 1, \"count\": 3, \"code\": 543, \"locales\": [2]}], \"faults\": [" +
                 c.fault + "]");
        RunResult r = run(c.args);
        EXPECT_EQ(r.exitStatus, c.exit) << c.args[2];
        Json doc = document(r);
        EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
        EXPECT_EQ(doc["Command Status"]["Description"], "None");
        EXPECT_EQ(doc["Command Status"]["Detailed Status"], Json::parse(c.detail)) << c.args[2];
        if (c.data.empty())
            EXPECT_FALSE(doc.contains("Response Data")) << c.args[2];
        else
            EXPECT_EQ(doc["Response Data"], Json::parse(c.data)) << c.args[2];
    }
    // A failed list request ends the walk with its status; the document is text.
    describe("\"eventSeries\": [{\"first\": 1, \"count\": 3, \"code\": 10}], "
             "\"faults\": [{\"opcode\": \"0x01040300\", \"status\": 4}]");
    RunResult r = run({"/c0", "show", "events", "J"});
    EXPECT_EQ(r.exitStatus, 4);
    EXPECT_NE(r.out.find("Status = Failure\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nEvents = GETEVENTS\n"), std::string::npos);
}

} // namespace
} // namespace quovarn

#endif

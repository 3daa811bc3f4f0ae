// /cN/eX show status [extended]: the SES pages read, the element rows of
// both reports from their element bytes, the legend, the failure rows and
// pages whose counts and lengths do not fit what was read.

#include "tests/commands_enclosure/EnclMachine.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::Json;
using test::RunResult;

// Builds one element group. Each string holds the four status bytes of one element in hex, so
// 01000401 is 01, 00, 04, 01. Starting from an empty array keeps elements an array even when no
// string is given.
Json type(int code, std::vector<std::string> elements)
{
    Json t = {{"type", code}, {"elements", Json::array()}};
    for (const auto& e : elements)
        t["elements"].push_back(e);
    return t;
}

class EnclStatus : public test::EnclMachine {
protected:
    // Adds to the enclosures already in ctrl, so a test that wants to start over first sets the
    // list to an empty array. The groups keep their order.
    void enclosure(const std::vector<Json>& list, int id = 252, int connector = 0)
    {
        Json types = Json::array();
        for (const Json& t : list)
            types.push_back(t);
        // The slots member stays 4 whatever the groups hold. The slot rows follow the elements
        // instead: eleven elements give eleven rows in the plain report test.
        ctrl["enclosures"].push_back({{"deviceId", id},
                                      {"slots", 4},
                                      {"type", 2},
                                      {"connector", connector},
                                      {"sasAddress", "0x500605b000e0003e"},
                                      {"ses", {{"logicalId", "0x500605b000e000ff"}, {"types", types}}}});
    }
    // Returns one enclosure's part of the J document. The title ends in a blank because the key
    // does, and the lookup would miss without it.
    Json section(const std::vector<std::string>& args, const std::string& title = "Enclosure /c0/e252 ")
    {
        std::vector<std::string> a = args;
        a.push_back("J");
        RunResult r = runCmd(a);
        EXPECT_EQ(r.exitStatus, 0) << r.out;
        return document(r)["Response Data"][title];
    }
};

TEST_F(EnclStatus, ReadsPagesOneAndTwoFromTheSesTarget)
{
    enclosure({type(2, {"01000000"})});
    RunResult r = runCmd({"/c0/e252", "show", "status"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    // The prefix stops before the page code, so it matches the requests for both pages and the
    // count of 2 covers them together.
    const auto pages = traceWith("cdb=1c01");
    ASSERT_EQ(pages.size(), 2u);
    // The fourth and fifth cdb bytes are the allocation length: 03f0 is 1008 for page 1 and 0800
    // is 2048 for page 2, the same as the len fields. Page 1 has to be read first, as it describes
    // the elements whose status page 2 holds.
    EXPECT_NE(pages[0].find("frame=4 target=252 cdb=1c010103f000 len=1008 dir=read status=0x00"), std::string::npos)
        << pages[0];
    EXPECT_NE(pages[1].find("frame=4 target=252 cdb=1c0102080000 len=2048 dir=read status=0x00"), std::string::npos)
        << pages[1];
    // The two blanks before the colon are the title's own trailing blank and the one that comes
    // before every section's colon here.
    EXPECT_NE(r.out.find("Enclosure /c0/e252  :\n===================\n\nPower Supply Info :\n=================\n\n"
                         "--------------------------\n"
                         "Power Supply State Status \n"
                         "--------------------------\n"
                         "           0 OK    OK     \n"
                         "--------------------------\n\n\n"
                         "Slot=Slot Index | Temperature=Temperature in Degree Celsius\n"),
              std::string::npos)
        << r.out;
}

TEST_F(EnclStatus, PlainReportRowsFromTheElementBytes)
{
    // The alarm bytes also check which text wins: 42 includes the 40 that alone reads Alarm Muted,
    // yet its row must show the critical sound text. An alarm with neither has no State member.
    enclosure({type(23, {"00000000", "01000000", "02000000", "03000000", "04000000", "05000000", "06000000",
                         "07000000", "08000000", "09000000", "0F000000"}),
               type(2, {"01000401", "01000000", "02000010", "01000800"}),
               type(3, {"01000001", "01000004", "01000007", "01000002"}),
               type(4, {"01002D00", "01000000"}),
               type(6, {"01000040", "01000042", "01000000"}),
               type(7, {"01000100", "01000000"})});
    const Json s = section({"/c0/e252", "show", "status"});
    EXPECT_EQ(keys(s), (std::vector<std::string>{"Slot Info", "Power Supply Info", "Fan Info",
                                                 "Temperature Sensor Info", "Alarm Info", "SIM Info"}));
    std::vector<std::string> states;
    for (const Json& row : s["Slot Info"])
        states.push_back(row["Status"]);
    // The first byte selects the text. 00 to 08 each have their own, while 09 and 0F both read
    // INVALID STATUS VALUE.
    EXPECT_EQ(states, (std::vector<std::string>{"Unsupported", "OK", "Critical", "Non Critical", "Unrecoverable",
                                                "Missing", "Unknown", "Not Available", "No access allowed",
                                                "INVALID STATUS VALUE", "INVALID STATUS VALUE"}));
    EXPECT_EQ(s["Slot Info"][1], Json::parse(R"({"Slot": 1, "Status": "OK"})"));
    // State comes from the last two bytes and Status from the first. 04 in the third byte is under
    // voltage, 08 is over voltage, and 10 in the last byte is a device that is off. Without such a
    // bit the plain report prints State OK.
    EXPECT_EQ(s["Power Supply Info"], Json::parse(R"([
        {"Power Supply": 0, "State": "DC Under Voltage", "Status": "OK"},
        {"Power Supply": 1, "State": "OK", "Status": "OK"},
        {"Power Supply": 2, "State": "Device is Off", "Status": "Critical"},
        {"Power Supply": 3, "State": "DC Over Voltage", "Status": "OK"}])"));
    // The speed code is in the last byte: 1 is low, 4 medium and 7 high. Code 2 has no text here,
    // so the Fan Speed member is left out.
    EXPECT_EQ(s["Fan Info"], Json::parse(R"([
        {"Fan": 0, "Fan Speed": "Low Speed", "Status": "OK"},
        {"Fan": 1, "Fan Speed": "Medium Speed", "Status": "OK"},
        {"Fan": 2, "Fan Speed": "High Speed", "Status": "OK"},
        {"Fan": 3, "Status": "OK"}])"));
    // The third byte is the temperature plus 20: 2D is 45, which gives 25 degrees.
    EXPECT_EQ(s["Temperature Sensor Info"], Json::parse(R"([
        {"Temperature Sensor": 0, "Temperature": 25, "Status": "OK"},
        {"Temperature Sensor": 1, "Temperature": 255, "Status": "OK"}])"));
    // -20 degrees: the document writers print every negative number as 255.
    EXPECT_EQ(s["Alarm Info"], Json::parse(R"([
        {"Alarm": 0, "Status": "OK", "State": "Alarm Muted"},
        {"Alarm": 1, "Status": "OK", "State": "Critical Sound if Alarm Not Muted"},
        {"Alarm": 2, "Status": "OK"}])"));
    // 01 in the third byte gives Report Set Yes; without it the member is missing and does not
    // read No.
    EXPECT_EQ(s["SIM Info"], Json::parse(R"([
        {"SIM Module": 0, "Status": "OK", "Report Set": "Yes"},
        {"SIM Module": 1, "Status": "OK"}])"));
}

TEST_F(EnclStatus, DeviceSlotsListedAfterArrayDeviceSlotsStand)
{
    // Both groups describe slots, and the later one replaces the earlier: the two OK elements of
    // type 23 vanish, and the three of type 1 give rows numbered from 0.
    enclosure({type(23, {"01000000", "01000000"}), type(1, {"02000000", "05000000", "03000000"})});
    const Json s = section({"/c0/e252", "show", "status"});
    EXPECT_EQ(s["Slot Info"], Json::parse(R"([{"Slot": 0, "Status": "Critical"}, {"Slot": 1, "Status": "Missing"},
        {"Slot": 2, "Status": "Non Critical"}])"));
}

TEST_F(EnclStatus, ExtendedReportSectionsAndRules)
{
    enclosure({type(23, {"01000000", "01000000"}),
               type(18, {"010201F4", "0101FF9C", "01000000"}),
               type(2, {"01000000", "01000401"}),
               type(3, {"01000002"}),
               type(4, {"01002D00"}),
               type(14, {"01000000"}),
               type(5, {"03000000"}),
               type(6, {"01000000"}),
               type(7, {"01000000"}),
               type(8, {"05000000"}),
               type(25, {"01000000"})});
    const Json s = section({"/c0/e252", "show", "status", "extended"});
    // Eleven groups go in and nine sections come out: types 23 and 25 have none in this report.
    // Type 7, which the plain report lists as SIM Info, appears as SES Ctrl Elec Info.
    EXPECT_EQ(keys(s), (std::vector<std::string>{"Voltage Sensor Info", "Power Supply Info", "Fan Info",
                                                 "Temperature Sensor Info", "Chassis Info", "Door Lock Info",
                                                 "Alarm Info", "SES Ctrl Elec Info", "SCC Ctrl Elec Info"}));
    // The last two bytes are a signed count of 10 mV: 01F4 is 500, so 5000, and FF9C is -100, so
    // -1000. The value is text, which keeps the minus sign. The raw string needs the delimiter J
    // because the key's closing bracket and quote would otherwise end it.
    EXPECT_EQ(s["Voltage Sensor Info"], Json::parse(R"J([
        {"Voltage Sensor": 0, "State": "Crit Over", "Status": "OK", "Voltage(in mV)": "5000"},
        {"Voltage Sensor": 1, "State": "Crit Under", "Status": "OK", "Voltage(in mV)": "-1000"},
        {"Voltage Sensor": 2, "Status": "OK", "Voltage(in mV)": "0"}])J"));
    // Unlike the plain report, this one leaves State out when there is nothing to tell, instead of
    // printing OK.
    EXPECT_EQ(s["Power Supply Info"], Json::parse(R"([{"Power Supply": 0, "Status": "OK"},
        {"Power Supply": 1, "State": "DC Under Voltage", "Status": "OK"}])"));
    EXPECT_EQ(s["Fan Info"], Json::parse(R"([{"Fan": 0, "Status": "OK"}])"));
    EXPECT_EQ(s["Temperature Sensor Info"][0]["Temperature"], 25);
    EXPECT_EQ(s["Door Lock Info"], Json::parse(R"([{"Door Lock": 0, "Status": "Non Critical"}])"));
    // The key has a trailing blank in the extended report but none in the plain one.
    EXPECT_EQ(s["Alarm Info"], Json::parse(R"([{"Alarm ": 0, "Status": "OK"}])"));
    EXPECT_EQ(s["SCC Ctrl Elec Info"], Json::parse(R"([{"SCC Ctrl Elec": 0, "Status": "Missing"}])"));
}

TEST_F(EnclStatus, LegendOnlyWhenEveryEnclosureSucceeded)
{
    enclosure({type(2, {"01000000"})});
    // Connector 255 is what makes enclosure 8 fail; its element group is the same as that of 252.
    enclosure({type(2, {"01000000"})}, 8, 255);
    RunResult r = runCmd({"/c0/eall", "show", "status", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
    EXPECT_EQ(doc["Command Status"]["Detailed Status"],
              Json::parse(R"([{"Ctrl": 0, "EID": 8, "Status": "Failed", "ErrCd": 255,
                               "ErrMsg": "Invalid command for requested device type"}])"));
    EXPECT_EQ(keys(doc["Response Data"]), (std::vector<std::string>{"Enclosure /c0/e252 "}));
    r = runCmd({"/c0/eall", "show", "status"});
    EXPECT_EQ(r.out.find("Slot=Slot Index"), std::string::npos) << r.out;

    ctrl["oem"] = 3;
    // Enclosure 8 is still in the list but is not asked for, so the legend is back: it depends on
    // the enclosures the command names.
    r = runCmd({"/c0/e252", "show", "status"});
    EXPECT_NE(r.out.find("Slot=Bay Index | Temperature=Temperature in Degree Celsius\n"), std::string::npos) << r.out;
}

TEST_F(EnclStatus, RefusedOnOemCodeTwoWithoutARequest)
{
    enclosure({type(2, {"01000000"})});
    ctrl["oem"] = 2;
    RunResult r = runCmd({"/c0/e252", "show", "status", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Unsupported command");
    // The search covers a read of either page, so the refusal must come before the first request
    // is sent.
    EXPECT_TRUE(traceWith("cdb=1c").empty());
    // The other forms still run.
    r = runCmd({"/c0/e252", "show", "J"});
    EXPECT_EQ(document(r)["Command Status"]["Status"], "Success");
}

TEST_F(EnclStatus, FailuresOfThePagesAndEmptyReports)
{
    // No element at all.
    enclosure({});
    RunResult r = runCmd({"/c0/e252", "show", "status", "J"});
    EXPECT_EQ(r.exitStatus, 0);
    // Even the plain report uses this message, which speaks of the extended status.
    EXPECT_EQ(document(r)["Command Status"]["Detailed Status"][0]["ErrMsg"],
              "Could not retrieve Extended enclosure status.");

    // A device id above 255 is addressed by its low byte: 300 reaches target 44, which answers nothing.
    ctrl["enclosures"] = Json::array();
    enclosure({type(2, {"01000000"})}, 300);
    r = runCmd({"/c0/e300", "show", "status", "J"});
    // The failed page read is the command's result.
    EXPECT_EQ(r.exitStatus, 0xC);
    // The text names the full id 300 although the request went to 300 - 256 = 44, and its line end
    // is part of the description. The exit status is the 0xC of the failed read, not 0 as with an
    // enclosure that has no elements.
    EXPECT_EQ(document(r)["Command Status"]["Description"],
              "Receive Diagnostic for page code 1 failed!!! Encl Dev Id 300, rval 0xC\n");
    // One request in all: once page 1 has failed, page 2 is not asked for.
    ASSERT_EQ(traceWith("cdb=1c").size(), 1u);
    // The blank after 44 keeps a longer number such as 440 from matching.
    EXPECT_NE(traceWith("cdb=1c")[0].find("target=44 "), std::string::npos);
}

TEST_F(EnclStatus, PagesThatDoNotFitWhatWasRead)
{
    // A descriptor shorter than the standard one: no element is located.
    enclosure({type(2, {"01000000"})});
    ctrl["enclosures"][0]["ses"]["descriptorLength"] = 20;
    RunResult r = runCmd({"/c0/e252", "show", "status", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_EQ(document(r)["Command Status"]["Detailed Status"][0]["ErrMsg"],
              "Could not retrieve Extended enclosure status.");

    // Counts whose entries do not fit the 2048-byte record: every row from a zero entry.
    ctrl["enclosures"] = Json::array();
    // Counts are given without element bytes. Three groups of 200 make 600 elements, which at four
    // bytes each need 2400 bytes, more than 2048.
    enclosure({Json{{"type", 23}, {"count", 200}}, Json{{"type", 2}, {"count", 200}}, Json{{"type", 3}, {"count", 200}}});
    const Json s = section({"/c0/e252", "show", "status"});
    ASSERT_EQ(s["Power Supply Info"].size(), 200u);
    // Row 199 is the last of 200, so the rows run to the full count. A zero first byte reads
    // Unsupported, and zero state bytes read OK.
    EXPECT_EQ(s["Power Supply Info"][199], Json::parse(R"({"Power Supply": 199, "State": "OK", "Status": "Unsupported"})"));
    EXPECT_TRUE(traceWith("cdb=1c0102").empty()); // the status page is not read then
    const Json ex = section({"/c0/e252", "show", "status", "extended"});
    EXPECT_EQ(ex["Fan Info"][199], Json::parse(R"({"Fan": 199, "Status": "Unsupported"})"));
}

} // namespace
} // namespace quovarn

#endif

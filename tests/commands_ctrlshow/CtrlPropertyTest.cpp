// /cN show <property> on small simulated machines: the rows of the property
// keywords in text and JSON, their refusals and failures, the composite
// displays, and the requests each sends.

#include "tests/driver/SimMachineRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::RunResult;
using nlohmann::ordered_json;

// Runs /c0 show with one or more property keywords on a simulated controller and checks the
// printed result together with the requests that produced it. Each test passes show() a fragment
// of JSON members describing the controller; the output then goes through document(), rows(),
// detailed() and pairs() for JSON, or has() for text, and sent() counts requests in the trace.
// Values are expected under Response Data. Refusals and failures usually land in Detailed Status,
// either as a plain label and value or as a longer row with an error text and code. The exit
// status is checked apart from the printed status, because the two can disagree.
class CtrlProperty : public test::SimMachineRun {
protected:
    // The members are spliced into the controller's JSON object, so they must be a comma-separated
    // list without outer braces; an empty string leaves the defaults. The J that selects JSON goes
    // last, after the keywords.
    RunResult show(const std::string& members, std::vector<std::string> words, bool json = true)
    {
        std::vector<std::string> args = {"/c0", "show"};
        args.insert(args.end(), words.begin(), words.end());
        if (json)
            args.push_back("J");
        return run({test::simController(0, "0000:03:00.0", members)}, args);
    }
    // Parsing throws if anything but one JSON text was printed, so these helpers suit runs made
    // with J. A missing Controllers array throws as well.
    static ordered_json document(const RunResult& r) { return ordered_json::parse(r.out)["Controllers"].at(0); }
    // The document is a temporary that is not const, so a missing section comes back as null
    // instead of failing. Tests that care about absence therefore check contains() on the document
    // itself.
    static ordered_json rows(const RunResult& r) { return document(r)["Response Data"]["Controller Properties"]; }
    static ordered_json detailed(const RunResult& r) { return document(r)["Command Status"]["Detailed Status"]; }
    // The (label, value) pairs of a rows array.
    static std::vector<std::pair<std::string, std::string>> pairs(const ordered_json& rows)
    {
        std::vector<std::pair<std::string, std::string>> v;
        for (const auto& row : rows)
            v.emplace_back(row.at("Ctrl_Prop").get<std::string>(),
                           row.at("Value").is_string() ? row.at("Value").get<std::string>() : row.at("Value").dump());
        return v;
    }
    // The space after the opcode makes the match cover the whole field, and each matching line
    // adds one. Call it before the next show(), while the trace belongs to the run being checked.
    size_t sent(const std::string& opcode) const
    {
        size_t n = 0;
        for (const auto& line : cvfLines())
            n += line.find("opcode=" + opcode + " ") != std::string::npos;
        return n;
    }
    bool has(const RunResult& r, const std::string& text) const { return r.out.find(text) != std::string::npos; }
};

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The rebuild rate stands first here while the test below asks for ccrate first, so the order of
// the rows can only come from the command line.
const char* const kProps = "\"propertyFields\": {\"rebuildRate\": 30, \"ccRate\": 45}";

TEST_F(CtrlProperty, TwoOptionsGiveTwoRowsInOptionOrder)
{
    RunResult r = show(kProps, {"ccrate", "rebuildrate"});
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_EQ(document(r)["Command Status"]["Status"], "Success");
    EXPECT_FALSE(document(r)["Command Status"].contains("Detailed Status"));
    // Comparing the dump fixes the order of the keys and the string type of the percentages, which
    // pairs() would hide.
    EXPECT_EQ(rows(r).dump(), R"([{"Ctrl_Prop":"CC Rate","Value":"45%"},{"Ctrl_Prop":"Rebuildrate","Value":"30%"}])");
    // One read of the controller properties serves both keywords.
    EXPECT_EQ(sent("0x01020100"), 1u) << dir.read("trace");

    RunResult text = show(kProps, {"rebuildrate"}, false);
    EXPECT_EQ(text.exitStatus, 0);
    EXPECT_TRUE(has(text, "Status = Success\nDescription = None\n")) << text.out;
    EXPECT_TRUE(has(text, "\nController Properties :\n=====================\n")) << text.out;
    EXPECT_TRUE(has(text, "Ctrl_Prop   Value \n------------------\nRebuildrate 30%   \n")) << text.out;
}

TEST_F(CtrlProperty, ValueMappingsOfSingleRows)
{
    // Some fields are stored as the opposite of what is shown: disableOnlineCtrlReset 0 prints ON
    // and 1 prints OFF. autoRbld is no plain boolean, as 1 is OFF and 2 is ON. For spin down at
    // shutdown, 5 is 4 + 1 and names two drive kinds, while 224 is 128 + 64 + 32, bits without a
    // name, and prints None. OEM value 3 changes labels but not values.
    const struct {
        const char* members;
        const char* keyword;
        const char* label;
        const char* value;
    } cases[] = {
        {"\"propertyFields\": {\"disableOnlineCtrlReset\": 0}", "ocr", "Online Controller Reset", "ON"},
        {"\"info\": {\"adpOp2Jbod\": 1}, \"propertyFields\": {\"enableJBOD\": 1}", "jbod", "JBOD", "ON"},
        {"\"propertyFields\": {\"disableOnlineCtrlReset\": 1}", "ocr", "Online Controller Reset", "OFF"},
        {"\"propertyFields\": {\"autoRbld\": 1}", "autorebuild", "AutoRebuild", "OFF"},
        {"\"propertyFields\": {\"autoRbld\": 2}", "autorebuild", "AutoRebuild", "ON"},
        {"\"propertyFields\": {\"loadBalanceOff\": 2}", "loadbalancemode", "Load Balance", ""},
        {"\"propertyFields\": {\"coercionMode\": 2}", "coercion", "Coercion Mode", "1GB"},
        {"\"propertyFields\": {\"eccBucketLeakRate\": 1440}", "eccbucketleakrate", "EccBucketLeakRate", "1440 min"},
        {"\"propertyFields\": {\"restoreHotSpareOnInsert\": 1}", "restorehotspare", "restoreHot SpareOnInsertion", "ON"},
        {"\"oem\": 3, \"propertyFields\": {\"restoreHotSpareOnInsert\": 1}", "restorehotspare", "restoreSpareOnInsertion",
         "ON"},
        {"\"oem\": 3, \"propertyFields\": {\"reconRate\": 20}", "migraterate", "TransRate", "20%"},
        {"\"propertyFields\": {\"reconRate\": 20}", "migraterate", "ReconRate", "20%"},
        {"\"info\": {\"adpOp5PdSpindownAtShutdown\": 1, \"adpOp5ExtCtrlProperty\": 1}, \"propertyFields\": {\"enablePdSpindownAtShutdown\": 5}",
         "pdspindownatshutdown", "Spin Down PDs At Shutdown", "SATA HDDs, SATA SSDs"},
        {"\"info\": {\"adpOp5PdSpindownAtShutdown\": 1, \"adpOp5ExtCtrlProperty\": 1}, \"propertyFields\": {\"enablePdSpindownAtShutdown\": 224}",
         "pdspindownatshutdown", "Spin Down PDs At Shutdown", "None"},
        {"\"info\": {\"hwTempSensorRoc\": 0, \"hwTempSensorCtrl\": 1, \"ctrlTemperature\": 41}", "temperature",
         "Ctrl temperature(Degree Celsius)", "41"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keyword) + " " + c.members);
        RunResult r = show(c.members, {c.keyword});
        ASSERT_EQ(r.exitStatus, 0) << r.out;
        // The comparison is with a list of one pair, so an additional row fails the case just as a
        // wrong value does.
        EXPECT_EQ(pairs(rows(r)), (Pairs{{c.label, c.value}}));
    }
}

// A refusal on its own prints Failure but still exits with 0, and its row has just the label and
// the reason. The same refusal after a failed keyword takes the long failure row, as the last part
// shows.
TEST_F(CtrlProperty, ARefusalIsAValueRowInDetailedStatus)
{
    const char* noJbod = "\"info\": {\"adpOp2Jbod\": 0}";
    RunResult r = show(noJbod, {"jbod"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(document(r)["Command Status"]["Status"], "Failure");
    EXPECT_EQ(detailed(r).dump(), R"([{"Ctrl_Prop":"JBOD","Value":"Controller does not support JBOD"}])");
    EXPECT_FALSE(document(r).contains("Response Data"));
    // The refusal is told from the controller information alone.
    EXPECT_EQ(sent("0x01020100"), 0u);

    RunResult text = show(noJbod, {"jbod"}, false);
    EXPECT_TRUE(has(text, "Status = Failure\n")) << text.out;
    EXPECT_TRUE(has(text, "JBOD      Controller does not support JBOD \n")) << text.out;

    // After a failed keyword the refusal carries that keyword's code.
    const std::string failing = std::string(noJbod) +
                                ", \"faults\": [{\"opcode\": \"0x01020100\", \"status\": 3}]";
    r = show(failing, {"rebuildrate", "jbod"});
    EXPECT_EQ(detailed(r).dump(),
              R"([{"Ctrl":0,"Status":"Failed","Ctrl_Prop":"Rebuildrate","Value":"-","ErrMsg":"getRebuildRate failed","ErrCd":3},)"
              R"({"Ctrl":0,"Status":"Failed","Ctrl_Prop":"JBOD","Value":"-","ErrMsg":"Controller does not support JBOD","ErrCd":3}])");
    EXPECT_EQ(r.exitStatus, 3);
}

TEST_F(CtrlProperty, AFailedFirstOptionAndASucceedingSecond)
{
    // The fault touches just the request behind directpdmapping. Its failure goes to Detailed
    // Status while the rebuild rate is still printed under Response Data, so one document can
    // carry both sections, with an overall status of Failure.
    RunResult r = show(R"("faults": [{"opcode": "0x010E0201", "status": 4}], "propertyFields": {"rebuildRate": 30})",
                       {"directpdmapping", "rebuildrate"});
    EXPECT_EQ(document(r)["Command Status"]["Status"], "Failure");
    EXPECT_EQ(detailed(r).dump(),
              R"([{"Ctrl":0,"Status":"Failed","Ctrl_Prop":"Directpdmapping","Value":"-","ErrMsg":"Failed to get data on Controller","ErrCd":4}])");
    EXPECT_EQ(pairs(rows(r)), (Pairs{{"Rebuildrate", "30%"}}));
    EXPECT_EQ(r.exitStatus, 0); // the last keyword's result
}

// The words securitykey and keyid together form one option and give one row. The row carries ErrCd
// 255 although the command exits with 0, so the code in the row must not be taken for the exit
// status.
TEST_F(CtrlProperty, KeyIdWithSecurityDisabledTakesTheFailureShape)
{
    RunResult r = show("\"info\": {\"adpOpSecurity\": 0}", {"securitykey", "keyid"});
    EXPECT_EQ(document(r)["Command Status"]["Status"], "Failure");
    EXPECT_EQ(detailed(r).dump(),
              R"([{"Ctrl":0,"Status":"Failed","Ctrl_Prop":"KeyID","Value":"-","ErrMsg":"Security is disabled.","ErrCd":255}])");
    EXPECT_EQ(r.exitStatus, 0);

    RunResult text = show("\"info\": {\"adpOpSecurity\": 0}", {"securitykey", "keyid"}, false);
    EXPECT_TRUE(has(text, "Security is disabled.")) << text.out;
    EXPECT_TRUE(has(text, "\nDetailed Status :\n")) << text.out;
}

TEST_F(CtrlProperty, CopyBackRows)
{
    // copyBackOff is shown inverted, so 0 prints ON, while the two smart copy back fields are
    // shown as stored: 1 is ON and 0 is OFF.
    RunResult r = show(R"("propertyFields": {"copyBackOff": 0, "ssdSmartCopyBack": 1, "smartCopyBack": 0})", {"copyback"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(pairs(rows(r)), (Pairs{{"Copy Back", "ON"}, {"SSDSMARTerEnabled", "ON"}, {"SMARTerEnabled", "OFF"}}));

    // Just copyBackOff is given here; the other two rows are printed all the same, as OFF.
    RunResult text = show(R"("propertyFields": {"copyBackOff": 1})", {"copyback"}, false);
    EXPECT_TRUE(has(text, "Copy Back         OFF   \nSSDSMARTerEnabled OFF   \nSMARTerEnabled    OFF   \n")) << text.out;

    // A first read that fails is the only row.
    r = show(R"("faults": [{"opcode": "0x01020100", "status": 3}])", {"copyback"});
    EXPECT_FALSE(document(r).contains("Response Data"));
    EXPECT_EQ(detailed(r).dump(),
              R"([{"Ctrl":0,"Status":"Failed","Ctrl_Prop":"Copy Back","Value":"-","ErrMsg":"getCopyBackState failed","ErrCd":3}])");
}

TEST_F(CtrlProperty, PatrolReadRows)
{
    // The delay is in seconds: 7200 / 3600 = 2 hours. The next start counts seconds from the
    // beginning of 2000: 25 years with 7 leap days are 9132 days, and 9132 * 86400 = 789004800,
    // which prints as the first moment of 2025.
    const std::string schedule =
        R"("patrolRead": {"mode": 0, "execDelay": 7200, "excluded": [0, 2], "nextStart": 789004800, "state": 0, "iterations": 5, "concurrent": 4})";
    RunResult r = show(schedule, {"patrolread"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(pairs(rows(r)), (Pairs{{"PR Mode", "Auto"},
                                     {"PR Execution Delay", "2 hours"},
                                     {"PR iterations completed", "5"},
                                     {"PR Next Start time", "01/01/2025, 00:00:00"},
                                     {"PR on SSD", "Disabled"},
                                     {"PR Current State", "Stopped"},
                                     {"PR Excluded VDs", "0,2"},
                                     {"PR MaxConcurrentPd", "4"}}));
    EXPECT_FALSE(has(r, "Legacy Message"));

    // The alternative wording adds the legend, in text only.
    RunResult text = show(R"("oem": 3, "patrolRead": {"execDelay": 4294967295})", {"pr"}, false);
    EXPECT_TRUE(has(text, "PR Execution Delay      Continuous")) << text.out;
    EXPECT_TRUE(has(text, "PR Excluded VDs         None")) << text.out;
    EXPECT_TRUE(has(text, "\nDG=Arrays | Slot=Drive Bay No|VD=Virtual Drive/Logical Drive|EID=Enclosure Device ID\n"))
        << text.out;
    RunResult json = show(R"("oem": 3)", {"pr"});
    EXPECT_FALSE(has(json, "DG=Arrays")) << json.out;
}

TEST_F(CtrlProperty, ConsistencyCheckWithoutAModeHasNoStartRow)
{
    // 10800 / 3600 = 3 hours. Mode 0 means Disabled here, whereas for patrol read it means Auto,
    // so the two mode tables must not be shared. The exact list of six pairs is what proves that
    // the start row is missing.
    RunResult r = show(R"("ccSchedule": {"mode": 0, "execDelay": 10800, "excluded": [1]})", {"cc"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(pairs(rows(r)), (Pairs{{"CC Operation Mode", "Disabled"},
                                     {"CC Execution Delay", "3 hours"},
                                     {"CC Current State", "Stopped"},
                                     {"CC Number of iterations", "0"},
                                     {"CC Number of VD completed", "0"},
                                     {"CC Excluded VDs", "1"}}));
}

// Unlike the jbod refusal, this one puts its text into the Description, exits with 255 and stops
// the command. rebuildrate would have needed a read of the controller properties, so a count of
// zero for that opcode shows that it was not reached.
TEST_F(CtrlProperty, LinkConfigRefusalEndsTheCommandAtOnce)
{
    for (bool json : {true, false}) {
        RunResult r = show(R"("oem": 3, "info": {"adpOp5Pcie": 0})", {"linkconfig", "rebuildrate"}, json);
        EXPECT_EQ(r.exitStatus, 255);
        if (json) {
            EXPECT_EQ(document(r)["Command Status"]["Description"], "Adapter does not support Lane Configuration");
            EXPECT_FALSE(document(r).contains("Response Data"));
        } else {
            EXPECT_TRUE(has(r, "Status = Failure\nDescription = Adapter does not support Lane Configuration\n")) << r.out;
        }
        // The later keyword is never looked at.
        EXPECT_EQ(sent("0x01020100"), 0u) << dir.read("trace");
        EXPECT_EQ(sent("0x0C020000"), 0u);
    }
}

// The connector byte is 00 for the first four lanes and 01 for the other twelve. The comma is
// written before each element but the first, which keeps the array valid JSON.
const std::string kLanes = [] {
    // Lanes 0-3 on connector 0, lanes 4-15 on connector 1.
    std::string l = "\"lanes\": [";
    for (int k = 0; k < 16; ++k)
        l += std::string(k ? ", " : "") + "\"0000000000000000000000" + (k < 4 ? "00" : "01") + "00000000\"";
    return l + "]";
}();

TEST_F(CtrlProperty, LinkConfigurationRows)
{
    // Positions in current and pending matter. The 255 in the first place of current gives no row;
    // id 2 in the second place is shown on lanes 8 to 15 although its entry starts at lane 0. The
    // pending id 3 in the first place has widths 2, 2 and 4, hence 0-1, 2-3 and 4-7, and as lanes
    // 0 to 7 span both connectors its row names both.
    const std::string members = kLanes + R"(, "linkConfig": {"mode": 9, "current": [255, 2], "pending": [3],
        "entries": [{"id": 2, "startLane": 0, "widths": [4, 4]}, {"id": 3, "startLane": 0, "widths": [2, 2, 4]},
                    {"id": 4, "startLane": 8, "widths": []}]})";
    RunResult r = show(members, {"linkconfig"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const ordered_json data = document(r)["Response Data"];
    // The available list leaves out id 2, which is current, but keeps id 3, which is merely
    // pending. Id 4 has no widths and is still listed, with an empty link text.
    EXPECT_EQ(data.dump(),
              R"({"Current Config":[{"Conn":"C0.1","ConfigID":2,"LinkConfig":"8-11:x4,12-15:x4"}],)"
              R"("Link Configuration":"Homogeneous",)"
              R"("Pending Config":[{"Conn":"C0.0, C0.1","ConfigID":3,"LinkConfig":"0-1:x2,2-3:x2,4-7:x4"}],)"
              R"("Available Config":[{"ConfigID":3,"LinkConfig":"0-1:x2,2-3:x2,4-7:x4"},{"ConfigID":4,"LinkConfig":""}]})");
    // The probe of the header and one entry, then the whole record.
    const std::vector<std::string> lines = cvfLines();
    // Each read is cut from "len=" to the end of the line, so direction and status are compared
    // too. The lengths fit a header of 48 bytes and 32 per entry: 48 + 32 = 80 for the probe and
    // 48 + 3 * 32 = 144 for the three entries.
    std::vector<std::string> reads;
    for (const auto& line : lines)
        if (line.find("opcode=0x0C020000 ") != std::string::npos)
            reads.push_back(line.substr(line.find("len=")));
    EXPECT_EQ(reads, (std::vector<std::string>{"len=80 dir=read status=0x00", "len=144 dir=read status=0x00"}));

    RunResult text = show(members, {"linkconfig"}, false);
    EXPECT_TRUE(has(text, "\nLink Configuration = Homogeneous\n")) << text.out;
    EXPECT_TRUE(has(text, "C0.1        2 8-11:x4,12-15:x4 \n")) << text.out;
}

// Both counts in the record are pushed past their bounds: 20 entries where 16 are kept, and 40
// links per entry where 16 widths exist. Trusting either count would run past the arrays of the
// record.
TEST_F(CtrlProperty, MoreThanSixteenLinkEntriesAreBounded)
{
    std::string entries;
    for (int j = 0; j < 20; ++j)
        entries += std::string(j ? ", " : "") + "{\"id\": " + std::to_string(j) + ", \"startLane\": 0, \"links\": 40, " +
                   "\"widths\": [1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1]}";
    RunResult r = show(kLanes + ", \"linkConfig\": {\"mode\": 2, \"entries\": [" + entries + "]}", {"linkconfig"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const ordered_json available = document(r)["Response Data"]["Available Config"];
    ASSERT_EQ(available.size(), 16u);
    EXPECT_EQ(available[15]["ConfigID"], 15);
    // Sixteen links at most, however many the entry claims.
    EXPECT_EQ(available[0]["LinkConfig"], "0-0:x1,1-1:x1,2-2:x1,3-3:x1,4-4:x1,5-5:x1,6-6:x1,7-7:x1,8-8:x1,9-9:x1,"
                                          "10-10:x1,11-11:x1,12-12:x1,13-13:x1,14-14:x1,15-15:x1");
    EXPECT_EQ(document(r)["Response Data"]["Link Configuration"], "Heterogeneous");
    // With 48 bytes of header and 32 per entry, sixteen entries make 48 + 16 * 32 = 560. A read
    // sized for all 20 would be 688 bytes long, so finding 560 shows that the count is bounded
    // before the read and not just when printing.
    bool boundedRead = false;
    for (const auto& line : cvfLines())
        boundedRead = boundedRead || line.find("opcode=0x0C020000 mbox=000000000000000000000000 len=560 ") != std::string::npos;
    EXPECT_TRUE(boundedRead) << dir.read("trace");
}

TEST_F(CtrlProperty, PowerMonitoringRowAndItsFailure)
{
    RunResult r = show("\"powerDraw\": 4660", {"powermonitoringinfo"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    // This row has columns of its own and no Ctrl_Prop, so pairs() would throw on it. The dump
    // also shows that the power is a number and not a string.
    EXPECT_EQ(rows(r).dump(), R"x([{"Controller":0,"Power(milli watts)":4660}])x");
    bool request = false;
    for (const auto& line : cvfLines())
        request = request || line.find("opcode=0x01170300 mbox=000000000000000000000000 len=44 dir=read") != std::string::npos;
    EXPECT_TRUE(request) << dir.read("trace");

    RunResult text = show("\"powerDraw\": 4660", {"powermonitoringinfo"}, false);
    EXPECT_TRUE(has(text, "Controller Power(milli watts) \n")) << text.out;

    // A failure falls back to the common failure row, with Ctrl_Prop and an error text, in place
    // of the two columns above. The injected status 1 becomes both ErrCd and the exit status.
    r = show(R"("faults": [{"opcode": "0x01170300", "status": 1}])", {"powermonitoringinfo"});
    EXPECT_EQ(detailed(r).dump(),
              R"([{"Ctrl":0,"Status":"Failed","Ctrl_Prop":"PowerMonitoring","Value":"-","ErrMsg":"Failed to get power information on Controller","ErrCd":1}])");
    EXPECT_EQ(r.exitStatus, 1);
}

// The 256 bytes of test data as hex for the simulator's description. Since 7 is odd, (i * 7 + 3)
// modulo 256 takes each value once, so a shifted, repeated or dropped byte changes the dump.
std::string sbrHex()
{
    std::string hex;
    const char* digits = "0123456789abcdef";
    for (int i = 0; i < 256; ++i) {
        // The mask wraps the sequence: i = 0, 1, 2 give 03, 0a, 11, and i = 37 gives 262, which
        // becomes 06.
        const int b = (i * 7 + 3) & 0xFF;
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

// The expected dump of the same bytes, so its formula must stay in step with sbrHex(). Each row of
// sixteen begins with a newline, including the first, and each byte is followed by a space,
// including the last of a row. That makes 16 * (1 + 48) + 1 = 785 characters with the closing
// newline.
std::string sbrDump()
{
    std::string dump;
    // Two hex digits, the space and the terminating null fill the four bytes exactly; the mask in
    // the value keeps it to two digits.
    char byte[4];
    for (int i = 0; i < 256; ++i) {
        if (i % 16 == 0)
            dump += '\n';
        std::snprintf(byte, sizeof byte, "%02x ", (i * 7 + 3) & 0xFF);
        dump += byte;
    }
    return dump + "\n";
}

TEST_F(CtrlProperty, SbrDumpFollowsTheTextDocumentAndSitsInsideTheJsonOne)
{
    const std::string members = "\"sbr\": \"" + sbrHex() + "\"";
    RunResult text = show(members, {"sbr"}, false);
    ASSERT_EQ(text.exitStatus, 0) << text.out;
    EXPECT_TRUE(has(text, "Status = Success\nDescription = SBR\n")) << text.out;
    const std::string dump = sbrDump();
    // Without this check a shorter output would make the subtraction below wrap around, and
    // substr() would throw instead of reporting the text.
    ASSERT_GE(text.out.size(), dump.size());
    EXPECT_EQ(text.out.substr(text.out.size() - dump.size()), dump) << text.out;
    EXPECT_EQ(dump.substr(0, 19), "\n03 0a 11 18 1f 26 ");
    bool request = false;
    // The read asks for 263 bytes, seven more than the 256 that are dumped, so the dump must not
    // simply print the whole answer.
    for (const auto& line : cvfLines())
        request = request || line.find("opcode=0x010EE100 mbox=040000000000000000010000 len=263 dir=read") != std::string::npos;
    EXPECT_TRUE(request) << dir.read("trace");

    RunResult json = show(members, {"sbr"});
    ASSERT_EQ(json.exitStatus, 0);
    // The parser rejects anything after the closing brace, so a dump printed behind the document,
    // as in text mode, would fail here.
    const ordered_json doc = document(json); // one valid JSON text
    EXPECT_EQ(doc["Command Status"]["Description"], "SBR");
    EXPECT_EQ(doc["Response Data"]["SBR Data"], dump);
}

// The unsupported keyword sits between two good ones. Its message replaces the normal document, so
// the rebuildrate row gathered before it is lost, yet ccrate is still processed and its success
// sets the exit status.
TEST_F(CtrlProperty, AKeywordWithoutACasePrintsAtOnce)
{
    RunResult r = show(kProps, {"rebuildrate", "sasadd", "ccrate"});
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Un-supported command");
    EXPECT_FALSE(document(r).contains("Response Data")); // rows gathered are never printed
    EXPECT_EQ(r.exitStatus, 0);                          // the last keyword's result
}

TEST_F(CtrlProperty, PowerSavingRowsWithoutVdPolicies)
{
    // vdOpPowerSavings 0 leaves just the three drive rows; the policy rows of the later test are
    // absent. enableSpinDownUnconfigured is not given and shows as Disabled, while the hot spare
    // row is Enabled without a field being set for it.
    RunResult r = show(R"("info": {"pdOpPowerState": 1, "vdOpPowerSavings": 0}, "propertyFields": {"spinDownTime": 30})",
                       {"ds"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(pairs(rows(r)), (Pairs{{"SpnDwnUncDrv", "Disabled"}, {"SpnDwnHS", "Enabled"}, {"SpnDwnTm", "30 minute(s)"}}));

    // The row has the short refusal shape of the jbod one, but the exit status here is 255 and not
    // 0, so the shape of a row does not tell the exit status.
    r = show(R"("info": {"pdOpPowerState": 0})", {"ds"});
    EXPECT_EQ(detailed(r).dump(), R"([{"Ctrl_Prop":"DS","Value":"Controller does not support Power savings."}])");
    EXPECT_EQ(r.exitStatus, 255);
}

TEST_F(CtrlProperty, WriteBackVerdict)
{
    // Without an energy pack the battery status cannot be read.
    RunResult r = show(R"("energyPack": {"present": false})", {"wbsupport"});
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Write Back is not possible now");
    EXPECT_EQ(detailed(r).dump(),
              R"([{"Ctrl":0,"Status":"Failed","Ctrl_Prop":"WBSUPPORT","Value":"-","ErrMsg":"hardware component not present","ErrCd":34}])");
    EXPECT_FALSE(document(r).contains("Response Data"));

    // A pack to be replaced while it learns: the last reason wins.
    r = show(R"("energyPack": {"type": "CVPM", "fwStatus": 1040})", {"wbsupport"});
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Write Back is not possible now");
    EXPECT_EQ(detailed(r).dump(),
              R"([{"Ctrl":0,"Status":"Failed","Ctrl_Prop":"WBSUPPORT","Value":"-","ErrMsg":"Learn cycle is active currently.","ErrCd":255}])");

    // A healthy pack and no reconstruction.
    r = show(R"("energyPack": {"type": "BBU"})", {"wbsupport"});
    EXPECT_EQ(document(r)["Command Status"]["Status"], "Success");
    EXPECT_EQ(pairs(rows(r)), (Pairs{{"WBSUPPORT", "Write Back is possible now"}}));
    EXPECT_EQ(sent("0x05010000"), 1u);
}

// With no members given, the controller lacks this support. The refusal takes the long failure row
// even as the first keyword and exits with 255, where jbod gives a short row and 0.
TEST_F(CtrlProperty, UnsupportedNvmeThermalPollIntervalRecords255)
{
    RunResult r = show("", {"nvmethermalpollinterval"});
    EXPECT_EQ(detailed(r).dump(),
              R"([{"Ctrl":0,"Status":"Failed","Ctrl_Prop":"NVMe ThermalPollInterval","Value":"-","ErrMsg":"Controller does not support NVMe ThermalPollInterval","ErrCd":255}])");
    EXPECT_EQ(r.exitStatus, 255);
}

TEST_F(CtrlProperty, ControllerTime)
{
    RunResult r = show("", {"time"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    // This must stop the test when there is no row, because the lines below index the first one.
    ASSERT_EQ(rows(r).size(), 1u);
    const std::string value = rows(r)[0]["Value"];
    EXPECT_EQ(rows(r)[0]["Ctrl_Prop"], "Time");
    // The clock moves, so just the length is compared: 10 characters of date, a space and 8 of
    // time make 19.
    EXPECT_EQ(value.size(), 19u) << value; // yyyy/mm/dd hh:mm:ss
    EXPECT_EQ(sent("0x01080101"), 1u);
}

TEST_F(CtrlProperty, PersonalityRows)
{
    // The expected values are compared with their trailing spaces: "RAID JBOD " ends in one and
    // "NONE ALLR0 JBOD" does not. Trimming the output in the command would break these pairs.
    const std::string members =
        R"("info": {"adpOp3PersonalityChange": 1}, "personality": {"current": 9, "requested": 0, "choices": [[1, 2], [9, 3]]},
           "autoConfig": "00000000000006000000000000004900", "autoConfigSupported": "00000000000000000000000000000000")";
    RunResult r = show(members, {"personality"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(pairs(rows(r)), (Pairs{{"Current Personality", "RAID JBOD "},
                                     {"Supported Personalities", "RAID HBA "},
                                     {"Behavior mode", "JBOD "},
                                     {"Supported Auto Configure Behaviors", "NONE ALLR0 JBOD"}}));
    // The same controller under OEM value 2: the current personality reads eHBA in place of JBOD,
    // without a trailing space, and the third label changes from Behavior mode to Auto Configure
    // Behavior. The supported rows stay as they were.
    r = show(R"("oem": 2, )" + members, {"personality"});
    EXPECT_EQ(pairs(rows(r)), (Pairs{{"Current Personality", "RAID eHBA"},
                                     {"Supported Personalities", "RAID HBA "},
                                     {"Auto Configure Behavior", "JBOD "},
                                     {"Supported Auto Configure Behaviors", "NONE ALLR0 JBOD"}}));
    r = show(R"("info": {"adpOp3PersonalityChange": 0})", {"personality"});
    EXPECT_EQ(detailed(r).dump(),
              R"([{"Ctrl_Prop":"Current Personality","Value":"Controller does not support personality"}])");
}

TEST_F(CtrlProperty, AutoConfigurationRows)
{
    // The first two cases list the supported behaviours, and the third has no such row but adds
    // the settings rows. In the second, SSCR0 is named as the current behaviour while its place in
    // the supported list is printed as a dash, so the two rows do not share one set of names.
    const struct {
        const char* current;
        const char* supported;
        Pairs expected;
    } cases[] = {
        {"00000000000002000000000000000500", "00000000000000000000000000000000",
         {{"AutoConfig", "R0"}, {"Supported Auto Configure Behaviors", "NONE R0"}, {"Support R0 Immediate", "Yes"}}},
        {"00000000000001000000000000001100", "00000000000000000000000000000000",
         {{"AutoConfig", "SSCR0"}, {"Supported Auto Configure Behaviors", "NONE -"}, {"Support R0 Immediate", "No"}}},
        // Several behaviours: the settings the controller supports follow.
        {"0000000000000000010000000c000000", "00000000000000000100000006000000",
         {{"AutoConfig", "NONE"}, {"Support R0 Immediate", "No"}, {"SES Management", "OFF"}, {"Secure SED", "OFF"},
          {"Low Latency", "LOW"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        RunResult r = show(std::string("\"autoConfig\": \"") + c.current + "\", \"autoConfigSupported\": \"" +
                               c.supported + "\"",
                           {"autoconfig"});
        ASSERT_EQ(r.exitStatus, 0) << r.out;
        EXPECT_EQ(pairs(rows(r)), c.expected);
    }
    // The failure is reported under the keyword's own label and error text, with the injected
    // status 3 as ErrCd.
    RunResult r = show(R"("faults": [{"opcode": "0x04070100", "skip": 1, "status": 3}])", {"autopdcache"});
    EXPECT_EQ(detailed(r).dump(),
              R"([{"Ctrl":0,"Status":"Failed","Ctrl_Prop":"AutoPDCache","Value":"-","ErrMsg":"getautoPDcache failed","ErrCd":3}])");
}

TEST_F(CtrlProperty, BootDrive)
{
    // The boot device is stored as device id 7 and printed by its place, so the drive list has to
    // be consulted: id 7 sits in enclosure 252, slot 3, hence 252_3.
    const std::string drive = R"("enclosures": [{"deviceId": 252, "index": 1, "slots": 8, "sasAddress": "0x5fffff1000a0b0fc"}],
        "drives": [{"deviceId": 7, "enclosure": 252, "enclosureIndex": 1, "slot": 3, "interface": "SAS", "media": "HDD",
                    "state": "UGood", "rawBlocks": 2516582400, "serial": "S7", "sasAddress": ["0x5fffff2000a00007", "0x0"]}])";
    RunResult r = show(drive + R"(, "biosFields": {"bootDeviceIsPd": 1, "bootDeviceId": 7})", {"bootdrive"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(pairs(rows(r)), (Pairs{{"BootDrive", "PD:252_3"}}));
    // OEM value 3 changes just the prefix, from PD to Drive; the place is resolved in the same
    // way.
    r = show(R"("oem": 3, )" + drive + R"(, "biosFields": {"bootDeviceIsPd": 1, "bootDeviceId": 7})", {"bootdrive"});
    EXPECT_EQ(pairs(rows(r)), (Pairs{{"BootDrive", "Drive:252_3"}}));
    // The drive is still present, so "No Boot Drive" comes from the boot fields alone: the device
    // is not a physical drive and its id is 255.
    r = show(drive + R"(, "biosFields": {"bootDeviceIsPd": 0, "bootDeviceId": 255})", {"bootdrive"});
    EXPECT_EQ(pairs(rows(r)), (Pairs{{"BootDrive", "No Boot Drive"}}));
}

TEST_F(CtrlProperty, BiosAndBackplaneRows)
{
    // biosDisabled is inverted, so 0 prints ON, but autoBootSelect is direct and 0 prints OFF. The
    // device exposure is printed as its plain number.
    RunResult r = show(R"("biosFields": {"biosDisabled": 0, "autoBootSelect": 0, "bootMode": 3, "deviceExposure": 5})", {"bios"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(pairs(rows(r)), (Pairs{{"Basic Input/Output System (BIOS)", "ON"},
                                     {"Auto Boot Select(ABS)", "OFF"},
                                     {"BIOS Boot Mode", "Safe mode on errors"},
                                     {"Device Exposure", "5"}}));

    // A backplane value without a name is a failure-shaped row among the values.
    r = show(R"("propertyFields": {"autoDetectBackplane": 7, "exposeEnclDevices": 1})", {"backplane"});
    EXPECT_EQ(document(r)["Command Status"]["Status"], "Success");
    // The dump is compared because pairs() would drop the Status, ErrMsg and ErrCd of the first
    // row. Despite its code 255 the row stays among the values, and the command succeeds with exit
    // 0.
    EXPECT_EQ(rows(r).dump(),
              R"([{"Ctrl":0,"Status":"Failed","Ctrl_Prop":"BackPlaneState","Value":"-","ErrMsg":"","ErrCd":255},)"
              R"({"Ctrl_Prop":"Expose Backplane","Value":"ON"}])");
    EXPECT_EQ(r.exitStatus, 0);
}

TEST_F(CtrlProperty, PerformanceModeValues)
{
    // The value is the same sixteen bits, 0x0410, twice over, and modes 0 and 1 accordingly print
    // equal numbers. The low byte 0x10 is the 16 flush lines.
    const std::string values = R"("propertyFields": {"perfTunerValues": "0x04100410"})";
    RunResult r = show(R"("oem": 2, "info": {"adpOp2PerfTuning": 1, "adpOp5LeastLatencyMode": 0}, )" + values,
                       {"perfmodevalues"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(pairs(rows(r)), (Pairs{{"Perf Tuned Mode: 0, Max Flush lines", "16"},
                                     {"Perf Tuned Mode: 0, Max PD I/O Latency(ms)", "100"},
                                     {"Perf Tuned Mode: 1, Max Flush lines", "16"},
                                     {"Perf Tuned Mode: 1, Max PD I/O Latency(ms)", "100"}}));
    // With least latency mode supported, mode 1 disappears and the second row of mode 0 changes
    // its meaning: the same stored value now prints as 40 ordered IOs and not as 100 ms.
    r = show(R"("info": {"adpOp2PerfTuning": 1, "adpOp5LeastLatencyMode": 1}, )" + values, {"perfmodevalues"});
    EXPECT_EQ(pairs(rows(r)), (Pairs{{"Perf Tuned Mode: 0, Max Flush lines", "16"},
                                     {"Perf Tuned Mode: 0, Number Order IOs", "40"}}));
}

TEST_F(CtrlProperty, PowerSavingRowsWithVdPolicies)
{
    // The flags are bits and the cases fix their precedence. 255 gives the single line about all
    // options. 66 is 64 + 2 and prints the interval and the time, not the hot spare text of 2
    // alone. 6 is 4 + 2 and names configured drives, so that bit also wins over the hot spare one.
    // 0 prints a dash.
    const struct {
        const char* flags;
        Pairs tail;
    } cases[] = {
        {"255", {{"DsblPwStt", "All power saving options are disabled!!"}}},
        {"66", {{"DsblLdPsInterval", "3 hours"}, {"DsblLdPsTime", "90 minutes"}}},
        {"2", {{"DsblPwStt", "Don't auto spin down Hot Spare drives is set"}}},
        {"6", {{"DsblPwStt", "Don't auto spin down configured drives is set"}}},
        {"0", {{"DsblPwStt", "-"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        RunResult r = show(std::string(R"("info": {"pdOpPowerState": 1, "vdOpPowerSavings": 1, "vdOpPsMaxWithCache": 1},
            "propertyFields": {"enableSpinDownUnconfigured": 1, "spinDownTime": 30, "defaultLDPSPolicy": 6,
                               "disableLDPSInterval": 3, "disableLdPsTime": 90, "spinUpEncDelay": 5, "spinUpEncDrvCnt": 4},
            "mfcFields": {"powerSavingOption": )") + c.flags + "}",
                           {"ds"});
        ASSERT_EQ(r.exitStatus, 0) << r.out;
        // These five rows are the same for all the flags, even 255: powerSavingOption does not
        // turn the Enabled rows to Disabled, it only chooses the tail.
        Pairs expected = {{"SpnDwnUncDrv", "Enabled"},
                          {"SpnDwnHS", "Enabled"},
                          {"SpnDwnTm", "30 minute(s)"},
                          {"SpnDwnCfgDrv", "Enabled"},
                          {"DefaultLdPSPolicy", "Maximum without caching"}};
        // The tail belongs in the middle, one or two rows long, ahead of the two spin-up rows. The
        // drive count is printed with a trailing space, "4 ", which the comparison includes.
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        expected.insert(expected.end(), {{"SpnUpEncDly", "5 second(s)"}, {"spinUpEncDrvCnt", "4 "}});
        EXPECT_EQ(pairs(rows(r)), expected);
    }
}

TEST_F(CtrlProperty, EmergencySparesNeedTheirCapability)
{
    // Just the global spares field is set. It turns on EmergencyGHS alone, and the two fields not
    // given print OFF.
    RunResult r = show(R"("info": {"adpOp2EmergencySpares": 1}, "propertyFields": {"useGlobalSparesForEmergency": 1})",
                       {"eghs"});
    EXPECT_EQ(pairs(rows(r)), (Pairs{{"EmergencySmarter", "OFF"}, {"EmergencyGHS", "ON"}, {"EmergencyUG", "OFF"}}));
    // The refusal replaces all three rows by one, which carries the label of the first,
    // EmergencySmarter, and not the keyword eghs.
    r = show(R"("info": {"adpOp2EmergencySpares": 0})", {"eghs"});
    EXPECT_EQ(detailed(r).dump(),
              R"([{"Ctrl_Prop":"EmergencySmarter","Value":"Controller does not support Emergency Spare"}])");
}

} // namespace
} // namespace quovarn

#endif

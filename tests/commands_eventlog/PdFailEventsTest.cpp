// The drive predictive-failure events: the console form (regions, time
// period, last day), the CSV file (its two first lines, one row per event,
// resuming after the file's last row, another controller's file), the
// sequence-number option and the J document after the text.

#include "tests/commands_eventlog/EventLogRun.h"

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::Args;
using test::Event;
using test::RunResult;
using Json = nlohmann::ordered_json;

// Eight leading columns, sixteen pairs of region and error count, and three closing columns make
// 43 in a row. Every expected row below follows this order.
const std::string kColumns =
    "SeqNum,EventTime,Vendor,Model,SerialNo,Capacity,GB/TB,NumBadMedia,Region0,Err0,Region1,Err1,Region2,Err2,Region3,"
    "Err3,Region4,Err4,Region5,Err5,Region6,Err6,Region7,Err7,Region8,Err8,Region9,Err9,Region10,Err10,Region11,Err11,"
    "Region12,Err12,Region13,Err13,Region14,Err14,Region15,Err15,Device ID,Enclosure ID,Slot Number\n";

// Code 543, printed as 0x021f, together with argument type 51 marks a drive failure with its data.
// The stamp is passed through as given, so a test can also use one that counts from the start of
// the controller.
Event pdFail(uint32_t seq, uint32_t time, const Args& args)
{
    Event e{seq};
    e.code = 543;
    e.locale = 2;
    e.time = time;
    e.argType = 51;
    e.args = args.hex();
    return e;
}

// 1 TB, errors i in region i.
Args regionsOneTb()
{
    // Offsets in the arguments: device at 32, enclosure at 34, slot at 35, vendor at 36, model at
    // 40, serial at 56. The word at 66 has the unit in bit 0, set for TB, and the capacity above
    // it: 1 TB is (1 << 1) | 1 = 3. Byte 68 is 0 for regions, and the bad-media count is at 70.
    Args a = Args().u16(32, 9).u8(34, 1).u8(35, 3).text(36, "SEAG").text(40, "ST1000NM0001").text(56, "ZA1B2C3D4E")
                 .u16(66, (1 << 1) | 1).u8(68, 0).u16(70, 12);
    // Each region gets a different count in one byte, so a region that is shifted or swapped shows
    // in the output.
    for (int i = 0; i < 16; ++i)
        a.u8(72 + i, i);
    return a;
}

// 4 GB over a period of 125 minutes.
Args periodFourGb()
{
    // Byte 68 is 1 here, so the console reads the word at 72 as minutes: 125 is 2 hours 5 minutes.
    // Bit 0 of the word at 66 is clear, which makes the capacity 4 GB.
    return Args().u16(32, 10).u8(34, 1).u8(35, 4).text(36, "WDC ").text(40, "WD4000").text(56, "WX12")
        .u16(66, 4 << 1).u8(68, 1).u16(70, 2).u16(72, 125);
}

Args regionsFourTb()
{
    // The serial number has eleven characters for a field of ten bytes. Its last one lands on
    // offset 66 and is overwritten by the capacity word, so the text must be written before that
    // word; the tool prints K123456789.
    return Args().u16(32, 11).u8(34, 1).u8(35, 5).text(36, "HGST").text(40, "HUS726040").text(56, "K1234567890")
        .u16(66, (4 << 1) | 1).u16(70, 1);
}

const std::string kRowOneTb =
    "0x00000003,Wed Dec 31 23:00:00 2025,SEAG,ST1000NM0001,ZA1B2C3D4E,1,1,12,0.00 TB,0,0.06 TB,1,0.12 TB,2,0.19 TB,3,"
    "0.25 TB,4,0.31 TB,5,0.38 TB,6,0.44 TB,7,0.50 TB,8,0.56 TB,9,0.62 TB,10,0.69 TB,11,0.75 TB,12,0.81 TB,13,"
    "0.88 TB,14,0.94 TB,15,9,1,3\n";
// The CSV has no column for the period: the word 125 is read as single bytes, which gives 125 for
// region 0 and 0 for region 1. The stamp 0xFF000010 prints as its low part, 16, and the vendor
// keeps its trailing space.
const std::string kRowPeriod =
    "0x00000005,16,WDC ,WD4000,WX12,4,0,2,0.00 GB,125,0.25 GB,0,0.50 GB,0,0.75 GB,0,1.00 GB,0,1.25 GB,0,1.50 GB,0,"
    "1.75 GB,0,2.00 GB,0,2.25 GB,0,2.50 GB,0,2.75 GB,0,3.00 GB,0,3.25 GB,0,3.50 GB,0,3.75 GB,0,10,1,4\n";
const std::string kRowFourTb =
    "0x00000007,Tue Dec 30 00:00:00 2025,HGST,HUS726040,K123456789,4,1,1,0.00 TB,0,0.25 TB,0,0.50 TB,0,0.75 TB,0,"
    "1.00 TB,0,1.25 TB,0,1.50 TB,0,1.75 TB,0,2.00 TB,0,2.25 TB,0,2.50 TB,0,2.75 TB,0,3.00 TB,0,3.25 TB,0,3.50 TB,0,"
    "3.75 TB,0,11,1,5\n";

class PdFailEvents : public test::EventLogRun {
protected:
    // Three drive-failure events among other drive and virtual-drive events.
    std::vector<Event> log() const
    {
        // Event 4 shares the locale of the drive events but not the failure code, so it is fetched
        // and then skipped. Event 8 has the default locale; it is not fetched, yet it is the
        // newest event of the log.
        Event other{4};
        other.code = 114;
        other.locale = 2;
        Event ld{8};
        return {pdFail(3, stampNow - 3600, regionsOneTb()), other, pdFail(5, 0xFF000010, periodFourGb()),
                pdFail(7, stampNow - 2 * 86400, regionsFourTb()), ld};
    }
    // Extra events go after event 8, so they need higher sequence numbers to keep the log in
    // order. The address is the one a CSV file carries in its first line, there without the
    // leading "0x".
    void describeLog(std::vector<Event> extra = {}, const std::string& sas = "0x500605b000a0b000")
    {
        std::vector<Event> events = log();
        events.insert(events.end(), extra.begin(), extra.end());
        describe(test::eventsMember(events), sas);
    }
};

// Covers the three argument layouts in one listing, then the one-day limit and the other wording
// for the slot.
TEST_F(PdFailEvents, ConsoleShowsRegionsAndPeriods)
{
    describeLog();
    RunResult r = run({"/c0", "show", "pdfailevents"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(printedSequences(r.out), (std::vector<std::string>{"0x00000003", "0x00000005", "0x00000007"}));
    // Searching backwards from position 0 can match only at the start, so nothing may be printed
    // before the first event.
    EXPECT_EQ(r.out.rfind("\n\nseqNum: 0x00000003\nTime: Wed Dec 31 23:00:00 2025\n\nCode: 0x0000021f\nClass: 0\n"
                          "Locale: 0x02\nEvent Description: event\nEvent Data:\n===========\nVendor: SEAG\n"
                          "Model: ST1000NM0001\nSerial No: ZA1B2C3D4E\nCapacity :1 TB\nBad Mediar error count: 12\n"
                          "Device ID: 9\nEnclosure ID: 1\nSlot Number: 3\nError Localitiy Information\n"
                          "     Region 0 (0.00 TB to 0.06 TB) is errors 0\n"
                          "     Region 1 (0.06 TB to 0.12 TB) is errors 1\n",
                          0),
              0u)
        << r.out;
    // Most of these pieces run on into the next event's first line, which shows that nothing
    // stands between the last line of one event and the start of the next.
    for (const char* line : {"     Region 15 (0.94 TB to 1.00 TB) is errors 15\n\n\nseqNum: 0x00000005\n",
                             "Capacity :4 GB\nBad Mediar error count: 2\nDevice ID: 10\nEnclosure ID: 1\nSlot Number: 4\n"
                             "\t  Time Period 2 Hours 5 Mins\n\n\nseqNum: 0x00000007\n",
                             "Serial No: K123456789\n", "     Region 0 (0.00 TB to 0.25 TB) is errors 0\n",
                             "     Region 15 (3.75 TB to 4.00 TB) is errors 0\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
    // Two events with sixteen regions each make 32; the event with a time period prints no region
    // line.
    EXPECT_EQ(occurrences(r.out, "     Region "), 32u);
    EXPECT_NE(r.out.find("   0 Success PDEventLog Events \n"), std::string::npos) << r.out;
    std::vector<std::string> counts = requests("0x01040400");
    ASSERT_EQ(counts.size(), 1u);
    // The walk starts at 3, the oldest event. The 02 after the start is the locale of the drive
    // events.
    EXPECT_NE(counts[0].find("mbox=030000000200000000000000"), std::string::npos) << counts[0];
    std::vector<std::string> lists = requests("0x01040300");
    ASSERT_EQ(lists.size(), 1u);
    // Events 3, 4, 5 and 7 have that locale, and 8 + 4 * 256 = 1032 bytes hold them.
    EXPECT_NE(lists[0].find("mbox=030000000200000000000000 len=1032"), std::string::npos) << lists[0];

    // The last day: the event of two days ago is left out, a since-start stamp counts.
    r = run({"/c0", "show", "pdfailevents", "lastoneday"});
    EXPECT_EQ(printedSequences(r.out), (std::vector<std::string>{"0x00000003", "0x00000005"}));

    // Under the alternative wording the slot is a bay.
    describe("\"oem\": 3, " + test::eventsMember(log()));
    r = run({"/c0", "show", "pdfailevents"});
    EXPECT_NE(r.out.find("Enclosure ID: 1\nBay Number: 3\nError Localitiy"), std::string::npos) << r.out;
}

TEST_F(PdFailEvents, ConsoleEventsWithJAnswerInTextAndAFileKeepsJson)
{
    describeLog();
    // Events on the console are text, so the document after them is text
    // too: the output never mixes text with a JSON document.
    RunResult r = run({"/c0", "show", "pdfailevents", "J"});
    ASSERT_EQ(r.exitStatus, 0);
    // Asserted first, because the text form of the whole answer depends on events having gone to
    // the console.
    ASSERT_EQ(r.out.rfind("\n\nseqNum: 0x00000003\n", 0), 0u);
    EXPECT_EQ(printedSequences(r.out).size(), 3u);
    EXPECT_EQ(r.out.find("{"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Status = Success\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("PDEventLog"), std::string::npos) << r.out;

    // Written to a file, the console holds the document alone: JSON.
    r = run({"/c0", "show", "pdfailevents", "file=fail.csv", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    Json doc = Json::parse(r.out)["Controllers"].at(0);
    // An ordered_json object is compared member by member in order, so the order of the keys is
    // checked as well.
    EXPECT_EQ(doc["Response Data"], Json::parse(R"({"Controller Properties": [{"Ctrl": 0, "Status": "Success",
        "Method": "PDEventLog", "Value": "Events"}]})"));
}

// Follows one file through four runs: created, run again without news, grown by one event, and
// offered to another controller. Each step builds on the content the step before left behind.
TEST_F(PdFailEvents, CsvFileIsWrittenOnceAndResumed)
{
    describeLog();
    RunResult r = run({"/c0", "show", "pdfailevents", "file=fail.csv"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_TRUE(printedSequences(r.out).empty());
    const std::string first = "500605b000a0b000\n" + kColumns + kRowOneTb + kRowPeriod + kRowFourTb;
    EXPECT_EQ(dir.read("fail.csv"), first);

    // Nothing new: the walk starts at the file's last row, which is not repeated.
    r = run({"/c0", "show", "pdfailevents", "file=fail.csv"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(dir.read("fail.csv"), first);
    // The count starts at 7, the last row's own sequence number and not the one after it. Event 7
    // is therefore fetched again and must be recognised as already written.
    EXPECT_NE(requests("0x01040400").at(0).find("mbox=070000000200000000000000"), std::string::npos);

    // One new event, one new row.
    describeLog({pdFail(9, stampNow, regionsOneTb())});
    r = run({"/c0", "show", "pdfailevents", "file=fail.csv"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const std::string grown = dir.read("fail.csv");
    // Has to hold before the next line, where substr throws if the file has become shorter than
    // the old content.
    ASSERT_EQ(grown.substr(0, first.size()), first);
    EXPECT_EQ(grown.substr(first.size()).rfind("0x00000009,Thu Jan  1 00:00:00 2026,SEAG,", 0), 0u) << grown;
    // The address, the columns, three old rows and one new row: neither heading line is repeated
    // when the file is resumed.
    EXPECT_EQ(occurrences(grown, "\n"), 6u);

    // The file of another controller is refused and left alone.
    describeLog({}, "0x500605b000a0b0ff");
    r = run({"/c0", "show", "pdfailevents", "file=fail.csv", "J"});
    // A refusal is checked in three places: the exit status, the error row without any response
    // data, and the file, which keeps its last content.
    EXPECT_EQ(r.exitStatus, 25);
    Json doc = Json::parse(r.out)["Controllers"].at(0);
    EXPECT_EQ(doc["Command Status"]["Detailed Status"],
              Json::parse(R"([{"Ctrl": 0, "Status": "Failed", "Method": "PDEventLog",
                  "ErrMsg": "SasAddress present in the file is different", "ErrCd": 255}])"));
    EXPECT_FALSE(doc.contains("Response Data"));
    EXPECT_EQ(dir.read("fail.csv"), grown);
}

TEST_F(PdFailEvents, AlternativeWordingNamesTheBayColumn)
{
    describe("\"oem\": 3, " + test::eventsMember(log()));
    RunResult r = run({"/c0", "show", "pdfailevents", "file=oem.csv"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    std::string columns = kColumns;
    // Eleven is the length of "Slot Number", the last column. Only the heading changes; the rows
    // are the same as with the usual wording.
    columns.replace(columns.rfind("Slot Number"), 11, "Bay Number");
    EXPECT_EQ(dir.read("oem.csv"), "500605b000a0b000\n" + columns + kRowOneTb + kRowPeriod + kRowFourTb);
    // The file is recognised by the same wording on the next run.
    r = run({"/c0", "show", "pdfailevents", "file=oem.csv"});
    // Had the second run looked for the usual column names, it would have refused the file it
    // wrote itself.
    EXPECT_EQ(r.exitStatus, 0) << r.out;
}

TEST_F(PdFailEvents, FileWithoutEventsStaysUsable)
{
    Event other{4};
    other.code = 114;
    other.locale = 2;
    describe(test::eventsMember({other}));
    RunResult r = run({"/c0", "show", "pdfailevents", "file=none.csv"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const std::string noErrors = "There are no Drive Media errors logged. \n\n";
    // The event is in the drive locale but is no failure, so both heading lines are written and a
    // sentence takes the place of the rows. The next run must accept this last line although it
    // holds no sequence number.
    EXPECT_EQ(dir.read("none.csv"), "500605b000a0b000\n" + kColumns + noErrors);
    r = run({"/c0", "show", "pdfailevents", "file=none.csv"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;

    // No drive event at all: the console says so, a new file stays empty.
    describe("");
    r = run({"/c0", "show", "pdfailevents", "file=empty.csv"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.out.rfind("Adapter 0: No PD related event logged.\n", 0), 0u) << r.out;
    EXPECT_TRUE(dir.exists("empty.csv"));
    // The file is created although the log has nothing to list, but not even the address is
    // written to it.
    EXPECT_EQ(dir.read("empty.csv"), "");

    // With J the line goes to standard error: the output is one document.
    r = run({"/c0", "show", "pdfailevents", "file=empty-j.csv", "J"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "Adapter 0: No PD related event logged.\n");
    const Json doc = Json::parse(r.out)["Controllers"].at(0);
    EXPECT_EQ(doc["Response Data"], Json::parse(R"({"Controller Properties": [{"Ctrl": 0, "Status": "Success",
        "Method": "PDEventLog", "Value": "Events"}]})"));
}

// The count answer is patched to 2147483647. The list request must still be limited to one batch
// of 128 records, 32776 bytes, and only the records that really came are printed.
TEST_F(PdFailEvents, CountBeyondTheLogCollectsWhatIsThere)
{
    std::vector<Event> events = log();
    describe(test::eventsMember(events) +
             ", \"faults\": [{\"opcode\": \"0x01040400\", \"patch\": [{\"offset\": 0, \"width\": 4, "
             "\"value\": 2147483647}]}]");
    RunResult r = run({"/c0", "show", "pdfailevents"});
    EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_EQ(printedSequences(r.out), (std::vector<std::string>{"0x00000003", "0x00000005", "0x00000007"}));
    std::vector<std::string> lists = requests("0x01040300");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_NE(lists[0].find("len=32776"), std::string::npos) << lists[0];
}

// The limit is the newest event of the whole log, 8, although that one is no drive event. So 8 is
// accepted with nothing to find, 5 includes event 5 itself, and 9 is refused.
TEST_F(PdFailEvents, LastSeqNumIsCheckedAgainstTheNewest)
{
    describeLog();
    RunResult r = run({"/c0", "show", "pdfailevents", "lastseqnum=8"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_NE(requests("0x01040400").at(0).find("mbox=080000000200000000000000"), std::string::npos);
    r = run({"/c0", "show", "pdfailevents", "lastseqnum=5"});
    EXPECT_EQ(printedSequences(r.out), (std::vector<std::string>{"0x00000005", "0x00000007"}));

    r = run({"/c0", "show", "pdfailevents", "lastseqnum=9", "J"});
    EXPECT_EQ(r.exitStatus, 25);
    EXPECT_EQ(Json::parse(r.out)["Controllers"].at(0)["Command Status"]["Detailed Status"].at(0)["ErrMsg"],
              "Error in the SeqNum input");
    // The number is checked before the walk begins, so not even a count request is sent.
    EXPECT_TRUE(requests("0x01040400").empty());
}

TEST_F(PdFailEvents, UnreadableFilesFail)
{
    describeLog();
    // Three contents that are no usable file: the address fits but the second line is not the
    // columns, the columns come only after six other lines, and the columns stand where the
    // address belongs. Each has its own message.
    const struct {
        std::string content;
        const char* message;
        int code;
    } cases[] = {
        {"500605b000a0b000\nno columns here\n", "GetEventLog failed", -1},
        {"500605b000a0b000\nline two\nline three\nline four\nline five\nline six\n" + kColumns, "File read Error", -2},
        {kColumns, "SasAddress present in the file is different", -4},
    };
    for (const auto& c : cases) {
        dir.write("bad.csv", c.content);
        RunResult r = run({"/c0", "show", "pdfailevents", "file=bad.csv", "J"});
        EXPECT_EQ(r.exitStatus, 25) << c.message;
        Json row = Json::parse(r.out)["Controllers"].at(0)["Command Status"]["Detailed Status"].at(0);
        EXPECT_EQ(row["ErrMsg"], c.message);
        EXPECT_EQ(row["ErrCd"], 255); // the handler's negative code, as the writers show it
        // A file the command refuses keeps its content, so a wrong path costs the user nothing.
        EXPECT_EQ(dir.read("bad.csv"), c.content);
    }
    // A link put in the file's place is not followed.
    dir.write("target.csv", "kept\n");
    ASSERT_EQ(symlink(dir.file("target.csv").c_str(), dir.file("planted.csv").c_str()), 0);
    RunResult planted = run({"/c0", "show", "pdfailevents", "file=planted.csv", "J"});
    EXPECT_EQ(planted.exitStatus, 25);
    // The run through the link failed and left the linked file as it was.
    EXPECT_EQ(dir.read("target.csv"), "kept\n");
    // A directory in the file's place cannot be opened.
    RunResult r = run({"/c0", "show", "pdfailevents", "file=" + dir.path(), "J"});
    EXPECT_EQ(r.exitStatus, 25);
    EXPECT_EQ(Json::parse(r.out)["Controllers"].at(0)["Command Status"]["Detailed Status"].at(0)["ErrMsg"],
              "File read Error");
}

TEST_F(PdFailEvents, AFileThatIsNoRegularFileOrCannotBeWrittenWholeFails)
{
    describeLog();
    // Takes the message from the first status row. A missing key or an answer that is no JSON
    // makes the test fail here.
    auto errMsg = [](const RunResult& r) {
        return Json::parse(r.out)["Controllers"].at(0)["Command Status"]["Detailed Status"].at(0)["ErrMsg"];
    };
    for (const auto& [what, path] : test::makeHostileOutputs(dir)) {
        SCOPED_TRACE(what);
        // Limits the run, so an output that blocks the tool is reported as timed out.
        timeoutSeconds = test::kHostileRunSeconds;
        RunResult r = run({"/c0", "show", "pdfailevents", "file=" + path, "J"});
        ASSERT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitStatus, 25) << r.out;
        EXPECT_EQ(errMsg(r), "File read Error");
        test::expectHostileOutputsUnchanged(dir);
    }

    // The rows fit the buffer of the stream: only the close finds the disk full.
    ASSERT_EQ(run({"/c0", "show", "pdfailevents", "file=whole.csv", "J"}).exitStatus, 0);
    const size_t whole = dir.read("whole.csv").size();
    ASSERT_GT(whole, 100u);
    // The complete file is measured first and the limit set ten bytes below it, so the last row
    // cannot be stored whole.
    fileSizeLimit = whole - 10;
    RunResult r = run({"/c0", "show", "pdfailevents", "file=cut.csv", "J"});
    // Cleared at once, since the limit would apply to any further run of this fixture.
    fileSizeLimit = 0;
    EXPECT_EQ(r.exitStatus, 25) << r.out;
    EXPECT_EQ(Json::parse(r.out)["Controllers"].at(0)["Command Status"]["Status"], "Failure");
    // The message differs from the "File read Error" above: this file could be opened, and the
    // failure came while writing it.
    EXPECT_EQ(errMsg(r), "GetEventLog failed");
}

} // namespace
} // namespace quovarn

#endif

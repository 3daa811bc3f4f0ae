// /cN[/eM]/sK show dpmstat type=RA|EXT|LCT|HIST end to end: the rows of
// each drive, the legends, the time and bin texts, the data requests'
// mailboxes, and the failures of one drive or of the whole command.

#include "tests/commands_diag/DpmRun.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using nlohmann::ordered_json;
using Lines = std::vector<std::string>;

// The text has line breaks inside but none at the end, because the test searches the output for it
// whole and adds the surrounding newlines itself.
const char* const kRaLegend =
    "EID=Enclosure Device ID| Slt=Slot No/Drive Bay No| DID=Device ID|IOPs=IO per second\n"
    "Xfer Rate=Transfer Rate|Read RT=Average Read Response Time| us=micro seconds\n"
    "Write RT=Average Write Response Time|Total RT=Average Total Response Time";
// Every blank counts here, including the uneven ones around the bars, since the output is searched
// for these exact bytes.
const char* const kExtLegend =
    "EID=Enclosure Device ID| Slt=Slot No/Drive Bay No| DID=Device ID| SR=Sectors Read| SW=Sectors written\n"
    "FUA=Force Unit Access| SW-FUA= Sectors written with FUA| RC=Read Commands|WC=Write Commands\n"
    "WC-FUA=Write Commands with FUA| FC=Flush Commands";

// Drive 10 (252:3, sequence 1): every summary field, a histogram and two
// long time commands; drive 11 (252:4, sequence 2): no command counters and
// only bin 0; drive 20 outside enclosures in slot 3.
const char* const kDrive10 =
    "\"iops\": 120, \"xferRate\": 4096, \"totalRt\": 350, \"queueDepth\": 4, \"readRt\": 300, \"writeRt\": 400, "
    "\"sectorsRead\": 1000, \"sectorsWritten\": 2000, \"sectorsWrittenFua\": 30, \"readCommands\": 50, "
    "\"writeCommands\": 60, \"writeCommandsFua\": 7, \"flushCommands\": 8, "
    "\"histogram\": {\"0\": 9, \"5\": 11, \"6\": 2, \"10\": 12, \"12\": 1, \"99\": 13}, "
    "\"commands\": [{\"time\": 763734896, \"start\": 1000, \"end\": 3500, \"cdb\": \"2a000000100000000800000000000001\"}, "
    "{\"time\": 5, \"start\": 70, \"end\": 70, \"cdb\": \"28\"}]";
// A readCommands of 4294967295, all 32 bits set, marks the command counters as absent. The two
// write counters keep real values, 5 and 6, so that a "-" in their columns can only come from that
// mark. flushCommands is still shown as 7.
const char* const kDrive11 =
    "\"sectorsRead\": 1, \"sectorsWritten\": 2, \"sectorsWrittenFua\": 3, \"readCommands\": 4294967295, "
    "\"writeCommands\": 5, \"writeCommandsFua\": 6, \"flushCommands\": 7, \"histogram\": {\"0\": 3}";

// The bin table: bin 5 is 5 ms, 6 has unit index 9, 10 and 11 are 10 and
// 20 us, 12 is 30 us and 13 has unit index 4, 99 is 2 s.
std::string bins()
{
    // Each entry is a value and a unit index: 1 prints us, 2 ms and 3 s. The indexes 9 and 4 used
    // below have no unit text and print "-".
    std::vector<std::string> b(100, "[0, 0]");
    b[5] = "[5, 2]";
    b[6] = "[6, 9]";
    b[10] = "[10, 1]";
    b[11] = "[20, 1]";
    // A range takes its upper bound from the next entry, so bin 10 reads 10 to 20 us because of
    // bin 11, which itself counts nothing in kDrive10.
    b[12] = "[30, 1]";
    // As the upper bound of bin 12 this gives "30 us <= Response Time < 40 -": each end of a range
    // prints its own unit.
    b[13] = "[40, 4]";
    // The last bin has no next entry to bound it, so it is shown as open-ended: "Response Time =>
    // 2 s".
    b[99] = "[2, 3]";
    std::string list;
    for (const std::string& e : b)
        list += (list.empty() ? "" : ", ") + e;
    return "\"dpmBins\": [" + list + "]";
}

// Every test starts on the same three-drive machine from SetUp. A test that needs a fault calls
// describe() again with the extra member, and one that needs other drives calls dpmMachine()
// directly; either must come before the run it is meant for.
class DpmShow : public DpmRun {
protected:
    void SetUp() override { describe(); }
    void describe(const std::string& extra = "")
    {
        // Drives 10 and 20 share slot 3 on purpose: only the enclosure in the path tells
        // /c0/e252/s3 from /c0/s3. Drive 11 has sequence 2 so that the sequence is visible in its
        // mailbox.
        dpmMachine({dpmDrive(10, 3, kDrive10), dpmDrive(11, 4, kDrive11, 252, 2), dpmDrive(20, 3, "\"iops\": 1", 0xFFFF)},
                   "\"dpmState\": 1, \"dpmTickRate\": 1000000, \"dpmCommandsKept\": 3, " + bins() +
                       (extra.empty() ? "" : ", " + extra));
    }
    // Runs the command in its JSON form; pass r when the exit status or the raw output is needed
    // too.
    ordered_json show(const std::string& drives, const std::string& type, RunResult* r = nullptr)
    {
        return commandJson({drives, "show", "dpmstat", "type=" + type}, r);
    }
};

TEST_F(DpmShow, RunningAveragePerDriveWithItsLegend)
{
    RunResult r;
    ordered_json doc = show("/c0/e252/sall", "RA", &r);
    EXPECT_EQ(r.exitStatus, 0);
    const ordered_json expected = ordered(R"J({
      "Performance Monitor": "ON",
      "Details": [
        {"EID:Slt": "252:3", "DID": 10, "IOPs": 120, "QueueDepth": 4, "XferRate(KB/s)": "4096",
         "Read RT(us)": "300", "Write RT(us)": "400", "Total RT(us)": "350"},
        {"EID:Slt": "252:4", "DID": 11, "IOPs": 0, "QueueDepth": 0, "XferRate(KB/s)": "0",
         "Read RT(us)": "0", "Write RT(us)": "0", "Total RT(us)": "0"}]})J");
    // Objects of ordered_json compare in member order, so this also fixes the order of the
    // columns. Drive 11 describes none of these fields and is still a row, with zeros.
    EXPECT_EQ(data(doc, "DPM"), expected);
    // The legend is a text of the console form only.
    EXPECT_TRUE(data(doc, "Legacy Message").is_null());
    // The monitor's state is read once for the command, not once for each drive.
    EXPECT_EQ(sent("0x0A010000"), (Lines{"000000000000000001000000 864"}));
    // Adjacent literals join, so each element is one request. The first word is the device ID and
    // the sequence, both little-endian: 0b000200 is drive 11 with sequence 2. The second word
    // differs by type: 04 here, 03 for HIST and 02 for LCT.
    EXPECT_EQ(sent("0x0A020000"), (Lines{"0a000100" "04000000" "01000000 256", "0b000200" "04000000" "01000000 256"}));

    // A drive outside enclosures: a blank before the colon.
    doc = show("/c0/s3", "RA", &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(data(doc, "DPM")["Details"][0]["EID:Slt"], " :3");
    EXPECT_EQ(data(doc, "DPM")["Details"][0]["DID"], 20);
    EXPECT_EQ(data(doc, "DPM")["Details"][0]["IOPs"], 1);

    // Lines are compared whole, with their trailing blanks. Values that are numbers in JSON align
    // right (IOPs, QueueDepth), those that are texts align left (the rate and the times).
    r = run({"/c0/e252/s3", "show", "dpmstat", "type=RA"});
    EXPECT_EQ(r.exitStatus, 0);
    for (const char* line : {"Performance Monitor = ON",
                             "EID:Slt DID IOPs QueueDepth XferRate(KB/s) Read RT(us) Write RT(us) Total RT(us) ",
                             "252:3    10  120          4 4096           300         400          350          ",
                             "EID=Enclosure Device ID| Slt=Slot No/Drive Bay No| DID=Device ID|IOPs=IO per second",
                             "Write RT=Average Write Response Time|Total RT=Average Total Response Time"})
        EXPECT_TRUE(hasLine(r.out, line)) << line << "\n" << r.out;
    // The two newlines in front require an empty line between the table and the legend.
    EXPECT_NE(r.out.find(std::string("\n\n") + kRaLegend + "\n"), std::string::npos) << r.out;
}

TEST_F(DpmShow, ExtendedCountersAndTheMissingCommandCounters)
{
    RunResult r;
    ordered_json doc = show("/c0/e252/s3,4", "EXT", &r);
    EXPECT_EQ(r.exitStatus, 0);
    const ordered_json expected = ordered(R"J({
      "Performance Monitor": "ON",
      "Details": [
        {"EID:Slt": "252:3", "DID": 10, "SR": 1000, "SW": 2000, "SW-FUA": 30, "RC": 50, "WC": 60, "WC-FUA": 7, "FC": 8},
        {"EID:Slt": "252:4", "DID": 11, "SR": 1, "SW": 2, "SW-FUA": 3, "RC": "-", "WC": "-", "WC-FUA": "-", "FC": 7}]})J");
    EXPECT_EQ(data(doc, "DPM"), expected);
    EXPECT_TRUE(data(doc, "Legacy Message").is_null());

    // The "-" of a missing counter is a text and aligns left, while the numbers beside it align
    // right.
    r = run({"/c0/e252/s4", "show", "dpmstat", "type=EXT"});
    for (const char* line : {"EID:Slt DID SR SW SW-FUA RC WC WC-FUA FC ", "252:4    11  1  2      3 -  -  -       7 "})
        EXPECT_TRUE(hasLine(r.out, line)) << line << "\n" << r.out;
    EXPECT_NE(r.out.find(std::string("\n\n") + kExtLegend + "\n"), std::string::npos) << r.out;
}

TEST_F(DpmShow, HistogramBinsAndTheirTexts)
{
    RunResult r;
    ordered_json doc = show("/c0/e252/sall", "HIST", &r);
    EXPECT_EQ(r.exitStatus, 0);
    // Drive 11 counts only in bin 0, which is never shown: no member for it.
    const ordered_json expected = ordered(R"J({
      "Performance Monitor": "ON",
      "Drive /c0/e252/s3": [
        {"Bin": 5, "Response Time": "5 ms", "IO Count": 11},
        {"Bin": 6, "Response Time": "6 -", "IO Count": 2},
        {"Bin": 10, "Response Time": "10 us <= Response Time < 20 us", "IO Count": 12},
        {"Bin": 12, "Response Time": "30 us <= Response Time < 40 -", "IO Count": 1},
        {"Bin": 99, "Response Time": "Response Time => 2 s", "IO Count": 13}]})J");
    EXPECT_EQ(data(doc, "DPM"), expected);
    // Drive 11 is read although nothing of it is shown: that only bin 0 counts is known after the
    // answer. The 800 bytes are 8 for each of the 100 bins.
    EXPECT_EQ(sent("0x0A020000"), (Lines{"0a000100" "03000000" "01000000 800", "0b000200" "03000000" "01000000 800"}));

    r = run({"/c0/e252/s3", "show", "dpmstat", "type=HIST"});
    for (const char* line : {"Drive /c0/e252/s3 :", "Bin Response Time                  IO Count ",
                             " 10 10 us <= Response Time < 20 us       12 "})
        EXPECT_TRUE(hasLine(r.out, line)) << line << "\n" << r.out;
    EXPECT_EQ(r.out.find("EID=Enclosure Device ID"), std::string::npos) << r.out;
}

// The time of 763734896 counts from 2000-01-01 and gives 14-03-2024 12:34:56. The duration is end
// less start: 3500 - 1000 = 2500 ticks, each of 1 us at this rate.
TEST_F(DpmShow, LongTimeCommands)
{
    RunResult r;
    ordered_json doc = show("/c0/e252/s3", "LCT", &r);
    EXPECT_EQ(r.exitStatus, 0);
    // 2500 ticks at 1000000 a second; the command of no duration is left out.
    const ordered_json expected = ordered(R"J({
      "Performance Monitor": "ON",
      "Max latency commands saved": 3,
      "Drive /c0/e252/s3": [
        {"Date": "14-03-2024", "Time": "12:34:56", "Response Time(us)": "2500",
         "CDB/ATA Task File(hex)": "2a 00 00 00 10 00 00 00 08 00 00 00 00 00 00 01 "}]})J");
    EXPECT_EQ(data(doc, "DPM"), expected);
    // The length follows the number of commands the monitor keeps, not those the drive holds: 3
    // times 80 bytes is 240, though drive 10 describes two.
    EXPECT_EQ(sent("0x0A020000"), (Lines{"0a000100" "02000000" "01000000 240"}));

    // A drive without long time commands has no member.
    doc = show("/c0/e252/s4", "LCT", &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(data(doc, "DPM"), ordered(R"J({"Performance Monitor": "ON", "Max latency commands saved": 3})J"));

    // The CDB text ends in a blank of its own and the column adds another, hence two at the end of
    // the row.
    r = run({"/c0/e252/s3", "show", "dpmstat", "type=LCT"});
    for (const char* line : {"Max latency commands saved = 3", "Date       Time     Response Time(us) CDB/ATA Task File(hex)                           ",
                             "14-03-2024 12:34:56 2500              2a 00 00 00 10 00 00 00 08 00 00 00 00 00 00 01  "})
        EXPECT_TRUE(hasLine(r.out, line)) << line << "\n" << r.out;
    EXPECT_EQ(r.out.find("EID=Enclosure Device ID"), std::string::npos) << r.out;
}

TEST_F(DpmShow, CommandTimesAsDates)
{
    // The cases sit on both sides of day, leap day and year changes, and end at the largest 32-bit
    // value. Zero stands for no time and gives "-" in both columns.
    const struct {
        const char* seconds; // since 2000-01-01
        const char* date;
        const char* time;
    } cases[] = {
        {"0", "-", "-"},
        {"1", "01-01-2000", "00:00:01"},
        {"86399", "01-01-2000", "23:59:59"},
        {"5097600", "29-02-2000", "00:00:00"},   // 2000 is a leap year
        {"31536000", "31-12-2000", "00:00:00"},  // its 366th day
        {"31622400", "01-01-2001", "00:00:00"},
        {"131328000", "29-02-2004", "00:00:00"},
        {"763734896", "14-03-2024", "12:34:56"},
        {"3160857599", "28-02-2100", "23:59:59"}, // 2100 is not
        {"3160857600", "01-03-2100", "00:00:00"},
        {"4294967295", "07-02-2136", "06:28:15"},
    };
    std::string commands;
    // One tick of duration keeps each command in the list; with start equal to end it would be
    // left out, as LongTimeCommands shows.
    for (const auto& c : cases)
        commands += std::string(commands.empty() ? "" : ", ") + "{\"time\": " + c.seconds +
                    ", \"start\": 10, \"end\": 11, \"cdb\": \"00\"}";
    // The count kept must be at least the number of cases, 11 here, for each of them to get a row.
    dpmMachine({dpmDrive(10, 3, "\"commands\": [" + commands + "]")}, "\"dpmCommandsKept\": 16");
    RunResult r;
    ordered_json rows = data(show("/c0/e252/s3", "LCT", &r), "DPM")["Drive /c0/e252/s3"];
    EXPECT_EQ(r.exitStatus, 0);
    // This has to stop the test on a mismatch, because the loop indexes cases by the row number.
    ASSERT_EQ(rows.size(), std::size(cases));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(cases[i].seconds);
        EXPECT_EQ(rows[i]["Date"], cases[i].date);
        EXPECT_EQ(rows[i]["Time"], cases[i].time);
        EXPECT_EQ(rows[i]["Response Time(us)"], "1");
    }
}

TEST_F(DpmShow, ResponseTimesWithoutAValue)
{
    // No tick rate: the command is shown without a response time. A time
    // beyond 64 bits (a wrapped difference) has no value either.
    dpmMachine({dpmDrive(10, 3, "\"commands\": [{\"time\": 1, \"start\": 0, \"end\": 2500, \"cdb\": \"12\"}]"),
                dpmDrive(11, 4, "\"commands\": [{\"time\": 1, \"start\": 1, \"end\": 0, \"cdb\": \"12\"}]")},
               "\"dpmTickRate\": 0");
    RunResult r;
    ordered_json dpm = data(show("/c0/e252/s3", "LCT", &r), "DPM");
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(dpm["Drive /c0/e252/s3"][0]["Response Time(us)"], "-");
    EXPECT_EQ(dpm["Drive /c0/e252/s3"][0]["Date"], "01-01-2000");

    // Here end - start wraps to 2^64 - 1 ticks. At one tick a second that is a million times as
    // many microseconds, which no longer fits 64 bits.
    dpmMachine({dpmDrive(11, 4, "\"commands\": [{\"time\": 1, \"start\": 1, \"end\": 0, \"cdb\": \"12\"}]")},
               "\"dpmTickRate\": 1");
    dpm = data(show("/c0/e252/s4", "LCT", &r), "DPM");
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(dpm["Drive /c0/e252/s4"][0]["Response Time(us)"], "-");
}

TEST_F(DpmShow, AnOversizedCommandCountIsReadAsAskedAndWalkedWithinIt)
{
    // The patch overwrites the two bytes at offset 4 of the state answer, the count of commands
    // kept, while the machine itself still keeps 3.
    describe("\"faults\": [{\"opcode\": \"0x0A010000\", \"patch\": [{\"offset\": 4, \"width\": 2, \"value\": 65535}]}]");
    RunResult r;
    ordered_json dpm = data(show("/c0/e252/s3", "LCT", &r), "DPM");
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(dpm["Max latency commands saved"], 65535);
    // 65535 times 80 bytes is 5242800: the reported count sets the length without a cap, and the
    // single row below shows that the unused entries add nothing.
    EXPECT_EQ(sent("0x0A020000"), (Lines{"0a000100" "02000000" "01000000 5242800"}));
    ASSERT_EQ(dpm["Drive /c0/e252/s3"].size(), 1u);
    EXPECT_EQ(dpm["Drive /c0/e252/s3"][0]["Response Time(us)"], "2500");

    // A monitor that keeps none: nothing to read.
    describe("\"faults\": [{\"opcode\": \"0x0A010000\", \"patch\": [{\"offset\": 4, \"width\": 2, \"value\": 0}]}]");
    dpm = data(show("/c0/e252/s3", "LCT", &r), "DPM");
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(dpm, ordered(R"J({"Performance Monitor": "ON", "Max latency commands saved": 0})J"));
    // A count of 0 would make a request of length 0, so none is sent, and the command still
    // succeeds.
    EXPECT_TRUE(requests("0x0A020000").empty());
}

TEST_F(DpmShow, AFailingDriveIsARowAndTheOthersAreShown)
{
    // The fault hits only the first data request, which is that of slot 3, so slot 4 answers
    // normally.
    describe(faultsOn("0x0A020000", 12, 0, "\"times\": 1"));
    RunResult r;
    ordered_json doc = show("/c0/e252/sall", "EXT", &r);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
    EXPECT_EQ(description(doc), "device does not exist");
    EXPECT_EQ(doc["Command Status"]["Detailed Status"], ordered(R"J([
      {"Drive": "Drive /c0/e252/s3", "Status": "Failure", "ErrCd": 12, "ErrMsg": "Extended DPM Information"}])J"));
    // The failed drive appears in the detailed status only and leaves no empty row here. The
    // assertion guards the index on the next line.
    ASSERT_EQ(data(doc, "DPM")["Details"].size(), 1u);
    EXPECT_EQ(data(doc, "DPM")["Details"][0]["DID"], 11);

    // The fault counts afresh in each run, so this run and those of the loop below fail on their
    // first data request too without a new describe().
    r = run({"/c0/e252/sall", "show", "dpmstat", "type=EXT"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_TRUE(hasLine(r.out, "Drive /c0/e252/s3 Failure    12 Extended DPM Information ")) << r.out;

    const struct {
        const char* type;
        const char* operation;
    } cases[] = {{"RA", "Running Average"}, {"LCT", "Long Time Commands"}, {"HIST", "Histogram"}};
    // ErrMsg names the operation that failed, which depends on the type; the reason for the status
    // stands in the description.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        doc = show("/c0/e252/s3", c.type, &r);
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_EQ(doc["Command Status"]["Detailed Status"][0]["ErrMsg"], c.operation);
        EXPECT_FALSE(data(doc, "DPM").contains("Drive /c0/e252/s3"));
    }
}

// Unlike a failing drive, which gives exit status 1 beside the other rows, these failures yield no
// DPM data or stop before any drive is read.
TEST_F(DpmShow, FailuresThatEndTheCommand)
{
    // The state request comes first, so its failure becomes the exit status, 3, and no data
    // request follows.
    describe(faultsOn("0x0A010000", 3));
    RunResult r;
    ordered_json doc = show("/c0/e252/s3", "RA", &r);
    EXPECT_EQ(r.exitStatus, 3);
    EXPECT_EQ(description(doc), "invalid arguments ");
    EXPECT_TRUE(data(doc, "DPM").is_null());
    EXPECT_TRUE(requests("0x0A020000").empty());

    describe();
    // Slot 7 exists in the enclosure of 8 slots but holds no drive, so the selection is empty;
    // that is an error with status 255, not an empty table.
    doc = show("/c0/e252/s7", "RA", &r);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(description(doc), "No drive found!");
    EXPECT_TRUE(requests("0x0A020000").empty());
}

} // namespace
} // namespace quovarn

#endif

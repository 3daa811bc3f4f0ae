// The controller report's virtual-drive and event sections on a simulated
// controller: LD policies, geometry, spans, progress, owner and drives;
// the event batches, the time stamps of both forms, class words and sense
// bytes.

#include "tests/commands_diag/AliLogRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::RunResult;
using Lines = std::vector<std::string>;

// Checks the virtual-drive and event sections by running the report on a fixed set of drives,
// arrays and LDs, to which each test adds its own events and faults. drive() and event() produce
// single JSON objects, configuration() joins them into the machine, and report() runs it. The
// expected text is compared line by line, and the recorded requests show how often lists, records
// and batches were read. Because the record is that of the latest run, a test that needs numbers
// from a good run takes them before it starts the failing one.
const char* const kLdEventHistory = "                            NVRAM Event History";

// Device id, slot and the last SAS address digit all come from id. Keep id to one digit: the
// address has 15 fixed hex digits, and a second digit from id would make it longer than 64 bits.
std::string drive(int id)
{
    return "{\"deviceId\": " + std::to_string(id) + ", \"enclosure\": 252, \"enclosureIndex\": 1, \"slot\": " +
           std::to_string(id) + ", \"interface\": \"SAS\", \"media\": \"HDD\", \"state\": \"Onln\", "
           "\"rawBlocks\": 20000000, \"sasAddress\": [\"0x5fffff2000a0000" + std::to_string(id) + "\", \"0x0\"]}";
}

// A RAID 5 of four drives in one span, a one-drive EPD volume, a RAID 0.
std::string configuration(const std::string& events)
{
    // The figures fit together. Four members of 2097152 blocks hold 4096 MB, three of them carry
    // data, which gives 6291456 blocks or 3072 MB, and the remaining 1024 MB is the redundant
    // space. Stripe code 7 is 512 << 7, or 64K. ldFlags 4 marks the EPD volume, placed between the
    // two others so that skipping it shows in the numbering. A change to one size has to be
    // carried through to the others and to the expected lines.
    return "\"enclosures\": [{\"deviceId\": 252, \"index\": 1, \"slots\": 8, \"sasAddress\": \"0x5fffff1000a0b0fc\"}], "
           "\"drives\": [" + drive(0) + ", " + drive(1) + ", " + drive(2) + ", " + drive(3) + ", " + drive(4) + ", " +
           drive(5) + "], "
           "\"arrays\": [{\"ref\": 0, \"blocksPerDrive\": 2097152, \"members\": [0, 1, 2, 3]}, "
           "{\"ref\": 1, \"blocksPerDrive\": 4194304, \"members\": [4]}, "
           "{\"ref\": 2, \"blocksPerDrive\": 1048576, \"members\": [5]}], "
           "\"lds\": [{\"targetId\": 0, \"sequence\": 291, \"name\": \"vd0\", \"raidLevel\": 5, \"raidQualifier\": 3, "
           "\"drivesPerSpan\": 4, \"stripeCode\": 7, \"sizeBlocks\": 6291456, \"defaultCache\": 17, \"currentCache\": 1, "
           "\"diskCache\": 1, \"accessPolicy\": 2, \"bgiDisabled\": true, \"consistent\": false, \"ownerDeviceId\": 7, "
           "\"progress\": {\"cc\": {\"progress\": 32767, \"elapsed\": 10}}, "
           "\"spans\": [{\"startBlock\": 2048, \"blocks\": 2097152, \"arrayRef\": 0}]}, "
           "{\"targetId\": 1, \"name\": \"epd\", \"raidLevel\": 0, \"drivesPerSpan\": 1, \"ldFlags\": 4, "
           "\"spans\": [{\"startBlock\": 0, \"blocks\": 4194304, \"arrayRef\": 1}]}, "
           "{\"targetId\": 2, \"name\": \"r0\", \"raidLevel\": 0, \"drivesPerSpan\": 1, \"defaultCache\": 12, "
           "\"currentCache\": 100, \"spans\": [{\"startBlock\": 0, \"blocks\": 1048576, \"arrayRef\": 2}]}], " +
           events;
}

// The shortest event log that still fills the event section, for tests that are about LDs.
const std::string kOneLdEvent =
    "\"events\": [{\"sequence\": 1, \"time\": 0, \"code\": 1, \"class\": 0, \"description\": \"Started\"}]";

// A suite name for these tests; state and helpers are inherited unchanged.
class AliLogLdEvents : public test::AliLogRun {};

TEST_F(AliLogLdEvents, LogicalDrivesInOrderWithoutTheEpdVolume)
{
    RunResult r = report(configuration(kOneLdEvent));
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    // The text is compared exactly, so spacing and spelling such as "Consistentcy" count, as does
    // the progress heading that follows the total size on the same line. Cache word 17 is 16 + 1
    // and prints the bad-BBU write policy, while the current word 1 prints plain Write Back. The
    // progress 32767 of 65535 is cut to 49 percent.
    const Lines first = {
        "# of Logical Drives :2 ",
        "",
        "Logical Drive# 0 ",
        "================",
        "        Target ID            : 0 ",
        "        Sequence Number      : 291 ",
        "        Size                 : 3072 MB",
        "",
        "Detail Logical Drive Information",
        "--------------------------------",
        "",
        "Target ID                      : 0 ",
        "Sequence Number                : 291 ",
        "Logical Drive name             : vd0",
        "Total Redundant space(MB)       : 1024",
        "",
        "Default Read Policy            : No Read Ahead",
        "Default Write Policy           : Write caching ok if bad BBU",
        "Default Cache Policy           : Direct IO",
        "Current Read Policy            : No Read Ahead ",
        "Current Write Policy           : Write Back",
        "Current Cache Policy           : Direct IO",
        "PD Cache Policy                : ENABLED",
        "Access Policy                  : Read Only",
        "Background Initialization      : Disabled",
        "Primary RAID Level             : 5",
        "RAID Level Qualifier           : 3",
        "Secondary RAID Level           : 0",
        "Strip Size per DDF            : 7 (64K)",
        "# of drivers per span          : 4",
        "# of spans                     : 1",
        "Init Progress State            : No init in progress",
        "State                          : OPTIMAL",
        "Consistentcy                   : Not Consistent or Not Applicable",
        "Span# 0                        :",
        " Start Block     : 1MB",
        " # blocks        : 1024MB",
        " Array Index     : 0",
        "",
        "Total size of the logical drive: 3072MBProgress Information",
        "\tCheck Consistency in progress : Progress = 49; Elapsed Secs = 10",
        "",
        pad("Logical Drive owner's Device ID", 30) + ": 7",
        "Number of Physical Devices  : 4 ",
        "Device IDs:     0 ",
        "Device IDs:     1 ",
        "Device IDs:     2 ",
        "Device IDs:     3 ",
        "",
        "",
    };
    EXPECT_EQ(between(r.out, first.front(), "Logical Drive# 1 "), first) << r.out;
    // The EPD volume does not advance the number; the next LD is target 2.
    const Lines second = between(r.out, "Logical Drive# 1 ", "Detail Logical Drive Information");
    // Stops the test before second[2] is read from a list that is too short. Index 2 is the line
    // after the heading and its underline.
    ASSERT_GE(second.size(), 5u) << r.out;
    EXPECT_EQ(second[2], "        Target ID            : 2 ");
    EXPECT_EQ(r.out.find("Logical Drive name             : epd"), std::string::npos);
    // LD 0 prints No Read Ahead and Direct IO, so these lines can only come from target 2. Its
    // default word 12 is 8 + 4 and reads as adaptive; its current word 100 is 64 + 32 + 4 and
    // reads as plain read ahead with cached IO.
    EXPECT_TRUE(hasLine(r.out, "Default Read Policy            : Adaptive Read Ahead"));
    EXPECT_TRUE(hasLine(r.out, "Current Read Policy            : Read Ahead"));
    EXPECT_TRUE(hasLine(r.out, "Current Cache Policy           : Cached IO"));
    EXPECT_TRUE(hasLine(r.out, "Device IDs:     5 "));

    // The list once, each entry's record once, and the model read again for every LD shown.
    const Lines ops = requests();
    // The list request separates the two phases of the run: LD records read ahead of it belong to
    // the model, and the section's own reads start here.
    const auto list = std::find(ops.begin(), ops.end(), "0x03010000");
    ASSERT_NE(list, ops.end());
    EXPECT_EQ(std::count(list, ops.end(), "0x03010000"), 1);
    EXPECT_EQ(sent("0x03020000").size() >= 3, true);
    Lines infos;
    for (const std::string& m : sent("0x03020000"))
        infos.push_back(m);
    // The mailbox begins with the target id. Target 1 is among the three, so the EPD volume's
    // record is requested even though nothing is printed for it.
    EXPECT_EQ(Lines(infos.end() - 3, infos.end()),
              (Lines{"000000000000000000000000 384", "010000000000000000000000 384", "020000000000000000000000 384"}));
    const auto ld0 = std::find(list, ops.end(), "0x03020000");
    const auto ld1 = std::find(ld0 + 1, ops.end(), "0x03020000");
    // Counts the configuration reads between two successive LD records, which is what one refresh
    // of the model costs. Measuring it here keeps the test independent of how many reads a refresh
    // needs. The EPD volume must add none, or the total below would be more than three times this
    // number.
    const long perRefresh = std::count(ld0, ld1, "0x04010000");
    EXPECT_GT(perRefresh, 0);
    // Two LDs shown and the event section: three reads of the configuration.
    EXPECT_EQ(std::count(list, ops.end(), "0x04010000"), 3 * perRefresh);
}

TEST_F(AliLogLdEvents, LdRecordFailureEndsTheReport)
{
    // The report's LD records come after those of the model's reads.
    report(configuration(kOneLdEvent));
    const Lines ops = requests();
    // Records asked for before the list are the model's. Skipping exactly that many makes the
    // fault hit the section's first record, that of LD 0.
    const long before = std::count(ops.begin(), std::find(ops.begin(), ops.end(), "0x03010000"), "0x03020000");
    RunResult r = report(configuration(kOneLdEvent) + ", " +
                         faults("{\"opcode\": \"0x03020000\", \"skip\": " + std::to_string(before) +
                                ", \"times\": 1, \"status\": 12}"));
    EXPECT_EQ(r.exitStatus, 12) << r.out;
    // The count is already printed when the first record is requested, so it stays in the output,
    // while the LD's own heading does not appear.
    EXPECT_TRUE(hasLine(r.out, "# of Logical Drives :2 "));
    EXPECT_EQ(r.out.find("Logical Drive# 0"), std::string::npos);
    EXPECT_EQ(r.out.find(kLdEventHistory), std::string::npos);
    EXPECT_EQ(r.out.find("Online History"), std::string::npos);
}

std::string event(int seq, unsigned long long time, int cls, const std::string& text, const std::string& args = "")
{
    // The time is an unsigned 64-bit value because the tests pass seconds beyond the range of a
    // signed 32-bit number. Arguments are hex bytes and are sent with argType 1; without them the
    // event has no argument members. The text is inserted as it is, so a quote or backslash would
    // have to come already escaped for JSON.
    return "{\"sequence\": " + std::to_string(seq) + ", \"time\": " + std::to_string(time) + ", \"code\": 9, \"class\": " +
           std::to_string(cls) + ", \"description\": \"" + text + "\"" +
           (args.empty() ? "" : ", \"argType\": 1, \"args\": \"" + args + "\"") + "}";
}

TEST_F(AliLogLdEvents, EventLinesTimeFormsClassesAndSense)
{
    // Drive reference, CDB length 10, sense length 4, the CDB, then the sense bytes.
    const std::string sense4 = "00000000" "0a04" "0000" "28" + std::string(30, '0') + "70000629" + std::string(136, '0');
    // A sense length beyond the record: only the bytes up to its end.
    std::string sense255 = "00000000" "0aff" "0000" + std::string(32, '0');
    for (int i = 0; i < 72; ++i)
        sense255 += "ab";
    // The sense field holds 72 bytes, so a stated length of 255 must print 72 and no more. Input
    // is lower-case hex, output upper case.
    std::string all72;
    for (int i = 0; i < 72; ++i)
        all72 += "AB ";
    // Times are seconds since the start of 2000. Day 59 is 29 February in 2000 and 2004 but 1
    // March in 2001 and 2100, which events 3, 6, 5 and 7 check in turn; events 2 and 4 lie on
    // either side of the first year's end. A top byte of 0xFF changes the meaning to time since
    // boot in the low 24 bits: 0x000E10 is 3600 seconds, one hour, and 0x2F7600 is 3110400
    // seconds, 36 days.
    const std::string events =
        "\"eventClearSeq\": 3, \"eventShutdownSeq\": 4, \"eventRebootSeq\": 5, \"events\": [" +
        event(1, 0, 0, "A") + ", " + event(2, 31622400, 1, "B") + ", " + event(3, 5097600, 2, "C") + ", " +
        event(4, 31622399, 3, "D") + ", " + event(5, 36720000, 4, "E") + ", " + event(6, 131371201, -1, "F") + ", " +
        event(7, 3160857600ULL, -2, "G") + ", " + event(8, 0xFF000E10ULL, 7, "H") + ", " +
        event(9, 0xFF2F7600ULL, 0, "I") + ", " +
        event(10, 0, 0, "Unexpected sense: PD 04, CDB: 28 00, Sense: 70/00/06", sense4) + ", " +
        event(11, 0, 1, "Sense:xyz", sense255) + "]";
    RunResult r = report(configuration(events));
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    // Class 7 has no name and prints as UNDEF with its number. The boot-time form has no blank
    // before the class word. For sense data the description is cut one character after "Sense:"
    // and the bytes follow, so event 10 keeps its blank and event 11 keeps the x. The lower-case
    // "sense:" earlier in event 10 is no match.
    const Lines expected = {
        kLdEventHistory,
        "                           ===================",
        "",
        "EVENT SEQUENCE INFORMATION",
        "--------------------------",
        pad("Sequence # of newest event in the log", 40) + " : 11",
        pad("Sequence # of oldest event in the log", 40) + " : 1",
        pad("Sequence # of last log clear", 40) + " : 3",
        pad("Sequence # of last clean shutdown", 40) + " : 4",
        pad("Sequence # of this session boot", 40) + " : 5",
        "EVENT DETAILS",
        "------------",
        "1: 00-01-01,00:00:00 Info:A",
        "2: 01-01-01,00:00:00 WARNING:B",
        "3: 00-02-29,00:00:00 CRITICAL:C",
        "4: 00-12-31,23:59:59 FATAL:D",
        "5: 01-03-01,00:00:00 DEAD:E",
        "6: 04-02-29,12:00:01 BG Work:F",
        "7: 100-03-01,00:00:00 DEBUG:G",
        "8: 0-days 1:0:0UNDEF- 7 :H",
        "9: 36-days 0:0:0Info:I",
        "10: 00-01-01,00:00:00 Info:Unexpected sense: PD 04, CDB: 28 00, Sense: 70 00 06 29 ",
        "11: 00-01-01,00:00:00 WARNING:Sense:x" + all72,
        "",
        "",
    };
    EXPECT_EQ(between(r.out, kLdEventHistory, "                              Online History"), expected) << r.out;
    // One request from sequence 1, sized for exactly the events present: 8 + 11 * 256 = 2824
    // bytes.
    EXPECT_EQ(sent("0x01040300"), (Lines{"01000000ffff00fe00000000 2824"}));
}

TEST_F(AliLogLdEvents, LongLogInBatchesOfAtMost256)
{
    const std::string series = "\"eventSeries\": [{\"first\": 1, \"count\": 1000, \"code\": 3, \"classes\": [0], "
                               "\"time\": 0, \"timeStep\": 1, \"description\": \"E{seq}\"}]";
    RunResult r = report(configuration(series));
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    // The first mailbox word is the starting sequence, low byte first: 1, 257, 513 and 769. A full
    // batch is 8 + 256 * 256 = 65544 bytes; the last holds 1000 - 768 = 232 events, 59400 bytes.
    EXPECT_EQ(sent("0x01040300"),
              (Lines{"01000000ffff00fe00000000 65544", "01010000ffff00fe00000000 65544",
                     "01020000ffff00fe00000000 65544", "01030000ffff00fe00000000 59400"}));
    EXPECT_TRUE(hasLine(r.out, "1: 00-01-01,00:00:00 Info:E1"));
    // The first event of the second batch, 256 seconds after the first event; a batch boundary
    // that repeated or dropped an event would show here.
    EXPECT_TRUE(hasLine(r.out, "257: 00-01-01,00:04:16 Info:E257"));
    EXPECT_TRUE(hasLine(r.out, "1000: 00-01-01,00:16:39 Info:E1000"));
}

TEST_F(AliLogLdEvents, BatchCountsAndFailures)
{
    // A batch that says it holds more events than were asked for shows those asked for.
    const std::string two = "\"events\": [" + event(1, 0, 0, "A") + ", " + event(2, 0, 0, "B") + "]";
    // The patch overwrites the batch's count at offset 0 with 300, while the request had room for
    // two events. Trusting that number would read past the received data, and stepping by it would
    // upset the next request, hence the check for a single one.
    RunResult r = report(configuration(two) + ", " +
                         faults("{\"opcode\": \"0x01040300\", \"patch\": [{\"offset\": 0, \"width\": 4, \"value\": 300}]}"));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_TRUE(hasLine(r.out, "2: 00-01-01,00:00:00 Info:B"));
    EXPECT_EQ(r.out.find("3: "), std::string::npos);
    EXPECT_EQ(sent("0x01040300").size(), 1u);

    // A failing batch ends the report with its status.
    r = report(configuration(two) + ", " + faults("{\"opcode\": \"0x01040300\", \"status\": 3}"));
    EXPECT_EQ(r.exitStatus, 3);
    // The heading is printed before the batch is requested, so it remains when the read fails; the
    // sections after the events are left out.
    EXPECT_NE(r.out.find("EVENT DETAILS"), std::string::npos);
    EXPECT_EQ(r.out.find("Online History"), std::string::npos);
}

} // namespace
} // namespace quovarn

#endif

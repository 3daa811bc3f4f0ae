// /c0 set with the switch and number properties: the rows under "Controller
// Properties" or "Detailed Status", the status and exit code, the one
// properties write and the bytes the controller's model holds afterwards.

#include "tests/commands_ctrlset/PropSetRun.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

// Runs /c0 set with switch and number properties against a simulated controller and compares the
// answer with what the controller then holds. A test describes the controller with machine(),
// usually from capable() plus overrides, and then issues the command through setJson() or run().
// rows() and failures() pick the two tables out of the JSON document, requests() counts the
// properties writes, and properties() returns the stored bytes. machine() has to come first,
// because the capabilities, injected faults and starting bytes it sets decide how the command
// ends. The fixture adds nothing of its own to PropSetRun.
class SetSwitches : public test::PropSetRun {};

// One command line with its expected outcome. rows and failures can both be filled, as one command
// may set some properties and have others refused.
struct SwitchCase {
    std::vector<std::string> words;
    ordered_json rows;     // under "Controller Properties"
    ordered_json failures; // under "Detailed Status"
    int exit;
    // Offset, mask and value: {33, 0x04, 0x04} wants bit 2 of byte 33 set and leaves its other
    // bits unchecked.
    std::vector<test::Byte> bytes; // of the properties afterwards
    // Properties given together share a single write, so this is 1 when at least one was accepted
    // and 0 when all were refused.
    size_t writes;           // of 0x01020200
};

// Names and messages are compared verbatim, including the blank at the end of "SGPIOFORCE " and
// the double blank in the ccrate refusal; tidying them here breaks the match. Row order is not
// always the typed order: state=on, eug=on, smarter=on after eghs gives EmergencyUG,
// EmergencySmarter, EmergencyGHS.
TEST_F(SetSwitches, RowsCodesAndWrittenBytesFollowEachTemplate)
{
    using P = test::PropSetRun;
    // Numbers are read as decimal while the row echoes the typed text: prrate=030 shows "030%" and
    // stores 30, not the octal 24. smartpollinterval=300 is 0x012C, so byte 2 gets 0x2C and byte 3
    // gets 0x01. A switch can be stored inverted: ocr=on clears bit 2 of byte 33 and ocr=off sets
    // it. ldlimit=max and ldlimit=maximum set the same bit, but each row shows its own word in
    // capitals.
    const SwitchCase cases[] = {
        {{"rebuildrate=30"}, {P::okRow("Rebuildrate", "30%")}, {}, 0, {{8, 0xFF, 30}}, 1},
        {{"prrate=030"}, {P::okRow("Patrol Read Rate", "030%")}, {}, 0, {{9, 0xFF, 30}}, 1},
        {{"bgirate=100", "ccrate=0"}, {P::okRow("BGI Rate", "100%"), P::okRow("CC Rate", "0%")}, {}, 0,
         {{10, 0xFF, 100}, {11, 0xFF, 0}}, 1},
        {{"rebuildrate=101"}, {}, {P::failRow("Rebuildrate", "Valid range for Rebuild rate is from 0 to 100", -1)}, 255,
         {{8, 0xFF, 0}}, 0},
        {{"ccrate=101"}, {}, {P::failRow("CC Rate", "Valid range for Check Consistency  is from 0 to 100", -1)}, 255, {},
         0},
        {{"spinupdelay=12"}, {P::okRow("Spin Up Delay", "12 second(s)")}, {}, 0, {{15, 0xFF, 12}}, 1},
        {{"spinupdrivecount=33"}, {}, {P::failRow("Spin Up Drive Count", "Valid range for spinup drive count is from 0 to 32", -1)},
         255, {}, 0},
        {{"smartpollinterval=300"}, {P::okRow("SmartPollInterval", "300 second(s)")}, {}, 0,
         {{2, 0xFF, 0x2C}, {3, 0xFF, 0x01}}, 1},
        {{"coercion=3"}, {}, {P::failRow("Coercion Mode", "Valid range for Coercion mode is from 0 to 2", -1)}, 255, {}, 0},
        {{"cacheflushint=255"}, {P::okRow("Cache Flush Interval", "255")}, {}, 0, {{13, 0xFF, 255}}, 1},
        {{"reconrate=50"}, {P::okRow("ReconRate", "50%")}, {}, 0, {{12, 0xFF, 50}}, 1},
        {{"reconrate=150"}, {}, {P::failRow("ReconRate", "Valid range for Reconstruction rate is from 0 to 100", -1)},
         255, {}, 0},
        {{"ocr=on"}, {P::okRow("Online Controller Reset", "ON")}, {}, 0, {{33, 0x04, 0}}, 1},
        {{"ocr=off"}, {P::okRow("Online Controller Reset", "OFF")}, {}, 0, {{33, 0x04, 0x04}}, 1},
        {{"autorebuild=off", "cachebypass=off", "batterywarning=off"},
         {P::okRow("AutoRebuild", "OFF"), P::okRow("Cache By Pass", "OFF"), P::okRow("BatteryWarning", "OFF")}, {}, 0,
         {{19, 0xFF, 1}, {33, 0x40, 0x40}, {20, 0xFF, 1}}, 1},
        {{"bootwithpinnedcache=on", "activityforlocate=on"},
         {P::okRow("Boot With Pinned Cache", "ON"), P::okRow("Activity For Locate", "ON")}, {}, 0,
         {{33, 0x88, 0x88}}, 1},
        {{"unmap=off", "largeiosupport=on", "sesmultipathcfg=on"},
         {P::okRow("Scsi Unmap", "OFF"), P::okRow("Large IO Support", "ON"), P::okRow("SesMultiPathCfg", "ON")}, {}, 0,
         {{36, 0x25, 0x25}}, 1},
        {{"loadbalancemode=on", "usefdeonlyencrypt=on", "prcorrectunconfiguredareas=on"},
         {P::okRow("Load Balance", "ON"), P::okRow("Use FDE Only Encrypt", "ON"),
          P::okRow("PR Correct UnConfigured Areas", "ON")},
         {}, 0, {{29, 0xFF, 0}, {32, 0x0C, 0x0C}}, 1},
        {{"eghs", "state=on", "eug=on", "smarter=on"},
         {P::okRow("EmergencyUG", "ON"), P::okRow("EmergencySmarter", "ON"), P::okRow("EmergencyGHS", "ON")}, {}, 0,
         {{34, 0x1C, 0x1C}}, 1},
        {{"sgpioforce=on", "supportssdpatrolread=on"},
         {P::okRow("SGPIOFORCE ", "ON"), P::okRow("SUPPORTSSDPATROLREAD ", "ON")}, {}, 0,
         {{34, 0x20, 0x20}, {32, 0x40, 0x40}}, 1},
        // One refusal among properties set: the others are written, the code is -1.
        {{"rebuildrate=101", "bgirate=40"}, {P::okRow("BGI Rate", "40%")},
         {P::failRow("Rebuildrate", "Valid range for Rebuild rate is from 0 to 100", -1)}, 255, {{10, 0xFF, 40}}, 1},
        {{"ldlimit=max"}, {P::okRow("LDLimit", "MAX")}, {}, 0, {{35, 0x08, 0x08}}, 1},
        {{"ldlimit=maximum"}, {P::okRow("LDLimit", "MAXIMUM")}, {}, 0, {{35, 0x08, 0x08}}, 1},
        {{"ldlimit=default"}, {P::okRow("LDLimit", "DEFAULT")}, {}, 0, {{35, 0x08, 0}}, 1},
        {{"jbod=on"}, {P::okRow("JBOD", "ON")}, {}, 0, {{33, 0x20, 0x20}}, 1},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        // Set up per case so that no bytes carry over: the first case stores 30 in byte 8, and the
        // later refusal of rebuildrate=101 expects 0 there.
        machine(capable());
        RunResult r;
        ordered_json doc = setJson(c.words, &r);
        EXPECT_EQ(r.exitStatus, c.exit);
        EXPECT_EQ(doc["Command Status"]["Status"], c.exit == 0 ? "Success" : "Failure");
        // Description stays "None" even when the status is Failure, because the reason for a
        // refused property stands in its own row.
        EXPECT_EQ(doc["Command Status"]["Description"], "None");
        EXPECT_EQ(rows(doc), rowList(c.rows));
        EXPECT_EQ(failures(doc), rowList(c.failures));
        EXPECT_EQ(requests("0x01020200").size(), c.writes);
        std::vector<std::uint8_t> p = properties();
        // Guards the indexing below; on a wrong size the test ends here instead of reading past
        // the vector.
        ASSERT_EQ(p.size(), 128u);
        for (const test::Byte& b : c.bytes)
            EXPECT_EQ(p[b.offset] & b.mask, b.value) << "byte " << b.offset;
    }
}

TEST_F(SetSwitches, TextOutputShowsTheRowTables)
{
    machine(capable());
    // One accepted and one refused property, so that a single output has to carry both tables
    // along with the failure status.
    RunResult r = run({"/c0", "set", "rebuildrate=30", "ccrate=101"});
    EXPECT_EQ(r.exitStatus, 255);
    // Each text is searched from the start of the output, so this checks that the pieces are
    // present, not their order.
    for (const char* text : {"Status = Failure\n", "Description = None\n", "\nDetailed Status :\n===============\n",
                             "Ctrl Status Ctrl_Prop Value ErrMsg", "Valid range for Check Consistency  is from 0 to 100",
                             "\nController Properties :\n=====================\n", "Rebuildrate 30%"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
}

TEST_F(SetSwitches, ClearedCapabilityRefusesWithoutAWrite)
{
    // The info object is written out here instead of coming from capable(), with the flags for the
    // properties below set to 0.
    machine("\"info\": {\"adpOpRebuildRate\": 0, \"vdOpScsiUnmap\": 0, \"adpOp2Jbod\": 0, \"adpOp2EmergencySpares\": 0, "
            "\"adpOp3LargeIo\": 0, \"adpOp4SesMultipathCfg\": 0, \"adpOp3ExtendedLd\": 0}");
    ordered_json doc = setJson({"rebuildrate=30", "unmap=on", "jbod=on", "eghs", "smarter=on", "largeiosupport=on",
                                "sesmultipathcfg=on", "ldlimit=max"});
    // Eight words give seven rows: eghs itself gets none, and smarter=on is reported as
    // EmergencySmarter. The wording of the refusal differs by property, from "Operation not
    // supported" to a plain "Unsupported".
    EXPECT_EQ(failures(doc),
              (ordered_json::array({failRow("Rebuildrate", "Operation not supported", -1),
                            failRow("Scsi Unmap", "Controller does not support enable/disable Scsi Unmap", -1),
                            failRow("JBOD", "Controller does not support JBOD", -1),
                            failRow("EmergencySmarter", "Controller doesn't support Emergency Spare", -1),
                            failRow("Large IO Support", "Controller does not support enable/disable Large IO Support", -1),
                            failRow("SesMultiPathCfg", "Controller does not support SesMultiPathCfg config", -1),
                            failRow("LDLimit", "Unsupported", -1)})));
    // With all properties refused there is nothing to store, so even an unchanged write would be
    // an error.
    EXPECT_TRUE(requests("0x01020200").empty());
}

TEST_F(SetSwitches, OemThreeSpeaksTheAlternativeVocabulary)
{
    // The first argument overrides info flags, the second adds settings of the controller itself.
    // Under oem 3 the row for reconrate is named TransRate instead of ReconRate.
    machine(capable("\"adpOp2Pi\": 0", "\"oem\": 3"));
    ordered_json doc = setJson({"reconrate=50", "restorehotspare=on"});
    EXPECT_EQ(rows(doc), (ordered_json::array({okRow("TransRate", "50%"), okRow("restoreSpareOnInsertion", "ON")})));
    // The vocabulary reaches the range message as well, which says Transformation where the table
    // test expects Reconstruction. The two refusals are independent: pi is still judged after
    // reconrate=101 has failed, and it fails on the cleared adpOp2Pi.
    doc = setJson({"reconrate=101", "pi", "state=on"});
    EXPECT_EQ(failures(doc),
              (ordered_json::array({failRow("TransRate", "Valid range for Transformation rate is from 0 to 100", -1),
                            failRow("Enable PI", "Controller does not support Data Integrity", -1)})));
}

TEST_F(SetSwitches, FinalWriteAnswersDecideTheDocument)
{
    // 116: the reboot note, the rows stay, success.
    machine(capable("", "\"faults\": [{\"opcode\": \"0x01020200\", \"status\": 116}]"));
    RunResult r;
    ordered_json doc = setJson({"rebuildrate=30"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(doc["Command Status"]["Status"], "Success");
    EXPECT_EQ(doc["Command Status"]["Description"], "Please reboot the system for the changes to take effect");
    EXPECT_EQ(rows(doc), (ordered_json::array({okRow("Rebuildrate", "30%")})));

    // Another status: the failure row, no property rows, the status is the code.
    machine(capable("", "\"faults\": [{\"opcode\": \"0x01020200\", \"status\": 3}]"));
    doc = setJson({"rebuildrate=30"}, &r);
    // The exit code is the injected status itself, unlike a refused property, whose -1 shows as
    // 255.
    EXPECT_EQ(r.exitStatus, 3);
    EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
    EXPECT_EQ(doc["Command Status"]["Description"], "invalid arguments ");
    // The write covers all properties at once, so its failure is reported under "-" and not under
    // Rebuildrate.
    EXPECT_EQ(failures(doc), (ordered_json::array({failRow("-", "Failed to set controller properties", 3)})));
    EXPECT_FALSE(doc.contains("Response Data"));
    // Byte 8 would hold 30 had the write taken effect; a write answered with an error leaves the
    // model as it was.
    EXPECT_EQ(properties()[8], 0);
}

TEST_F(SetSwitches, EarlyReadFailuresEndTheRunWithTheirTexts)
{
    const struct {
        const char* opcode;
        // Number of matching requests answered normally before the fault strikes. With 4 the fifth
        // information read fails, which is the one made by the set command, so this number has to
        // move with any change in how many reads come before it.
        int skip;
        const char* description;
    } cases[] = {{"0x01010000", 4, "CTRL_GET_INFO failed"}, {"0x01020100", 0, "CTRL_PROPERTIES_GET failed"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opcode);
        // Discovery and the dispatcher read the information first.
        machine(capable("", std::string("\"faults\": [{\"opcode\": \"") + c.opcode + "\", \"skip\": " +
                                std::to_string(c.skip) + ", \"times\": 1, \"status\": 12}]"));
        RunResult r;
        ordered_json doc = setJson({"rebuildrate=30"}, &r);
        // 12 is the status injected below for the read, passed through as the exit code.
        EXPECT_EQ(r.exitStatus, 12);
        EXPECT_EQ(doc["Command Status"]["Description"], c.description);
        EXPECT_FALSE(doc["Command Status"].contains("Detailed Status"));
        EXPECT_TRUE(requests("0x01020200").empty());
    }
}

TEST_F(SetSwitches, PropertyWithoutACaseIsRefusedNotReportedAsSet)
{
    machine(capable());
    RunResult r;
    // The first word is accepted on the command line but has no setter. It costs the run its
    // success, yet the property next to it is still written.
    ordered_json doc = setJson({"autoenhancedimport=on", "rebuildrate=20"}, &r);
    EXPECT_EQ(r.exitStatus, 255);
    // The row carries "-" where a property name would stand, so it does not tell which word was
    // refused.
    EXPECT_EQ(failures(doc), (ordered_json::array({failRow("-", "Un-supported command", -1)})));
    EXPECT_EQ(rows(doc), (ordered_json::array({okRow("Rebuildrate", "20%")})));
}

TEST_F(SetSwitches, KeywordOfAnotherCommandIsRefused)
{
    // The first element spells out its type because the list's element type is deduced from it;
    // the bare braces after it are then converted. Unlike the property in the test before, these
    // words end the whole command, with the reason in Description and no rows.
    for (const std::vector<std::string>& words : {std::vector<std::string>{"sbr"}, {"sasadd=0x500605b000a0b0ff"}}) {
        SCOPED_TRACE(words[0]);
        machine(capable());
        RunResult r;
        ordered_json doc = setJson(words, &r);
        EXPECT_EQ(r.exitStatus, 255);
        EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
        EXPECT_EQ(doc["Command Status"]["Description"], "Un-supported command");
        EXPECT_FALSE(doc["Command Status"].contains("Detailed Status"));
        EXPECT_FALSE(doc.contains("Response Data"));
        EXPECT_TRUE(requests("0x01020200").empty());
    }
}

TEST_F(SetSwitches, RunWideOptionsAreNoProperties)
{
    // nolog, logfile= and KRONLY change how the run goes, not what is set:
    // the same rows, status and exit code as without them.
    machine(capable());
    // One command that succeeds, one that is refused and one that does both, so the options are
    // tried against each kind of answer. All runs share one controller, which works because
    // repeating a set gives the same rows.
    const std::vector<std::vector<std::string>> commands = {
        {"rebuildrate=30"}, {"rebuildrate=101"}, {"rebuildrate=30", "ccrate=101"}};
    for (const auto& words : commands) {
        SCOPED_TRACE(testing::PrintToString(words));
        RunResult plain;
        const ordered_json expected = setJson(words, &plain);
        // Without this check, two equally empty documents would compare as equal further down.
        ASSERT_TRUE(expected.contains("Command Status"));
        for (const std::vector<std::string>& extra :
             {std::vector<std::string>{"nolog"}, {"KRONLY"}, {"KRONLY", "nolog"}}) {
            SCOPED_TRACE(testing::PrintToString(extra));
            std::vector<std::string> all = words;
            all.insert(all.end(), extra.begin(), extra.end());
            RunResult r;
            const ordered_json doc = setJson(all, &r);
            EXPECT_EQ(r.exitStatus, plain.exitStatus);
            // Compares the whole document, key order included, since ordered_json keeps its
            // members in sequence.
            EXPECT_EQ(doc, expected);
        }
        // Text: the logfile holds what the plain run printed.
        std::vector<std::string> text = {"/c0", "set"};
        text.insert(text.end(), words.begin(), words.end());
        const RunResult shown = run(text);
        // Removes what the previous command left, so that the text read back belongs to this run
        // alone. On the first pass there is no such file and the ignored result does no harm.
        std::remove(dir.file("out.txt").c_str());
        text.push_back("logfile=out.txt");
        const RunResult logged = run(text);
        EXPECT_EQ(logged.exitStatus, shown.exitStatus);
        EXPECT_EQ(dir.read("out.txt"), shown.out);
        // Checks the baseline itself: if the plain run were refused as unsupported, the
        // comparisons above could still match.
        EXPECT_EQ(shown.out.find("Un-supported command"), std::string::npos) << shown.out;
    }
}

TEST_F(SetSwitches, NoDebugLogLineEndsInAnEscapedLineFeed)
{
    machine(capable());
    // Starts the log afresh, so the lines checked below come from the two runs that follow.
    std::remove(dir.file("quovarn.log").c_str());
    run({"/c0", "set", "rebuildrate=30"});
    run({"/c0", "show"});
    const std::string log = dir.read("quovarn.log");
    // An empty log would let the loop pass without checking a line.
    ASSERT_FALSE(log.empty());
    for (const std::string& line : test::splitLines(log)) {
        // "\\n" is two characters here, a backslash and the letter n, not a line feed. The size
        // test must come first: for a shorter line size() - 2 wraps around to a huge position and
        // compare() throws.
        const bool escaped = line.size() >= 2 && line.compare(line.size() - 2, 2, "\\n") == 0;
        EXPECT_FALSE(escaped) << line;
    }
}

TEST_F(SetSwitches, JbodOffRefusesWhileAJbodDriveHoldsAPartitionTable)
{
    // Drive 6 is a JBOD drive whose sector 0 holds an MBR with a boot entry.
    const std::string mbr = test::hexRecord(512, {{446, 0x80}, {450, 0x07}, {454, 0x01}, {458, 0x10}, {510, 0x55}, {511, 0xAA}});
    // The drive refers to its enclosure by both device id 252 and index 1, so the two entries must
    // be changed together. The boot record is embedded as the hex text of sector 0.
    const std::string drives =
        "\"enclosures\": [{\"deviceId\": 252, \"index\": 1, \"slots\": 8, \"sasAddress\": \"0x5fffff1000a0b0fc\"}], "
        "\"drives\": [{\"deviceId\": 6, \"enclosure\": 252, \"enclosureIndex\": 1, \"slot\": 0, \"interface\": \"SAS\", "
        "\"media\": \"HDD\", \"state\": \"JBOD\", \"rawBlocks\": 2516582400, \"serial\": \"S6\", "
        "\"sasAddress\": [\"0x5fffff2000a00006\", \"0x0\"], \"sectors\": {\"0\": \"" + mbr + "\"}}]";
    // Starts with bit 5 of byte 33 set, the bit that jbod=on sets in the table test, so that
    // switching it off would show.
    machine(capable("", drives, test::hexRecord(128, {{33, 0x20}})));
    RunResult r;
    ordered_json doc = setJson({"jbod=off"}, &r);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(failures(doc), (ordered_json::array({failRow("JBOD", "Drive has OS/FS! Use 'force' option to confirm", -1)})));
    // The drive check comes before the write, so a refusal leaves JBOD on in the controller.
    EXPECT_TRUE(requests("0x01020200").empty());
    EXPECT_EQ(properties()[33] & 0x20, 0x20);

    // The same command on the same controller, still holding the partition table; force alone
    // turns the refusal into a success and clears the bit.
    doc = setJson({"jbod=off", "force"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(rows(doc), (ordered_json::array({okRow("JBOD", "OFF")})));
    EXPECT_EQ(properties()[33] & 0x20, 0);
}

} // namespace
} // namespace quovarn

#endif

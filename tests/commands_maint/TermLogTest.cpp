// /cN show, set and delete termlog on a simulated controller: the chunked
// dump with its offsets and bounds, the history setting and its rows.

#include "tests/commands_maint/MaintRun.h"

#include <gtest/gtest.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::RunResult;
using Json = nlohmann::ordered_json;

// The text is placed in the JSON unescaped, so it must hold no quote, backslash or line break.
std::string log(const std::string& text) { return "\"termLog\": \"" + text + "\""; }

// A full chunk is 1016 bytes, so this text of 2500 bytes takes two full reads and a short one of
// 468. The different letters make a repeated, missing or swapped chunk visible.
const std::string kThreeChunks = std::string(1016, 'a') + std::string(1016, 'b') + std::string(468, 'c');
const char* const kHeader = "Firmware Term Log Information on controller 0:\n";

// Adds to the common fixture a view of the log reads by offset, which shows where each chunk was
// asked for and how many reads a dump took.
class TermLog : public test::MaintRun {
protected:
    // The first eight hex digits of a mailbox are its first four bytes, the offset with the low
    // byte first: 1016 is 0x3f8 and reads as "f8030000".
    std::vector<std::string> readOffsets() const
    {
        std::vector<std::string> v;
        for (const std::string& m : mailboxes("0x01090200"))
            v.push_back(m.substr(0, 8));
        return v;
    }
};

TEST_F(TermLog, DumpReadsChunksAtTheirOffsetsInEveryOutputMode)
{
    // The dump is plain text in J mode too, which is why the raw output is compared here and
    // document() is not used.
    for (const char* mode : {"", "J"}) {
        std::vector<std::string> args{"/c0", "show", "termlog"};
        if (*mode)
            args.push_back(mode);
        RunResult r = once(log(kThreeChunks), args);
        EXPECT_EQ(r.exitStatus, 0) << r.out;
        EXPECT_EQ(r.out.rfind(std::string(kHeader) + kThreeChunks + "\n", 0), 0u) << mode;
        // The offsets are 0, 1016 and 2032. The third read returns 468 bytes, less than a full
        // chunk, and so ends the dump without a fourth request.
        EXPECT_EQ(readOffsets(), (std::vector<std::string>{"00000000", "f8030000", "f0070000"})) << mode;
    }
    // type is compared upper-cased.
    RunResult r = once(log("short"), {"/c0", "show", "termlog", "type=Contents"});
    EXPECT_EQ(r.out.rfind(std::string(kHeader) + "short\n", 0), 0u) << r.out;
    EXPECT_EQ(readOffsets().size(), 1u);
}

// Three ways for a dump to end early: a failing read, a count larger than a chunk, and the total
// size limit.
TEST_F(TermLog, DumpStopsOnAReadErrorAnOversizedCountAndTheCap)
{
    // The skip of 1 lets the first read through and fails the second with status 3. What was
    // already read is still printed, then the error line, and the exit status is the firmware's.
    RunResult r = once(log(kThreeChunks) + ", " + faults("{\"opcode\": \"0x01090200\", \"skip\": 1, \"status\": 3}"),
                       {"/c0", "show", "termlog"});
    EXPECT_EQ(r.exitStatus, 3) << r.out;
    EXPECT_EQ(r.out.rfind(std::string(kHeader) + std::string(1016, 'a') + "Error reading firmware term log data.\n\n", 0),
              0u)
        << r.out;

    // More text than a chunk holds is no chunk.
    r = once(log("x") + ", " + faults("{\"opcode\": \"0x01090200\", \"patch\": [{\"offset\": 4, \"width\": 4, \"value\": 1017}]}"),
             {"/c0", "show", "termlog"});
    EXPECT_EQ(r.out.rfind(std::string(kHeader) + "Error reading firmware term log data.\n\n", 0), 0u) << r.out;
    // The bad count ends the dump at once; the read is neither repeated nor continued at the next
    // offset.
    EXPECT_EQ(readOffsets().size(), 1u);

    // A log that always answers a full chunk ends at 16 MiB.
    r = once(log("x") + ", " + faults("{\"opcode\": \"0x01090200\", \"patch\": [{\"offset\": 4, \"width\": 4, \"value\": 1016}]}"),
             {"/c0", "show", "termlog"});
    EXPECT_EQ(r.exitStatus, 0);
    const std::vector<std::string> offsets = readOffsets();
    // 16 MiB is 16777216 bytes, which holds 16513 full chunks and 8 bytes more. The read at the
    // start of that remainder is still made, giving 16514 in all.
    ASSERT_EQ(offsets.size(), (16u << 20) / 1016 + 1);
    EXPECT_EQ(offsets.back(), "f8ffff00"); // 16 MiB - 8: the last offset below the cap
}

// Walks through the history setting and then the deletion of the log. Runs made with once start
// from the members given, and those made with again see what the run before them changed.
TEST_F(TermLog, HistorySettingShowSetAndDelete)
{
    RunResult r = once("\"termLogHistory\": 2", {"/c0", "show", "termlog", "type=config", "J"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(document(r)["Response Data"]["Controller Properties"],
              Json::parse(R"([{"Ctrl": 0, "Method": "Show Config", "Result": "temporarily off for this boot"}])"));
    // A setting outside the known values is still a successful read, so it gets the text "Unknown"
    // in Result and not an error row.
    r = once("\"termLogHistory\": 7", {"/c0", "show", "termlog", "type=config", "J"});
    EXPECT_EQ(document(r)["Response Data"]["Controller Properties"][0]["Result"], "Unknown");
    // A read answered 116 fills no byte.
    r = once(faults(fault("0x010A0100", 116)), {"/c0", "show", "termlog", "type=config", "J"});
    EXPECT_EQ(r.exitStatus, 116);
    EXPECT_EQ(document(r)["Response Data"]["Controller Properties"][0]["ErrMsg"], "Unknown");

    // Each word has an opcode of its own and no value in the mailbox to tell them apart. The
    // history field is the state that the following show must report, and "OFF" in capitals checks
    // that case does not matter.
    const struct {
        const char* word;
        const char* opcode;
        const char* text;
        int history;
    } sets[] = {{"on", "0x010A0300", "Battery, set to ON for TTY history", 1},
                {"OFF", "0x010A0200", "Battery, set to OFF for TTY history", 0},
                {"offthisboot", "0x010A0400", "Battery, Set to temporarily off for this boot", 2}};
    for (const auto& c : sets) {
        r = once("", {"/c0", "set", std::string("termlog=") + c.word, "J"});
        EXPECT_EQ(r.exitStatus, 0) << c.word;
        EXPECT_EQ(document(r)["Response Data"]["Controller Properties"],
                  Json::array({{{"Ctrl", 0}, {"Method", "Set"}, {"Result", c.text}}}));
        // The set's request is counted before the next run, since the trace then describes that
        // run.
        EXPECT_EQ(mailboxes(c.opcode).size(), 1u) << c.word;
        r = again({"/c0", "show", "termlog", "type=config", "J"});
        EXPECT_EQ(document(r)["Response Data"]["Controller Properties"][0]["Result"],
                  c.history == 1 ? "ON" : c.history == 0 ? "OFF" : "temporarily off for this boot");
    }

    // Status 116 is a mixed outcome: the exit status is 116 and the row has an ErrMsg asking for a
    // reboot, but the command as a whole still reports "Success" and no "Detailed Status".
    r = once(faults(fault("0x010A0300", 116)), {"/c0", "set", "termlog=on", "J"});
    EXPECT_EQ(r.exitStatus, 116);
    EXPECT_EQ(status(r)["Status"], "Success");
    EXPECT_FALSE(status(r).contains("Detailed Status"));
    EXPECT_EQ(document(r)["Response Data"]["Controller Properties"],
              Json::parse(R"([{"Ctrl": 0, "Method": "Set", "Result": "-",
                               "ErrMsg": "Battery, set to ON for TTY history, Reboot required", "ErrCd": 116}])"));

    r = once(log("old text"), {"/c0", "delete", "termlog"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.out.find("   0 Delete Termlog deleted \n"), std::string::npos) << r.out;
    r = again({"/c0", "show", "termlog"});
    // Only the empty line after the header is left, so the log text is really gone and an empty
    // log is not an error.
    EXPECT_EQ(r.out.rfind(std::string(kHeader) + "\n", 0), 0u) << r.out;

    // The short form "del" is taken like "delete". A refused deletion puts its row under "Detailed
    // Status", unlike the 116 of a set.
    r = once(faults(fault("0x01090100", 3)), {"/c0", "del", "termlog", "J"});
    EXPECT_EQ(r.exitStatus, 3);
    EXPECT_EQ(status(r)["Detailed Status"],
              Json::parse(R"([{"Ctrl": 0, "Method": "Delete", "Result": "-", "ErrMsg": "invalid arguments ", "ErrCd": 3}])"));
}

// On this node the requests end with status 2 before the controller sees them: the log opcodes are
// absent from the trace, though the output looks like a firmware refusal.
TEST_F(TermLog, TheSoftwareRaidNodeRefusesTheLogRequestsWithStatusTwo)
{
    RunResult r = onSoftwareRaid(log("old text"), {"/c0", "delete", "termlog", "J"});
    EXPECT_EQ(r.exitStatus, 2) << r.out << r.err;
    EXPECT_EQ(status(r)["Detailed Status"],
              Json::parse(R"([{"Ctrl": 0, "Method": "Delete", "Result": "-", "ErrMsg": "command invalid ", "ErrCd": 2}])"));
    EXPECT_TRUE(mailboxes("0x01090100").empty());

    // The header is printed before the first read is tried, so it stands ahead of the error line
    // even though no log text follows.
    r = onSoftwareRaid(log(kThreeChunks), {"/c0", "show", "termlog"});
    EXPECT_EQ(r.exitStatus, 2) << r.out << r.err;
    EXPECT_EQ(r.out.rfind(std::string(kHeader) + "Error reading firmware term log data.\n", 0), 0u) << r.out;
    EXPECT_TRUE(mailboxes("0x01090200").empty());
}

} // namespace
} // namespace quovarn

#endif

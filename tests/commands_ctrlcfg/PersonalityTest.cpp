// /c0 set personality=<word> (a row of the properties command that ends
// the run) and /c0 set personality behavior ... (the auto-configuration
// record: behavior mode and option bits), end to end.

#include "tests/commands_ctrlset/PropSetRun.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

// Drives the command line against a simulated controller and checks what it prints, its exit
// status, the requests it sent and the model it leaves. A word after personality= travels as a
// code in a 0x011C0200 request; the behavior form reads a 16-byte record, edits it and writes it
// back through 0x04070100. A test calls machine() first, which drops the saved state, then
// setJson(); a run without a new machine() builds on what earlier ones wrote. The request helpers
// see the latest run, so they are asked before the next one.
class Personality : public test::PropSetRun {
protected:
    std::vector<std::string> personalityWrites() const { return requests("0x011C0200"); }
    std::vector<std::uint8_t> autoConfig() const { return modelRecord("", "autoConfig"); }
    // Reads and writes share this opcode; the first mailbox byte tells them apart: 00 reads, 01
    // writes, 02 writes with the immediate option. A count of one after a refusal therefore means
    // the read alone.
    std::vector<std::string> recordRequests() const { return requests("0x04070100"); }
    long requested() const
    {
        nlohmann::json c = controllerModel();
        // A model without a requested personality gives -1, which equals none of the codes the
        // cases send (1, 2 and 8).
        if (!c.contains("personality") || !c["personality"].contains("requested"))
            return -1;
        return c["personality"]["requested"].get<long>();
    }
    static ordered_json methodRow(const std::string& method, const std::string& result)
    {
        // ordered_json compares objects in key order, so these assignments follow the printed
        // order; swapping two of them would make otherwise equal rows differ.
        ordered_json r;
        r["Ctrl"] = 0;
        r["Method"] = method;
        r["Result"] = result;
        return r;
    }
    // A failure row as printed: negative codes show as 255.
    static ordered_json failedRow(const std::string& method, const std::string& text, int code)
    {
        // The behavior form prints Method and Result where failRow() has Status, Ctrl_Prop and
        // Value, so its failures need a builder of their own.
        ordered_json r;
        r["Ctrl"] = 0;
        r["Method"] = method;
        r["Result"] = "-";
        r["ErrMsg"] = text;
        r["ErrCd"] = code < 0 ? 255 : code;
        return r;
    }
    static ordered_json description(const ordered_json& doc)
    {
        // A missing description comes back as null, so a comparison with the expected text fails
        // without an exception.
        return doc["Command Status"].value("Description", ordered_json());
    }
};

// Yields a bare member without comma or braces, because capable() pastes it into the info object
// and adds the comma itself.
std::string changeAllowed(int value) { return "\"adpOp3PersonalityChange\": " + std::to_string(value); }

TEST_F(Personality, WordsSendTheirCodesByOemValue)
{
    // Code 08 goes by a different word per OEM value: jbod with 0, ehba with 2. Each of the two is
    // refused under the other's value, so both directions are listed.
    const struct {
        const char* word;
        int oem;
        const char* mbox; // empty: refused as invalid input
        const char* shown;
    } cases[] = {
        {"personality=raid", 0, "010000000000000000000000", "RAID"},
        {"personality=hba", 0, "020000000000000000000000", "HBA"},
        {"personality=jbod", 0, "080000000000000000000000", "JBOD"},
        {"personality=jbod", 2, "", nullptr},
        {"personality=ehba", 2, "080000000000000000000000", "EHBA"},
        {"personality=ehba", 0, "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " oem " + std::to_string(c.oem));
        // A fresh machine per case keeps the personality requested by one case out of the model of
        // the next.
        machine(capable(changeAllowed(1), "\"oem\": " + std::to_string(c.oem)));
        RunResult r;
        ordered_json doc = setJson({c.word}, &r);
        // The null in shown selects the refusal checks; the empty mbox of such a case is not
        // looked at.
        if (c.shown == nullptr) {
            EXPECT_EQ(r.exitStatus, 255);
            EXPECT_EQ(description(doc), "Invalid input");
            EXPECT_TRUE(personalityWrites().empty());
            EXPECT_FALSE(doc.contains("Response Data") && doc["Response Data"].contains("Controller Properties"));
            continue;
        }
        EXPECT_EQ(r.exitStatus, 0);
        // Ends the test here when no request was sent, since the next line indexes the list.
        ASSERT_EQ(personalityWrites().size(), 1u);
        EXPECT_EQ(mbox(personalityWrites()[0]), c.mbox);
        EXPECT_EQ(rows(doc), (ordered_json::array({okRow("Set Personality", c.shown)})));
        // The personality ends the run: no properties write follows.
        EXPECT_TRUE(requests("0x01020200").empty());
        // The code is the first mailbox byte: "0800..." is cut to "08", read in base 16 as 8, and
        // the model must hold that number.
        EXPECT_EQ(requested(), std::stol(std::string(c.mbox).substr(0, 2), nullptr, 16));
    }
}

TEST_F(Personality, ControllerThatCannotChangeRefusesWithoutACommand)
{
    // The values 2 and 3 show that a plain nonzero test is not enough: of the values tried in
    // these tests, 1 alone permits the change.
    for (int value : {0, 2, 3}) {
        SCOPED_TRACE(value);
        machine(capable(changeAllowed(value)));
        RunResult r;
        ordered_json doc = setJson({"personality=raid"}, &r);
        EXPECT_EQ(r.exitStatus, 255);
        EXPECT_EQ(failures(doc),
                  (ordered_json::array({failRow("Set Personality", "Controller does not support setting personality", -1)})));
        EXPECT_TRUE(personalityWrites().empty());
    }
}

TEST_F(Personality, FirmwareAnswersOfTheChange)
{
    // Status 116 (0x74) counts as success: the exit status is 0 and the row is an ordinary one,
    // with the reboot text in brackets after the word.
    machine(capable(changeAllowed(1), "\"faults\": [{\"opcode\": \"0x011C0200\", \"status\": 116}]"));
    RunResult r;
    ordered_json doc = setJson({"personality=raid"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(rows(doc),
              (ordered_json::array({okRow("Set Personality", "RAID (Reboot the system for the change to take effect.)")})));

    // Status 118 is a failure and becomes the exit status unchanged. Its row still names the word
    // asked for, HBA, before the bracketed text.
    machine(capable(changeAllowed(1), "\"faults\": [{\"opcode\": \"0x011C0200\", \"status\": 118}]"));
    doc = setJson({"personality=hba"}, &r);
    EXPECT_EQ(r.exitStatus, 118);
    EXPECT_EQ(failures(doc), (ordered_json::array({failRow(
                                 "Set Personality", "HBA (The requested operation is not possible at this time.)", 118)})));

    // Status 3 shows its text alone, without the word. The blank at the end of "invalid arguments
    // " belongs to the compared text.
    machine(capable(changeAllowed(1), "\"faults\": [{\"opcode\": \"0x011C0200\", \"status\": 3}]"));
    doc = setJson({"personality=hba"}, &r);
    EXPECT_EQ(r.exitStatus, 3);
    EXPECT_EQ(failures(doc), (ordered_json::array({failRow("Set Personality", "invalid arguments ", 3)})));
}

TEST_F(Personality, BehaviorAndOptionsAreWrittenInOneRecord)
{
    // Byte 12 starts as 0x05: bit 0x04 is the one sesmgmt=on must clear, and bit 0x01 lets the
    // later run use immediate. Byte 6 starts at 0, so behavior=JBOD is a real change of mode.
    machine(capable("", "\"autoConfig\": \"" + hexRecord(16, {{8, 0x02}, {12, 0x05}}) + "\""));
    RunResult r;
    ordered_json doc = setJson({"personality", "behavior=JBOD", "sesmgmt=on"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(description(doc), "Set personality property success");
    EXPECT_EQ(rows(doc), (ordered_json::array({methodRow("Behavior Mode", "JBOD"), methodRow("SES Management", "ON")})));
    // Current read, the read for the new mode, the write.
    std::vector<std::string> mboxes;
    for (const std::string& line : recordRequests())
        mboxes.push_back(mbox(line));
    // Byte 4 of the second read carries the new mode, 06; the first read and the write leave it
    // zero.
    EXPECT_EQ(mboxes, (std::vector<std::string>{"000000000000000000000000", "000000000600000000000000",
                                                "010000000000000000000000"}));
    std::vector<std::uint8_t> a = autoConfig();
    ASSERT_EQ(a.size(), 16u);
    EXPECT_EQ(a[6], 6);
    // SES management is stored inverted: ON leaves bit 0x04 clear.
    EXPECT_EQ(a[12] & 0x04, 0);

    // The next run reads what was written: the mode stands, no second read.
    doc = setJson({"personality", "behavior=jbod", "lowlatency=low", "discardpinnedcache=2", "multipath=on",
                   "multiinit=on", "failpdonreadme=on", "securesed=on", "immediate"},
                  &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(rows(doc), (ordered_json::array({methodRow("Behavior Mode", "JBOD"), methodRow("Low Latency", "LOW"),
                                       methodRow("Discard PinnedCache ", "2"), methodRow("Multipath", "ON"),
                                       methodRow("Multi Init", "ON"), methodRow("Fail Pd On Read Error", "ON"),
                                       methodRow("Secure SED", "ON")})));
    mboxes.clear();
    for (const std::string& line : recordRequests())
        mboxes.push_back(mbox(line));
    // The write starts with 02 instead of 01 because the command ends in immediate.
    EXPECT_EQ(mboxes, (std::vector<std::string>{"000000000000000000000000", "020000000000000000000000"}));
    a = autoConfig();
    ASSERT_EQ(a.size(), 16u);
    // Low latency is a two-bit field that must be replaced: the description starts it at 2, and
    // merging LOW (1) into that with OR would give 3.
    EXPECT_EQ(a[8] & 0x03, 1);
    // 0x20 is the pinned-cache value 2 shifted up four bits. The four on options account for the
    // other three bits here and for bit 0x02 of byte 12.
    EXPECT_EQ(a[9], 0x20 | 0x01 | 0x04 | 0x08);
    EXPECT_EQ(a[12] & 0x02, 0x02);

    // Off and none clear again; the OEM wording of secure SED.
    machine(capable("", "\"oem\": 2, \"autoConfig\": \"" + hexRecord(16, {{6, 6}, {8, 0x03}, {9, 0x3F}}) + "\""));
    doc = setJson({"personality", "behavior=none", "lowlatency=off", "multipath=off", "securesed=off"}, &r);
    EXPECT_EQ(rows(doc), (ordered_json::array({methodRow("Behavior Mode", "NONE"), methodRow("Low Latency", "OFF"),
                                       methodRow("Multipath", "OFF"), methodRow("Auto Secure JBOD SED", "OFF")})));
    a = autoConfig();
    ASSERT_EQ(a.size(), 16u);
    EXPECT_EQ(a[6], 0);
    EXPECT_EQ(a[8] & 0x03, 0);
    // From 0x3F only bit 0x01 goes. The pinned-cache bits and the options the command did not name
    // keep their values, which a record built from zero would lose.
    EXPECT_EQ(a[9], 0x3E);
}

TEST_F(Personality, PinnedCacheValueBeyondTwoBitsIsRefusedWithoutAWrite)
{
    // Two bits hold the pinned-cache setting: 6 is refused, not cut to 2.
    machine(capable());
    RunResult r;
    // The word behavior without a value keeps the mode, so one read is enough. multipath=on is
    // valid and comes first, yet it gets neither a row nor a write once the later option is
    // refused.
    ordered_json doc = setJson({"personality", "behavior", "multipath=on", "discardpinnedcache=6"}, &r);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(failures(doc), (ordered_json::array({failedRow("Discard PinnedCache ", "Invalid value, valid values are 0 to 3", -1)})));
    EXPECT_TRUE(rows(doc).empty());
    EXPECT_EQ(recordRequests().size(), 1u);

}

TEST_F(Personality, ImmediateOnlyWhereTheModeAllowsIt)
{
    // Byte 12 is 0x04 here, against 0x05 in the test that accepts immediate: without bit 0x01 the
    // option is refused.
    machine(capable("", "\"autoConfig\": \"" + hexRecord(16, {{12, 0x04}}) + "\""));
    RunResult r;
    ordered_json doc = setJson({"personality", "behavior", "sesmgmt=off", "immediate"}, &r);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(description(doc), "Option Immediate is not supported in this behavior mode.");
    // The answer depends on the record, hence the one read; sesmgmt=off is not written either.
    EXPECT_EQ(recordRequests().size(), 1u);
}

TEST_F(Personality, FailedReadsAndWrites)
{
    // The current values cannot be read: one failure row, nothing written.
    machine(capable("", "\"faults\": [{\"opcode\": \"0x04070100\", \"status\": 3}]"));
    RunResult r;
    ordered_json doc = setJson({"personality", "behavior=jbod"}, &r);
    EXPECT_EQ(r.exitStatus, 3);
    EXPECT_EQ(failures(doc), (ordered_json::array({failedRow("Personality Options", "invalid arguments ", 3)})));
    EXPECT_EQ(recordRequests().size(), 1u);

    // The record of the new mode cannot be read: the row says so and the
    // record of the old mode is not written in its name.
    machine(capable("", "\"faults\": [{\"opcode\": \"0x04070100\", \"skip\": 1, \"status\": 3}]"));
    // A skip of 1 lets the first request with this opcode pass. Changing the mode reads twice, so
    // the fault hits the second read.
    doc = setJson({"personality", "behavior=jbod", "multipath=on"}, &r);
    EXPECT_EQ(r.exitStatus, 3);
    EXPECT_EQ(failures(doc), (ordered_json::array({failedRow("Behavior Mode", "invalid arguments ", 3)})));
    EXPECT_EQ(recordRequests().size(), 2u);

    // The write fails with a status the firmware has no text for.
    machine(capable("", "\"faults\": [{\"opcode\": \"0x04070100\", \"skip\": 1, \"status\": 200}]"));
    // Without a new mode there is a single read, so the same skip of 1 now hits the write.
    doc = setJson({"personality", "behavior", "multipath=on"}, &r);
    // The status still becomes the exit status; having no text, it produces no failure row, just
    // the general description.
    EXPECT_EQ(r.exitStatus, 200);
    EXPECT_EQ(description(doc), "Set personality property failed");
    EXPECT_TRUE(rows(doc).empty());
    EXPECT_TRUE(failures(doc).empty());
}

TEST_F(Personality, TextOutput)
{
    machine(capable());
    // run() does not add the J that setJson() does, so the output is text. Comparing fragments
    // leaves the spacing of the remaining columns open.
    RunResult r = run({"/c0", "set", "personality", "behavior=jbod", "multipath=on"});
    EXPECT_EQ(r.exitStatus, 0);
    for (const char* text : {"Status = Success\n", "Description = Set personality property success\n",
                             "\nController Properties :\n=====================\n", "Ctrl Method",
                             "Behavior Mode", "Multipath"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
}

} // namespace
} // namespace quovarn

#endif

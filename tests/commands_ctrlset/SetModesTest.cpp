// /c0 set with the cases that write their own data or make several rows:
// the BIOS settings and error modes, the performance mode and its tuning
// values, copyback and the auto-configuration record; and commands that
// mix such a case with ordinary properties.

#include "tests/commands_ctrlset/PropSetRun.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

// Runs /c0 set against a modelled controller and compares the reported rows and the exit status
// with the requests sent and the bytes the model holds afterwards. A test sets up the model with
// machine() and runs the tool through setJson(). The model keeps its bytes from run to run until
// machine() replaces it, while requests() covers the last run. Cases with data of their own, such
// as the BIOS record, send their own write; ordinary properties are gathered into a 0x01020200
// write. A refusal by the tool usually ends with 255, a lone failed request with its own status.
class SetModes : public test::PropSetRun {
protected:
    std::vector<std::uint8_t> bios() const { return modelRecord("records", "0x010C0100"); }
    std::vector<std::uint8_t> autoConfig() const { return modelRecord("", "autoConfig"); }
    // The writes of the auto-configuration record (mailbox byte 0 = 1 or 2).
    std::vector<std::string> recordWrites() const
    {
        std::vector<std::string> v;
        // One opcode carries reads and writes alike, so the first mailbox byte has to tell them
        // apart. rfind(x, 0) looks at position 0 alone, which makes it a starts-with test.
        for (const std::string& line : requests("0x04070100"))
            if (mbox(line).rfind("01", 0) == 0 || mbox(line).rfind("02", 0) == 0)
                v.push_back(line);
        return v;
    }
    // Byte sum modulo 256. A BIOS record with a valid checksum gives 0, because byte 63 brings the
    // total up to a multiple of 256.
    static unsigned sum(const std::vector<std::uint8_t>& b)
    {
        unsigned s = 0;
        for (std::uint8_t v : b)
            s += v;
        return s & 0xFF;
    }
};

// BIOS data with error mode 3 and a device exposure of 8, checksum in byte 63.
std::string biosRecord()
{
    return "\"records\": {\"0x010C0100\": \"" + hexRecord(64, {{3, 3}, {6, 8}, {63, 0xF5}}) + "\"}";
}

TEST_F(SetModes, BiosSettingsAreWrittenAtOnceWithTheirChecksum)
{
    // The mode, stoponerror and the headless options share byte 3, so setting one replaces
    // another. The record starts with 3 there, and mode=sme and headlesssafemode=on expect 3
    // again; for them the counted write shows that the command acted.
    const struct {
        std::vector<std::string> words;
        const char* label;
        const char* shown;
        size_t offset;
        std::uint8_t value;
    } cases[] = {
        {{"bios", "mode=pe"}, "BIOS Mode", "PE", 3, 1},
        {{"bios", "mode=sme"}, "BIOS Mode", "SME", 3, 3},
        {{"bios", "state=off"}, "BIOS", "OFF", 2, 1},
        {{"bios", "abs=on"}, "Auto Select Boot Logical Drive", "ON", 10, 1},
        {{"bios", "abs=off"}, "Auto Select Boot Logical Drive", "OFF", 10, 0},
        {{"bios", "DeviceExposure=20"}, "Device Exposure", "20", 6, 20},
        {{"stoponerror=on"}, "Stop On Error", "ON", 3, 0},
        {{"stoponerror=off"}, "Stop On Error", "OFF", 3, 1},
        {{"headlesscontinueonerror=on"}, "Head Less Continue On Error", "ON", 3, 2},
        {{"headlesssafemode=on"}, "HeadLess Safe Mode", "ON", 3, 3},
        {{"headlesssafemode=off"}, "HeadLess Safe Mode", "OFF", 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        machine(capable("", biosRecord()));
        RunResult r;
        ordered_json doc = setJson(c.words, &r);
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_EQ(rows(doc), (ordered_json::array({okRow(c.label, c.shown)})));
        EXPECT_EQ(requests("0x010C0200").size(), 1u);
        EXPECT_TRUE(requests("0x01020200").empty());
        std::vector<std::uint8_t> b = bios();
        ASSERT_EQ(b.size(), 64u);
        EXPECT_EQ(b[c.offset], c.value);
        // Byte 63 has to follow the change: with mode=pe byte 3 falls from 3 to 1, so the checksum
        // must rise from 0xF5 to 0xF7 (1 + 8 + 247 = 256).
        EXPECT_EQ(sum(b), 0u);
    }
}

TEST_F(SetModes, BiosRefusalsAndAFailedWrite)
{
    machine(capable("\"maxLds\": 32", biosRecord()));
    RunResult r;
    ordered_json doc = setJson({"bios", "DeviceExposure=40"}, &r);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(failures(doc), (ordered_json::array({failRow("Device Exposure", "MaxLDs supported by the Controller is 32", -1)})));
    // 256 is above both the controller's 32 and the fixed 255 but reports the fixed range, so that
    // check comes first; 40 passed it and met the controller's limit.
    doc = setJson({"bios", "DeviceExposure=256"}, &r);
    EXPECT_EQ(failures(doc),
              (ordered_json::array({failRow("Device Exposure", "Valid range for  Maximum device is from 0 to 255", -1)})));
    EXPECT_TRUE(requests("0x010C0200").empty());

    // A lone failed BIOS write ends with its status.
    machine(capable("", biosRecord() + ", \"faults\": [{\"opcode\": \"0x010C0200\", \"status\": 3}]"));
    doc = setJson({"stoponerror=on"}, &r);
    // The firmware's status 3 becomes both the exit status and the row's error code, unlike the
    // 255 and -1 of a refusal made before sending.
    EXPECT_EQ(r.exitStatus, 3);
    EXPECT_EQ(failures(doc), (ordered_json::array({failRow("Stop On Error", "setbiosSOEStatus failed", 3)})));
    EXPECT_EQ(bios()[3], 3);
}

TEST_F(SetModes, HandledAndPropertyCasesTogetherSendBothWrites)
{
    // Bit 0x02 of byte 35 means that immediate IO is disabled; it starts set so that
    // immediateio=on has something to clear.
    machine(capable("\"adpOp3DisableImmediateIo\": 1, \"adpOp5InactivityPrint\": 1, \"adpOp5ExtCtrlProperty\": 1",
                    biosRecord(), hexRecord(128, {{35, 0x02}})));
    RunResult r;
    ordered_json doc = setJson({"stoponerror=on", "rebuildrate=30"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(rows(doc), (ordered_json::array({okRow("Stop On Error", "ON"), okRow("Rebuildrate", "30%")})));
    EXPECT_EQ(requests("0x010C0200").size(), 1u);
    EXPECT_EQ(requests("0x01020200").size(), 1u);
    EXPECT_EQ(bios()[3], 0);
    EXPECT_EQ(properties()[8], 30);

    // Runs on the same model as the command before, which is why the rebuild rate is still 30 at
    // the end. The trace starts anew, so the earlier properties write is not counted.
    doc = setJson({"immediateio=on", "inactivityprint=on"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(rows(doc), (ordered_json::array({okRow("Immediate IO", "ON"), okRow("Inactivity Print", "ON")})));
    std::vector<std::string> writes = requests("0x01020200");
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(mbox(writes[0]), "010000000000000000000000"); // the extended record first
    EXPECT_EQ(mbox(writes[1]), "000000000000000000000000");
    std::vector<std::uint8_t> p = properties();
    EXPECT_EQ(p[35] & 0x02, 0);
    EXPECT_EQ(p[68] & 0x01, 1);
    EXPECT_EQ(p[8], 30); // the earlier run's value stays
}

// The BIOS write goes through, then the injected status 3 hits the properties write. Handling
// stoponerror must neither hide that failure nor be undone by it, so byte 3 keeps its new value.
TEST_F(SetModes, HandledCaseDoesNotCancelTheFailedPropertiesWritesRow)
{
    machine(capable("", biosRecord() + ", \"faults\": [{\"opcode\": \"0x01020200\", \"status\": 3}]"));
    RunResult r;
    ordered_json doc = setJson({"stoponerror=on", "rebuildrate=30"}, &r);
    EXPECT_EQ(r.exitStatus, 3);
    EXPECT_EQ(doc["Command Status"]["Description"], "invalid arguments ");
    EXPECT_EQ(failures(doc), (ordered_json::array({failRow("-", "Failed to set controller properties", 3)})));
    EXPECT_EQ(requests("0x01020200").size(), 1u);
    EXPECT_EQ(bios()[3], 0);
    EXPECT_EQ(properties()[8], 0);
}

TEST_F(SetModes, PerfModeWritesTheTuningValuesOfItsMode)
{
    const std::string perf = "\"adpOp2PerfTuning\": 1";
    machine(capable(perf));
    RunResult r;
    // With perfmode=1 the tuning values go to bytes 50 and 51. The order count is stored in tens,
    // so 20 becomes 2, and the limit of 2550 is the largest count whose tenth fits a byte.
    ordered_json doc = setJson({"perfmode=1", "maxflushlines=20", "numiostoorder=20"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(rows(doc), (ordered_json::array({okRow("Perf Mode", "1"), okRow("Max Flush Lines", "20"),
                                       okRow("Number of Order IOs", "20")})));
    std::vector<std::uint8_t> p = properties();
    EXPECT_EQ(p[47] & 0x03, 1);
    EXPECT_EQ(p[50], 20);
    EXPECT_EQ(p[51], 2);

    // A plain mode writes back what it read: an order value of 26 stays 26.
    machine(capable(perf, "", hexRecord(128, {{48, 7}, {49, 26}})));
    doc = setJson({"perfmode=0"}, &r);
    EXPECT_EQ(rows(doc), (ordered_json::array({okRow("Perf Mode", "0")})));
    p = properties();
    // Dividing by ten belongs to values from the command line; applied to the stored 26 it would
    // leave 2.
    EXPECT_EQ(p[48], 7);
    EXPECT_EQ(p[49], 26);
}

TEST_F(SetModes, PerfModeRefusals)
{
    // 257 would become 1, a valid mode, if cut to a byte first, so the range check has to see the
    // whole number. The last two cases show options that exclude each other: an order count is
    // refused with oem 2, a latency without it.
    const struct {
        std::vector<std::string> words;
        std::string info;
        std::string oem;
        ordered_json failures;
    } cases[] = {
        {{"perfmode=2"}, "\"adpOp2PerfTuning\": 1", "", {failRow("Perf Mode", "Valid range for Performance tuning parameter is from 0 to 1", -1)}},
        {{"perfmode=257"}, "\"adpOp2PerfTuning\": 1", "", {failRow("Perf Mode", "Valid range for Performance tuning parameter is from 0 to 1", -1)}},
        {{"perfmode=1"}, "\"adpOp2PerfTuning\": 0", "", {failRow("Perf Mode", "FW does not support Perf Tuning", -1)}},
        {{"perfmode=1", "numiostoorder=2551"}, "\"adpOp2PerfTuning\": 1", "",
         {failRow("Number Order IOs", "Valid range for Number of Order IOs is from 0 to 2550", -1)}},
        {{"perfmode=1", "maxflushlines=256"}, "\"adpOp2PerfTuning\": 1", "",
         {failRow("Max Flush Lines", "Valid range for Max Flush Lines is from 0 to 255", -1)}},
        {{"perfmode=1", "numiostoorder=20"}, "\"adpOp2PerfTuning\": 1", "\"oem\": 2",
         {failRow("Number Order IOs", "numOrderIOs is an Invalid option", -1)}},
        {{"perfmode=1", "maxpdlatencyms=100"}, "\"adpOp2PerfTuning\": 1", "",
         {failRow("Number Order IOs", "maxPDLatency is an Invalid option", -1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        machine(capable(c.info, c.oem));
        RunResult r;
        ordered_json doc = setJson(c.words, &r);
        EXPECT_EQ(r.exitStatus, 255);
        EXPECT_EQ(failures(doc), rowList(c.failures));
        EXPECT_EQ(properties()[51], 0); // no tuning value written
    }
}

TEST_F(SetModes, LatencyUnderOemTwo)
{
    machine(capable("\"adpOp2PerfTuning\": 1", "\"oem\": 2"));
    RunResult r;
    ordered_json doc = setJson({"perfmode=1", "maxpdlatencyms=100"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(rows(doc), (ordered_json::array({okRow("Perf Mode", "1"), okRow("Max PD I/O Latency(ms)", "100")})));
    // Under oem 2 byte 51 takes the latency instead of the order count: 100 is stored as 4, one
    // twenty-fifth.
    EXPECT_EQ(properties()[51], 4);
}

TEST_F(SetModes, CopybackTargets)
{
    // Bit 0 of byte 32 is a disable flag, so copyback=off for the controller sets it. Turning on
    // type=all clears that flag and sets 0x22, while smarthdd alone sets 0x02. With the flag set,
    // turning on smartssd by itself is refused and the byte keeps 0x01.
    const struct {
        std::vector<std::string> words;
        std::uint8_t before;
        ordered_json rows;
        ordered_json failures;
        std::uint8_t after;
    } cases[] = {
        {{"copyback=off", "type=ctrl"}, 0x00, {okRow("Copy Back", "CTRL")}, {}, 0x01},
        {{"copyback=on", "type=all"}, 0x01, {okRow("Copy Back", "ALL")}, {}, 0x22},
        {{"copyback=on", "type=smarthdd"}, 0x00, {okRow("Copy Back", "SMARTHDD")}, {}, 0x02},
        {{"copyback=on", "type=smartssd"}, 0x01, {}, {failRow("Copy Back", "Copyback is in disabled state", -1)}, 0x01},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        machine(capable("", "", hexRecord(128, {{32, c.before}})));
        ordered_json doc = setJson(c.words);
        EXPECT_EQ(rows(doc), rowList(c.rows));
        EXPECT_EQ(failures(doc), rowList(c.failures));
        EXPECT_EQ(properties()[32] & 0x23, c.after);
    }
}

TEST_F(SetModes, AutoConfigSubSettingWritesTheRecordOnly)
{
    machine(capable("", "\"autoConfig\": \"" + hexRecord(16, {{6, 2}}) + "\""));
    RunResult r;
    ordered_json doc = setJson({"autoconfig", "sesmgmt=off"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(rows(doc), (ordered_json::array({okRow("SES Management", "off")})));
    std::vector<std::string> writes = recordWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(mbox(writes[0]), "010000000000000000000000");
    EXPECT_TRUE(requests("0x01020200").empty());
    std::vector<std::uint8_t> a = autoConfig();
    ASSERT_EQ(a.size(), 16u);
    // The bit means that SES management is disabled, so off sets it. Byte 6 holds the mode, and
    // its 2 must stay when a sub-setting changes.
    EXPECT_EQ(a[12] & 0x04, 0x04);
    EXPECT_EQ(a[6], 2);
}

TEST_F(SetModes, AutoConfigModeChangeReadsTheTargetModesRecords)
{
    // Current mode none; the R0 mode's own record has multipath on.
    machine(capable("", "\"autoConfig\": \"" + hexRecord(16) + "\", \"autoConfigByMode\": {\"2\": \"" +
                            hexRecord(16, {{9, 0x01}}) + "\"}"));
    RunResult r;
    ordered_json doc = setJson({"autoconfig=R0", "immediate"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(rows(doc), (ordered_json::array({okRow("AutoConfig", "R0")})));
    std::vector<std::string> mailboxes;
    for (const std::string& line : requests("0x04070100"))
        mailboxes.push_back(mbox(line));
    ASSERT_GE(mailboxes.size(), 5u);
    // Compares the last five requests, so further reads earlier in the run do no harm. The size
    // check stands before this because end() - 5 on a shorter vector is undefined.
    const std::vector<std::string> tail(mailboxes.end() - 5, mailboxes.end());
    // Two requests without a mode, two with the target mode 2 in mailbox byte 4, then the write.
    // Its first byte is 02 with immediate, where the sub-setting test wrote 01.
    EXPECT_EQ(tail, (std::vector<std::string>{"000000000000000000000000", "000000000000000000000000",
                                              "030000000200000000000000", "000000000200000000000000",
                                              "020000000000000000000000"}));
    std::vector<std::uint8_t> a = autoConfig();
    ASSERT_EQ(a.size(), 16u);
    EXPECT_EQ(a[6], 2);
    // The current record had no bits set, so this one can only have come from the target mode's
    // own record.
    EXPECT_EQ(a[9] & 0x01, 0x01);
}

TEST_F(SetModes, AutoConfigFailuresSendNoWrite)
{
    // The record read fails: its row, and nothing written.
    machine(capable("", "\"faults\": [{\"opcode\": \"0x04070100\", \"status\": 3}]"));
    RunResult r;
    ordered_json doc = setJson({"autoconfig", "sesmgmt=off"}, &r);
    EXPECT_EQ(r.exitStatus, 3);
    EXPECT_EQ(failures(doc), (ordered_json::array({failRow("AutoConfig", "invalid arguments ", 3)})));
    EXPECT_TRUE(recordWrites().empty());

    // usecurrent with none on a controller without the none parameters.
    machine(capable("\"adpOp5NoneModeParams\": 0", "\"autoConfig\": \"" + hexRecord(16, {{6, 2}}) + "\""));
    doc = setJson({"autoconfig=none", "usecurrent"}, &r);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(failures(doc),
              (ordered_json::array({failRow("AutoConfig", "suboption useCurrent is not supported in this controller", 1)})));
    EXPECT_TRUE(recordWrites().empty());
}

} // namespace
} // namespace quovarn

#endif

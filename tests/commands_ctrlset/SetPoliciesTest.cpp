// /c0 set with the error-handling, spare and enclosure policies, the alarm
// and maintenance mode, the drive, cache, PCIe and NVMe options (among them
// the extended properties written at once) and the firmware debug setting.

#include "tests/commands_ctrlset/PropSetRun.h"

#include <algorithm>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

// Runs /c0 set with policy and drive options on a modelled controller and checks the rows, the
// exit status and the stored bytes. Plain options change fields of the 128-byte properties, some
// of them only if a capability in the info string allows it. The alarm, the maintenance mode and
// the firmware debug setting send requests of their own, and host LED management changes two
// records. Within a test machine() sets up the model, setJson() runs the command, and requests(),
// which covers the last run, has to be read before another run starts.
class SetPolicies : public test::PropSetRun {};

// One command with its capabilities and outcome. A {} for rows or failures becomes a null JSON
// value and means that none are expected. An entry of bytes is compared after masking, so its
// value must lie within its mask; the other bits of that byte go unchecked.
struct PolicyCase {
    std::vector<std::string> words;
    std::string info;
    ordered_json rows;
    ordered_json failures;
    std::vector<test::Byte> bytes;
};

// Every option's capability; the extended properties are read too.
const std::string kDriveCaps =
    "\"adpOp3SesMonitoring\": 1, \"adpOp2Pi\": 1, \"adpOp3DisableImmediateIo\": 1, \"adpOp3DrvActivityLed\": 1, "
    "\"adpOp3FlushWriteVerify\": 1, \"adpOp3JbodWriteCache\": 1, \"adpOp3LargeQd\": 1, \"adpOp5FwDeviceOrdering\": 1, "
    "\"adpOp5ParityReadCacheBypass\": 1, \"adpOp5SlowArrayThreshold\": 1, \"adpOp5PcieRefClockOverride\": 1, "
    "\"adpOp5PciePerstOverride\": 1, \"adpOp5SodPlLogCapture\": 1, \"adpOp5ExtCtrlProperty\": 1, "
    "\"adpOp5NvmeThermalPoll\": 1, \"adpOp5DisableAutoSelectBootDrive\": 1, \"adpOp5InactivityPrint\": 1, "
    "\"adpOp5PdSpindownAtShutdown\": 1, \"pdOpDegradedMedia\": 1";

TEST_F(SetPolicies, PolicyAndDriveOptionRowsAndBytes)
{
    using P = test::PropSetRun;
    // 1440 is 0x05A0 and is stored low byte first, A0 at 22 and 05 at 23. Some bits mean the
    // opposite of their option, so ncq=off, sesmonitoring=off and immediateio=off set theirs. In
    // byte 37 refclk starts at bit 1 and perst at bit 4: 2 and 1 give 0x04 + 0x10 = 0x14. Where a
    // good value stands beside a bad one, the good one is still written: with detectionType=256
    // byte 61 takes threshold 2 as 0x20 and its type bits stay 0.
    const PolicyCase cases[] = {
        {{"eccbucketsize=0"}, "", {P::okRow("EccBucketSize", "0")}, {}, {{21, 0xFF, 0}}},
        {{"eccbucketsize=256"}, "", {}, {P::failRow("EccBucketSize", "Valid range for ECC Bucket size is from 0 to 255", -1)}, {}},
        {{"eccbucketleakrate=1440"}, "", {P::okRow("EccBucketLeakRate", "1440 minutes")}, {}, {{22, 0xFF, 0xA0}, {23, 0xFF, 0x05}}},
        {{"eccbucketleakrate=65536"}, "", {},
         {P::failRow("EccBucketLeakRate", "Valid range for ECC Bucket Leak is from 0 to 65535", -1)}, {}},
        {{"ncq=off", "abortcconerror=on", "maintainpdfailhistory=on"},
         "",
         {P::okRow("NCQ", "OFF"), P::okRow("AbortCCOnError", "ON"), P::okRow("maintainPdFailHistory", "ON")},
         {},
         {{32, 0x10, 0x10}, {28, 0xFF, 1}, {26, 0xFF, 1}}},
        {{"restorehotspare=on", "foreignautoimport=on", "failpdonsmarterror=on"},
         "",
         {P::okRow("restoreHot SpareOnInsertion", "ON"), P::okRow("ForeignAutoImport", "ON"),
          P::okRow("failPdOnSmartError", "ON")},
         {},
         {{24, 0xFF, 1}, {33, 0x01, 0x01}, {34, 0x80, 0x80}}},
        {{"sesmonitoring=off", "pi", "state=on"}, kDriveCaps,
         {P::okRow("SesMonitoring", "OFF"), P::okRow("Enable PI", "ON")}, {}, {{35, 0x80, 0x80}, {34, 0x01, 0x01}}},
        {{"sesmonitoring=off", "pi", "state=on"}, "\"adpOp3SesMonitoring\": 0, \"adpOp2Pi\": 0", {},
         {P::failRow("SesMonitoring", "Controller does not support sesMonitoring", -1),
          P::failRow("Enable PI", "Controller does not support Data Protection", -1)},
         {}},
        {{"backplane", "mode=2", "expose=on"}, "",
         {P::okRow("BackPlaneState", "disable i2c SEP auto detect"), P::okRow("ExposeEnclDevice", "ON")}, {},
         {{30, 0xFF, 2}, {25, 0xFF, 1}}},
        {{"backplane", "mode=4"}, "", {}, {P::failRow("BackPlaneState", "Accetped value are 0,1,2 and 3", -1)}, {}},
        {{"immediateio=off", "driveactivityled=on", "flushwriteverify=on", "largeQD=on"}, kDriveCaps,
         {P::okRow("Immediate IO", "OFF"), P::okRow("Drive Activity LED", "ON"), P::okRow("Flush write verify", "ON"),
          P::okRow("Large Queue Depth", "ON")},
         {},
         {{35, 0x43, 0x43}, {36, 0x02, 0x02}}},
        {{"jbodwritecache=off", "deviceorderbyfirmware=on", "parityreadcachebypass=on", "captureSodPlLogs=on"},
         kDriveCaps,
         {P::okRow("JBOD Write Cache", "OFF"), P::okRow("Firmware based device ordering", "ON"),
          P::okRow("Parity Read Cache bypass", "ON"), P::okRow("Capture Start of day PL logs", "ON")},
         {},
         {{60, 0xFF, 2}, {36, 0xC0, 0xC0}, {37, 0x80, 0x80}}},
        {{"jbodwritecache=default"}, kDriveCaps, {P::okRow("JBOD Write Cache", "DEFAULT")}, {}, {{60, 0xFF, 0}}},
        {{"overrideSlowArrayThresholds=on"}, kDriveCaps, {},
         {P::failRow("Slow array threshold calculation",
                     "This command can have side effects. Please use 'force' option to confirm", -1)},
         {{37, 0x01, 0}}},
        {{"overrideSlowArrayThresholds=on", "force"}, kDriveCaps, {P::okRow("Slow array threshold calculation", "ON")},
         {}, {{37, 0x01, 0x01}}},
        {{"immediateio=on", "refclk=2", "perst=1"}, kDriveCaps,
         {P::okRow("Immediate IO", "ON"), P::okRow("PCIe Reference Clock", "2"), P::okRow("PERST", "1")}, {},
         {{37, 0x7E, 0x14}}},
        // Not cut to fit: 65538 is not 2.
        {{"immediateio=on", "refclk=65538", "perst=3"}, kDriveCaps,
         {P::okRow("Immediate IO", "ON")},
         {P::failRow("PCIe Reference Clock", "Valid range for PCIe reference clock setting is from 0 to 2", -1),
          P::failRow("PERST", "Valid range for PERST setting is from 0 to 2", -1)},
         {{37, 0x7E, 0}}},
        {{"immediateio=on", "driveactivityled=on"}, "\"adpOp3DisableImmediateIo\": 0, \"adpOp3DrvActivityLed\": 0", {},
         {P::failRow("Immediate IO", "Controller does not support enable/disable Legacy ImmeditateIO", -1),
          P::failRow("Drive Activity LED", "Controller does not support Drive activity LED setting", -1)},
         {}},
        {{"pdfaileventoptions", "detectionType=1", "correctiveaction=5"}, kDriveCaps,
         {P::okRow("Drive Detection Type", "1")},
         {P::failRow("Drive Corrective Action", "Valid range for Drive corrective Action is from 0 to 1", -1)},
         {{61, 0x07, 0x01}}},
        {{"pdfaileventoptions", "detectionType=256", "errorThreshold=2"}, kDriveCaps,
         {P::okRow("Drive Error Threshold", "2")},
         {P::failRow("Drive Detection Type", "Valid range for Detection Physical drive is from 0 to 3", -1)},
         {{61, 0x33, 0x20}}},
    };
    for (const PolicyCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        machine(capable(c.info));
        RunResult r;
        ordered_json doc = setJson(c.words, &r);
        const bool refused = !c.failures.is_null();
        // One refused option makes the whole command end with 255, even when the others were
        // accepted and written.
        EXPECT_EQ(r.exitStatus, refused ? 255 : 0);
        EXPECT_EQ(rows(doc), rowList(c.rows));
        EXPECT_EQ(failures(doc), refused ? rowList(c.failures) : ordered_json::array());
        std::vector<std::uint8_t> p = properties();
        ASSERT_EQ(p.size(), 128u);
        for (const test::Byte& b : c.bytes)
            EXPECT_EQ(p[b.offset] & b.mask, b.value) << "byte " << b.offset;
    }
}

// Each drive-failure event option: the first value above its range is
// refused, nothing is written and its field keeps its value; the last value
// of the range is written into its own bits of byte 61 and no other.
TEST_F(SetPolicies, DriveFailureEventOptionsJustAboveTheirRanges)
{
    const struct {
        const char* option;
        const char* label;
        const char* refusal;
        int above, last;
        std::uint8_t mask;
        int shift;
    } options[] = {
        {"detectiontype", "Drive Detection Type", "Valid range for Detection Physical drive is from 0 to 3", 4, 3,
         0x03, 0},
        {"correctiveaction", "Drive Corrective Action", "Valid range for Drive corrective Action is from 0 to 1", 2, 1,
         0x04, 2},
        {"errorthreshold", "Drive Error Threshold", "Valid range for Drive Error Threshold is from 0 to 3", 4, 3, 0x30,
         4},
    };
    // Detection type 1, corrective action 1, error threshold 1: a value cut
    // to its field's width (4 to 0, 2 to 0) would change the byte.
    const std::uint8_t start = 0x15;
    for (const auto& o : options) {
        SCOPED_TRACE(o.option);
        machine(capable(kDriveCaps, "", hexRecord(128, {{61, start}})));
        // Taken from the model before a command runs, so the comparisons cover the whole record
        // and also catch a change outside byte 61.
        const std::vector<std::uint8_t> before = properties();
        RunResult r;
        ordered_json doc = setJson({"pdfaileventoptions", std::string(o.option) + "=" + std::to_string(o.above)}, &r);
        EXPECT_EQ(r.exitStatus, 255) << r.out;
        EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
        EXPECT_EQ(rows(doc), ordered_json::array());
        EXPECT_EQ(failures(doc), rowList(failRow(o.label, o.refusal, -1)));
        // Equal bytes alone would not prove this, because a write of unchanged values leaves the
        // record the same.
        EXPECT_TRUE(requests("0x01020200").empty());
        EXPECT_EQ(properties(), before);

        doc = setJson({"pdfaileventoptions", std::string(o.option) + "=" + std::to_string(o.last)}, &r);
        EXPECT_EQ(r.exitStatus, 0) << r.out;
        EXPECT_EQ(rows(doc), rowList(okRow(o.label, std::to_string(o.last))));
        std::vector<std::uint8_t> expected = before;
        // For errorthreshold 0x15 & ~0x30 is 0x05, and 3 << 4 added to it gives 0x35. The
        // arithmetic runs in int, hence the cast back to a byte.
        expected[61] = static_cast<std::uint8_t>((start & ~o.mask) | (o.last << o.shift));
        EXPECT_EQ(properties(), expected);
    }
}

TEST_F(SetPolicies, ExtendedPropertiesAreWrittenByTheirCase)
{
    // Byte 66 starts as 0x1D, with bit 1 clear and bit 4 set, so that turning a type on and
    // turning one off can both be seen. Bit 0x02 of byte 68 disables the automatic boot drive and
    // starts set for the same reason.
    machine(capable(kDriveCaps, "", hexRecord(128, {{66, 0x1D}, {68, 0x02}})));
    RunResult r;
    ordered_json doc = setJson({"nvmeThermalPollInterval=65535", "autoSelectBootDrive=on"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(rows(doc), (ordered_json::array({okRow("NVMe ThermalPollInterval", "65535 second(s)"),
                                       okRow("Auto select boot drive", "ON")})));
    std::vector<std::string> writes = requests("0x01020200");
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(mbox(writes[0]), "010000000000000000000000");
    std::vector<std::uint8_t> p = properties();
    // 65535 fills both bytes of the interval; a value cut to eight bits would leave one of them at
    // 0.
    EXPECT_EQ(p[72], 0xFF);
    EXPECT_EQ(p[73], 0xFF);
    EXPECT_EQ(p[68] & 0x02, 0);

    // Bits of the types the command names change; the others stay as read.
    doc = setJson({"pdspindownatshutdown", "sashdd=on", "nvmessd=off"}, &r);
    EXPECT_EQ(rows(doc), (ordered_json::array({okRow("Spin Down PDs At Shutdown", "SAS HDDs")})));
    // 0x1D with 0x02 added for sashdd and 0x10 removed for nvmessd is 0x0F. The row names the
    // types this command turned on, not the bits set in the byte, which is why the next run shows
    // None while 0x0D remains.
    EXPECT_EQ(properties()[66], 0x0F);
    doc = setJson({"pdspindownatshutdown", "sashdd=off"}, &r);
    EXPECT_EQ(rows(doc), (ordered_json::array({okRow("Spin Down PDs At Shutdown", "None")})));
    EXPECT_EQ(properties()[66], 0x0D);

    doc = setJson({"nvmeThermalPollInterval=0"}, &r);
    EXPECT_EQ(failures(doc), (ordered_json::array({failRow("NVMe ThermalPollInterval",
                                                   "Valid range for NVMe ThermalPollInterval is from 1 to 65535", -1)})));
}

TEST_F(SetPolicies, AlarmAndMaintenanceSendTheirOwnCommands)
{
    // Byte 18 starts at 1 to show that silencing leaves this property alone: the alarm is driven
    // by a command, and the effect shows in alarmState.
    machine(capable("\"hwAlarmPresent\": 1, \"adpOp2MaintenanceMode\": 1", "", hexRecord(128, {{18, 1}})));
    RunResult r;
    ordered_json doc = setJson({"alarm=silence"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(rows(doc), (ordered_json::array({okRow("Alarm", "SILENCE")})));
    ASSERT_EQ(requests("0x01030400").size(), 1u);
    EXPECT_EQ(mbox(requests("0x01030400")[0]), "000000000000000000000000");
    EXPECT_TRUE(requests("0x01020200").empty());
    EXPECT_EQ(controllerModel()["alarmState"], 2);
    EXPECT_EQ(properties()[18], 1);

    // The alarm words have separate opcodes: 0x01030400 for silence, 0x01030300 for off and
    // 0x01030200 for on.
    doc = setJson({"alarm=off"}, &r);
    EXPECT_EQ(requests("0x01030300").size(), 1u);
    EXPECT_EQ(controllerModel()["alarmState"], 0);

    doc = setJson({"maintenance", "mode=nodevices"}, &r);
    EXPECT_EQ(rows(doc), (ordered_json::array({okRow("Maintenance Mode", "NODEVICES")})));
    ASSERT_EQ(requests("0x011B0100").size(), 1u);
    EXPECT_EQ(mbox(requests("0x011B0100")[0]), "010000000000000000000000");
    // The next run's controller show reads the mode back.
    const auto shown = [&] {
        // This is a run of its own and replaces the trace, so checks of the set command's requests
        // have to stand before the call to shown().
        ordered_json show = commandJson({"/c0", "show", "maintenance"});
        return show["Response Data"]["Controller Properties"];
    };
    EXPECT_EQ(shown(), (ordered_json::array({okRow("Maintenance mode Support", "NoDevices")})));
    setJson({"maintenance", "mode=normal"}, &r);
    EXPECT_EQ(mbox(requests("0x011B0100").at(0)), "000000000000000000000000");
    EXPECT_EQ(shown(), (ordered_json::array({okRow("Maintenance mode Support", "Normal")})));

    // Without the alarm hardware the firmware refuses; a property of the
    // same command is still written.
    machine(capable("\"hwAlarmPresent\": 0, \"adpOp2MaintenanceMode\": 0"));
    doc = setJson({"alarm=on", "rebuildrate=40"}, &r);
    // The properties write succeeds, so the alarm's status 0x22 stays in its row and the command
    // ends with the general 255. A failed alarm command on its own ends with the status itself, as
    // the next test shows.
    EXPECT_EQ(r.exitStatus, 255);
    ordered_json f = failures(doc);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0]["Ctrl_Prop"], "Alarm");
    EXPECT_EQ(f[0]["ErrCd"], 0x22);
    EXPECT_EQ(rows(doc), (ordered_json::array({okRow("Rebuildrate", "40%")})));
    EXPECT_EQ(properties()[8], 40);
    doc = setJson({"maintenance", "mode=normal"}, &r);
    EXPECT_EQ(failures(doc), (ordered_json::array({failRow("Maintenance Mode", "Controller don't support Maintenance mode", -1)})));
    // The capability decides this refusal before sending. The alarm above differs: its error code
    // 0x22 is the firmware's answer to a command that did go out.
    EXPECT_TRUE(requests("0x011B0100").empty());
}

TEST_F(SetPolicies, AFailedAlarmCommandWithoutAFirmwareTextHasItsOwnText)
{
    // The fault makes the alarm-on opcode return 200. The row then falls back to the tool's own
    // text, and 200 is passed on unchanged as error code and exit status.
    machine(capable("\"hwAlarmPresent\": 1", "\"faults\": [{\"opcode\": \"0x01030200\", \"status\": 200}]"));
    RunResult r;
    ordered_json doc = setJson({"alarm=on"}, &r);
    EXPECT_EQ(r.exitStatus, 200) << r.out;
    EXPECT_EQ(failures(doc), (ordered_json::array({failRow("Alarm", "setalarmState failed", 200)})));
    // The case is handled: no properties write follows.
    EXPECT_TRUE(requests("0x01020200").empty());
}

TEST_F(SetPolicies, HostLedManagementWritesTheRecordAndTheProperty)
{
    // Two records take part: bit 0x04 of byte 12 in the supported one permits the option, and the
    // same bit in the current one is what the option sets. The 6 in byte 6 is there to show that
    // the rest of the record is carried over.
    const std::string records = "\"autoConfigSupported\": \"" + hexRecord(16, {{12, 0x04}}) +
                                "\", \"autoConfig\": \"" + hexRecord(16, {{6, 6}}) + "\"";
    machine(capable("", records));
    RunResult r;
    ordered_json doc = setJson({"jbodhostledmgmt=on"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(rows(doc), (ordered_json::array({okRow("Host LED Management for JBOD", "ON")})));
    std::vector<std::uint8_t> a = modelRecord("", "autoConfig");
    ASSERT_EQ(a.size(), 16u);
    EXPECT_EQ(a[12] & 0x04, 0x04);
    EXPECT_EQ(a[6], 6);
    // The setting is kept twice, in the record and in byte 25 of the properties, so both have to
    // be written or they would disagree.
    EXPECT_EQ(properties()[25], 1);

    // The current values cannot be read: nothing is written.
    machine(capable("", records + ", \"faults\": [{\"opcode\": \"0x04070100\", \"skip\": 1, \"times\": 1, \"status\": 3}]"));
    // skip 1 lets the first read through, that of the supported values, and the second one fails,
    // so the command gets past the support check before it stops.
    doc = setJson({"jbodhostledmgmt=off"}, &r);
    EXPECT_EQ(r.exitStatus, 255); // not a handled case: the final write's code stands, and a row failed
    EXPECT_EQ(failures(doc), (ordered_json::array({failRow("Host LED Management for JBOD", "invalid arguments ", 3)})));
    for (const std::string& line : requests("0x04070100"))
        EXPECT_EQ(mbox(line).rfind("01", 0), std::string::npos) << line;
    EXPECT_TRUE(requests("0x01020200").empty());

    machine(capable("", "\"autoConfigSupported\": \"" + hexRecord(16) + "\""));
    doc = setJson({"jbodhostledmgmt=on"}, &r);
    EXPECT_EQ(failures(doc), (ordered_json::array({failRow("Host LED Management for JBOD",
                                                   "Controller does not support Host LED Management for JBOD", -1)})));
}

TEST_F(SetPolicies, DebugLevelsAndRefusals)
{
    // level is read as hexadecimal with or without 0x: ff is 255, and 123456789 is 0x123456789,
    // which needs more than 32 bits. The option number decides the word in the row: 1 SET, 2
    // CLEAR, 3 RESET, 4 DUMP, and 0 an empty text. reset all sends option 3 with type 0.
    const struct {
        std::vector<std::string> words;
        long long type, option;
        unsigned long long level;
        const char* shown;
    } sent[] = {
        {{"debug", "type=1", "option=1", "level=ff"}, 1, 1, 255, "SET"},
        {{"debug", "type=128", "option=4", "level=0x1F"}, 128, 4, 31, "DUMP"},
        {{"debug", "type=1", "option=1", "level=123456789"}, 1, 1, 0x123456789ULL, "SET"},
        {{"debug", "type=2", "option=1", "level=ffffffffffffffff"}, 2, 1, 0xFFFFFFFFFFFFFFFFULL, "SET"},
        {{"debug", "type=3", "option=2"}, 3, 2, 0, "CLEAR"},
        {{"debug", "type=3", "option=0"}, 3, 0, 0, ""},
        {{"debug", "reset", "all"}, 0, 3, 0, "RESET"},
    };
    for (const auto& c : sent) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        machine(capable());
        RunResult r;
        ordered_json doc = setJson(c.words, &r);
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_EQ(rows(doc), (ordered_json::array({okRow("FW Debug Option", c.shown)})));
        ASSERT_EQ(requests("0x01190500").size(), 1u);
        // The 80-byte record: type at 4, option at 6, 1 at 7, the level at 8.
        const std::vector<std::uint8_t> record = fromHex(written("0x01190500"));
        ASSERT_EQ(record.size(), 80u);
        // Joins width bytes starting at at, lowest first. The cast comes before the shift because
        // a byte promotes to int, which is too narrow for the shifts of up to 56 bits that the
        // level needs.
        const auto le = [&](size_t at, size_t width) {
            unsigned long long v = 0;
            for (size_t i = 0; i < width; ++i)
                v |= static_cast<unsigned long long>(record[at + i]) << (8 * i);
            return v;
        };
        EXPECT_EQ(le(0, 4), 0u);
        EXPECT_EQ(static_cast<long long>(le(4, 2)), c.type);
        EXPECT_EQ(static_cast<long long>(record[6]), c.option);
        EXPECT_EQ(record[7], 1);
        EXPECT_EQ(le(8, 8), c.level);
        EXPECT_EQ(std::count(record.begin() + 16, record.end(), 0), 64);
    }

    // 129 is one above the highest type sent before. 65537 and 257 would turn into 1 if cut to the
    // record's 16-bit type or 8-bit option, so the check must see the whole number. Option 3 is
    // refused when given by number, and option 2, which clears, takes no level.
    const std::vector<std::string> invalid[] = {{"debug", "type=129", "option=1"},
                                                {"debug", "type=65537", "option=1"},
                                                {"debug", "type=1", "option=3"},
                                                {"debug", "type=1", "option=5"},
                                                {"debug", "type=1", "option=257"},
                                                {"debug", "type=1", "option=2", "level=1"}};
    for (const auto& words : invalid) {
        SCOPED_TRACE(testing::PrintToString(words));
        machine(capable());
        RunResult r;
        ordered_json doc = setJson(words, &r);
        EXPECT_EQ(r.exitStatus, 255);
        // This failure has a plain status row without a property name or an error code.
        // ordered_json compares key order too, so the keys must stand here as the tool prints
        // them.
        EXPECT_EQ(failures(doc), ordered_json::parse(R"([{"Ctrl": 0, "Status": "Failed", "Description": "Invalid Input Parameter"}])"));
        EXPECT_TRUE(requests("0x01190500").empty());
    }

    // 12g4 has a character that is no hex digit. The second value would fit in 64 bits, but with
    // its prefix it is 18 characters long, while 16 bare digits are accepted above.
    for (const char* level : {"level=12g4", "level=0x123456789ABCDEF0"}) {
        SCOPED_TRACE(level);
        machine(capable());
        RunResult r = run({"/c0", "set", "debug", "type=1", "option=1", level});
        // A malformed number ends the command with 1, a well-formed one out of range with 255.
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_NE(r.out.find("Status = Failure\nDescription = Given String is not a valid number!\n"), std::string::npos)
            << r.out;
        EXPECT_TRUE(requests("0x01190500").empty());
    }
}

} // namespace
} // namespace quovarn

#endif

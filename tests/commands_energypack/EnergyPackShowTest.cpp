// /cN/bbu show and /cN/hc show end to end: the sections of each module type
// against the simulator's records, the summary and its table in /cN show,
// modes, learn cycle, gas gauge, and the refusals with their codes.

#include "tests/commands_energypack/EnergyPackRun.h"

#include <gtest/gtest.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::ojson;
using test::RunResult;
using Rows = test::EnergyPackRun::Rows;

// 15/06/2021 as the design record packs a date.
constexpr const char* kMfgDate = "1034959";

// A plain battery (type 2, gauge variant 0) with every record filled.
const std::string kBattery =
    std::string("{\"type\": \"BBU\", \"voltage\": 3950, \"current\": 65286, \"temperature\": 27, \"backupHours\": 49, "
                "\"gaugeStatus\": 48, \"relativeCharge\": 130, \"chargerState\": 2, \"gaugeRemainingCapacity\": 1100, "
                "\"gaugeFullChargeCapacity\": 1200, \"stateOfHealthGood\": 1, "
                "\"relativeStateOfCharge\": 96, \"absoluteStateOfCharge\": 90, \"remainingCapacity\": 1100, "
                "\"fullChargeCapacity\": 1200, \"runTimeToEmpty\": 65535, \"averageTimeToEmpty\": 300, "
                "\"averageTimeToFull\": 0, \"cycleCount\": 12, \"maxError\": 2, \"remainingCapacityAlarm\": 120, "
                "\"remainingTimeAlarm\": 10, \"mfgDate\": ") +
    kMfgDate +
    ", \"designCapacity\": 1215, \"designVoltage\": 3700, \"specificationInfo\": 33, \"designSerial\": 4321, "
    "\"packStatConfiguration\": 171, \"manufacturerName\": \"SimMaker\", \"deviceName\": \"SimCell\", "
    "\"deviceChemistry\": \"LION\", \"transparentLearnSupported\": 0, \"appData\": 7, "
    "\"autoLearnPeriod\": 1209600, \"nextLearnTime\": 5097600, \"learnDelayInterval\": 5, \"autoLearnMode\": 0, "
    "\"lastLearnTime\": 1, \"bbuMode\": 2, \"modes\": [{\"id\": 2, \"retention\": 48, \"serviceLife\": 5, "
    "\"transparent\": true}, {\"id\": 3, \"retention\": 36, \"serviceLife\": 4}]}";

// Manufacturing page 2: battery FRU "BFRU123", memory-module FRU "TMM-FRU1".
const std::string kMfg2 = "\"records\": {\"0x010E0302\": \"4246525531323300544D4D2D46525531"
                          "00000000000000000000000000000000\"}";

// A Holdcell module with both module records.
const std::string kHoldcell =
    std::string("{\"type\": \"Holdcell\", \"temperature\": 31, \"packEnergyLow\": 16, \"packEnergyHigh\": 1, "
                "\"capacitance\": 99, \"reserveSpace\": 12, \"designCapacity\": 288, \"mfgDate\": ") +
    kMfgDate +
    ", \"designSerial\": 77, \"manufacturerName\": \"SimMaker\", \"deviceName\": \"SimCap02\", "
    "\"moduleVersion\": \"HC-2\", \"autoLearnPeriod\": 604800, \"nextLearnTime\": 4278193680, "
    "\"hcModules\": [{\"pcbVersion\": \"B2\", \"batteryVersion\": \"A1\", \"serial\": 12345, \"mfgDate\": 20323, "
    "\"pcbAssembly\": \"PCB-0001-AA\", \"packAssembly\": \"PK-0002-BB\"}, {\"serial\": 57, \"mfgDate\": 20323, "
    "\"pcbVersion\": \"B2\", \"pcbAssembly\": \"SC-1\", \"packAssembly\": \"SP-2\"}]}";

// Adds what the Holdcell sections take from the controller instead of the pack: the cache state
// behind "NVCache State" and the flash size. It uses kMfg2, which must stay defined above it,
// since constants in one source file are initialised from top to bottom.
const std::string kHoldcellExtra = kMfg2 + ", \"info\": {\"adpOp5NvCacheState\": 1}, "
                                           "\"cacheFlash\": {\"sizeKiB\": 4096, \"badBlocks\": 0, \"blockSize\": 16}";

// A pack described by the battery above with some members replaced.
std::string batteryWith(const std::string& members)
{
    // Drops the closing brace, which must be the last character of kBattery, and appends the new
    // members. A replaced member then stands in the text twice, for example bbuMode 2 and later
    // bbuMode 0, and the tests count on the later one winning. The argument must not be empty, or
    // the text would end in a stray comma.
    return kBattery.substr(0, kBattery.size() - 1) + ", " + members + "}";
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class EnergyPackShow : public test::EnergyPackRun {};

// The reference case for a plain battery: every section is compared row by row, so a change to a
// label, a unit or the row order shows up here first.
TEST_F(EnergyPackShow, BatteryShowAllPrintsEverySectionFromTheRecords)
{
    RunResult r = pack(kBattery, {"/c0/bbu", "show", "all", "J"}, kMfg2);
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    ojson doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Success");
    EXPECT_FALSE(doc["Command Status"].contains("Detailed Status"));
    // This refers into doc, so doc has to outlive it. An ordered document holds its members in a
    // vector, and adding a member to doc while data is in use could move what it refers to.
    const ojson& data = doc["Response Data"];
    // The ordered document keeps members as they were printed, so comparing the key list checks
    // the order of the sections too.
    EXPECT_EQ(keys(data), (std::vector<std::string>{"BBU_Info", "BBU_Firmware_Status", "GasGaugeStatus",
                                                    "BBU_Capacity_Info", "BBU_Design_Info", "BBU_Properties"}));
    // The current is a signed 16-bit value: 65286 - 65536 = -250. bbuMode 2 selects the entry with
    // id 2, whose retention of 48, transparent flag and service life of 5 make the text. That text
    // takes two rows, the second with an empty label.
    EXPECT_EQ(rows(data["BBU_Info"]), (Rows{{"Type", "BBU"},
                                           {"Voltage", "3950 mV"},
                                           {"Current", "-250 mA"},
                                           {"Temperature", "27 C"},
                                           {"Battery State", "Optimal"},
                                           {"Design Mode", "2: 48+ Hrs retention with a transparent learn cycle"},
                                           {"", "   and best service life."}}));
    // gaugeStatus 48 is 0x30, so bits 4 and 5 are set and just the first two flags say Yes. A
    // charge of 130 is printed uncapped for this type, and 49 backup hours are above 48, which
    // gives "48 hours +".
    EXPECT_EQ(rows(data["GasGaugeStatus"]), (Rows{{"Fully Discharged", "Yes"},
                                                 {"Fully Charged", "Yes"},
                                                 {"Discharging", "No"},
                                                 {"Initialized", "No"},
                                                 {"Remaining Time Alarm", "No"},
                                                 {"Terminate Discharge Alarm", "No"},
                                                 {"Over Temperature", "No"},
                                                 {"Charging Terminated", "No"},
                                                 {"Over Charged", "No"},
                                                 {"Relative State of Charge", "130%"},
                                                 {"Charger System State", "In Progress"},
                                                 {"Remaining Capacity", "1100"},
                                                 {"Full Charge Capacity", "1200"},
                                                 {"Is SOH Good", "Yes"},
                                                 {"Battery backup charge time", "48 hours +"}}));
    // rows() turns numbers into text, so the comparison above cannot tell 1100 from "1100". Row
    // 11, Remaining Capacity, has to be a JSON number without a unit.
    EXPECT_TRUE(data["GasGaugeStatus"][11]["Value"].is_number());
    // 65535 is the 16-bit value for an unknown time and reads "Unavailable", whereas a time of 0
    // is a valid reading and prints as "0 min".
    EXPECT_EQ(rows(data["BBU_Capacity_Info"]), (Rows{{"Relative State of Charge", "96%"},
                                                    {"Absolute State of charge", "90%"},
                                                    {"Remaining Capacity", "1100 mAh"},
                                                    {"Full Charge Capacity", "1200 mAh"},
                                                    {"Run time to empty", "Unavailable"},
                                                    {"Average time to empty", "300 min"},
                                                    {"Average Time to full", "0 min"},
                                                    {"Cycle Count", "12"},
                                                    {"Max Error", "2%"},
                                                    {"Remaining Capacity Alarm", "120 mAh"},
                                                    {"Remaining Time Alarm", "10 minutes(s)"}}));
    // The date is year * 512 + month * 32 + day: 2021 * 512 + 6 * 32 + 15 = 1034959. The pack
    // configuration is printed in hexadecimal without a prefix, so 171 becomes "AB". The FRU does
    // not come from the pack record but from the manufacturing page in kMfg2.
    EXPECT_EQ(rows(data["BBU_Design_Info"]), (Rows{{"Date of Manufacture", "15/06/2021"},
                                                  {"Design Capacity", "1215 mAh"},
                                                  {"Design Voltage", "3700 mV"},
                                                  {"Specification Info", "33"},
                                                  {"Serial Number", "4321"},
                                                  {"Pack Stat Configuration", "AB"},
                                                  {"Manufacture Name", "SimMaker"},
                                                  {"Device Name", "SimCell"},
                                                  {"Device Chemistry", "LION"},
                                                  {"Battery FRU", "BFRU123"},
                                                  {"Transparent Learn", "0"},
                                                  {"App Data", "7"}}));
    // 1209600 / 86400 = 14 days. 5097600 / 86400 = 59 days after 2000-01-01, which lands on the
    // leap day, so a calendar that missed it would show March. A last learn time of 1 stands for
    // no known time.
    EXPECT_EQ(rows(data["BBU_Properties"]), (Rows{{"Auto Learn Period", "14d (1209600 seconds)"},
                                                 {"Next Learn time", "2000/02/29  00:00:00 (5097600 seconds)"},
                                                 {"Learn Delay Interval", "5 hour(s)"},
                                                 {"Auto-Learn Mode", "Enabled"},
                                                 {"Last Successful Learn Time", "Unknown"}}));
    // Each record once, then the state query and the design-mode reads.
    EXPECT_EQ(packRequests(),
              (std::vector<std::string>{"0x05010000", "0x05030000", "0x05020000", "0x010E0302", "0x05050100",
                                        "0x05010000", "0x05050100", "0x05070100", "0x05070100"}));
}

// The same records as in the test above, printed as text: status is a subset of all, and the
// values must read the same as in JSON.
TEST_F(EnergyPackShow, BatteryStatusAsText)
{
    RunResult r = pack(kBattery, {"/c0/bbu", "show", "status"}, kMfg2);
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("BBU_Info :"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("BBU_Firmware_Status :"), std::string::npos);
    EXPECT_NE(r.out.find("GasGaugeStatus :"), std::string::npos);
    // The capacity section belongs to "show all" and must stay out of the status view.
    EXPECT_EQ(r.out.find("BBU_Capacity_Info"), std::string::npos);
    EXPECT_EQ(textValue(r.out, "Current"), "-250 mA");
    EXPECT_EQ(textValue(r.out, "Battery backup charge time"), "48 hours +");
    EXPECT_EQ(textValue(r.out, "Pack is about to fail & should be replaced"), "No");
}

// This pack has the same gauge word and charge as kBattery, so the differences in the output come
// from the module type.
TEST_F(EnergyPackShow, Kesmor08ShowsTheRawGaugeCodeAndNoAlarmRows)
{
    const std::string kesmor =
        "{\"batteryType\": 5, \"subType\": 0, \"gaugeStatus\": 48, \"relativeCharge\": 130, \"chargerState\": 7, "
        "\"chargerControl\": 3, \"chargingCurrent\": 500, \"absoluteCharge\": 88, \"gaugeMaxError\": 4, "
        "\"backupHours\": 48, \"modeSupport\": 1, \"bbuMode\": 3, \"transparentLearnSupported\": 0, "
        "\"modes\": [{\"id\": 3, \"retention\": 36, \"serviceLife\": 4}]}";
    RunResult r = pack(kesmor, {"/c0/bbu", "show", "all", "J"}, kMfg2);
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    // A copy, not a reference: document() returns a temporary, and a reference into it would
    // dangle after this line.
    const ojson data = document(r)["Response Data"];
    EXPECT_EQ(rows(data["BBU_Info"]).front(), (std::pair<std::string, std::string>{"Type", "Kesmor08"}));
    // Retention is shown in steps, not as stored: 36 hours fall under "12+". The mode entry has no
    // transparent member, which reads as non-transparent, and a service life of 4 is "moderate".
    EXPECT_EQ(rows(data["BBU_Info"]).at(5).second, "3: 12+ Hrs retention with a non-transparent learn cycle");
    EXPECT_EQ(rows(data["BBU_Info"]).at(6).second, "   and moderate service life.");
    Rows gauge = rows(data["GasGaugeStatus"]);
    // The checks below index into the list and slice it, so a wrong length has to stop the test
    // here. The 17 rows are the raw code, nine flags and seven readings.
    ASSERT_EQ(gauge.size(), 17u);
    // 48 in hexadecimal. This type shows the word itself, and the nine flag rows that follow are
    // "N/A" although bits 4 and 5 are set.
    EXPECT_EQ(gauge[0], (std::pair<std::string, std::string>{"GasGauge StatusCode", "0x30"}));
    for (size_t i = 1; i <= 9; ++i)
        EXPECT_EQ(gauge[i].second, "N/A") << gauge[i].first;
    // The charge of 130 is capped at 100% here, and the charger state stays a bare number. Exactly
    // 48 backup hours print as "48 hour(s)"; the "+" form needs more than 48.
    EXPECT_EQ(Rows(gauge.begin() + 10, gauge.end()), (Rows{{"Relative State of Charge", "100%"},
                                                          {"Charger System State", "7"},
                                                          {"Charger System Ctrl", "3"},
                                                          {"Charging current", "500 mA"},
                                                          {"Absolute state of charge", "88%"},
                                                          {"Max Error", "4%"},
                                                          {"Battery backup charge time", "48 hour(s)"}}));
    // Three rows fewer than the eleven of the plain battery.
    EXPECT_EQ(rows(data["BBU_Capacity_Info"]).size(), 8u);
    // The mode row comes last; the plain battery's properties end without one.
    EXPECT_EQ(rows(data["BBU_Properties"]).back(), (std::pair<std::string, std::string>{"BBU Mode", "3"}));

    // A gauge variant names the module by its design record.
    r = pack(batteryWith("\"batteryType\": 5, \"subType\": 1"), {"/c0/bbu", "show", "status", "J"});
    // With subType 1 the Type row no longer says Kesmor08 but repeats the deviceName of kBattery.
    EXPECT_EQ(rows(document(r)["Response Data"]["BBU_Info"]).front().second, "SimCell");
}

// The mix of set and clear bits matters: a bit read from a neighbouring position would turn a No
// into a Yes or the reverse.
TEST_F(EnergyPackShow, StatusBitsAndGaugeBitsOfAKesmorPack)
{
    // Gauge bits 6, 8, 11, 12, 14 and 15; status bits in bytes 8 to 10.
    const std::string kesmor =
        "{\"batteryType\": 1, \"gaugeStatus\": 55616, \"relativeCharge\": 130, \"chargerState\": 7, "
        "\"discharging\": 1, \"voltageLow\": 1, \"temperatureHigh\": 1, \"learnCycleActive\": 1, "
        "\"learnCycleFailed\": 1, \"learnCycleTimeout\": 1, \"i2cErrors\": 1, \"replacePack\": 1, "
        "\"periodicLearn\": 1, \"noCacheOffloadSpace\": 1, \"microcodeUpdate\": 1}";
    // The gauge word is 64 + 256 + 2048 + 4096 + 16384 + 32768 = 55616, six bits for the six flags
    // that must say Yes.
    RunResult r = pack(kesmor, {"/c0/bbu", "show", "status", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    const ojson data = document(r)["Response Data"];
    // Eleven members are set and eleven rows leave their resting value. The other five stay at
    // "No", among them "Learn Cycle Requested" right beside the active one.
    EXPECT_EQ(rows(data["BBU_Firmware_Status"]), (Rows{{"Charging Status", "Discharging"},
                                                      {"Voltage", "Low"},
                                                      {"Temperature", "High"},
                                                      {"Learn Cycle Requested", "No"},
                                                      {"Learn Cycle Active", "Yes"},
                                                      {"Learn Cycle Status", "Failed"},
                                                      {"Learn Cycle Timeout", "Yes"},
                                                      {"I2C Errors Detected", "Yes"},
                                                      {"Battery Pack Missing", "No"},
                                                      {"Replacement required", "Yes"},
                                                      {"Remaining Capacity Low", "No"},
                                                      {"Periodic Learn Required", "Yes"},
                                                      {"Transparent Learn", "No"},
                                                      {"No space to cache offload", "Yes"},
                                                      {"Pack is about to fail & should be replaced", "No"},
                                                      {"Module microcode update required", "Yes"}}));
    Rows gauge = rows(data["GasGaugeStatus"]);
    // batteryType 1 decodes the flags, unlike the type 5 pack above, yet it shares that pack's cap
    // at 100% and its numeric charger state. Only the first eleven rows are compared, since the
    // later ones are not the subject here.
    EXPECT_EQ(Rows(gauge.begin(), gauge.begin() + 11), (Rows{{"Fully Discharged", "No"},
                                                            {"Fully Charged", "No"},
                                                            {"Discharging", "Yes"},
                                                            {"Initialized", "No"},
                                                            {"Remaining Time Alarm", "Yes"},
                                                            {"Terminate Discharge Alarm", "Yes"},
                                                            {"Over Temperature", "Yes"},
                                                            {"Charging Terminated", "Yes"},
                                                            {"Over Charged", "Yes"},
                                                            {"Relative State of Charge", "100%"},
                                                            {"Charger System State", "7"}}));
}

// Covers the second module type, whose sections have other names and draw on records that a
// battery does not have: two module records and the size of the cache flash.
TEST_F(EnergyPackShow, HoldcellShowAllHasNoCapacitySectionAndOnlyQueriesTheFlash)
{
    RunResult r = pack(kHoldcell, {"/c0/hc", "show", "all", "J"}, kHoldcellExtra);
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    const ojson data = document(r)["Response Data"];
    EXPECT_EQ(keys(data), (std::vector<std::string>{"Holdcell_Info", "Firmware_Status", "GasGaugeStatus",
                                                    "Design_Info", "Properties"}));
    // The Type row is the deviceName from the design record, not the word Holdcell.
    EXPECT_EQ(rows(data["Holdcell_Info"]), (Rows{{"Type", "SimCap02"}, {"Temperature", "31 C"}, {"State", "Optimal"}}));
    // Far fewer rows than the sixteen of a battery pack.
    EXPECT_EQ(rows(data["Firmware_Status"]), (Rows{{"NVCache State", "OK"},
                                                  {"Replacement required", "No"},
                                                  {"No space to cache offload", "No"},
                                                  {"Module microcode update required", "No"}}));
    // The energy arrives as two bytes: 1 * 256 + 16 = 272 J.
    EXPECT_EQ(rows(data["GasGaugeStatus"]),
              (Rows{{"Pack Energy", "272 J"}, {"Capacitance", "99 %"}, {"Remaining Reserve Space", "12"}}));
    // The first hcModules entry fills the tmm rows and the second the scap rows. Their dates pack
    // the year from 1980: 20323 = 39 * 512 + 11 * 32 + 3, so 3 November 2019. The second entry has
    // no batteryVersion, hence "0x0", and its serial 57 is padded to five digits. The PCB version
    // has a 0x prefix in the tmm rows only.
    EXPECT_EQ(rows(data["Design_Info"]), (Rows{{"Date of Manufacture", "15/06/2021"},
                                              {"Serial Number", "77"},
                                              {"Manufacture Name", "SimMaker"},
                                              {"Design Capacity", "288 J"},
                                              {"Device Name", "SimCap02"},
                                              {"tmmFru", "TMM-FRU1"},
                                              {"Holdcell Flash Size", "4.000 MB"}, // 4096 KiB
                                              {"tmmBatversionNo", "0xA1"},
                                              {"tmmSerialNo", "12345"},
                                              {"tmm Date of Manufacture", "03/11/2019"},
                                              {"tmmPcbAssmNo", "PCB-0001-AA"},
                                              {"tmmPCBversionNo", "0xB2"},
                                              {"tmmBatPackAssmNo", "PK-0002-BB"},
                                              {"scapBatversionNo", "0x0"},
                                              {"scapSerialNo", "00057"},
                                              {"scap Date of Manufacture", "03/11/2019"},
                                              {"scapPcbAssmNo", "SC-1"},
                                              {"scapPCBversionNo", "B2"},
                                              {"scapBatPackAssmNo", "SP-2"},
                                              {"Module Version", "HC-2"}}));
    // 4278193680 is 0xFF000000 plus 3600. Such a value is not counted as a date from 2000, which
    // would fall in the year 2135; it shows as the year 9999 with the remaining hour as the time
    // of day. kHoldcell sets no delay, so that row is 0.
    EXPECT_EQ(rows(data["Properties"]), (Rows{{"Auto Learn Period", "7d (604800 seconds)"},
                                             {"Next Learn time", "9999/01/01  01:00:00 (4278193680 seconds)"},
                                             {"Learn Delay Interval", "0 hour(s)"},
                                             {"Auto-Learn Mode", "Transparent"}}));
    // The flash is only asked for its size (mailbox byte 0 = 1), never erased.
    EXPECT_EQ(packRequests(), (std::vector<std::string>{"0x05010000", "0x05030000", "0x05020000", "0x010E0302",
                                                        "0x05050100", "0x05070200:01", "0x05070200:02", "0x05010000",
                                                        "0x05050100", "0x05070100", "0x010F0600:01"}));
}

// Unlike the set command, a refused show puts its text in a failure row, so the whole row is
// compared here.
TEST_F(EnergyPackShow, RefusalsWithTheirTextsAndCodes)
{
    const std::string absent = "{\"present\": false}";
    // Makes the very first pack request fail, so nothing later can rest on a status that was read.
    const std::string failedStatus = "\"faults\": [{\"opcode\": \"0x05010000\", \"status\": 3}]";
    const struct {
        std::string pack;
        std::vector<std::string> args;
        std::string extra;
        // Serves as both the exit status and the ErrCd of the row, which have to agree.
        int exit;
        std::string message; // ErrMsg of the failure row
    } cases[] = {
        {absent, {"/c0/bbu", "show", "J"}, "", 34, "Battery is absent!"},
        {absent, {"/c0/hc", "show", "all", "J"}, "", 34, "Holdcell is absent!"},
        {kBattery, {"/c0/hc", "show", "J"}, "", 255, "Holdcell doesn't exist"},
        {kHoldcell, {"/c0/bbu", "show", "status", "J"}, "", 255, "use /cx/hc"},
        {kHoldcell, {"/c0/hc", "show", "properties", "J"}, "", 255, "Invalid command"},
        {kHoldcell, {"/c0/hc", "show", "modes", "J"}, "", 255, "Invalid command"},
        // An unread status is no pack data: no zeroed sections.
        {kBattery, {"/c0/bbu", "show", "status", "J"}, failedStatus, 3, "invalid arguments "},
    };
    for (const auto& c : cases) {
        RunResult r = pack(c.pack, c.args, c.extra);
        EXPECT_EQ(r.exitStatus, c.exit) << c.args[0] << " " << c.args[2] << r.out;
        ojson status = document(r)["Command Status"];
        EXPECT_EQ(status["Status"], "Failure");
        // array() is spelled out so that the outer braces make a list with one row. Inside it, the
        // pairs that begin with a string become an object.
        EXPECT_EQ(status["Detailed Status"],
                  ojson::array({{{"Ctrl", 0}, {"Status", "Failed"}, {"Property", "-"}, {"ErrMsg", c.message},
                                 {"ErrCd", c.exit}}}))
            << c.message;
        // Some of these packs hold complete records, so a missing section shows that the refusal
        // came before any output.
        EXPECT_FALSE(document(r).contains("Response Data")) << c.message;
    }
}

// Battery type 0 means that a pack answers but has no known type. That is a success with nothing
// to show, unlike an absent pack, which fails with 34.
TEST_F(EnergyPackShow, NoModuleTypeAddsNoStatusSections)
{
    RunResult r = pack("{\"batteryType\": 0}", {"/c0/bbu", "show", "status", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Status"], "Success");
    // The member itself must be missing; an empty section list would not do.
    EXPECT_FALSE(document(r).contains("Response Data")) << r.out;
}

// The pack is complete, so the refusal can only come from the controller's oem value.
TEST_F(EnergyPackShow, TheOemThreeControllerAnswersUnsupported)
{
    RunResult r = pack(kBattery, {"/c0/bbu", "show", "all", "J"}, "\"oem\": 3");
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    ojson status = document(r)["Command Status"];
    EXPECT_EQ(status["Description"], "Unsupported Command");
    EXPECT_FALSE(status.contains("Detailed Status"));
    // The command is turned down before the first pack request. Requests outside the pack's own
    // opcodes are not counted by packRequests().
    EXPECT_TRUE(packRequests().empty());
}

// The summary is one row per module, with shorter formats than the full sections use.
TEST_F(EnergyPackShow, SummaryMembersInOrderWithTheModeLegendInText)
{
    RunResult r = pack(kBattery, {"/c0/bbu", "show", "J"}, kMfg2);
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    const ojson data = document(r)["Response Data"];
    // Equality of ordered documents depends on member order, so this one comparison checks the
    // names, the values and their sequence. The temperature has no space before its unit, the date
    // starts with the year, and the next learn time drops the seconds count.
    EXPECT_EQ(data, ojson::parse(R"j({"BBU_Info": [{"Model": "BBU", "State": "Optimal", "RetentionTime": "48 hours +",
        "Temp": "27C", "Mode": "-", "MfgDate": "2021/06/15", "Next Learn": "2000/02/29  00:00:00"}]})j"));

    r = pack(kBattery, {"/c0/bbu", "show"}, kMfg2);
    // The legend is found in text output only; the JSON above was compared whole and has none. The
    // break is part of the expected text, including the space before the newline and the indent
    // after it.
    EXPECT_NE(r.out.find("Mode 2: 48+ Hrs retention with a transparent learn cycle \n"
                         "           and best service life."),
              std::string::npos)
        << r.out;

    // A Holdcell has no retention time and no next learn.
    r = pack(kHoldcell, {"/c0/hc", "show", "J"}, kHoldcellExtra);
    // Compared whole again, so a RetentionTime or Next Learn member, even an empty one, would fail
    // the test.
    EXPECT_EQ(document(r)["Response Data"], ojson::parse(R"j({"Holdcell_Info": [{"Model": "SimCap02",
        "State": "Optimal", "Temp": "31C", "Mode": "-", "MfgDate": "2021/06/15"}]})j"));
}

// A summary is built from several records, and the loss of one must not hide what the others
// supplied.
TEST_F(EnergyPackShow, SummaryWithoutTheDesignRecordReportsItsFailure)
{
    // Battery type 5 with subType 1 takes its name from the design record, so the fault on that
    // read leaves no model name to print.
    RunResult r = pack(batteryWith("\"batteryType\": 5, \"subType\": 1"), {"/c0/bbu", "show", "J"},
                       "\"faults\": [{\"opcode\": \"0x05030000\", \"status\": 3}], \"oem\": 2");
    EXPECT_EQ(r.exitStatus, 3) << r.out;
    ojson doc = document(r);
    // No Model, Mode or MfgDate without the design; no Next Learn for OEM 2.
    EXPECT_EQ(keys(doc["Response Data"]["BBU_Info"][0]), (std::vector<std::string>{"State", "RetentionTime", "Temp"}));
    // The partial row and the failure row stand side by side: the members that could be read are
    // printed, and the exit status is still the fault's 3.
    EXPECT_EQ(doc["Command Status"]["Detailed Status"],
              ojson::parse(R"j([{"Ctrl": 0, "Status": "Failed", "Property": "-",
                  "ErrMsg": "Get BBU Design Info Failed!", "ErrCd": 3}])j"));
}

// The controller's own show command reuses the energy pack summary, so its members have to match
// those of /c0/bbu show.
TEST_F(EnergyPackShow, ControllerShowEndsWithTheEnergyPackTable)
{
    RunResult r = pack(kBattery, {"/c0", "show", "J"}, kMfg2);
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    const ojson data = document(r)["Response Data"];
    // The pack table has to be the last section, after everything the controller prints about
    // itself.
    EXPECT_EQ(keys(data).back(), "BBU_Info");
    EXPECT_EQ(keys(data["BBU_Info"][0]),
              (std::vector<std::string>{"Model", "State", "RetentionTime", "Temp", "Mode", "MfgDate", "Next Learn"}));

    r = pack("{\"present\": false}", {"/c0", "show", "J"});
    // For the controller an absent pack is no error: the table is left out and the command
    // succeeds, where /c0/bbu show ends with 34.
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Status"], "Success");
    EXPECT_FALSE(document(r)["Response Data"].contains("BBU_Info"));
}

// The controller counts seconds without a zone, so the times must print the same wherever the
// program runs.
TEST_F(EnergyPackShow, LearnScheduleIsTheSameInEveryZone)
{
    // 2026-07-01 12:00:00 on the controller clock, a Wednesday in summer time.
    const std::string learn = batteryWith("\"nextLearnTime\": 836222400, \"lastLearnTime\": 4294967295");
    // Sets up the machine and its state; the runs that are checked follow through again(), which
    // passes the zone.
    pack(learn, {"/c0/bbu", "show", "learn", "J"});
    for (const char* tz : {"UTC", "CET-1CEST,M3.5.0,M10.5.0/3"}) {
        // 836222400 lies 181.5 days after the start of 2026, which is noon on 1 July. The second
        // zone is then two hours off UTC, so a conversion to local time would print 14:00.
        RunResult r = again({"/c0/bbu", "show", "learn", "J"}, tz);
        ASSERT_EQ(r.exitStatus, 0) << r.out;
        ojson doc = document(r);
        EXPECT_EQ(doc["Command Status"]["Description"], "Get BBU Learn Succeeded.");
        // 1209600 seconds are 14 days, printed as weeks and days. A last learn time with all 32
        // bits set means that a cycle was completed at an unknown moment.
        EXPECT_EQ(rows(doc["Response Data"]["BBU Learn"]),
                  (Rows{{"Auto Learn Mode", "Enabled"},
                        {"Schedule Time", "WED, July 1, 2026 at 12:00:00"},
                        {"Interval", "2 Weeks 0 Days"},
                        {"Learn Cycle Active", "No"},
                        {"Last Successful Learn status", "Completed, time unknown"}}))
            << tz;
    }
    // Eight days, disabled: a battery without auto-learn support shows no mode row.
    RunResult r = pack(batteryWith("\"autoLearnPeriod\": 691200, \"autoLearnMode\": 1, \"lastLearnTime\": 0"),
                       {"/c0/bbu", "show", "learn", "J"});
    // 691200 / 86400 = 8 days, so one week and one day. With auto learn disabled the stored next
    // learn time is not shown, and a last learn time of 0 leaves out the final row.
    EXPECT_EQ(rows(document(r)["Response Data"]["BBU Learn"]),
              (Rows{{"Schedule Time", "None"}, {"Interval", "1 Weeks 1 Days"}, {"Learn Cycle Active", "No"}}));
    // Without the properties record there is no schedule to show.
    r = pack(kBattery, {"/c0/bbu", "show", "learn", "J"}, "\"faults\": [{\"opcode\": \"0x05050100\", \"status\": 3}]");
    // The fault's status 3 does not come through here; the learn view ends with the general 255.
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Get BBU Properties Failed!");
}

// Lists the modes the module offers, whichever is current, and checks the three ways in which
// there is no list to print.
TEST_F(EnergyPackShow, ModesOfTheModule)
{
    RunResult r = pack(kBattery, {"/c0/bbu", "show", "modes", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    ojson doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Description"], "Get BBU Modes Succeeded.");
    // The keys are built from the mode ids. As in the design mode text, a retention of 48 gives
    // "48+" and one of 36 gives "12+".
    EXPECT_EQ(doc["Response Data"], ojson::parse(R"j({"Available BBU Modes": {
        "Mode-2": "48+ Hrs retention with a best learn cycle and transparent service life.",
        "Mode-3": "12+ Hrs retention with a moderate learn cycle and non-transparent service life."}})j"));

    const struct {
        std::string pack;
        std::string extra;
        int exit;
        std::string description;
        // Tells how far the command went: 0 means it stopped before asking for the mode list, 1
        // that it asked once and did not try again.
        size_t listReads;
    } cases[] = {
        {batteryWith("\"bbuMode\": 0"), "", 255, "Undefined BBU Modes.", 0},
        {kBattery, "\"faults\": [{\"opcode\": \"0x05070100\", \"status\": 2}]", 2, "BBU Mode Information not available.",
         1},
        // A count the one-byte mode ids cannot reach is no list.
        {batteryWith("\"modeCount\": 300"), "", 255, "Get BBU Mode Failed.", 1},
    };
    for (const auto& c : cases) {
        r = pack(c.pack, {"/c0/bbu", "show", "modes", "J"}, c.extra);
        EXPECT_EQ(r.exitStatus, c.exit) << c.description;
        EXPECT_EQ(document(r)["Command Status"]["Description"], c.description);
        std::vector<std::string> requests = packRequests();
        // std::count returns a signed number, so the cast keeps the comparison between equal
        // types. The first case must count 0, since a current mode of 0 ends the command before
        // the list is read.
        EXPECT_EQ(static_cast<size_t>(std::count(requests.begin(), requests.end(), "0x05070100")), c.listReads)
            << c.description;
    }
    // The oversized count gives no design-mode lines either.
    r = pack(batteryWith("\"modeCount\": 300"), {"/c0/bbu", "show", "J"});
    // The summary treats an unusable mode list as missing detail, not as a failure, while the
    // modes command ends with 255 on the same pack.
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.out.find("Legacy"), std::string::npos);
}

// Reads a word from the gauge memory at a given offset and follows it from the command line
// through the request to the printed number.
TEST_F(EnergyPackShow, GasGaugeWord)
{
    // Offset 4 holds the bytes d2 04, low byte first: 0x04D2 = 1234. The zeros before them would
    // give 0 if the offset were ignored.
    const std::string gauge = batteryWith("\"gasGaugeEeprom\": \"00000000d2040000\"");
    RunResult r = pack(gauge, {"/c0/bbu", "show", "gasgauge", "offset=0x4", "numbytes=2", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Response Data"],
              ojson::parse(R"j({"GasGauge": [{"Property": "Data Received (in decimal) = ", "Value": " 1234"}]})j"));
    // The mailbox is checked as bytes: the offset 4 begins at byte 4 and the length 2 at byte 8,
    // both low byte first. find() leaves open what follows these twelve bytes.
    EXPECT_NE(requestLine("0x010EE100").find("mbox=010000000400000002000000"), std::string::npos);

    // Refused: no gauge; an offset beyond 16 bits is not cut and sends nothing.
    r = pack(kBattery, {"/c0/bbu", "show", "gasgauge", "offset=0x4", "numbytes=2", "J"});
    // kBattery has no gasGaugeEeprom member. This refusal has its own exit status of 1, apart from
    // the 255 for bad input.
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(document(r)["Command Status"]["Description"], "BBU GasGuage not supported.");
    // Cut to 16 bits, 0x10004 would become 0x0004, the offset that worked above, and the command
    // would wrongly succeed with 1234.
    r = pack(gauge, {"/c0/bbu", "show", "gasgauge", "offset=0x10004", "numbytes=2", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Invalid input");
    // requestLine() returns an empty string when no request has the opcode, so the gauge was never
    // asked.
    EXPECT_EQ(requestLine("0x010EE100"), "");
}

} // namespace
} // namespace quovarn

#endif

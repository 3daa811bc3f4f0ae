// /cN show alilog on a small simulated machine: the head, the host's lines,
// the controller and energy-pack section, the terminal log and the closing
// date; the early failures, the OEM wording, the log file and JSON.

#include "tests/commands_diag/AliLogRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::RunResult;
using Lines = std::vector<std::string>;

// Runs the whole report command on a small machine and checks everything around the device and LD
// sections. members() joins the controller, energy-pack and event texts defined here, a test may
// add faults or a terminal log, and report() runs the result with the host text and clock kept in
// the fixture. The output is compared as exact text, from the head down to the closing date, and
// the recorded requests confirm order, sizes and offsets. Failures are checked in two groups:
// those that replace the report with the response document, and those that cut short one part of
// it. The last tests compare JSON and log-file output with the console text.
const std::string kHost = "\"release\": \"5.14.0\", \"procVersion\": \"Linux version 5.14.0 (builder@qv) (gcc 12) #1\\n\", "
                          "\"cpuModel\": \"Test CPU 3.0GHz\", \"memTotalKiB\": 32768000, "
                          "\"driverVersion\": \"07.800.01.00\"";

// The levels the simulated controller lists unless told otherwise.
const char* const kNoOtherLevels = "\"raidLevel6\": 0, \"raidLevel10\": 0, \"raidLevel50\": 0, \"raidLevel60\": 0, "
                                   "\"raidLevelPrl11\": 0, \"raidLevelPrl11Span\": 0";

// Most values are different from one another, so a line that prints the wrong property fails the
// comparison. noRaidLevel00 is 1 to keep 00 out of the level list, which then reads 0 1 5. The
// properties use several wordings for yes and no: autoRbld 0 prints FALSE behind "Disable
// AutoRebuild", and restoreHotSpareOnInsert 1 prints YES.
const std::string kInfo =
    "\"info\": {\"productName\": \"Corvane Test 16i\", \"serialNumber\": \"SN123\", \"hostIfPciE\": 1, "
    "\"devIfSas_12G\": 1, \"devIfSata_6G\": 1, \"backendPortCount\": 16, \"nvramSize\": 64, \"memorySize\": 2048, "
    "\"flashSize\": 32, \"memCorrectableErrorCount\": 3, \"memUnCorrectableErrorCount\": 1, \"raidLevel0\": 1, "
    "\"raidLevel1\": 1, \"raidLevel5\": 1, \"noRaidLevel00\": 1, " + std::string(kNoOtherLevels) + "}, "
    "\"images\": [{\"name\": \"APP\", \"version\": \"5.1\"}, {\"name\": \"BIOS\", \"version\": \"7.2\"}], "
    "\"propertyFields\": {\"rebuildRate\": 40, \"patrolReadRate\": 31, \"bgiRate\": 32, \"ccRate\": 33, "
    "\"reconRate\": 34, \"spinupDriveCount\": 5, \"spinupDelay\": 6, \"clusterState\": 0, \"coercionMode\": 2, "
    "\"alarmEnabled\": 1, \"autoRbld\": 0, \"batteryWarning\": 1, \"restoreHotSpareOnInsert\": 1, "
    "\"exposeEnclDevices\": 0}";

// The current is a signed 16-bit value sent as unsigned: 65436 - 65536 = -100 mA, a pack being
// discharged. With battery type 5 and subType 1 the report shows deviceName instead of a name from
// its table. Of the status flags some are set and some clear, so both words of the firmware status
// lines appear.
const std::string kPack = "\"energyPack\": {\"present\": true, \"batteryType\": 5, \"subType\": 1, \"deviceName\": \"Pack08\", "
                          "\"voltage\": 3900, \"current\": 65436, \"temperature\": 31, \"relativeCharge\": 87, "
                          "\"chargingCurrent\": 250, \"absoluteCharge\": 85, \"voltageLow\": 1, \"learnCycleActive\": 1, "
                          "\"learnCycleTimeout\": 1}";

// A single event is enough for the event section, which these tests do not examine.
const std::string kOneEvent =
    "\"events\": [{\"sequence\": 1, \"time\": 0, \"code\": 1, \"class\": 0, \"description\": \"Started\"}]";

std::string members(const std::string& extra = "")
{
    // The extra text goes last and needs no comma of its own; an empty one adds nothing, so no
    // trailing comma breaks the JSON.
    return kInfo + ", " + kPack + ", " + kOneEvent + (extra.empty() ? "" : ", " + extra);
}

class AliLogReport : public test::AliLogRun {
protected:
    // Runs before each test, so a test may replace host or now in its body without affecting the
    // others, provided it does so before calling report().
    void SetUp() override { host = kHost; }
};

TEST_F(AliLogReport, HeadAndHostLines)
{
    RunResult r = report(members());
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    // The kernel text is cut at its first "(", which leaves the blank before it at the end of both
    // version lines. The clock is the fixture's fixed one; in the noon hour the twelve-hour form
    // shows 12 PM, and a one-digit day is filled with a blank.
    const Lines expected = {
        "",
        "      Quovarn Controller Report ",
        "     " + std::string(51, '='),
        "",
        "Adapter #0",
        "",
        pad("Date/Time:", 20) + "Thu Mar  5 12:30:15 PM",
        pad("Operating System:", 20) + "Linux version 5.14.0 ",
        pad("Physical Memory:", 20) + "32768000 KB",
        pad("Operating Version:", 20) + "Linux version 5.14.0 ",
        "Driver Name:        corvane_sas",
        "Driver Version:     07.800.01.00",
        pad("Processor:", 20) + "Test CPU 3.0GHz",
        "",
        "",
    };
    const Lines all = test::splitLines(r.out);
    // Only the head of the output is compared. The assertion keeps the iterator range below inside
    // the vector when the report is shorter than expected.
    ASSERT_GE(all.size(), expected.size());
    EXPECT_EQ(Lines(all.begin(), all.begin() + static_cast<long>(expected.size())), expected) << r.out;
    // No response document follows a written report.
    EXPECT_EQ(r.out.find("Command Status"), std::string::npos);
    EXPECT_EQ(r.out.find("Status = "), std::string::npos);
}

TEST_F(AliLogReport, ControllerAndBatterySection)
{
    RunResult r = report(members());
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    // The labels have differing widths, and some end with a colon while others do not; they are
    // expected exactly so. The coercion mode 2 prints as 1GB. The list runs on to the device
    // heading, which fixes the number of blank lines between the sections as well.
    const Lines expected = {
        "     RAID Controller Corvane Test 16i Information ",
        "     =======================================================",
        "",
        pad("RAID Type:", 20) + pad("Corvane Test 16i", 25),
        "",
        pad("Host Intr:", 20) + pad("PCIE", 25),
        pad("Device Intr:", 20) + "SAS-12G",
        pad("Port Count:", 20) + pad("16", 25),
        pad("Serial #", 20) + "SN123",
        "APP  " + pad("Version:", 15) + pad("5.1", 25),
        "BIOS " + pad("Version:", 15) + pad("7.2", 25),
        pad("NVRAM Size:", 20) + pad("64 KB", 25),
        pad("RAID Level:", 20) + "0 1 5",
        pad("Cache Size:", 20) + pad("2048 MB", 25),
        pad("Flash Size:", 20) + pad("32 MB", 20),
        pad("RCV Error:", 20) + pad("3", 25),
        pad("Un-RCV Error:", 20) + "1",
        std::string(16, ' ') + "High Availability Properties",
        std::string(16, ' ') + "================",
        pad("Topology Type:", 20) + pad("None", 20),
        pad("Support Cluster:", 20) + pad("No", 25),
        pad("Cluster Mode:", 20) + pad("Inactive", 20),
        "",
        "Controller Properties",
        "---------------------",
        "Rebuild Rate                                  : 40 ",
        "Patrol Read Rate                              : 31 ",
        "Back Ground Initialization(BGI) Rate          : 32 ",
        "Consistency Check(CC) Rate                    : 33 ",
        "Reconstruction Rate                           : 34 ",
        "Maximum # of drives to spin up at one time    : 5 ",
        "# of seconds to delay among spinup groups     : 6 ",
        "Cluster Enable                                : FALSE",
        "Drive capacity coercion mode                  : 1GB",
        "Alarm Enable                                  : TRUE",
        "Disable AutoRebuild                           : FALSE",
        "Disable Battery Warning                       : TRUE",
        "Restore Hotspare on Insertion                 : YES",
        "Expose Enclosure Devices                      : NO",
        "",
        "BBU Properties",
        "--------------",
        "BBU Battery Type:                             Pack08",
        "BBU Voltage:                                  3900 mV",
        "BBU Current:                                  -100 mA",
        "BBU Temperature:                              31 C",
        "KESMOR Relative State Of Charge:                87 ",
        "KESMOR Charging Current:                        250 mA",
        "KESMOR Absolute State Of Charge:                85",
        "",
        "BBU Firmware Status",
        "-------------------",
        "voltageLow:                                   " + pad("Low", 10),
        "temperatureHigh                               " + pad("OK", 10),
        "learnCycleRequested:                          " + pad("No", 10),
        "learnCycleActive:                             " + pad("Yes", 10),
        "learnCycleFailed                              " + pad("OK", 10),
        "learnCycleTimeout:                            " + pad("Yes", 10),
        "",
        "",
        "                              Device Information",
    };
    EXPECT_EQ(between(r.out, expected.front(), "                              =================="), expected) << r.out;

    // process() asks for the battery, the controller, its time and the battery design, in that order.
    const Lines ops = requests();
    // Finds the first battery request and compares it with the three after it. They have to be
    // adjacent, so a new request placed between them fails here even if the order is kept.
    auto at = std::find(ops.begin(), ops.end(), "0x05010000");
    ASSERT_NE(at, ops.end());
    EXPECT_EQ(Lines(at, at + 4), (Lines{"0x05010000", "0x01010000", "0x01080101", "0x05030000"}));
}

TEST_F(AliLogReport, ControllerSectionVariants)
{
    // Both level bytes zero still list 00; no battery; a cluster with its domain id and reasons.
    const std::string info =
        "\"info\": {\"productName\": \"P\", \"clusterPermitted\": 2, \"haPeerPresent\": 1, \"haPeerIncompatible\": 1, "
        "\"haFwVersionMismatch\": 1, \"haSecurityKeyMismatch\": 1, \"domainId\": \"0aff1b00ffffffffffffffffffffffff\", "
        "\"maxPciLinkSpeed\": 3, \"raidLevel0\": 0, \"raidLevel1\": 0, \"raidLevel5\": 0, \"noRaidLevel00\": 0, " +
        std::string(kNoOtherLevels) + "}, \"images\": [], " + kOneEvent;
    RunResult r = report(info);
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_TRUE(hasLine(r.out, pad("RAID Level:", 20) + "00")) << r.out;
    EXPECT_TRUE(hasLine(r.out, pad("Device Intr:", 20) + "PCIe-8GT/s"));
    const Lines ha = between(r.out, pad("Topology Type:", 20) + pad("Server Storage Cluster", 20), "Controller Properties");
    // Each mismatch reason is followed by a blank line, and two more blanks separate the section
    // from the controller properties.
    EXPECT_EQ(ha, (Lines{pad("Topology Type:", 20) + pad("Server Storage Cluster", 20),
                         "Domain Id                    : 0a1b00",
                         "Peer Controller Status       : Incompatible",
                         "Mamimum Controller Nodes      : 2 ",
                         "Incompatible Details          :",
                         "FW Level Mismatch.",
                         "",
                         "Security key mismatch between controllers.",
                         "",
                         ""}))
        << r.out;
    // In a cluster the cluster-enable line is left out.
    EXPECT_EQ(r.out.find("Cluster Enable"), std::string::npos);
    // No energy pack: the status read fails, the section says so and stops.
    const Lines bbu = between(r.out, "BBU Properties", "                              Device Information");
    EXPECT_EQ(bbu, (Lines{"BBU Properties", "--------------", "BBU Battery Type:                             No Battery",
                          "", ""}));

    // Type 5 without a refinement is named from the table.
    r = report(kInfo + ", \"energyPack\": {\"present\": true, \"batteryType\": 5, \"subType\": 0}, " + kOneEvent);
    EXPECT_TRUE(hasLine(r.out, "BBU Battery Type:                             Kesmor08")) << r.out;
}

TEST_F(AliLogReport, OemWordingSendsNoBatteryRequestAndPrintsNoBatterySection)
{
    // The oem member is put in front of the usual machine, whose energy pack is present. The
    // missing request and section are therefore due to the OEM value and not to an absent battery.
    RunResult r = report("\"oem\": 3, " + members());
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const Lines ops = requests();
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "0x05010000"), 0);
    EXPECT_EQ(r.out.find("BBU Properties"), std::string::npos);
    // The section's heading goes, but four blank lines remain between the last property and the
    // device heading.
    EXPECT_EQ(between(r.out, "Expose Enclosure Devices                      : NO", "                              Device Information"),
              (Lines{"Expose Enclosure Devices                      : NO", "", "", "", ""}));
}

TEST_F(AliLogReport, HostLineEdgeCases)
{
    // Half past midnight is 12 AM; a version without "(" is shown whole,
    // its line end included; no model name leaves the processor value empty.
    now = 1772757005; // 2026-03-06 00:30:05 UTC
    // memTotalKiB is left out, so the 16384000 KB expected below is the simulation's default. Both
    // members are set before report(), because they are read when the run is started.
    host = "\"procVersion\": \"Linux 6.1\\n\", \"cpuModel\": \"\", \"driverVersion\": \"1.0\"";
    RunResult r = report(members());
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const Lines lines = test::splitLines(r.out);
    // The line end inside the version text is printed too, which gives the empty entry after each
    // of the two version lines.
    const Lines expected = {pad("Date/Time:", 20) + "Fri Mar  6 12:30:05 AM",
                            pad("Operating System:", 20) + "Linux 6.1",
                            "",
                            pad("Physical Memory:", 20) + "16384000 KB",
                            pad("Operating Version:", 20) + "Linux 6.1",
                            "",
                            "Driver Name:        corvane_sas",
                            "Driver Version:     1.0",
                            pad("Processor:", 20),
                            "",
                            "     RAID Controller Corvane Test 16i Information "};
    // between() leaves out its end line, so the last expected entry serves as the marker and is
    // dropped from the comparison.
    EXPECT_EQ(between(r.out, expected.front(), expected.back()), Lines(expected.begin(), expected.end() - 1)) << r.out;
    // The closing date is the same clock.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), expected.front()), 2);
}

TEST_F(AliLogReport, TerminalLogChunksAndClosingLines)
{
    // A terminal log reply is 1024 bytes, 8 of header and 1016 of text, so this log fills one
    // chunk to the last byte.
    const std::string log = std::string(1016, 'a');
    RunResult r = report(members("\"termLog\": \"" + log + "\""));
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    // Exactly one full chunk: a second request at 1016, which comes back empty.
    EXPECT_EQ(sent("0x01090200"), (Lines{"000000000000000000000000 1024", "f80300000000000000000000 1024"}));
    const std::string tail = "\n\n                              Online History\n                            ===============\n\n\n\n"
                             "Firmware Term Log Information on controller 0:\n\n" + log + "\n\n" +
                             pad("Date/Time:", 20) + "Thu Mar  5 12:30:15 PM\n\n\n";
    // Needed before the subtraction below: the sizes are unsigned, and a shorter output would wrap
    // to a huge position and make substr() throw.
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
}

TEST_F(AliLogReport, TerminalLogFailuresEndTheLogNotTheReport)
{
    // A failed read gives this message in place of the log. The closing date still follows and the
    // exit status stays 0, unlike a failure in the device, LD or event sections.
    const std::string error = "Firmware Term Log Information on controller 0:\n\nError reading firmware term log data.\n\n\n" +
                              pad("Date/Time:", 20) + "Thu Mar  5 12:30:15 PM\n\n\n";
    struct Case {
        const char* fault;
        size_t reads;
    } cases[] = {
        {"{\"opcode\": \"0x01090200\", \"status\": 3}", 1},
        // More text than a chunk holds is no chunk.
        {"{\"opcode\": \"0x01090200\", \"patch\": [{\"offset\": 4, \"width\": 4, \"value\": 1017}]}", 1},
    };
    for (const Case& c : cases) {
        RunResult r = report(members("\"termLog\": \"x\", " + faults(c.fault)));
        EXPECT_EQ(r.exitStatus, 0) << c.fault;
        ASSERT_GE(r.out.size(), error.size());
        EXPECT_EQ(r.out.substr(r.out.size() - error.size()), error) << c.fault;
        EXPECT_EQ(sent("0x01090200").size(), c.reads);
    }
    // A log that always answers a full chunk ends where the termlog dump ends, its offset never wrapping.
    RunResult r = report(members("\"termLog\": \"x\", " +
                                 faults("{\"opcode\": \"0x01090200\", \"patch\": [{\"offset\": 4, \"width\": 4, \"value\": 1016}]}")));
    EXPECT_EQ(r.exitStatus, 0);
    const Lines reads = sent("0x01090200");
    // Reads go on while the offset is below 16 MiB: 16777216 / 1016 is 16513 whole chunks, plus
    // one read for the remainder. The last offset is 16513 * 1016 = 16777208, or 0xfffff8, which
    // the mailbox shows as f8ffff00.
    ASSERT_EQ(reads.size(), (16u << 20) / 1016 + 1);
    EXPECT_EQ(reads.back().substr(0, 8), "f8ffff00");
}

TEST_F(AliLogReport, EarlyFailuresAnswerWithTheResponseDocument)
{
    // The controller information of process() is the fourth of the run.
    RunResult r = report(members(faults("{\"opcode\": \"0x01010000\", \"skip\": 3, \"times\": 1, \"status\": 4}")));
    EXPECT_EQ(r.exitStatus, 4) << r.out;
    EXPECT_NE(r.out.find("Description = Failed to get ALILog Information."), std::string::npos) << r.out;
    // Nothing of the report may be printed before this read succeeds, or the response document
    // would follow a half-written head.
    EXPECT_EQ(r.out.find("Adapter #0"), std::string::npos);
    RunResult j = report(members(faults("{\"opcode\": \"0x01010000\", \"skip\": 3, \"times\": 1, \"status\": 4}")),
                         {"/c0", "show", "alilog", "J"});
    EXPECT_EQ(j.exitStatus, 4);
    // Taken by value on purpose: the parsed document is a temporary, and a reference into it would
    // dangle after this line.
    const auto doc = nlohmann::ordered_json::parse(j.out)["Controllers"].at(0)["Command Status"];
    EXPECT_EQ(doc["Status"], "Failure");
    EXPECT_EQ(doc["Description"], "Failed to get ALILog Information.");
}

TEST_F(AliLogReport, JsonCarriesTheReportInOneDocument)
{
    RunResult text = report(members());
    RunResult j = report(members(), {"/c0", "show", "alilog", "J"});
    ASSERT_EQ(j.exitStatus, 0) << j.out;
    const auto doc = nlohmann::ordered_json::parse(j.out)["Controllers"].at(0);
    EXPECT_EQ(doc["Command Status"]["Status"], "Success");
    // Two separate runs can be compared byte for byte because machine, host text and clock are the
    // same in both.
    EXPECT_EQ(doc["Response Data"]["Controller Report"], text.out);
}

TEST_F(AliLogReport, LogFileGetsTheWholeReportAndNeverFollowsALink)
{
    RunResult console = report(members());
    // An existing file has to be extended, not replaced, so it is given contents that must still
    // be there afterwards.
    dir.write("report.txt", "earlier run\n");
    RunResult toFile = report(members(), {"/c0", "show", "alilog", "logfile=report.txt"});
    EXPECT_EQ(toFile.exitStatus, 0) << toFile.out;
    // With a log file the console gets nothing, and the file receives exactly the text that the
    // console run printed.
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(dir.read("report.txt"), "earlier run\n" + console.out);

    // A link planted at the name is refused; its target stays as it was.
    dir.write("target.txt", "keep\n");
    // symlink() fails when the name exists, so the file written by the earlier run has to go
    // first.
    std::remove(dir.file("report.txt").c_str());
    ASSERT_EQ(symlink(dir.file("target.txt").c_str(), dir.file("report.txt").c_str()), 0);
    RunResult linked = report(members(), {"/c0", "show", "alilog", "logfile=report.txt"});
    EXPECT_NE(linked.exitStatus, 0);
    EXPECT_NE(linked.out.find("Could not generate log file"), std::string::npos) << linked.out;
    EXPECT_EQ(dir.read("target.txt"), "keep\n");
    struct stat st {};
    // lstat() looks at the link itself, where stat() would follow it. The name must still be a
    // link, so replacing it with a regular file would fail too.
    ASSERT_EQ(lstat(dir.file("report.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // Nothing half-written is left beside it.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find("partial"), std::string::npos) << entry.path();
}

} // namespace
} // namespace quovarn

#endif

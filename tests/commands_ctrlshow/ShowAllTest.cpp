// /cN show all on small simulated machines: the sections in their order and
// under their conditions, the strip sizes, the tables, the failures of
// sections and of the whole command, noforeign, text and JSON output, and
// the bundled machine.

#include "tests/driver/SimMachineRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::RunResult;
using Json = nlohmann::ordered_json;
using Names = std::vector<std::string>;

// A RAID 1 (drives 9 and 8), an unconfigured drive and a JBOD drive.
const std::string kConfigured = R"("enclosures": [{"deviceId": 252, "index": 1, "slots": 8, "sasAddress": "0x5fffff1000a0b0fc"}],
  "drives": [
    {"deviceId": 9, "enclosure": 252, "enclosureIndex": 1, "slot": 3, "interface": "SAS", "media": "HDD",
     "state": "Onln", "rawBlocks": 2516582400, "serial": "S9", "sasAddress": ["0x5fffff2000a00009", "0x0"]},
    {"deviceId": 8, "enclosure": 252, "enclosureIndex": 1, "slot": 2, "interface": "SAS", "media": "HDD",
     "state": "Onln", "rawBlocks": 2516582400, "serial": "S8", "sasAddress": ["0x5fffff2000a00008", "0x0"]},
    {"deviceId": 4, "enclosure": 252, "enclosureIndex": 1, "slot": 1, "interface": "SATA", "media": "HDD",
     "state": "UGood", "rawBlocks": 2516582400, "serial": "S4", "sasAddress": ["0x5fffff2000a00004", "0x0"]},
    {"deviceId": 6, "enclosure": 252, "enclosureIndex": 1, "slot": 0, "interface": "SAS", "media": "HDD",
     "state": "JBOD", "rawBlocks": 2516582400, "serial": "S6", "sasAddress": ["0x5fffff2000a00006", "0x0"]}],
  "arrays": [{"ref": 0, "blocksPerDrive": 2097152000, "members": [{"deviceId": 9, "sequence": 1}, {"deviceId": 8, "sequence": 1}]}],
  "lds": [{"targetId": 0, "sequence": 1, "name": "m1", "raidLevel": 1, "drivesPerSpan": 2,
           "spans": [{"startBlock": 0, "blocks": 2097152000, "arrayRef": 0}], "state": 3}])";

const Names kSections = {"Basics",
                         "Version",
                         "Bus",
                         "Pending Images in Flash",
                         "Status",
                         "Supported Adapter Operations",
                         "Enterprise Key management",
                         "Supported PD Operations",
                         "Supported VD Operations",
                         "HwCfg",
                         "Policies",
                         "Boot",
                         "High Availability",
                         "Defaults",
                         "Capabilities",
                         "Scheduled Tasks",
                         "Security Protocol properties"};

class ShowAll : public test::SimMachineRun {
protected:
    RunResult showAll(const std::string& members, std::vector<std::string> args = {"/c0", "show", "all", "J"})
    {
        return run({test::simController(0, "0000:03:00.0", members)}, std::move(args));
    }
    static Json document(const RunResult& r, size_t n = 0) { return Json::parse(r.out)["Controllers"].at(n); }
    static Names keys(const Json& object)
    {
        Names v;
        for (auto it = object.begin(); it != object.end(); ++it)
            v.push_back(it.key());
        return v;
    }
    static Names plus(Names head, const Names& tail)
    {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    }
    // The opcodes of the controller requests whose opcode begins with prefix.
    size_t requests(const std::string& prefix) const
    {
        size_t n = 0;
        for (const std::string& line : cvfLines())
            n += line.find("opcode=" + prefix) != std::string::npos;
        return n;
    }
};

TEST_F(ShowAll, SectionsThenTablesInOrder)
{
    RunResult r = showAll(kConfigured);
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    const Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Success");
    EXPECT_EQ(doc["Command Status"]["Description"], "None");
    EXPECT_FALSE(doc["Command Status"].contains("Detailed Status"));
    const Json& data = doc["Response Data"];
    EXPECT_EQ(keys(data), plus(kSections, {"Drive Groups", "TOPOLOGY", "Virtual Drives", "VD LIST", "JBOD Drives",
                                           "JBOD LIST", "Physical Drives", "PD LIST", "Enclosures",
                                           "Enclosure LIST"}));
    EXPECT_EQ(data["Enclosures"], 1);
    EXPECT_EQ(data["Enclosure LIST"][0]["EID"], 252);
    EXPECT_EQ(keys(data["Basics"]).front(), "Controller");
    EXPECT_EQ(data["Basics"]["Controller"], 0);
    EXPECT_EQ(data["Security Protocol properties"], Json::parse(R"({"Security Protocol": "None"})"));
    EXPECT_EQ(data["Drive Groups"], 1);
    EXPECT_EQ(data["Virtual Drives"], 1);
    EXPECT_EQ(data["JBOD Drives"], 1);
    EXPECT_EQ(data["Physical Drives"], 4);
    Names slots;
    for (const Json& row : data["PD LIST"])
        slots.push_back(row["EID:Slt"]);
    EXPECT_EQ(slots, (Names{"252:0", "252:1", "252:2", "252:3"}));
    // No platform-security page is read while the controller has none.
    EXPECT_EQ(requests("0x01400100"), 0u);
}

TEST_F(ShowAll, ConditionalSectionsFollowTheControllerInformation)
{
    const struct {
        std::string info;
        Names sections;
        bool dualVersions;
    } cases[] = {
        // Dual images: the versions in "Version", no pending images; no EKM
        // without security support; secure boot after the scheduled tasks.
        {R"("adpOp4DualImageInfo": 1, "adpOpSecurity": 0, "adpOp5SecureBoot": 1)",
         {"Basics", "Version", "Bus", "Status", "Supported Adapter Operations", "Supported PD Operations",
          "Supported VD Operations", "HwCfg", "Policies", "Boot", "High Availability", "Defaults", "Capabilities",
          "Scheduled Tasks", "Secure Boot", "Security Protocol properties"},
         true},
        {R"("adpOp4DualImageInfo": 0)", kSections, false},
    };
    for (const auto& c : cases) {
        RunResult r = showAll("\"info\": {" + c.info + "}");
        ASSERT_EQ(r.exitStatus, 0) << c.info << r.out;
        const Json data = document(r)["Response Data"];
        EXPECT_EQ(keys(data), c.sections) << c.info;
        EXPECT_EQ(data["Version"].contains("Active Firmware"), c.dualVersions) << c.info;
        EXPECT_EQ(data["Version"].contains("Firmware Package Build"), !c.dualVersions) << c.info;
        if (data.contains("Secure Boot")) {
            EXPECT_EQ(keys(data["Secure Boot"]),
                      (Names{"Secure Boot Enabled", "Controller in Soft Secure Mode", "Controller in Hard Secure Mode",
                             "Key Update Pending", "Remaining Secure Boot Key Slots"}));
        }
    }
}

TEST_F(ShowAll, StripSizesCloseTheCapabilities)
{
    const struct {
        int min, max;
        const char* minText;
        const char* maxText;
    } cases[] = {{0, 0, "512Bytes", "512Bytes"}, {1, 11, "1 KB", "1.000 MB"}, {7, 8, "64 KB", "128 KB"}};
    for (const auto& c : cases) {
        RunResult r = showAll("\"info\": {\"minStripSize\": " + std::to_string(c.min) +
                              ", \"maxStripSize\": " + std::to_string(c.max) + "}");
        ASSERT_EQ(r.exitStatus, 0) << r.out;
        const Json capabilities = document(r)["Response Data"]["Capabilities"];
        Names all = keys(capabilities);
        ASSERT_GE(all.size(), 3u);
        EXPECT_EQ(Names(all.end() - 2, all.end()), (Names{"Min Strip Size", "Max Strip Size"}));
        EXPECT_EQ(capabilities["Min Strip Size"], c.minText) << c.min;
        EXPECT_EQ(capabilities["Max Strip Size"], c.maxText) << c.max;
    }
}

TEST_F(ShowAll, TwoFailingSectionsLeaveTheSecondRowOnly)
{
    // The BIOS data cannot be read once: the key-management section fails and
    // is left out (the boot section reads it again); then the certificate page
    // of the platform security fails.
    RunResult r = showAll(kConfigured + R"(, "info": {"adpOpEkm": 1, "adpOp5PlatformSecurity": 1},
        "faults": [{"opcode": "0x010C0100", "times": 1, "status": 3},
                   {"opcode": "0x01400100", "skip": 1, "times": 1, "status": 4}])");
    const Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
    EXPECT_EQ(doc["Command Status"]["Description"], "None");
    EXPECT_EQ(doc["Command Status"]["Detailed Status"],
              Json::parse(R"([{"Ctrl": 0, "Status": "Failed", "ErrCd": 4, "ErrMsg": "check the configuration and retry"}])"));
    const Names sections = keys(doc["Response Data"]);
    for (const char* gone : {"Enterprise Key management", "Security Protocol properties"})
        EXPECT_EQ(std::count(sections.begin(), sections.end(), gone), 0) << gone;
    EXPECT_TRUE(doc["Response Data"].contains("Boot"));
    // The report went on to its end; the status is that of its last table.
    EXPECT_EQ(sections.back(), "Enclosure LIST");
    EXPECT_EQ(r.exitStatus, 0);
}

TEST_F(ShowAll, AFailureWithoutFirmwareTextShowsTheSectionsOwnText)
{
    RunResult r = showAll(R"("info": {"adpOp5PlatformSecurity": 1},
        "faults": [{"opcode": "0x01400100", "times": 1, "status": 255}])");
    const Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Detailed Status"],
              Json::parse(R"([{"Ctrl": 0, "Status": "Failed", "ErrCd": 255, "ErrMsg": "Failed to get Security Protocol details"}])"));
    // Pages 50-52 are not read after page 49 failed.
    EXPECT_EQ(requests("0x01400100"), 1u);
}

TEST_F(ShowAll, ScheduledTasksWithNothingToShowIsNotAFailure)
{
    // The consistency-check schedule answers 2 (nothing to show) or 3.
    RunResult r = showAll(R"("faults": [{"opcode": "0x01140200", "status": 2}])");
    Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Success");
    EXPECT_EQ(doc["Response Data"]["Scheduled Tasks"], "NA");
    const Names sections = keys(doc["Response Data"]);
    EXPECT_EQ(sections, kSections);

    r = showAll(R"("faults": [{"opcode": "0x01140200", "status": 3}])");
    doc = document(r);
    EXPECT_FALSE(doc["Response Data"].contains("Scheduled Tasks"));
    EXPECT_EQ(doc["Command Status"]["Detailed Status"],
              Json::parse(R"([{"Ctrl": 0, "Status": "Failed", "ErrCd": 3, "ErrMsg": "invalid arguments "}])"));
}

TEST_F(ShowAll, NoForeignSendsNoForeignRequest)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"/c0", "show", "all", "noforeign", "J"}, std::vector<std::string>{"/c0", "show", "all", "J"}}) {
        const std::string option = args[3];
        RunResult r = showAll(kConfigured, args);
        ASSERT_EQ(r.exitStatus, 0) << option << r.out;
        EXPECT_EQ(document(r)["Command Status"]["Status"], "Success") << option;
        // Without noforeign the summary asks the foreign scan once; with no
        // foreign configuration nothing more is read.
        EXPECT_EQ(requests("0x0406"), option == "noforeign" ? 0u : 1u) << option;
        EXPECT_EQ(requests("0x04060100"), option == "noforeign" ? 0u : 1u) << option;
    }
}

TEST_F(ShowAll, FailedInformationFetchEndsTheCommand)
{
    // Discovery and the configuration snapshot read the record three times first.
    RunResult r = showAll("\"faults\": [{\"opcode\": \"0x01010000\", \"skip\": 3, \"times\": 1, \"status\": 3}]");
    const Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
    EXPECT_EQ(doc["Command Status"]["Description"], "CTRL_GET_INFO failed");
    EXPECT_FALSE(doc.contains("Response Data"));
    EXPECT_EQ(r.exitStatus, 3);
}

TEST_F(ShowAll, ConfigurationLostBeforeTheTablesEndsTheReportWithItsSections)
{
    // The configuration is read twice before the report, once by a section
    // (the probe) and again when the tables refresh it: that one fails.
    RunResult r = showAll(kConfigured + R"(, "faults": [{"opcode": "0x04010000", "skip": 5, "times": 1, "status": 3}])");
    const Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
    EXPECT_EQ(doc["Command Status"]["Description"], "getAdapter failed");
    EXPECT_EQ(keys(doc["Response Data"]), kSections);
    EXPECT_NE(r.exitStatus, 0);
}

TEST_F(ShowAll, TextReportStartsWithTheNoticeAndShowsEachSection)
{
    RunResult r = showAll(kConfigured, {"/c0", "show", "all"});
    EXPECT_EQ(r.exitStatus, 0);
    // The notice comes first, before the document.
    const std::string notice = "Generating detailed summary of the adapter, it may take a while to complete.\n\n";
    ASSERT_EQ(r.out.substr(0, notice.size() + 14), notice + "CLI Version = ") << r.out;
    size_t at = 0;
    for (const std::string& text :
         {std::string("Status = Success\n"), std::string("\nBasics :\n======\nController = 0\n"),
          std::string("\nVersion :\n=======\n"), std::string("\nCapabilities :\n============\n"),
          std::string("Min Strip Size = 64 KB\nMax Strip Size = 1.000 MB\n"),
          std::string("\nSecurity Protocol properties :\n============================\nSecurity Protocol = None\n"),
          std::string("Drive Groups = 1\n"), std::string("\nPD LIST :\n=======\n")}) {
        const size_t next = r.out.find(text, at);
        ASSERT_NE(next, std::string::npos) << text << "\n" << r.out;
        at = next + text.size();
    }
}

TEST_F(ShowAll, OemThreeControllerUsesItsOwnWords)
{
    RunResult r = showAll(kConfigured + ", \"oem\": 3");
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const Names sections = keys(document(r)["Response Data"]);
    EXPECT_EQ(sections[7], "Supported Drive Operations");
    // The full report keeps the drive table's own name.
    EXPECT_EQ(Names(sections.end() - 10, sections.end()),
              (Names{"Arrays", "TOPOLOGY", "Virtual Drives", "VD LIST", "JBOD Drives", "JBOD LIST", "Physical Drives",
                     "PD LIST", "Enclosures", "Enclosure LIST"}));
}

TEST_F(ShowAll, EveryControllerReportsOnlyItsOwnFailures)
{
    RunResult r = run({test::simController(0, "0000:03:00.0", R"("faults": [{"opcode": "0x01140200", "status": 3}])"),
                       test::simController(1, "0000:04:00.0", kConfigured)},
                      {"/call", "show", "all", "J"});
    const Json docs = Json::parse(r.out)["Controllers"];
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(docs[0]["Command Status"]["Status"], "Failure");
    EXPECT_EQ(docs[0]["Command Status"]["Detailed Status"][0]["Ctrl"], 0);
    EXPECT_EQ(docs[1]["Command Status"]["Controller"], 1);
    EXPECT_EQ(docs[1]["Command Status"]["Status"], "Success");
    EXPECT_FALSE(docs[1]["Command Status"].contains("Detailed Status"));
    EXPECT_EQ(docs[1]["Response Data"]["Basics"]["Controller"], 1);
}

TEST_F(ShowAll, BundledMachineGivesOneJsonText)
{
    for (const char* ctrl : {"/c0", "/call"}) {
        test::RunOptions o;
        o.args = {ctrl, "show", "all", "J"};
        o.env = {{"QUOVARN_SIM_MACHINE", std::string(QUOVARN_SOURCE_DIR) + "/simulator/machines/default.json"},
                 {"QUOVARN_SIM_STATE", dir.file("bundled-state.json")}};
        o.cwd = dir.path();
        RunResult r = test::runProgram(QUOVARN_SIM_BIN, o);
        // With /call the bundled machine's two HBAs come last, with the
        // full report of their own.
        const bool all = std::string(ctrl) == "/call";
        ASSERT_EQ(r.exitStatus, 0) << ctrl << r.out << r.err;
        const Json docs = Json::parse(r.out)["Controllers"]; // one JSON text, nothing around it
        ASSERT_EQ(docs.size(), all ? 4u : 1u);
        for (std::size_t i = 0; i < docs.size(); ++i) {
            const Json& doc = docs[i];
            EXPECT_EQ(doc["Command Status"]["Status"], "Success") << ctrl << i;
            EXPECT_EQ(keys(doc["Response Data"]).front(), "Basics");
        }
        EXPECT_EQ(docs[0]["Response Data"]["Security Protocol properties"]["Security Protocol"], "SPDM-1.02.00");
    }
}

} // namespace
} // namespace quovarn

#endif

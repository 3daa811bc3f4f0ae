// /cN show on small simulated machines: the summary's members in order, its
// tables, counts and legends, the security protocol, the JSON document of
// one and of several controllers, and the failures.

#include "tests/driver/SimMachineRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::RunResult;

// Builds one drive as a JSON object. The id is also the last digit of the SAS address and the end
// of the serial, so it must be a single digit and differ per drive: drive(9, 3, "Onln") gives
// serial S9, product P3 and an address of 16 hex digits.
std::string drive(int id, int slot, const char* state, const char* intf = "SAS")
{
    return "{\"deviceId\": " + std::to_string(id) + ", \"enclosure\": 252, \"enclosureIndex\": 1, \"slot\": " +
           std::to_string(slot) + ", \"interface\": \"" + intf + "\", \"media\": \"HDD\", \"state\": \"" + state +
           "\", \"rawBlocks\": 2516582400, \"vendor\": \"V\", \"product\": \"P" + std::to_string(slot) +
           "\", \"serial\": \"S" + std::to_string(id) + "\", \"sasAddress\": [\"0x5fffff2000a0000" +
           std::to_string(id) + "\", \"0x0\"]}";
}

// A RAID 1 of drive 9 (slot 3) whose second member is missing, an
// unconfigured drive in slot 1 and a JBOD drive in slot 0; drives are
// described out of slot order.
std::string configured(const std::string& extra = "")
{
    // Returns object members without the outer braces, so extra must be bare members too: the
    // joining comma is added here, and an empty extra leaves no dangling one. A name already used
    // here, such as "drives", must not come again in extra. Device id 65535 stands for the missing
    // second member.
    return "\"enclosures\": [{\"deviceId\": 252, \"index\": 1, \"slots\": 8, \"sasAddress\": \"0x5fffff1000a0b0fc\"}], "
           "\"drives\": [" +
           drive(9, 3, "Onln") + ", " + drive(4, 1, "UGood", "SATA") + ", " + drive(6, 0, "JBOD") +
           "], \"arrays\": [{\"ref\": 0, \"blocksPerDrive\": 2097152000, \"members\": "
           "[{\"deviceId\": 9, \"sequence\": 1}, {\"deviceId\": 65535, \"sequence\": 0}]}], "
           "\"lds\": [{\"targetId\": 0, \"sequence\": 1, \"name\": \"m1\", \"raidLevel\": 1, \"drivesPerSpan\": 2, "
           "\"spans\": [{\"startBlock\": 0, \"blocks\": 2097152000, \"arrayRef\": 0}], \"state\": 2}]" +
           (extra.empty() ? "" : ", " + extra);
}

// The result already holds an "info" member, so it cannot be joined with another fragment that
// brings its own "info", as the dual images case further down does.
std::string securityPages(const std::string& page49, const std::string& page52)
{
    return "\"info\": {\"adpOp5PlatformSecurity\": 1}, \"mfgExtPages\": {\"49\": \"" + page49 + "\", \"52\": \"" +
           page52 + "\"}";
}

// Meant as the extra argument of configured(); the summary then reports SPDM-1.02.00 where the
// same machine without pages reports None.
const std::string kSpdm = securityPages("00000000000000000400000000000000", "0000000000000000010000000000000000120000");

// Fixture that runs the tool against one simulated controller and takes the JSON answer apart. Its
// helpers return plain string vectors, so that one comparison checks names, count and order
// together.
class CtrlSummary : public test::SimMachineRun {
protected:
    // Pass args without the final "J" to get the text output; document() only works on a run that
    // had it.
    RunResult show(const std::string& members, std::vector<std::string> args = {"/c0", "show", "J"})
    {
        return run({test::simController(0, "0000:03:00.0", members)}, std::move(args));
    }
    static nlohmann::ordered_json document(const RunResult& r, size_t n = 0)
    {
        // Parses the entire output, so a single stray line before or after the JSON throws and
        // fails the test. The at() call likewise throws when there is no n-th controller. The
        // result is a copy, independent of the parsed temporary.
        return nlohmann::ordered_json::parse(r.out)["Controllers"].at(n);
    }
    static std::vector<std::string> keys(const nlohmann::ordered_json& object)
    {
        // The order is that of the output, because ordered_json keeps members as they were read;
        // the plain json type would sort them by name and make the order checks meaningless.
        std::vector<std::string> v;
        // An explicit iterator is used because a range-based for over a JSON object yields the
        // values without their names.
        for (auto it = object.begin(); it != object.end(); ++it)
            v.push_back(it.key());
        return v;
    }
    // The members from the first one of the given name to the end.
    static std::vector<std::string> keysFrom(const nlohmann::ordered_json& object, const std::string& first)
    {
        std::vector<std::string> all = keys(object), tail;
        // Once set, the flag stays set, so members A, B, C with first = B give B, C. A name that
        // is not found gives an empty vector, which then fails against a non-empty expectation.
        bool on = false;
        for (const auto& k : all)
            if ((on = on || k == first))
                tail.push_back(k);
        return tail;
    }
    static std::vector<std::string> column(const nlohmann::ordered_json& table, const std::string& name)
    {
        std::vector<std::string> v;
        // Strings are taken without their JSON quotes and other values as their JSON text, so a
        // cell holding 0 and one holding "0" both compare equal to "0". A row that lacks the
        // column throws.
        for (const auto& row : table)
            v.push_back(row.at(name).is_string() ? row.at(name).get<std::string>() : row.at(name).dump());
        return v;
    }
};

TEST_F(CtrlSummary, JsonSummaryHoldsTheBasicBlockThenTheTablesInOrder)
{
    RunResult r = show(configured(kSpdm));
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    nlohmann::ordered_json doc = document(r); // no notice before the document: it parses
    EXPECT_EQ(doc["Command Status"]["Status"], "Success");
    EXPECT_EQ(doc["Command Status"]["Description"], "None");
    // Checked with contains() because [] on a non-const object would add the missing name with a
    // null value.
    EXPECT_FALSE(doc["Command Status"].contains("Detailed Status"));
    // A reference into doc: ordered_json stores members in a vector, so adding one to doc while
    // data is in use could leave it dangling.
    const nlohmann::ordered_json& data = doc["Response Data"];
    EXPECT_EQ(keys(data).front(), "Product Name");
    EXPECT_EQ(keysFrom(data, "Bus Number"),
              (std::vector<std::string>{"Bus Number", "Device Number", "Function Number", "Domain ID",
                                        "Security Protocol", "Drive Groups", "TOPOLOGY", "Missing Drives Count",
                                        "Missing Drives", "Virtual Drives", "VD LIST", "JBOD Drives", "JBOD LIST",
                                        "Physical Drives", "PD LIST", "Enclosures", "Enclosure LIST"}));
    EXPECT_EQ(data["Security Protocol"], "SPDM-1.02.00");
    // The time of the machine the tool runs on (the simulated clock).
    EXPECT_EQ(data["System Time"].get<std::string>().substr(0, 14), "01/01/2026 00:") << data["System Time"];
    EXPECT_EQ(data["Drive Groups"], 1);
    EXPECT_EQ(data["Missing Drives Count"], 1);
    // Row 1 is the second place in the member list. The size follows the array's blocksPerDrive,
    // not the 1200 GB raw size of the present drive: 2097152000 blocks of 512 bytes are 1000 *
    // 2^30 bytes.
    EXPECT_EQ(data["Missing Drives"], nlohmann::ordered_json::parse(R"([{"Array": 0, "Row": 1, "Size": "1000.000 GB"}])"));
    EXPECT_EQ(data["Virtual Drives"], 1);
    EXPECT_EQ(column(data["VD LIST"], "Name"), (std::vector<std::string>{"m1"}));
    EXPECT_EQ(data["JBOD Drives"], 1);
    EXPECT_EQ(column(data["JBOD LIST"], "EID:Slt"), (std::vector<std::string>{"252:0"}));
    // The array member, the unconfigured drive and the JBOD drive count; the missing member does
    // not.
    EXPECT_EQ(data["Physical Drives"], 3);
    // Listed by enclosure, then slot, whatever order the firmware gives.
    EXPECT_EQ(column(data["PD LIST"], "EID:Slt"), (std::vector<std::string>{"252:0", "252:1", "252:3"}));
    // Rows 0 and 1 are the two array members, so the missing one keeps its line in the topology;
    // the two lines before them have no row index.
    EXPECT_EQ(column(data["TOPOLOGY"], "Row"), (std::vector<std::string>{"-", "-", "0", "1"}));
}

TEST_F(CtrlSummary, TextSummaryStartsWithTheNoticeAndPrintsTablesWithLegends)
{
    // Neither argument list has "J", so both give text, and "nolog" must not change what is
    // checked here.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"/c0", "show"}, std::vector<std::string>{"/c0", "show", "nolog"}}) {
        RunResult r = show(configured(), args);
        EXPECT_EQ(r.exitStatus, 0);
        // With start position 0, rfind can only match at the very beginning, so this is a
        // starts-with test.
        EXPECT_EQ(r.out.rfind("Generating detailed summary of the adapter, it may take a while to complete.\n\n"
                              "CLI Version = ",
                              0),
                  0u)
            << r.out;
        // These texts may stand anywhere in the output; their order is not checked. The protocol
        // is None because configured() is called without security pages.
        for (const char* text : {"Status = Success\n", "Security Protocol = None\n", "Missing Drives Count = 1\n",
                                 "\nPD LIST :\n=======\n", "EID=Enclosure Device ID|Slt=Slot No|DID=Device ID|DG=DriveGroup\n",
                                 "DG=Disk Group Index|Arr=Array Index|Row=Row Index|EID=Enclosure Device ID\n"})
            EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
    }
}

TEST_F(CtrlSummary, SecurityProtocolFollowsThePages)
{
    // The second and third rows share page 52 and differ only in page 49, so the step from an
    // empty text to CERBERUS comes from page 49 alone. An empty text is a result of its own,
    // distinct from None.
    const struct {
        std::string members;
        const char* expected;
    } cases[] = {
        {"", "None"}, // the controller has no security protocol pages
        {securityPages("00000000000000000000000000000000", "0000000000000000010000000000000000120000"), ""},
        {securityPages("00000000000000000200000000000000", "0000000000000000010000000000000000120000"), "CERBERUS"},
        {securityPages("00000000000000000600000000000000", "0000000000000000010000000000000034210000"), "SPDM-2.01.03"},
        // Three entries counted, the page read holds one.
        {securityPages("00000000000000000400000000000000", "0000000000000000030000000000000000120000"), "SPDM-1.02.00"},
    };
    for (const auto& c : cases) {
        RunResult r = show(c.members);
        ASSERT_EQ(r.exitStatus, 0) << c.members << r.out;
        EXPECT_EQ(document(r)["Response Data"]["Security Protocol"], c.expected) << c.members;
    }
}

TEST_F(CtrlSummary, EmptyControllerAddsNoTables)
{
    RunResult r = show("");
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    std::vector<std::string> tail = keysFrom(document(r)["Response Data"], "Security Protocol");
    // The counts disappear along with their tables: no "Physical Drives" of 0 is expected.
    EXPECT_EQ(tail, (std::vector<std::string>{"Security Protocol"}));
}

TEST_F(CtrlSummary, AllControllersGiveOneJsonText)
{
    RunResult r = run({test::simController(0, "0000:03:00.0", configured()), test::simController(1, "0000:04:00.0")},
                      {"/call", "show", "J"});
    EXPECT_EQ(r.exitStatus, 0);
    // Parsing the whole output at once proves that both controllers share one JSON text; two texts
    // in a row would throw.
    nlohmann::ordered_json docs = nlohmann::ordered_json::parse(r.out)["Controllers"];
    // Must stop the test on a mismatch, since the indexing below would otherwise pad a too short
    // array with nulls.
    ASSERT_EQ(docs.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(docs[i]["Command Status"]["Controller"], i);
        EXPECT_EQ(docs[i]["Command Status"]["Status"], "Success");
        EXPECT_TRUE(docs[i]["Response Data"].contains("Product Name"));
    }
    EXPECT_EQ(docs[0]["Response Data"]["Physical Drives"], 3);
    EXPECT_FALSE(docs[1]["Response Data"].contains("PD LIST"));
}

TEST_F(CtrlSummary, FailedInformationFetchEndsTheCommand)
{
    // Discovery and the configuration snapshot read the record three times first.
    RunResult r = show("\"faults\": [{\"opcode\": \"0x01010000\", \"skip\": 3, \"times\": 1, \"status\": 3}]");
    // With skip 3 and times 1, reads one to three succeed and the fourth fails. If the tool reads
    // the record more or less often before the summary, skip has to change with it, or the fault
    // hits another step.
    nlohmann::ordered_json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
    EXPECT_EQ(doc["Command Status"]["Description"], "Failed to get information from controller");
    EXPECT_FALSE(doc.contains("Response Data"));
    // The exit status is the status given to the injected fault.
    EXPECT_EQ(r.exitStatus, 3);
}

TEST_F(CtrlSummary, AFailedSectionIsReportedAndTheSummaryGoesOn)
{
    // Deliberately left without the closing bracket of the "faults" array: each case appends a
    // second fault and then closes it. The patch writes 1 into the first four bytes of the scan's
    // answer, which makes the count one.
    const std::string kForeignScanOfOne =
        "\"faults\": [{\"opcode\": \"0x04060100\", \"patch\": [{\"offset\": 0, \"width\": 4, \"value\": 1}]}";
    // The code is always the status injected in members. Status 3 appears with both sections to
    // show that only the foreign configuration takes the firmware's text for it.
    const struct {
        const char* what;
        std::string members;
        int code;
        const char* text;
    } cases[] = {
        // The dual images always give their own text, whatever the status.
        {"dual images", "\"info\": {\"adpOp4DualImageInfo\": 1}, \"faults\": [{\"opcode\": \"0x010F0500\", \"status\": 3}]",
         3, "Failed to get Dual Images Information"},
        // The foreign configuration (the scan counts one, its read fails):
        // the firmware's text, else its own.
        {"foreign, firmware text", kForeignScanOfOne + ", {\"opcode\": \"0x04060300\", \"status\": 3}]", 3,
         "invalid arguments "},
        {"foreign, own text", kForeignScanOfOne + ", {\"opcode\": \"0x04060300\", \"status\": 200}]", 200,
         "Failed to get Foreign configuaration"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunResult r = show(configured(c.members));
        nlohmann::ordered_json doc = document(r);
        EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
        EXPECT_EQ(doc["Command Status"]["Description"], "None");
        // The innermost pairs start with a string and so form an object, while array() keeps the
        // outer list an array. The comparison also demands a single entry, so no other section may
        // report a failure.
        EXPECT_EQ(doc["Command Status"]["Detailed Status"],
                  (nlohmann::ordered_json::array(
                      {{{"Ctrl", 0}, {"Status", "Failed"}, {"ErrCd", c.code}, {"ErrMsg", c.text}}})));
        // Later tables are still there, and the status code is that of the last table.
        EXPECT_EQ(doc["Response Data"]["Physical Drives"], 3);
        EXPECT_EQ(r.exitStatus, 0);
    }
}

TEST_F(CtrlSummary, OemThreeControllerUsesItsOwnWords)
{
    RunResult r = show(configured("\"oem\": 3"));
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    // Held by value because document() returns a temporary; a reference to its member would dangle
    // after this line.
    const nlohmann::ordered_json data = document(r)["Response Data"];
    // Two names differ from the standard wording: "Arrays" replaces "Drive Groups", and "Drive
    // LIST" replaces "PD LIST".
    EXPECT_EQ(keysFrom(data, "Security Protocol"),
              (std::vector<std::string>{"Security Protocol", "Arrays", "TOPOLOGY", "Missing Drives Count",
                                        "Missing Drives", "Virtual Drives", "VD LIST", "JBOD Drives", "JBOD LIST",
                                        "Physical Drives", "Drive LIST", "Enclosures", "Enclosure LIST"}));
}

TEST_F(CtrlSummary, CodeThreeWordingHoldsForTheWholeRunAndEachControllerKeepsItsVocabulary)
{
    // Controller 0 has OEM code 0, controller 1 OEM code 3. Once a
    // controller of the run reported code 3 (/call asks every controller's
    // OEM code before any runs) the alternative wording holds for every
    // controller; the vocabulary (drive groups or arrays) stays each
    // controller's own.
    const std::vector<std::string> machine = {test::simController(0, "0000:03:00.0", configured()),
                                              test::simController(1, "0000:04:00.0", configured("\"oem\": 3"))};
    RunResult all = run(machine, {"/call", "show", "J"});
    ASSERT_EQ(all.exitStatus, 0) << all.out;
    nlohmann::ordered_json docs = nlohmann::ordered_json::parse(all.out)["Controllers"];
    ASSERT_EQ(docs.size(), 2u);
    // The mixed case: controller 0 keeps its own "Drive Groups" but takes over "Drive LIST" from
    // the alternative wording.
    const std::vector<std::string> alternative0 = {"Security Protocol", "Drive Groups", "TOPOLOGY", "Missing Drives Count",
                                                   "Missing Drives", "Virtual Drives", "VD LIST", "JBOD Drives",
                                                   "JBOD LIST", "Physical Drives", "Drive LIST", "Enclosures",
                                                   "Enclosure LIST"};
    EXPECT_EQ(keysFrom(docs[0]["Response Data"], "Security Protocol"), alternative0);
    EXPECT_EQ(keysFrom(docs[1]["Response Data"], "Security Protocol"),
              (std::vector<std::string>{"Security Protocol", "Arrays", "TOPOLOGY", "Missing Drives Count",
                                        "Missing Drives", "Virtual Drives", "VD LIST", "JBOD Drives", "JBOD LIST",
                                        "Physical Drives", "Drive LIST", "Enclosures", "Enclosure LIST"}));

    // Controller 0 alone: controller 1 is never asked, the standard wording.
    RunResult first = again({"/c0", "show", "J"});
    std::vector<std::string> standard0 = alternative0;
    // Index 10, counted from 0, is "Drive LIST"; it must be adjusted if names are added or removed
    // before it. The check after it also shows that the wording does not carry over from the
    // earlier /call run.
    standard0[10] = "PD LIST";
    EXPECT_EQ(keysFrom(document(first)["Response Data"], "Security Protocol"), standard0);
    // Controller 1 first: both are asked before controller 0 runs.
    RunResult both = again({"/c1,0", "show", "J"});
    docs = nlohmann::ordered_json::parse(both.out)["Controllers"];
    ASSERT_EQ(docs.size(), 2u);
    // Documents follow the order of the argument, so controller 0 comes second here.
    EXPECT_EQ(docs[1]["Command Status"]["Controller"], 0);
    EXPECT_EQ(keysFrom(docs[1]["Response Data"], "Security Protocol"), alternative0);

    // The text legend follows the wording too.
    all = again({"/call", "show"});
    first = again({"/c0", "show"});
    EXPECT_NE(first.out.find("Slt=Slot No"), std::string::npos) << first.out;
    // Searches the output of both controllers, so the standard legend must be absent for
    // controller 0 as well.
    EXPECT_EQ(all.out.find("Slt=Slot No"), std::string::npos) << all.out;
    EXPECT_NE(all.out.find("Slt=Drive Bay No"), std::string::npos) << all.out;
}

TEST_F(CtrlSummary, AKeywordWithoutACaseIsRefused)
{
    // The controller is fully configured, so the refusal comes from the keyword and not from a
    // lack of data. The "J" still applies, and the error arrives as a JSON document.
    RunResult r = show(configured(), {"/c0", "show", "suboemid", "J"});
    nlohmann::ordered_json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Description"], "Un-supported command");
    EXPECT_FALSE(doc.contains("Response Data"));
    EXPECT_EQ(r.exitStatus, 255);
}

} // namespace
} // namespace quovarn

#endif

// The detailed drive output built from drive records and drive answers of
// the simulator: section names, key order, the rules of every row, and the
// requests it sends.

#include <gtest/gtest.h>

#include "cvfdata/PdDataCvf.h"
#include "model/PhysicalDevice.h"
#include "runtime/support/RunFlags.h"
#include "tests/cvfdata/DriveOutput.h"
#include "tests/model/SimController.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "transport/controller/Controller.h"

namespace quovarn::testing {
namespace {

using Keys = std::vector<std::string>;

// Controller 0 of the run.
struct Numbered {
    // The constructor has its whole effect on the controller inside sim, and nothing is undone at
    // the end of scope, so the object can be a throwaway local. The number 0 is what makes the
    // section names below read "/c0".
    explicit Numbered(SimController& sim) { sim.ctrl()->getControllerId()->setCtrlNum(0); }
};

// Builds the output of one drive by its device id and expects the call to return 0. It uses EXPECT
// rather than ASSERT because a gtest ASSERT cannot be used in a function that returns a value.
json::Object detailObject(SimController& sim, uint16_t id)
{
    // The controller number has to be set before PdInfoDetail runs, since it becomes part of the
    // keys that call writes.
    Numbered n(sim);
    json::Object out;
    PhysicalDevice* pd = driveOf(sim, id);
    EXPECT_NE(pd, nullptr);
    // EXPECT_NE records a failure but does not stop the function, so a null drive must be kept
    // from the call below. The caller then gets an empty object and its own expectations fail too.
    if (pd != nullptr) {
        EXPECT_EQ(pd->PdInfoDetail(out), 0);
    }
    return out;
}

// The same output in the form the expectations read, with keys in the order they were written,
// which detailKeysOf relies on.
Ordered detailOf(SimController& sim, uint16_t id) { return view(detailObject(sim, id)); }

// Lists the keys in iteration order, so that comparing two lists checks order as well as presence.
// A section that is absent arrives as an empty object and gives an empty list.
Keys detailKeysOf(const Ordered& o)
{
    Keys keys;
    for (auto it = o.begin(); it != o.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

// Switches the OEM wording on for a scope and off again even when the test leaves early. The
// destructor sets false, not the former value, so guards must not be nested and the tests start
// from false.
struct DetailOemGuard {
    DetailOemGuard() { oemWording = true; }
    ~DetailOemGuard() { oemWording = false; }
};

// The sections of drive 252:slot.
struct Sections {
    // The whole detail object and copies of its three named parts. "Inquiry Data" has no part of
    // its own and is read through all.
    Ordered all, state, attributes, policies;
    // Picks the parts out by name. With enclosure set to false the "/e252" step is left out of
    // each name.
    explicit Sections(const Ordered& out, int slot, bool enclosure = true)
    {
        // Slot 4 gives "Drive /c0/e252/s4", and slot 5 without an enclosure gives "Drive /c0/s5".
        // All four section names start with this text.
        const std::string base = enclosure ? "Drive /c0/e252/s" + std::to_string(slot) : "Drive /c0/s" + std::to_string(slot);
        // The sections are nested: the three below are members of this one, and each repeats the
        // full drive name in its key. A missing name yields an empty object, so a wrong frame
        // shows up as a failed expectation and not as an exception.
        all = out.value(base + " - Detailed Information", Ordered::object());
        state = all.value(base + " State", Ordered::object());
        attributes = all.value(base + " Device attributes", Ordered::object());
        policies = all.value(base + " Policies/Settings", Ordered::object());
    }
};

// The base drive of these tests: an unconfigured good drive with fixed product, serial and size.
// The tests pass just the fields they care about in extra.
Json sasDrive(int id, int slot, const Json& extra = Json::object())
{
    Json d = drive(id, slot, "UGood");
    d["product"] = "SIMDISK";
    d["serial"] = "SAS0001";
    d["coercedBlocks"] = 1000000;
    // Copied last, so extra wins over the values above; the SATA and NVMe tests replace the
    // product and serial this way. A nested value is replaced as a whole, not merged.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        d[it.key()] = it.value();
    return d;
}

// The state rows of a drive that reports nothing optional. Rows for BBM errors, life and SMART
// data depend on further fields and are missing here.
const Keys kStateKeys = {"Shield Counter", "Media Error Count", "Other Error Count", "Drive Temperature",
                         "Predictive Failure Count", "S.M.A.R.T alert flagged by drive"};
// The policy rows of a plain drive outside any array. A drive position goes in front of these and
// the bridge rows follow "Port Information", as later tests check.
const Keys kPolicyHead = {"Enclosure position", "Connected Port Number", "Sequence Number", "Commissioned Spare",
                          "Emergency Spare", "Last Predictive Failure Event Sequence Number",
                          "Successful diagnostics completion on", "FDE Type", "SED Capable", "SED Enabled", "Secured",
                          "Cryptographic Erase Capable", "Sanitize Support", "Locked", "Needs EKM Attention",
                          "PI Eligible", "Drive is formatted for PI", "PI type", "Number of bytes of user data in LBA",
                          "Certified", "Wide Port Capable", "Unmap capable", "Unmap capable for LDs", "Multipath",
                          "Port Information"};

// Fixes the complete frame of the output for a plain drive: the three top-level entries, the
// sections inside the detail and the rows of each. A new, moved or renamed row has to be entered
// here.
TEST(PdDataCvfDetail, FrameAndKeyOrderOfASasDrive)
{
    SimController sim(machineWith({{"drives", Json::array({sasDrive(3, 4, {{"temperature", 35}})})}}));
    const Ordered out = detailOf(sim, 3);
    EXPECT_EQ(detailKeysOf(out), (Keys{"Drive /c0/e252/s4", "Legacy Message", "Drive /c0/e252/s4 - Detailed Information"}));
    EXPECT_EQ(out["Drive /c0/e252/s4"].size(), 1u);
    EXPECT_EQ(out["Drive /c0/e252/s4"][0]["EID:Slt"], "252:4");
    // The legend is compared by its first 20 characters, which is exactly the length of
    // "EID=Enclosure Device", so the rest of its text may change.
    EXPECT_EQ(out["Legacy Message"].get<std::string>().substr(0, 20), "EID=Enclosure Device");
    const Sections s(out, 4);
    EXPECT_EQ(detailKeysOf(s.all), (Keys{"Drive /c0/e252/s4 State", "Drive /c0/e252/s4 Device attributes",
                                   "Drive /c0/e252/s4 Policies/Settings", "Inquiry Data"}));
    EXPECT_EQ(detailKeysOf(s.state), kStateKeys);
    // 35 * 9 / 5 + 32 = 95. The leading blank belongs to the value.
    EXPECT_EQ(s.state["Drive Temperature"], " 35C (95.00 F)");
    EXPECT_EQ(detailKeysOf(s.attributes),
              (Keys{"SN", "Manufacturer Id", "Model Number", "NAND Vendor", "WWN", "Firmware Revision",
                    "Firmware Release Number", "Raw size", "Coerced size", "Non Coerced size", "Device Speed",
                    "Link Speed", "Write Cache", "Logical Sector Size", "Physical Sector Size", "Connector Name"}));
    EXPECT_EQ(s.attributes["SN"], "SAS0001");
    // The INQUIRY text keeps its padding: 8 characters for the vendor and 16 for the product, so
    // "SIMDISK" is followed by nine blanks.
    EXPECT_EQ(s.attributes["Manufacturer Id"], "QVNSIM  ");
    EXPECT_EQ(s.attributes["Model Number"], "SIMDISK         ");
    EXPECT_EQ(s.attributes["Firmware Revision"], "0001");
    // 0x1e8480 is 2000000 sectors; times 512 bytes that is 976.5625 MB, shown with the fourth
    // decimal cut off.
    EXPECT_EQ(s.attributes["Raw size"], "976.562 MB [0x1e8480 Sectors]");
    // The 1000000 blocks set in sasDrive: 1000000 * 512 / 1048576 = 488.28125.
    EXPECT_EQ(s.attributes["Coerced size"], "488.281 MB [0xf4240 Sectors]");
    EXPECT_EQ(detailKeysOf(s.policies), kPolicyHead);
    // The drive was given no address, and its port is still listed, with "0x0". Comparing the
    // serialized text checks the order of the keys inside the row as well.
    EXPECT_EQ(s.policies["Port Information"].dump(),
              Ordered::array({{{"Port", 0}, {"Status", "Active"}, {"Linkspeed", "Unknown"}, {"SAS address", "0x0"}}})
                  .dump());
}

// Asks for device id 9 on a machine whose single drive has id 3. The object is built by hand
// because detailObject expects a drive that exists and a result of 0.
TEST(PdDataCvfDetail, ReadFailureLeavesTheOutputUnchanged)
{
    SimController sim(machineWith({{"drives", Json::array({sasDrive(3, 4)})}}));
    Numbered n(sim);
    PdDataCvf lost(sim.ctrl(), new PdIdCvf(1, 9, 40, 252));
    json::Object out;
    // An entry put in beforehand shows both kinds of damage: a failing call that clears the output
    // and one that leaves a half-built section in it.
    out["Before"] = json::String("kept");
    EXPECT_EQ(lost.PdInfoDetail(out), 0x0C);
    EXPECT_EQ(view(out).dump(), Ordered({{"Before", "kept"}}).dump());
}

// Enclosure id 65535 stands for no enclosure. The "/e252" step then disappears from all names, and
// the EID part of the "EID:Slt" cell is a single blank.
TEST(PdDataCvfDetail, DriveWithoutEnclosureUsesTheShortNames)
{
    SimController sim(machineWith({{"drives", Json::array({sasDrive(3, 5, {{"enclosure", 65535}})})}}));
    const Ordered out = detailOf(sim, 3);
    EXPECT_EQ(detailKeysOf(out), (Keys{"Drive /c0/s5", "Legacy Message", "Drive /c0/s5 - Detailed Information"}));
    EXPECT_EQ(detailKeysOf(Sections(out, 5, false).all), (Keys{"Drive /c0/s5 State", "Drive /c0/s5 Device attributes",
                                                         "Drive /c0/s5 Policies/Settings", "Inquiry Data"}));
    EXPECT_EQ(out["Drive /c0/s5"][0]["EID:Slt"], " :5");
}

// The SATA rows differ from the SAS ones in two places: there is no "Firmware Release Number", and
// "NCQ setting" comes in before "Write Cache".
TEST(PdDataCvfDetail, SataDrive)
{
    Json sata = sasDrive(3, 4, {{"interface", "SATA"}, {"media", "SSD"}, {"product", "SIMSSD 2"}, {"serial", "SATA0001"},
                                {"revision", "FW12"}, {"ncqEnabled", 1}});
    SimController sim(machineWith({{"drives", Json::array({sata})}}));
    const Sections s(detailOf(sim, 3), 4);
    EXPECT_EQ(detailKeysOf(s.attributes),
              (Keys{"SN", "Manufacturer Id", "Model Number", "NAND Vendor", "WWN", "Firmware Revision", "Raw size",
                    "Coerced size", "Non Coerced size", "Device Speed", "Link Speed", "NCQ setting", "Write Cache",
                    "Logical Sector Size", "Physical Sector Size", "Connector Name"}));
    EXPECT_EQ(s.attributes["SN"], "SATA0001"); // the unit serial page
    // Unlike the SAS model, this one has no padding after it, while the firmware revision below is
    // padded to 8 characters.
    EXPECT_EQ(s.attributes["Model Number"], "SIMSSD 2");
    EXPECT_EQ(s.attributes["Firmware Revision"], "FW12    ");
    EXPECT_EQ(s.attributes["NCQ setting"], "Enabled");
    // The IDENTIFY data: 128 bytes, the serial words byte-swapped.
    const std::string dump = s.all["Inquiry Data"];
    // Each byte takes three characters, two digits and a blank, so 128 bytes give 384.
    EXPECT_EQ(dump.size(), 384u);
    // The first bytes tell the two sources apart: IDENTIFY data starts with "40 00" here, and
    // INQUIRY data with "00 00" in the bridge test.
    EXPECT_EQ(dump.substr(0, 6), "40 00 ");
    // Byte 20 starts at character 60. The two bytes of each word are swapped, so "SATA" is stored
    // as A S A T, which is 41 53 41 54.
    EXPECT_EQ(dump.substr(20 * 3, 12), "41 53 41 54 "); // "SATA" as stored in IDENTIFY words
}

// With every INQUIRY failing, the serial number is still found but comes padded to 20 characters,
// the width of the IDENTIFY field. In the SataDrive test the same serial has no padding.
TEST(PdDataCvfDetail, SataSerialWithoutTheUnitSerialPage)
{
    Json sata = sasDrive(3, 4, {{"interface", "SATA"}, {"serial", "SATA0001"}});
    sata["faults"] = Json::array({{{"cdb", 0x12}}}); // no INQUIRY answers at all
    SimController sim(machineWith({{"drives", Json::array({sata})}}));
    EXPECT_EQ(Sections(detailOf(sim, 3), 4).attributes["SN"], "SATA0001            ");
}

// NVMe drives use "Model" in place of "Model Number" and have neither the firmware release nor the
// NCQ row. The serial is padded to 20 characters, the model to 40 and the firmware revision to 8.
TEST(PdDataCvfDetail, NvmeDrive)
{
    Json nvme = sasDrive(3, 4, {{"interface", "NVMe"}, {"media", "SSD"}, {"product", "SIMNVME 4"}, {"serial", "NV01"},
                                {"laneWidth", 3}, {"sasAddress", {"0x5000c50000000011", "0x0"}}});
    // The lane width row needs this controller field; without it the row is absent, as the
    // attribute table below checks.
    Json m = machineWith({{"drives", Json::array({nvme})}, {"info", {{"adpOp5NvmeWidth", 1}}}});
    SimController sim(m);
    const Sections s(detailOf(sim, 3), 4);
    EXPECT_EQ(detailKeysOf(s.attributes),
              (Keys{"SN", "Manufacturer Id", "Model", "NAND Vendor", "WWN", "Firmware Revision", "Raw size",
                    "Coerced size", "Non Coerced size", "Device Speed", "Link Speed", "Write Cache",
                    "Logical Sector Size", "Physical Sector Size", "Connector Name", "Max lane width"}));
    EXPECT_EQ(s.attributes["SN"], "NV01                ");
    EXPECT_EQ(s.attributes["Model"], "SIMNVME 4" + std::string(31, ' '));
    EXPECT_EQ(s.attributes["Firmware Revision"], "0001    ");
    // The row shows a number of lanes and not the raw code: code 3 is printed as 4.
    EXPECT_EQ(s.attributes["Max lane width"], "4");
    // For NVMe the address of a port is keyed "WWID", where SAS and SATA drives have "SAS
    // address".
    EXPECT_EQ(s.policies["Port Information"][0].dump(),
              Ordered({{"Port", 0}, {"Status", "Active"}, {"Linkspeed", "Unknown"}, {"WWID", "0x5000c50000000011"}})
                  .dump());
}

// A tape device has a frame of its own: one flat object, with no legend, no summary table and no
// State, Attributes or Policies sections. Sections therefore cannot be used here.
TEST(PdDataCvfDetail, TapeDevice)
{
    // The blanks around the serial are there to be trimmed: "  TP01  " must come out as "TP01",
    // while the model keeps its padding to 16 characters.
    Json tape = sasDrive(3, 4, {{"deviceType", 1}, {"product", "SIMTAPE"}, {"serial", "  TP01  "}, {"linkSpeed", 0x82},
                                {"state", 0x18}, {"sasAddress", {"0x5000c50000000011", "0x0"}}});
    SimController sim(machineWith({{"drives", Json::array({tape})}}));
    const Ordered out = detailOf(sim, 3);
    EXPECT_EQ(detailKeysOf(out), (Keys{"Tape Drive /c0/e252/s4"}));
    const Ordered t = out["Tape Drive /c0/e252/s4"];
    EXPECT_EQ(detailKeysOf(t), (Keys{"Device Id", "Slot No", "SCSI Device Type", "SAS address", "Interface Type", "Link Speed",
                               "Manufacturer Id", "Model Number", "SN", "Firmware Revision", "State", "Inquiry Data"}));
    EXPECT_EQ(t["Device Id"], 3);
    EXPECT_EQ(t["Slot No"], 4);
    EXPECT_EQ(t["SCSI Device Type"], "Tape");
    EXPECT_EQ(t["SAS address"], "0x5000c50000000011");
    EXPECT_EQ(t["Interface Type"], "SAS");
    // Speed code 0x82 is not translated for this SAS tape device, although disk drives do have
    // names for codes in that range, such as 0x83.
    EXPECT_EQ(t["Link Speed"], "Unknown");
    EXPECT_EQ(t["Model Number"], "SIMTAPE         ");
    EXPECT_EQ(t["SN"], "TP01");
    EXPECT_EQ(t["Firmware Revision"], "0001");
    // State code 0x18 is shown as a dash for a tape device.
    EXPECT_EQ(t["State"], "-");
}

// Follows the dump from the request to both printed forms, then checks what is shown when the
// request fails. The second drive differs from the first by its fault on opcode 0x12 and its slot.
TEST(PdDataCvfDetail, InquiryDumpInTextAndJson)
{
    Json sas = sasDrive(3, 4);
    Json failing = sasDrive(5, 5);
    failing["faults"] = Json::array({{{"cdb", 0x12}}});
    SimController sim(machineWith({{"drives", Json::array({sas, failing})}}));
    json::Object out;
    {
        // The trace lives in this block alone, so the requests made for drive 5 further down do
        // not enter the count.
        OwnTrace trace;
        out = detailObject(sim, 3);
        // A fresh standard INQUIRY of 256 bytes to target 3; the first 128 are shown.
        // (The OEM-drive check sends the same INQUIRY of its own.)
        EXPECT_GE(trace.count("target=3 cdb=12000000ff00 len=256"), 1u);
    }
    const std::string text = printedAs(out, OUTPUT_TEXT);
    const std::string head = "Inquiry Data = \n";
    const size_t at = text.find(head);
    // This has to be an ASSERT: the positions below are computed from at and would mean nothing if
    // the heading were not found.
    ASSERT_NE(at, std::string::npos) << text;
    size_t pos = at + head.size();
    // In text the 128 bytes are broken into 8 lines of 16 bytes. At three characters a byte a line
    // is 48 long, the trailing blank included.
    for (int line = 0; line < 8; ++line) {
        const size_t end = text.find('\n', pos);
        ASSERT_NE(end, std::string::npos);
        EXPECT_EQ(end - pos, 48u) << line;
        pos = end + 1;
    }
    // From the ninth byte on this is the vendor text: 51 56 4e 53 49 4d 20 20 reads "QVNSIM  ".
    EXPECT_EQ(text.substr(at + head.size(), 48), "00 00 06 02 5b 00 00 02 51 56 4e 53 49 4d 20 20 ");
    const Ordered parsed = Ordered::parse(printedAs(out, OUTPUT_JSON));
    const std::string dump =
        parsed["Controllers"][0]["Drive /c0/e252/s4 - Detailed Information"]["Inquiry Data"].get<std::string>();
    // In JSON the same 128 bytes are one string without line breaks; eight line ends would have
    // made it 392 characters.
    EXPECT_EQ(dump.size(), 384u);
    // The record's own 96 bytes when the drive does not answer.
    const Sections s(detailOf(sim, 5), 5);
    // 96 bytes at three characters each. A failed INQUIRY shortens the dump but does not fail the
    // whole output, since detailOf still expects 0.
    EXPECT_EQ(s.all["Inquiry Data"].get<std::string>().size(), 288u);
}


// One row of a section for a drive of the given fields on a controller of
// the given information fields.
struct DetailRowCase {
    // Goes into the scoped trace, so a failure names its case.
    const char* name;
    // Fields laid over the base drive by sasDrive; an empty object means the base drive as it is.
    Json drive;
    // Replaces the controller's whole information object in the machine description. Null leaves
    // the one that machineWith supplies.
    Json info;
    const char* section; // "state", "attributes" or "policies"
    // The exact row key, double blanks included, as in "Flash Module In  Locked State".
    const char* key;
    Json expected;       // null: the row is absent
};

// Every case gets a machine of its own with one drive of id 3 in slot 4, so no fault, setting or
// cached answer passes from one case to the next.
void checkRows(const std::vector<DetailRowCase>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json m = machineWith({{"drives", Json::array({sasDrive(3, 4, c.drive)})}});
        if (!c.info.is_null())
            m["controllers"][0]["info"] = c.info;
        SimController sim(m);
        const Sections s(detailOf(sim, 3), 4);
        // Turned into a string because comparing the character pointers would compare addresses.
        // Any name other than "state" and "attributes" selects the policies.
        const std::string which = c.section;
        const Ordered& sec = which == "state" ? s.state : which == "attributes" ? s.attributes : s.policies;
        // Absence is a result of its own here: a row that is present with "N/A" or an empty text
        // does not satisfy a null expectation.
        if (c.expected.is_null())
            EXPECT_FALSE(sec.contains(c.key)) << c.key << " = " << sec.value(c.key, Ordered()).dump();
        else
            EXPECT_EQ(sec.value(c.key, Ordered()).dump(), Ordered(c.expected).dump()) << c.key;
    }
}

// Used in two columns of the tables: as the information it means the default controller, and as
// the expected value it means no such row.
const Json kNone; // null

// Takes the optional state rows one at a time. Most of them need a flag in the drive record,
// support by the controller, or both, and the negative cases take one of these away.
TEST(PdDataCvfDetailState, RowsAndTheirConditions)
{
    const std::string smartOn = "00000004"; // allowed operations: SMART supported
    const Json smart = {{"flashType", 1}, {"tempWarnThreshold", 60}, {"tempErrThreshold", 70}, {"lifeCurveStatus", 100},
                        {"lifeLeft", 93}, {"lifeLeftWarn", 10}, {"lifeLeftErr", 5}, {"lifeLeftFraction", 5},
                        {"throttling", 1}, {"flashLocked", 1}};
    // The variant for the other branches: a fraction of 0xFF means that there is none, flash type
    // 3 has no name and so no row, and throttling is off.
    Json smartFf = smart;
    smartFf["lifeLeftFraction"] = 0xFF;
    smartFf["flashType"] = 3;
    smartFf["throttling"] = 0;
    // The BBM field has its valid flag in bit 0 and the count above it: 0x0B is 1011 in binary, so
    // it is valid with count 5, while 0x0A has the flag clear and gives no row. Remaining life is
    // 100 minus the used part, so 12 gives 88, and 101 gives 0 rather than a negative number. Life
    // left 93 with fraction 5 is " 93.5", and without a fraction " 93.00".
    const std::vector<DetailRowCase> cases = {
        {"shield counter", {{"shieldCounter", 7}}, kNone, "state", "Shield Counter", 7},
        {"media errors", {{"mediaErrors", 9}}, kNone, "state", "Media Error Count", 9},
        {"BBM count valid", {{"bbmErrors", 0x0B}}, kNone, "state", "BBM Error Count", 5},
        {"BBM count not valid", {{"bbmErrors", 0x0A}}, kNone, "state", "BBM Error Count", kNone},
        {"temperature from the record", {{"temperature", 35}}, kNone, "state", "Drive Temperature", " 35C (95.00 F)"},
        {"predictive failures", {{"predictiveFailures", 2}}, kNone, "state", "S.M.A.R.T alert flagged by drive", "Yes"},
        {"unrecovered count", {{"unrecoveredCountValid", 1}, {"unrecoveredMediumErrors", 12}},
         {{"adpOp5UnrecoveredMediumErrCount", 1}}, "state", "Unrecovered Medium Error Count", 12},
        {"unrecovered count not reported", {{"unrecoveredMediumErrors", 12}}, {{"adpOp5UnrecoveredMediumErrCount", 1}},
         "state", "Unrecovered Medium Error Count", kNone},
        {"life remaining", {{"lifeReported", 1}, {"lifeUsed", 12}}, kNone, "state", "Estimated Life Remaining in Percent", 88},
        {"life used above 100", {{"lifeReported", 1}, {"lifeUsed", 101}}, kNone, "state",
         "Estimated Life Remaining in Percent", 0},
        {"life days", {{"lifeReported", 1}, {"lifeRemainingDays", 400}}, kNone, "state",
         "Estimated Life Remaining in Days", 400},
        {"life not reported", {{"lifeUsed", 12}}, kNone, "state", "Estimated Life Remaining in Percent", kNone},
        {"life not supported", {{"lifeReported", 1}}, {{"pdOpSsdWearGauge", 0}}, "state",
         "Estimated Life Remaining in Days", kNone},
        {"SMART thresholds", {{"allowedOps", smartOn}, {"smartInfoFields", smart}}, kNone, "state",
         "Drive Temperature Warning Threshold", 60},
        {"SMART life left", {{"allowedOps", smartOn}, {"smartInfoFields", smart}}, kNone, "state", "SSD Life Left", " 93.5"},
        {"SMART life left without fraction", {{"allowedOps", smartOn}, {"smartInfoFields", smartFf}}, kNone, "state",
         "SSD Life Left", " 93.00"},
        {"throttling", {{"allowedOps", smartOn}, {"smartInfoFields", smart}}, kNone, "state", "ThermalIOThrottleStatus",
         "Active"},
        {"no throttling", {{"allowedOps", smartOn}, {"smartInfoFields", smartFf}}, kNone, "state",
         "ThermalIOThrottleStatus", "Optimal, No IO Throttling "},
        {"error threshold", {{"allowedOps", smartOn}, {"smartInfoFields", smart}}, kNone, "state",
         "SSD Life Left Error Threshold", 5},
        {"flash-accelerator controller", {{"allowedOps", smartOn}, {"smartInfoFields", smart}}, {{"hwFenwaCard", 1}},
         "state", "Fenwa Life Left Error Threshold", 5},
        {"flash type", {{"allowedOps", smartOn}, {"smartInfoFields", smart}}, kNone, "state", "SSD Flash Type", "cMLC"},
        {"flash type 3", {{"allowedOps", smartOn}, {"smartInfoFields", smartFf}}, kNone, "state", "SSD Flash Type", kNone},
        {"locked flash", {{"allowedOps", smartOn}, {"smartInfoFields", smart}}, kNone, "state",
         "Flash Module In  Locked State", "Yes"},
        {"SMART not supported", {{"smartInfoFields", smart}}, kNone, "state", "Drive Temperature Warning Threshold", kNone},
    };
    // On a controller with hwFenwaCard set the SMART life rows are keyed "Fenwa" instead of "SSD",
    // so a reader of these keys has to know both spellings.
    checkRows(cases);
}

// The SMART rows come from a request of their own. They are added as one block after the fixed
// rows, and the whole block is missing when that request fails.
TEST(PdDataCvfDetailState, SmartBlockOrderAndAFailedSmartRecord)
{
    Json d = sasDrive(3, 4, {{"allowedOps", "00000004"}, {"smartInfoFields", {{"flashType", 2}}}});
    SimController sim(machineWith({{"drives", Json::array({d})}}));
    Keys expected = kStateKeys;
    for (const char* k : {"Estimated Life Remaining in Percent", "Estimated Life Remaining in Days"})
        (void)k;
    expected.insert(expected.end(), {"Drive Temperature Warning Threshold", "Drive Temperature Error Threshold",
                                     "SSD Life Left", "Life Curve Status", "SSD Life Left Warning Threshold",
                                     "ThermalIOThrottleStatus", "SSD Life Left Error Threshold", "SSD Flash Type",
                                     "Flash Module In  Locked State"});
    EXPECT_EQ(detailKeysOf(Sections(detailOf(sim, 3), 4).state), expected);

    Json m = machineWith({{"drives", Json::array({d})}});
    // Fails just this controller command. The drive record is still read, so the fixed state rows
    // remain and the call as a whole succeeds.
    m["controllers"][0]["faults"] = Json::array({{{"opcode", "0x02020100"}, {"status", 1}}});
    SimController failing(m);
    EXPECT_EQ(detailKeysOf(Sections(detailOf(failing, 3), 4).state), kStateKeys);
}

// The record's temperature counts when the controller supports the field and the value is not
// 0xFF; otherwise the log page is asked. Zero differs between the two: in the record it is a real
// reading, " 0C (32.00 F)", but from the page it means N/A.
TEST(PdDataCvfDetailState, TemperatureFromTheLogPageWhenTheRecordHasNone)
{
    // Not supported, or no value in the record: the temperature log page;
    // a page that cannot be read gives N/A.
    Json d = sasDrive(3, 4, {{"temperature", 0xFF}});
    // Makes LOG SENSE fail, so the fallback is taken and then finds nothing.
    d["faults"] = Json::array({{{"cdb", 0x4D}}});
    checkRows({{"unsupported", {{"faults", d["faults"]}}, {{"pdOpTemperature", 0}}, "state", "Drive Temperature", "N/A"},
               {"no value", {{"temperature", 0xFF}, {"faults", d["faults"]}}, kNone, "state", "Drive Temperature", "N/A"}});
    SimController sim(machineWith({{"drives", Json::array({d})}}));
    OwnTrace trace;
    detailOf(sim, 3);
    // Bytes 7 and 8 of the CDB hold the allocation length, 0x0020, which matches the 32-byte
    // buffer. A count of exactly one also shows that the failed page is not asked for again.
    EXPECT_EQ(trace.count("target=3 cdb=4d004d00000000002000 len=32"), 1u);
    // The page's temperature, and N/A for a temperature of 0.
    checkRows({{"from the page", {{"temperature", 40}}, {{"pdOpTemperature", 0}}, "state", "Drive Temperature",
                " 40C (104.00 F)"},
               {"zero", {{"temperature", 0}}, {{"pdOpTemperature", 0}}, "state", "Drive Temperature", "N/A"},
               {"zero in the record", {{"temperature", 0}}, kNone, "state", "Drive Temperature", " 0C (32.00 F)"},
               {"one degree", {{"temperature", 1}}, kNone, "state", "Drive Temperature", " 1C (33.80 F)"}});
}

// Covers the attribute rows whose text depends on a code or a support flag. An unsupported feature
// is reported in two ways: write cache and NCQ keep their row with "N/A", while the negotiated
// rate and the lane width lose theirs.
TEST(PdDataCvfDetailAttributes, RowsAndTheirConditions)
{
    // Sizes use the drive's own sector size and cut the decimals instead of rounding: 1000000 *
    // 4096 bytes is 3.8147 GB and prints as 3.814, and 1000000 * 520 bytes is 495.9106 MB and
    // prints as 495.910. A block size of 0 is read as 512. The physical size is the logical one
    // shifted by the exponent, so 512 with exponent 3 is 4 KB.
    const std::vector<DetailRowCase> cases = {
        {"4096-byte logical sectors", {{"blockSize", 4096}}, kNone, "attributes", "Logical Sector Size", "4 KB"},
        {"raw size of 4096-byte sectors", {{"blockSize", 4096}, {"rawBlocks", 1000000}}, kNone, "attributes", "Raw size",
         "3.814 GB [0xf4240 Sectors]"},
        {"raw size of 520-byte sectors", {{"blockSize", 520}, {"rawBlocks", 1000000}}, kNone, "attributes", "Raw size",
         "495.910 MB [0xf4240 Sectors]"},
        {"520-byte logical sectors", {{"blockSize", 520}}, kNone, "attributes", "Logical Sector Size", "520B"},
        {"520-byte physical sectors", {{"blockSize", 520}}, kNone, "attributes", "Physical Sector Size", "520B"},
        {"block size 0", {{"blockSizeField", 0}}, kNone, "attributes", "Logical Sector Size", "512B"},
        {"physical exponent 3", {{"physicalBlockExp", 3}}, kNone, "attributes", "Physical Sector Size", "4 KB"},
        {"device speed 16 GT/s", {{"deviceSpeed", 0x83}}, kNone, "attributes", "Device Speed", "16.0GT/s"},
        {"link speed 12 Gb/s", {{"linkSpeed", 4}}, kNone, "attributes", "Link Speed", "12.0Gb/s"},
        {"speed code 6", {{"deviceSpeed", 6}}, kNone, "attributes", "Device Speed", "Unknown"},
        {"negotiated rate", {{"physicalLinkRateValid", 1}, {"negotiatedLinkRate", 3}}, {{"pdOpPhyLinkSpeed", 1}},
         "attributes", "Negotiated Physical Link Rate", "6.0Gb/s"},
        {"negotiated rate not valid", {{"negotiatedLinkRate", 3}}, {{"pdOpPhyLinkSpeed", 1}}, "attributes",
         "Negotiated Physical Link Rate", kNone},
        {"write cache", {{"writeCacheEnabled", 1}}, kNone, "attributes", "Write Cache", "Enabled"},
        {"write cache not supported", {{"writeCacheEnabled", 1}}, {{"pdOpWce", 0}}, "attributes", "Write Cache", "N/A"},
        {"NCQ not supported", {{"interface", "SATA"}}, {{"pdOpNcq", 0}}, "attributes", "NCQ setting", "N/A"},
        {"no NCQ row for SAS", Json::object(), kNone, "attributes", "NCQ setting", kNone},
        {"parallel SCSI has no model row", {{"interfaceCode", 1}, {"interfaceType", 1}}, kNone, "attributes",
         "Model Number", kNone},
        {"parallel SCSI has no firmware row", {{"interfaceCode", 1}, {"interfaceType", 1}}, kNone, "attributes",
         "Firmware Revision", kNone},
        {"SATA behind a bridge: INQUIRY model", {{"interface", "SATA"}, {"satBridge", 1}, {"product", "SIMSSD"}}, kNone,
         "attributes", "Model Number", "SIMSSD          "},
        {"lane width code 0", {{"interface", "NVMe"}, {"laneWidth", 0}}, {{"adpOp5NvmeWidth", 1}}, "attributes",
         "Max lane width", "Unknown"},
        {"lane width code 5", {{"interface", "NVMe"}, {"laneWidth", 5}}, {{"adpOp5NvmeWidth", 1}}, "attributes",
         "Max lane width", "0"},
        {"lane width not supported", {{"interface", "NVMe"}, {"laneWidth", 3}}, kNone, "attributes", "Max lane width", kNone},
    };
    // The negotiated rate needs both the controller's support and the drive's valid flag. The lane
    // width codes at the edges differ: 0 is "Unknown" and 5 is "0".
    checkRows(cases);
}

// The connector rows follow the drive's enclosure record.
TEST(PdDataCvfDetailAttributes, ConnectorRowsByEnclosure)
{
    struct Case {
        const char* name;
        Json enclosure; // type and subtype
        bool oem;
        // Rows that stand in neither this list nor the next are not checked, so a case names just
        // the rows it is about.
        Keys present;
        Keys absent;
    };
    // Subtype 3 swaps the connector name for the IOM port number, and subtype 2 has neither. Type
    // 4 adds the port number and the box, but subtype 14 takes the box away again. The OEM wording
    // brings in port number and box for an enclosure of type 1 too.
    const std::vector<Case> cases = {
        {"subtype 0", {{"type", 1}}, false, {"Connector Name"}, {"IOM Port number", "Port Number", "Box"}},
        {"subtype 3", {{"subtype", 3}}, false, {"IOM Port number"}, {"Connector Name", "Port Number"}},
        {"subtype 2", {{"subtype", 2}}, false, {}, {"IOM Port number", "Connector Name", "Port Number"}},
        {"type 4", {{"type", 4}}, false, {"Connector Name", "Port Number", "Box"}, {"IOM Port number"}},
        {"type 4 subtype 14", {{"type", 4}, {"subtype", 14}}, false, {"Port Number"}, {"Box"}},
        {"OEM vocabulary", {{"type", 1}}, true, {"Connector Name", "Port Number", "Box"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json m = machineWith({{"drives", Json::array({sasDrive(3, 4, {{"boxNumber", 6}})})}});
        // Written field by field, so the default enclosure keeps whatever the case does not name.
        for (auto it = c.enclosure.begin(); it != c.enclosure.end(); ++it)
            m["controllers"][0]["enclosures"][0][it.key()] = it.value();
        if (c.oem)
            oemWording = true;
        SimController sim(m);
        const Sections s(detailOf(sim, 3), 4);
        // The wording matters while the output is built. It is reset before the expectations so
        // that the next case starts without it.
        oemWording = false;
        for (const auto& k : c.present)
            EXPECT_TRUE(s.attributes.contains(k)) << k;
        for (const auto& k : c.absent)
            EXPECT_FALSE(s.attributes.contains(k)) << k;
        // The cases without a box skip this; for the others the row must carry the drive's
        // boxNumber as a number.
        if (s.attributes.contains("Box")) {
            EXPECT_EQ(s.attributes["Box"], 6);
        }
    }
    // Without an enclosure record: the connector name, but none under the OEM vocabulary.
    Json m = machineWith({{"drives", Json::array({sasDrive(3, 4, {{"enclosure", 65535}})})}});
    {
        // Closed in a block so that this simulator is gone before the wording changes and the next
        // one starts from the same description.
        SimController sim(m);
        EXPECT_TRUE(Sections(detailOf(sim, 3), 4, false).attributes.contains("Connector Name"));
    }
    // Stays on to the end of the test, covering the second run on the same machine without an
    // enclosure.
    DetailOemGuard oem;
    SimController sim(m);
    const Ordered attributes = Sections(detailOf(sim, 3), 4, false).attributes;
    for (const char* k : {"Connector Name", "IOM Port number", "Port Number", "Box"})
        EXPECT_FALSE(attributes.contains(k)) << k;
}

// Covers the policy rows that depend on drive flags, controller support or a decoded bit field,
// all with the default wording except for the last check.
TEST(PdDataCvfDetailPolicies, RowsAndTheirConditions)
{
    // The parts are printed without leading zeros, with two blanks after the date and a line end
    // inside the value. A year alone is not enough: with the other fields unset the row reads
    // "N/A".
    const Json diag = {{"diagYear", 2021}, {"diagMonth", 7}, {"diagDay", 15}, {"diagHour", 9}, {"diagMinute", 5},
                       {"diagSecond", 30}};
    // Sanitize bits 0, 1 and 2 name the methods, so 7 lists all three and 2 just "OverWrite"; 0x18
    // has none of them, and the row stays with an empty text. Connected ports are read in two
    // ways: as a bitmap 0x05 gives ports 0 and 2, while by path 0x31 gives port 1 from the low
    // four bits for path 0 and port 3 from the high four for path 1. With many PHYs, portNumber0
    // is used instead.
    const std::vector<DetailRowCase> cases = {
        {"diagnostics time", diag, kNone, "policies", "Successful diagnostics completion on", "7-15-2021  9:5:30\n"},
        {"no diagnostics", {{"diagYear", 2021}}, kNone, "policies", "Successful diagnostics completion on", "N/A"},
        {"three sanitize methods", {{"sanitize", 7}}, kNone, "policies", "Sanitize Support",
         "CryptoErase, OverWrite, BlockErase"},
        {"overwrite alone", {{"sanitize", 2}}, kNone, "policies", "Sanitize Support", "OverWrite"},
        {"bits 4 and 5 name no method", {{"sanitize", 0x18}}, kNone, "policies", "Sanitize Support", ""},
        {"crypto erase capable", {{"cryptoErase", 1}}, kNone, "policies", "Cryptographic Erase Capable", "Yes"},
        {"FDE type", {{"fdeType", 2}}, kNone, "policies", "FDE Type", "TCG Opal"},
        {"FDE type 5", {{"fdeType", 5}}, kNone, "policies", "FDE Type", "None"},
        {"SED enabled", {{"sedEnabled", 1}}, kNone, "policies", "SED Enabled", "Yes"},
        {"locked", {{"locked", 1}}, kNone, "policies", "Locked", "Yes"},
        {"makers authority", {{"makersAuthority", 1}}, {{"adpOp5DriveMakersAuthority", 1}}, "policies",
         "Makers Authority Enabled", "Yes"},
        {"no makers authority support", {{"makersAuthority", 1}}, kNone, "policies", "Makers Authority Enabled", kNone},
        {"PI type 2", {{"piType", 2}}, kNone, "policies", "PI type", 2},
        {"formatted for PI", {{"piFormatted", 1}}, kNone, "policies", "Drive is formatted for PI", "Yes"},
        {"user data 4096", {{"blockSize", 4096}}, kNone, "policies", "Number of bytes of user data in LBA", "4 KB"},
        {"user data 528", {{"blockSize", 528}}, kNone, "policies", "Number of bytes of user data in LBA", "528B"},
        {"not certified", {{"notCertified", 1}}, kNone, "policies", "Certified", "No"},
        {"commissioned spare", {{"commissionedSpare", 1}}, kNone, "policies", "Commissioned Spare", "Yes"},
        {"wide port", {{"wideport", 1}}, kNone, "policies", "Wide Port Capable", "Yes"},
        {"unmap capable", {{"unmapCapable", 1}}, kNone, "policies", "Unmap capable", "Yes"},
        {"no unmap support", {{"unmapCapable", 1}}, {{"vdOpScsiUnmap", 0}}, "policies", "Unmap capable", kNone},
        {"multipath", {{"sasAddress", {"0x5000c50000000011", "0x5000c50000000012"}}}, kNone, "policies", "Multipath", "Yes"},
        {"no enclosure enumeration", Json::object(), {{"adpOpEnclEnumeration", 0}}, "policies", "Enclosure position",
         "Unavailable"},
        {"enclosure position", Json::object(), kNone, "policies", "Enclosure position", "1"},
        {"ports by bitmap", {{"connectedPorts", 0x05}}, {{"adpOpMoreThan8Phys", 0}}, "policies", "Connected Port Number",
         "0 2 "},
        {"ports by path", {{"connectedPorts", 0x31}, {"sasAddress", {"0x5000c50000000011", "0x5000c50000000012"}}}, kNone,
         "policies", "Connected Port Number", "1(path0) 3(path1) "},
        {"ports of many PHYs", {{"portNumber0", 9}, {"sasAddress", {"0x5000c50000000011", "0x0"}}},
         {{"adpOpMoreThan8Phys", 1}, {"adpOp3MoreThan16Phys", 1}}, "policies", "Connected Port Number", "9(path0) "},
    };
    // This table has to run before the guard below is created, because its keys and values are
    // those of the default wording.
    checkRows(cases);
    // The OEM vocabulary keys the PI row differently.
    DetailOemGuard oem;
    // Under the OEM wording "PI Eligible" becomes "Data Integrity Eligible"; the value stays the
    // same.
    checkRows({{"data integrity", {{"piEligible", 1}}, kNone, "policies", "Data Integrity Eligible", "Yes"}});
}

// Needs a real configuration, because the position is worked out from the array and the virtual
// drive and is not a field of the drive record.
TEST(PdDataCvfDetailPolicies, DrivePositionAndChassisSlot)
{
    // Drives 0 and 1 are online and become the two members of the array; drive 3 stays outside as
    // the counterexample.
    Json drives = Json::array({sasDrive(0, 0, {{"state", "Onln"}}), sasDrive(1, 1, {{"state", "Onln"}}), sasDrive(3, 4)});
    Json m = machineWith(
        {{"drives", drives},
         {"arrays", Json::array({{{"ref", 0}, {"blocksPerDrive", 100000}, {"members", {0, 1}}}})},
         {"lds", Json::array({{{"targetId", 0}, {"raidLevel", 1}, {"drivesPerSpan", 2},
                               {"spans", Json::array({{{"startBlock", 0}, {"blocks", 100000}, {"arrayRef", 0}}})}}})}});
    // With this enclosure subtype the policies show "Chassis slot ID" in place of "Enclosure
    // position".
    m["controllers"][0]["enclosures"][0]["subtype"] = 2;
    SimController sim(m);
    const Sections member(detailOf(sim, 1), 1);
    // Drive 1 is the second member of array 0 in the single span, and rows count from 0, hence
    // Row:1.
    EXPECT_EQ(member.policies["Drive position"], "DriveGroup:0, Span:0, Row:1");
    // The position goes ahead of all other policy rows.
    EXPECT_EQ(detailKeysOf(member.policies)[0], "Drive position");
    EXPECT_EQ(member.policies["Chassis slot ID"], "1");
    EXPECT_FALSE(member.policies.contains("Enclosure position"));
    EXPECT_FALSE(Sections(detailOf(sim, 3), 4).policies.contains("Drive position"));
}

// Compares the whole port table, so a surplus port fails as well as a wrong cell.
TEST(PdDataCvfDetailPolicies, PortTable)
{
    struct Case {
        const char* name;
        Json drive;
        bool oem;
        Ordered expected;
    };
    // One address for each path; the case with a single path uses the first and ignores the
    // second.
    const Json two = {"0x5000c50000000011", "0x5000c50000000012"};
    // Port 0 takes linkSpeed and port 1 takes otherPathLinkSpeed. Bit n of passivePaths marks port
    // n as passive, so 0x02 means the second. At most two ports are listed even for four paths.
    // The 22.5 Gb/s speed is keyed "LinkSpeed" with a capital S, unlike the other speeds. A port
    // without an address is dropped under the OEM wording, where the default wording shows it with
    // "0x0".
    const std::vector<Case> cases = {
        {"second path passive",
         {{"pathCount", 2}, {"passivePaths", 0x02}, {"linkSpeed", 4}, {"otherPathLinkSpeed", 3}, {"sasAddress", two}},
         false,
         Ordered::array({{{"Port", 0}, {"Status", "Active"}, {"Linkspeed", "12.0Gb/s"}, {"SAS address", "0x5000c50000000011"}},
                         {{"Port", 1}, {"Status", "Passive"}, {"Linkspeed", "6.0Gb/s"}, {"SAS address", "0x5000c50000000012"}}})},
        {"both active",
         {{"pathCount", 2}, {"linkSpeed", 4}, {"otherPathLinkSpeed", 3}, {"sasAddress", two}},
         false,
         Ordered::array({{{"Port", 0}, {"Status", "Active"}, {"Linkspeed", "12.0Gb/s"}, {"SAS address", "0x5000c50000000011"}},
                         {{"Port", 1}, {"Status", "Active"}, {"Linkspeed", "6.0Gb/s"}, {"SAS address", "0x5000c50000000012"}}})},
        {"22.5 Gb/s is keyed LinkSpeed",
         {{"pathCount", 1}, {"linkSpeed", 5}, {"sasAddress", two}},
         false,
         Ordered::array({{{"Port", 0}, {"Status", "Active"}, {"LinkSpeed", "22.5Gb/s"}, {"SAS address", "0x5000c50000000011"}}})},
        {"four paths list two",
         {{"pathCount", 4}, {"linkSpeed", 4}, {"otherPathLinkSpeed", 4}, {"sasAddress", two}},
         false,
         Ordered::array({{{"Port", 0}, {"Status", "Active"}, {"Linkspeed", "12.0Gb/s"}, {"SAS address", "0x5000c50000000011"}},
                         {{"Port", 1}, {"Status", "Active"}, {"Linkspeed", "12.0Gb/s"}, {"SAS address", "0x5000c50000000012"}}})},
        {"OEM vocabulary drops a port without address",
         {{"pathCount", 2}, {"linkSpeed", 4}, {"sasAddress", {"0x5000c50000000011", "0x0"}}},
         true,
         Ordered::array({{{"Port", 0}, {"Status", "Active"}, {"Linkspeed", "12.0Gb/s"}, {"SAS address", "0x5000c50000000011"}}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.oem)
            oemWording = true;
        SimController sim(machineWith({{"drives", Json::array({sasDrive(3, 4, c.drive)})}}));
        const Sections s(detailOf(sim, 3), 4);
        // Reset as soon as the output exists, so the wording does not reach the next case.
        oemWording = false;
        EXPECT_EQ(s.policies["Port Information"].dump(), c.expected.dump());
    }
}

// Checks the values and the place of the six bridge rows. The input texts are chosen to show how
// vendor and product are cleaned and cut.
TEST(PdDataCvfDetailPolicies, BridgeRows)
{
    // The vendor ends in a control character, which must come out as a blank. The product id has
    // 16 characters, of which the row shows the first 8, "SATABRID".
    Json bridged = sasDrive(3, 4, {{"interface", "SATA"}, {"satBridge", 1}, {"bridgeVendor", "QVNBRDG\x01"},
                                   {"bridgeProductId", "SATABRIDGE 3000X"}, {"bridgeProductRev", "B1.2"},
                                   {"bridgeFwVersion", "2.10.0005"}, {"bridgeBootloaderVersion", "0.9.1"},
                                   {"bridgeCfgVersion", "CFG00042"}});
    SimController sim(machineWith({{"drives", Json::array({bridged})}}));
    const Sections s(detailOf(sim, 3), 4);
    EXPECT_EQ(s.policies["SasSataBridge Vendor"], "QVNBRDG ");
    EXPECT_EQ(s.policies["SasSataBridge Product Id"], "SATABRID");
    EXPECT_EQ(s.policies["SasSataBridge Product Revision Level"], "B1.2");
    // A SATA drive behind a bridge is asked with INQUIRY, not IDENTIFY.
    EXPECT_EQ(s.all["Inquiry Data"].get<std::string>().substr(0, 6), "00 00 ");
    // The three versions are read from a log page of the bridge, which the next test follows, and
    // are printed without padding.
    EXPECT_EQ(s.policies["SasSataBridge FW Version"], "2.10.0005");
    EXPECT_EQ(s.policies["SasSataBridge BTLDR Version"], "0.9.1");
    EXPECT_EQ(s.policies["SasSataBridge CFG Version"], "CFG00042");
    const Keys keys = detailKeysOf(s.policies);
    // The last seven keys are the port table and the six bridge rows, which shows that the bridge
    // rows close the section and in which order.
    const Keys tail(keys.end() - 7, keys.end());
    EXPECT_EQ(tail, (Keys{"Port Information", "SasSataBridge Vendor", "SasSataBridge Product Id",
                          "SasSataBridge Product Revision Level", "SasSataBridge FW Version",
                          "SasSataBridge BTLDR Version", "SasSataBridge CFG Version"}));
}

// Separates the two sources of the bridge rows: the version rows need the log page, and the
// vendor, product and revision rows do not.
TEST(PdDataCvfDetailPolicies, BridgeVersionPageRequestAndFailure)
{
    Json bridged = sasDrive(3, 4, {{"interface", "SATA"}, {"satBridge", 1}});
    SimController sim(machineWith({{"drives", Json::array({bridged})}}));
    {
        OwnTrace trace;
        detailOf(sim, 3);
        // The allocation length in the CDB is 0x009e, or 158, equal to the buffer. One request
        // serves all three version rows.
        EXPECT_EQ(trace.count("target=3 cdb=4d007500000000009e00 len=158"), 1u);
    }
    // Fails LOG SENSE for the second simulator; the drive is otherwise the same.
    bridged["faults"] = Json::array({{{"cdb", 0x4D}}});
    SimController failing(machineWith({{"drives", Json::array({bridged})}}));
    const Sections s(detailOf(failing, 3), 4);
    // The failed page costs just the version rows. They are left out rather than shown empty or as
    // "N/A".
    EXPECT_TRUE(s.policies.contains("SasSataBridge Product Revision Level"));
    EXPECT_FALSE(s.policies.contains("SasSataBridge FW Version"));
    EXPECT_FALSE(s.policies.contains("SasSataBridge CFG Version"));
    // No bridge: none of the rows.
    SimController plain(machineWith({{"drives", Json::array({sasDrive(3, 4)})}}));
    EXPECT_FALSE(Sections(detailOf(plain, 3), 4).policies.contains("SasSataBridge Vendor"));
}

} // namespace
} // namespace quovarn::testing

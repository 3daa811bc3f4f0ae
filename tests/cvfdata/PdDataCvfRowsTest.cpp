// The drive-table and JBOD-table rows and their legends, built from drive
// records of the simulator, through the facade as the show commands reach them.

#include <gtest/gtest.h>

#include "cvfdata/PdDataCvf.h"
#include "model/PhysicalDevice.h"
#include "runtime/support/RunFlags.h"
#include "tests/cvfdata/DriveOutput.h"
#include "tests/model/SimController.h"

namespace quovarn::testing {
namespace {

// Drive 3 at slot 4 of enclosure 252: a SAS disk of 2000000 blocks,
// 1000000 of them after coercion.
Json diskWith(const Json& extra)
{
    Json d = drive(3, 4, "UGood");
    d["product"] = "SIMDISK";
    d["coercedBlocks"] = 1000000;
    for (auto it = extra.begin(); it != extra.end(); ++it)
        d[it.key()] = it.value();
    return d;
}

struct OemGuard {
    explicit OemGuard(bool on) { oemWording = on; }
    ~OemGuard() { oemWording = false; }
};

Ordered rowOf(SimController& sim, uint16_t id, bool jbod = false)
{
    PhysicalDevice* pd = driveOf(sim, id);
    EXPECT_NE(pd, nullptr);
    if (pd == nullptr)
        return Ordered();
    json::Object row;
    EXPECT_EQ(jbod ? pd->PdJbodInfo(row) : pd->PdInfo(row), 0);
    return view(row);
}

Ordered rowOf(const Json& machine, uint16_t id)
{
    SimController sim(machine);
    return rowOf(sim, id);
}

const Json kColumns = {"EID:Slt", "DID", "State", "DG", "Size", "Intf", "Med", "SED", "PI", "SeSz", "Model", "Sp", "Type"};

std::vector<std::string> keysOf(const Ordered& row)
{
    std::vector<std::string> keys;
    for (auto it = row.begin(); it != row.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

TEST(PdDataCvfRow, ColumnsOfASasDiskInOrder)
{
    const Ordered row = rowOf(machineWith({{"drives", Json::array({diskWith({})})}}), 3);
    EXPECT_EQ(row.dump(), Ordered({{"EID:Slt", "252:4"}, {"DID", 3}, {"State", "UGood"}, {"DG", "-"},
                                   {"Size", "488.281 MB"}, {"Intf", "SAS"}, {"Med", "HDD"}, {"SED", "N"},
                                   {"PI", "N"}, {"SeSz", "512B"}, {"Model", "SIMDISK         "}, {"Sp", "U"},
                                   {"Type", "-"}})
                              .dump());
}

struct RowCase {
    const char* name;
    Json drive;
    Json expected; // the columns checked
    Json absent = Json::array();
};

TEST(PdDataCvfRow, RecordFieldsToColumns)
{
    const std::vector<RowCase> cases = {
        {"unsupported good", {{"notSupported", 1}}, {{"State", "UGUnsp"}}},
        {"bad", {{"state", 0x01}}, {{"State", "UBad"}}},
        {"unsupported bad", {{"state", 0x01}, {"notSupported", 1}}, {{"State", "UBUnsp"}}},
        {"spare without a spare record", {{"state", 0x02}}, {{"State", "HSP"}}},
        {"sanitize", {{"state", 0x04}}, {{"State", "Sntze"}}},
        {"offline", {{"state", 0x10}}, {{"State", "Offln"}}},
        {"failed", {{"state", 0x11}}, {{"State", "Failed"}}},
        {"rebuild", {{"state", 0x14}}, {{"State", "Rbld"}}},
        {"online outside any group", {{"state", 0x18}}, {{"State", "Onln"}, {"DG", "-"}}},
        {"copyback", {{"state", 0x20}}, {{"State", "Cpybck"}}},
        {"jbod", {{"state", 0x40}}, {{"State", "JBOD"}}},
        {"good shielded", {{"state", 0x80}}, {{"State", "UGShld"}}},
        {"spare shielded", {{"state", 0x82}}, {{"State", "HSPShld"}}},
        {"configured shielded", {{"state", 0x90}}, {{"State", "CFShld"}}},
        {"state 0x03 has no name", {{"state", 0x03}}, {{"State", "-"}}},
        {"state 0xA0 has no name", {{"state", 0xA0}}, {{"State", "-"}}},
        {"foreign", {{"foreign", true}}, {{"DG", "F"}}},
        {"no enclosure", {{"enclosure", 65535}, {"slot", 7}}, {{"EID:Slt", " :7"}}},
        {"4096-byte sectors", {{"blockSize", 4096}, {"rawBlocks", 1000000}}, {{"Size", "3.814 GB"}, {"SeSz", "4 KB"}}},
        {"block size 0 is 512", {{"blockSizeField", 0}}, {{"Size", "488.281 MB"}, {"SeSz", "512B"}}},
        {"520-byte sectors", {{"blockSize", 520}, {"rawBlocks", 1000000}}, {{"Size", "495.910 MB"}, {"SeSz", "520B"}}},
        {"online shows the coerced size", {{"state", 0x18}}, {{"Size", "488.281 MB"}}},
        {"jbod shows the raw size", {{"state", 0x40}}, {{"Size", "976.562 MB"}}},
        {"EPD shows the raw size", {{"epd", 1}}, {{"Size", "976.562 MB"}}},
        {"parallel SCSI", {{"interfaceCode", 1}}, {{"Intf", "Parallel SCSI"}, {"Model", "N/A"}}},
        {"FC", {{"interfaceCode", 4}}, {{"Intf", "FC"}, {"Model", "N/A"}}},
        {"AHCI", {{"interfaceCode", 6}}, {{"Intf", "AHCI"}}},
        {"interface 0", {{"interfaceCode", 0}}, {{"Intf", "Unknown"}}},
        {"interface 7", {{"interfaceCode", 7}}, {{"Intf", "Unknown"}}},
        {"FC behind a bridge shows the INQUIRY model", {{"interfaceCode", 4}, {"satBridge", 1}}, {{"Model", "SIMDISK         "}}},
        {"SSD", {{"media", "SSD"}}, {{"Med", "SSD"}}},
        {"media unknown", {{"mediaType", 0xFF}}, {{"Med", "Unknown"}}},
        {"media 2 leaves the column out", {{"mediaType", 2}}, Json::object(), {"Med"}},
        {"self-encrypting", {{"fdeCapable", 1}}, {{"SED", "Y"}}},
        {"PI eligible", {{"piEligible", 1}}, {{"PI", "Y"}}},
        {"spun down", {{"powerState", 1}}, {{"Sp", "D"}}},
        {"in transition", {{"powerState", 0xFF}}, {{"Sp", "T"}}},
        {"power state 5", {{"powerState", 5}}, {{"Sp", "-"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Ordered row = rowOf(machineWith({{"drives", Json::array({diskWith(c.drive)})}}), 3);
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
            EXPECT_EQ(row.value(it.key(), Ordered()).dump(), Ordered(it.value()).dump()) << it.key();
        for (const auto& key : c.absent)
            EXPECT_FALSE(row.contains(key.get<std::string>())) << key;
    }
}

TEST(PdDataCvfRow, SparesAndDriveGroups)
{
    Json drives = Json::array({diskWith({{"deviceId", 0}, {"slot", 0}, {"state", "Onln"}}),
                               diskWith({{"deviceId", 1}, {"slot", 1}, {"state", "Onln"}}),
                               diskWith({{"deviceId", 2}, {"slot", 2}, {"state", "Onln"}}),
                               diskWith({{"deviceId", 5}, {"slot", 5}, {"state", "HSP"}}),
                               diskWith({{"deviceId", 6}, {"slot", 6}, {"state", "HSP"}}),
                               diskWith({{"deviceId", 7}, {"slot", 7}, {"state", "HSP"}, {"foreign", true}}),
                               diskWith({{"deviceId", 8}, {"slot", 3}, {"state", "HSP"}})});
    auto ld = [](int target, int ref) {
        return Json{{"targetId", target}, {"raidLevel", 0}, {"drivesPerSpan", 1},
                    {"spans", Json::array({{{"startBlock", 0}, {"blocks", 100000}, {"arrayRef", ref}}})}};
    };
    Json m = machineWith(
        {{"drives", drives},
         {"arrays", Json::array({{{"ref", 0}, {"blocksPerDrive", 100000}, {"members", {0}}},
                                 {{"ref", 1}, {"blocksPerDrive", 100000}, {"members", {1}}},
                                 {{"ref", 2}, {"blocksPerDrive", 100000}, {"members", {2}}}})},
         {"lds", Json::array({ld(0, 0), ld(1, 1), ld(2, 2)})},
         {"spares", Json::array({{{"deviceId", 5}, {"type", 0}},
                                 {{"deviceId", 6}, {"type", 1}, {"arrays", {0, 2}}},
                                 {{"deviceId", 7}, {"type", 1}, {"arrays", {1}}},
                                 {{"deviceId", 8}, {"type", 1}, {"arrays", Json::array()}}})}});
    SimController sim(m);
    EXPECT_EQ(rowOf(sim, 1)["DG"], 1);
    EXPECT_EQ(rowOf(sim, 5)["State"], "GHS");
    const Ordered dedicated = rowOf(sim, 6);
    EXPECT_EQ(dedicated["State"], "DHS");
    // The groups the spare serves come from the drive groups of the model;
    // once the virtual-drive data answers, they are groups 0 and 2.
    ArrayList<uint8_t> served(4);
    ASSERT_EQ(driveOf(sim, 6)->getDedicatedDGList(&served), 0);
    EXPECT_EQ(dedicated["DG"], served.getCount() == 0 ? "" : "0,2");
    EXPECT_EQ(rowOf(sim, 7)["DG"], "F");  // foreign wins over the dedication
    EXPECT_EQ(rowOf(sim, 8)["DG"], "");   // dedicated to nothing
}

TEST(PdDataCvfRow, ForeignFirmwareStateReplacesTheRecordsState)
{
    SimController sim(machineWith({{"drives", Json::array({diskWith({{"state", "Onln"}}),
                                                           diskWith({{"deviceId", 4}, {"deviceType", 1}})})}}));
    PhysicalDevice* pd = driveOf(sim, 3);
    ASSERT_NE(pd, nullptr);
    pd->setFrnFwState(0x40);
    json::Object row;
    ASSERT_EQ(pd->PdInfo(row), 0);
    EXPECT_EQ(view(row)["State"], "JBOD");
    EXPECT_EQ(view(row)["Size"], "976.562 MB"); // the raw size, as for a JBOD drive
    PhysicalDevice* tape = driveOf(sim, 4);
    ASSERT_NE(tape, nullptr);
    tape->setFrnFwState(0x18);
    json::Object tapeRow;
    ASSERT_EQ(tape->PdInfo(tapeRow), 0);
    EXPECT_EQ(view(tapeRow)["State"], "UGood");
}

TEST(PdDataCvfRow, TapeRow)
{
    const Ordered row =
        rowOf(machineWith({{"drives", Json::array({diskWith({{"deviceType", 1}, {"product", "SIMTAPE"}, {"state", 0x18}}),
                                                   diskWith({{"deviceId", 5}, {"deviceType", 1}, {"interfaceType", 6}})})}}),
              3);
    EXPECT_EQ(row.dump(), Ordered({{"EID:Slt", "252:4"}, {"DID", 3}, {"State", "-"}, {"DG", "-"}, {"Size", "-"},
                                   {"Intf", "SAS"}, {"Med", "TAPE"}, {"SED", "-"}, {"PI", "-"}, {"SeSz", "-"},
                                   {"Model", "SIMTAPE         "}, {"Sp", "-"}, {"Type", "-"}})
                              .dump());
}

TEST(PdDataCvfRow, ModelTextsOfSataAndNvmeDrives)
{
    Json drives = Json::array({diskWith({{"interface", "SATA"}, {"product", "SIMSSD 2"}}),
                               diskWith({{"deviceId", 5}, {"interface", "SATA"}, {"product", "SIMSSD 2"}, {"satBridge", 1}}),
                               diskWith({{"deviceId", 6}, {"interface", "NVMe"}, {"product", "SIMNVME 4"}})});
    SimController sim(machineWith({{"drives", drives}}));
    EXPECT_EQ(rowOf(sim, 3)["Model"], "SIMSSD 2");                                  // IDENTIFY, trailing blanks gone
    EXPECT_EQ(rowOf(sim, 5)["Model"], "SIMSSD 2        ");                          // INQUIRY behind a bridge
    EXPECT_EQ(rowOf(sim, 6)["Model"], "SIMNVME 4" + std::string(31, ' '));          // Identify, kept whole
    EXPECT_EQ(rowOf(sim, 6)["Intf"], "NVMe");
}

TEST(PdDataCvfRow, RequestsOfARow)
{
    Json drives = Json::array({diskWith({}), diskWith({{"deviceId", 5}, {"interface", "SATA"}})});
    SimController sim(machineWith({{"drives", drives}}));
    ASSERT_NE(driveOf(sim, 3), nullptr); // the model, and the drive objects it keeps, are built
    OwnTrace trace;
    PdDataCvf sata(sim.ctrl(), new PdIdCvf(1, 4, 5, 252));
    json::Object first, second;
    ASSERT_EQ(sata.PdInfo(first), 0);
    ASSERT_EQ(sata.PdInfo(second), 0);
    // The record is read once per object, with the device id in the mailbox;
    // the SATA model asks the drive's IDENTIFY data for each row.
    EXPECT_EQ(trace.count("opcode=0x02020000"), 1u);
    EXPECT_EQ(trace.count("mbox=050000000000000000000000"), 1u);
    EXPECT_EQ(trace.count("target=5 cdb=a1080b000000000000ec0000 len=512"), 2u);
    PdDataCvf sas(sim.ctrl(), new PdIdCvf(1, 4, 3, 252));
    json::Object row;
    ASSERT_EQ(sas.PdInfo(row), 0);
    EXPECT_EQ(trace.count("target=3"), 0u); // a SAS row asks the drive nothing
}

TEST(PdDataCvfRow, IdentifyFailuresFallBackToTheInquiryModel)
{
    Json sata = diskWith({{"interface", "SATA"}, {"product", "SIMSSD 2"}});
    sata["faults"] = Json::array({{{"cdb", 0xA1}, {"status", 0x2D}}});
    Json m = machineWith({{"drives", Json::array({sata})}});
    EXPECT_EQ(rowOf(m, 3)["Model"], "SIMSSD 2        ");
}

TEST(PdDataCvfRow, EmulatedDriveWithoutAnAutoConfigurationAnswerHasNoType)
{
    Json m = machineWith({{"drives", Json::array({diskWith({{"epd", 1}})})}});
    m["controllers"][0]["faults"] = Json::array({{{"opcode", "0x04070100"}, {"status", 1}}});
    const Ordered row = rowOf(m, 3);
    EXPECT_FALSE(row.contains("Type"));
    EXPECT_EQ(row["Size"], "976.562 MB"); // an EPD shows the raw size
}

TEST(PdDataCvfRow, OemVocabularyShowsTheMarketedCapacityOfTheRawSize)
{
    OemGuard oem(true);
    const Ordered row = rowOf(
        machineWith({{"drives", Json::array({diskWith({{"state", "Onln"}, {"rawBlocks", 1953525168ull}})})}}),
        3);
    EXPECT_EQ(row["Size"], "1.00 TB");
}

TEST(PdDataCvfRow, FailedRecordLoadLeavesTheRowEmpty)
{
    Json m = machineWith({{"drives", Json::array({diskWith({})})}});
    SimController sim(m);
    PhysicalDevice* pd = driveOf(sim, 3);
    ASSERT_NE(pd, nullptr);
    PdDataCvf lost(sim.ctrl(), new PdIdCvf(1, 9, 40, 252)); // no such drive
    json::Object row;
    EXPECT_EQ(lost.PdInfo(row), 0x0C);
    EXPECT_TRUE(row.Empty());
    EXPECT_EQ(lost.PdJbodInfo(row), 0x0C);
    EXPECT_TRUE(row.Empty());
}

TEST(PdDataCvfJbodRow, CopiedColumnsVendorAndPort)
{
    SimController sim(machineWith({{"drives", Json::array({diskWith({{"state", "JBOD"}, {"mediaType", 2}})})}}));
    const Ordered row = rowOf(sim, 3, true);
    EXPECT_EQ(keysOf(row), (std::vector<std::string>{"EID:Slt", "DID", "State", "Intf", "Med", "Size", "SeSz", "Model",
                                                      "Vendor", "Port"}));
    EXPECT_EQ(row["State"], "JBOD");
    EXPECT_TRUE(row["Med"].is_null());
    EXPECT_EQ(row["Vendor"], "QVNSIM  ");
}

TEST(PdDataCvfLegend, BothVocabularies)
{
    SimController sim(machineWith({{"drives", Json::array({diskWith({})})}}));
    PhysicalDevice* pd = driveOf(sim, 3);
    ASSERT_NE(pd, nullptr);
    const std::string common3 = "UBad=Unconfigured Bad|Sntze=Sanitize|Onln=Online|Offln=Offline|Intf=Interface\n";
    const std::string common5 = "SeSz=Sector Size|Sp=Spun|U=Up|D=Down|T=Transition|F=Foreign\n";
    const std::string tail = "CFShld=Configured shielded|Cpybck=CopyBack|CBShld=Copyback Shielded\n"
                             "UBUnsp=UBad Unsupported|Rbld=Rebuild\n";
    EXPECT_EQ(pd->getPdTableLegend(),
              "EID=Enclosure Device ID|Slt=Slot No|DID=Device ID|DG=DriveGroup\n"
              "DHS=Dedicated Hot Spare|UGood=Unconfigured Good|GHS=Global Hotspare\n" +
                  common3 + "Med=Media Type|SED=Self Encryptive Drive|PI=PI Eligible\n" + common5 +
                  "UGUnsp=UGood Unsupported|UGShld=UGood shielded|HSPShld=Hotspare shielded\n" + tail);
    const std::string jbodTail = "Offln=Offline|Intf=Interface|Med=Media Type|SeSz=Sector Size\n"
                                 "SED=Self Encryptive Drive|PI=Protection Info|Sp=Spun|U=Up|D=Down\n";
    EXPECT_EQ(pd->getJbodTableLegend(),
              "ID=JBOD Target ID|EID=Enclosure Device ID|Slt=Slot No|DID=Device ID|Onln=Online\n" + jbodTail);
    OemGuard oem(true);
    EXPECT_EQ(pd->getPdTableLegend(),
              "EID=Enclosure Device ID|Slt=Drive Bay No|DID=Device ID|DG=Arrays\n"
              "DHS=Dedicated Spare Drive|UGood=Unconfigured Good|GHS=Global Spare Drive\n" +
                  common3 + "Med=Media Type|SED=Self Encryptive Drive|PI=Data Integrity Info\n" + common5 +
                  "UGUnsp=UGood Unsupported|UGShld=UGood shielded|HSPShld=Spare shielded\n" + tail);
    EXPECT_EQ(pd->getJbodTableLegend(),
              "ID=JBOD Target ID|EID=Enclosure Device ID|Slt=Drive Bay No|DID=Device ID|Onln=Online\n" + jbodTail);
}

TEST(PdDataCvfRow, TextTableAndJson)
{
    SimController sim(machineWith({{"drives", Json::array({diskWith({}), diskWith({{"deviceId", 5}, {"slot", 5},
                                                                                    {"media", "SSD"}})})}}));
    json::Array rows;
    for (uint16_t id : {3, 5}) {
        json::Object row;
        ASSERT_EQ(driveOf(sim, id)->PdInfo(row), 0);
        rows.Insert(row);
    }
    json::Object doc;
    doc["PD LIST"] = rows;
    // One valid JSON text, the same members in the same order.
    const std::string json = printedAs(doc, OUTPUT_JSON);
    const Ordered parsed = Ordered::parse(json);
    EXPECT_EQ(parsed["Controllers"][0].dump(), view(doc).dump());
    const std::string text = printedAs(doc, OUTPUT_TEXT);
    EXPECT_NE(text.find("EID:Slt DID State DG       Size Intf Med SED PI SeSz Model            Sp Type \n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("252:4     3 UGood -  488.281 MB SAS  HDD N   N  512B SIMDISK          U  -    \n"
                        "252:5     5 UGood -  488.281 MB SAS  SSD N   N  512B SIMDISK          U  -    \n"),
              std::string::npos)
        << text;
}

} // namespace
} // namespace quovarn::testing

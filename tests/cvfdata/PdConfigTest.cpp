// The enclosure table, the drive's place in the configuration, and the
// texts derived from a drive, against the simulated controller.

#include <cstring>

#include <gtest/gtest.h>

#include "cvfdata/ExtEnclList.h"
#include "cvfdata/PdDataCvf.h"
#include "model/PhysicalDevice.h"
#include "model/RaidElement.h"
#include "tests/model/SimController.h"

namespace quovarn::testing {
namespace {

// ---- enclosure table

Json enclosure(int id, int connector, int partner, int fault = 0)
{
    return Json{{"deviceId", id}, {"slots", 12}, {"connector", connector}, {"partner", partner}, {"fault", fault}};
}

Json enclMachine(const Json& enclosures, bool extended, bool partners)
{
    return machineWith({{"enclosures", enclosures},
                        {"drives", Json::array()},
                        {"info", {{"adpOp2ExtEnclosure", extended ? 1 : 0}, {"adpOpMultipath", partners ? 1 : 0}}}});
}

std::vector<uint16_t> kept(ExtEnclList* t)
{
    std::vector<uint16_t> ids;
    for (uint8_t i = 0; i < t->getEnclCount(); ++i) {
        uint16_t id = 0;
        t->getEnclDeviceId(i, &id);
        ids.push_back(id);
    }
    return ids;
}

TEST(ExtEnclListTable, PartnersAreDeduplicated)
{
    struct Case {
        const char* name;
        Json enclosures;
        bool partners;
        uint8_t allPaths;
        std::vector<uint16_t> expected;
    };
    const std::vector<Case> cases = {
        {"higher connector dropped", Json::array({enclosure(10, 1, 11), enclosure(11, 0, 10)}), true, 0, {11}},
        {"equal connectors keep the lower id", Json::array({enclosure(11, 0, 10), enclosure(10, 0, 11)}), true, 0, {10}},
        {"all paths keep both", Json::array({enclosure(10, 1, 11), enclosure(11, 0, 10)}), true, 1, {10, 11}},
        {"no partner support keeps both", Json::array({enclosure(10, 1, 11), enclosure(11, 0, 10)}), false, 0, {10, 11}},
        {"unpartnered", Json::array({enclosure(10, 0, 0xFFFF), enclosure(12, 1, 0xFFFF)}), true, 0, {10, 12}},
        {"no enclosure entries are skipped", Json::array({enclosure(0xFFFF, 0, 0xFFFF), enclosure(12, 1, 0xFFFF)}), true,
         0, {12}},
    };
    for (bool extended : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (extended ? " (extended)" : " (legacy)"));
            SimController sim(enclMachine(c.enclosures, extended, c.partners));
            ExtEnclList* table = ExtEnclList::getInstance(sim.ctrl());
            ASSERT_EQ(table->extractEnclosureList(sim.ctrl(), c.allPaths), 0);
            EXPECT_EQ(kept(table), c.expected);
            ASSERT_EQ(table->EnclosureCompleteList(sim.ctrl()), 0);
            EXPECT_EQ(table->getCompleteListCount(), c.enclosures.size());
            EXPECT_EQ(sim.requests("0x09010000").size(), extended ? 4u : 2u);
            for (const auto& line : sim.requests("0x09010000"))
                EXPECT_EQ(SimController::mbox(line).substr(0, 2), extended ? "01" : "00");
        }
    }
}

TEST(ExtEnclListTable, RecordsFaultsRefreshAndTheProcessWideTable)
{
    Json encls = Json::array({enclosure(10, 1, 11, 0), enclosure(11, 0, 10, 0)});
    encls[0]["type"] = 3;
    encls[0]["subtype"] = 5;
    SimController sim(enclMachine(encls, true, true));
    ExtEnclList* table = ExtEnclList::getInstance(sim.ctrl());
    EXPECT_EQ(ExtEnclList::getInstance(nullptr), table);
    ASSERT_EQ(table->EnclosureCompleteList(sim.ctrl()), 0);
    EnclRecord* r = nullptr;
    ASSERT_EQ(table->getCompleteListRecord(0, &r), 0);
    EXPECT_EQ(r->deviceId, 10);
    EXPECT_EQ(r->slotCount, 12);
    EXPECT_EQ(r->connectorIndex, 1);
    EXPECT_EQ(r->type, 3);
    EXPECT_EQ(r->subtype, 5);
    ASSERT_EQ(table->extractEnclosureList(sim.ctrl(), 0), 0);
    EXPECT_EQ(kept(table), std::vector<uint16_t>{11});

    // The firmware's change is seen by the next build.
    sim.model().enclosures[0].fields["connector"] = 0;
    sim.model().enclosures[1].fields["connector"] = 2;
    ASSERT_EQ(table->extractEnclosureList(sim.ctrl(), 0), 0);
    EXPECT_EQ(kept(table), std::vector<uint16_t>{10});
    sim.model().enclosures[0].fields["fault"] = 1;
    ASSERT_EQ(table->extractEnclosureList(sim.ctrl(), 0), 0);
    EXPECT_EQ(table->isNoEnclFault(), 0);
    ASSERT_EQ(table->getEnclRecord(0, &r), 0);
    EXPECT_EQ(r->fault, 1);
    sim.model().enclosures[0].fields["fault"] = 0;
    ASSERT_EQ(table->extractEnclosureList(sim.ctrl(), 0), 0);
    EXPECT_EQ(table->isNoEnclFault(), 0); // once seen, stays
}

TEST(ExtEnclListTable, BoundsAndFailures)
{
    // A legacy count beyond the 32 entries of the list.
    Json m = enclMachine(Json::array({enclosure(10, 0, 0xFFFF)}), false, true);
    m["controllers"][0]["faults"] =
        Json::array({{{"opcode", "0x09010000"}, {"patch", Json::array({{{"offset", 0}, {"width", 4}, {"value", 40}}})}}});
    SimController sim(m);
    ExtEnclList* table = ExtEnclList::getInstance(sim.ctrl());
    EXPECT_NE(table->extractEnclosureList(sim.ctrl(), 0), 0);
    EXPECT_EQ(table->EnclosureCompleteList(sim.ctrl()), -1);
    EXPECT_EQ(table->getCompleteListCount(), 0);

    // A legacy list the firmware refuses: its status, and no table (none
    // of an earlier build, none of what the answer carried), so that a
    // caller that reads the table anyway finds nothing.
    SimController legacy(enclMachine(Json::array({enclosure(10, 0, 0xFFFF), enclosure(12, 1, 0xFFFF)}), false, true));
    ASSERT_EQ(table->EnclosureCompleteList(legacy.ctrl()), 0);
    ASSERT_EQ(table->getCompleteListCount(), 2);
    legacy.model().faults = {sim::faultFromJson({{"opcode", "0x09010000"}, {"status", 0x59}, {"withData", true}})};
    EXPECT_EQ(table->EnclosureCompleteList(legacy.ctrl()), 0x59);
    EXPECT_EQ(table->getCompleteListCount(), 0);

    // An extended entry of length 0 ends the walk.
    Json z = enclMachine(Json::array({enclosure(10, 0, 0xFFFF), enclosure(12, 1, 0xFFFF)}), true, true);
    z["controllers"][0]["faults"] =
        Json::array({{{"opcode", "0x09010000"}, {"patch", Json::array({{{"offset", 40}, {"width", 4}, {"value", 0}}})}}});
    SimController sim2(z);
    EXPECT_NE(table->extractEnclosureList(sim2.ctrl(), 0), 0);

    // An enclosure whose own record cannot be read leaves the table as it was.
    SimController sim3(enclMachine(Json::array({enclosure(10, 0, 0xFFFF)}), false, true));
    ASSERT_EQ(table->extractEnclosureList(sim3.ctrl(), 0), 0);
    sim3.model().faults = {sim::faultFromJson({{"opcode", "0x02020000"}, {"status", 0x0C}})};
    EXPECT_EQ(table->extractEnclosureList(sim3.ctrl(), 0), 0x0C);
    EXPECT_EQ(kept(table), std::vector<uint16_t>{10});
}

// ---- configuration

Json cfgMachine(bool epd, int r1eDrives, const Json& info = Json::object())
{
    Json drives = Json::array();
    for (int id = 0; id < 7; ++id)
        drives.push_back(drive(id, id, id < 6 ? "Onln" : "HSP"));
    if (epd)
        drives[0]["epd"] = 1;
    Json arrays = Json::array({{{"ref", 0}, {"blocksPerDrive", 1000}, {"members", Json::array()}},
                               {{"ref", 1}, {"blocksPerDrive", 1000}, {"members", {3}}},
                               {{"ref", 2}, {"blocksPerDrive", 1000}, {"members", {4}}},
                               {{"ref", 3}, {"blocksPerDrive", 1000}, {"members", {5}}}});
    for (int i = 0; i < r1eDrives; ++i)
        arrays[0]["members"].push_back(i);
    auto ld = [](int target, int level, int perSpan, std::vector<int> refs) {
        Json spans = Json::array();
        for (int r : refs)
            spans.push_back({{"startBlock", 0}, {"blocks", 1000}, {"arrayRef", r}});
        return Json{{"targetId", target}, {"raidLevel", level}, {"drivesPerSpan", perSpan}, {"spans", spans}};
    };
    return machineWith({{"drives", drives},
                        {"arrays", arrays},
                        {"lds", Json::array({ld(0, 1, r1eDrives, {0}), ld(1, 0, 1, {1, 2}), ld(2, 0, 1, {3})})},
                        {"spares", Json::array({{{"deviceId", 6}, {"type", 1}, {"arrays", {0, 1, 3}}}})},
                        {"info", info.is_null() ? Json::object() : info}});
}

TEST(PdDataCvfConfig, DriveGroupSpanAndArm)
{
    struct Case {
        const char* name;
        bool epd;
        int r1e;
        Json info;
        uint16_t drive;
        int status;
        uint8_t dg, span, arm, apply;
        int vdStatus;
    };
    const std::vector<Case> cases = {
        {"second span of group 1", false, 2, {}, 4, 0, 1, 1, 0, 1, 0},
        {"second arm of group 0", false, 2, {}, 1, 0, 0, 0, 1, 1, 0},
        {"EPD groups are not counted", true, 2, {}, 5, 0, 1, 0, 0, 1, 0},
        {"an EPD drive is never found", true, 2, {}, 0, -1, 2, 0x77, 0x77, 1, 0},
        {"enhanced RAID 1E", false, 3, {{"adpOp2UnevenSpans", 1}}, 2, 0, 0, 0x77, 0x77, 0, 0},
        {"three-drive RAID 1 without enhanced support", false, 3, {{"adpOp2UnevenSpans", 0}}, 2, 0, 0, 0, 2, 1, 0},
        {"a drive outside the configuration", false, 2, {}, 2, -1, 3, 0x77, 0x77, 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimController sim(cfgMachine(c.epd, c.r1e, c.info));
        ASSERT_EQ(sim.manager()->refresh(), 0);
        PhysicalDevice* pd = sim.manager()->getPd(c.drive);
        ASSERT_NE(pd, nullptr);
        auto* data = static_cast<PdDataCvf*>(pd->getData());
        uint8_t dg = 0x77, span = 0x77, arm = 0x77, apply = 0x77;
        EXPECT_EQ(data->getPdConfigInfo(&dg, &span, &arm, &apply), c.status);
        EXPECT_EQ(dg, c.dg);
        EXPECT_EQ(span, c.span);
        EXPECT_EQ(arm, c.arm);
        EXPECT_EQ(apply, c.apply);
        VirtualDisk* vd = nullptr;
        EXPECT_EQ(pd->getPdVdConfig(&vd), c.vdStatus);
        if (c.vdStatus == 0) {
            EXPECT_NE(vd, nullptr);
        }
    }
}

TEST(PdDataCvfConfig, DedicatedDriveGroups)
{
    SimController sim(cfgMachine(false, 2));
    ASSERT_EQ(sim.manager()->refresh(), 0);
    PhysicalDevice* spare = sim.manager()->getPd(uint16_t(6));
    ASSERT_NE(spare, nullptr);
    ArrayList<uint8_t> groups;
    ASSERT_EQ(spare->getDedicatedDGList(&groups), 0);
    ASSERT_EQ(groups.getCount(), 2u);
    EXPECT_EQ(groups.get(0), 0); // arrays 0
    EXPECT_EQ(groups.get(1), 2); // array 3; group 1 is served by array 1 only
    ArrayList<uint8_t> none;
    ASSERT_EQ(sim.manager()->getPd(uint16_t(3))->getDedicatedDGList(&none), 0);
    EXPECT_EQ(none.getCount(), 0u);
}

// ---- texts derived from the drive

TEST(PdDataCvfTexts, WorldWideName)
{
    // Descriptors: a T10 vendor id (type 1), then a SCSI name string (type 8).
    struct Case {
        const char* name;
        const char* intf;
        std::string vpd;
        std::string expected;
    };
    std::string page = "0083001c" "0201" "0004" "41424344" "0308" "0010" "6e61612e" "35303030" "43304445" "30303031";
    const std::vector<Case> cases = {
        {"SAS name string without its first four characters", "SAS", page, "5000C0DE0001"},
        {"NVMe NAA", "NVMe", "0083000c" "0103" "0008" "5000c0de00000003", "5000C0DE00000003"},
        {"SATA from page bytes 8-15", "SATA", "0083000c" "0103" "0008" "0123456789abcdef", "0123456789ABCDEF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json d = drive(3, 2, "Onln", c.intf);
        d["vpd83"] = c.vpd;
        SimController sim(machineWith({{"drives", Json::array({d})}}));
        PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
        char text[64] = {};
        pd.getPdWWN(text, sizeof text);
        EXPECT_EQ(std::string(text), c.expected);
        char tiny[5] = {};
        pd.getPdWWN(tiny, sizeof tiny);
        EXPECT_EQ(std::string(tiny), c.expected.substr(0, 4));
    }
}

TEST(PdDataCvfTexts, NandVendorAndConnectorNames)
{
    SimController sim(machineWith({{"drives", Json::array({drive(3, 2, "Onln")})}}));
    PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
    const std::vector<std::tuple<std::string, bool, std::string>> nand = {
        {"QVSSD", false, "unchanged"}, {"QVSSD-", true, "unchanged"}, {"QVSSD-x1", true, "unchanged"},
        {"QV-G1", true, "Garnet Flash"}, {"QV-i1", true, "Ironleaf"}, {"QV-M", true, "Mistral Memory"},
        {"QV-s", true, "Saltmarsh"}, {"QV-T9", true, "Tidewater NAND"}};
    for (const auto& [model, found, vendor] : nand) {
        std::string v = "unchanged";
        EXPECT_EQ(pd.getPdNandVendor(&v, model), found) << model;
        EXPECT_EQ(v, vendor) << model;
    }

    struct Split {
        const char* name;
        int result, first, second;
    };
    for (const Split& s : std::vector<Split>{{"C0 x4", 0, 0, 4}, {"C0 & C1 x8", 1, -1, -1}, {"C4 x4", 1, -1, -1},
                                             {"", 1, -1, -1}, {"C12 x2", 0, 12, 2}}) {
        int a = 7, b = 7;
        EXPECT_EQ(pd.splitConnectorName(s.name, &a, &b), s.result) << s.name;
        EXPECT_EQ(a, s.first) << s.name;
        EXPECT_EQ(b, s.second) << s.name;
    }
    struct Join {
        const char *a, *b, *out;
    };
    for (const Join& j : std::vector<Join>{{"C1 x4", "C0 x4", "C0 x4 & C1 x4"},
                                           {"C0 x4", "C1 x4", "C0 x4 & C1 x4"},
                                           {"C1 & C2 x8", "C0 x2", "C0 x2 & C1 & C2 x8"},
                                           {"", "C3 x4", "C3 x4"},
                                           {"", "", "untouched"}}) {
        char out[PdDataCvf::kConnectorTextSize] = "untouched";
        EXPECT_EQ(pd.sortConName(j.a, j.b, out), 0);
        EXPECT_STREQ(out, j.out) << j.a << " / " << j.b;
    }
    // Long names never run past the joined text.
    std::string longName(PdDataCvf::kConnectorNameSize - 1, 'C');
    char out[PdDataCvf::kConnectorTextSize + 8];
    std::memset(out, 'z', sizeof out);
    pd.sortConName(longName.c_str(), longName.c_str(), out);
    EXPECT_EQ(std::strlen(out), PdDataCvf::kConnectorTextSize - 1);
    EXPECT_EQ(out[PdDataCvf::kConnectorTextSize], 'z');
}

TEST(PdDataCvfTexts, ConnectorNameNeedsMoreThanEightPhys)
{
    Json m = machineWith({{"drives", Json::array({drive(3, 2, "Onln")})},
                          {"info", {{"adpOpMoreThan8Phys", 0}, {"adpOp3MoreThan16Phys", 0}}}});
    m["controllers"][0]["drives"][0]["sasAddress"] = {"0x5000c0de00000003", "0x0"};
    SimController sim(m);
    PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
    char text[PdDataCvf::kConnectorTextSize] = "as given";
    EXPECT_EQ(pd.getPDConnectorName(text), 0);
    EXPECT_STREQ(text, "as given");
}

// ---- partition scan

std::string sector(std::vector<std::pair<size_t, std::string>> at)
{
    std::string s(1024, '0');
    for (const auto& [off, hex] : at)
        s.replace(2 * off, hex.size(), hex);
    return s;
}

TEST(PdDataCvfPartitions, MbrAndGpt)
{
    const std::string sig = "55aa";
    const std::string efi = "28732ac11ff8d211ba4b00a0c93ec93b";
    const std::string basic = "a2a0d0ebe5b9334487c068b6b72699c7";
    auto gptHeader = [](uint32_t entries) {
        char count[9];
        std::snprintf(count, sizeof count, "%02x%02x%02x%02x", entries & 0xFF, (entries >> 8) & 0xFF,
                      (entries >> 16) & 0xFF, entries >> 24);
        return sector({{0, "4546492050415254"}, {72, "0200000000000000"}, {80, count}});
    };
    auto entry = [](const std::string& guid, const std::string& first, const std::string& last) {
        return sector({{0, guid}, {32, first}, {40, last}});
    };
    struct Case {
        const char* name;
        Json sectors;
        int expected;
        size_t reads;
    };
    const std::vector<Case> cases = {
        {"empty disk", Json::object(), 0, 1},
        {"boot partition", {{"0", sector({{446, "80"}, {450, "07"}, {510, sig}})}}, 1, 1},
        {"user partition", {{"0", sector({{446, "00"}, {450, "83"}, {454, "00080000"}, {458, "00100000"}, {510, sig}})}},
         1, 1},
        {"partition beyond the coerced size", {{"0", sector({{450, "83"}, {454, "00000010"}, {458, "00100000"}, {510, sig}})}},
         0, 1},
        {"GPT with an EFI system partition",
         {{"0", sector({{450, "ee"}, {510, sig}})}, {"1", gptHeader(4)}, {"2", entry(efi, "0008000000000000", "ff0f000000000000")}},
         1, 3},
        {"GPT with a user partition",
         {{"0", sector({{450, "ee"}, {510, sig}})}, {"1", gptHeader(4)}, {"2", entry(basic, "0008000000000000", "ff0f000000000000")}},
         1, 3},
        {"GPT entries beyond the coerced size",
         {{"0", sector({{450, "ee"}, {510, sig}})}, {"1", gptHeader(4)}, {"2", entry(basic, "0000000001000000", "0000000002000000")}},
         0, 3},
        {"GPT without its header", {{"0", sector({{450, "ee"}, {510, sig}})}}, 0, 2},
        {"GPT with an absurd entry count", {{"0", sector({{450, "ee"}, {510, sig}})}, {"1", gptHeader(0xFFFFFFFFu)}}, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json d = drive(3, 2, "UGood");
        d["rawBlocks"] = 2000000;
        d["sectors"] = c.sectors;
        SimController sim(machineWith({{"drives", Json::array({d})}}));
        PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
        EXPECT_EQ(pd.scanPdPartitions(), c.expected);
        EXPECT_EQ(sim.linesWith("cdb=2800").size(), c.reads);
    }
    // A sector that cannot be read is taken to hold partitions.
    Json d = drive(3, 2, "UGood");
    d["faults"] = Json::array({{{"cdb", "0x28"}, {"status", 0x0C}}});
    SimController sim(machineWith({{"drives", Json::array({d})}}));
    PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
    EXPECT_EQ(pd.scanPdPartitions(), 1);
}

// ---- OEM checks

TEST(PdDataCvfOem, DrivesAndEnclosuresOfTheOem)
{
    {
        Json d = drive(3, 2, "Onln", "SAS");
        d["vendor"] = "QVNOEM01";
        SimController sim(machineWith({{"drives", Json::array({d})}}));
        PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
        uint8_t oem = 7;
        char fru[13] = {};
        EXPECT_EQ(pd.checkifOMBRELdrive(&oem, fru), 0);
        EXPECT_EQ(oem, 1);
        const auto sent = sim.linesWith("frame=4");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_NE(sent[0].find("target=3 cdb=12000000ff00 len=256"), std::string::npos);
    }
    {
        Json d = drive(3, 2, "Onln", "SAS");
        SimController sim(machineWith({{"drives", Json::array({d})}}));
        PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
        uint8_t oem = 7;
        char fru[13] = {};
        EXPECT_EQ(pd.checkifOMBRELdrive(&oem, fru), 0);
        EXPECT_EQ(oem, 0);
    }
    {
        Json d = drive(3, 2, "Onln", "SATA");
        d["product"] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234567QVNOEM";
        SimController sim(machineWith({{"drives", Json::array({d})}}));
        PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
        uint8_t oem = 7;
        char fru[13] = {};
        EXPECT_EQ(pd.checkifOMBRELdrive(&oem, fru), 0);
        EXPECT_EQ(oem, 1);
        EXPECT_EQ(std::string(fru, 8), "UVWXYZ01"); // model characters 20-27
    }
    {
        // Another enclosure: its serial from page 80h, within the 8-byte field.
        Json m = machineWith({{"drives", Json::array()},
                              {"enclosures", Json::array({{{"deviceId", 252}, {"serial", "ENCLSERIAL-123456"}}})}});
        SimController sim(m);
        PdDataCvf encl(sim.ctrl(), new PdIdCvf(1, 0xFF, 252, 252));
        uint8_t oem = 7, three[3] = {}, zoning[4] = {1, 1, 1, 1};
        char serial[9] = {}, fruPart[8] = {}, esm[6] = {};
        EXPECT_EQ(encl.checkifOMBRELEnclosure(&oem, serial, three, fruPart, esm, zoning), -1); // no record yet
        ASSERT_EQ(encl.getKrPdInfo(), 0);
        EXPECT_EQ(encl.checkifOMBRELEnclosure(&oem, serial, three, fruPart, esm, zoning), 0);
        EXPECT_EQ(oem, 0);
        EXPECT_EQ(std::string(serial), "ENCLSERI");
        EXPECT_EQ(zoning[0], 0);
    }
}

} // namespace
} // namespace quovarn::testing

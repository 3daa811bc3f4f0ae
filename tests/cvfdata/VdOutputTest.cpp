// Virtual-drive rows, details, the EPD row and the JBOD detail over the
// simulated firmware: the cell texts from the record bytes, the member
// order, the legends, and an operation's effect in the next refresh.

#include <gtest/gtest.h>

#include <algorithm>

#include "cvfdata/VdDataCvf.h"
#include "model/VirtualDisk.h"
#include "runtime/json/Elements.h"
#include "runtime/messages/Messages.h"
#include "tests/model/SimController.h"

namespace quovarn::testing {
namespace {

Json vdOn(const Json& extra)
{
    Json ld = {{"targetId", 1}, {"name", "data"}, {"raidLevel", 5}, {"drivesPerSpan", 3},
               {"spans", Json::array({{{"startBlock", 0}, {"blocks", 4000}, {"arrayRef", 0}}})}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        ld[it.key()] = it.value();
    return ld;
}

Json rowMachine(const Json& ldExtra, int oem = 0, const Json& members = Json::array({0, 1, 2}))
{
    return machineWith({{"oem", oem},
                        {"drives", Json::array({drive(0, 0, "Onln"), drive(1, 1, "Onln"), drive(2, 2, "Onln")})},
                        {"arrays", Json::array({{{"ref", 0}, {"blocksPerDrive", 4000}, {"members", members}}})},
                        {"lds", Json::array({vdOn(ldExtra)})}});
}

VirtualDisk* onlyVd(SimController& sim)
{
    EXPECT_EQ(sim.manager()->refresh(), 0);
    ArrayList<VirtualDisk*>* vds = nullptr;
    EXPECT_EQ(sim.manager()->getVdList(&vds), 0);
    return vds != nullptr && vds->getCount() > 0 ? vds->get(0) : nullptr;
}

std::vector<std::string> keys(const json::Object& o)
{
    std::vector<std::string> out;
    for (const auto& m : o)
        out.push_back(m.name);
    return out;
}

std::string str(const json::Object& o, const std::string& key)
{
    const json::Object& c = o;
    return static_cast<const json::String&>(c[key]).Value();
}

TEST(VdRows, CellsFromTheRecordBytes)
{
    struct Case {
        Json ld;
        int oem;
        const char *type, *state, *access, *cache;
    } cases[] = {
        {{{"currentCache", 0x61}}, 0, "RAID5", "Optl", "RW", "NRWBC"},
        {{{"currentCache", 0x15}}, 0, "RAID5", "Optl", "RW", "RAWBD"},
        {{{"currentCache", 0x15}}, 2, "RAID5", "Optl", "RW", "RFWBD"},
        {{{"currentCache", 0x0C}}, 0, "RAID5", "Optl", "RW", "RWTD"},
        {{{"currentCache", 0x08}}, 0, "RAID5", "Optl", "RW", "NRWTD"},
        {{{"currentCache", 0x0D}, {"state", 2}}, 0, "RAID5", "Dgrd", "RW", "RWBD"},
        {{{"currentAccessPolicy", 0x0F}}, 0, "RAID5", "Optl", "HD", "RWBD"},
        {{{"currentAccessPolicy", 0x0E}, {"state", 0}}, 0, "RAID5", "OfLn", "TRANS", "RWBD"},
        {{{"currentAccessPolicy", 0x02}, {"state", 1}}, 0, "RAID5", "Pdgd", "RO", "RWBD"},
        {{{"raidLevel", 0}}, 0, "RAID0", "Optl", "RW", "RWBD"},
    };
    for (const Case& c : cases) {
        SimController sim(rowMachine(c.ld, c.oem));
        VirtualDisk* vd = onlyVd(sim);
        ASSERT_NE(vd, nullptr);
        json::Object row;
        ASSERT_EQ(vd->getVdInfo(&row), 0) << c.ld.dump();
        EXPECT_EQ(keys(row), (std::vector<std::string>{"DG/VD", "TYPE", "State", "Access", "Consist", "Cache", "Cac",
                                                         "sCC", "Size", "Name"}));
        EXPECT_EQ(str(row, "DG/VD"), "0/1");
        EXPECT_EQ(str(row, "TYPE"), c.type) << c.ld.dump();
        EXPECT_EQ(str(row, "State"), c.state) << c.ld.dump();
        EXPECT_EQ(str(row, "Access"), c.access) << c.ld.dump();
        EXPECT_EQ(str(row, "Cache"), c.cache) << c.ld.dump();
        EXPECT_EQ(str(row, "Consist"), "Yes");
        EXPECT_EQ(str(row, "Cac"), "-");
        EXPECT_EQ(str(row, "Name"), "data");
    }
}

TEST(VdRows, SizeAndTheForeignTwin)
{
    SimController sim(rowMachine({{"consistent", false}}));
    VirtualDisk* vd = onlyVd(sim);
    ASSERT_NE(vd, nullptr);
    json::Object row, foreign;
    ASSERT_EQ(vd->getVdInfo(&row), 0);
    // RAID 5 over three drives of 4000 blocks: 8000 blocks, 4000 KiB.
    EXPECT_EQ(str(row, "Size"), "3.906 MB");
    EXPECT_EQ(str(row, "Consist"), "No");
    ASSERT_EQ(vd->getForeignVdInfo(&foreign), 0);
    EXPECT_EQ(keys(foreign).back(), "EPD");
    EXPECT_EQ(str(foreign, "EPD"), "N");
    // The row reads the LD information twice more before "Cache"; the foreign one does not.
    sim.clearTrace();
    json::Object again;
    ASSERT_EQ(vd->getVdInfo(&again), 0);
    EXPECT_EQ(sim.count("0x03020000"), 2u);
    sim.clearTrace();
    json::Object foreignAgain;
    ASSERT_EQ(vd->getForeignVdInfo(&foreignAgain), 0);
    EXPECT_EQ(sim.count("0x03020000"), 0u);
}

TEST(VdRows, LegendsUnderBothVocabularies)
{
    SimController sim(rowMachine(Json::object()));
    VirtualDisk* vd = onlyVd(sim);
    ASSERT_NE(vd, nullptr);
    Resource::getInstance()->setPersonality(0);
    EXPECT_EQ(vd->getVdTableLegend(0).substr(0, 47), "VD=Virtual Drive| DG=Drive Group|Rec=Recovery\nC");
    EXPECT_NE(vd->getVdTableLegend(2).find("FWB=Force WriteBack"), std::string::npos);
    EXPECT_NE(vd->getVdTableLegend(0).find("AWB=Always WriteBack"), std::string::npos);
    EXPECT_EQ(vd->getEpdTableLegend(1), "ID=EPD ID|EID=Enclosure Device ID|Slt=Slot No|DID=Device ID|Onln=Online\n"
                                        "Offln=Offline|Intf=Interface|Med=Media Type|SeSz=Sector Size\n");
    Resource::getInstance()->setPersonality(3);
    EXPECT_EQ(vd->getVdTableLegend(2).substr(0, 21), "DG=Arrays|VD=Virtual ");
    EXPECT_EQ(vd->getEpdTableLegend(0), "ID=JBOD ID|EID=Enclosure Device ID|Slt=Drive Bay No|DID=Device ID|Onln=Online\n"
                                        "Offln=Offline|Intf=Interface|Med=Media Type|SeSz=Sector Size\n");
    EXPECT_NE(vd->getEpdTableLegend(1).find("Drive Bay No|DID=Device ID|Onln=Online\nOffln-Offline|Intf-Interface|"),
              std::string::npos);
    Resource::getInstance()->setPersonality(0);
}

// A RAID 0 VD whose only drive is missing: no drive rows, one legend.
Json detailMachine(const Json& ldExtra, const Json& info = Json::object())
{
    Json ld = vdOn(ldExtra);
    ld["raidLevel"] = 0;
    ld["drivesPerSpan"] = 1;
    return machineWith({{"info", info},
                        {"drives", Json::array({drive(1, 1, "UGood")})},
                        {"arrays", Json::array({{{"ref", 0}, {"blocksPerDrive", 4000}, {"members", Json::array({{{"deviceId", 0xFFFF}}})}}})},
                        {"lds", Json::array({ld})}});
}

// The strip size from the virtual drive's stripe code: 0 is 512 bytes, n is
// 2^(n-1) KB up to the largest a 64-bit count of KB holds; a code beyond
// that (no firmware names one) reads "Unknown" instead of a shift past the
// width of the count.
TEST(VdDetail, StripSizeOfEveryStripeCode)
{
    const struct {
        unsigned code;
        const char* text;
    } cases[] = {{0, "512Bytes"}, {1, "1 KB"}, {7, "64 KB"}, {11, "1.000 MB"},
                 {64, nullptr}, {65, "Unknown"}, {200, "Unknown"}, {255, "Unknown"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        SimController sim(detailMachine({{"stripeCode", c.code}}));
        VirtualDisk* vd = onlyVd(sim);
        ASSERT_NE(vd, nullptr);
        json::Object out;
        ASSERT_EQ(vd->getVdDetldInfo(&out), 0);
        const json::Object& cout = out;
        const std::string text = str(cout["VD1 Properties"], "Strip Size");
        if (c.text != nullptr) {
            EXPECT_EQ(text, c.text);
        } else {
            // 2^63 KB, the largest: a size, never "Unknown".
            EXPECT_NE(text, "Unknown");
            EXPECT_NE(text.find("B"), std::string::npos) << text;
        }
    }
}

TEST(VdDetail, MembersInOrder)
{
    SimController sim(detailMachine({{"createdTime", 0x285D4F6Du}}));
    VirtualDisk* vd = onlyVd(sim);
    ASSERT_NE(vd, nullptr);
    json::Object out;
    ASSERT_EQ(vd->getVdDetldInfo(&out), 0);
    EXPECT_EQ(keys(out), (std::vector<std::string>{"/c255/v1", "Legacy Message", "PDs for VD 1", "VD1 Properties"}));
    const json::Object& cout = out;
    const json::Object& props = cout["VD1 Properties"];
    EXPECT_EQ(keys(props), (std::vector<std::string>{"Strip Size", "Number of Blocks", "Span Depth",
                                                       "Number of Drives Per Span", "Write Cache(initial setting)",
                                                       "Disk Cache Policy", "Encryption", "Data Protection",
                                                       "Active Operations", "Exposed to OS", "OS Drive Name",
                                                       "Creation Date", "Creation Time", "Emulation type",
                                                       "Is LD Ready for OS Requests", "SCSI NAA Id", "Unmap Enabled"}));
    EXPECT_EQ(str(props, "Strip Size"), "64 KB");
    EXPECT_EQ(str(props, "Active Operations"), "None");
    EXPECT_EQ(str(props, "Exposed to OS"), "Yes");
    const json::UNumber& blocks = props["Number of Blocks"];
    EXPECT_EQ(blocks.Value(), 4000u);
    EXPECT_EQ(blocks.Format(), 2);
    EXPECT_NE(str(props, "Creation Date"), "N/A");
    EXPECT_EQ(str(props, "Creation Time").size(), 11u); // hh:mm:ss AM
    EXPECT_EQ(str(props, "Write Cache(initial setting)"), "WriteBack");
    // The simulated controller supports PI; LD parameters byte 17 is 0.
    EXPECT_EQ(str(props, "Data Protection"), "Disabled");
    const std::string naa = str(props, "SCSI NAA Id");
    EXPECT_EQ(naa.size(), 32u);
    EXPECT_EQ(naa.find_first_not_of("0123456789abcdef"), std::string::npos) << naa;
    // No HA members on a controller with at most one HA node, and no GUID read.
    EXPECT_EQ(sim.count("0x03010200"), 0u);
}

TEST(VdDetail, ActiveOperations)
{
    struct Case {
        Json progress;
        int personality;
        const char* expected;
    } cases[] = {
        {{{"recon", {{"progress", 32768}}}}, 0, "Reconstruction (50%)"},
        {{{"recon", {{"progress", 32768}}}}, 3, "Transformation (50%)"},
        {{{"cc", {{"progress", 100}, {"paused", true}}}}, 0, "Consistency Check (paused)"},
        {{{"cc", {{"progress", 65535}}}}, 0, "Consistency Check (100%)"},
        {{{"fgi", {{"progress", 0}}}}, 0, "Initialization (0%)"},
        {{{"bgi", {{"progress", 6553}}}}, 0, "Background Initialization (9%)"},
        {{{"erase", {{"progress", 1}, {"paused", true}}}}, 0, "Erase (paused)"},
    };
    for (const Case& c : cases) {
        SimController sim(detailMachine({{"progress", c.progress}}));
        VirtualDisk* vd = onlyVd(sim);
        ASSERT_NE(vd, nullptr);
        Resource::getInstance()->setPersonality(c.personality);
        json::Object out;
        ASSERT_EQ(vd->getVdDetldInfo(&out), 0);
        const json::Object& cout = out;
        const json::Object& props = cout["VD1 Properties"];
        EXPECT_EQ(str(props, "Active Operations"), c.expected);
        if (c.personality == 3) {
            const std::vector<std::string> k = keys(props);
            EXPECT_NE(std::find(k.begin(), k.end(), "Data Integrity"), k.end());
            EXPECT_NE(std::find(k.begin(), k.end(), "Write Cache Status"), k.end());
        }
        Resource::getInstance()->setPersonality(0);
    }
}

// The properties of the detail of the only VD of the machine.
json::Object detailProperties(const Json& ldExtra, const Json& info = Json::object(), int personality = 0)
{
    SimController sim(detailMachine(ldExtra, info));
    VirtualDisk* vd = onlyVd(sim);
    json::Object props;
    if (vd == nullptr)
        return props;
    Resource::getInstance()->setPersonality(personality);
    json::Object out;
    EXPECT_EQ(vd->getVdDetldInfo(&out), 0);
    Resource::getInstance()->setPersonality(0);
    const json::Object& cout = out;
    if (cout.Find("VD1 Properties") != cout.End()) {
        const json::Object& found = cout["VD1 Properties"];
        props = found;
    }
    return props;
}

std::string member(const json::Object& o, const std::string& key)
{
    return o.Find(key) == o.End() ? std::string("<absent>") : str(o, key);
}

TEST(VdDetail, CacheBypassMembers)
{
    const Json capable = {{"adpOp3VdCacheBypass", 1}};
    const struct {
        unsigned byte28;
        const char *size, *mode;
    } cases[] = {
        {0x00, "Cachebypass-64k", "Cachebypass Intelligent"},
        {0x24, "Cachebypass-128k", "Cachebypass Standard"},
        {0x48, "Cachebypass-256k", "Cachebypass Enable Custom Mode 1"},
        {0x6C, "<absent>", "Cachebypass Enable Custom Mode 2"},
        {0x80, "Cachebypass-64k", "Cachebypass Enable Custom Mode 3"},
        {0xE8, "<absent>", "Cachebypass Disable"}, // mode 7: no size, whatever bits 2-4 hold
        {0xA4, "Cachebypass-128k", "<absent>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.byte28);
        const json::Object props = detailProperties({{"cacheBypass", c.byte28}}, capable);
        EXPECT_EQ(member(props, "Cachebypass size"), c.size);
        EXPECT_EQ(member(props, "Cachebypass Mode"), c.mode);
        std::vector<std::string> k = keys(props);
        const auto ready = std::find(k.begin(), k.end(), "Is LD Ready for OS Requests");
        ASSERT_NE(ready, k.end());
        EXPECT_EQ(*(ready - 1), c.mode != std::string("<absent>") ? "Cachebypass Mode" : "Cachebypass size");
    }
    // Without the capability, and on an SSD-cache related VD, neither member.
    json::Object props = detailProperties({{"cacheBypass", 0x24}}, {{"adpOp3VdCacheBypass", 0}});
    EXPECT_EQ(member(props, "Cachebypass size"), "<absent>");
    EXPECT_EQ(member(props, "Cachebypass Mode"), "<absent>");
    props = detailProperties({{"cacheBypass", 0x24}, {"sscType", 1}}, capable);
    EXPECT_EQ(member(props, "Cachebypass Mode"), "<absent>");
}

TEST(VdDetail, WriteCacheStatusUnderTheOemVocabularyAndEncryption)
{
    // D = the written cache policy (byte 20), C = the one in force (byte 23).
    const struct {
        unsigned d, c;
        const char* status;
    } cache[] = {{0x01, 0x00, "Temp-disabled"}, {0x01, 0x10, "Temp-disabled"}, {0x10, 0x01, "Enabled"},
                 {0x00, 0x10, "Enabled"},       {0x00, 0x00, "Disabled"},      {0x00, 0x02, "Disabled"}};
    for (const auto& w : cache) {
        SCOPED_TRACE(w.d * 256 + w.c);
        const Json ld = {{"defaultCache", w.d}, {"currentCache", w.c}};
        EXPECT_EQ(member(detailProperties(ld, Json::object(), 3), "Write Cache Status"), w.status);
        EXPECT_EQ(member(detailProperties(ld), "Write Cache Status"), "<absent>");
    }
    const struct {
        unsigned type;
        const char* text;
    } encryption[] = {{0, "None"}, {1, "FDE"}, {2, "Controller Based"}, {3, ""}};
    for (const auto& e : encryption)
        EXPECT_EQ(member(detailProperties({{"encryptionType", e.type}}), "Encryption"), e.text) << e.type;
}

TEST(VdDetail, SsdCacheVd)
{
    SimController sim(detailMachine({{"sscType", 1}, {"associations", {1, 2, 5}}}));
    VirtualDisk* vd = onlyVd(sim);
    ASSERT_NE(vd, nullptr);
    json::Object out;
    ASSERT_EQ(vd->getVdDetldInfo(&out), 0);
    const json::Object& cout = out;
    const json::Object& props = cout["VD1 Properties"];
    const std::vector<std::string> k = keys(props);
    EXPECT_EQ(std::find(k.begin(), k.end(), "Strip Size"), k.end());
    EXPECT_EQ(str(props, "Target ID of associated VDs"), "1,2,5");
    EXPECT_EQ(str(props, "Exposed to OS"), "No");
    const json::Array& rows = cout["/c255/v1"];
    const json::Object& row = rows[0];
    EXPECT_EQ(str(row, "TYPE"), "Cac0");
}

TEST(VdDetail, HaMembersAndGuid)
{
    Json m = detailMachine({{"guid", "05a1ffffffffffffffffffff0b0c0d0e0f1011121314ffff"}, {"peerAccessDenied", 1}},
                           {{"clusterPermitted", 2}});
    SimController sim(m);
    VirtualDisk* vd = onlyVd(sim);
    ASSERT_NE(vd, nullptr);
    json::Object out;
    ASSERT_EQ(vd->getVdDetldInfo(&out), 0);
    const json::Object& cout = out;
    const json::Object& props = cout["VD1 Properties"];
    EXPECT_EQ(str(props, "Host Access Policy"), "Shared");
    EXPECT_EQ(str(props, "Peer Has Access"), "NO");
    EXPECT_EQ(str(props, "VD GUID"), "05a10b0c0d0e0f1011121314");
    auto reqs = sim.requests("0x03010200");
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(SimController::length(reqs[0]), 40u);
    EXPECT_EQ(SimController::length(reqs[1]), 40u);
}

TEST(VdDetail, AppliedOperationsShowInTheNextRefresh)
{
    Json m = detailMachine(Json::object());
    SimController sim(m);
    VirtualDisk* vd = onlyVd(sim);
    ASSERT_NE(vd, nullptr);
    ASSERT_EQ(vd->hideVd(), 0);
    ASSERT_EQ(vd->startFullInit(), 0);
    vd = onlyVd(sim);
    ASSERT_NE(vd, nullptr);
    json::Object out;
    ASSERT_EQ(vd->getVdDetldInfo(&out), 0);
    const json::Object& cout = out;
    const json::Array& rows = cout["/c255/v1"];
    const json::Object& row = rows[0];
    EXPECT_EQ(str(row, "Access"), "HD");
    const json::Object& props = cout["VD1 Properties"];
    EXPECT_EQ(str(props, "Active Operations"), "Initialization (0%)");
    EXPECT_EQ(str(props, "Exposed to OS"), "No");
    ASSERT_EQ(vd->unHideVd(), 0);
    vd = onlyVd(sim);
    json::Object row2;
    ASSERT_EQ(vd->getVdInfo(&row2), 0);
    EXPECT_EQ(str(row2, "Access"), "RW");
}

TEST(VdJbod, KeysAndTheVolumeSize)
{
    Json d = drive(3, 3, "Onln");
    d["blockSize"] = 4096;
    Json m = machineWith({{"drives", Json::array({d})},
                          {"arrays", Json::array({{{"ref", 0}, {"blocksPerDrive", 1000}, {"members", {3}}}})},
                          {"lds", Json::array({{{"targetId", 4}, {"name", "jb"}, {"raidLevel", 0}, {"drivesPerSpan", 1},
                                                {"ldFlags", 0x04},
                                                {"spans", Json::array({{{"startBlock", 0}, {"blocks", 1000}, {"arrayRef", 0}}})}}})}});
    SimController sim(m);
    VirtualDisk* vd = onlyVd(sim);
    ASSERT_NE(vd, nullptr);
    ASSERT_EQ(vd->isVolumeEPD(), 1);
    json::Object out;
    ASSERT_EQ(vd->getJbodDetldInfo(&out), 0);
    EXPECT_EQ(keys(out), (std::vector<std::string>{"JBOD /c255/e252/s3", "Legacy Message", "JBOD /c255/e252/s3 Properties"}));
    const json::Object& cout = out;
    EXPECT_EQ(static_cast<const json::String&>(cout["Legacy Message"]).Value().substr(0, 10), "ID=JBOD ID");
    const json::Array& rows = cout["JBOD /c255/e252/s3"];
    const json::Object& row = rows[0];
    EXPECT_EQ(keys(row), (std::vector<std::string>{"ID", "EID:Slt", "DID", "State", "Intf", "Med", "Size", "SeSz",
                                                     "Model", "Vendor", "Port"}));
    // 1000 blocks of 4096 bytes: 4000 KiB.
    EXPECT_EQ(str(row, "Size"), "3.906 MB");
    const json::Object& props = cout["JBOD /c255/e252/s3 Properties"];
    EXPECT_EQ(keys(props), (std::vector<std::string>{"JBOD Name", "Encryption", "OS Drive Name"}));
    EXPECT_EQ(str(props, "JBOD Name"), "jb");
    EXPECT_EQ(str(props, "Encryption"), "None");
}

} // namespace
} // namespace quovarn::testing

namespace quovarn::testing {
namespace {

// VD 1 in the SSD-caching list; VD 2 an SSD-cache VD with write back.
Json cachedMachine(int currentSscSize)
{
    Json m = rowMachine(Json::object());
    Json& c = m["controllers"][0];
    c["info"] = {{"maxConfigurableSscSize", 100}, {"currentSscSize", currentSscSize}};
    c["lds"][0]["associations"] = {1};
    c["drives"].push_back(drive(5, 5, "Onln", "SAS", "SSD"));
    c["arrays"].push_back({{"ref", 1}, {"blocksPerDrive", 1000}, {"members", {5}}});
    c["lds"].push_back({{"targetId", 2}, {"raidLevel", 0}, {"drivesPerSpan", 1}, {"sscType", 1}, {"currentCache", 0x05},
                        {"spans", Json::array({{{"startBlock", 0}, {"blocks", 1000}, {"arrayRef", 1}}})}});
    return m;
}

TEST(VdRows, SsdCacheColumn)
{
    for (int size : {0, 50}) {
        SimController sim(cachedMachine(size));
        VirtualDisk* vd = onlyVd(sim);
        ASSERT_NE(vd, nullptr);
        json::Object row, foreign;
        ASSERT_EQ(vd->getVdInfo(&row), 0);
        EXPECT_EQ(str(row, "Cac"), size == 0 ? "-" : "RW");
        // The foreign row shows the cache details without the size test.
        ASSERT_EQ(vd->getForeignVdInfo(&foreign), 0);
        EXPECT_EQ(str(foreign, "Cac"), "RW");
    }
}

TEST(VdRows, AnEpdGroupTakesNoNumber)
{
    Json drives = Json::array(), arrays = Json::array(), lds = Json::array();
    for (int i = 0; i < 3; ++i) {
        drives.push_back(drive(i, i, "Onln"));
        arrays.push_back({{"ref", i}, {"blocksPerDrive", 1000}, {"members", {i}}});
        lds.push_back({{"targetId", 10 + i}, {"raidLevel", 0}, {"drivesPerSpan", 1}, {"ldFlags", i == 1 ? 0x04 : 0},
                       {"spans", Json::array({{{"startBlock", 0}, {"blocks", 1000}, {"arrayRef", i}}})}});
    }
    SimController sim(machineWith({{"drives", drives}, {"arrays", arrays}, {"lds", lds}}));
    ASSERT_EQ(sim.manager()->refresh(), 0);
    ArrayList<VirtualDisk*>* vds = nullptr;
    ASSERT_EQ(sim.manager()->getVdList(&vds), 0);
    ASSERT_EQ(vds->getCount(), 3);
    json::Object first, third;
    ASSERT_EQ(vds->get(0)->getVdInfo(&first), 0);
    ASSERT_EQ(vds->get(2)->getVdInfo(&third), 0);
    EXPECT_EQ(str(first, "DG/VD"), "0/10");
    EXPECT_EQ(str(third, "DG/VD"), "1/12");
}

TEST(VdRows, EmptyVdElement)
{
    SimController sim(rowMachine(Json::object()));
    ASSERT_EQ(sim.manager()->refresh(), 0);
    VirtualDisk* vd = nullptr;
    ASSERT_EQ(sim.manager()->getEmptyVd(&vd, 5, 7, 0x05, 0x01, 0), 0);
    ASSERT_NE(vd, nullptr);
    auto* id = dynamic_cast<VdIdCvf*>(vd->getId());
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->getFullTargetId(), 255);
    EXPECT_EQ(id->getSeqNum(), 0xFFFF);
    uint8_t prl = 0;
    ASSERT_EQ(vd->getPrl(&prl), 0);
    EXPECT_EQ(prl, 5);
    delete vd;
}

} // namespace
} // namespace quovarn::testing

// The detailed drive output built from drive records and drive answers of
// the simulator: section names, key order, the rules of every row, and the
// requests it sends.

#include <gtest/gtest.h>

#include "cvfdata/PdDataCvf.h"
#include "model/PhysicalDevice.h"
#include "runtime/support/RunFlags.h"
#include "tests/cvfdata/JsonView.h"
#include "tests/model/SimController.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "transport/controller/Controller.h"

namespace quovarn::testing {
namespace {

using Keys = std::vector<std::string>;

PhysicalDevice* driveOf(SimController& sim, uint16_t id)
{
    RaidManager* rm = sim.manager();
    if (rm == nullptr)
        return nullptr;
    PhysicalDevice* pd = rm->getPd(id);
    if (pd == nullptr && rm->refresh() == 0)
        pd = rm->getPd(id);
    return pd;
}

// Controller 0 of the run.
struct Numbered {
    explicit Numbered(SimController& sim) { sim.ctrl()->getControllerId()->setCtrlNum(0); }
};

json::Object detailObject(SimController& sim, uint16_t id)
{
    Numbered n(sim);
    json::Object out;
    PhysicalDevice* pd = driveOf(sim, id);
    EXPECT_NE(pd, nullptr);
    if (pd != nullptr)
        EXPECT_EQ(pd->PdInfoDetail(out), 0);
    return out;
}

Ordered detailOf(SimController& sim, uint16_t id) { return view(detailObject(sim, id)); }

Keys keysOf(const Ordered& o)
{
    Keys keys;
    for (auto it = o.begin(); it != o.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

// Every trace line of the requests sent while it lives (pass-through
// frames included).
class OwnTrace {
public:
    OwnTrace() { sim::Simulator::instance().traceTo(dir_.file("trace")); }
    std::vector<std::string> lines() const { return test::splitLines(dir_.read("trace")); }
    size_t count(const std::string& text) const
    {
        size_t n = 0;
        for (const auto& l : lines())
            n += l.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

private:
    test::TempDir dir_;
};

struct OemGuard {
    OemGuard() { oemWording = true; }
    ~OemGuard() { oemWording = false; }
};

// The sections of drive 252:slot.
struct Sections {
    Ordered all, state, attributes, policies;
    explicit Sections(const Ordered& out, int slot, bool enclosure = true)
    {
        const std::string base = enclosure ? "Drive /c0/e252/s" + std::to_string(slot) : "Drive /c0/s" + std::to_string(slot);
        all = out.value(base + " - Detailed Information", Ordered::object());
        state = all.value(base + " State", Ordered::object());
        attributes = all.value(base + " Device attributes", Ordered::object());
        policies = all.value(base + " Policies/Settings", Ordered::object());
    }
};

Json sasDrive(int id, int slot, const Json& extra = Json::object())
{
    Json d = drive(id, slot, "UGood");
    d["product"] = "SIMDISK";
    d["serial"] = "SAS0001";
    d["coercedBlocks"] = 1000000;
    for (auto it = extra.begin(); it != extra.end(); ++it)
        d[it.key()] = it.value();
    return d;
}

const Keys kStateKeys = {"Shield Counter", "Media Error Count", "Other Error Count", "Drive Temperature",
                         "Predictive Failure Count", "S.M.A.R.T alert flagged by drive"};
const Keys kPolicyHead = {"Enclosure position", "Connected Port Number", "Sequence Number", "Commissioned Spare",
                          "Emergency Spare", "Last Predictive Failure Event Sequence Number",
                          "Successful diagnostics completion on", "FDE Type", "SED Capable", "SED Enabled", "Secured",
                          "Cryptographic Erase Capable", "Sanitize Support", "Locked", "Needs EKM Attention",
                          "PI Eligible", "Drive is formatted for PI", "PI type", "Number of bytes of user data in LBA",
                          "Certified", "Wide Port Capable", "Unmap capable", "Unmap capable for LDs", "Multipath",
                          "Port Information"};

TEST(PdDataCvfDetail, FrameAndKeyOrderOfASasDrive)
{
    SimController sim(machineWith({{"drives", Json::array({sasDrive(3, 4, {{"temperature", 35}})})}}));
    const Ordered out = detailOf(sim, 3);
    EXPECT_EQ(keysOf(out), (Keys{"Drive /c0/e252/s4", "Legacy Message", "Drive /c0/e252/s4 - Detailed Information"}));
    EXPECT_EQ(out["Drive /c0/e252/s4"].size(), 1u);
    EXPECT_EQ(out["Drive /c0/e252/s4"][0]["EID:Slt"], "252:4");
    EXPECT_EQ(out["Legacy Message"].get<std::string>().substr(0, 20), "EID=Enclosure Device");
    const Sections s(out, 4);
    EXPECT_EQ(keysOf(s.all), (Keys{"Drive /c0/e252/s4 State", "Drive /c0/e252/s4 Device attributes",
                                   "Drive /c0/e252/s4 Policies/Settings", "Inquiry Data"}));
    EXPECT_EQ(keysOf(s.state), kStateKeys);
    EXPECT_EQ(s.state["Drive Temperature"], " 35C (95.00 F)");
    EXPECT_EQ(keysOf(s.attributes),
              (Keys{"SN", "Manufacturer Id", "Model Number", "NAND Vendor", "WWN", "Firmware Revision",
                    "Firmware Release Number", "Raw size", "Coerced size", "Non Coerced size", "Device Speed",
                    "Link Speed", "Write Cache", "Logical Sector Size", "Physical Sector Size", "Connector Name"}));
    EXPECT_EQ(s.attributes["SN"], "SAS0001");
    EXPECT_EQ(s.attributes["Manufacturer Id"], "QVNSIM  ");
    EXPECT_EQ(s.attributes["Model Number"], "SIMDISK         ");
    EXPECT_EQ(s.attributes["Firmware Revision"], "0001");
    EXPECT_EQ(s.attributes["Raw size"], "976.562 MB [0x1e8480 Sectors]");
    EXPECT_EQ(s.attributes["Coerced size"], "488.281 MB [0xf4240 Sectors]");
    EXPECT_EQ(keysOf(s.policies), kPolicyHead);
    EXPECT_EQ(s.policies["Port Information"].dump(),
              Ordered::array({{{"Port", 0}, {"Status", "Active"}, {"Linkspeed", "Unknown"}, {"SAS address", "0x0"}}})
                  .dump());
}

TEST(PdDataCvfDetail, ReadFailureLeavesTheOutputUnchanged)
{
    SimController sim(machineWith({{"drives", Json::array({sasDrive(3, 4)})}}));
    Numbered n(sim);
    PdDataCvf lost(sim.ctrl(), new PdIdCvf(1, 9, 40, 252));
    json::Object out;
    out["Before"] = json::String("kept");
    EXPECT_EQ(lost.PdInfoDetail(out), 0x0C);
    EXPECT_EQ(view(out).dump(), Ordered({{"Before", "kept"}}).dump());
}

TEST(PdDataCvfDetail, DriveWithoutEnclosureUsesTheShortNames)
{
    SimController sim(machineWith({{"drives", Json::array({sasDrive(3, 5, {{"enclosure", 65535}})})}}));
    const Ordered out = detailOf(sim, 3);
    EXPECT_EQ(keysOf(out), (Keys{"Drive /c0/s5", "Legacy Message", "Drive /c0/s5 - Detailed Information"}));
    EXPECT_EQ(keysOf(Sections(out, 5, false).all), (Keys{"Drive /c0/s5 State", "Drive /c0/s5 Device attributes",
                                                         "Drive /c0/s5 Policies/Settings", "Inquiry Data"}));
    EXPECT_EQ(out["Drive /c0/s5"][0]["EID:Slt"], " :5");
}

TEST(PdDataCvfDetail, SataDrive)
{
    Json sata = sasDrive(3, 4, {{"interface", "SATA"}, {"media", "SSD"}, {"product", "SIMSSD 2"}, {"serial", "SATA0001"},
                                {"revision", "FW12"}, {"ncqEnabled", 1}});
    SimController sim(machineWith({{"drives", Json::array({sata})}}));
    const Sections s(detailOf(sim, 3), 4);
    EXPECT_EQ(keysOf(s.attributes),
              (Keys{"SN", "Manufacturer Id", "Model Number", "NAND Vendor", "WWN", "Firmware Revision", "Raw size",
                    "Coerced size", "Non Coerced size", "Device Speed", "Link Speed", "NCQ setting", "Write Cache",
                    "Logical Sector Size", "Physical Sector Size", "Connector Name"}));
    EXPECT_EQ(s.attributes["SN"], "SATA0001"); // the unit serial page
    EXPECT_EQ(s.attributes["Model Number"], "SIMSSD 2");
    EXPECT_EQ(s.attributes["Firmware Revision"], "FW12    ");
    EXPECT_EQ(s.attributes["NCQ setting"], "Enabled");
    // The IDENTIFY data: 128 bytes, the serial words byte-swapped.
    const std::string dump = s.all["Inquiry Data"];
    EXPECT_EQ(dump.size(), 384u);
    EXPECT_EQ(dump.substr(0, 6), "40 00 ");
    EXPECT_EQ(dump.substr(20 * 3, 12), "41 53 41 54 "); // "SATA" as stored in IDENTIFY words
}

TEST(PdDataCvfDetail, SataSerialWithoutTheUnitSerialPage)
{
    Json sata = sasDrive(3, 4, {{"interface", "SATA"}, {"serial", "SATA0001"}});
    sata["faults"] = Json::array({{{"cdb", 0x12}}}); // no INQUIRY answers at all
    SimController sim(machineWith({{"drives", Json::array({sata})}}));
    EXPECT_EQ(Sections(detailOf(sim, 3), 4).attributes["SN"], "SATA0001            ");
}

TEST(PdDataCvfDetail, NvmeDrive)
{
    Json nvme = sasDrive(3, 4, {{"interface", "NVMe"}, {"media", "SSD"}, {"product", "SIMNVME 4"}, {"serial", "NV01"},
                                {"laneWidth", 3}, {"sasAddress", {"0x5000c50000000011", "0x0"}}});
    Json m = machineWith({{"drives", Json::array({nvme})}, {"info", {{"adpOp5NvmeWidth", 1}}}});
    SimController sim(m);
    const Sections s(detailOf(sim, 3), 4);
    EXPECT_EQ(keysOf(s.attributes),
              (Keys{"SN", "Manufacturer Id", "Model", "NAND Vendor", "WWN", "Firmware Revision", "Raw size",
                    "Coerced size", "Non Coerced size", "Device Speed", "Link Speed", "Write Cache",
                    "Logical Sector Size", "Physical Sector Size", "Connector Name", "Max lane width"}));
    EXPECT_EQ(s.attributes["SN"], "NV01                ");
    EXPECT_EQ(s.attributes["Model"], "SIMNVME 4" + std::string(31, ' '));
    EXPECT_EQ(s.attributes["Firmware Revision"], "0001    ");
    EXPECT_EQ(s.attributes["Max lane width"], "4");
    EXPECT_EQ(s.policies["Port Information"][0].dump(),
              Ordered({{"Port", 0}, {"Status", "Active"}, {"Linkspeed", "Unknown"}, {"WWID", "0x5000c50000000011"}})
                  .dump());
}

TEST(PdDataCvfDetail, TapeDevice)
{
    Json tape = sasDrive(3, 4, {{"deviceType", 1}, {"product", "SIMTAPE"}, {"serial", "  TP01  "}, {"linkSpeed", 0x82},
                                {"state", 0x18}, {"sasAddress", {"0x5000c50000000011", "0x0"}}});
    SimController sim(machineWith({{"drives", Json::array({tape})}}));
    const Ordered out = detailOf(sim, 3);
    EXPECT_EQ(keysOf(out), (Keys{"Tape Drive /c0/e252/s4"}));
    const Ordered t = out["Tape Drive /c0/e252/s4"];
    EXPECT_EQ(keysOf(t), (Keys{"Device Id", "Slot No", "SCSI Device Type", "SAS address", "Interface Type", "Link Speed",
                               "Manufacturer Id", "Model Number", "SN", "Firmware Revision", "State", "Inquiry Data"}));
    EXPECT_EQ(t["Device Id"], 3);
    EXPECT_EQ(t["Slot No"], 4);
    EXPECT_EQ(t["SCSI Device Type"], "Tape");
    EXPECT_EQ(t["SAS address"], "0x5000c50000000011");
    EXPECT_EQ(t["Interface Type"], "SAS");
    EXPECT_EQ(t["Link Speed"], "Unknown");
    EXPECT_EQ(t["Model Number"], "SIMTAPE         ");
    EXPECT_EQ(t["SN"], "TP01");
    EXPECT_EQ(t["Firmware Revision"], "0001");
    EXPECT_EQ(t["State"], "-");
}

TEST(PdDataCvfDetail, InquiryDumpInTextAndJson)
{
    Json sas = sasDrive(3, 4);
    Json failing = sasDrive(5, 5);
    failing["faults"] = Json::array({{{"cdb", 0x12}}});
    SimController sim(machineWith({{"drives", Json::array({sas, failing})}}));
    json::Object out;
    {
        OwnTrace trace;
        out = detailObject(sim, 3);
        // A fresh standard INQUIRY of 256 bytes to target 3; the first 128 are shown.
        // (The OEM-drive check sends the same INQUIRY of its own.)
        EXPECT_GE(trace.count("target=3 cdb=12000000ff00 len=256"), 1u);
    }
    const std::string text = printedAs(out, OUTPUT_TEXT);
    const std::string head = "Inquiry Data = \n";
    const size_t at = text.find(head);
    ASSERT_NE(at, std::string::npos) << text;
    size_t pos = at + head.size();
    for (int line = 0; line < 8; ++line) {
        const size_t end = text.find('\n', pos);
        ASSERT_NE(end, std::string::npos);
        EXPECT_EQ(end - pos, 48u) << line;
        pos = end + 1;
    }
    EXPECT_EQ(text.substr(at + head.size(), 48), "00 00 06 02 5b 00 00 02 51 56 4e 53 49 4d 20 20 ");
    const Ordered parsed = Ordered::parse(printedAs(out, OUTPUT_JSON));
    const std::string dump =
        parsed["Controllers"][0]["Drive /c0/e252/s4 - Detailed Information"]["Inquiry Data"].get<std::string>();
    EXPECT_EQ(dump.size(), 384u);
    // The record's own 96 bytes when the drive does not answer.
    const Sections s(detailOf(sim, 5), 5);
    EXPECT_EQ(s.all["Inquiry Data"].get<std::string>().size(), 288u);
}

} // namespace
} // namespace quovarn::testing

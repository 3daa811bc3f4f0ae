// The drive table row, its legend and the detailed drive display of an HBA
// against the simulated IT and IR3 HBAs.

#include "tests/hba_utils/UtilsFixture.h"

#include <algorithm>
#include <functional>

#include <nlohmann/json.hpp>

#include "runtime/json/Elements.h"

namespace quovarn::hbatest {
namespace pd_display_test {

using Ordered = nlohmann::ordered_json;

// The document as an ordered JSON value (a repeated key keeps its first place).
class View : public json::ConstVisitor {
public:
    // Holds the result of the last Visit. Containers use a fresh View for every child, so a nested
    // value cannot overwrite its parent's.
    Ordered value;
    void Visit(const json::Array& array) override
    {
        // Starting from an explicit array makes an empty one come out as [] and not as null.
        value = Ordered::array();
        for (auto it = array.Begin(); it != array.End(); ++it) {
            View v;
            (*it).Accept(v);
            value.push_back(v.value);
        }
    }
    void Visit(const json::Object& object) override
    {
        // An object without members must dump as {}, which several tests compare against; a value
        // never assigned would dump as null.
        value = Ordered::object();
        for (auto it = object.Begin(); it != object.End(); ++it) {
            View v;
            (*it).element.Accept(v);
            value[(*it).name] = v.value;
        }
    }
    // The leaves keep their own type, so a number prints as 3 and a text as "3". The expected rows
    // depend on that difference, for instance between "DID" and "EID".
    void Visit(const json::TrivialType_T<long>& n) override { value = n.Value(); }
    void Visit(const json::TrivialType_T<unsigned long long>& n) override { value = n.Value(); }
    void Visit(const json::TrivialType_T<std::string>& t) override { value = t.Value(); }
    void Visit(const json::TrivialType_T<bool>& b) override { value = b.Value(); }
    void Visit(const json::Null&) override { value = nullptr; }
};
inline Ordered view(const json::Object& o)
{
    // The result is returned by value and does not refer to the source object, so helpers may
    // convert a local document and return the view.
    View v;
    v.Visit(o);
    return v.value;
}

constexpr std::uint64_t k4kDisk = 0x5000c50000000d01;
constexpr std::uint64_t kSata = 0x5000c50000000d02;
constexpr std::uint64_t kSep = 0x5000c50000000d03;
constexpr std::uint64_t kHdd = 0x5000c50000000d04;
constexpr std::uint64_t kTape = 0x5000c50000000d05;
constexpr std::uint64_t k520Disk = 0x5000c50000000d06;
constexpr std::uint64_t kBoxSep = 0x5000c50000000d07;
constexpr std::uint64_t kLoose = 0x5000c50000000d08;
// The leading zero digits matter: the WWN is expected with them, as 0011223344556601, while the
// SAS address is expected as 0x11223344556601.
constexpr std::uint64_t kNvme = 0x0011223344556601;
constexpr std::uint64_t k4kPath1 = 0x5000c50000000e01; // the second port of the 4 KB-sector disk

inline Json pdDrive(const char* product, std::uint64_t blocks)
{
    // The names are shorter than their INQUIRY fields, so the display shows them padded: "QVNSIM"
    // to 8 characters and "SIM4K" to 16.
    return {{"vendor", "QVNSIM"}, {"product", product}, {"revision", "0002"}, {"rawBlocks", blocks}};
}

// SES content of an enclosure: its slots, two supplies, three fans, a sensor.
inline Json pdSes(unsigned slots)
{
    return Json{{"types", Json::array({Json{{"type", 1}, {"count", slots}}, Json{{"type", 2}, {"count", 2}},
                                       Json{{"type", 3}, {"count", 3}}, Json{{"type", 4}, {"count", 1}}})}};
}

// The IT HBA: enclosure 1 (its SEP device id 2) with a SAS HDD in slot 3,
// a 4 KB-sector disk, a SATA SSD, a tape and a 520-byte-sector disk;
// enclosure 2 whose SEP answers as a disk; a disk in no enclosure; an NVMe
// drive at 16 GT/s. The IR3 HBA: the same HDD.
inline Json pdMachine()
{
    Json m = sim::testing::hbaMachine();
    Json& h = m["hbas"][0];
    h["sasPhys"] = Json::array();
    // The place in this list is the PHY number, and the device IDs expected below follow it: the 4
    // KB disk is 0, the SEP 2 and the HDD 3. Reordering the list changes the expected rows. The
    // second port comes last and gets no ID of its own, so the NVMe drive is 8.
    for (std::uint64_t a : {k4kDisk, kSata, kSep, kHdd, kTape, k520Disk, kBoxSep, kLoose, k4kPath1})
        h["sasPhys"].push_back({{"attached", sasText(a)}, {"attachedPhy", 0}});
    h["enclosures"] = Json::array({{{"handle", 1}, {"logicalId", "0x5000c50000000dcf"}, {"numSlots", 8},
                                     {"sep", sasText(kSep)}, {"managementType", 1}, {"ses", pdSes(8)}},
                                    {{"handle", 2}, {"logicalId", "0x5000c50000000dce"}, {"numSlots", 4},
                                     {"sep", sasText(kBoxSep)}, {"managementType", 1}, {"ses", pdSes(4)}}});
    // One block more than a round million: the display counts 1000000 sectors (0xf4240), and
    // 512,000,000 bytes are 488.281 MB in units of 1024 * 1024.
    Json hdd = pdDrive("SIMSAS HDD", 1000001);
    hdd["serial"] = "QVS00001";
    hdd["nameString"] = "naa.5000C50000000D04";
    Json fourK = pdDrive("SIM4K", 1000001);
    fourK["blockSize"] = 4096;
    Json odd = pdDrive("SIM520", 1000001);
    odd["blockSize"] = 520;
    Json sata = {{"product", "SIMSATA SSD"}, {"serial", "QVA00001"}, {"media", "SSD"}, {"rawBlocks", 2000001}};
    // No blocks means no size, so the row of the tape shows "-" for both size and sector size.
    Json tape = pdDrive("SIMTAPE", 0);
    tape["deviceType"] = 1;
    tape["serial"] = "QVT00001";
    Json boxSep = pdDrive("SimBox SEP", 0);
    // Type 0 makes this enclosure processor answer as a disk. That gives it a row with the "EID"
    // key, while the other SEP, of type 13, gets none.
    boxSep["deviceType"] = 0;
    // The second port of the 4 KB disk names the first one through sameDeviceAs. The library then
    // reports one drive with two paths instead of two drives.
    h["sasDevices"] = Json::array({
        {{"sasAddress", sasText(k4kDisk)}, {"deviceInfo", "0x401"}, {"enclosure", 1}, {"slot", 4}, {"drive", fourK}},
        {{"sasAddress", sasText(kSata)}, {"deviceInfo", "0x81"}, {"enclosure", 1}, {"slot", 5}, {"drive", sata}},
        {{"sasAddress", sasText(kSep)}, {"deviceInfo", "0x4401"}, {"enclosure", 1}, {"slot", 7},
         {"drive", {{"vendor", "QVNSIM"}, {"product", "SimBay SEP"}, {"deviceType", 13}}}},
        {{"sasAddress", sasText(kHdd)}, {"deviceInfo", "0x401"}, {"enclosure", 1}, {"slot", 3}, {"drive", hdd}},
        {{"sasAddress", sasText(kTape)}, {"deviceInfo", "0x401"}, {"enclosure", 1}, {"slot", 6}, {"drive", tape}},
        {{"sasAddress", sasText(k520Disk)}, {"deviceInfo", "0x401"}, {"enclosure", 1}, {"slot", 2}, {"drive", odd}},
        {{"sasAddress", sasText(kBoxSep)}, {"deviceInfo", "0x4401"}, {"enclosure", 2}, {"slot", 0}, {"drive", boxSep}},
        {{"sasAddress", sasText(k4kPath1)}, {"deviceInfo", "0x401"}, {"enclosure", 1}, {"slot", 4},
         {"sameDeviceAs", sasText(k4kDisk)}},
        {{"sasAddress", sasText(kLoose)}, {"deviceInfo", "0x401"}, {"enclosure", 2}, {"slot", 2}, {"drive", pdDrive("SIMLOOSE", 2001)}},
    });
    // The HBA needs PCIe lanes for the NVMe drive below to attach to.
    h["lanes"] = 4;
    h["pcieLanes"] = Json::array({{{"attached", "0x0011223344556601"}}});
    h["pcieDevices"] = Json::array({{{"wwid", "0x0011223344556601"}, {"deviceType", 3},
                                     {"fields", {{"NegotiatedLinkRate", 5}, {"SupportedLinkRates", 8}, {"EnclosureHandle", 2}, {"Slot", 1}}},
                                     {"drive", {{"product", "SIMNVME"}, {"serial", "QVN00001"}, {"rawBlocks", 4001}}}}});
    Json& r = m["hbas"][1];
    // On this HBA the HDD is on PHY 0 and the SEP on PHY 1, so the IDs differ from those on the IT
    // HBA. The IR3 tests therefore do not expect a fixed enclosure ID.
    r["sasPhys"] = Json::array({{{"attached", sasText(kHdd)}, {"attachedPhy", 0}}});
    r["sasPhys"].push_back({{"attached", sasText(kSep)}, {"attachedPhy", 0}});
    r["enclosures"] = Json::array({{{"handle", 1}, {"logicalId", "0x5000c50000000dcd"}, {"numSlots", 8},
                                     {"sep", sasText(kSep)}, {"managementType", 1}, {"ses", pdSes(8)}}});
    r["sasDevices"] = Json::array({
        {{"sasAddress", sasText(kHdd)}, {"deviceInfo", "0x401"}, {"enclosure", 1}, {"slot", 3}, {"drive", hdd}},
        {{"sasAddress", sasText(kSep)}, {"deviceInfo", "0x4401"}, {"enclosure", 1}, {"slot", 7},
         {"drive", {{"vendor", "QVNSIM"}, {"product", "SimBay SEP"}, {"deviceType", 13}}}},
    });
    return m;
}

// Byte offsets of the drive record and the controller information the
// tests change (laid out here, not through the records' structs).
constexpr std::size_t kRecFwState = 184;
constexpr std::size_t kRecDdf = 188;
// The interface code is in the upper four bits, so writing 0x80 selects interface 8.
constexpr std::size_t kRecInterface = 189;
constexpr std::size_t kRecPathCount = 192;
// One bit for each path, set when the path is broken: 0x2 marks path 1.
constexpr std::size_t kRecPathFlags = 193;
constexpr std::size_t kRecPortNumbers = 196;
constexpr std::size_t kRecSasAddr1 = 208;
constexpr std::size_t kRecScsiType = 165;
// This byte has two readings: two 4-bit port numbers, or one bit for each port. The controller
// information decides which one applies.
constexpr std::size_t kRecPortBitmap = 166;
constexpr std::size_t kRecEncl = 256;
constexpr std::size_t kRecSecurity = 368;
constexpr std::size_t kRecMedia = 370;
constexpr std::size_t kRecProps = 408;
constexpr std::size_t kRecDiag = 412;
constexpr std::size_t kRecOtherLink = 421;
// Bit 0 says that the count is valid and the count itself starts at bit 1, so 41 errors are stored
// as 83.
constexpr std::size_t kRecBbm = 424;

using RecordChange = std::function<void(std::uint8_t* record)>;

class PdDisplay : public HbaUtilsTest {
protected:
    // Virtual so that the connector fixtures further down can run the same helpers on a machine of
    // their own.
    Json machine() const override { return pdMachine(); }

    void SetUp() override
    {
        HbaUtilsTest::SetUp();
        // These numbers appear in the titles of the detailed display, as /c0 for the IT HBA and
        // /c1 for the IR3 HBA.
        it_->getControllerId()->setCtrlNum(0);
        ir3_->getControllerId()->setCtrlNum(1);
    }

    // Finds the device ID by the drive's first SAS address, so the address of a second port is not
    // found. The lookup sends a request of its own: tests that count requests call it before
    // clearing the list.
    std::uint16_t device(std::uint64_t a, int kind = 15)
    {
        HX_PD_LIST_BUFFER list{};
        EXPECT_EQ(ITUtils::GetPdList(kind, kind == 15 ? itId : ir3Id, &list), 0);
        for (std::uint32_t i = 0; i < list.header.count; ++i)
            if (list.entries[i].sasAddr[0] == a)
                return list.entries[i].deviceId;
        // A missing drive is recorded as a failure without stopping the test; the caller goes on
        // with an ID that no listed drive should have.
        ADD_FAILURE() << "no device " << std::hex << a;
        return 0xFFFF;
    }

    // A new command: the drive records are fetched again.
    void newCommand()
    {
        // The cached drive records go away with the command processor. Without this step a later
        // change() would not show, because the display would still use the record it already has.
        delete processor_;
        processor_ = new MWCliRootCp();
    }

    // The library's own drive records (2/0) and controller information
    // (1/0), changed before the layer sees them.
    static void change(RecordChange drive, RecordChange ctrl = nullptr)
    {
        // Both callbacks are copied into the hook, since it runs after change() has returned. Each
        // call replaces the hook set before, so changes do not add up.
        g_standIn = [drive, ctrl](const char* flavour, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
            const bool pd = r->cmdType == 2 && r->cmd == 0;
            const bool info = r->cmdType == 1 && r->cmd == 0;
            // Requests the case does not alter are left to the library. This test also makes sure
            // that the callback picked below is not empty.
            if (!(pd && drive) && !(info && ctrl))
                return std::nullopt;
            // The hook runs the library itself because the answer has to exist before it can be
            // edited. It then returns the library's code, which keeps the request from being
            // handled twice.
            const std::uint32_t rc = std::string(flavour) == "IT" ? hadrix::ProcessLibCommandIT(r)
                                                                   : hadrix::ProcessLibCommandIR3(r);
            // A failed request may have left no record behind, so only a successful answer is
            // edited.
            if (rc == 0)
                (pd ? drive : ctrl)(r->pData);
            return rc;
        };
    }

    Ordered row(std::uint64_t a, int* rc = nullptr, bool* encl = nullptr, int kind = 15)
    {
        const std::uint16_t id = device(a, kind);
        json::Object r;
        // The flag goes in as well as out: starting with true changes the key of the row, so the
        // helper starts with false.
        bool isEnclosure = false;
        std::uint64_t identifier = 0;
        const int result = ITUtils::hxGetPdInfo(kind, kind == 15 ? itId : ir3Id, id, r, isEnclosure, identifier);
        if (rc != nullptr)
            *rc = result;
        if (encl != nullptr)
            *encl = isEnclosure;
        return view(r);
    }

    Ordered detail(std::uint64_t a, int* rc = nullptr, int kind = 15)
    {
        const std::uint16_t id = device(a, kind);
        json::Object out;
        // The kind picks the controller object, 15 for IT and 16 for IR3; it has to match the HBA
        // on which device() looked up the ID.
        const int result = ITUtils::hxPdInfoDetail(kind == 15 ? it_ : ir3_, out, id, "", false);
        if (rc != nullptr)
            *rc = result;
        return view(out);
    }

    std::size_t ctrlInfoRequests() const
    {
        std::size_t n = 0;
        // Requests are counted from the last time the list was cleared, so the count means
        // something only after g_seen.clear().
        for (const Seen& s : seen())
            n += s.type == 1 && s.code == 0 ? 1 : 0;
        return n;
    }
    std::size_t pdInfoRequests() const
    {
        std::size_t n = 0;
        for (const Seen& s : seen())
            n += s.type == 2 && s.code == 0 ? 1 : 0;
        return n;
    }
};

void put16(std::uint8_t* p, std::size_t at, unsigned v)
{
    // Low byte first, as the record stores its numbers, and byte by byte so that an odd offset
    // works as well.
    p[at] = static_cast<std::uint8_t>(v);
    p[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void put64(std::uint8_t* p, std::size_t at, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        p[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

struct RowCase {
    std::uint64_t device;
    const char* row;
};

TEST_F(PdDisplay, RowsOfTheDrivesOfAnItHba)
{
    // Sizes are cut off after three decimals, not rounded: 1000000 sectors of 4096 bytes are
    // 3.8147 GB and show as 3.814 GB. The enclosure part is the device ID of its SEP, so enclosure
    // 1 shows as 2 and enclosure 2 as 6.
    const RowCase cases[] = {
        {kHdd, R"({"EID:Slt":"2:3","DID":3,"State":"JBOD","DG":"-","Size":"488.281 MB","Intf":"SAS","Med":"HDD",
                   "SED":"-","PI":"-","SeSz":"512B","Model":"SIMSAS HDD      ","Sp":"-"})"},
        {k4kDisk, R"({"EID:Slt":"2:4","DID":0,"State":"JBOD","DG":"-","Size":"3.814 GB","Intf":"SAS","Med":"HDD",
                      "SED":"-","PI":"-","SeSz":"4 KB","Model":"SIM4K           ","Sp":"-"})"},
        // A 520-byte sector keeps its share of the size.
        {k520Disk, R"({"EID:Slt":"2:2","DID":5,"State":"JBOD","DG":"-","Size":"495.910 MB","Intf":"SAS","Med":"HDD",
                       "SED":"-","PI":"-","SeSz":"520B","Model":"SIM520          ","Sp":"-"})"},
        {kSata, R"({"EID:Slt":"2:5","DID":1,"State":"JBOD","DG":"-","Size":"976.562 MB","Intf":"SATA","Med":"SSD",
                    "SED":"-","PI":"-","SeSz":"512B","Model":"SIMSATA SSD","Sp":"-"})"},
        {kNvme, R"({"EID:Slt":"6:1","DID":8,"State":"JBOD","DG":"-","Size":"1.953 MB","Intf":"NVMe","Med":"SSD",
                    "SED":"-","PI":"-","SeSz":"512B","Model":"SIMNVME                                 ","Sp":"-"})"},
        {kTape, R"({"EID:Slt":"2:6","DID":4,"State":"JBOD","DG":"-","Size":"-","Intf":"SAS","Med":"TAPE",
                    "SED":"-","PI":"-","SeSz":"-","Model":"SIMTAPE         ","Sp":"-"})"},
        {kBoxSep, R"({"EID":"6","DID":6,"State":"-","DG":"-","Size":"-","Intf":"-","Med":"ENCL",
                      "SED":"-","PI":"-","SeSz":"-","Model":"SimBox SEP      ","Sp":"-"})"},
        // An enclosure processor of its own type has no row.
        {kSep, "{}"},
    };
    for (const RowCase& c : cases) {
        // The function should not return -5, so a code that was never set cannot pass for success.
        int rc = -5;
        bool encl = false;
        // Both sides are compared as text from ordered objects, so a column in the wrong place
        // fails just like a wrong value.
        EXPECT_EQ(row(c.device, &rc, &encl).dump(), Ordered::parse(c.row).dump()) << std::hex << c.device;
        EXPECT_EQ(rc, 0);
        // Both enclosure processors set the flag, including the one whose row stays empty; a
        // caller cannot tell from an empty row alone what the device was.
        EXPECT_EQ(encl, c.device == kBoxSep || c.device == kSep) << std::hex << c.device;
    }
    EXPECT_EQ(ITUtils::getPdLegend(), "EID-Enclosure Device ID|Slt-Slot No|DID-Device ID|DG-DriveGroup\n"
                                      "UGood-Unconfigured Good|UBad-Unconfigured Bad|Intf-Interface\n"
                                      "Med-Media Type|SED-Self Encryptive Drive|PI-Protection Info\n"
                                      "SeSz-Sector Size|Sp-Spun|U-Up|D-Down|T-Transition\n");
}

TEST_F(PdDisplay, EveryDiskRowReadsTheControllerOnceAndTheRecordComesFromTheCache)
{
    const std::uint16_t hdd = device(kHdd);
    const std::uint16_t tape = device(kTape);
    // The two lookups above have already sent list requests; clearing here leaves only those of
    // the rows.
    g_seen.clear();
    mark();
    // Each drive is asked for twice so that a cached record shows up as a missing request: four
    // rows, but two drive records.
    for (std::uint16_t id : {hdd, hdd, tape, tape}) {
        json::Object r;
        bool encl = false;
        std::uint64_t identifier = 0;
        ASSERT_EQ(ITUtils::hxGetPdInfo(15, itId, id, r, encl, identifier), 0);
    }
    EXPECT_EQ(pdInfoRequests(), 2u);  // one per drive
    EXPECT_EQ(ctrlInfoRequests(), 2u); // the disk rows only
    EXPECT_EQ(mpiWith({"ioc=0 ", "type=0x01 number=0 "}).size(), 2u) << dir.read("trace");
    // The drive record comes first, because its contents decide whether the controller has to be
    // asked at all.
    EXPECT_EQ(seen().front(), req("IT", 2, 0));
    EXPECT_EQ(seen()[1], req("IT", 1, 0));
}

struct ChangedRowCase {
    const char* what;
    RecordChange drive;
    RecordChange ctrl;
    const char* row;
};

TEST_F(PdDisplay, ColumnsFromTheRecordAndTheController)
{
    // This bit of the controller information turns the SED column on. Without it the column stays
    // "-", whatever the drive reports.
    const auto security = [](std::uint8_t* c) { c[1507] |= 0x04; };
    const ChangedRowCase cases[] = {
        {"state UGood", [](std::uint8_t* r) { put16(r, kRecFwState, 0x00); }, nullptr,
         R"({"EID:Slt":"2:3","DID":3,"State":"UGood","DG":"-","Size":"488.281 MB","Intf":"SAS","Med":"HDD",
             "SED":"-","PI":"-","SeSz":"512B","Model":"SIMSAS HDD      ","Sp":"-"})"},
        {"hot spare, foreign, SSD, SED",
         [](std::uint8_t* r) {
             put16(r, kRecFwState, 0x02);
             // The foreign flag shows as "F" in the drive group column.
             r[kRecDdf] |= 0x10;
             r[kRecMedia] = 1;
             // The low bit of the first byte makes the drive SED capable, which shows as "Y". The
             // next case leaves it clear and gets "N" with the same second byte.
             r[kRecSecurity] = 0x01;
             r[kRecSecurity + 1] = 0x04;
         },
         security,
         R"({"EID:Slt":"2:3","DID":3,"State":"Hotspare","DG":"F","Size":"488.281 MB","Intf":"SAS","Med":"SSD",
             "SED":"Y","PI":"-","SeSz":"512B","Model":"SIMSAS HDD      ","Sp":"-"})"},
        {"SED not capable; an unknown state",
         [](std::uint8_t* r) {
             // A state without a name shows as "-", while an unknown medium below shows as the
             // word "Unknown".
             put16(r, kRecFwState, 0x14);
             r[kRecSecurity + 1] = 0x04;
             r[kRecMedia] = 0xFF;
         },
         security,
         R"({"EID:Slt":"2:3","DID":3,"State":"-","DG":"-","Size":"488.281 MB","Intf":"SAS","Med":"Unknown",
             "SED":"N","PI":"-","SeSz":"512B","Model":"SIMSAS HDD      ","Sp":"-"})"},
        {"drive security without the controller's",
         [](std::uint8_t* r) {
             put16(r, kRecFwState, 0x18);
             r[kRecSecurity] = 0x01;
             r[kRecSecurity + 1] = 0x04;
         },
         nullptr,
         R"({"EID:Slt":"2:3","DID":3,"State":"Online","DG":"-","Size":"488.281 MB","Intf":"SAS","Med":"HDD",
             "SED":"-","PI":"-","SeSz":"512B","Model":"SIMSAS HDD      ","Sp":"-"})"},
        {"media 2, interface 8, in no enclosure",
         [](std::uint8_t* r) {
             put16(r, kRecFwState, 0x11);
             // Together with interface 8 this gives a row without the "Med" and "Model" keys: they
             // are absent, not empty.
             r[kRecMedia] = 2;
             r[kRecInterface] = 0x80;
             // 0xFFFF stands for no enclosure. The row then has a blank before the colon but keeps
             // the slot.
             put16(r, kRecEncl, 0xFFFF);
         },
         nullptr,
         R"({"EID:Slt":" :3","DID":3,"State":"Failed","DG":"-","Size":"488.281 MB","Intf":"Unknown",
             "SED":"-","PI":"-","SeSz":"512B","Sp":"-"})"},
        {"offline, unconfigured bad", [](std::uint8_t* r) { put16(r, kRecFwState, 0x10); }, nullptr,
         R"({"EID:Slt":"2:3","DID":3,"State":"Offline","DG":"-","Size":"488.281 MB","Intf":"SAS","Med":"HDD",
             "SED":"-","PI":"-","SeSz":"512B","Model":"SIMSAS HDD      ","Sp":"-"})"},
        {"processor", [](std::uint8_t* r) { r[kRecScsiType] = 3; }, nullptr, "{}"},
        {"zoned disk", [](std::uint8_t* r) { r[kRecScsiType] = 20; put16(r, kRecFwState, 0x01); }, nullptr,
         R"({"EID:Slt":"2:3","DID":3,"State":"UBad","DG":"-","Size":"488.281 MB","Intf":"SAS","Med":"HDD",
             "SED":"-","PI":"-","SeSz":"512B","Model":"SIMSAS HDD      ","Sp":"-"})"},
    };
    for (const ChangedRowCase& c : cases) {
        // The record of the previous case has to leave the cache before this case's change can
        // take effect.
        newCommand();
        change(c.drive, c.ctrl);
        int rc = -5;
        EXPECT_EQ(row(kHdd, &rc).dump(), Ordered::parse(c.row).dump()) << c.what;
        EXPECT_EQ(rc, 0) << c.what;
    }
}

TEST_F(PdDisplay, RowIsFilledInPlace)
{
    const std::uint16_t hdd = device(kHdd);
    json::Object r;
    // An existing key keeps its place and gets the new value, so "Model" stays first in the
    // result; "Other" is not touched at all.
    r["Model"] = json::String("old");
    r["Other"] = json::String("kept");
    bool encl = true; // set by the caller for its table: the key is "EID"
    std::uint64_t identifier = 7;
    ASSERT_EQ(ITUtils::hxGetPdInfo(15, itId, hdd, r, encl, identifier), 0);
    EXPECT_TRUE(encl);
    // The 7 from before is replaced by the logical ID of the enclosure, not by the address of the
    // drive.
    EXPECT_EQ(identifier, 0x5000c50000000dcfu); // the enclosure's logical id travels in bytes 216-223
    EXPECT_EQ(view(r).dump(),
              Ordered::parse(R"({"Model":"SIMSAS HDD      ","Other":"kept","EID":"2","DID":3,"State":"JBOD","DG":"-",
                                 "Size":"488.281 MB","Intf":"SAS","Med":"HDD","SED":"-","PI":"-","SeSz":"512B",
                                 "Sp":"-"})")
                  .dump());
}

TEST_F(PdDisplay, FailuresOfTheRowsRequests)
{
    // The controller information: the columns up to "Med", its code.
    g_standIn = [](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        // The SED, PI and later columns depend on this answer, so the row breaks off after "Med"
        // and the code is passed on.
        if (r->cmdType == 1 && r->cmd == 0)
            return 0x800Au;
        return std::nullopt;
    };
    int rc = 0;
    EXPECT_EQ(row(kHdd, &rc).dump(),
              Ordered::parse(R"({"EID:Slt":"2:3","DID":3,"State":"JBOD","DG":"-","Size":"488.281 MB","Intf":"SAS",
                                 "Med":"HDD"})")
                  .dump());
    EXPECT_EQ(rc, 0x800A);
    // The tape row asks for none.
    EXPECT_EQ(row(kTape, &rc)["Med"], "TAPE");
    EXPECT_EQ(rc, 0);

    // The drive record: an empty row.
    newCommand();
    g_standIn = [](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        if (r->cmdType == 2 && r->cmd == 0)
            return 0x820Cu;
        return std::nullopt;
    };
    EXPECT_EQ(row(kHdd, &rc).dump(), "{}");
    EXPECT_EQ(rc, 0x820C);

    // A failed NVMe identify: a complete row with the INQUIRY model, its code.
    newCommand();
    g_standIn = [](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        // Request 6/4 carries the NVMe identify. When it fails, the row falls back to the
        // 16-character INQUIRY model in place of the 40-character one, and the code is still
        // returned.
        if (r->cmdType == 6 && r->cmd == 4)
            return 0x4043u;
        return std::nullopt;
    };
    const Ordered nvme = row(kNvme, &rc);
    EXPECT_EQ(rc, 0x4043);
    EXPECT_EQ(nvme["Model"], "SIMNVME         ");
    EXPECT_EQ(nvme["Sp"], "-");

    // A failed SATA identify: the INQUIRY model untrimmed, no error.
    newCommand();
    g_standIn = [](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        // The command block starts at byte 12 of the request, and 0xA1 is ATA PASS-THROUGH (12),
        // the command that carries the SATA identify. The null check comes first because not every
        // request must have data.
        if (r->cmdType == 6 && r->cmd == 0 && r->pData != nullptr && r->pData[12] == 0xA1)
            return 0x4043u;
        return std::nullopt;
    };
    EXPECT_EQ(row(kSata, &rc)["Model"], "SIMSATA SSD     ");
    // Unlike the NVMe case, a failed SATA identify is not reported; only the padding of the model
    // shows it.
    EXPECT_EQ(rc, 0);
}

TEST_F(PdDisplay, ProtectionInformationOnlyOnTheIr3Flavour)
{
    int rc = -5;
    const Ordered plain = row(kHdd, &rc, nullptr, 16);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(plain["PI"], "N");
    // Dropping the first character checks the slot while leaving the enclosure ID open, as long as
    // that ID has one digit.
    EXPECT_EQ(plain["EID:Slt"].get<std::string>().substr(1), ":3");
    newCommand();
    change([](std::uint8_t* r) { r[kRecProps] |= 0x10; });
    EXPECT_EQ(row(kHdd, &rc, nullptr, 16)["PI"], "Y");
    newCommand();
    // The same bit is set on the IT HBA, where the column has to stay "-". Without this check a
    // missing test for the flavour would go unnoticed.
    change([](std::uint8_t* r) { r[kRecProps] |= 0x10; });
    EXPECT_EQ(row(kHdd, &rc)["PI"], "-");
}

// ---- the detailed display -------------------------------------------------

constexpr const char* kHddTitle = "Drive /c0/e2/s3";

std::vector<std::string> keys(const Ordered& o)
{
    std::vector<std::string> v;
    for (auto it = o.begin(); it != o.end(); ++it)
        v.push_back(it.key());
    return v;
}

std::string sectionOf(const Ordered& out, const std::string& drive, const char* section)
{
    // The drive title is part of both keys. The object is const, so a missing key is not added and
    // both levels must exist before this is called.
    return out[drive + " - Detailed Information"][drive + " " + section].dump();
}

TEST_F(PdDisplay, DetailOfASasDrive)
{
    int rc = -5;
    const std::uint16_t hdd = device(kHdd);
    const Ordered hddRow = row(kHdd);
    // The row above has filled the cache; a new command makes the detail fetch the record itself,
    // which the request checks at the end rely on.
    newCommand();
    g_seen.clear();
    mark();
    json::Object document;
    // Called directly and not through detail(), whose device lookup would put a list request in
    // front of the ones checked below.
    rc = ITUtils::hxPdInfoDetail(it_, document, hdd, "", false);
    const Ordered out = view(document);
    ASSERT_EQ(rc, 0);
    const std::string t = kHddTitle;
    EXPECT_EQ(keys(out), (std::vector<std::string>{t, "Legacy Message", t + " - Detailed Information"}));
    // The first section is a table of one row, equal to what the row function gives for the same
    // drive.
    EXPECT_EQ(out[t].dump(), Ordered::array({hddRow}).dump());
    EXPECT_EQ(out["Legacy Message"], ITUtils::getPdLegend());
    const Ordered& d = out[t + " - Detailed Information"];
    EXPECT_EQ(keys(d), (std::vector<std::string>{t + " State", t + " Device attributes", t + " Policies/Settings",
                                                 "Inquiry Data"}));
    EXPECT_EQ(sectionOf(out, t, "State"),
              Ordered::parse(R"({"Shield Counter":"N/A","Media Error Count":"N/A","Other Error Count":"N/A",
                                 "Predictive Failure Count":"N/A","S.M.A.R.T alert flagged by drive":"N/A"})")
                  .dump());
    Ordered attributes = d[t + " Device attributes"];
    // The connector name is left to the connector tests, which wire the PHYs for it.
    attributes.erase("Connector Name");
    EXPECT_EQ(attributes.dump(),
              Ordered::parse(R"({"Manufacturer Id":"QVNSIM  ","Model Number":"SIMSAS HDD      ","NAND Vendor":"NA",
                                 "SN":"QVS00001","WWN":"5000C50000000D04","Firmware Revision":"0002",
                                 "Raw size":"488.281 MB [0xf4240 Sectors]",
                                 "Coerced size":"488.281 MB [0xf4240 Sectors]",
                                 "Non Coerced size":"488.281 MB [0xf4240 Sectors]","Device Speed":"12.0Gb/s",
                                 "Link Speed":"12.0Gb/s","Negotiated Physical Link Rate":"12.0Gb/s",
                                 "Sector Size":"512B","Config ID":"NA","Number of Blocks":1000000})")
                  .dump());
    // The port text ends with a space because each path adds its own "n(pathn) " piece.
    EXPECT_EQ(sectionOf(out, t, "Policies/Settings"),
              Ordered::parse(R"({"Enclosure position":"Unavailable","Connected Port Number":"3(path0) ",
                                 "Sequence Number":0,"Commissioned Spare":"No","Emergency Spare":"No",
                                 "Last Predictive Failure Event Sequence Number":"N/A",
                                 "Successful diagnostics completion on":"N/A","SED Capable":"N/A",
                                 "SED Enabled":"N/A","Secured":"N/A","Needs EKM Attention":"N/A",
                                 "PI Eligible":"N/A","Certified":"N/A","Wide Port Capable":"N/A","Multipath":"No",
                                 "Port Information":[{"Port":0,"Status":"Active","Linkspeed":"12.0Gb/s",
                                                      "SAS address":"0x5000c50000000d04"}]})")
                  .dump());
    const std::string inquiry = d["Inquiry Data"];
    // 128 INQUIRY bytes, each printed as two hex digits and a space, make 384 characters.
    EXPECT_EQ(inquiry.size(), 128u * 3);
    // The text starts at byte 8: 51 56 4e 53 49 4d 20 20 is "QVNSIM" with its two padding blanks,
    // followed by the start of the product name.
    EXPECT_EQ(inquiry.substr(0, 24 * 3), "00 00 06 02 5b 00 00 02 51 56 4e 53 49 4d 20 20 53 49 4d 53 41 53 20 48 ");

    // The calls: controller, a fresh record, ..., the unit serial page
    // through the library, and the row from the cache.
    const std::vector<Seen> s = seen();
    ASSERT_GE(s.size(), 4u);
    EXPECT_EQ(s[0], req("IT", 1, 0));
    EXPECT_EQ(s[1], req("IT", 2, 0));
    // The closing row asks for the controller information again but takes the drive record from
    // the cache, so the record is counted once.
    EXPECT_EQ(s.back(), req("IT", 1, 0));
    EXPECT_EQ(pdInfoRequests(), 1u);
    // The command is INQUIRY with the vital product data bit set and page 0x80, the unit serial
    // number. The bytes 00 ff ask for up to 255 bytes.
    const std::vector<std::string> serial = mpiWith({"ioc=0 ", "cdb=120180"});
    ASSERT_EQ(serial.size(), 1u);
    EXPECT_NE(serial[0].find(" cdb=12018000ff00 "), std::string::npos) << serial[0];
}

struct TitleCase {
    std::uint64_t device;
    bool outsideEnclosure;
    // The expected top-level keys in their order: three for a disk, a single one for a tape.
    std::vector<std::string> top;
    std::string detailTitle; // "" for the tape
};

TEST_F(PdDisplay, TitlesWithAndWithoutTheEnclosure)
{
    const TitleCase cases[] = {
        {kHdd, false, {"Drive /c0/e2/s3", "Legacy Message", "Drive /c0/e2/s3 - Detailed Information"}, "Drive /c0/e2/s3"},
        {kHdd, true, {"Drive /c0/s3", "Legacy Message", "Drive /c0/s3 - Detailed Information"}, "Drive /c0/s3"},
        {kTape, false, {"Tape Drive /c0/e2/s6"}, ""},
        {kTape, true, {"Tape Drive /c0/s6"}, ""},
    };
    for (const TitleCase& c : cases) {
        newCommand();
        // An enclosure ID of 0xFFFF removes the "/e2" part from the title; the slot remains.
        if (c.outsideEnclosure)
            change([](std::uint8_t* r) { put16(r, kRecEncl, 0xFFFF); });
        else
            g_standIn = nullptr;
        int rc = -5;
        const Ordered out = detail(c.device, &rc);
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(keys(out), c.top) << std::hex << c.device;
        if (!c.detailTitle.empty()) {
            const std::string t = c.detailTitle;
            EXPECT_EQ(keys(out[t + " - Detailed Information"]),
                      (std::vector<std::string>{t + " State", t + " Device attributes", t + " Policies/Settings",
                                                "Inquiry Data"}));
        }
    }
}

TEST_F(PdDisplay, TapeDetail)
{
    int rc = -5;
    const Ordered out = detail(kTape, &rc);
    ASSERT_EQ(rc, 0);
    Ordered tape = out["Tape Drive /c0/e2/s6"];
    EXPECT_EQ(tape["Inquiry Data"].get<std::string>().size(), 128u * 3);
    // The raw bytes have been checked by length and are removed, so that the rest can be compared
    // as one text.
    tape.erase("Inquiry Data");
    EXPECT_EQ(tape.dump(),
              Ordered::parse(R"({"Device Id":4,"Slot No":6,"SCSI Device Type":"Tape",
                                 "SAS address":"0x5000c50000000d05","Interface Type":"SAS","Link Speed":"12.0Gb/s",
                                 "Manufacturer Id":"QVNSIM  ","Model Number":"SIMTAPE         ","SN":"QVT00001",
                                 "Firmware Revision":"0002","State":"JBOD"})")
                  .dump());
    // A PCIe speed code is unknown to the tape display; the interface type
    // and the state by their tables.
    newCommand();
    // This changes three fields of the tape's record: the link speed, the interface type and the
    // state. The new command above is needed, as the first display has cached the record.
    change([](std::uint8_t* r) {
        r[187] = 0x83;
        r[401] = 6;
        put16(r, kRecFwState, 0x01);
    });
    tape = detail(kTape)["Tape Drive /c0/e2/s6"];
    EXPECT_EQ(tape["Link Speed"], "Unknown");
    EXPECT_EQ(tape["Interface Type"], "AHCI");
    EXPECT_EQ(tape["State"], "UBad");
}

struct PortCase {
    const char* what;
    std::uint8_t paths;
    std::uint8_t broken;
    // The expected list as JSON text. Ports are listed by path number, whichever of them is
    // active.
    const char* ports;
    const char* multipath;
};

TEST_F(PdDisplay, PortInformationByPathsAndBrokenBits)
{
    // Path 0 at the library's 12 Gbit/s (code 4), path 1 at code 3.
    const PortCase cases[] = {
        {"path 1 broken", 2, 0x2,
         R"([{"Port":0,"Status":"Active","Linkspeed":"12.0Gb/s","SAS address":"0x5000c50000000d04"},
             {"Port":1,"Status":"Passive","Linkspeed":"6.0Gb/s","SAS address":"0x5000c50000000e04"}])",
         "Yes"},
        {"none broken", 2, 0x0,
         R"([{"Port":0,"Status":"Active","Linkspeed":"12.0Gb/s","SAS address":"0x5000c50000000d04"},
             {"Port":1,"Status":"Active","Linkspeed":"6.0Gb/s","SAS address":"0x5000c50000000e04"}])",
         "Yes"},
        {"path 0 broken", 2, 0x1,
         R"([{"Port":0,"Status":"Passive","Linkspeed":"6.0Gb/s","SAS address":"0x5000c50000000d04"},
             {"Port":1,"Status":"Active","Linkspeed":"12.0Gb/s","SAS address":"0x5000c50000000e04"}])",
         "Yes"},
        {"four paths", 4, 0x0,
         R"([{"Port":0,"Status":"Active","Linkspeed":"12.0Gb/s","SAS address":"0x5000c50000000d04"},
             {"Port":1,"Status":"Active","Linkspeed":"6.0Gb/s","SAS address":"0x5000c50000000e04"}])",
         "Yes"},
        {"no path", 0, 0x0, "[]", "Yes"},
    };
    for (const PortCase& c : cases) {
        newCommand();
        // The hook gets its own copy of the case, because it stays installed after this pass of
        // the loop.
        const PortCase k = c;
        change([k](std::uint8_t* r) {
            r[kRecPathCount] = k.paths;
            r[kRecPathFlags] = k.broken;
            // Speed code 3 for the other path, shown as 6.0Gb/s; it differs from the first path's
            // speed so that a mix-up becomes visible.
            r[kRecOtherLink] = 3;
            put64(r, kRecSasAddr1, 0x5000c50000000e04);
        });
        const Ordered out = detail(kHdd);
        const Ordered& settings = out[std::string(kHddTitle) + " - Detailed Information"][std::string(kHddTitle) +
                                                                                          " Policies/Settings"];
        EXPECT_EQ(settings["Port Information"].dump(), Ordered::parse(c.ports).dump()) << c.what;
        EXPECT_EQ(settings["Multipath"], c.multipath) << c.what;
    }
}

TEST_F(PdDisplay, NvmeDriveAtSixteenGigatransfers)
{
    int rc = -5;
    const Ordered out = detail(kNvme, &rc);
    ASSERT_EQ(rc, 0);
    const std::string t = "Drive /c0/e6/s1";
    const Ordered& d = out[t + " - Detailed Information"];
    const Ordered& a = d[t + " Device attributes"];
    EXPECT_EQ(a["Device Speed"], "16.0GT/s");
    EXPECT_EQ(a["Link Speed"], "16.0GT/s");
    EXPECT_EQ(a["Model Number"], "SIMNVME                                 ");
    // The serial number keeps the padding of its 20-character identify field, and the model that
    // of its 40-character field.
    EXPECT_EQ(a["SN"], "QVN00001            ");
    EXPECT_EQ(a["WWN"], "0011223344556601");
    // For NVMe the key is "Link Speed", while SAS and SATA ports use "Linkspeed"; both spellings
    // are part of the output.
    EXPECT_EQ(d[t + " Policies/Settings"]["Port Information"].dump(),
              Ordered::parse(R"([{"Port":0,"Status":"Active","Link Speed":"16.0GT/s","SAS address":"0x11223344556601"}])")
                  .dump());
    EXPECT_FALSE(a.contains("NCQ setting"));
}

TEST_F(PdDisplay, SataDriveDetail)
{
    const std::string t = "Drive /c0/e2/s5";
    const Ordered out = detail(kSata);
    const Ordered& a = out[t + " - Detailed Information"][t + " Device attributes"];
    EXPECT_EQ(a["NCQ setting"], "N/A");
    EXPECT_EQ(a["Model Number"], "SIMSATA SSD");
    EXPECT_EQ(a["SN"], "QVA00001");
    // Model and serial number are trimmed on a SATA drive, but the firmware revision keeps its
    // padding to eight characters.
    EXPECT_EQ(a["Firmware Revision"], "0001    ");
    EXPECT_EQ(keys(a)[12], "NCQ setting"); // after the link speeds, before the sector size
    EXPECT_EQ(keys(a)[13], "Sector Size");
}

TEST_F(PdDisplay, DiagnosticsCountersSparesAndSecurity)
{
    change(
        [](std::uint8_t* r) {
            put16(r, kRecDiag, 2023);
            // Month, day, hour, minute and second follow the 16-bit year. They print without
            // leading zeros, so 9:05:07 comes out as 9:5:7.
            const std::uint8_t when[] = {3, 14, 9, 5, 7};
            std::memcpy(r + kRecDiag + 2, when, sizeof when);
            const std::uint32_t bbm = 41u << 1 | 1u;
            std::memcpy(r + kRecBbm, &bbm, 4);
            // The word is 0x048B: bits 0, 1 and 3 stand for capable, enabled and locked, and the
            // field from bit 6 holds 2, which is the TCG Opal type.
            put16(r, kRecSecurity, 0x0400 | 2u << 6 | 0x1 | 0x2 | 0x8);
            r[kRecProps] |= 0x80;
            r[kRecProps + 1] |= 0x01;
        },
        [](std::uint8_t* c) { c[1507] |= 0x04; });
    const Ordered out = detail(kHdd);
    const std::string t = kHddTitle;
    const Ordered& d = out[t + " - Detailed Information"];
    // The valid bit adds the counter as a fourth line among the state entries; the display leaves
    // the key out when the bit is clear.
    EXPECT_EQ(keys(d[t + " State"])[3], "BBM Error Count");
    EXPECT_EQ(d[t + " State"]["BBM Error Count"], 41);
    const Ordered& s = d[t + " Policies/Settings"];
    EXPECT_EQ(s["Successful diagnostics completion on"], "3-14-2023  9:5:7\n");
    EXPECT_EQ(s["Commissioned Spare"], "Yes");
    EXPECT_EQ(s["Emergency Spare"], "Yes");
    const std::vector<std::string> k = keys(s);
    // Seven settings come before the security lines, the last of them the diagnostics date. These
    // four keys take the next places.
    const std::vector<std::string> security(k.begin() + 7, k.begin() + 11);
    EXPECT_EQ(security, (std::vector<std::string>{"FDE Type", "SED Capable", "SED Enabled", "Locked"}));
    EXPECT_EQ(s["FDE Type"], "TCG Opal");
    EXPECT_EQ(s["SED Capable"], "Yes");
    EXPECT_EQ(s["SED Enabled"], "Yes");
    EXPECT_EQ(s["Locked"], "Yes");

    // A counter without its valid bit is not shown; other FDE types.
    struct Fde {
        unsigned word;
        const char* type;
        const char* enabled;
    };
    // Types 1 and 3 have names and 5 shows as "None". Just the Ruby case sets bit 1, so it alone
    // is enabled, and bit 3 is clear in all three.
    for (const Fde& f : {Fde{0x0400 | 1u << 6, "TCG Enterprise", "No"}, Fde{0x0400 | 3u << 6 | 0x2, "TCG Ruby", "Yes"},
                         Fde{0x0400 | 5u << 6, "None", "No"}}) {
        newCommand();
        const unsigned word = f.word;
        change(
            [word](std::uint8_t* r) {
                put16(r, kRecSecurity, word);
                // The value 40 has bit 0 clear, so the count above it is not valid and no line may
                // appear, although the remaining bits are not zero.
                const std::uint32_t bbm = 40;
                std::memcpy(r + kRecBbm, &bbm, 4);
            },
            [](std::uint8_t* c) { c[1507] |= 0x04; });
        const Ordered o = detail(kHdd)[t + " - Detailed Information"];
        EXPECT_EQ(o[t + " Policies/Settings"]["FDE Type"], f.type);
        EXPECT_EQ(o[t + " Policies/Settings"]["SED Enabled"], f.enabled);
        EXPECT_EQ(o[t + " Policies/Settings"]["Locked"], "No");
        EXPECT_FALSE(o[t + " State"].contains("BBM Error Count"));
    }
}

struct PortNumberCase {
    const char* what;
    bool morePhys16;
    bool morePhys8;
    bool secondPath;
    const char* text;
};

TEST_F(PdDisplay, ConnectedPortNumberForms)
{
    // The flag for more than 16 PHYs wins when both are set, as the second case shows. With
    // neither flag set, the text has bare port numbers without path names.
    const PortNumberCase cases[] = {
        {"more than 16 PHYs, two paths", true, false, true, "5(path0) 6(path1) "},
        {"more than 16 PHYs, one path", true, true, false, "5(path0) "},
        {"more than 8 PHYs: nibbles", false, true, true, "1(path0) 2(path1) "},
        {"a bit map", false, false, true, "0 5 "},
    };
    for (const PortNumberCase& c : cases) {
        newCommand();
        const PortNumberCase k = c;
        change(
            [k](std::uint8_t* r) {
                r[kRecPortNumbers] = 5;
                r[kRecPortNumbers + 1] = 6;
                // The one byte serves two cases: read as nibbles 0x21 gives port 1 for path 0 and
                // port 2 for path 1, and read as a bit map it gives ports 0 and 5.
                r[kRecPortBitmap] = 0x21;
                // A zero second address is how the record says that there is no second path; the
                // "path1" piece is then left out.
                put64(r, kRecSasAddr1, k.secondPath ? 0x5000c50000000e04 : 0);
            },
            [k](std::uint8_t* c) {
                // Both flags are set or cleared explicitly, so the result does not depend on what
                // the simulated library reports for its own PHY count.
                c[2027] = static_cast<std::uint8_t>(k.morePhys16 ? c[2027] | 0x04 : c[2027] & ~0x04);
                c[1506] = static_cast<std::uint8_t>(k.morePhys8 ? c[1506] | 0x04 : c[1506] & ~0x04);
            });
        const std::string t = kHddTitle;
        EXPECT_EQ(detail(kHdd)[t + " - Detailed Information"][t + " Policies/Settings"]["Connected Port Number"],
                  c.text)
            << c.what;
    }
}

TEST_F(PdDisplay, SerialNumberFallsBackToTheInquiryBytes)
{
    g_standIn = [](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        // Only the serial number page fails: opcode 0x12 with page 0x80 in the third byte of the
        // command. The plain INQUIRY still works, and the fallback depends on it.
        if (r->cmdType == 6 && r->cmd == 0 && r->pData != nullptr && r->pData[12] == 0x12 && r->pData[14] == 0x80)
            return 0x4043u;
        return std::nullopt;
    };
    const std::string t = kHddTitle;
    int rc = -5;
    const Ordered out = detail(kHdd, &rc);
    EXPECT_EQ(rc, 0);
    // The fallback text keeps the padding of its 20-byte field, and the display still reports
    // success.
    EXPECT_EQ(out[t + " - Detailed Information"][t + " Device attributes"]["SN"], "QVS00001            ");
}

TEST_F(PdDisplay, ADualPortedDriveHasTwoPorts)
{
    const std::string t = "Drive /c0/e2/s4";
    // The record is not changed here: the second path comes from the machine, where another SAS
    // address is declared to be the same device.
    const Ordered s = detail(k4kDisk)[t + " - Detailed Information"][t + " Policies/Settings"];
    EXPECT_EQ(s["Multipath"], "Yes");
    EXPECT_EQ(s["Port Information"].dump(),
              Ordered::parse(R"([{"Port":0,"Status":"Active","Linkspeed":"12.0Gb/s","SAS address":"0x5000c50000000d01"},
                                 {"Port":1,"Status":"Active","Linkspeed":"12.0Gb/s","SAS address":"0x5000c50000000e01"}])")
                  .dump());
    // rfind() with position 0 tests for a prefix. Path 0 is on PHY 0 and the piece for the second
    // path is left open.
    EXPECT_EQ(s["Connected Port Number"].get<std::string>().rfind("0(path0) ", 0), 0u);
}

TEST_F(PdDisplay, SectorsOfFiveHundredTwentyBytes)
{
    const std::string t = "Drive /c0/e2/s2";
    const Ordered a = detail(k520Disk)[t + " - Detailed Information"][t + " Device attributes"];
    EXPECT_EQ(a["Sector Size"], "520B");
    // 1000000 sectors of 520 bytes are 520,000,000 bytes, or 495.910 MB. Counting 512 bytes for
    // each sector would give 488.281 MB.
    EXPECT_EQ(a["Raw size"], "495.910 MB [0xf4240 Sectors]");
    EXPECT_EQ(a["Coerced size"], "495.910 MB [0xf4240 Sectors]");
}

TEST_F(PdDisplay, WhatEndsTheDetailAndWhatShowsNothing)
{
    int rc = -5;
    EXPECT_EQ(detail(kBoxSep, &rc).dump(), "{}"); // an enclosure's own device
    EXPECT_EQ(rc, 0);
    // Both kinds of enclosure processor give an empty document without an error, even the one that
    // has a row in the drive table.
    EXPECT_EQ(detail(kSep, &rc).dump(), "{}");
    EXPECT_EQ(rc, 0);
    struct Failure {
        int type;
        int code;
    };
    // The controller information and the drive record are fetched before anything is shown, so a
    // failure of either leaves the document empty and returns its code.
    for (const Failure& f : {Failure{1, 0}, Failure{2, 0}}) {
        newCommand();
        const Failure k = f;
        g_standIn = [k](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
            if (r->cmdType == k.type && r->cmd == k.code)
                return 0x800Au;
            return std::nullopt;
        };
        EXPECT_EQ(detail(kHdd, &rc).dump(), "{}");
        EXPECT_EQ(rc, 0x800A);
    }
    newCommand();
    // A processor device is skipped without an error, just as it has no row in the table.
    change([](std::uint8_t* r) { r[kRecScsiType] = 3; });
    EXPECT_EQ(detail(kHdd, &rc).dump(), "{}");
    EXPECT_EQ(rc, 0);
}

TEST_F(PdDisplay, Ir3DetailHasNoConnectorNameAndShowsProtectionInformation)
{
    int rc = -5;
    const std::string t = "Drive /c1/e" ;
    const Ordered out = detail(kHdd, &rc, 16);
    ASSERT_EQ(rc, 0);
    // The title contains the enclosure ID, which is not fixed here, so the full title is taken
    // from the output and used for the keys below.
    const std::string title = keys(out).front();
    EXPECT_EQ(title.rfind(t, 0), 0u) << title;
    const Ordered& d = out[title + " - Detailed Information"];
    EXPECT_EQ(d[title + " Device attributes"]["Connector Name"], "N/A");
    EXPECT_EQ(d[title + " Policies/Settings"]["PI Eligible"], "No");
    newCommand();
    // The bit that changes the PI column of the row also turns "PI Eligible" to "Yes".
    change([](std::uint8_t* r) { r[kRecProps] |= 0x10; });
    EXPECT_EQ(detail(kHdd, &rc, 16)[title + " - Detailed Information"][title + " Policies/Settings"]["PI Eligible"],
              "Yes");
}

struct PositionCase {
    const char* what;
    bool positions;
    int kind;          // the extended entry's position kind; -1 leaves the library's answer
    // False moves the drive to an enclosure ID that the enclosure list does not contain.
    bool inList;
    const char* key;
    const char* value;
    bool iomPort;
};

TEST_F(PdDisplay, EnclosurePositionFromTheEnclosureList)
{
    // Kind 2 selects the key "Chassis slot ID" even when positions are not reported; the value is
    // then "Unavailable". Kind 3 adds the IOM port line, but only if the enclosure is found in the
    // list.
    const PositionCase cases[] = {
        {"positions not reported", false, 2, true, "Chassis slot ID", "Unavailable", false},
        {"positions not reported, no chassis slot", false, 0, true, "Enclosure position", "Unavailable", false},
        {"a chassis slot", true, 2, true, "Chassis slot ID", "5", false},
        {"an IOM port", true, 3, true, "Enclosure position", "5", true},
        {"an enclosure position", true, 0, true, "Enclosure position", "5", false},
        {"an enclosure not in the list", true, 3, false, "Enclosure position", "-", false},
    };
    for (const PositionCase& c : cases) {
        newCommand();
        const PositionCase k = c;
        // One hook covers three requests that have to agree: the controller's flag, the drive's
        // enclosure ID and the enclosure list. It runs the library first and then edits its
        // answer.
        g_standIn = [k](const char* flavour, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
            const bool list = r->cmdType == 1 && r->cmd == 5;
            const bool info = r->cmdType == 1 && r->cmd == 0;
            const bool pd = r->cmdType == 2 && r->cmd == 0;
            if (!list && !info && !pd)
                return std::nullopt;
            const std::uint32_t rc = std::string(flavour) == "IT" ? hadrix::ProcessLibCommandIT(r) : 0x800Eu;
            if (rc != 0)
                return rc;
            if (info)
                r->pData[1506] = static_cast<std::uint8_t>(k.positions ? r->pData[1506] | 0x20 : r->pData[1506] & ~0x20);
            // Only the HDD, device ID 3, is moved. The other drive records keep their enclosure.
            if (pd && !k.inList && (r->pData[0] | r->pData[1] << 8) == 3)
                put16(r->pData, kRecEncl, 0x77);
            if (list && r->cmdParam_1b[0] == 1) {
                // Every extended entry of enclosure device 2: position 5, the case's kind.
                std::uint32_t total = 0, count = 0;
                std::memcpy(&total, r->pData, 4);
                std::memcpy(&count, r->pData + 4, 4);
                std::size_t at = 8;
                // Entries vary in size, each starting with its own length, and the first is at
                // offset 8. The bound keeps the 32 bytes of an entry inside the buffer before any
                // of its fields is touched.
                for (std::uint32_t i = 0; i < count && at + 32 <= r->dataSize; ++i) {
                    std::uint32_t size = 0;
                    std::memcpy(&size, r->pData + at, 4);
                    if ((r->pData[at + 6] | r->pData[at + 7] << 8) == 2) {
                        r->pData[at + 19] = 5;
                        r->pData[at + 21] = static_cast<std::uint8_t>(k.kind);
                    }
                    // A zero length would keep the walk on the same entry, so it ends there.
                    if (size == 0)
                        break;
                    at += size;
                }
            }
            return rc;
        };
        int rc = -5;
        const Ordered out = detail(kHdd, &rc);
        ASSERT_EQ(rc, 0) << c.what;
        // The title is read from the output because the last case also changes the enclosure part
        // of it.
        const std::string t = keys(out).front();
        const Ordered& d = out[t + " - Detailed Information"];
        const Ordered& s = d[t + " Policies/Settings"];
        ASSERT_EQ(keys(s).front(), c.key) << c.what;
        EXPECT_EQ(s[c.key], c.value) << c.what;
        const std::vector<std::string> a = keys(d[t + " Device attributes"]);
        EXPECT_EQ(std::count(a.begin(), a.end(), "IOM Port number"), c.iomPort ? 1 : 0) << c.what;
        if (c.iomPort) {
            // The line comes just before the last device attribute; it is checked from the end, so
            // lines added earlier do not matter.
            EXPECT_EQ(a[a.size() - 2], "IOM Port number");
        }
    }

    // An enclosure list that cannot be read ends the display.
    newCommand();
    g_standIn = [](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        if (r->cmdType == 1 && r->cmd == 5)
            return 0x800Au;
        return std::nullopt;
    };
    int rc = -5;
    // Without the list the position cannot be decided, so the display stays empty instead of
    // showing the parts that are known.
    EXPECT_EQ(detail(kHdd, &rc).dump(), "{}");
    EXPECT_EQ(rc, 0x800A);
}

// ---- connector names ---------------------------------------------------------

constexpr std::uint64_t kWiredSep = 0x5000c50000000f01;
constexpr std::uint64_t kWiredDrive = 0x5000c50000000f02;
constexpr std::uint64_t kWiredPath1 = 0x5000c50000000f03;

// PHY i of the IT HBA on connector "C<i / 4>"; enclosure 2 behind an
// expander with its SEP on PHY 10; the drive on the PHYs of wiring[0]
// (one port) and, when wiring[1] is not empty, a second port of the same
// drive on those PHYs.
inline Json wiredMachine(std::vector<unsigned> path0, std::vector<unsigned> path1)
{
    Json m = sim::testing::hbaMachine();
    Json& h = m["hbas"][0];
    h["connectors"] = Json::array();
    // Four connectors with four PHYs each: C0 has PHYs 0 to 3, C1 has 4 to 7 and C2 has 8 to 11.
    // The SEP on PHY 10 is therefore behind C2.
    for (unsigned i = 0; i < 4; ++i)
        h["connectors"].push_back({{"name", "C" + std::to_string(i)}, {"receptacleId", i + 1},
                                   {"phys", {4 * i, 4 * i + 1, 4 * i + 2, 4 * i + 3}}});
    h["enclosures"] = Json::array({{{"handle", 2}, {"logicalId", "0x5000c50000000fcf"}, {"managementType", 4},
                                    {"numSlots", 12}, {"sep", sasText(kWiredSep)}, {"ses", pdSes(12)}}});
    Json drive = {{"sasAddress", sasText(kWiredDrive)}, {"deviceInfo", "0x401"}, {"enclosure", 2}, {"slot", 1},
                  {"drive", pdDrive("SIMWIRED", 1000001)}};
    h["sasDevices"] = Json::array({{{"sasAddress", sasText(kWiredSep)}, {"deviceInfo", "0x4401"}, {"enclosure", 2},
                                    {"slot", 12}, {"fields", {{"ConnectorName", "C2  "}}},
                                    {"drive", {{"vendor", "QVNSIM"}, {"product", "SimBay SEP"}, {"deviceType", 13}}}},
                                   drive});
    // The second port is added as a device entry of its own that refers to the first, which makes
    // it another path of the same drive.
    if (!path1.empty())
        h["sasDevices"].push_back({{"sasAddress", sasText(kWiredPath1)}, {"deviceInfo", "0x401"}, {"enclosure", 2},
                                   {"slot", 1}, {"sameDeviceAs", sasText(kWiredDrive)}});
    h["sasPhys"] = Json::array();
    // PHY 10 is set last and replaces anything a path put there, so the paths have to stay within
    // 0 to 9. The loop ends with the SEP's PHY.
    for (unsigned phy = 0; phy < 11; ++phy) {
        // An unused PHY is still added as an empty object, because the position in the array is
        // the PHY number.
        Json p = Json::object();
        // All PHYs of one path get the number of its first PHY as their port, which joins them
        // into one wide port: path 4, 5, 6, 7 becomes port 4.
        for (unsigned x : path0)
            if (x == phy)
                p = {{"attached", sasText(kWiredDrive)}, {"attachedPhy", 0}, {"port", path0.front()}};
        for (unsigned x : path1)
            if (x == phy)
                p = {{"attached", sasText(kWiredPath1)}, {"attachedPhy", 0}, {"port", path1.front()}};
        if (phy == 10)
            p = {{"attached", sasText(kWiredSep)}, {"attachedPhy", 0}, {"port", 10}};
        h["sasPhys"].push_back(p);
    }
    return m;
}

class OnePathOfTwoPhys : public PdDisplay {
protected:
    // The first path uses two PHYs of the same connector and there is no second path.
    Json machine() const override { return wiredMachine({0, 1}, {}); }
};

class TwoPathsOfFourPhys : public PdDisplay {
protected:
    // The first path is wired to the higher connector on purpose, so that path order and connector
    // order differ.
    Json machine() const override { return wiredMachine({4, 5, 6, 7}, {0, 1, 2, 3}); }
};

std::string connectorNameOf(const Ordered& out)
{
    const std::string t = "Drive /c0/e0/s1";
    // Returns the document as text when the section is missing, so the failed comparison shows
    // what was displayed and no absent key is looked up.
    if (!out.contains(t + " - Detailed Information"))
        return "<no detail: " + out.dump() + ">";
    return out[t + " - Detailed Information"][t + " Device attributes"]["Connector Name"];
}

TEST_F(OnePathOfTwoPhys, ConnectorNameWithTheWidthOfThePort)
{
    int rc = -5;
    // PHYs 0 and 1 are both on connector C0, so the width is 2.
    EXPECT_EQ(connectorNameOf(detail(kWiredDrive, &rc)), "C0 x2");
    EXPECT_EQ(rc, 0);
}

TEST_F(TwoPathsOfFourPhys, ConnectorNamesOfBothPathsInConnectorOrder)
{
    int rc = -5;
    // Path 0 is on C1 and path 1 on C0, yet C0 comes first: the names are sorted by connector and
    // joined with " & ".
    EXPECT_EQ(connectorNameOf(detail(kWiredDrive, &rc)), "C0 x4 & C1 x4");
    EXPECT_EQ(rc, 0);
}

} // namespace pd_display_test
} // namespace quovarn::hbatest

// The drive table row, its legend and the detailed drive display of an HBA
// against the simulated IT and IR3 HBAs.

#include "tests/hba_utils/UtilsFixture.h"

#include <functional>

#include <nlohmann/json.hpp>

#include "runtime/json/Elements.h"

namespace quovarn::hbatest {
namespace pd_display_test {

using Ordered = nlohmann::ordered_json;

// The document as an ordered JSON value (a repeated key keeps its first place).
class View : public json::ConstVisitor {
public:
    Ordered value;
    void Visit(const json::Array& array) override
    {
        value = Ordered::array();
        for (auto it = array.Begin(); it != array.End(); ++it) {
            View v;
            (*it).Accept(v);
            value.push_back(v.value);
        }
    }
    void Visit(const json::Object& object) override
    {
        value = Ordered::object();
        for (auto it = object.Begin(); it != object.End(); ++it) {
            View v;
            (*it).element.Accept(v);
            value[(*it).name] = v.value;
        }
    }
    void Visit(const json::TrivialType_T<long>& n) override { value = n.Value(); }
    void Visit(const json::TrivialType_T<unsigned long long>& n) override { value = n.Value(); }
    void Visit(const json::TrivialType_T<std::string>& t) override { value = t.Value(); }
    void Visit(const json::TrivialType_T<bool>& b) override { value = b.Value(); }
    void Visit(const json::Null&) override { value = nullptr; }
};
inline Ordered view(const json::Object& o)
{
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
constexpr std::uint64_t kNvme = 0x0011223344556601;

inline Json pdDrive(const char* product, std::uint64_t blocks)
{
    return {{"vendor", "QVNSIM"}, {"product", product}, {"revision", "0002"}, {"rawBlocks", blocks}};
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
    for (std::uint64_t a : {k4kDisk, kSata, kSep, kHdd, kTape, k520Disk, kBoxSep, kLoose})
        h["sasPhys"].push_back({{"attached", sasText(a)}, {"attachedPhy", 0}});
    h["enclosures"] = Json::array({{{"handle", 1}, {"logicalId", "0x5000c50000000dcf"}, {"numSlots", 8},
                                     {"sep", sasText(kSep)}, {"managementType", 1}},
                                    {{"handle", 2}, {"logicalId", "0x5000c50000000dce"}, {"numSlots", 4},
                                     {"sep", sasText(kBoxSep)}, {"managementType", 1}}});
    Json hdd = pdDrive("SIMSAS HDD", 1000001);
    hdd["serial"] = "QVS00001";
    Json fourK = pdDrive("SIM4K", 1000001);
    fourK["blockSize"] = 4096;
    Json odd = pdDrive("SIM520", 1000001);
    odd["blockSize"] = 520;
    Json sata = {{"product", "SIMSATA SSD"}, {"serial", "QVA00001"}, {"media", "SSD"}, {"rawBlocks", 2000001}};
    Json tape = pdDrive("SIMTAPE", 0);
    tape["deviceType"] = 1;
    tape["serial"] = "QVT00001";
    Json boxSep = pdDrive("SimBox SEP", 0);
    boxSep["deviceType"] = 0;
    h["sasDevices"] = Json::array({
        {{"sasAddress", sasText(k4kDisk)}, {"deviceInfo", "0x401"}, {"enclosure", 1}, {"slot", 4}, {"drive", fourK}},
        {{"sasAddress", sasText(kSata)}, {"deviceInfo", "0x81"}, {"enclosure", 1}, {"slot", 5}, {"drive", sata}},
        {{"sasAddress", sasText(kSep)}, {"deviceInfo", "0x4401"}, {"enclosure", 1}, {"slot", 7},
         {"drive", {{"vendor", "QVNSIM"}, {"product", "SimBay SEP"}, {"deviceType", 13}}}},
        {{"sasAddress", sasText(kHdd)}, {"deviceInfo", "0x401"}, {"enclosure", 1}, {"slot", 3}, {"drive", hdd}},
        {{"sasAddress", sasText(kTape)}, {"deviceInfo", "0x401"}, {"enclosure", 1}, {"slot", 6}, {"drive", tape}},
        {{"sasAddress", sasText(k520Disk)}, {"deviceInfo", "0x401"}, {"enclosure", 1}, {"slot", 2}, {"drive", odd}},
        {{"sasAddress", sasText(kBoxSep)}, {"deviceInfo", "0x4401"}, {"enclosure", 2}, {"slot", 0}, {"drive", boxSep}},
        {{"sasAddress", sasText(kLoose)}, {"deviceInfo", "0x401"}, {"enclosure", 2}, {"slot", 2}, {"drive", pdDrive("SIMLOOSE", 2001)}},
    });
    h["lanes"] = 4;
    h["pcieLanes"] = Json::array({{{"attached", "0x0011223344556601"}}});
    h["pcieDevices"] = Json::array({{{"wwid", "0x0011223344556601"}, {"deviceType", 3},
                                     {"fields", {{"NegotiatedLinkRate", 5}, {"SupportedLinkRates", 8}, {"EnclosureHandle", 2}, {"Slot", 1}}},
                                     {"drive", {{"product", "SIMNVME"}, {"serial", "QVN00001"}, {"rawBlocks", 4001}}}}});
    Json& r = m["hbas"][1];
    r["sasPhys"] = Json::array({{{"attached", sasText(kHdd)}, {"attachedPhy", 0}}});
    r["sasPhys"].push_back({{"attached", sasText(kSep)}, {"attachedPhy", 0}});
    r["enclosures"] = Json::array({{{"handle", 1}, {"logicalId", "0x5000c50000000dcd"}, {"numSlots", 8},
                                     {"sep", sasText(kSep)}, {"managementType", 1}}});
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
constexpr std::size_t kRecInterface = 189;
constexpr std::size_t kRecPathCount = 192;
constexpr std::size_t kRecPathFlags = 193;
constexpr std::size_t kRecPortNumbers = 196;
constexpr std::size_t kRecSasAddr1 = 208;
constexpr std::size_t kRecScsiType = 165;
constexpr std::size_t kRecPortBitmap = 166;
constexpr std::size_t kRecEncl = 256;
constexpr std::size_t kRecSecurity = 368;
constexpr std::size_t kRecMedia = 370;
constexpr std::size_t kRecProps = 408;
constexpr std::size_t kRecDiag = 412;
constexpr std::size_t kRecOtherLink = 421;
constexpr std::size_t kRecBbm = 424;

using RecordChange = std::function<void(std::uint8_t* record)>;

class PdDisplay : public HbaUtilsTest {
protected:
    Json machine() const override { return pdMachine(); }

    void SetUp() override
    {
        HbaUtilsTest::SetUp();
        it_->getControllerId()->setCtrlNum(0);
        ir3_->getControllerId()->setCtrlNum(1);
    }

    std::uint16_t device(std::uint64_t a, int kind = 15)
    {
        HX_PD_LIST_BUFFER list{};
        EXPECT_EQ(ITUtils::GetPdList(kind, kind == 15 ? itId : ir3Id, &list), 0);
        for (std::uint32_t i = 0; i < list.header.count; ++i)
            if (list.entries[i].sasAddr[0] == a)
                return list.entries[i].deviceId;
        ADD_FAILURE() << "no device " << std::hex << a;
        return 0xFFFF;
    }

    // A new command: the drive records are fetched again.
    void newCommand()
    {
        delete processor_;
        processor_ = new MWCliRootCp();
    }

    // The library's own drive records (2/0) and controller information
    // (1/0), changed before the layer sees them.
    static void change(RecordChange drive, RecordChange ctrl = nullptr)
    {
        g_standIn = [drive, ctrl](const char* flavour, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
            const bool pd = r->cmdType == 2 && r->cmd == 0;
            const bool info = r->cmdType == 1 && r->cmd == 0;
            if (!(pd && drive) && !(info && ctrl))
                return std::nullopt;
            const std::uint32_t rc = std::string(flavour) == "IT" ? hadrix::ProcessLibCommandIT(r)
                                                                   : hadrix::ProcessLibCommandIR3(r);
            if (rc == 0)
                (pd ? drive : ctrl)(r->pData);
            return rc;
        };
    }

    Ordered row(std::uint64_t a, int* rc = nullptr, bool* encl = nullptr, int kind = 15)
    {
        const std::uint16_t id = device(a, kind);
        json::Object r;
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
        const int result = ITUtils::hxPdInfoDetail(kind == 15 ? it_ : ir3_, out, id, "", false);
        if (rc != nullptr)
            *rc = result;
        return view(out);
    }

    std::size_t ctrlInfoRequests() const
    {
        std::size_t n = 0;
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
        int rc = -5;
        bool encl = false;
        EXPECT_EQ(row(c.device, &rc, &encl).dump(), Ordered::parse(c.row).dump()) << std::hex << c.device;
        EXPECT_EQ(rc, 0);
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
    g_seen.clear();
    mark();
    for (std::uint16_t id : {hdd, hdd, tape, tape}) {
        json::Object r;
        bool encl = false;
        std::uint64_t identifier = 0;
        ASSERT_EQ(ITUtils::hxGetPdInfo(15, itId, id, r, encl, identifier), 0);
    }
    EXPECT_EQ(pdInfoRequests(), 2u);  // one per drive
    EXPECT_EQ(ctrlInfoRequests(), 2u); // the disk rows only
    EXPECT_EQ(mpiWith({"ioc=0 ", "type=0x01 number=0 "}).size(), 2u) << dir.read("trace");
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
    const auto security = [](std::uint8_t* c) { c[1507] |= 0x04; };
    const ChangedRowCase cases[] = {
        {"state UGood", [](std::uint8_t* r) { put16(r, kRecFwState, 0x00); }, nullptr,
         R"({"EID:Slt":"2:3","DID":3,"State":"UGood","DG":"-","Size":"488.281 MB","Intf":"SAS","Med":"HDD",
             "SED":"-","PI":"-","SeSz":"512B","Model":"SIMSAS HDD      ","Sp":"-"})"},
        {"hot spare, foreign, SSD, SED",
         [](std::uint8_t* r) {
             put16(r, kRecFwState, 0x02);
             r[kRecDdf] |= 0x10;
             r[kRecMedia] = 1;
             r[kRecSecurity] = 0x01;
             r[kRecSecurity + 1] = 0x04;
         },
         security,
         R"({"EID:Slt":"2:3","DID":3,"State":"Hotspare","DG":"F","Size":"488.281 MB","Intf":"SAS","Med":"SSD",
             "SED":"Y","PI":"-","SeSz":"512B","Model":"SIMSAS HDD      ","Sp":"-"})"},
        {"SED not capable; an unknown state",
         [](std::uint8_t* r) {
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
             r[kRecMedia] = 2;
             r[kRecInterface] = 0x80;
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
    r["Model"] = json::String("old");
    r["Other"] = json::String("kept");
    bool encl = true; // set by the caller for its table: the key is "EID"
    std::uint64_t identifier = 7;
    ASSERT_EQ(ITUtils::hxGetPdInfo(15, itId, hdd, r, encl, identifier), 0);
    EXPECT_TRUE(encl);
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
        if (r->cmdType == 6 && r->cmd == 0 && r->pData != nullptr && r->pData[12] == 0xA1)
            return 0x4043u;
        return std::nullopt;
    };
    EXPECT_EQ(row(kSata, &rc)["Model"], "SIMSATA SSD     ");
    EXPECT_EQ(rc, 0);
}

TEST_F(PdDisplay, ProtectionInformationOnlyOnTheIr3Flavour)
{
    int rc = -5;
    const Ordered plain = row(kHdd, &rc, nullptr, 16);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(plain["PI"], "N");
    EXPECT_EQ(plain["EID:Slt"].get<std::string>().substr(1), ":3");
    newCommand();
    change([](std::uint8_t* r) { r[kRecProps] |= 0x10; });
    EXPECT_EQ(row(kHdd, &rc, nullptr, 16)["PI"], "Y");
    newCommand();
    change([](std::uint8_t* r) { r[kRecProps] |= 0x10; });
    EXPECT_EQ(row(kHdd, &rc)["PI"], "-");
}

} // namespace pd_display_test
} // namespace quovarn::hbatest

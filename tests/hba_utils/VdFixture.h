#pragma once
// The virtual-drive and foreign-configuration displays on the IR3 HBA with
// integrated RAID (ioc 1) and eight disks of 1000 blocks in enclosure 1,
// slots 0-7 (handles 0x20-0x27, disks A-H):
//   "vol0", a RAID 1 of A and B (physical disks 0 and 1),
//   "vol1", a RAID 1E of C, D and E (physical disks 2-4),
//   F (0x25) a hot spare (physical disk 5),
//   G and H free (G of 4096-byte blocks).
// A variant adds a foreign configuration: a RAID 1E "guest" of G, a
// missing drive and H, and no spare. The JSON model is printed compactly
// (strings quoted, numbers bare, key order kept) for exact comparisons,
// and every library request is kept whole.

#include "tests/hba_utils/UtilsFixture.h"

#include <string>
#include <vector>

namespace quovarn::hbatest::vd_fixture {

inline constexpr std::uint16_t kDiskA = 0x20, kDiskG = 0x26, kDiskH = 0x27;

inline std::string diskAddress(int i)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x5000c50000d0000%d", i + 1);
    return text;
}

inline Json raidHba(const Json& raid)
{
    Json m = utilsMachine();
    Json& h = m["hbas"][1];
    h["sasPhys"] = Json::array();
    h["sasDevices"] = Json::array();
    for (int i = 0; i < 8; ++i) {
        h["sasPhys"].push_back({{"attached", diskAddress(i)}});
        Json drive = {{"vendor", "QVNSIM"}, {"product", "SIMRAID" + std::to_string(i)},
                      {"serial", "QVD00" + std::to_string(i + 1)}, {"rawBlocks", 1000}};
        if (i == 6)
            drive["blockSize"] = 4096;
        h["sasDevices"].push_back({{"sasAddress", diskAddress(i)}, {"handle", 0x20 + i}, {"deviceInfo", "0x401"},
                                   {"enclosure", 1}, {"slot", i}, {"drive", drive}});
    }
    h["enclosures"] = Json::parse(R"([{"handle": 1, "logicalId": "0x5000c50000d0e100", "numSlots": 8}])");
    h["raid"] = raid;
    return m;
}

inline Json nativeRaid()
{
    return Json::parse(R"({
      "physDisks": [{"number": 0, "handle": 32}, {"number": 1, "handle": 33}, {"number": 2, "handle": 34},
                    {"number": 3, "handle": 35}, {"number": 4, "handle": 36},
                    {"number": 5, "handle": 37, "state": 4, "hotSparePool": 1}],
      "volumes": [{"type": 2, "members": [0, 1], "name": "vol0"},
                  {"type": 1, "members": [2, 3, 4], "name": "vol1", "statusFlags": "0x11"}]
    })");
}

// The native configuration and a foreign RAID 1E of G, a missing drive and H.
inline Json foreignRaid()
{
    Json raid = nativeRaid();
    raid["physDisks"].push_back({{"number", 6}, {"handle", kDiskG}});
    raid["physDisks"].push_back({{"number", 7}, {"missing", true}});
    raid["physDisks"].push_back({{"number", 8}, {"handle", kDiskH}});
    raid["volumes"].push_back({{"type", 1}, {"members", {6, 7, 8}}, {"name", "guest"}, {"state", 4},
                               {"statusFlags", "0x14"}, {"inactiveStatus", 2}, {"configNum", 2}});
    return raid;
}

// The compact text of an element.
class Dump : public json::ConstVisitor {
public:
    std::string out;

    void Visit(const json::Array& a) override
    {
        out += '[';
        bool first = true;
        for (auto it = a.Begin(); it != a.End(); ++it) {
            out += first ? "" : ",";
            first = false;
            (*it).Accept(*this);
        }
        out += ']';
    }
    void Visit(const json::Object& o) override
    {
        out += '{';
        bool first = true;
        for (auto it = o.Begin(); it != o.End(); ++it) {
            out += first ? "\"" : ",\"";
            first = false;
            out += (*it).name + "\":";
            (*it).element.Accept(*this);
        }
        out += '}';
    }
    void Visit(const json::TrivialType_T<long>& n) override { out += std::to_string(n.Value()); }
    void Visit(const json::TrivialType_T<unsigned long long>& n) override { out += std::to_string(n.Value()); }
    void Visit(const json::TrivialType_T<std::string>& t) override
    {
        out += '"';
        for (char c : t.Value())
            out += c == '\n' ? std::string("\\n") : c == '"' ? std::string("\\\"") : std::string(1, c);
        out += '"';
    }
    void Visit(const json::TrivialType_T<bool>& b) override { out += b.Value() ? "true" : "false"; }
    void Visit(const json::Null&) override { out += "null"; }
};

inline std::string dump(const json::UnknownElement& e)
{
    Dump d;
    e.Accept(d);
    return d.out;
}
inline std::string dump(const json::Object& o) { return dump(json::UnknownElement(o)); }

inline std::vector<std::string> keys(const json::Object& o)
{
    std::vector<std::string> out;
    for (auto it = o.Begin(); it != o.End(); ++it)
        out.push_back((*it).name);
    return out;
}

// The member of that name (the first of several).
inline const json::UnknownElement& member(const json::Object& o, const std::string& name)
{
    for (auto it = o.Begin(); it != o.End(); ++it)
        if ((*it).name == name)
            return (*it).element;
    static const json::UnknownElement none;
    ADD_FAILURE() << "no member " << name;
    return none;
}

class VdTest : public HbaUtilsTest {
protected:
    Json machine() const override { return raidHba(nativeRaid()); }

    void SetUp() override
    {
        HbaUtilsTest::SetUp();
        requests.clear();
        keepRequests();
    }

    // Every request is kept whole, then answered by the library.
    void keepRequests()
    {
        g_standIn = [this](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
            requests.push_back(*r);
            return std::nullopt;
        };
    }
    // The kept requests of a type and code.
    std::vector<HX_LIB_REQUEST> kept(int type, int code) const
    {
        std::vector<HX_LIB_REQUEST> out;
        for (const HX_LIB_REQUEST& r : requests)
            if (r.cmdType == type && r.cmd == code)
                out.push_back(r);
        return out;
    }
    // The target ids of the IR3 HBA's volumes, in list order.
    std::vector<std::uint8_t> targets()
    {
        HX_LD_LIST list{};
        EXPECT_EQ(ITUtils::GetLdList(16, ir3Id, &list), 0);
        std::vector<std::uint8_t> out;
        for (std::uint32_t i = 0; i < list.count && i < 256; ++i)
            out.push_back(list.ld[i].targetId);
        return out;
    }

    std::vector<HX_LIB_REQUEST> requests;
};

} // namespace quovarn::hbatest::vd_fixture

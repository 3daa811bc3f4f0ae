#pragma once
// The flavour's HBA of the bundled machine with configuration pages laid
// out byte by byte by the tests (whole pages, so nothing of the model's own
// contents is assumed), initialised through the entry (0/0), and the
// request 6/3 with its DCMD input record.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "hadrix/core/HxDcmd.h"
#include "hadrix/core/HxPhy.h"
#include "tests/hadrix_os/HadrixOsFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {

inline constexpr std::uint32_t kPhyCtrl = kIsIT ? 0x05000000u : 0x04000000u;
inline constexpr std::size_t kPhyIoc = kIsIT ? 0 : 1; // the flavour's HBA in the description

struct PageField {
    std::size_t at;
    std::size_t width;
    std::uint64_t value;
};

// A configuration page entry of the description: the whole page as hex
// (its header bytes are the simulator's own).
inline Json wholePage(Json key, std::size_t length, const std::vector<PageField>& fields)
{
    std::vector<std::uint8_t> bytes(length, 0);
    for (const PageField& f : fields)
        for (std::size_t i = 0; i < f.width; ++i)
            bytes.at(f.at + i) = static_cast<std::uint8_t>(f.value >> (8 * i));
    std::string hex;
    char two[3];
    for (std::uint8_t b : bytes) {
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    key["length"] = length;
    key["data"] = hex;
    return key;
}

inline std::string hexAddress(std::uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", v);
    return text;
}
inline Json extKey(std::uint8_t extType, std::uint8_t number, std::uint32_t address = 0)
{
    return Json{{"extType", hexAddress(extType)}, {"number", number}, {"address", hexAddress(address)}};
}

// A page the HBA does not have (also one of the model's own).
inline Json absentPage(Json key)
{
    key["absent"] = true;
    return key;
}
inline const Json kManufacturing7 = Json{{"type", 9}, {"number", 7}};

// One PHY of SAS IO unit page 0 (a 20-byte entry from byte 16).
struct IoUnitPhy {
    std::uint8_t port;
    std::uint8_t portFlags;
    std::uint8_t phyFlags;
    std::uint8_t rate;
    std::uint32_t ctrlDeviceInfo;
    std::uint16_t attachedHandle;
};
inline Json sasIoUnitPage0(const std::vector<IoUnitPhy>& phys, std::uint8_t numPhys, std::uint8_t extType = 0x10)
{
    std::vector<PageField> f{{12, 1, numPhys}};
    for (std::size_t i = 0; i < phys.size(); ++i) {
        const std::size_t e = 16 + 20 * i;
        f.push_back({e, 1, phys[i].port});
        f.push_back({e + 1, 1, phys[i].portFlags});
        f.push_back({e + 2, 1, phys[i].phyFlags});
        f.push_back({e + 3, 1, phys[i].rate});
        f.push_back({e + 4, 4, phys[i].ctrlDeviceInfo});
        f.push_back({e + 8, 2, phys[i].attachedHandle});
    }
    return wholePage(extKey(extType, 0), 16 + 20 * phys.size(), f);
}

// Manufacturing page 7 with one ConnectorInfo per PHY: Connector name,
// Location, ReceptacleID.
struct Connector {
    const char* name;
    std::uint8_t location;
    std::uint8_t receptacle;
};
inline Json manufacturingPage7(const std::vector<Connector>& phys)
{
    std::vector<PageField> f{{32, 1, phys.size()}};
    for (std::size_t i = 0; i < phys.size(); ++i) {
        const std::size_t e = 36 + 28 * i;
        for (std::size_t c = 0; c < std::strlen(phys[i].name); ++c)
            f.push_back({e + 4 + c, 1, static_cast<std::uint8_t>(phys[i].name[c])});
        f.push_back({e + 20, 1, phys[i].location});
        f.push_back({e + 21, 1, phys[i].receptacle});
    }
    return wholePage(Json{{"type", 9}, {"number", 7}}, 36 + 28 * phys.size(), f);
}

// SAS PHY page 0 of a PHY: AttachedDevHandle, AttachedPhyIdentifier, PhyInfo.
inline Json sasPhyPage0(std::uint8_t phy, std::uint16_t handle, std::uint8_t attachedPhy, std::uint32_t phyInfo = 0)
{
    return wholePage(extKey(0x13, 0, phy), 32, {{12, 2, handle}, {14, 1, attachedPhy}, {24, 4, phyInfo}});
}
// SAS device page 0 by handle: SASAddress, DevHandle, DeviceInfo.
inline Json sasDevicePage0(std::uint16_t handle, std::uint64_t sasAddress, std::uint32_t deviceInfo)
{
    return wholePage(extKey(0x12, 0, 0x20000000u + handle), 56,
                     {{12, 8, sasAddress}, {24, 2, handle}, {28, 4, deviceInfo}});
}

class PhyTest : public HadrixOsTest {
protected:
    // The configuration pages of the flavour's HBA, and its PHY count.
    virtual Json pages() const { return Json::array(); }
    virtual int phys() const { return 8; }

    Json machine() const override
    {
        Json m = sim::testing::hbaMachine();
        m["hbas"][kPhyIoc]["phys"] = phys();
        m["hbas"][kPhyIoc]["configPages"] = pages();
        return m;
    }
    void SetUp() override
    {
        HadrixOsTest::SetUp();
        HX_CTRL_LIST list;
        ASSERT_EQ(send(HX_SYSTEM_CMD_TYPE, HX_INIT_LIB, 0, reinterpret_cast<std::uint8_t*>(&list), sizeof list),
                  HX_SUCCESS);
        ASSERT_EQ(list.count, 1);
        ASSERT_EQ(list.ctrlId[0], kPhyCtrl);
        clearTrace();
        clearLog();
    }
    // The same machine with other pages on the flavour's HBA (the library
    // keeps its controllers).
    void usePages(const Json& pageList, const std::function<void(Json&)>& change = {})
    {
        Json m = machine();
        m["hbas"][kPhyIoc]["configPages"] = pageList;
        if (change)
            change(m);
        sim::Simulator::instance().useMachine(sim::machineFromJson(m));
        clearTrace();
        clearLog();
    }

    // Request 6/3 with the opcode, the buffer, mbox and the first parameter byte.
    static std::uint32_t dcmd(std::uint32_t opcode, std::uint8_t* buffer, std::uint32_t length,
                              const std::vector<std::pair<std::size_t, std::uint8_t>>& mbox = {},
                              std::uint8_t param0 = 0, std::uint32_t inputSize = sizeof(HX_DCMD_INPUT_S))
    {
        HX_DCMD_INPUT_S in{};
        in.dataTransferLength = length;
        in.opcode = opcode;
        in.pData = buffer;
        for (const auto& [at, v] : mbox)
            in.mbox[at] = v;
        HX_LIB_REQUEST r{};
        r.cmdType = HX_PASSTHRU_CMD_TYPE;
        r.cmd = HX_DCMD_PASSTHRU;
        r.ctrlId = kPhyCtrl;
        r.cmdParam_1b[0] = param0;
        r.dataSize = inputSize;
        r.pData = reinterpret_cast<std::uint8_t*>(&in);
        return entry(&r);
    }
    static std::uint32_t entry(HX_LIB_REQUEST* r)
    {
#if defined(QUOVARN_HX_IT)
        return ProcessLibCommandIT(r);
#else
        return ProcessLibCommandIR3(r);
#endif
    }
    bool logged(const std::string& line) const
    {
        const auto lines = messages();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // The CONFIG requests traced, as "READ_CURRENT ext=0x13 address=0x00000002".
    std::vector<std::string> configRequests() const
    {
        std::vector<std::string> out;
        for (const std::string& l : traced("mpi ")) {
            if (l.find("function=0x04") == std::string::npos)
                continue;
            const auto field = [&l](const std::string& key) {
                const auto at = l.find(" " + key + "=");
                return at == std::string::npos ? std::string() : l.substr(at + 1, l.find(' ', at + 1) - at - 1);
            };
            const std::string action = field("action");
            out.push_back(action.substr(action.find('=') + 1) + " " + field("ext") + " " + field("address"));
        }
        return out;
    }
};

inline std::uint64_t le(const std::uint8_t* p, std::size_t at, std::size_t width)
{
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < width; ++i)
        v |= static_cast<std::uint64_t>(p[at + i]) << (8 * i);
    return v;
}

} // namespace quovarn::hadrix::HX_FLAVOUR::testing

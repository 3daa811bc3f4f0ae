#pragma once
// Logical drives, the RAID configuration and foreign configurations through
// the IR3 entry on a small machine: the IR3 HBA (ioc 1, host 3) of the
// HBA side with six disks of 1000 blocks behind PHYs 0-5 in enclosure 1,
// slots 0-5 (handles 0x20-0x25; disk F, 0x25, of 4096-byte blocks):
//   a RAID 1 "mirror" of disks A and B (phys disks 0 and 1),
//   disk C (0x22) a hot spare (phys disk 2),
//   disks D, E and F unconfigured.
// Variants of the machine drop the volume, add a second one or add a
// foreign (inactive) volume of disks D and E.

#include <algorithm>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "hadrix/devices/HxCache.h"
#include "hadrix/raid/HxConfigRecords.h"
#include "tests/hadrix_devices_scsi/ScsiFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {

constexpr std::uint32_t kRaidCtrl = 0x04000000u;
constexpr std::uint16_t kDiskA = 0x20, kDiskB = 0x21, kDiskC = 0x22, kDiskD = 0x23, kDiskE = 0x24, kDiskF = 0x25;

inline Json raidDisks()
{
    Json devices = Json::array();
    for (int i = 0; i < 6; ++i) {
        char address[32];
        std::snprintf(address, sizeof address, "0x5000c50000b0000%d", i + 1);
        Json drive = {{"vendor", "QVNSIM"}, {"product", "SIMSAS"}, {"serial", "QVR00" + std::to_string(i + 1)},
                      {"rawBlocks", 1000}};
        if (i == 5)
            drive["blockSize"] = 4096;
        devices.push_back({{"sasAddress", address},
                           {"handle", 0x20 + i},
                           {"deviceInfo", "0x401"},
                           {"enclosure", 1},
                           {"slot", i},
                           {"drive", drive}});
    }
    return devices;
}

// The machine: raid is the HBA's "raid" member.
inline Json raidMachine(const Json& raid)
{
    Json m = sim::testing::hbaMachine();
    Json& h = m["hbas"][1];
    Json phys = Json::array();
    for (int i = 0; i < 6; ++i) {
        char address[32];
        std::snprintf(address, sizeof address, "0x5000c50000b0000%d", i + 1);
        phys.push_back({{"attached", address}});
    }
    h["sasPhys"] = phys;
    h["enclosures"] = Json::parse(R"([{"handle": 1, "logicalId": "0x5000c50000b0e100", "managementType": 0,
                                       "numSlots": 8}])");
    h["sasDevices"] = raidDisks();
    h["raid"] = raid;
    return m;
}

inline Json mirrorRaid()
{
    return Json::parse(R"({
      "physDisks": [{"number": 0, "handle": 32}, {"number": 1, "handle": 33},
                    {"number": 2, "handle": 34, "state": 4, "hotSparePool": 1}],
      "volumes": [{"type": 2, "members": [0, 1], "name": "mirror", "wwid": "0x600a0b8000b10001"}]
    })");
}

class LdTest : public ScsiTest {
protected:
    Json machine() const override { return raidMachine(mirrorRaid()); }

    static std::uint32_t ldRequest(std::uint8_t type, std::uint8_t cmd, std::vector<std::uint8_t>& data,
                                   std::uint16_t targetId = 1, std::uint16_t deviceId = 0)
    {
        HX_LIB_REQUEST r{};
        r.cmdType = type;
        r.cmd = cmd;
        r.ctrlId = kRaidCtrl;
        r.targetId = targetId;
        r.deviceId = deviceId;
        r.pData = data.empty() ? nullptr : data.data();
        r.dataSize = static_cast<std::uint32_t>(data.size());
        return ProcessLibCommandIR3(&r);
    }
    static std::uint32_t noData(std::uint8_t type, std::uint8_t cmd, std::uint16_t targetId = 1,
                                std::uint16_t deviceId = 0)
    {
        std::vector<std::uint8_t> none;
        return ldRequest(type, cmd, none, targetId, deviceId);
    }
    static std::uint64_t at(const std::vector<std::uint8_t>& r, std::size_t offset, std::size_t width)
    {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < width; ++i)
            v |= static_cast<std::uint64_t>(r.at(offset + i)) << (8 * i);
        return v;
    }
    static void put(std::vector<std::uint8_t>& r, std::size_t offset, std::uint64_t v, std::size_t width)
    {
        for (std::size_t i = 0; i < width; ++i)
            r.at(offset + i) = static_cast<std::uint8_t>(v >> (8 * i));
    }
    // The RAID ACTIONs of the trace as "ACTION_NAME handle=0x.... disk=N word=0x........".
    std::vector<std::string> raidActions() const
    {
        static const std::regex fields(
            R"(voldevhandle=(0x[0-9A-F]{4}) physdisknum=(\d+) actiondataword=(0x[0-9A-F]{8}) raidaction=(\w+))");
        std::vector<std::string> out;
        for (const std::string& l : traced("mpi ")) {
            std::smatch m;
            if (l.find("name=RAID_ACTION") == std::string::npos || !std::regex_search(l, m, fields))
                continue;
            out.push_back(m[4].str() + " handle=" + m[1].str() + " disk=" + m[2].str() + " word=" + m[3].str());
        }
        return out;
    }
    std::vector<std::string> raidActionNames() const
    {
        std::vector<std::string> out;
        for (const std::string& a : raidActions())
            out.push_back(a.substr(0, a.find(' ')));
        return out;
    }
    // The volume's target id: MaxDevHandle less its handle; the model hands
    // out handles from MaxDevHandle - 1 down, so the first volume is 1.
    static constexpr std::uint16_t kMirrorTarget = 1;

    std::vector<std::uint8_t> readConfig()
    {
        std::vector<std::uint8_t> head(16, 0);
        EXPECT_EQ(ldRequest(HX_CONFIG_CMD_TYPE, HX_READ_CONFIG, head), HX_SUCCESS);
        std::vector<std::uint8_t> all(at(head, 0, 4), 0);
        EXPECT_EQ(ldRequest(HX_CONFIG_CMD_TYPE, HX_READ_CONFIG, all), HX_SUCCESS);
        return all;
    }
    // The device id the library gave the drive of a handle (its target id).
    std::uint16_t deviceIdOf(std::uint16_t handle) const
    {
        const std::uint32_t id = GetDeviceIdByTargetId(kRaidCtrl, handle);
        EXPECT_LT(id, 0xFFFFu) << "no cache entry for handle " << handle;
        return static_cast<std::uint16_t>(id);
    }
};

} // namespace quovarn::hadrix::HX_FLAVOUR::testing

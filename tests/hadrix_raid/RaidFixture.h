#pragma once
// Integrated RAID on a small simulated machine: the IR3 HBA (ioc 1, host 3,
// MaxDevHandle 0x400) with four SAS drives on PHYs 0-3 (handles 9-12,
// slots 0-3 of enclosure 1, 2000 blocks each):
//   RAID 1 "Mirror" of phys disks 0 (handle 9) and 1 (handle 10), handle
//   0x3FE (target id 2), MaxLBA 999, WWID 0x600F5C0011223344, capacity
//   expansion allowed, a consistency check of 1000 blocks with 250 left;
//   phys disk 2 (handle 11) a hot spare of pool 1;
//   an inactive foreign RAID 0 of phys disk 4 (handle 12), handle 0x3F0,
//   configuration 5.
// The IT HBA (ioc 0) has no RAID. A derived fixture's constructor changes
// the model.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "hadrix/raid/HxRaid.h"
#include "tests/hadrix_devices_scsi/ScsiFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {

constexpr std::uint32_t kRaidCtrl = kScsiCtrl;
constexpr std::uint16_t kMirrorHandle = 0x3FE;
constexpr std::uint16_t kForeignHandle = 0x3F0;

inline Json raidDrives(Json m)
{
    Json& h = m["hbas"][1];
    h["iocFacts"]["MaxDevHandle"] = 0x400;
    h["enclosures"] = Json::parse(R"([{"handle": 1, "logicalId": "0x5fffff1000f10000", "managementType": 0,
                                       "numSlots": 4}])");
    h["sasPhys"] = Json::array();
    h["sasDevices"] = Json::array();
    for (int i = 0; i < 4; ++i) {
        char address[24];
        std::snprintf(address, sizeof address, "0x5000c5a0cc0000%d1", i);
        h["sasPhys"].push_back({{"attached", address}});
        h["sasDevices"].push_back({{"sasAddress", address}, {"deviceInfo", "0x401"}, {"handle", 9 + i},
                                   {"enclosure", 1}, {"slot", i},
                                   {"drive", {{"vendor", "QVNSIM"}, {"product", "SIMSAS HDD"}, {"revision", "0002"},
                                              {"serial", "QVR0000" + std::to_string(i)}, {"rawBlocks", 2000}}}});
    }
    return m;
}

inline Json defaultRaid()
{
    return Json::parse(R"({"configNum": 1,
      "physDisks": [{"number": 0, "handle": 9, "state": 7, "hostMaxLba": 1099, "coercedMaxLba": 999},
                    {"number": 1, "handle": 10, "state": 7},
                    {"number": 2, "handle": 11, "state": 4, "hotSparePool": 1},
                    {"number": 4, "handle": 12, "state": 7}],
      "volumes": [{"handle": "0x3FE", "type": 2, "state": 5, "statusFlags": "0x41", "maxLba": 999, "name": "Mirror",
                   "wwid": "0x600F5C0011223344", "members": [0, 1],
                   "operation": {"kind": 2, "totalBlocks": 1000, "remaining": 250}},
                  {"handle": "0x3F0", "type": 0, "state": 3, "statusFlags": "0x5", "inactiveStatus": 2,
                   "configNum": 5, "members": [4]}]})");
}

class RaidTest : public ScsiTest {
protected:
    Json machine() const override
    {
        Json m = raidDrives(sim::testing::hbaMachine());
        if (!raid_.is_null())
            m["hbas"][1]["raid"] = raid_;
        if (!faults_.is_null())
            m["hbas"][1]["faults"] = faults_;
        if (!iocFacts_.is_null())
            m["hbas"][1]["iocFacts"].update(iocFacts_);
        return m;
    }

    // The IR3 controller's address of a volume (by handle and target id)
    // or a drive (by phys disk number, or by handle with 0xFF).
    static HX_DEVICE_ADDRESS volume(std::uint16_t handle)
    {
        HX_DEVICE_ADDRESS a{};
        a.ctrlId = kRaidCtrl;
        a.bus = 1;
        a.devHandle = handle;
        a.targetId = static_cast<std::uint16_t>(0x400 - handle);
        a.physDiskNum = 0xFF;
        return a;
    }
    static HX_DEVICE_ADDRESS disk(std::uint8_t number, std::uint16_t handle = 0)
    {
        HX_DEVICE_ADDRESS a{};
        a.ctrlId = kRaidCtrl;
        a.bus = 1;
        a.devHandle = handle;
        a.targetId = handle;
        a.physDiskNum = number;
        return a;
    }
    static std::uint64_t at(const std::vector<std::uint8_t>& r, std::size_t offset, std::size_t width)
    {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < width && offset + i < r.size(); ++i)
            v |= static_cast<std::uint64_t>(r[offset + i]) << (8 * i);
        return v;
    }
    // The MPI trace lines of one function name ("CONFIG", "RAID_ACTION").
    std::vector<std::string> mpiTraced(const std::string& name) const
    {
        std::vector<std::string> out;
        for (const std::string& l : traced("mpi "))
            if (l.find("name=" + name + " ") != std::string::npos)
                out.push_back(l);
        return out;
    }

    // Set by a derived fixture's constructor: the RAID model (null: none),
    // the HBA's faults and IOC FACTS fields.
    Json raid_ = defaultRaid();
    Json faults_;
    Json iocFacts_;
};

} // namespace quovarn::hadrix::HX_FLAVOUR::testing

#pragma once
// The drives of an integrated-RAID HBA through the IR3 entry. The IR3 HBA
// of the machine (ioc 1, host 3, MaxDevHandle 0x400) has, on PHYs 0-5, six
// SAS disks of 1000 blocks in the SGPIO enclosure 2 (slots 0-5):
//   0x20 member 0 and 0x21 member 1 of the RAID 1 volume 0x3FF (target 1),
//   0x22 member 2 and 0x23 member 3 of the RAID 1 volume 0x3FE (target 2),
//   0x24 hot spare (phys disk 4), 0x25 unconfigured.
// The machine of a test class sets the states (healthy by default).

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "hadrix/devices/HxPdInfo.h"
#include "hadrix/devices/HxPdList.h"
#include "hadrix/raid/HxPdOps.h"
#include "hadrix/raid/HxPdVolume.h"
#include "tests/hadrix_devices_scsi/ScsiFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {

constexpr std::uint64_t kRaidDisk0 = 0x5000c50000b00000ull;
constexpr std::uint16_t kVolumeA = 0x3FF; // target id 1
constexpr std::uint16_t kVolumeB = 0x3FE; // target id 2

// The machine with the disks' and volumes' RAID states given.
inline Json raidDrivesMachine(int member1State = 7, int member1Offline = 0, int volumeAState = 5)
{
    Json m = sim::testing::hbaMachine();
    Json& h = m["hbas"][1];
    h["enclosures"] = Json::parse(R"([{"handle": 2, "logicalId": "0x5000c50000b0e200", "managementType": 2,
                                      "numSlots": 8}])");
    Json phys = Json::array();
    Json devices = Json::array();
    for (int i = 0; i < 6; ++i) {
        char address[32];
        std::snprintf(address, sizeof address, "0x%016llx", static_cast<unsigned long long>(kRaidDisk0 + i));
        char handle[8];
        std::snprintf(handle, sizeof handle, "0x%X", 0x20 + i);
        phys.push_back({{"attached", address}});
        devices.push_back({{"sasAddress", address}, {"handle", handle}, {"deviceInfo", "0x401"}, {"enclosure", 2},
                           {"slot", i},
                           {"drive", {{"vendor", "QVNSIM"}, {"product", "SIMRAID " + std::to_string(i)},
                                      {"serial", "QVR00" + std::to_string(i)}, {"lunBlocks", {i == 5 ? 2000 : 1000}}}}});
    }
    h["sasPhys"] = phys;
    h["sasDevices"] = devices;
    Json disks = Json::array();
    for (int i = 0; i < 5; ++i) {
        Json d = {{"number", i}, {"handle", 0x20 + i}, {"state", i == 4 ? 4 : 7}, {"hostMaxLba", 999},
                  {"coercedMaxLba", 999}, {"deviceMaxLba", 999}};
        if (i == 4)
            d["hotSparePool"] = 1;
        if (i == 1) {
            d["state"] = member1State;
            if (member1Offline != 0)
                d["offlineReason"] = member1Offline;
        }
        disks.push_back(d);
    }
    h["raid"] = {{"physDisks", disks},
                 {"volumes",
                  {{{"handle", kVolumeA}, {"type", 2}, {"state", volumeAState}, {"maxLba", 999}, {"members", {0, 1}}},
                   {{"handle", kVolumeB}, {"type", 2}, {"state", 5}, {"maxLba", 999}, {"members", {2, 3}}}}}};
    return m;
}

class PdOpsTest : public ScsiTest {
protected:
    Json machine() const override { return raidDrivesMachine(); }

    // The device id of a disk (0-5) from the drive list, or 0xFFFF.
    std::uint16_t disk(int i)
    {
        std::vector<std::uint8_t> list(HX_PD_LIST_BYTES, 0);
        if (request(HX_CTRL_CMD_TYPE, HX_GET_PD_LIST, kScsiCtrl, list.data(), HX_PD_LIST_BYTES) != HX_SUCCESS)
            return 0xFFFF;
        KR_DRIVE_LIST_HEADER head;
        std::memcpy(&head, list.data(), sizeof head);
        for (std::uint32_t n = 0; n < head.count && n < 256; ++n) {
            KR_DRIVE_LIST_ENTRY e;
            std::memcpy(&e, list.data() + 8 + 24 * n, sizeof e);
            if (e.sasAddr[0] == kRaidDisk0 + static_cast<std::uint64_t>(i))
                return e.deviceId;
        }
        return 0xFFFF;
    }
    static std::uint32_t pdRequest(std::uint8_t cmd, std::uint16_t deviceId, std::uint8_t* data, std::uint32_t size)
    {
        HX_LIB_REQUEST r{};
        r.cmdType = HX_PD_CMD_TYPE;
        r.cmd = cmd;
        r.ctrlId = kScsiCtrl;
        r.deviceId = deviceId;
        r.pData = data;
        r.dataSize = size;
#if defined(QUOVARN_HX_IT)
        return ProcessLibCommandIT(&r);
#else
        return ProcessLibCommandIR3(&r);
#endif
    }
    // Request 2/0 of the drive.
    static std::uint32_t pdInfo(std::uint16_t deviceId, std::vector<std::uint8_t>& record)
    {
        record.assign(512, 0xA5);
        return pdRequest(HX_GET_PD_INFO, deviceId, record.data(), 512);
    }
    static std::uint64_t at(const std::vector<std::uint8_t>& r, std::size_t offset, std::size_t width)
    {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < width; ++i)
            v |= static_cast<std::uint64_t>(r.at(offset + i)) << (8 * i);
        return v;
    }
    // The trace lines of the RAID ACTIONs that change a drive (0x0A
    // offline, 0x0B online) as "action voldevhandle physdisknum".
    std::vector<std::string> raidActions() const
    {
        std::vector<std::string> out;
        for (const std::string& l : traced("mpi ")) {
            const std::size_t a = l.find(" action=0x");
            if (l.find("RAID_ACTION") == std::string::npos || a == std::string::npos ||
                (l.compare(a + 8, 4, "0x0A") != 0 && l.compare(a + 8, 4, "0x0B") != 0))
                continue;
            const std::size_t v = l.find(" voldevhandle=0x");
            const std::size_t p = l.find(" physdisknum=");
            out.push_back(l.substr(a + 8, 4) + " " + (v == std::string::npos ? "?" : l.substr(v + 14, 6)) + " " +
                          (p == std::string::npos ? "?" : l.substr(p + 13, l.find(' ', p + 13) - p - 13)));
        }
        return out;
    }
    static void sleepSimulated(unsigned seconds) { os::platform().sleep(seconds); }
};

} // namespace quovarn::hadrix::HX_FLAVOUR::testing

// The OS drive map (1/21): the controller's drives outside volumes paired
// with the OS disk nodes of its SCSI host by their VPD page 0x83.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "hadrix/devices/HxDriveMap.h"
#include "tests/hadrix_devices_scsi/ScsiFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

class DriveMapTest : public ScsiTest {
protected:
    std::uint32_t driveMap(HX_DRIVE_MAP* map, std::uint32_t size = sizeof(HX_DRIVE_MAP))
    {
        std::memset(map, 0xEE, sizeof *map);
        return request(HX_CTRL_CMD_TYPE, HX_GET_DRIVE_MAP, kScsiCtrl, reinterpret_cast<std::uint8_t*>(map), size);
    }
};

TEST_F(DriveMapTest, NoDriveOutsideVolumesGivesAnEmptyMapWithoutOpeningANode)
{
    HX_DRIVE_MAP map;
    EXPECT_EQ(driveMap(&map, sizeof map - 1), HX_ERR_INCORRECT_DATA_SIZE);
    ASSERT_EQ(driveMap(&map), HX_SUCCESS);
    EXPECT_EQ(map.count, 0u);
    EXPECT_EQ(map.entries[299].deviceId, 0u); // the whole record zero-filled
    EXPECT_TRUE(traced("sd ").empty());
    EXPECT_TRUE(logged(kIsIT ? "GetDriveMapInfoFunc: No VPD83 for any dev " : "GetDriveMapInfoFunc:No VPD83 for any dev "));
}


// Behind the IT HBA (host 2): the enclosure's SEP (device 0, no node), a
// dual-ported drive (sdb, sdc), then 25 drives (sdd ... sdab); behind the IR3 HBA (host 3): two drives (sdac,
// sdad). sda is the Corvane virtual drive.
Json mapMachine()
{
    Json m = sim::testing::hbaMachine();
    m["hbas"][0]["enclosures"] = Json::parse(R"([{"handle": 1, "logicalId": "0x5fffff1000e0f000", "numSlots": 32,
                                                   "managementType": 1, "sep": "0x5000c50000000aff"}])");
    Json devices = Json::parse(R"([
      {"handle": 31, "sasAddress": "0x5000c50000000aff", "deviceInfo": "0x00004401", "enclosure": 1, "slot": 31,
       "drive": {"vendor": "QVNSIM", "product": "TEST SEP", "deviceType": 13}},
      {"handle": 32, "sasAddress": "0x5000c50000000a00", "enclosure": 1, "slot": 0},
      {"handle": 33, "sasAddress": "0x5000c50000000b00", "enclosure": 1, "slot": 0, "sameDeviceAs": "0x5000c50000000a00"}
    ])");
    for (int i = 1; i <= 25; ++i) {
        char address[32];
        std::snprintf(address, sizeof address, "0x5000c50000000a%02x", i);
        devices.push_back({{"handle", 33 + i}, {"sasAddress", address}, {"enclosure", 1}, {"slot", i},
                           {"drive", {{"serial", "QVM" + std::to_string(100 + i)}}}});
    }
    m["hbas"][0]["sasDevices"] = devices;
    m["hbas"][1]["enclosures"] = Json::parse(R"([{"handle": 1, "logicalId": "0x5fffff1000f10000", "numSlots": 8}])");
    m["hbas"][1]["sasDevices"] = Json::parse(R"([
      {"handle": 9, "sasAddress": "0x5000c50000000101", "enclosure": 1, "slot": 0},
      {"handle": 10, "sasAddress": "0x5000c50000000111", "enclosure": 1, "slot": 1}
    ])");
    return m;
}

class DriveMapNodesTest : public DriveMapTest {
protected:
    Json machine() const override { return mapMachine(); }
};

TEST_F(DriveMapNodesTest, EveryDriveIsPairedWithItsNodesOfTheControllersHost)
{
    HX_DRIVE_MAP map;
    ASSERT_EQ(driveMap(&map), HX_SUCCESS);
    const auto entry = [&map](std::size_t i) {
        const HX_DRIVE_MAP_ENTRY& e = map.entries[i];
        return std::to_string(e.deviceId) + " " + std::to_string(e.osDeviceNumber) + " " + std::to_string(e.channel) +
               " " + std::to_string(e.target) + " " + std::string(e.nodePath, strnlen(e.nodePath, 16));
    };
    if (kIsIT) {
        // Both paths of the first drive, then one node per drive; the
        // search ends with the last drive paired.
        ASSERT_EQ(map.count, 27u);
        EXPECT_EQ(entry(0), "1 1 0 0 /dev/sdb");
        EXPECT_EQ(entry(1), "1 2 0 1 /dev/sdc");
        EXPECT_EQ(entry(2), "2 3 0 2 /dev/sdd");
        EXPECT_EQ(entry(26), "26 27 0 26 /dev/sdab");
        // The SEP answers its page but has no node, so the search goes on
        // to node 299 and no further; the other host's nodes are not asked.
        EXPECT_TRUE(traced("sd node=/dev/sdac cdb=").empty());
        EXPECT_TRUE(logged("GetDriveMapInfoFunc: GetOSVPD83 failed for tgt: 0x1c"));
        EXPECT_TRUE(logged("GetDriveMapInfoFunc: GetOSVPD83 failed for tgt: 0x12b"));
        EXPECT_FALSE(logged("GetDriveMapInfoFunc: GetOSVPD83 failed for tgt: 0x12c"));
        EXPECT_TRUE(logged("GetDriveMapInfoFunc: count 0x1b , os drive num 0x0, os path id 0x1a, os target id 0x1b"));
        EXPECT_TRUE(logged("GetDriveMapInfoFunc: GetOSVPD83 failed for tgt: 0x0"));
    } else {
        // The IT HBA's nodes belong to another host and are skipped.
        ASSERT_EQ(map.count, 2u);
        EXPECT_EQ(entry(0), "0 28 0 0 /dev/sdac");
        EXPECT_EQ(entry(1), "1 29 0 1 /dev/sdad");
        EXPECT_TRUE(logged("GetDeviceSCSIAddress: Device /dev/sdab is attached to ctrl(2) and not to Ctrl(3)"));
        EXPECT_TRUE(logged("GetDriveMapInfoFunc: GetOSVPD83 failed for tgt: 27"));
        // Every drive paired: the search ends there.
        EXPECT_FALSE(logged("GetDriveMapInfoFunc: GetOSVPD83 failed for tgt: 30"));
    }
    EXPECT_EQ(map.entries[map.count].deviceId, 0u);
}


// The bundled machine: the IT HBA's four SAS HDDs, two SATA SSDs and NVMe
// drive each have one node; of the IR3 HBA's four drives only the one in no
// volume has one (the mirror's members and the spare are hidden, the
// mirror's node is its volume's); the SEPs none.
class BundledDriveMapTest : public DriveMapTest {
protected:
    Json machine() const override
    {
        std::ifstream in(std::string(QUOVARN_SOURCE_DIR) + "/simulator/machines/default.json");
        return Json::parse(in);
    }
};

TEST_F(BundledDriveMapTest, EachDriveOfTheFlavoursHbaHasItsNode)
{
    HX_DRIVE_MAP map;
    ASSERT_EQ(driveMap(&map), HX_SUCCESS);
    ASSERT_EQ(map.count, kIsIT ? 7u : 1u);
    std::vector<std::uint32_t> ids;
    for (std::uint32_t i = 0; i < map.count; ++i) {
        ids.push_back(map.entries[i].deviceId);
        EXPECT_EQ(std::string(map.entries[i].nodePath, 7), "/dev/sd");
        EXPECT_EQ(map.entries[i].target, i); // the nodes of the host in handle order
    }
    // The SEP is device 0 and has no node.
    EXPECT_EQ(ids, kIsIT ? (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 7})
                         : (std::vector<std::uint32_t>{4}));
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

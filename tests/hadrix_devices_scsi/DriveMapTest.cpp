// The OS drive map (1/21): the controller's drives outside volumes paired
// with the OS disk nodes of its SCSI host by their VPD page 0x83.

#include <cstring>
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

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

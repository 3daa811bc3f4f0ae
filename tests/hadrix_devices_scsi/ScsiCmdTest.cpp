// SCSI commands to the devices of a simulated HBA: the request frame, the
// result rules of each flavour, the busy repeats on the simulated clock,
// and the builders.

#include <cstring>
#include <string>
#include <vector>

#include "hadrix/devices/HxScsiCmd.h"
#include "tests/hadrix_devices_scsi/ScsiFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

class ScsiCmdTest : public ScsiTest {
protected:
    std::uint32_t fire(HX_SCSI_CMD* cmd)
    {
#if defined(QUOVARN_HX_IT)
        return FireScsiCmd(kScsiCtrl, cmd);
#else
        HX_DEVICE_ADDRESS address{};
        address.ctrlId = kScsiCtrl;
        address.targetId = cmd->devHandle;
        return FireScsiCmd(&address, cmd, false);
#endif
    }
};

TEST_F(ScsiCmdTest, RecordsThatCannotBeSentAreRefusedBeforeAnythingIsSent)
{
    HxScsiCmdPtr cmd = AllocScsiCmd(36);
    ASSERT_TRUE(cmd);
    cmd->devHandle = 9;
    cmd->readFlag = 1;
    cmd->direction = HX_SCSI_DIR_INVALID;
    cmd->cdbLength = 6;
    cmd->cdb[0] = 0x12;
    EXPECT_EQ(fire(cmd.get()), HX_ERR_INVALID_DIRECTION);
    EXPECT_TRUE(logged("FireScsiCmd: Invalid direction. Must be either read or write. dir 3"));
    cmd->direction = HX_SCSI_DIR_READ;
    cmd->cdbLength = 17;
    EXPECT_EQ(fire(cmd.get()), HX_ERR_INCORRECT_DATA_SIZE);
    EXPECT_TRUE(traced("mpi ").empty());
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

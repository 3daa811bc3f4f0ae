// RAID ACTION requests through RaidActionRequest and the one-action
// senders on the simulated IR3 HBA: the frame the IOC sees (trace), the
// reply image, the result of an IOC status, written data, and the volume
// and disk pages the rebuild-event mapper reads.

#include <cstring>

#include <gtest/gtest.h>

#include "hadrix/events/HxMapEvt.h"
#include "tests/hadrix_raid/RaidFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

#if defined(QUOVARN_HX_IR3)

using ActionsTest = RaidTest;

class LoggedStatusTest : public RaidTest {
public:
    LoggedStatusTest() { faults_ = Json::parse(R"([{"raidAction": "0x15", "iocStatus": "0x8020"}])"); }
};

// Every action is refused, so the result shows that each was sent.
class RefusedActionsTest : public RaidTest {
public:
    RefusedActionsTest() { faults_ = Json::parse(R"([{"function": "0x15", "iocStatus": "0x0004"}])"); }
};

class AttributesTest : public RaidTest {
public:
    AttributesTest()
    {
        raid_["physDisks"][0]["genericAttributes"] = "0x10";
        raid_["physDisks"][0]["oemAttributes"] = "0x3";
    }
};

class RebuildingTest : public RaidTest {
public:
    RebuildingTest()
    {
        raid_["physDisks"][1]["state"] = 6;
        raid_["volumes"][0]["state"] = 4;
    }
};

// The RAID ACTION trace line's request part.
std::string actionText(unsigned action, unsigned volume, unsigned disk, unsigned word)
{
    char t[128];
    std::snprintf(t, sizeof t, " action=0x%02X voldevhandle=0x%04X physdisknum=%u actiondataword=0x%08X", action,
                  volume, disk, word);
    return t;
}

TEST_F(ActionsTest, TheVolumeIndicatorComesBackInTheReplyImage)
{
    HX_RAID_ACTION a{};
    a.ctrlId = kRaidCtrl;
    a.request[0] = HX_RAID_ACTION_INDICATOR_STRUCT;
    a.request[3] = 0x77; // forced to 0x15
    a.request[4] = 0xFE;
    a.request[5] = 0x03;
    a.request[8] = 5;    // VP_ID and VF_ID forced to 0
    a.request[9] = 6;
    ASSERT_EQ(RaidActionRequest(&a), HX_SUCCESS);
    std::uint64_t total = 0, remaining = 0;
    std::uint32_t flags = 0;
    std::memcpy(&total, a.reply + HX_RAID_REPLY_TOTAL_BLOCKS, 8);
    std::memcpy(&remaining, a.reply + HX_RAID_REPLY_BLOCKS_REMAINING, 8);
    std::memcpy(&flags, a.reply + HX_RAID_REPLY_INDICATOR_FLAGS, 4);
    EXPECT_EQ(total, 1000u);
    EXPECT_EQ(remaining, 250u);
    EXPECT_EQ(flags & 0xF, 2u);
    EXPECT_EQ(a.reply[3], 0x15);
    EXPECT_EQ(a.reply[8], 0); // the reply echoes the VP_ID and VF_ID sent
    EXPECT_EQ(a.reply[9], 0);
    const std::vector<std::string> lines = mpiTraced("RAID_ACTION");
    ASSERT_EQ(lines.size(), 1u);
    // Timeout 0: the driver layer's minimum.
    EXPECT_NE(lines[0].find("frame=20 timeout=180 in=0 out=0 reply=256"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(actionText(1, 0x3FE, 0, 0)), std::string::npos) << lines[0];
}

TEST_F(LoggedStatusTest, AnIocStatusIsTheResultWithoutItsLogInformationBit)
{
    HX_RAID_ACTION a{};
    a.ctrlId = kRaidCtrl;
    a.request[0] = HX_RAID_ACTION_DEVICE_FW_UPDATE_MODE;
    a.request[6] = 1;
    a.actionDataWord = 0x1E01;
    EXPECT_EQ(RaidActionRequest(&a), 0x4020u);
    EXPECT_EQ(a.reply[14], 0x20);
    // An action the IOC does not know.
    HX_RAID_ACTION b{};
    b.ctrlId = kRaidCtrl;
    b.request[0] = 0x7E;
    EXPECT_EQ(RaidActionRequest(&b), 0x4001u);
}

TEST_F(AttributesTest, WrittenDataReachesTheIocAndTheCheckAnswersTheDriveAttributes)
{
    std::uint8_t data[16] = {0xFE, 0x03, 9, 0, 2, 0, 0, 0};
    HX_RAID_ACTION a{};
    a.ctrlId = kRaidCtrl;
    a.request[0] = HX_RAID_ACTION_COMPATIBILITY_CHECK;
    a.request[4] = 0xFE;
    a.request[5] = 0x03;
    a.request[6] = 0;
    a.pData = data;
    a.dataSize = sizeof data;
    a.direction = 1;
    ASSERT_EQ(RaidActionRequest(&a), HX_SUCCESS);
    std::uint32_t generic = 0, oem = 0;
    std::memcpy(&generic, a.reply + HX_RAID_REPLY_GENERIC_ATTRIBUTES, 4);
    std::memcpy(&oem, a.reply + HX_RAID_REPLY_OEM_ATTRIBUTES, 4);
    EXPECT_EQ(generic, 0x10u);
    EXPECT_EQ(oem, 3u);
    EXPECT_NE(mpiTraced("RAID_ACTION").back().find("out=16"), std::string::npos);
}

TEST_F(RefusedActionsTest, TheSendersNameTheVolumeByTargetIdAndTheSpareByNumber)
{
    HX_DEVICE_ADDRESS mirror{};
    mirror.ctrlId = kRaidCtrl;
    mirror.targetId = 2;
    EXPECT_EQ(DeleteRAIDVolume(&mirror), 0x4004u);
    EXPECT_EQ(SetVolumeWriteCache(&mirror, 1), 0x4004u);
    EXPECT_EQ(SetVolumeName(&mirror, "A-name-longer-than-sixteen"), 0x4004u);
    HX_DEVICE_ADDRESS spare{};
    spare.ctrlId = kRaidCtrl;
    spare.physDiskNum = 2;
    EXPECT_EQ(DeleteHotSpare(&spare), 0x4004u);
    const std::vector<std::string> lines = mpiTraced("RAID_ACTION");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find(actionText(0x03, 0x3FE, 0, 1)), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(actionText(0x17, 0x3FE, 0, 1)), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(actionText(0x18, 0x3FE, 0, 0)), std::string::npos) << lines[2];
    EXPECT_NE(lines[2].find("out=17"), std::string::npos) << lines[2]; // 16 characters and the terminator
    EXPECT_NE(lines[3].find(actionText(0x1E, 0, 2, 0)), std::string::npos) << lines[3];
    // A controller nobody has: the mapping's failure, nothing sent.
    mirror.ctrlId = 0x04000077;
    EXPECT_EQ(DeleteRAIDVolume(&mirror), HX_ERR_INVALID_CTRL);
    EXPECT_EQ(mpiTraced("RAID_ACTION").size(), 4u);
}

TEST_F(RebuildingTest, TheRebuildEventMapperFindsTheMemberInTheCacheOrThroughThePages)
{
    const auto readCurrent = [this] {
        std::vector<std::string> addresses;
        for (const std::string& l : mpiTraced("CONFIG"))
            if (l.find("action=READ_CURRENT") != std::string::npos)
                addresses.push_back(l.substr(l.find("type="), 9) + " " + l.substr(l.find("address="), 18));
        return addresses;
    };
    // Discovery saw the member rebuilding: the cache answers, no page is read.
    HXPdEntry member = GetPhysDiskNumOfRbldDrive(kRaidCtrl, kMirrorHandle);
    ASSERT_TRUE(member);
    EXPECT_EQ(member->physDiskNum, 1u);
    EXPECT_TRUE(readCurrent().empty());
    // A rebuild that began after discovery: the volume's and its members' pages.
    CHXCtrl* ctrl = GetCtrl(kRaidCtrl);
    ASSERT_NE(ctrl, nullptr);
    for (std::uint32_t i = 0; i < ctrl->m_pdCache.m_count && i < HX_MAX_PD_CACHE; ++i)
        if (ctrl->m_pdCache.m_pdInfo[i].physDiskState == 6)
            ctrl->m_pdCache.m_pdInfo[i].physDiskState = 0;
    member = GetPhysDiskNumOfRbldDrive(kRaidCtrl, kMirrorHandle);
    ASSERT_TRUE(member);
    EXPECT_EQ(member->physDiskNum, 1u);
    const std::vector<std::string> expected = {"type=0x08 address=0x100003FE", "type=0x0A address=0x10000000",
                                               "type=0x0A address=0x10000001"};
    EXPECT_EQ(readCurrent(), expected);
}

#endif

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

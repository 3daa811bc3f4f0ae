// RAID configuration page 0, RAID volume pages 0 and 1, RAID physical disk
// pages 0 and 1 through the library's readers on the simulated IR3 HBA:
// the fields at their offsets, the address forms, the buffer grown to the
// page, the empty page for an invalid one, the volume counts with their
// bounded walk, the active and foreign forms, the handle translation, and
// the IT controllers' answer without a request.

#include <algorithm>

#include <gtest/gtest.h>

#include "hadrix/core/HxCtrlInfo.h"
#include "tests/hadrix_raid/RaidFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

using PagesTest = RaidTest;

#if defined(QUOVARN_HX_IR3)
// raid_ is set in the constructor because gtest runs it before SetUp. The other fixtures here
// change their members the same way.
class NoConfigurationTest : public RaidTest {
public:
    NoConfigurationTest() { raid_ = Json::parse(R"({"physDisks": [], "volumes": []})"); }
};

// Two foreign configurations of 1 and 2 volumes besides the native one.
class ForeignPagesTest : public RaidTest {
public:
    ForeignPagesTest()
    {
        // Replaces the fixture's disks with four, one for each volume below. The volume without
        // flags or a configuration number is the native one; configuration 7 has one foreign
        // volume and 9 has two.
        raid_["physDisks"] = Json::parse(R"([{"number": 0, "handle": 9}, {"number": 1, "handle": 10},
                                             {"number": 2, "handle": 11}, {"number": 3, "handle": 12}])");
        raid_["volumes"] = Json::parse(R"([
          {"handle": "0x3FF", "type": 0, "members": [0]},
          {"handle": "0x3F0", "type": 0, "statusFlags": "0x5", "configNum": 7, "members": [1]},
          {"handle": "0x3F1", "type": 0, "statusFlags": "0x5", "configNum": 9, "members": [2]},
          {"handle": "0x3F2", "type": 0, "statusFlags": "0x5", "configNum": 9, "members": [3]}])");
    }
};

class ForeignReadFailsTest : public ForeignPagesTest {
public:
    ForeignReadFailsTest()
    {
        // One read of a configuration page passes and the following ones fail, so the error meets
        // the count when its walk has already begun.
        faults_ = Json::parse(R"([{"extPageType": "0x16", "action": 1, "iocStatus": "0x0004", "skip": 1}])");
    }
};

// The mirror degraded: member 1 offline (failed).
class DegradedTest : public RaidTest {
public:
    DegradedTest()
    {
        raid_["physDisks"][1]["state"] = 2;
        raid_["physDisks"][1]["offlineReason"] = 3;
        raid_["volumes"][0]["state"] = 4;
    }
};

// Every configuration page says ConfigNum 1 and every volume page handle
// 0x3F0: walks that would never end.
class StuckWalkTest : public ForeignPagesTest {
public:
    StuckWalkTest()
    {
        // Offset 11 of a configuration page is its number and offset 4 of a volume page its
        // handle. The data alone is patched and the status stays good, so a walk can end only by
        // noticing that it does not advance.
        faults_ = Json::parse(R"([
          {"extPageType": "0x16", "action": 1, "part": "data", "patch": [{"offset": 11, "width": 1, "value": 1}]},
          {"pageType": 8, "action": 1, "part": "data", "patch": [{"offset": 4, "width": 2, "value": "0x3F0"}]}])");
    }
};

// The drive in slot 3 outside the configuration.
class FreeDiskTest : public RaidTest {
public:
    FreeDiskTest()
    {
        // Both indexes are array positions. The volume goes with its disk, as it would otherwise
        // name a member that is no longer there.
        raid_["physDisks"].erase(3);
        raid_["volumes"].erase(1);
    }
};

// The IR3 HBA running IT firmware: no integrated RAID.
class ItFirmwareTest : public RaidTest {
public:
    ItFirmwareTest()
    {
        // No RAID description and no capability bit: the readers have to decide from the IOC
        // facts.
        raid_ = Json();
        iocFacts_ = Json::parse(R"({"IOCCapabilities": "0x0", "MaxVolumes": 0})");
    }
};
#endif

#if defined(QUOVARN_HX_IR3)

TEST_F(PagesTest, TheActiveConfigurationIsReadWholeAndAMissingOneIsAnEmptyPage)
{
    HXPage page;
    ASSERT_EQ(GetRaidConfigPage(kRaidCtrl, HX_RAID_CONFIG_ACTIVE, page), HX_SUCCESS);
    ASSERT_EQ(page.size(), 80u); // grown past the first 56 bytes: four elements
    EXPECT_EQ(at(page, 8, 1), 1u);
    EXPECT_EQ(at(page, 9, 1), 3u);
    EXPECT_EQ(at(page, 10, 1), 1u);
    EXPECT_EQ(at(page, 11, 1), 1u);
    // The element count. Elements of 8 bytes start at offset 48, so four of them end at 48 + 4 * 8
    // = 80, the size checked above.
    EXPECT_EQ(at(page, 44, 1), 4u);
    // The low four bits of an element's flags are its type, so the other flag bits are masked off.
    EXPECT_EQ(at(page, 48 + 8 * 3, 2) & 0xF, 2u); // element 3: the hot spare
    EXPECT_EQ(at(page, 48 + 8 * 3 + 5, 1), 2u);
    // A configuration number nobody has: 0 with a zeroed page.
    page.assign(8, 0xEE);
    // The top digit 1 selects the form by configuration number, here number 9. The page goes in
    // with 8 bytes of 0xEE to show that old content and size are replaced.
    ASSERT_EQ(GetRaidConfigPage(kRaidCtrl, 0x10000009, page), HX_SUCCESS);
    EXPECT_EQ(page, HXPage(56, 0));

    // Starts at a value that is not expected, so that the count must really have been written.
    std::uint32_t n = 99;
    ASSERT_EQ(GetNumberOfNativeVolumes(kRaidCtrl, &n), HX_SUCCESS);
    EXPECT_EQ(n, 1u);
    ASSERT_EQ(GetNumberOfForeignVolumes(kRaidCtrl, &n), HX_SUCCESS);
    EXPECT_EQ(n, 1u);
}

TEST_F(NoConfigurationTest, NoPageAndNoVolumes)
{
    HXPage page;
    std::uint32_t n = 9;
    ASSERT_EQ(GetRaidConfigPage(kRaidCtrl, HX_RAID_CONFIG_ACTIVE, page), HX_SUCCESS);
    EXPECT_EQ(page, HXPage(56, 0));
    ASSERT_EQ(GetNumberOfNativeVolumes(kRaidCtrl, &n), HX_SUCCESS);
    EXPECT_EQ(n, 0u);
    ASSERT_EQ(GetNumberOfForeignVolumes(kRaidCtrl, &n), HX_SUCCESS);
    EXPECT_EQ(n, 0u);
}

TEST_F(ForeignPagesTest, ForeignVolumesAddOnlyPagesWithTheForeignFlag)
{
    std::uint32_t n = 0;
    ASSERT_EQ(GetNumberOfForeignVolumes(kRaidCtrl, &n), HX_SUCCESS);
    // One volume of configuration 7 and two of configuration 9. Configuration 1 is read in the
    // same walk but is native, so its volume is left out.
    EXPECT_EQ(n, 3u);
    // The walk read the configurations 1, 7 and 9 and the end (a page of
    // another length than the last is read twice).
    std::vector<std::string> addresses;
    for (const std::string& l : mpiTraced("CONFIG"))
        if (l.find("action=READ_CURRENT") != std::string::npos)
            addresses.push_back(l.substr(l.find("address="), 18));
    // std::unique drops neighbouring repeats only. That hides the second read of a page, while a
    // walk coming back to an earlier configuration would still show.
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    // 0xFF asks for the first configuration, and each later address is the number of the one just
    // read. The read after 9 finds the end.
    const std::vector<std::string> walk = {"address=0x000000FF", "address=0x00000001", "address=0x00000007",
                                           "address=0x00000009"};
    EXPECT_EQ(addresses, walk);
}

TEST_F(StuckWalkTest, WalksEndWhenTheNumberOrHandleDoesNotAdvance)
{
    std::uint32_t n = 7;
    ASSERT_EQ(GetNumberOfForeignVolumes(kRaidCtrl, &n), HX_SUCCESS);
    EXPECT_EQ(n, 0u); // the second page repeats configuration 1
    size_t reads = 0;
    for (const std::string& l : mpiTraced("CONFIG"))
        reads += l.find("action=READ_CURRENT") != std::string::npos ? 1 : 0;
    // Two pages, the first and its repeat, each read at most twice.
    EXPECT_LE(reads, 4u);
    unsigned volumes = 0;
    // The callback gives up at 100 volumes, so a walk that fails to notice the repeated handle
    // ends in a failed count instead of a hang.
    ASSERT_EQ(WalkVolumePages0(kRaidCtrl, [&](const HXPage&) { return ++volumes < 100; }), HX_SUCCESS);
    EXPECT_EQ(volumes, 1u);
}

TEST_F(PagesTest, TheNextFormReadsThePageAfterTheHandleOrNumber)
{
    // 0xFFFF stands before the first volume, so the next form answers the first one. Putting the
    // handle just read back into the address moves on by one.
    HX_DEVICE_ADDRESS v = volume(0xFFFF);
    v.form = HX_RAID_PAGE_FORM_NEXT;
    HXPage page;
    ASSERT_EQ(GetVolumePage0(&v, page), HX_SUCCESS);
    EXPECT_EQ(at(page, 4, 2), kForeignHandle);
    v.devHandle = kForeignHandle;
    ASSERT_EQ(GetVolumePage0(&v, page), HX_SUCCESS);
    EXPECT_EQ(at(page, 4, 2), kMirrorHandle);
    v.devHandle = kMirrorHandle;
    // After the last volume the reader answers IOC status 0x0022, invalid page, with 0x4000 added.
    // The walk functions treat this as their normal end and return success.
    EXPECT_EQ(GetVolumePage0(&v, page), 0x4022u);
    HX_DEVICE_ADDRESS d = disk(0xFF);
    d.form = HX_RAID_PAGE_FORM_NEXT;
    ASSERT_EQ(GetPhysDiskPage0(&d, page), HX_SUCCESS);
    EXPECT_EQ(at(page, 7, 1), 0u);
    d.physDiskNum = 2;
    ASSERT_EQ(GetPhysDiskPage1(&d, page), HX_SUCCESS);
    // Number 3 does not exist on this machine, so the page after disk 2 is that of disk 4: the
    // next form skips gaps in the numbers.
    EXPECT_EQ(at(page, 5, 1), 4u);
}

TEST_F(FreeDiskTest, ADiskOutsideTheConfigurationHasPage0ByHandleOnly)
{
    HXPage page;
    // The number 0xFF means none, which makes the reader address the disk by its handle, 12.
    HX_DEVICE_ADDRESS free = disk(0xFF, 12);
    ASSERT_EQ(GetPhysDiskPage0(&free, page), HX_SUCCESS);
    EXPECT_EQ(at(page, 4, 2), 12u);
    EXPECT_EQ(at(page, 7, 1), 0xFFu); // no number
    EXPECT_EQ(at(page, 80, 1), 0u);   // not configured
    // The last block of a disk of 2000 blocks. A member of the mirror has 999 in this field, so a
    // free disk is not cut down to a volume's size.
    EXPECT_EQ(at(page, 104, 8), 1999u);
    HX_DEVICE_ADDRESS walk = disk(2);
    walk.form = HX_RAID_PAGE_FORM_NEXT;
    EXPECT_EQ(GetPhysDiskPage0(&walk, page), 0x4022u); // not in the walk
    HX_DEVICE_ADDRESS sep = disk(0xFF, 0x77);
    EXPECT_EQ(GetPhysDiskPage0(&sep, page), 0x4022u);
}

TEST_F(PagesTest, CountsAreTakenOnlyAsFarAsThePageHoldsThem)
{
    unsigned volumes = 0;
    std::vector<std::uint16_t> handles;
    ASSERT_EQ(WalkVolumePages0(kRaidCtrl, [&](const HXPage& p) {
                  handles.push_back(static_cast<std::uint16_t>(at(p, 4, 2)));
                  return ++volumes < 100;
              }),
              HX_SUCCESS);
    // The same order as the next form gives: the foreign volume comes before the mirror.
    EXPECT_EQ(handles, (std::vector<std::uint16_t>{kForeignHandle, kMirrorHandle}));
    // Members of 4 bytes start at offset 40, so 44 bytes hold one, whatever the count of 5 in byte
    // 36 says. Trusting the count would read past the buffer.
    HXPage volume(44, 0);
    volume[36] = 5;
    EXPECT_EQ(VolumeMemberCount(volume), 1u);
    HXPage config(56, 0);
    config[44] = 9;
    // (56 - 48) / 8 = 1 element fits, although the page claims 9.
    EXPECT_EQ(RaidConfigElementCount(config), 1u);
    // At 20 bytes the page ends before its count at offset 44, so the answer is 0 and the count is
    // not read.
    EXPECT_EQ(RaidConfigElementCount(HXPage(20, 0xFF)), 0u);
    HXPage paths(36, 0);
    paths[4] = 3;
    EXPECT_EQ(PhysDiskPathCount(paths), 1u);
}

TEST_F(ForeignReadFailsTest, AFailedReadEndsTheCountWithItsCode)
{
    std::uint32_t n = 0;
    // The IOC status 0x0004 with 0x4000 added. The failed read must not pass for the end of the
    // walk, which would give a count that is too small.
    EXPECT_EQ(GetNumberOfForeignVolumes(kRaidCtrl, &n), 0x4004u);
    EXPECT_TRUE(logged("GetNumberOfForeignVolumes returned 4004"));
}

TEST_F(PagesTest, VolumePagesByHandleAndTargetIdAndTheirActiveAndForeignForms)
{
    HX_DEVICE_ADDRESS mirror = volume(kMirrorHandle);
    HXPage page;
    ASSERT_EQ(GetVolumePage0(&mirror, page), HX_SUCCESS);
    // 40 bytes and two members of 4 bytes each. The second member starts at 44, and its disk
    // number is the byte at 44 + 2.
    EXPECT_EQ(page.size(), 48u);
    EXPECT_EQ(at(page, 4, 2), kMirrorHandle);
    EXPECT_EQ(at(page, 6, 1), 5u);
    EXPECT_EQ(at(page, 7, 1), 2u);
    EXPECT_EQ(at(page, 36, 1), 2u);
    EXPECT_EQ(at(page, 44 + 2, 1), 1u);
    EXPECT_EQ(GetVolumeSizeInBlocks(page), 1000u);
    EXPECT_TRUE(IsReconAllowed(page));
    EXPECT_EQ(GetActiveVolumePage0(&mirror, page), HX_SUCCESS);
    // The active and the foreign form read the same page and differ in which volumes they accept,
    // so a volume refused by one is accepted by the other.
    EXPECT_EQ(GetForeignVolumePage0(&mirror, page), HX_ERR_INVALID_VOLUME_STATE);
    HX_DEVICE_ADDRESS foreign = volume(kForeignHandle);
    EXPECT_EQ(GetActiveVolumePage0(&foreign, page), HX_ERR_INVALID_VOLUME_STATE);
    EXPECT_EQ(GetForeignVolumePage0(&foreign, page), HX_SUCCESS);
    // Judges the page the call just above left in the buffer, the foreign volume's. Keep these two
    // lines together.
    EXPECT_FALSE(IsReconAllowed(page));
    EXPECT_EQ(GetVolumeSizeInBlocks(HXPage(44, 0)), 0u);
    HX_DEVICE_ADDRESS none = volume(0x123);
    EXPECT_EQ(GetVolumePage0(&none, page), 0x4022u);

    // Page 1 by target id: MaxDevHandle 0x400 - 2 is the mirror.
    HX_DEVICE_ADDRESS byTarget{};
    // The handle stays 0 from the initialisation, so the reader has to work it out from the target
    // id.
    byTarget.ctrlId = kRaidCtrl;
    byTarget.targetId = 2;
    ASSERT_EQ(GetVolumePage1(&byTarget, page), HX_SUCCESS);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(page.data() + 32)), "Mirror");
    EXPECT_EQ(at(page, 48, 8), 0x600F5C0011223344u);
    // The top digit 1 is the form by handle, and 0x3FE is 0x400 - 2.
    const std::string address = "address=0x100003FE";
    EXPECT_NE(mpiTraced("CONFIG").back().find(address), std::string::npos);
}

TEST_F(PagesTest, PhysDiskPagesByNumberOrByHandle)
{
    HXPage page;
    HX_DEVICE_ADDRESS zero = disk(0);
    ASSERT_EQ(GetPhysDiskPage0(&zero, page), HX_SUCCESS);
    EXPECT_EQ(page.size(), 120u);
    EXPECT_EQ(at(page, 4, 2), 9u);
    EXPECT_EQ(at(page, 80, 1), 7u);
    EXPECT_EQ(at(page, 88, 8), 1999u);
    EXPECT_EQ(at(page, 96, 8), 1099u);
    EXPECT_EQ(at(page, 104, 8), 999u);
    HX_DEVICE_ADDRESS spare = disk(0xFF, 11);
    ASSERT_EQ(GetPhysDiskPage0(&spare, page), HX_SUCCESS);
    EXPECT_EQ(at(page, 7, 1), 2u);
    EXPECT_EQ(at(page, 80, 1), 4u);
    // The top digit 2 is the form by handle for physical disks, and 0x0B is handle 11.
    EXPECT_NE(mpiTraced("CONFIG").back().find("address=0x2000000B"), std::string::npos);
    HX_DEVICE_ADDRESS one = disk(1);
    ASSERT_EQ(GetPhysDiskPage1(&one, page), HX_SUCCESS);
    EXPECT_EQ(at(page, 4, 1), 1u);
    EXPECT_EQ(at(page, 32, 1), 1u); // the slot of the first path
    EXPECT_EQ(at(page, 34, 2), 0u);
    HX_DEVICE_ADDRESS missing = disk(3);
    EXPECT_EQ(GetPhysDiskPage0(&missing, page), 0x4022u);
}

TEST_F(DegradedTest, ControllerInformationCountsVolumesAndFailedMembers)
{
    std::vector<std::uint8_t> b(sizeof(KR_CTRL_INFO), 0);
    ASSERT_EQ(request(HX_CTRL_CMD_TYPE, HX_GET_CTRL_INFO, kRaidCtrl, b.data(), static_cast<std::uint32_t>(b.size())),
              HX_SUCCESS);
    EXPECT_EQ(at(b, 1472, 2), 1u); // volumes
    EXPECT_EQ(at(b, 1474, 2), 1u); // degraded
    EXPECT_EQ(at(b, 1476, 2), 0u); // failed
    EXPECT_EQ(at(b, 1484, 2), 1u); // failed members
}

TEST_F(ItFirmwareTest, AnIr3ControllerRunningItFirmwareIsAskedNothing)
{
    HXPage page;
    HX_DEVICE_ADDRESS v = volume(kMirrorHandle);
    HX_DEVICE_ADDRESS d = disk(0);
    EXPECT_EQ(GetRaidConfigPage(kRaidCtrl, HX_RAID_CONFIG_ACTIVE, page), HX_ERR_INVALID_CONFIG_PAGE);
    EXPECT_EQ(GetVolumePage0(&v, page), HX_ERR_INVALID_CONFIG_PAGE);
    EXPECT_EQ(GetActiveVolumePage0(&v, page), HX_ERR_INVALID_CONFIG_PAGE);
    EXPECT_EQ(GetForeignVolumePage0(&v, page), HX_ERR_INVALID_CONFIG_PAGE);
    EXPECT_EQ(GetVolumePage1(&v, page), HX_ERR_INVALID_CONFIG_PAGE);
    EXPECT_EQ(GetPhysDiskPage0(&d, page), HX_ERR_INVALID_CONFIG_PAGE);
    EXPECT_EQ(GetPhysDiskPage1(&d, page), HX_ERR_INVALID_CONFIG_PAGE);
    std::uint32_t n = 5;
    // The page readers above answer an error, but the count succeeds with 0: firmware without
    // integrated RAID has no volumes.
    EXPECT_EQ(GetNumberOfNativeVolumes(kRaidCtrl, &n), HX_SUCCESS);
    EXPECT_EQ(n, 0u);
    EXPECT_TRUE(mpiTraced("CONFIG").empty());
}

#endif

// Stands outside the IR3 condition, so it is built for the IT flavour as well.
TEST_F(PagesTest, TheHandleOfATargetIdAndTheItFlavoursControllers)
{
    std::uint16_t handle = 0;
    if (kIsIT) {
        // The IT HBA: every page reader answers without a request.
        clearTrace();
        HXPage page;
        HX_DEVICE_ADDRESS v{};
        v.ctrlId = kScsiCtrl;
        EXPECT_EQ(GetRaidConfigPage(kScsiCtrl, HX_RAID_CONFIG_ACTIVE, page), HX_ERR_INVALID_CONFIG_PAGE);
        EXPECT_EQ(GetVolumePage0(&v, page), HX_ERR_INVALID_CONFIG_PAGE);
        EXPECT_EQ(GetPhysDiskPage1(&v, page), HX_ERR_INVALID_CONFIG_PAGE);
        EXPECT_TRUE(mpiTraced("CONFIG").empty());
    }
    // MaxDevHandle less the target id for a volume, the id itself for a drive.
    const std::uint16_t maxDevHandle = kIsIT ? GetCtrl(kScsiCtrl)->m_iocFactsReply.MaxDevHandle : 0x400;
    // Volume handles count down from MaxDevHandle: with 0x400, target 1 gives 0x3FF and target 0
    // below gives 0x400 itself.
    ASSERT_EQ(MapBusTargetToDevHandle(kScsiCtrl, 1, 1, 1, &handle), HX_SUCCESS);
    EXPECT_EQ(handle, maxDevHandle - 1);
    ASSERT_EQ(MapBusTargetToDevHandle(kScsiCtrl, 1, 0, 1, &handle), HX_SUCCESS);
    EXPECT_EQ(handle, maxDevHandle);
    ASSERT_EQ(MapBusTargetToDevHandle(kScsiCtrl, 0, 9, 0, &handle), HX_SUCCESS);
    EXPECT_EQ(handle, 9u);
    EXPECT_EQ(MapBusTargetToDevHandle(0x04000077, 0, 9, 0, &handle), HX_ERR_INVALID_CTRL);
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

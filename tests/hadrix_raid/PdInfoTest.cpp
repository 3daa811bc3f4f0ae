// Request 2/0 of flavour IR3 for drives of every RAID role, and the drive
// membership lookups behind it.

#include <fstream>
#include <sstream>

#include "tests/hadrix_raid/PdOpsFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

enum : std::size_t {
    kState = 184, kDriveType = 188, kRawSize = 232, kCoerced = 248, kActive = 260, kProgress = 264, kAllowed = 360,
    kInquiryProduct = 4 + 16, kBlockSize = 404,
};

#if !defined(QUOVARN_HX_IT)

// Each role of the healthy machine: state, drive type, allowed operations.
TEST_F(PdOpsTest, EachRoleGivesItsStateTypeAndOperations)
{
    struct Case {
        int disk;
        std::uint16_t state;
        std::uint16_t driveType;
        std::uint32_t allowed;
    };
    const Case cases[] = {
        // A member of an optimal RAID 1: online, in a volume, may go offline; locate (SGPIO).
        {0, 0x18, 0x2002, (1u << 1) | (1u << 11)},
        {3, 0x18, 0x2002, (1u << 1) | (1u << 11)},
        // The hot spare: hot spare state, global spare bit, may be removed.
        {4, 0x02, 0x2004, (1u << 6) | (1u << 11)},
        // The unconfigured disk of 2000 blocks: may become the RAID 1's spare.
        {5, 0x00, 0x2000, (1u << 5) | (1u << 11)},
    };
    for (const Case& c : cases) {
        const std::uint16_t id = disk(c.disk);
        ASSERT_NE(id, 0xFFFF) << c.disk;
        std::vector<std::uint8_t> r;
        ASSERT_EQ(pdInfo(id, r), HX_SUCCESS) << c.disk;
        EXPECT_EQ(at(r, kState, 2), c.state) << c.disk;
        EXPECT_EQ(at(r, kDriveType, 2), c.driveType) << c.disk;
        EXPECT_EQ(at(r, kAllowed, 4), c.allowed) << c.disk;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[kInquiryProduct]), 9), "SIMRAID " + std::to_string(c.disk));
        EXPECT_EQ(at(r, kBlockSize, 2), 512u);
        EXPECT_EQ(at(r, kCoerced, 8), c.disk == 5 ? 1999u : 999u) << c.disk;
        EXPECT_EQ(at(r, kRawSize, 8), c.disk == 5 ? 1999u : 999u) << c.disk;
        EXPECT_EQ(at(r, kActive, 4), 0u);
    }
}

TEST_F(PdOpsTest, HiddenDrivesAreReachedThroughRaidPassthrough)
{
    std::vector<std::uint8_t> r;
    clearTrace();
    ASSERT_EQ(pdInfo(disk(0), r), HX_SUCCESS);
    bool passthrough = false;
    for (const std::string& l : traced("mpi "))
        if (l.find("RAID_SCSI_IO_PASSTHROUGH") != std::string::npos || l.find("function=0x16") != std::string::npos)
            passthrough = true;
    EXPECT_TRUE(passthrough);
}

TEST_F(PdOpsTest, VolumeLookups)
{
    HX_PD_VOL_INFO v{};
    EXPECT_EQ(GetPDVolumeInfo(kScsiCtrl, 0x21, &v), HX_SUCCESS);
    EXPECT_EQ(v.volumeActivity, HX_PD_VOL_ACTIVE);
    EXPECT_EQ(v.volumeTargetId, 1u);
    EXPECT_EQ(v.volumeType, 2u);
    EXPECT_EQ(v.volumeState, 5u);
    EXPECT_EQ(v.volumeMaxLba, 999u);
    EXPECT_EQ(v.physDiskPage0[7], 1u);
    EXPECT_EQ(GetPDVolumeInfo(kScsiCtrl, 0x22, &v), HX_SUCCESS);
    EXPECT_EQ(v.volumeTargetId, 2u);
    // The spare and the unconfigured disk are in no volume.
    EXPECT_NE(GetPDVolumeInfo(kScsiCtrl, 0x24, &v), HX_SUCCESS);
    EXPECT_EQ(v.volumeTargetId, 0xFFFFu);
    EXPECT_EQ(v.volumeType, 0xFFu);
    EXPECT_EQ(v.volumeActivity, HX_PD_VOL_NONE);

    std::uint16_t out = 0;
    EXPECT_EQ(IsPdHSPByTargetId(kScsiCtrl, 0x24, &out), 1u);
    EXPECT_EQ(out, 4u);
    EXPECT_EQ(IsPdHSPByTargetId(kScsiCtrl, 0x25, &out), 0u);
    EXPECT_EQ(out, 0x25u);
    EXPECT_EQ(IsPdHSPByTargetId(kScsiCtrl, 0xFFFF, &out), HX_ERR_INVALID_PARAMETER);
    EXPECT_EQ(IsPdHSP(kScsiCtrl, disk(4), &out), 1u);
    EXPECT_EQ(out, 4u);
    EXPECT_EQ(IsPdHSP(kScsiCtrl, disk(0), &out), 0u);
    EXPECT_EQ(out, 0x20u);
    EXPECT_EQ(IsPdHSP(kScsiCtrl, 0xFE, &out), HX_ERR_INVALID_PARAMETER);
}

TEST_F(PdOpsTest, UnconfiguredDrivesAndSlotStatus)
{
    HX_UNCONFIG_PDS u{};
    GetUnconfigPds(kScsiCtrl, &u);
    ASSERT_EQ(u.count, 1u);
    EXPECT_EQ(u.deviceId[0], disk(5));
    EXPECT_EQ(GetUnconfigPds(kScsiCtrl, nullptr), HX_ERR_NULL_POINTER);

    struct Case {
        std::uint8_t number;
        std::uint32_t status;
    };
    // An optimal member: no error; the hot spare of pool 1.
    for (const Case& c : {Case{0, 0x1}, Case{4, 0x100}}) {
        std::uint32_t status = 0xEE;
        EXPECT_EQ(GetSlotStatus(kScsiCtrl, c.number, &status), HX_SUCCESS);
        EXPECT_EQ(status, c.status) << int(c.number);
    }
    std::uint32_t status = 0xEE;
    EXPECT_NE(GetSlotStatus(kScsiCtrl, 9, &status), HX_SUCCESS);
    EXPECT_EQ(status, 0u);
}

// Member 1 offline by request in a degraded volume.
class PdOpsDegradedTest : public PdOpsTest {
protected:
    Json machine() const override { return raidDrivesMachine(2, 5, 4); }
};

TEST_F(PdOpsDegradedTest, AnOfflineMemberMayBeBroughtBack)
{
    std::vector<std::uint8_t> r;
    ASSERT_EQ(pdInfo(disk(1), r), HX_SUCCESS);
    EXPECT_EQ(at(r, kState, 2), 0x10u);
    EXPECT_EQ(at(r, kAllowed, 4), (1u << 0) | (1u << 9) | (1u << 11));
    // Its partner in the degraded volume may not go offline.
    ASSERT_EQ(pdInfo(disk(0), r), HX_SUCCESS);
    EXPECT_EQ(at(r, kState, 2), 0x18u);
    EXPECT_EQ(at(r, kAllowed, 4), 1u << 11);

    std::uint32_t status = 0;
    EXPECT_EQ(GetSlotStatus(kScsiCtrl, 1, &status), HX_SUCCESS);
    EXPECT_EQ(status, 0x80u); // offline by request: unconfigured
}

// Member 1 rebuilding: 250 of 1000 blocks left.
class PdOpsRebuildingTest : public PdOpsTest {
protected:
    Json machine() const override
    {
        Json m = raidDrivesMachine(6, 0, 4);
        Json& v = m["hbas"][1]["raid"]["volumes"][0];
        v["statusFlags"] = 0x10001;
        v["operation"] = {{"kind", 3}, {"totalBlocks", 1000}, {"remaining", 250}, {"blocksPerSecond", 0}};
        m["hbas"][1]["raid"]["physDisks"][1]["statusFlags"] = 1;
        return m;
    }
};

TEST_F(PdOpsRebuildingTest, TheRebuildProgressIsReported)
{
    std::vector<std::uint8_t> r;
    ASSERT_EQ(pdInfo(disk(1), r), HX_SUCCESS);
    EXPECT_EQ(at(r, kState, 2), 0x14u);
    EXPECT_EQ(at(r, kActive, 4), 1u);
    EXPECT_EQ(at(r, kProgress, 2), 49151u);
    std::vector<std::uint8_t> p(32, 0xA5);
    ASSERT_EQ(pdRequest(HX_GET_PD_PROGRESS, disk(1), p.data(), 32), HX_SUCCESS);
    EXPECT_EQ(at(p, 0, 4), 1u);
    EXPECT_EQ(at(p, 4, 2), 49151u);
    EXPECT_EQ(at(p, 6, 2), 0u);
    // The member that is in sync shows no rebuild.
    ASSERT_EQ(pdRequest(HX_GET_PD_PROGRESS, disk(0), p.data(), 32), HX_SUCCESS);
    EXPECT_EQ(at(p, 0, 4), 0u);
    std::uint32_t status = 0;
    EXPECT_EQ(GetSlotStatus(kScsiCtrl, 1, &status), HX_SUCCESS);
    EXPECT_EQ(status, 0x4u); // out of sync: rebuilding
}

// Disk 5 is the member of an inactive (foreign) RAID 0 whose metadata is
// not importable.
class PdOpsForeignTest : public PdOpsTest {
protected:
    Json machine() const override
    {
        Json m = raidDrivesMachine();
        Json& raid = m["hbas"][1]["raid"];
        raid["physDisks"].push_back({{"number", 5}, {"handle", 0x25}, {"state", 7}, {"hostMaxLba", 1999},
                                     {"coercedMaxLba", 1999}, {"deviceMaxLba", 1999}});
        raid["volumes"].push_back({{"handle", 0x3FD}, {"type", 0}, {"state", 5}, {"statusFlags", 5},
                                   {"inactiveStatus", 1}, {"configNum", 2}, {"maxLba", 1999}, {"members", {5}}});
        return m;
    }
};

TEST_F(PdOpsForeignTest, AForeignMemberEndsAfterItsAllowedOperations)
{
    HX_PD_VOL_INFO v{};
    EXPECT_EQ(GetPDVolumeInfo(kScsiCtrl, 0x25, &v), HX_SUCCESS);
    EXPECT_EQ(v.volumeActivity, HX_PD_VOL_INACTIVE);
    EXPECT_EQ(v.volumeTargetId, 3u);
    std::vector<std::uint8_t> r;
    ASSERT_EQ(pdInfo(disk(5), r), HX_SUCCESS);
    EXPECT_EQ(at(r, kState, 2), 0x00u);
    EXPECT_EQ(at(r, kDriveType, 2), 0x2012u); // SAS, in a volume, foreign
    // The inactive volume is not healthy and refuses its import; the record
    // ends there: no locate bit, no media type, no enclosure position.
    EXPECT_EQ(at(r, kAllowed, 4), (1u << 16) | (1u << 13));
    EXPECT_TRUE(logged("GetPdInfoFunc: Drive with deviceId " + std::to_string(disk(5)) +
                       " and targetId 37 has volume with targetId 3 that is not importable since it has invalid "
                       "metadata: VolumeStatusFlags: 5"));
    EXPECT_EQ(at(r, kCoerced, 8), 1999u);
}

// The free disk has 4096-byte blocks, 8 logical per physical block.
class PdOps4KTest : public PdOpsTest {
protected:
    Json machine() const override
    {
        Json m = raidDrivesMachine();
        Json& drive = m["hbas"][1]["sasDevices"][5]["drive"];
        drive["blockSize"] = 4096;
        drive["physicalBlockExp"] = 3;
        return m;
    }
};

TEST_F(PdOps4KTest, ADriveOfAnotherSectorSizeIsNoSpareForTheMirror)
{
    std::vector<std::uint8_t> r;
    ASSERT_EQ(pdInfo(disk(5), r), HX_SUCCESS);
    EXPECT_EQ(at(r, kBlockSize, 2), 4096u);
    EXPECT_EQ(r[403], 3u);
    EXPECT_EQ(at(r, kAllowed, 4), 1u << 11);
    EXPECT_TRUE(logged("IsSpareAllowed: Hot Spare creation failed !!! PD sector mismatch"));
}

// The bundled machine's IR3 HBA: a RAID 1 on slots 0 and 1, the spare on
// slot 2, slot 3 unconfigured.
class PdOpsBundledTest : public PdOpsTest {
protected:
    Json machine() const override
    {
        std::ifstream in(std::string(QUOVARN_SOURCE_DIR) + "/simulator/machines/default.json");
        std::stringstream text;
        text << in.rdbuf();
        return Json::parse(text.str());
    }
    // The device id of the disk in a slot of the HBA's enclosure.
    std::uint16_t slot(int n)
    {
        std::vector<std::uint8_t> list(HX_PD_LIST_BYTES, 0);
        if (request(HX_CTRL_CMD_TYPE, HX_GET_PD_LIST, kScsiCtrl, list.data(), HX_PD_LIST_BYTES) != HX_SUCCESS)
            return 0xFFFF;
        KR_DRIVE_LIST_HEADER head;
        std::memcpy(&head, list.data(), sizeof head);
        for (std::uint32_t i = 0; i < head.count && i < 256; ++i) {
            KR_DRIVE_LIST_ENTRY e;
            std::memcpy(&e, list.data() + 8 + 24 * i, sizeof e);
            if (e.scsiDevType == 0 && e.slotNumber == n)
                return e.deviceId;
        }
        return 0xFFFF;
    }
};

TEST_F(PdOpsBundledTest, TheMirrorItsSpareAndTheFreeDisk)
{
    HX_UNCONFIG_PDS u{};
    GetUnconfigPds(kScsiCtrl, &u);
    ASSERT_EQ(u.count, 1u);
    EXPECT_EQ(u.deviceId[0], slot(3));
    const struct {
        int slot;
        std::uint16_t state;
        std::uint32_t bits;
    } cases[] = {{0, 0x18, 1u << 1}, {1, 0x18, 1u << 1}, {2, 0x02, 1u << 6}, {3, 0x00, 0}};
    for (const auto& c : cases) {
        std::vector<std::uint8_t> r;
        clearTrace();
        ASSERT_EQ(pdInfo(slot(c.slot), r), HX_SUCCESS) << c.slot;
        EXPECT_EQ(at(r, kState, 2), c.state) << c.slot;
        EXPECT_EQ(at(r, kAllowed, 4) & c.bits, c.bits) << c.slot;
        // Members and the spare answer only RAID pass-through.
        std::size_t passthrough = 0;
        std::size_t hiddenScsiIo = 0;
        for (const std::string& l : traced("mpi ")) {
            if (l.find("function=0x16") != std::string::npos)
                ++passthrough;
            if (l.find("function=0x00") != std::string::npos && l.find("iocstatus=0x0043") != std::string::npos)
                ++hiddenScsiIo;
        }
        EXPECT_EQ(passthrough > 0, c.slot != 3) << c.slot;
        EXPECT_EQ(hiddenScsiIo, 0u) << c.slot;
    }
}

#else

// Flavour IT serves none of the drive membership requests.
TEST_F(PdOpsTest, FlavourItRefusesTheMembershipRequests)
{
    std::vector<std::uint8_t> buffer(512, 0);
    for (std::uint8_t cmd : {HX_PD_MAKE_ONLINE, HX_PD_MAKE_OFFLINE, HX_PD_START_REBUILD, HX_GET_PD_PROGRESS,
                             HX_GET_PD_LD_LIST})
        EXPECT_NE(pdRequest(cmd, 0, buffer.data(), 512), HX_SUCCESS) << int(cmd);
}

#endif

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

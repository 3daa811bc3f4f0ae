// Foreign configurations through the IR3 entry.

#include <gtest/gtest.h>

#include "hadrix/devices/HxCache.h"
#include "tests/hadrix_raid/LdFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// Only flavour IR3 has integrated-RAID volumes.
#if !defined(QUOVARN_HX_IT)

// The mirror and an inactive RAID 1 of disks D and E that came from
// another controller.
Json foreignRaid()
{
    // Numbers 3 and 4 continue the mirror's 0 to 2, and the new volume's members refer to them.
    Json raid = mirrorRaid();
    raid["physDisks"].push_back({{"number", 3}, {"handle", kDiskD}});
    raid["physDisks"].push_back({{"number", 4}, {"handle", kDiskE}});
    raid["volumes"].push_back({{"type", 2}, {"members", {3, 4}}, {"name", "guest"}, {"statusFlags", "0x4"},
                               {"inactiveStatus", 2}, {"configNum", 2}});
    return raid;
}

class ForeignTest : public LdTest {
protected:
    Json machine() const override { return raidMachine(foreignRaid()); }

    std::uint32_t scan(std::vector<std::uint8_t>& record)
    {
        // Resizing and refilling with 0xEE on each call lets a test reuse one vector without
        // mistaking old contents for a new answer.
        record.assign(sizeof(KR_FOREIGN_SCAN), 0xEE);
        return ldRequest(HX_CONFIG_CMD_TYPE, HX_SCAN_FOREIGN_CONFIG, record);
    }
};

TEST_F(ForeignTest, ScanPreviewImport)
{
    std::vector<std::uint8_t> s;
    // The scan comes first because the requests below name a foreign configuration by its index in
    // the table, passed as the target id.
    ASSERT_EQ(scan(s), HX_SUCCESS);
    ASSERT_EQ(at(s, 0, 4), 1u);
    const std::uint16_t handle = static_cast<std::uint16_t>(at(s, 4, 2));
    EXPECT_NE(handle, 0u);

    std::vector<std::uint8_t> one(1024, 0xEE);
    ASSERT_EQ(ldRequest(HX_CONFIG_CMD_TYPE, HX_READ_FOREIGN_CONFIG, one, 0, 0), HX_SUCCESS);
    // One array and one LD without a spare: 32 + 288 + 256 = 576. Its array reference is 0,
    // counted within this record alone.
    EXPECT_EQ(at(one, 0, 4), 576u);
    EXPECT_EQ(at(one, 4, 2), 1u);
    EXPECT_EQ(at(one, 32 + 10, 2), 0u);

    std::vector<std::uint8_t> after(2048, 0xEE);
    ASSERT_EQ(ldRequest(HX_CONFIG_CMD_TYPE, HX_READ_CONFIG_AFTER_IMPORT, after, 0, 0), HX_SUCCESS);
    // The preview merges both records under one header, so 32 is taken off once: 616 + 576 - 32 =
    // 1160.
    EXPECT_EQ(at(after, 0, 4), 616u + 576u - 32u);
    EXPECT_EQ(at(after, 4, 2), 2u);
    EXPECT_EQ(at(after, 8, 2), 2u);
    EXPECT_EQ(at(after, 12, 2), 1u);
    // The arrays of both configurations come first, then both LDs, then the spare, at offsets 32,
    // 320, 608, 864 and 1120.
    const std::size_t a0 = 32, a1 = 32 + 288, l0 = 32 + 2 * 288, l1 = l0 + 256, s0 = l1 + 256;
    EXPECT_EQ(at(after, a0 + 10, 2), 0u);
    EXPECT_EQ(at(after, a0 + 32, 2), deviceIdOf(kDiskA));
    EXPECT_EQ(at(after, a1 + 10, 2), 1u) << "the foreign array follows the native ones";
    EXPECT_EQ(at(after, a1 + 32, 2), deviceIdOf(kDiskD));
    EXPECT_EQ(after[l0], kMirrorTarget);
    std::uint32_t foreignTarget = 0;
    ASSERT_EQ(MapDevHandleToTarget(kRaidCtrl, &foreignTarget, handle, 1), HX_SUCCESS);
    EXPECT_EQ(after[l1], foreignTarget);
    // The LD's reference moves from 0 to 1 with its array; left at 0 it would point at the
    // mirror's drives.
    EXPECT_EQ(at(after, l1 + 80, 2), 1u);
    EXPECT_EQ(at(after, s0, 2), deviceIdOf(kDiskC));

    // The earlier reads may have left actions in the trace, and the import must account for
    // exactly one.
    clearTrace();
    ASSERT_EQ(noData(HX_CONFIG_CMD_TYPE, HX_IMPORT_FOREIGN_CONFIG, 0, 0), HX_SUCCESS);
    ASSERT_EQ(raidActions().size(), 1u);
    char expected[64];
    std::snprintf(expected, sizeof expected, "ACTIVATE_VOLUME handle=0x%04X", handle);
    // Just the action and the handle are compared, so the disk and word fields are left open. The
    // %04X form matches the upper-case digits raidActions extracts.
    EXPECT_EQ(raidActions()[0].substr(0, std::strlen(expected)), expected);
    std::vector<std::uint8_t> list(sizeof(KR_LD_LIST), 0);
    ASSERT_EQ(ldRequest(HX_CTRL_CMD_TYPE, HX_GET_LD_LIST, list), HX_SUCCESS);
    EXPECT_EQ(at(list, 0, 4), 2u) << "the volume is native now";
    // The table still names it, but it is active.
    EXPECT_EQ(noData(HX_CONFIG_CMD_TYPE, HX_IMPORT_FOREIGN_CONFIG, 0, 0), HX_ERR_INVALID_VOLUME_STATE);
    // Once imported, the volume can no longer be deleted through the foreign clear, even though
    // its index is still known.
    EXPECT_EQ(noData(HX_CONFIG_CMD_TYPE, HX_CLEAR_FOREIGN_CONFIG, 0, 0), HX_ERR_INVALID_VOLUME_STATE);
}

TEST_F(ForeignTest, ClearDeletesTheForeignVolume)
{
    std::vector<std::uint8_t> s;
    ASSERT_EQ(scan(s), HX_SUCCESS);
    clearTrace();
    ASSERT_EQ(noData(HX_CONFIG_CMD_TYPE, HX_CLEAR_FOREIGN_CONFIG, 0, 0), HX_SUCCESS);
    ASSERT_EQ(raidActions().size(), 1u);
    EXPECT_EQ(raidActions()[0].substr(0, 15), "DELETE_VOLUME h");
    EXPECT_NE(raidActions()[0].find("word=0x00000001"), std::string::npos);
    // A second scan rebuilds the answer from the controller's present state, and the count drops
    // from 1 to 0.
    ASSERT_EQ(scan(s), HX_SUCCESS);
    EXPECT_EQ(at(s, 0, 4), 0u);
}

// Keeps the base machine, whose mirror is native, so there is nothing foreign to find.
class ForeignNoneTest : public LdTest {};

TEST_F(ForeignNoneTest, NothingFoundAndNoIndex)
{
    std::vector<std::uint8_t> s(sizeof(KR_FOREIGN_SCAN), 0xEE);
    ASSERT_EQ(ldRequest(HX_CONFIG_CMD_TYPE, HX_SCAN_FOREIGN_CONFIG, s), HX_SUCCESS);
    // The 0xEE fill must be gone from the whole record, not just from the count.
    EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](std::uint8_t b) { return b == 0; }));
    std::vector<std::uint8_t> one(1024, 0);
    // Index 0 is refused as well when the count is 0, and the refused import sends no action.
    EXPECT_EQ(ldRequest(HX_CONFIG_CMD_TYPE, HX_READ_FOREIGN_CONFIG, one, 0, 0), HX_ERR_INVALID_PARAMETER);
    EXPECT_EQ(noData(HX_CONFIG_CMD_TYPE, HX_IMPORT_FOREIGN_CONFIG, 0, 0), HX_ERR_INVALID_PARAMETER);
    EXPECT_TRUE(raidActions().empty());
}

#endif

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

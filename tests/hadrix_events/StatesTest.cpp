// The state maps from MPI volume and drive states to the controller
// family's codes, and the state and drive address texts, in both flavours.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "hadrix/devices/HxStates.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// Runs tables of input and expected output through the state maps and the text functions. The maps
// write into a variable passed in, so a row also carries the value held before the call, which
// shows whether an unmapped state leaves it alone. Each map row is run on an 8-bit and a 16-bit
// variable, since callers may pass either width. The text tables hold one expectation for both
// flavours or one for each.
struct VolumeCase {
    std::uint8_t volumeState;
    std::uint8_t before;
    std::uint8_t after;
};

TEST(StatesMapTest, VolumeStatesGiveLdStatesAndOthersLeaveTheValue)
{
    // A start value of 9 is no result of the map, so a row ending in 9 was not written. States 2,
    // 3, 7 and 0xFF keep what was there.
    const VolumeCase cases[] = {
        {0, 9, 0}, {1, 9, 0}, {4, 9, 2}, {5, 9, 3}, {7, 9, 9}, {2, 7, 7}, {3, 0, 0}, {0xFF, 1, 1},
    };
    for (const VolumeCase& c : cases) {
        std::uint8_t ld = c.before;
        MapVolumeStateToLdState(c.volumeState, ld);
        EXPECT_EQ(ld, c.after) << "volume state " << int(c.volumeState);
        std::uint16_t wide = c.before;
        MapVolumeStateToLdState(c.volumeState, wide);
        EXPECT_EQ(wide, c.after) << "volume state " << int(c.volumeState) << " (16-bit field)";
    }
}

struct PhysDiskCase {
    std::uint8_t physDiskState;
    std::uint8_t offlineReason;
    std::uint8_t before;
    std::uint8_t after;
};

TEST(StatesMapTest, PhysDiskStatesWithTheOfflineReasonRule)
{
    // Reasons 1, 3 and 6 turn a result of 16 into 17. The rule looks at the value after mapping,
    // not at the state: {0, 3, 16, 17} has an unmapped state and still changes, while {7, 3, 0,
    // 24} ignores its reason.
    const PhysDiskCase cases[] = {
        {1, 0, 0, 17},  {2, 0, 0, 16},  {2, 1, 0, 17},  {2, 3, 0, 17},  {2, 6, 0, 17},  {2, 5, 0, 16},
        {2, 2, 0, 16},  {3, 0, 0, 24},  {7, 3, 0, 24},  {4, 0, 0, 2},   {5, 0, 0, 20},  {6, 1, 0, 20},
        {0, 0, 5, 5},   {8, 0, 24, 24}, {0, 3, 16, 17}, {9, 6, 16, 17}, {0, 5, 16, 16}, {0xFF, 1, 2, 2},
    };
    for (const PhysDiskCase& c : cases) {
        std::uint8_t pd = c.before;
        MapPhysDiskStateToPdState(c.physDiskState, c.offlineReason, pd);
        EXPECT_EQ(pd, c.after) << "state " << int(c.physDiskState) << " reason " << int(c.offlineReason)
                               << " before " << int(c.before);
        std::uint16_t wide = c.before;
        MapPhysDiskStateToPdState(c.physDiskState, c.offlineReason, wide);
        EXPECT_EQ(wide, c.after) << "16-bit field, state " << int(c.physDiskState);
    }
}

struct StateTextCase {
    std::uint32_t state;
    const char* it;
    const char* ir3;
};

TEST(StatesTextTest, DriveStateTextsOfTheFlavour)
{
    // The number in brackets is hexadecimal without leading zeros. The first flavour names just 0
    // and 1.
    const StateTextCase cases[] = {
        {0x00, "UNCONFIGURED_GOOD(0)", "UNCONFIGURED_GOOD(0)"},
        {0x01, "UNCONFIGURED_BAD(1)", "UNCONFIGURED_BAD(1)"},
        {0x02, "UNKNOWN(2)", "HOT SPARE(2)"},
        {0x10, "UNKNOWN(10)", "OFFLINE(10)"},
        {0x11, "UNKNOWN(11)", "FAILED(11)"},
        {0x14, "UNKNOWN(14)", "REBUILD(14)"},
        {0x18, "UNKNOWN(18)", "ONLINE(18)"},
        {0x03, "UNKNOWN(3)", "UNKNOWN(3)"},
        {0xFF, "UNKNOWN(ff)", "UNKNOWN(ff)"},
    };
    for (const StateTextCase& c : cases)
        EXPECT_EQ(FormatPdStateText(c.state), kIsIT ? c.it : c.ir3) << c.state;
}

TEST(StatesTextTest, LdStateTexts)
{
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0, "OFFLINE(0)"}, {1, "PARTIALLY DEGRADED(1)"}, {2, "DEGRADED(2)"}, {3, "OPTIMAL(3)"},
        {4, "UNKNOWN(4)"}, {0x1A, "UNKNOWN(1a)"},
    };
    for (const auto& [state, text] : cases)
        EXPECT_EQ(FormatLdStateText(state), text) << state;
}

TEST(StatesTextTest, DriveAddressText)
{
    EXPECT_EQ(FormatPdAddressText(0x03010005u), "PD 05(e1/s3)");
    EXPECT_EQ(FormatPdAddressText(0xFFFFFFFFu), "PD ffff(e255/s255)");
    // 0x0C02012A splits into device 0x12a, enclosure 2 and slot 0x0C. The device prints in hex
    // with at least two digits, the other two in decimal.
    EXPECT_EQ(FormatPdAddressText(0x0C02012Au), "PD 12a(e2/s12)");
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

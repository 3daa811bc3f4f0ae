// The SAS address text of the HBA set command: its hexadecimal reading and
// how the address spreads over the PHYs.

#include "commands/ctrlset/ITMfgProgramming.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace quovarn {
namespace itmfgprogramming_test {

TEST(HbaSasAddressText, ConvertHexGivesTheFirstEightDigitsToTheHighWord)
{
    const struct {
        const char* text;
        bool ok;
        std::uint32_t high;
        std::uint32_t low;
    } cases[] = {
        {"5fffff1000e0f100", true, 0x5fffff10, 0x00e0f100},
        {"5FFFFF1000E0F100", true, 0x5fffff10, 0x00e0f100},
        // 9 to 16 characters, the prefix counted: the first 8 digits after
        // it are the high word, the rest the low word.
        {"0x5fffff1000e0f1", true, 0x5fffff10, 0x0000e0f1},
        {"123456789", true, 0x12345678, 0x9},
        {"0X12345678", true, 0x12345678, 0},
        {"0x1234567", true, 0x1234567, 0},
        // At most 8 characters: the low word alone, the high word as it was.
        {"0x123456", true, 7, 0x123456},
        {"12345678", true, 7, 0x12345678},
        {"1e0f1", true, 7, 0x1e0f1},
        {"1e0f1   ", true, 7, 0x1e0f1},
        // No digit, too long (the prefix counts), a stray character, a
        // digit after a blank.
        {"", false, 7, 7},
        {"0x", false, 7, 7},
        {"5fffff1000e0f1000", false, 7, 7},
        {"0x5fffff1000e0f100", false, 7, 7},
        {"5fffff1000e0f10g", false, 7, 7},
        {"0x5fffff10x0e0f1", false, 7, 7},
        {"5fffff10 0e0f100", false, 7, 7},
    };
    for (const auto& c : cases) {
        std::uint32_t low = 7;
        std::uint32_t high = 7;
        EXPECT_EQ(hba::ConvertHex(c.text, &low, &high), c.ok) << c.text;
        EXPECT_EQ(high, c.high) << c.text;
        EXPECT_EQ(low, c.low) << c.text;
    }
    std::uint32_t word = 0;
    EXPECT_FALSE(hba::ConvertHex(nullptr, &word, &word));
    EXPECT_FALSE(hba::ConvertHex("12", nullptr, &word));
}

TEST(HbaSasAddressText, AddressesSpreadOverThePhys)
{
    using hba::SasAddressMethod;
    // Counting: the low 36 bits wrap, the high 28 stay.
    std::vector<hba::PhyAddress> a = hba::spreadSasAddress(0xFFFFFFFE, 0x5FFFFFFF, 4, SasAddressMethod::Counting, {});
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[0].wwid, 0x5FFFFFFFFFFFFFFEull);
    EXPECT_EQ(a[1].wwid, 0x5FFFFFFFFFFFFFFFull);
    EXPECT_EQ(a[2].wwid, 0x5FFFFFF000000000ull);
    EXPECT_EQ(a[3].wwid, 0x5FFFFFF000000001ull);
    EXPECT_FALSE(a[0].deviceNameSet);
    a = hba::spreadSasAddress(0xFFFFFFFF, 0x5FFFFF17, 2, SasAddressMethod::Counting, {});
    EXPECT_EQ(a[1].wwid, 0x5FFFFF1800000000ull);

    a = hba::spreadSasAddress(0x10, 0x5FFFFF10, 3, SasAddressMethod::DeviceName, {});
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(a[i].deviceNameSet);
        EXPECT_EQ(a[i].deviceName, 0x5FFFFF1000000010ull);
        EXPECT_EQ(a[i].wwid, 0x5FFFFF1000000010ull + i);
    }

    // By port: no carry into the high word.
    a = hba::spreadSasAddress(0xFFFFFFFF, 0x5FFFFF10, 3, SasAddressMethod::Port, {0, 0, 1});
    EXPECT_EQ(a[0].wwid, 0x5FFFFF10FFFFFFFFull);
    EXPECT_EQ(a[1].wwid, 0x5FFFFF10FFFFFFFFull);
    EXPECT_EQ(a[2].wwid, 0x5FFFFF1000000000ull);
}

TEST(HbaSasAddressText, PageComparison)
{
    const std::uint8_t a[] = {1, 2, 3, 4};
    const std::uint8_t b[] = {1, 2, 3, 5};
    EXPECT_TRUE(hba::ComparePageData(a, b, 3));
    EXPECT_FALSE(hba::ComparePageData(a, b, 4));
}

} // namespace itmfgprogramming_test
} // namespace quovarn

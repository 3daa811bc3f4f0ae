/*
 * Pins the exact text of size labels, and the numbers and 512-byte block counts that sizes are
 * read back into. Small helpers run a formatter on a local buffer and return its text as a string,
 * so table rows compare by value. The rows lean on unit boundaries, zero, cut digits and the
 * largest 64-bit value.
 */
#include "runtime/os/SizeFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string size(uint64_t kb)
{
    char b[32];
    formatSize(kb, b);
    return b;
}
std::string iec(uint64_t kib)
{
    char b[32];
    formatSizeIec(kib, b);
    return b;
}
std::string marketed(uint64_t blocks, int32_t blockSize)
{
    char b[32];
    formatMarketedCapacity(blocks, b, blockSize);
    return b;
}

TEST(SizeFormat, BinaryLabels)
{
    // Decimals are cut here: 1034 KB is 1.00977 MB and prints 1.009. UINT64_MAX still gives
    // 16.000, where the IEC label stops at 15.999.
    const struct { uint64_t kb; const char* text; } cases[] = {
        {0, "0 KB"}, {512, "512 KB"}, {1023, "1023 KB"}, {1024, "1.000 MB"}, {1025, "1.000 MB"},
        {1536, "1.500 MB"}, {1048576, "1.000 GB"}, {3ull * 1048576 + 524288, "3.500 GB"},
        {1048575, "1023.999 MB"}, {1034, "1.009 MB"}, {1126, "1.099 MB"},
        {UINT64_MAX, "16.000 ZB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(size(c.kb), c.text) << c.kb;
}

TEST(SizeFormat, IecLabelsTruncate)
{
    EXPECT_EQ(iec(1048575), "1023.999 MiB");
    EXPECT_EQ(iec(1572864), "1.500 GiB");
    EXPECT_EQ(iec(1572865), "1.500 GiB");
    EXPECT_EQ(iec(100), "100 KiB");
    EXPECT_EQ(iec(UINT64_MAX), "15.999 ZiB");
}

TEST(SizeFormat, ScaledAndDecimal)
{
    char b[32];
    formatScaled(b, 1536.0f);
    EXPECT_STREQ(b, "1.500 ");
    uintToDecimal(0, b);
    EXPECT_STREQ(b, "0");
    uintToDecimal(4294967295u, b);
    EXPECT_STREQ(b, "4294967295");
    char small[4];
    // Four bytes hold three characters and the terminator.
    formatSize(1536, small, sizeof small); // bounded, cut
    EXPECT_STREQ(small, "1.5");
}

TEST(SizeFormat, MarketedCapacity)
{
    // The label is not always blocks times block size: 585937500 blocks give 300.00 GB at 4096
    // too, though that product is 2.4 TB.
    const struct { uint64_t blocks; int32_t blockSize; const char* text; } cases[] = {
        {585937500, 512, "300.00 GB"}, {585937500, 4096, "300.00 GB"}, {71132960, 4096, "36.00 GB"},
        {1953525168, 512, "1.00 TB"}, {468862128, 512, "240.00 GB"}, {0, 512, "0.00 GB"},
        {62500000, 512, "32.00 GB"}, {15628053168ull, 512, "8.00 TB"}, {15628053169ull, 512, "8.00 TB"},
        {1953506647ull, 4096, "8.00 TB"},
        // Block sizes that would divide by zero are answered, not crashed on.
        {1953525168, 0, "1.00 TB"}, {1953525168, -4, "1.00 TB"}, {4, 2000000000, "8.00 GB"},
        // No 64-bit overflow in blockSize x blocks.
        {UINT64_MAX, 4096, "75.56 ZB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(marketed(c.blocks, c.blockSize), c.text) << c.blocks << " x " << c.blockSize;
}

TEST(SizeFormat, ParseDecimalSize)
{
    // The fraction is in thousandths, so "1.5" gives 500 and "1.05" gives 50. Text without a
    // number still returns 0, so the return value does not reveal it.
    const struct { const char* text; int64_t whole; int32_t fraction; } cases[] = {
        {"2", 2, 0}, {"1.5", 1, 500}, {"0.75", 0, 750}, {"1.25", 1, 250}, {"1.05", 1, 50},
        {"1.10", 1, 100}, {"1.125", 1, 125}, {"1.010", 1, 10}, {"1.0", 1, 0}, {" 7.5GB", 7, 500},
        {"1.2500", 1, 250}, {"1.9999", 1, 999}, {"abc", 0, 0},
        {"99999999999999999999999", INT64_MAX, 0},
    };
    for (const auto& c : cases) {
        // Starting at -1 shows that an expected zero was really written.
        int64_t w = -1;
        int32_t f = -1;
        EXPECT_EQ(parseDecimalSize(c.text, &w, &f), 0);
        EXPECT_EQ(w, c.whole) << c.text;
        EXPECT_EQ(f, c.fraction) << c.text;
    }
}

TEST(SizeFormat, SizeToBlocks)
{
    // Only flag 1 adds the fraction: 1.5 of unit 2 is 3145728 blocks with it, 2097152 with flag 0
    // or 2.
    const struct { uint16_t unit; uint64_t whole; uint32_t fraction; uint8_t flag; uint64_t blocks; } cases[] = {
        {2, 1, 500, 1, 3145728}, {2, 1, 500, 0, 2097152}, {2, 1, 500, 2, 2097152}, {0, 3, 500, 1, 7},
        {1, 1, 250, 1, 2560}, {3, 1, 500, 1, 3221225472ull}, {3, UINT64_MAX / 2, 0, 0, UINT64_MAX},
    };
    for (const auto& c : cases) {
        uint64_t out = 0;
        EXPECT_EQ(sizeToBlocks(c.unit, c.whole, c.fraction, c.flag, &out), 0);
        EXPECT_EQ(out, c.blocks) << c.unit << " " << c.whole;
    }
    // Unit 4 writes no result, so the caller's earlier value stays.
    uint64_t untouched = 42;
    sizeToBlocks(4, 1, 0, 0, &untouched);
    EXPECT_EQ(untouched, 42u);
}

} // namespace

// The event queue's orderings, the 16-bit byte swap and the element-status
// counter, in either flavour.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "hadrix/core/HxOrdering.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

using Compare = std::int32_t (*)(const std::uint8_t*, const std::uint8_t*);

// Describes where one kind of record keeps its sequence number, so that a single test can build
// records for all three comparison functions.
struct Ordering {
    const char* name;
    Compare compare;
    std::size_t recordBytes;
    std::size_t keyOffset;
    std::size_t keyBytes;
};

// Record sizes and key places as the event code lays its records out.
const Ordering kOrderings[] = {
    {"driver events", CompareDrvEvtSeqNum, 200, 4, 4},
    {"firmware log", CompareFwLogSeqNum, 48, 12, 2},
    {"event details", CompareEvtDetailSeqNum, 256, 0, 4},
};

// A record of pseudo-random bytes with the key written little-endian.
std::vector<std::uint8_t> record(const Ordering& o, std::uint32_t key, unsigned seed)
{
    std::vector<std::uint8_t> r(o.recordBytes);
    // The filler depends on the seed: records with seeds 1 and 2 differ by 17 in each filler byte.
    for (std::size_t i = 0; i < r.size(); ++i)
        r[i] = static_cast<std::uint8_t>((i * 131 + seed * 17 + 7) & 0xFF);
    // The key is written last, over the filler, lowest byte first: 0x80000000 becomes 00 00 00 80.
    // With two key bytes the upper half of the number is dropped.
    for (std::size_t i = 0; i < o.keyBytes; ++i)
        r[o.keyOffset + i] = static_cast<std::uint8_t>(key >> (8 * i));
    return r;
}

struct KeyCase {
    std::uint32_t first;
    std::uint32_t second;
    std::int32_t expected;
};

TEST(Ordering, KeysCompareAsUnsignedNumbersAndNothingElseCounts)
{
    // A signed comparison would put 0x80000000 below 0x7FFFFFFF. Taking the sign of the difference
    // would fail for 2 and 0xFFFFFFF0, as 2 - 0xFFFFFFF0 wraps round to 18. Sequence numbers are
    // not treated as wrapping either: 2 counts as older.
    const KeyCase wide[] = {
        {0x80000000u, 0x7FFFFFFFu, 1}, {2, 0xFFFFFFF0u, -1}, {5, 5, 0}, {0, 1, -1}, {0xFFFFFFFFu, 0xFFFFFFFFu, 0},
    };
    const KeyCase narrow[] = {
        {0xFFFF, 0x0001, 1}, {0x0001, 0xFFFF, -1}, {0x8000, 0x7FFF, 1}, {0x1234, 0x1234, 0},
    };
    for (const Ordering& o : kOrderings) {
        SCOPED_TRACE(o.name);
        // Keys of two bytes need their own cases. Cut to 16 bits, 0x80000000 and 0x7FFFFFFF would
        // become 0x0000 and 0xFFFF and change places.
        for (const KeyCase& c : o.keyBytes == 2 ? std::vector<KeyCase>(std::begin(narrow), std::end(narrow))
                                                 : std::vector<KeyCase>(std::begin(wide), std::end(wide))) {
            // Different bytes around the keys: only the keys decide.
            const auto a = record(o, c.first, 1);
            const auto b = record(o, c.second, 2);
            EXPECT_EQ(o.compare(a.data(), b.data()), c.expected) << std::hex << c.first << " " << c.second;
            // Swapped arguments must give the exact opposite, which a sort routine relies on.
            EXPECT_EQ(o.compare(b.data(), a.data()), -c.expected) << std::hex << c.first << " " << c.second;
        }
    }
    const std::uint32_t big = 0x80000000u, small = 0x7FFFFFFFu, same = 0x7FFFFFFFu;
    EXPECT_EQ(CompareSeqNum(&big, &small), 1);
    EXPECT_EQ(CompareSeqNum(&small, &big), -1);
    EXPECT_EQ(CompareSeqNum(&small, &same), 0);
}

TEST(Ordering, ASortRoutinePutsTheOldestEventFirst)
{
    const Ordering& o = kOrderings[0];
    const std::uint32_t keys[] = {7, 0x80000000u, 1, 0x7FFFFFFFu, 3};
    std::vector<std::uint8_t> table;
    // The records are laid end to end, as qsort steps through the table by the record size of 200
    // bytes.
    for (unsigned i = 0; i < 5; ++i) {
        const auto r = record(o, keys[i], i);
        table.insert(table.end(), r.begin(), r.end());
    }
    std::qsort(table.data(), 5, o.recordBytes, [](const void* a, const void* b) {
        return static_cast<int>(
            CompareDrvEvtSeqNum(static_cast<const std::uint8_t*>(a), static_cast<const std::uint8_t*>(b)));
    });
    const std::uint32_t sorted[] = {1, 3, 7, 0x7FFFFFFFu, 0x80000000u};
    for (unsigned i = 0; i < 5; ++i) {
        std::uint32_t key = 0;
        // memcpy reads the key without needing an aligned address. It uses the byte order of the
        // machine, so this check expects a little-endian one, as the records are.
        std::memcpy(&key, table.data() + i * o.recordBytes + o.keyOffset, 4);
        EXPECT_EQ(key, sorted[i]) << i;
    }
}

TEST(Ordering, SwapBytes16TurnsBigEndianFieldsAround)
{
    std::uint16_t v = 0x1234;
    SwapBytes16(&v);
    EXPECT_EQ(v, 0x3412);
    SwapBytes16(&v);
    EXPECT_EQ(v, 0x1234);
    // With one byte all ones and the other zero, a byte that is lost or smeared into its neighbour
    // would show.
    v = 0x00FF;
    SwapBytes16(&v);
    EXPECT_EQ(v, 0xFF00);
}

TEST(Ordering, ElementStatusCodesOneToSevenAreCounted)
{
    HXElementStatusCounts counts = {};
    // Code n is counted at index n - 1, so 0 and the codes from 8 up have no counter. They must be
    // dropped and not written outside the array.
    for (std::uint8_t code : {0, 8, 9, 15, 255})
        CountElementStatus(code, counts);
    for (std::uint16_t n : counts)
        EXPECT_EQ(n, 0);
    CountElementStatus(7, counts);
    CountElementStatus(1, counts);
    CountElementStatus(1, counts);
    EXPECT_EQ(counts[6], 1);
    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(counts[5], 0);
    // The counters have 16 bits and wrap: 65535 + 1 becomes 0. They do not stop at the maximum.
    counts[3] = 65535;
    CountElementStatus(4, counts);
    EXPECT_EQ(counts[3], 0);
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

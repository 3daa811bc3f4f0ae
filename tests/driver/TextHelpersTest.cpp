/*
 * Table-driven checks of two text helpers: a hex parser that answers 0 when no digits lead, and a
 * comment stripper that edits its buffer in place.
 */
#include "driver/support/TextHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace quovarn {
namespace {

TEST(TextHelpers, ParseHexNumber)
{
    // Parsing ends at the first non-hex character, so "0x10 rest" gives 16 and "0xG1" gives 0.
    struct Case {
        const char* text;
        std::uint64_t value;
    } cases[] = {
        {"  0x1F", 31},
        {"1f", 31},
        {"0X", 0},
        {"0xG1", 0},
        {"-5", 0},
        {"\t1", 0}, // only blanks are skipped
        {"", 0},
        {"ffffffffffffffff", 0xFFFFFFFFFFFFFFFFull},
        {"123456789abcdef01", 0x23456789abcdef01ull}, // 17 digits: the low 64 bits
        {"0x10 rest", 16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseHexNumber(c.text), c.value) << c.text;
    EXPECT_EQ(parseHexNumber(nullptr), 0u);
}

TEST(TextHelpers, StripHashComment)
{
    // A # beyond the first newline stays.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"key # comment", "key "},
        {"# all comment", ""},
        {"no comment", "no comment"},
        {"line\n# later", "line\n# later"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string buffer = c.in;
        stripHashComment(buffer.data());
        // The string object keeps its old size after the cut, so compare only up to the
        // terminator, index 4 for "key # comment".
        EXPECT_STREQ(buffer.c_str(), c.out) << c.in;
    }
}

} // namespace
} // namespace quovarn

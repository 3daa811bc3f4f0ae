// The text helpers and the error report of the grammar's actions.

#include "parser/GrammarSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace quovarn::parser;

namespace {

// Calls the helpers of the grammar's actions directly, without parsing a command. The cases cover
// size conversion, the buffer shared by number texts, the framing of error messages and the
// splitting of ranges.
TEST(GrammarSupport, SizeTextToBlocks)
{
    struct Case {
        const char* text;
        int unit;
        const char* blocks;
    };
    // A block is 512 bytes, a plain number counts as megabytes, and fractions of a block are cut
    // off: 1.1 MB is 2252.8 blocks and gives 2252.
    const Case cases[] = {
        {"1.5", TOKEN_SZ_GB, "3145728"}, {"100", TOKEN_SZ_MB, "204800"}, {"0.5", TOKEN_SZ_KB, "1"},
        {"2", TOKEN_SZ_TB, "4294967296"}, {"1", TOKEN_NUMBER, "2048"}, {"1.10", TOKEN_SZ_MB, "2252"},
        {"1.1", TOKEN_SZ_MB, "2252"}, {"1.01", TOKEN_SZ_MB, "2068"}, {"abc", TOKEN_SZ_GB, "0"},
        {"512", TOKEN_SZ_KB, "1024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(sizeTextToBlocks(c.text, c.unit), c.blocks);
    }
}

TEST(GrammarSupport, IntToTextSharesItsBuffer)
{
    const char* first = intToText(-5);
    EXPECT_STREQ(first, "-5");
    const char* second = intToText(42);
    // This compares pointers, not texts: the second call has overwritten what first points to, so
    // a caller that needs two numbers at once uses intToTextIn.
    EXPECT_EQ(first, second);
    EXPECT_STREQ(second, "42");
    char own[64];
    EXPECT_STREQ(intToTextIn(7, own), "7");
}

std::string g_printed;

TEST(GrammarSupport, ErrorReportFormat)
{
    g_printed.clear();
    setParserMessagePrinter([](const char* text) { g_printed += text; });
    yyerror(nullptr, "Invalid value");
    EXPECT_EQ(g_printed, "\nInvalid value\n\n");
    g_printed.clear();
    yyerror(nullptr, nullptr);  // no text: the invalid-input line, no crash
    setParserMessagePrinter(nullptr);
    EXPECT_EQ(g_printed, "\n\rInvalid input at or near token \n");
}

TEST(GrammarSupport, RangesAndCommaLists)
{
    NumberRange r = splitRange("9-3");
    EXPECT_EQ(r.low, 3);
    EXPECT_EQ(r.high, 9);
    EXPECT_FALSE(r.malformed);
    // The first two bounds are still filled in, so callers must test malformed before using them.
    r = splitRange("1-3-5");
    EXPECT_EQ(r.low, 1);
    EXPECT_EQ(r.high, 3);
    EXPECT_TRUE(r.malformed);
    for (const char* text : {"4-", "-4", "1--3", "1-3-", "-", "", "1", "1-3,", "1- 3", "a-3"})
        EXPECT_TRUE(splitRange(text).malformed) << text;
    EXPECT_TRUE(splitRange(nullptr).malformed);
    EXPECT_FALSE(splitRange("0-0").malformed);
}

} // namespace

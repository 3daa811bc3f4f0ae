// The hexadecimal conversions of the db options and the trigger rows.

#include "commands/diag/ITDiagBuf.h"

#include <gtest/gtest.h>

#include <string>

namespace quovarn {
namespace diagbufconv_test {

// Checks the hexadecimal parsers of ITDiagBuf by direct calls, with no simulated machine. The
// parsers report through their return code: 0 for converted text, 1 for more digits than the width
// holds, 2 for a character that does not belong. The last test covers the rows that report a
// trigger result, where the code decides whether an error field appears.
struct U32Case {
    const char* text;
    int result;
    std::uint32_t value;
};

TEST(HbaDiagBufConv, SingleValues)
{
    const U32Case cases[] = {
        {"0x1F", 0, 0x1F}, {"1F", 0, 0x1F}, {"0X1f", 0, 0x1F}, {"", 0, 0}, {"0x", 0, 0},
        {"FFFFFFFF", 0, 0xFFFFFFFF}, {"0x123456789", 1, 0}, {"123456789", 1, 0}, {"12G4", 2, 0}, {"-1", 2, 0},
    };
    for (const U32Case& c : cases) {
        // 7 is the expected value of no case, so a call that returns 0 without writing v is
        // caught, even for the empty text.
        std::uint32_t v = 7;
        EXPECT_EQ(ITDiagBuf::convStrU32(c.text, v), c.result) << c.text;
        if (c.result == 0) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    std::uint16_t v16 = 0;
    EXPECT_EQ(ITDiagBuf::convStrU16("0xFFFF", v16), 0);
    EXPECT_EQ(v16, 0xFFFF);
    EXPECT_EQ(ITDiagBuf::convStrU16("12345", v16), 1);
    EXPECT_EQ(ITDiagBuf::convStrU16("12z", v16), 2);
    std::uint8_t v8 = 0;
    EXPECT_EQ(ITDiagBuf::convStrU8("0xab", v8), 0);
    EXPECT_EQ(v8, 0xAB);
    EXPECT_EQ(ITDiagBuf::convStrU8("100", v8), 1);
    EXPECT_EQ(ITDiagBuf::convStrU8("g", v8), 2);
}

TEST(HbaDiagBufConv, Pairs)
{
    std::uint32_t a = 9, b = 9;
    EXPECT_EQ(ITDiagBuf::convStr2U32s("ff:00", a, b), 0);
    EXPECT_EQ(a, 0xFFu);
    EXPECT_EQ(b, 0u);
    EXPECT_EQ(ITDiagBuf::convStr2U32s("ff", a, b), 0);
    EXPECT_EQ(a, 0xFFu);
    EXPECT_EQ(b, 0u);
    EXPECT_EQ(ITDiagBuf::convStr2U32s("12345678:9abcdef0", a, b), 0);
    EXPECT_EQ(a, 0x12345678u);
    EXPECT_EQ(b, 0x9ABCDEF0u);
    // Digits beyond eight shift the higher ones out.
    EXPECT_EQ(ITDiagBuf::convStr2U32s("123456789", a, b), 0);
    EXPECT_EQ(a, 0x23456789u);
    EXPECT_EQ(ITDiagBuf::convStr2U32s("123456789:12345678", a, b), 1);
    // The pair form takes bare digits: the x of a prefix ends in 2, as does a second colon.
    EXPECT_EQ(ITDiagBuf::convStr2U32s("0xff", a, b), 2);
    EXPECT_EQ(ITDiagBuf::convStr2U32s("1:2:3", a, b), 2);
}

TEST(HbaDiagBufConv, TriggerRowsShowHexadecimal)
{
    // Code 0 must leave the row at two members; a nonzero code adds ErrorCode, kept as a long that
    // prints in hexadecimal.
    json::Object ok;
    ITDiagBuf::fillTriggerStatusRow(ok, "Event Trigger", "Event Trigger successfully cleared.", 0);
    std::vector<std::string> names;
    for (const auto& m : ok)
        names.push_back(m.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Operation", "Message"}));
    json::Object failed;
    ITDiagBuf::fillTriggerStatusRow(failed, "MPI Trigger", "Invalid trigger", 0x8125);
    const auto& code = static_cast<const json::TrivialType_T<long>&>(failed["ErrorCode"]);
    EXPECT_EQ(code.Value(), 0x8125);
    EXPECT_EQ(code.Format(), json::FORMAT_HEX);
}

} // namespace diagbufconv_test
} // namespace quovarn

// The strength rule of security keys and pass phrases for the bytes a
// command line cannot carry (blanks, control bytes), and the trimming of
// key-file lines.

#include "commands/security/ScrtyCp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace quovarn {
namespace {

TEST(StrengthRule, BytesOfNoClass)
{
    const struct {
        std::string text;
        bool accepted;
    } cases[] = {
        {"Abcdef1 ", false},          // a blank is no special character
        {"Abcdef1\x7f", false},       // nor DEL
        {"Abcdef1\t", false},         // nor a control byte
        {"Abc def1#", true},          // and none spoils a good text
        {std::string("Ab1#\0xyz", 8), true},
        {"Abcdef1!", true},
        {"Abcdef1/", true},
        {"Abcdef1:", true},
        {"Abcdef1@", true},
        {"Abcdef1[", true},
        {"Abcdef1`", true},
        {"Abcdef1{", true},
        {"Abcdef1~", true},
        {"Abcdef1\xfe", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScrtyCp::validatePasswordStrength(c.text, "Security Key"), c.accepted) << c.text;
}

TEST(KeyFileTrim, EndsAndTheFirstCharacter)
{
    const struct {
        const char* in;
        const char* right;
        const char* both;
    } cases[] = {
        {"  KEY value \t\r\n", "  KEY value", "KEY value"},
        {"\t\n", "\t", ""},
        {" ", " ", ""},
        {"", "", ""},
        {"word", "word", "word"},
    };
    for (const auto& c : cases) {
        char right[64], both[64];
        std::snprintf(right, sizeof right, "%s", c.in);
        std::snprintf(both, sizeof both, "%s", c.in);
        ScrtyCp::trimRight(right);
        ScrtyCp::trimBoth(both);
        EXPECT_STREQ(right, c.right);
        EXPECT_STREQ(both, c.both);
    }
}

} // namespace
} // namespace quovarn

// Controller security key. Keys, pass phrases and key ids travel exactly as
// typed; pieces come in one order, each at most once.

#include "tests/parser/ParseTable.h"

#include <gtest/gtest.h>

using quovarn::parser::test::expectParses;
using quovarn::parser::test::expectRejected;
using quovarn::parser::test::parseLikeTheTool;

namespace {

// The words del and delete both give kDelete, so the two spellings have identical expectations.
constexpr int kSet = 147, kCompare = 152, kDelete = 151, kSecurity = 43;

TEST(SecurityKeyFamily, Forms)
{
    // The longest row shows the full order: key, old key, pass phrase, key id, volatile key. Each
    // piece becomes one option and a piece left out leaves no entry. Without a key value,
    // securitykey can be followed by keyid, file or useekms, and the word itself leaves no option,
    // so a delete records just the controller. Values such as KEY and On keep their case.
    expectParses({
        {"/c0 set securitykey=Ab12!x", kSet, kSecurity, 1, 2, 0, {{305, "0"}, {270, "Ab12!x"}}},
        {"/c0 set securitykey=KEY passphrase=PASSPHRASE keyid=KEYID", kSet, kSecurity, 1, 2, 0,
         {{305, "0"}, {270, "KEY"}, {269, "PASSPHRASE"}, {267, "KEYID"}}},
        {"/c0 set securitykey=KEY oldsecuritykey=OLDKEY volatilekey=off", kSet, kSecurity, 1, 2, 0,
         {{305, "0"}, {270, "KEY"}, {268, "OLDKEY"}, {809, "off"}}},
        {"/c0 set securitykey=k1 oldsecuritykey=k0 passphrase=p keyid=i volatilekey=On", kSet, kSecurity, 1, 2, 0,
         {{305, "0"}, {270, "k1"}, {268, "k0"}, {269, "p"}, {267, "i"}, {809, "On"}}},
        {"/c0 set securitykey=KEY keyid=KEYID", kSet, kSecurity, 1, 2, 0, {{305, "0"}, {270, "KEY"}, {267, "KEYID"}}},
        {"/c0 set securitykey keyid=KEYID", kSet, kSecurity, 1, 2, 0, {{305, "0"}, {267, "KEYID"}}},
        {"/c0 set securitykey file=/root/key.txt", kSet, kSecurity, 1, 2, 0, {{305, "0"}, {479, "/root/key.txt"}}},
        {"/c0 set securitykey useekms", kSet, kSecurity, 1, 2, 0, {{305, "0"}, {804, ""}}},
        {"/c0 compare securitykey=KEY", kCompare, kSecurity, 1, 2, 0, {{305, "0"}, {270, "KEY"}}},
        {"/c0 compare securitykey file=key.txt", kCompare, kSecurity, 1, 2, 0, {{305, "0"}, {479, "key.txt"}}},
        {"/c0 del securitykey", kDelete, kSecurity, 1, 2, 0, {{305, "0"}}},
        {"/c0 delete securitykey", kDelete, kSecurity, 1, 2, 0, {{305, "0"}}},
    });
}

TEST(SecurityKeyFamily, PiecesOutOfOrderOrRepeatedDoNotParse)
{
    // The first three break the order or repeat a piece. The others give volatilekey a word other
    // than on or off, leave securitykey with nothing after it, put a pass phrase where no key
    // value was given, or start with the old key.
    for (const char* command : {
             "/c0 set securitykey=KEY keyid=KEYID passphrase=PASSPHRASE",
             "/c0 set securitykey=KEY passphrase=P oldsecuritykey=O",
             "/c0 set securitykey=KEY passphrase=P passphrase=Q",
             "/c0 set securitykey=KEY volatilekey=low",
             "/c0 set securitykey",
             "/c0 set securitykey passphrase=P",
             "/c0 compare securitykey",
             "/c0 set oldsecuritykey=O",
         }) {
        SCOPED_TRACE(command);
        auto result = parseLikeTheTool(command);
        EXPECT_FALSE(result.accepted);
        // Calling rfind with position 0 can match at the very start and nowhere else, so this is a
        // prefix test. The newline belongs to the expected output, and text printed ahead of the
        // error would fail the check.
        EXPECT_EQ(result.printed.rfind("\nsyntax error, unexpected ", 0), 0u) << result.printed;
    }
}

// A syntax error names the token, never the text of a key typed before it.
TEST(SecurityKeyFamily, RejectionDoesNotEchoTheKey)
{
    // The key and key id are in order, so parsing gets as far as passphrase and stops there. That
    // puts one secret before the refused word and the other in its own value.
    auto result = parseLikeTheTool("/c0 set securitykey=TopSecret9 keyid=k passphrase=Hidden7");
    EXPECT_FALSE(result.accepted);
    EXPECT_EQ(result.printed.find("TopSecret9"), std::string::npos);
    EXPECT_EQ(result.printed.find("Hidden7"), std::string::npos);
}

// The parser's message names the word out of place.
TEST(SecurityKeyFamily, SyntaxErrorMessages)
{
    // The word low has a token of its own, so the message can name it although volatilekey does
    // not take it.
    expectRejected({
        {"/c0 set securitykey=KEY keyid=KEYID passphrase=PASSPHRASE", "syntax error, unexpected TOKEN_PASSPHRASE, expecting $end"},
        {"/c0 set securitykey=KEY volatilekey=low", "syntax error, unexpected TOKEN_LOW, expecting TOKEN_ON or TOKEN_OFF"},
    });
}

} // namespace

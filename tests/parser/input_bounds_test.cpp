// Hostile command lines: range bounds past the largest number, the work an
// option list of tens of thousands of options costs, what a command that did
// not parse leaves behind, and the masking of every secret word the keyword
// tables know.

#include "tests/parser/ParseTable.h"

#include "parser/CmdObject.h"
#include "parser/GrammarSupport.h"
#include "parser/KeywordTables.h"
#include "parser/OptionQuery.h"
#include "parser/Tokenizer.h"
#include "runtime/log/DebugLog.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using namespace quovarn::parser;
using namespace quovarn::parser::test;

TEST(InputBounds, RangeBoundsPastTheLargestNumberAreRefused)
{
    // The bounds once wrapped at 2^32: 4294967296-4294967297 named
    // controllers 0 and 1.
    expectRejected({
        {"/c4294967296-4294967297 show", "Invalid object range or count "},
        {"/c0-4294967296 show", "Invalid object range or count "},
        {"/c2147483647-2147483647 show", "Invalid object range or count "},
        {"/c0/p0-99999999999999999999 show", "Invalid object range or count "},
        {"/c0/ln4294967296-4294967296 show", "Invalid object range or count "},
        {"/c0/e4294967296-4294967296/s0 show", "Invalid object range or count "},
        {"/c0/e252/s4294967296-4294967297 show", "Invalid object range or count "},
        {"/c0/v4294967296-4294967297 show", "Invalid object range or count "},
        {"/c0 add vd r0 drives=252:4294967296-4294967297", "Invalid object range or count "},
        {"/c0 add vd r0 drives=4294967296-4294967297", "Invalid object range or count "},
        // The largest number itself is a number: the usual checks answer.
        {"/c2147483645-2147483646 show", "Invalid object range or count "},
        {"/c0/e252/s2147483646-2147483646 show", "Invalid object range or count"},
    });
    ParseResult r = parseLikeTheTool("/c4294967296-4294967297 show");
    EXPECT_TRUE(r.options.empty()) << describe(r);
}

TEST(InputBounds, NumbersSaturateInsteadOfWrapping)
{
    const struct { const char* text; int value; } cases[] = {
        {"4294967296", INT_MAX}, {"4294967297", INT_MAX}, {"2147483647", INT_MAX}, {"2147483646", 2147483646},
        {"99999999999999999999999", INT_MAX}, {"-4294967296", INT_MIN}, {"12x", 12}, {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textToInt(c.text), c.value) << c.text;
    NumberRange r = splitRange("4294967297-4294967296");
    EXPECT_TRUE(r.outOfBounds);
    r = splitRange("2147483646-0");
    EXPECT_FALSE(r.outOfBounds);
    EXPECT_EQ(r.low, 0);
    EXPECT_EQ(r.high, 2147483646);
}

TEST(InputBounds, OptionQueriesWalkTheListOnce)
{
    // 65535 enclosures: asking for every one of them by position and by id
    // walks the list once, not once per question.
    ParseResult parsed = parseLikeTheTool("/c0/e0-65534/s0 show");
    ASSERT_TRUE(parsed.accepted) << parsed.printed;
    CmdObject command;
    for (const auto& option : parsed.options)
        command.getOptionList()->append(new KeyValue(option.first, option.second));
    const int n = command.getOptionList()->getCount();
    ASSERT_EQ(n, 65537);

    const uint64_t before = OptionQuery::listSteps();
    OptionQuery query(command.getOptionList());
    ASSERT_EQ(query.getTokenCount(442), 65535);
    for (int i = 0; i < 65535; ++i) {
        ASSERT_EQ(query.getKeyValue(442, i)->getValueAsInt(), i);
        ASSERT_EQ(query.getKeyValueAt(i + 1)->getValueAsInt(), i);
        // Checked as it goes, so that a quadratic walk fails at once.
        ASSERT_LE(OptionQuery::listSteps() - before, static_cast<uint64_t>(n)) << "after " << i;
    }
    EXPECT_EQ(query.getKeyValue(442, 65535), nullptr);
    EXPECT_EQ(query.getKeyValue(443, 0)->getValue(), "0");
    EXPECT_EQ(query.getKeyValueAt(n), nullptr);
    EXPECT_LE(OptionQuery::listSteps() - before, static_cast<uint64_t>(n));

    // A list that grew since is indexed again.
    command.getOptionList()->append(new KeyValue(443, "9"));
    EXPECT_EQ(query.getTokenCount(443), 2);
    EXPECT_EQ(query.getKeyValue(443, 1)->getValue(), "9");
    for (KeyValue* option : *command.getOptionList())
        delete option;
}

TEST(InputBounds, ACommandThatDidNotParseLeavesOnlyTheUsageText)
{
    // The drives appended before the error are gone; the command object
    // holds what the general help parsed, and nothing else.
    CmdObject failed;
    Tokenizer tokenizer;
    TokenList* tokens = tokenizer.tokenize("/ c 0/ e 0-65534/ s 0 sh0w ", &failed);
    ASSERT_NE(tokens, nullptr);
    EXPECT_TRUE(tokenizer.hasFailed());
    CmdObject help;
    Tokenizer helpTokenizer;
    ASSERT_NE(helpTokenizer.tokenize("pleh ? ", &help), nullptr);
    ASSERT_EQ(failed.getOptionList()->getCount(), help.getOptionList()->getCount());
    auto a = failed.getOptionList()->begin();
    for (KeyValue* option : *help.getOptionList()) {
        EXPECT_EQ((*a)->getKey(), option->getKey());
        EXPECT_EQ((*a)->getValue(), option->getValue());
        ++a;
    }
    EXPECT_EQ(OptionQuery(failed.getOptionList()).getTokenCount(442), 0);
}

TEST(InputBounds, EveryKeyAndPassPhraseWordOfBothTablesIsMasked)
{
    // Tokens of the key, the old key and the pass phrase.
    const int secretTokens[] = {268, 269, 270};
    int seen = 0;
    const struct { const KeywordEntry* table; std::size_t count; } tables[] = {
        {newSyntaxKeywords, newSyntaxKeywordCount},
        {legacyKeywords, legacyKeywordCount},
    };
    for (const auto& t : tables) {
        for (std::size_t i = 0; i < t.count; ++i) {
            const KeywordEntry& e = t.table[i];
            bool secret = false;
            for (int id : secretTokens)
                secret = secret || e.token == id;
            if (!secret)
                continue;
            ++seen;
            std::string word = e.keyword;
            std::string lower;
            for (char c : word)
                lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            for (const std::string& spelling : {word, lower, "-" + word, lower.substr(0, 3) + "|" + lower.substr(3)}) {
                for (const char* separator : {"=", " = ", ":", " ", "|=", "\x01=\x7f", "=\"", "\n", ""}) {
                    std::string line = "/ c 0 set " + spelling + separator + "Hidden5ecret\" J ";
                    EXPECT_EQ(quovarn::maskSecrets(line).find("Hidden5ecret"), std::string::npos) << line;
                }
            }
        }
    }
    EXPECT_EQ(seen, 6); // four entries in the command syntax, two in the older one
}

} // namespace

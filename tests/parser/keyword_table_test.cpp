// The keyword tables: sizes, first-match order, contexts, and that every
// token a table yields is known to the numbering.

#include "parser/KeywordTables.h"
#include "parser/TokenIds.h"

#include <gtest/gtest.h>

#include <string>

using namespace quovarn::parser;

namespace {

// Checks the two keyword tables, their lookup and the token numbering behind them. lookup wraps
// lookupKeyword, returning the token and, on request, the value; newSyntax selects the table and
// context decides which entries can match. A word without a match yields 292, the unknown token.
int lookup(bool newSyntax, int context, const char* word, int* valueOut = nullptr)
{
    int token = -1;
    // The start value is one the tests can recognise, so reading 12345 back shows that a failed
    // lookup wrote nothing here.
    int value = 12345;
    lookupKeyword(newSyntax, context, word, token, value);
    if (valueOut)
        *valueOut = value;
    return token;
}

TEST(KeywordTables, SizesAndKnownTokens)
{
    EXPECT_EQ(newSyntaxKeywordCount, 678u);
    EXPECT_EQ(legacyKeywordCount, 251u);
    for (size_t i = 0; i < newSyntaxKeywordCount; ++i) {
        SCOPED_TRACE(newSyntaxKeywords[i].keyword);
        EXPECT_NE(tokenName(newSyntaxKeywords[i].token), nullptr);
        EXPECT_TRUE(newSyntaxKeywords[i].context == 0 || newSyntaxKeywords[i].context == 0xFFFF);
    }
    // Low legacy ids may have no name, as 108 has none, so a name is required just above 115.
    for (size_t i = 0; i < legacyKeywordCount; ++i)
        EXPECT_TRUE(legacyKeywords[i].token <= 115 || tokenName(legacyKeywords[i].token) != nullptr) << legacyKeywords[i].keyword;
}

TEST(KeywordTables, NumberingAndGrammarTerminals)
{
    int terminals = 0;
    // The bound is inclusive, since kMaxTokenId is itself an id to be tested.
    for (unsigned id = 0; id <= kMaxTokenId; ++id)
        terminals += isCommandGrammarTerminal(id) ? 1 : 0;
    EXPECT_EQ(terminals, 783);
    EXPECT_STREQ(tokenName(131), "TOKEN_SHOW");
    EXPECT_STREQ(tokenName(292), "TOKEN_UNKNOWN");
    EXPECT_STREQ(tokenName(223), "TOKEN_PAGEBRK");
    // Having a name does not make a token a grammar terminal: 223 is named but is not one.
    EXPECT_FALSE(isCommandGrammarTerminal(223));
    EXPECT_TRUE(isCommandGrammarTerminal(1));
    EXPECT_EQ(tokenName(108), nullptr);
    EXPECT_EQ(tokenName(863), nullptr);
}

// An entry for context 0 wins there, and other contexts fall back on the 0xFFFF entries: v is 120
// in context 0 but 451 in 0xFFFF and in 7. Case is ignored, but the whole word must match, so
// helpx, -help and a leading space all give 292.
TEST(KeywordTables, Lookups)
{
    struct Case {
        bool newSyntax;
        int context;
        const char* word;
        int token;
    };
    const Case cases[] = {
        {true, 0xFFFF, "help", 134}, {true, 0xFFFF, "Help", 134}, {true, 0xFFFF, "HELP", 134},
        {true, 0, "HELP", 134}, {true, 0xFFFF, "cachedbadbbu", 498}, {true, 0, "v", 120},
        {true, 0xFFFF, "v", 451}, {true, 7, "v", 451}, {true, 0, "H", 155}, {true, 0xFFFF, "?", 164},
        {true, 0xFFFF, "disable", 215}, {true, 0xFFFF, "vall", 304}, {true, 0xFFFF, "abort", 146},
        {true, 0xFFFF, "dgs", 445}, {true, 0xFFFF, "pr", 466}, {true, 0xFFFF, "ep", 636},
        {true, 0xFFFF, "flushcache", 137}, {true, 0xFFFF, "pleh", 561}, {true, 0xFFFF, "/", 620},
        {true, 0xFFFF, "\\", 620}, {true, 0xFFFF, "iKR", 647}, {true, 0xFFFF, "ikr", 647},
        {true, 0xFFFF, "jbodall", 681}, {true, 0xFFFF, "lnx", 608}, {true, 0xFFFF, "verbose", 559},
        {true, 0, "adpcount", 3}, {true, 0xFFFF, "adpcount", 292}, {true, 0xFFFF, "", 292},
        {true, 0xFFFF, "-help", 292}, {true, 0xFFFF, " HELP", 292}, {true, 0xFFFF, "helpx", 292},
        {false, 0, "V", 1}, {false, 0xFFFF, "V", 292}, {false, 0xFFFF, "PAGE", 223},
        {false, 0xFFFF, "P", 243}, {false, 0xFFFF, "MAXIMUMWITHOUTCACHING", 277}, {false, 0, "PHYERRORCOUNTERS", 74},
        {true, 0, "PHYERRORCOUNTERS", 611}, {false, 0xFFFF, "VERSION", 292}, {false, 0, "VERSION", 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + (c.newSyntax ? " new" : " legacy"));
        EXPECT_EQ(lookup(c.newSyntax, c.context, c.word), c.token);
    }
}

// Entries can share a keyword, so their order in the table is part of its meaning: moving another
// securitykey record ahead of the one without a value would change the result.
TEST(KeywordTables, FirstRecordWinsAndValues)
{
    int value = 0;
    EXPECT_EQ(lookup(true, 0xFFFF, "securitykey", &value), 270);
    EXPECT_EQ(value, 0xFFFF);  // the record without a value comes first
    EXPECT_EQ(lookup(true, 0xFFFF, "pagetype", &value), 651);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(lookup(true, 0xFFFF, "logfile", &value), 226);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(lookup(true, 0, "adpcount", &value), 3);
    EXPECT_EQ(value, 0xFF21);
    // Without a match the value is left untouched.
    EXPECT_EQ(lookup(true, 0xFFFF, "nosuchword", &value), 292);
    EXPECT_EQ(value, 12345);
}

} // namespace

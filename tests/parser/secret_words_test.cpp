// The log's secret mask against the keyword tables: a word of either
// syntax hides the value typed after it exactly when it holds key or pass,
// so no other option's value is lost from the log and no key word is
// missed; after a key word the tables' words that hold key or pass stay as
// typed, and of the rest only the words that may follow a key word.

#include "parser/KeywordTables.h"
#include "runtime/log/DebugLog.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace quovarn::parser;

namespace {

bool holdsKeyLetters(const std::string& keyword)
{
    return keyword.find("KEY") != std::string::npos || keyword.find("PASS") != std::string::npos;
}

struct Table {
    const KeywordEntry* entries;
    std::size_t count;
    const char* prefix;
};

const Table kTables[] = {
    {newSyntaxKeywords, newSyntaxKeywordCount, "/c0 set "},
    {legacyKeywords, legacyKeywordCount, "-"},
};

TEST(SecretWords, OnlyKeyAndPassPhraseWordsHideTheirValue)
{
    for (const Table& t : kTables) {
        int secrets = 0;
        for (std::size_t i = 0; i < t.count; ++i) {
            const std::string keyword = t.entries[i].keyword;
            SCOPED_TRACE(keyword);
            const std::string line = std::string(t.prefix) + keyword + "=Abc1%Value J ";
            const std::string masked = std::string(t.prefix) + keyword + "=**** J ";
            if (holdsKeyLetters(keyword)) {
                ++secrets;
                EXPECT_EQ(quovarn::maskSecrets(line), masked);
            } else {
                EXPECT_EQ(quovarn::maskSecrets(line), line);
            }
        }
        EXPECT_GT(secrets, 0);
    }
}

// The words that may follow a key word: what the grammar takes after a
// bare securitykey, the help words, the run options, the older syntax's
// words around its key commands and its run-wide options.
const std::set<std::string> kFollowers = {
    "KEYID", "FILE", "USEEKMS", "HELP", "H", "DETAILED", "VERBOSE", "?", "KRONLY", "J", "PAGE", "LOGFILE",
    "NOLOG", "FORCE", "PAGEBRK", "SILENT", "SETDBGLEVEL", "APPLOGFILE", "NEWFILE", "APPEND",
};

TEST(SecretWords, AfterAKeyWordOnlyTheGrammarsKeyWordsAndFollowersStay)
{
    int shown = 0;
    int hidden = 0;
    for (const Table& t : kTables) {
        for (std::size_t i = 0; i < t.count; ++i) {
            const std::string keyword = t.entries[i].keyword;
            SCOPED_TRACE(keyword);
            const std::string word = std::string(t.prefix == std::string("-") ? "-" : "") + keyword;
            const std::string line = "/c0 compare securitykey Abc1%Key " + word + " ";
            if (holdsKeyLetters(keyword) || kFollowers.count(keyword) != 0) {
                ++shown;
                EXPECT_EQ(quovarn::maskSecrets(line), "/c0 compare securitykey **** " + word + " ");
            } else {
                ++hidden;
                EXPECT_EQ(quovarn::maskSecrets(line), "/c0 compare securitykey **** **** ");
            }
        }
    }
    EXPECT_GT(shown, 20);
    EXPECT_GT(hidden, 500);
}

} // namespace

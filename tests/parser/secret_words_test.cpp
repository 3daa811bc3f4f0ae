// The log's secret mask against the keyword tables: a word of either
// syntax hides the value typed after it exactly when it names a key or a
// pass phrase, so no other option's value is lost from the log and no
// secret word is missed.

#include "parser/KeywordTables.h"
#include "runtime/log/DebugLog.h"

#include <gtest/gtest.h>

#include <string>

using namespace quovarn::parser;

namespace {

bool namesASecret(const std::string& keyword)
{
    return keyword.find("SECURITYKEY") != std::string::npos || keyword.find("PASSPHRASE") != std::string::npos;
}

void expectMaskedExactlyForSecrets(const KeywordEntry* table, std::size_t count, const char* prefix)
{
    int secrets = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string keyword = table[i].keyword;
        SCOPED_TRACE(keyword);
        const std::string line = std::string(prefix) + keyword + "=Abc1%Value J ";
        const std::string masked = std::string(prefix) + keyword + "=**** J ";
        if (namesASecret(keyword)) {
            ++secrets;
            EXPECT_EQ(quovarn::maskSecrets(line), masked);
        } else {
            EXPECT_EQ(quovarn::maskSecrets(line), line);
        }
    }
    EXPECT_GT(secrets, 0);
}

TEST(SecretWords, OnlyKeyAndPassPhraseWordsHideTheirValue)
{
    expectMaskedExactlyForSecrets(newSyntaxKeywords, newSyntaxKeywordCount, "/c0 set ");
    expectMaskedExactlyForSecrets(legacyKeywords, legacyKeywordCount, "-");
}

} // namespace

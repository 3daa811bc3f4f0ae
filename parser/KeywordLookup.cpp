#include "parser/KeywordTables.h"
#include "parser/TokenIds.h"

namespace quovarn::parser {

namespace {
char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equalsIgnoringCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (upper(*a) != upper(*b))
            return false;
    return *a == *b;
}
} // namespace

void lookupKeyword(bool newSyntax, int context, const char* word, int& token, int& value)
{
    const KeywordEntry* table = newSyntax ? newSyntaxKeywords : legacyKeywords;
    const std::size_t count = newSyntax ? newSyntaxKeywordCount : legacyKeywordCount;
    token = TOKEN_UNKNOWN;
    if (word == nullptr)
        return;
    for (std::size_t i = 0; i < count; ++i) {
        const KeywordEntry& entry = table[i];
        if ((entry.context == context || entry.context == kAnyContext) && equalsIgnoringCase(entry.keyword, word)) {
            token = entry.token;
            value = entry.value;
            return;
        }
    }
}

} // namespace quovarn::parser

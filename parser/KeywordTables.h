#pragma once
// The keyword tables of the command grammar and of the older option syntax.

#include <cstddef>
#include <cstdint>

namespace quovarn::parser {

constexpr uint16_t kFirstWordContext = 0;
constexpr uint16_t kAnyContext = 0xFFFF;
constexpr uint16_t kNoValue = 0xFFFF;
// The value that names the scanner's value condition.
constexpr uint16_t kValueCondition = 2;

struct KeywordEntry {
    uint16_t context;
    const char* keyword;
    uint16_t token;
    uint16_t value;
};

extern const KeywordEntry newSyntaxKeywords[];
extern const std::size_t newSyntaxKeywordCount;
extern const KeywordEntry legacyKeywords[];
extern const std::size_t legacyKeywordCount;

// Walks the selected table from its first record; the first record whose
// context is the given one or any and whose keyword equals the word
// ignoring ASCII case wins. token is always written (TOKEN_UNKNOWN without
// a match); value only on a match.
void lookupKeyword(bool newSyntax, int context, const char* word, int& token, int& value);

} // namespace quovarn::parser

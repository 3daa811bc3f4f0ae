#pragma once
// The constant text tables behind CtMessage and Resource.

#include <cstdint>

namespace quovarn {

struct MessageRecord {
    uint32_t code;
    const char* text;
};

constexpr int kMessageCount = 104;
constexpr int kTemplateCount = 125;

extern const MessageRecord kMessageTable[kMessageCount];
extern const char* const kTemplateTable[kTemplateCount];

} // namespace quovarn

#pragma once
// One record of the help table: the keyword ids that select it, its text,
// the processor that serves it (0: always shown) and an edition code.

#include "runtime/os/LinkedList.h"

#include <cstdint>

namespace quovarn {

struct HelpEntry {
    HelpEntry(const LinkedList<int32_t>& keywordIds, const char* helpText, int32_t processorId = 0,
              int32_t editionCode = 0)
        : keywords(keywordIds), text(helpText), processor(processorId), edition(editionCode)
    {
    }

    LinkedList<int32_t> keywords;
    const char* text;
    int32_t processor;
    int32_t edition;
};

} // namespace quovarn

using quovarn::HelpEntry;

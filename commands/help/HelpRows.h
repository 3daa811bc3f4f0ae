#pragma once
// The help table as data: one record per row, in table order, split over
// a few source files. The table builder turns them into HelpEntry rows.

#include <cstdint>

namespace quovarn::help {

// The most keyword ids a row holds, its marker included.
constexpr int kMaxRowIds = 8;

struct HelpRowRecord {
    const char* text;   // usage text; "%s" stands for the program name
    int32_t cpid;       // serving processor, 0 when the row needs none
    int32_t edition;    // 0 every edition, 255 the maker's own, 2 and 3 OEM editions
    int32_t idCount;    // used entries of ids
    int32_t ids[kMaxRowIds];
};

// Rows 0-236 and 237-473: the syntax rows (marker 560).
extern const HelpRowRecord kSyntaxRowsA[];
extern const int kSyntaxRowsACount;
extern const HelpRowRecord kSyntaxRowsB[];
extern const int kSyntaxRowsBCount;
// Rows 474-632, 633-791 and 792-950: the detailed rows (marker 559) and,
// last, the closing note.
extern const HelpRowRecord kDetailedRowsA[];
extern const int kDetailedRowsACount;
extern const HelpRowRecord kDetailedRowsB[];
extern const int kDetailedRowsBCount;
extern const HelpRowRecord kDetailedRowsC[];
extern const int kDetailedRowsCCount;

} // namespace quovarn::help

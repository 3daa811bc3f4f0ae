#pragma once
// The process-wide help table: 951 rows built on the first help command
// and released at process exit.

#include "runtime/os/HelpEntry.h"

namespace quovarn {

class HelpCp;

constexpr int kHelpRowCount = 951;
constexpr int kHelpSyntaxRowCount = 474;   // rows 0-473
constexpr int kHelpDetailedRowCount = 476; // rows 474-949; row 950 is the closing note

// Builds the table once per process, stores the row count in the processor
// (when one is given) and answers row 0.
const HelpEntry* buildHelpTable(HelpCp* processor);

} // namespace quovarn

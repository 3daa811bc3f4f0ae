#pragma once
// Where diagnostics that are not part of the answer go: standard output as
// usual, but standard error while the answer is a JSON document, which any
// stray text would make invalid.

#include <cstdio>

namespace quovarn {

// The output front end tells whether JSON output is active.
void setJsonOutputQuery(bool (*query)());
// The command line asks for JSON: diagnostics go to standard error from the
// start of the run, before the command is parsed and its output mode known.
void setJsonOutputRequested(bool requested);
FILE* diagnosticStream();

} // namespace quovarn

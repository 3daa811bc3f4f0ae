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
// Whether the answer is a JSON document: asked for on the command line or
// the output mode now. Every layer asks this before it prints a line of
// its own.
bool jsonAnswerActive();
// Standard error while the answer is a JSON document, else standard output.
FILE* diagnosticStream();
// A line outside the answer, on the diagnostic stream, flushed.
void diagnosticLine(const char* text);

} // namespace quovarn

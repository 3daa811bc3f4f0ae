#pragma once
// Debug-log lines of the model and data classes, and the answer of an
// operation whose behaviour is not built yet.

namespace quovarn {

void modelDebug(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Writes "<operation> is not available in this build" at level 4 and answers -1.
int notYetBuilt(const char* operation);

} // namespace quovarn

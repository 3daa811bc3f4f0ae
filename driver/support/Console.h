#pragma once
// The driver's own console messages (registry overflows, check failures
// before a command runs), printed through the message catalogue's plain
// "%s" form so that they take the console printer's path.

namespace quovarn {

void consoleMessage(const char* text);

} // namespace quovarn

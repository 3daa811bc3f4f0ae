#pragma once
// The driver's own console messages (registry overflows, check failures
// before a command runs), printed through the message catalogue's plain
// "%s" form so that they take the console printer's path.

#include <cstdint>

namespace quovarn {

void consoleMessage(const char* text);
// A catalogue message with up to three integer arguments (the checks
// before a Corvane command).
void catalogueMessage(std::uint32_t code, int a, int b = 0, int c = 0);
// A catalogue message with one text argument (its "%s").
void catalogueText(std::uint32_t code, const char* text);

} // namespace quovarn

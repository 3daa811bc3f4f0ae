#pragma once
// Small text helpers shared by command processors.

#include <cstdint>

namespace quovarn {

// A hexadecimal number given as an option value: leading blanks and an
// optional 0x/0X prefix are skipped, digits are read up to the first other
// character (modulo 2^64); a text without digits gives 0.
std::uint64_t parseHexNumber(const char* text);

// Cuts a "#" comment off a line read from a text file, in place; only the
// part before the first newline is looked at.
void stripHashComment(char* text);

} // namespace quovarn

#pragma once
// Texts from firmware, NVRAM or the command line as a terminal is to see
// them: valid UTF-8 without control characters. A stored escape sequence
// or bell would otherwise act on the administrator's terminal.

#include <cstddef>
#include <string>

namespace quovarn {

// The length of the valid UTF-8 sequence that starts at p (of at most n
// bytes): 1 for an ASCII byte, 0 for a byte that starts none (a stray
// continuation byte, an overlong form, a surrogate, beyond U+10FFFF, cut).
std::size_t utf8SequenceLength(const unsigned char* p, std::size_t n);

// Whether the n bytes are valid UTF-8 holding no control character (C0,
// DEL or C1).
bool isDisplayText(const char* p, std::size_t n);
inline bool isDisplayText(const std::string& text) { return isDisplayText(text.data(), text.size()); }

// The bytes with each control character and each byte that is not part of
// valid UTF-8 shown as "?".
std::string displayText(const char* p, std::size_t n);
inline std::string displayText(const std::string& text) { return displayText(text.data(), text.size()); }

} // namespace quovarn

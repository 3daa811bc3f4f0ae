#pragma once
// Clearing memory that held a key or a pass phrase, in a way the compiler
// cannot drop as a dead store.

#include <cstddef>
#include <cstdint>
#include <string>

namespace quovarn {

inline void secureWipe(void* p, std::size_t n)
{
    volatile auto* b = static_cast<volatile std::uint8_t*>(p);
    while (n-- != 0)
        *b++ = 0;
}

// Clears every byte the text's buffer holds, then empties it.
inline void secureWipe(std::string& text)
{
    text.resize(text.capacity());
    secureWipe(&text[0], text.size());
    text.clear();
}

// Replaces the text, wiping what it held first, so no copy of the old
// value stays behind in a freed buffer.
inline void assignSecret(std::string& text, const char* value)
{
    secureWipe(text);
    text.assign(value != nullptr ? value : "");
}

} // namespace quovarn

/*
 * Small scanners over zero-terminated text that work in one pass without allocating; both accept a
 * null pointer.
 */
#include "driver/support/TextHelpers.h"

namespace quovarn {

std::uint64_t parseHexNumber(const char* text)
{
    if (text == nullptr)
        return 0;
    const char* p = text;
    while (*p == ' ')
        ++p;
    // p[1] is looked at only when p[0] is '0', so an empty text is not read past its end.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        p += 2;
    std::uint64_t value = 0;
    // The terminator is no digit and ends the loop. "0x1F" gives 1, then 1 * 16 + 15 = 31.
    for (;; ++p) {
        unsigned digit;
        if (*p >= '0' && *p <= '9')
            digit = static_cast<unsigned>(*p - '0');
        else if (*p >= 'a' && *p <= 'f')
            digit = static_cast<unsigned>(*p - 'a' + 10);
        else if (*p >= 'A' && *p <= 'F')
            digit = static_cast<unsigned>(*p - 'A' + 10);
        else
            break;
        value = value * 16u + digit; // unsigned arithmetic wraps modulo 2^64
    }
    return value;
}

void stripHashComment(char* text)
{
    if (text == nullptr)
        return;
    for (char* p = text; *p != '\0' && *p != '\n'; ++p) {
        if (*p == '#') {
            *p = '\0';
            return;
        }
    }
}

} // namespace quovarn

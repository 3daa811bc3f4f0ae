#include "runtime/output/DisplayText.h"

namespace quovarn {
namespace {

constexpr unsigned char kDelete = 0x7F;

// A C1 control character (U+0080 to U+009F) is the two bytes C2 80 to C2 9F.
bool isC1Control(const unsigned char* p, std::size_t length) { return length == 2 && p[0] == 0xC2 && p[1] < 0xA0; }

bool isControl(const unsigned char* p, std::size_t length)
{
    return (length == 1 && (p[0] < 0x20 || p[0] == kDelete)) || isC1Control(p, length);
}

} // namespace

std::size_t utf8SequenceLength(const unsigned char* p, std::size_t n)
{
    if (n == 0)
        return 0;
    const unsigned char c = p[0];
    if (c < 0x80)
        return 1;
    std::size_t length;
    if (c >= 0xC2 && c <= 0xDF)
        length = 2;
    else if (c >= 0xE0 && c <= 0xEF)
        length = 3;
    else if (c >= 0xF0 && c <= 0xF4)
        length = 4;
    else
        return 0;
    if (length > n)
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    if (c == 0xE0 && p[1] < 0xA0)
        return 0; // overlong
    if (c == 0xED && p[1] >= 0xA0)
        return 0; // surrogate
    if (c == 0xF0 && p[1] < 0x90)
        return 0; // overlong
    if (c == 0xF4 && p[1] >= 0x90)
        return 0; // beyond U+10FFFF
    return length;
}

bool isDisplayText(const char* text, std::size_t n)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    for (std::size_t i = 0; i < n;) {
        const std::size_t length = utf8SequenceLength(p + i, n - i);
        if (length == 0 || isControl(p + i, length))
            return false;
        i += length;
    }
    return true;
}

std::string displayText(const char* text, std::size_t n)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    std::string out;
    out.reserve(n);
    for (std::size_t i = 0; i < n;) {
        const std::size_t length = utf8SequenceLength(p + i, n - i);
        if (length == 0 || isControl(p + i, length)) {
            out += '?';
            i += length == 0 ? 1 : length;
            continue;
        }
        out.append(text + i, length);
        i += length;
    }
    return out;
}

} // namespace quovarn

/*
 * Turns byte strings that may not be UTF-8 into valid UTF-8 and back without loss. decode finds
 * the next character, escapeStateText copies well-formed ones and swaps other bytes for escape
 * code points, and unescapeStateText turns those back into single bytes. eachText carries either
 * conversion through a whole JSON value. The calls must pair up: a text escaped twice has to be
 * unescaped twice.
 */
#include "simulator/machine/StateText.h"

#include <cstdint>
#include <utility>

namespace quovarn::sim {
namespace {

// Only bytes from 0x80 up need an escape, as an ASCII byte always decodes by itself. The range
// therefore starts at U+10FF80 and ends at the last code point there is: 0xFF gives 0x10FF00 +
// 0xFF = 0x10FFFF.
constexpr uint32_t kEscapeBase = 0x10FF00;
constexpr uint32_t kEscapeFirst = kEscapeBase + 0x80;

// The code point of the UTF-8 character at i and its length in bytes; 0
// when no well-formed character starts there (overlong forms, surrogates
// and code points past U+10FFFF included).
size_t decode(const std::string& s, size_t i, uint32_t& cp)
{
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t b0 = byte(i);
    size_t n = 0;
    uint32_t min = 0;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    // 0xC0 and 0xC1 could only start overlong forms of ASCII, and 0x80 to 0xBF only continue a
    // character, so none of them is taken as a lead byte.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > s.size())
        return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        cp = cp << 6 | (byte(i + k) & 0x3F);
    }
    // The lead byte does not rule out every bad form: E0 80 80 gives 0, below the 0x800 that three
    // bytes must reach.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

// Writes the four-byte form whatever cp is, which is right for escapes because they all lie above
// U+FFFF. Byte 0xE9 becomes U+10FFE9, written F4 8F BF A9.
void appendUtf8(std::string& out, uint32_t cp)
{
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
}

bool isEscape(uint32_t cp) { return cp >= kEscapeFirst && cp <= kEscapeBase + 0xFF; }

bool isAscii(const std::string& s)
{
    for (char c : s)
        if ((static_cast<uint8_t>(c) & 0x80) != 0)
            return false;
    return true;
}

// Converts the texts that hold anything but ASCII (the others are the same
// either way), members renamed only where a name changes.
template <typename F>
void eachText(Json& j, F convert)
{
    if (j.is_string()) {
        std::string& s = j.get_ref<std::string&>();
        if (!isAscii(s))
            s = convert(s);
    } else if (j.is_array()) {
        for (Json& e : j)
            eachText(e, convert);
    } else if (j.is_object()) {
        bool renamed = false;
        for (auto it = j.begin(); it != j.end(); ++it) {
            renamed = renamed || !isAscii(it.key());
            eachText(it.value(), convert);
        }
        if (!renamed)
            return;
        // The values are already converted here, so they are only moved to their new names.
        Json out = Json::object();
        for (auto it = j.begin(); it != j.end(); ++it)
            out[isAscii(it.key()) ? it.key() : convert(it.key())] = std::move(it.value());
        j = std::move(out);
    }
}

} // namespace

std::string escapeStateText(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        uint32_t cp = 0;
        const size_t n = decode(bytes, i, cp);
        if (n != 0 && !isEscape(cp)) {
            out.append(bytes, i, n);
            i += n;
        } else {
            appendUtf8(out, kEscapeBase + static_cast<uint8_t>(bytes[i]));
            ++i;
        }
    }
    return out;
}

std::string unescapeStateText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        const size_t n = decode(text, i, cp);
        if (n == 4 && isEscape(cp)) {
            out += static_cast<char>(cp - kEscapeBase);
            i += n;
        } else {
            out += text[i++];
        }
    }
    return out;
}

void escapeStateTexts(Json& j) { eachText(j, escapeStateText); }
void unescapeStateTexts(Json& j) { eachText(j, unescapeStateText); }

} // namespace quovarn::sim

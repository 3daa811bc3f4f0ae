#include "parser/SizeText.h"

#include "parser/KeyValue.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace quovarn::parser {

long long sizeTextBlocks(const char* text, int unit)
{
    static const unsigned long long factors[] = {2ULL, 2048ULL, 2097152ULL, 2147483648ULL};
    if (unit < 0 || unit > 3)
        unit = 1;
    const unsigned long long factor = factors[unit];

    const long long whole = decimalPrefixValue(text);
    unsigned long long fraction = 0;
    if (const char* stop = std::strchr(text, '.')) {
        long long f = decimalPrefixValue(stop + 1);
        size_t digits = 0;
        for (const char* p = stop + 1; *p >= '0' && *p <= '9'; ++p)
            ++digits;
        if (f > 0) {
            if (digits == 1)
                f *= 100;
            else if (digits == 2)
                f *= 10;
            fraction = static_cast<unsigned long long>(f);
        }
    }

    // A negative whole part cannot come from the grammar's number words;
    // treat it like the C library's conversion would, without overflow.
    if (whole < 0)
        return 0;
    const unsigned long long w = static_cast<unsigned long long>(whole);
    if (w != 0 && w > static_cast<unsigned long long>(LLONG_MAX) / factor)
        return LLONG_MAX;
    unsigned long long blocks = w * factor;
    if (fraction != 0) {
        unsigned long long part;
        if (unit == 3) {
            part = fraction > ULLONG_MAX / factor ? ULLONG_MAX / 1000 : fraction * factor / 1000;
        } else {
            // Formed in 32 unsigned bits, as the firmware tools always did.
            uint32_t product = static_cast<uint32_t>(fraction) * static_cast<uint32_t>(factor);
            part = product / 1000;
        }
        if (blocks > static_cast<unsigned long long>(LLONG_MAX) - part)
            return LLONG_MAX;
        blocks += part;
    }
    return static_cast<long long>(blocks);
}

} // namespace quovarn::parser

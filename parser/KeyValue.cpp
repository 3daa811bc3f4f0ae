#include "parser/KeyValue.h"

#include <climits>

namespace quovarn::parser {

namespace {
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
} // namespace

long long decimalPrefixValue(const char* text)
{
    if (text == nullptr)
        return 0;
    const char* p = text;
    while (isSpace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    unsigned long long magnitude = 0;
    const unsigned long long limit = negative ? 1ULL + static_cast<unsigned long long>(LLONG_MAX)
                                              : static_cast<unsigned long long>(LLONG_MAX);
    bool saturated = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        unsigned digit = static_cast<unsigned>(*p - '0');
        if (saturated || magnitude > (limit - digit) / 10) {
            saturated = true;
            continue;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (saturated)
        magnitude = limit;
    if (negative)
        return magnitude == 1ULL + static_cast<unsigned long long>(LLONG_MAX)
                   ? LLONG_MIN
                   : -static_cast<long long>(magnitude);
    return static_cast<long long>(magnitude);
}

int KeyValue::getValueAsInt() const
{
    return static_cast<int>(static_cast<uint32_t>(static_cast<unsigned long long>(decimalPrefixValue(value_.c_str()))));
}

int getKeyValueInt(const KeyValue* option)
{
    return option ? option->getValueAsInt() : 0;
}

long long getKeyValueLong(const KeyValue* option)
{
    return option ? decimalPrefixValue(option->getValueCStr()) : 0;
}

} // namespace quovarn::parser

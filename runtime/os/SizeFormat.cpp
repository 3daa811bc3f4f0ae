#include "runtime/os/SizeFormat.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quovarn {
namespace {

const char* const kUnits[8] = {"KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};
const char* const kIecUnits[8] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB", "ZiB", "YiB"};

void appendText(char* buffer, size_t size, const char* text)
{
    size_t used = std::strlen(buffer);
    if (used + 1 < size)
        std::snprintf(buffer + used, size - used, "%s", text);
}

void appendDecimal(char* buffer, size_t size, uint64_t value)
{
    char digits[24];
    std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(value));
    appendText(buffer, size, digits);
}

void appendScaled(char* buffer, size_t size, float x)
{
    uint32_t whole = static_cast<uint32_t>(x) / 1024u;
    appendDecimal(buffer, size, whole);
    appendText(buffer, size, ".");
    float fraction = (x - static_cast<float>(whole) * 1024.0f) * 1000.0f / 1024.0f;
    if (fraction < 10.0f)
        appendText(buffer, size, "00");
    else if (fraction < 100.0f)
        appendText(buffer, size, "0");
    appendDecimal(buffer, size, static_cast<uint32_t>(fraction));
    appendText(buffer, size, " ");
}

bool usable(char* buffer, size_t size)
{
    if (buffer == nullptr || size == 0)
        return false;
    buffer[0] = '\0';
    return true;
}

uint64_t saturatingMul(uint64_t a, uint64_t b)
{
    unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
    return p > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(p);
}

uint64_t saturatingAdd(uint64_t a, uint64_t b)
{
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

} // namespace

int uintToDecimal(uint32_t value, char* buffer, size_t size)
{
    if (usable(buffer, size))
        appendDecimal(buffer, size, value);
    return 0;
}

int formatScaled(char* buffer, float x, size_t size)
{
    if (usable(buffer, size))
        appendScaled(buffer, size, x);
    return 0;
}

uint64_t blocksToKib(uint64_t blocks, uint16_t blockSize)
{
    if (blockSize == 0 || blockSize == 512)
        return blocks / 2;
    return blocks * (blockSize / 1024u);
}

int formatSize(uint64_t sizeKb, char* buffer, size_t size)
{
    if (!usable(buffer, size))
        return 0;
    float v = static_cast<float>(sizeKb);
    int unit = 0;
    while (v >= 1024.0f && unit < 7) {
        ++unit;
        if (v >= 1048576.0f) {
            v /= 1024.0f;
            continue;
        }
        appendScaled(buffer, size, v);
        break;
    }
    if (unit == 0) {
        appendDecimal(buffer, size, sizeKb);
        appendText(buffer, size, " ");
    }
    appendText(buffer, size, kUnits[unit]);
    return 0;
}

int formatSizeIec(uint64_t sizeKib, char* buffer, size_t size)
{
    if (!usable(buffer, size))
        return 0;
    uint64_t v = sizeKib;
    int unit = 0;
    while (v > 1023 && unit < 7) {
        ++unit;
        if (v < 1048576) {
            appendScaled(buffer, size, static_cast<float>(v));
            break;
        }
        v /= 1024;
    }
    if (unit == 0) {
        appendDecimal(buffer, size, sizeKib);
        appendText(buffer, size, " ");
    }
    appendText(buffer, size, kIecUnits[unit]);
    return 0;
}

int formatMarketedCapacity(uint64_t blocks, char* buffer, int32_t blockSize, size_t size)
{
    if (!usable(buffer, size))
        return 0;
    // A drive that reports no block size is taken as one of 512-byte blocks;
    // the capacity formula must never divide by zero.
    const int64_t bs = blockSize > 0 ? blockSize : 512;
    const uint64_t decimalGb = static_cast<uint64_t>(
        static_cast<unsigned __int128>(bs) * blocks / 1000000000u);
    float c;
    switch (blocks) {
    case 71132960ull: c = 36; break;
    case 143374738ull: c = 72; break;
    case 286749488ull: c = 146; break;
    case 585937500ull: c = 300; break;
    default:
        if (blocks == 0) {
            c = 0;
        } else if (blocks <= 15628053168ull) {
            const int64_t step = 1000194048 / bs;
            if ((bs == 4096 && blocks > 1953506646ull) || step == 0) {
                c = static_cast<float>(decimalGb);
            } else {
                int64_t diff = static_cast<int64_t>(blocks) - 50020540416LL / bs;
                c = static_cast<float>(diff / step + 50);
            }
        } else {
            c = static_cast<float>(decimalGb);
        }
        break;
    }
    int unit = 2;
    while (c >= 1000.0f && unit < 7) {
        c /= 1000.0f;
        ++unit;
    }
    std::snprintf(buffer, size, "%.2f %s", static_cast<double>(c), kUnits[unit]);
    return 0;
}

int parseDecimalSize(const char* text, int64_t* whole, int32_t* fraction)
{
    int64_t w = 0;
    int32_t f = 0;
    if (text != nullptr) {
        errno = 0;
        long long v = std::strtoll(text, nullptr, 10); // saturates at the limits
        w = v;
        const char* dot = std::strchr(text, '.');
        if (dot != nullptr) {
            // Thousandths from the first three digits after the point; any
            // further digits are below the resolution and dropped.
            const char* p = dot + 1;
            int digits = 0;
            int32_t h = 0;
            while (digits < 3 && std::isdigit(static_cast<unsigned char>(p[digits]))) {
                h = h * 10 + (p[digits] - '0');
                ++digits;
            }
            if (h != 0) {
                if (digits == 1)
                    f = h * 100;
                else if (digits == 2)
                    f = h * 10;
                else
                    f = h;
            }
        }
    }
    if (whole != nullptr)
        *whole = w;
    if (fraction != nullptr)
        *fraction = f;
    return 0;
}

int sizeToBlocks(uint16_t unit, uint64_t whole, uint32_t fraction, uint8_t fractionFlag, uint64_t* blocks)
{
    static const uint64_t kFactors[4] = {2ull, 2048ull, 2097152ull, 2147483648ull};
    if (unit > 3 || blocks == nullptr)
        return 0;
    uint64_t out = saturatingMul(whole, kFactors[unit]);
    if (fractionFlag == 1)
        out = saturatingAdd(out, saturatingMul(fraction, kFactors[unit]) / 1000u);
    *blocks = out;
    return 0;
}

} // namespace quovarn

#include "cvfdata/StripSize.h"

#include "runtime/os/SizeFormat.h"

namespace {

// "512Bytes", "Unknown", or the size in KB as kbText writes it.
template <class KbText>
std::string textOf(uint8_t code, KbText kbText)
{
    if (code == 0)
        return "512Bytes";
    uint64_t kb = 0;
    if (!stripSizeKb(code, kb))
        return "Unknown";
    return kbText(kb);
}

} // namespace

bool stripSizeKb(uint8_t code, uint64_t& kb)
{
    if (code == 0 || code > 64)
        return false;
    kb = uint64_t(1) << (code - 1);
    return true;
}

std::string stripSizeText(uint8_t code)
{
    return textOf(code, [](uint64_t kb) {
        char text[quovarn::kSizeTextBytes] = {};
        quovarn::formatSize(kb, text);
        return std::string(text);
    });
}

std::string stripSizeWholeKbText(uint8_t code)
{
    return textOf(code, [](uint64_t kb) { return std::to_string(kb) + " KB"; });
}

#include "cvfdata/StripSize.h"

#include "runtime/os/SizeFormat.h"

bool stripSizeKb(uint8_t code, uint64_t& kb)
{
    if (code == 0 || code > 64)
        return false;
    kb = uint64_t(1) << (code - 1);
    return true;
}

std::string stripSizeText(uint8_t code)
{
    if (code == 0)
        return "512Bytes";
    uint64_t kb = 0;
    if (!stripSizeKb(code, kb))
        return "Unknown";
    char text[quovarn::kSizeTextBytes] = {};
    quovarn::formatSize(kb, text);
    return text;
}

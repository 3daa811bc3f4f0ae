// Text rules shared by the drive rows and the detailed drive output.

#include "cvfdata/PdDataCvfDisplay.h"

#include <cstdio>

#include "cvfdata/PdDataCvf.h"
#include "runtime/os/SizeFormat.h"

namespace quovarn::pddisplay {

const KrPdInfo& record(const PdDataCvf& pd) { return *reinterpret_cast<const KrPdInfo*>(pd.pdInfo()); }

std::string printableCopy(const uint8_t* bytes, size_t length)
{
    std::string text(length, ' ');
    for (size_t i = 0; i < length; ++i)
        if (bytes[i] >= 0x20 && bytes[i] <= 0x7E)
            text[i] = static_cast<char>(bytes[i]);
    return text;
}

std::string rawCopy(const uint8_t* bytes, size_t length)
{
    std::string text;
    for (size_t i = 0; i < length; ++i)
        if (bytes[i] != 0)
            text += static_cast<char>(bytes[i]);
    return text;
}

std::string textField(const uint8_t* bytes, size_t length)
{
    size_t n = 0;
    while (n < length && bytes[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char*>(bytes), n);
}

std::string trimTrailingBlanks(std::string text)
{
    size_t n = text.size();
    while (n > 1 && text[n - 1] == ' ')
        --n;
    text.resize(n);
    return text;
}

const char* speedText(uint8_t code)
{
    switch (code) {
    case 0x01: return "1.5Gb/s";
    case 0x02: return "3.0Gb/s";
    case 0x03: return "6.0Gb/s";
    case 0x04: return "12.0Gb/s";
    case 0x05: return "22.5Gb/s";
    case 0x80: return "2.5GT/s";
    case 0x81: return "5.0GT/s";
    case 0x82: return "8.0GT/s";
    case 0x83: return "16.0GT/s";
    case 0x84: return "32.0GT/s";
    default: return "Unknown";
    }
}

const char* interfaceText(uint8_t code, bool withAhci)
{
    switch (code) {
    case 1: return "Parallel SCSI";
    case 2: return "SAS";
    case 3: return "SATA";
    case 4: return "FC";
    case 5: return "NVMe";
    case 6: return withAhci ? "AHCI" : "Unknown";
    default: return "Unknown";
    }
}

uint64_t sizeKb(uint64_t blocks, uint16_t blockSize)
{
    if (blockSize == 0 || blockSize == 512)
        return blocks >> 1;
    // blocks x blockSize / 1024 without overflowing 64 bits.
    return (blocks / 1024) * blockSize + (blocks % 1024) * blockSize / 1024;
}

std::string sizeText(uint64_t kilobytes)
{
    char text[kSizeTextBytes] = {};
    formatSize(kilobytes, text, sizeof text);
    return text;
}

std::string sectorText(uint64_t bytes)
{
    if (bytes == 0 || bytes == 512)
        return "512B";
    if (bytes % 1024 == 0)
        return sizeText(bytes / 1024);
    return std::to_string(bytes) + "B";
}

std::string sectionName(const char* prefix, uint8_t ctrl, uint16_t enclosure, uint8_t slot, const char* suffix)
{
    char name[128];
    if (enclosure == 0xFFFF)
        std::snprintf(name, sizeof name, "%s /c%d/s%d%s", prefix, ctrl, slot, suffix);
    else
        std::snprintf(name, sizeof name, "%s /c%d/e%d/s%d%s", prefix, ctrl, enclosure, slot, suffix);
    return name;
}

} // namespace quovarn::pddisplay

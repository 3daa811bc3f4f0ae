#pragma once
// Texts the drive row and the drive detail share: speed codes, sizes of
// block counts and sectors, and the drive's model.

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "cvfdata/records/KrPdInfo.h"
#include "hbadata/ITUtils.h"
#include "runtime/os/SizeFormat.h"

namespace quovarn::hba::pdtext {

constexpr std::uint8_t kInterfaceSas = 2;
constexpr std::uint8_t kInterfaceSata = 3;
constexpr std::uint8_t kInterfaceNvme = 5;
constexpr std::size_t kNvmeIdentifyBytes = 4096;
constexpr std::size_t kNvmeSerial = 4;
constexpr std::size_t kNvmeModel = 24;
constexpr std::size_t kNvmeFirmware = 64;
constexpr std::size_t kNvmeMaxTransfer = 77;
constexpr std::size_t kInquiryProduct = 16; // within the INQUIRY data

// The controller information bits the displays read.
constexpr std::size_t kCtrlMorePhys = 1506;          // bit 2: more than 8 PHYs; bit 5: positions
constexpr std::size_t kCtrlSecurity = 1507;          // bit 2: drive security reported
constexpr std::size_t kCtrlLinkSpeedPhysical = 1518; // bit 7
constexpr std::size_t kCtrlPhyFlags = 2027;          // bit 2: more than 16 PHYs

inline bool ctrlBit(const quovarn::hadrix::KR_CTRL_INFO& info, std::size_t at, unsigned mask)
{
    return (reinterpret_cast<const std::uint8_t*>(&info)[at] & mask) != 0;
}

inline std::uint8_t interfaceNibble(const KrPdInfo& r) { return static_cast<std::uint8_t>(r.interfaceByte >> 4); }

// 0 stands for the default of 512 bytes.
inline std::uint32_t sectorBytes(const KrPdInfo& r) { return r.userDataBlockSize == 0 ? 512u : r.userDataBlockSize; }

// blocks x sector bytes in KB, exact in 64 bits for every sector size (a
// size that is not a multiple of 1024 keeps its share).
inline std::uint64_t sizeKb(std::uint64_t blocks, std::uint32_t sector)
{
    return (blocks / 1024) * sector + (blocks % 1024) * sector / 1024;
}

inline std::string sizeText(std::uint64_t kb)
{
    char text[40] = {};
    formatSize(kb, text, sizeof text);
    return text;
}

// "512B" for the default, "4 KB" for multiples of 1024, else the bytes.
inline std::string sectorText(std::uint32_t sector)
{
    if (sector == 512)
        return "512B";
    if (sector % 1024 != 0) {
        char text[16];
        std::snprintf(text, sizeof text, "%uB", sector);
        return text;
    }
    return sizeText(sector >> 10);
}

inline const char* speedText(std::uint8_t code)
{
    switch (code) {
    case 1: return "1.5Gb/s";
    case 2: return "3.0Gb/s";
    case 3: return "6.0Gb/s";
    case 4: return "12.0Gb/s";
    case 5: return "22.5Gb/s";
    case 0x80: return "2.5GT/s";
    case 0x81: return "5.0GT/s";
    case 0x82: return "8.0GT/s";
    case 0x83: return "16.0GT/s";
    case 0x84: return "32.0GT/s";
    default: return "Unknown";
    }
}

// count characters, those that are not printable as blanks.
inline std::string printableOrBlank(const std::uint8_t* from, std::size_t count)
{
    std::string s(count, ' ');
    for (std::size_t i = 0; i < count; ++i)
        if (std::isprint(from[i]) != 0)
            s[i] = static_cast<char>(from[i]);
    return s;
}

// Only the printable characters.
inline std::string printableOnly(const std::uint8_t* from, std::size_t count)
{
    std::string s;
    for (std::size_t i = 0; i < count; ++i)
        if (std::isprint(from[i]) != 0)
            s.push_back(static_cast<char>(from[i]));
    return s;
}

// Bytes as they are, up to the first NUL.
inline std::string rawText(const std::uint8_t* from, std::size_t count)
{
    const char* p = reinterpret_cast<const char*>(from);
    return std::string(p, strnlen(p, count));
}

inline std::string inquiryModel(const KrPdInfo& r) { return printableOrBlank(r.inquiryData + kInquiryProduct, 16); }

// What the model of a drive is read from.
enum class ModelSource { Inquiry, Ata, None };
inline ModelSource modelSource(const KrPdInfo& r)
{
    const std::uint8_t nibble = interfaceNibble(r);
    if (nibble == kInterfaceSas || nibble == kInterfaceNvme || r.satBridgeExists != 0)
        return ModelSource::Inquiry;
    if (nibble == kInterfaceSata)
        return ModelSource::Ata;
    return ModelSource::None;
}

// The SATA model: trailing blanks go, the first character always stays.
inline std::string ataModel(const HX_ATA_IDENTIFY_STRINGS& s)
{
    std::string m = printableOrBlank(reinterpret_cast<const std::uint8_t*>(s.modelNumber), sizeof s.modelNumber);
    std::size_t end = m.size();
    while (end > 1 && m[end - 1] == ' ')
        --end;
    m.resize(end);
    return m;
}

} // namespace quovarn::hba::pdtext

#pragma once
// The Corvane driver's 404-byte ioctl packet and its two request codes.

#include <cstddef>
#include <cstdint>

namespace cvfwire {

#pragma pack(push, 1)
struct CvfIocSge {
    uint64_t address;         // user address
    uint64_t length;
};

struct CvfIocPacket {
    uint16_t hostNo;          // 0
    uint16_t reserved;        // 2
    uint32_t sglOffset;       // 4: where in the frame the SG list starts
    uint32_t sgeCount;        // 8
    uint32_t senseOffset;     // 12
    uint32_t senseLength;     // 16
    uint8_t frame[128];       // 20
    CvfIocSge sgl[16];        // 148
};
#pragma pack(pop)

constexpr std::size_t kIocPacketSize = 404;
static_assert(sizeof(CvfIocSge) == 16, "packet SG entry");
static_assert(sizeof(CvfIocPacket) == kIocPacketSize, "driver packet");
static_assert(offsetof(CvfIocPacket, hostNo) == 0, "");
static_assert(offsetof(CvfIocPacket, sglOffset) == 4, "");
static_assert(offsetof(CvfIocPacket, sgeCount) == 8, "");
static_assert(offsetof(CvfIocPacket, senseOffset) == 12, "");
static_assert(offsetof(CvfIocPacket, senseLength) == 16, "");
static_assert(offsetof(CvfIocPacket, frame) == 20, "");
static_assert(offsetof(CvfIocPacket, sgl) == 148, "");

// _IOWR('M', 1, 404-byte packet) and _IOWR('R', 1, ...).
constexpr unsigned long CVF_IOC_FIRMWARE = 0xC1944D01UL;
constexpr unsigned long CVF_SWR_IOC_FIRMWARE = 0xC1945201UL;
static_assert(((CVF_IOC_FIRMWARE >> 16) & 0x3FFF) == kIocPacketSize, "ioctl size field");
static_assert(((CVF_IOC_FIRMWARE >> 8) & 0xFF) == 'M', "");
static_assert(((CVF_SWR_IOC_FIRMWARE >> 8) & 0xFF) == 'R', "");

} // namespace cvfwire

#pragma once
// The provider's per-send request buffer: a header, the 128-byte frame area,
// a 32-byte sense area and the data area. One allocation per send.

#include <cstddef>
#include <cstdint>

namespace cvfwire {

#pragma pack(push, 1)
struct IoctlRequestHeader {
    uint16_t nvmeWord;        // 0: 28 for NVMe frames
    uint16_t hostNo;          // 2
    char signature[8];        // 4: "QTXWORKS", no terminator
    uint32_t timeout;         // 12
    uint32_t controlCode;     // 16
    uint32_t returnCode;      // 20
    uint32_t length;          // 24
    uint8_t frame[128];       // 28
    uint8_t sense[32];        // 156
    // data area follows at 188
};
#pragma pack(pop)

constexpr std::size_t kRequestFrameArea = 128;
constexpr std::size_t kRequestSenseSize = 32;
constexpr std::size_t kRequestDataOffset = 188;

static_assert(sizeof(IoctlRequestHeader) == kRequestDataOffset, "request buffer header");
static_assert(offsetof(IoctlRequestHeader, hostNo) == 2, "");
static_assert(offsetof(IoctlRequestHeader, signature) == 4, "");
static_assert(offsetof(IoctlRequestHeader, timeout) == 12, "");
static_assert(offsetof(IoctlRequestHeader, controlCode) == 16, "");
static_assert(offsetof(IoctlRequestHeader, returnCode) == 20, "");
static_assert(offsetof(IoctlRequestHeader, length) == 24, "");
static_assert(offsetof(IoctlRequestHeader, frame) == 28, "");
static_assert(offsetof(IoctlRequestHeader, sense) == 156, "");

} // namespace cvfwire

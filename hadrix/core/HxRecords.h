#pragma once
// Records of the library's system requests and of its controller objects,
// laid out byte by byte: the controller list (0/3, also returned by 0/0),
// the library parameter record (0/6, 0/7) and the IOC FACTS reply that
// every controller object keeps.

#include <cstddef>
#include <cstdint>

namespace quovarn::hadrix {

constexpr std::size_t HX_MAX_CTRLS = 64;

// Controller list, 260 bytes, cleared before it is filled.
struct HX_CTRL_LIST {
    std::uint16_t count;                 // 0: controllers listed
    std::uint16_t reserved2;             // 2
    std::uint32_t ctrlId[HX_MAX_CTRLS];  // 4: in slot order; 0 beyond the count
};
static_assert(sizeof(HX_CTRL_LIST) == 260, "controller list size");
static_assert(offsetof(HX_CTRL_LIST, count) == 0, "count offset");
static_assert(offsetof(HX_CTRL_LIST, ctrlId) == 4, "ctrlId offset");

// Library parameter record, 2569 bytes.
#pragma pack(push, 1)
struct HX_LIB_PARAMETERS {
    std::uint8_t debugLevel;              // 0: 0 to 2
    std::uint8_t flags;                   // 1: bit 0 the log is overwritten at start
    std::uint8_t reserved2[7];            // 2
    char debugDir[1024];                  // 9: NUL-terminated, at most 1023 characters
    std::uint8_t reserved1033[1024];      // 1033
    std::uint16_t maxDriverBufferSize;    // 2057: MAXDRVRBUFSIZE
    std::uint16_t vendorId;               // 2059: VENDORID
    std::uint8_t reserved2061[24];        // 2061
    std::uint16_t enclosurePollInterval;  // 2085: seconds; 0 = no enclosure monitor
    std::uint16_t uploadSize;             // 2087: UPLOADSIZE
    std::uint8_t disableLog;              // 2089: non-zero turns the debug log off
    std::uint8_t reserved2090[479];       // 2090
};
#pragma pack(pop)
static_assert(sizeof(HX_LIB_PARAMETERS) == 2569, "library parameter record size");
static_assert(offsetof(HX_LIB_PARAMETERS, flags) == 1, "flags offset");
static_assert(offsetof(HX_LIB_PARAMETERS, debugDir) == 9, "debugDir offset");
static_assert(offsetof(HX_LIB_PARAMETERS, maxDriverBufferSize) == 2057, "MAXDRVRBUFSIZE offset");
static_assert(offsetof(HX_LIB_PARAMETERS, vendorId) == 2059, "VENDORID offset");
static_assert(offsetof(HX_LIB_PARAMETERS, enclosurePollInterval) == 2085, "poll interval offset");
static_assert(offsetof(HX_LIB_PARAMETERS, uploadSize) == 2087, "UPLOADSIZE offset");
static_assert(offsetof(HX_LIB_PARAMETERS, disableLog) == 2089, "DISABLELOG offset");

constexpr std::uint8_t HX_LIB_PARAM_FLAG_OVERWRITE = 0x01;

// IOC FACTS reply, 68 bytes, kept whole in each controller object. Only the
// fields the library reads are named.
struct HX_IOC_FACTS_REPLY {
    std::uint16_t MsgVersion;              // 0x00
    std::uint8_t reserved02[2];            // 0x02
    std::uint16_t HeaderVersion;           // 0x04
    std::uint8_t reserved06[6];            // 0x06
    std::uint16_t IOCExceptions;           // 0x0C
    std::uint8_t reserved0E[6];            // 0x0E
    std::uint8_t MaxChainDepth;            // 0x14
    std::uint8_t reserved15[3];            // 0x15
    std::uint16_t RequestCredit;           // 0x18
    std::uint8_t reserved1A[2];            // 0x1A
    std::uint32_t IOCCapabilities;         // 0x1C: bit 12 (0x1000) integrated RAID
    std::uint32_t FWVersion;               // 0x20
    std::uint16_t IOCRequestFrameSize;     // 0x24
    std::uint16_t IOCMaxChainSegmentSize;  // 0x26
    std::uint16_t MaxInitiators;           // 0x28
    std::uint16_t MaxTargets;              // 0x2A
    std::uint16_t MaxSasExpanders;         // 0x2C
    std::uint16_t MaxEnclosures;           // 0x2E
    std::uint8_t reserved30[2];            // 0x30
    std::uint16_t HighPriorityCredit;      // 0x32
    std::uint8_t reserved34[2];            // 0x34
    std::uint8_t ReplyFrameSize;           // 0x36
    std::uint8_t reserved37;               // 0x37
    std::uint16_t MaxDevHandle;            // 0x38
    std::uint16_t MaxPersistentEntries;    // 0x3A
    std::uint8_t reserved3C[8];            // 0x3C
};
static_assert(sizeof(HX_IOC_FACTS_REPLY) == 68, "IOC FACTS reply size");
static_assert(offsetof(HX_IOC_FACTS_REPLY, IOCExceptions) == 0x0C, "IOCExceptions offset");
static_assert(offsetof(HX_IOC_FACTS_REPLY, MaxChainDepth) == 0x14, "MaxChainDepth offset");
static_assert(offsetof(HX_IOC_FACTS_REPLY, RequestCredit) == 0x18, "RequestCredit offset");
static_assert(offsetof(HX_IOC_FACTS_REPLY, IOCCapabilities) == 0x1C, "IOCCapabilities offset");
static_assert(offsetof(HX_IOC_FACTS_REPLY, FWVersion) == 0x20, "FWVersion offset");
static_assert(offsetof(HX_IOC_FACTS_REPLY, IOCRequestFrameSize) == 0x24, "IOCRequestFrameSize offset");
static_assert(offsetof(HX_IOC_FACTS_REPLY, MaxInitiators) == 0x28, "MaxInitiators offset");
static_assert(offsetof(HX_IOC_FACTS_REPLY, MaxEnclosures) == 0x2E, "MaxEnclosures offset");
static_assert(offsetof(HX_IOC_FACTS_REPLY, HighPriorityCredit) == 0x32, "HighPriorityCredit offset");
static_assert(offsetof(HX_IOC_FACTS_REPLY, ReplyFrameSize) == 0x36, "ReplyFrameSize offset");
static_assert(offsetof(HX_IOC_FACTS_REPLY, MaxDevHandle) == 0x38, "MaxDevHandle offset");
static_assert(offsetof(HX_IOC_FACTS_REPLY, MaxPersistentEntries) == 0x3A, "MaxPersistentEntries offset");

constexpr std::uint32_t HX_IOC_CAP_INTEGRATED_RAID = 0x1000;

} // namespace quovarn::hadrix

#pragma once
// The controller's ports: connector record (DCMD 0x07030000), PHY
// connection record (0x07010000), PCIe lane record (0x0C010000), MUX record
// (0x07020100 read, 0x07020200 write) and the PHY loopback record
// (0x01120600). Little-endian.

#include <cstddef>
#include <cstdint>

constexpr unsigned kMaxConnectors = 8;
constexpr unsigned kMaxPhys = 24;
constexpr unsigned kMaxMux = 4;

#pragma pack(push, 1)
struct KrSasConnector {
    uint8_t location;       // 0
    uint8_t reserved1[3];   // 1
    char name[16];          // 4: NUL-padded; 16 characters fill it without a terminator
};

struct KrSasConnectors {
    uint32_t count;                       // 0
    uint32_t reserved4;                   // 4
    KrSasConnector entry[kMaxConnectors]; // 8
};

struct KrPhyConnection {
    uint64_t sasAddress;    // 0: of the attached device
    uint8_t attachedPhyId;  // 8: identifier of the attached PHY
    uint8_t reserved9[2];   // 9
    uint8_t connectorIndex; // 11: 255 when the PHY is disabled
    uint32_t portInfo;      // 12: bits 11-16 port, bit 17 port valid, bits 18-23 link speed
};

struct KrPhyConnections {
    uint32_t count;                  // 0
    uint32_t reserved4;              // 4
    KrPhyConnection entry[kMaxPhys]; // 8
};

// A PCIe lane entry; the firmware's meaning is passed through.
struct KrLaneConnection {
    uint8_t bytes[16];
};

struct KrPcieLaneConnections {
    uint32_t count;                   // 0
    uint32_t reserved4;               // 4
    KrLaneConnection entry[kMaxPhys]; // 8
};

struct KrMuxInfo {
    uint8_t count;          // 0: at most 4
    uint8_t mode[kMaxMux];  // 1: 0 = cannot be switched
};

struct KrPhyLoopbackResult {
    uint8_t flags;            // 0: bit 0 no result (skipped)
    uint8_t failed;           // 1
    uint16_t linkSpeed;       // 2: low byte is the code
    uint32_t invalidDword;    // 4
    uint32_t disparityErrors; // 8
    uint32_t lossDwordSync;   // 12
    uint32_t phyResetProblem; // 16
    uint8_t reserved20[4];    // 20
};

struct KrPhyLoopbackHead {
    uint32_t length;          // 0: whole record, written by the host
    uint8_t reserved4[65];    // 4
    uint8_t count;            // 69: PHY results returned
    uint8_t reserved70[2];    // 70
    // result i at 72 + 24 i
};
#pragma pack(pop)

constexpr uint8_t kPhyDisabledConnector = 255;
constexpr unsigned kPhyPortShift = 11;
constexpr uint32_t kPhyPortMask = 0x3F;
constexpr unsigned kPhyPortValidBit = 17;
constexpr unsigned kPhyLinkSpeedShift = 18;
constexpr uint32_t kPhyLinkSpeedMask = 0x3F;

static_assert(sizeof(KrSasConnector) == 20);
static_assert(offsetof(KrSasConnector, name) == 4);
static_assert(sizeof(KrSasConnectors) == 168);
static_assert(offsetof(KrSasConnectors, entry) == 8);
static_assert(sizeof(KrPhyConnection) == 16);
static_assert(offsetof(KrPhyConnection, attachedPhyId) == 8);
static_assert(offsetof(KrPhyConnection, connectorIndex) == 11);
static_assert(offsetof(KrPhyConnection, portInfo) == 12);
static_assert(sizeof(KrPhyConnections) == 392);
static_assert(offsetof(KrPhyConnections, entry) == 8);
static_assert(sizeof(KrPcieLaneConnections) == 392);
static_assert(offsetof(KrPcieLaneConnections, entry) == 8);
static_assert(sizeof(KrMuxInfo) == 5);
static_assert(sizeof(KrPhyLoopbackResult) == 24);
static_assert(offsetof(KrPhyLoopbackResult, failed) == 1);
static_assert(offsetof(KrPhyLoopbackResult, linkSpeed) == 2);
static_assert(offsetof(KrPhyLoopbackResult, invalidDword) == 4);
static_assert(offsetof(KrPhyLoopbackResult, disparityErrors) == 8);
static_assert(offsetof(KrPhyLoopbackResult, lossDwordSync) == 12);
static_assert(offsetof(KrPhyLoopbackResult, phyResetProblem) == 16);
static_assert(sizeof(KrPhyLoopbackHead) == 72);
static_assert(offsetof(KrPhyLoopbackHead, count) == 69);

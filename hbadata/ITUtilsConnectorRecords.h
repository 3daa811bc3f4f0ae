#pragma once
// The controller-family connector, PHY-connection and PCIe lane tables the
// library emulates for an HBA (request 6/3, DCMD opcodes 0x07030000,
// 0x07010000 and 0x0C010000), as the HBA layer reads them. Little-endian.

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t ITU_MAX_CONNECTORS = 8;
inline constexpr std::size_t ITU_MAX_PHY_CONNECTIONS = 24;

#pragma pack(push, 1)
struct KR_SAS_CONNECTOR {
    std::uint8_t type;          // 0: 2 internal, 3 external
    std::uint8_t quadPhyMap[2]; // 1
    std::uint8_t reserved3;     // 3
    char connectorName[16];     // 4: NUL-terminated unless full
};
struct KR_SAS_CONNECTORS {
    std::uint32_t count;        // 0: its low byte is the count
    std::uint8_t reserved4[4];  // 4
    KR_SAS_CONNECTOR connector[ITU_MAX_CONNECTORS]; // 8
};
struct KR_SAS_PHY_CONNECTION {
    std::uint64_t sasAddress;     // 0
    std::uint8_t attachedPhyId;   // 8
    std::uint8_t reserved9[2];    // 9
    std::uint8_t connectorIndex;  // 11
    std::uint32_t bits;           // 12: bits 11-16 SAS port number, bit 17 port number valid
};
struct KR_SAS_PHY_CONNECTIONS {
    std::uint32_t count;          // 0
    std::uint8_t reserved4[4];    // 4
    KR_SAS_PHY_CONNECTION phy[ITU_MAX_PHY_CONNECTIONS]; // 8
};
struct KR_PCIE_LANE_CONNECTION {
    std::uint64_t wwid;           // 0
    std::uint16_t laneId;         // 8
    std::uint8_t typeAndClocking; // 10: bits 0-1 clock mode, bits 2-5 device type
    std::uint8_t connectorIndex;  // 11: 0xFF none
    std::uint8_t supportedSpeeds; // 12: speed bit set
    std::uint8_t port;            // 13: bit 0 lane disabled, bits 1-6 link (port) number, bit 7 number valid
    std::uint8_t maxLinkSpeed;    // 14: the current speed in the basic lane format
    std::uint8_t linkSpeed;       // 15: the current speed in the extended lane format
};
struct KR_PCIE_LANE_CONNECTIONS {
    std::uint32_t count;          // 0
    std::uint8_t reserved4[4];    // 4
    KR_PCIE_LANE_CONNECTION lane[ITU_MAX_PHY_CONNECTIONS]; // 8
};
#pragma pack(pop)
static_assert(sizeof(KR_SAS_CONNECTOR) == 20, "connector entry");
static_assert(offsetof(KR_SAS_CONNECTOR, connectorName) == 4, "connector name");
static_assert(sizeof(KR_SAS_CONNECTORS) == 168, "connector table");
static_assert(offsetof(KR_SAS_CONNECTORS, connector) == 8, "connector entries");
static_assert(sizeof(KR_SAS_PHY_CONNECTION) == 16, "PHY connection");
static_assert(offsetof(KR_SAS_PHY_CONNECTION, connectorIndex) == 11, "PHY connector index");
static_assert(offsetof(KR_SAS_PHY_CONNECTION, bits) == 12, "PHY bits");
static_assert(sizeof(KR_SAS_PHY_CONNECTIONS) == 392, "PHY connection table");
static_assert(offsetof(KR_SAS_PHY_CONNECTIONS, phy) == 8, "PHY entries");
static_assert(sizeof(KR_PCIE_LANE_CONNECTION) == 16, "lane entry");
static_assert(offsetof(KR_PCIE_LANE_CONNECTION, laneId) == 8, "lane id");
static_assert(offsetof(KR_PCIE_LANE_CONNECTION, connectorIndex) == 11, "lane connector index");
static_assert(offsetof(KR_PCIE_LANE_CONNECTION, supportedSpeeds) == 12, "lane supported speeds");
static_assert(offsetof(KR_PCIE_LANE_CONNECTION, port) == 13, "lane port");
static_assert(offsetof(KR_PCIE_LANE_CONNECTION, maxLinkSpeed) == 14, "lane speed 14");
static_assert(offsetof(KR_PCIE_LANE_CONNECTION, linkSpeed) == 15, "lane speed 15");
static_assert(sizeof(KR_PCIE_LANE_CONNECTIONS) == 392, "lane table");
static_assert(offsetof(KR_PCIE_LANE_CONNECTIONS, lane) == 8, "lane entries");

inline constexpr std::uint32_t ITU_PHY_PORT_SHIFT = 11;
inline constexpr std::uint32_t ITU_PHY_PORT_MASK = 0x3F;
inline constexpr std::uint32_t ITU_PHY_PORT_VALID = 1u << 17;
inline constexpr std::uint8_t ITU_LANE_PORT_VALID = 0x80;

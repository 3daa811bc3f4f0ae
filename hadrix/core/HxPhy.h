#pragma once
// The controller-family records of an HBA's PHYs, connectors and PCIe
// lanes, built from MPI pages, and the handlers of the emulated DCMDs that
// answer them; the IO UNIT CONTROL request with the PHY reset and loopback
// test, and the port SAS addresses of a controller.

#include <cstddef>
#include <cstdint>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxSystem.h"

namespace quovarn::hadrix {

constexpr std::size_t KR_MAX_PHY_CONNECTIONS = 24;

#pragma pack(push, 1)
// One PHY of the SAS PHY connection table.
struct KR_SAS_PHY_CONNECTION {
    std::uint64_t sasAddress;   // 0: of the attached device
    std::uint8_t attachedPhyId; // 8
    std::uint8_t reserved9[2];  // 9
    std::uint8_t connectorIndex; // 11: ReceptacleID - 1
    std::uint32_t bits;         // 12: KR_PHY_* below
};
// The SAS PHY connection table (DCMD 0x07010000), 392 bytes.
struct KR_SAS_PHY_CONNECTIONS {
    std::uint32_t count;        // 0
    std::uint8_t reserved4[4];  // 4
    KR_SAS_PHY_CONNECTION phy[KR_MAX_PHY_CONNECTIONS]; // 8
};

// One lane of the PCIe lane table.
struct KR_PCIE_LANE_CONNECTION {
    std::uint64_t wwid;          // 0: of the attached device
    std::uint16_t reserved8;     // 8: 0xFFFF
    std::uint8_t typeAndClocking; // 10: bits 0-1 clocking mode, 2-5 device type
    std::uint8_t connectorIndex; // 11: 0xFF unknown
    std::uint8_t byte12;         // 12: 0x0F
    std::uint8_t linkAndEnabled; // 13: bit 0 disabled, bits 1-6 link number, bit 7 enabled
    std::uint8_t maxLinkSpeed;   // 14: 1 2.5, 2 5, 4 8, 8 16 GT/s
    std::uint8_t linkSpeed;      // 15
};
// The PCIe lane table (DCMD 0x0C010000), 392 bytes.
struct KR_PCIE_LANE_CONNECTIONS {
    std::uint32_t count;
    std::uint8_t reserved4[4];
    KR_PCIE_LANE_CONNECTION lane[KR_MAX_PHY_CONNECTIONS];
};

// One connector of the connector table.
struct KR_SAS_CONNECTOR {
    std::uint8_t type;          // 0: 2 internal, 3 external, 0 other
    std::uint8_t quadPhyMap[2]; // 1: bit n PHY n (0-7), PHY 8+n (8-15)
    std::uint8_t reserved3;     // 3
    char connectorName[16];     // 4: not terminated when full
};
// The connector table (DCMD 0x07030000), 168 bytes.
struct KR_SAS_CONNECTORS {
    std::uint32_t count;
    std::uint8_t reserved4[4];
    KR_SAS_CONNECTOR connector[8];
};

// The controller state word (DCMD 0x0B010000).
struct CVF_REG_STATE {
    std::uint32_t state; // 12 operational, 11 not ready, 0 unknown or reset
};

// One PHY's record of the loopback test, from byte 72 of the DCMD buffer.
struct HX_PHY_LOOPBACK_RECORD {
    std::uint8_t flags;     // 0: bit 0 PHY disabled
    std::uint8_t status;    // 1: HX_LOOPBACK_* below
    std::uint16_t linkRate; // 2: negotiated link rate
    std::uint32_t invalidDwordCount;          // 4
    std::uint32_t runningDisparityErrorCount; // 8
    std::uint32_t lossDwordSynchCount;        // 12
    std::uint32_t phyResetProblemCount;       // 16
    std::uint8_t reserved20[4];               // 20: untouched
};

// The MPI IO UNIT CONTROL request and reply.
struct MPI26_IOUNIT_CONTROL_REQUEST {
    std::uint8_t Operation;      // 0
    std::uint8_t Reserved1;      // 1
    std::uint8_t ChainOffset;    // 2
    std::uint8_t Function;       // 3: 0x1B
    std::uint16_t DevHandle;     // 4
    std::uint8_t IOCParameter;   // 6
    std::uint8_t MsgFlags;       // 7
    std::uint8_t VP_ID;          // 8
    std::uint8_t VF_ID;          // 9
    std::uint16_t Reserved3;     // 10
    std::uint16_t IOCParameterValue; // 12
    std::uint8_t PhyNum;         // 14
    std::uint8_t PrimFlags;      // 15
    std::uint8_t Reserved16[28]; // 16
};
struct MPI26_IOUNIT_CONTROL_REPLY {
    std::uint8_t Operation;    // 0
    std::uint8_t Reserved1;    // 1
    std::uint8_t MsgLength;    // 2
    std::uint8_t Function;     // 3
    std::uint8_t Reserved4[10]; // 4
    std::uint16_t IOCStatus;   // 14
    std::uint32_t IOCLogInfo;  // 16
    std::uint8_t Reserved20[8]; // 20
};
#pragma pack(pop)

static_assert(sizeof(KR_SAS_PHY_CONNECTION) == 16, "PHY connection entry");
static_assert(offsetof(KR_SAS_PHY_CONNECTION, attachedPhyId) == 8, "attached PHY");
static_assert(offsetof(KR_SAS_PHY_CONNECTION, connectorIndex) == 11, "connector index");
static_assert(offsetof(KR_SAS_PHY_CONNECTION, bits) == 12, "PHY bits");
static_assert(sizeof(KR_SAS_PHY_CONNECTIONS) == 392, "PHY connection table");
static_assert(offsetof(KR_SAS_PHY_CONNECTIONS, phy) == 8, "PHY entries");
static_assert(sizeof(KR_PCIE_LANE_CONNECTION) == 16, "lane entry");
static_assert(offsetof(KR_PCIE_LANE_CONNECTION, reserved8) == 8, "lane 0xFFFF");
static_assert(offsetof(KR_PCIE_LANE_CONNECTION, typeAndClocking) == 10, "lane type");
static_assert(offsetof(KR_PCIE_LANE_CONNECTION, connectorIndex) == 11, "lane connector");
static_assert(offsetof(KR_PCIE_LANE_CONNECTION, byte12) == 12, "lane byte 12");
static_assert(offsetof(KR_PCIE_LANE_CONNECTION, linkAndEnabled) == 13, "lane link");
static_assert(offsetof(KR_PCIE_LANE_CONNECTION, maxLinkSpeed) == 14, "lane maximum speed");
static_assert(offsetof(KR_PCIE_LANE_CONNECTION, linkSpeed) == 15, "lane speed");
static_assert(sizeof(KR_PCIE_LANE_CONNECTIONS) == 392, "lane table");
static_assert(offsetof(KR_PCIE_LANE_CONNECTIONS, lane) == 8, "lane entries");
static_assert(sizeof(KR_SAS_CONNECTOR) == 20, "connector entry");
static_assert(offsetof(KR_SAS_CONNECTOR, quadPhyMap) == 1, "quadPhyMap");
static_assert(offsetof(KR_SAS_CONNECTOR, connectorName) == 4, "connector name");
static_assert(sizeof(KR_SAS_CONNECTORS) == 168, "connector table");
static_assert(offsetof(KR_SAS_CONNECTORS, connector) == 8, "connector entries");
static_assert(sizeof(CVF_REG_STATE) == 4, "controller state");
static_assert(sizeof(HX_PHY_LOOPBACK_RECORD) == 24, "loopback record");
static_assert(offsetof(HX_PHY_LOOPBACK_RECORD, linkRate) == 2, "loopback rate");
static_assert(offsetof(HX_PHY_LOOPBACK_RECORD, invalidDwordCount) == 4, "loopback invalid dwords");
static_assert(offsetof(HX_PHY_LOOPBACK_RECORD, phyResetProblemCount) == 16, "loopback reset problems");
static_assert(sizeof(MPI26_IOUNIT_CONTROL_REQUEST) == 44, "IO UNIT CONTROL request");
static_assert(offsetof(MPI26_IOUNIT_CONTROL_REQUEST, Function) == 3, "IO UNIT CONTROL function");
static_assert(offsetof(MPI26_IOUNIT_CONTROL_REQUEST, PhyNum) == 14, "IO UNIT CONTROL PhyNum");
static_assert(sizeof(MPI26_IOUNIT_CONTROL_REPLY) == 28, "IO UNIT CONTROL reply");
static_assert(offsetof(MPI26_IOUNIT_CONTROL_REPLY, IOCStatus) == 14, "IO UNIT CONTROL status");
static_assert(offsetof(MPI26_IOUNIT_CONTROL_REPLY, IOCLogInfo) == 16, "IO UNIT CONTROL log info");

// Bits of a PHY connection entry's word at 12.
constexpr std::uint32_t KR_PHY_DEVICE_TYPE_MASK = 0x7;     // 1 end device, 2 edge, 3 fanout expander
constexpr std::uint32_t KR_PHY_PORT_SHIFT = 11;            // bits 11-16
constexpr std::uint32_t KR_PHY_PORT_VALID = 1u << 17;

constexpr std::uint32_t KR_REG_STATE_OPERATIONAL = 12;
constexpr std::uint32_t KR_REG_STATE_NOT_READY = 11;
constexpr std::uint32_t KR_REG_STATE_UNKNOWN = 0;

// The loopback result in the DCMD buffer.
constexpr std::uint32_t HX_LOOPBACK_STATUS_AT = 68;
constexpr std::uint32_t HX_LOOPBACK_COUNT_AT = 69;
constexpr std::uint32_t HX_LOOPBACK_RECORDS_AT = 72;
constexpr std::uint8_t HX_LOOPBACK_PASSED = 0;
constexpr std::uint8_t HX_LOOPBACK_DISABLED = 1;
constexpr std::uint8_t HX_LOOPBACK_NOT_12G = 2;
constexpr std::uint8_t HX_LOOPBACK_ERRORS = 4;
constexpr std::uint8_t HX_LOOPBACK_CLEAR_FAILED = 6;
constexpr std::uint8_t HX_LOOPBACK_FAILED_MARK = 5;

constexpr std::uint8_t MPI2_FUNCTION_IO_UNIT_CONTROL = 0x1B;
constexpr std::uint8_t MPI26_CTRL_OP_LINK_RESET = 0x06;
constexpr std::uint8_t MPI26_CTRL_OP_HARD_RESET = 0x07;
constexpr std::uint8_t MPI26_CTRL_OP_CLEAR_ERROR_LOG = 0x08;
constexpr std::uint8_t HX_CTRL_OP_PHY_LOOPBACK_DIAG = 0x83;
constexpr std::uint8_t HX_CTRL_OP_PHY_85 = 0x85;
constexpr std::uint8_t HX_CTRL_OP_PHY_86 = 0x86;

} // namespace quovarn::hadrix

namespace quovarn::hadrix::HX_FLAVOUR {

// The SAS PHY table: 0, a page reader's result. The count comes from SAS
// IO unit page 0 or (IT, fromIoUnitPage0 false) manufacturing page 5;
// flavour IR3 always takes SAS IO unit page 0's.
std::uint32_t GetSASPhyConnection(std::uint32_t ctrlId, KR_SAS_PHY_CONNECTIONS* record, bool fromIoUnitPage0 = true);
// IT: the PCIe lanes with an attached switch or NVMe device.
std::uint32_t GetPCIeLaneConnection(std::uint32_t ctrlId, KR_PCIE_LANE_CONNECTIONS* record);

// Handlers of the DCMDs (the request's pData is its HX_DCMD_INPUT_S).
std::uint32_t GetPhyConnections(HX_LIB_REQUEST* lplcp);                    // 0x07010000
std::uint32_t GetControllerConnectorInfo(HX_LIB_REQUEST* lplcp);           // 0x07030000
std::uint32_t GetCtrlPcieConfigLaneConnectionInfo(HX_LIB_REQUEST* lplcp);  // 0x0C010000, IT
std::uint32_t GetOOBStatus(HX_LIB_REQUEST* lplcp);                         // 0x0B010000, IT
std::uint32_t StartPhyLoopbackTest(HX_LIB_REQUEST* lplcp);                 // 0x01120600, IT
// IR3's connector table, its size checked by the dispatcher.
std::uint32_t GetControllerConnectorInfo(std::uint32_t ctrlId, KR_SAS_CONNECTORS* record);

// One IO UNIT CONTROL request; the reply is copied on success and its
// IOCStatus is the caller's to check. 0 or SendMpiIoctl's code.
std::uint32_t DoIoUnitControlRequestResponse(std::uint8_t phyNum, std::uint32_t ctrlId, std::uint8_t operation,
                                             MPI26_IOUNIT_CONTROL_REPLY* reply);
// Request 1/48 (IT).
std::uint32_t ResetPhyLink(HX_LIB_REQUEST* lplcp);
// The controller's host port count and the attached SAS addresses.
std::uint32_t SetSASAddresses(CHXCtrl* ctrl);

} // namespace quovarn::hadrix::HX_FLAVOUR

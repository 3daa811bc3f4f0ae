#pragma once
// SAS topology discovery (request 1/6): which device each controller PHY
// (and, in flavour IT, each PCIe lane) leads to, every expander or PCIe
// switch below it with what each of its PHYs or slots leads to, and every
// end device, in one self-contained buffer whose nodes point to each other
// by byte offsets. Flavour IR3's drive information uses the same walk to
// learn through which controller PHY a drive is reached.

#include <cstddef>
#include <cstdint>

#include "hadrix/core/Flavour.h"

namespace quovarn::hadrix {

// Header of the topology buffer: 200 bytes.
constexpr std::size_t HX_TOPO_FORMAT_AT = 0;
constexpr std::size_t HX_TOPO_LENGTH_AT = 2;
constexpr std::size_t HX_TOPO_NUM_PHYS_AT = 7;
constexpr std::size_t HX_TOPO_PHYS_AT = 8;
constexpr std::size_t HX_TOPO_HEADER_BYTES = 200;
constexpr std::size_t HX_TOPO_MAX_CTRL_PHYS = 24;
constexpr std::size_t HX_TOPO_PHY_ENTRY_BYTES = 8;
constexpr std::uint8_t HX_TOPO_FORMAT = 1;
// Controller PHY entry: attached PHY, device type, node offset.
constexpr std::size_t HX_TOPO_CPHY_ATTACHED_PHY = 0;
constexpr std::size_t HX_TOPO_CPHY_TYPE = 1;
constexpr std::size_t HX_TOPO_CPHY_OFFSET = 2;
constexpr std::uint8_t HX_TOPO_PCIE_LANE_PHY = 0xFF;
// Expander (and switch) node: type, numPhy, protocol bits, SAS address,
// then one 8-byte PHY entry each (type, PHY at the other end, offset at 4).
constexpr std::size_t HX_TOPO_EXP_TYPE = 0;
constexpr std::size_t HX_TOPO_EXP_NUM_PHY = 1;
constexpr std::size_t HX_TOPO_EXP_PROTOCOL = 4;
constexpr std::size_t HX_TOPO_EXP_SAS_ADDRESS = 8;
constexpr std::size_t HX_TOPO_EXP_PHYS = 16;
constexpr std::size_t HX_TOPO_EPHY_TYPE = 0;
constexpr std::size_t HX_TOPO_EPHY_REMOTE_PHY = 1;
constexpr std::size_t HX_TOPO_EPHY_OFFSET = 4;
// End-device node, 44 bytes.
constexpr std::size_t HX_TOPO_END_TYPE = 0;
constexpr std::size_t HX_TOPO_END_COUNT = 1;
constexpr std::size_t HX_TOPO_END_DEVICE_ID = 2;
constexpr std::size_t HX_TOPO_END_PROTOCOL = 4;
constexpr std::size_t HX_TOPO_END_SAS_ADDRESS_1 = 12;
constexpr std::size_t HX_TOPO_END_SAS_ADDRESS_2 = 28;
constexpr std::size_t HX_TOPO_END_BYTES = 44;

// Device types of the buffer.
constexpr std::uint8_t HX_TOPO_NO_DEVICE = 0;
constexpr std::uint8_t HX_TOPO_CONTROLLER = 1;
constexpr std::uint8_t HX_TOPO_EDGE_EXPANDER = 2;
constexpr std::uint8_t HX_TOPO_FANOUT_EXPANDER = 3;
constexpr std::uint8_t HX_TOPO_END_DEVICE = 4;
constexpr std::uint8_t HX_TOPO_PCIE_END_DEVICE = 5;
constexpr std::uint8_t HX_TOPO_PCIE_SWITCH = 6;

// Protocol bits of a node.
constexpr std::uint8_t HX_TOPO_SSP_INITIATOR = 0x01;
constexpr std::uint8_t HX_TOPO_STP_INITIATOR = 0x02;
constexpr std::uint8_t HX_TOPO_SMP_INITIATOR = 0x04;
constexpr std::uint8_t HX_TOPO_SATA_HOST = 0x08;
constexpr std::uint8_t HX_TOPO_SSP_TARGET = 0x10;
constexpr std::uint8_t HX_TOPO_STP_TARGET = 0x20;
constexpr std::uint8_t HX_TOPO_SMP_TARGET = 0x40;
constexpr std::uint8_t HX_TOPO_SATA_DEVICE = 0x80;

// The walker's working buffer and tables.
constexpr std::uint32_t HX_TOPO_WORK_BYTES_IT = 45096;
constexpr std::uint32_t HX_TOPO_WORK_BYTES_IR3 = 145608;
constexpr std::size_t HX_TOPO_MAX_EXPANDERS = 128;
constexpr std::size_t HX_TOPO_MAX_EXPANDER_PHYS = 128;
// The buffer GetConnectedPortBitmap builds the topology into.
constexpr std::uint32_t HX_PORT_BITMAP_TOPO_BYTES = 32768;
constexpr std::size_t HX_PORT_BITMAP_VISITED = 128;

} // namespace quovarn::hadrix

namespace quovarn::hadrix::HX_FLAVOUR {

class HXDispatchTable;

// Protocol bits from an MPI SAS DeviceInfo word.
std::uint8_t TopologyProtocolFromDeviceInfo(std::uint32_t deviceInfo);
// Device type of the buffer from a SAS (isPCIe false) or PCIe device-info
// type field; 0 for anything unknown.
std::uint8_t GetDeviceType(std::uint8_t type, bool isPCIe);

// Request 1/6: dataSize bytes of the topology at pData (0x800C when it
// needs more), dataSize set to the length it needs.
std::uint32_t GetTopology(HX_LIB_REQUEST* lplcp);
// The walk of one request into the caller's record (checks done).
std::uint32_t GetTopologyInfo(HX_LIB_REQUEST* lplcp);

#if !defined(QUOVARN_HX_IT)
// The bit of the controller PHY through which the device is reached
// (1 << PHY); out untouched and a non-zero result when none is found.
std::uint32_t GetConnectedPortBitmap(std::uint32_t ctrlId, std::uint16_t deviceId, std::uint8_t* out);
#endif
// The search of GetConnectedPortBitmap over a built topology buffer of
// length bytes: the controller PHY, or -1.
int FindConnectedPhy(const std::uint8_t* topology, std::size_t length, std::uint16_t deviceId);

void RegisterTopologyHandlers(HXDispatchTable& table);

} // namespace quovarn::hadrix::HX_FLAVOUR

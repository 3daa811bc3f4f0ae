#pragma once
// Offsets of the MPI pages the PHY, connector and lane code reads, and the
// bounded lookups into them: an index a count of one page names is looked
// up only where that page's returned bytes hold it.

#include <cstddef>
#include <cstdint>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxPageReaders.h"

namespace quovarn::hadrix {

// SAS and PCIe IO unit page 0: NumPhys at 12, 20-byte entries from 16.
constexpr std::uint32_t HX_SAS_IO_UNIT0_BYTES = 36;
constexpr std::uint32_t HX_PCIE_IO_UNIT0_BYTES = 36;
constexpr std::size_t HX_IO_UNIT0_NUM_PHYS = 12;
constexpr std::size_t HX_SAS_IO_UNIT0_PHYS = 16;
constexpr std::size_t HX_SAS_IO_UNIT0_PHY_BYTES = 20;
constexpr std::size_t HX_PCIE_IO_UNIT0_PHYS = 16;
constexpr std::size_t HX_PCIE_IO_UNIT0_PHY_BYTES = 20;
// Within an entry: Port (SAS) or Link (PCIe), PortFlags or LinkFlags,
// PhyFlags (bit 3 disabled), NegotiatedLinkRate (bits 0-3),
// ControllerPhyDeviceInfo, AttachedDevHandle.
constexpr std::size_t HX_IO_UNIT0_PORT = 0;
constexpr std::size_t HX_IO_UNIT0_PORT_FLAGS = 1;
constexpr std::size_t HX_IO_UNIT0_PHY_FLAGS = 2;
constexpr std::size_t HX_IO_UNIT0_NEGOTIATED_RATE = 3;
constexpr std::size_t HX_IO_UNIT0_CTRL_DEVICE_INFO = 4;
constexpr std::size_t HX_IO_UNIT0_ATTACHED_HANDLE = 8;
constexpr std::uint8_t HX_PHY_FLAGS_DISABLED = 0x08;
constexpr std::uint32_t HX_CTRL_PHY_INITIATORS = 0x70;

// PCIe IO unit page 1: 12-byte entries from 20, LinkFlags at 1 (bits 0-1
// clocking), MaxMinLinkRate at 3 (bits 4-7 the maximum rate).
constexpr std::uint32_t HX_PCIE_IO_UNIT1_BYTES = 32;
constexpr std::size_t HX_PCIE_IO_UNIT1_PHYS = 20;
constexpr std::size_t HX_PCIE_IO_UNIT1_PHY_BYTES = 12;
constexpr std::size_t HX_PCIE_IO_UNIT1_LINK_FLAGS = 1;
constexpr std::size_t HX_PCIE_IO_UNIT1_MAX_MIN_RATE = 3;

// SAS PHY pages 0 and 1.
constexpr std::size_t HX_SAS_PHY0_ATTACHED_HANDLE = 12;
constexpr std::size_t HX_SAS_PHY0_ATTACHED_PHY = 14;
constexpr std::size_t HX_SAS_PHY0_PHY_INFO = 24;
constexpr std::uint32_t HX_PHY_INFO_VIRTUAL = 1u << 12;
constexpr std::size_t HX_SAS_PHY1_INVALID_DWORDS = 12;
constexpr std::size_t HX_SAS_PHY1_DISPARITY_ERRORS = 16;
constexpr std::size_t HX_SAS_PHY1_LOSS_DWORD_SYNCH = 20;
constexpr std::size_t HX_SAS_PHY1_RESET_PROBLEMS = 24;

// Manufacturing page 7: NumPhys at 32, 28-byte ConnectorInfo from 36:
// Connector (16 characters) at 4, Location at 20, ReceptacleID at 21.
constexpr std::size_t HX_MNF7_NUM_PHYS = 32;
constexpr std::size_t HX_MNF7_CONNECTORS = 36;
constexpr std::size_t HX_MNF7_CONNECTOR_BYTES = 28;
constexpr std::size_t HX_MNF7_CONNECTOR_NAME = 4;
constexpr std::size_t HX_MNF7_LOCATION = 20;
constexpr std::size_t HX_MNF7_RECEPTACLE_ID = 21;

// Manufacturing page 5: NumPhys at 4.
constexpr std::size_t HX_MNF5_NUM_PHYS = 4;

} // namespace quovarn::hadrix

namespace quovarn::hadrix::HX_FLAVOUR {

// NumPhys of an IO unit page 0 (the reader has trimmed it to its entries).
inline unsigned HxIoUnitNumPhys(const HXPage& page)
{
    return page.size() > HX_IO_UNIT0_NUM_PHYS ? page[HX_IO_UNIT0_NUM_PHYS] : 0u;
}

// Whether manufacturing page 7 holds ConnectorInfo[i].
inline bool HxMnf7HasEntry(const HXPage& page, unsigned i)
{
    return page.size() > HX_MNF7_NUM_PHYS && i < page[HX_MNF7_NUM_PHYS] &&
           HX_MNF7_CONNECTORS + (i + 1) * HX_MNF7_CONNECTOR_BYTES <= page.size();
}

// ReceptacleID of ConnectorInfo[i], 0 when the page holds no entry i.
inline std::uint8_t HxReceptacleId(const HXPage& page, unsigned i)
{
    return HxMnf7HasEntry(page, i) ? page[HX_MNF7_CONNECTORS + i * HX_MNF7_CONNECTOR_BYTES + HX_MNF7_RECEPTACLE_ID]
                                   : 0;
}

// ReceptacleID - 1 of ConnectorInfo[i]: 0xFF for ReceptacleID 0 or no entry.
inline std::uint8_t HxConnectorIndex(const HXPage& page, unsigned i)
{
    return static_cast<std::uint8_t>(HxReceptacleId(page, i) - 1);
}

} // namespace quovarn::hadrix::HX_FLAVOUR

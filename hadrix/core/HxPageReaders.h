#pragma once
// The IOC FACTS message, one reader per configuration page the library
// uses, the SAS IO unit page 1 write, and the controller identity helpers
// (PCI bus type, chip revision text, IOC status texts).
//
// Every reader takes the caller's page buffer, which may grow to the
// page's length; a reader's result is GetConfigPage's.

#include <cstdint>
#include <vector>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxRecords.h"

namespace quovarn::hadrix::HX_FLAVOUR {

using HXPage = std::vector<std::uint8_t>;

// IOC FACTS: the 68-byte reply copied whatever its status; a send failure
// passes through, a reply with IOCStatus not 0 answers 0x4000 + status.
std::uint32_t GetIOCFacts(std::uint32_t ctrlId, HX_IOC_FACTS_REPLY* reply);

std::uint32_t GetIOCPage0(std::uint32_t ctrlId, HXPage& page);
std::uint32_t GetManufacturingPage0(std::uint32_t ctrlId, HXPage& page);
std::uint32_t GetManufacturingPage4(std::uint32_t ctrlId, HXPage& page);
// NumPhys trimmed to the entries returned.
std::uint32_t GetManufacturingPage5(std::uint32_t ctrlId, HXPage& page);
// With the caller's action; the page logged and NumPhys trimmed.
std::uint32_t GetManufacturingPage7(std::uint32_t ctrlId, HXPage& page, std::uint8_t action);
std::uint32_t GetManufacturingPage9(std::uint32_t ctrlId, HXPage& page);
std::uint32_t GetManufacturingPage10(std::uint32_t ctrlId, HXPage& page);
std::uint32_t GetManufacturingPage30(std::uint32_t ctrlId, HXPage& page);
std::uint32_t GetIoUnitPage0(std::uint32_t ctrlId, HXPage& page);
std::uint32_t GetIOUnitPage7(std::uint32_t ctrlId, HXPage& page);
std::uint32_t GetIoUnitPage11(std::uint32_t ctrlId, HXPage& page);
std::uint32_t GetIoUnitPage12(std::uint32_t ctrlId, HXPage& page);
// IR3: only on a controller whose IOC facts show integrated RAID (0x800A
// for an unknown controller, 0x8111 otherwise).
std::uint32_t GetIOCPage6(std::uint32_t ctrlId, HXPage& page);
// NumPhys trimmed to the entries returned.
std::uint32_t GetSasIOUnitPage0(std::uint32_t ctrlId, HXPage& page);
std::uint32_t GetSasIOUnitPage1(std::uint32_t ctrlId, HXPage& page);
std::uint32_t GetPcieIOUnitPage0(std::uint32_t ctrlId, HXPage& page);
std::uint32_t GetPcieIOUnitPage1(std::uint32_t ctrlId, HXPage& page);
std::uint32_t GetSASPhyPage0(std::uint32_t ctrlId, std::uint8_t phy, HXPage& page);
std::uint32_t GetSASPhyPage1(std::uint32_t ctrlId, std::uint8_t phy, HXPage& page);
std::uint32_t GetIOCExtMfgPage49(std::uint32_t ctrlId, HXPage& page);
// Read NVRAM; never dumped to the log.
std::uint32_t GetSecurityPage0(std::uint32_t ctrlId, std::uint8_t slotGroup, std::uint8_t slot, HXPage& page);
std::uint32_t GetEKMHelperExtendedPage(std::uint32_t ctrlId, std::uint8_t pageNumber, HXPage& page);

// Writes SAS IO unit page 1 as the caller filled it, whole, when the page
// is changeable or persistent; a read-only page answers 0 unwritten.
std::uint32_t SetIOUnitPage1(std::uint32_t ctrlId, HXPage& page);

// 1 PCI, 2 PCI Express, 3 PCI-X, from the capability list.
std::uint32_t GetPCIBusType(std::uint32_t ctrlId, std::uint8_t* busType);
// The busType of a 256-byte configuration space (the walk of GetPCIBusType).
std::uint8_t PciBusTypeOfConfigSpace(const std::uint8_t* config);
// Two characters (no terminator) of the chip revision.
std::uint32_t GetChipName(std::uint32_t deviceId, std::uint32_t revisionId, char* name);
const char* GetIOCStatusName(std::uint16_t status);

} // namespace quovarn::hadrix::HX_FLAVOUR

#pragma once
// Drive discovery: the readers of the enclosure, expander and PCIe device
// page 2 configuration pages, and how one device of a SAS or PCIe device
// page 0 becomes an entry of the device cache (AddPd, AddPciePd; flavour
// IR3's CHXIRPDInfo::AddPd).

#include <cstddef>
#include <cstdint>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxDevicePages.h"
#include "hadrix/core/HxPageReaders.h"
#include "hadrix/devices/HxCache.h"

namespace quovarn::hadrix {

// Page address forms of the enclosure and expander readers.
constexpr std::uint8_t HX_PAGE_FORM_BY_HANDLE = 1;     // enclosure 0x10000000, expander 0 0x20000000
constexpr std::uint8_t HX_PAGE_FORM_PHY_AND_HANDLE = 2; // expander page 1: 0x10000000 + (phy << 16)

constexpr std::uint32_t HX_PCIE_DEV2_BYTES = 36;
constexpr std::uint32_t HX_SAS_ENCL0_BYTES = 40;
constexpr std::uint32_t HX_SAS_EXP0_BYTES = 60;
constexpr std::uint32_t HX_SAS_EXP1_BYTES = 44;

// SAS and PCIe device page 0: AccessStatus (7 blocked).
constexpr std::size_t HX_SAS_DEV0_ACCESS_STATUS = 23;
constexpr std::uint8_t HX_ACCESS_STATUS_BLOCKED = 7;

// SAS enclosure page 0.
constexpr std::size_t HX_ENCL0_LOGICAL_ID = 12;
constexpr std::size_t HX_ENCL0_FLAGS = 20;
constexpr std::size_t HX_ENCL0_ENCLOSURE_HANDLE = 22;
constexpr std::size_t HX_ENCL0_NUM_SLOTS = 24;
constexpr std::size_t HX_ENCL0_START_SLOT = 26;
constexpr std::size_t HX_ENCL0_CHASSIS_SLOT = 28;
constexpr std::size_t HX_ENCL0_ENCLOSURE_LEVEL = 29;
constexpr std::size_t HX_ENCL0_SEP_DEV_HANDLE = 30;
constexpr std::size_t HX_ENCL0_OEMRD = 32;
constexpr std::uint16_t HX_ENCL0_FLAGS_MNG_MASK = 0x000F;
constexpr std::uint16_t HX_ENCL0_FLAGS_CHASSIS_SLOT_VALID = 0x0020;
constexpr std::uint16_t HX_ENCL0_FLAGS_OEMRD_COLLECTING = 0x0040;
constexpr std::uint16_t HX_ENCL0_FLAGS_OEMRD_VALID = 0x0080;

// SAS expander page 0 and 1.
constexpr std::size_t HX_EXP0_PHYSICAL_PORT = 8;
constexpr std::size_t HX_EXP0_ENCLOSURE_HANDLE = 10;
constexpr std::size_t HX_EXP0_SAS_ADDRESS = 12;
constexpr std::size_t HX_EXP0_DEV_HANDLE = 24;
constexpr std::size_t HX_EXP0_NUM_PHYS = 32;
constexpr std::size_t HX_EXP1_PHYSICAL_PORT = 8;
constexpr std::size_t HX_EXP1_PHY = 13;
constexpr std::size_t HX_EXP1_ATTACHED_DEV_HANDLE = 18;
constexpr std::size_t HX_EXP1_PHY_INFO = 20;
constexpr std::size_t HX_EXP1_ATTACHED_DEVICE_INFO = 24;
constexpr std::size_t HX_EXP1_EXPANDER_DEV_HANDLE = 28;
constexpr std::size_t HX_EXP1_ATTACHED_PHY_IDENTIFIER = 33;

// PCIe device page 2.
constexpr std::size_t HX_PCIE_DEV2_DEV_HANDLE = 8;
constexpr std::size_t HX_PCIE_DEV2_VENDOR_ID = 24;
constexpr std::size_t HX_PCIE_DEV2_DEVICE_ID = 26;
constexpr std::size_t HX_PCIE_DEV2_SUBSYSTEM_VENDOR_ID = 28;
constexpr std::size_t HX_PCIE_DEV2_SUBSYSTEM_ID = 30;
constexpr std::size_t HX_PCIE_DEV2_REVISION_ID = 32;

// The INQUIRY data AddPd reads.
constexpr std::uint8_t HX_ADD_PD_INQUIRY_BYTES = 96;

} // namespace quovarn::hadrix

namespace quovarn::hadrix::HX_FLAVOUR {

// Readers; the result is GetConfigPage's. The expander readers take the
// expander's handle from targetId, the others from devHandle.
std::uint32_t GetPCIEDevicePage2(const HX_DEVICE_ADDRESS* address, HXPage& page);
std::uint32_t GetSASEnclosurePage0(const HX_DEVICE_ADDRESS* address, HXPage& page);
std::uint32_t GetSASExpanderPage0(const HX_DEVICE_ADDRESS* address, HXPage& page);
std::uint32_t GetSASExpanderPage1(const HX_DEVICE_ADDRESS* address, HXPage& page);
// The enclosure page of the handle, by handle.
std::uint32_t ReadEnclosurePage(std::uint32_t ctrlId, std::uint16_t enclosureHandle, HXPage& page);

// Adds the device of a SAS device page 0 to the cache, or refreshes the
// entry made earlier in this rebuild for its SAS address. enclPage is the
// rebuild's enclosure page buffer (overwritten). IR3 calls it through
// CHXIRPDInfo::AddPd.
void AddPd(CHXPDCache* cache, std::uint32_t ctrlId, const HXPage& devPage0, HXPage* enclPage);
#if defined(QUOVARN_HX_IT)
// Adds the device of a PCIe device page 0 as a new entry.
void AddPciePd(CHXPDCache* cache, std::uint32_t ctrlId, const HXPage& pciePage0, HXPage* enclPage);
#endif

// The slot of the valid entry of the target id, or -1 (for the rebuild,
// which holds the cache).
int FindSlotByTargetId(const CHXPDCache* cache, std::uint16_t targetId);

} // namespace quovarn::hadrix::HX_FLAVOUR

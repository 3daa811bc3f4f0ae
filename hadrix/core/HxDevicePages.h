#pragma once
// How the device code names a target (HX_DEVICE_ADDRESS), and the readers
// of SAS and PCIe device page 0 that take it.

#include <cstddef>
#include <cstdint>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxPageReaders.h"

namespace quovarn::hadrix {

// A SCSI target or a page to read, zero-filled before use.
#pragma pack(push, 1)
struct HX_DEVICE_ADDRESS {
    std::uint32_t ctrlId;      // 0: library controller id
    std::uint8_t bus;          // 4: always 0
    std::uint16_t targetId;    // 5: a drive's equals its device handle
    std::uint16_t devHandle;   // 7: the device handle the device page readers use
    std::uint8_t reserved9;    // 9
    std::uint8_t physDiskNum;  // 10: RAID physical disk number, 0xFF none
    std::uint8_t phyNum;       // 11: an expander PHY (the handle-and-PHY form)
    std::uint8_t form;         // 12: which page address form a reader builds
    std::uint8_t reserved13[7];
};
#pragma pack(pop)
static_assert(sizeof(HX_DEVICE_ADDRESS) == 20, "device address size");
static_assert(offsetof(HX_DEVICE_ADDRESS, bus) == 4, "bus");
static_assert(offsetof(HX_DEVICE_ADDRESS, targetId) == 5, "targetId");
static_assert(offsetof(HX_DEVICE_ADDRESS, devHandle) == 7, "devHandle");
static_assert(offsetof(HX_DEVICE_ADDRESS, physDiskNum) == 10, "physDiskNum");
static_assert(offsetof(HX_DEVICE_ADDRESS, phyNum) == 11, "phyNum");
static_assert(offsetof(HX_DEVICE_ADDRESS, form) == 12, "form");

// Page address forms of the device page readers.
constexpr std::uint8_t HX_PAGE_FORM_GET_NEXT_HANDLE = 0; // the next handle above devHandle
constexpr std::uint8_t HX_PAGE_FORM_HANDLE = 2;          // 0x20000000 + devHandle
constexpr std::uint32_t HX_DEVICE_PAGE0_BYTES = 56;
// The handle a get-next walk starts from, and the most pages one walks.
constexpr std::uint16_t HX_FIRST_HANDLE = 0xFFFF;
constexpr std::uint32_t HX_MAX_WALKED_DEVICES = 256;

// SAS device page 0 fields (page offsets).
constexpr std::size_t HX_SAS_DEV0_SLOT = 8;
constexpr std::size_t HX_SAS_DEV0_ENCLOSURE_HANDLE = 10;
constexpr std::size_t HX_SAS_DEV0_SAS_ADDRESS = 12;
constexpr std::size_t HX_SAS_DEV0_PARENT_HANDLE = 20;
constexpr std::size_t HX_SAS_DEV0_PHY_NUM = 22;
constexpr std::size_t HX_SAS_DEV0_DEV_HANDLE = 24;
constexpr std::size_t HX_SAS_DEV0_ATTACHED_PHY = 26;
constexpr std::size_t HX_SAS_DEV0_DEVICE_INFO = 28;
constexpr std::size_t HX_SAS_DEV0_FLAGS = 32;
constexpr std::size_t HX_SAS_DEV0_PHYSICAL_PORT = 34;
constexpr std::size_t HX_SAS_DEV0_DEVICE_NAME = 36;
constexpr std::size_t HX_SAS_DEV0_PORT_GROUPS = 44;
constexpr std::size_t HX_SAS_DEV0_CONNECTOR_NAME = 48;

// PCIe device page 0 fields (page offsets).
constexpr std::size_t HX_PCIE_DEV0_SLOT = 8;
constexpr std::size_t HX_PCIE_DEV0_ENCLOSURE_HANDLE = 10;
constexpr std::size_t HX_PCIE_DEV0_WWID = 12;
constexpr std::size_t HX_PCIE_DEV0_PARENT_HANDLE = 20;
constexpr std::size_t HX_PCIE_DEV0_PORT_NUM = 22;
constexpr std::size_t HX_PCIE_DEV0_ACCESS_STATUS = 23;
constexpr std::size_t HX_PCIE_DEV0_DEV_HANDLE = 24;
constexpr std::size_t HX_PCIE_DEV0_PHYSICAL_PORT = 26;
constexpr std::size_t HX_PCIE_DEV0_DEVICE_INFO = 28;
constexpr std::size_t HX_PCIE_DEV0_FLAGS = 32;
constexpr std::size_t HX_PCIE_DEV0_CONNECTOR_NAME = 44;

} // namespace quovarn::hadrix

namespace quovarn::hadrix::HX_FLAVOUR {

// The page of the device the address names, by its form (any other form
// sends page address 0); the result is GetConfigPage's.
std::uint32_t GetSASDevicePage0(const HX_DEVICE_ADDRESS* address, HXPage& page);
std::uint32_t GetPCIEDevicePage0(const HX_DEVICE_ADDRESS* address, HXPage& page);

// Reads the current copy of an extended page at a page address into `page`,
// cut to the length the IOC returned; the result is GetConfigPage's.
std::uint32_t HxReadExtendedPage(std::uint32_t ctrlId, std::uint8_t extType, std::uint8_t number,
                                 std::uint32_t pageAddress, std::uint32_t bytes, HXPage& page);

// Little-endian fields of a page; 0 for bytes the page does not hold.
std::uint64_t HxPageField(const HXPage& page, std::size_t offset, std::size_t width);

} // namespace quovarn::hadrix::HX_FLAVOUR

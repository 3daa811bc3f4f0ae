#pragma once
// The OS drive map of request 1/21: which "/dev/sd" node of the
// controller's SCSI host shows which of its drives, found by comparing the
// drives' device identification VPD page (0x83) asked through the
// controller with the nodes' own asked through the SCSI generic interface.

#include <cstddef>
#include <cstdint>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxDispatch.h"
#include "hadrix/os/HxOs.h"

namespace quovarn::hadrix {

constexpr std::size_t HX_DRIVE_MAP_ENTRIES = 300;

#pragma pack(push, 1)
struct HX_DRIVE_MAP_ENTRY {
    std::uint32_t deviceId;             // 0: the drive's device id
    std::uint32_t osDeviceNumber;       // 4: N of the node (0 sda, 26 sdaa)
    std::uint32_t channel;              // 8: of the node
    std::uint32_t target;               // 12: of the node
    char nodePath[HX_OS_NODE_PATH];     // 16: "/dev/sd<letters>", zero-padded
    std::uint8_t reserved32[4];         // 32
};

struct HX_DRIVE_MAP {
    std::uint32_t count;                // 0: entries filled
    HX_DRIVE_MAP_ENTRY entries[HX_DRIVE_MAP_ENTRIES];
};
#pragma pack(pop)
static_assert(sizeof(HX_DRIVE_MAP_ENTRY) == 36, "drive map entry size");
static_assert(offsetof(HX_DRIVE_MAP_ENTRY, osDeviceNumber) == 4, "osDeviceNumber");
static_assert(offsetof(HX_DRIVE_MAP_ENTRY, channel) == 8, "channel");
static_assert(offsetof(HX_DRIVE_MAP_ENTRY, target) == 12, "target");
static_assert(offsetof(HX_DRIVE_MAP_ENTRY, nodePath) == 16, "nodePath");
static_assert(sizeof(HX_DRIVE_MAP) == 10804, "drive map size");
static_assert(offsetof(HX_DRIVE_MAP, entries) == 4, "drive map entries");

// The VPD page 0x83 answer both sides are compared by.
constexpr std::uint32_t HX_VPD83_BYTES = 96;

} // namespace quovarn::hadrix

namespace quovarn::hadrix::HX_FLAVOUR {

// Installs the handler of 1/21.
void RegisterDriveMapHandlers(HXDispatchTable& table);

} // namespace quovarn::hadrix::HX_FLAVOUR

#pragma once
// The PCI identification at the start of the 2488-byte controller
// information (DCMD 0x01010000); discovery reads only these words.

#include <cstddef>
#include <cstdint>

namespace cvfwire {

#pragma pack(push, 1)
struct CtrlInfoPciIdentity {
    uint16_t vendorId;        // 0
    uint16_t deviceId;        // 2
    uint16_t subVendorId;     // 4
    uint16_t subDeviceId;     // 6
};
#pragma pack(pop)

constexpr std::size_t kCtrlInfoSize = 2488;
static_assert(sizeof(CtrlInfoPciIdentity) == 8, "controller PCI identity");
static_assert(offsetof(CtrlInfoPciIdentity, deviceId) == 2, "");
static_assert(offsetof(CtrlInfoPciIdentity, subVendorId) == 4, "");
static_assert(offsetof(CtrlInfoPciIdentity, subDeviceId) == 6, "");

} // namespace cvfwire

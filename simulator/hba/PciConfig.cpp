/*
 * Lays out a PCI function's configuration space from its PciFunction description: the identity
 * fields, the part that differs between endpoint and root port, then the capabilities. These form
 * a chain a reader follows from the header's pointer, 0x40 to 0x50 to 0x68, where a next offset of
 * 0 ends it. Moving or adding a capability means changing the link before it too.
 */
#include "simulator/hba/PciConfig.h"

#include "simulator/record/Record.h"

namespace quovarn::sim {

std::vector<uint8_t> pciConfigSpace(const PciFunction& f)
{
    using H = pci::Header;
    Record r(pci::kConfigSize);
    r.u16(offsetof(H, vendorId), f.vendorId);
    r.u16(offsetof(H, deviceId), f.deviceId);
    r.u16(offsetof(H, command), 0x0006); // memory space, bus master
    // This bit tells readers that the capability pointer is valid; without it they would not
    // follow the chain.
    r.u16(offsetof(H, status), pci::kStatusCapabilityList);
    r.u8(offsetof(H, revision), f.revision);
    // Stored lowest byte first: class code 0x010700 becomes 00 07 01 at 0x09-0x0B.
    r.u8(offsetof(H, classCode), f.classCode & 0xFF);
    r.u8(offsetof(H, classCode) + 1, (f.classCode >> 8) & 0xFF);
    r.u8(offsetof(H, classCode) + 2, (f.classCode >> 16) & 0xFF);
    r.u8(offsetof(H, headerType), f.rootPort ? 1 : 0);
    // The bus numbers share their offsets with an endpoint's BARs, so only one form is written. An
    // equal secondary and subordinate bus means no further bus lies behind the port.
    if (f.rootPort) {
        r.u8(pci::kPrimaryBus, f.address.bus);
        r.u8(pci::kSecondaryBus, f.secondaryBus);
        r.u8(pci::kSubordinateBus, f.secondaryBus);
    } else {
        r.u16(offsetof(H, subsystemVendorId), f.subsystemVendorId);
        r.u16(offsetof(H, subsystemId), f.subsystemId);
    }
    r.u8(offsetof(H, capabilities), pci::kPowerManagementAt);
    r.u8(offsetof(H, interruptLine), f.interruptLine);
    r.u8(offsetof(H, interruptPin), 1);

    r.u8(pci::kPowerManagementAt + offsetof(pci::PowerManagement, id), pci::kCapPowerManagement);
    r.u8(pci::kPowerManagementAt + offsetof(pci::PowerManagement, next), pci::kMsixAt);
    r.u16(pci::kPowerManagementAt + offsetof(pci::PowerManagement, capabilities), 0x0003);

    r.u8(pci::kMsixAt + offsetof(pci::Msix, id), pci::kCapMsix);
    r.u8(pci::kMsixAt + offsetof(pci::Msix, next), pci::kExpressAt);
    r.u16(pci::kMsixAt + offsetof(pci::Msix, messageControl), 15); // 16 vectors

    const size_t e = pci::kExpressAt;
    r.u8(e + offsetof(pci::Express, id), pci::kCapExpress);
    r.u8(e + offsetof(pci::Express, next), 0);
    // Version 2 with type 4 for a root port gives 0x42, an endpoint 0x02.
    r.u16(e + offsetof(pci::Express, capabilities), 2 | ((f.rootPort ? 4 : 0) << 4));
    // Speed 3, width 8 and port 1 give 0x01000083. The cast keeps port numbers from 128 up from
    // shifting into the sign bit of an int.
    r.u32(e + offsetof(pci::Express, linkCapabilities),
          (f.link.maxSpeed & 0xFu) | ((f.link.maxWidth & 0x3Fu) << 4) | (static_cast<uint32_t>(f.portNumber) << 24));
    r.u16(e + offsetof(pci::Express, linkStatus), (f.link.speed & 0xFu) | ((f.link.width & 0x3Fu) << 4));
    return r.bytes();
}

} // namespace quovarn::sim

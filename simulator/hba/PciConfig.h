#pragma once
// The 256-byte PCI configuration space of a simulated PCI function, as its
// sysfs "config" file shows it: the standard header (endpoint or root port)
// and a capability list of power management, MSI-X and, at its end, PCI
// Express with the link's capabilities and status.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "simulator/machine/Machine.h"

namespace quovarn::sim {

namespace pci {

#pragma pack(push, 1)
// The header of an endpoint (type 0); a root port (type 1) keeps the
// first 16 bytes and puts its bus numbers at 0x18-0x1A.
struct Header {
    uint16_t vendorId;
    uint16_t deviceId;
    uint16_t command;
    uint16_t status;
    uint8_t revision;
    uint8_t classCode[3]; // programming interface, subclass, class
    uint8_t cacheLineSize;
    uint8_t latencyTimer;
    uint8_t headerType;
    uint8_t bist;
    uint32_t bar[6];
    uint32_t cardbusCis;
    uint16_t subsystemVendorId;
    uint16_t subsystemId;
    uint32_t romBase;
    uint8_t capabilities; // offset of the first capability
    uint8_t reserved35[7];
    uint8_t interruptLine;
    uint8_t interruptPin;
    uint8_t minGrant;
    uint8_t maxLatency;
};

struct PowerManagement {
    uint8_t id;
    uint8_t next;
    uint16_t capabilities;
    uint16_t controlStatus;
    uint8_t bridgeSupport;
    uint8_t data;
};

struct Msix {
    uint8_t id;
    uint8_t next;
    uint16_t messageControl;
    uint32_t table;
    uint32_t pendingBits;
};

struct Express {
    uint8_t id;
    uint8_t next;
    uint16_t capabilities;       // version bits 0-3, device/port type bits 4-7
    uint32_t deviceCapabilities;
    uint16_t deviceControl;
    uint16_t deviceStatus;
    uint32_t linkCapabilities;   // maximum speed bits 0-3, maximum width bits 4-9, port number 24-31
    uint16_t linkControl;
    uint16_t linkStatus;         // speed bits 0-3, negotiated width bits 4-9
};
#pragma pack(pop)

static_assert(sizeof(Header) == 64, "configuration header");
static_assert(offsetof(Header, deviceId) == 0x02, "device id");
static_assert(offsetof(Header, status) == 0x06, "status");
static_assert(offsetof(Header, revision) == 0x08, "revision");
static_assert(offsetof(Header, classCode) == 0x09, "class code");
static_assert(offsetof(Header, headerType) == 0x0E, "header type");
static_assert(offsetof(Header, subsystemVendorId) == 0x2C, "subsystem vendor id");
static_assert(offsetof(Header, subsystemId) == 0x2E, "subsystem id");
static_assert(offsetof(Header, capabilities) == 0x34, "capability pointer");
static_assert(offsetof(Header, interruptLine) == 0x3C, "interrupt line");
static_assert(offsetof(Header, interruptPin) == 0x3D, "interrupt pin");
static_assert(sizeof(PowerManagement) == 8, "power management capability");
static_assert(sizeof(Msix) == 12, "MSI-X capability");
static_assert(sizeof(Express) == 20, "PCI Express capability");
static_assert(offsetof(Express, linkCapabilities) == 0x0C, "link capabilities");
static_assert(offsetof(Express, linkStatus) == 0x12, "link status");

constexpr size_t kConfigSize = 256;
constexpr size_t kPrimaryBus = 0x18; // root port bus numbers
constexpr size_t kSecondaryBus = 0x19;
constexpr size_t kSubordinateBus = 0x1A;
constexpr uint16_t kStatusCapabilityList = 0x0010;
enum : uint8_t {
    kCapPowerManagement = 0x01,
    kCapExpress = 0x10,
    kCapMsix = 0x11,
};
constexpr uint8_t kPowerManagementAt = 0x40;
constexpr uint8_t kMsixAt = 0x50;
constexpr uint8_t kExpressAt = 0x68;

} // namespace pci

// A PCI Express link: speed codes 1 = 2.5, 2 = 5, 3 = 8, 4 = 16 GT/s.
struct PcieLink {
    uint8_t maxSpeed = 3;
    uint8_t maxWidth = 8;
    uint8_t speed = 3;
    uint8_t width = 8;
};

// One PCI function as its configuration space describes it.
struct PciFunction {
    PciAddress address;
    uint16_t vendorId = 0;
    uint16_t deviceId = 0;
    uint16_t subsystemVendorId = 0;
    uint16_t subsystemId = 0;
    uint8_t revision = 0;
    uint32_t classCode = 0;
    uint8_t interruptLine = 0;
    PcieLink link;
    bool rootPort = false;      // a type 1 header leading to secondaryBus
    uint8_t secondaryBus = 0;
    uint8_t portNumber = 0;     // a root port's number in its link capabilities
};

std::vector<uint8_t> pciConfigSpace(const PciFunction& f);

} // namespace quovarn::sim

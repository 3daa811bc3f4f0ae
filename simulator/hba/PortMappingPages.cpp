// Configuration pages of an HBA's model that only its page dump reads: SAS
// port page 0 for every port of the PHYs that reach a device, SAS device
// page 1 for every described device, and driver mapping page 0 for every
// entry of the description's "driverMapping" (the firmware's persistent
// device mapping, whose entry count log page 0 holds at byte 8).

#include <map>
#include <stdexcept>

#include "simulator/hba/ConfigPages.h"
#include "simulator/hba/HbaModel.h"
#include "simulator/hba/MpiDevicePages.h"
#include "simulator/hba/MpiPages.h"
#include "simulator/record/FieldTable.h"
#include "simulator/record/Record.h"

namespace quovarn::sim {
namespace {

using namespace mpi;

// Gathers what the PHYs of one port have in common while portPages() walks them; width counts the
// PHYs.
struct Port {
    uint8_t width = 0;
    uint64_t sasAddress = 0;
    uint32_t deviceInfo = 0;
};

void portPages(Hba& h)
{
    std::map<uint8_t, Port> ports;
    for (const SasPhy& p : h.sasPhys) {
        // A PHY counts only when it has an attached handle, a link rate of at least 0x08 and a
        // device known under that handle. The handle is tested before it is dereferenced.
        const SasDevice* d = p.attached && p.linkRate() >= 0x08 ? h.findSasDevice(*p.attached) : nullptr;
        if (d == nullptr)
            continue;
        // The first PHY of a port creates its zeroed entry, so a port without a counted PHY gets
        // no page. Four PHYs on port 0 end with width 4; the address and device info are those of
        // the last one.
        Port& port = ports[p.port];
        ++port.width;
        port.sasAddress = d->sasAddress;
        port.deviceInfo = d->deviceInfo;
    }
    for (const auto& [number, port] : ports) {
        Record r(sizeof(SasPortPage0));
        r.u8(offsetof(SasPortPage0, portNumber), number);
        r.u8(offsetof(SasPortPage0, physicalPort), number);
        r.u8(offsetof(SasPortPage0, portWidth), port.width);
        r.u8(offsetof(SasPortPage0, physicalPortWidth), port.width);
        r.u64(offsetof(SasPortPage0, sasAddress), port.sasAddress);
        // The page takes only the low 16 bits of the device info: 0x00010401 is written as 0x0401.
        r.u16(offsetof(SasPortPage0, deviceInfo), port.deviceInfo & 0xFFFF);
        h.configPages.push_back(
            makeModelPage(kPageTypeExtended, kExtSasPort, 0, kAddressFormPort | number, 0, r.bytes()));
    }
}

// Each page is addressed by the device's handle, so handles must be distinct for every device to
// be found.
void device1Pages(Hba& h)
{
    for (const SasDevice& d : h.sasDevices) {
        Record r(sizeof(SasDevicePage1));
        r.u64(offsetof(SasDevicePage1, sasAddress), d.sasAddress);
        r.u16(offsetof(SasDevicePage1, devHandle), d.handle);
        // A SATA device's first register FIS: a device signature.
        if ((d.deviceInfo & 0x80) != 0) {
            // 0x34 is the FIS type of a device-to-host register FIS.
            r.u8(offsetof(SasDevicePage1, initialRegDeviceFis), 0x34);
            r.u8(offsetof(SasDevicePage1, initialRegDeviceFis) + 4, 0x01);
        }
        h.configPages.push_back(
            makeModelPage(kPageTypeExtended, kExtSasDevice, 1, kAddressFormHandle | d.handle, 0, r.bytes()));
    }
}

void mappingPages(Hba& h)
{
    // The list is optional: a description without it gets no mapping pages.
    auto it = h.fields.find("driverMapping");
    if (it == h.fields.end())
        return;
    // The limit keeps every position within 16 bits, as the default device index below needs.
    if (!it->is_array() || it->size() > 0xFFFF)
        throw DescriptionError("driverMapping", "must be a list of at most 65535 entries");
    uint32_t index = 0;
    for (const Json& e : *it) {
        if (!e.is_object())
            throw std::invalid_argument("a driverMapping entry must be an object");
        // Unknown members are refused so that a misspelled name fails instead of silently leaving
        // its default in place.
        for (auto m = e.begin(); m != e.end(); ++m)
            if (m.key() != "physicalIdentifier" && m.key() != "mappingInformation" && m.key() != "deviceIndex" &&
                m.key() != "physicalBitsMapping")
                throw std::invalid_argument("unknown driverMapping member " + m.key());
        Record r(sizeof(DriverMappingPage0));
        r.u64(offsetof(DriverMappingPage0, physicalIdentifier), descriptionNumber(e, "physicalIdentifier", 0));
        r.u16(offsetof(DriverMappingPage0, mappingInformation), descriptionNumber(e, "mappingInformation", 0));
        // The default is the entry's position: the third entry without a deviceIndex gets 2.
        r.u16(offsetof(DriverMappingPage0, deviceIndex), descriptionNumber(e, "deviceIndex", index));
        r.u32(offsetof(DriverMappingPage0, physicalBitsMapping), descriptionNumber(e, "physicalBitsMapping", 0));
        // The page address follows the position in the list, not deviceIndex: a first entry with
        // deviceIndex 9 is still read as entry 0.
        h.configPages.push_back(makeModelPage(kPageTypeExtended, kExtDriverMapping, 0,
                                              kAddressFormMappingEntry + index, 0, r.bytes()));
        ++index;
    }
}

} // namespace

// Appends to h.configPages, so it must run once per HBA, after its PHYs, devices and description
// fields are filled in.
void buildPortAndMappingPages(Hba& h)
{
    portPages(h);
    device1Pages(h);
    mappingPages(h);
}

// Counts the same list mappingPages() turns into pages, so the count and the pages agree. A
// missing list, or a value that is no list, counts as 0 here rather than throwing.
size_t driverMappingEntries(const Hba& h)
{
    auto it = h.fields.find("driverMapping");
    return it != h.fields.end() && it->is_array() ? it->size() : 0;
}

} // namespace quovarn::sim

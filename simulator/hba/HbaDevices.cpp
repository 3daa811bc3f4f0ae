// The devices behind a simulated HBA: what the description says of them
// beyond their device pages, the enclosure, expander and PCIe device 2
// pages built from it, and the lookups the SCSI IO function and the host's
// disk nodes use.

#include "simulator/hba/HbaDevices.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "simulator/Simulator.h"
#include "simulator/hba/HbaModel.h"
#include "simulator/hba/MpiDevicePages.h"
#include "simulator/hba/MpiPages.h"
#include "simulator/record/FieldTable.h"
#include "simulator/record/Record.h"
#include "simulator/scsi/ScsiTarget.h"

namespace quovarn::sim {
namespace {

using namespace mpi;

constexpr uint32_t kEndDevice = 1;
constexpr uint32_t kSataDevice = 0x80;
constexpr uint32_t kSepDevice = 0x4000;
constexpr uint64_t kDefaultBlocks = 1953525168; // a 1 TB disk of 512-byte blocks
constexpr uint32_t kHbaInitiatorInfo = 0x71;    // what an expander PHY sees of the HBA

template <typename T>
bool takeBoundedNumber(Json& j, const char* key, T& out, uint64_t max, const std::string& what)
{
    auto it = j.find(key);
    if (it == j.end())
        return false;
    const uint64_t v = readingAt(joinPath(what, key), [&it] { return numberFrom(*it); });
    if (v > max)
        throw DescriptionError(joinPath(what, key), "is out of range");
    out = static_cast<T>(v);
    j.erase(it);
    return true;
}

bool takeFlag(Json& j, const char* key, bool& out, const std::string& what)
{
    auto it = j.find(key);
    if (it == j.end())
        return false;
    out = readingAt(joinPath(what, key), [&it] { return numberFrom(*it); }) != 0;
    j.erase(it);
    return true;
}

ScsiIoFault scsiFaultFrom(const Json& source, const std::string& what)
{
    ScsiIoFault f;
    f.source = source;
    if (!source.is_object())
        throw DescriptionError(what, "must be an object");
    Json r = source;
    takeBoundedNumber(r, "cdb", f.cdb.emplace(), 0xFF, what) || (f.cdb.reset(), false);
    takeBoundedNumber(r, "page", f.page.emplace(), 0xFF, what) || (f.page.reset(), false);
    takeBoundedNumber(r, "lun", f.lun.emplace(), 0xFF, what) || (f.lun.reset(), false);
    takeBoundedNumber(r, "mode", f.mode.emplace(), 0x1F, what) || (f.mode.reset(), false);
    takeBoundedNumber(r, "iocStatus", f.iocStatus.emplace(), 0xFFFF, what) || (f.iocStatus.reset(), false);
    takeBoundedNumber(r, "sasStatus", f.sasStatus.emplace(), 0xFF, what) || (f.sasStatus.reset(), false);
    takeBoundedNumber(r, "transferCount", f.transferCount.emplace(), 0xFFFFFFFF, what) || (f.transferCount.reset(), false);
    takeFlag(r, "autosense", f.autosense, what);
    takeFlag(r, "gone", f.gone, what);
    // A sense given by key, code and qualifier, in either format.
    uint8_t key = 0, asc = 0, ascq = 0;
    const bool hasKey = takeBoundedNumber(r, "senseKey", key, 0x0F, what);
    takeBoundedNumber(r, "asc", asc, 0xFF, what);
    takeBoundedNumber(r, "ascq", ascq, 0xFF, what);
    std::string format = "fixed";
    if (auto it = r.find("senseFormat"); it != r.end()) {
        if (!it->is_string() || (it->get<std::string>() != "fixed" && it->get<std::string>() != "descriptor"))
            throw DescriptionError(what + ".senseFormat", "must be fixed or descriptor");
        format = it->get<std::string>();
        r.erase(it);
    }
    f.effects = faultFromJson(r);
    if (hasKey) {
        if (format == "fixed") {
            f.effects.sense = fixedSense(key, asc, ascq);
        } else {
            f.effects.sense = {0x72, key, asc, ascq, 0, 0, 0, 0};
        }
        if (!f.effects.scsiStatus)
            f.effects.scsiStatus = 0x02;
    }
    return f;
}

void takeDrive(Json& entry, EndDevice& d, const std::string& what)
{
    auto it = entry.find("drive");
    if (it == entry.end())
        return;
    Json j = std::move(*it);
    entry.erase(it);
    if (!j.is_object())
        throw DescriptionError(what + ".drive", "must be an object");
    const std::string w = what + ".drive";
    d.described = true;
    const bool lunsGiven = takeBoundedNumber(j, "luns", d.luns, 255, w);
    if (d.luns == 0)
        throw DescriptionError(w + ".luns", "must be 1 or more");
    takeFlag(j, "refusesInquiry", d.refusesInquiry, w);
    takeBoundedNumber(j, "rotationRate", d.rotationRate, 0xFFFF, w);
    takeBoundedNumber(j, "formFactor", d.formFactor, 0x0F, w);
    uint16_t caps = 0;
    if (takeBoundedNumber(j, "sataCapabilities", caps, 0xFFFF, w))
        d.sataCapabilities = caps;
    if (auto it = j.find("lunBlocks"); it != j.end()) {
        if (!it->is_array())
            throw DescriptionError(w + ".lunBlocks", "must be a list");
        for (size_t i = 0; i < it->size(); ++i)
            d.lunBlocks.push_back(readingAt(w + ".lunBlocks" + itemKey(i), [&] { return numberFrom((*it)[i]); }));
        j.erase(it);
        if (!lunsGiven && !d.lunBlocks.empty())
            d.luns = static_cast<uint8_t>(std::min<size_t>(d.lunBlocks.size(), 255));
    }
    if (auto it = j.find("hwMaxLinkRate"); it != j.end()) {
        const Json list = it->is_array() ? *it : Json::array({*it});
        for (const Json& n : list) {
            const uint64_t v = readingAt(w + ".hwMaxLinkRate", [&n] { return numberFrom(n); });
            if (v > 0x0F)
                throw DescriptionError(w + ".hwMaxLinkRate", "is a link rate of 4 bits");
            d.hwMaxLinkRates.push_back(static_cast<uint8_t>(v));
        }
        if (d.hwMaxLinkRates.size() > 2)
            throw DescriptionError(w + ".hwMaxLinkRate", "names at most two ports");
        j.erase(it);
    }
    if (auto it = j.find("lunTypes"); it != j.end()) {
        if (!it->is_array() || it->empty() || it->size() > 255)
            throw DescriptionError(w + ".lunTypes", "must be a list of 1 to 255 device types");
        for (const Json& n : *it) {
            const uint64_t v = readingAt(w + ".lunTypes", [&n] { return numberFrom(n); });
            if (v > 0x1F)
                throw DescriptionError(w + ".lunTypes", "are peripheral device types (0-31)");
            d.lunTypes.push_back(static_cast<uint8_t>(v));
        }
        j.erase(it);
        if (!lunsGiven)
            d.luns = static_cast<uint8_t>(d.lunTypes.size());
    }
    if (auto it = j.find("vpdPages"); it != j.end()) {
        if (!it->is_array() || it->size() > 60)
            throw DescriptionError(w + ".vpdPages", "must be a list of at most 60 page codes");
        std::vector<uint8_t> pages;
        for (const Json& n : *it) {
            const uint64_t v = readingAt(w + ".vpdPages", [&n] { return numberFrom(n); });
            if (v > 0xFF)
                throw DescriptionError(w + ".vpdPages", "are page codes (0-255)");
            pages.push_back(static_cast<uint8_t>(v));
        }
        d.vpdPages = std::move(pages);
        j.erase(it);
    }
    if (auto it = j.find("nameString"); it != j.end()) {
        if (!it->is_string() || it->get<std::string>().size() > 200)
            throw DescriptionError(w + ".nameString", "must be a text of at most 200 characters");
        d.nameString = it->get<std::string>();
        j.erase(it);
    }
    if (auto it = j.find("boardVersion"); it != j.end()) {
        if (!it->is_string())
            throw DescriptionError(w + ".boardVersion", "must be hex");
        d.boardVersion = readingAt(w + ".boardVersion", [&it] { return bytesFromHex(it->get<std::string>()); });
        if (d.boardVersion.size() > 64)
            throw DescriptionError(w + ".boardVersion", "holds at most 64 bytes");
        j.erase(it);
    }
    for (const char* key : {"mbr", "gpt", "sectors"})
        if (auto p = j.find(key); p != j.end()) {
            d.partitions[key] = std::move(*p);
            j.erase(p);
        }
    if (auto f = j.find("faults"); f != j.end()) {
        if (!f->is_array())
            throw DescriptionError(w + ".faults", "must be a list");
        for (size_t i = 0; i < f->size(); ++i)
            d.faults.push_back(scsiFaultFrom((*f)[i], w + ".faults[" + std::to_string(i) + "]"));
        j.erase(f);
    }
    d.typeGiven = j.contains("deviceType");
    try {
        d.drive = driveFromJson(std::move(j));
    } catch (...) {
        rethrowBelow(w);
    }
    // The disk's first sectors are built when a read asks for them: what
    // they are built from is checked here, with its key.
    if (!d.partitions.empty())
        readingAt(w, [&d] { diskImage(d.partitions, d.drive.rawBlocks); });
}

Expander expanderFrom(const Json& source, const std::string& what)
{
    Expander e;
    Json j = source;
    if (!j.is_object())
        throw DescriptionError(what, "must be an object");
    takeBoundedNumber(j, "phys", e.phys, 0xFF, what);
    Json attached = Json::array();
    if (auto it = j.find("attached"); it != j.end()) {
        attached = std::move(*it);
        j.erase(it);
    }
    if (auto it = j.find("phyErrors"); it != j.end()) {
        if (!it->is_object())
            throw DescriptionError(what + ".phyErrors", "must be an object");
        e.phyErrors = std::move(*it);
        j.erase(it);
    }
    if (auto it = j.find("faults"); it != j.end()) {
        if (!it->is_array())
            throw DescriptionError(what + ".faults", "must be a list");
        for (size_t i = 0; i < it->size(); ++i)
            e.faults.push_back(smpFaultFrom((*it)[i], what + ".faults[" + std::to_string(i) + "]"));
        j.erase(it);
    }
    if (!j.empty())
        throw DescriptionError(what, std::string("unknown member ") + j.begin().key());
    if (!attached.is_array())
        throw DescriptionError(what + ".attached", "must be a list");
    e.phyList.assign(e.phys, ExpanderPhy{});
    for (size_t i = 0; i < attached.size(); ++i) {
        const std::string w = what + ".attached[" + std::to_string(i) + "]";
        Json a = attached[i];
        if (!a.is_object())
            throw DescriptionError(w, "must be an object");
        uint8_t phy = 0;
        if (!takeBoundedNumber(a, "phy", phy, 0xFF, w))
            throw DescriptionError(w, "phy is missing");
        if (phy >= e.phys)
            throw DescriptionError(w, std::string("PHY ") + std::to_string(phy) + " beyond the expander's PHYs");
        ExpanderPhy& p = e.phyList[phy];
        uint64_t address = 0;
        if (!takeBoundedNumber(a, "sasAddress", address, UINT64_MAX, w))
            throw DescriptionError(w, "sasAddress is missing");
        p.attached = address;
        takeBoundedNumber(a, "attachedPhy", p.attachedPhy, 0xFF, w);
        takeBoundedNumber(a, "negotiatedLinkRate", p.negotiatedLinkRate, 0xFF, w);
        if (!a.empty())
            throw DescriptionError(w, std::string("unknown member ") + a.begin().key());
    }
    return e;
}

Json expanderJson(const Expander& e)
{
    Json attached = Json::array();
    for (size_t i = 0; i < e.phyList.size(); ++i) {
        const ExpanderPhy& p = e.phyList[i];
        if (p.attached)
            attached.push_back({{"phy", i},
                                {"sasAddress", hexNumber(*p.attached, 16)},
                                {"attachedPhy", p.attachedPhy},
                                {"negotiatedLinkRate", hexNumber(p.negotiatedLinkRate, 2)}});
    }
    Json j = {{"phys", e.phys}, {"attached", attached}};
    if (!e.phyErrors.empty())
        j["phyErrors"] = e.phyErrors;
    if (!e.faults.empty()) {
        Json f = Json::array();
        for (const SmpFault& x : e.faults)
            f.push_back(x.source);
        j["faults"] = std::move(f);
    }
    return j;
}

// Named fields of the pages built here, for the description's "fields".
#define QV_FIELD(layout, name, member) \
    {name, offsetof(layout, member), sizeof(layout::member), 0, 0, FieldKind::Uint}

const FieldDef kEnclosureFields[] = {
    QV_FIELD(SasEnclosurePage0, "EnclosureLogicalID", enclosureLogicalId),
    QV_FIELD(SasEnclosurePage0, "Flags", flags),
    QV_FIELD(SasEnclosurePage0, "NumSlots", numSlots),
    QV_FIELD(SasEnclosurePage0, "StartSlot", startSlot),
    QV_FIELD(SasEnclosurePage0, "ChassisSlot", chassisSlot),
    QV_FIELD(SasEnclosurePage0, "EnclosureLevel", enclosureLevel),
    QV_FIELD(SasEnclosurePage0, "SEPDevHandle", sepDevHandle),
    QV_FIELD(SasEnclosurePage0, "OEMRD", oemRd),
};

const FieldDef kPcieDevice2Fields[] = {
    QV_FIELD(PcieDevicePage2, "ControllerResetTO", controllerResetTo),
    QV_FIELD(PcieDevicePage2, "MaximumDataTransferSize", maximumDataTransferSize),
    QV_FIELD(PcieDevicePage2, "Capabilities", capabilities),
    QV_FIELD(PcieDevicePage2, "NOIOB", noiob),
    QV_FIELD(PcieDevicePage2, "ShutdownLatency", shutdownLatency),
    QV_FIELD(PcieDevicePage2, "VendorID", vendorId),
    QV_FIELD(PcieDevicePage2, "DeviceID", deviceId),
    QV_FIELD(PcieDevicePage2, "SubsystemVendorID", subsystemVendorId),
    QV_FIELD(PcieDevicePage2, "SubsystemID", subsystemId),
    QV_FIELD(PcieDevicePage2, "RevisionID", revisionId),
};
#undef QV_FIELD
#define QV_COUNT(table) (sizeof table / sizeof(FieldDef))

// The drive model's defaults for what the description left out: its
// identity from the device's kind and address, a disk's size.
void completeDrive(EndDevice& e, uint64_t address, uint32_t deviceInfo, bool pcie)
{
    Drive& d = e.drive;
    const bool sep = !pcie && (deviceInfo & kSepDevice) != 0;
    const bool sata = !pcie && (deviceInfo & kSataDevice) != 0;
    if (!e.typeGiven && sep)
        d.deviceType = 0x0D;
    if (!e.described || d.interface == "SAS")
        d.interface = pcie ? "NVMe" : sata ? "SATA" : "SAS";
    if (d.sasAddress[0] == 0)
        d.sasAddress[0] = address;
    if (!e.described) {
        d.vendor = sata ? "ATA" : pcie ? "NVMe" : "QVNSIM";
        d.product = sep ? "SimBay SEP" : sata ? "SIMSATA SSD" : pcie ? "SIMNVME SSD" : "SIMSAS HDD";
        d.media = sata || pcie ? "SSD" : "HDD";
    }
    if (d.serial.empty()) {
        char s[24];
        std::snprintf(s, sizeof s, "SIM%08llX", static_cast<unsigned long long>(address & 0xFFFFFFFFull));
        d.serial = s;
    }
    if (d.rawBlocks == 0 && (d.deviceType == 0 || d.deviceType == 0x14))
        d.rawBlocks = kDefaultBlocks;
}

// The device whose model answers for a path: the entry it is another
// path of (sameDeviceAs), else its own; positions in sasDevices.
size_t modelPosition(const Hba& h, size_t own)
{
    const SasDevice& d = h.sasDevices[own];
    if (!d.end.sameDeviceAs)
        return own;
    for (size_t i = 0; i < h.sasDevices.size(); ++i) {
        const SasDevice& o = h.sasDevices[i];
        if (o.sasAddress == *d.end.sameDeviceAs && !o.end.sameDeviceAs && o.handle != d.handle)
            return i;
    }
    return own;
}

EndDevice* modelOf(Hba& h, EndDevice& own, uint16_t handle)
{
    for (size_t i = 0; i < h.sasDevices.size(); ++i)
        if (&h.sasDevices[i].end == &own && h.sasDevices[i].handle == handle)
            return &h.sasDevices[modelPosition(h, i)].end;
    return &own;
}

int64_t monotonicNs(Simulator& sim)
{
    struct timespec ts {};
    sim.monotonic(&ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

uint16_t sepHandleOf(const Hba& h, const HbaEnclosure& e)
{
    if (auto it = e.fields.find("SEPDevHandle"); it != e.fields.end())
        return static_cast<uint16_t>(numberFrom(*it));
    if (!e.sep)
        return 0;
    for (const SasDevice& d : h.sasDevices)
        if (d.sasAddress == *e.sep && d.end.present)
            return d.handle;
    return 0;
}

void removePages(Hba& h, uint8_t extType, uint16_t handle)
{
    h.configPages.erase(std::remove_if(h.configPages.begin(), h.configPages.end(),
                                       [&](const ConfigPage& p) {
                                           return p.type == kPageTypeExtended && p.extType == extType &&
                                                  (p.address & 0xFFFF) == handle;
                                       }),
                        h.configPages.end());
}

ConfigPage* findPage(Hba& h, uint8_t extType, uint8_t number, uint32_t address)
{
    return h.configPages.find(kPageTypeExtended, extType, number, address);
}

// A device behind an expander PHY: its parent, PHY and port in its page 0,
// where the description did not name them.
void patchParent(Hba& h, const SasDevice& expander, size_t phy, const ExpanderPhy& link, uint8_t port)
{
    for (SasDevice& d : h.sasDevices) {
        if (!link.attached || d.sasAddress != *link.attached)
            continue;
        ConfigPage* p = findPage(h, kExtSasDevice, 0, kAddressFormHandle | d.handle);
        if (p == nullptr)
            continue;
        for (std::vector<uint8_t>* copy : {&p->current, &p->defaults, &p->nvram}) {
            Record r;
            r.bytes() = std::move(*copy);
            if (!d.fields.contains("ParentDevHandle"))
                r.u16(offsetof(SasDevicePage0, parentDevHandle), expander.handle);
            if (!d.fields.contains("PhyNum"))
                r.u8(offsetof(SasDevicePage0, phyNum), phy);
            if (!d.fields.contains("AttachedPhyIdentifier"))
                r.u8(offsetof(SasDevicePage0, attachedPhyIdentifier), link.attachedPhy);
            if (!d.fields.contains("PhysicalPort"))
                r.u8(offsetof(SasDevicePage0, physicalPort), port);
            *copy = std::move(r.bytes());
        }
    }
}

uint8_t portOf(const Hba& h, uint64_t address)
{
    for (const SasPhy& p : h.sasPhys)
        if (p.attached && *p.attached == address)
            return p.port;
    return 0xFF;
}

void expanderPages(Hba& h, const SasDevice& d)
{
    const Expander& e = *d.expander;
    uint16_t parent = 0;
    uint8_t port = portOf(h, d.sasAddress);
    if (port != 0xFF) {
        parent = kControllerDevHandle;
    } else {
        // Cascaded: the expander that names it, and that one's port.
        for (const SasDevice& up : h.sasDevices)
            if (up.expander)
                for (const ExpanderPhy& p : up.expander->phyList)
                    if (p.attached && *p.attached == d.sasAddress) {
                        parent = up.handle;
                        port = portOf(h, up.sasAddress);
                    }
    }
    if (port == 0xFF)
        port = 0;
    Record p0(sizeof(SasExpanderPage0));
    p0.u8(offsetof(SasExpanderPage0, physicalPort), port);
    p0.u16(offsetof(SasExpanderPage0, enclosureHandle), descriptionNumber(d.fields, "EnclosureHandle", 0));
    p0.u64(offsetof(SasExpanderPage0, sasAddress), d.sasAddress);
    p0.u16(offsetof(SasExpanderPage0, devHandle), d.handle);
    p0.u16(offsetof(SasExpanderPage0, parentDevHandle), parent);
    p0.u8(offsetof(SasExpanderPage0, numPhys), e.phys);
    p0.u8(offsetof(SasExpanderPage0, sasLevel), 2);
    h.configPages.push_back(
        makeModelPage(kPageTypeExtended, kExtSasExpander, 0, kAddressFormHandle | d.handle, 6, p0.bytes()));
    for (size_t i = 0; i < e.phyList.size(); ++i) {
        const ExpanderPhy& link = e.phyList[i];
        uint16_t attachedHandle = 0;
        uint32_t attachedInfo = 0;
        if (link.attached) {
            if (*link.attached == h.sasAddress) {
                attachedHandle = kControllerDevHandle;
                attachedInfo = kHbaInitiatorInfo;
            } else if (const SasDevice* a = h.findSasDevice(*link.attached); a != nullptr && a->end.present) {
                attachedHandle = a->handle;
                attachedInfo = a->deviceInfo;
            }
        }
        Record p1(sizeof(SasExpanderPage1));
        p1.u8(offsetof(SasExpanderPage1, physicalPort), port);
        p1.u8(offsetof(SasExpanderPage1, numPhys), e.phys);
        p1.u8(offsetof(SasExpanderPage1, phy), i);
        p1.u8(offsetof(SasExpanderPage1, programmedLinkRate), 0xB8);
        p1.u8(offsetof(SasExpanderPage1, hwLinkRate), 0xB8);
        p1.u16(offsetof(SasExpanderPage1, attachedDevHandle), attachedHandle);
        p1.u32(offsetof(SasExpanderPage1, attachedDeviceInfo), attachedInfo);
        p1.u16(offsetof(SasExpanderPage1, expanderDevHandle), d.handle);
        p1.u8(offsetof(SasExpanderPage1, negotiatedLinkRate), attachedHandle != 0 ? link.negotiatedLinkRate : 0);
        p1.u8(offsetof(SasExpanderPage1, phyIdentifier), i);
        p1.u8(offsetof(SasExpanderPage1, attachedPhyIdentifier), attachedHandle != 0 ? link.attachedPhy : 0);
        h.configPages.push_back(makeModelPage(kPageTypeExtended, kExtSasExpander, 1,
                                              kAddressFormHandlePhy | (static_cast<uint32_t>(i) << 16) | d.handle,
                                              2, p1.bytes()));
        if (attachedHandle > kControllerDevHandle)
            patchParent(h, d, i, link, port);
    }
}

void enclosurePage(Hba& h, const HbaEnclosure& e)
{
    Record r(sizeof(SasEnclosurePage0));
    r.u64(offsetof(SasEnclosurePage0, enclosureLogicalId), e.logicalId);
    r.u16(offsetof(SasEnclosurePage0, flags), e.flags);
    r.u16(offsetof(SasEnclosurePage0, enclosureHandle), e.handle);
    r.u16(offsetof(SasEnclosurePage0, numSlots), e.numSlots);
    r.u16(offsetof(SasEnclosurePage0, startSlot), e.startSlot);
    r.u8(offsetof(SasEnclosurePage0, chassisSlot), e.chassisSlot);
    r.u8(offsetof(SasEnclosurePage0, enclosureLevel), e.level);
    r.u16(offsetof(SasEnclosurePage0, sepDevHandle), sepHandleOf(h, e));
    r.u8(offsetof(SasEnclosurePage0, oemRd), e.oemRd);
    applyNamedFields(r, kEnclosureFields, QV_COUNT(kEnclosureFields), e.fields, "enclosures fields");
    h.configPages.push_back(
        makeModelPage(kPageTypeExtended, kExtSasEnclosure, 0, kAddressFormHandlePhy | e.handle, 4, r.bytes()));
}

void pcieDevice2Page(Hba& h, const PcieDevice& d)
{
    Record r(sizeof(PcieDevicePage2));
    r.u16(offsetof(PcieDevicePage2, devHandle), d.handle);
    r.u8(offsetof(PcieDevicePage2, controllerResetTo), 30);
    r.u32(offsetof(PcieDevicePage2, maximumDataTransferSize), 0x20000);
    r.u16(offsetof(PcieDevicePage2, shutdownLatency), 5);
    r.u16(offsetof(PcieDevicePage2, vendorId), 0x1E5C);
    r.u16(offsetof(PcieDevicePage2, deviceId), 0x0100);
    r.u16(offsetof(PcieDevicePage2, subsystemVendorId), 0x1E5C);
    r.u16(offsetof(PcieDevicePage2, subsystemId), 0x0001);
    r.u8(offsetof(PcieDevicePage2, revisionId), 1);
    applyNamedFields(r, kPcieDevice2Fields, QV_COUNT(kPcieDevice2Fields), d.end.page2, "pcieDevices page2");
    h.configPages.push_back(
        makeModelPage(kPageTypeExtended, kExtPcieDevice, 2, kAddressFormHandle | d.handle, 1, r.bytes()));
}

} // namespace

void takeEndDevice(Json& entry, EndDevice& d, std::optional<Expander>* expander, const std::string& what)
{
    // Shortcuts for the page fields every end device has.
    for (const auto& shortcut : {std::pair<const char*, const char*>{"enclosure", "EnclosureHandle"},
                                 std::pair<const char*, const char*>{"slot", "Slot"}}) {
        auto it = entry.find(shortcut.first);
        if (it == entry.end())
            continue;
        Json& fields = entry["fields"];
        if (fields.is_null())
            fields = Json::object();
        if (!fields.is_object())
            throw DescriptionError(what + ".fields", "must be an object");
        if (!fields.contains(shortcut.second))
            fields[shortcut.second] = *it;
        entry.erase(shortcut.first);
    }
    takeFlag(entry, "present", d.present, what);
    uint64_t same = 0;
    if (takeBoundedNumber(entry, "sameDeviceAs", same, UINT64_MAX, what))
        d.sameDeviceAs = same;
    if (auto it = entry.find("expander"); it != entry.end()) {
        if (expander == nullptr)
            throw DescriptionError(what, "a PCIe device has no expander PHYs");
        *expander = expanderFrom(*it, what + ".expander");
        entry.erase(it);
    }
    if (auto it = entry.find("page2"); it != entry.end()) {
        if (expander != nullptr)
            throw DescriptionError(what, "page2 is a PCIe device's");
        d.page2 = std::move(*it);
        if (!d.page2.is_object())
            throw DescriptionError(what + ".page2", "must be an object");
        entry.erase(it);
    }
    takeDrive(entry, d, what);
}

void endDeviceToJson(const EndDevice& d, const std::optional<Expander>* expander, Json& entry)
{
    if (!d.present)
        entry["present"] = false;
    if (d.sameDeviceAs)
        entry["sameDeviceAs"] = hexNumber(*d.sameDeviceAs, 16);
    if (expander != nullptr && *expander)
        entry["expander"] = expanderJson(**expander);
    if (!d.page2.empty())
        entry["page2"] = d.page2;
    if (!d.described)
        return;
    Json j = driveToJson(d.drive);
    j["luns"] = d.luns;
    if (d.refusesInquiry)
        j["refusesInquiry"] = true;
    if (d.rotationRate != 0)
        j["rotationRate"] = d.rotationRate;
    if (d.formFactor != 0)
        j["formFactor"] = d.formFactor;
    if (d.sataCapabilities)
        j["sataCapabilities"] = hexNumber(*d.sataCapabilities, 4);
    if (!d.lunBlocks.empty())
        j["lunBlocks"] = d.lunBlocks;
    if (!d.hwMaxLinkRates.empty())
        j["hwMaxLinkRate"] = d.hwMaxLinkRates;
    if (!d.lunTypes.empty())
        j["lunTypes"] = d.lunTypes;
    if (d.vpdPages)
        j["vpdPages"] = *d.vpdPages;
    if (!d.nameString.empty())
        j["nameString"] = d.nameString;
    if (!d.boardVersion.empty())
        j["boardVersion"] = hexOf(d.boardVersion.data(), d.boardVersion.size());
    if (!d.typeGiven)
        j.erase("deviceType");
    for (auto it = d.partitions.begin(); it != d.partitions.end(); ++it)
        j[it.key()] = it.value();
    if (!d.faults.empty()) {
        Json f = Json::array();
        for (const ScsiIoFault& x : d.faults)
            f.push_back(x.source);
        j["faults"] = std::move(f);
    }
    entry["drive"] = std::move(j);
}

void loadEnclosures(Hba& h, Json& members)
{
    auto it = members.find("enclosures");
    if (it == members.end())
        return;
    Json list = std::move(*it);
    members.erase(it);
    if (!list.is_array())
        throw DescriptionError("enclosures", "must be a list");
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string what = "enclosures[" + std::to_string(i) + "]";
        Json j = list[i];
        if (!j.is_object())
            throw DescriptionError(what, "must be an object");
        HbaEnclosure e;
        e.handle = static_cast<uint16_t>(i + 1);
        takeBoundedNumber(j, "handle", e.handle, 0xFFFE, what);
        if (e.handle == 0)
            throw DescriptionError(what, "handle 0 names no enclosure");
        takeBoundedNumber(j, "logicalId", e.logicalId, UINT64_MAX, what);
        uint64_t sep = 0;
        if (takeBoundedNumber(j, "sep", sep, UINT64_MAX, what))
            e.sep = sep;
        takeBoundedNumber(j, "flags", e.flags, 0xFFFF, what);
        uint8_t management = 0;
        if (takeBoundedNumber(j, "managementType", management, 0x0F, what))
            e.flags = static_cast<uint16_t>((e.flags & ~0x000Fu) | management);
        takeBoundedNumber(j, "numSlots", e.numSlots, 0xFFFF, what);
        takeBoundedNumber(j, "startSlot", e.startSlot, 0xFFFF, what);
        takeBoundedNumber(j, "chassisSlot", e.chassisSlot, 0xFF, what);
        takeBoundedNumber(j, "level", e.level, 0xFF, what);
        takeBoundedNumber(j, "oemRd", e.oemRd, 0xFF, what);
        if (auto st = j.find("slotStatus"); st != j.end()) {
            if (!st->is_object())
                throw DescriptionError(what + ".slotStatus", "must map slots to status values");
            for (auto s = st->begin(); s != st->end(); ++s) {
                const uint64_t slot = readingAt(what + ".slotStatus", [&s] { return numberFrom(Json(s.key())); });
                const uint64_t v = readingAt(what + ".slotStatus." + s.key(), [&s] { return numberFrom(s.value()); });
                if (slot > 0xFFFF || v > 0xFFFFFFFF)
                    throw std::invalid_argument(what + ".slotStatus: slot or status out of range");
                e.slotStatus[static_cast<uint16_t>(slot)] = static_cast<uint32_t>(v);
            }
            j.erase(st);
        }
        uint64_t stamp = 0;
        if (takeBoundedNumber(j, "timestampMs", stamp, 0xFFFFFFFFFFFFull, what))
            e.timestampMs = stamp;
        uint32_t seconds = 0;
        if (takeBoundedNumber(j, "collectingSeconds", seconds, 0xFFFFFFFF, what))
            e.collectingSeconds = seconds;
        if (auto f = j.find("ses"); f != j.end()) {
            if (!f->is_object())
                throw DescriptionError(what + ".ses", "must be an object");
            e.ses = std::move(*f);
            j.erase(f);
        }
        if (auto f = j.find("fields"); f != j.end()) {
            e.fields = std::move(*f);
            j.erase(f);
            Record scratch(sizeof(SasEnclosurePage0));
            applyNamedFields(scratch, kEnclosureFields, QV_COUNT(kEnclosureFields), e.fields, what + ".fields");
        }
        if (!j.empty())
            throw DescriptionError(what, std::string("unknown member ") + j.begin().key());
        for (const HbaEnclosure& o : h.enclosures)
            if (o.handle == e.handle)
                throw std::invalid_argument("two enclosures with handle " + std::to_string(e.handle));
        h.enclosures.push_back(std::move(e));
    }
}

Json enclosuresJson(const Hba& h)
{
    Json a = Json::array();
    for (const HbaEnclosure& e : h.enclosures) {
        Json j = {{"handle", e.handle},       {"logicalId", hexNumber(e.logicalId, 16)}, {"flags", hexNumber(e.flags, 4)},
                  {"numSlots", e.numSlots},   {"startSlot", e.startSlot},        {"chassisSlot", e.chassisSlot},
                  {"level", e.level},         {"oemRd", e.oemRd}};
        if (e.sep)
            j["sep"] = hexNumber(*e.sep, 16);
        if (e.collectingSeconds)
            j["collectingSeconds"] = *e.collectingSeconds;
        if (e.timestampMs)
            j["timestampMs"] = *e.timestampMs;
        if (!e.slotStatus.empty()) {
            Json st = Json::object();
            for (const auto& [slot, status] : e.slotStatus)
                st[std::to_string(slot)] = hexNumber(status, 8);
            j["slotStatus"] = std::move(st);
        }
        if (!e.fields.empty())
            j["fields"] = e.fields;
        if (!e.ses.is_null())
            j["ses"] = e.ses;
        a.push_back(std::move(j));
    }
    return a;
}

void checkDeviceReferences(const Hba& hc)
{
    Hba& h = const_cast<Hba&>(hc);
    for (const HbaEnclosure& e : h.enclosures)
        if (e.sep && h.findSasDevice(*e.sep) == nullptr)
            throw std::invalid_argument("enclosure " + std::to_string(e.handle) + ": no SEP " + hexNumber(*e.sep, 16) +
                                        " in sasDevices");
    for (SasDevice& d : h.sasDevices) {
        if (d.end.sameDeviceAs) {
            const SasDevice* other = h.findSasDevice(*d.end.sameDeviceAs);
            if (other == nullptr || other == &d)
                throw std::invalid_argument("sasDevices " + hexNumber(d.sasAddress, 16) + ": sameDeviceAs names no other device");
        }
        if (d.expander)
            for (const ExpanderPhy& p : d.expander->phyList)
                if (p.attached && *p.attached != h.sasAddress && h.findSasDevice(*p.attached) == nullptr)
                    throw std::invalid_argument("expander " + hexNumber(d.sasAddress, 16) + ": no SAS device " +
                                                hexNumber(*p.attached, 16) + " in sasDevices");
        if ((d.deviceInfo & 7) == kEndDevice)
            completeDrive(d.end, d.sasAddress, d.deviceInfo, false);
        diskImage(d.end); // a mistaken partition table is refused here
    }
    for (PcieDevice& d : h.pcieDevices) {
        completeDrive(d.end, d.wwid, d.deviceInfo, true);
        diskImage(d.end);
    }
    // The second port of a dual-ported drive is the address of its other path.
    for (SasDevice& d : h.sasDevices)
        if (d.end.sameDeviceAs && d.sasAddress != *d.end.sameDeviceAs) {
            EndDevice* model = modelOf(h, d.end, d.handle);
            if (model != &d.end && model->drive.sasAddress[1] == 0)
                model->drive.sasAddress[1] = d.sasAddress;
        }
}

void buildDevicePages(Hba& h)
{
    for (const SasDevice& d : h.sasDevices)
        if (d.expander && d.end.present)
            expanderPages(h, d);
    for (const HbaEnclosure& e : h.enclosures)
        enclosurePage(h, e);
    for (const PcieDevice& d : h.pcieDevices)
        if ((d.deviceInfo & 0x0F) == 3 || (d.deviceInfo & 0x0F) == 4)
            pcieDevice2Page(h, d);
    for (const SasDevice& d : h.sasDevices)
        if (!d.end.present) {
            removePages(h, kExtSasDevice, d.handle);
            removePages(h, kExtSasExpander, d.handle);
        }
    for (const PcieDevice& d : h.pcieDevices)
        if (!d.end.present)
            removePages(h, kExtPcieDevice, d.handle);
}

void refreshDevicePage(Simulator& sim, Hba& h, ConfigPage& p)
{
    if (p.type != kPageTypeExtended || p.extType != kExtSasEnclosure || p.number != 0)
        return;
    for (const HbaEnclosure& e : h.enclosures) {
        if ((p.address & 0xFFFF) != e.handle || !e.collectingSeconds)
            continue;
        const int64_t now = monotonicNs(sim);
        if (!e.firstReadNs)
            e.firstReadNs = now;
        const bool collecting = now - *e.firstReadNs < static_cast<int64_t>(*e.collectingSeconds) * 1000000000;
        const size_t at = offsetof(SasEnclosurePage0, flags);
        if (p.current.size() > at) {
            if (collecting)
                p.current[at] |= 0x40;
            else
                p.current[at] &= static_cast<uint8_t>(~0x40);
        }
    }
}

namespace {

const EndDeviceIndex& endDeviceIndex(const Hba& h)
{
    EndDeviceIndex& x = h.endDeviceIndex;
    if (x.sasCount == h.sasDevices.size() && x.pcieCount == h.pcieDevices.size())
        return x;
    x = EndDeviceIndex();
    std::vector<EndDeviceIndex::Entry> pcie;
    for (size_t i = 0; i < h.sasDevices.size(); ++i) {
        const SasDevice& d = h.sasDevices[i];
        if ((d.deviceInfo & 7) != kEndDevice)
            continue;
        x.order.push_back({d.handle, false, static_cast<uint32_t>(i), static_cast<uint32_t>(modelPosition(h, i)),
                           static_cast<uint8_t>(descriptionNumber(d.fields, "AccessStatus", 0))});
    }
    for (size_t i = 0; i < h.pcieDevices.size(); ++i) {
        const PcieDevice& d = h.pcieDevices[i];
        if ((d.deviceInfo & 0x0F) != 3 && (d.deviceInfo & 0x0F) != 4)
            continue;
        pcie.push_back({d.handle, true, static_cast<uint32_t>(i), static_cast<uint32_t>(i),
                        static_cast<uint8_t>(descriptionNumber(d.fields, "AccessStatus", 0))});
    }
    auto byHandle = [](const EndDeviceIndex::Entry& a, const EndDeviceIndex::Entry& b) { return a.handle < b.handle; };
    std::stable_sort(x.order.begin(), x.order.end(), byHandle);
    std::stable_sort(pcie.begin(), pcie.end(), byHandle);
    x.order.insert(x.order.end(), pcie.begin(), pcie.end());
    x.byHandle.assign(0x10000, -1);
    for (size_t k = 0; k < x.order.size(); ++k)
        if (x.byHandle[x.order[k].handle] < 0)
            x.byHandle[x.order[k].handle] = static_cast<int32_t>(k);
    x.sasByHandle.assign(0x10000, -1);
    for (size_t i = 0; i < h.sasDevices.size(); ++i)
        if (x.sasByHandle[h.sasDevices[i].handle] < 0)
            x.sasByHandle[h.sasDevices[i].handle] = static_cast<int32_t>(i);
    x.pcieByHandle.assign(0x10000, -1);
    for (size_t i = 0; i < h.pcieDevices.size(); ++i)
        if (x.pcieByHandle[h.pcieDevices[i].handle] < 0)
            x.pcieByHandle[h.pcieDevices[i].handle] = static_cast<int32_t>(i);
    x.sasCount = h.sasDevices.size();
    x.pcieCount = h.pcieDevices.size();
    return x;
}

EndDeviceRef refOf(Hba& h, const EndDeviceIndex::Entry& e)
{
    EndDeviceRef r;
    r.handle = e.handle;
    r.pcie = e.pcie;
    r.accessStatus = e.accessStatus;
    if (e.pcie) {
        PcieDevice& d = h.pcieDevices[e.own];
        r.address = d.wwid;
        r.deviceInfo = d.deviceInfo;
        r.own = &d.end;
        r.model = &h.pcieDevices[e.model].end;
    } else {
        SasDevice& d = h.sasDevices[e.own];
        r.address = d.sasAddress;
        r.deviceInfo = d.deviceInfo;
        r.own = &d.end;
        r.model = &h.sasDevices[e.model].end;
    }
    return r;
}

} // namespace

std::vector<EndDeviceRef> endDevices(Hba& h)
{
    std::vector<EndDeviceRef> out;
    const EndDeviceIndex& x = endDeviceIndex(h);
    out.reserve(x.order.size());
    for (const EndDeviceIndex::Entry& e : x.order)
        out.push_back(refOf(h, e));
    return out;
}

std::optional<EndDeviceRef> findEndDevice(Hba& h, uint16_t handle)
{
    const EndDeviceIndex& x = endDeviceIndex(h);
    const int32_t k = x.byHandle[handle];
    if (k < 0)
        return std::nullopt;
    return refOf(h, x.order[static_cast<size_t>(k)]);
}

const SasDevice* sasDeviceByHandle(const Hba& h, uint16_t handle)
{
    const int32_t i = endDeviceIndex(h).sasByHandle[handle];
    return i < 0 ? nullptr : &h.sasDevices[static_cast<size_t>(i)];
}

const PcieDevice* pcieDeviceByHandle(const Hba& h, uint16_t handle)
{
    const int32_t i = endDeviceIndex(h).pcieByHandle[handle];
    return i < 0 ? nullptr : &h.pcieDevices[static_cast<size_t>(i)];
}

bool isOsDisk(const EndDeviceRef& r)
{
    const uint8_t type = r.model->drive.deviceType;
    return r.own->present && r.model->present && r.accessStatus == 0 && !r.model->refusesInquiry &&
           (type == 0 || type == 0x14);
}

} // namespace quovarn::sim

// The mpt3sas driver's event ring of each IOC: the mask of the MPI events
// it records, the 200 slots filled in context order (a full ring overwrites
// its oldest slot), MPT3EVENTQUERY, MPT3EVENTENABLE and MPT3EVENTREPORT, and
// the events the model raises as its devices change, each only when the
// mask enables it and only once the pages a device-cache rebuild reads show
// the change.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "simulator/Simulator.h"
#include "simulator/driver/FaultEffects.h"
#include "simulator/hba/SecurityModels.h"
#include "simulator/hba/ConfigPages.h"
#include "simulator/hba/HbaModel.h"
#include "simulator/hba/MpiEvents.h"
#include "simulator/hba/MpiPages.h"
#include "simulator/hba/MptLayout.h"
#include "simulator/hba/Mpt3Driver.h"
#include "simulator/record/FieldTable.h"
#include "simulator/record/Record.h"

namespace quovarn::sim {
namespace {

using Json = nlohmann::json;
using namespace mpi;

std::string maskText(const std::array<uint32_t, 4>& m)
{
    return hexNumberUpper(m[0], 8) + "," + hexNumberUpper(m[1], 8) + "," + hexNumberUpper(m[2], 8) + "," + hexNumberUpper(m[3], 8);
}

// The event data of the compact forms, at the offsets of their layouts:
// each member given is written over the event's "data" (or zeros).
void put(Record& r, const Json& s, const char* key, size_t off, size_t width, uint64_t max)
{
    if (s.contains(key))
        r.put(off, descriptionBounded<uint64_t>(s, key, 0, max), width);
}

// One member of a compact form: its name, offset and width in the data.
struct EventField {
    const char* name;
    size_t offset;
    size_t width;
};

// The SAS (0x1C) and PCIe (0x32) topology change lists: a head of the same
// layout under each list's own names, then up to `maxEntries` entries.
struct TopologyListForm {
    const char* what;
    const char* entryWhat;
    std::vector<EventField> head;
    size_t headSize;
    size_t numEntriesAt;
    size_t maxEntries;
    size_t entrySize;
    std::vector<EventField> entry;
};

const TopologyListForm& sasTopologyForm()
{
    using D = SasTopologyChangeData;
    using E = SasTopologyPhyEntry;
    static const TopologyListForm form{"0x1C event",
                                       "0x1C entry",
                                       {{"enclosure", offsetof(D, enclosureHandle), 2},
                                        {"expander", offsetof(D, expanderDevHandle), 2},
                                        {"numPhys", offsetof(D, numPhys), 1},
                                        {"numEntries", offsetof(D, numEntries), 1},
                                        {"startPhy", offsetof(D, startPhyNum), 1},
                                        {"expStatus", offsetof(D, expStatus), 1},
                                        {"port", offsetof(D, physicalPort), 1}},
                                       sizeof(D),
                                       offsetof(D, numEntries),
                                       kMaxSasTopologyEntries,
                                       sizeof(E),
                                       {{"handle", offsetof(E, attachedDevHandle), 2},
                                        {"linkRate", offsetof(E, linkRate), 1},
                                        {"status", offsetof(E, phyStatus), 1}}};
    return form;
}

const TopologyListForm& pcieTopologyForm()
{
    using D = PcieTopologyChangeData;
    using E = PcieTopologyPortEntry;
    static const TopologyListForm form{"0x32 event",
                                       "0x32 entry",
                                       {{"enclosure", offsetof(D, enclosureHandle), 2},
                                        {"switch", offsetof(D, switchDevHandle), 2},
                                        {"numPorts", offsetof(D, numPorts), 1},
                                        {"numEntries", offsetof(D, numEntries), 1},
                                        {"startPort", offsetof(D, startPortNum), 1},
                                        {"switchStatus", offsetof(D, switchStatus), 1},
                                        {"port", offsetof(D, physicalPort), 1}},
                                       sizeof(D),
                                       offsetof(D, numEntries),
                                       kMaxPcieTopologyEntries,
                                       sizeof(E),
                                       {{"handle", offsetof(E, attachedDevHandle), 2},
                                        {"status", offsetof(E, portStatus), 1},
                                        {"current", offsetof(E, currentPortInfo), 1},
                                        {"previous", offsetof(E, previousPortInfo), 1}}};
    return form;
}

void checkFields(const Json& j, const std::vector<EventField>& fields, std::initializer_list<const char*> more,
                 const char* what)
{
    if (!j.is_object())
        throw DescriptionError(what, "must be an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const auto named = [&](const char* k) { return it.key() == k; };
        if (std::none_of(more.begin(), more.end(), named) &&
            std::none_of(fields.begin(), fields.end(), [&](const EventField& f) { return named(f.name); }))
            throw std::invalid_argument(std::string("unknown ") + what + " member " + it.key());
    }
}

uint64_t widthMax(size_t width) { return width >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * width)) - 1; }

void topologyList(Record& r, const Json& s, const TopologyListForm& form)
{
    checkFields(s, form.head, {"event", "context", "data", "after", "at", "repeat", "entries"}, form.what);
    const Json entries = descriptionValue(s, "entries", Json::array());
    if (!entries.is_array() || entries.size() > form.maxEntries)
        throw std::invalid_argument("entries must be a list of at most " + std::to_string(form.maxEntries));
    for (const EventField& f : form.head)
        put(r, s, f.name, f.offset, f.width, widthMax(f.width));
    if (!s.contains("numEntries") && s.contains("entries"))
        r.u8(form.numEntriesAt, entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const Json& e = entries[i];
        checkFields(e, form.entry, {}, form.entryWhat);
        const size_t at = form.headSize + i * form.entrySize;
        for (const EventField& f : form.entry)
            r.put(at + f.offset, descriptionBounded<uint64_t>(e, f.name, 0, widthMax(f.width)), f.width);
    }
}

void deviceStatus(Record& r, const Json& s)
{
    checkMembers(s, {"event", "context", "data", "after", "at", "repeat", "reason", "handle", "port", "asc", "ascq",
                     "address", "taskTag"},
                 "device status event");
    put(r, s, "taskTag", offsetof(DeviceStatusChangeData, taskTag), 2, 0xFFFF);
    put(r, s, "reason", offsetof(DeviceStatusChangeData, reasonCode), 1, 0xFF);
    put(r, s, "port", offsetof(DeviceStatusChangeData, physicalPort), 1, 0xFF);
    put(r, s, "asc", offsetof(DeviceStatusChangeData, asc), 1, 0xFF);
    put(r, s, "ascq", offsetof(DeviceStatusChangeData, ascq), 1, 0xFF);
    put(r, s, "handle", offsetof(DeviceStatusChangeData, devHandle), 2, 0xFFFF);
    put(r, s, "address", offsetof(DeviceStatusChangeData, address), 8, UINT64_MAX);
}

void discovery(Record& r, const Json& s)
{
    checkMembers(s, {"event", "context", "data", "after", "at", "repeat", "flags", "reason", "port", "status"},
                 "discovery event");
    put(r, s, "flags", offsetof(DiscoveryData, flags), 1, 0xFF);
    put(r, s, "reason", offsetof(DiscoveryData, reasonCode), 1, 0xFF);
    put(r, s, "port", offsetof(DiscoveryData, physicalPort), 1, 0xFF);
    put(r, s, "status", offsetof(DiscoveryData, discoveryStatus), 4, 0xFFFFFFFF);
}

void enclosureStatus(Record& r, const Json& s)
{
    checkMembers(s, {"event", "context", "data", "after", "at", "repeat", "enclosure", "reason", "port", "logicalId",
                     "numSlots", "startSlot", "phyBits"},
                 "0x1D event");
    put(r, s, "enclosure", offsetof(EnclosureStatusChangeData, enclosureHandle), 2, 0xFFFF);
    put(r, s, "reason", offsetof(EnclosureStatusChangeData, reasonCode), 1, 0xFF);
    put(r, s, "port", offsetof(EnclosureStatusChangeData, physicalPort), 1, 0xFF);
    put(r, s, "logicalId", offsetof(EnclosureStatusChangeData, enclosureLogicalId), 8, UINT64_MAX);
    put(r, s, "numSlots", offsetof(EnclosureStatusChangeData, numSlots), 2, 0xFFFF);
    put(r, s, "startSlot", offsetof(EnclosureStatusChangeData, startSlot), 2, 0xFFFF);
    put(r, s, "phyBits", offsetof(EnclosureStatusChangeData, phyBits), 4, 0xFFFFFFFF);
}

void irOperation(Record& r, const Json& s)
{
    checkMembers(s, {"event", "context", "data", "after", "at", "repeat", "volume", "operation", "percent", "elapsed"},
                 "0x14 event");
    put(r, s, "volume", offsetof(IrOperationStatusData, volDevHandle), 2, 0xFFFF);
    put(r, s, "operation", offsetof(IrOperationStatusData, raidOperation), 1, 0xFF);
    put(r, s, "percent", offsetof(IrOperationStatusData, percentComplete), 1, 100);
    put(r, s, "elapsed", offsetof(IrOperationStatusData, elapsedSeconds), 4, 0xFFFFFFFF);
}

void raise(Simulator& sim, Hba& h, uint32_t event, const Record& r)
{
    raiseDriverEvent(sim, h, event, r.bytes());
}

// ---- The model's changes ----

struct Place {
    uint16_t enclosure = 0;
    uint16_t parent = 0; // an expander's handle, or 0 for a controller PHY
    uint8_t numPhys = 0;
    uint8_t phy = 0;
    uint8_t port = 0;
    uint8_t rate = 0;    // the link's negotiated rate
};

const ConfigPage* pageOf(const Hba& h, uint8_t extType, uint8_t number, uint32_t address)
{
    for (const ConfigPage& p : h.configPages)
        if (p.type == kPageTypeExtended && p.extType == extType && p.number == number && p.address == address)
            return &p;
    return nullptr;
}

uint64_t pageField(const ConfigPage* p, size_t off, size_t width)
{
    return p == nullptr ? 0 : readLe(p->current.data(), p->current.size(), off, width);
}

SasDevice* sasDeviceOf(Hba& h, uint16_t handle)
{
    for (SasDevice& d : h.sasDevices)
        if (d.handle == handle)
            return &d;
    return nullptr;
}

PcieDevice* pcieDeviceOf(Hba& h, uint16_t handle)
{
    for (PcieDevice& d : h.pcieDevices)
        if (d.handle == handle)
            return &d;
    return nullptr;
}

// Where a SAS device sits, from its device page 0 (while it has one).
Place sasPlace(Hba& h, const SasDevice& d)
{
    Place at;
    const ConfigPage* p = pageOf(h, kExtSasDevice, 0, kAddressFormHandle | d.handle);
    at.enclosure = static_cast<uint16_t>(pageField(p, offsetof(SasDevicePage0, enclosureHandle), 2));
    const uint16_t parent = static_cast<uint16_t>(pageField(p, offsetof(SasDevicePage0, parentDevHandle), 2));
    at.phy = static_cast<uint8_t>(pageField(p, offsetof(SasDevicePage0, phyNum), 1));
    at.port = static_cast<uint8_t>(pageField(p, offsetof(SasDevicePage0, physicalPort), 1));
    at.rate = 0x0B;
    const SasDevice* expander = parent != kControllerDevHandle ? sasDeviceOf(h, parent) : nullptr;
    if (expander != nullptr && expander->expander) {
        at.parent = parent;
        at.numPhys = expander->expander->phys;
        if (at.phy < expander->expander->phyList.size())
            at.rate = expander->expander->phyList[at.phy].negotiatedLinkRate;
    } else {
        at.numPhys = h.phys;
        if (at.phy < h.sasPhys.size())
            at.rate = h.sasPhys[at.phy].linkRate();
    }
    return at;
}

Place pciePlace(Hba& h, const PcieDevice& d)
{
    Place at;
    const ConfigPage* p = pageOf(h, kExtPcieDevice, 0, kAddressFormHandle | d.handle);
    at.enclosure = static_cast<uint16_t>(pageField(p, offsetof(PcieDevicePage0, enclosureHandle), 2));
    at.port = static_cast<uint8_t>(pageField(p, offsetof(PcieDevicePage0, physicalPort), 1));
    at.numPhys = static_cast<uint8_t>(h.pcieLanes.size());
    for (size_t i = 0; i < h.pcieLanes.size(); ++i)
        if (h.pcieLanes[i].attached && *h.pcieLanes[i].attached == d.wwid) {
            at.phy = static_cast<uint8_t>(i);
            at.rate = h.pcieLanes[i].linkRate();
            break;
        }
    return at;
}

Record discoveryRecord(uint8_t reason, uint8_t port)
{
    Record r(kEventDataBytes);
    r.u8(offsetof(DiscoveryData, flags), reason == 1 ? 0x01 : 0x02);
    r.u8(offsetof(DiscoveryData, reasonCode), reason);
    r.u8(offsetof(DiscoveryData, physicalPort), port);
    return r;
}

Record sasListRecord(const Place& at, uint16_t handle, uint8_t linkRate, uint8_t status)
{
    Record r(kEventDataBytes);
    r.u16(offsetof(SasTopologyChangeData, enclosureHandle), at.enclosure);
    r.u16(offsetof(SasTopologyChangeData, expanderDevHandle), at.parent);
    r.u8(offsetof(SasTopologyChangeData, numPhys), at.numPhys);
    r.u8(offsetof(SasTopologyChangeData, numEntries), 1);
    r.u8(offsetof(SasTopologyChangeData, startPhyNum), at.phy);
    r.u8(offsetof(SasTopologyChangeData, expStatus), at.parent != 0 ? 3 : 0); // responding, or no expander
    r.u8(offsetof(SasTopologyChangeData, physicalPort), at.port);
    const size_t e = sizeof(SasTopologyChangeData);
    r.u16(e + offsetof(SasTopologyPhyEntry, attachedDevHandle), handle);
    r.u8(e + offsetof(SasTopologyPhyEntry, linkRate), linkRate);
    r.u8(e + offsetof(SasTopologyPhyEntry, phyStatus), status);
    return r;
}

// The enclosures whose SEP the device is: their status change.
void enclosureEvents(Simulator& sim, Hba& h, const SasDevice& d, uint8_t reason, uint8_t port)
{
    for (const HbaEnclosure& e : h.enclosures) {
        if (!e.sep || *e.sep != d.sasAddress)
            continue;
        Record r(kEventDataBytes);
        r.u16(offsetof(EnclosureStatusChangeData, enclosureHandle), e.handle);
        r.u8(offsetof(EnclosureStatusChangeData, reasonCode), reason);
        r.u8(offsetof(EnclosureStatusChangeData, physicalPort), port);
        r.u64(offsetof(EnclosureStatusChangeData, enclosureLogicalId), e.logicalId);
        r.u16(offsetof(EnclosureStatusChangeData, numSlots), e.numSlots);
        r.u16(offsetof(EnclosureStatusChangeData, startSlot), e.startSlot);
        raise(sim, h, kEventSasEnclDeviceStatusChange, r);
    }
}

bool sasPresence(Simulator& sim, Hba& h, SasDevice& d, bool present)
{
    if (d.end.present == present)
        return false;
    Place at;
    if (!present)
        at = sasPlace(h, d);
    d.end.present = present;
    if (present)
        refreshTopologyPages(h);
    else
        buildDevicePages(h);
    sim.markChanged();
    sim.trace("hba change ioc=" + std::to_string(h.ioc) + (present ? " add" : " remove") + " handle=" +
              hexNumberUpper(d.handle, 4));
    if (present)
        at = sasPlace(h, d);
    const uint8_t rate = at.rate & 0x0F;
    raise(sim, h, kEventSasDiscovery, discoveryRecord(1, at.port));
    if (!present)
        enclosureEvents(sim, h, d, 2, at.port);
    raise(sim, h, kEventSasTopologyChangeList,
          sasListRecord(at, d.handle, present ? static_cast<uint8_t>(rate << 4) : rate, present ? 1 : 2));
    if (present)
        enclosureEvents(sim, h, d, 1, at.port);
    raise(sim, h, kEventSasDiscovery, discoveryRecord(2, at.port));
    return true;
}

bool pciePresence(Simulator& sim, Hba& h, PcieDevice& d, bool present)
{
    if (d.end.present == present)
        return false;
    Place at;
    if (!present)
        at = pciePlace(h, d);
    d.end.present = present;
    if (present)
        refreshTopologyPages(h);
    else
        buildDevicePages(h);
    sim.markChanged();
    sim.trace("hba change ioc=" + std::to_string(h.ioc) + (present ? " add" : " remove") + " handle=" +
              hexNumberUpper(d.handle, 4));
    if (present)
        at = pciePlace(h, d);
    raise(sim, h, kEventPcieEnumeration, discoveryRecord(1, at.port));
    Record r(kEventDataBytes);
    r.u16(offsetof(PcieTopologyChangeData, enclosureHandle), at.enclosure);
    r.u8(offsetof(PcieTopologyChangeData, numPorts), at.numPhys);
    r.u8(offsetof(PcieTopologyChangeData, numEntries), 1);
    r.u8(offsetof(PcieTopologyChangeData, startPortNum), at.phy);
    r.u8(offsetof(PcieTopologyChangeData, physicalPort), at.port);
    const size_t e = sizeof(PcieTopologyChangeData);
    r.u16(e + offsetof(PcieTopologyPortEntry, attachedDevHandle), d.handle);
    r.u8(e + offsetof(PcieTopologyPortEntry, portStatus), present ? 1 : 2);
    r.u8(e + offsetof(PcieTopologyPortEntry, currentPortInfo), present ? at.rate & 0x0F : 0);
    r.u8(e + offsetof(PcieTopologyPortEntry, previousPortInfo), present ? 0 : at.rate & 0x0F);
    raise(sim, h, kEventPcieTopologyChangeList, r);
    raise(sim, h, kEventPcieEnumeration, discoveryRecord(2, at.port));
    return true;
}

void putSlot(DriverEvents& ev, const DriverEvent& e)
{
    if (ev.ring.size() < kDriverEventSlots) {
        ev.ring.push_back(e);
        return;
    }
    ev.ring[ev.nextSlot % kDriverEventSlots] = e;
    ev.nextSlot = (ev.nextSlot + 1) % kDriverEventSlots;
}

std::array<uint32_t, 4> maskFrom(const Json& v)
{
    if (!v.is_array() || v.size() != 4)
        throw DescriptionError("events.mask", "must be a list of four words");
    std::array<uint32_t, 4> m{};
    for (size_t i = 0; i < 4; ++i) {
        const uint64_t w = numberFrom(v[i]);
        if (w > 0xFFFFFFFF)
            throw std::invalid_argument("events.mask words are 32-bit");
        m[i] = static_cast<uint32_t>(w);
    }
    return m;
}

} // namespace

bool driverEventEnabled(const Hba& h, uint32_t event)
{
    return event < 128 && (h.events.mask[event / 32] >> (event % 32) & 1u) != 0;
}

bool raiseDriverEvent(Simulator& sim, Hba& h, uint32_t event, const std::vector<uint8_t>& data, bool force)
{
    const std::string head = "mpt event ioc=" + std::to_string(h.ioc) + " event=" + hexNumberUpper(event, 2);
    if (event != 0)
        diagTriggerOnEvent(sim, h, event, data); // the driver sees every event the IOC reports
    if (event == 0 || (!force && !driverEventEnabled(h, event))) {
        sim.trace(head + " masked");
        return false;
    }
    DriverEvent e;
    e.event = event;
    e.context = ++h.events.context;
    std::copy_n(data.begin(), std::min(data.size(), e.data.size()), e.data.begin());
    putSlot(h.events, e);
    sim.markChanged();
    sim.trace(head + " context=" + std::to_string(e.context));
    h.events.unread = true;
    mptEventRecorded(h.ioc);
    return true;
}

std::vector<uint8_t> driverEventData(const Json& desc, uint32_t* event)
{
    if (!desc.is_object() || !desc.contains("event"))
        throw std::invalid_argument("an event needs its event number");
    const uint32_t ev = descriptionBounded<uint32_t>(desc, "event", 0, 0xFFFFFFFF);
    if (ev == 0)
        throw std::invalid_argument("event 0 marks an empty slot");
    Record r(kEventDataBytes);
    if (auto it = desc.find("data"); it != desc.end()) {
        if (!it->is_string())
            throw DescriptionError("data", "must be a hex text");
        const std::vector<uint8_t> b = bytesFromHex(it->get<std::string>());
        if (b.size() > kEventDataBytes)
            throw DescriptionError("data", "holds at most 192 bytes");
        r.raw(0, b.data(), b.size());
    }
    switch (ev) {
    case kEventSasTopologyChangeList:
        topologyList(r, desc, sasTopologyForm());
        break;
    case kEventPcieTopologyChangeList:
        topologyList(r, desc, pcieTopologyForm());
        break;
    case kEventSasDeviceStatusChange:
    case kEventPcieDeviceStatusChange:
        deviceStatus(r, desc);
        break;
    case kEventSasDiscovery:
    case kEventPcieEnumeration:
        discovery(r, desc);
        break;
    case kEventSasEnclDeviceStatusChange:
        enclosureStatus(r, desc);
        break;
    case kEventIrOperationStatus:
        irOperation(r, desc);
        break;
    default:
        checkMembers(desc, {"event", "context", "data", "after", "at", "repeat"}, "event");
        break;
    }
    if (event != nullptr)
        *event = ev;
    return r.bytes();
}

bool removeEndDevice(Simulator& sim, Hba& h, uint16_t handle)
{
    if (SasDevice* d = sasDeviceOf(h, handle))
        return sasPresence(sim, h, *d, false);
    if (PcieDevice* d = pcieDeviceOf(h, handle))
        return pciePresence(sim, h, *d, false);
    return false;
}

bool addEndDevice(Simulator& sim, Hba& h, uint16_t handle)
{
    if (SasDevice* d = sasDeviceOf(h, handle))
        return sasPresence(sim, h, *d, true);
    if (PcieDevice* d = pcieDeviceOf(h, handle))
        return pciePresence(sim, h, *d, true);
    return false;
}

bool changeLinkRate(Simulator& sim, Hba& h, size_t phy, uint8_t rate)
{
    if (phy >= h.sasPhys.size())
        return false;
    SasPhy& p = h.sasPhys[phy];
    const uint8_t before = p.linkRate();
    if (before == rate)
        return false;
    p.negotiatedLinkRate = rate;
    refreshTopologyPages(h);
    sim.markChanged();
    sim.trace("hba change ioc=" + std::to_string(h.ioc) + " phy=" + std::to_string(phy) + " linkrate=" +
              hexNumberUpper(rate, 2));
    Place at;
    at.numPhys = h.phys;
    at.phy = static_cast<uint8_t>(phy);
    at.port = p.port;
    uint16_t handle = 0;
    if (const SasDevice* d = p.attached ? h.findSasDevice(*p.attached) : nullptr) {
        handle = d->handle;
        const ConfigPage* page = pageOf(h, kExtSasDevice, 0, kAddressFormHandle | d->handle);
        at.enclosure = static_cast<uint16_t>(pageField(page, offsetof(SasDevicePage0, enclosureHandle), 2));
    }
    raise(sim, h, kEventSasTopologyChangeList,
          sasListRecord(at, handle, static_cast<uint8_t>((rate & 0x0F) << 4 | (before & 0x0F)), 3));
    return true;
}

bool predictiveFailure(Simulator& sim, Hba& h, uint16_t handle)
{
    Record r(kEventDataBytes);
    r.u8(offsetof(DeviceStatusChangeData, reasonCode), 5);
    r.u16(offsetof(DeviceStatusChangeData, devHandle), handle);
    if (SasDevice* d = sasDeviceOf(h, handle)) {
        r.u8(offsetof(DeviceStatusChangeData, physicalPort), sasPlace(h, *d).port);
        r.u64(offsetof(DeviceStatusChangeData, address), d->sasAddress);
        raise(sim, h, kEventSasDeviceStatusChange, r);
        return true;
    }
    if (PcieDevice* d = pcieDeviceOf(h, handle)) {
        r.u8(offsetof(DeviceStatusChangeData, physicalPort), pciePlace(h, *d).port);
        r.u64(offsetof(DeviceStatusChangeData, address), d->wwid);
        raise(sim, h, kEventPcieDeviceStatusChange, r);
        return true;
    }
    return false;
}

void volumeProgress(Simulator& sim, Hba& h, uint16_t volume, uint8_t operation, uint8_t percent, uint32_t elapsed)
{
    Record r(kEventDataBytes);
    r.u16(offsetof(IrOperationStatusData, volDevHandle), volume);
    r.u8(offsetof(IrOperationStatusData, raidOperation), operation);
    r.u8(offsetof(IrOperationStatusData, percentComplete), std::min<uint8_t>(percent, 100));
    r.u32(offsetof(IrOperationStatusData, elapsedSeconds), elapsed);
    raise(sim, h, kEventIrOperationStatus, r);
}

void applyEventChange(Simulator& sim, Hba& h, const Json& desc)
{
    if (!desc.is_object())
        throw std::invalid_argument("a pending entry must be an object");
    if (isModelChange(desc)) {
        applyModelChange(sim, h, desc);
        return;
    }
    if (desc.contains("remove") || desc.contains("add") || desc.contains("predictiveFailure")) {
        checkMembers(desc, {"after", "at", "remove", "add", "predictiveFailure"}, "pending");
        const std::size_t members = desc.contains("after") || desc.contains("at") ? 2 : 1;
        if (desc.size() != members)
            throw std::invalid_argument("a pending entry makes one change");
        if (desc.contains("remove"))
            removeEndDevice(sim, h, descriptionBounded<uint16_t>(desc, "remove", 0, 0xFFFF));
        else if (desc.contains("add"))
            addEndDevice(sim, h, descriptionBounded<uint16_t>(desc, "add", 0, 0xFFFF));
        else
            predictiveFailure(sim, h, descriptionBounded<uint16_t>(desc, "predictiveFailure", 0, 0xFFFF));
        return;
    }
    if (desc.contains("linkRate")) {
        checkMembers(desc, {"after", "at", "phy", "linkRate"}, "pending");
        changeLinkRate(sim, h, descriptionBounded<size_t>(desc, "phy", 0, 0xFF), descriptionBounded<uint8_t>(desc, "linkRate", 0, 0xFF));
        return;
    }
    if (desc.contains("log")) {
        checkMembers(desc, {"after", "at", "log"}, "pending");
        addFirmwareLogEntries(&sim, h, desc.at("log"));
        return;
    }
    if (desc.contains("reset")) {
        checkMembers(desc, {"after", "at", "reset"}, "pending");
        logIocReset(sim, h);
        return;
    }
    uint32_t event = 0;
    const std::vector<uint8_t> data = driverEventData(desc, &event);
    raiseDriverEvent(sim, h, event, data);
}

void controlRequestDone(Simulator& sim, HbaSide& side)
{
    ++side.controlRequests;
    for (Hba& h : side.hbas) {
        std::vector<PendingEvent>& list = h.events.pending;
        for (size_t i = 0; i < list.size();) {
            if (list[i].atSeconds || list[i].after > side.controlRequests) {
                ++i;
                continue;
            }
            const Json desc = list[i].desc;
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            sim.markChanged();
            applyEventChange(sim, h, desc);
        }
    }
}

void clockChangesDue(Simulator& sim, HbaSide& side)
{
    const uint64_t seconds = static_cast<uint64_t>(sim.modelSeconds());
    for (Hba& h : side.hbas) {
        std::vector<PendingEvent>& list = h.events.pending;
        for (size_t i = 0; i < list.size();) {
            if (!list[i].atSeconds || *list[i].atSeconds > seconds) {
                ++i;
                continue;
            }
            const Json desc = list[i].desc;
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            sim.markChanged();
            applyEventChange(sim, h, desc);
        }
    }
}

int eventQueryIoctl(ControlCall& call)
{
    HbaFault* f = call.fault();
    if (int e = call.faultErrno(f))
        return e;
    const DriverEvents& ev = call.hba().events;
    Record r(sizeof(EventQuery));
    r.u16(offsetof(EventQuery, eventEntries), kDriverEventSlots);
    for (size_t i = 0; i < 4; ++i)
        r.u32(offsetof(EventQuery, eventTypes) + 4 * i, ev.mask[i]);
    applyDataFaults(f != nullptr ? &f->effects : nullptr, r.bytes(), sizeof(EventQuery), mpt::kEventQuery);
    std::memcpy(call.payload(), r.data(), std::min(r.size(), sizeof(EventQuery)));
    return call.done(" size=" + std::to_string(call.maxDataSize()) + " entries=" + std::to_string(kDriverEventSlots) +
                     " mask=" + maskText(ev.mask) + (f != nullptr ? " fault" : ""));
}

int eventEnableIoctl(ControlCall& call)
{
    HbaFault* f = call.fault();
    if (int e = call.faultErrno(f))
        return e;
    std::array<uint32_t, 4> m{};
    for (size_t i = 0; i < 4; ++i)
        m[i] = static_cast<uint32_t>(readLe(call.payload(), sizeof(EventEnable), 4 * i, 4));
    DriverEvents& ev = call.hba().events;
    if (m != ev.mask) {
        ev.mask = m;
        call.sim().markStateChanged();
    }
    return call.done(" size=" + std::to_string(call.maxDataSize()) + " mask=" + maskText(m) +
                     (f != nullptr ? " fault" : ""));
}

int eventReportIoctl(ControlCall& call)
{
    // Asked for, whatever the answer: a thread whose read fails tries again.
    mptRingAsked(call.hba().ioc);
    HbaFault* f = call.fault();
    if (int e = call.faultErrno(f))
        return e;
    const DriverEvents& ev = call.hba().events;
    const size_t room = (call.maxDataSize() - 12) / sizeof(DriverEventRecord);
    const size_t slots = std::min(room, kDriverEventSlots);
    Record r(slots * sizeof(DriverEventRecord));
    size_t records = 0;
    for (size_t i = 0; i < slots && i < ev.ring.size(); ++i) {
        const DriverEvent& e = ev.ring[i];
        const size_t at = i * sizeof(DriverEventRecord);
        r.u32(at + offsetof(DriverEventRecord, event), e.event);
        r.u32(at + offsetof(DriverEventRecord, context), e.context);
        r.raw(at + offsetof(DriverEventRecord, data), e.data.data(), e.data.size());
        ++records;
    }
    applyDataFaults(f != nullptr ? &f->effects : nullptr, r.bytes(), r.size(), mpt::kEventReport);
    if (r.size() != 0)
        std::memcpy(call.payload(), r.data(), r.size());
    call.hba().events.unread = false;
    mptRingRead(call.hba().ioc);
    return call.done(" size=" + std::to_string(call.maxDataSize()) + " records=" + std::to_string(records) +
                     " mask=" + maskText(ev.mask) + (f != nullptr ? " fault" : ""));
}

void loadDriverEvents(Hba& h, Json& members)
{
    auto it = members.find("events");
    if (it == members.end())
        return;
    const Json j = std::move(*it);
    members.erase(it);
    checkMembers(j, {"mask", "context", "ring", "nextSlot", "pending"}, "events");
    DriverEvents& ev = h.events;
    if (j.contains("mask"))
        ev.mask = maskFrom(j.at("mask"));
    const Json ring = descriptionValue(j, "ring", Json::array());
    if (!ring.is_array())
        throw DescriptionError("events.ring", "must be a list");
    uint32_t previous = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        try {
            const Json& s = ring[i];
            uint32_t event = 0;
            DriverEvent e;
            const std::vector<uint8_t> data = driverEventData(s, &event);
            std::copy(data.begin(), data.end(), e.data.begin());
            e.event = event;
            const uint32_t repeat = descriptionBounded<uint32_t>(s, "repeat", 1, 0xFFFF);
            for (uint32_t k = 0; k < repeat; ++k) {
                e.context = k == 0 ? descriptionBounded<uint32_t>(s, "context", previous + 1, 0xFFFFFFFF) : previous + 1;
                previous = e.context;
                putSlot(ev, e);
            }
        } catch (...) {
            rethrowBelow("events.ring[" + std::to_string(i) + "]");
        }
    }
    ev.context = descriptionBounded<uint32_t>(j, "context", previous, 0xFFFFFFFF);
    if (j.contains("nextSlot")) {
        ev.nextSlot = descriptionBounded<size_t>(j, "nextSlot", 0, kDriverEventSlots - 1);
        if (ev.ring.size() < kDriverEventSlots && ev.nextSlot != 0)
            throw std::invalid_argument("events.nextSlot belongs to a full ring");
    }
    const Json pending = descriptionValue(j, "pending", Json::array());
    if (!pending.is_array())
        throw DescriptionError("events.pending", "must be a list");
    for (size_t i = 0; i < pending.size(); ++i) {
        const Json& p = pending[i];
        if (!p.is_object() || (p.contains("after") == p.contains("at")))
            throw std::invalid_argument("events.pending[" + std::to_string(i) + "] needs after or at");
        // Checked now, carried out when it is due.
        try {
            if (isModelChange(p))
                checkModelChange(h, p);
            else if (!p.contains("remove") && !p.contains("add") && !p.contains("predictiveFailure") &&
                     !p.contains("linkRate") && !p.contains("log") && !p.contains("reset"))
                driverEventData(p, nullptr);
        } catch (...) {
            rethrowBelow("events.pending[" + std::to_string(i) + "]");
        }
        PendingEvent pe{descriptionBounded<uint64_t>(p, "after", 0, UINT64_MAX), p, std::nullopt};
        if (p.contains("at"))
            pe.atSeconds = descriptionBounded<uint64_t>(p, "at", 0, UINT64_MAX);
        ev.pending.push_back(std::move(pe));
    }
}

void driverEventsToJson(const Hba& h, Json& j)
{
    const DriverEvents& ev = h.events;
    Json out = {{"mask", Json::array()}, {"context", ev.context}};
    for (uint32_t w : ev.mask)
        out["mask"].push_back(hexNumberUpper(w, 8));
    Json ring = Json::array();
    for (const DriverEvent& e : ev.ring) {
        size_t used = e.data.size();
        while (used > 0 && e.data[used - 1] == 0)
            --used;
        ring.push_back({{"event", hexNumberUpper(e.event, 2)}, {"context", e.context}, {"data", hexOf(e.data.data(), used)}});
    }
    out["ring"] = std::move(ring);
    if (ev.ring.size() == kDriverEventSlots)
        out["nextSlot"] = ev.nextSlot;
    if (!ev.pending.empty()) {
        Json pending = Json::array();
        for (const PendingEvent& p : ev.pending)
            pending.push_back(p.desc);
        out["pending"] = std::move(pending);
    }
    j["events"] = std::move(out);
}

bool injectDriverEvent(uint32_t ioc, const Json& desc, bool force)
{
    Simulator& sim = Simulator::instance();
    const auto hold = sim.holdModel(); // the tool's threads read the ring
    Hba* h = sim.hbaSide().findIoc(ioc);
    if (h == nullptr)
        return false;
    uint32_t event = 0;
    const std::vector<uint8_t> data = driverEventData(desc, &event);
    return raiseDriverEvent(sim, *h, event, data, force);
}

bool injectFirmwareLogEntry(uint32_t ioc, const Json& desc)
{
    Simulator& sim = Simulator::instance();
    const auto hold = sim.holdModel();
    Hba* h = sim.hbaSide().findIoc(ioc);
    if (h == nullptr)
        return false;
    addFirmwareLogEntries(&sim, *h, desc);
    return true;
}

} // namespace quovarn::sim

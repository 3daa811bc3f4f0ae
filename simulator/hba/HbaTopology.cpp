// The PHYs, lanes, attached devices, connectors and board of a simulated
// HBA as its description and state give them. Device handles not given are
// assigned once, above the controller's own PHY handles, and written back
// with the state so that every later run answers the same handles.

#include <algorithm>
#include <cstdio>
#include <set>
#include <stdexcept>

#include "simulator/hba/HbaModel.h"
#include "simulator/record/FieldTable.h"

namespace quovarn::sim {
namespace {

// Takes the members of one object one by one; a member left over is a
// mistake of the description.
class Taker {
public:
    // Works on a copy of the object, so taking members leaves the caller's Json as it was. A
    // caller that wants the taken members gone has to write rest() back, as loadTopology does.
    Taker(const Json& j, std::string what) : rest_(j), what_(std::move(what))
    {
        if (!j.is_object())
            throw DescriptionError(what_, "must be an object");
    }

    // Returns false and leaves `out` alone when the key is absent, so the default the caller put
    // there stands. `max` also guards the narrowing cast: with 0xFF for a uint8_t, 256 is refused
    // instead of becoming 0.
    template <typename T>
    bool number(const char* key, T& out, uint64_t max)
    {
        auto it = rest_.find(key);
        if (it == rest_.end())
            return false;
        const uint64_t v = numberFrom(*it);
        if (v > max)
            throw DescriptionError(what_ + "." + key, "is out of range");
        out = static_cast<T>(v);
        rest_.erase(it);
        return true;
    }

    // Leaves `out` alone for an absent key, which keeps "not given" apart from a given 0.
    template <typename T>
    void optional(const char* key, std::optional<T>& out, uint64_t max)
    {
        T v{};
        if (number(key, v, max))
            out = v;
    }

    void flag(const char* key, bool& out)
    {
        auto it = rest_.find(key);
        if (it == rest_.end())
            return;
        out = numberFrom(*it) != 0;
        rest_.erase(it);
    }

    // The limit counts the bytes of the string: with a max of 16, 16 bytes pass and 17 throw. An
    // absent key keeps the text already in `out`.
    void text(const char* key, std::string& out, size_t max)
    {
        auto it = rest_.find(key);
        if (it == rest_.end())
            return;
        if (!it->is_string())
            throw DescriptionError(what_ + "." + key, "must be a text");
        out = it->get<std::string>();
        if (out.size() > max)
            throw std::invalid_argument(what_ + "." + key + " is longer than " + std::to_string(max) + " characters");
        rest_.erase(it);
    }

    // Hands out the member unchecked, for lists, objects and values of more than one kind. With a
    // null `dflt` an absent member and a given null look the same to the caller.
    Json take(const char* key, Json dflt)
    {
        auto it = rest_.find(key);
        if (it == rest_.end())
            return dflt;
        Json v = std::move(*it);
        rest_.erase(it);
        return v;
    }

    // Has to come after all the takes, since whatever is still in rest_ counts as unknown. The
    // message names only the first leftover key.
    void done() const
    {
        if (!rest_.empty())
            throw DescriptionError(what_, std::string("unknown member ") + rest_.begin().key());
    }

    // Gives helpers such as takeEndDevice the remaining members themselves and not a copy, so that
    // a member erased there is no leftover for done().
    Json& rest() { return rest_; }

private:
    Json rest_;
    std::string what_;
};

// Erases the list from `members` itself, so what stays there is what no loader has taken. An
// absent list is the same as an empty one, but a null or any other value that is not a list
// throws.
Json listMember(Json& members, const char* key)
{
    auto it = members.find(key);
    if (it == members.end())
        return Json::array();
    Json v = std::move(*it);
    members.erase(it);
    if (!v.is_array())
        throw DescriptionError(key, "must be a list");
    return v;
}

std::string at(const char* list, size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

// A counter that is not named keeps the default of PhyCounters; a misspelt one throws in done().
PhyCounters countersFrom(const Json& j, const std::string& what)
{
    PhyCounters c;
    Taker t(j, what);
    t.number("invalidDwordCount", c.invalidDword, 0xFFFFFFFF);
    t.number("runningDisparityErrorCount", c.runningDisparity, 0xFFFFFFFF);
    t.number("lossDwordSynchCount", c.lossDwordSynch, 0xFFFFFFFF);
    t.number("phyResetProblemCount", c.phyResetProblem, 0xFFFFFFFF);
    t.done();
    return c;
}

// Uses the keys that countersFrom takes. A key written here and not taken there would make a saved
// state fail to load as an unknown member.
Json countersJson(const PhyCounters& c)
{
    return {{"invalidDwordCount", c.invalidDword},
            {"runningDisparityErrorCount", c.runningDisparity},
            {"lossDwordSynchCount", c.lossDwordSynch},
            {"phyResetProblemCount", c.phyResetProblem}};
}

// "events": [{"code", "info"}] of an event page.
std::vector<LinkEvent> eventsFrom(Taker& t, const std::string& what)
{
    Json list = t.take("events", Json::array());
    if (!list.is_array())
        throw DescriptionError(what + ".events", "must be a list");
    if (list.size() > 255)
        throw DescriptionError(what + ".events", "holds more than 255 events");
    std::vector<LinkEvent> out;
    for (size_t i = 0; i < list.size(); ++i) {
        Taker e(list[i], what + ".events[" + std::to_string(i) + "]");
        LinkEvent v;
        e.number("code", v.code, 0xFF);
        e.number("info", v.info, 0xFFFFFFFF);
        e.done();
        out.push_back(v);
    }
    return out;
}

Json eventsJson(const std::vector<LinkEvent>& events)
{
    // An array from the start, so that no events are written as [] and not as null, which
    // eventsFrom would refuse.
    Json list = Json::array();
    for (const LinkEvent& e : events) {
        // The text needs ten characters and the terminator: an info of 0x1F becomes "0x0000001f".
        char info[16];
        std::snprintf(info, sizeof info, "0x%08x", e.info);
        list.push_back({{"code", e.code}, {"info", info}});
    }
    return list;
}

// Absent or null keeps `out`. A given object replaces the whole set, so one that names only
// phyResetProblemCount also puts the other three counters back to their defaults.
void takeCounters(Taker& t, const char* key, PhyCounters& out, const std::string& what)
{
    Json j = t.take(key, Json());
    if (!j.is_null())
        out = countersFrom(j, what + "." + key);
}

// Takes a word or a number: "internal" gives 2, "external" gives 4, and other values go on to
// numberFrom. The state holds the number, which loads back by that second way.
uint8_t locationFrom(const Json& v, const std::string& what)
{
    if (v.is_string()) {
        if (v.get<std::string>() == "internal")
            return 2;
        if (v.get<std::string>() == "external")
            return 4;
    }
    const uint64_t n = numberFrom(v);
    if (n > 0xFF)
        throw DescriptionError(what + ".location", "is out of range");
    return static_cast<uint8_t>(n);
}

// h.phys must be set before, since it fixes the length of sasPhys. The list may be shorter but not
// longer: with 8 PHYs and 3 entries, PHYs 3 to 7 keep their defaults.
void loadPhys(Hba& h, Json& members)
{
    Json list = listMember(members, "sasPhys");
    if (list.size() > h.phys)
        throw std::invalid_argument("sasPhys describes more PHYs than phys");
    h.sasPhys.assign(h.phys, SasPhy{});
    for (size_t i = 0; i < h.phys; ++i) {
        SasPhy& p = h.sasPhys[i];
        // Set before the entry is read, so that a given "port" wins and a PHY without an entry
        // still has a port, the one with its own number.
        p.port = static_cast<uint8_t>(i);
        if (i >= list.size())
            continue;
        const std::string what = at("sasPhys", i);
        Taker t(list[i], what);
        t.number("port", p.port, 0xFF);
        t.number("portFlags", p.portFlags, 0xFF);
        t.number("phyFlags", p.phyFlags, 0xFF);
        t.optional("negotiatedLinkRate", p.negotiatedLinkRate, 0xFF);
        t.number("deviceInfo", p.deviceInfo, 0xFFFFFFFF);
        t.number("maxMinLinkRate", p.maxMinLinkRate, 0xFF);
        t.number("programmedLinkRate", p.programmedLinkRate, 0xFF);
        t.number("hwLinkRate", p.hwLinkRate, 0xFF);
        t.flag("virtual", p.isVirtual);
        t.number("phyInfo", p.phyInfo, 0xFFFFFFFF);
        // Only stored here; whether the address belongs to a device is checked at the end of
        // loadDevices, when the devices are known.
        t.optional("attached", p.attached, UINT64_MAX);
        t.number("attachedPhy", p.attachedPhy, 0xFF);
        takeCounters(t, "counters", p.counters, what);
        takeCounters(t, "loopbackErrors", p.loopbackErrors, what);
        t.number("linkResets", p.linkResets, 0xFFFFFFFF);
        t.number("hardResets", p.hardResets, 0xFFFFFFFF);
        p.events = eventsFrom(t, what);
        t.flag("hostDisabled", p.hostDisabled);
        t.done();
    }
}

void loadLanes(Hba& h, Json& members)
{
    // The count comes first because it bounds the list below and sizes the vector. Without this
    // member h.lanes keeps the value it had.
    if (auto it = members.find("lanes"); it != members.end()) {
        const uint64_t n = numberFrom(*it);
        if (n > 0xFF)
            throw DescriptionError("lanes", "is out of range");
        h.lanes = static_cast<uint8_t>(n);
        members.erase(it);
    }
    Json list = listMember(members, "pcieLanes");
    if (list.size() > h.lanes)
        throw std::invalid_argument("pcieLanes describes more lanes than lanes");
    h.pcieLanes.assign(h.lanes, PcieLane{});
    for (size_t i = 0; i < h.lanes; ++i) {
        PcieLane& l = h.pcieLanes[i];
        // By default a lane is a link of its own, so four lanes without entries give links 0 to 3
        // below.
        l.link = static_cast<uint8_t>(i);
        if (i >= list.size())
            continue;
        Taker t(list[i], at("pcieLanes", i));
        t.number("link", l.link, 0xFF);
        t.number("linkFlags", l.linkFlags, 0xFF);
        t.number("phyFlags", l.phyFlags, 0xFF);
        t.optional("negotiatedLinkRate", l.negotiatedLinkRate, 0xFF);
        t.number("maxMinLinkRate", l.maxMinLinkRate, 0xFF);
        t.number("deviceInfo", l.deviceInfo, 0xFFFFFFFF);
        t.optional("attached", l.attached, UINT64_MAX);
        t.done();
    }
    // The links the lanes name, in number order, and what the description
    // says of them.
    std::set<uint8_t> links;
    // Lanes may share a link and the set keeps one of each: lanes on links 2, 0, 0 and 2 give
    // entries for links 0 and 2.
    for (const PcieLane& l : h.pcieLanes)
        links.insert(l.link);
    h.pcieLinks.clear();
    for (uint8_t link : links) {
        HbaPcieLink k;
        k.link = link;
        h.pcieLinks.push_back(k);
    }
    Json described = listMember(members, "pcieLinks");
    for (size_t i = 0; i < described.size(); ++i) {
        const std::string what = at("pcieLinks", i);
        Taker t(described[i], what);
        uint8_t link = 0;
        // The number is the key to an entry made above, so the order of this list does not matter.
        // In sasPhys and pcieLanes it does, as the index there is the PHY or the lane.
        if (!t.number("link", link, 0xFF))
            throw DescriptionError(what, "link is required");
        auto it = std::find_if(h.pcieLinks.begin(), h.pcieLinks.end(), [link](const HbaPcieLink& k) { return k.link == link; });
        if (it == h.pcieLinks.end())
            throw DescriptionError(what, std::string("no lane is on link ") + std::to_string(link));
        t.number("correctableErrors", it->correctableErrors, 0xFFFFFFFF);
        t.number("nonFatalErrors", it->nonFatalErrors, 0xFFFF);
        t.number("fatalErrors", it->fatalErrors, 0xFFFF);
        it->events = eventsFrom(t, what);
        t.done();
    }
}

// Runs after loadPhys and loadLanes: they fill in the attachments checked at the end, and h.lanes,
// which helps to set the first free handle, is final only then. Devices are appended to the lists
// in `h`, which are not cleared first.
void loadDevices(Hba& h, Json& members)
{
    Json sas = listMember(members, "sasDevices");
    for (size_t i = 0; i < sas.size(); ++i) {
        SasDevice d;
        Taker t(sas[i], at("sasDevices", i));
        t.number("handle", d.handle, 0xFFFE);
        if (!t.number("sasAddress", d.sasAddress, UINT64_MAX))
            throw std::invalid_argument(at("sasDevices", i) + ": sasAddress is missing");
        t.number("deviceInfo", d.deviceInfo, 0xFFFFFFFF);
        takeEndDevice(t.rest(), d.end, &d.expander, at("sasDevices", i));
        d.fields = t.take("fields", Json::object());
        t.done();
        // An address may stand in more than one entry only if the later entry names that same
        // address in sameDeviceAs. The new entry is compared with those before it, so the first
        // one needs no such mark.
        for (const SasDevice& o : h.sasDevices)
            if (o.sasAddress == d.sasAddress && d.end.sameDeviceAs != d.sasAddress)
                throw std::invalid_argument("two SAS devices with address " + hexNumber(d.sasAddress, 16));
        h.sasDevices.push_back(std::move(d));
    }
    Json pcie = listMember(members, "pcieDevices");
    for (size_t i = 0; i < pcie.size(); ++i) {
        PcieDevice d;
        Taker t(pcie[i], at("pcieDevices", i));
        t.number("handle", d.handle, 0xFFFE);
        if (!t.number("wwid", d.wwid, UINT64_MAX))
            throw std::invalid_argument(at("pcieDevices", i) + ": wwid is missing");
        uint8_t type = 0;
        // Replaces the low four bits and keeps the rest: 0x21 with type 3 becomes 0x23. A
        // "deviceInfo" taken afterwards replaces the whole word, type included.
        if (t.number("deviceType", type, 0x0F))
            d.deviceInfo = (d.deviceInfo & ~0x0Fu) | type;
        t.number("deviceInfo", d.deviceInfo, 0xFFFFFFFF);
        takeEndDevice(t.rest(), d.end, nullptr, at("pcieDevices", i));
        d.fields = t.take("fields", Json::object());
        t.done();
        for (const PcieDevice& o : h.pcieDevices)
            if (o.wwid == d.wwid)
                throw std::invalid_argument("two PCIe devices with WWID " + hexNumber(d.wwid, 16));
        h.pcieDevices.push_back(std::move(d));
    }

    // Handles: the given ones must differ; the others get the lowest free
    // handle above the controller's PHYs and lanes, in description order.
    std::set<uint16_t> used;
    // Handle 0 means "not given", so it may repeat and is not recorded.
    auto claim = [&used](uint16_t handle) {
        if (handle != 0 && !used.insert(handle).second)
            throw std::invalid_argument("two devices with handle " + std::to_string(handle));
    };
    // The given handles of both lists are claimed before one is assigned. Otherwise an early
    // device without a handle could get a number that a later one asks for.
    for (const SasDevice& d : h.sasDevices)
        claim(d.handle);
    for (const PcieDevice& d : h.pcieDevices)
        claim(d.handle);
    // With 16 PHYs and 4 lanes the first candidate is 17. If a device has claimed 17, the first
    // one without a handle gets 18.
    uint16_t next = static_cast<uint16_t>(std::max(h.phys, h.lanes) + 1);
    auto assign = [&](uint16_t& handle) {
        if (handle != 0)
            return;
        // `next` still holds the handle given out last, and its place in `used` makes this loop
        // step past it. The loop stops at 0xFFFF at the latest, because given handles end at
        // 0xFFFE.
        while (used.count(next) != 0)
            ++next;
        if (next >= 0xFFFF)
            throw std::invalid_argument("no device handle left");
        handle = next;
        used.insert(next);
    };
    for (SasDevice& d : h.sasDevices)
        assign(d.handle);
    for (PcieDevice& d : h.pcieDevices)
        assign(d.handle);

    // Needs the complete device list, as an attachment may name a device from anywhere in it. A
    // PHY with nothing attached passes.
    for (size_t i = 0; i < h.sasPhys.size(); ++i) {
        const SasPhy& p = h.sasPhys[i];
        if (p.attached && h.findSasDevice(*p.attached) == nullptr)
            throw std::invalid_argument(at("sasPhys", i) + ": no SAS device " + hexNumber(*p.attached, 16) + " in sasDevices");
    }
    for (size_t i = 0; i < h.pcieLanes.size(); ++i) {
        const PcieLane& l = h.pcieLanes[i];
        if (l.attached && h.findPcieDevice(*l.attached) == nullptr)
            throw std::invalid_argument(at("pcieLanes", i) + ": no PCIe device " + hexNumber(*l.attached, 16) + " in pcieDevices");
    }
}

void loadConnectors(Hba& h, Json& members)
{
    Json list = listMember(members, "connectors");
    // Shared by all connectors, so a PHY is refused when it is listed again, be it on another
    // connector or on the same one. A PHY that no connector lists is accepted.
    std::set<unsigned> wired;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string what = at("connectors", i);
        Connector c;
        Taker t(list[i], what);
        t.text("name", c.name, 16);
        Json loc = t.take("location", Json());
        if (!loc.is_null())
            c.location = locationFrom(loc, what);
        // Numbered from 1 by position in the list: the second connector without an id gets 2.
        if (!t.number("receptacleId", c.receptacleId, 0xFF))
            c.receptacleId = static_cast<uint8_t>(i + 1);
        t.number("pinout", c.pinout, 0xFFFFFFFF);
        t.number("slot", c.slot, 0xFFFF);
        Json phys = t.take("phys", Json::array());
        if (!phys.is_array())
            throw DescriptionError(what + ".phys", "must be a list");
        for (const Json& p : phys) {
            const uint64_t n = numberFrom(p);
            if (n >= h.phys)
                throw DescriptionError(what, std::string("PHY ") + std::to_string(n) + " beyond the HBA's PHYs");
            if (!wired.insert(static_cast<unsigned>(n)).second)
                throw DescriptionError(what, std::string("PHY ") + std::to_string(n) + " on two connectors");
            c.phys.push_back(static_cast<uint8_t>(n));
        }
        t.done();
        h.connectors.push_back(std::move(c));
    }
}

} // namespace

namespace {

// Builds the address index when it is first needed and keeps it in the Hba, so a lookup on a const
// Hba can write to it. A rebuild replaces both maps, which ends the references handed out before.
const SasAddressIndex& indexed(const Hba& h)
{
    SasAddressIndex& x = h.sasAddressIndex;
    // The number of devices is the only sign of a change. The index therefore relies on addresses
    // and expander PHY lists staying as they are while that number stays the same.
    if (x.of == h.sasDevices.size())
        return x;
    x = SasAddressIndex();
    for (size_t i = 0; i < h.sasDevices.size(); ++i) {
        const SasDevice& d = h.sasDevices[i];
        x.entries[d.sasAddress].push_back(static_cast<uint32_t>(i));
        if (d.expander)
            for (const ExpanderPhy& p : d.expander->phyList)
                if (p.attached) {
                    std::vector<uint32_t>& ups = x.upstream[*p.attached];
                    // Looking at the last element is enough, because `i` only grows. An expander
                    // at position 5 with four PHYs to one address is listed once for it.
                    if (ups.empty() || ups.back() != i)
                        ups.push_back(static_cast<uint32_t>(i));
                }
    }
    x.of = h.sasDevices.size();
    return x;
}

// The shared empty vector gives an unknown key something that outlives the call, so callers get a
// valid reference and need no null check.
const std::vector<uint32_t>& positions(const std::unordered_map<uint64_t, std::vector<uint32_t>>& m, uint64_t key)
{
    static const std::vector<uint32_t> kNone;
    const auto it = m.find(key);
    return it == m.end() ? kNone : it->second;
}

} // namespace

// Positions in sasDevices, in list order; more than one when several entries describe the same
// address. An unknown address gives an empty list.
const std::vector<uint32_t>& Hba::sasEntriesOf(uint64_t sasAddress) const
{
    return positions(indexed(*this).entries, sasAddress);
}

// Looks only at the PHY lists of expanders. An address attached to nothing but one of the HBA's
// own PHYs gives an empty list.
const std::vector<uint32_t>& Hba::expandersNaming(uint64_t sasAddress) const
{
    return positions(indexed(*this).upstream, sasAddress);
}

// With several entries for the address, the first in the list is the answer. The pointer leads
// into sasDevices and does not outlast a change to the vector's size.
const SasDevice* Hba::findSasDevice(uint64_t sasAddress) const
{
    const std::vector<uint32_t>& at = sasEntriesOf(sasAddress);
    return at.empty() ? nullptr : &sasDevices[at.front()];
}

// The first match is the only one among loaded devices, since loadDevices refuses a second device
// with the same WWID.
const PcieDevice* Hba::findPcieDevice(uint64_t wwid) const
{
    for (const PcieDevice& d : pcieDevices)
        if (d.wwid == wwid)
            return &d;
    return nullptr;
}

// Takes the board's members first, then lets each loader take its own lists. `h` must already have
// its PHY count; an exception part way leaves `h` partly filled.
void loadTopology(Hba& h, Json& members)
{
    Taker board(members, "hba");
    board.text("boardName", h.boardName, 16);
    board.text("boardAssembly", h.boardAssembly, 16);
    board.text("tracerNumber", h.tracerNumber, 16);
    board.text("enclosureName", h.enclosureName, 16);
    board.text("nvdataDefault", h.nvdataDefault, 11);
    board.text("nvdataPersistent", h.nvdataPersistent, 11);
    versionWord(h.nvdataDefault);
    versionWord(h.nvdataPersistent);
    bool pcie = false;
    // Asked for first because flag() does not tell whether the key was there. Absent leaves
    // h.pcieSupport untouched, while a given 0 is stored as false.
    if (board.rest().contains("pcieSupport")) {
        board.flag("pcieSupport", pcie);
        h.pcieSupport = pcie;
    }
    board.number("edfbFlags", h.edfbFlags, 0xFFFF);
    h.vpd = vpdAreaFrom(board.take("vpd", Json()));
    // The Taker worked on a copy, so only this step removes the board's members from `members`.
    // done() is not called, because the rest belongs to the loaders below, and what they leave is
    // for the caller to see.
    members = std::move(board.rest());
    loadPhys(h, members);
    loadLanes(h, members);
    loadDevices(h, members);
    loadEnclosures(h, members);
    checkDeviceReferences(h);
    loadConnectors(h, members);
}

// Writes the keys that loadTopology reads, so that a saved state loads back into the same
// topology. A new member needs both sides: written only here, it stays behind as a leftover or
// throws in done().
void topologyToJson(const Hba& h, Json& j)
{
    j["boardName"] = h.boardName;
    j["boardAssembly"] = h.boardAssembly;
    j["tracerNumber"] = h.tracerNumber;
    j["enclosureName"] = h.enclosureName;
    j["nvdataDefault"] = h.nvdataDefault;
    j["nvdataPersistent"] = h.nvdataPersistent;
    if (h.pcieSupport)
        j["pcieSupport"] = *h.pcieSupport;
    j["edfbFlags"] = hexNumber(h.edfbFlags, 4);
    if (!h.vpd.empty())
        j["vpd"] = hexOf(h.vpd.data(), h.vpd.size());
    Json phys = Json::array();
    for (const SasPhy& p : h.sasPhys) {
        Json e = {{"port", p.port},
                  {"portFlags", hexNumber(p.portFlags, 2)},
                  {"phyFlags", hexNumber(p.phyFlags, 2)},
                  {"deviceInfo", hexNumber(p.deviceInfo, 8)},
                  {"maxMinLinkRate", hexNumber(p.maxMinLinkRate, 2)},
                  {"programmedLinkRate", hexNumber(p.programmedLinkRate, 2)},
                  {"hwLinkRate", hexNumber(p.hwLinkRate, 2)},
                  {"virtual", p.isVirtual},
                  {"phyInfo", hexNumber(p.phyInfo, 8)},
                  {"attachedPhy", p.attachedPhy},
                  {"counters", countersJson(p.counters)},
                  {"loopbackErrors", countersJson(p.loopbackErrors)},
                  {"linkResets", p.linkResets},
                  {"hardResets", p.hardResets}};
        // Unset values are left out, not written as 0, so that they load back as unset.
        if (p.negotiatedLinkRate)
            e["negotiatedLinkRate"] = hexNumber(*p.negotiatedLinkRate, 2);
        if (p.attached)
            e["attached"] = hexNumber(*p.attached, 16);
        // An absent "events" loads back as an empty list, so nothing is lost by leaving it out.
        if (!p.events.empty())
            e["events"] = eventsJson(p.events);
        if (p.hostDisabled)
            e["hostDisabled"] = true;
        phys.push_back(std::move(e));
    }
    j["sasPhys"] = std::move(phys);
    Json sas = Json::array();
    for (const SasDevice& d : h.sasDevices) {
        // After loadDevices the handle is no longer 0, so the next load claims this number instead
        // of looking for a free one.
        Json e = {{"handle", d.handle},
                  {"sasAddress", hexNumber(d.sasAddress, 16)},
                  {"deviceInfo", hexNumber(d.deviceInfo, 8)},
                  {"fields", d.fields}};
        endDeviceToJson(d.end, &d.expander, e);
        sas.push_back(std::move(e));
    }
    j["sasDevices"] = std::move(sas);
    // Has to go with the list below: loadLanes refuses more entries than this count.
    j["lanes"] = h.lanes;
    Json lanes = Json::array();
    for (const PcieLane& l : h.pcieLanes) {
        Json e = {{"link", l.link},
                  {"linkFlags", hexNumber(l.linkFlags, 2)},
                  {"phyFlags", hexNumber(l.phyFlags, 2)},
                  {"maxMinLinkRate", hexNumber(l.maxMinLinkRate, 2)},
                  {"deviceInfo", hexNumber(l.deviceInfo, 8)}};
        if (l.negotiatedLinkRate)
            e["negotiatedLinkRate"] = hexNumber(*l.negotiatedLinkRate, 2);
        if (l.attached)
            e["attached"] = hexNumber(*l.attached, 16);
        lanes.push_back(std::move(e));
    }
    j["pcieLanes"] = std::move(lanes);
    Json links = Json::array();
    // The links written here are named by the lanes above, which loadLanes requires when it reads
    // them back.
    for (const HbaPcieLink& k : h.pcieLinks)
        links.push_back({{"link", k.link},
                         {"correctableErrors", k.correctableErrors},
                         {"nonFatalErrors", k.nonFatalErrors},
                         {"fatalErrors", k.fatalErrors},
                         {"events", eventsJson(k.events)}});
    j["pcieLinks"] = std::move(links);
    Json pcie = Json::array();
    for (const PcieDevice& d : h.pcieDevices) {
        // There is no "deviceType" to write, as loading has already put it into the low bits of
        // deviceInfo.
        Json e = {{"handle", d.handle},
                  {"wwid", hexNumber(d.wwid, 16)},
                  {"deviceInfo", hexNumber(d.deviceInfo, 8)},
                  {"fields", d.fields}};
        endDeviceToJson(d.end, nullptr, e);
        pcie.push_back(std::move(e));
    }
    j["pcieDevices"] = std::move(pcie);
    j["enclosures"] = enclosuresJson(h);
    Json connectors = Json::array();
    // Location and receptacle id are written as the numbers in use, so neither the words nor the
    // numbering by position is needed on the next load.
    for (const Connector& c : h.connectors)
        connectors.push_back({{"name", c.name},
                              {"location", c.location},
                              {"receptacleId", c.receptacleId},
                              {"pinout", hexNumber(c.pinout, 8)},
                              {"slot", c.slot},
                              {"phys", c.phys}});
    j["connectors"] = std::move(connectors);
}

} // namespace quovarn::sim

/*
 * Turns the HBA part of a machine's JSON description into the simulator's model and back. On
 * loading, hbaSideFrom takes its members out of the machine's JSON, hbaFrom builds one Hba per
 * list entry, and checkUnique then compares the finished set with itself and with the machine's
 * controllers. Reading goes through Members, which removes what it has read, so a reader can
 * refuse what is left or, for an HBA, keep it as fields. Saving runs the other way through
 * hbaSideToJson and hbaJson, starting from those kept fields. Faults carry their source JSON
 * along, so they are written back as described rather than as parsed.
 */
#include "simulator/hba/SecurityModels.h"
#include "simulator/hba/HbaModel.h"

#include <cerrno>
#include <cstdio>
#include <stdexcept>

#include "simulator/hba/Ioc.h"
#include "simulator/hba/MpiLayout.h"
#include "simulator/hba/Mpt3Driver.h"
#include "simulator/record/FieldTable.h"

namespace quovarn::sim {

// A row's position is also the index into Hba::triggers, in loading and saving alike, so rows and
// buffers must stay in step. The first text is the member's key under "triggers"; the number is
// the length of the zero-filled buffer an HBA gets when its description doesn't give that trigger.
const TriggerFile kTriggerFiles[kTriggerKinds] = {
    {"master", "diag_trigger_master", 4},
    {"event", "diag_trigger_event", 84},
    {"scsi", "diag_trigger_scsi", 84},
    {"mpi", "diag_trigger_mpi", 164},
};

namespace {

// The members of one description object, taken one by one; what is left
// over is the object's `fields`.
class Members {
public:
    // key: the object's own key below the reader's (empty: the reader's object).
    Members(const Json& j, const char* key) : rest_(j)
    {
        // Checked before any lookup, so the other methods can rely on rest_ being an object.
        if (!j.is_object())
            throw DescriptionError(key, std::string("must be an object, not ") + kindOf(j));
    }

    bool has(const char* key) const { return rest_.contains(key); }

    // An absent member leaves out untouched, so the value the caller put there is the default. max
    // must fit T, since the cast would otherwise drop high bits without an error: 0x1FF into a
    // uint8_t is refused only because the caller passes 0xFF.
    template <typename T>
    void number(const char* key, T& out, uint64_t max)
    {
        auto it = rest_.find(key);
        if (it == rest_.end())
            return;
        uint64_t v = readingAt(key, [&it] { return numberFrom(*it); });
        if (v > max)
            throw DescriptionError(key, "is out of range");
        out = static_cast<T>(v);
        rest_.erase(it);
    }

    void text(const char* key, std::string& out)
    {
        auto it = rest_.find(key);
        if (it == rest_.end())
            return;
        if (!it->is_string())
            throw DescriptionError(key, std::string("must be a text, not ") + kindOf(*it));
        out = it->get<std::string>();
        rest_.erase(it);
    }

    // Without the early return, an absent member would replace out with the bytes of an empty
    // text, and defaults such as the zero-filled trigger buffers would be lost.
    void bytes(const char* key, std::vector<uint8_t>& out)
    {
        std::string hex;
        if (!has(key))
            return;
        text(key, hex);
        out = readingAt(key, [&hex] { return bytesFromHex(hex); });
    }

    // The value is moved out before the erase, which invalidates the iterator. A member present as
    // null comes back as null; dflt stands in only for an absent one.
    Json take(const char* key, Json dflt)
    {
        auto it = rest_.find(key);
        if (it == rest_.end())
            return dflt;
        Json v = std::move(*it);
        rest_.erase(it);
        return v;
    }

    // Given out by mutable reference so that other loaders can take their own members out of the
    // same object.
    Json& rest() { return rest_; }

private:
    // A copy: taking members out leaves the caller's JSON as it was.
    Json rest_;
};

// The order of the reads matters. "ioctl" and "function" come first, and each later matcher either
// agrees with the function already set or sets the one it implies. {"operation": 5} alone thus
// becomes a match on IO UNIT CONTROL, and adding "pageType" to it throws, as that needs CONFIG.
HbaFault hbaFaultFrom(const Json& j)
{
    HbaFault f;
    f.source = j;
    Members m(j, "");
    if (m.has("ioctl")) {
        std::string name;
        m.text("ioctl", name);
        if (name != "*" && controlIoctlNamed(name) == nullptr)
            throw std::invalid_argument("unknown ioctl " + name);
        // "*" leaves ioctl unset, the same as giving no ioctl at all.
        if (name != "*")
            f.ioctl = name;
    }
    if (m.has("function")) {
        uint8_t fn = 0;
        m.number("function", fn, 0xFF);
        f.function = fn;
        if (f.ioctl && *f.ioctl != "MPT3COMMAND")
            throw std::invalid_argument("an MPI function is matched on MPT3COMMAND only");
    }
    // The rows hold references to f's own optionals, so the loop further down stores straight into
    // the fault. f must therefore not be moved or copied away before that loop is done.
    const struct {
        const char* key;
        std::optional<uint8_t>& out;
        uint64_t max;
    } pageMembers[] = {{"pageType", f.pageType, 0x0F},
                       {"extPageType", f.extPageType, 0xFF},
                       {"pageNumber", f.pageNumber, 0xFF},
                       {"action", f.action, 0xFF}};
    if (m.has("operation")) {
        uint8_t op = 0;
        m.number("operation", op, 0xFF);
        f.operation = op;
        if (f.function && *f.function != mpi::kFunctionIoUnitControl)
            throw DescriptionError("operation", "is matched on IO UNIT CONTROL requests only");
        if (f.ioctl && *f.ioctl != "MPT3COMMAND")
            throw DescriptionError("operation", "is matched on MPT3COMMAND only");
        f.function = mpi::kFunctionIoUnitControl;
    }
    if (m.has("raidAction")) {
        // A RAID ACTION request's Action (frame byte 0, as an IO unit
        // control request's Operation).
        uint8_t action = 0;
        m.number("raidAction", action, 0xFF);
        // "raidAction" shares f.operation with "operation", so a fault that gives both is refused
        // here instead of one overwriting the other. The function tells afterwards which of the
        // two kinds the number is.
        if (f.operation || (f.function && *f.function != mpi::kFunctionRaidAction))
            throw DescriptionError("raidAction", "is matched on RAID ACTION requests only");
        if (f.ioctl && *f.ioctl != "MPT3COMMAND")
            throw DescriptionError("raidAction", "is matched on MPT3COMMAND only");
        f.function = mpi::kFunctionRaidAction;
        f.operation = action;
    }
    // Several page members can be combined: the first sets the function to CONFIG and the
    // following ones find it already right.
    for (const auto& pm : pageMembers) {
        if (!m.has(pm.key))
            continue;
        uint8_t v = 0;
        m.number(pm.key, v, pm.max);
        pm.out = v;
        if (f.ioctl && *f.ioctl != "MPT3COMMAND")
            throw std::invalid_argument(std::string(pm.key) + " is matched on MPT3COMMAND only");
        // An enclosure-processor request's Action is matched too (0x18).
        if (pm.key == std::string("action") && f.function && *f.function == 0x18)
            continue;
        // With function 0x18 only "action" gets past the exception above; "pageType",
        // "extPageType" or "pageNumber" throws here. The exception also skips the assignment
        // below, which would turn the function into CONFIG.
        if (f.function && *f.function != mpi::kFunctionConfig)
            throw std::invalid_argument(std::string(pm.key) + " is matched on CONFIG and enclosure-processor requests only");
        f.function = mpi::kFunctionConfig;
    }
    if (m.has("iocStatus")) {
        uint16_t s = 0;
        m.number("iocStatus", s, 0xFFFF);
        f.iocStatus = s;
    }
    if (m.has("iocLogInfo")) {
        uint32_t l = 0;
        m.number("iocLogInfo", l, 0xFFFFFFFF);
        f.iocLogInfo = l;
    }
    if (m.has("cdb")) {
        uint8_t cdb = 0;
        m.number("cdb", cdb, 0xFF);
        f.cdb = cdb;
        if (f.function && *f.function != mpi::kFunctionScsiIo && *f.function != mpi::kFunctionRaidScsiIoPassthrough)
            throw DescriptionError("cdb", "is matched on SCSI IO and RAID SCSI IO pass-through requests only");
        if (f.ioctl && *f.ioctl != "MPT3COMMAND")
            throw DescriptionError("cdb", "is matched on MPT3COMMAND only");
        // A "cdb" without a function matches plain SCSI IO; to match the RAID pass-through the
        // description has to name that function itself.
        if (!f.function)
            f.function = mpi::kFunctionScsiIo;
    }
    std::string part = "reply";
    m.text("part", part);
    if (part != "reply" && part != "data")
        throw DescriptionError("part", "must be reply or data");
    f.onData = part == "data";
    // Refused by name before the remainder goes to faultFromJson, so the outcome doesn't depend on
    // which of them that parser knows.
    for (const char* corvaneOnly : {"opcode", "frame", "status", "scsiStatus", "sense", "ebusy"})
        if (m.has(corvaneOnly))
            throw std::invalid_argument(std::string("unknown fault member ") + corvaneOnly);
    Json& rest = m.rest();
    // Converted in place, in the working copy only; f.source was stored earlier and keeps the
    // errno as the description wrote it.
    if (auto it = rest.find("errno"); it != rest.end())
        *it = readingAt("errno", [&it] { return errnoFrom(*it); });
    f.effects = faultFromJson(rest);
    return f;
}

// Members not given keep PcieLink's defaults. Unlike an HBA's own leftovers, unknown names here
// are an error.
PcieLink linkFrom(const Json& j)
{
    PcieLink l;
    Members m(j, "");
    m.number("maxSpeed", l.maxSpeed, 15);
    m.number("maxWidth", l.maxWidth, 32);
    m.number("speed", l.speed, 15);
    m.number("width", l.width, 32);
    if (!m.rest().empty())
        throw std::invalid_argument("unknown pcie member " + m.rest().begin().key());
    return l;
}

// Checks names and values by applying them to a scratch record that is then thrown away. The JSON
// itself stays the stored form, so a misspelt field is reported at load time.
void checkNames(const Json& values, const FieldDef* (*table)(size_t*), const char* what)
{
    if (!values.is_object())
        throw DescriptionError(what, "must be an object");
    size_t count = 0;
    const FieldDef* t = table(&count);
    Record scratch(256);
    std::string unknown;
    readingAt(what, [&] { applyFields(scratch, t, count, values, &unknown); });
    if (!unknown.empty())
        throw std::invalid_argument(std::string(what) + ": unknown field " + unknown);
}

Hba hbaFrom(const Json& j)
{
    Hba h;
    Members m(j, "");
    std::string flavour = "IT";
    m.text("flavour", flavour);
    if (flavour != "IT" && flavour != "IR3")
        throw DescriptionError("flavour", "must be IT or IR3");
    h.flavour = flavour == "IT" ? HbaFlavour::IT : HbaFlavour::IR3;
    m.number("ioc", h.ioc, 0xFF);
    m.number("hostNo", h.hostNo, 0xFFFF);
    if (m.has("scsiHost"))
        h.scsiHost = readingAt("scsiHost", [&m] { return numberFrom(m.take("scsiHost", Json())); }) != 0;
    // The address has no default, as it is part of what tells HBAs apart.
    if (!m.has("pci"))
        throw DescriptionError("pci", "is missing");
    h.pci.address = readingAt("pci", [&m] { return pciFromJson(m.take("pci", Json())); });
    // PCI gives a device number 5 bits and a function number 3, hence 31 and 7.
    if (h.pci.address.device > 31 || h.pci.address.function > 7)
        throw std::invalid_argument("pci device or function out of range");
    m.number("vendorId", h.pci.vendorId, 0xFFFF);
    m.number("deviceId", h.pci.deviceId, 0xFFFF);
    m.number("subsystemVendorId", h.pci.subsystemVendorId, 0xFFFF);
    m.number("subsystemId", h.pci.subsystemId, 0xFFFF);
    m.number("revision", h.pci.revision, 0xFF);
    m.number("classCode", h.pci.classCode, 0xFFFFFF);
    m.number("interruptLine", h.pci.interruptLine, 0xFF);
    if (m.has("pcie"))
        h.pci.link = readingAt("pcie", [&m] { return linkFrom(m.take("pcie", Json())); });
    m.bytes("pciConfig", h.pciConfig);
    if (m.has("pciConfigSize")) {
        uint32_t n = 0;
        m.number("pciConfigSize", n, 4096);
        h.pciConfigSize = n;
    }
    m.text("firmware", h.firmware);
    m.text("bios", h.bios);
    // Called for its check alone; the word is dropped. A version left at its default passes
    // through the same check.
    readingAt("firmware", [&h] { versionWord(h.firmware); });
    readingAt("bios", [&h] { versionWord(h.bios); });
    m.text("driverVersion", h.driverVersion);
    m.number("sasAddress", h.sasAddress, UINT64_MAX);
    m.number("phys", h.phys, 0xFF);
    m.number("portType", h.portType, 0xFF);
    h.iocFacts = m.take("iocFacts", Json::object());
    checkNames(h.iocFacts, iocFactsFields, "iocFacts");
    h.iocInfo = m.take("iocInfo", Json::object());
    checkNames(h.iocInfo, iocInfoFields, "iocInfo");
    Json faults = m.take("faults", Json::array());
    if (!faults.is_array())
        throw DescriptionError("faults", "must be a list");
    // Caught per entry so that the error carries the position, as in "faults[2]", whatever type
    // was thrown.
    for (size_t i = 0; i < faults.size(); ++i) {
        try {
            h.faults.push_back(hbaFaultFrom(faults[i]));
        } catch (...) {
            rethrowBelow("faults[" + std::to_string(i) + "]");
        }
    }
    const Json triggers = m.take("triggers", Json::object());
    readingAt("triggers", [&] {
        Members t(triggers, "");
        // Each buffer is sized and zeroed before its member is read, so an HBA has all four even
        // when "triggers" is absent.
        for (size_t k = 0; k < kTriggerKinds; ++k) {
            h.triggers[k].assign(kTriggerFiles[k].size, 0);
            t.bytes(kTriggerFiles[k].key, h.triggers[k]);
        }
        if (!t.rest().empty())
            throw DescriptionError("", "unknown trigger " + t.rest().begin().key());
    });
    m.number("resets", h.resets, 0xFFFFFFFF);
    // These loaders work on the one shared remainder and take out what is theirs, so they must run
    // before it is moved into h.fields. A member left behind would be kept there as an ordinary
    // field.
    loadTopology(h, m.rest());
    loadDriverEvents(h, m.rest());
    loadFirmwareLog(h, m.rest());
    loadRaid(h, m.rest());
    // The model's pages read the members kept as fields (the certificates).
    const Json pages = m.take("configPages", Json::array());
    // "configPages" had to be taken before this move, or it would land in the fields too. m must
    // not be read after it. Names that nothing has claimed are not refused here but kept, and
    // hbaJson writes them back.
    h.fields = std::move(m.rest());
    loadConfigPages(h, pages);
    loadSecurityModels(h);
    return h;
}

// Starts from the leftover fields and then sets the modelled members, so on a clash of names the
// model wins. Some members are left out when empty or at their default, and reading the result
// gives that default again.
Json hbaJson(const Hba& h)
{
    Json j = h.fields;
    j["flavour"] = h.flavour == HbaFlavour::IT ? "IT" : "IR3";
    j["ioc"] = h.ioc;
    j["hostNo"] = h.hostNo;
    if (!h.scsiHost)
        j["scsiHost"] = false;
    j["pci"] = h.pci.address.text();
    j["vendorId"] = hexNumber(h.pci.vendorId, 4);
    j["deviceId"] = hexNumber(h.pci.deviceId, 4);
    j["subsystemVendorId"] = hexNumber(h.pci.subsystemVendorId, 4);
    j["subsystemId"] = hexNumber(h.pci.subsystemId, 4);
    j["revision"] = h.pci.revision;
    j["classCode"] = hexNumber(h.pci.classCode, 6);
    j["interruptLine"] = h.pci.interruptLine;
    const PcieLink& l = h.pci.link;
    j["pcie"] = {{"maxSpeed", l.maxSpeed}, {"maxWidth", l.maxWidth}, {"speed", l.speed}, {"width", l.width}};
    if (!h.pciConfig.empty())
        j["pciConfig"] = hexOf(h.pciConfig.data(), h.pciConfig.size());
    // Tests whether a size was given, not its value, so an explicit 0 is written too.
    if (h.pciConfigSize)
        j["pciConfigSize"] = *h.pciConfigSize;
    j["firmware"] = h.firmware;
    j["bios"] = h.bios;
    // Writing a driver version the HBA doesn't have would pin it; left out, the HBA goes on
    // following the side's version through driverText.
    if (!h.driverVersion.empty())
        j["driverVersion"] = h.driverVersion;
    j["sasAddress"] = hexNumber(h.sasAddress, 16);
    j["phys"] = h.phys;
    j["portType"] = hexNumber(h.portType, 2);
    j["iocFacts"] = h.iocFacts;
    j["iocInfo"] = h.iocInfo;
    Json faults = Json::array();
    for (const HbaFault& f : h.faults)
        faults.push_back(f.source);
    j["faults"] = faults;
    Json triggers = Json::object();
    for (size_t k = 0; k < kTriggerKinds; ++k)
        triggers[kTriggerFiles[k].key] = hexOf(h.triggers[k].data(), h.triggers[k].size());
    j["triggers"] = triggers;
    j["resets"] = h.resets;
    topologyToJson(h, j);
    driverEventsToJson(h, j);
    firmwareLogToJson(h, j);
    raidToJson(h, j);
    j["configPages"] = configPagesJson(h);
    return j;
}

// Host numbers and PCI addresses are unique across the whole machine, so HBAs are compared with
// the controllers too, while ioc numbers matter among HBAs only. m.controllers must be filled
// before this runs. Starting k at i + 1 compares each pair once and no HBA with itself.
void checkUnique(const HbaSide& side, const Machine& m)
{
    for (size_t i = 0; i < side.hbas.size(); ++i) {
        const Hba& a = side.hbas[i];
        for (size_t k = i + 1; k < side.hbas.size(); ++k) {
            const Hba& b = side.hbas[k];
            if (a.ioc == b.ioc)
                throw std::invalid_argument("two HBAs with ioc number " + std::to_string(a.ioc));
            if (a.hostNo == b.hostNo)
                throw std::invalid_argument("two HBAs with host number " + std::to_string(a.hostNo));
            if (a.pci.address.text() == b.pci.address.text())
                throw std::invalid_argument("two HBAs at PCI address " + a.pci.address.text());
        }
        for (const Controller& c : m.controllers) {
            if (c.hostNo == a.hostNo)
                throw std::invalid_argument("HBA and controller with host number " + std::to_string(a.hostNo));
            if (c.pci.text() == a.pci.address.text())
                throw std::invalid_argument("HBA and controller at PCI address " + a.pci.address.text());
        }
    }
}

} // namespace

// Points into hbas itself, so changes made through it reach the model; null when no HBA has the
// number. checkUnique keeps the numbers distinct on loading, so the first match is the only one.
Hba* HbaSide::findIoc(uint32_t ioc)
{
    for (Hba& h : hbas)
        if (h.ioc == ioc)
            return &h;
    return nullptr;
}

std::string HbaSide::driverText(const Hba& h) const
{
    return h.driverVersion.empty() ? "mpt3sas-" + driverVersion : h.driverVersion;
}

uint32_t versionWord(const std::string& text)
{
    unsigned v[4];
    int used = 0;
    if (std::sscanf(text.c_str(), "%u.%u.%u.%u%n", &v[0], &v[1], &v[2], &v[3], &used) != 4 ||
        static_cast<size_t>(used) != text.size() || v[0] > 255 || v[1] > 255 || v[2] > 255 || v[3] > 255)
        throw std::invalid_argument("version " + text + " must read like 24.00.00.00");
    return (v[0] << 24) | (v[1] << 16) | (v[2] << 8) | v[3];
}

// Removes "mpt3sas", "hbas" and "scsiHostClass" from machineFields as it reads them, leaving the
// other members to the caller. An exception can leave some of them already removed.
HbaSide hbaSideFrom(Json& machineFields, const Machine& m)
{
    HbaSide side;
    if (auto it = machineFields.find("mpt3sas"); it != machineFields.end()) {
        readingAt("mpt3sas", [&] {
        Members d(*it, "");
        // Remembers that the member was there, even if empty, because hbaSideToJson writes
        // "mpt3sas" back only then. Its presence alone also means a loaded driver, unless "loaded"
        // says otherwise.
        side.described = true;
        side.driverLoaded = true;
        bool loaded = true;
        if (d.has("loaded"))
            loaded = readingAt("loaded", [&d] { return numberFrom(d.take("loaded", Json())); }) != 0;
        side.driverLoaded = loaded;
        d.text("version", side.driverVersion);
        for (const char* key : {"pollFaults", "openFaults"}) {
            Json list = d.take(key, Json::array());
            if (!list.is_array())
                throw DescriptionError(key, std::string("must be a list, not ") + kindOf(list));
            std::vector<Fault>& into = std::string(key) == "pollFaults" ? side.pollFaults : side.openFaults;
            for (size_t i = 0; i < list.size(); ++i)
                readingAt(key + itemKey(i), [&] {
                    // A copy, so that converting errno leaves the list entry as described.
                    Json effects = list[i];
                    if (auto e = effects.find("errno"); e != effects.end())
                        *e = readingAt("errno", [&e] { return errnoFrom(*e); });
                    Fault f = faultFromJson(effects);
                    // Set after parsing, from the untouched entry, so that saving writes the
                    // original errno and not the converted one.
                    f.source = list[i];
                    into.push_back(std::move(f));
                });
        }
        if (!d.rest().empty())
            throw DescriptionError("", "unknown mpt3sas member " + d.rest().begin().key());
        });
        // Done after the reader has finished with *it, since erasing invalidates the iterator.
        machineFields.erase(it);
    }
    if (auto it = machineFields.find("hbas"); it != machineFields.end()) {
        if (!it->is_array())
            throw DescriptionError("hbas", "must be a list");
        for (size_t i = 0; i < it->size(); ++i) {
            try {
                side.hbas.push_back(hbaFrom((*it)[i]));
            } catch (...) {
                rethrowBelow("hbas[" + std::to_string(i) + "]");
            }
        }
        machineFields.erase(it);
    }
    if (auto it = machineFields.find("scsiHostClass"); it != machineFields.end()) {
        side.scsiHostClass = readingAt("scsiHostClass", [&it] { return numberFrom(*it); }) != 0;
        machineFields.erase(it);
    }
    // Runs last because it needs the complete list; a clash discards the whole side.
    checkUnique(side, m);
    return side;
}

// Adds to the given machine object and leaves out what loading would assume anyway. Without a
// described "mpt3sas", neither the driver's loaded state and version nor its poll and open faults
// are written.
void hbaSideToJson(const HbaSide& side, Json& machine)
{
    if (side.described) {
        machine["mpt3sas"] = {{"loaded", side.driverLoaded}, {"version", side.driverVersion}};
        for (const auto& [key, faults] : {std::pair<const char*, const std::vector<Fault>*>{"pollFaults", &side.pollFaults},
                                          {"openFaults", &side.openFaults}}) {
            if (faults->empty())
                continue;
            Json list = Json::array();
            for (const Fault& f : *faults)
                list.push_back(f.source);
            machine["mpt3sas"][key] = std::move(list);
        }
    }
    if (!side.scsiHostClass)
        machine["scsiHostClass"] = false;
    if (side.hbas.empty())
        return;
    Json a = Json::array();
    for (const Hba& h : side.hbas)
        a.push_back(hbaJson(h));
    machine["hbas"] = std::move(a);
}

} // namespace quovarn::sim

/*
 * Turns the JSON description of a simulated machine into a Machine with its controllers, drives
 * and logs, writes such a Machine back as JSON, and derives disk pages and sizes from the result.
 * Reading runs top down from machineFromJson through controllerFrom to the smaller readers, and
 * machineToJson takes the same path with the matching writers. Readers that keep their leftover
 * members in `fields` have writers that start from `fields`, so members unknown here survive a
 * round trip. Some steps depend on earlier ones: the clock is read before the kernel log, the
 * driver before its process name, and single events before event series.
 */
#include "simulator/machine/Machine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "simulator/record/FieldTable.h"

namespace quovarn::sim {
namespace {

// Reading: each take() consumes one member of `rest`; what is left over
// becomes the object's `fields`. A value of the wrong type is a
// DescriptionError naming its key; the levels above put theirs in front.
template <typename T>
void takeNumber(Json& rest, const char* key, T& out)
{
    auto it = rest.find(key);
    // An absent key leaves `out` untouched, so whatever the caller put there beforehand is the
    // default. Callers rely on this for derived defaults such as bootTime and procName.
    if (it == rest.end())
        return;
    out = static_cast<T>(readingAt(key, [&it] { return numberFrom(*it); }));
    // Reached only when the value converted; after an error the member is still in `rest`.
    rest.erase(it);
}

// For members that may be negative. A JSON integer is fetched directly as int64_t so that -3 stays
// -3; other forms, such as text, go through numberFrom and are then cast.
void takeSigned(Json& rest, const char* key, int64_t& out)
{
    auto it = rest.find(key);
    if (it == rest.end())
        return;
    if (it->is_number_integer())
        out = it->get<int64_t>();
    else
        out = static_cast<int64_t>(readingAt(key, [&it] { return numberFrom(*it); }));
    rest.erase(it);
}

void takeBool(Json& rest, const char* key, bool& out)
{
    // The present value of `out` is handed in as the fallback, and the erase below does nothing
    // when the key is absent, so no look-up is needed first.
    out = descriptionBit(rest, key, out);
    rest.erase(key);
}

void takeString(Json& rest, const char* key, std::string& out)
{
    auto it = rest.find(key);
    if (it == rest.end())
        return;
    if (!it->is_string())
        throw DescriptionError(key, std::string("must be a text, not ") + kindOf(*it));
    out = it->get<std::string>();
    rest.erase(it);
}

void takeBytes(Json& rest, const char* key, std::vector<uint8_t>& out)
{
    auto it = rest.find(key);
    if (it == rest.end())
        return;
    if (!it->is_string())
        throw DescriptionError(key, std::string("must be a hex text, not ") + kindOf(*it));
    // The conversion runs inside readingAt so that an error from bytesFromHex, which knows nothing
    // of the member, gets the key put in front of it.
    out = readingAt(key, [&it] { return bytesFromHex(it->get<std::string>()); });
    rest.erase(it);
}

Json takeJson(Json& rest, const char* key, Json dflt)
{
    auto it = rest.find(key);
    if (it == rest.end())
        return dflt;
    // Copied before the erase, which destroys the element that `it` refers to.
    Json v = *it;
    rest.erase(it);
    return v;
}

// A member that must be an object (absent: dflt).
Json takeObject(Json& rest, const char* key, Json dflt)
{
    Json v = takeJson(rest, key, std::move(dflt));
    // The check also covers an explicit null: a member written as null is present, so it does not
    // fall back to dflt but is refused here.
    if (!v.is_object())
        throw DescriptionError(key, std::string("must be an object, not ") + kindOf(v));
    return v;
}

// Replaces `out` with one converted item for each element of the list at `key`. convert takes the
// element by value or by const reference and may throw with an empty key, because the item's place
// is added here.
template <typename T, typename F>
void takeList(Json& rest, const char* key, std::vector<T>& out, F convert)
{
    auto it = rest.find(key);
    if (it == rest.end())
        return;
    if (!it->is_array())
        throw DescriptionError(key, std::string("must be a list, not ") + kindOf(*it));
    // Cleared only once the key is known to hold a list. An absent key keeps the earlier contents,
    // while an empty list empties them.
    out.clear();
    out.reserve(it->size());
    size_t i = 0;
    for (Json& e : *it) {
        // The index goes into the error path, so a bad third entry of "drives" is reported under
        // "drives" with index 2. Elements are moved out one by one, which is fine because the
        // whole list is erased after the loop.
        out.push_back(readingAt(joinPath(key, itemKey(i)), [&] { return convert(std::move(e)); }));
        ++i;
    }
    rest.erase(it);
}

// An errno by its name or number (errnoFrom).
void takeErrno(Json& rest, const char* key, int& out)
{
    auto it = rest.find(key);
    if (it == rest.end())
        return;
    out = readingAt(key, [&it] { return errnoFrom(*it); });
    rest.erase(it);
}

// A number at key of an object (the caller's own reading).
uint64_t numberAt(const Json& value, const char* key)
{
    // `value` is already the member itself, not the object around it; `key` serves only to name it
    // in an error.
    return readingAt(key, [&value] { return numberFrom(value); });
}

// Gives a reader its own object to take members from. The parameter is by value: callers that own
// the JSON move it in, and those holding a const reference get a copy, so their original stays
// whole.
Json restOf(Json j, const char* what)
{
    (void)what;
    // The key is empty because this level does not know where the object sits; the enclosing
    // readingAt calls supply the path.
    if (!j.is_object())
        throw DescriptionError("", std::string("must be an object, not ") + kindOf(j));
    return j;
}

std::string hexText(const std::vector<uint8_t>& b) { return hexOf(b.data(), b.size()); }

// Writes all 16 digits with leading zeros, so 0x1F becomes "0x000000000000001f". SAS addresses
// written this way are read back through numberFrom, which therefore has to accept this form.
std::string hex64(uint64_t v)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%016llx", static_cast<unsigned long long>(v));
    return buf;
}

struct StateName {
    const char* name;
    uint16_t code;
};
// Serves both directions: driveStateFrom looks up by name and driveStateJson by code. Names and
// codes must each stay unique, since both searches stop at the first match.
const StateName kDriveStates[] = {
    {"UGood", 0x00}, {"UBad", 0x01}, {"HSP", 0x02}, {"Sntze", 0x04}, {"Offln", 0x10},
    {"Failed", 0x11}, {"Rbld", 0x14}, {"Onln", 0x18}, {"Cpybck", 0x20}, {"JBOD", 0x40},
    {"UGShld", 0x80}, {"HSPShld", 0x82}, {"CFShld", 0x90},
};

uint16_t driveStateFrom(const Json& v)
{
    if (v.is_string())
        for (const StateName& s : kDriveStates)
            if (v.get<std::string>() == s.name)
                return s.code;
    // Reached for plain numbers and also for texts that match no name, so numberFrom decides
    // whether such a text is a number or an error.
    return static_cast<uint16_t>(numberFrom(v));
}

Json driveStateJson(uint16_t code)
{
    for (const StateName& s : kDriveStates)
        if (s.code == code)
            return s.name;
    // A code without a name is written as a number, so it is not lost: 0x02 is written as "HSP"
    // but 0x03 as 3, and driveStateFrom reads both.
    return code;
}

PciAddress pciFrom(const Json& v)
{
    unsigned d = 0, b = 0, s = 0, f = 0;
    // All four parts are hexadecimal, and all four must be found: "0000:1a:00.1" gives domain 0,
    // bus 26, device 0 and function 1. PciAddress::text writes the same form.
    if (!v.is_string() || std::sscanf(v.get<std::string>().c_str(), "%x:%x:%x.%x", &d, &b, &s, &f) != 4)
        throw DescriptionError("", "must read like 0000:03:00.0");
    PciAddress p;
    p.domain = static_cast<uint16_t>(d);
    p.bus = static_cast<uint8_t>(b);
    p.device = static_cast<uint8_t>(s);
    p.function = static_cast<uint8_t>(f);
    return p;
}

Enclosure enclosureFrom(Json j)
{
    Enclosure e;
    Json r = restOf(std::move(j), "enclosure");
    takeNumber(r, "deviceId", e.deviceId);
    takeNumber(r, "index", e.index);
    takeNumber(r, "slots", e.slots);
    takeNumber(r, "position", e.position);
    takeString(r, "vendor", e.vendor);
    takeString(r, "product", e.product);
    takeString(r, "revision", e.revision);
    takeNumber(r, "sasAddress", e.sasAddress);
    // Last, once the known members are gone; moved any earlier, `fields` would hold them too.
    e.fields = std::move(r);
    return e;
}

Json enclosureJson(const Enclosure& e)
{
    // Starts from the unknown members and then sets the known ones, so a known member wins if the
    // same key ever gets into `fields`.
    Json j = e.fields;
    j["deviceId"] = e.deviceId;
    j["index"] = e.index;
    j["slots"] = e.slots;
    j["position"] = e.position;
    j["vendor"] = e.vendor;
    j["product"] = e.product;
    j["revision"] = e.revision;
    j["sasAddress"] = hex64(e.sasAddress);
    return j;
}

// Reads one drive and fills in the block counts that the description leaves out. Members absent
// from the JSON keep the defaults of Drive, which driveJson relies on when it omits them.
Drive driveFrom(Json j)
{
    Drive d;
    Json r = restOf(std::move(j), "drive");
    takeNumber(r, "deviceId", d.deviceId);
    if (d.deviceId == 0xFFFF)
        throw DescriptionError("deviceId", "0xFFFF means a missing drive");
    takeNumber(r, "sequence", d.sequence);
    takeNumber(r, "enclosure", d.enclosureId);
    takeNumber(r, "enclosureIndex", d.enclosureIndex);
    takeNumber(r, "slot", d.slot);
    takeString(r, "interface", d.interface);
    // Checked after the take, so the default of Drive is tested as well when the description names
    // no interface.
    if (d.interface != "SAS" && d.interface != "SATA" && d.interface != "NVMe")
        throw DescriptionError("interface", "must be SAS, SATA or NVMe");
    takeString(r, "media", d.media);
    // Handled apart from takeNumber because the state may be given by name as well as by number.
    if (auto it = r.find("state"); it != r.end()) {
        d.state = readingAt("state", [&it] { return driveStateFrom(*it); });
        r.erase(it);
    }
    takeNumber(r, "powerState", d.powerState);
    takeNumber(r, "deviceType", d.deviceType);
    takeNumber(r, "rawBlocks", d.rawBlocks);
    takeNumber(r, "nonCoercedBlocks", d.nonCoercedBlocks);
    takeNumber(r, "coercedBlocks", d.coercedBlocks);
    // Zero stands for "not given". The order matters, since the coerced count is derived from the
    // non-coerced one: with rawBlocks 10000 alone, nonCoercedBlocks becomes 10000 and
    // coercedBlocks 8192.
    if (d.nonCoercedBlocks == 0)
        d.nonCoercedBlocks = d.rawBlocks;
    // Clearing the low 11 bits rounds down to a multiple of 2048 blocks. A drive of fewer than
    // 2048 blocks therefore gets 0 here.
    if (d.coercedBlocks == 0)
        d.coercedBlocks = d.nonCoercedBlocks & ~static_cast<uint64_t>(0x7FF);
    takeNumber(r, "blockSize", d.blockSize);
    takeNumber(r, "physicalBlockExp", d.physicalBlockExp);
    takeString(r, "vendor", d.vendor);
    takeString(r, "product", d.product);
    takeString(r, "revision", d.revision);
    takeString(r, "serial", d.serial);
    // Accepts either a single address, which goes into the first place, or a list, of which the
    // first two entries are used.
    if (auto it = r.find("sasAddress"); it != r.end()) {
        if (it->is_array()) {
            for (size_t i = 0; i < it->size() && i < 2; ++i)
                d.sasAddress[i] = numberAt((*it)[i], ("sasAddress" + itemKey(i)).c_str());
        } else {
            d.sasAddress[0] = numberAt(*it, "sasAddress");
        }
        r.erase(it);
    }
    takeNumber(r, "deviceSpeed", d.deviceSpeed);
    takeNumber(r, "linkSpeed", d.linkSpeed);
    takeNumber(r, "temperature", d.temperature);
    takeNumber(r, "mediaErrors", d.mediaErrors);
    takeNumber(r, "otherErrors", d.otherErrors);
    takeNumber(r, "predictiveFailures", d.predictiveFailures);
    takeBool(r, "foreign", d.foreign);
    takeBytes(r, "inquiry", d.inquiry);
    takeBytes(r, "vpd83", d.vpd83);
    takeBytes(r, "smart", d.smart);
    takeList(r, "faults", d.faults, faultFromJson);
    d.fields = std::move(r);
    return d;
}

// Writes each fault as the JSON it was read from, not from its parsed members. Changing a Fault in
// memory therefore does not change what is written unless `source` is changed too.
Json faultsJson(const std::vector<Fault>& faults)
{
    // Created as an array up front, so that an empty list is written as [] and not as null, which
    // takeList would refuse.
    Json a = Json::array();
    for (const Fault& f : faults)
        a.push_back(f.source);
    return a;
}

Json driveJson(const Drive& d)
{
    // Members at their default values are left out, which keeps the state
    // of a large machine small and quick to read.
    static const Drive dflt;
    // deviceId, slot, state and rawBlocks are written even at their defaults; the other plain
    // members go through `put`.
    Json j = d.fields;
    j["deviceId"] = d.deviceId;
    // Omits a value equal to that of a default-built Drive, which is where driveFrom starts too.
    // Changing a default in Drive therefore also changes the meaning of saved descriptions that
    // left the member out.
    auto put = [&j](const char* key, const auto& value, const auto& def) {
        if (!(value == def))
            j[key] = value;
    };
    put("sequence", d.sequence, dflt.sequence);
    put("enclosure", d.enclosureId, dflt.enclosureId);
    put("enclosureIndex", d.enclosureIndex, dflt.enclosureIndex);
    j["slot"] = d.slot;
    put("interface", d.interface, dflt.interface);
    put("media", d.media, dflt.media);
    j["state"] = driveStateJson(d.state);
    put("powerState", d.powerState, dflt.powerState);
    put("deviceType", d.deviceType, dflt.deviceType);
    j["rawBlocks"] = d.rawBlocks;
    // Written only when it differs from what driveFrom would derive. With rawBlocks 10000, a
    // nonCoercedBlocks of 10000 and a coercedBlocks of 8192 are both left out and come back the
    // same.
    if (d.nonCoercedBlocks != d.rawBlocks)
        j["nonCoercedBlocks"] = d.nonCoercedBlocks;
    if (d.coercedBlocks != (d.nonCoercedBlocks & ~static_cast<uint64_t>(0x7FF)))
        j["coercedBlocks"] = d.coercedBlocks;
    put("blockSize", d.blockSize, dflt.blockSize);
    put("physicalBlockExp", d.physicalBlockExp, dflt.physicalBlockExp);
    put("vendor", d.vendor, dflt.vendor);
    put("product", d.product, dflt.product);
    put("revision", d.revision, dflt.revision);
    put("serial", d.serial, dflt.serial);
    // Both addresses are written as soon as either is set, so the second keeps its place when the
    // first is zero.
    if (d.sasAddress[0] != 0 || d.sasAddress[1] != 0)
        j["sasAddress"] = Json::array({hex64(d.sasAddress[0]), hex64(d.sasAddress[1])});
    put("deviceSpeed", d.deviceSpeed, dflt.deviceSpeed);
    put("linkSpeed", d.linkSpeed, dflt.linkSpeed);
    put("temperature", d.temperature, dflt.temperature);
    put("mediaErrors", d.mediaErrors, dflt.mediaErrors);
    put("otherErrors", d.otherErrors, dflt.otherErrors);
    put("predictiveFailures", d.predictiveFailures, dflt.predictiveFailures);
    put("foreign", d.foreign, dflt.foreign);
    if (!d.inquiry.empty())
        j["inquiry"] = hexText(d.inquiry);
    if (!d.vpd83.empty())
        j["vpd83"] = hexText(d.vpd83);
    if (!d.smart.empty())
        j["smart"] = hexText(d.smart);
    if (!d.faults.empty())
        j["faults"] = faultsJson(d.faults);
    return j;
}

DriveArray arrayFrom(Json j)
{
    DriveArray a;
    Json r = restOf(std::move(j), "array");
    takeNumber(r, "ref", a.ref);
    takeNumber(r, "blocksPerDrive", a.blocksPerDrive);
    // A member is either an object with deviceId and sequence or just a number, which is taken as
    // the deviceId and leaves sequence at its default. arrayJson writes the object form for both.
    takeList(r, "members", a.members, [](const Json& m) {
        ArrayMember am;
        if (m.is_object()) {
            Json mr = m;
            takeNumber(mr, "deviceId", am.deviceId);
            takeNumber(mr, "sequence", am.sequence);
        } else {
            am.deviceId = static_cast<uint16_t>(numberFrom(m)); // the item names it
        }
        return am;
    });
    a.fields = std::move(r);
    return a;
}

Json arrayJson(const DriveArray& a)
{
    Json j = a.fields;
    j["ref"] = a.ref;
    j["blocksPerDrive"] = a.blocksPerDrive;
    Json m = Json::array();
    for (const ArrayMember& am : a.members)
        m.push_back({{"deviceId", am.deviceId}, {"sequence", am.sequence}});
    j["members"] = m;
    return j;
}

// Reads one virtual drive with its spans. sizeBlocks may stay 0, in which case ldSizeBlocks works
// the size out from the spans; an empty vpd83 likewise makes ldVpd83 build the page.
LogicalDrive ldFrom(Json j)
{
    LogicalDrive ld;
    Json r = restOf(std::move(j), "virtual drive");
    takeNumber(r, "targetId", ld.targetId);
    takeNumber(r, "sequence", ld.sequence);
    takeString(r, "name", ld.name);
    takeNumber(r, "raidLevel", ld.raidLevel);
    takeNumber(r, "raidQualifier", ld.raidQualifier);
    takeNumber(r, "secondaryLevel", ld.secondaryLevel);
    takeNumber(r, "stripeCode", ld.stripeCode);
    takeNumber(r, "drivesPerSpan", ld.drivesPerSpan);
    takeList(r, "spans", ld.spans, [](const Json& s) {
        Span sp;
        Json sr = restOf(s, "span");
        takeNumber(sr, "startBlock", sp.startBlock);
        takeNumber(sr, "blocks", sp.blocks);
        takeNumber(sr, "arrayRef", sp.arrayRef);
        return sp;
    });
    takeNumber(r, "state", ld.state);
    takeNumber(r, "defaultCache", ld.defaultCache);
    takeNumber(r, "currentCache", ld.currentCache);
    takeNumber(r, "accessPolicy", ld.accessPolicy);
    takeNumber(r, "diskCache", ld.diskCache);
    takeBool(r, "consistent", ld.consistent);
    takeBool(r, "bgiDisabled", ld.bgiDisabled);
    takeNumber(r, "sizeBlocks", ld.sizeBlocks);
    takeBytes(r, "vpd83", ld.vpd83);
    // Unknown members are not only carried along: ldVpd83 looks up "createdTime" in here.
    ld.fields = std::move(r);
    return ld;
}

Json ldJson(const LogicalDrive& ld)
{
    Json j = ld.fields;
    j["targetId"] = ld.targetId;
    j["sequence"] = ld.sequence;
    j["name"] = ld.name;
    j["raidLevel"] = ld.raidLevel;
    j["raidQualifier"] = ld.raidQualifier;
    j["secondaryLevel"] = ld.secondaryLevel;
    j["stripeCode"] = ld.stripeCode;
    j["drivesPerSpan"] = ld.drivesPerSpan;
    Json spans = Json::array();
    for (const Span& s : ld.spans)
        spans.push_back({{"startBlock", s.startBlock}, {"blocks", s.blocks}, {"arrayRef", s.arrayRef}});
    j["spans"] = spans;
    j["state"] = ld.state;
    j["defaultCache"] = ld.defaultCache;
    j["currentCache"] = ld.currentCache;
    j["accessPolicy"] = ld.accessPolicy;
    j["diskCache"] = ld.diskCache;
    j["consistent"] = ld.consistent;
    j["bgiDisabled"] = ld.bgiDisabled;
    // Written even when 0, so a size that is derived stays derived after a round trip instead of
    // being frozen at its current value.
    j["sizeBlocks"] = ld.sizeBlocks;
    if (!ld.vpd83.empty())
        j["vpd83"] = hexText(ld.vpd83);
    return j;
}

Spare spareFrom(Json j)
{
    Spare s;
    Json r = restOf(std::move(j), "spare");
    takeNumber(r, "deviceId", s.deviceId);
    takeNumber(r, "sequence", s.sequence);
    takeNumber(r, "type", s.type);
    takeList(r, "arrays", s.arrays, [](const Json& v) { return static_cast<uint16_t>(numberFrom(v)); });
    s.fields = std::move(r);
    return s;
}

Json spareJson(const Spare& s)
{
    Json j = s.fields;
    j["deviceId"] = s.deviceId;
    j["sequence"] = s.sequence;
    j["type"] = s.type;
    j["arrays"] = s.arrays;
    return j;
}

Event eventFrom(Json j)
{
    Event e;
    Json r = restOf(std::move(j), "event");
    takeNumber(r, "sequence", e.sequence);
    takeNumber(r, "time", e.time);
    takeNumber(r, "code", e.code);
    takeNumber(r, "locale", e.locale);
    int64_t cls = 0;
    // Goes through a 64-bit local because takeSigned fills an int64_t while the event keeps an
    // int8_t. A class of -1 arrives as -1.
    takeSigned(r, "class", cls);
    e.eventClass = static_cast<int8_t>(cls);
    takeString(r, "description", e.description);
    e.fields = std::move(r);
    return e;
}

// A long log in a few lines: {"first": 1, "count": 1000, "code": 10,
// "classes": [0, 1, 2, 3], "locales": [1, 2, 4], "time": t0, "timeStep": 60,
// "description": "Event {seq}", "argType": 0, "args": "hex"}. Classes and
// locales are taken in turn; "{seq}" in the description becomes the event's
// sequence number; argType and args are those of a single event.
void takeEventSeries(Json& rest, std::vector<Event>& out)
{
    // Series are expanded into ordinary events appended to `out`. The key is then erased and
    // eventJson writes the events singly, so a written description holds no series and cannot add
    // the same events twice.
    auto it = rest.find("eventSeries");
    if (it == rest.end())
        return;
    if (!it->is_array())
        throw DescriptionError("eventSeries", std::string("must be a list, not ") + kindOf(*it));
    for (size_t index = 0; index < it->size(); ++index)
        readingAt(joinPath("eventSeries", itemKey(index)), [&] {
            Json r = restOf((*it)[index], "eventSeries");
            uint32_t first = 1, count = 0, time = 0, step = 0;
            uint16_t code = 0;
            std::string description;
            takeNumber(r, "first", first);
            takeNumber(r, "count", count);
            takeNumber(r, "code", code);
            takeNumber(r, "time", time);
            takeNumber(r, "timeStep", step);
            takeString(r, "description", description);
            // Without a list, each event of the series gets class 0 and locale 0.
            const Json classes = takeJson(r, "classes", Json::array({0}));
            const Json locales = takeJson(r, "locales", Json::array({0}));
            // Checks both lists in full before any event of this series is made. An empty list
            // would make the modulo below divide by zero, and a bad entry is reported with its
            // index even if `count` is too small to reach it.
            for (const char* key : {"classes", "locales"}) {
                const Json& list = std::string(key) == "classes" ? classes : locales;
                if (!list.is_array() || list.empty())
                    throw DescriptionError(key, "must be a list of at least one number");
                for (size_t i = 0; i < list.size(); ++i)
                    numberAt(list[i], (std::string(key) + itemKey(i)).c_str());
            }
            // With first 5, count 3, time 100, timeStep 60 and classes [0, 1], the events are 5, 6
            // and 7 at times 100, 160 and 220, with classes 0, 1 and 0. A count of 0 adds nothing.
            for (uint32_t k = 0; k < count; ++k) {
                Event e;
                e.sequence = first + k;
                e.time = time + k * step;
                e.code = code;
                e.eventClass = static_cast<int8_t>(numberFrom(classes[k % classes.size()]));
                e.locale = static_cast<uint16_t>(numberFrom(locales[k % locales.size()]));
                e.description = description;
                // Replaces each occurrence, searching afresh from the start every time. The loop
                // ends because the inserted digits can never form a new "{seq}".
                for (size_t at; (at = e.description.find("{seq}")) != std::string::npos;)
                    e.description.replace(at, 5, std::to_string(e.sequence));
                // What is left of the series, such as argType and args, is copied into each event,
                // where a single event would have it.
                e.fields = r;
                out.push_back(std::move(e));
            }
        });
    rest.erase(it);
}

Json eventJson(const Event& e)
{
    Json j = e.fields;
    j["sequence"] = e.sequence;
    j["time"] = e.time;
    j["code"] = e.code;
    j["locale"] = e.locale;
    j["class"] = e.eventClass;
    j["description"] = e.description;
    return j;
}

ImageComponent imageFrom(Json j)
{
    ImageComponent c;
    Json r = restOf(std::move(j), "image");
    takeString(r, "name", c.name);
    takeString(r, "version", c.version);
    return c;
}

Json imagesJson(const std::vector<ImageComponent>& v)
{
    Json a = Json::array();
    for (const ImageComponent& c : v)
        a.push_back({{"name", c.name}, {"version", c.version}});
    return a;
}

// Reads one controller with everything attached to it. Several members keep "given as null" apart
// from "not given", and those nulls have to be handled before the ordinary take functions, which
// would refuse them.
Controller controllerFrom(Json j)
{
    Controller c;
    Json r = restOf(std::move(j), "controller");
    takeNumber(r, "hostNo", c.hostNo);
    takeString(r, "driver", c.driver);
    if (c.driver != "corvane_sas" && c.driver != "corvane_swr")
        throw DescriptionError("driver", "must be corvane_sas or corvane_swr");
    // Default derived from the driver, so it has to come after the driver is checked and before
    // "procName" is read, which may replace it.
    c.procName = c.driver == "corvane_sas" ? "corvane_sas" : "corvsr";
    // A null means that the name is missing, which is recorded in a flag. It is erased here
    // because takeString would reject it as not a text.
    if (auto it = r.find("procName"); it != r.end() && it->is_null()) {
        c.procNameMissing = true;
        r.erase(it);
    }
    takeString(r, "procName", c.procName);
    takeList(r, "procNameAnswers", c.procNameAnswers, [](const Json& a) {
        if (!a.is_string())
            throw DescriptionError("", std::string("must be a text, not ") + kindOf(a));
        return a.get<std::string>();
    });
    // Same rule as for procName: null sets the flag, a text is stored, and an absent key leaves
    // the defaults.
    if (auto it = r.find("deviceLink"); it != r.end() && it->is_null()) {
        c.deviceLinkMissing = true;
        r.erase(it);
    }
    takeString(r, "deviceLink", c.deviceLink);
    takeList(r, "deviceLinkAnswers", c.deviceLinkAnswers, [](const Json& a) {
        if (!a.is_string())
            throw DescriptionError("", std::string("must be a text, not ") + kindOf(a));
        return a.get<std::string>();
    });
    takeList(r, "listingAnswers", c.listingAnswers, [](const Json& a) {
        if (!a.is_boolean())
            throw DescriptionError("", std::string("must be true or false, not ") + kindOf(a));
        return a.get<bool>();
    });
    if (auto it = r.find("pci"); it != r.end()) {
        c.pci = readingAt("pci", [&it] { return pciFrom(*it); });
        r.erase(it);
    }
    takeNumber(r, "sasAddress", c.sasAddress);
    takeNumber(r, "oem", c.oem);
    takeBytes(r, "oemRecord", c.oemRecord);
    c.info = takeObject(r, "info", Json::object());
    takeList(r, "images", c.images, imageFrom);
    takeList(r, "pendingImages", c.pendingImages, imageFrom);
    takeBytes(r, "properties", c.properties);
    takeSigned(r, "clockOffset", c.clockOffset);
    // Null and absent both leave the pack at its defaults.
    if (auto it = r.find("energyPack"); it != r.end()) {
        if (!it->is_null())
            readingAt("energyPack", [&] {
                Json er = restOf(*it, "energyPack");
                // Giving an object at all implies a pack. It is set before takeBool so that it
                // acts as the default, and an explicit "present": false still overrides it.
                c.energyPack.present = true;
                takeBool(er, "present", c.energyPack.present);
                takeString(er, "type", c.energyPack.type);
                c.energyPack.fields = std::move(er);
            });
        r.erase(it);
    }
    takeList(r, "enclosures", c.enclosures, enclosureFrom);
    takeList(r, "drives", c.drives, driveFrom);
    takeList(r, "arrays", c.arrays, arrayFrom);
    takeList(r, "lds", c.lds, ldFrom);
    takeList(r, "spares", c.spares, spareFrom);
    takeList(r, "events", c.events, eventFrom);
    // Must follow the "events" list: takeList clears its target and would throw away the events
    // that a series had added.
    takeEventSeries(r, c.events);
    takeList(r, "faults", c.faults, faultFromJson);
    c.records = takeObject(r, "records", Json::object());
    // Raw records by opcode: each a hex text, read when a request asks.
    for (auto rec = c.records.begin(); rec != c.records.end(); ++rec)
        readingAt(joinPath("records", rec.key()), [&rec] {
            if (!rec.value().is_string())
                throw DescriptionError("", std::string("must be a hex text, not ") + kindOf(rec.value()));
            // Decoded only to check it, and the bytes are dropped. A malformed record thus fails
            // while the description is read, with its opcode in the path, and not later in the
            // middle of a request.
            bytesFromHex(rec.value().get<std::string>());
        });
    c.fields = std::move(r);
    return c;
}

Json controllerJson(const Controller& c)
{
    Json j = c.fields;
    j["hostNo"] = c.hostNo;
    j["driver"] = c.driver;
    // The flag wins over the stored name, which still holds the default derived from the driver.
    // controllerFrom turns the null back into the flag.
    j["procName"] = c.procNameMissing ? Json(nullptr) : Json(c.procName);
    if (!c.procNameAnswers.empty())
        j["procNameAnswers"] = c.procNameAnswers;
    // Three cases are kept apart: null for a missing link, the text for a known one, and no member
    // at all when the link is empty.
    if (c.deviceLinkMissing)
        j["deviceLink"] = nullptr;
    else if (!c.deviceLink.empty())
        j["deviceLink"] = c.deviceLink;
    if (!c.deviceLinkAnswers.empty())
        j["deviceLinkAnswers"] = c.deviceLinkAnswers;
    if (!c.listingAnswers.empty())
        j["listingAnswers"] = c.listingAnswers;
    j["pci"] = c.pci.text();
    j["sasAddress"] = hex64(c.sasAddress);
    j["oem"] = c.oem;
    if (!c.oemRecord.empty())
        j["oemRecord"] = hexText(c.oemRecord);
    j["info"] = c.info;
    j["images"] = imagesJson(c.images);
    j["pendingImages"] = imagesJson(c.pendingImages);
    if (!c.properties.empty())
        j["properties"] = hexText(c.properties);
    j["clockOffset"] = c.clockOffset;
    // A pack that is not present is still written if it carries extra members, with "present":
    // false, so that reading it back does not make it appear.
    if (c.energyPack.present || !c.energyPack.fields.empty()) {
        Json e = c.energyPack.fields;
        e["present"] = c.energyPack.present;
        e["type"] = c.energyPack.type;
        j["energyPack"] = e;
    }
    Json a = Json::array();
    for (const Enclosure& e : c.enclosures)
        a.push_back(enclosureJson(e));
    j["enclosures"] = std::move(a);
    // `a` was moved from just above, so it is given a fresh array before it is filled again; the
    // same holds for the lists that follow.
    a = Json::array();
    for (const Drive& d : c.drives)
        a.push_back(driveJson(d));
    j["drives"] = std::move(a);
    a = Json::array();
    for (const DriveArray& x : c.arrays)
        a.push_back(arrayJson(x));
    j["arrays"] = std::move(a);
    a = Json::array();
    for (const LogicalDrive& x : c.lds)
        a.push_back(ldJson(x));
    j["lds"] = std::move(a);
    a = Json::array();
    for (const Spare& x : c.spares)
        a.push_back(spareJson(x));
    j["spares"] = std::move(a);
    a = Json::array();
    for (const Event& x : c.events)
        a.push_back(eventJson(x));
    j["events"] = std::move(a);
    j["faults"] = faultsJson(c.faults);
    j["records"] = c.records;
    return j;
}

} // namespace

Drive driveFromJson(Json j) { return driveFrom(std::move(j)); }

Json driveToJson(const Drive& d) { return driveJson(d); }

PciAddress pciFromJson(const Json& v) { return pciFrom(v); }

// Zero-padded lower-case hex, the form that pciFrom parses: domain 0, bus 26, device 0, function 1
// gives "0000:1a:00.1".
std::string PciAddress::text() const
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04x:%02x:%02x.%x", domain, bus, device, function);
    return buf;
}

// Parses one fault rule of a drive or a controller. Unlike the readers that keep leftovers in
// `fields`, it refuses unknown members, so a misspelt key cannot quietly weaken a rule.
Fault faultFromJson(const Json& j)
{
    Fault f;
    Json r = restOf(j, "fault");
    // Kept whole, including any comment, because faultsJson writes this and not the parsed
    // members. The members are taken from the copy in `r`, so `j` is still complete.
    f.source = j;
    if (auto it = r.find("opcode"); it != r.end()) {
        // "*" leaves opcode at its default, just as leaving the member out does; anything else
        // must be a number.
        if (!(it->is_string() && it->get<std::string>() == "*"))
            f.opcode = static_cast<uint32_t>(numberAt(*it, "opcode"));
        r.erase(it);
    }
    if (auto it = r.find("frame"); it != r.end()) {
        f.frameCmd = static_cast<uint8_t>(numberAt(*it, "frame"));
        r.erase(it);
    }
    if (auto it = r.find("cdb"); it != r.end()) {
        f.cdbOpcode = static_cast<uint8_t>(numberAt(*it, "cdb"));
        r.erase(it);
    }
    takeNumber(r, "skip", f.skip);
    takeNumber(r, "times", f.times);
    takeErrno(r, "errno", f.errnoValue);
    bool ebusy = false;
    takeBool(r, "ebusy", ebusy);
    // Short form for the commonest errno; when both are given it overrides "errno".
    if (ebusy)
        f.errnoValue = EBUSY;
    if (auto it = r.find("status"); it != r.end()) {
        f.status = static_cast<uint8_t>(numberAt(*it, "status"));
        r.erase(it);
    }
    takeBool(r, "withData", f.withData);
    if (auto it = r.find("scsiStatus"); it != r.end()) {
        f.scsiStatus = static_cast<uint8_t>(numberAt(*it, "scsiStatus"));
        r.erase(it);
    }
    takeBytes(r, "sense", f.sense);
    takeList(r, "patch", f.patch, [](const Json& p) {
        Fault::Patch fp;
        Json pr = restOf(p, "patch");
        takeNumber(pr, "offset", fp.offset);
        takeNumber(pr, "width", fp.width);
        takeNumber(pr, "value", fp.value);
        // Only whole 8, 16, 32 and 64-bit patches are accepted. The check also applies to the
        // default width when none is given.
        if (fp.width != 1 && fp.width != 2 && fp.width != 4 && fp.width != 8)
            throw DescriptionError("width", "must be 1, 2, 4 or 8");
        return fp;
    });
    if (auto it = r.find("truncate"); it != r.end()) {
        f.truncate = static_cast<uint32_t>(numberAt(*it, "truncate"));
        r.erase(it);
    }
    if (auto it = r.find("shorten"); it != r.end()) {
        f.shorten = static_cast<uint32_t>(numberAt(*it, "shorten"));
        r.erase(it);
    }
    takeBool(r, "garbage", f.garbage);
    // `data` is optional, so it is created first to give takeBytes a vector to fill. Its presence
    // alone sets a rule with data apart from one without.
    if (r.contains("data")) {
        f.data.emplace();
        takeBytes(r, "data", *f.data);
    }
    // Allowed as a note to the reader, so it is dropped before the check for unknown members.
    r.erase("comment");
    if (!r.empty())
        throw DescriptionError("", "unknown fault member " + r.begin().key());
    return f;
}

// Builds the whole machine from its description. Each section is read inside readingAt, so an
// error deep down carries its full path, and a DescriptionError leaves the caller with no
// half-built machine.
Machine machineFromJson(Json j)
{
    Machine m;
    Json r = restOf(std::move(j), "machine");
    // Dropped at once so that it does not end up in `fields` and get written back by
    // machineToJson.
    r.erase("_state");
    if (auto it = r.find("host"); it != r.end()) {
        readingAt("host", [&] {
        Json h = restOf(*it, "host");
        takeString(h, "nodename", m.host.nodename);
        takeString(h, "sysname", m.host.sysname);
        takeString(h, "release", m.host.release);
        takeString(h, "version", m.host.version);
        takeString(h, "machine", m.host.machine);
        takeString(h, "procVersion", m.host.procVersion);
        takeString(h, "driverVersion", m.host.driverVersion);
        takeNumber(h, "supportDeviceChange", m.host.supportDeviceChange);
        takeNumber(h, "swrSupportDeviceChange", m.host.swrSupportDeviceChange);
        takeString(h, "cpuModel", m.host.cpuModel);
        takeNumber(h, "memTotalKiB", m.host.memTotalKiB);
        takeList(h, "absentPaths", m.host.absentPaths, [](const Json& p) {
            if (!p.is_string() || p.get<std::string>().rfind('/', 0) != 0)
                throw DescriptionError("", "must be an absolute path");
            return p.get<std::string>();
        });
        if (auto ip = h.find("ipv4"); ip != h.end()) {
            unsigned a = 0, b = 0, c = 0, d = 0;
            if (!ip->is_string() || std::sscanf(ip->get<std::string>().c_str(), "%u.%u.%u.%u", &a, &b, &c, &d) != 4)
                throw DescriptionError("ipv4", "must read like 10.0.0.1");
            m.host.ipv4 = a | (b << 8) | (c << 16) | (d << 24);
            h.erase(ip);
        }
        });
        r.erase(it);
    }
    if (auto it = r.find("clock"); it != r.end()) {
        readingAt("clock", [&] {
            Json c = restOf(*it, "clock");
            takeSigned(c, "now", m.clock.now);
            takeBool(c, "realTime", m.clock.realTime);
            takeBool(c, "realSleep", m.clock.realSleep);
        });
        r.erase(it);
    }
    // The default boot time is one hour before the machine's clock, which is why the clock is read
    // first. An explicit "bootTime" below replaces it.
    m.kernelLog.bootTime = m.clock.now - 3600;
    if (auto it = r.find("kernelLog"); it != r.end()) {
        readingAt("kernelLog", [&] {
        Json k = restOf(*it, "kernelLog");
        takeSigned(k, "bootTime", m.kernelLog.bootTime);
        takeBool(k, "restricted", m.kernelLog.restricted);
        // Number for the next record that gives none. It is shared across the items of the list
        // and follows explicit numbers: three records with none, 10 and none become 1, 10 and 11.
        uint64_t next = 1;
        takeList(k, "records", m.kernelLog.records, [&next](Json e) {
            KernelLogRecord record;
            Json rr = restOf(std::move(e), "record");
            record.sequence = next;
            takeNumber(rr, "priority", record.priority);
            takeNumber(rr, "sequence", record.sequence);
            takeNumber(rr, "usec", record.usec);
            takeString(rr, "text", record.text);
            if (!rr.empty())
                throw DescriptionError("", "unknown member " + rr.begin().key());
            next = record.sequence + 1;
            return record;
        });
        if (!k.empty())
            throw DescriptionError("", "unknown kernelLog member " + k.begin().key());
        });
        r.erase(it);
    }
    // The set of drivers is fixed here and the description only adjusts it. It must be in place
    // before "drivers" and "majorAnswers" are read, since both loop over these names to find their
    // keys.
    m.drivers = {{"corvane_sas_ioctl", 250, {}}, {"corvane_swr_ioctl", 0, {}}};
    if (auto it = r.find("drivers"); it != r.end()) {
        readingAt("drivers", [&] {
            Json d = restOf(*it, "drivers");
            for (KernelDriver& kd : m.drivers)
                takeNumber(d, kd.name.c_str(), kd.major);
        });
        r.erase(it);
    }
    if (auto it = r.find("majorAnswers"); it != r.end()) {
        readingAt("majorAnswers", [&] {
            Json d = restOf(*it, "majorAnswers");
            for (KernelDriver& kd : m.drivers)
                takeList(d, kd.name.c_str(), kd.majorAnswers, [](const Json& a) {
                    if (!a.is_number_integer() || a.get<long long>() < 0 || a.get<long long>() > 4095)
                        throw DescriptionError("", "must be a major number from 0 to 4095");
                    return a.get<int>();
                });
            // The loop above has taken the known drivers, so whatever is left names a driver that
            // the machine does not have.
            if (!d.empty())
                throw DescriptionError(d.begin().key(), "is no driver of the machine");
        });
        r.erase(it);
    }
    takeList(r, "devNodes", m.devNodes, [](const Json& n) {
        DevNode dn;
        Json nr = restOf(n, "devNode");
        takeString(nr, "path", dn.path);
        std::string type = "char";
        takeString(nr, "type", type);
        // Only the text "block" makes a block device; an absent type counts as "char".
        dn.charDevice = type != "block";
        takeNumber(nr, "major", dn.major);
        takeNumber(nr, "minor", dn.minor);
        takeNumber(nr, "mode", dn.mode);
        takeErrno(nr, "openErrno", dn.openErrno);
        return dn;
    });
    takeList(r, "controllers", m.controllers, controllerFrom);
    // Host numbers must be unique because findByHost returns the first match, which would leave a
    // second controller unreachable. The error names the later of the two.
    for (size_t i = 0; i < m.controllers.size(); ++i)
        for (size_t k = i + 1; k < m.controllers.size(); ++k)
            if (m.controllers[i].hostNo == m.controllers[k].hostNo)
                throw DescriptionError(joinPath("controllers", itemKey(k)) + ".hostNo",
                                       "two controllers with host number " + std::to_string(m.controllers[i].hostNo));
    // Last, after every known section has been erased from `r`.
    m.fields = std::move(r);
    return m;
}

// The counterpart of machineFromJson. Optional parts are left out when empty, and reading the
// result gives the same defaults for them.
Json machineToJson(const Machine& m)
{
    Json j = m.fields;
    // A braced list of pairs that each start with a text becomes a JSON object, so each inner pair
    // here is one member.
    j["host"] = {{"nodename", m.host.nodename},       {"sysname", m.host.sysname},
                 {"release", m.host.release},         {"version", m.host.version},
                 {"machine", m.host.machine},         {"procVersion", m.host.procVersion},
                 {"driverVersion", m.host.driverVersion},
                 {"supportDeviceChange", m.host.supportDeviceChange},
                 {"swrSupportDeviceChange", m.host.swrSupportDeviceChange},
                 {"cpuModel", m.host.cpuModel},       {"memTotalKiB", m.host.memTotalKiB}};
    if (!m.host.absentPaths.empty())
        j["host"]["absentPaths"] = m.host.absentPaths;
    // Zero means that no address was given, so the member is left out instead of being written as
    // 0.0.0.0.
    if (m.host.ipv4 != 0) {
        unsigned a = m.host.ipv4;
        j["host"]["ipv4"] = std::to_string(a & 255) + "." + std::to_string((a >> 8) & 255) + "." +
                            std::to_string((a >> 16) & 255) + "." + std::to_string(a >> 24);
    }
    j["clock"] = {{"now", m.clock.now}, {"realTime", m.clock.realTime}, {"realSleep", m.clock.realSleep}};
    Json records = Json::array();
    for (const KernelLogRecord& k : m.kernelLog.records)
        records.push_back({{"priority", k.priority}, {"sequence", k.sequence}, {"usec", k.usec}, {"text", k.text}});
    j["kernelLog"] = {{"bootTime", m.kernelLog.bootTime}, {"restricted", m.kernelLog.restricted}, {"records", records}};
    Json d = Json::object();
    for (const KernelDriver& kd : m.drivers)
        d[kd.name] = kd.major;
    j["drivers"] = d;
    Json answers = Json::object();
    for (const KernelDriver& kd : m.drivers)
        if (!kd.majorAnswers.empty())
            answers[kd.name] = kd.majorAnswers;
    if (!answers.empty())
        j["majorAnswers"] = answers;
    Json nodes = Json::array();
    for (const DevNode& n : m.devNodes)
    {
        nodes.push_back({{"path", n.path}, {"type", n.charDevice ? "char" : "block"}, {"major", n.major},
                         {"minor", n.minor}, {"mode", n.mode}});
        // Zero means that opening the node does not fail by description. Otherwise the number is
        // written, which errnoFrom accepts as well as a name.
        if (n.openErrno != 0)
            nodes.back()["openErrno"] = n.openErrno;
    }
    j["devNodes"] = nodes;
    Json cs = Json::array();
    for (const Controller& c : m.controllers)
        cs.push_back(controllerJson(c));
    j["controllers"] = cs;
    return j;
}

// Returns a pointer into the `drives` vector, or nullptr if no drive has the id. Adding or
// removing drives can invalidate it, so it should not be kept across such a change; the other
// finders below work the same way.
Drive* Controller::findDrive(uint16_t id)
{
    for (Drive& d : drives)
        if (d.deviceId == id)
            return &d;
    return nullptr;
}

LogicalDrive* Controller::findLd(uint8_t id)
{
    for (LogicalDrive& ld : lds)
        if (ld.targetId == id)
            return &ld;
    return nullptr;
}

DriveArray* Controller::findArray(uint16_t ref)
{
    for (DriveArray& a : arrays)
        if (a.ref == ref)
            return &a;
    return nullptr;
}

Enclosure* Controller::findEnclosure(uint16_t id)
{
    for (Enclosure& e : enclosures)
        if (e.deviceId == id)
            return &e;
    return nullptr;
}

// Has at most one match for a machine that came from machineFromJson, which refuses duplicate host
// numbers. Controllers added later are not checked here.
Controller* Machine::findByHost(uint16_t hostNo)
{
    for (Controller& c : controllers)
        if (c.hostNo == hostNo)
            return &c;
    return nullptr;
}

// Compares the path text exactly, without resolving links or relative parts.
DevNode* Machine::findNode(const std::string& path)
{
    for (DevNode& n : devNodes)
        if (n.path == path)
            return &n;
    return nullptr;
}

namespace {

// The errnos descriptions name and the trace shows.
const std::pair<const char*, int> kErrnoNames[] = {
    {"EBUSY", EBUSY},   {"EINVAL", EINVAL}, {"EFAULT", EFAULT}, {"ENODEV", ENODEV}, {"ENOTTY", ENOTTY},
    {"EIO", EIO},       {"EAGAIN", EAGAIN}, {"EINTR", EINTR},   {"ENOMEM", ENOMEM}, {"EACCES", EACCES},
    {"EPERM", EPERM},   {"ENXIO", ENXIO},   {"ETIME", ETIME},
};

} // namespace

// Names are compared exactly and in upper case. A text outside the table still goes to numberFrom,
// so an errno without a name here can be given by number.
int errnoFrom(const Json& v)
{
    if (v.is_string())
        for (const auto& [name, value] : kErrnoNames)
            if (v.get<std::string>() == name)
                return value;
    return static_cast<int>(numberFrom(v));
}

const char* errnoName(int e)
{
    for (const auto& [name, value] : kErrnoNames)
        if (value == e)
            return name;
    // Fallback for values outside the table, so the result is never null. The texts are literals
    // and need no freeing.
    return "errno";
}

int Machine::driverMajor(const std::string& name) const
{
    for (const KernelDriver& kd : drivers)
        if (kd.name == name)
            return kd.major;
    // Zero is also the starting major of corvane_swr_ioctl, so a caller cannot tell an unknown
    // driver from one whose major is 0. The majorAnswers list is not consulted here.
    return 0;
}

// Returns the page stored with the virtual drive if there is one, and otherwise builds it from the
// controller and drive, so equal inputs give equal identifiers.
std::vector<uint8_t> ldVpd83(const Controller& c, const LogicalDrive& ld)
{
    if (!ld.vpd83.empty())
        return ld.vpd83;
    // Page 0x83 with one NAA-6 designator (16 bytes): the controller's SAS
    // address in the identifier; the extension holds the creation time
    // (big-endian seconds since 2000, top byte 0xFF when none is recorded),
    // then the target id and sequence.
    std::vector<uint8_t> p(24, 0);
    p[1] = 0x83;
    // Length of what follows the 4-byte page header: 4 bytes of designator header and 16 bytes of
    // identifier, 24 in all with the header.
    p[3] = 20;
    p[4] = 0x01; // binary code set
    p[5] = 0x03; // NAA, associated with the logical unit
    p[7] = 16;
    // From the top: the NAA digit 6, the low 36 bits of the SAS address, and the host number in
    // the low 24 bits. Address 0x5000000123456789 on host 2 gives 0x6123456789000002.
    uint64_t id = (0x6ull << 60) | ((c.sasAddress & 0xFFFFFFFFFull) << 24) | (c.hostNo & 0xFFFFFF);
    for (int i = 0; i < 8; ++i)
        p[8 + i] = static_cast<uint8_t>(id >> (56 - 8 * i));
    // Only an unsigned JSON number counts. Code that sets createdTime must store an unsigned
    // value, because a signed one is treated as not recorded.
    const auto created = ld.fields.find("createdTime");
    const uint32_t time = created != ld.fields.end() && created->is_number_unsigned()
                              ? static_cast<uint32_t>(created->get<uint64_t>())
                              : 0xFF000000u;
    for (int i = 0; i < 4; ++i)
        p[16 + i] = static_cast<uint8_t>(time >> (24 - 8 * i));
    p[20] = ld.targetId;
    p[21] = static_cast<uint8_t>(ld.sequence >> 8);
    p[22] = static_cast<uint8_t>(ld.sequence);
    p[23] = 0x5A;
    return p;
}

std::vector<uint8_t> driveVpd83(const Drive& d)
{
    if (!d.vpd83.empty())
        return d.vpd83;
    // One NAA-5 designator (8 bytes) carrying the drive's first SAS address.
    std::vector<uint8_t> p(16, 0);
    p[1] = 0x83;
    // 4 bytes of designator header plus the 8-byte address, again without the 4-byte page header.
    p[3] = 12;
    p[4] = 0x01;
    p[5] = 0x03;
    p[7] = 8;
    // Without an address one is made up from the device id, so that drives of one controller still
    // differ: deviceId 8 gives 0x5fffff2000000008.
    uint64_t id = d.sasAddress[0] != 0 ? d.sasAddress[0] : (0x5fffff2000000000ull | d.deviceId);
    for (int i = 0; i < 8; ++i)
        p[8 + i] = static_cast<uint8_t>(id >> (56 - 8 * i));
    return p;
}

// Always returns 96 bytes: the stored inquiry data padded with zeros or cut to that length, or
// else a standard answer built from the drive's texts.
std::vector<uint8_t> driveInquiry(const Drive& d)
{
    if (!d.inquiry.empty()) {
        std::vector<uint8_t> q = d.inquiry;
        q.resize(96, 0);
        return q;
    }
    std::vector<uint8_t> q(96, ' ');
    q[0] = d.deviceType;
    q[1] = 0;
    q[2] = 0x06; // SPC-4
    q[3] = 0x02;
    q[4] = 91;   // additional length: 96 bytes in all
    q[5] = 0;
    q[6] = 0;
    q[7] = 0x02;
    // Writes a fixed-width text field: longer texts are cut and shorter ones padded with spaces,
    // with no terminating zero. "AB" in a field of 4 becomes "AB" and two spaces.
    auto put = [&q](size_t off, size_t width, const std::string& s) {
        for (size_t i = 0; i < width; ++i)
            q[off + i] = i < s.size() ? static_cast<uint8_t>(s[i]) : ' ';
    };
    // SATA drives report "ATA" as the vendor whatever the description says.
    put(8, 8, d.isSata() ? "ATA" : d.vendor);
    put(16, 16, d.product);
    put(32, 4, d.revision);
    put(36, 20, d.serial);
    // The vector was filled with spaces for the text fields, so the tail after the serial number,
    // bytes 56 to 95, has to be zeroed.
    for (size_t i = 56; i < 96; ++i)
        q[i] = 0;
    return q;
}

// Size of a virtual drive in blocks: the given size if it is not zero, otherwise the sum of the
// span lengths times the number of drives that hold data. The spans are taken as lengths per
// drive.
uint64_t ldSizeBlocks(const LogicalDrive& ld)
{
    if (ld.sizeBlocks != 0)
        return ld.sizeBlocks;
    uint64_t perSpan = 0;
    for (const Span& s : ld.spans)
        perSpan += s.blocks;
    unsigned n = ld.drivesPerSpan;
    uint64_t dataDrives = n;
    switch (ld.raidLevel) {
    case 1:
    case 17:
        // Mirroring leaves half the drives for data, rounded down: 4 drives count as 2, and a lone
        // drive as 1.
        dataDrives = n >= 2 ? n / 2 : 1;
        break;
    case 5:
        // One drive's worth goes to parity. With 4 drives per span and two spans of 1000 blocks,
        // the size is 2000 * 3 = 6000.
        dataDrives = n > 1 ? n - 1 : 1;
        break;
    case 6:
        // Two drives' worth go to parity, so 5 drives count as 3; with 2 or fewer the count stays
        // at 1 and cannot wrap below zero.
        dataDrives = n > 2 ? n - 2 : 1;
        break;
    default:
        break;
    }
    if (ld.raidLevel == 1 && n == 2)
        dataDrives = 1;
    // Other levels use all the drives. A drivesPerSpan of 0 counts as 1, so the result is then the
    // plain sum of the spans.
    return perSpan * (dataDrives == 0 ? 1 : dataDrives);
}

} // namespace quovarn::sim

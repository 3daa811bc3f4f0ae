// The firmware's own event log of each IOC, served as log page 0 (extended
// page 0x14, number 0): 48-byte entries, oldest first, numbered by a 16-bit
// LogSequence that wraps, stamped in milliseconds of the machine clock or in
// seconds since the IOC started; past the page's capacity the oldest entry
// goes. A host's write of the page with NumLogEntries 0 clears the log.

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "simulator/Simulator.h"
#include "simulator/hba/ConfigPages.h"
#include "simulator/hba/HbaModel.h"
#include "simulator/hba/MpiEvents.h"
#include "simulator/hba/MpiPages.h"
#include "simulator/record/FieldTable.h"
#include "simulator/record/Record.h"

namespace quovarn::sim {
namespace {

using Json = nlohmann::json;
using namespace mpi;

constexpr size_t kMaxCapacity = (0xFFFF * 4 - sizeof(LogPage0)) / sizeof(LogEntry);
constexpr size_t kDataBytes = sizeof(LogEntry::data);

int64_t machineSeconds(Simulator& sim)
{
    struct timespec ts {};
    sim.now(&ts);
    return ts.tv_sec;
}

// The stamp of an entry made now: milliseconds of the machine clock, or
// the seconds since the IOC started (at least 1: a zero stamp is the
// entry of the start itself).
uint64_t stampNow(Simulator& sim, FirmwareLog& log)
{
    struct timespec ts {};
    sim.now(&ts);
    if (!log.uptimeStamps)
        return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
    if (!log.startedAt)
        log.startedAt = ts.tv_sec;
    return static_cast<uint64_t>(std::max<int64_t>(1, ts.tv_sec - *log.startedAt));
}

// The entry takes the log's next sequence number.
void append(FirmwareLog& log, FirmwareLogEntry e)
{
    e.sequence = log.nextSequence;
    log.nextSequence = static_cast<uint16_t>(e.sequence + 1);
    log.entries.push_back(e);
    while (log.entries.size() > log.capacity)
        log.entries.erase(log.entries.begin());
}

ConfigPage* logPageOf(Hba& h)
{
    for (ConfigPage& p : h.configPages)
        if (isFirmwareLogPage(p))
            return &p;
    return nullptr;
}

std::vector<uint8_t> pageBytes(const Hba& h)
{
    const FirmwareLog& log = h.firmwareLog;
    Record r(sizeof(LogPage0) + sizeof(LogEntry) * log.capacity);
    r.u16(offsetof(LogPage0, numLogEntries), log.entries.size());
    // The firmware keeps the number of its driver-mapping entries here.
    r.u16(offsetof(LogPage0, reserved8), driverMappingEntries(h));
    for (size_t i = 0; i < log.entries.size(); ++i) {
        const FirmwareLogEntry& e = log.entries[i];
        const size_t at = sizeof(LogPage0) + sizeof(LogEntry) * i;
        r.u64(at + offsetof(LogEntry, timeStamp), e.stamp);
        r.u16(at + offsetof(LogEntry, logSequence), e.sequence);
        r.u16(at + offsetof(LogEntry, logEntryQualifier), e.qualifier);
        r.u32(at + offsetof(LogEntry, code), e.code);
        r.raw(at + offsetof(LogEntry, data), e.data.data(), e.data.size());
    }
    return r.bytes();
}

// The page follows the log (its header, attribute and version kept).
void refreshPage(Hba& h)
{
    ConfigPage* p = logPageOf(h);
    if (p == nullptr) {
        buildFirmwareLogPage(h);
        return;
    }
    const ConfigPage fresh = makeModelPage(kPageTypeExtended, kExtLog, 0, 0, p->version, pageBytes(h),
                                           p->attribute);
    p->current = fresh.current;
    p->defaults = fresh.defaults;
    p->nvram = fresh.nvram;
}

void added(Simulator& sim, Hba& h, const FirmwareLogEntry& e)
{
    refreshPage(h);
    sim.markChanged();
    char line[128];
    std::snprintf(line, sizeof line, "hba log ioc=%u code=%u sequence=%u stamp=%llu", h.ioc, e.code, e.sequence,
                  static_cast<unsigned long long>(e.stamp));
    sim.trace(line);
}

// One entry of the compact form, without its stamp and sequence.
FirmwareLogEntry entryFrom(const Json& s)
{
    FirmwareLogEntry e;
    e.code = descriptionBounded<uint32_t>(s, "code", 0, 0xFFFFFFFF);
    e.qualifier = descriptionBounded<uint16_t>(s, "qualifier", 0, 0xFFFF);
    Record d(kDataBytes);
    if (auto it = s.find("data"); it != s.end()) {
        if (!it->is_string())
            throw DescriptionError("data", "must be a hex text");
        const std::vector<uint8_t> b = bytesFromHex(it->get<std::string>());
        if (b.size() > kDataBytes)
            throw DescriptionError("data", "holds at most 20 bytes (entry bytes 28-47)");
        d.raw(0, b.data(), b.size());
    }
    if (auto it = s.find("words"); it != s.end()) {
        if (!it->is_array() || it->size() > kDataBytes / 2)
            throw DescriptionError("words", "must be a list of at most 10");
        for (size_t i = 0; i < it->size(); ++i) {
            const uint64_t w = numberFrom((*it)[i]);
            if (w > 0xFFFF)
                throw DescriptionError("words", "are 16-bit");
            d.u16(2 * i, w);
        }
    }
    if (auto it = s.find("text"); it != s.end()) {
        if (!it->is_string() || it->get<std::string>().size() > kDataBytes)
            throw DescriptionError("text", "must be a text of at most 20 bytes");
        d.text(0, kDataBytes, it->get<std::string>());
    }
    if (s.contains("slot"))
        d.u8(0, descriptionBounded<uint8_t>(s, "slot", 0, 0xFF));
    if (s.contains("group"))
        d.u8(1, descriptionBounded<uint8_t>(s, "group", 0, 0xFF));
    std::copy(d.bytes().begin(), d.bytes().end(), e.data.begin());
    return e;
}

void addEntries(Simulator* sim, Hba& h, const Json& s)
{
    checkMembers(s, {"code", "qualifier", "data", "words", "text", "slot", "group", "stamp", "sequence", "generate",
                     "stampStep"},
                 "firmwareLog entry");
    FirmwareLog& log = h.firmwareLog;
    const FirmwareLogEntry base = entryFrom(s);
    const uint32_t count = descriptionBounded<uint32_t>(s, "generate", 1, 0xFFFFF);
    const bool sequenced = s.contains("sequence");
    const uint16_t first = sequenced ? descriptionBounded<uint16_t>(s, "sequence", 0, 0xFFFF) : 0;
    const bool stamped = s.contains("stamp");
    uint64_t stamp = descriptionBounded<uint64_t>(s, "stamp", 0, UINT64_MAX);
    const uint64_t step = descriptionBounded<uint64_t>(s, "stampStep", stamped ? 1 : 0, UINT64_MAX);
    // A given sequence number is the first entry's; the others follow it.
    if (sequenced)
        log.nextSequence = first;
    for (uint32_t i = 0; i < count; ++i) {
        FirmwareLogEntry e = base;
        e.stamp = stamped || sim == nullptr ? stamp : stampNow(*sim, log);
        stamp += step;
        append(log, e);
        if (sim != nullptr)
            added(*sim, h, log.entries.back());
    }
}

uint8_t logAttributeFrom(const Json& v)
{
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if (s == "read-only")
            return kPageAttributeReadOnly;
        if (s == "changeable")
            return kPageAttributeChangeable;
        if (s == "persistent")
            return kPageAttributePersistent;
    }
    const uint64_t n = numberFrom(v);
    if (n != kPageAttributeReadOnly && n != kPageAttributeChangeable && n != kPageAttributePersistent)
        throw DescriptionError("firmwareLog.attribute", "must be read-only, changeable or persistent");
    return static_cast<uint8_t>(n);
}

const char* logAttributeName(uint8_t a)
{
    return a == kPageAttributeChangeable ? "changeable" : a == kPageAttributePersistent ? "persistent" : "read-only";
}

} // namespace

void logFirmwareEvent(Simulator& sim, Hba& h, uint32_t code, const std::vector<uint8_t>& data)
{
    FirmwareLogEntry e;
    e.code = code;
    std::copy_n(data.begin(), std::min(data.size(), e.data.size()), e.data.begin());
    e.stamp = stampNow(sim, h.firmwareLog);
    append(h.firmwareLog, e);
    added(sim, h, h.firmwareLog.entries.back());
}

void logIocReset(Simulator& sim, Hba& h)
{
    FirmwareLog& log = h.firmwareLog;
    log.startedAt = machineSeconds(sim);
    FirmwareLogEntry e;
    e.code = 1;
    Record d(kDataBytes);
    d.u16(0, h.pci.vendorId);
    d.u16(2, h.pci.deviceId);
    d.u16(4, h.pci.subsystemVendorId);
    d.u16(6, h.pci.subsystemId);
    std::copy(d.bytes().begin(), d.bytes().end(), e.data.begin());
    e.stamp = log.uptimeStamps ? 0 : stampNow(sim, log);
    append(log, e);
    added(sim, h, log.entries.back());
}

void logFlashCompleted(Simulator& sim, Hba& h, const std::string& version)
{
    std::vector<uint8_t> text(version.begin(), version.begin() + std::min<size_t>(version.size(), kDataBytes));
    logFirmwareEvent(sim, h, 3, text);
    logFirmwareEvent(sim, h, 4, {});
}

void logCertificateEvent(Simulator& sim, Hba& h, uint32_t code, uint8_t slot, uint8_t group)
{
    if (code < 96 || code > 101)
        throw std::invalid_argument("certificate log codes are 96 to 101");
    logFirmwareEvent(sim, h, code, {slot, group});
}

void addFirmwareLogEntries(Simulator* sim, Hba& h, const Json& desc)
{
    if (desc.is_array()) {
        for (const Json& s : desc)
            addEntries(sim, h, s);
        return;
    }
    addEntries(sim, h, desc);
}

void buildFirmwareLogPage(Hba& h)
{
    if (!h.firmwareLog.present)
        return;
    h.configPages.push_back(
        makeModelPage(kPageTypeExtended, kExtLog, 0, 0, 1, pageBytes(h), h.firmwareLog.attribute));
}

bool isFirmwareLogPage(const ConfigPage& p)
{
    return p.model && p.type == kPageTypeExtended && p.extType == kExtLog && p.number == 0 && p.address == 0;
}

bool firmwareLogHeaderMatches(const ConfigPage& p, const std::vector<uint8_t>& written)
{
    using mpi::ConfigExtPageHeader;
    if (written.size() < sizeof(ConfigExtPageHeader))
        return false;
    const uint8_t* b = written.data();
    return (b[offsetof(ConfigExtPageHeader, pageType)] & 0x0F) == kPageTypeExtended &&
           b[offsetof(ConfigExtPageHeader, pageNumber)] == p.number &&
           b[offsetof(ConfigExtPageHeader, extPageType)] == p.extType &&
           readLe(b, written.size(), offsetof(ConfigExtPageHeader, extPageLength), 2) == p.length() / 4;
}

void firmwareLogWritten(Simulator& sim, Hba& h, ConfigPage& p)
{
    const uint64_t entries = readLe(p.current.data(), p.current.size(), offsetof(LogPage0, numLogEntries), 2);
    if (entries == 0 && !h.firmwareLog.entries.empty()) {
        h.firmwareLog.entries.clear();
        sim.markChanged();
        sim.trace("hba log ioc=" + std::to_string(h.ioc) + " cleared");
    }
    // Whatever else the host wrote, the page shows the log.
    refreshPage(h);
}

void loadFirmwareLog(Hba& h, Json& members)
{
    auto it = members.find("firmwareLog");
    if (it == members.end())
        return;
    const Json j = std::move(*it);
    members.erase(it);
    checkMembers(j, {"absent", "attribute", "capacity", "sequence", "stamps", "startedAt", "entries"}, "firmwareLog");
    FirmwareLog& log = h.firmwareLog;
    log.present = descriptionBounded<int>(j, "absent", 0, 1) == 0;
    if (j.contains("attribute"))
        log.attribute = logAttributeFrom(j.at("attribute"));
    log.capacity = descriptionBounded<uint16_t>(j, "capacity", log.capacity, kMaxCapacity);
    if (log.capacity == 0)
        throw DescriptionError("firmwareLog.capacity", "must be at least 1");
    log.nextSequence = descriptionBounded<uint16_t>(j, "sequence", log.nextSequence, 0xFFFF);
    const std::string stamps = descriptionValue(j, "stamps", std::string("ms"));
    if (stamps != "ms" && stamps != "uptime")
        throw DescriptionError("firmwareLog.stamps", "must be ms or uptime");
    log.uptimeStamps = stamps == "uptime";
    if (j.contains("startedAt"))
        log.startedAt = static_cast<int64_t>(descriptionBounded<uint64_t>(j, "startedAt", 0, INT64_MAX));
    const Json entries = descriptionValue(j, "entries", Json::array());
    if (!entries.is_array())
        throw DescriptionError("firmwareLog.entries", "must be a list");
    for (size_t i = 0; i < entries.size(); ++i) {
        try {
            addEntries(nullptr, h, entries[i]);
        } catch (...) {
            rethrowBelow("firmwareLog.entries[" + std::to_string(i) + "]");
        }
    }
}

void firmwareLogToJson(const Hba& h, Json& j)
{
    const FirmwareLog& log = h.firmwareLog;
    Json out = {{"attribute", logAttributeName(log.attribute)}, {"capacity", log.capacity},
                {"stamps", log.uptimeStamps ? "uptime" : "ms"}};
    if (!log.present)
        out["absent"] = true;
    if (log.startedAt)
        out["startedAt"] = *log.startedAt;
    Json entries = Json::array();
    for (const FirmwareLogEntry& e : log.entries) {
        size_t used = e.data.size();
        while (used > 0 && e.data[used - 1] == 0)
            --used;
        Json x = {{"sequence", e.sequence}, {"stamp", e.stamp}, {"code", e.code}};
        if (e.qualifier != 0)
            x["qualifier"] = e.qualifier;
        if (used != 0)
            x["data"] = hexOf(e.data.data(), used);
        entries.push_back(std::move(x));
    }
    out["entries"] = std::move(entries);
    // The next LogSequence (entries carry their own), which a cleared log keeps.
    out["sequence"] = log.nextSequence;
    j["firmwareLog"] = std::move(out);
}

} // namespace quovarn::sim

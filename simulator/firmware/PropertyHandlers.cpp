// The controller's property DCMDs beyond its identity: BIOS data writes
// (checked against their checksum), alarm, personality, automatic
// configuration, high availability, out-of-band settings, preserved
// cache, the patrol-read and consistency-check schedules with their
// progress, firmware component lists, the cache-module flash, the
// configuration-page pass-throughs, the lock key and platform security.
//
// The model keeps its state in the controller's fields. Lock keys are kept
// only as a salted digest, never as the text that was sent.

#include <algorithm>
#include <cstring>

#include "simulator/Simulator.h"
#include "simulator/firmware/CertificateChain.h"

namespace quovarn::sim {
namespace {

constexpr uint8_t kStatusNotPresent = 0x22; // hardware component not present
constexpr uint8_t kStatusWrongKey = 0x03;
constexpr size_t kConfigHead = 31;

// ---- helpers over the controller's fields

Json& field(Controller& c, const char* key, const Json& initial)
{
    if (!c.fields.contains(key))
        c.fields[key] = initial;
    return c.fields[key];
}

std::vector<uint8_t> hexField(const Json& object, const std::string& key, size_t size)
{
    std::vector<uint8_t> b = descriptionValue(object, key.c_str(), std::vector<uint8_t>());
    b.resize(size, 0);
    return b;
}

// A hex member's bytes as they are, none when absent.
std::vector<uint8_t> bytesOfMember(const Json& object, const std::string& key)
{
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? bytesFromHex(it->get<std::string>()) : std::vector<uint8_t>{};
}

bool infoFlag(const Controller& c, const char* name)
{
    auto it = c.info.find(name);
    return it != c.info.end() && numberFrom(*it) != 0;
}

bool extendedLd(const Controller& c) { return infoFlag(c, "adpOp3ExtendedLd"); }

void addIfAbsent(DcmdRegistry& reg, uint32_t opcode, DcmdHandler h)
{
    if (reg.find(opcode) == nullptr)
        reg.add(opcode, std::move(h));
}

// ---- BIOS data

void setBiosData(DcmdContext& ctx)
{
    const std::vector<uint8_t>& in = ctx.input();
    if (in.size() < kBiosDataSize) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    uint8_t sum = 0;
    for (size_t i = 0; i < kBiosDataSize; ++i)
        sum = static_cast<uint8_t>(sum + in[i]);
    if (sum != 0) {
        ctx.fail(kStatusInvalidArguments); // a record whose checksum does not add up is refused
        return;
    }
    ctx.ctrl().records["0x010C0100"] = hexOf(in.data(), kBiosDataSize);
    ctx.changed();
}

// ---- manufacturing data: its SAS address is the controller's

void getMfcData(DcmdContext& ctx)
{
    Controller& c = ctx.ctrl();
    std::vector<uint8_t> b = hexField(c.records, "0x010E0201", kMfcDataSize);
    // A stored record that names no address of its own carries the
    // description's.
    if (readLe(b.data(), b.size(), 0, 8) == 0)
        for (size_t i = 0; i < 8; ++i)
            b[i] = static_cast<uint8_t>(c.sasAddress >> (8 * i));
    ctx.reply(std::move(b));
}

void setMfcData(DcmdContext& ctx)
{
    const std::vector<uint8_t>& in = ctx.input();
    if (in.size() < kMfcDataSize) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    Controller& c = ctx.ctrl();
    c.records["0x010E0201"] = hexOf(in.data(), kMfcDataSize);
    c.sasAddress = readLe(in.data(), in.size(), 0, 8);
    ctx.changed();
}

// ---- alarm

void getAlarm(DcmdContext& ctx)
{
    Controller& c = ctx.ctrl();
    if (!infoFlag(c, "hwAlarmPresent")) {
        ctx.fail(kStatusNotPresent);
        return;
    }
    uint8_t state = c.properties.size() > 18 ? c.properties[18] : 0;
    state = static_cast<uint8_t>(descriptionNumber(c.fields, "alarmState", state));
    ctx.reply(std::vector<uint8_t>{state});
}

DcmdHandler setAlarm(uint8_t state)
{
    return [state](DcmdContext& ctx) {
        Controller& c = ctx.ctrl();
        if (!infoFlag(c, "hwAlarmPresent")) {
            ctx.fail(kStatusNotPresent);
            return;
        }
        c.fields["alarmState"] = state;
        if (state <= 1 && c.properties.size() > 18)
            c.properties[18] = state;
        ctx.changed();
    };
}

// ---- personality, automatic configuration, HA, maintenance, OOB

void getPersonality(DcmdContext& ctx)
{
    const Json& p = field(ctx.ctrl(), "personality", Json::object());
    Record r(24);
    r.u8(0, descriptionNumber(p, "current", 1));
    r.u8(1, descriptionNumber(p, "requested", 0));
    auto it = p.find("choices");
    const Json choices = it != p.end() ? *it : Json::array({Json::array({1, 0}), Json::array({2, 0})});
    for (size_t i = 0; i < choices.size() && i < 8; ++i) {
        r.u8(8 + 2 * i, numberFrom(choices[i].at(0)));
        r.u8(9 + 2 * i, numberFrom(choices[i].at(1)));
    }
    ctx.reply(r);
}

// The profiles of "profileList": {"current", "pending" (absent or 0xFFFF:
// none), "stride" (default 64), "entries": [{"id", "mode", "maxPd",
// "maxLd", "maxAhci", "maxPcie", "flags"}], "rebootRequired" (default
// true)}. The list answers a 16-byte head and the entries at the stride.
Json* profileList(Controller& c)
{
    auto it = c.fields.find("profileList");
    return it != c.fields.end() && it->is_object() ? &*it : nullptr;
}

const Json* profileEntry(const Json& list, uint16_t id)
{
    auto it = list.find("entries");
    if (it == list.end() || !it->is_array())
        return nullptr;
    for (const Json& e : *it)
        if (descriptionNumber(e, "id", 0) == id)
            return &e;
    return nullptr;
}

void getProfiles(DcmdContext& ctx)
{
    const Json* list = profileList(ctx.ctrl());
    if (list == nullptr) {
        ctx.reply(hexField(ctx.ctrl().fields, "profiles", std::max<size_t>(80, ctx.capacity())));
        return;
    }
    const Json entries = descriptionValue(*list, "entries", Json::array());
    const size_t stride = descriptionNumber(*list, "stride", 64);
    Record r(std::max(16 + stride * entries.size() + 17, ctx.capacity()));
    r.u16(0, descriptionNumber(*list, "current", 0));
    r.u16(2, descriptionNumber(*list, "pending", 0xFFFF));
    r.u16(4, stride);
    r.u16(6, descriptionNumber(*list, "count", entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t o = 16 + stride * i;
        r.u16(o, descriptionNumber(entries[i], "id", 0));
        r.u8(o + 2, descriptionNumber(entries[i], "mode", 1));
        r.u16(o + 8, descriptionNumber(entries[i], "maxPd", 0));
        r.u16(o + 10, descriptionNumber(entries[i], "maxLd", 0));
        r.u16(o + 12, descriptionNumber(entries[i], "maxAhci", 0));
        r.u16(o + 14, descriptionNumber(entries[i], "maxPcie", 0));
        r.u8(o + 16, descriptionNumber(entries[i], "flags", 0));
    }
    ctx.reply(r);
}

// Mailbox bytes 0-1 the personality, 2-3 a profile id: an id the profile
// list holds becomes the pending profile (the current one cancels what is
// pending); one it does not hold is refused. Without a profile id (0 that
// names no profile) the personality alone is requested.
void setPersonality(DcmdContext& ctx)
{
    Controller& c = ctx.ctrl();
    Json& p = field(c, "personality", Json::object());
    const uint16_t personality = ctx.mbox16(0), id = ctx.mbox16(2);
    Json* list = profileList(c);
    const bool profile = list != nullptr && profileEntry(*list, id) != nullptr;
    if (!profile && id != 0) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    if (!profile || personality != descriptionNumber(p, "current", 1))
        p["requested"] = personality;
    if (profile)
        (*list)["pending"] = id == descriptionNumber(*list, "current", 0) ? 0xFFFF : id;
    ctx.changed();
    if (profile && descriptionValue(*list, "rebootRequired", true))
        ctx.fail(116);
}

void autoConfig(DcmdContext& ctx)
{
    Controller& c = ctx.ctrl();
    const uint8_t action = ctx.mbox8(0);
    if (action == 1 || action == 2) {
        if (ctx.input().size() < 16) {
            ctx.fail(kStatusInvalidArguments);
            return;
        }
        c.fields["autoConfig"] = hexOf(ctx.input().data(), 16);
        ctx.changed();
        return;
    }
    // A read for another behavior mode (mailbox byte 4) answers that mode's
    // record when the description gives one.
    const char* key = action == 3 ? "autoConfigSupported" : "autoConfig";
    const std::string mode = std::to_string(ctx.mbox8(4));
    auto byMode = c.fields.find(action == 3 ? "autoConfigSupportedByMode" : "autoConfigByMode");
    if (ctx.mbox8(4) != 0 && byMode != c.fields.end() && byMode->is_object() && byMode->contains(mode)) {
        ctx.reply(hexField(*byMode, mode, 16));
        return;
    }
    ctx.reply(hexField(c.fields, key, 16));
}

void getHa(DcmdContext& ctx) { ctx.reply(std::vector<uint8_t>{static_cast<uint8_t>(descriptionNumber(ctx.ctrl().fields, "ha", 0))}); }

void setHa(DcmdContext& ctx)
{
    ctx.ctrl().fields["ha"] = ctx.mbox8(0);
    ctx.changed();
}

// The mode is the 2-bit status field of the controller information, where
// the show reads it back.
void setMaintenance(DcmdContext& ctx)
{
    ctx.ctrl().info["stsMaintenanceMode"] = ctx.mbox8(0) & 0x03;
    ctx.changed();
}

void getOob(DcmdContext& ctx)
{
    const Json defaults = descriptionValue(ctx.ctrl().fields, "oobDefault", Json{{"mode", 0}, {"maxPayload", 64}, {"maxPacket", 64}});
    const Json& o = ctx.mbox8(0) == 1 ? defaults : field(ctx.ctrl(), "oob", defaults);
    Record r(8);
    r.u16(0, descriptionNumber(o, "maxPayload", 64));
    r.u16(2, descriptionNumber(o, "maxPacket", 64));
    r.u8(4, descriptionNumber(o, "mode", 0));
    ctx.reply(r);
}

void setOob(DcmdContext& ctx)
{
    const std::vector<uint8_t>& in = ctx.input();
    if (in.size() < 8) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    ctx.ctrl().fields["oob"] = {{"maxPayload", readLe(in.data(), in.size(), 0, 2)},
                                {"maxPacket", readLe(in.data(), in.size(), 2, 2)},
                                {"mode", in[4]}};
    ctx.changed();
    if (descriptionBit(ctx.ctrl().fields, "oobRebootRequired", false))
        ctx.fail(116); // taken, and in effect after a reboot
}

// ---- preserved cache and the VD target-id list

// The controller's `pinnedCacheTargets` hold the target ids of preserved
// cache whose VD is no longer configured.
void getPinnedCache(DcmdContext& ctx)
{
    std::vector<uint8_t> map(std::max<size_t>(ctx.capacity(), 8), 0);
    const auto mark = [&map](uint64_t id) {
        if (id / 8 < map.size())
            map[id / 8] = static_cast<uint8_t>(map[id / 8] | (1u << (id % 8)));
    };
    for (const LogicalDrive& ld : ctx.ctrl().lds)
        if (descriptionNumber(ld.fields, "pinnedCache", 0) != 0)
            mark(ld.targetId);
    const Json& targets = fieldArray(ctx.ctrl(), "pinnedCacheTargets");
    for (size_t i = 0; i < targets.size(); ++i)
        mark(descriptionItem(targets, "pinnedCacheTargets", i, uint64_t(0)));
    ctx.reply(std::move(map));
}

// Mailbox byte 0 the target id, bytes 1 and 2 = 1.
void discardPinnedCache(DcmdContext& ctx)
{
    if (ctx.mbox8(1) != 1 || ctx.mbox8(2) != 1) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    Json& orphans = fieldArray(ctx.ctrl(), "pinnedCacheTargets");
    for (size_t i = 0; i < orphans.size(); ++i) {
        if (descriptionItem(orphans, "pinnedCacheTargets", i, uint64_t(0)) == ctx.mbox8(0)) {
            orphans.erase(i);
            ctx.changed();
            return;
        }
    }
    LogicalDrive* ld = ctx.ctrl().findLd(ctx.mbox8(0));
    if (ld == nullptr) {
        ctx.fail(kStatusDeviceNotFound);
        return;
    }
    ld->fields.erase("pinnedCache");
    ctx.changed();
}

void getTargetIds(DcmdContext& ctx)
{
    const auto& lds = ctx.ctrl().lds;
    Record r(std::max<size_t>(16, 11 + lds.size()));
    r.u32(0, r.bytes().size());
    r.u32(4, lds.size());
    for (size_t i = 0; i < lds.size(); ++i)
        r.u8(11 + i, lds[i].targetId);
    ctx.reply(r);
}

// ---- schedules: one model per sweep, answered in the form the mailbox asks for

struct Sweep {
    const char* key;
    size_t stdSize;
    size_t stdStart;  // next start in the standard form; the delay follows it
    size_t maxIds;
};

const Sweep kPatrol = {"patrolRead", 208, 196, 96};
const Sweep kCheck = {"ccSchedule", 168, 152, 74};
constexpr size_t kExtSize = 120;
constexpr size_t kExtStart = 104;

Json sweepDefaults(const Sweep& s)
{
    return {{"mode", 0}, {"concurrent", s.key == kPatrol.key ? 4 : 1}, {"flags", 0}, {"excluded", Json::array()},
            {"nextStart", 0}, {"execDelay", 604800}, {"state", 0}, {"iterations", 0}, {"done", 0}};
}

// The firmware speaks only the form its extended-LD bit announces: a
// request in the other form (mailbox byte 0 or length) is refused.
bool sweepFormMatches(DcmdContext& ctx, const Sweep& s, size_t length)
{
    const bool ext = extendedLd(ctx.ctrl());
    if (ctx.mbox8(0) == (ext ? 1 : 0) && length == (ext ? kExtSize : s.stdSize))
        return true;
    ctx.fail(kStatusInvalidArguments);
    return false;
}

DcmdHandler getSweep(const Sweep& s)
{
    return [s](DcmdContext& ctx) {
        if (!sweepFormMatches(ctx, s, ctx.capacity()))
            return;
        const Json& m = field(ctx.ctrl(), s.key, sweepDefaults(s));
        const bool ext = ctx.mbox8(0) == 1;
        Record r(ext ? kExtSize : s.stdSize);
        r.u8(0, descriptionNumber(m, "mode", 0));
        r.u8(1, descriptionNumber(m, "concurrent", 0));
        r.u8(2, descriptionNumber(m, "flags", 0));
        const Json excluded = descriptionValue(m, "excluded", Json::array());
        r.u8(3, excluded.size());
        for (size_t i = 0; i < excluded.size(); ++i) {
            const uint64_t id = numberFrom(excluded[i]);
            if (ext && id < 256)
                r.u8(8 + id / 8, r.get(8 + id / 8, 1) | (1u << (id % 8)));
            else if (!ext && i < s.maxIds)
                r.u16(4 + 2 * i, id);
        }
        const size_t start = ext ? kExtStart : s.stdStart;
        r.u32(start, descriptionNumber(m, "nextStart", 0));
        r.u32(start + 4, descriptionNumber(m, "execDelay", 0));
        ctx.reply(r);
    };
}

DcmdHandler setSweep(const Sweep& s)
{
    return [s](DcmdContext& ctx) {
        const std::vector<uint8_t>& in = ctx.input();
        if (!sweepFormMatches(ctx, s, in.size()))
            return;
        const bool ext = ctx.mbox8(0) == 1;
        Json& m = field(ctx.ctrl(), s.key, sweepDefaults(s));
        m["mode"] = in[0];
        m["concurrent"] = in[1];
        m["flags"] = in[2];
        Json excluded = Json::array();
        if (ext) {
            for (unsigned id = 0; id < 256; ++id)
                if ((in[8 + id / 8] >> (id % 8)) & 1u)
                    excluded.push_back(id);
        } else {
            for (size_t i = 0; i < in[3] && i < s.maxIds; ++i)
                excluded.push_back(readLe(in.data(), in.size(), 4 + 2 * i, 2));
        }
        m["excluded"] = excluded;
        const size_t start = ext ? kExtStart : s.stdStart;
        m["nextStart"] = readLe(in.data(), in.size(), start, 4);
        m["execDelay"] = readLe(in.data(), in.size(), start + 4, 4);
        ctx.changed();
    };
}

DcmdHandler getProgress(const Sweep& s)
{
    return [s](DcmdContext& ctx) {
        const Json& m = field(ctx.ctrl(), s.key, sweepDefaults(s));
        Record r(16);
        r.u32(0, descriptionNumber(m, "iterations", 0));
        r.u8(4, descriptionNumber(m, "state", 0));
        r.u8(5, descriptionNumber(m, "done", 0));
        ctx.reply(r);
    };
}

DcmdHandler setPatrolState(int state)
{
    return [state](DcmdContext& ctx) {
        Json& m = field(ctx.ctrl(), kPatrol.key, sweepDefaults(kPatrol));
        // 0x01070600: mailbox byte 0 = 0 suspends, 1 resumes.
        const int next = state >= 0 ? state : (ctx.mbox8(0) == 0 ? 3 : 2);
        if (next == 2 && descriptionNumber(m, "state", 0) == 0)
            m["iterations"] = descriptionNumber(m, "iterations", 0) + 1;
        m["state"] = next;
        ctx.changed();
    };
}

// ---- firmware components and the cache-module flash

std::vector<ImageComponent> imagesOf(const Json& list)
{
    std::vector<ImageComponent> images;
    for (const Json& e : list)
        images.push_back({descriptionValue(e, "name", std::string()), descriptionValue(e, "version", std::string())});
    return images;
}

void getComponents(DcmdContext& ctx)
{
    Controller& c = ctx.ctrl();
    std::vector<ImageComponent> images;
    switch (ctx.mbox8(0)) {
    case 0:
        images = c.images;
        if (images.empty())
            images = {{"APP ", "5.300.02-4011"}, {"BIOS", "7.30.00.0_0x07300300"}, {"BTBL", "12.04.00.00"},
                      {"NVDT", "5.3000.00-0612"}, {"PACKAGE", "52.30.0-5220"}};
        break;
    case 1: images = c.pendingImages; break;
    case 2: images = imagesOf(descriptionValue(c.fields, "backupImages", Json::array())); break;
    default: ctx.fail(kStatusInvalidArguments); return;
    }
    Record r(8 + 72 * images.size());
    r.u32(0, r.bytes().size());
    r.u32(4, images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        r.text(8 + 72 * i, 8, images[i].name);
        r.text(16 + 72 * i, 32, images[i].version);
    }
    ctx.reply(r);
}

void cacheFlash(DcmdContext& ctx)
{
    Json& f = field(ctx.ctrl(), "cacheFlash", Json{{"sizeKiB", 8388608}, {"badBlocks", 0}, {"blockSize", 16}});
    // The answer counts the bad blocks found before an erase clears them.
    Record r(24);
    r.u64(0, descriptionNumber(f, "sizeKiB", 0));
    r.u64(8, descriptionNumber(f, "badBlocks", 0));
    r.u8(16, descriptionNumber(f, "blockSize", 0));
    if (ctx.mbox8(0) == 0) { // erase
        f["badBlocks"] = 0;
        ctx.changed();
    }
    ctx.reply(r);
}

void setFwDebug(DcmdContext& ctx)
{
    const std::vector<uint8_t>& in = ctx.input();
    if (in.size() < 80 || in[7] != 1) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    // The record is the trace's; the controller shows nothing of it.
}

// The entry-level edition takes effect at the next boot, which the model
// does not simulate: nothing the tool reads changes.
void downgrade(DcmdContext&) {}

// ---- configuration pages

size_t extPageSize(unsigned page)
{
    switch (page) {
    case 49: return 16;
    case 50: return 176;
    case 51: return 32;
    case 52: return 20;
    default: return 0;
    }
}

std::string pageKey(const std::vector<uint8_t>& in)
{
    std::string key = "type" + std::to_string(in[23]) + "/page" + std::to_string(in[22]);
    if (in[23] == 0x0F)
        key += "/ext" + std::to_string(in[6]);
    return key;
}

// The answer of a page request: the request head, then the page data.
void replyPage(DcmdContext& ctx, std::vector<uint8_t> page)
{
    std::vector<uint8_t> out(ctx.input().begin(), ctx.input().begin() + kConfigHead);
    page.resize(ctx.input().size() - kConfigHead, 0);
    out.insert(out.end(), page.begin(), page.end());
    ctx.reply(std::move(out));
}

void configPage(DcmdContext& ctx)
{
    const std::vector<uint8_t>& in = ctx.input();
    if (in.size() < kConfigHead) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    Json& pages = field(ctx.ctrl(), "configPages", Json::object());
    const std::string key = pageKey(in);
    const bool known = pages.contains(key) || in[23] == 9;
    if (!known) {
        ctx.fail(kStatusInvalidArguments); // no such page
        return;
    }
    std::vector<uint8_t> page = pages.contains(key) ? descriptionValue(pages, key.c_str(), std::vector<uint8_t>())
                                                    : std::vector<uint8_t>(48, 0);
    switch (in[0]) {
    case 0: { // the MPI page header: version, length in 4-byte units, number, type
        std::vector<uint8_t> header = {0, static_cast<uint8_t>((page.size() + 3) / 4), in[22], in[23]};
        replyPage(ctx, header);
        return;
    }
    case 2:
    case 4:
        pages[key] = hexOf(in.data() + kConfigHead, in.size() - kConfigHead);
        ctx.changed();
        replyPage(ctx, std::vector<uint8_t>(in.begin() + kConfigHead, in.end()));
        return;
    default: replyPage(ctx, page); return;
    }
}

// ---- platform security: certificate slots in the "spdm" member

constexpr uint8_t kStatusPageNotPresent = 0xAA; // certificate page not yet present
constexpr uint8_t kStatusResetNeeded = 0x59;    // done; a controller reset completes it
constexpr uint8_t kStatusChainInvalid = 0xA4;   // the imported chain failed the firmware's validation
constexpr size_t kSpdmChainMax = 4096;
constexpr size_t kSecurityPageChain = 168;

std::string slotKey(unsigned group, unsigned slot) { return std::to_string(group) + "/" + std::to_string(slot); }

Json& spdmSlots(Controller& c) { return field(c, "spdm", Json::object())["slots"]; }

// Extended manufacturing page 50: slot groups at 8, slots per group at 9,
// and per group g the base and hash algorithm masks at 16 + 20g and 20 + 20g.
std::vector<uint8_t> spdmPage50(const Json& spdm)
{
    Record r(176);
    const Json groups = descriptionValue(spdm, "groups", Json::array());
    r.u8(8, descriptionNumber(spdm, "slotGroups", groups.size()));
    r.u8(9, descriptionNumber(spdm, "slotsPerGroup", 1));
    for (size_t g = 0; g < groups.size() && g < 8; ++g) {
        r.u32(16 + 20 * g, descriptionNumber(groups[g], "baseAlgo", 0));
        r.u32(20 + 20 * g, descriptionNumber(groups[g], "hashAlgo", 0));
    }
    return r.bytes();
}

// Security page 0 of the slot at page address 0x10000000 | slot << 8 | group:
// chain length at 10, flags at 12 (bit 0 sealed, bit 2 certificate), chain at 168.
void securityPage(DcmdContext& ctx)
{
    const std::vector<uint8_t>& in = ctx.input();
    const uint32_t address = static_cast<uint32_t>(readLe(in.data(), in.size(), 24, 4));
    const Json slots = descriptionValue(descriptionValue(ctx.ctrl().fields, "spdm", Json::object()), "slots", Json::object());
    auto it = slots.find(slotKey(address & 0xFF, (address >> 8) & 0xFF));
    if (it == slots.end() || !it->contains("flags")) {
        ctx.fail(kStatusPageNotPresent);
        return;
    }
    std::vector<uint8_t> chain = bytesOfMember(*it, "chain");
    Record r(kSecurityPageChain + kSpdmChainMax);
    r.u16(10, descriptionNumber(*it, "chainLength", chain.size()));
    r.u8(12, descriptionNumber(*it, "flags", 0));
    std::vector<uint8_t> page = r.bytes();
    std::copy_n(chain.begin(), std::min(chain.size(), kSpdmChainMax), page.begin() + kSecurityPageChain);
    replyPage(ctx, page);
}

void extConfigPage(DcmdContext& ctx)
{
    const std::vector<uint8_t>& in = ctx.input();
    if (in.size() < kConfigHead || in[23] != 0x0F) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    Controller& c = ctx.ctrl();
    if (in[6] == 0x1A) { // extended manufacturing pages
        const size_t size = extPageSize(in[22]);
        if (size == 0) {
            ctx.fail(kStatusInvalidArguments);
            return;
        }
        const Json pages = descriptionValue(c.fields, "mfgExtPages", Json::object());
        if (in[22] == 50 && !pages.contains("50") && c.fields.contains("spdm")) {
            replyPage(ctx, spdmPage50(c.fields["spdm"]));
            return;
        }
        replyPage(ctx, hexField(pages, std::to_string(in[22]), size));
        return;
    }
    if (in[6] == 0x1F && in[22] == 0) { // security page 0 of a certificate slot
        securityPage(ctx);
        return;
    }
    ctx.fail(kStatusInvalidArguments);
}

// ---- lock key: a salted digest of the key, never the key itself

std::string digest(const char* text, size_t n)
{
    uint64_t h = 0xcbf29ce484222325ULL;
    for (const char* salt = "quovarn-sim"; *salt != '\0'; ++salt)
        h = (h ^ static_cast<uint8_t>(*salt)) * 0x100000001b3ULL;
    for (size_t i = 0; i < n && text[i] != '\0'; ++i)
        h = (h ^ static_cast<uint8_t>(text[i])) * 0x100000001b3ULL;
    char b[20];
    std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(h));
    return b;
}

Json& lockKey(Controller& c) { return field(c, "lockKey", Json::object()); }

void setKeyAssigned(Controller& c, bool on)
{
    c.info["stsLockKeyAssigned"] = on ? 1 : 0;
}

void createLockKey(DcmdContext& ctx)
{
    const std::vector<uint8_t>& in = ctx.input();
    if (in.size() < 364) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    Controller& c = ctx.ctrl();
    Json& k = lockKey(c);
    const uint8_t mode = ctx.mbox8(0);
    const bool ekms = (mode & 0x10) != 0;
    const bool rekey = (mode & 0x04) != 0;
    const bool volatileKey = (mode & 0x20) != 0;
    const bool assigned = k.contains("digest");
    if (rekey != assigned) {
        ctx.fail(kStatusInvalidArguments); // rekey needs a key, create needs none
        return;
    }
    // A volatile key needs the controller's support, a key from the key
    // management server the server's.
    if ((volatileKey && !infoFlag(c, "adpOp5VolatileKey")) || (ekms && !infoFlag(c, "adpOpEkm"))) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    const std::string d = ekms ? std::string("ekms") : digest(reinterpret_cast<const char*>(in.data()), 36);
    if (rekey) {
        k["pending"] = d;
    } else {
        k["digest"] = d;
        setKeyAssigned(c, true);
    }
    c.info["lockKeyBinding"] = ekms ? 4 : 0;
    if (volatileKey)
        k["volatile"] = true;
    else
        k.erase("volatile");
    // The server's key reaches the controller at the next boot.
    if (ekms && descriptionBit(c.fields, "ekmsRebootRequired", true))
        c.info["stsRebootForSecurity"] = 1;
    if (!ekms) {
        size_t n = 0;
        while (n < 256 && in[108 + n] != 0)
            ++n;
        if (n != 0)
            k["keyId"] = std::string(reinterpret_cast<const char*>(in.data()) + 108, n);
    }
    ctx.changed();
}

bool keyMatches(DcmdContext& ctx)
{
    const std::vector<uint8_t>& in = ctx.input();
    const Json& k = lockKey(ctx.ctrl());
    if (in.size() < 104 || !k.contains("digest"))
        return false;
    const std::string d = descriptionValue(k, "digest", std::string());
    return d == "ekms" || d == digest(reinterpret_cast<const char*>(in.data()), 104);
}

void verifyLockKey(DcmdContext& ctx)
{
    if (!keyMatches(ctx))
        ctx.fail(kStatusWrongKey);
}

void rekeyLock(DcmdContext& ctx)
{
    Json& k = lockKey(ctx.ctrl());
    if (!k.contains("pending") || !keyMatches(ctx)) {
        ctx.fail(kStatusWrongKey);
        return;
    }
    k["digest"] = k["pending"];
    k.erase("pending");
    ctx.changed();
}

void destroyLockKey(DcmdContext& ctx)
{
    Controller& c = ctx.ctrl();
    c.fields.erase("lockKey");
    setKeyAssigned(c, false);
    c.info["lockKeyBinding"] = 0;
    ctx.changed();
}

// The escrow key unlocks the drives that a foreign key locked when its
// digest is the one the drive keeps ("foreignKeyDigest"); a key that
// unlocks none of the locked drives is refused and leaves them locked.
void escrowKey(DcmdContext& ctx)
{
    const std::vector<uint8_t>& in = ctx.input();
    if (in.size() < 104) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    const std::string d = digest(reinterpret_cast<const char*>(in.data()), 104);
    bool unlocked = false;
    for (Drive& drive : ctx.ctrl().drives) {
        Json& f = drive.fields;
        if (descriptionNumber(f, "locked", 0) == 0 || descriptionNumber(f, "lockedForeignKey", 0) == 0)
            continue;
        if (descriptionValue(f, "foreignKeyDigest", std::string()) != d)
            continue;
        f["locked"] = 0;
        f["lockedForeignKey"] = 0;
        unlocked = true;
    }
    if (!unlocked) {
        ctx.fail(kStatusWrongKey);
        return;
    }
    ctx.changed();
}

void suggestedKey(DcmdContext& ctx)
{
    Record r(256);
    r.text(0, 256, "Qv$Sim#Suggest3dKey!" + std::to_string(ctx.controllerTime() % 10000));
    ctx.reply(r);
}

DcmdHandler getKeyId(DcmdHandler driveVariant)
{
    return [driveVariant](DcmdContext& ctx) {
        if (ctx.mbox16(0) != 0xFFFF) {
            if (driveVariant)
                driveVariant(ctx);
            else
                ctx.fail(kStatusDeviceNotFound);
            return;
        }
        Record r(256);
        r.text(0, 256, descriptionValue(lockKey(ctx.ctrl()), "keyId", std::string()));
        ctx.reply(r);
    };
}

void setKeyId(DcmdContext& ctx)
{
    const std::vector<uint8_t>& in = ctx.input();
    if (in.size() < 256 || !lockKey(ctx.ctrl()).contains("digest")) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    size_t n = 0;
    while (n < 256 && in[n] != 0)
        ++n;
    lockKey(ctx.ctrl())["keyId"] = std::string(reinterpret_cast<const char*>(in.data()), n);
    ctx.changed();
}

// ---- platform security

// Export keeps the subject with the slot and answers the CSR of the
// description (length at 280, data at 288); the record's own bytes come back.
void exportCsr(DcmdContext& ctx)
{
    std::vector<uint8_t> out = ctx.input();
    if (out.size() < 1312) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    Json& spdm = field(ctx.ctrl(), "spdm", Json::object());
    const size_t subjectLength = std::min<size_t>(readLe(out.data(), out.size(), 16, 2), 256);
    Json& slot = spdmSlots(ctx.ctrl())[slotKey(out[0], out[1])];
    slot["subject"] = std::string(reinterpret_cast<const char*>(out.data() + 24),
                                  strnlen(reinterpret_cast<const char*>(out.data() + 24), subjectLength));
    const std::vector<uint8_t> csr =
        spdm.contains("csr") ? bytesOfMember(spdm, "csr")
                             : std::vector<uint8_t>{'-', '-', '-', '-', '-', 'B', 'E', 'G', 'I', 'N', ' ', 'C', 'S', 'R'};
    Record r(1312);
    std::vector<uint8_t> bytes = r.bytes();
    std::copy_n(out.begin(), 280, bytes.begin());
    const size_t n = std::min<size_t>(csr.size(), 1024);
    std::copy_n(csr.begin(), n, bytes.begin() + 288);
    const uint64_t length = descriptionNumber(spdm, "csrLength", n);
    bytes[280] = static_cast<uint8_t>(length);
    bytes[281] = static_cast<uint8_t>(length >> 8);
    ctx.reply(std::move(bytes));
    ctx.changed();
    if (descriptionBit(spdm, "answer89", false))
        ctx.fail(kStatusResetNeeded);
}

// Import stores the chain the chain area (from byte 8, at most 4096 bytes)
// holds, in either form the firmware takes, and the seal bit of byte 2; an
// area that holds no chain fails the firmware's validation. An SPDM chain's
// root hash is of the slot group's hash algorithm.
void importChain(DcmdContext& ctx)
{
    const std::vector<uint8_t>& in = ctx.input();
    if (in.size() < 8 + 2) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    const Json& spdm = field(ctx.ctrl(), "spdm", Json::object());
    const Json groups = descriptionValue(spdm, "groups", Json::array());
    const uint64_t hashAlgo = in[0] < groups.size() ? descriptionNumber(groups[in[0]], "hashAlgo", 0) : 0;
    const size_t length =
        certificateChainLength(in.data() + 8, std::min(in.size() - 8, kSpdmChainMax), spdmRootHashBytes(hashAlgo));
    if (length == 0) {
        ctx.fail(kStatusChainInvalid);
        return;
    }
    Json& slot = spdmSlots(ctx.ctrl())[slotKey(in[0], in[1])];
    slot["chain"] = hexOf(in.data() + 8, length);
    slot["chainLength"] = length;
    slot["flags"] = 0x04 | (in[2] & 0x01);
    ctx.changed();
    if (descriptionBit(ctx.ctrl().fields["spdm"], "answer89", false))
        ctx.fail(kStatusResetNeeded);
}

void invalidateSlot(DcmdContext& ctx)
{
    const std::vector<uint8_t>& in = ctx.input();
    if (in.size() < 8 || readLe(in.data(), in.size(), 2, 2) != 1) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    spdmSlots(ctx.ctrl())[slotKey(in[0], in[1])] = {{"flags", 0}};
    ctx.changed();
    if (descriptionBit(ctx.ctrl().fields["spdm"], "answer89", false))
        ctx.fail(kStatusResetNeeded);
}

// ---- small records kept as hex in the fields

DcmdHandler fieldRecord(const char* key, size_t size)
{
    return [key, size](DcmdContext& ctx) {
        ctx.reply(hexField(ctx.ctrl().fields, key, std::max(size, ctx.capacity())));
    };
}

// The VD span list: the host's buffer names its own length; the answer
// keeps it and tells the number of VDs, then a target id and a span count
// per VD as far as the buffer reaches.
// A request that carries a drive list (its length at 16 is 10 + 2n, n at
// 20, the device ids from 26) asks for the span layout of an enhanced
// RAID 1E: the firmware puts the drives in spans of at most 32, in the
// order of their device ids.
bool spanLayout(DcmdContext& ctx, const std::vector<uint8_t>& in, size_t length)
{
    if (length < 26 || length > in.size())
        return false;
    const uint64_t n = readLe(in.data(), in.size(), 20, 4);
    if (n == 0 || readLe(in.data(), in.size(), 16, 4) != 10 + 2 * n || 26 + 2 * n != length)
        return false;
    std::vector<uint16_t> ids;
    for (uint64_t i = 0; i < n; ++i)
        ids.push_back(static_cast<uint16_t>(readLe(in.data(), in.size(), 26 + 2 * i, 2)));
    std::sort(ids.begin(), ids.end());
    constexpr uint64_t kPerSpan = 32;
    const uint64_t spans = (n + kPerSpan - 1) / kPerSpan;
    if (spans > 8) {
        ctx.fail(kStatusInvalidArguments);
        return true;
    }
    Record r(length);
    for (size_t i = 0; i < length; ++i)
        r.u8(i, in[i]);
    r.u32(4, spans);
    for (uint64_t s = 0; s < spans; ++s)
        r.u8(8 + s, (s + 1 < spans ? kPerSpan : n - s * kPerSpan));
    for (uint64_t i = 0; i < n; ++i)
        r.u16(26 + 2 * i, ids[i]);
    ctx.reply(r);
    return true;
}

void getSpanList(DcmdContext& ctx)
{
    const std::vector<uint8_t>& in = ctx.input();
    const size_t length = in.size() >= 4 ? static_cast<size_t>(readLe(in.data(), in.size(), 0, 4)) : 0;
    if (spanLayout(ctx, in, length))
        return;
    if (length < 8 || length > in.size()) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    const auto& lds = ctx.ctrl().lds;
    Record r(length);
    r.u32(0, length);
    r.u32(4, lds.size());
    for (size_t i = 0; i < lds.size() && 8 + 2 * i + 1 < length; ++i) {
        r.u8(8 + 2 * i, lds[i].targetId);
        r.u8(9 + 2 * i, lds[i].spans.size());
    }
    ctx.reply(r);
}

void packTest(DcmdContext& ctx)
{
    if (!ctx.ctrl().energyPack.present)
        ctx.fail(kStatusNotPresent);
}

} // namespace

void registerPropertyHandlers(DcmdRegistry& reg)
{
    reg.add(0x010C0200, setBiosData);
    reg.add(0x010E0201, getMfcData);
    reg.add(0x010E0202, setMfcData);
    reg.add(0x01030100, getAlarm);
    reg.add(0x01030200, setAlarm(1));
    reg.add(0x01030300, setAlarm(0));
    reg.add(0x01030400, setAlarm(2));
    reg.add(0x011C0100, getPersonality);
    reg.add(0x011C0200, setPersonality);
    reg.add(0x04070100, autoConfig);
    reg.add(0x011A0100, getHa);
    reg.add(0x011A0200, setHa);
    reg.add(0x011B0100, setMaintenance);
    reg.add(0x0B060000, getOob);
    reg.add(0x0B050000, setOob);
    addIfAbsent(reg, 0x030D0000, getPinnedCache);
    addIfAbsent(reg, 0x030D0100, discardPinnedCache);
    addIfAbsent(reg, 0x03010100, getTargetIds);
    reg.add(0x01070100, getProgress(kPatrol));
    reg.add(0x01070200, getSweep(kPatrol));
    reg.add(0x01070300, setSweep(kPatrol));
    reg.add(0x01070400, setPatrolState(2));
    reg.add(0x01070500, setPatrolState(0));
    reg.add(0x01070600, setPatrolState(-1));
    reg.add(0x01140100, getProgress(kCheck));
    reg.add(0x01140200, getSweep(kCheck));
    reg.add(0x01140300, setSweep(kCheck));
    reg.add(0x010F0500, getComponents);
    reg.add(0x010F0600, cacheFlash);
    reg.add(0x01190500, setFwDebug);
    reg.add(0x01190000, downgrade);
    reg.add(0x01120200, packTest);
    reg.add(0x01190200, fieldRecord("iov", 32));
    reg.add(0x011C0300, getProfiles);
    addIfAbsent(reg, 0x03020200, getSpanList);
    addIfAbsent(reg, 0x07040000, configPage);
    addIfAbsent(reg, 0x01400100, extConfigPage);
    reg.add(0x01150100, createLockKey);
    reg.add(0x01150200, suggestedKey);
    const DcmdHandler* drive = reg.find(0x01150301);
    reg.add(0x01150301, getKeyId(drive != nullptr ? *drive : DcmdHandler()));
    reg.add(0x01150302, setKeyId);
    reg.add(0x01150500, verifyLockKey);
    reg.add(0x01150700, rekeyLock);
    reg.add(0x01150800, escrowKey);
    reg.add(0x01150900, destroyLockKey);
    reg.add(0x01300100, exportCsr);
    reg.add(0x01300200, importChain);
    reg.add(0x01300300, invalidateSlot);
}

} // namespace quovarn::sim

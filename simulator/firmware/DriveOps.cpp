// The firmware's drive commands: state changes, hot spares, rebuild, clear,
// copyback, locate, missing and removal, erase and sanitize, EPD, the
// security commands, the error statistics and the drive performance data.
// Every command that names a drive carries its reference (device id and
// sequence number) in mailbox bytes 0-3: an unknown drive or a stale
// sequence number is refused, and a state change gives the drive a new
// sequence number.

#include <algorithm>
#include <cstdio>

#include "simulator/Simulator.h"
#include "simulator/firmware/raid/AddConfig.h"
#include "simulator/firmware/raid/RaidHandlers.h"
#include "simulator/record/FieldTable.h"

namespace quovarn::sim {
namespace {

constexpr uint8_t kStatusStaleReference = 0x0E; // the sequence number is not the drive's
constexpr uint8_t kStatusWrongState = 0x32;     // not allowed in the drive's state

constexpr uint16_t kUGood = 0x00, kUBad = 0x01, kHotSpare = 0x02, kSanitize = 0x04, kOffline = 0x10,
                   kFailed = 0x11, kRebuild = 0x14, kOnline = 0x18, kCopyback = 0x20, kJbod = 0x40;

// Controller properties: byte 33 bit 5 lets unconfigured drives become JBODs.
constexpr size_t kPropJbodByte = 33;
constexpr uint8_t kPropJbodBit = 0x20;

// Progress record (32 bytes): byte 0 active bits, a 16-bit progress and a
// 16-bit time value per pair (rebuild and copyback share the pair at 4,
// patrol read has 8, clear, erase and sanitize share 12), byte 16 paused bits.
namespace progress {
constexpr size_t kSize = 32, kActive = 0, kPaused = 16;
constexpr unsigned kRebuild = 0, kClear = 2, kCopyback = 3, kErase = 4, kSanitize = 6;
constexpr size_t kPair[] = {4, 8, 12, 4, 12, 12, 12};
} // namespace progress

// Error statistics: 4-byte header, 256 16-bit counters.
constexpr size_t kStatsSize = 516, kStatsCounters = 4;
// Spare record written by the host.
constexpr size_t kSpareSize = 40, kSpDevId = 0, kSpSeq = 2, kSpType = 4, kSpCount = 7, kSpRefs = 8;

// The drive the mailbox names; null (and the command refused) when the
// device id is unknown or the sequence number is stale.
Drive* referenced(DcmdContext& ctx)
{
    Drive* d = ctx.ctrl().findDrive(ctx.mbox16(0));
    if (d == nullptr) {
        ctx.fail(kStatusDeviceNotFound);
        return nullptr;
    }
    if (ctx.mbox16(2) != d->sequence) {
        ctx.fail(kStatusStaleReference);
        return nullptr;
    }
    return d;
}

void newState(DcmdContext& ctx, Drive& d, uint16_t state)
{
    d.state = state;
    d.sequence = static_cast<uint16_t>(d.sequence + 1);
    ctx.changed();
}

std::vector<uint8_t> progressOf(const Drive& d)
{
    std::vector<uint8_t> p(progress::kSize, 0);
    auto it = d.fields.find("progress");
    if (it != d.fields.end() && it->is_string()) {
        std::vector<uint8_t> stored = bytesFromHex(it->get<std::string>());
        std::copy_n(stored.begin(), std::min(stored.size(), p.size()), p.begin());
    }
    return p;
}

void setProgress(DcmdContext& ctx, Drive& d, unsigned op, bool active)
{
    std::vector<uint8_t> p = progressOf(d);
    p[progress::kActive] = static_cast<uint8_t>(active ? p[progress::kActive] | (1u << op)
                                                        : p[progress::kActive] & ~(1u << op));
    p[progress::kPaused] = static_cast<uint8_t>(p[progress::kPaused] & ~(1u << op));
    const size_t pair = progress::kPair[op];
    std::fill(p.begin() + static_cast<long>(pair), p.begin() + static_cast<long>(pair) + 4, 0);
    d.fields["progress"] = hexOf(p);
    ctx.changed();
}

void pause(DcmdContext& ctx, Drive& d, unsigned op, bool resume)
{
    std::vector<uint8_t> p = progressOf(d);
    if ((p[progress::kActive] & (1u << op)) == 0) {
        ctx.fail(kStatusWrongState);
        return;
    }
    p[progress::kPaused] = static_cast<uint8_t>(resume ? p[progress::kPaused] & ~(1u << op)
                                                       : p[progress::kPaused] | (1u << op));
    d.fields["progress"] = hexOf(p);
    ctx.changed();
}

bool isSpare(const Controller& c, uint16_t id)
{
    return std::any_of(c.spares.begin(), c.spares.end(), [id](const Spare& s) { return s.deviceId == id; });
}

// Whether the firmware takes the drive from its state to the requested one:
// array members go online and offline, a drive outside every array and
// spare returns to unconfigured good, and an unconfigured good drive
// becomes a JBOD while the controller's JBOD mode is on.
bool stateChangeAllowed(const Controller& c, const Drive& d, uint16_t to)
{
    const bool member = memberOfArray(c, d.deviceId);
    switch (to) {
    case kOnline:
        return member && (d.state == kOffline || d.state == kFailed);
    case kOffline:
        return member && d.state == kOnline;
    case kUGood:
        return !member && !isSpare(c, d.deviceId) && (d.state == kUBad || d.state == kJbod);
    case kJbod: {
        const bool jbodMode = c.properties.size() > kPropJbodByte && (c.properties[kPropJbodByte] & kPropJbodBit) != 0;
        return jbodMode && d.state == kUGood && !d.foreign && !member && !isSpare(c, d.deviceId);
    }
    default:
        return true;
    }
}

void setStateCmd(DcmdContext& ctx)
{
    Drive* d = referenced(ctx);
    if (d == nullptr)
        return;
    const uint16_t to = static_cast<uint16_t>(ctx.mbox32(1));
    if (!stateChangeAllowed(ctx.ctrl(), *d, to)) {
        ctx.fail(kStatusWrongState);
        return;
    }
    newState(ctx, *d, to);
}

// Task management (abort 1, reset 2, LUN reset 3) names the drive by its
// device id alone; the drive keeps the last request and their count.
void taskManagement(DcmdContext& ctx)
{
    Drive* d = ctx.ctrl().findDrive(ctx.mbox16(0));
    if (d == nullptr) {
        ctx.fail(kStatusDeviceNotFound);
        return;
    }
    const uint8_t type = ctx.mbox8(3);
    if (type < 1 || type > 3) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    // The drive carries out the request; nothing the tool reads changes.
}

void rebuild(DcmdContext& ctx, bool start)
{
    Drive* d = referenced(ctx);
    if (d == nullptr)
        return;
    if (start && d->state != kOffline && d->state != kFailed) {
        ctx.fail(kStatusWrongState);
        return;
    }
    if (!start && d->state != kRebuild) {
        ctx.fail(kStatusWrongState);
        return;
    }
    newState(ctx, *d, start ? kRebuild : kFailed);
    setProgress(ctx, *d, progress::kRebuild, start);
}

void driveClear(DcmdContext& ctx, bool start)
{
    Drive* d = referenced(ctx);
    if (d == nullptr)
        return;
    if (start && d->state != kUGood) {
        ctx.fail(kStatusWrongState);
        return;
    }
    setProgress(ctx, *d, progress::kClear, start);
}

void copyback(DcmdContext& ctx, bool start)
{
    Drive* d = referenced(ctx);
    if (d == nullptr)
        return;
    if (start) {
        // Bytes 4-7 name the source drive.
        Drive* source = ctx.ctrl().findDrive(ctx.mbox16(4));
        if (source == nullptr || source->sequence != ctx.mbox16(6)) {
            ctx.fail(source == nullptr ? uint8_t(kStatusDeviceNotFound) : kStatusStaleReference);
            return;
        }
        newState(ctx, *d, kCopyback);
        d->fields["copybackPartner"] = source->deviceId;
    } else {
        d->fields.erase("copybackPartner");
    }
    setProgress(ctx, *d, progress::kCopyback, start);
}

void locate(DcmdContext& ctx, bool start)
{
    // Locate names the drive by its device id only.
    Drive* d = ctx.ctrl().findDrive(ctx.mbox16(0));
    if (d == nullptr) {
        ctx.fail(kStatusDeviceNotFound);
        return;
    }
    if (start)
        d->fields["locate"] = ctx.mbox16(2);
    else
        d->fields.erase("locate");
    ctx.changed();
}

void markMissing(DcmdContext& ctx)
{
    Drive* d = referenced(ctx);
    if (d == nullptr)
        return;
    bool member = false;
    for (DriveArray& a : ctx.ctrl().arrays)
        for (ArrayMember& m : a.members)
            if (m.deviceId == d->deviceId) {
                m.deviceId = 0xFFFF;
                member = true;
            }
    if (!member) {
        ctx.fail(kStatusWrongState);
        return;
    }
    newState(ctx, *d, kUBad);
}

void replaceMissing(DcmdContext& ctx)
{
    Drive* d = referenced(ctx);
    if (d == nullptr)
        return;
    DriveArray* a = ctx.ctrl().findArray(ctx.mbox16(4));
    const uint8_t row = ctx.mbox8(6);
    if (a == nullptr || row >= a->members.size() || a->members[row].deviceId != 0xFFFF || d->state != kUGood) {
        ctx.fail(kStatusWrongState);
        return;
    }
    a->members[row].deviceId = d->deviceId;
    a->members[row].sequence = static_cast<uint16_t>(d->sequence + 1);
    // The firmware rebuilds the row onto its new drive at once.
    newState(ctx, *d, kRebuild);
}

void removal(DcmdContext& ctx, bool prepare)
{
    Drive* d = referenced(ctx);
    if (d == nullptr)
        return;
    d->powerState = prepare ? 1 : 0;
    d->fields["disabledForRemoval"] = prepare ? 1 : 0;
    ctx.changed();
}

void secureErase(DcmdContext& ctx, bool start)
{
    Drive* d = referenced(ctx);
    if (d == nullptr)
        return;
    setProgress(ctx, *d, progress::kErase, start);
}

void sanitize(DcmdContext& ctx, bool extended)
{
    Drive* d = referenced(ctx);
    if (d == nullptr)
        return;
    (void)extended; // the kind and patterns of the request are the trace's
    newState(ctx, *d, kSanitize);
    setProgress(ctx, *d, progress::kSanitize, true);
}

// The secure-erase opcode doubles as the plain sanitize start: sanitize
// kinds 41h, 42h and 44h; every other byte is an erase type (80h-82h too).
void eraseOrSanitize(DcmdContext& ctx)
{
    const uint8_t kind = ctx.mbox8(4);
    if (kind == 0x41 || kind == 0x42 || kind == 0x44)
        sanitize(ctx, false);
    else
        secureErase(ctx, true);
}

void security(DcmdContext& ctx, const char* clearField, const char* setField)
{
    Drive* d = referenced(ctx);
    if (d == nullptr)
        return;
    if (clearField != nullptr) {
        d->fields.erase(clearField);
        d->fields.erase("lockedForeignKey");
    }
    if (setField != nullptr)
        d->fields[setField] = 1;
    ctx.changed();
}

// Drive security on a JBOD: only a JBOD drive can be secured so.
void secureJbod(DcmdContext& ctx)
{
    Drive* d = referenced(ctx);
    if (d == nullptr)
        return;
    if (d->state != kJbod) {
        ctx.fail(kStatusWrongState);
        return;
    }
    security(ctx, nullptr, "secured");
}

void makeEpd(DcmdContext& ctx)
{
    Drive* d = referenced(ctx);
    if (d == nullptr)
        return;
    if (const uint8_t status = addEpdVolume(ctx, *d); status != 0) {
        ctx.fail(status);
        return;
    }
    d->fields["epd"] = 1;
    ctx.changed();
}

void acceptReferenced(DcmdContext& ctx) { referenced(ctx); }

void makeSpare(DcmdContext& ctx)
{
    const std::vector<uint8_t>& in = ctx.input();
    if (in.size() < kSpareSize) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    const uint16_t id = static_cast<uint16_t>(readLe(in.data(), in.size(), kSpDevId, 2));
    Drive* d = ctx.ctrl().findDrive(id);
    if (d == nullptr) {
        ctx.fail(kStatusDeviceNotFound);
        return;
    }
    if (readLe(in.data(), in.size(), kSpSeq, 2) != d->sequence) {
        ctx.fail(kStatusStaleReference);
        return;
    }
    const uint8_t count = in[kSpCount];
    if (d->state != kUGood || count > 16) {
        ctx.fail(count > 16 ? uint8_t(kStatusInvalidArguments) : kStatusWrongState);
        return;
    }
    Spare s;
    s.deviceId = id;
    s.type = in[kSpType];
    for (uint8_t i = 0; i < count; ++i) {
        const uint16_t ref = static_cast<uint16_t>(readLe(in.data(), in.size(), kSpRefs + 2 * i, 2));
        if (ctx.ctrl().findArray(ref) == nullptr) {
            ctx.fail(kStatusInvalidArguments);
            return;
        }
        s.arrays.push_back(ref);
    }
    newState(ctx, *d, kHotSpare);
    s.sequence = d->sequence;
    ctx.ctrl().spares.push_back(s);
}

void removeSpare(DcmdContext& ctx)
{
    Drive* d = referenced(ctx);
    if (d == nullptr)
        return;
    auto& spares = ctx.ctrl().spares;
    auto it = std::find_if(spares.begin(), spares.end(), [&](const Spare& s) { return s.deviceId == d->deviceId; });
    if (it == spares.end()) {
        ctx.fail(kStatusWrongState);
        return;
    }
    spares.erase(it);
    newState(ctx, *d, kUGood);
}

void pauseResume(DcmdContext& ctx, unsigned op)
{
    if (Drive* d = referenced(ctx))
        pause(ctx, *d, op, ctx.mbox8(4) != 0);
}

// Error statistics: read (mailbox byte 0 = 0) or clear (1), by device id
// (byte 1 = 1, id in bytes 2-3) or by slot (byte 1 = 2, slot in bytes 2-3,
// enclosure in bytes 4-5).
void errorStats(DcmdContext& ctx)
{
    Controller& c = ctx.ctrl();
    const bool clearing = ctx.mbox8(0) == 1;
    const uint8_t by = ctx.mbox8(1);
    const uint16_t index = ctx.mbox16(2);
    if ((by != 1 && by != 2) || index >= 256) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    Drive* d = nullptr;
    for (Drive& x : c.drives)
        if ((by == 1 && x.deviceId == index) || (by == 2 && x.slot == index && x.enclosureId == ctx.mbox16(4)))
            d = &x;
    const char* field = by == 1 ? "errorCount" : "slotErrorCount";
    // A slot without a drive keeps its count in its enclosure's
    // "slotErrorCounts" ({"5": 3}).
    Enclosure* bay = nullptr;
    if (by == 2 && d == nullptr)
        for (Enclosure& e : c.enclosures)
            if (e.deviceId == ctx.mbox16(4) && index < e.slots)
                bay = &e;
    const std::string slotKey = std::to_string(index);
    if (clearing) {
        if (d != nullptr) {
            d->fields[field] = 0;
            ctx.changed();
        } else if (bay != nullptr && bay->fields.contains("slotErrorCounts") &&
                   bay->fields["slotErrorCounts"].contains(slotKey)) {
            bay->fields["slotErrorCounts"].erase(slotKey);
            ctx.changed();
        }
        return;
    }
    Record r(kStatsSize);
    if (d != nullptr)
        r.u16(kStatsCounters + 2 * index, descriptionNumber(d->fields, field, 0));
    else if (bay != nullptr)
        r.u16(kStatsCounters + 2 * index,
              descriptionNumber(descriptionValue(bay->fields, "slotErrorCounts", Json::object()), slotKey.c_str(), 0));
    ctx.reply(r);
}

} // namespace

Drive* referencedDrive(DcmdContext& ctx) { return referenced(ctx); }

void registerDriveOpsHandlers(DcmdRegistry& reg)
{
    reg.add(0x0200E100, taskManagement);
    reg.add(0x02020200, errorStats);
    reg.add(0x02020400, acceptReferenced);
    reg.add(0x02030100, setStateCmd);
    reg.add(0x02040100, [](DcmdContext& c) { rebuild(c, true); });
    reg.add(0x02040200, [](DcmdContext& c) { rebuild(c, false); });
    reg.add(0x02050100, [](DcmdContext& c) { driveClear(c, true); });
    reg.add(0x02050200, [](DcmdContext& c) { driveClear(c, false); });
    reg.add(0x02070100, [](DcmdContext& c) { locate(c, true); });
    reg.add(0x02070200, [](DcmdContext& c) { locate(c, false); });
    reg.add(0x02080100, markMissing);
    reg.add(0x02080200, replaceMissing);
    reg.add(0x02090100, [](DcmdContext& c) { removal(c, true); });
    reg.add(0x02090200, [](DcmdContext& c) { removal(c, false); });
    reg.add(0x020B0100, [](DcmdContext& c) { copyback(c, true); });
    reg.add(0x020B0200, [](DcmdContext& c) { copyback(c, false); });
    reg.add(0x020C0100, [](DcmdContext& c) { security(c, "locked", nullptr); });
    reg.add(0x020C0300, [](DcmdContext& c) { security(c, "locked", nullptr); });
    reg.add(0x020C0500, secureJbod);
    reg.add(0x020E0100, [](DcmdContext& c) { pauseResume(c, progress::kRebuild); });
    reg.add(0x020E0200, [](DcmdContext& c) { pauseResume(c, progress::kCopyback); });
    reg.add(0x020F0100, eraseOrSanitize);
    reg.add(0x020F0200, [](DcmdContext& c) { secureErase(c, false); });
    reg.add(0x020F0300, [](DcmdContext& c) { sanitize(c, true); });
    reg.add(0x04040000, makeSpare);
    reg.add(0x04050000, removeSpare);
    reg.add(0x04070200, makeEpd);
}

} // namespace quovarn::sim

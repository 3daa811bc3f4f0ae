// The configuration write (DCMD 0x04020000) as a firmware applies it: the
// record is checked as a whole (layout, drives, references, target ids,
// limits) and either every part is added or nothing changes.

#include "simulator/firmware/raid/AddConfig.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "simulator/Simulator.h"
#include "simulator/firmware/raid/RaidHandlers.h"

namespace quovarn::sim {

namespace {

// ---- the record as the firmware reads it (byte offsets)

namespace rec {
// Offsets are relative to the start of the section they belong to, and fields are little-endian.
// Drive entries fill an array record exactly at 32 drives: 32 + 32 * 8 = 288 for the legacy form
// and 32 + 32 * 16 = 544 for the extended one.
constexpr size_t kHeader = 32;
constexpr size_t kSize = 0, kArrays = 4, kArraySize = 6, kLds = 8, kLdSize = 10, kSpares = 12, kSpareSize = 14;
constexpr size_t kLegacyArray = 288, kExtArray = 544, kLdRecord = 256, kSpareRecord = 40;
constexpr size_t kArrBlocks = 0, kArrDrives = 8, kArrRef = 10, kArrPd = 32, kArrPdEntry = 8;
constexpr size_t kExtDrives = 8, kExtRef = 12, kExtPd = 32, kExtPdEntry = 16;
constexpr size_t kPdDevId = 0, kPdSeq = 2;
constexpr size_t kLdTarget = 0, kLdName = 4, kLdNameSize = 16, kLdDefaultCache = 20, kLdAccess = 21,
                 kLdDiskCache = 22, kLdCurrentCache = 23, kLdNoBgi = 24, kLdFlags = 25, kLdPowerPolicy = 26,
                 kLdCacheBypass = 28, kLdPrl = 32, kLdRlq = 33, kLdSrl = 34, kLdStripe = 35, kLdDrivesPerSpan = 36,
                 kLdSpanDepth = 37, kLdEncryption = 42, kLdSscType = 47, kLdPi = 49, kLdFlags2 = 52, kLdSpans = 64,
                 kSpan = 24, kSpanStart = 0, kSpanBlocks = 8, kSpanArrayRef = 16;
constexpr size_t kSpDevId = 0, kSpSeq = 2, kSpType = 4, kSpRefCount = 7, kSpRefs = 8;
} // namespace rec

// Controller-information limits and the extended-array capability.
constexpr size_t kInfoMaxArms = 1340, kInfoMaxSpans = 1341, kInfoMaxLds = 1343;

constexpr uint8_t kStatusInvalidSequence = 0x03, kStatusDriveNotUsable = 0x03, kStatusTargetInUse = 0x03;
constexpr uint8_t kStatusMaxLds = 0x1A;

struct Reader {
    const std::vector<uint8_t>& in;
    uint64_t at(size_t off, size_t width) const { return readLe(in.data(), in.size(), off, width); }
};

// The pointer leads into the controller passed in, so apply changes drives of its staged copy
// through it. Adding or removing drives would invalidate it.
Drive* driveOf(Controller& c, uint16_t id)
{
    for (Drive& d : c.drives)
        if (d.deviceId == id)
            return &d;
    return nullptr;
}

bool targetInUse(const Controller& c, uint8_t t)
{
    return std::any_of(c.lds.begin(), c.lds.end(), [&](const LogicalDrive& ld) { return ld.targetId == t; });
}

// One above the highest reference in use, so gaps are not refilled: references 0, 1 and 5 give 6,
// and an empty list gives 0.
uint16_t nextArrayRef(const Controller& c)
{
    uint16_t next = 0;
    for (const DriveArray& a : c.arrays)
        next = std::max<uint16_t>(next, a.ref + 1);
    return next;
}

// Takes the stored counter, raises it above the sequence numbers in use and stores the following
// value. A stored 5 with a drive at 9 returns 10 and stores 11. A value whose low 16 bits are zero
// becomes 1, so 0 is never handed out.
uint16_t nextLdSequence(Controller& c)
{
    uint64_t next = c.fields.contains("nextLdSequence") ? numberFrom(c.fields["nextLdSequence"]) : 1;
    for (const LogicalDrive& ld : c.lds)
        next = std::max<uint64_t>(next, uint64_t(ld.sequence) + 1);
    if ((next & 0xFFFF) == 0)
        next = 1;
    c.fields["nextLdSequence"] = (next + 1) & 0xFFFF;
    return static_cast<uint16_t>(next);
}

// Applies the record to the staged copy; the status of the first refusal.
uint8_t apply(DcmdContext& ctx, Controller& c, const Record& info)
{
    const Reader r{ctx.input()};
    const auto& in = ctx.input();
    const bool ext = (info.get(2044, 1) & 1) != 0 && (info.get(2120, 1) & 1) != 0;
    // The header must be complete before its counts and sizes can be read.
    if (in.size() < rec::kHeader)
        return kStatusInvalidArguments;
    const uint64_t total = r.at(rec::kSize, 4);
    const uint16_t arrays = r.at(rec::kArrays, 2), lds = r.at(rec::kLds, 2), spares = r.at(rec::kSpares, 2);
    const size_t arraySize = ext ? rec::kExtArray : rec::kLegacyArray;
    // The stated size may be smaller than the input but must cover the header and the three
    // sections. One legacy array, one virtual drive and no spare need 32 + 288 + 256 = 576 bytes.
    // This check keeps the later section reads inside the record.
    if (total > in.size() || r.at(rec::kArraySize, 2) != arraySize || r.at(rec::kLdSize, 2) != rec::kLdRecord ||
        r.at(rec::kSpareSize, 2) != rec::kSpareRecord || lds == 0 ||
        rec::kHeader + arrays * arraySize + lds * rec::kLdRecord + spares * rec::kSpareRecord > total)
        return kStatusInvalidArguments;
    const unsigned maxArms = info.get(kInfoMaxArms, 1) != 0 ? info.get(kInfoMaxArms, 1) : 32;
    // Capped at 8 whatever the controller reports, because 64 + 8 * 24 = 256: eight spans fill the
    // virtual-drive record to its end.
    const unsigned maxSpans = std::min<unsigned>(info.get(kInfoMaxSpans, 1) != 0 ? info.get(kInfoMaxSpans, 1) : 8, 8);
    // There is no fallback here: a reported limit of 0 refuses the first virtual drive with
    // kStatusMaxLds.
    const unsigned maxLds = info.get(kInfoMaxLds, 1);

    // Without a virtual drive the firmware reports no array: none remains.
    if (c.lds.empty())
        c.arrays.clear();
    // Fixed before new arrays are appended. Record references below it are positions in c.arrays,
    // and those from it upwards announce new arrays.
    const size_t visible = c.arrays.size();
    std::map<uint16_t, uint16_t> refs; // record reference -> model reference
    // Drives this record has already claimed, as a new array's member or as a spare. New members
    // keep their unconfigured state until the end of apply, so the state check alone would let one
    // drive be taken twice.
    std::set<uint16_t> used;
    size_t newArrays = 0;
    // The offset runs on through arrays, virtual drives and spares, so the three loops must stay
    // in this order and step by their own record size.
    size_t o = rec::kHeader;
    for (uint16_t i = 0; i < arrays; ++i, o += arraySize) {
        const uint16_t ref = r.at(o + (ext ? rec::kExtRef : rec::kArrRef), 2);
        const unsigned n = ext ? r.at(o + rec::kExtDrives, 2) : r.at(o + rec::kArrDrives, 1);
        // The limit of 32 keeps the entries within the array record whatever maxArms says. A
        // reference that occurs twice in the record is refused too.
        if (n == 0 || n > 32 || n > maxArms || refs.count(ref) != 0)
            return kStatusInvalidArguments;
        std::vector<ArrayMember> members;
        for (unsigned k = 0; k < n; ++k) {
            const size_t po = o + (ext ? rec::kExtPd + rec::kExtPdEntry * k : rec::kArrPd + rec::kArrPdEntry * k);
            members.push_back({uint16_t(r.at(po + rec::kPdDevId, 2)), uint16_t(r.at(po + rec::kPdSeq, 2))});
        }
        if (ref < visible) {
            // An existing array: the record must name its drives as they are.
            const DriveArray& a = c.arrays[ref];
            if (a.members.size() != n)
                return kStatusInvalidArguments;
            // Order matters: drive k of the record must be member k of the array. The sequence
            // number is compared with the drive's current one, so a record built from outdated
            // drive data is refused.
            for (unsigned k = 0; k < n; ++k) {
                const Drive* d = driveOf(c, members[k].deviceId);
                if (a.members[k].deviceId != members[k].deviceId || d == nullptr || d->sequence != members[k].sequence)
                    return kStatusInvalidSequence;
            }
            // Position and model reference can differ: with arrays whose references are 0 and 4,
            // record reference 1 maps to 4.
            refs[ref] = a.ref;
            continue;
        }
        // With two visible arrays, the new ones must be numbered 2, 3 and so on, in record order.
        if (ref != visible + newArrays++)
            return kStatusInvalidArguments; // new arrays follow densely
        DriveArray a;
        a.ref = nextArrayRef(c);
        a.blocksPerDrive = r.at(o + rec::kArrBlocks, 8);
        for (const ArrayMember& m : members) {
            Drive* d = driveOf(c, m.deviceId);
            if (d == nullptr)
                return kStatusDeviceNotFound;
            if (d->sequence != m.sequence)
                return kStatusInvalidSequence;
            // The insert comes last in the condition, so a drive is claimed just when its state
            // allows it.
            if (d->state != kStateUGood || d->foreign || !used.insert(m.deviceId).second)
                return kStatusDriveNotUsable;
            a.members.push_back({m.deviceId, 0});
        }
        // Spans and spares below are resolved through this map, so they can name just the arrays
        // listed in this record. An existing array that a new virtual drive uses must therefore be
        // repeated in it.
        refs[ref] = a.ref;
        c.arrays.push_back(a);
    }
    for (uint16_t i = 0; i < lds; ++i, o += rec::kLdRecord) {
        const uint8_t target = r.at(o + rec::kLdTarget, 1);
        if (c.lds.size() >= maxLds)
            return kStatusMaxLds;
        // Virtual drives added earlier from this record are already in c.lds, so a target id used
        // twice within the record is refused as well.
        if (target >= maxLds || targetInUse(c, target))
            return kStatusTargetInUse;
        const unsigned depth = r.at(o + rec::kLdSpanDepth, 1);
        const unsigned perSpan = r.at(o + rec::kLdDrivesPerSpan, 1);
        if (depth == 0 || depth > maxSpans || perSpan > maxArms)
            return kStatusInvalidArguments;
        LogicalDrive ld;
        ld.targetId = target;
        // The counter advances in the staged copy, so a record refused later uses up no sequence
        // number.
        ld.sequence = nextLdSequence(c);
        const char* name = reinterpret_cast<const char*>(in.data() + o + rec::kLdName);
        // At most 15 of the 16 bytes are taken, so a name field without a terminating zero still
        // ends within its field.
        ld.name.assign(name, strnlen(name, rec::kLdNameSize - 1));
        ld.defaultCache = r.at(o + rec::kLdDefaultCache, 1);
        ld.currentCache = r.at(o + rec::kLdCurrentCache, 1);
        ld.accessPolicy = r.at(o + rec::kLdAccess, 1);
        ld.diskCache = r.at(o + rec::kLdDiskCache, 1);
        ld.bgiDisabled = r.at(o + rec::kLdNoBgi, 1) != 0;
        ld.raidLevel = r.at(o + rec::kLdPrl, 1);
        ld.raidQualifier = r.at(o + rec::kLdRlq, 1);
        ld.secondaryLevel = r.at(o + rec::kLdSrl, 1);
        ld.stripeCode = r.at(o + rec::kLdStripe, 1);
        ld.drivesPerSpan = perSpan;
        ld.state = 3;
        ld.consistent = false;
        for (unsigned s = 0; s < depth; ++s) {
            const size_t so = o + rec::kLdSpans + rec::kSpan * s;
            auto it = refs.find(uint16_t(r.at(so + rec::kSpanArrayRef, 2)));
            if (it == refs.end())
                return kStatusInvalidArguments;
            ld.spans.push_back({r.at(so + rec::kSpanStart, 8), r.at(so + rec::kSpanBlocks, 8), it->second});
        }
        ld.fields["propertyFlags"] = r.at(o + rec::kLdFlags, 1);
        ld.fields["powerPolicy"] = r.at(o + rec::kLdPowerPolicy, 1);
        ld.fields["cacheBypass"] = r.at(o + rec::kLdCacheBypass, 1);
        ld.fields["encryptionType"] = r.at(o + rec::kLdEncryption, 1);
        ld.fields["sscType"] = r.at(o + rec::kLdSscType, 1);
        ld.fields["piInfo"] = r.at(o + rec::kLdPi, 1);
        ld.fields["ldFlags"] = r.at(o + rec::kLdFlags2, 1);
        ld.fields["createdTime"] = ctx.controllerTime();
        c.lds.push_back(ld);
    }
    for (uint16_t i = 0; i < spares; ++i, o += rec::kSpareRecord) {
        Drive* d = driveOf(c, r.at(o + rec::kSpDevId, 2));
        if (d == nullptr)
            return kStatusDeviceNotFound;
        if (d->sequence != r.at(o + rec::kSpSeq, 2))
            return kStatusInvalidSequence;
        // Members of the new arrays still show kStateUGood here; the set is what stops them from
        // becoming spares.
        if (d->state != kStateUGood || !used.insert(d->deviceId).second)
            return kStatusDriveNotUsable;
        Spare s;
        s.deviceId = d->deviceId;
        s.type = r.at(o + rec::kSpType, 1);
        const unsigned n = r.at(o + rec::kSpRefCount, 1);
        // Sixteen references of two bytes from offset 8 end exactly at the 40 bytes of the spare
        // record.
        if (n > 16)
            return kStatusInvalidArguments;
        for (unsigned k = 0; k < n; ++k) {
            auto it = refs.find(uint16_t(r.at(o + rec::kSpRefs + 2 * k, 2)));
            if (it == refs.end())
                return kStatusInvalidArguments;
            s.arrays.push_back(it->second);
        }
        c.spares.push_back(s);
        d->state = kStateHotSpare;
        ++d->sequence;
    }
    // Members of the new arrays go online with a new sequence number.
    for (size_t i = visible; i < c.arrays.size(); ++i)
        for (const ArrayMember& m : c.arrays[i].members)
            if (Drive* d = driveOf(c, m.deviceId)) {
                // Counting from visible leaves the members of existing arrays as they were. The
                // new sequence number makes requests built with the old one fail their sequence
                // check.
                d->state = kStateOnline;
                ++d->sequence;
            }
    return kStatusOk;
}

// Works on a copy of the whole controller, which is dropped on refusal, so apply may return from
// the middle of its work. The limits come from the controller as it was before the command.
void addConfig(DcmdContext& ctx)
{
    Controller staged = ctx.ctrl();
    const uint8_t status = apply(ctx, staged, buildControllerInfo(ctx.sim(), ctx.ctrl()));
    if (status != kStatusOk) {
        ctx.fail(status);
        return;
    }
    // The lists are replaced as a whole, so pointers to drives or virtual drives taken before this
    // line must not be used after it.
    ctx.ctrl() = std::move(staged);
    ctx.changed();
}

} // namespace

// Changes the live controller directly, unlike addConfig, so the refusals must stay above the
// first change. The status is returned without failing the command or calling ctx.changed().
uint8_t addEpdVolume(DcmdContext& ctx, Drive& drive)
{
    Controller& c = ctx.ctrl();
    if (drive.state != kStateUGood || drive.foreign)
        return kStatusDriveNotUsable;
    const unsigned maxLds = buildControllerInfo(ctx.sim(), c).get(kInfoMaxLds, 1);
    if (c.lds.size() >= maxLds)
        return kStatusMaxLds;
    // Fewer virtual drives than maxLds exist at this point, so a free id below the limit is found.
    // Target ids 0, 1 and 3 in use give 2.
    uint8_t target = 0;
    while (target < maxLds && targetInUse(c, target))
        ++target;
    if (c.lds.empty())
        c.arrays.clear();
    DriveArray a;
    a.ref = nextArrayRef(c);
    const uint64_t nonCoerced = drive.nonCoercedBlocks != 0 ? drive.nonCoercedBlocks : drive.rawBlocks;
    // The coerced size is preferred, then the non-coerced one, then the raw one; a zero counts as
    // not given.
    a.blocksPerDrive = drive.coercedBlocks != 0 ? drive.coercedBlocks : nonCoerced;
    a.members.push_back({drive.deviceId, 0});
    c.arrays.push_back(a);
    LogicalDrive ld;
    ld.targetId = target;
    ld.sequence = nextLdSequence(c);
    ld.raidLevel = 0;
    ld.drivesPerSpan = 1;
    ld.state = 3;
    // One span from block 0 over the drive's whole usable size, tied to the array just added by
    // its new reference.
    ld.spans.push_back({0, a.blocksPerDrive, a.ref});
    ld.fields["ldFlags"] = 0x04; // an EPD volume
    ld.fields["createdTime"] = ctx.controllerTime();
    c.lds.push_back(ld);
    drive.state = kStateOnline;
    ++drive.sequence;
    return kStatusOk;
}

void registerAddConfigHandlers(DcmdRegistry& registry) { registry.add(0x04020000, addConfig); }

} // namespace quovarn::sim

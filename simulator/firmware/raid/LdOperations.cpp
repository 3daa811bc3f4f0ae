// The virtual-drive operations of the RAID firmware model. Every operation
// DCMD checks the LD reference and the virtual drive's allowed-operations
// word, then changes the model: background operations live in the LD's
// "progress" member, the other effects in the LD's typed members and
// fields, so the next run's records show them. Records are laid out from
// the offsets written down here.
//
// Description members read here (all optional):
//   LD: "allowedOps" (word, replaces the computed one), "extAllowedOps"
//       (byte 4 of the extended record), "progress" ({"cc"|"bgi"|"fgi"|
//       "recon"|"erase": {"progress", "elapsed", "paused", "running"}}),
//       "currentAccessPolicy", "encryptionType", "badBlockStatus", "piInfo"
//       (the LD record fields the operations change), "guid" (24 bytes hex),
//       "mirrorCfg" (hex), "blocks" ({"lba": hex}),
//       "partitions" ({"scheme": "mbr"|"gpt", "entries": [...]}).
//   Controller: "blockedTargetIds" (array of target ids).

#include "simulator/firmware/raid/LdOperations.h"

#include <algorithm>
#include <limits>

#include "simulator/Simulator.h"

namespace quovarn::sim {

namespace {

// The firmware refuses an operation its allowed-operations word forbids.
constexpr uint8_t kStatusNotAllowed = 0x32;

namespace prog {
// Slots lie four bytes apart, and each holds a 16-bit progress value followed by 16 bits of
// elapsed time. The words at 0 and 24 are bit sets in the order of kOps.
constexpr size_t kSize = 36, kActive = 0, kCc = 4, kBgi = 8, kFgi = 12, kRecon = 16, kPaused = 24;
}
namespace recon {
// The input has room for 32 drives of four bytes after the first 8 bytes: 8 + 32 * 4 = 136.
constexpr size_t kSize = 136, kTarget = 0, kSeq = 2, kKind = 4, kLevel = 5, kCount = 6, kPercent = 7, kDrives = 8;
}
namespace ids {
constexpr size_t kProbe = 16, kSize = 0, kCount = 4, kFirst = 11;
}
namespace guid {
constexpr size_t kHeader = 8, kEntry = 32, kTarget = 0, kBytes = 4, kLength = 24;
}
// Access policies in force (the LD record's current access policy).
constexpr uint8_t kAccessBlocked = 0x03, kAccessTransport = 0x0E, kAccessHidden = 0x0F;

// Bits of the allowed-operations word.
enum : unsigned {
    // These are bit numbers, not masks: kAllowDelete = 5 stands for 0x20. kNoFullInit works the
    // other way round from the rest, as a set bit forbids the full initialisation.
    kAllowInitStart = 0, kAllowInitStop = 1, kAllowCcStart = 2, kAllowCcStop = 3, kAllowRecon = 4, kAllowDelete = 5,
    kAllowSecure = 6, kAllowSscAssociate = 14, kAllowBreakMirror = 15, kAllowJoinMirror = 16, kAllowSuspendCcBgi = 17, kAllowResumeCcBgi = 18,
    kAllowSuspendRecon = 19, kAllowResumeRecon = 20, kAllowEraseStart = 21, kAllowEraseStop = 22, kNoFullInit = 24,
    kAllowDisablePi = 26, kAllowHostAccess = 27,
};

// The index is also the bit number in getLdProgress, so a change of order here must be matched in
// its slot table.
const char* const kOps[] = {"cc", "bgi", "fgi", "recon", "erase"}; // bit order of the progress record

// A member that is missing or is not a number gives the fallback and raises no error.
unsigned ldField(const LogicalDrive& ld, const char* name, unsigned fallback = 0)
{
    auto it = ld.fields.find(name);
    return it != ld.fields.end() && it->is_number() ? it->get<unsigned>() : fallback;
}

// The policy in force is the "currentAccessPolicy" field when present, otherwise the configured
// accessPolicy.
uint8_t currentAccess(const LogicalDrive& ld) { return static_cast<uint8_t>(ldField(ld, "currentAccessPolicy", ld.accessPolicy)); }

// Hidden and transport-ready drives keep the access policy they had
// before; both the property and the policy in force change.
void setAccess(LogicalDrive& ld, uint8_t policy)
{
    // Saved just when the drive is neither hidden nor transport-ready. A drive with policy 0 that
    // is hidden and then made transport-ready keeps 0 as its saved policy; saving again would
    // store 0x0F and lose the original.
    const uint8_t now = currentAccess(ld);
    if (now != kAccessHidden && now != kAccessTransport) {
        ld.fields["accessBeforeChange"] = now;
        ld.fields["accessPropertyBeforeChange"] = ld.accessPolicy;
    }
    ld.fields["currentAccessPolicy"] = policy;
    ld.accessPolicy = policy;
}

void restoreAccess(LogicalDrive& ld, uint8_t from)
{
    // Undoes just the state it is asked to undo, so unhiding leaves a transport-ready drive as it
    // is.
    if (currentAccess(ld) != from)
        return;
    // The saved values are read before they are erased below. Without them both policies fall back
    // to 0.
    ld.fields["currentAccessPolicy"] = ldField(ld, "accessBeforeChange", 0);
    ld.accessPolicy = static_cast<uint8_t>(ldField(ld, "accessPropertyBeforeChange", 0));
    ld.fields.erase("accessBeforeChange");
    ld.fields.erase("accessPropertyBeforeChange");
}

// The entry of an operation that runs ("progress": {"cc": {...}}), or null.
const Json* progressEntry(const LogicalDrive& ld, const char* op)
{
    // The result points into ld.fields and is good until that JSON changes. An entry that is
    // present but not an object throws a DescriptionError instead of counting as absent.
    const Json* all = descriptionMember(ld.fields, "progress");
    if (all == nullptr)
        return nullptr;
    return readingAt("progress", [all, op] {
        const Json* entry = descriptionMember(*all, op);
        if (entry != nullptr && !entry->is_object())
            throw DescriptionError(op, std::string("must be an object, not ") + kindOf(*entry));
        return entry;
    });
}

// The presence of the entry decides. A paused operation still counts as running here, whatever its
// own "running" member says.
bool running(const LogicalDrive& ld, const char* op) { return progressEntry(ld, op) != nullptr; }

bool paused(const LogicalDrive& ld, const char* op)
{
    const Json* p = progressEntry(ld, op);
    return p != nullptr && descriptionBit(*p, "paused", false);
}

// Entries of other operations stay, while an earlier entry of the same operation is replaced,
// which also drops its paused mark.
void startOp(LogicalDrive& ld, const char* op)
{
    if (!ld.fields.contains("progress") || !ld.fields["progress"].is_object())
        ld.fields["progress"] = Json::object();
    ld.fields["progress"][op] = {{"progress", 0}, {"elapsed", 0}};
}

void stopOp(LogicalDrive& ld, const char* op)
{
    if (running(ld, op))
        ld.fields["progress"].erase(op);
    // The emptied object is removed as well, so a drive with no operation left has no "progress"
    // member.
    if (ld.fields.contains("progress") && ld.fields["progress"].empty())
        ld.fields.erase("progress");
}

// Does nothing for an operation without an entry, so callers can name several operations and reach
// just those present. The entry itself stays while paused.
void pauseOp(LogicalDrive& ld, const char* op, bool on)
{
    // The firmware clears the running bit of the operation it pauses and
    // sets it again when the operation resumes.
    if (running(ld, op)) {
        ld.fields["progress"][op]["paused"] = on;
        ld.fields["progress"][op]["running"] = !on;
    }
}

bool redundant(const LogicalDrive& ld) { return ld.raidLevel == 1 || ld.raidLevel == 5 || ld.raidLevel == 6 || ld.raidLevel == 17; }

// An "allowedOps" member replaces the word completely and ignores the drive's state. Otherwise the
// bits follow from the operations present and the drive's fields. The computed word leaves
// kNoFullInit clear, so just a description can forbid the full initialisation.
uint32_t allowedWord(const LogicalDrive& ld)
{
    if (ld.fields.contains("allowedOps"))
        return static_cast<uint32_t>(descriptionNumber(ld.fields, "allowedOps", 0));
    const bool cc = running(ld, "cc"), bgi = running(ld, "bgi"), fgi = running(ld, "fgi"),
               rc = running(ld, "recon"), erase = running(ld, "erase");
    // A background initialisation is left out on purpose of this sum: with just "bgi" present, an
    // initialisation, a consistency check or a reconstruction may still start.
    const bool busy = cc || fgi || rc || erase;
    uint32_t w = 0;
    auto set = [&w](unsigned bit, bool on) {
        if (on)
            w |= 1u << bit;
    };
    set(kAllowInitStart, !busy);
    set(kAllowInitStop, fgi);
    set(kAllowCcStart, redundant(ld) && !busy);
    set(kAllowCcStop, cc);
    set(kAllowRecon, !busy);
    set(kAllowDelete, true);
    set(kAllowSecure, ldField(ld, "encryptionType") == 0);
    set(kAllowSscAssociate, ldField(ld, "sscType") == 0); // a cache VD caches no other
    set(kAllowBreakMirror, (ld.raidLevel == 1 || ld.raidLevel == 17) && !ld.fields.contains("splitMember") && !busy);
    set(kAllowJoinMirror, ld.fields.contains("splitMember"));
    set(kAllowSuspendCcBgi, (cc && !paused(ld, "cc")) || (bgi && !paused(ld, "bgi")));
    set(kAllowResumeCcBgi, paused(ld, "cc") || paused(ld, "bgi"));
    set(kAllowSuspendRecon, rc && !paused(ld, "recon"));
    set(kAllowResumeRecon, paused(ld, "recon"));
    set(kAllowEraseStart, !busy);
    set(kAllowEraseStop, erase);
    set(kAllowDisablePi, ldField(ld, "piInfo") != 0);
    set(kAllowHostAccess, true);
    return w;
}

// The addressed virtual drive of mailbox bytes 0-3; fails the command and
// answers null when the target or the sequence number does not match.
LogicalDrive* addressed(DcmdContext& ctx)
{
    // Byte 0 selects the target and bytes 2-3 must repeat the sequence number, so a request made
    // for an earlier drive on the same target id is refused. After null the status is already set
    // and the caller just returns.
    LogicalDrive* ld = ctx.ctrl().findLd(ctx.mbox8(0));
    if (ld == nullptr) {
        ctx.fail(kStatusDeviceNotFound);
        return nullptr;
    }
    if (ctx.mbox16(2) != ld->sequence) {
        ctx.fail(kStatusInvalidArguments);
        return nullptr;
    }
    return ld;
}

// The drive is looked up first, so a wrong target or sequence number is reported before the
// allowed-operations word is consulted.
LogicalDrive* allowed(DcmdContext& ctx, unsigned bit)
{
    LogicalDrive* ld = addressed(ctx);
    if (ld != nullptr && ((allowedWord(*ld) >> bit) & 1u) == 0) {
        ctx.fail(kStatusNotAllowed);
        return nullptr;
    }
    return ld;
}

// The virtual drives of the drive group of ld: those sharing an array with it.
std::vector<LogicalDrive*> driveGroup(Controller& c, const LogicalDrive& ld)
{
    std::vector<LogicalDrive*> out;
    for (LogicalDrive& other : c.lds) {
        // The drive itself belongs to its group even when it has no span.
        bool shares = &other == &ld;
        // Sharing is direct and not followed further. With A on array 0, B on arrays 0 and 1, and
        // C on array 1, the group of A is A and B, while the group of B has all three.
        for (const Span& a : other.spans)
            for (const Span& b : ld.spans)
                shares = shares || a.arrayRef == b.arrayRef;
        if (shares)
            out.push_back(&other);
    }
    return out;
}

// ---- reads

void getLdAllowedOps(DcmdContext& ctx)
{
    // Reads by target id alone; the sequence number in the mailbox is not compared, unlike in the
    // operations that go through addressed.
    const LogicalDrive* ld = ctx.ctrl().findLd(ctx.mbox8(0));
    if (ld == nullptr) {
        ctx.fail(kStatusDeviceNotFound);
        return;
    }
    Record r(8);
    r.u32(0, allowedWord(*ld));
    r.u8(4, static_cast<uint8_t>(descriptionNumber(ld->fields, "extAllowedOps", 0)));
    ctx.reply(r);
}

void getLdProgress(DcmdContext& ctx)
{
    const LogicalDrive* ld = ctx.ctrl().findLd(ctx.mbox8(0));
    if (ld == nullptr) {
        ctx.fail(kStatusDeviceNotFound);
        return;
    }
    Record r(prog::kSize);
    // Erase shares the slot of the consistency check, and the active bits tell them apart. If a
    // description gives both, the erase values are written later and stand.
    const size_t at[] = {prog::kCc, prog::kBgi, prog::kFgi, prog::kRecon, prog::kCc};
    uint32_t active = 0, pausedBits = 0;
    // A running "cc" and a "bgi" with "paused": true and "running": false give active = 1 and
    // paused = 2. Both still fill in their progress slots.
    for (unsigned bit = 0; bit < 5; ++bit) {
        const Json* entry = progressEntry(*ld, kOps[bit]);
        if (entry == nullptr)
            continue;
        const Json& p = *entry;
        // "running": false describes a firmware that clears the running bit
        // of a paused operation.
        if (descriptionBit(p, "running", true))
            active |= 1u << bit;
        if (descriptionBit(p, "paused", false))
            pausedBits |= 1u << bit;
        r.u16(at[bit], descriptionNumber(p, "progress", 0));
        r.u16(at[bit] + 2, descriptionNumber(p, "elapsed", 0));
    }
    r.u32(prog::kActive, active);
    r.u32(prog::kPaused, pausedBits);
    ctx.reply(r);
}

// The record is at least 16 bytes long even for an empty list. Three ids give a length word of 18
// in a 16-byte record, and ten ids give 25 in a record of 21 bytes.
Record targetIdList(const std::vector<uint8_t>& list)
{
    // The list's length word is 15 + count, as the firmware builds it.
    Record r(std::max(ids::kProbe, ids::kFirst + list.size()));
    r.u32(ids::kSize, 15 + list.size());
    r.u32(ids::kCount, list.size());
    for (size_t i = 0; i < list.size(); ++i)
        r.u8(ids::kFirst + i, list[i]);
    return r;
}

// A missing member or one that is not a list gives an empty result. Numbers are cut to their low
// byte.
std::vector<uint8_t> idsOf(const Controller& c, const char* name)
{
    std::vector<uint8_t> out;
    auto it = c.fields.find(name);
    if (it != c.fields.end() && it->is_array())
        for (size_t i = 0; i < it->size(); ++i)
            out.push_back(static_cast<uint8_t>(descriptionItem(*it, name, i, uint64_t(0))));
    return out;
}

// Byte 0 = 1 and byte 0 = 2 both answer the blocked target ids, so either
// reading of the two values finds them.
void getBlockedTargetIds(DcmdContext& ctx)
{
    // Mailbox byte 0 = 0: the target ids of the virtual drives in use.
    if (ctx.mbox8(0) == 0) {
        std::vector<uint8_t> used;
        for (const LogicalDrive& ld : ctx.ctrl().lds)
            used.push_back(static_cast<uint8_t>(ld.targetId));
        ctx.reply(targetIdList(used));
        return;
    }
    if (ctx.mbox8(0) != 1 && ctx.mbox8(0) != 2) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    std::vector<uint8_t> ids = idsOf(ctx.ctrl(), "blockedTargetIds");
    // Byte 0 = 2 also answers the ids the peer controller uses ("peerTargetIds").
    if (ctx.mbox8(0) == 2)
        for (uint8_t id : idsOf(ctx.ctrl(), "peerTargetIds"))
            ids.push_back(id);
    ctx.reply(targetIdList(ids));
}

// Null when no virtual drive has a nonzero "sscType"; setSscdList then answers that the device was
// not found.
LogicalDrive* firstCacheLd(Controller& c)
{
    for (LogicalDrive& ld : c.lds)
        if (descriptionNumber(ld.fields, "sscType", 0) != 0)
            return &ld;
    return nullptr;
}

// 0x03100100: the SSD-caching list of the virtual drive of mailbox byte 0
// (its "associations", which 0x03100200 answers).
void setSscdList(DcmdContext& ctx)
{
    const auto& in = ctx.input();
    if (in.size() < ids::kFirst) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    const uint32_t count = static_cast<uint32_t>(readLe(in.data(), in.size(), ids::kCount, 4));
    // The sum is formed in size_t: in 32 bits, 11 + 0xFFFFFFFF would wrap to 10 and let a huge
    // count through to the loop below.
    if (ids::kFirst + size_t(count) > in.size()) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    // Mailbox 0xFF writes the whole list: it belongs to the SSD-cache drive.
    LogicalDrive* ld = ctx.mbox8(0) == 0xFF ? firstCacheLd(ctx.ctrl()) : ctx.ctrl().findLd(ctx.mbox8(0));
    if (ld == nullptr) {
        ctx.fail(kStatusDeviceNotFound);
        return;
    }
    Json list = Json::array();
    for (uint32_t i = 0; i < count; ++i)
        list.push_back(in[ids::kFirst + i]);
    // The list is replaced, not extended; a count of 0 leaves an empty list.
    ld->fields["associations"] = list;
    ctx.changed();
}

// Lists just the virtual drives that have a "guid", so the position in the list says nothing about
// the target id.
void getGuidList(DcmdContext& ctx)
{
    std::vector<const LogicalDrive*> with;
    for (const LogicalDrive& ld : ctx.ctrl().lds)
        if (ld.fields.contains("guid"))
            with.push_back(&ld);
    // There is room for at least one entry, but the length word below counts the real ones: 8 for
    // none, 40 for one and 72 for two.
    Record r(std::max<size_t>(40, guid::kHeader + guid::kEntry * with.size()));
    r.u32(0, guid::kHeader + guid::kEntry * with.size());
    r.u32(4, with.size());
    for (size_t i = 0; i < with.size(); ++i) {
        const size_t o = guid::kHeader + guid::kEntry * i;
        std::vector<uint8_t> g = descriptionValue(with[i]->fields, "guid", std::vector<uint8_t>());
        // Brings shorter or longer hex to exactly 24 bytes, so the copy below neither reads past
        // the vector nor spills out of the entry.
        g.resize(guid::kLength, 0);
        r.u8(o + guid::kTarget, with[i]->targetId);
        r.raw(o + guid::kBytes, g.data(), guid::kLength);
    }
    ctx.reply(r);
}

void getMirrorCfg(DcmdContext& ctx)
{
    LogicalDrive* ld = addressed(ctx);
    if (ld == nullptr)
        return;
    // A given "mirrorCfg" is answered byte for byte.
    if (ld->fields.contains("mirrorCfg")) {
        ctx.reply(descriptionValue(ld->fields, "mirrorCfg", std::vector<uint8_t>()));
        return;
    }
    Record r(872);
    // A configuration header with no entries: its own size of 32 and the record sizes of arrays,
    // virtual drives and spares, at the same offsets the configuration write reads them from.
    r.u32(0, 32);
    r.u16(6, 288);
    r.u16(10, 256);
    r.u16(14, 40);
    ctx.reply(r);
}

// ---- operations

void initStart(DcmdContext& ctx)
{
    LogicalDrive* ld = allowed(ctx, kAllowInitStart);
    if (ld == nullptr)
        return;
    // Just the value 1 asks for the full initialisation; other values take the quick form.
    const bool full = ctx.mbox8(4) == 1;
    // This second refusal must come before the tables are erased, so that a forbidden full
    // initialisation leaves the drive untouched.
    if (full && ((allowedWord(*ld) >> kNoFullInit) & 1u) != 0) {
        ctx.fail(kStatusNotAllowed);
        return;
    }
    // Initialisation clears the start of the drive: the partition tables go.
    ld->fields.erase("blocks");
    ld->fields.erase("partitions");
    // The quick form leaves no progress entry and is complete with this command.
    if (full)
        startOp(*ld, "fgi");
    ctx.changed();
}

// Covers operations that need one allowed bit and no further input. The plain function pointer
// accepts just lambdas without captures, and ctx.changed() is reached when the operation was
// carried out.
void simpleOp(DcmdContext& ctx, unsigned bit, void (*apply)(LogicalDrive&))
{
    if (LogicalDrive* ld = allowed(ctx, bit)) {
        apply(*ld);
        ctx.changed();
    }
}

void initStop(DcmdContext& ctx) { simpleOp(ctx, kAllowInitStop, [](LogicalDrive& ld) { stopOp(ld, "fgi"); }); }
void ccStart(DcmdContext& ctx) { simpleOp(ctx, kAllowCcStart, [](LogicalDrive& ld) { startOp(ld, "cc"); }); }
void ccStop(DcmdContext& ctx) { simpleOp(ctx, kAllowCcStop, [](LogicalDrive& ld) { stopOp(ld, "cc"); }); }
// A nonzero "encryptionType" clears the computed kAllowSecure bit, so a second request is refused
// unless "allowedOps" says otherwise.
void makeSecure(DcmdContext& ctx) { simpleOp(ctx, kAllowSecure, [](LogicalDrive& ld) { ld.fields["encryptionType"] = 2; }); }
void eraseStop(DcmdContext& ctx) { simpleOp(ctx, kAllowEraseStop, [](LogicalDrive& ld) { stopOp(ld, "erase"); }); }
// Setting 0 clears the computed kAllowDisablePi bit as well, so the command succeeds once.
void disablePi(DcmdContext& ctx) { simpleOp(ctx, kAllowDisablePi, [](LogicalDrive& ld) { ld.fields["piInfo"] = 0; }); }

// The block contents go at the start of the erase, not at its end, so stopping it later does not
// bring them back.
void eraseStart(DcmdContext& ctx)
{
    LogicalDrive* ld = allowed(ctx, kAllowEraseStart);
    if (ld == nullptr)
        return;
    ld->fields.erase("blocks");
    ld->fields.erase("partitions");
    startOp(*ld, "erase");
    ctx.changed();
}

// Hide and unhide: byte 4 = 1 acts on the whole drive group.
void setHidden(DcmdContext& ctx, bool on)
{
    // The sequence number is checked, but no bit of the allowed-operations word is.
    LogicalDrive* ld = addressed(ctx);
    if (ld == nullptr)
        return;
    std::vector<LogicalDrive*> group = ctx.mbox8(4) == 1 ? driveGroup(ctx.ctrl(), *ld) : std::vector<LogicalDrive*>{ld};
    for (LogicalDrive* member : group) {
        if (on)
            setAccess(*member, kAccessHidden);
        else
            restoreAccess(*member, kAccessHidden);
    }
    ctx.changed();
}

void hide(DcmdContext& ctx) { setHidden(ctx, true); }
void unhide(DcmdContext& ctx) { setHidden(ctx, false); }

void transport(DcmdContext& ctx, bool on)
{
    LogicalDrive* ld = addressed(ctx);
    if (ld == nullptr)
        return;
    // Works on the whole drive group without asking, whereas hiding does so on request.
    for (LogicalDrive* member : driveGroup(ctx.ctrl(), *ld)) {
        if (on) {
            setAccess(*member, kAccessTransport);
            member->fields["transportOptions"] = ctx.mbox8(4);
        } else {
            // The policy comes back just where the drive is transport-ready, while the options are
            // removed in either case.
            restoreAccess(*member, kAccessTransport);
            member->fields.erase("transportOptions");
        }
    }
    ctx.changed();
}

void transportSet(DcmdContext& ctx) { transport(ctx, true); }
void transportClear(DcmdContext& ctx) { transport(ctx, false); }

// Lifts the policy in force to 0 and leaves the configured accessPolicy alone. Drives under
// another policy stay as they are.
void unblock(LogicalDrive& ld)
{
    if (currentAccess(ld) == kAccessBlocked)
        ld.fields["currentAccessPolicy"] = 0;
}

void removeBlockedAccess(DcmdContext& ctx)
{
    // The value 0xFF addresses the controller's whole list and skips the sequence check.
    if (ctx.mbox8(0) == 0xFF) {
        for (LogicalDrive& ld : ctx.ctrl().lds)
            unblock(ld);
        ctx.changed();
        return;
    }
    if (LogicalDrive* ld = addressed(ctx)) {
        unblock(*ld);
        ctx.changed();
    }
}

// Byte 4 chooses the direction, and with it the bit that must be allowed: 1 resumes and other
// values suspend.
void suspendResume(DcmdContext& ctx, std::initializer_list<const char*> ops, unsigned suspendBit, unsigned resumeBit)
{
    const bool resume = ctx.mbox8(4) == 1;
    LogicalDrive* ld = allowed(ctx, resume ? resumeBit : suspendBit);
    if (ld == nullptr)
        return;
    // For the pair "cc" and "bgi" this pauses or resumes both when both are present, even if one
    // was already in that state.
    for (const char* op : ops)
        pauseOp(*ld, op, !resume);
    ctx.changed();
}

void suspendResumeCcBgi(DcmdContext& ctx) { suspendResume(ctx, {"cc", "bgi"}, kAllowSuspendCcBgi, kAllowResumeCcBgi); }
void suspendResumeRecon(DcmdContext& ctx) { suspendResume(ctx, {"recon"}, kAllowSuspendRecon, kAllowResumeRecon); }

// Private command: bytes 0-1 the 16-bit target id, byte 4 the state.
void setConsistent(DcmdContext& ctx)
{
    // The range check comes before the cast; without it, target 0x0105 would be cut to 5 and
    // change the wrong drive. No sequence number is compared here.
    LogicalDrive* ld = ctx.mbox16(0) < 256 ? ctx.ctrl().findLd(static_cast<uint8_t>(ctx.mbox16(0))) : nullptr;
    if (ld == nullptr) {
        ctx.fail(kStatusDeviceNotFound);
        return;
    }
    ld->consistent = ctx.mbox8(4) != 0;
    ctx.changed();
}

// Removes both counts with the status, so the log commands answer 0 for this drive afterwards.
void clearBadBlocks(DcmdContext& ctx)
{
    if (LogicalDrive* ld = addressed(ctx)) {
        ld->fields["badBlockStatus"] = 0;
        ld->fields.erase("bbmCorrected");
        ld->fields.erase("bbmUncorrected");
        ctx.changed();
    }
}

// The bad-block management log: per LD `bbmCorrected` and `bbmUncorrected`;
// the controller's log holds 8192 entries indexed by target id, with
// `bbmLogCount` (default: the LD count) in its first word.
constexpr size_t kBbmEntry = 32, kBbmListHead = 8, kBbmListEntries = 8192;

void bbmEntry(Record& r, size_t at, const LogicalDrive& ld)
{
    r.u64(at, descriptionValue(ld.fields, "bbmCorrected", uint64_t(0)));
    r.u64(at + 8, descriptionValue(ld.fields, "bbmUncorrected", uint64_t(0)));
}

// Mailbox bytes 0-1 the 16-bit target id, 2-3 the sequence number.
void getBbmLog(DcmdContext& ctx)
{
    // The lookup in addressed uses byte 0 alone, so a nonzero high byte of the target id has to be
    // refused here. The reply buffer must be exactly one entry long.
    if (ctx.mbox8(1) != 0 || ctx.capacity() != kBbmEntry) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    if (LogicalDrive* ld = addressed(ctx)) {
        Record r(kBbmEntry);
        bbmEntry(r, 0, *ld);
        ctx.reply(r);
    }
}

void getBbmLogList(DcmdContext& ctx)
{
    // This is 8 + 32 * 8192 = 262152 bytes, and the caller's buffer must have just this size.
    const size_t size = kBbmListHead + kBbmEntry * kBbmListEntries;
    if (ctx.capacity() != size) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    Record r(size);
    r.u32(0, descriptionNumber(ctx.ctrl().fields, "bbmLogCount", ctx.ctrl().lds.size()));
    // Every target id has its entry in the list.
    static_assert(std::numeric_limits<decltype(LogicalDrive::targetId)>::max() < kBbmListEntries);
    // The position follows from the target id, not from the list order: target 5 lies at 8 + 32 *
    // 5 = 168.
    for (const LogicalDrive& ld : ctx.ctrl().lds)
        bbmEntry(r, kBbmListHead + kBbmEntry * ld.targetId, ld);
    ctx.reply(r);
}

// The blocks per drive behind the span up to the next LD of its array or
// the array's end grow by percent of them.
void growIntoFreeSpace(Controller& c, LogicalDrive& ld, uint8_t percent)
{
    // The drive's own spans are among those compared, so a span also stops at a later span of the
    // same drive. With blocks 0 to 999 used, the next start at 3000 and 50 percent, the span grows
    // by 1000 blocks to 2000.
    for (Span& span : ld.spans) {
        const DriveArray* array = c.findArray(span.arrayRef);
        if (array == nullptr)
            continue;
        const uint64_t end = span.startBlock + span.blocks;
        uint64_t limit = array->blocksPerDrive;
        for (const LogicalDrive& other : c.lds)
            for (const Span& o : other.spans)
                if (o.arrayRef == span.arrayRef && o.startBlock >= end && o.startBlock < limit)
                    limit = o.startBlock;
        // Without free space behind the span nothing changes. The check also keeps the unsigned
        // difference from wrapping, and the division rounds down.
        if (limit > end)
            span.blocks += (limit - end) * percent / 100;
    }
}

// Reconstruction: kind 1 adds the listed drives to the LD's first array,
// kind 2 removes them, kind 0 migrates or expands; the level becomes the
// new one and a reconstruction runs.
void startRecon(DcmdContext& ctx)
{
    LogicalDrive* ld = allowed(ctx, kAllowRecon);
    if (ld == nullptr)
        return;
    const auto& in = ctx.input();
    // The count is read just when the input is long enough; a short input gives 0 here and is
    // refused by the next condition.
    const uint8_t count = in.size() >= recon::kSize ? in[recon::kCount] : 0;
    // The input repeats the target id and sequence number of the mailbox, and both must agree with
    // the drive. At most 32 drives fit behind the 8-byte head.
    if (in.size() < recon::kSize || count > 32 || in[recon::kTarget] != ld->targetId ||
        readLe(in.data(), in.size(), recon::kSeq, 2) != ld->sequence || in[recon::kKind] > 2) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    Controller& c = ctx.ctrl();
    DriveArray* array = ld->spans.empty() ? nullptr : c.findArray(ld->spans[0].arrayRef);
    std::vector<Drive*> listed;
    // The list is resolved completely before members are touched. An entry is a 16-bit device id
    // followed by the drive's 16-bit sequence number.
    for (uint8_t i = 0; i < count; ++i) {
        const size_t o = recon::kDrives + 4 * i;
        Drive* d = c.findDrive(static_cast<uint16_t>(readLe(in.data(), in.size(), o, 2)));
        if (d == nullptr || d->sequence != readLe(in.data(), in.size(), o + 2, 2)) {
            ctx.fail(kStatusInvalidArguments);
            return;
        }
        listed.push_back(d);
    }
    const uint8_t kind = in[recon::kKind];
    // Adding and removing need an array and at least one drive; kind 0 may come with an empty
    // list.
    if (kind != 0 && (array == nullptr || listed.empty())) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    for (Drive* d : listed) {
        if (kind == 1) {
            if (d->state != 0x00) {
                ctx.fail(kStatusInvalidArguments);
                return;
            }
            array->members.push_back({d->deviceId, d->sequence});
            d->state = 0x18;
        } else if (kind == 2) {
            auto member = std::find_if(array->members.begin(), array->members.end(),
                                       [d](const ArrayMember& m) { return m.deviceId == d->deviceId; });
            if (member == array->members.end()) {
                ctx.fail(kStatusInvalidArguments);
                return;
            }
            array->members.erase(member);
            d->state = 0x00;
        }
    }
    // The drive count per span follows the member list of the first array after the change, so
    // this has to come after the loop.
    if (kind != 0 && array != nullptr)
        ld->drivesPerSpan = static_cast<uint8_t>(array->members.size());
    ld->raidLevel = in[recon::kLevel];
    if (kind == 0)
        ld->fields["expandPercent"] = in[recon::kPercent];
    // An expansion without a duration in the description completes at once:
    // every span grows by the percentage of the free space behind it.
    if (kind == 0 && in[recon::kPercent] != 0 && !ld->fields.contains("reconSeconds")) {
        // Percentages above 100 count as 100, which keeps the span from growing past the free
        // space.
        growIntoFreeSpace(c, *ld, std::min<uint8_t>(in[recon::kPercent], 100));
        // The expansion is already done, so the stored percentage must not remain as if it were
        // still to come.
        ld->fields.erase("expandPercent");
        ctx.changed();
        return;
    }
    startOp(*ld, "recon");
    ctx.changed();
}

// Breaking a mirror takes the second drive out of the mirror's array: the
// mirror runs degraded on the first until the drive joins again.
void breakMirror(DcmdContext& ctx)
{
    LogicalDrive* ld = allowed(ctx, kAllowBreakMirror);
    if (ld == nullptr)
        return;
    DriveArray* array = ld->spans.empty() ? nullptr : ctx.ctrl().findArray(ld->spans[0].arrayRef);
    if (array == nullptr || array->members.size() < 2) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    // This is a reference into the array, so the drive's id and sequence number must be saved to
    // "splitMember" before the slot is reset below.
    ArrayMember& second = array->members[1];
    ld->fields["splitMember"] = {{"deviceId", second.deviceId}, {"sequence", second.sequence}};
    if (Drive* d = ctx.ctrl().findDrive(second.deviceId))
        d->state = 0x00;
    // The slot is blanked, not removed. The array keeps its two places, which joinMirror requires
    // when it puts the drive back at index 1.
    second = ArrayMember{};
    ld->state = 2;
    ctx.changed();
}

void joinMirror(DcmdContext& ctx)
{
    LogicalDrive* ld = allowed(ctx, kAllowJoinMirror);
    if (ld == nullptr)
        return;
    if (ctx.mbox8(4) > 2) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    DriveArray* array = ld->spans.empty() ? nullptr : ctx.ctrl().findArray(ld->spans[0].arrayRef);
    // Without a usable "splitMember" the id falls back to 0xFFFF for the lookup.
    const Json split = descriptionValue(ld->fields, "splitMember", Json::object());
    Drive* d = ctx.ctrl().findDrive(static_cast<uint16_t>(descriptionNumber(split, "deviceId", 0xFFFF)));
    // The drive must still be in the state breakMirror left it in; one that was put to another use
    // since cannot come back.
    if (array == nullptr || array->members.size() < 2 || d == nullptr || d->state != 0x00) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    // Takes the drive's present sequence number, not the one saved when the mirror was broken.
    array->members[1] = {d->deviceId, d->sequence};
    d->state = 0x18;
    // Removing this member turns the computed word round: joining is no longer allowed, and
    // breaking becomes possible again.
    ld->fields.erase("splitMember");
    ld->state = 3;
    ctx.changed();
}

// ---- blocks of a virtual drive

// Partition type GUIDs in their on-disk byte order.
const uint8_t kGuidEfiSystem[16] = {0x28, 0x73, 0x2A, 0xC1, 0x1F, 0xF8, 0xD2, 0x11,
                                    0xBA, 0x4B, 0x00, 0xA0, 0xC9, 0x3E, 0xC9, 0x3B};
const uint8_t kGuidVendorReserved[16] = {0x16, 0xE3, 0xC9, 0xE3, 0x5C, 0x0B, 0xB8, 0x4D,
                                         0x81, 0x7D, 0xF9, 0x2D, 0xF0, 0x02, 0x15, 0xAE};
// A basic data partition.
const uint8_t kGuidData[16] = {0xA2, 0xA0, 0xD0, 0xEB, 0xE5, 0xB9, 0x33, 0x44,
                               0x87, 0xC0, 0x68, 0xB6, 0xB7, 0x26, 0x99, 0xC7};

// A missing type means a data partition, and a text other than the three names is read as hex and
// padded or cut to 16 bytes. Other JSON kinds throw, which checkLdBlocks uses to find them early.
std::vector<uint8_t> typeGuid(const Json& e)
{
    auto it = e.find("type");
    if (it == e.end())
        return {kGuidData, kGuidData + 16};
    if (!it->is_string())
        throw DescriptionError("type", std::string("must be efi, reserved, data or a hex GUID, not ") + kindOf(*it));
    const std::string t = it->get<std::string>();
    if (t == "efi")
        return {kGuidEfiSystem, kGuidEfiSystem + 16};
    if (t == "reserved")
        return {kGuidVendorReserved, kGuidVendorReserved + 16};
    if (t == "data")
        return {kGuidData, kGuidData + 16};
    std::vector<uint8_t> g = readingAt("type", [&t] { return bytesFromHex(t); });
    g.resize(16, 0);
    return g;
}

void putMbrEntry(Record& r, size_t i, uint8_t boot, uint8_t type, uint64_t first, uint64_t count)
{
    // The index must be 0 to 3: entry 3 starts at 446 + 48 = 494 and ends at 510, where the boot
    // signature begins.
    const size_t o = 446 + 16 * i;
    r.u8(o, boot);
    r.u8(o + 4, type);
    r.u32(o + 8, first);
    r.u32(o + 12, count);
}

// Builds a single block on request, so no image of the drive is kept. Block 0 carries the MBR; for
// GPT, block 1 is the header and the entry array starts at entryLba. Other blocks stay as the new
// record is.
std::vector<uint8_t> partitionBlock(const LogicalDrive& ld, uint64_t lba, uint32_t bs, uint64_t size)
{
    Record r(bs);
    const Json& p = ld.fields["partitions"];
    const Json entries = descriptionValue(p, "entries", Json::array());
    const bool gpt = descriptionValue(p, "scheme", std::string("mbr")) == "gpt";
    if (lba == 0) {
        if (gpt) {
            // The protective entry starts at block 1 and covers the rest of the drive. Its count
            // field has 32 bits, so larger drives get 0xFFFFFFFF.
            putMbrEntry(r, 0, 0, 0xEE, 1, std::min<uint64_t>(size - 1, 0xFFFFFFFFull));
        } else {
            // An MBR has four places; further entries of the description are not shown.
            for (size_t i = 0; i < entries.size() && i < 4; ++i)
                putMbrEntry(r, i, descriptionBit(entries[i], "boot", false) ? 0x80 : 0,
                         static_cast<uint8_t>(descriptionNumber(entries[i], "type", 0x83)),
                         descriptionNumber(entries[i], "first", 2048), descriptionNumber(entries[i], "count", 0));
        }
        // The signature stays at 510 and 511 with larger blocks too; it does not move to the
        // block's end.
        r.u8(510, 0x55);
        r.u8(511, 0xAA);
        return r.bytes();
    }
    if (!gpt)
        return r.bytes();
    const uint64_t entryLba = descriptionNumber(p, "entryLba", 2);
    const uint32_t entryCount = static_cast<uint32_t>(descriptionNumber(p, "entryCount", 128));
    if (lba == 1) {
        r.text(0, 8, "EFI PART");
        r.u32(8, 0x00010000);
        r.u32(12, 92);
        r.u64(24, 1);
        r.u64(32, size - 1);
        r.u64(40, 34);
        // Smaller drives get 0, as the unsigned subtraction would otherwise wrap to a huge block
        // number.
        r.u64(48, size > 34 ? size - 34 : 0);
        r.u64(72, entryLba);
        r.u32(80, entryCount);
        r.u32(84, 128);
        return r.bytes();
    }
    // Entry blocks: entry k lies at byte 128 k of the array from entryLba.
    if (lba < entryLba)
        return r.bytes();
    // With 512-byte blocks four entries fit into one block, so the block after entryLba begins
    // with entry 4 and shows entries 4 to 7. With 4096 bytes there are 32 per block.
    const uint64_t firstEntry = (lba - entryLba) * bs / 128;
    for (uint64_t k = firstEntry; k < firstEntry + bs / 128 && k < entries.size() && k < entryCount; ++k) {
        const size_t o = static_cast<size_t>((k - firstEntry) * 128);
        std::vector<uint8_t> g = typeGuid(entries[k]);
        r.raw(o, g.data(), 16);
        // Counting from 1 keeps the GUIDs of the first 255 entries nonzero and different from one
        // another.
        r.u8(o + 16, static_cast<uint8_t>(k + 1)); // unique GUID
        r.u64(o + 32, descriptionNumber(entries[k], "first", 2048));
        // GPT gives the last block inclusively, where the MBR gives a count; the defaults 2048 and
        // 4095 make 2048 blocks.
        r.u64(o + 40, descriptionNumber(entries[k], "last", 4095));
    }
    return r.bytes();
}

} // namespace

// The first member found among the controller's drives decides, in span order. Slots with id
// 0xFFFF are passed over, and a drive without a block size, or no drive at all, gives 512.
uint32_t ldBlockSize(const Controller& c, const LogicalDrive& ld)
{
    for (const Span& s : ld.spans) {
        for (const DriveArray& a : c.arrays) {
            if (a.ref != s.arrayRef)
                continue;
            for (const ArrayMember& m : a.members)
                for (const Drive& d : c.drives)
                    if (d.deviceId == m.deviceId && m.deviceId != 0xFFFF)
                        return d.blockSize == 0 ? 512 : d.blockSize;
        }
    }
    return 512;
}

// A block given under "blocks" wins over the partition tables, so a description can replace a
// single table block. The key is the block number in decimal. Blocks found in neither place read
// as zeros.
std::vector<uint8_t> ldBlock(const Controller& c, const LogicalDrive& ld, uint64_t lba)
{
    const uint32_t bs = ldBlockSize(c, ld);
    auto raw = ld.fields.find("blocks");
    if (raw != ld.fields.end() && raw->is_object() && raw->contains(std::to_string(lba))) {
        std::vector<uint8_t> b = bytesFromHex((*raw)[std::to_string(lba)].get<std::string>()); // checked at load
        // Short hex is filled up with zeros and long hex is cut, so the answer has exactly one
        // block's length.
        b.resize(bs, 0);
        return b;
    }
    if (ld.fields.contains("partitions") && ld.fields["partitions"].is_object())
        return partitionBlock(ld, lba, bs, ldSizeBlocks(ld));
    return std::vector<uint8_t>(bs, 0);
}

// A trial reading: the values are read with the same readers ldBlock relies on and then dropped,
// so a mistake throws a DescriptionError with its path here instead of during a later read.
// Missing members are accepted.
void checkLdBlocks(const LogicalDrive& ld)
{
    if (auto raw = ld.fields.find("blocks"); raw != ld.fields.end())
        readingAt("blocks", [&raw] {
            if (!raw->is_object())
                throw DescriptionError("", std::string("must map block numbers to hex, not ") + kindOf(*raw));
            for (auto b = raw->begin(); b != raw->end(); ++b)
                readingAt(b.key(), [&b] {
                    if (!b.value().is_string())
                        throw DescriptionError("", std::string("must be a hex text, not ") + kindOf(b.value()));
                    // The bytes are not kept; the call is there for the error that unreadable hex
                    // raises.
                    bytesFromHex(b.value().get<std::string>());
                });
        });
    auto parts = ld.fields.find("partitions");
    if (parts == ld.fields.end())
        return;
    readingAt("partitions", [&parts] {
        const Json& p = *parts;
        if (!p.is_object())
            throw DescriptionError("", std::string("must be an object, not ") + kindOf(p));
        // Without a scheme the entries are checked as MBR, matching the default in partitionBlock.
        bool gpt = false;
        if (auto scheme = p.find("scheme"); scheme != p.end()) {
            if (!scheme->is_string() || (*scheme != "mbr" && *scheme != "gpt"))
                throw DescriptionError("scheme", "must be mbr or gpt");
            gpt = *scheme == "gpt";
        }
        descriptionNumber(p, "entryLba", 2);
        descriptionNumber(p, "entryCount", 128);
        auto entries = p.find("entries");
        if (entries == p.end())
            return;
        if (!entries->is_array())
            throw DescriptionError("entries", std::string("must be a list, not ") + kindOf(*entries));
        for (size_t i = 0; i < entries->size(); ++i)
            readingAt(joinPath("entries", itemKey(i)), [&] {
                const Json& e = (*entries)[i];
                if (!e.is_object())
                    throw DescriptionError("", std::string("must be an object, not ") + kindOf(e));
                descriptionNumber(e, "first", 0);
                // The meaning of "type" depends on the scheme: a name or hex GUID for GPT, a
                // number for MBR. An entry that suits one scheme can therefore fail under the
                // other.
                if (gpt) {
                    typeGuid(e);
                    descriptionNumber(e, "last", 0);
                } else {
                    descriptionBit(e, "boot", false);
                    descriptionNumber(e, "type", 0);
                    descriptionNumber(e, "count", 0);
                }
            });
    });
}

void registerLdOperationHandlers(DcmdRegistry& registry)
{
    registry.add(0x030B0000, getLdAllowedOps);
    registry.add(0x03080000, getLdProgress);
    registry.add(0x03010100, getBlockedTargetIds);
    registry.add(0x03010200, getGuidList);
    registry.add(0x03100100, setSscdList);
    registry.add(0x03060100, initStart);
    registry.add(0x03060200, initStop);
    registry.add(0x03050100, ccStart);
    registry.add(0x03050200, ccStop);
    registry.add(0x030C0000, makeSecure);
    registry.add(0x03040020, hide);
    registry.add(0x03040030, unhide);
    registry.add(0x03040070, transportSet);
    registry.add(0x03040080, transportClear);
    registry.add(0x03040010, removeBlockedAccess);
    registry.add(0x03120200, suspendResumeCcBgi);
    registry.add(0x03120100, suspendResumeRecon);
    registry.add(0x0305E100, setConsistent);
    registry.add(0x030E0000, clearBadBlocks);
    registry.add(0x030E0100, getBbmLog);
    registry.add(0x030E0200, getBbmLogList);
    registry.add(0x03070100, startRecon);
    registry.add(0x03110100, breakMirror);
    registry.add(0x03110200, getMirrorCfg);
    registry.add(0x03110300, joinMirror);
    registry.add(0x03130100, eraseStart);
    registry.add(0x03130200, eraseStop);
    registry.add(0x03140100, disablePi);
}

} // namespace quovarn::sim

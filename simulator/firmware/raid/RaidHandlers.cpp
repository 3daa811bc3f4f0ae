// The RAID firmware model: drive list and drive records, virtual-drive list
// and information, the configuration record, virtual-drive delete, array
// size, enclosure lists and spin-up. Every record is laid out from the
// offsets written down in this file.

#include "simulator/firmware/raid/RaidHandlers.h"

#include <algorithm>
#include <cstring>

#include "simulator/Simulator.h"
#include "simulator/firmware/EnclosureSes.h"
#include "simulator/firmware/raid/DriveDisplayFields.h"

namespace quovarn::sim {

namespace {

// ---- record layouts (byte offsets)

namespace pdlist {
constexpr size_t kHeader = 8, kEntry = 24;
constexpr size_t kCount = 4, kDevId = 0, kEnclId = 2, kEnclIndex = 4, kSlot = 5, kDevType = 6, kSas0 = 8, kSas1 = 16;
} // namespace pdlist

namespace pdinfo {
constexpr size_t kSize = 512;
constexpr size_t kDevId = 0, kSeq = 2, kInquiry = 4, kVpdFirst = 100, kNotSupported = 164, kDevType = 165,
                 kSpeed = 167, kMediaErr = 168, kOtherErr = 172, kPredFail = 176, kLastPredFailSeq = 180,
                 kState = 184, kDisabledForRemoval = 186, kLinkSpeed = 187, kDdfType = 188, kInterface = 189,
                 kPathCount = 192, kPathFlags = 193, kConnector0 = 194, kConnector1 = 195, kSas0 = 200, kSas1 = 208,
                 kRaw = 232, kNonCoerced = 240, kCoerced = 248, kEnclId = 256, kEnclIndex = 258, kSlot = 259,
                 kVpdSecond = 294, kPower = 358, kEnclPosition = 359, kAllowedOps = 360, kCopyBackPartner = 364,
                 kEnclPartner = 366, kSecurity = 368, kMedia = 370, kNotCertified = 371, kInterfaceType = 401,
                 kTemperature = 402, kEmulated = 403, kBlockSize = 404, kProperties = 408, kBoxNumber = 428;
} // namespace pdinfo

namespace ldlist {
constexpr size_t kSize = 4104, kEntries = 8, kEntry = 16;
constexpr size_t kTarget = 0, kSeq = 2, kState = 4, kBlocks = 8;
} // namespace ldlist

namespace cfg {
constexpr size_t kHeader = 32, kProbe = 872;
constexpr size_t kSize = 0, kArrays = 4, kArraySize = 6, kLds = 8, kLdSize = 10, kSpares = 12, kSpareSize = 14;
constexpr size_t kLumatierSize = 16; // 64-bit size of the SSD cache configured
constexpr size_t kLegacyArray = 288, kExtArray = 544, kLdRecord = 256, kSpareRecord = 40;
// legacy array
constexpr size_t kArrBlocks = 0, kArrDrives = 8, kArrRef = 10, kArrPd = 32, kArrPdEntry = 8;
// extended array
constexpr size_t kExtDrives = 8, kExtRef = 12, kExtPd = 32, kExtPdEntry = 16;
// drive entry of either layout
constexpr size_t kPdDevId = 0, kPdSeq = 2, kPdState = 4;
// LD record
constexpr size_t kLdTarget = 0, kLdSeq = 2, kLdName = 4, kLdNameSize = 16, kLdDefaultCache = 20, kLdAccess = 21,
                 kLdDiskCache = 22, kLdCurrentCache = 23, kLdNoBgi = 24, kLdPrl = 32, kLdRlq = 33, kLdSrl = 34,
                 kLdStripe = 35, kLdDrivesPerSpan = 36, kLdSpanDepth = 37, kLdState = 38, kLdConsistent = 40,
                 kLdSpans = 64, kSpan = 24, kSpanStart = 0, kSpanBlocks = 8, kSpanArrayRef = 16;
constexpr size_t kLdProperties = 32, kLdFlags = 25, kLdPowerPolicy = 26, kLdCurPowerPolicy = 27, kLdCacheBypass = 28,
                 kLdEncryption = 42, kLdBadBlocks = 44, kLdSnapshot = 45, kLdSscType = 47, kLdPowerOptions = 48,
                 kLdPi = 49, kLdAccessStatus = 50, kLdCurAccess = 51, kLdFlags2 = 52;
// spare record
constexpr size_t kSpDevId = 0, kSpSeq = 2, kSpType = 4, kSpRefCount = 7, kSpRefs = 8;
} // namespace cfg

namespace ldinfo {
constexpr size_t kSize = 384;
constexpr size_t kBlocks = 256, kPeer = 303, kVpd83 = 304, kVpd83Size = 64, kCreated = 320;
// operations in progress: bits 0 CC, 1 BGI, 2 FGI, 3 reconstruction; progress and seconds pairs from 268
constexpr size_t kOpsActive = 264, kOpsPairs = 268, kOwner = 300;
} // namespace ldinfo

// The drive record's operations in progress: bits 0 rebuild, 1 patrol
// read, 2 clear at 260; progress and seconds pairs from 264.
namespace pdprogress {
constexpr size_t kActive = 260, kPairs = 264;
// The drive's own 32-byte progress record: active bits at 0, pairs at 4, 8 and 12.
constexpr size_t kOwnActive = 0, kOwnPairs[] = {4, 8, 12};
} // namespace pdprogress

namespace encl {
constexpr size_t kLegacySize = 4616, kLegacyEntries = 8, kLegacyEntry = 144;
constexpr size_t kDevId = 0, kSlots = 3, kFault = 9, kType = 10, kPosition = 12, kConnector = 13, kDrives = 15;
// extended: 32-bit count at 4, entries from 8, each beginning with its own length
constexpr size_t kExtCount = 4, kExtEntries = 8, kExtEntry = 32;
constexpr size_t kExtLen = 0, kExtDevId = 6, kExtSlots = 8, kExtFault = 16, kExtType = 17, kExtPosition = 19,
                 kExtConnector = 20, kExtSubtype = 21, kExtDrives = 28;
} // namespace encl

constexpr uint8_t kDevTypeEnclosure = 0x0D;
constexpr uint8_t kStatusCachedDataPresent = 102;

// ---- model helpers

Drive* findDrive(Controller& c, uint16_t id)
{
    for (Drive& d : c.drives)
        if (d.deviceId == id)
            return &d;
    return nullptr;
}

const Enclosure* findEnclosure(const Controller& c, uint16_t id)
{
    for (const Enclosure& e : c.enclosures)
        if (e.deviceId == id)
            return &e;
    return nullptr;
}

bool arrayInUse(const Controller& c, uint16_t ref)
{
    for (const LogicalDrive& ld : c.lds)
        for (const Span& s : ld.spans)
            if (s.arrayRef == ref)
                return true;
    return false;
}

bool inConfiguredArray(const Controller& c, uint16_t id)
{
    for (const DriveArray& a : c.arrays)
        for (const ArrayMember& m : a.members)
            if (m.deviceId == id && arrayInUse(c, a.ref))
                return true;
    return false;
}

const Spare* findSpare(const Controller& c, uint16_t id)
{
    for (const Spare& s : c.spares)
        if (s.deviceId == id)
            return &s;
    return nullptr;
}

uint8_t interfaceCode(const Drive& d)
{
    if (d.interface == "SATA")
        return 3;
    if (d.interface == "NVMe")
        return 5;
    return 2;
}

bool extendedArrays(Simulator& sim, const Controller& c)
{
    Record info = buildControllerInfo(sim, c);
    return (info.get(2044, 1) & 1) != 0 && (info.get(2120, 1) & 1) != 0;
}

// ---- drive list

Record driveList(const Controller& c, bool systemOnly)
{
    std::vector<std::vector<uint64_t>> entries;
    for (const Drive& d : c.drives) {
        if (systemOnly && d.state != 0x40)
            continue;
        entries.push_back({d.deviceId, d.enclosureId, d.enclosureIndex, d.slot, d.deviceType, d.sasAddress[0],
                           d.sasAddress[1]});
    }
    if (!systemOnly) {
        for (const Enclosure& e : c.enclosures)
            entries.push_back({e.deviceId, e.deviceId, e.index, 0xFF, kDevTypeEnclosure, e.sasAddress, 0});
    }
    Record r(pdlist::kHeader + pdlist::kEntry * entries.size());
    r.u32(0, r.size());
    r.u32(pdlist::kCount, entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t o = pdlist::kHeader + pdlist::kEntry * i;
        const auto& e = entries[i];
        r.u16(o + pdlist::kDevId, e[0]);
        r.u16(o + pdlist::kEnclId, e[1]);
        r.u8(o + pdlist::kEnclIndex, e[2]);
        r.u8(o + pdlist::kSlot, e[3]);
        r.u8(o + pdlist::kDevType, e[4]);
        r.u64(o + pdlist::kSas0, e[5]);
        r.u64(o + pdlist::kSas1, e[6]);
    }
    return r;
}

void getPdList(DcmdContext& ctx) { ctx.reply(driveList(ctx.ctrl(), false)); }
void getSystemPdList(DcmdContext& ctx) { ctx.reply(driveList(ctx.ctrl(), true)); }

// ---- drive information

const FieldDef kDriveInfoFields[] = {
    {"notSupported", pdinfo::kNotSupported, 1, 0, 0, FieldKind::Uint},
    {"disabledForRemoval", pdinfo::kDisabledForRemoval, 1, 0, 0, FieldKind::Uint},
    {"wideport", pdinfo::kPathFlags, 1, 7, 1, FieldKind::Bits},
    {"connector0", pdinfo::kConnector0, 1, 0, 0, FieldKind::Uint},
    {"connector1", pdinfo::kConnector1, 1, 0, 0, FieldKind::Uint},
    {"pathCount", pdinfo::kPathCount, 1, 0, 0, FieldKind::Uint},
    {"passivePaths", pdinfo::kPathFlags, 1, 0, 4, FieldKind::Bits},
    {"copybackAllowed", pdinfo::kAllowedOps + 1, 1, 6, 1, FieldKind::Bits},
    {"copybackPartner", pdinfo::kCopyBackPartner, 2, 0, 0, FieldKind::Uint},
    {"enclPartner", pdinfo::kEnclPartner, 2, 0, 0, FieldKind::Uint},
    {"fdeCapable", pdinfo::kSecurity, 1, 0, 1, FieldKind::Bits},
    {"secured", pdinfo::kSecurity, 1, 2, 1, FieldKind::Bits},
    {"locked", pdinfo::kSecurity, 1, 3, 1, FieldKind::Bits},
    {"lockedForeignKey", pdinfo::kSecurity, 1, 4, 1, FieldKind::Bits},
    {"lockedEkm", pdinfo::kSecurity, 1, 5, 1, FieldKind::Bits},
    {"notCertified", pdinfo::kNotCertified, 1, 0, 0, FieldKind::Uint},
    {"piType", pdinfo::kProperties, 1, 0, 3, FieldKind::Bits},
    {"piEligible", pdinfo::kProperties, 1, 4, 1, FieldKind::Bits},
    {"commissionedSpare", pdinfo::kProperties, 1, 7, 1, FieldKind::Bits},
    {"emergencySpare", pdinfo::kProperties + 1, 1, 0, 1, FieldKind::Bits},
    {"epd", pdinfo::kProperties + 1, 1, 7, 1, FieldKind::Bits},
    {"boxNumber", pdinfo::kBoxNumber, 1, 0, 0, FieldKind::Uint},
    {"lastPredFailSeq", pdinfo::kLastPredFailSeq, 4, 0, 0, FieldKind::Uint},
    {"mediaType", pdinfo::kMedia, 1, 0, 0, FieldKind::Uint},
    {"blockSizeField", pdinfo::kBlockSize, 2, 0, 0, FieldKind::Uint},
    {"permissions", pdinfo::kAllowedOps, 4, 0, 0, FieldKind::Uint},
    {"satBridge", 400, 1, 0, 0, FieldKind::Uint},
    {"nvmeLaneWidth", 406, 1, 0, 0, FieldKind::Uint},
    {"portBitmap", 166, 1, 0, 0, FieldKind::Uint},
    {"port0", 196, 1, 0, 0, FieldKind::Uint},
    {"port1", 197, 1, 0, 0, FieldKind::Uint},
};

// Rebuild, patrol read and clear of the drive's progress record, as the
// drive record carries them.
void putDriveProgress(Record& r, const Drive& d)
{
    auto it = d.fields.find("progress");
    if (it == d.fields.end() || !it->is_string())
        return;
    std::vector<uint8_t> p = bytesFromHex(it->get<std::string>());
    p.resize(16, 0);
    r.u8(pdprogress::kActive, p[pdprogress::kOwnActive] & 0x07);
    for (size_t op = 0; op < 3; ++op)
        r.raw(pdprogress::kPairs + 4 * op, p.data() + pdprogress::kOwnPairs[op], 4);
}

Record driveInfo(const Controller& c, const Drive& d)
{
    Record r(pdinfo::kSize);
    r.u16(pdinfo::kDevId, d.deviceId);
    r.u16(pdinfo::kSeq, d.sequence);
    r.raw(pdinfo::kInquiry, driveInquiry(d));
    std::vector<uint8_t> vpd = driveVpd83(d);
    vpd.resize(128, 0);
    r.raw(pdinfo::kVpdFirst, vpd.data(), 64);
    r.raw(pdinfo::kVpdSecond, vpd.data() + 64, 64);
    r.u8(pdinfo::kDevType, d.deviceType);
    r.u8(pdinfo::kSpeed, d.deviceSpeed);
    r.u32(pdinfo::kMediaErr, d.mediaErrors);
    r.u32(pdinfo::kOtherErr, d.otherErrors);
    r.u32(pdinfo::kPredFail, d.predictiveFailures);
    r.u16(pdinfo::kState, d.state);
    r.u8(pdinfo::kLinkSpeed, d.linkSpeed);
    uint8_t ddf = 0;
    if (inConfiguredArray(c, d.deviceId))
        ddf |= 0x02;
    if (const Spare* s = findSpare(c, d.deviceId))
        ddf |= (s->type & 0x01) != 0 ? 0x08 : 0x04;
    if (d.foreign)
        ddf |= 0x10;
    r.u8(pdinfo::kDdfType, ddf);
    r.u8(pdinfo::kInterface, interfaceCode(d) << 4);
    r.u8(pdinfo::kInterfaceType, interfaceCode(d));
    r.u8(pdinfo::kPathCount, 1);
    r.u8(pdinfo::kConnector0, 0);
    r.u8(pdinfo::kConnector1, 0xFF);
    r.u64(pdinfo::kSas0, d.sasAddress[0]);
    r.u64(pdinfo::kSas1, d.sasAddress[1]);
    const uint64_t raw = d.rawBlocks;
    const uint64_t nonCoerced = d.nonCoercedBlocks != 0 ? d.nonCoercedBlocks : raw;
    const uint64_t coerced = d.coercedBlocks != 0 ? d.coercedBlocks : nonCoerced;
    r.u64(pdinfo::kRaw, raw);
    r.u64(pdinfo::kNonCoerced, nonCoerced);
    r.u64(pdinfo::kCoerced, coerced);
    r.u16(pdinfo::kEnclId, d.enclosureId);
    r.u8(pdinfo::kEnclIndex, d.enclosureIndex);
    r.u8(pdinfo::kSlot, d.slot);
    r.u8(pdinfo::kPower, d.powerState);
    r.u16(pdinfo::kCopyBackPartner, 0xFFFF);
    r.u16(pdinfo::kEnclPartner, 0xFFFF);
    r.u8(pdinfo::kMedia, d.isSsd() ? 1 : 0);
    r.u8(pdinfo::kTemperature, d.temperature);
    r.u8(pdinfo::kEmulated, d.physicalBlockExp);
    r.u16(pdinfo::kBlockSize, d.blockSize);
    // Permission bits the drive's state gives (a description's own
    // "permissions" replaces them): byte 362 bit 2 the drive may be a JBOD
    // (unconfigured good or JBOD, outside arrays and spares, not foreign);
    // byte 363 bit 4 security may be enabled on it (a JBOD that is FDE capable).
    if ((d.state == kStateUGood || d.state == kStateJbod) && !d.foreign && !memberOfArray(c, d.deviceId) && findSpare(c, d.deviceId) == nullptr)
        r.u8(pdinfo::kAllowedOps + 2, 0x04);
    if (d.state == kStateJbod && descriptionNumber(d.fields, "fdeCapable", 0) != 0)
        r.u8(pdinfo::kAllowedOps + 3, 0x10);
    applyFields(r, kDriveInfoFields, sizeof kDriveInfoFields / sizeof kDriveInfoFields[0], d.fields);
    applyDriveDisplayFields(r, d);
    putDriveProgress(r, d);
    return r;
}

// The record of an enclosure device: its own device id as enclosure id.
Record enclosureInfo(const Enclosure& e)
{
    Record r(pdinfo::kSize);
    r.u16(pdinfo::kDevId, e.deviceId);
    r.u16(pdinfo::kSeq, 1);
    r.padded(pdinfo::kInquiry + 8, 8, e.vendor);
    r.padded(pdinfo::kInquiry + 16, 16, e.product);
    r.padded(pdinfo::kInquiry + 32, 4, e.revision);
    r.u8(pdinfo::kInquiry, kDevTypeEnclosure);
    r.u8(pdinfo::kDevType, kDevTypeEnclosure);
    r.u8(pdinfo::kInterface, 2 << 4);
    r.u8(pdinfo::kPathCount, 1);
    r.u8(pdinfo::kConnector0, static_cast<uint8_t>(descriptionNumber(e.fields, "connector", 0)));
    r.u8(pdinfo::kConnector1, 0xFF);
    r.u64(pdinfo::kSas0, e.sasAddress);
    r.u16(pdinfo::kEnclId, e.deviceId);
    r.u8(pdinfo::kEnclIndex, e.index);
    r.u8(pdinfo::kSlot, 0xFF);
    r.u8(pdinfo::kEnclPosition, e.position);
    r.u16(pdinfo::kCopyBackPartner, 0xFFFF);
    r.u16(pdinfo::kEnclPartner, static_cast<uint16_t>(descriptionNumber(e.fields, "partner", 0xFFFF)));
    r.u16(pdinfo::kBlockSize, 512);
    applyEnclosureInfo(r, e);
    return r;
}

void getPdInfo(DcmdContext& ctx)
{
    const uint16_t id = ctx.mbox16(0);
    if (const Drive* d = findDrive(ctx.ctrl(), id)) {
        ctx.reply(driveInfo(ctx.ctrl(), *d));
    } else if (const Enclosure* e = findEnclosure(ctx.ctrl(), id)) {
        ctx.reply(enclosureInfo(*e));
    } else if (id != 0xFFFF && (memberOfArray(ctx.ctrl(), id) || findSpare(ctx.ctrl(), id) != nullptr)) {
        // A drive the configuration names but the drive list does not hold
        // (not behind an enclosure of this machine) still answers.
        Drive d;
        d.deviceId = id;
        d.enclosureId = 0xFFFF;
        d.slot = 0xFF;
        d.state = findSpare(ctx.ctrl(), id) != nullptr ? kStateHotSpare : kStateOnline;
        ctx.reply(driveInfo(ctx.ctrl(), d));
    } else {
        ctx.fail(kStatusDeviceNotFound);
    }
}

// A per-drive record taken from the drive's fields as hex, else zeros.
void driveRecord(DcmdContext& ctx, const char* field, size_t size)
{
    Drive* d = findDrive(ctx.ctrl(), ctx.mbox16(0));
    if (d == nullptr) {
        ctx.fail(kStatusDeviceNotFound);
        return;
    }
    Record r(size);
    auto it = d->fields.find(field);
    if (it != d->fields.end() && it->is_string())
        r.raw(0, bytesFromHex(it->get<std::string>()));
    ctx.reply(r);
}

void getPdSmartInfo(DcmdContext& ctx)
{
    if (const Drive* d = findDrive(ctx.ctrl(), ctx.mbox16(0)))
        ctx.reply(driveSmartInfo(*d));
    else
        ctx.fail(kStatusDeviceNotFound);
}
void getPdSmartCarrier(DcmdContext& ctx) { driveRecord(ctx, "smartCarrier", 256); }
// The allowed-operations word as the firmware derives it from the drive's
// state and running operations; a description's own "allowedOps" wins.
// Byte 0: bit 0 make online, 1 make offline, 4 make unconfigured good, 5 make spare,
// 6 remove spare, 7 replace missing; byte 1: bit 0 mark missing, 1 start rebuild,
// 2 stop rebuild, 3 locate, 4 clear; byte 3: bit 0 start erase, 1 stop erase.
void getPdAllowedOps(DcmdContext& ctx)
{
    Drive* d = findDrive(ctx.ctrl(), ctx.mbox16(0));
    if (d == nullptr || d->fields.contains("allowedOps")) {
        driveRecord(ctx, "allowedOps", 4);
        return;
    }
    constexpr uint16_t kUBad = 0x01, kOffline = 0x10, kFailed = 0x11, kRebuild = 0x14, kJbod = 0x40;
    Record r(4);
    uint8_t b0 = 0, b1 = 0x08, b3 = 0;
    std::vector<uint8_t> progress(32, 0);
    auto it = d->fields.find("progress");
    if (it != d->fields.end() && it->is_string())
        progress = bytesFromHex(it->get<std::string>());
    const uint8_t active = progress.empty() ? 0 : progress[0];
    if (d->state == kStateUGood) {
        b0 |= 0x20;
        b1 |= 0x10;
        b3 |= 0x01;
        // Bit 7: replace missing, while an array row has lost its drive.
        for (const DriveArray& a : ctx.ctrl().arrays)
            for (const ArrayMember& m : a.members)
                if (m.deviceId == 0xFFFF)
                    b0 |= 0x80;
    }
    if (d->state == kStateHotSpare)
        b0 |= 0x40;
    // State changes: an array member goes online or offline (also when it
    // is so already) and is marked missing once it left service; a drive
    // outside every array and spare goes back to unconfigured good.
    const bool member = memberOfArray(ctx.ctrl(), d->deviceId);
    if (member && (d->state == kOffline || d->state == kFailed || d->state == kStateOnline))
        b0 |= 0x01;
    if (member && (d->state == kStateOnline || d->state == kOffline))
        b0 |= 0x02;
    if (member && (d->state == kOffline || d->state == kFailed))
        b1 |= 0x01;
    if (!member && findSpare(ctx.ctrl(), d->deviceId) == nullptr &&
        (d->state == kStateUGood || d->state == kUBad || d->state == kJbod))
        b0 |= 0x10;
    if (d->state == kOffline || d->state == kFailed)
        b1 |= 0x02;
    if (d->state == kRebuild)
        b1 |= 0x04;
    if ((active & 0x10) != 0)
        b3 |= 0x02;
    r.u8(0, b0);
    r.u8(1, b1);
    r.u8(3, b3);
    ctx.reply(r);
}
void getPdProgress(DcmdContext& ctx) { driveRecord(ctx, "progress", 32); }

void getPdKeyId(DcmdContext& ctx)
{
    Drive* d = findDrive(ctx.ctrl(), ctx.mbox16(0));
    if (d == nullptr) {
        ctx.fail(kStatusDeviceNotFound);
        return;
    }
    Record r(256);
    r.text(0, 256, descriptionValue(d->fields, "keyId", std::string()));
    ctx.reply(r);
}

// ---- virtual drives

// LD record fields a description (or a property write) sets by name.
const FieldDef kLdRecordFields[] = {
    {"propertyFlags", cfg::kLdFlags, 1, 0, 0, FieldKind::Uint},
    {"powerPolicy", cfg::kLdPowerPolicy, 1, 0, 0, FieldKind::Uint},
    {"currentPowerPolicy", cfg::kLdCurPowerPolicy, 1, 0, 0, FieldKind::Uint},
    {"cacheBypass", cfg::kLdCacheBypass, 1, 0, 0, FieldKind::Uint},
    {"encryptionType", cfg::kLdEncryption, 1, 0, 0, FieldKind::Uint},
    {"badBlockStatus", cfg::kLdBadBlocks, 1, 0, 0, FieldKind::Uint},
    {"snapshot", cfg::kLdSnapshot, 1, 0, 0, FieldKind::Uint},
    {"sscType", cfg::kLdSscType, 1, 0, 0, FieldKind::Uint},
    {"powerSavingOptions", cfg::kLdPowerOptions, 1, 0, 0, FieldKind::Uint},
    {"piInfo", cfg::kLdPi, 1, 0, 0, FieldKind::Uint},
    {"accessPolicyStatus", cfg::kLdAccessStatus, 1, 0, 0, FieldKind::Uint},
    {"currentAccessPolicy", cfg::kLdCurAccess, 1, 0, 0, FieldKind::Uint},
    {"ldFlags", cfg::kLdFlags2, 1, 0, 0, FieldKind::Uint},
};

// The record position of an array: the firmware numbers its arrays densely,
// the reference of each is its index in the record.
uint16_t arrayIndex(const Controller& c, uint16_t ref)
{
    for (size_t i = 0; i < c.arrays.size(); ++i)
        if (c.arrays[i].ref == ref)
            return static_cast<uint16_t>(i);
    return 0xFFFF;
}

// The 256-byte LD record, as the configuration and the LD information hold it.
Record ldRecord(const Controller& c, const LogicalDrive& ld)
{
    Record r(cfg::kLdRecord);
    r.u8(cfg::kLdTarget, ld.targetId);
    r.u16(cfg::kLdSeq, ld.sequence);
    r.text(cfg::kLdName, cfg::kLdNameSize - 1, ld.name);
    r.u8(cfg::kLdDefaultCache, ld.defaultCache);
    r.u8(cfg::kLdAccess, ld.accessPolicy);
    r.u8(cfg::kLdDiskCache, ld.diskCache);
    r.u8(cfg::kLdCurrentCache, ld.currentCache);
    r.u8(cfg::kLdNoBgi, ld.bgiDisabled ? 1 : 0);
    r.u8(cfg::kLdPrl, ld.raidLevel);
    r.u8(cfg::kLdRlq, ld.raidQualifier);
    r.u8(cfg::kLdSrl, ld.secondaryLevel);
    r.u8(cfg::kLdStripe, ld.stripeCode);
    r.u8(cfg::kLdDrivesPerSpan, ld.drivesPerSpan);
    r.u8(cfg::kLdSpanDepth, std::min<size_t>(ld.spans.size(), 8));
    r.u8(cfg::kLdState, ld.state);
    r.u8(cfg::kLdConsistent, ld.consistent ? 1 : 0);
    applyFields(r, kLdRecordFields, sizeof kLdRecordFields / sizeof kLdRecordFields[0], ld.fields);
    for (size_t s = 0; s < ld.spans.size() && s < 8; ++s) {
        const size_t so = cfg::kLdSpans + cfg::kSpan * s;
        r.u64(so + cfg::kSpanStart, ld.spans[s].startBlock);
        r.u64(so + cfg::kSpanBlocks, ld.spans[s].blocks);
        r.u16(so + cfg::kSpanArrayRef, arrayIndex(c, ld.spans[s].arrayRef));
    }
    return r;
}

void getLdList(DcmdContext& ctx)
{
    const Controller& c = ctx.ctrl();
    Record r(ldlist::kSize);
    const size_t n = std::min<size_t>(c.lds.size(), 256);
    r.u32(0, n);
    for (size_t k = 0; k < n; ++k) {
        const size_t o = ldlist::kEntries + ldlist::kEntry * k;
        r.u8(o + ldlist::kTarget, c.lds[k].targetId);
        r.u16(o + ldlist::kSeq, c.lds[k].sequence);
        r.u8(o + ldlist::kState, c.lds[k].state);
        r.u64(o + ldlist::kBlocks, ldSizeBlocks(c.lds[k]));
    }
    ctx.reply(r);
}

// The LD information: the LD record, then the size, the peer bits, the
// SCSI identifier and the creation time. "infoName" and "infoState" make it
// differ from the configuration (the firmware's view of a drive group
// whose drives carry another configuration).
Record ldInfo(const Controller& c, const LogicalDrive& ld)
{
    Record r(ldinfo::kSize);
    r.raw(0, ldRecord(c, ld).data(), cfg::kLdRecord);
    if (ld.fields.contains("infoName"))
        r.text(cfg::kLdName, cfg::kLdNameSize - 1, descriptionValue(ld.fields, "infoName", std::string()));
    if (ld.fields.contains("infoState"))
        r.u8(cfg::kLdState, numberFrom(ld.fields["infoState"]));
    r.u64(ldinfo::kBlocks, ldSizeBlocks(ld));
    r.bit(ldinfo::kPeer, 2, descriptionNumber(ld.fields, "exclusiveToPeer", 0) != 0);
    r.bit(ldinfo::kPeer, 3, descriptionNumber(ld.fields, "peerAccessDenied", 0) != 0);
    // The record carries the page the OS disk answers, so the OS mapping
    // finds the disk; the NAA identifier and the creation time inside it
    // lie at their own offsets within it.
    const std::vector<uint8_t> vpd = ldVpd83(c, ld);
    r.raw(ldinfo::kVpd83, vpd.data(), std::min<size_t>(vpd.size(), ldinfo::kVpd83Size));
    if (vpd.size() < ldinfo::kCreated - ldinfo::kVpd83 + 4) {
        const uint32_t created = static_cast<uint32_t>(descriptionNumber(ld.fields, "createdTime", 0xFF000000u));
        for (int i = 0; i < 4; ++i)
            r.u8(ldinfo::kCreated + i, created >> (24 - 8 * i));
    }
    // The running operations of the "progress" member, in the bit order of the record.
    static const char* const kOps[] = {"cc", "bgi", "fgi", "recon"};
    const Json progress = descriptionValue(ld.fields, "progress", Json::object());
    uint8_t active = 0;
    for (size_t bit = 0; bit < 4; ++bit) {
        if (descriptionMember(progress, kOps[bit]) == nullptr)
            continue;
        const Json op = descriptionValue(progress, kOps[bit], Json::object());
        if (!descriptionBit(op, "running", true))
            continue;
        active = static_cast<uint8_t>(active | (1u << bit));
        r.u16(ldinfo::kOpsPairs + 4 * bit, descriptionValue(op, "progress", 0));
        r.u16(ldinfo::kOpsPairs + 4 * bit + 2, descriptionValue(op, "elapsed", 0));
    }
    r.u8(ldinfo::kOpsActive, active);
    r.u16(ldinfo::kOwner, static_cast<uint16_t>(descriptionNumber(ld.fields, "ownerDeviceId", 0)));
    return r;
}

void getLdInfo(DcmdContext& ctx)
{
    for (const LogicalDrive& ld : ctx.ctrl().lds) {
        if (ld.targetId == ctx.mbox8(0)) {
            ctx.reply(ldInfo(ctx.ctrl(), ld));
            return;
        }
    }
    ctx.fail(kStatusDeviceNotFound);
}

// 0x03040000: the 32 LD property bytes of the LD named by the mailbox's LD reference.
void setLdProperties(DcmdContext& ctx)
{
    const auto& in = ctx.input();
    LogicalDrive* ld = ctx.ctrl().findLd(ctx.mbox8(0));
    if (ld == nullptr) {
        ctx.fail(kStatusDeviceNotFound);
        return;
    }
    if (ld->sequence != ctx.mbox16(2) || in.size() < cfg::kLdProperties) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    const char* name = reinterpret_cast<const char*>(in.data() + cfg::kLdName);
    ld->name.assign(name, strnlen(name, cfg::kLdNameSize - 1));
    ld->defaultCache = in[cfg::kLdDefaultCache];
    ld->accessPolicy = in[cfg::kLdAccess];
    ld->diskCache = in[cfg::kLdDiskCache];
    // Write back takes effect only while the energy pack can hold the
    // cache, or when it is asked for regardless of the pack.
    const bool writeBack = (ld->defaultCache & 0x01) != 0 &&
                           (ctx.ctrl().energyPack.present || (ld->defaultCache & 0x10) != 0);
    ld->currentCache = static_cast<uint8_t>((ld->defaultCache & 0xFE) | (writeBack ? 0x01 : 0x00));
    // The policy in force follows the written one, unless the drive is
    // hidden (0x0F) or ready for transport (0x0E).
    const auto inForce = ld->fields.find("currentAccessPolicy");
    const unsigned current = inForce != ld->fields.end() ? inForce->get<unsigned>() : 0;
    if (current != 0x0E && current != 0x0F)
        ld->fields["currentAccessPolicy"] = ld->accessPolicy;
    ld->bgiDisabled = in[cfg::kLdNoBgi] != 0;
    ld->fields["propertyFlags"] = in[cfg::kLdFlags];
    ld->fields["powerPolicy"] = in[cfg::kLdPowerPolicy];
    ld->fields["currentPowerPolicy"] = in[cfg::kLdCurPowerPolicy];
    ld->fields["cacheBypass"] = in[cfg::kLdCacheBypass];
    // The firmware's own view follows the write.
    ld->fields.erase("infoName");
    ctx.changed();
}

// 0x03030000: the 32 LD property bytes of the target id in mailbox bytes 0-1.
void getLdProperties(DcmdContext& ctx)
{
    const LogicalDrive* ld = ctx.ctrl().findLd(static_cast<uint8_t>(ctx.mbox16(0)));
    if (ld == nullptr || ctx.mbox16(0) > 0xFF) {
        ctx.fail(kStatusDeviceNotFound);
        return;
    }
    Record r(cfg::kLdProperties);
    r.raw(0, ldRecord(ctx.ctrl(), *ld).data(), cfg::kLdProperties);
    ctx.reply(r);
}

// 0x03100200: the Lumatier association list. Mailbox 255 or 0: every
// associated target id of every cache VD; another value: the target ids
// associated with that cache VD ("associations" of the LD).
void getSscdTargetIds(DcmdContext& ctx)
{
    const Controller& c = ctx.ctrl();
    const uint8_t which = ctx.mbox8(0);
    std::vector<uint8_t> ids;
    for (const LogicalDrive& ld : c.lds) {
        if (!ld.fields.contains("associations"))
            continue;
        if (which != 255 && which != 0 && ld.targetId != which)
            continue;
        for (const auto& id : ld.fields["associations"])
            ids.push_back(static_cast<uint8_t>(numberFrom(id)));
    }
    // The list's own length word is 15 + count; the host reads 16 bytes first
    // to learn the count, then count x 16 (the driver cuts the answer).
    Record r(std::max<size_t>(16, 15 + ids.size()));
    r.u32(0, 15 + ids.size());
    r.u32(4, ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        r.u8(11 + i, ids[i]);
    ctx.reply(r);
}

// ---- the configuration record

} // namespace

Record configRecord(Simulator& sim, Controller& c)
{
    const bool ext = extendedArrays(sim, c);
    const size_t arraySize = ext ? cfg::kExtArray : cfg::kLegacyArray;
    // Without a virtual drive the firmware reports no array.
    const size_t arrays = c.lds.empty() ? 0 : c.arrays.size();
    const size_t total = cfg::kHeader + arraySize * arrays + cfg::kLdRecord * c.lds.size() +
                         cfg::kSpareRecord * c.spares.size();
    Record r(std::max(total, cfg::kProbe));
    r.u32(cfg::kSize, total);
    r.u16(cfg::kArrays, arrays);
    r.u16(cfg::kArraySize, arraySize);
    r.u16(cfg::kLds, c.lds.size());
    r.u16(cfg::kLdSize, cfg::kLdRecord);
    r.u16(cfg::kSpares, c.spares.size());
    r.u16(cfg::kSpareSize, cfg::kSpareRecord);
    r.u64(cfg::kLumatierSize, c.fields.contains("lumatierSize") ? numberFrom(c.fields["lumatierSize"]) : 0);
    size_t o = cfg::kHeader;
    for (size_t i = 0; i < arrays; ++i) {
        const DriveArray& a = c.arrays[i];
        r.u64(o + cfg::kArrBlocks, a.blocksPerDrive);
        const size_t drives = std::min<size_t>(a.members.size(), 32);
        if (ext) {
            r.u16(o + cfg::kExtDrives, drives);
            r.u16(o + cfg::kExtRef, i);
        } else {
            r.u8(o + cfg::kArrDrives, drives);
            r.u16(o + cfg::kArrRef, i);
        }
        for (size_t k = 0; k < drives; ++k) {
            const size_t po = o + (ext ? cfg::kExtPd + cfg::kExtPdEntry * k : cfg::kArrPd + cfg::kArrPdEntry * k);
            const ArrayMember& m = a.members[k];
            const Drive* d = findDrive(c, m.deviceId);
            r.u16(po + cfg::kPdDevId, m.deviceId);
            r.u16(po + cfg::kPdSeq, m.sequence != 0 ? m.sequence : (d != nullptr ? d->sequence : 0));
            r.u16(po + cfg::kPdState, d != nullptr ? d->state : 0);
        }
        o += arraySize;
    }
    for (const LogicalDrive& ld : c.lds) {
        r.raw(o, ldRecord(c, ld).data(), cfg::kLdRecord);
        o += cfg::kLdRecord;
    }
    for (const Spare& s : c.spares) {
        const Drive* d = findDrive(c, s.deviceId);
        r.u16(o + cfg::kSpDevId, s.deviceId);
        r.u16(o + cfg::kSpSeq, s.sequence != 0 ? s.sequence : (d != nullptr ? d->sequence : 0));
        r.u8(o + cfg::kSpType, s.type);
        const size_t refs = std::min<size_t>(s.arrays.size(), 16);
        r.u8(o + cfg::kSpRefCount, refs);
        for (size_t k = 0; k < refs; ++k)
            r.u16(o + cfg::kSpRefs + 2 * k, arrayIndex(c, s.arrays[k]));
        o += cfg::kSpareRecord;
    }
    return r;
}

namespace {

void readConfig(DcmdContext& ctx) { ctx.reply(configRecord(ctx.sim(), ctx.ctrl())); }

// ---- changes

void deleteLd(DcmdContext& ctx)
{
    Controller& c = ctx.ctrl();
    const uint8_t target = ctx.mbox8(0);
    const uint16_t seq = ctx.mbox16(2);
    auto it = std::find_if(c.lds.begin(), c.lds.end(), [&](const LogicalDrive& ld) { return ld.targetId == target; });
    if (it == c.lds.end()) {
        ctx.fail(kStatusDeviceNotFound);
        return;
    }
    if (it->sequence != seq || ctx.mbox8(5) != 1) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    c.lds.erase(it);
    // Arrays that no virtual drive uses any more are released with their drives.
    for (auto a = c.arrays.begin(); a != c.arrays.end();) {
        if (arrayInUse(c, a->ref)) {
            ++a;
            continue;
        }
        for (const ArrayMember& m : a->members)
            if (Drive* d = findDrive(c, m.deviceId); d != nullptr && d->state == kStateOnline) {
                d->state = kStateUGood;
                d->fields.erase("epd"); // its own volume is gone
            }
        for (auto s = c.spares.begin(); s != c.spares.end();) {
            s->arrays.erase(std::remove(s->arrays.begin(), s->arrays.end(), a->ref), s->arrays.end());
            if ((s->type & 0x01) != 0 && s->arrays.empty()) {
                if (Drive* d = findDrive(c, s->deviceId); d != nullptr && d->state == kStateHotSpare)
                    d->state = kStateUGood;
                s = c.spares.erase(s);
            } else {
                ++s;
            }
        }
        a = c.arrays.erase(a);
    }
    ctx.changed();
}

void setArraySize(DcmdContext& ctx)
{
    const auto& in = ctx.input();
    if (in.size() < cfg::kLegacyArray) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    // The reference the firmware hands out is the array's record index.
    const uint16_t ref = static_cast<uint16_t>(readLe(in.data(), in.size(), cfg::kArrRef, 2));
    Controller& c = ctx.ctrl();
    if (c.lds.empty() || ref >= c.arrays.size()) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    c.arrays[ref].blocksPerDrive = readLe(in.data(), in.size(), cfg::kArrBlocks, 8);
    ctx.changed();
}

// 0x04030000: the whole configuration goes; its drives become unconfigured
// good with new sequence numbers. Cached Lumatier data that would be lost
// refuses the clear unless mailbox byte 0 (force) is 1.
void clearConfig(DcmdContext& ctx)
{
    Controller& c = ctx.ctrl();
    if (descriptionNumber(c.fields, "lumatierCachedData", 0) != 0 && ctx.mbox8(0) != 1) {
        ctx.fail(kStatusCachedDataPresent);
        return;
    }
    for (Drive& d : c.drives) {
        if (d.state == kStateOnline || d.state == kStateHotSpare || inConfiguredArray(c, d.deviceId) ||
            findSpare(c, d.deviceId) != nullptr) {
            d.state = kStateUGood;
            ++d.sequence;
        }
    }
    c.lds.clear();
    c.arrays.clear();
    c.spares.clear();
    c.fields.erase("lumatierCachedData");
    ctx.changed();
}

// 0x020D0200. While the description says a power change runs
// ("powerChangeRequests": how many requests it still refuses), the request
// is answered with "powerChangeStatus" (0x55 by default, or 0x56).
void spinUp(DcmdContext& ctx)
{
    const auto& in = ctx.input();
    Controller& c = ctx.ctrl();
    if (const uint64_t busy = descriptionNumber(c.fields, "powerChangeRequests", 0); busy != 0) {
        c.fields["powerChangeRequests"] = busy - 1;
        ctx.changed();
        ctx.fail(static_cast<uint8_t>(descriptionNumber(c.fields, "powerChangeStatus", 0x55)));
        return;
    }
    const uint32_t count = static_cast<uint32_t>(readLe(in.data(), in.size(), 4, 4));
    if (in.size() < 10 + 2 * size_t(count)) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    uint32_t spun = 0;
    for (uint32_t i = 0; i < count; ++i) {
        Drive* d = findDrive(ctx.ctrl(), static_cast<uint16_t>(readLe(in.data(), in.size(), 10 + 2 * i, 2)));
        if (d != nullptr) {
            if (d->powerState != 0)
                ctx.changed();
            d->powerState = 0;
            ++spun;
        }
    }
    std::vector<uint8_t> out = in;
    for (int i = 0; i < 4; ++i)
        out[4 + i] = static_cast<uint8_t>(spun >> (8 * i));
    ctx.reply(out);
}

// ---- enclosures

uint16_t drivesIn(const Controller& c, uint16_t encl)
{
    return static_cast<uint16_t>(std::count_if(c.drives.begin(), c.drives.end(),
                                               [&](const Drive& d) { return d.enclosureId == encl; }));
}

// Power supplies, fans, temperature sensors, alarms and SIMs, one byte each.
void putSesCounts(Record& r, size_t off, const SesCounts& n)
{
    r.u8(off, n.powerSupplies);
    r.u8(off + 1, n.fans);
    r.u8(off + 2, n.tempSensors);
    r.u8(off + 3, n.alarms);
    r.u8(off + 4, n.sims);
}

void getEnclList(DcmdContext& ctx)
{
    const Controller& c = ctx.ctrl();
    if (ctx.mbox8(0) == 1) {
        // Extended list: every entry carries its own length.
        const size_t n = c.enclosures.size();
        Record r(encl::kExtEntries + encl::kExtEntry * n);
        r.u32(0, r.size() - 8);
        r.u32(encl::kExtCount, n);
        for (size_t i = 0; i < n; ++i) {
            const Enclosure& e = c.enclosures[i];
            const size_t o = encl::kExtEntries + encl::kExtEntry * i;
            r.u32(o + encl::kExtLen, encl::kExtEntry);
            r.u16(o + encl::kExtDevId, e.deviceId);
            r.u16(o + encl::kExtSlots, e.slots);
            r.u8(o + encl::kExtFault, descriptionNumber(e.fields, "fault", 0));
            r.u8(o + encl::kExtType, descriptionNumber(e.fields, "type", 0));
            r.u8(o + encl::kExtPosition, e.position);
            r.u8(o + encl::kExtSubtype, descriptionNumber(e.fields, "subtype", 0));
            r.u8(o + encl::kExtConnector, descriptionNumber(e.fields, "connector", 0));
            r.u8(o + 17, descriptionNumber(e.fields, "type", 0));
            r.u8(o + 21, descriptionNumber(e.fields, "subtype", 0));
            r.u16(o + encl::kExtDrives, drivesIn(c, e.deviceId));
            putSesCounts(r, o + 11, sesCounts(e));
        }
        ctx.reply(r);
        return;
    }
    Record r(encl::kLegacySize);
    const size_t n = std::min<size_t>(c.enclosures.size(), 32);
    r.u32(0, n);
    for (size_t i = 0; i < n; ++i) {
        const Enclosure& e = c.enclosures[i];
        const size_t o = encl::kLegacyEntries + encl::kLegacyEntry * i;
        r.u16(o + encl::kDevId, e.deviceId);
        r.u8(o + encl::kSlots, e.slots);
        r.u8(o + encl::kFault, descriptionNumber(e.fields, "fault", 0));
        r.u8(o + encl::kType, descriptionNumber(e.fields, "type", 0));
        r.u8(o + encl::kPosition, e.position);
        r.u8(o + encl::kConnector, descriptionNumber(e.fields, "connector", 0));
        r.u8(o + 10, descriptionNumber(e.fields, "type", 0));
        r.u8(o + encl::kDrives, drivesIn(c, e.deviceId));
        putSesCounts(r, o + 4, sesCounts(e));
    }
    ctx.reply(r);
}

} // namespace

void checkRecordFields(const Drive& d)
{
    Record r(pdinfo::kSize);
    applyFields(r, kDriveInfoFields, sizeof kDriveInfoFields / sizeof kDriveInfoFields[0], d.fields);
    applyDriveDisplayFields(r, d);
    driveSmartInfo(d);
}

void checkRecordFields(const LogicalDrive& ld)
{
    Record r(cfg::kLdRecord);
    applyFields(r, kLdRecordFields, sizeof kLdRecordFields / sizeof kLdRecordFields[0], ld.fields);
}

void registerRaidHandlers(DcmdRegistry& registry)
{
    registry.add(0x02010000, getPdList);
    registry.add(0x02010100, getSystemPdList);
    registry.add(0x02020000, getPdInfo);
    registry.add(0x02020100, getPdSmartInfo);
    registry.add(0x02020300, getPdSmartCarrier);
    registry.add(0x020A0000, getPdAllowedOps);
    registry.add(0x02060000, getPdProgress);
    registry.add(0x01150301, getPdKeyId);
    registry.add(0x020D0200, spinUp);
    registry.add(0x03010000, getLdList);
    registry.add(0x03020000, getLdInfo);
    registry.add(0x03030000, getLdProperties);
    registry.add(0x03040000, setLdProperties);
    registry.add(0x03100200, getSscdTargetIds);
    registry.add(0x03090000, deleteLd);
    registry.add(0x04010000, readConfig);
    registry.add(0x04030000, clearConfig);
    registry.add(0x04060000, setArraySize);
    registry.add(0x09010000, getEnclList);
}

bool memberOfArray(const Controller& c, uint16_t id)
{
    for (const DriveArray& a : c.arrays)
        for (const ArrayMember& m : a.members)
            if (m.deviceId == id)
                return true;
    return false;
}

} // namespace quovarn::sim

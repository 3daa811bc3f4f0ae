// Firmware log page 0 entries as event records: IT's 14 firmware codes
// (controller start, flash, NVRAM, drive events and certificates), IR3's
// 52 (controller start, flash, NVRAM and the integrated-RAID events of
// volumes and drives).

#include <cstdio>
#include <cstring>
#include <memory>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/devices/HxStates.h"
#include "hadrix/events/HxDescStr.h"
#include "hadrix/events/HxEventTime.h"
#include "hadrix/events/HxMapEvt.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr const char* kName = "MapFirmwareLog";
// The longest text a firmware string argument takes from the log.
constexpr std::size_t HX_FW_STRING_BYTES = 20;

// Reads a little-endian number byte by byte, so neither the alignment of p nor the host's byte
// order matters. The highest byte goes in first: bytes 34 12 give 0x12, then 0x1234. Width may be
// at most 8.
std::uint64_t le(const std::uint8_t* p, std::size_t width)
{
    std::uint64_t v = 0;
    // The test comes before the decrement, so the unsigned index ends cleanly after 0 and a width
    // of 0 returns 0.
    for (std::size_t i = width; i-- > 0;)
        v = v << 8 | p[i];
    return v;
}

// One entry being mapped: its bytes, the record, and the description
// buffer the formatting writes into.
struct FwEntry {
    std::uint32_t ctrlId;
    const std::uint8_t* log; // the 48-byte entry
    KR_EVT_DETAIL* record;
    char text[HX_EVENT_DESC_BUF_SIZE];

    // Offsets for these four readers count from the start of the entry, and offset plus width must
    // stay within its 48 bytes; byte(47) is the last one.
    std::uint8_t byte(std::size_t at) const { return log[at]; }
    std::uint16_t word(std::size_t at) const { return static_cast<std::uint16_t>(le(log + at, 2)); }
    std::uint32_t dword(std::size_t at) const { return static_cast<std::uint32_t>(le(log + at, 4)); }
    std::uint64_t qword(std::size_t at) const { return le(log + at, 8); }
};

// Null for a code without a row. The callers then skip the formatting and leave the description
// text empty, but the event keeps its code.
const char* rowText(std::uint32_t code)
{
    const HX_EVENT_DESC* row = GetEventDesc(code);
    return row != nullptr ? row->text : nullptr;
}

// The row text as the whole description.
void plainText(FwEntry& e, std::uint32_t code)
{
    const char* t = rowText(code);
    // The row is printed as data, so a percent sign in it comes out unchanged.
    if (t != nullptr)
        std::snprintf(e.text, sizeof e.text, "%s", t);
}

// Code 1: the four PCI identifiers, in the order of the log, shown as the
// words at 30, 28, 34 and 32.
void pciIds(FwEntry& e)
{
    // The eight bytes are copied as they stand, which keeps the record in log order; only the text
    // uses the swapped order.
    std::memcpy(e.record->args.raw, e.log + 28, 8);
    const char* t = rowText(0);
    // Here the row itself is the format and must take exactly these four integers.
    if (t != nullptr)
        std::snprintf(e.text, sizeof e.text, t, e.word(30), e.word(28), e.word(34), e.word(32));
}

// A string argument shown through the row's template; the firmware's
// bytes are never a format.
void stringArg(FwEntry& e, std::uint32_t code, const char* value)
{
    // Cuts the value to 95 characters. The text below is made from this stored copy, so record and
    // description show the same string.
    std::snprintf(e.record->args.str.str, sizeof e.record->args.str.str, "%s", value);
    const char* t = rowText(code);
    if (t != nullptr)
        std::snprintf(e.text, sizeof e.text, t, e.record->args.str.str);
}

void flashImage(FwEntry& e)
{
    // One byte longer than the log field and cleared, so a name that uses all 20 bytes still ends
    // in a NUL.
    char name[HX_FW_STRING_BYTES + 1] = {};
    std::memcpy(name, e.log + 28, HX_FW_STRING_BYTES);
    stringArg(e, 21, name);
}

[[maybe_unused]] void certificateSlot(FwEntry& e, std::uint32_t code)
{
    char slot[64];
    // Both numbers are shown in hexadecimal: bytes 0x0A and 0x01 give "Slot a Group 1".
    std::snprintf(slot, sizeof slot, "Slot %x Group %x", e.byte(28), e.byte(29));
    stringArg(e, code, slot);
}

// Formats the text by the row's argument type, so the list must hold the values in the order that
// type expects. Callers fill the record first and pass the stored values on.
void describe(FwEntry& e, std::uint32_t code, std::initializer_list<HxDescArg> args)
{
    const HX_EVENT_DESC* row = GetEventDesc(code);
    if (row != nullptr)
        GenerateDescStr(e.text, sizeof e.text, row->argType, row->text, args);
}

#if defined(QUOVARN_HX_IT)

// IT: the code of the record, or -1 for a firmware code it does not map.
std::int32_t mapEntry(FwEntry& e, std::uint32_t fwCode)
{
    switch (fwCode) {
    case 1: pciIds(e); return 0;
    case 2: plainText(e, 20); return 20;
    case 3: flashImage(e); return 21;
    case 4: plainText(e, 22); return 22;
    case 30: plainText(e, 222); return 222;
    case 27:
    case 93:
    case 94: {
        const std::uint32_t code = fwCode == 27 ? 189 : fwCode == 93 ? 299 : 300;
        // Has to run before describe, which reads the drive word back out of the record.
        FillDeviceAddress(e.ctrlId, e.log + 28, e.record);
        describe(e, code, {e.record->args.pd.pd});
        return static_cast<std::int32_t>(code);
    }
    case 96: certificateSlot(e, 626); return 626;
    case 97: plainText(e, 627); return 627;
    case 98: certificateSlot(e, 624); return 624;
    case 99: plainText(e, 625); return 625;
    case 100: certificateSlot(e, 622); return 622;
    case 101: certificateSlot(e, 623); return 623;
    // Row 0 is a valid result, so an unmapped code needs a negative one; the caller then drops the
    // entry without storing it.
    default: return -1;
    }
}

#else

// IR3's snapshot of the cache at the start of a call (codes 43 and 44).
struct FwContext {
    // Taken once before the first entry, so that drivePath searches the drives as they were before
    // the rebuilds that entries of the same call ask for. Stays null without a controller or
    // without memory.
    std::unique_ptr<CHXIRPDInfo> snapshot;
};

// Turns the 16-bit device handle at the offset into a volume's target id; a handle that cannot be
// mapped gives 0. The last argument is 1 here, while drivePath passes 0 for a drive.
std::uint16_t ldOf(const FwEntry& e, std::size_t at)
{
    std::uint32_t bus = 0;
    std::uint32_t target = 0;
    if (MapDevHandleToBusTarget(e.ctrlId, &bus, &target, e.word(at), 1) != HX_SUCCESS)
        return 0;
    return static_cast<std::uint16_t>(target);
}

KR_EVT_ARGS_PD driveOf(const FwEntry& e, std::size_t at) { return DeviceAddressOfLog(e.ctrlId, e.log + at); }

// Keeps the log's enclosure index only if the controller's cache lists that enclosure: 3 stays 3
// when it is cached and becomes 0 when it is not, or when the controller is unknown.
std::uint8_t cachedEnclIndex(std::uint32_t ctrlId, std::uint8_t enclIndex)
{
    const CHXCtrl* ctrl = GetCtrl(ctrlId);
    return ctrl != nullptr && GetEnclByEnclIndex(&ctrl->m_pdCache, enclIndex) ? enclIndex : 0;
}

std::uint16_t deviceIdOfTarget(std::uint32_t ctrlId, std::uint16_t target)
{
    return static_cast<std::uint16_t>(GetDeviceIdByTargetId(ctrlId, target));
}

void ldOnly(FwEntry& e, std::uint32_t code, std::size_t at)
{
    e.record->args.ld.ldTargetId = ldOf(e, at);
    describe(e, code, {HxDescLdWord(e.record->args.ld.ldTargetId)});
}

void driveOnly(FwEntry& e, std::uint32_t code)
{
    e.record->args.pd.pd = driveOf(e, 28);
    describe(e, code, {e.record->args.pd.pd});
}

// Finds which of a drive's two paths the event is about. The handle is mapped to a target and
// looked up in the snapshot; the event is recorded even without a match, with device id, path
// index and SAS address left at 0.
std::int32_t drivePath(FwEntry& e, std::uint32_t code, const FwContext& ctx)
{
    std::uint32_t bus = 0;
    std::uint32_t target = 0;
    KR_EVT_ARGS_PD_PATHINFO& path = e.record->args.pdPath;
    std::uint16_t deviceId = 0;
    if (MapDevHandleToBusTarget(e.ctrlId, &bus, &target, e.word(28), 0) == HX_SUCCESS && ctx.snapshot) {
        const CHXIRPDInfo& s = *ctx.snapshot;
        // Limits the walk to the size of the array, whatever count the snapshot carries.
        const std::uint32_t n = s.m_count < HX_MAX_PD_CACHE ? s.m_count : HX_MAX_PD_CACHE;
        for (std::uint32_t i = 0; i < n; ++i) {
            const HX_PD_CACHE_ENTRY& x = s.m_pdInfo[i];
            if (!IsValidPd(x))
                continue;
            // A drive's device handle and target id are the same number, so devHandle can be
            // compared with the target. With target 12, an entry with devHandle 9 and
            // partnerTargetId 12 matches on its second path and yields sasAddr[1].
            if (x.devHandle == target || x.partnerTargetId == target) {
                const std::uint32_t pathIndex = x.devHandle == target ? 0u : 1u;
                deviceId = x.deviceId;
                path.pathIndex = pathIndex;
                path.sasAddr = x.sasAddr[pathIndex];
                break;
            }
        }
    }
    // Enclosure and slot come from the log entry, so they are present even when no cached drive
    // matched.
    path.pd = MakeKrPdAddress(deviceId, cachedEnclIndex(e.ctrlId, e.byte(30)), e.byte(31));
    describe(e, code, {path.pd, path.pathIndex, path.sasAddr});
    // The rebuild comes last, after the record and its text are complete.
    RebuildNow(e.ctrlId, kName);
    return static_cast<std::int32_t>(code);
}

std::int32_t mapEntry(FwEntry& e, std::uint32_t fwCode, std::uint32_t seqNum, const FwContext& ctx)
{
    switch (fwCode) {
    case 1:
        pciIds(e);
        // A controller start passes its own sequence number on here and asks for no rebuild
        // itself.
        SetLastRebuildSeqNum(e.ctrlId, seqNum, true);
        return 0;
    case 2: plainText(e, 20); return 20;
    case 3: flashImage(e); return 21;
    case 4: plainText(e, 22); return 22;
    case 30: plainText(e, 222); return 222;
    case 5: {
        KR_EVT_ARGS_LD_LBA_PD_LBA_S& a = e.record->args.ldPdLba;
        a.ldLba = e.qword(28);
        a.ldTargetId = ldOf(e, 44);
        const CHXCtrl* ctrl = GetCtrl(e.ctrlId);
        // The entry names the drive by enclosure and slot only, so the device id has to come from
        // the cache. An unknown controller or an empty slot gives no drive, and the id becomes 0.
        const HXPdEntry pd = ctrl != nullptr ? GetPdInfoByEnclIndexAndSlot(&ctrl->m_pdCache, e.byte(46), e.byte(47))
                                             : std::nullopt;
        a.pd = MakeKrPdAddress(pd ? pd->deviceId : 0, e.byte(46), e.byte(47));
        // The entry supplies one block address, which belongs to the volume; the drive's stays 0.
        a.pdLba = 0;
        describe(e, 47, {HxDescLdWord(a.ldTargetId), a.pd, a.ldLba, a.pdLba});
        return 47;
    }
    case 7: {
        KR_EVT_ARGS_PD_LBA_LD_S& a = e.record->args.pdLbaLd;
        a.lba = e.qword(28);
        // Bytes 36 to 39 look like a drive word, but the first half is a target id and must be
        // changed into a device id before packing.
        a.pd = MakeKrPdAddress(deviceIdOfTarget(e.ctrlId, e.word(36)), e.byte(38), e.byte(39));
        a.ldTargetId = ldOf(e, 40);
        describe(e, 50, {a.pd, a.lba, HxDescLdWord(a.ldTargetId)});
        return 50;
    }
    case 8: ldOnly(e, 68, 28); return 68;
    case 9: ldOnly(e, 70, 28); return 70;
    case 10: ldOnly(e, 72, 28); return 72;
    case 11: {
        KR_EVT_ARGS_LD_PROP_S& a = e.record->args.ldProp;
        a.ldTargetId = ldOf(e, 28);
        // The old and new value of one property are neighbouring bytes in the log and go to the
        // same position in the two blocks.
        a.prev.bytes[22] = e.byte(32);
        a.next.bytes[22] = e.byte(33);
        describe(e, 73, {HxDescLdWord(a.ldTargetId), a.prev, a.next});
        return 73;
    }
    case 12: {
        KR_EVT_ARGS_LD_STATE_S& a = e.record->args.ldState;
        a.ldTargetId = ldOf(e, 28);
        // A state the map does not know keeps the firmware's own number.
        std::uint8_t prev = e.byte(32);
        std::uint8_t next = e.byte(36);
        MapVolumeStateToLdState(e.byte(32), prev);
        MapVolumeStateToLdState(e.byte(36), next);
        a.prevState = prev;
        a.newState = next;
        describe(e, 81, {HxDescLdWord(a.ldTargetId), a.prevState, a.newState});
        return 81;
    }
    case 13: driveOnly(e, 92); return 92;
    case 14: driveOnly(e, 96); return 96;
    case 15: driveOnly(e, 100); return 100;
    case 17: driveOnly(e, 102); return 102;
    case 19: driveOnly(e, 105); return 105;
    case 24: driveOnly(e, 137); return 137;
    case 27: driveOnly(e, 189); return 189;
    case 28: driveOnly(e, 196); return 196;
    case 32: driveOnly(e, 193); return 193;
    case 33: driveOnly(e, 245); return 245;
    case 59: driveOnly(e, 236); return 236;
    case 93: driveOnly(e, 299); return 299;
    case 94: driveOnly(e, 300); return 300;
    case 36:
    case 37: {
        const std::uint32_t code = fwCode == 36 ? 91 : 112;
        // The drive is looked up and described before the rebuild is requested; code 21 below does
        // it the other way round.
        driveOnly(e, code);
        RebuildOncePerEvent(e.ctrlId, seqNum, true, kName);
        return static_cast<std::int32_t>(code);
    }
    case 21: {
        // Comes before the lookup, so the drive address is resolved after the rebuild request. It
        // also runs for the state change that is skipped below.
        RebuildOncePerEvent(e.ctrlId, seqNum, true, kName);
        KR_EVT_ARGS_PD_STATE_S& a = e.record->args.pdState;
        a.pd = driveOf(e, 28);
        if (e.dword(36) == 1) {
            HXDebugLog(HX_DBG_DETAIL,
                       "IOPI_LOG_CODE_PD_STATE_CHANGE: Pd state change from FAILED to MISSING, skipping this event "
                       "seqNum %d since we cannot map MISSING state",
                       static_cast<int>(seqNum));
            // The negative result keeps the entry out of the output, although the drive has
            // already been written into the record.
            return -1;
        }
        // Starting at 0, not at the firmware's number as code 12 does, means that a state the map
        // leaves unset is recorded as 0.
        std::uint8_t prev = 0;
        std::uint8_t next = 0;
        // A drive's state is derived from two log bytes, 32 and 33 for the old one, 36 and 37 for
        // the new one; a volume's takes one byte each.
        MapPhysDiskStateToPdState(e.byte(32), e.byte(33), prev);
        MapPhysDiskStateToPdState(e.byte(36), e.byte(37), next);
        a.prevState = prev;
        a.newState = next;
        describe(e, 114, {a.pd, a.prevState, a.newState});
        return 114;
    }
    case 22:
    case 23: {
        const std::uint32_t code = fwCode == 22 ? 135 : 136;
        KR_EVT_ARGS_PD_SPARE_S& a = e.record->args.pdSpare;
        a.pd = driveOf(e, 28);
        a.spareFlags = static_cast<std::uint8_t>(a.spareFlags & ~0x01u); // a global spare
        describe(e, code, {a.pd});
        RebuildNow(e.ctrlId, kName);
        return static_cast<std::int32_t>(code);
    }
    case 25:
        RebuildOncePerEvent(e.ctrlId, seqNum, true, kName);
        ldOnly(e, 138, 28);
        return 138;
    case 26:
        // The volume is resolved before the rebuild request here, whereas code 25 resolves it
        // afterwards; swapping the lines could change which target id the handle maps to.
        ldOnly(e, 139, 28);
        RebuildOncePerEvent(e.ctrlId, seqNum, true, kName);
        return 139;
    case 31: {
        // The drive keeps its own word; the two LBAs follow it.
        KR_EVT_ARGS_PD_LBA_LBA_S& a = e.record->args.pdLbaLba;
        // The two 8-byte addresses fill 28 to 43, so the drive follows at 44.
        a.pd = driveOf(e, 44);
        a.lba[0] = e.qword(28);
        a.lba[1] = e.qword(36);
        describe(e, 226, {a.pd, a.lba[0], a.lba[1]});
        return 226;
    }
    case 34: {
        KR_EVT_ARGS_CDB_SENSE_S& a = e.record->args.cdbSense;
        a.pd = driveOf(e, 28);
        // Both lengths give the full arrays, though the log supplies only the opcode and three
        // sense values; the rest reads as zero.
        a.cdbLength = 16;
        a.senseLength = 64;
        a.cdb[0] = e.byte(32);
        // Builds fixed-format SCSI sense data, in which byte 2 holds the sense key and bytes 12
        // and 13 the additional code and its qualifier. Log bytes 03 11 00 from 33 on give key 3,
        // code 0x11, qualifier 0.
        a.sense[0] = 0x70;
        // The upper four bits of this sense byte are flags, not part of the key, so they are
        // masked off.
        a.sense[2] = static_cast<std::uint8_t>(e.byte(33) & 0x0F);
        a.sense[12] = e.byte(34);
        a.sense[13] = e.byte(35);
        describe(e, 113, {a.pd, a});
        return 113;
    }
    case 35: {
        KR_EVT_ARGS_PD_LBA_S& a = e.record->args.pdLba;
        a.lba = e.qword(28);
        a.pd = driveOf(e, 44);
        describe(e, 197, {a.pd, a.lba});
        return 197;
    }
    case 39: {
        KR_EVT_ARGS_PD_LBA_S& a = e.record->args.pdLba;
        a.lba = e.qword(28);
        // Like code 7, this maps a target id, but the enclosure index is kept only if the cache
        // knows it.
        a.pd = MakeKrPdAddress(deviceIdOfTarget(e.ctrlId, e.word(36)), cachedEnclIndex(e.ctrlId, e.byte(38)),
                               e.byte(39));
        describe(e, 109, {a.pd, a.lba});
        return 109;
    }
    case 41:
    case 42: {
        const std::uint32_t code = fwCode == 41 ? 219 : 220;
        plainText(e, code);
        RebuildNow(e.ctrlId, kName);
        return static_cast<std::int32_t>(code);
    }
    case 43: return drivePath(e, 289, ctx);
    case 44: return drivePath(e, 288, ctx);
    // This group carries the volume handle at 36 and the next one at 28. Some firmware codes share
    // a row: 49 and 52 give 66, 50 and 53 give 58.
    case 47: ldOnly(e, 53, 36); return 53;
    case 49: ldOnly(e, 66, 36); return 66;
    case 52: ldOnly(e, 66, 36); return 66;
    case 55: ldOnly(e, 56, 36); return 56;
    case 57: ldOnly(e, 61, 36); return 61;
    case 48: ldOnly(e, 48, 28); return 48;
    case 50: ldOnly(e, 58, 28); return 58;
    case 53: ldOnly(e, 58, 28); return 58;
    case 61: ldOnly(e, 80, 28); return 80;
    case 62: ldOnly(e, 74, 28); return 74;
    case 51:
    case 54: {
        KR_EVT_ARGS_PD_LBA_LD_S& a = e.record->args.pdLbaLd;
        a.lba = e.qword(28);
        a.ldTargetId = ldOf(e, 36);
        // These two events name no drive, so the whole word is set to unknown; 0 would read as
        // device 0 in slot 0.
        a.pd = KR_PD_ADDRESS_UNKNOWN;
        describe(e, 60, {a.pd, a.lba, HxDescLdWord(a.ldTargetId)});
        return 60;
    }
    default: return -1;
    }
}

#endif

} // namespace

// Maps the entries one at a time: get a record from the sink, let mapEntry fill arguments and
// text, then store it under the returned code. IR3 first takes the cache snapshot that the path
// events need.
void MapFirmwareLog(CMapEvt* map, KR_EVT_DETAIL* out)
{
#if !defined(QUOVARN_HX_IT)
    FwContext ctx;
    if (const CHXCtrl* ctrl = map != nullptr ? GetCtrl(map->ctrlId) : nullptr) {
        // Without memory the pointer is null and mapping goes on; only the path details of codes
        // 43 and 44 are lost.
        ctx.snapshot.reset(new (std::nothrow) CHXIRPDInfo);
        if (ctx.snapshot)
            ctx.snapshot->InitFromCache(ctrl->m_pdCache);
    }
#endif
    RunMapLoop(map, out, false, kName, [&](const std::uint8_t* log, HXEventSink& sink, std::uint32_t i) {
        const std::uint32_t seqNum = static_cast<std::uint32_t>(le(log + 12, 2));
        // Number and time are handed over when the record is requested, so mapEntry only has to
        // add arguments and text. A null answer means this entry is passed over.
        KR_EVT_DETAIL* record = sink.fresh(seqNum, ConvertLogTimeStamp(le(log, 8)));
        if (record == nullptr)
            return;
        const std::uint32_t fwCode = static_cast<std::uint32_t>(le(log + 20, 4));
        HXDebugLog(HX_DBG_DETAIL, "%s: Inside for i = %d, j = %d, k = %d, pQ->m_count = %d, count = %d, "
                   "pMapEvt->numEntries %d", kName, static_cast<int>(i), 0, static_cast<int>(sink.written()),
                   static_cast<int>(map->pQ->m_count), 0, static_cast<int>(map->numEntries));
        HXDebugLog(HX_DBG_DETAIL, "%s: Before switch pLogDetail->EventCode = %d", kName, static_cast<int>(fwCode));
        // The empty braces clear the text, so an event without a description row is stored with an
        // empty string.
        FwEntry e{map->ctrlId, log, record, {}};
#if defined(QUOVARN_HX_IT)
        const std::int32_t code = mapEntry(e, fwCode);
#else
        const std::int32_t code = mapEntry(e, fwCode, seqNum, ctx);
#endif
        if (code < 0) {
            HXDebugLog(HX_DBG_DETAIL, "%s: MapFirmwareLog : Event not mapped; pLogDetail->EventCode = 0x%x", kName,
                       fwCode);
            return;
        }
        HXDebugLog(HX_DBG_DETAIL, "%s: After switch str = %s", kName, e.text);
        HXDebugLog(HX_DBG_DETAIL, "%s: Inside pEvtDesc", kName);
        // Runs last because it takes the finished text and the code. The description is logged
        // only if the record was accepted.
        if (sink.store(record, static_cast<std::uint32_t>(code), e.text))
            HXDebugLog(HX_DBG_DETAIL, "%s: pEvtTmp->description %s, k %d", kName, record->description,
                       static_cast<int>(sink.written()));
    });
}

} // namespace quovarn::hadrix::HX_FLAVOUR

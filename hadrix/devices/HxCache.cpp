// The device cache's empty values, its reader side and every lookup.

#include "hadrix/devices/HxCache.h"

#include <algorithm>
#include <cstring>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/os/HxOs.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

// Looks devices up in a controller's cache while keeping rebuilds and readers apart. A lookup
// takes read access for its scope, walks the slots below the clamped count, and returns a copy
// before the access is released. The access state and the wait point are shared by all controllers
// of the flavour, so a rebuild of one cache holds off waiting lookups on the others too. Whoever
// changes that state does so first and calls NotifyCacheChange afterwards. The controller-level
// lookups turn a ctrlId into a cache and then use the same searches.
constexpr std::uint32_t kReadWaitMs = 1000;

// The clamp keeps every scan inside the array whatever m_count says: a count of 300 gives 256.
// Callers read it under read access, since a rebuild sets it to 0.
std::uint32_t currentCount(const CHXPDCache* c) { return std::min<std::uint32_t>(c->m_count, HX_MAX_PD_CACHE); }
std::uint32_t removedCount(const CHXPDCache* c)
{
    return std::min<std::uint32_t>(c->m_pdRmvdCount, HX_MAX_PD_CACHE);
}

// The first valid current entry the predicate accepts, copied under read access.
template <class Pred>
HXPdEntry findValid(const CHXPDCache* cache, bool noWait, Pred pred)
{
    // Taken before the count is read and released only after the return value has been built, so
    // the copy cannot mix two states of a slot.
    HXReadAccess access(noWait);
    const std::uint32_t n = currentCount(cache);
    for (std::uint32_t i = 0; i < n; ++i) {
        const HX_PD_CACHE_ENTRY& e = cache->m_pdInfo[i];
        if (IsValidPd(e) && pred(e))
            return e;
    }
    return std::nullopt;
}

// Over every slot below m_count, valid or not.
template <class Pred>
HXPdEntry findAny(const CHXPDCache* cache, bool noWait, Pred pred)
{
    // Free slots are tested as well, so a caller that needs a live device has to check IsValidPd
    // on the result.
    HXReadAccess access(noWait);
    const std::uint32_t n = currentCount(cache);
    for (std::uint32_t i = 0; i < n; ++i)
        if (pred(cache->m_pdInfo[i]))
            return cache->m_pdInfo[i];
    return std::nullopt;
}

template <class Pred>
HXPdEntry findRemoved(const CHXPDCache* cache, Pred pred)
{
    // There is no noWait choice here: a search of the removed list waits for a running rebuild to
    // end.
    HXReadAccess access;
    const std::uint32_t n = removedCount(cache);
    for (std::uint32_t i = 0; i < n; ++i)
        if (pred(cache->m_removed_pdInfo[i]))
            return cache->m_removed_pdInfo[i];
    return std::nullopt;
}

// The first slot below n whose deviceId is the given one (n when none);
// no table the library makes holds a number twice.
// A rebuild numbers every device by its slot, so the slot of that number
// is the one in a rebuilt table and a walk from slot to slot costs one
// step each; the search from the first slot serves any other table.
std::uint32_t slotOfDeviceId(const CHXPDCache* cache, std::uint16_t deviceId, std::uint32_t n)
{
    // The bound comes first because deviceId may be 0xFFFF, which would index far past the 256
    // slots. No access is taken here, so the caller must hold it.
    if (deviceId < n && cache->m_pdInfo[deviceId].deviceId == deviceId)
        return deviceId;
    std::uint32_t i = 0;
    while (i < n && cache->m_pdInfo[i].deviceId != deviceId)
        ++i;
    return i;
}

// The pointer leads into the controller itself and no read access is held on return; the lookup it
// is passed to takes its own. f is the caller's name, for the log line.
const CHXPDCache* cacheOf(std::uint32_t ctrlId, const char* f)
{
    const CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: Invalid ctrlId: 0x%x", f, ctrlId);
        return nullptr;
    }
    return &ctrl->m_pdCache;
}

} // namespace

HX_PD_CACHE_ENTRY EmptyPdEntry()
{
    HX_PD_CACHE_ENTRY e;
    // Leaves targetId and volumeTargetId at 0, a value a real device may have, so a free slot is
    // told by devHandle alone.
    std::memset(&e, 0, sizeof e);
    e.deviceId = HX_NO_HANDLE;
    e.devHandle = HX_NO_HANDLE;
    // The lambda takes auto& so that its body is compiled only where ForIT calls it; the IR3 entry
    // has no altDevHandle and would not compile otherwise.
    ForIT(e, [](auto& x) { x.altDevHandle = HX_NO_HANDLE; });
    return e;
}

CHXPDCache::CHXPDCache() { InitPdCache(this); }

void InitPdCache(CHXPDCache* cache)
{
    cache->m_count = 0;
    cache->m_pdRmvdCount = 0;
    cache->m_devicesLeftOut = 0;
    cache->m_walkFailure = 0;
    const HX_PD_CACHE_ENTRY empty = EmptyPdEntry();
    std::fill(std::begin(cache->m_pdInfo), std::end(cache->m_pdInfo), empty);
    std::fill(std::begin(cache->m_removed_pdInfo), std::end(cache->m_removed_pdInfo), empty);
}

void ResetPdInfoTable(CHXPDCache* cache)
{
    // Read while m_count still tells how many slots were in use; slots above it are left as they
    // are. No access is taken, so the caller must already have kept the readers out.
    const std::uint32_t n = currentCount(cache);
    for (std::uint32_t i = 0; i < n; ++i) {
        HX_PD_CACHE_ENTRY& e = cache->m_pdInfo[i];
        e.devHandle = HX_NO_HANDLE;
        e.targetId = HX_NO_HANDLE;
        e.volumeTargetId = HX_NO_HANDLE;
        e.enclDeviceId = HX_NO_HANDLE;
        e.partnerTargetId = HX_NO_HANDLE;
        e.partnerEnclDeviceId = HX_NO_HANDLE;
        e.physDiskNum = 0xFF;
        e.enclLogicalId = HX_NO_ENCL_LOGICAL_ID;
        e.enclIndex = 0;
        e.partnerEnclIndex = 0;
        e.sasAddrCount = 0;
        e.sasAddr[0] = 0;
        e.sasAddr[1] = 0;
        if constexpr (kIsIT) {
            e.deviceId = HX_NO_HANDLE;
            e.sepDevHandle = HX_NO_HANDLE;
            e.slotNumber = 0xFF;
            e.scsiDevType = HX_SCSI_TYPE_UNKNOWN;
            e.enclType = 0;
        } else {
            // IR3 keeps deviceId, sepDevHandle, bus, slotNumber,
            // scsiDevType, physDiskState, enclType and sgpioEnclHandle.
            e.sepBus = 0xFF;
            e.sepId = 0xFF;
        }
        ForIT(e, [](auto& x) {
            x.altDevHandle = HX_NO_HANDLE;
            x.sgpioEnclHandle = HX_NO_HANDLE;
            x.zonedSepDevHandle = HX_NO_HANDLE;
            x.zonedEnclIndex = 0;
            x.enclFlags = 0;
            x.enclLevel = 0;
            x.enclLevelKind = 0;
            x.brokenPaths = 0;
            // Capacity, block length and media type keep their old values in the slot; only this
            // mark is cleared.
            x.readCapDone = 0;
            std::memset(x.connectorName, 0, sizeof x.connectorName);
            x.unknownDevice = 0;
        });
        ForIR3(e, [](auto& x) { x.pathMask = 0; });
    }
    // From here on lookups in the current table find nothing until the count is raised again.
    // m_devicesLeftOut and m_walkFailure are not reset here.
    cache->m_count = 0;
}

void ResetIrPdInfo(CHXPDCache* cache, CHXCtrl* ctrl)
{
    // Differs from EmptyPdEntry in that the target ids and the disk number also get their "none"
    // values, so a search for target 0 or disk 0 cannot hit a cleared entry.
    HX_PD_CACHE_ENTRY e;
    std::memset(&e, 0, sizeof e);
    e.deviceId = HX_NO_HANDLE;
    e.devHandle = HX_NO_HANDLE;
    e.targetId = HX_NO_HANDLE;
    e.volumeTargetId = HX_NO_HANDLE;
    e.partnerTargetId = HX_NO_HANDLE;
    e.partnerEnclDeviceId = HX_NO_HANDLE;
    e.physDiskNum = 0xFF;
    ForIT(e, [](auto& x) { x.altDevHandle = HX_NO_HANDLE; });
    cache->m_count = 0;
    cache->m_devicesLeftOut = 0;
    cache->m_walkFailure = 0;
    cache->m_pdRmvdCount = 0;
    std::fill(std::begin(cache->m_pdInfo), std::end(cache->m_pdInfo), e);
    std::fill(std::begin(cache->m_removed_pdInfo), std::end(cache->m_removed_pdInfo), e);
    // Without a controller, as when InitFromCache clears a snapshot, there are no status or
    // firmware tables to clear.
    if (ctrl != nullptr) {
        // No baseline until a status read succeeds.
        for (HXEnclStatusBuffers& b : ctrl->m_enclStatus) {
            b.current.clear();
            b.previous.clear();
        }
        std::memset(ctrl->m_pdFwRev, 0, sizeof ctrl->m_pdFwRev);
        ctrl->m_pdFwRevCount = 0;
    }
}

void CHXPDCache::InitFromCache(const CHXPDCache& source)
{
    // Runs before access is taken, as it touches only this object. The source must be another
    // cache, or its entries would be wiped before the copy.
    ResetIrPdInfo(this);
    HXReadAccess access;
    // The count and the slots are read under one access, so they belong together. The removed list
    // is not copied and stays empty in the snapshot, as do the marks of an incomplete walk.
    m_count = currentCount(&source);
    std::copy(std::begin(source.m_pdInfo), std::end(source.m_pdInfo), std::begin(m_pdInfo));
}

// ---- access ---------------------------------------------------------------

CHXCacheAccess& HXCacheAccess()
{
    // Made at first use, which the language guards against two threads racing, and never deleted,
    // so a thread still running while the process exits can go on using it.
    static CHXCacheAccess* access = new CHXCacheAccess;
    return *access;
}

namespace {

HXWaitPoint& cacheChanged()
{
    static HXWaitPoint* w = new HXWaitPoint;
    return *w;
}
// Threads in WaitForCacheChange: the changes notify only while one waits.
std::atomic<std::uint32_t> gCacheWaiters{0};

} // namespace

bool WaitForCacheChange(std::uint32_t milliseconds, const std::function<bool()>& done)
{
    // Counted before the wait begins. A change made earlier is then seen by done, and one made
    // later finds a non-zero count and notifies; counting after the test could lose a change in
    // between.
    ++gCacheWaiters;
    const bool rval = HXWaitFor(cacheChanged(), milliseconds, done);
    --gCacheWaiters;
    return rval;
}

void NotifyCacheChange()
{
    // The caller must have stored its change before this test, or a waiter could be woken and
    // still find the old state.
    if (gCacheWaiters.load() != 0)
        HXNotify(cacheChanged());
}

void WaitAndGetReadAccess(CHXCacheAccess* access, std::uint8_t noWait)
{
    std::uint32_t count = access->readers.load();
    for (;;) {
        // A noWait caller is counted on top of the mark: 0xFFFF becomes 0x10000 and falls back at
        // release. That is why the test is "at least" the mark and not equality, which would let
        // the next reader in.
        if (noWait == 0 && count >= HX_CACHE_REBUILD_MARK) {
            if (kIsIT)
                HXDebugLog(HX_DBG_DETAIL, "%s: Waiting for Read Access ... ", "WaitAndGetReadAccess");
            else
                HXDebugLog(HX_DBG_DETAIL, "Waiting for Read Access ... ");
            // The result is not needed: after a wake-up or a full second the count is loaded and
            // tested again, so a long rebuild just means more turns.
            WaitForCacheChange(kReadWaitMs, [access] { return access->readers.load() < HX_CACHE_REBUILD_MARK; });
            count = access->readers.load();
            continue;
        }
        // Counted only if no rebuild marked the cache since the test.
        if (access->readers.compare_exchange_weak(count, count + 1))
            break;
    }
    if (!kIsIT)
        HXDebugLog(HX_DBG_DETAIL, "Got Access, no of threads reading m_pdinfo : %d",
                   static_cast<int>(count + 1));
}

void ReleaseReadAccess(CHXCacheAccess* access)
{
    // Must pair with exactly one WaitAndGetReadAccess. One release too many would wrap the count
    // from 0 to 0xFFFFFFFF, which is above the mark and would hold off every waiting reader.
    const std::uint32_t before = access->readers.fetch_sub(1);
    NotifyCacheChange();
    if (!kIsIT)
        HXDebugLog(HX_DBG_DETAIL, "Accessing stopped, no of threads reading m_pdinfo : %d",
                   static_cast<int>(before - 1));
}

void StartCacheUpdate(CHXCacheAccess* access)
{
    // Sets flags only; the reader count, which is what holds lookups off, is not touched here or
    // in CompleteCacheUpdate.
    access->inProgress = 1;
    access->completed = 0;
}

void CompleteCacheUpdate(CHXCacheAccess* access)
{
    access->inProgress = 0;
    access->aborted = 0;
    access->abortRequested = 0;
    // Stored last, so a thread that sees completed set also finds the progress and abort flags
    // already cleared. An abort can therefore be seen only until this call.
    access->completed = 1;
    NotifyCacheChange();
}

bool IsCacheUpdateCompleted(const CHXCacheAccess* access)
{
    // IT looks at the low byte alone: a value of 0x100 counts as not completed, while IR3 would
    // accept it.
    if constexpr (kIsIT)
        return (access->completed.load() & 0xFF) != 0;
    else
        return access->completed.load() != 0;
}

bool IsCacheUpdateAborted(const CHXCacheAccess* access) { return access->aborted.load() != 0; }

// ---- cache-level lookups --------------------------------------------------

HXPdEntry GetFirstPd(const CHXPDCache* cache, bool noWait)
{
    // Starts a walk that GetNextPd continues. Access is released between the steps, so a rebuild
    // may change the table in the middle of a walk.
    return findValid(cache, noWait, [](const HX_PD_CACHE_ENTRY&) { return true; });
}

HXPdEntry GetNextPd(const CHXPDCache* cache, const HX_PD_CACHE_ENTRY& entry, bool noWait)
{
    HXReadAccess access(noWait);
    const std::uint32_t n = currentCount(cache);
    // Only the deviceId of the caller's copy is used. With id 3, slot 4 free and slot 5 valid,
    // slot 5 is returned; an id no longer in the table gives n, and the walk ends.
    std::uint32_t i = slotOfDeviceId(cache, entry.deviceId, n);
    for (++i; i < n; ++i)
        if (IsValidPd(cache->m_pdInfo[i]))
            return cache->m_pdInfo[i];
    return std::nullopt;
}

HXPdEntry GetPdInfoByDeviceId(const CHXPDCache* cache, std::uint16_t deviceId)
{
    HXPdEntry e;
    {
        // The inner scope ends read access before the log call, which needs only the copy.
        HXReadAccess access;
        const std::uint32_t n = currentCount(cache);
        // The valid slot of that number in a rebuilt table; else the first
        // valid entry that holds it.
        if (deviceId < n && cache->m_pdInfo[deviceId].deviceId == deviceId && IsValidPd(cache->m_pdInfo[deviceId]))
            e = cache->m_pdInfo[deviceId];
        // The test of e skips this search when the direct slot matched, and stops it at the first
        // hit otherwise.
        for (std::uint32_t i = 0; !e && i < n; ++i)
            if (IsValidPd(cache->m_pdInfo[i]) && cache->m_pdInfo[i].deviceId == deviceId)
                e = cache->m_pdInfo[i];
    }
    if (e)
        HXDebugLog(HX_DBG_DETAIL, "%s: Match DeviceHandle:0x%x  DeviceId:0x%x", "GetPdInfoByDeviceId", e->devHandle,
                   e->deviceId);
    return e;
}

HXPdEntry GetPdInfoByDeviceId(const CHXCtrl* ctrl, std::uint16_t deviceId)
{
    return ctrl == nullptr ? std::nullopt : GetPdInfoByDeviceId(&ctrl->m_pdCache, deviceId);
}

HXPdEntry GetPdInfoByTargetId(const CHXPDCache* cache, std::uint16_t targetId, bool noWait)
{
    return findValid(cache, noWait, [targetId](const HX_PD_CACHE_ENTRY& x) { return x.targetId == targetId; });
}

HXPdEntry GetPdInfoBySasAddress(const CHXPDCache* cache, std::uint64_t sasAddr, bool noWait)
{
    // Either path's address identifies a dual-ported drive, so both are compared.
    return findAny(cache, noWait,
                   [sasAddr](const HX_PD_CACHE_ENTRY& x) { return x.sasAddr[0] == sasAddr || x.sasAddr[1] == sasAddr; });
}

HXPdEntry GetPdInfoByDeviceHandle(const CHXPDCache* cache, std::uint16_t handle)
{
    const char* f = "GetPdInfoByDeviceHandle";
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Enter: Find [deviceHandle] 0x%x", f, handle);
    const HXPdEntry e = findAny(cache, false, [handle](const HX_PD_CACHE_ENTRY& x) { return x.devHandle == handle; });
    if (e)
        HXDebugLog(HX_DBG_DETAIL, "%s: Found: DeviceHandle: 0x%x  DeviceId: 0x%x", f, e->devHandle, e->deviceId);
    return e;
}

HXPdEntry GetPdInfoForEventByTargetId(const CHXPDCache* cache, std::uint16_t targetId)
{
    const char* f = "GetPdInfoForEventByTargetId";
    const auto match = [targetId](const HX_PD_CACHE_ENTRY& x) { return x.targetId == targetId; };
    // The current table goes first, so a drive that is present wins over a removed one with the
    // same target id. The two searches take access separately, and a rebuild can come between
    // them.
    HXPdEntry e = findValid(cache, false, match);
    if (e) {
        HXDebugLog(HX_DBG_DETAIL, "%s: Match m_pdInfo DeviceHandle:0x%x  targetId:0x%x", f, e->devHandle, e->targetId);
        return e;
    }
    e = findRemoved(cache, match);
    if (e)
        HXDebugLog(HX_DBG_DETAIL, "%s: Match m_removed_pdInfo targetId:0x%x", f, e->targetId);
    return e;
}

HXPdEntry GetEnclByEnclIndex(const CHXPDCache* cache, std::uint8_t enclIndex)
{
    const HXPdEntry e = findValid(cache, false, [enclIndex](const HX_PD_CACHE_ENTRY& x) {
        // The valid test in findValid matters here: a slot cleared in IT has deviceId and
        // enclDeviceId both 0xFFFF and would pass for an enclosure. The cast keeps the low byte of
        // IT's 16-bit index, so 0x0102 matches 0x02.
        return IsSepEntry(x) && static_cast<std::uint8_t>(x.enclIndex) == enclIndex;
    });
    if (e)
        HXDebugLog(HX_DBG_DETAIL, "%s: Match enclIndex:0x%x, enclDeviceId:0x%x", "GetEnclByEnclIndex",
                   static_cast<unsigned>(e->enclIndex), e->enclDeviceId);
    return e;
}

std::uint32_t GetValidPdCount(const CHXPDCache* cache)
{
    HXReadAccess access;
    const std::uint32_t n = currentCount(cache);
    std::uint32_t valid = 0;
    for (std::uint32_t i = 0; i < n; ++i)
        valid += IsValidPd(cache->m_pdInfo[i]) ? 1 : 0;
    return valid;
}

std::uint32_t GetValidPdCount(const CHXCtrl* ctrl) { return ctrl == nullptr ? 0 : GetValidPdCount(&ctrl->m_pdCache); }

std::uint32_t GetValidPdCountFlagClear(const CHXCtrl* ctrl)
{
    if (ctrl == nullptr)
        return 0;
    HXReadAccess access;
    const CHXPDCache* cache = &ctrl->m_pdCache;
    std::uint32_t n = 0;
    for (std::uint32_t i = 0; i < currentCount(cache); ++i) {
        const HX_PD_CACHE_ENTRY& e = cache->m_pdInfo[i];
        // Stays false in IR3, where ForIT does nothing, so there the result equals the plain valid
        // count.
        bool unknown = false;
        ForIT(e, [&unknown](const auto& x) { unknown = x.unknownDevice != 0; });
        n += IsValidPd(e) && !unknown ? 1 : 0;
    }
    return n;
}

std::uint32_t GetDiskPdCount(const CHXPDCache* cache)
{
    HXReadAccess access;
    const std::uint32_t n = currentCount(cache);
    std::uint32_t disks = 0;
    // The disk type is 0, which a zero-filled slot holds too, so the type alone would count free
    // slots.
    for (std::uint32_t i = 0; i < n; ++i)
        disks += IsValidPd(cache->m_pdInfo[i]) && cache->m_pdInfo[i].scsiDevType == HX_SCSI_TYPE_DISK ? 1 : 0;
    return disks;
}

std::uint8_t IsEnclIndexValid(const CHXPDCache* cache, std::uint8_t enclIndex)
{
    // Counted before the access below, because GetValidPdCount takes and releases its own. A hit
    // returns the index itself, not 1, and a miss returns 0, so an index of 0 gives the same
    // answer either way.
    const std::uint32_t valid = GetValidPdCount(cache);
    HXReadAccess access;
    for (std::uint32_t i = 0; i < std::min(valid, currentCount(cache)); ++i) {
        const HX_PD_CACHE_ENTRY& e = cache->m_pdInfo[i];
        if (IsSepEntry(e) && static_cast<std::uint8_t>(e.enclIndex) == enclIndex)
            return enclIndex;
    }
    return 0;
}

#if defined(QUOVARN_HX_IT)
HXPdEntry GetPdInfoByAltDeviceHandle(const CHXPDCache* cache, std::uint16_t handle)
{
    const char* f = "GetPdInfoByAltDeviceHandle";
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Enter: Find [altDeviceHandle] 0x%x", f, handle);
    const HXPdEntry e = findAny(cache, false, [handle](const HX_PD_CACHE_ENTRY& x) { return x.altDevHandle == handle; });
    if (e)
        HXDebugLog(HX_DBG_DETAIL, "%s: Found: DeviceHandle: 0x%x  DeviceId: 0x%x", f, e->devHandle, e->deviceId);
    return e;
}

HXPdEntry GetPdInfoForEventByPartnerTargetId(const CHXPDCache* cache, std::uint16_t targetId)
{
    const char* f = "GetPdInfoForEventByPartnerTargetId";
    HXPdEntry e = findValid(cache, false, [targetId](const HX_PD_CACHE_ENTRY& x) {
        // The handle test is needed because an entry without a second path may still hold 0 as its
        // partner target id and would match a search for target 0.
        return x.altDevHandle != HX_NO_HANDLE && x.partnerTargetId == targetId;
    });
    if (e) {
        HXDebugLog(HX_DBG_DETAIL, "%s: Match m_pdInfo altDeviceHandle:0x%x  partnerTargetId:0x%x", f, e->altDevHandle,
                   e->partnerTargetId);
        return e;
    }
    e = findRemoved(cache, [targetId](const HX_PD_CACHE_ENTRY& x) { return x.partnerTargetId == targetId; });
    if (e)
        HXDebugLog(HX_DBG_DETAIL, "%s: Match m_removed_pdInfo partnerTargetId:0x%x", f, e->partnerTargetId);
    return e;
}

HXPdEntry GetPdInfoForEventByZonedTargetId(const CHXPDCache* cache, std::uint16_t handle)
{
    const auto match = [handle](const HX_PD_CACHE_ENTRY& x) {
        // The two indexes are equal for an enclosure that is not zoned, so the inequality picks
        // the zoned ones. The value compared is the device handle of the zoned SEP, not a target
        // id.
        return x.zonedEnclIndex != x.enclIndex && x.zonedSepDevHandle == handle;
    };
    HXPdEntry e = findValid(cache, false, match);
    if (!e)
        e = findRemoved(cache, match);
    if (e)
        HXDebugLog(HX_DBG_DETAIL,
                   "%s: Match m_pdInfo deviceHandle:0x%x, zonedEnclIndex:0x%x  enclIndex:0x%x, zonedSepDevHandle:0x%x",
                   "GetPdInfoForEventByZonedTargetId", e->devHandle, e->zonedEnclIndex, e->enclIndex,
                   e->zonedSepDevHandle);
    return e;
}
#else
HXPdEntry GetPdInfoByPartnerTargetId(const CHXPDCache* cache, std::uint16_t targetId)
{
    return findValid(cache, false, [targetId](const HX_PD_CACHE_ENTRY& x) { return x.partnerTargetId == targetId; });
}

HXPdEntry GetRemovedPdInfoByTargetId(const CHXPDCache* cache, std::uint16_t targetId)
{
    // Looks at removed drives alone; one still in the current table is not found here.
    return findRemoved(cache, [targetId](const HX_PD_CACHE_ENTRY& x) { return x.targetId == targetId; });
}

HXPdEntry GetRemovedPdInfoByPartnerTargetId(const CHXPDCache* cache, std::uint16_t targetId)
{
    return findRemoved(cache, [targetId](const HX_PD_CACHE_ENTRY& x) { return x.partnerTargetId == targetId; });
}

HXPdEntry GetPdInfoByPhysDiskNum(const CHXPDCache* cache, std::uint8_t physDiskNum)
{
    // 0xFF is what devices without a disk number hold, so searching for it returns the first of
    // those.
    return findValid(cache, false, [physDiskNum](const HX_PD_CACHE_ENTRY& x) { return x.physDiskNum == physDiskNum; });
}

HXPdEntry GetRebuildingPdInfoByVolume(const CHXPDCache* cache, std::uint16_t volumeTargetId)
{
    return findValid(cache, false, [volumeTargetId](const HX_PD_CACHE_ENTRY& x) {
        return x.volumeTargetId == volumeTargetId && x.physDiskState == 6;
    });
}

HXPdEntry GetPdInfoByEnclIndexAndSlot(const CHXPDCache* cache, std::uint8_t enclIndex, std::uint8_t slotNumber)
{
    // Both values have to match in one entry, as slot numbers repeat from one enclosure to the
    // next.
    return findValid(cache, false, [enclIndex, slotNumber](const HX_PD_CACHE_ENTRY& x) {
        return x.enclIndex == enclIndex && x.slotNumber == slotNumber;
    });
}
#endif

// ---- controller-level lookups ---------------------------------------------

std::uint32_t GetDeviceIdByTargetId(std::uint32_t ctrlId, std::uint16_t targetId)
{
    const HXPdEntry e = GetDeviceByTargetId(ctrlId, targetId);
    // The miss value is 32 bits wide, so it cannot be confused with a 16-bit id, not even 0xFFFF.
    return e ? e->deviceId : HX_NO_ID;
}

HXPdEntry GetDeviceByTargetId(std::uint32_t ctrlId, std::uint16_t targetId)
{
    const char* f = "GetDeviceByTargetId";
    const CHXPDCache* cache = cacheOf(ctrlId, f);
    if (cache == nullptr)
        return std::nullopt;
    const HXPdEntry e = GetPdInfoByTargetId(cache, targetId);
    if (!e)
        HXDebugLog(HX_DBG_ERROR, "%s: Invalid TargetId: 0x%x", f, targetId);
    return e;
}

std::uint32_t GetTargetIdByDeviceId(std::uint32_t ctrlId, std::uint16_t deviceId)
{
    const CHXPDCache* cache = cacheOf(ctrlId, "GetTargetIdByDeviceId");
    const HXPdEntry e = cache != nullptr ? GetPdInfoByDeviceId(cache, deviceId) : std::nullopt;
    // An unknown controller was already logged by cacheOf; the null test avoids a second,
    // misleading message about the device.
    if (cache != nullptr && !e)
        HXDebugLog(HX_DBG_ERROR, "GetTargetIdByDeviceId: Invalid DeviceId: %d\n", deviceId);
    return e ? e->targetId : HX_NO_ID;
}

std::uint32_t GetPhysDiskNumByDeviceId(std::uint32_t ctrlId, std::uint16_t deviceId)
{
    const CHXPDCache* cache = cacheOf(ctrlId, "GetPhysDiskNumByDeviceId");
    const HXPdEntry e = cache != nullptr ? GetPdInfoByDeviceId(cache, deviceId) : std::nullopt;
    if (cache != nullptr && !e)
        HXDebugLog(HX_DBG_ERROR, "GetTargetIdByDeviceId: Invalid DeviceId: %d\n", deviceId);
    return e ? e->physDiskNum : HX_NO_ID;
}

HXPdEntry GetDeviceByPhysDiskNum(std::uint32_t ctrlId, std::uint8_t physDiskNum, std::uint16_t volumeTargetId)
{
    const CHXPDCache* cache = cacheOf(ctrlId, "GetDeviceByPhysDiskNum");
    if (cache == nullptr)
        return std::nullopt;
    const HXPdEntry e = findValid(cache, false, [physDiskNum, volumeTargetId](const HX_PD_CACHE_ENTRY& x) {
        return x.physDiskNum == physDiskNum && x.volumeTargetId == volumeTargetId;
    });
    if (!e)
        HXDebugLog(HX_DBG_ERROR, "GetDeviceByPhysDiskNum: Invalid physDiskNum: %d\n", physDiskNum);
    return e;
}

std::uint32_t MapDevHandleToBusTarget(std::uint32_t ctrlId, std::uint32_t* bus, std::uint32_t* target,
                                      std::uint16_t handle, std::uint8_t isVolume)
{
    // Either output may be null, which is how MapDevHandleToTarget asks for the target alone.
    if (bus != nullptr)
        *bus = HX_NO_ID;
    if (target != nullptr)
        *target = HX_NO_ID;
    const CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr)
        return HX_ERR_INVALID_CTRL;
    if (bus != nullptr)
        *bus = 0;
    // With MaxDevHandle 0x100, volume handle 0xF0 gives target 0x10, while a device keeps 0xF0.
    // Only isVolume 1 selects the subtraction, and a handle above MaxDevHandle would wrap to a
    // huge target.
    if (target != nullptr)
        *target = isVolume == 1 ? static_cast<std::uint32_t>(ctrl->m_iocFactsReply.MaxDevHandle - handle) : handle;
    return HX_SUCCESS;
}

std::uint32_t MapDevHandleToTarget(std::uint32_t ctrlId, std::uint32_t* target, std::uint16_t handle,
                                   std::uint8_t isVolume)
{
    return MapDevHandleToBusTarget(ctrlId, nullptr, target, handle, isVolume);
}

void PrintDeviceList(const CHXCtrl* ctrl)
{
    const CHXPDCache* cache = &ctrl->m_pdCache;
    // No read access is taken, so a thread that has marked the cache for a rebuild can call this
    // without waiting on itself; other callers must see that the table stays still.
    const std::uint32_t n = currentCount(cache);
    for (std::uint32_t i = 0; i < n; ++i) {
        const HX_PD_CACHE_ENTRY& e = cache->m_pdInfo[i];
        if (!IsValidPd(e))
            continue;
        // Printed as 0xFFFF in IR3, which has no such field, so one format serves both flavours.
        std::uint16_t alt = HX_NO_HANDLE;
        ForIT(e, [&alt](const auto& x) { alt = x.altDevHandle; });
        HXDebugLog(HX_DBG_DETAIL,
                   "%s: DeviceId:0x%x DevH:0x%x AltDevH:0x%x EnclDeviceId:0x%x PartnerEnclDeviceId:0x%x EnclIndex:0x%x "
                   "PartnerEnclIndex:0x%x",
                   "PrintDeviceList", e.deviceId, e.devHandle, alt, e.enclDeviceId, e.partnerEnclDeviceId,
                   static_cast<unsigned>(e.enclIndex), static_cast<unsigned>(e.partnerEnclIndex));
    }
}

} // namespace quovarn::hadrix::HX_FLAVOUR

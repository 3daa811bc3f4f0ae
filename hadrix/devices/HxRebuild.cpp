// The device-cache rebuild of both flavours.
//
// The rebuild holds m_CacheUpdateMutex and the reader mark 0xFFFF for its
// whole run, so its own steps read and write the cache directly.

#include "hadrix/devices/HxRebuild.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "hadrix/core/HxConfigPage.h"
#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxDevicePages.h"
#include "hadrix/core/HxMutex.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/devices/HxDiscovery.h"
#include "hadrix/os/HxOs.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr std::uint32_t kWaitMs = 1000;
// End devices (DeviceInfo bits 0-2 equal to 1) of these kinds take part:
// SATA device, STP and SSP target, ATAPI (IT only) and SEP.
constexpr std::uint32_t kSasEndDeviceMask = kIsIT ? 0x6680u : 0x4680u;

std::uint32_t count(const CHXPDCache& c) { return std::min<std::uint32_t>(c.m_count, HX_MAX_PD_CACHE); }
std::uint32_t removed(const CHXPDCache& c) { return std::min<std::uint32_t>(c.m_pdRmvdCount, HX_MAX_PD_CACHE); }

// The removed-list search of both flavours: {answer, position}.
std::pair<std::uint32_t, std::uint32_t> searchRemoved(const CHXPDCache* cache, const HX_PD_CACHE_ENTRY& entry)
{
    const char* f = kIsIT ? "CheckIfPdInRemovedList" : "CheckIfPdWithSasAddressExistinPdRemovedList";
    const std::uint32_t n = removed(*cache);
    for (int k = 0; k < 2; ++k) {
        const std::uint64_t address = entry.sasAddr[k];
        if (address == 0)
            continue;
        for (std::uint32_t p = 0; p < n; ++p) {
            const HX_PD_CACHE_ENTRY& r = cache->m_removed_pdInfo[p];
            for (int j = 0; j < 2; ++j) {
                if (IsSepEntry(entry) && entry.sasAddr[0] != 0 && r.sasAddr[1] == entry.sasAddr[0]) {
                    if (kIsIT)
                        HXDebugLog(HX_DBG_DETAIL, "%s: : 1. PD id %d in multipath hence dont remove it", f,
                                   entry.deviceId);
                    else
                        HXDebugLog(HX_DBG_DETAIL, "%s: PD in multipath hence dont remove it", f);
                    return {HX_PD_MULTIPATH, p};
                }
                if (r.sasAddr[j] != address)
                    continue;
                if (kIsIT)
                    HXDebugLog(HX_DBG_DETAIL, "%s: m_removed_pdInfo[0x%x].sasAddr[0x%x] %llx sasAddr %llx", f, p, j,
                               static_cast<unsigned long long>(r.sasAddr[j]), static_cast<unsigned long long>(address));
                if (entry.sasAddr[1] != 0 || r.sasAddr[1] == 0) {
                    if (kIsIT)
                        HXDebugLog(HX_DBG_DETAIL, "%s: PD entry found in list at position 0x%x", f, p);
                    return {HX_PD_IN_REMOVED_LIST, p};
                }
                // The entry lost the second path the removed drive still has.
                if (kIsIT)
                    HXDebugLog(HX_DBG_DETAIL, "%s: : 2. PD id %d in multipath hence dont remove it", f, entry.deviceId);
                else
                    HXDebugLog(HX_DBG_DETAIL, "%s: PD in multipath hence dont remove it", f);
                return {HX_PD_MULTIPATH, p};
            }
        }
    }
    if (kIsIT)
        HXDebugLog(HX_DBG_DETAIL, "%s: PD not in the Removed List", f);
    else
        HXDebugLog(HX_DBG_DETAIL, "%s: PD entry Not Found", f);
    return {HX_PD_NOT_REMOVED, 0};
}

// Removes the removed entry at pos: the rest move down, the last place is emptied.
void dropRemoved(CHXPDCache& c, std::uint32_t pos)
{
    const std::uint32_t n = removed(c);
    if (pos >= n)
        return;
    for (std::uint32_t i = pos; i + 1 < n; ++i)
        c.m_removed_pdInfo[i] = c.m_removed_pdInfo[i + 1];
    c.m_removed_pdInfo[n - 1] = EmptyPdEntry();
    c.m_pdRmvdCount = n - 1;
}

// ---- the SAS walk ---------------------------------------------------------

struct DeviceView {
    std::uint16_t devHandle;
    std::uint16_t slot;
    std::uint16_t enclosureHandle;
    std::uint64_t sasAddress;
    std::uint32_t deviceInfo;
    std::uint8_t accessStatus;
};

DeviceView sasView(const HXPage& p)
{
    DeviceView v{};
    v.devHandle = static_cast<std::uint16_t>(HxPageField(p, HX_SAS_DEV0_DEV_HANDLE, 2));
    v.slot = static_cast<std::uint16_t>(HxPageField(p, HX_SAS_DEV0_SLOT, 2));
    v.enclosureHandle = static_cast<std::uint16_t>(HxPageField(p, HX_SAS_DEV0_ENCLOSURE_HANDLE, 2));
    v.sasAddress = HxPageField(p, HX_SAS_DEV0_SAS_ADDRESS, 8);
    v.deviceInfo = static_cast<std::uint32_t>(HxPageField(p, HX_SAS_DEV0_DEVICE_INFO, 4));
    v.accessStatus = static_cast<std::uint8_t>(HxPageField(p, HX_SAS_DEV0_ACCESS_STATUS, 1));
    return v;
}

[[maybe_unused]] DeviceView pcieView(const HXPage& p)
{
    DeviceView v{};
    v.devHandle = static_cast<std::uint16_t>(HxPageField(p, HX_PCIE_DEV0_DEV_HANDLE, 2));
    v.slot = static_cast<std::uint16_t>(HxPageField(p, HX_PCIE_DEV0_SLOT, 2));
    v.enclosureHandle = static_cast<std::uint16_t>(HxPageField(p, HX_PCIE_DEV0_ENCLOSURE_HANDLE, 2));
    v.sasAddress = HxPageField(p, HX_PCIE_DEV0_WWID, 8);
    v.deviceInfo = static_cast<std::uint32_t>(HxPageField(p, HX_PCIE_DEV0_DEVICE_INFO, 4));
    v.accessStatus = static_cast<std::uint8_t>(HxPageField(p, HX_PCIE_DEV0_ACCESS_STATUS, 1));
    return v;
}

using PageReader = std::uint32_t (*)(const HX_DEVICE_ADDRESS*, HXPage&);

// What a walk's visit of one page says: go on, end the walk, or end it
// because the cache has no room for the device (the walk then ends at its
// bound with a device the IOC named left out).
enum class Step { next, stop, full };

// Which bound ended a walk while a page the IOC answered was still
// unvisited: 256 pages walked, or a full cache.
enum class Bound { none, pages, cache };

// What a get-next read past the IOC's last device answers (the IOC has no
// such page): the walk's end. Any other failed read leaves the devices
// from there on unknown.
constexpr std::uint32_t kPastLastDevice = HxMpiStatusResult(MPI2_IOCSTATUS_CONFIG_INVALID_PAGE);

// The failure a walk's read leaves for its caller: none past the last device.
std::uint32_t readFailure(std::uint32_t rval) { return rval == kPastLastDevice ? HX_SUCCESS : rval; }

// A get-next-handle walk, bounded: it ends when a read fails, when a page's
// handle is not above the one before, and after 256 devices. *failedRead
// gets the code of a read that failed otherwise than past the last device.
template <class Visit>
std::uint32_t walkDevices(std::uint32_t ctrlId, PageReader read, DeviceView (*view)(const HXPage&), Visit visit,
                          bool* emptyTopology, Bound* bound, std::uint32_t* failedRead)
{
    *bound = Bound::none;
    *failedRead = HX_SUCCESS;
    HX_DEVICE_ADDRESS a{};
    a.ctrlId = ctrlId;
    a.devHandle = HX_FIRST_HANDLE;
    a.form = HX_PAGE_FORM_GET_NEXT_HANDLE;
    HXPage page(HX_DEVICE_PAGE0_BYTES, 0);
    std::uint32_t rval = read(&a, page);
    *emptyTopology = rval != HX_SUCCESS;
    if (rval != HX_SUCCESS) {
        *failedRead = readFailure(rval);
        return rval;
    }
    int previous = -1;
    std::uint16_t lastNonZero = 0;
    for (std::uint32_t walked = 0;; ++walked) {
        if (walked == HX_MAX_WALKED_DEVICES) {
            // The page just read names one device more than the walk takes.
            *bound = Bound::pages;
            break;
        }
        const DeviceView v = view(page);
        if (static_cast<int>(v.devHandle) <= previous)
            break;
        previous = v.devHandle;
        const Step step = visit(walked, v, page);
        if (step != Step::next) {
            if (step == Step::full)
                *bound = Bound::cache;
            return HX_SUCCESS;
        }
        if (v.devHandle != 0)
            lastNonZero = v.devHandle;
        a.devHandle = lastNonZero;
        page.assign(HX_DEVICE_PAGE0_BYTES, 0);
        if (const std::uint32_t next = read(&a, page); next != HX_SUCCESS) {
            *failedRead = readFailure(next);
            break;
        }
    }
    return HX_SUCCESS;
}

// The log line of a walk that ended at its bound while the IOC still named
// devices: the cache, and so the drive list, lacks those devices.
// Marks the cache as lacking those devices.
void noteBound(CHXPDCache& c, const char* f, Bound bound)
{
    if (bound == Bound::none)
        return;
    c.m_devicesLeftOut = 1;
    const unsigned n = static_cast<unsigned>(bound == Bound::pages ? HX_MAX_WALKED_DEVICES : HX_MAX_PD_CACHE);
    const char* what = bound == Bound::pages ? "device pages" : "cached devices";
    if (kIsIT)
        HXDebugLog(HX_DBG_WARNING,
                   "%s: The walk ended at its bound of %u %s while the IOC names more devices: not every device is "
                   "listed",
                   f, n, what);
    else
        HXDebugLog(HX_DBG_WARNING,
                   "UpdateCtrlCache: The walk ended at its bound of %u %s while the IOC names more devices: not every "
                   "device is listed",
                   n, what);
}

// A SAS walk whose device page read failed (not past the last device):
// the cache lacks the devices from there on, and keeps the read's code for
// the lists made from it.
void noteWalkFailure(CHXPDCache& c, const char* f, std::uint32_t failedRead)
{
    if (failedRead == HX_SUCCESS)
        return;
    c.m_walkFailure = failedRead;
    if (kIsIT)
        HXDebugLog(HX_DBG_ERROR, "%s: A device page read failed, rval 0x%x: the devices from there on are not listed",
                   f, failedRead);
    else
        HXDebugLog(HX_DBG_ERROR,
                   "UpdateCtrlCache: A device page read failed, rval 0x%x: the devices from there on are not listed",
                   failedRead);
}

std::uint16_t enclField(const HXPage& encl, std::size_t at)
{
    return static_cast<std::uint16_t>(HxPageField(encl, at, 2));
}

void clearEnclosureHandle(HXPage& encl)
{
    if (encl.size() >= HX_ENCL0_ENCLOSURE_HANDLE + 2) {
        encl[HX_ENCL0_ENCLOSURE_HANDLE] = 0;
        encl[HX_ENCL0_ENCLOSURE_HANDLE + 1] = 0;
    }
}

// The slot of the first valid entry of the same enclosure and slot. A SEP
// and a drive are never one device, whatever slot numbers they report.
int sameDevice(const CHXPDCache& c, std::uint64_t logicalId, std::uint16_t slot, bool isSep)
{
    for (std::uint32_t i = 0; i < count(c); ++i) {
        const HX_PD_CACHE_ENTRY& e = c.m_pdInfo[i];
        if (IsValidPd(e) && e.enclLogicalId == logicalId && e.slotNumber == static_cast<std::uint8_t>(slot) &&
            IsSepEntry(e) == isSep)
            return static_cast<int>(i);
    }
    return -1;
}

void addSas(CHXCtrl* ctrl, const HXPage& page, HXPage& encl)
{
    if constexpr (kIsIT)
        AddPd(&ctrl->m_pdCache, ctrl->ctrlId, page, &encl);
    else
        ctrl->m_pdCache.AddPd(ctrl->ctrlId, page);
}

void recordSecondPath(HX_PD_CACHE_ENTRY& e, const DeviceView& v)
{
    e.sasAddr[1] = v.sasAddress;
    e.partnerTargetId = v.devHandle;
    if (e.sasAddrCount < 2)
        ++e.sasAddrCount;
    ForIR3(e, [&v](auto& x) { x.partnerEnclIndex = static_cast<std::uint8_t>(v.enclosureHandle); });
}

// The second SEP of a redundant enclosure (b) and the first one's entry (a).
template <class E>
void linkSeps(E& a, E& b, const DeviceView& v)
{
    a.partnerEnclDeviceId = b.deviceId;
    b.partnerEnclDeviceId = a.deviceId;
    b.sasAddr[1] = a.sasAddr[0];
    b.partnerTargetId = a.targetId;
    b.partnerEnclIndex = a.enclIndex;
    if (b.sasAddrCount < 2)
        ++b.sasAddrCount;
    if constexpr (kIsIT) {
        a.altDevHandle = b.devHandle;
        a.partnerEnclIndex = b.enclIndex;
        b.altDevHandle = a.devHandle;
    }
    a.sasAddr[1] = v.sasAddress;
    a.partnerTargetId = v.devHandle;
    if (a.sasAddrCount < 2)
        ++a.sasAddrCount;
    ForIR3(a, [&v](auto& x) { x.partnerEnclIndex = static_cast<std::uint8_t>(v.enclosureHandle); });
}

// The SEP whose connector name sorts first keeps the lower device id: the
// two entries change places, each slot keeping its own device id and
// partner link. The target id moves with its handle, so lookups by target
// id still find the SEP they name.
template <class E>
void orderSeps(E& a, E& b)
{
    if (std::strncmp(a.connectorName, b.connectorName, sizeof a.connectorName) <= 0)
        return;
    char an[5] = {};
    char bn[5] = {};
    std::memcpy(an, a.connectorName, 4);
    std::memcpy(bn, b.connectorName, 4);
    HXDebugLog(HX_DBG_DETAIL,
               "%s: encl dev handle 0x%x has connector name %s, alt encl dev handle 0x%x has connector name %s, swap "
               "dev ids",
               "CollectSasDevInfo", a.devHandle, an, b.devHandle, bn);
    const std::uint16_t aId = a.deviceId;
    const std::uint16_t bId = b.deviceId;
    const std::uint16_t aPartner = a.partnerEnclDeviceId;
    const std::uint16_t bPartner = b.partnerEnclDeviceId;
    std::swap(a, b);
    a.deviceId = aId;
    b.deviceId = bId;
    a.partnerEnclDeviceId = aPartner;
    b.partnerEnclDeviceId = bPartner;
    a.enclDeviceId = aId;
    b.enclDeviceId = bId;
}

// One end device of the SAS walk: a new entry, or a second view of a
// device already cached (matched by enclosure logical id and slot).
// (A template so that the flavour's entry decides which fields exist.)
template <class Cache>
void takeSasDevice(CHXCtrl* ctrl, Cache& c, const DeviceView& v, const HXPage& page, HXPage& encl)
{
    const char* f = "CollectSasDevInfo";
    const bool managed = (enclField(encl, HX_ENCL0_FLAGS) & HX_ENCL0_FLAGS_MNG_MASK) != 0;
    const std::uint16_t sepHandle = enclField(encl, HX_ENCL0_SEP_DEV_HANDLE);
    const bool isSep = v.devHandle == sepHandle;
    const int match = sameDevice(c, HxPageField(encl, HX_ENCL0_LOGICAL_ID, 8), v.slot, isSep);
    if (match < 0) {
        addSas(ctrl, page, encl);
        return;
    }
    auto& e = c.m_pdInfo[match];
    if (kIsIT)
        HXDebugLog(HX_DBG_DETAIL, "%s: Device exists slotNumber:0x%x devHandle:0x%x", f, e.slotNumber, e.devHandle);
    if (!isSep) {
        // The second path of a dual-ported drive.
        recordSecondPath(e, v);
        ForIT(e, [&v](auto& x) { x.altDevHandle = v.devHandle; });
        return;
    }
    if (!managed) {
        addSas(ctrl, page, encl);
        return;
    }
    if (v.sasAddress == e.sasAddr[0]) {
        if constexpr (kIsIT) {
            // A zoned enclosure shows its SEP twice.
            HXDebugLog(HX_DBG_DETAIL, "%s: Zoned enclosure handles: 0x%x & 0x%x", f, e.enclIndex, v.enclosureHandle);
            HXDebugLog(HX_DBG_DETAIL, "%s: Zoned enclosure dev handles: 0x%x & 0x%x", f, e.devHandle, sepHandle);
            e.zonedEnclIndex = v.enclosureHandle;
            e.zonedSepDevHandle = sepHandle;
        } else {
            recordSecondPath(e, v);
        }
        return;
    }
    // The second SEP of a redundant enclosure.
    addSas(ctrl, page, encl);
    const int b = FindSlotByTargetId(&c, v.devHandle);
    auto& a = c.m_pdInfo[match];
    if (b < 0 || b == match) {
        recordSecondPath(a, v);
        return;
    }
    linkSeps(a, c.m_pdInfo[b], v);
    if constexpr (kIsIT)
        orderSeps(a, c.m_pdInfo[b]);
}

// The SAS walk of both flavours; *fatal is set when IR3 must end the
// rebuild at once.
std::uint32_t sasWalk(CHXCtrl* ctrl, bool* fatal)
{
    const char* f = kIsIT ? "CollectSasDevInfo" : "UpdateCtrlCache";
    *fatal = false;
    HXPage encl(HX_SAS_ENCL0_BYTES, 0);
    std::uint32_t lastRval = HX_SUCCESS;
    bool empty = false;
    Bound bound = Bound::none;
    std::uint32_t failedRead = HX_SUCCESS;
    const std::uint32_t walk = walkDevices(
        ctrl->ctrlId, GetSASDevicePage0, sasView,
        [&](std::uint32_t loop, const DeviceView& v, const HXPage& page) -> Step {
            if (ctrl->m_pdCache.m_count > 255)
                return Step::full;
            if (kIsIT)
                HXDebugLog(HX_DBG_DETAIL, "%s: loop = 0x%x devHandle 0x%x devicetype = 0x%x", f, loop, v.devHandle,
                           v.deviceInfo);
            if ((v.deviceInfo & 0x7) != 1 || (v.deviceInfo & kSasEndDeviceMask) == 0)
                return Step::next;
            if (v.accessStatus == HX_ACCESS_STATUS_BLOCKED) {
                if (kIsIT)
                    HXDebugLog(HX_DBG_DETAIL, "%s: Device status is blocked for DevHandle 0x%x. Continuing to the next",
                               f, v.devHandle);
                return Step::next;
            }
            if (v.enclosureHandle == 0) {
                if (kIsIT)
                    HXDebugLog(HX_DBG_ERROR, "%s: Enclosure handle was 0 for DevHandle 0x%x. This should not happen", f,
                               v.devHandle);
                else
                    HXDebugLog(HX_DBG_ERROR,
                               "UpdateCtrlCache: Enclosure handle was 0 for DevHandle 0x%x  This should not happen",
                               v.devHandle);
                lastRval = HX_ERR_INVALID_CTRL;
                *fatal = true;
                return Step::stop;
            }
            if (!kIsIT) {
                std::uint32_t bus = 0;
                std::uint32_t target = 0;
                if (MapDevHandleToBusTarget(ctrl->ctrlId, &bus, &target, v.devHandle, 0) != HX_SUCCESS)
                    return Step::next;
            }
            if (v.enclosureHandle != enclField(encl, HX_ENCL0_ENCLOSURE_HANDLE)) {
                const std::uint32_t rval = ReadEnclosurePage(ctrl->ctrlId, v.enclosureHandle, encl);
                if (rval != HX_SUCCESS) {
                    HXDebugLog(HX_DBG_ERROR, "%s: GetSasEnclosurePage0 returned rval: 0x%x", f, rval);
                    clearEnclosureHandle(encl);
                    lastRval = rval;
                    return Step::next;
                }
            }
            takeSasDevice(ctrl, ctrl->m_pdCache, v, page, encl);
            return Step::next;
        },
        &empty, &bound, &failedRead);
    noteBound(ctrl->m_pdCache, f, bound);
    noteWalkFailure(ctrl->m_pdCache, f, failedRead);
    if (empty)
        return walk;
    return lastRval;
}

} // namespace

// ---- removed drives -------------------------------------------------------

std::uint32_t CheckIfPdInRemovedList(const CHXPDCache* cache, std::uint8_t noWait, std::uint32_t* position,
                                     HX_PD_CACHE_ENTRY entry)
{
    HXReadAccess access(noWait != 0);
    const auto [answer, pos] = searchRemoved(cache, entry);
    if (answer == HX_PD_IN_REMOVED_LIST && position != nullptr)
        *position = pos;
    return answer;
}

std::uint32_t CheckIfPdWithSasAddressExistinPdRemovedList(const CHXPDCache* cache, std::uint8_t noWait,
                                                          HX_PD_CACHE_ENTRY entry)
{
    HXReadAccess access(noWait != 0);
    const auto [answer, pos] = searchRemoved(cache, entry);
    if (answer == HX_PD_IN_REMOVED_LIST)
        return pos;
    return answer == HX_PD_MULTIPATH ? HX_RMVD_MULTIPATH : HX_RMVD_NOT_FOUND;
}

namespace {

// The removed-list answer in IT's terms for either flavour.
std::uint32_t removedAnswer(const CHXPDCache* c, const HX_PD_CACHE_ENTRY& e, std::uint32_t* position)
{
    if constexpr (kIsIT)
        return CheckIfPdInRemovedList(c, 1, position, e);
    const std::uint32_t r = CheckIfPdWithSasAddressExistinPdRemovedList(c, 1, e);
    if (r == HX_RMVD_NOT_FOUND)
        return HX_PD_NOT_REMOVED;
    if (r == HX_RMVD_MULTIPATH)
        return HX_PD_MULTIPATH;
    *position = r;
    return HX_PD_IN_REMOVED_LIST;
}

} // namespace

std::uint32_t SavePdInfo(CHXCtrl* ctrl)
{
    const char* f = "SavePdInfo";
    CHXPDCache& c = ctrl->m_pdCache;
    if (kIsIT)
        HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry PDCountj:0x%x", f, c.m_count);
    for (std::uint32_t i = 0; i < count(c) && c.m_pdRmvdCount < HX_MAX_PD_CACHE; ++i) {
        const HX_PD_CACHE_ENTRY& e = c.m_pdInfo[i];
        if (!IsValidPd(e))
            continue;
        std::uint32_t position = 0xFFFF;
        const std::uint32_t found = removedAnswer(&c, e, &position);
        if (kIsIT)
            HXDebugLog(HX_DBG_DETAIL, "%s: POS(1): 0x%x  found:0x%x", f, position, found);
        if (found == HX_PD_NOT_REMOVED) {
            c.m_removed_pdInfo[c.m_pdRmvdCount++] = e;
            if (kIsIT)
                HXDebugLog(HX_DBG_DETAIL, "%s: Adding the PD to the end of the m_removed_PD_List Count %d", f,
                           static_cast<int>(c.m_pdRmvdCount));
            else
                HXDebugLog(HX_DBG_DETAIL, "UpdateCtrlCache: Adding the PD to the end of the m_removed_PD_List\n");
        } else if (found == HX_PD_IN_REMOVED_LIST) {
            c.m_removed_pdInfo[position] = e;
            if (kIsIT)
                HXDebugLog(HX_DBG_DETAIL, "%s: PD already in removed list : updating the PD Info", f);
            else
                HXDebugLog(HX_DBG_DETAIL, "UpdateCtrlCache: PD already in entry hence updating the PD\n");
        } else {
            if (kIsIT)
                HXDebugLog(HX_DBG_DETAIL, "%s: already saved m_itPdInfo[0x%x] : PD in multipath", f, i);
            else
                HXDebugLog(HX_DBG_DETAIL, "UpdateCtrlCache: DO NOTHING\n");
        }
        if (kIsIT) {
            const HX_PD_CACHE_ENTRY& r = c.m_removed_pdInfo[i];
            std::uint16_t alt = HX_NO_HANDLE;
            ForIT(r, [&alt](const auto& x) { alt = x.altDevHandle; });
            HXDebugLog(HX_DBG_DETAIL,
                       "%s: m_removed_pdInfo : TargetId:0x%x devHandle:0x%x altDevHandle:0x%x EnclIndex:0x%x sasaddr: "
                       "%llx ",
                       f, r.targetId, r.devHandle, alt, static_cast<unsigned>(r.enclIndex),
                       static_cast<unsigned long long>(r.sasAddr[0]));
        }
    }
    if (kIsIT)
        HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit rval 0x%x", f, HX_SUCCESS);
    return HX_SUCCESS;
}

std::uint32_t CleanRemovedPdInfo(CHXCtrl* ctrl)
{
    const char* f = "CleanRemovedPdInfo";
    CHXPDCache& c = ctrl->m_pdCache;
    if (kIsIT)
        HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry CtrlID:0x%x m_pdRmvdCount:0x%x m_count:0x%x", f, ctrl->ctrlId,
                   c.m_pdRmvdCount, c.m_count);
    for (std::uint32_t pos = 0; pos < count(c); ++pos) {
        if (!IsValidPd(c.m_pdInfo[pos]))
            continue;
        std::uint32_t position = 0xFFFF;
        const std::uint32_t found = removedAnswer(&c, c.m_pdInfo[pos], &position);
        if (!kIsIT) {
            if (found == HX_PD_IN_REMOVED_LIST)
                dropRemoved(c, position);
            continue;
        }
        HXDebugLog(HX_DBG_DETAIL, "%s: POS(2): 0x%x found:0x%x", f, position, found);
        if (found == HX_PD_NOT_REMOVED) {
            HXDebugLog(HX_DBG_DETAIL, "%s: After Updating m_itPdInfo[0x%x] : PD not in entry", f, pos);
        } else if (found == HX_PD_MULTIPATH) {
            HXDebugLog(HX_DBG_DETAIL, "%s: no need to remove m_itPdInfo[0x%x] : PD in multipath", f, pos);
        } else {
            dropRemoved(c, position);
            HXDebugLog(HX_DBG_DETAIL, "%s: Removed entry at pos:0x%x m_pdRmvdCount:0x%x", f, position, c.m_pdRmvdCount);
        }
    }
    if (kIsIT)
        HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit: m_pdRmvdCount:0x%x", f, c.m_pdRmvdCount);
    return HX_SUCCESS;
}

// ---- the fill steps -------------------------------------------------------

std::uint32_t CollectSasDevInfo(CHXCtrl* ctrl)
{
    const char* f = "CollectSasDevInfo";
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s Entry", f);
    bool fatal = false;
    const std::uint32_t rval = sasWalk(ctrl, &fatal);
    if (fatal)
        HXDebugLog(HX_DBG_ENTRY_EXIT, "%s Exit rval 0x%x", f, rval);
    else
        HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit rval 0x%x", f, rval);
    return rval;
}

#if defined(QUOVARN_HX_IT)
std::uint32_t CollectPcieDevInfo(CHXCtrl* ctrl)
{
    const char* f = "CollectPcieDevInfo";
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s Entry", f);
    CHXPDCache& c = ctrl->m_pdCache;
    HXPage encl(HX_SAS_ENCL0_BYTES, 0);
    std::uint32_t lastRval = HX_SUCCESS;
    bool empty = false;
    Bound bound = Bound::none;
    // Only the SAS walk keeps a failed read for the drive list: an HBA of a
    // generation without PCIe device pages refuses their type, which is no
    // walk's end either.
    std::uint32_t failedRead = HX_SUCCESS;
    const std::uint32_t walk = walkDevices(
        ctrl->ctrlId, GetPCIEDevicePage0, pcieView,
        [&](std::uint32_t, const DeviceView& v, const HXPage& page) -> Step {
            if (c.m_count > 255)
                return Step::full;
            const std::uint32_t type = v.deviceInfo & 0x0F;
            if (type != 3 && type != 4)
                return Step::next;
            HXDebugLog(HX_DBG_DETAIL, "%s: [pPcieDevPage0->DeviceInfo] 0x%x ", f, v.deviceInfo);
            if (v.accessStatus == HX_ACCESS_STATUS_BLOCKED)
                return Step::next;
            if (v.enclosureHandle == 0) {
                HXDebugLog(HX_DBG_ERROR, "%s: Enclosure handle was 0 for DevHandle 0x%x. This should not happen", f,
                           v.devHandle);
                lastRval = HX_ERR_INVALID_CTRL;
                return Step::stop;
            }
            if (v.enclosureHandle != enclField(encl, HX_ENCL0_ENCLOSURE_HANDLE)) {
                HXDebugLog(HX_DBG_DETAIL, "%s: pSasEnclPg0->EnclosureHandle != pPcieDevPage0->EnclosureHandle", f);
                const std::uint32_t rval = ReadEnclosurePage(ctrl->ctrlId, v.enclosureHandle, encl);
                if (rval != HX_SUCCESS) {
                    HXDebugLog(HX_DBG_ERROR, "%s: GetSasEnclosurePage0 returned rval: 0x%x", f, rval);
                    clearEnclosureHandle(encl);
                    lastRval = rval;
                    return Step::next;
                }
            }
            HXDebugLog(HX_DBG_DETAIL, "%s: No Mutipathing supported as of now ", f);
            AddPciePd(&c, ctrl->ctrlId, page, &encl);
            return Step::next;
        },
        &empty, &bound, &failedRead);
    noteBound(c, f, bound);
    for (std::uint32_t i = 0; i < count(c); ++i) {
        const HX_PD_CACHE_ENTRY& e = c.m_pdInfo[i];
        if (IsValidPd(e))
            HXDebugLog(HX_DBG_DETAIL,
                       "%s: DeviceId:0x%x DevH:0x%x enclType:0x%x sasAddr:0x%llx scsiDevType:0x%x  slotNumber:0x%x", f,
                       e.deviceId, e.devHandle, e.enclType, static_cast<unsigned long long>(e.sasAddr[0]),
                       e.scsiDevType, e.slotNumber);
    }
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s Exit", f);
    return empty ? walk : lastRval;
}
#endif

namespace {

// D belongs to SEP entry E's enclosure (a template so that the flavour's
// entry decides which fields exist).
template <class Cache>
void propagateEnclosures(Cache& c)
{
    for (std::uint32_t s = 0; s < count(c); ++s) {
        if (!IsValidPd(c.m_pdInfo[s]) || !IsSepEntry(c.m_pdInfo[s]))
            continue;
        for (std::uint32_t d = 0; d < count(c); ++d) {
            const auto E = c.m_pdInfo[s];
            auto& D = c.m_pdInfo[d];
            if (!IsValidPd(D))
                continue;
            if constexpr (kIsIT) {
                const bool zoned = E.zonedEnclIndex != E.enclIndex;
                const bool inZonedView = zoned && D.enclIndex == E.zonedEnclIndex;
                if ((D.enclIndex == E.enclIndex && E.enclDeviceId != HX_NO_HANDLE) || inZonedView) {
                    if (!IsSepEntry(D)) {
                        D.enclDeviceId = std::min(E.enclDeviceId, E.partnerEnclDeviceId);
                        D.partnerEnclDeviceId = std::max(E.enclDeviceId, E.partnerEnclDeviceId);
                    }
                    D.enclType = E.enclType;
                    D.sgpioEnclHandle = E.sgpioEnclHandle;
                    if (inZonedView) {
                        D.sepDevHandle = E.sepDevHandle;
                        D.zonedEnclIndex = E.zonedEnclIndex;
                        D.zonedSepDevHandle = E.zonedSepDevHandle;
                    }
                    D.enclIndex = E.enclIndex;
                    continue;
                }
            } else {
                if (D.enclIndex == E.enclIndex && E.enclDeviceId != HX_NO_HANDLE) {
                    D.enclDeviceId = E.enclDeviceId;
                    D.partnerEnclDeviceId = E.partnerEnclDeviceId;
                    D.enclType = E.enclType;
                    D.sgpioEnclHandle = E.sgpioEnclHandle;
                    D.enclIndex = E.enclIndex;
                    D.partnerEnclIndex = E.partnerEnclIndex;
                    continue;
                }
            }
            if (D.sepDevHandle != HX_NO_HANDLE && D.sepDevHandle == E.sepDevHandle && E.enclDeviceId != HX_NO_HANDLE) {
                D.enclDeviceId = E.enclDeviceId;
                D.partnerEnclDeviceId = E.partnerEnclDeviceId;
                D.enclType = E.enclType;
                D.sgpioEnclHandle = E.sgpioEnclHandle;
            }
        }
    }
}

} // namespace

std::uint32_t UpdateEnclInfo(CHXCtrl* ctrl)
{
    if (kIsIT)
        HXDebugLog(HX_DBG_DETAIL, "%s: getting first PD ", "UpdateEnclInfo");
    propagateEnclosures(ctrl->m_pdCache);
    return HX_SUCCESS;
}

// ---- the rebuild ----------------------------------------------------------

namespace {

// Step 2 and 3: waits for the readers, then marks the cache, the test for
// no reader and the mark being one step.
void markCache(CHXCacheAccess& access, const char* f)
{
    std::uint32_t readers = access.readers.load();
    for (;;) {
        if (readers != 0 && readers < HX_CACHE_REBUILD_MARK) {
            if (kIsIT)
                HXDebugLog(HX_DBG_DETAIL,
                           "%s: 0x%x instances reading m_pdInfo. Waiting 1 seconds to get access to update....", f,
                           readers);
            else
                HXDebugLog(HX_DBG_DETAIL, "%d instances reading m_pdInfo. Waiting to get access to update....",
                           static_cast<int>(readers));
            WaitForCacheChange(kWaitMs, [&access] {
                const std::uint32_t r = access.readers.load();
                return r == 0 || r >= HX_CACHE_REBUILD_MARK;
            });
            readers = access.readers.load();
            continue;
        }
        if (access.readers.compare_exchange_weak(readers, HX_CACHE_REBUILD_MARK))
            break;
    }
}

// Gives the cache back to the readers (noWait readers of the rebuild
// itself have all released by now).
void unmarkCache(CHXCacheAccess& access)
{
    access.readers.fetch_sub(HX_CACHE_REBUILD_MARK);
    NotifyCacheChange();
}

[[maybe_unused]] void printIr3Entries(const CHXPDCache& c)
{
    for (std::uint32_t i = 0; i < count(c); ++i) {
        const HX_PD_CACHE_ENTRY& e = c.m_pdInfo[i];
        if (!IsValidPd(e))
            continue;
        HXDebugLog(HX_DBG_DETAIL,
                   "Printing DeviceId:%u deviceHandle:0x%x EnclDeviceId: %u PartnerEnclDeviceId: %u EnclIndex: %u "
                   "PartnerEnclIndex: %u slotNumber:%d \n",
                   e.deviceId, e.devHandle, e.enclDeviceId, e.partnerEnclDeviceId, static_cast<unsigned>(e.enclIndex),
                   static_cast<unsigned>(e.partnerEnclIndex), e.slotNumber);
    }
}

} // namespace

std::uint32_t UpdateCtrlCache(CHXCtrl* ctrl)
{
    const char* f = "UpdateCtrlCache";
    CHXSystem& s = HXSystem();
    CHXCacheAccess& access = HXCacheAccess();
    if (kIsIT)
        HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry", f);
    const std::uint32_t locked = HXAcquireMutex(&s.m_CacheUpdateMutex);
    if (locked != HX_SUCCESS) {
        // The reader count stays as it is: readers inside a lookup still
        // release what they took.
        if (kIsIT)
            HXDebugLog(HX_DBG_ERROR, "%s: [m_CacheUpdateMutex] HXAccquireMutex Failed retVal 0x%x", f, locked);
        else
            HXDebugLog(HX_DBG_ERROR, "UpdateCtrlCache: HXAccquireMutex Failed ");
        CompleteCacheUpdate(&access);
        return HX_SUCCESS;
    }
    markCache(access, f);
    StartCacheUpdate(&access);
    CHXPDCache& c = ctrl->m_pdCache;
    if (c.m_pdRmvdCount > 255) {
        if (kIsIT)
            HXDebugLog(HX_DBG_DETAIL, "%s: Remove Count 0x%x >= Max Count 0x%x", f, c.m_pdRmvdCount,
                       static_cast<unsigned>(HX_MAX_PD_CACHE));
        c.m_pdRmvdCount = 0;
    }
    SavePdInfo(ctrl);
    ResetPdInfoTable(&c);
    c.m_devicesLeftOut = 0;
    c.m_walkFailure = HX_SUCCESS;
    std::uint32_t result = HX_SUCCESS;
#if defined(QUOVARN_HX_IT)
    CollectSasDevInfo(ctrl);
    CollectPcieDevInfo(ctrl);
    UpdateEnclInfo(ctrl);
    CleanRemovedPdInfo(ctrl);
    PrintDeviceList(ctrl);
#else
    {
        bool fatal = false;
        result = sasWalk(ctrl, &fatal);
        if (!fatal) {
            CleanRemovedPdInfo(ctrl);
            UpdateEnclInfo(ctrl);
            printIr3Entries(c);
        }
    }
#endif
    // The cache goes back to its readers while the mutex is still held: a
    // rebuild waiting for the mutex would otherwise find this one's mark,
    // take it as its own, and the two give-backs would wrap the count past
    // zero, leaving every later reader waiting.
    unmarkCache(access);
    HXReleaseMutex(&s.m_CacheUpdateMutex);
    CompleteCacheUpdate(&access);
    if (kIsIT)
        HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Update completed, access to read is available: Exit rval 0x%x", f,
                   HX_SUCCESS);
    else
        HXDebugLog(HX_DBG_DETAIL, "Updation completed, access to read is available");
    return result;
}

bool CtrlCacheRebuildPending(const CHXCtrl*)
{
    const CHXCacheAccess& access = HXCacheAccess();
    return access.inProgress.load() != 0 && !IsCacheUpdateCompleted(&access);
}

void WaitForCtrlCacheRebuild(const CHXCtrl* ctrl, std::uint32_t milliseconds)
{
    WaitForCacheChange(milliseconds, [ctrl] { return !CtrlCacheRebuildPending(ctrl); });
}

} // namespace quovarn::hadrix::HX_FLAVOUR

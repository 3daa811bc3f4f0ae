// The drive list (1/4) and the discovery's view of it.

#include "hadrix/devices/HxPdList.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "hadrix/core/HxConfigPage.h"
#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxDispatch.h"
#include "hadrix/core/HxInit.h"
#include "hadrix/core/HxPageReaders.h"
#include "hadrix/core/HxPhyPages.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/devices/HxCache.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr unsigned kMaxReceptacle = 8;
[[maybe_unused]] constexpr std::uint32_t kMnf7Bytes = 64;

// Whether at least one PHY of the page has a receptacle 1-8; only PHYs
// whose entries lie within the bytes read are looked at.
[[maybe_unused]] bool receptaclesKnown(const char* f, const HXPage& mnf7)
{
    bool known = false;
    const unsigned phys = mnf7.size() > HX_MNF7_NUM_PHYS ? mnf7[HX_MNF7_NUM_PHYS] : 0;
    for (unsigned i = 0; i < phys && HxMnf7HasEntry(mnf7, i); ++i) {
        const std::uint8_t r = HxReceptacleId(mnf7, i);
        if (r >= 1 && r <= kMaxReceptacle)
            known = true;
        else
            HXDebugLog(HX_DBG_ERROR,
                       "%s:  Error Invalid ReceptacleID 0x%x for Ph 0x%x in Man Page 7 must be between (1..%x)", f, r, i,
                       kMaxReceptacle);
    }
    return known;
}

// The list of the valid entries (at most n of them, in slot order), and
// into walk the code of the last rebuild's device page read that failed
// (0 when its walk read every page).
std::vector<std::uint8_t> buildList(const CHXPDCache* cache, std::uint32_t n, bool receptacles, std::uint32_t* walk)
{
    std::vector<std::uint8_t> list(24u * n + 32u, 0);
    const KR_DRIVE_LIST_HEADER header{static_cast<std::uint32_t>(list.size()), n};
    std::memcpy(list.data(), &header, sizeof header);
    // One walk over the slots under one read access: the list is read for
    // every enclosure list, and a step by GetNextPd copied each entry and
    // took the access again.
    HXReadAccess access;
    *walk = cache->m_walkFailure;
    const std::uint32_t slots = std::min<std::uint32_t>(cache->m_count, HX_MAX_PD_CACHE);
    std::uint32_t i = 0;
    for (std::uint32_t slot = 0; slot < slots && i < n; ++slot) {
        const HX_PD_CACHE_ENTRY* e = &cache->m_pdInfo[slot];
        if (!IsValidPd(*e))
            continue;
        KR_DRIVE_LIST_ENTRY d{};
        d.deviceId = e->deviceId;
        d.enclDeviceId = e->enclDeviceId;
        d.enclIndex = static_cast<std::uint8_t>(e->enclIndex);
        d.slotNumber = e->slotNumber;
        ForIT(*e, [&](const auto& x) {
            if (receptacles && x.deviceId == x.enclDeviceId) {
                d.enclIndex = x.enclLevel;
                d.slotNumber = 0;
            }
        });
        d.scsiDevType = e->scsiDevType;
        d.sasAddr[0] = e->sasAddr[0];
        d.sasAddr[1] = e->sasAddr[1];
        std::memcpy(list.data() + sizeof header + i * sizeof d, &d, sizeof d);
        ++i;
    }
    return list;
}

void copyOut(const std::vector<std::uint8_t>& list, std::uint8_t* buffer, std::uint32_t size)
{
    std::memcpy(buffer, list.data(), std::min<std::size_t>(size, list.size()));
}

// The code of the last rebuild's failed device page read, 0 when its walk
// read every page (the event thread's rebuild writes it: read under the
// cache's access).
[[maybe_unused]] std::uint32_t walkFailure(const CHXPDCache& cache)
{
    HXReadAccess access;
    return cache.m_walkFailure;
}

} // namespace

#if defined(QUOVARN_HX_IT)
std::uint32_t GetPDListIT(std::uint32_t ctrlId, std::uint8_t* buffer, std::uint32_t size)
{
    const char* f = "GetPDListIT";
    const CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: ERROR: Invalid ctrlId 0x%x", f, ctrlId);
        return HX_ERR_INVALID_CTRL;
    }
    // A cache whose walk could not read a device page is no topology
    // without those devices: the list (what was read) answers that read's
    // code.
    const std::uint32_t n = GetValidPdCount(&ctrl->m_pdCache);
    if (n == 0)
        return walkFailure(ctrl->m_pdCache);
    HXPage mnf7(kMnf7Bytes, 0);
    const std::uint32_t rval = GetManufacturingPage7(ctrlId, mnf7, MPI2_CONFIG_ACTION_PAGE_READ_CURRENT);
    bool receptacles = false;
    if (rval != HX_SUCCESS)
        HXDebugLog(HX_DBG_ERROR, "%s:  Error getting Man page 7 0x%x", f, rval);
    else
        receptacles = receptaclesKnown(f, mnf7);
    std::uint32_t walk = HX_SUCCESS;
    copyOut(buildList(&ctrl->m_pdCache, n, receptacles, &walk), buffer, size);
    return FirstFailure(walk, rval);
}
#else
std::uint32_t GetPDListIR(std::uint32_t ctrlId, std::uint8_t* buffer, std::uint32_t size)
{
    const CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "GetPDListIR: Invalid ctrlId 0x%x\n", ctrlId);
        return HX_ERR_INVALID_CTRL;
    }
    // As IT: a walk that could not read a device page answers that code.
    std::uint32_t walk = HX_SUCCESS;
    copyOut(buildList(&ctrl->m_pdCache, GetValidPdCount(&ctrl->m_pdCache), false, &walk), buffer, size);
    return walk;
}
#endif

std::uint32_t GetPDList(std::uint32_t ctrlId, std::uint32_t size, std::uint8_t* buffer)
{
#if defined(QUOVARN_HX_IT)
    return GetPDListIT(ctrlId, buffer, size);
#else
    return GetPDListIR(ctrlId, buffer, size);
#endif
}

std::uint32_t GetPDList(std::uint32_t ctrlId, std::vector<HXPdListEntry>& list)
{
    list.clear();
    std::vector<std::uint8_t> buffer(HX_PD_LIST_BYTES, 0);
    const std::uint32_t rval = GetPDList(ctrlId, HX_PD_LIST_BYTES, buffer.data());
    if (rval == HX_ERR_INVALID_CTRL || rval == HX_ERR_MEMORY_ALLOC)
        return rval;
    KR_DRIVE_LIST_HEADER header{};
    std::memcpy(&header, buffer.data(), sizeof header);
    const std::uint32_t room = (HX_PD_LIST_BYTES - sizeof header) / sizeof(KR_DRIVE_LIST_ENTRY);
    for (std::uint32_t i = 0; i < std::min(header.count, room); ++i) {
        KR_DRIVE_LIST_ENTRY d{};
        std::memcpy(&d, buffer.data() + sizeof header + i * sizeof d, sizeof d);
        list.push_back(HXPdListEntry{d.deviceId, d.scsiDevType, d.enclDeviceId});
    }
    return HX_SUCCESS;
}

std::uint32_t GetPDListHandler(HX_LIB_REQUEST* lplcp)
{
    if (lplcp->dataSize < 4)
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (lplcp->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    const std::uint32_t rval = GetPDList(lplcp->ctrlId, lplcp->dataSize, lplcp->pData);
    // The event thread's cache rebuild writes the flag; read it under the
    // same access as the list itself.
    bool leftOut = false;
    if (const CHXCtrl* ctrl = GetCtrl(lplcp->ctrlId); ctrl != nullptr) {
        HXReadAccess access;
        leftOut = ctrl->m_pdCache.m_devicesLeftOut != 0;
    }
    if (leftOut)
        lplcp->answerFlags |= HX_ANSWER_DEVICES_LEFT_OUT;
    return rval;
}

void RegisterPdListHandlers(HXDispatchTable& table) { table.install(HX_CTRL_CMD_TYPE, HX_GET_PD_LIST, GetPDListHandler); }

} // namespace quovarn::hadrix::HX_FLAVOUR

#include "hadrix/enclosures/HxHealth.h"

#include <cstring>
#include <memory>
#include <vector>

#include "hadrix/core/HxCtrlInfo.h"
#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxDispatch.h"
#include "hadrix/core/HxInit.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/devices/HxCache.h"
#include "hadrix/enclosures/HxEnclList.h"
#include "hadrix/enclosures/HxEnclStatus.h"
#include "hadrix/enclosures/HxSesPages.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr std::uint32_t kStatusLength = 2048;
constexpr std::size_t kMemoryErrorsAt = 1494;
constexpr std::uint16_t kUnknown = 5; // counter of status code 6

void countCodes(std::uint16_t group[8], HX_ENCL_STATUS* status, std::uint32_t first, std::uint32_t count)
{
    for (std::uint32_t j = 0; j < count; ++j) {
        const std::uint32_t code = HxEnclStatusEntry(status, first + j)->statusCode;
        if (code >= 1 && code <= 7)
            ++group[code - 1];
    }
}

} // namespace

std::uint32_t GetCtrlHealthwithId(std::uint32_t ctrlId, HX_CTRL_HEALTH_S* record)
{
    const char* f = "GetCtrlHealthwithId";
    if (record == nullptr)
        return HX_ERR_NULL_POINTER;
    std::memset(record, 0, sizeof *record);
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: ERROR: Invalid ctrlId 0x%x", f, ctrlId);
        return HX_ERR_INVALID_CTRL;
    }
    std::vector<std::uint8_t> info(sizeof(KR_CTRL_INFO), 0);
    const std::uint32_t r = GetCtrlInfoFunc(ctrlId, info.data());
    if (r == HX_SUCCESS) {
        KR_CTRL_INFO ci;
        std::memcpy(&ci, info.data(), sizeof ci);
        record->optimalVd = static_cast<std::uint16_t>(ci.volumeCount - ci.degradedVolumes - ci.failedVolumes);
        record->degradedVd = ci.degradedVolumes;
        record->offlineVd = ci.failedVolumes;
        record->predictivePd = ci.predictiveFailures;
        record->failedPd = ci.failedMemberDisks;
        std::memcpy(&record->memUncorrectableErrors, info.data() + kMemoryErrorsAt, 2);
    } else {
        HXDebugLog(HX_DBG_ERROR, "%s: ERROR: GetCtrlInfoFunc failed, rval 0x%x", f, r);
    }
    {
        const std::uint32_t n = GetValidPdCount(ctrl);
        HXReadAccess access;
        for (std::uint32_t i = 0; i < n && i < HX_MAX_PD_CACHE; ++i) {
            const HX_PD_CACHE_ENTRY& e = ctrl->m_pdCache.m_pdInfo[i];
            if (!IsValidPd(e) || e.scsiDevType != HX_SCSI_TYPE_DISK)
                continue;
            std::uint8_t state = 0;
            ForIR3(e, [&](const auto& x) { state = x.physDiskState; });
            if (state != 1 && state != 2)
                ++record->usableDisks;
        }
    }
    std::unique_ptr<std::uint64_t[]> statusBuffer(new (std::nothrow) std::uint64_t[kStatusLength / 8]);
    if (!statusBuffer) {
        HXDebugLog(HX_DBG_ERROR, "%s: [pEnclStatus] Memory alloc failed", f);
        return HX_ERR_MEMORY_ALLOC;
    }
    HX_ENCL_STATUS* status = reinterpret_cast<HX_ENCL_STATUS*>(statusBuffer.get());
    std::unique_ptr<HX_ENCL_LIST> list(new (std::nothrow) HX_ENCL_LIST);
    if (!list)
        return HX_ERR_MEMORY_ALLOC;
    const std::uint32_t lr = GetEnclListFunc(ctrlId, list.get());
    if (lr != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: GetEnclListFunc failed, rval 0x%x", f, lr);
        list->count = 0;
    }
    for (std::uint32_t i = 0; i < list->count && i < HX_MAX_ENCL_LIST; ++i) {
        const HX_ENCL_INFO& e = list->encl[i];
        HX_ENCL_HEALTH_BLOCK& b = record->encl[i];
        std::memset(status, 0, kStatusLength);
        const std::uint32_t sr = GetEnclStatusFunc(ctrlId, e.deviceId, kStatusLength, status);
        if (sr != HX_SUCCESS) {
            if (kIsIT)
                HXDebugLog(HX_DBG_ERROR, "%s: GetEnclStatusFunc failed. Encl deviceId 0x%x may be turned off, rval 0x%x",
                           f, e.deviceId, sr);
            else
                HXDebugLog(HX_DBG_ERROR,
                           "GetCtrlHealth: GetEnclStatusFunc failed. Encl deviceId %d may be turned off, rval 0x%x\n",
                           e.deviceId, sr);
            b.ps[kUnknown] = e.psCount;
            b.fan[kUnknown] = e.fanCount;
            b.temp[kUnknown] = e.tempSensorCount;
            b.sim[kUnknown] = e.SIMCount;
        } else if (status->Size <= kStatusLength) {
            // Entries: slots, power supplies, fans, sensors, alarms, SIMs.
            std::uint32_t at = status->slotCount;
            countCodes(b.ps, status, at, status->psCount);
            at += status->psCount;
            countCodes(b.fan, status, at, status->fanCount);
            at += status->fanCount;
            countCodes(b.temp, status, at, status->tempSensorCount);
            at += status->tempSensorCount + status->alarmCount;
            countCodes(b.sim, status, at, status->SIMCount);
        }
        ++record->enclCount;
    }
    return HX_SUCCESS;
}

std::uint32_t GetCtrlHealth(HX_LIB_REQUEST* lplcp)
{
    const char* f = "GetCtrlHealth";
    if (lplcp->dataSize < sizeof(HX_CTRL_HEALTH_S)) {
        HXDebugLog(HX_DBG_ERROR, "%s: Error: dataSize (0x%x) < HX_CTRL_HEALTH_S (0x%lx)", f, lplcp->dataSize,
                   static_cast<unsigned long>(sizeof(HX_CTRL_HEALTH_S)));
        return HX_ERR_INCORRECT_DATA_SIZE;
    }
    if (lplcp->pData == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: Error: [plcp->pData] is NULL ", f);
        return HX_ERR_NULL_POINTER;
    }
    std::memset(lplcp->pData, 0, sizeof(HX_CTRL_HEALTH_S));
    std::unique_ptr<HX_CTRL_HEALTH_S> record(new (std::nothrow) HX_CTRL_HEALTH_S);
    if (!record)
        return HX_ERR_MEMORY_ALLOC;
    const std::uint32_t rval = GetCtrlHealthwithId(lplcp->ctrlId, record.get());
    std::memcpy(lplcp->pData, record.get(), sizeof *record);
    return rval;
}

std::uint32_t GetSystemHealth(HX_LIB_REQUEST* lplcp)
{
    const char* f = "GetSystemHealth";
    if (lplcp->dataSize < sizeof(HX_SYSTEM_HEALTH))
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (lplcp->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    std::unique_ptr<HX_SYSTEM_HEALTH> health(new (std::nothrow) HX_SYSTEM_HEALTH);
    if (!health)
        return HX_ERR_MEMORY_ALLOC;
    std::memset(health.get(), 0, sizeof *health);
    std::uint32_t rval = HX_SUCCESS;
    const std::uint16_t controllers = GetCtrlCount();
    // Slot i's record belongs to the controller held there; free slots stay
    // zero and do not end the walk early.
    for (std::uint32_t i = 0; i < 64 && health->count < controllers; ++i) {
        CHXCtrl* ctrl = GetCtrlByIndex(static_cast<std::uint8_t>(i));
        if (ctrl == nullptr)
            continue;
        // A system request: the controllers are visited without their
        // mutexes (the summary only reads; the device cache by its counted
        // access).
        rval = GetCtrlHealthwithId(GetCtrlId(ctrl), &health->ctrl[i]);
        if (rval != HX_SUCCESS)
            HXDebugLog(HX_DBG_ERROR, "%s: GetCtrlHealthwithId failed rval 0x%x", f, rval);
        ++health->count;
    }
    std::memcpy(lplcp->pData, health.get(), sizeof *health);
    return rval;
}

void RegisterEnclosureHandlers(HXDispatchTable& table)
{
    table.install(HX_ENCL_CMD_TYPE, HX_GET_ENCL_CONFIG, GetEnclConfig);
    table.install(HX_ENCL_CMD_TYPE, HX_GET_ENCL_STATUS, GetEnclStatus);
    table.install(HX_ENCL_CMD_TYPE, HX_SET_ENCL_ELEMENT, SetEnclElement);
    table.install(HX_ENCL_CMD_TYPE, HX_SHUTDOWN_ENCL, ShutdownEncl);
    table.install(HX_ENCL_CMD_TYPE, HX_GET_ENCL_STATUS_EX, GetEnclStatusEx);
    RegisterEnclListHandlers(table);
    table.install(HX_CTRL_CMD_TYPE, HX_GET_CTRL_HEALTH, GetCtrlHealth);
    table.install(HX_SYSTEM_CMD_TYPE, HX_GET_SYSTEM_HEALTH, GetSystemHealth);
}

} // namespace quovarn::hadrix::HX_FLAVOUR

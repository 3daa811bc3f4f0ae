#include "hadrix/events/HxEventLog.h"

#include <algorithm>
#include <cstring>

#include "hadrix/core/HxConfigPage.h"
#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxDispatch.h"
#include "hadrix/core/HxMutex.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/events/HxEventQueue.h"
#include "hadrix/events/HxMapEvt.h"
#include "hadrix/os/HxOs.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

// The IOC status of an invalid page, as the page reader answers it.
constexpr std::uint32_t HX_LOG_PAGE0_ABSENT = 0x4022;
// The most records a 7/1 answer holds (its capacity is 16-bit).
constexpr std::uint32_t HX_MAX_EVENT_RECORDS = 0xFFFF;

std::uint64_t entryTimeStamp(const std::uint8_t* entry)
{
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | entry[i];
    return v;
}

// Text of the IT flavour's "%s: ..." lines, IR3's fixed texts name the
// function and end with a newline.
const char* lineEnd() { return kIsIT ? "" : "\n"; }

// A firmware-log queue over a page read; 0 or HX_ERR_MEMORY_ALLOC.
std::uint32_t buildLogQueue(const HXPage& page, HXQueueHolder& queue, const char* caller)
{
    const std::uint32_t rval =
        CCircularQueue_Constructor(queue.out(), HX_QUEUE_FW_LOG, LogPage0Entries(page), LogPage0EntryCount(page));
    if (rval != HX_SUCCESS) {
        if (kIsIT)
            HXDebugLog(HX_DBG_ERROR, "%s: [pFwEvtQueue] Memory alloc failed", caller);
        else
            HXDebugLog(HX_DBG_ERROR, "%s: Memory alloc failed\n", caller);
    }
    return rval;
}

// The controller and its mutex held for one wrapper call.
template <class Inner>
std::uint32_t withCtrlMutex(std::uint32_t ctrlId, const char* name, bool decimal, Inner&& inner)
{
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr) {
        HXDebugLog(HX_DBG_ERROR, decimal ? "%s: pCtrl for ctrlId %d is NULL%s" : "%s: pCtrl for ctrlId 0x%x is NULL%s",
                   name, ctrlId, lineEnd());
        return HX_ERR_INVALID_CTRL;
    }
    HX_MUTEX* mutex = GetCtrlMutex(ctrl);
    std::uint32_t rval = HXAcquireMutex(mutex);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, decimal ? "%s: HXAcquireMutex Failed %d%s" : "%s: HXAcquireMutex Failed 0x%x%s", name,
                   rval, lineEnd());
        return rval;
    }
    const std::uint32_t innerResult = inner();
    rval = HXReleaseMutex(mutex);
    if (rval != HX_SUCCESS)
        HXDebugLog(HX_DBG_ERROR, decimal ? "%s: HXReleaseMutex Failed %d%s" : "%s: HXReleaseMutex Failed 0x%x%s", name,
                   rval, lineEnd());
    return innerResult != HX_SUCCESS ? innerResult : rval;
}

// ---- request handlers ---------------------------------------------------------

std::uint32_t GetEventSeqInfoHandler(HX_LIB_REQUEST* lplcp)
{
    static const char* const kName = "GetEventSequenceInfoFunc";
    if constexpr (kIsIT) {
        if (lplcp->pData == nullptr) {
            HXDebugLog(HX_DBG_ERROR, "%s: [plcp] OR [pData] is NULL", kName);
            return HX_ERR_NULL_POINTER;
        }
        if (lplcp->dataSize < sizeof(KR_EVT_LOG_INFO)) {
            HXDebugLog(HX_DBG_ERROR, "%s: dataSize (0x%x) < KR_EVT_LOG_INFO (0x%lx)", kName, lplcp->dataSize,
                       static_cast<unsigned long>(sizeof(KR_EVT_LOG_INFO)));
            return HX_ERR_INCORRECT_DATA_SIZE;
        }
    } else {
        if (lplcp->dataSize < sizeof(KR_EVT_LOG_INFO))
            return HX_ERR_INCORRECT_DATA_SIZE;
        if (lplcp->pData == nullptr)
            return HX_ERR_NULL_POINTER;
    }
    return GetEventSequenceInfoFunc(lplcp->ctrlId, reinterpret_cast<KR_EVT_LOG_INFO*>(lplcp->pData));
}

std::uint32_t read32(const HX_LIB_REQUEST* lplcp, std::size_t offset)
{
    std::uint32_t v = 0;
    std::memcpy(&v, reinterpret_cast<const std::uint8_t*>(lplcp) + offset, sizeof v);
    return v;
}

std::uint32_t GetEventsHandler(HX_LIB_REQUEST* lplcp)
{
    static const char* const kName = "GetEventDetailsFunc";
    if (lplcp->pData == nullptr) {
        if (kIsIT)
            HXDebugLog(HX_DBG_ERROR, "%s: [plcp] OR [pData] is NULL", kName);
        return HX_ERR_NULL_POINTER;
    }
    // A buffer that cannot hold the count cannot carry an answer.
    if (lplcp->dataSize < HX_EVENT_LIST_HEADER_BYTES) {
        HXDebugLog(HX_DBG_ERROR, "%s: dataSize (0x%x) < 0x%x%s", kName, lplcp->dataSize, HX_EVENT_LIST_HEADER_BYTES,
                   lineEnd());
        return HX_ERR_INCORRECT_DATA_SIZE;
    }
    return GetEventDetailsFunc(lplcp->ctrlId, read32(lplcp, 8), lplcp->dataSize, read32(lplcp, 16), lplcp->pData);
}

std::uint32_t ClearEventLogHandler(HX_LIB_REQUEST* lplcp) { return ClearLogPage0(lplcp->ctrlId); }

} // namespace

// ---- log page 0 ---------------------------------------------------------------

std::uint32_t GetLogPage0(std::uint32_t ctrlId, HXPage& page)
{
    static const char* const kName = "GetLogPage0";
    HXDebugLog(HX_DBG_ENTRY_EXIT, kIsIT ? "%s: Entry" : "%s: Entry\n", kName);
    if (page.size() < HX_LOG_PAGE0_MIN_BYTES)
        page.resize(HX_LOG_PAGE0_MIN_BYTES);
    HX_CONFIG_PAGE icp = MakeConfigPageRequest(ctrlId, MPI2_CONFIG_PAGETYPE_EXTENDED, HX_LOG_PAGE0_EXT_PAGE_TYPE,
                                               HX_LOG_PAGE0_NUMBER, 0, HX_LOG_PAGE0_MIN_BYTES);
    const std::uint32_t rval = GetConfigPage(&icp, MPI2_CONFIG_ACTION_PAGE_READ_CURRENT);
    if (rval == HX_SUCCESS) {
        icp.pData.resize(icp.dataLen);
        page = std::move(icp.pData);
        HXDebugLog(HX_DBG_DETAIL, kIsIT ? "%s: Exit : numEntries = %d" : "%s: Exit : numEntries = %d\n", kName,
                   static_cast<int>(LogPage0EntryCount(page)));
    } else if (rval == HX_LOG_PAGE0_ABSENT) {
        HXDebugLog(HX_DBG_ERROR, "%s: LogPage0 may not be supported by this version of the firmware.%s", kName,
                   lineEnd());
    }
    return rval;
}

std::uint16_t LogPage0EntryCount(const HXPage& page)
{
    if (page.size() < HX_LOG_PAGE0_ENTRIES_OFFSET)
        return 0;
    const std::uint16_t stated = static_cast<std::uint16_t>(page[16] | page[17] << 8);
    const std::size_t held = (page.size() - HX_LOG_PAGE0_ENTRIES_OFFSET) / HX_LOG_PAGE0_ENTRY_SIZE;
    return static_cast<std::uint16_t>(std::min<std::size_t>(stated, held));
}

std::uint32_t GetEventSequenceInfoFunc(std::uint32_t ctrlId, KR_EVT_LOG_INFO* info)
{
    static const char* const kName = "GetEventSequenceInfoFunc";
    if (info == nullptr)
        return HX_ERR_NULL_POINTER;
    *info = KR_EVT_LOG_INFO{};
    HXPage page(HX_LOG_PAGE0_MIN_BYTES, 0);
    std::uint32_t rval = GetLogPage0(ctrlId, page);
    if (rval != HX_SUCCESS)
        return rval;
    if (LogPage0EntryCount(page) == 0)
        return HX_SUCCESS;
    HXQueueHolder queue;
    rval = buildLogQueue(page, queue, kName);
    if (rval != HX_SUCCESS)
        return rval;
    const std::int16_t newest = GetNewestElementIndex(queue.get());
    const std::int16_t oldest = GetOldestElementIndex(queue.get());
    if (newest >= 0)
        info->newestSeqNum = queue->m_seqQueue[static_cast<std::uint16_t>(newest)];
    if (oldest >= 0) {
        info->oldestSeqNum = queue->m_seqQueue[static_cast<std::uint16_t>(oldest)];
        info->clearSeqNum = info->oldestSeqNum;
    }
    for (std::int32_t i = newest; i >= 0; --i) {
        if (entryTimeStamp(queue->record(static_cast<std::uint16_t>(i))) == 0) {
            info->shutdownSeqNum = queue->m_seqQueue[static_cast<std::uint16_t>(i)];
            info->bootSeqNum = info->shutdownSeqNum;
            break;
        }
    }
    return HX_SUCCESS;
}

std::uint32_t GetEventDetailsFunc(std::uint32_t ctrlId, std::uint32_t startSeqNum, std::uint32_t dataSize,
                                  std::uint32_t classLocale, std::uint8_t* buffer)
{
    static const char* const kName = "GetEventDetailsFunc";
    if (buffer == nullptr)
        return HX_ERR_NULL_POINTER;
    if (dataSize < HX_EVENT_LIST_HEADER_BYTES)
        return HX_ERR_INCORRECT_DATA_SIZE;
    std::memset(buffer, 0, dataSize);
    HXPage page(HX_LOG_PAGE0_MIN_BYTES, 0);
    std::uint32_t rval = GetLogPage0(ctrlId, page);
    if (rval != HX_SUCCESS)
        return rval;
    if (LogPage0EntryCount(page) == 0)
        return HX_SUCCESS;
    HXQueueHolder queue;
    rval = buildLogQueue(page, queue, kName);
    if (rval != HX_SUCCESS)
        return rval;
    CMapEvt map;
    map.pQ = queue.get();
    map.ctrlId = ctrlId;
    map.classLocale = classLocale;
    map.seqNum = startSeqNum;
    map.numEntries = static_cast<std::uint16_t>(
        std::min<std::uint32_t>((dataSize - HX_EVENT_LIST_HEADER_BYTES) / sizeof(KR_EVT_DETAIL), HX_MAX_EVENT_RECORDS));
    MapFirmwareLog(&map, reinterpret_cast<KR_EVT_DETAIL*>(buffer + HX_EVENT_LIST_HEADER_BYTES));
    const std::uint32_t count = map.numEntries;
    std::memcpy(buffer, &count, sizeof count);
    return HX_SUCCESS;
}

std::uint32_t ClearLogPage0(std::uint32_t ctrlId)
{
    HX_CONFIG_PAGE icp = MakeConfigPageRequest(ctrlId, MPI2_CONFIG_PAGETYPE_EXTENDED, HX_LOG_PAGE0_EXT_PAGE_TYPE,
                                               HX_LOG_PAGE0_NUMBER, 0, HX_LOG_PAGE0_MIN_BYTES);
    std::uint32_t rval = GetConfigPageSize(&icp);
    if (rval != HX_SUCCESS)
        return rval;
    if ((icp.request.Header.PageType & MPI2_CONFIG_PAGEATTR_MASK) == MPI2_CONFIG_PAGEATTR_CHANGEABLE) {
        // The header as returned and nothing after it: no entries.
        std::vector<std::uint8_t> image(HX_LOG_PAGE0_MIN_BYTES, 0);
        image[0] = icp.request.Header.PageVersion;
        image[2] = icp.request.Header.PageNumber;
        image[3] = icp.request.Header.PageType;
        image[4] = static_cast<std::uint8_t>(icp.request.ExtPageLength);
        image[5] = static_cast<std::uint8_t>(icp.request.ExtPageLength >> 8);
        image[6] = HX_LOG_PAGE0_EXT_PAGE_TYPE;
        icp.pData = std::move(image);
        icp.dataLen = HX_LOG_PAGE0_MIN_BYTES;
        rval = WriteConfigPage(&icp, MPI2_CONFIG_ACTION_PAGE_WRITE_CURRENT);
        if (rval != HX_SUCCESS)
            return rval;
    }
    CAenRegistration_ResetFwSeqNum(ctrlId);
    return HX_SUCCESS;
}

// ---- the wrappers ----------------------------------------------------------------

std::uint32_t GetFirmwareLogWithMutex(std::uint32_t ctrlId, HXPage& page)
{
    static const char* const kName = "GetFirmwareLogWithMutex";
    const std::uint32_t rval = withCtrlMutex(ctrlId, kName, !kIsIT, [&]() {
        const std::uint32_t r = GetLogPage0(ctrlId, page);
        if (r != HX_SUCCESS)
            HXDebugLog(HX_DBG_ERROR, kIsIT ? "%s: GetLogPage0 Failed 0x%x" : "%s: GetLogPage0 Failed %d\n", kName, r);
        return r;
    });
    HXDebugLog(HX_DBG_ENTRY_EXIT, kIsIT ? "%s: Exit nResult 0x%x" : "%s: Exit nResult %d\n", kName, rval);
    return rval;
}

std::uint32_t GetDriverEventsWithMutex(std::uint32_t ctrlId, std::uint8_t* events, std::uint32_t length)
{
    static const char* const kName = "GetDriverEventsWithMutex";
    const std::uint32_t rval = withCtrlMutex(ctrlId, kName, !kIsIT, [&]() {
        const std::uint32_t r = GetEventsPage(ctrlId, events, length);
        if (r != HX_SUCCESS)
            HXDebugLog(HX_DBG_ERROR, kIsIT ? "%s: GetEventsPage Failed 0x%x" : "%s: GetEventsPage Failed %d\n", kName,
                       r);
        return r;
    });
    HXDebugLog(HX_DBG_ENTRY_EXIT, kIsIT ? "%s: Exit Returning 0x%x" : "%s: Exit Returning %d\n", kName, rval);
    return rval;
}

std::uint32_t MapFirmwareLogWithMutex(std::uint32_t ctrlId, CMapEvt* map, KR_EVT_DETAIL* out)
{
    static const char* const kName = "MapFirmwareLogWithMutex";
    const std::uint32_t rval = withCtrlMutex(ctrlId, kName, true, [&]() {
        MapFirmwareLog(map, out);
        return HX_SUCCESS;
    });
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Returning %d%s", kName, rval, lineEnd());
    return rval;
}

std::uint32_t MapDriverEventsWithMutex(std::uint32_t ctrlId, CMapEvt* map, KR_EVT_DETAIL* out)
{
    static const char* const kName = "MapDriverEventsWithMutex";
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: mapdrivereventswithmutex ctrlId = 0x%x%s", kName, ctrlId, lineEnd());
    const std::uint32_t rval = withCtrlMutex(ctrlId, kName, !kIsIT, [&]() {
        MapDriverEvents(map, out);
        return HX_SUCCESS;
    });
    HXDebugLog(HX_DBG_ENTRY_EXIT, kIsIT ? "%s: Exit nResult 0x%x" : "%s: Exit nResult %d\n", kName, rval);
    return rval;
}

void RegisterEventLogHandlers(HXDispatchTable& table)
{
    table.install(HX_EVENT_CMD_TYPE, HX_GET_EVENT_SEQ_INFO, GetEventSeqInfoHandler);
    table.install(HX_EVENT_CMD_TYPE, HX_GET_EVENTS, GetEventsHandler);
    table.install(HX_EVENT_CMD_TYPE, HX_CLEAR_EVENT_LOG, ClearEventLogHandler);
}

} // namespace quovarn::hadrix::HX_FLAVOUR

#include "hadrix/events/HxEventQueue.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <numeric>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/devices/HxCache.h"
#include "hadrix/devices/HxRebuild.h"
#include "hadrix/os/HxOs.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

// Written under the registration mutex, read without a lock by every
// reader of the ring.
std::atomic<std::uint16_t> gMaxDriverEvents{0};

std::uint32_t le32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint32_t keyOf(std::uint8_t bufferType, const std::uint8_t* record)
{
    switch (bufferType) {
    case HX_QUEUE_DRIVER_EVENTS: return le32(record + 4);
    case HX_QUEUE_FW_LOG: return static_cast<std::uint32_t>(record[12] | record[13] << 8);
    default: return le32(record);
    }
}

std::size_t recordBytesOf(std::uint8_t bufferType)
{
    switch (bufferType) {
    case HX_QUEUE_DRIVER_EVENTS: return HX_QUEUE_DRIVER_EVENT_BYTES;
    case HX_QUEUE_FW_LOG: return HX_QUEUE_FW_LOG_ENTRY_BYTES;
    case HX_QUEUE_EVT_DETAIL: return HX_QUEUE_EVT_DETAIL_BYTES;
    default: return 0;
    }
}

// Whether the driver's mask already holds the flavour's events.
bool maskInForce(const MPT3_EVENT_QUERY& q)
{
    if constexpr (kIsIT)
        return q.eventTypes[0] == HX_IT_EVENT_MASK_0 && q.eventTypes[1] == HX_IT_EVENT_MASK_1;
    else
        return q.eventTypes[0] == HX_IR3_EVENT_MASK_0 && (q.eventTypes[3] & HX_IR3_EVENT_MASK_3) != 0;
}

MPT3_EVENT_ENABLE flavourMask()
{
    MPT3_EVENT_ENABLE m{};
    if constexpr (kIsIT) {
        m.eventTypes[0] = HX_IT_EVENT_MASK_0;
        m.eventTypes[1] = HX_IT_EVENT_MASK_1;
    } else {
        m.eventTypes[0] = HX_IR3_EVENT_MASK_0;
        m.eventTypes[3] = HX_IR3_EVENT_MASK_3;
    }
    return m;
}

} // namespace

std::uint16_t DriverEventCount() { return gMaxDriverEvents.load(); }
void SetDriverEventCount(std::uint16_t count) { gMaxDriverEvents.store(count); }

std::uint32_t DriverEventBufferBytes()
{
    const std::uint16_t count = DriverEventCount();
    return static_cast<std::uint32_t>(count != 0 ? count : HX_DEFAULT_DRIVER_EVENTS) * HX_QUEUE_DRIVER_EVENT_BYTES;
}

// ---- the driver's ring ------------------------------------------------------

std::uint32_t GetEventQuery(std::uint32_t ctrlId, MPT3_EVENT_QUERY* query)
{
    if (query == nullptr)
        return HX_ERR_NULL_POINTER;
    std::memset(query, 0, sizeof *query);
    std::int32_t status = 0;
    return DriverPassThru(ctrlId, MPT3EVENTQUERY, reinterpret_cast<std::uint8_t*>(query), sizeof *query, &status);
}

std::uint32_t EnableEvent(std::uint32_t ctrlId, MPT3_EVENT_ENABLE* mask)
{
    if (mask == nullptr)
        return HX_ERR_NULL_POINTER;
    std::int32_t status = 0;
    return DriverPassThru(ctrlId, MPT3EVENTENABLE, reinterpret_cast<std::uint8_t*>(mask), sizeof *mask, &status);
}

std::uint32_t GetEventsPageFunc(std::uint32_t ctrlId, std::uint8_t* events, std::uint32_t length)
{
    if (events == nullptr || length > 0x7FFFFFFFu)
        return HX_ERR_NULL_POINTER;
    std::memset(events, 0, length);
    std::int32_t status = 0;
    const std::uint32_t rval =
        DriverPassThru(ctrlId, MPT3EVENTREPORT, events, static_cast<std::int32_t>(length), &status);
    HXDebugLog(HX_DBG_ENTRY_EXIT,
               "%s: Exit returned 0x%x events (eventPageSize/sizeof(MPI_EVENTS_QUEUE) = 0x%x/0x%x) with rval 0x%x",
               "GetEventsPageFunc", length / 200u, length, 200u, rval);
    return rval;
}

std::uint32_t EnableIRAEN(const HX_REG_AEN_INPUT_S* input)
{
    static const char* const kName = "EnableIRAEN";
    if (input == nullptr)
        return HX_ERR_NULL_POINTER;
    std::uint32_t result = HX_SUCCESS;
    const std::uint32_t count = std::min<std::uint32_t>(input->count, HX_MAX_REG_CTRLS);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t ctrlId = input->ctrls[i].ctrlId;
        MPT3_EVENT_QUERY query{};
        std::uint32_t rval = GetEventQuery(ctrlId, &query);
        HXDebugLog(HX_DBG_DETAIL,
                   "%s: GetEventQuery rval 0x%x evtQuery.EventTypes[0] 0x%x HX_IT_EVENT_MASK_0 0x%x "
                   "HX_IT_EVENT_MASK_1 0x%x",
                   kName, rval, query.eventTypes[0], kIsIT ? HX_IT_EVENT_MASK_0 : HX_IR3_EVENT_MASK_0,
                   kIsIT ? HX_IT_EVENT_MASK_1 : 0u);
        SetDriverEventCount(query.eventEntries);
        result = rval;
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "%s: GetEventQuery failed, regId %d, rval 0x%x", kName, static_cast<int>(i), rval);
            continue;
        }
        if (maskInForce(query)) {
            if (kIsIT && DriverEventCount() == 0)
                SetDriverEventCount(HX_DEFAULT_DRIVER_EVENTS);
            continue;
        }
        HXDebugLog(HX_DBG_DETAIL, "%s: EnableEvent calling", kName);
        MPT3_EVENT_ENABLE mask = flavourMask();
        rval = EnableEvent(ctrlId, &mask);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "%s: EnableEvent failed, regId 0x%x, rval 0x%x", kName, i, rval);
            return rval;
        }
        if (DriverEventCount() == 0) {
            rval = GetEventQuery(ctrlId, &query);
            result = rval;
            if (rval != HX_SUCCESS) {
                HXDebugLog(HX_DBG_ERROR, "%s: GetEventQuery failed, regId %d, rval 0x%x", kName,
                           static_cast<int>(i), rval);
                continue;
            }
            SetDriverEventCount(query.eventEntries != 0 ? query.eventEntries : HX_DEFAULT_DRIVER_EVENTS);
        }
    }
    return result;
}

// ---- the queue ----------------------------------------------------------------

std::uint32_t CCircularQueue_Constructor(CCircularQueue** queue, std::uint8_t bufferType,
                                         const std::uint8_t* source, std::uint16_t count)
{
    static const char* const kName = "CCircularQueue_Constructor";
    if (queue == nullptr)
        return HX_ERR_NULL_POINTER;
    *queue = nullptr;
    CCircularQueue* q = new (std::nothrow) CCircularQueue;
    if (q == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: [CCircularQueue] Memory alloc failed", kName);
        return HX_ERR_MEMORY_ALLOC;
    }
    q->m_bufferType = bufferType;
    q->m_recordBytes = recordBytesOf(bufferType);
    q->m_seqWrap = bufferType == HX_QUEUE_FW_LOG ? 0x10000ull : 0x100000000ull;
    if (count == 0 || source == nullptr) {
        if (kIsIT)
            HXDebugLog(HX_DBG_DETAIL, "%s: No events", kName);
        *queue = q;
        return HX_SUCCESS;
    }
    if (kIsIT)
        HXDebugLog(HX_DBG_DETAIL, "%s: BufferType 0x%x  maxEvents 0x%x", kName, bufferType, count);
    if (q->m_recordBytes == 0) { // a buffer type the queue does not know holds nothing
        *queue = q;
        return HX_SUCCESS;
    }
    // The records taken, in source order, then their order by number.
    std::uint16_t taken = 0;
    std::vector<std::uint32_t> keys;
    try {
        keys.reserve(count);
        for (std::uint16_t i = 0; i < count; ++i) {
            const std::uint8_t* r = source + q->m_recordBytes * i;
            // A driver ring fills without holes: the first empty slot ends it.
            if (bufferType == HX_QUEUE_DRIVER_EVENTS && le32(r) == 0)
                break;
            keys.push_back(keyOf(bufferType, r));
            ++taken;
        }
        std::vector<std::uint16_t> order(taken);
        std::iota(order.begin(), order.end(), static_cast<std::uint16_t>(0));
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint16_t a, std::uint16_t b) { return keys[a] < keys[b]; });
        q->m_seqQueue.resize(taken);
        q->m_evtDataQueue.resize(q->m_recordBytes * taken);
        for (std::uint16_t i = 0; i < taken; ++i) {
            q->m_seqQueue[i] = keys[order[i]];
            std::memcpy(q->m_evtDataQueue.data() + q->m_recordBytes * i, source + q->m_recordBytes * order[i],
                        q->m_recordBytes);
        }
    } catch (const std::bad_alloc&) {
        HXDebugLog(HX_DBG_ERROR, "%s: [m_evtDataQueue] Memory alloc failed", kName);
        delete q;
        return HX_ERR_MEMORY_ALLOC;
    }
    q->m_count = taken;
    *queue = q;
    return HX_SUCCESS;
}

void CCircularQueue_Destroy(CCircularQueue* queue) { delete queue; }

std::int16_t GetElementIndex(const CCircularQueue* queue, std::uint32_t seqNum)
{
    if (queue == nullptr || queue->m_count == 0)
        return -1;
    const std::uint16_t n = queue->m_count;
    std::int16_t d = static_cast<std::int16_t>(static_cast<std::uint16_t>(seqNum - queue->m_seqQueue[0]));
    if (d < 0)
        return d; // before the oldest held
    if (d > n) // a gap inside the run: count back from the last held number
        d = static_cast<std::int16_t>(static_cast<std::uint16_t>(n - 1u + seqNum - queue->m_seqQueue[n - 1]));
    if (d < 0 || d >= n || queue->m_seqQueue[static_cast<std::uint16_t>(d)] != seqNum)
        return -1;
    return d;
}

std::int16_t GetNewestElementIndex(const CCircularQueue* queue)
{
    if (queue == nullptr || queue->m_count == 0)
        return -1;
    const std::uint16_t n = queue->m_count;
    if (queue->m_seqQueue[n - 1] - queue->m_seqQueue[0] <= n)
        return static_cast<std::int16_t>(n - 1);
    for (std::uint16_t i = 0; i + 1 < n; ++i)
        if (queue->m_seqQueue[i + 1] - queue->m_seqQueue[i] > 1)
            return static_cast<std::int16_t>(i);
    return -1;
}

std::int16_t GetOldestElementIndex(const CCircularQueue* queue)
{
    const std::int16_t newest = GetNewestElementIndex(queue);
    if (queue == nullptr || queue->m_count == 0)
        return newest;
    return static_cast<std::int16_t>((newest + 1) % queue->m_count);
}

void WaitForAbortedRebuild(const char* caller)
{
    if (!IsCacheUpdateAborted(&HXCacheAccess()))
        return;
    for (std::uint32_t step = 0; step < HX_EVENT_REBUILD_WAIT_STEPS && !IsCacheUpdateCompleted(&HXCacheAccess());
         ++step) {
        HXDebugLog(HX_DBG_DETAIL, "%s: Waiting for UpdateCtrlCache to complete", caller);
        WaitForCacheChange(1000, [] { return IsCacheUpdateCompleted(&HXCacheAccess()); });
    }
}

std::uint32_t GetQueueCount(const CCircularQueue* queue, std::uint32_t* seqNum, std::uint32_t ctrlId)
{
    static const char* const kName = "GetQueueCount";
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry", kName);
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: pCtrl is NULL", kName);
        return HX_QUEUE_COUNT_INVALID_CTRL;
    }
    if (queue == nullptr || seqNum == nullptr)
        return 0;
    const std::int16_t newest = GetNewestElementIndex(queue);
    std::uint32_t count = 0;
    if (newest >= 0) {
        const std::uint32_t e = queue->m_seqQueue[static_cast<std::uint16_t>(newest)];
        bool counting = true;
        if (GetElementIndex(queue, *seqNum - 1) < 0) {
            if (*seqNum > e) {
                counting = false; // ahead of the ring
            } else {
                // The ring overflowed past the reader: what it missed may have
                // added or removed devices.
                HXDebugLog(HX_DBG_WARNING, "%s: BUFFER OVERFLOW CASE hence updating cache", kName);
                UpdateCtrlCache(ctrl);
                WaitForAbortedRebuild(kName);
                *seqNum = queue->m_seqQueue[static_cast<std::uint16_t>((newest + 1) % queue->m_count)];
            }
        }
        if (counting) {
            std::int32_t g = static_cast<std::int32_t>(e - *seqNum + 1u);
            if (e < *seqNum && g < 0)
                g = static_cast<std::int32_t>(static_cast<std::uint32_t>(g) - queue->m_seqQueue[0] +
                                              static_cast<std::uint32_t>(queue->m_seqWrap));
            count = g > static_cast<std::int32_t>(queue->m_count) || g < 0 ? 0u : static_cast<std::uint32_t>(g);
        }
    }
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit count 0x%x", kName, count);
    return count;
}

// ---- handles and targets --------------------------------------------------

std::uint32_t MapDevHandleToTargetId(std::uint16_t* targetId, std::uint32_t devHandle)
{
    if (targetId != nullptr)
        *targetId = static_cast<std::uint16_t>(devHandle);
    return HX_SUCCESS;
}

std::uint32_t MapTargetIdToDevHandle(std::uint32_t targetId, std::uint16_t* devHandle)
{
    if (devHandle != nullptr)
        *devHandle = static_cast<std::uint16_t>(targetId);
    return HX_SUCCESS;
}

} // namespace quovarn::hadrix::HX_FLAVOUR

// The event pump and the delivery threads: RetrieveNewAens counts what is
// new for every watched controller in its three sources (the driver's
// ring, the firmware log, the library event store) and starts a delivery
// thread for each registration with new events; the delivery thread reads
// the sources again with the registration's own positions, maps the
// events and calls the client's callback once per event.
//
// Positions are read and written under the processor mutex and worked on
// as copies, so the pump and a delivery thread never touch them at the
// same time. Library events are counted directly: the store is emptied
// before every monitor pass, so the event just before a reader's position
// is never held, and the ring's overflow rule (which rebuilds the device
// cache) must not apply to them.

#include <cstring>
#include <new>
#include <vector>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/events/HxAen.h"
#include "hadrix/events/HxEventLog.h"
#include "hadrix/events/HxMapEvt.h"
#include "hadrix/os/HxOs.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr std::uint32_t kPumpPauseMs = 2000;
constexpr const char* kPump = "RetrieveNewAens";
constexpr const char* kDeliver = kIsIT ? "CAenProcessor_GetEventsCallback" : "GetEventsCallback";

HXLibEventStore* gStore = new HXLibEventStore;
HX_MUTEX* gStoreMutex = new HX_MUTEX;

struct MutexHold {
    explicit MutexHold(HX_MUTEX* m) : mutex(m), rval(HXAcquireMutex(m)) {}
    ~MutexHold()
    {
        if (rval == HX_SUCCESS)
            HXReleaseMutex(mutex);
    }
    MutexHold(const MutexHold&) = delete;
    MutexHold& operator=(const MutexHold&) = delete;
    HX_MUTEX* mutex;
    std::uint32_t rval;
};

std::uint16_t ringRecords(const std::vector<std::uint8_t>& ring)
{
    return static_cast<std::uint16_t>(ring.size() / HX_QUEUE_DRIVER_EVENT_BYTES);
}

// Stored library events numbered at or after the position.
std::uint32_t newLibEvents(const KR_EVT_DETAIL* records, std::uint32_t count, std::uint32_t position)
{
    std::uint32_t n = 0;
    for (std::uint32_t r = 0; r < count; ++r)
        if (static_cast<std::int32_t>(records[r].seqNum - position) >= 0)
            ++n;
    return n;
}

std::uint32_t readPosition(CAenProcessor* p, const std::uint32_t* field)
{
    MutexHold hold(&p->m_mutex);
    return *field;
}

void writePosition(CAenProcessor* p, std::uint32_t* field, std::uint32_t value)
{
    MutexHold hold(&p->m_mutex);
    *field = value;
}

std::uint32_t newestContext(const CCircularQueue* q, bool* any)
{
    const std::int16_t newest = GetNewestElementIndex(q);
    *any = newest >= 0;
    if (newest < 0)
        return 0;
    std::uint32_t context = 0;
    std::memcpy(&context, q->record(static_cast<std::uint16_t>(newest)) + 4, 4);
    return context;
}

std::uint32_t newestLogSequence(const CCircularQueue* q, bool* any)
{
    const std::int16_t newest = GetNewestElementIndex(q);
    *any = newest >= 0;
    if (newest < 0)
        return 0;
    std::uint16_t sequence = 0;
    std::memcpy(&sequence, q->record(static_cast<std::uint16_t>(newest)) + 12, 2);
    return sequence;
}

int callClient(HX_AEN_CALLBACK fn, HX_EVENT_DATA_S& ed)
{
    HXDebugLog(HX_DBG_DETAIL,
               "%s: Calling Application ed.status = 0x%x, ed.ctrlId = 0x%x, ed.evtDetail.description = %.128s, "
               "ed.evtDetail.seqNum = 0x%x ",
               kDeliver, ed.status, ed.ctrlId, ed.evtDetail.description, ed.evtDetail.seqNum);
    const int cret = fn(&ed);
    HXDebugLog(HX_DBG_DETAIL, "%s: App callback cRet 0x%x", kDeliver, cret);
    return cret;
}

// Ends the thread's service of the registration.
void finish(CAenProcessor* p)
{
    {
        MutexHold hold(&p->m_mutex);
        p->m_callbackInProgress = 0;
    }
    DeliveryFinished();
}

enum class Step { Next, End };

Step deliverDriverEvents(CAenProcessor* p, std::uint32_t j, std::vector<std::uint8_t>& ring, HX_EVENT_DATA_S& ed)
{
    const HX_REG_AEN_CTRL& e = p->m_regAenInput.ctrls[j];
    HX_AEN_CALLBACK fn = p->m_regAenInput.pFunc;
    HXDebugLog(HX_DBG_DETAIL, "%s: Retrieving driver events", kDeliver);
    const std::uint32_t rval =
        GetDriverEventsWithMutex(e.ctrlId, ring.data(), static_cast<std::uint32_t>(ring.size()));
    ed.status = static_cast<std::uint16_t>(rval);
    if (rval != HX_SUCCESS) {
        if (kIsIT && fn != nullptr && !LibraryExitRequested()) {
            const int cret = fn(&ed);
            HXDebugLog(HX_DBG_ERROR, "%s: GetEvents failed!! nResult 0x%x, App callback cret 0x%x", kDeliver, rval,
                       cret);
        }
        return Step::Next;
    }
    HXQueueHolder q;
    if (CCircularQueue_Constructor(q.out(), HX_QUEUE_DRIVER_EVENTS, ring.data(), ringRecords(ring)) != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: [pDrvEvtQueue] Memory alloc failed", kDeliver);
        return Step::End;
    }
    std::uint32_t position = readPosition(p, &p->m_drvEvtSeqNum[j]);
    const std::uint32_t n = GetQueueCount(q.get(), &position, e.ctrlId);
    HXDebugLog(HX_DBG_DETAIL, "%s: seq# = 0x%x drvCount %d", kDeliver, position, static_cast<int>(n));
    if (n != 0 && n != HX_QUEUE_COUNT_INVALID_CTRL && q->m_count != 0) {
        // Every PHY entry of a topology change list becomes a record.
        std::uint32_t expanded = n;
        std::int16_t index = GetElementIndex(q.get(), position);
        if (index < 0)
            index = GetOldestElementIndex(q.get());
        for (std::uint32_t k = 0; k < n && index >= 0; ++k) {
            const std::uint8_t* r = q->record(static_cast<std::uint16_t>(index));
            std::uint32_t event = 0;
            std::memcpy(&event, r, 4);
            if (event == MPI2_EVENT_SAS_TOPOLOGY_CHANGE_LIST && r[8 + 8] > 1)
                expanded += r[8 + 8] - 1u;
            index = static_cast<std::int16_t>((index + 1) % q->m_count);
        }
        const std::uint32_t capacity = expanded * 2 > 0xFFFF ? 0xFFFF : expanded * 2;
        std::vector<KR_EVT_DETAIL> records;
        try {
            records.assign(capacity, KR_EVT_DETAIL{});
        } catch (const std::bad_alloc&) {
            HXDebugLog(HX_DBG_ERROR, "%s: [pEvtDetail] (driver) Memory alloc failed", kDeliver);
            return Step::End;
        }
        if (LibraryExitRequested())
            return Step::End;
        CMapEvt map;
        map.pQ = q.get();
        map.ctrlId = e.ctrlId;
        map.classLocale = e.classLocale;
        map.seqNum = position;
        map.numEntries = static_cast<std::uint16_t>(capacity);
        const std::uint32_t mr = MapDriverEventsWithMutex(e.ctrlId, &map, records.data());
        if (mr != HX_SUCCESS)
            HXDebugLog(HX_DBG_ERROR, "%s: MapDriverEventsWithMutex failed nResult 0x%x", kDeliver, mr);
        if (fn != nullptr)
            for (std::uint16_t r = 0; r < map.numEntries; ++r) {
                if (LibraryExitRequested())
                    return Step::End;
                ed.evtDetail = records[r];
                ed.flags = HX_EVENT_FLAG_NOTIFY;
                callClient(fn, ed);
            }
    }
    HXDebugLog(HX_DBG_DETAIL, "%s: Getting the driver event index", kDeliver);
    bool any = false;
    const std::uint32_t newest = newestContext(q.get(), &any);
    if (any)
        writePosition(p, &p->m_drvEvtSeqNum[j], newest + 1);
    else if (position != readPosition(p, &p->m_drvEvtSeqNum[j]))
        writePosition(p, &p->m_drvEvtSeqNum[j], position);
    return Step::Next;
}

Step deliverFirmwareEvents(CAenProcessor* p, std::uint32_t j, HX_EVENT_DATA_S& ed)
{
    HX_REG_AEN_CTRL& e = p->m_regAenInput.ctrls[j];
    HX_AEN_CALLBACK fn = p->m_regAenInput.pFunc;
    HXDebugLog(HX_DBG_DETAIL, "%s: Retrieving fw events", kDeliver);
    HXPage page(HX_LOG_PAGE0_MIN_BYTES, 0);
    const std::uint32_t rval = GetFirmwareLogWithMutex(e.ctrlId, page);
    if (rval != HX_SUCCESS) {
        if (kIsIT)
            HXDebugLog(HX_DBG_ERROR, "%s: GetFirmwareLogWithMutex failed nResult 0x%x", kDeliver, rval);
        else
            HXDebugLog(HX_DBG_ERROR, "GetEventsCallback: GetFirmwareLogWithMutex failed nResult %X\n", rval);
        ed.status = static_cast<std::uint16_t>(rval);
        if (kIsIT && fn != nullptr && !LibraryExitRequested()) {
            std::memset(&ed.evtDetail, 0, sizeof ed.evtDetail);
            const int cret = fn(&ed);
            HXDebugLog(HX_DBG_ERROR, "%s: GetEvents failed!! nResult 0x%x, App callback cret 0x%x", kDeliver, rval,
                       cret);
        }
        return Step::Next;
    }
    const std::uint16_t entries = LogPage0EntryCount(page);
    if (entries == 0)
        return Step::Next;
    ed.status = 0;
    HXQueueHolder q;
    if (CCircularQueue_Constructor(q.out(), HX_QUEUE_FW_LOG, LogPage0Entries(page), entries) != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: [pFwEvtQueue] Memory alloc failed", kDeliver);
        return Step::End;
    }
    std::uint32_t position = readPosition(p, &e.seqNum);
    const std::uint32_t n = GetQueueCount(q.get(), &position, e.ctrlId);
    if (n != 0 && n != HX_QUEUE_COUNT_INVALID_CTRL) {
        std::vector<KR_EVT_DETAIL> records;
        try {
            records.assign(n > 0xFFFF ? 0xFFFF : n, KR_EVT_DETAIL{});
        } catch (const std::bad_alloc&) {
            HXDebugLog(HX_DBG_ERROR, "%s: [pEvtDetail] (firmware): Memory alloc failed", kDeliver);
            return Step::End;
        }
        if (LibraryExitRequested())
            return Step::End;
        CMapEvt map;
        map.pQ = q.get();
        map.ctrlId = e.ctrlId;
        map.classLocale = e.classLocale;
        map.seqNum = position;
        map.numEntries = static_cast<std::uint16_t>(records.size());
        const std::uint32_t mr = MapFirmwareLogWithMutex(e.ctrlId, &map, records.data());
        if (mr != HX_SUCCESS)
            HXDebugLog(HX_DBG_ERROR, "%s: MapFirmwareLogWithMutex failed nResult 0x%x", kDeliver, mr);
        if (fn != nullptr)
            for (std::uint16_t r = 0; r < map.numEntries; ++r) {
                if (LibraryExitRequested())
                    return Step::End;
                ed.evtDetail = records[r];
                ed.flags = 0;
                callClient(fn, ed);
            }
    }
    bool any = false;
    const std::uint32_t newest = newestLogSequence(q.get(), &any);
    if (any)
        writePosition(p, &e.seqNum, newest + 1);
    return Step::Next;
}

Step deliverLibraryEvents(CAenProcessor* p, std::uint32_t j, std::uint8_t slot, HX_EVENT_DATA_S& ed)
{
    HX_AEN_CALLBACK fn = p->m_regAenInput.pFunc;
    std::vector<KR_EVT_DETAIL> records;
    try {
        records.assign(HX_LIB_EVENTS_PER_CTRL, KR_EVT_DETAIL{});
    } catch (const std::bad_alloc&) {
        HXDebugLog(HX_DBG_ERROR, "%s: [ptrHxitEvtQueue] Memory alloc failed", kDeliver);
        return Step::End;
    }
    std::uint32_t next = 0;
    const std::uint32_t count = CopyLibEvents(slot, records.data(), &next);
    const std::uint32_t position = readPosition(p, &p->m_libEvtSeqNum[j]);
    if (newLibEvents(records.data(), count, position) != 0 && fn != nullptr)
        for (std::uint32_t r = 0; r < count; ++r) {
            if (LibraryExitRequested())
                return Step::End;
            ed.status = 0;
            ed.evtDetail = records[r];
            ed.flags = HX_EVENT_FLAG_NOTIFY | HX_EVENT_FLAG_LIBRARY;
            callClient(fn, ed);
        }
    writePosition(p, &p->m_libEvtSeqNum[j], next);
    return Step::Next;
}

} // namespace

// ---- the store ----------------------------------------------------------------

namespace {

void clearRecords(std::uint32_t slot)
{
    if (gStore->records[slot])
        std::memset(gStore->records[slot].get(), 0, sizeof(KR_EVT_DETAIL) * HX_LIB_EVENTS_PER_CTRL);
}

} // namespace

HXLibEventStore& gLibEventStore() { return *gStore; }
HX_MUTEX& LibEventStoreMutex() { return *gStoreMutex; }

void ClearLibEventStore()
{
    MutexHold hold(gStoreMutex);
    for (std::uint32_t i = 0; i < HX_LIB_EVENT_SLOTS; ++i) {
        gStore->count[i] = 0;
        if (!kIsIT)
            clearRecords(i);
    }
}

bool LibEventSlotHasRoom(std::uint8_t ctrlIndex)
{
    if (ctrlIndex >= HX_LIB_EVENT_SLOTS)
        return false;
    MutexHold hold(gStoreMutex);
    return gStore->count[ctrlIndex] < HX_LIB_EVENTS_PER_CTRL;
}

bool AddLibEvent(std::uint8_t ctrlIndex, KR_EVT_DETAIL& record)
{
    if (ctrlIndex >= HX_LIB_EVENT_SLOTS)
        return false;
    MutexHold hold(gStoreMutex);
    std::uint32_t& count = gStore->count[ctrlIndex];
    if (count >= HX_LIB_EVENTS_PER_CTRL)
        return false;
    std::unique_ptr<KR_EVT_DETAIL[]>& records = gStore->records[ctrlIndex];
    if (!records)
        records.reset(new KR_EVT_DETAIL[HX_LIB_EVENTS_PER_CTRL]());
    record.seqNum = gStore->nextSeqNum[ctrlIndex]++;
    records[count++] = record;
    return true;
}

std::uint32_t CopyLibEvents(std::uint8_t ctrlIndex, KR_EVT_DETAIL* out, std::uint32_t* nextSeqNum)
{
    if (ctrlIndex >= HX_LIB_EVENT_SLOTS) {
        *nextSeqNum = 0;
        return 0;
    }
    MutexHold hold(gStoreMutex);
    // A slot holds records only once its first was stored.
    const std::uint32_t count = gStore->records[ctrlIndex] ? gStore->count[ctrlIndex] : 0;
    if (count != 0)
        std::memcpy(out, gStore->records[ctrlIndex].get(), sizeof(KR_EVT_DETAIL) * count);
    *nextSeqNum = gStore->nextSeqNum[ctrlIndex];
    return count;
}

std::uint32_t LibEventNextSeqNum(std::uint8_t ctrlIndex)
{
    if (ctrlIndex >= HX_LIB_EVENT_SLOTS)
        return 0;
    MutexHold hold(gStoreMutex);
    return gStore->nextSeqNum[ctrlIndex];
}

void ResetLibEventStore()
{
    MutexHold hold(gStoreMutex);
    std::memset(gStore->count, 0, sizeof gStore->count);
    for (std::unique_ptr<KR_EVT_DETAIL[]>& records : gStore->records)
        records.reset();
    std::memset(gStore->nextSeqNum, 0, sizeof gStore->nextSeqNum);
}

// ---- the pump ------------------------------------------------------------------

void RetrieveNewAens()
{
    CAenRegistration* table = &AenRegistrationTable();
    MutexHold reg(&table->m_mutex);
    if (reg.rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: [CAenRegistration_GetMutex] Acquire mutex failed rval = 0x%x", kPump, reg.rval);
        return;
    }
    CAenRegistration_ApplyLogClears();
    bool done[HX_LIB_EVENT_SLOTS] = {};
    std::uint32_t found[HX_LIB_EVENT_SLOTS] = {};
    std::vector<std::uint8_t> ring;
    try {
        ring.assign(DriverEventBufferBytes(), 0);
    } catch (const std::bad_alloc&) {
        HXDebugLog(HX_DBG_ERROR, "%s: [pEventQueue] Memory alloc failed", kPump);
        return;
    }
    if (table->m_count == 0)
        return;
    std::vector<KR_EVT_DETAIL> lib(HX_LIB_EVENTS_PER_CTRL);
    for (std::uint32_t r = 0; r < table->m_count; ++r) {
        CAenProcessor* p = table->m_aenProcessors[r];
        for (std::uint32_t j = 0; j < p->m_regAenInput.count; ++j) {
            const HX_REG_AEN_CTRL& e = p->m_regAenInput.ctrls[j];
            const std::uint8_t i = GetCtrlIndex(e.ctrlId);
            if (i >= HX_LIB_EVENT_SLOTS)
                return;
            if (done[i])
                continue;
            if (GetCtrl(e.ctrlId) == nullptr) {
                HXDebugLog(HX_DBG_ERROR, "%s: [pCtrl] for ctrlId 0x%x is NULL", kPump, e.ctrlId);
                return;
            }
            if (LibraryExitRequested())
                return;
            HXOsSleepMs(kPumpPauseMs);
            if (LibraryExitRequested())
                return;
            HXDebugLog(HX_DBG_DETAIL, "%s : retrieving driver events", kPump);
            std::uint32_t rval =
                GetDriverEventsWithMutex(e.ctrlId, ring.data(), static_cast<std::uint32_t>(ring.size()));
            if (rval == HX_SUCCESS) {
                HXQueueHolder q;
                if (CCircularQueue_Constructor(q.out(), HX_QUEUE_DRIVER_EVENTS, ring.data(), ringRecords(ring)) !=
                    HX_SUCCESS) {
                    HXDebugLog(HX_DBG_ERROR, "%s: Unable to allocate memory for [pFWEvtQueue]", kPump);
                    return;
                }
                std::uint32_t position = readPosition(p, &p->m_drvEvtSeqNum[j]);
                const std::uint32_t before = position;
                const std::uint32_t n = GetQueueCount(q.get(), &position, e.ctrlId);
                if (position != before)
                    writePosition(p, &p->m_drvEvtSeqNum[j], position);
                found[i] = n == HX_QUEUE_COUNT_INVALID_CTRL ? 0 : n;
                HXDebugLog(HX_DBG_DETAIL,
                           kIsIT ? "%s: seq# 0x%x, #new driver entries 0x%x"
                                 : "%s: seq# = %d, #new driver entries = %d\n",
                           kPump, position, found[i]);
            }
            if (rval != HX_SUCCESS || found[i] == 0) {
                HXDebugLog(HX_DBG_DETAIL, "%s: Retrieving fw events", kPump);
                HXPage page(HX_LOG_PAGE0_MIN_BYTES, 0);
                rval = GetFirmwareLogWithMutex(e.ctrlId, page);
                if (rval != HX_SUCCESS) {
                    HXDebugLog(HX_DBG_ERROR,
                               "%s: Get events from driver or firmware failed with nResult 0x%x on registration 0x%x "
                               "with input 0x%x",
                               kPump, rval, p->m_regId, e.ctrlId);
                    return;
                }
                const std::uint16_t entries = LogPage0EntryCount(page);
                if (entries != 0) {
                    HXQueueHolder q;
                    if (CCircularQueue_Constructor(q.out(), HX_QUEUE_FW_LOG, LogPage0Entries(page), entries) !=
                        HX_SUCCESS)
                        return;
                    std::uint32_t position = readPosition(p, &p->m_regAenInput.ctrls[j].seqNum);
                    const std::uint32_t before = position;
                    const std::uint32_t n = GetQueueCount(q.get(), &position, e.ctrlId);
                    if (position != before)
                        writePosition(p, &p->m_regAenInput.ctrls[j].seqNum, position);
                    found[i] = n == HX_QUEUE_COUNT_INVALID_CTRL ? 0 : n;
                    HXDebugLog(HX_DBG_DETAIL, "%s: seq# = 0x%x, #new fw entries = 0x%x", kPump, position, found[i]);
                }
            }
            std::uint32_t next = 0;
            const std::uint32_t stored = CopyLibEvents(i, lib.data(), &next);
            const std::uint32_t position = readPosition(p, &p->m_libEvtSeqNum[j]);
            const std::uint32_t libNew = newLibEvents(lib.data(), stored, position);
            found[i] += libNew;
            HXDebugLog(HX_DBG_DETAIL, "%s: seq# = 0x%x, #new hadrix event entries 0x%x", kPump, position, libNew);
            done[i] = true;
        }
    }
    for (std::uint32_t r = 0; r < table->m_count; ++r) {
        CAenProcessor* p = table->m_aenProcessors[r];
        MutexHold proc(&p->m_mutex);
        if (proc.rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "%s: [CAenProcessor_GetMutex] Acquire mutex Failed rval 0x%x", kPump, proc.rval);
            return;
        }
        for (std::uint32_t j = 0; j < p->m_regAenInput.count; ++j) {
            const std::uint8_t i = GetCtrlIndex(p->m_regAenInput.ctrls[j].ctrlId);
            if (i >= HX_LIB_EVENT_SLOTS) {
                HXDebugLog(HX_DBG_ERROR, "%s: Invalid ctrlIndex 0x%x", kPump, i);
                return;
            }
            p->m_newEventFound += found[i];
        }
        if (p->m_newEventFound != 0 && p->m_callbackInProgress == 0 && !LibraryExitRequested()) {
            p->m_callbackInProgress = 1;
            HXDebugLog(HX_DBG_DETAIL, "%s: Creating Thread...", kPump);
            const std::uint32_t rval = HXCreateEventThread(p);
            if (rval != HX_SUCCESS) {
                p->m_callbackInProgress = 0;
                HXDebugLog(HX_DBG_ERROR, "%s: HXCreateEventThread failed, err 0x%x", kPump, HX_ERR_THREAD_CREATE);
                return;
            }
        }
        HXDebugLog(HX_DBG_DETAIL, "%s: [CAenProcessor_GetMutex] mutex release", kPump);
    }
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit", kPump);
}

// ---- the delivery thread ------------------------------------------------------

void CAenProcessor_GetEventsCallback(CAenProcessor* p)
{
    if (p == nullptr)
        return;
    std::vector<std::uint8_t> ring;
    try {
        ring.assign(DriverEventBufferBytes(), 0);
    } catch (const std::bad_alloc&) {
        HXDebugLog(HX_DBG_ERROR, "%s: [pEventQueue] Memory alloc failed", kDeliver);
        finish(p);
        return;
    }
    for (;;) {
        {
            MutexHold reset(&p->m_mutex);
            p->m_newEventFound = 0;
        }
        for (std::uint32_t j = 0; j < p->m_regAenInput.count; ++j) {
            if (LibraryExitRequested()) {
                finish(p);
                return;
            }
            HX_EVENT_DATA_S ed{};
            ed.ctrlId = p->m_regAenInput.ctrls[j].ctrlId;
            ed.regId = p->m_regId;
            const std::uint8_t slot = GetCtrlIndex(ed.ctrlId);
            if (slot >= HX_LIB_EVENT_SLOTS || deliverDriverEvents(p, j, ring, ed) == Step::End ||
                LibraryExitRequested() || deliverFirmwareEvents(p, j, ed) == Step::End || LibraryExitRequested() ||
                deliverLibraryEvents(p, j, slot, ed) == Step::End) {
                finish(p);
                return;
            }
        }
        MutexHold hold(&p->m_mutex);
        if (hold.rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "%s: Registration mutex acquire failed 0x%x", kDeliver, hold.rval);
            p->m_callbackInProgress = 0;
            DeliveryFinished();
            return;
        }
        if (p->m_newEventFound != 0 && !LibraryExitRequested()) {
            HXDebugLog(HX_DBG_DETAIL, "%s: This->m_newEventFound = 0x%x, Continuing with next iteration", kDeliver,
                       p->m_newEventFound.load());
            continue;
        }
        p->m_callbackInProgress = 0;
        break;
    }
    HXDebugLog(HX_DBG_DETAIL, kIsIT ? "%s: m_newEventFound is zero, breaking from loop"
                                    : "%s: m_newEventFound is zero, breaking from loop\n",
               kDeliver);
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit", kDeliver);
    DeliveryFinished();
}

} // namespace quovarn::hadrix::HX_FLAVOUR

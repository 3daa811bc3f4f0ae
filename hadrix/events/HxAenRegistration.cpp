// Event registration: requests 0/1 and 0/2, the registration table and
// its processors, the internal registration made by initialisation, the
// clean-up at exit, and the reset of the firmware log positions by 7/2.

#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxDispatch.h"
#include "hadrix/core/HxInit.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/events/HxAen.h"
#include "hadrix/events/HxEventLog.h"
#include "hadrix/os/HxOs.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

// Consecutive failures, not total ones, since any successful unregistration sets the count back to
// zero. The twelfth failure leaves the loop before its pause, so one stuck registration costs at
// most 11 pauses of 1000 ms, about 11 seconds.
constexpr std::uint32_t kCleanUpTries = 12;
constexpr std::uint32_t kCleanUpPauseMs = 1000;

// Allocated once and not deleted, so a thread that still runs during static destruction finds the
// object there. The clean-up at exit destroys only the mutex in it, and the next initialisation
// uses the same table again.
CAenRegistration* gTable = new CAenRegistration;
// Only a change of this count matters, not its value, so wrapping round does no harm.
std::atomic<std::uint32_t> gDeliveriesFinished{0};

// Where the exit waits for delivery threads: each one notifies it as it
// finishes.
HXWaitPoint& deliveryDone()
{
    // A local static is built once even when several threads arrive together, and as a heap object
    // it has no destructor run at process end while a delivery thread might still notify it.
    static HXWaitPoint* w = new HXWaitPoint;
    return *w;
}

// Holds the table's mutex for a scope. Taking it can fail, so a user has to test rval before
// relying on the table; the destructor releases only what was really acquired. Copying is ruled
// out because two copies would release the mutex twice.
struct RegistrationLock {
    explicit RegistrationLock(CAenRegistration* t) : table(t), rval(HXAcquireMutex(&t->m_mutex)) {}
    ~RegistrationLock()
    {
        if (rval == HX_SUCCESS)
            HXReleaseMutex(&table->m_mutex);
    }
    RegistrationLock(const RegistrationLock&) = delete;
    RegistrationLock& operator=(const RegistrationLock&) = delete;
    CAenRegistration* table;
    std::uint32_t rval;
};

// The driver ring read for a registration's first positions.
std::uint32_t driverPosition(std::uint32_t ctrlId, std::vector<std::uint8_t>& ring, std::uint32_t* position,
                             std::uint32_t* newEvents)
{
    // The caller's buffer sets how much is read, and its content is overwritten for each
    // controller. The queue built below works on this same memory, so the buffer must outlive it.
    const std::uint32_t rval = GetDriverEventsWithMutex(ctrlId, ring.data(), static_cast<std::uint32_t>(ring.size()));
    if (rval != HX_SUCCESS)
        return rval;
    HXQueueHolder q;
    if (CCircularQueue_Constructor(q.out(), HX_QUEUE_DRIVER_EVENTS, ring.data(),
                                   static_cast<std::uint16_t>(ring.size() / HX_QUEUE_DRIVER_EVENT_BYTES)) != HX_SUCCESS)
        return HX_ERR_MEMORY_ALLOC;
    // A negative index means the ring is empty, and the position then starts at 0. Otherwise it is
    // one past the newest record's context: a newest context of 41 gives position 42. The context
    // is copied bytewise from offset 4 of the record, which needs no alignment.
    const std::int16_t newest = GetNewestElementIndex(q.get());
    std::uint32_t context = 0;
    if (newest >= 0)
        std::memcpy(&context, q->record(static_cast<std::uint16_t>(newest)) + 4, 4);
    *position = newest >= 0 ? context + 1 : 0;
    // The invalid-controller result is a marker and not a number of events; adding it would make
    // the caller start a delivery thread for nothing.
    const std::uint32_t n = GetQueueCount(q.get(), position, ctrlId);
    if (n != HX_QUEUE_COUNT_INVALID_CTRL)
        *newEvents += n;
    return HX_SUCCESS;
}

// Adds to newEvents the firmware log entries that count as new from seqNum on. An empty log is a
// success that adds nothing, and the total runs on over all controllers of one registration.
std::uint32_t firmwareNewEvents(std::uint32_t ctrlId, std::uint32_t seqNum, std::uint32_t* newEvents)
{
    HXPage page(HX_LOG_PAGE0_MIN_BYTES, 0);
    const std::uint32_t rval = GetFirmwareLogWithMutex(ctrlId, page);
    if (rval != HX_SUCCESS)
        return rval;
    const std::uint16_t entries = LogPage0EntryCount(page);
    if (entries == 0)
        return HX_SUCCESS;
    HXQueueHolder q;
    if (CCircularQueue_Constructor(q.out(), HX_QUEUE_FW_LOG, LogPage0Entries(page), entries) != HX_SUCCESS)
        return HX_ERR_MEMORY_ALLOC;
    // GetQueueCount takes the position by pointer, so it gets a local copy and the registration's
    // own sequence number stays as the caller gave it.
    std::uint32_t copy = seqNum;
    const std::uint32_t n = GetQueueCount(q.get(), &copy, ctrlId);
    if (n != HX_QUEUE_COUNT_INVALID_CTRL)
        *newEvents += n;
    return HX_SUCCESS;
}

// The mutex goes first because it lives inside the object. Nobody may hold it by then, and a
// processor that is in the table must be taken out under the table's mutex, or the slot would
// point at freed memory.
void destroyProcessor(CAenProcessor* p)
{
    CAenProcessor_Destroy(p);
    delete p;
}

// A registration that started the event monitor and then failed leaves the
// table as it was. Left empty, the table has no registration whose last
// unregistration would stop the monitor, and the exit's clean-up would find
// nothing to unregister: the threads stop here, as after the last
// unregistration.
class MonitorStartedHere {
public:
    // Must be declared before any RegistrationLock in the same function. Locals are destroyed in
    // reverse order, so the lock is released first and this destructor can take the table's mutex
    // itself.
    explicit MonitorStartedHere(CAenRegistration* table) : table_(table) {}
    ~MonitorStartedHere()
    {
        if (armed_)
            stopWithoutRegistrations();
    }
    MonitorStartedHere(const MonitorStartedHere&) = delete;
    MonitorStartedHere& operator=(const MonitorStartedHere&) = delete;
    void arm() { armed_ = true; }
    void registered() { armed_ = false; }

private:
    void stopWithoutRegistrations()
    {
        {
            // The scope ends before CleanupAenHandler so that the threads being stopped can still
            // get the mutex. A table that has registrations keeps its monitor, which then belongs
            // to them.
            RegistrationLock lock(table_);
            if (lock.rval != HX_SUCCESS || table_->m_count != 0)
                return;
        }
        CleanupAenHandler();
        // The table was unlocked while the threads stopped, so the count is tested again before
        // the flag is cleared.
        RegistrationLock lock(table_);
        if (lock.rval == HX_SUCCESS && table_->m_count == 0)
            table_->m_initAenDOne = 0;
    }

    CAenRegistration* table_;
    bool armed_ = false;
};

// The id of the table's first registration; false when there is none.
bool firstRegistration(CAenRegistration* table, std::uint32_t* regId)
{
    // A failed lock gives the same answer as an empty table, which ends the loops that call this
    // instead of letting them spin.
    RegistrationLock lock(table);
    if (lock.rval != HX_SUCCESS || table->m_count == 0)
        return false;
    *regId = table->m_aenProcessors[0]->m_regId;
    return true;
}

// Unregisters every registration that no delivery thread serves (the
// exit's last step, after the delivery threads were joined).
void removeIdleRegistrations(CAenRegistration* table)
{
    std::uint32_t regId = 0;
    // Each success removes slot 0 and moves the next registration into it, so the loop advances
    // without an index. It stops at the first one that cannot be removed.
    while (firstRegistration(table, &regId) && CAenRegistration_UnRegister(table, regId) == HX_SUCCESS) {
    }
}

} // namespace

CAenRegistration& AenRegistrationTable() { return *gTable; }

// Returns the address of the mutex. The overload without arguments is a different operation: it
// initialises the mutex of the global table.
HX_MUTEX* CAenRegistration_GetMutex(CAenRegistration* table) { return &table->m_mutex; }
HX_MUTEX* CAenProcessor_GetMutex(CAenProcessor* processor) { return &processor->m_mutex; }
std::uint32_t CAenProcessor_GetRegId(const CAenProcessor* processor) { return processor->m_regId; }
void CAenProcessor_SetRegId(CAenProcessor* processor, std::uint32_t regId) { processor->m_regId = regId; }
// Ends the mutex only; the memory stays with whoever allocated the processor.
void CAenProcessor_Destroy(CAenProcessor* processor) { HXDestroyMutex(&processor->m_mutex); }

void DeliveryFinished()
{
    // Counted before the notification, so a waiter that wakes up finds the changed count its
    // condition asks for.
    ++gDeliveriesFinished;
    HXNotify(deliveryDone());
}

// Works in two locked phases. The first starts the monitor if needed; then the new processor is
// filled without the lock; the second checks the table again and inserts it. Every failure after
// the processor is allocated has to free it, while the monitor is handled by the guard object on
// any return.
std::uint32_t CAenRegistration_Register(CAenRegistration* table, HX_REG_AEN_INPUT_S* input,
                                        HX_REG_AEN_OUTPUT_S* output)
{
    const char* f = kIsIT ? "CAenRegistration_Register" : "Register";
    if (output == nullptr || input == nullptr)
        return HX_ERR_INVALID_PARAMETER;
    // Clears only the fields in front of regId, because regId is also an input: the internal
    // registration puts its reserved id there before the call, and clearing it would turn that
    // into an ordinary registration.
    std::memset(output, 0, offsetof(HX_REG_AEN_OUTPUT_S, regId));
    HX_REG_AEN_INPUT_S in;
    // All later steps work on this copy, so a caller changing its buffer during the call cannot
    // alter a count or mask that was already checked.
    std::memcpy(&in, input, sizeof in);
    if (HXSystem().initialised == 0) {
        if (kIsIT)
            HXDebugLog(HX_DBG_ERROR, "%s: HadrixIT not yet initialized", f);
        else
            HXDebugLog(HX_DBG_ERROR, "HadrixIR not yet initialized\n");
        return HX_ERR_AEN_NOT_INITIALIZED;
    }
    std::uint32_t rval = HX_SUCCESS;
    MonitorStartedHere monitorStarted(table);
    {
        RegistrationLock lock(table);
        if (lock.rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "%s: Register mutex acquire failed nReturn 0x%x", f, lock.rval);
            return lock.rval;
        }
        // Tested before the monitor is started, so a full table is refused without side effects.
        if (table->m_count >= HX_MAX_REGISTRATIONS)
            return HX_ERR_MAX_REGISTRATIONS;
        // The flag is set only after both InitAEN and EnableIRAEN succeeded. Both run under the
        // table's mutex, so two first registrations cannot start the monitor twice.
        if (table->m_initAenDOne == 0) {
            rval = InitAEN();
            if (rval != HX_SUCCESS) {
                HXDebugLog(HX_DBG_ERROR, "%s: InitAEN nReturn 0x%x", f, rval);
                return rval;
            }
            // Armed between the two calls, so that a failing EnableIRAEN also stops the threads
            // InitAEN has started.
            monitorStarted.arm();
            rval = EnableIRAEN(&in);
            if (rval != HX_SUCCESS) {
                HXDebugLog(HX_DBG_ERROR, "%s: EnableIRAEN nReturn 0x%x", f, rval);
                return rval;
            }
            table->m_initAenDOne = 1;
        }
    }
    // The controllers' rings are read without the table's mutex: a request
    // clearing a controller's log holds that controller's mutex and then
    // takes the table's, so holding both the other way round could deadlock.
    // The new registration is not in the table yet, so nothing else sees it.
    auto* p = new (std::nothrow) CAenProcessor;
    if (p == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: [pAenProcessor] Memory alloc failed", f);
        return HX_ERR_MEMORY_ALLOC;
    }
    // The flavours report a failure here differently: IT passes on the mutex error, the other one
    // returns a memory allocation error. The processor is deleted directly since it has no mutex
    // to destroy yet.
    rval = HXInitMutex(&p->m_mutex);
    if (rval != HX_SUCCESS) {
        delete p;
        if (kIsIT) {
            HXDebugLog(HX_DBG_ERROR, "%s: [pAenProcessor->m_mutex] HXInitMutex Failed", f);
            return rval;
        }
        HXDebugLog(HX_DBG_ERROR, "Memory allocation of sink object failed\n");
        return HX_ERR_MEMORY_ALLOC;
    }
    std::vector<std::uint8_t> ring(DriverEventBufferBytes(), 0);
    std::uint32_t newEvents = 0;
    std::uint32_t k = 0;
    // The count comes from the caller and is cut to the size of the ctrls array.
    const std::uint32_t count = in.count > HX_MAX_REG_CTRLS ? HX_MAX_REG_CTRLS : in.count;
    for (std::uint32_t i = 0; i < count; ++i) {
        const HX_REG_AEN_CTRL& e = in.ctrls[i];
        // Entries with an unknown controller or an invalid mask are skipped without an error, and
        // k packs the accepted ones together. With three entries of which the second is invalid,
        // slots 0 and 1 hold the first and third, and k ends at 2. The controller id, the
        // positions and the output must all use k, not i.
        if (GetCtrl(e.ctrlId) == nullptr || !IsEventMaskValid(e.classLocale))
            continue;
        output->ctrlIds[k] = e.ctrlId;
        p->m_regAenInput.ctrls[k] = e;
        rval = driverPosition(e.ctrlId, ring, &p->m_drvEvtSeqNum[k], &newEvents);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "%s: GetDriverEventsWithMutex failed nReturn 0x%x", f, rval);
            destroyProcessor(p);
            return rval;
        }
        rval = firmwareNewEvents(e.ctrlId, e.seqNum, &newEvents);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "%s: GetFirmwareLogWithMutex failed nReturn 0x%x", f, rval);
            destroyProcessor(p);
            return rval;
        }
        // Library events raised before the registration are not its own.
        p->m_libEvtSeqNum[k] = LibEventNextSeqNum(GetCtrlIndex(e.ctrlId));
        ++k;
    }
    // A registration that follows no controller is refused. This also covers a caller's count of
    // 0.
    if (k == 0) {
        destroyProcessor(p);
        return HX_ERR_INVALID_CTRL;
    }
    RegistrationLock lock(table);
    if (lock.rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: Register mutex acquire failed nReturn 0x%x", f, lock.rval);
        destroyProcessor(p);
        return lock.rval;
    }
    // Needs the table's mutex, held from here to the end of the function. It brings the
    // registrations already in the table up to date with log clears that found the table busy.
    CAenRegistration_ApplyLogClears();
    // Another registration may have filled the table, or the exit emptied it,
    // while the rings were read.
    if (table->m_count >= HX_MAX_REGISTRATIONS || table->m_initAenDOne == 0) {
        destroyProcessor(p);
        return table->m_initAenDOne == 0 ? HX_ERR_AEN_NOT_INITIALIZED : HX_ERR_MAX_REGISTRATIONS;
    }
    p->m_regAenInput.count = k;
    p->m_regAenInput.pFunc = in.pFunc;
    // Callers normally get the id prepared by the previous registration. The reserved internal id
    // is kept as it is and uses up no number.
    p->m_regId = output->regId == HX_INTERNAL_REG_ID ? HX_INTERNAL_REG_ID : table->nextRegId;
    if (p->m_regId != HX_INTERNAL_REG_ID)
        output->regId = table->nextRegId;
    // Events already waiting are delivered at once by a thread of their own. Both flags are set
    // before it starts, so it sees them, and UnRegister refuses this registration while the
    // callback flag is up. If the thread cannot be created, the processor was not in the table yet
    // and can simply be destroyed.
    if (newEvents != 0) {
        p->m_newEventFound = 1;
        p->m_callbackInProgress = 1;
        rval = HXCreateEventThread(p);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "%s: HXCreateEventThread failed, ret 0x%x", f, rval);
            p->m_callbackInProgress = 0;
            output->regCtrlCount = 0;
            destroyProcessor(p);
            return HX_ERR_MAX_REGISTRATIONS;
        }
    }
    output->regCtrlCount = k;
    table->m_aenProcessors[table->m_count++] = p;
    // From here on the table has a registration, and removing the last one stops the monitor, so
    // the guard must no longer do it.
    monitorStarted.registered();
    if (p->m_regId != HX_INTERNAL_REG_ID) {
        const auto used = [table](std::uint32_t id) {
            for (std::uint32_t j = 0; j < table->m_count; ++j)
                if (table->m_aenProcessors[j]->m_regId == id)
                    return true;
            return false;
        };
        // Finds the lowest id not in use, with the new registration already counted. With ids 0, 1
        // and 3 taken, the next one is 2. The search ends because the table holds a limited number
        // of ids. An unregistration does not update nextRegId; a freed id is found again at the
        // next registration.
        std::uint32_t id = 0;
        while (used(id))
            ++id;
        table->nextRegId = id;
        if (kIsIT)
            HXDebugLog(HX_DBG_DETAIL, "%s: count %d, nextRegId 0x%x", f, table->m_count, table->nextRegId);
        else
            HXDebugLog(HX_DBG_DETAIL, "Register: count %d, nextRegId %d\n", table->m_count, table->nextRegId);
    }
    HXDebugLog(HX_DBG_ENTRY_EXIT, "Exit nReturn 0x%x", HX_SUCCESS);
    return HX_SUCCESS;
}

// Locks by hand because the table's mutex is given up halfway when the last registration goes.
// Each early return therefore has to release it itself.
std::uint32_t CAenRegistration_UnRegister(CAenRegistration* table, std::uint32_t regId)
{
    const char* f = kIsIT ? "CAenRegistration_UnRegister" : "UnRegister";
    std::uint32_t rval = HXAcquireMutex(&table->m_mutex);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: Registration acquire mutex failed 0x%x", f, rval);
        return rval;
    }
    // The count is no valid slot and stands for not found.
    std::uint32_t at = table->m_count;
    for (std::uint32_t j = 0; j < table->m_count; ++j)
        if (table->m_aenProcessors[j]->m_regId == regId) {
            at = j;
            break;
        }
    if (at == table->m_count) {
        HXDebugLog(HX_DBG_ERROR, "%s: Could not find the registration id 0x%x", f, regId);
        HXReleaseMutex(&table->m_mutex);
        return HX_ERR_REGISTRATION_NOT_FOUND;
    }
    CAenProcessor* p = table->m_aenProcessors[at];
    HXAcquireMutex(&p->m_mutex);
    // The processor's mutex guards the flag. A registration with a running callback must stay,
    // since its delivery thread still uses the processor that would be deleted here.
    const bool busy = p->m_callbackInProgress != 0;
    HXReleaseMutex(&p->m_mutex);
    if (busy) {
        if (kIsIT)
            HXDebugLog(HX_DBG_ERROR, "%s: Event callback is in progress. Aborting unregister command", f);
        else
            HXDebugLog(HX_DBG_ERROR, "UnRegister: Event callback is in progress. Aborting unregister command\n");
        HXReleaseMutex(&table->m_mutex);
        // A busy registration returns the same code as an unknown id, so a caller can tell them
        // apart only by the log. The exit simply tries again on any failure.
        return HX_ERR_REGISTRATION_NOT_FOUND;
    }
    destroyProcessor(p);
    // Closes the gap and keeps the order. With three registrations and slot 1 removed, slot 2
    // moves to slot 1, slot 2 becomes null and the count is 2. The loops over the table rely on
    // there being no holes.
    for (std::uint32_t j = at; j + 1 < table->m_count; ++j)
        table->m_aenProcessors[j] = table->m_aenProcessors[j + 1];
    table->m_aenProcessors[--table->m_count] = nullptr;
    if (table->m_count == 0) {
        // Stopping the monitor waits for threads, and the pump takes this mutex; keeping it locked
        // here could leave both waiting for each other.
        HXReleaseMutex(&table->m_mutex);
        CleanupAenHandler();
        HXDebugLog(HX_DBG_DETAIL, "%s: After CleanupAenHandler()", f);
        rval = HXAcquireMutex(&table->m_mutex);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "%s: Registration mutex acquire failed 0x%x", f, rval);
            return rval;
        }
        table->m_initAenDOne = 0;
    }
    HXReleaseMutex(&table->m_mutex);
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit nResult 0x%x", f, HX_SUCCESS);
    return HX_SUCCESS;
}

void CAenRegistration_CleanUp(CAenRegistration* table)
{
    const char* f = kIsIT ? "CAenRegistration_CleanUp" : "CAenRegistration::CleanUp()";
    if (table->m_initAenDOne == 0) {
        // The monitor threads may run without a registration (a failed
        // internal registration after the monitor started).
        CleanupAenHandler();
        HXDestroyMutex(&table->m_mutex);
        return;
    }
    std::uint32_t failures = 0;
    std::uint32_t regId = 0;
    // Always takes slot 0, so a busy first registration holds up the ones behind it until it is
    // free or the tries run out. Those left are then dealt with after the loop.
    while (firstRegistration(table, &regId)) {
        const std::uint32_t rval = CAenRegistration_UnRegister(table, regId);
        if (rval == HX_SUCCESS) {
            failures = 0;
            continue;
        }
        if (kIsIT)
            HXDebugLog(HX_DBG_ERROR,
                       "%s: UnRegister failed rval = 0x%x for regId = 0x%x. Sleeping for 0x%x millisec(s) and "
                       "retrying...",
                       f, rval, regId, kCleanUpPauseMs);
        else
            HXDebugLog(HX_DBG_ERROR,
                       "CAenRegistration::CleanUp():UnRegister failed rval = 0x%x for regId = %d. Sleeping for %d "
                       "sec(s) and retrying...",
                       rval, static_cast<int>(regId), static_cast<int>(kCleanUpPauseMs / 1000));
        if (++failures >= kCleanUpTries)
            break;
        // A delivery thread that finishes ends the pause at once.
        const std::uint32_t finished = gDeliveriesFinished.load();
        // The condition compares with the count read just before, so any delivery thread that
        // finishes ends the wait, not just the one serving this registration.
        HXWaitFor(deliveryDone(), kCleanUpPauseMs, [finished] { return gDeliveriesFinished.load() != finished; });
    }
    // What is left is still served by a delivery thread whose callback has
    // not returned yet: the threads are stopped and the delivery threads
    // joined (the exit lets them deliver nothing more once the callback is
    // back), so those registrations go too and no thread of the library
    // outlives its exit.
    std::uint32_t left = 0;
    {
        // Closed in its own scope, because both calls below need the mutex free.
        RegistrationLock lock(table);
        left = table->m_count;
    }
    if (left != 0) {
        // Removing the last registration afterwards calls CleanupAenHandler once more, so that
        // function has to accept being called when the threads are already stopped.
        CleanupAenHandler();
        removeIdleRegistrations(table);
    }
    // Last step: the table cannot be locked again until the next initialisation sets up the mutex.
    if (HXDestroyMutex(&table->m_mutex) != HX_SUCCESS)
        HXDebugLog(HX_DBG_ERROR, "%s: [Registration mutex] HXDestroyMutex failed", f);
}

#if !defined(QUOVARN_HX_IT)
std::uint32_t CAenRegistration::Register(HX_REG_AEN_INPUT_S* input, HX_REG_AEN_OUTPUT_S* output)
{
    return CAenRegistration_Register(this, input, output);
}
std::uint32_t CAenRegistration::UnRegister(std::uint32_t regId) { return CAenRegistration_UnRegister(this, regId); }
void CAenRegistration::CleanUp() { CAenRegistration_CleanUp(this); }
#endif

// ---- what initialisation and exit call --------------------------------------

std::uint32_t CAenRegistration_GetMutex() { return HXInitMutex(&gTable->m_mutex); }

// Brings the table to its starting state. The mutex must be initialised before this is called.
// Slots keep their old pointers, but with a count of 0 nothing reads them. Lowering the exit flag
// undoes what the clean-up at exit set.
void CAenRegistration_ClearTable()
{
    RegistrationLock lock(gTable);
    CAenRegistration_ApplyLogClears(); // none left for the next initialisation
    for (std::uint32_t j = 0; j < gTable->m_count; ++j)
        destroyProcessor(gTable->m_aenProcessors[j]);
    gTable->m_count = 0;
    gTable->nextRegId = 0;
    gTable->m_initAenDOne = 0;
    SetLibraryExit(false);
}

void CAenRegistration_CleanUp()
{
    // Set before the unregistrations, so that delivery threads stop delivering while the loop
    // waits for them.
    SetLibraryExit(true);
    CAenRegistration_CleanUp(gTable);
}

std::uint32_t InternalRegisterForAEN()
{
    const char* f = "InternalRegisterForAEN";
    HX_REG_AEN_INPUT_S in{};
    HX_REG_AEN_OUTPUT_S out{};
    HX_CTRL_LIST list{};
    // Controllers that failed discovery have no events to follow.
    FillDiscoveredCtrlList(&list);
    // Controllers beyond the limit of one registration are left out. With no controller at all the
    // count is 0 and the registration below fails as having no valid controller.
    in.count = list.count > HX_MAX_REG_CTRLS ? static_cast<std::uint32_t>(HX_MAX_REG_CTRLS) : list.count;
    for (std::uint32_t i = 0; i < in.count; ++i) {
        in.ctrls[i].ctrlId = list.ctrlId[i];
        in.ctrls[i].classLocale = HX_INTERNAL_CLASS_LOCALE;
        KR_EVT_LOG_INFO info{};
        const std::uint32_t rval = GetEventSequenceInfoFunc(list.ctrlId[i], &info);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "%s: GetEventSequenceInfoFunc failed, rval 0x%x", f, rval);
            // Without the log position, IT follows the controller from sequence number 0, while
            // the other flavour gives up the whole registration.
            if (!kIsIT)
                return rval;
            in.ctrls[i].seqNum = 0;
        } else {
            // Starts after everything already logged: with a newest entry of 120 the registration
            // begins at 121, so old entries do not count as new.
            in.ctrls[i].seqNum = info.newestSeqNum + 1;
        }
    }
    // Goes straight to CAenRegistration_Register, which does not ask for a callback; the check for
    // one is in the request handler.
    in.pFunc = nullptr;
    out.regId = HX_INTERNAL_REG_ID;
    const std::uint32_t rval = CAenRegistration_Register(gTable, &in, &out);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: CAenRegistration_Register failed, rval 0x%x", f, rval);
        return rval;
    }
    HX_LIB_PARAMETERS p{};
    CopyLibParameters(&p);
    // In IT an interval of 0 turns the enclosure monitor off; the other flavour sets it up
    // regardless. A failure is only logged, because the registration itself is in place.
    if (!kIsIT || p.enclosurePollInterval != 0) {
        const std::uint32_t r = setupEnclosureFaultMonitor();
        if (r != HX_SUCCESS)
            HXDebugLog(HX_DBG_ERROR, "%s: setupEnclosure Fault Monitor failed. retVal =0x%x", f, r);
    }
    return HX_SUCCESS;
}

namespace {

// Controllers whose log was cleared while the table was busy. The clear holds
// the controller's mutex, and the pump holds the table's while it takes
// controllers' mutexes: waiting for the table there could deadlock, so the
// reset is left to the table's next holder.
std::mutex gClearedMutex;
// Guarded by gClearedMutex, which is held just for a swap or an append and never while another
// mutex is taken, so it cannot be part of a deadlock.
std::vector<std::uint32_t> gCleared;

// The caller holds the table's mutex. Each processor's mutex is taken inside it, the same order as
// in UnRegister. All matching entries are reset, so a controller listed twice in one registration
// is covered.
void resetFwSeqNumHeld(std::uint32_t ctrlId)
{
    for (std::uint32_t j = 0; j < gTable->m_count; ++j) {
        CAenProcessor* p = gTable->m_aenProcessors[j];
        HXAcquireMutex(&p->m_mutex);
        for (std::uint32_t k = 0; k < p->m_regAenInput.count; ++k)
            if (p->m_regAenInput.ctrls[k].ctrlId == ctrlId)
                p->m_regAenInput.ctrls[k].seqNum = 0;
        HXReleaseMutex(&p->m_mutex);
    }
}

} // namespace

void CAenRegistration_ApplyLogClears()
{
    std::vector<std::uint32_t> cleared;
    {
        std::lock_guard<std::mutex> hold(gClearedMutex);
        // Swapping empties the shared list in one step and lets its mutex go before the
        // processors' mutexes are taken. A controller listed twice is just set to 0 twice.
        cleared.swap(gCleared);
    }
    for (const std::uint32_t ctrlId : cleared)
        resetFwSeqNumHeld(ctrlId);
}

void CAenRegistration_ResetFwSeqNum(std::uint32_t ctrlId)
{
    // A non-zero result means another thread has the table; the controller is then noted and the
    // call returns without waiting. On success the noted clears are applied first, as this thread
    // is now the table's holder.
    if (gTable->m_mutex.tryLock() != 0) {
        std::lock_guard<std::mutex> hold(gClearedMutex);
        gCleared.push_back(ctrlId);
        return;
    }
    CAenRegistration_ApplyLogClears();
    resetFwSeqNumHeld(ctrlId);
    HXReleaseMutex(&gTable->m_mutex);
}

// ---- requests 0/1 and 0/2 ---------------------------------------------------

std::uint32_t RegisterForAEN(HX_LIB_REQUEST* lplcp)
{
    const char* f = "RegisterForAEN";
    HX_REG_AEN_INPUT_S* input = nullptr;
    // The flavours test in a different order, which shows in the result: a null pData with a
    // dataSize of 0 gives a null pointer error in IT and a data size error in the other.
    if (kIsIT) {
        if (lplcp == nullptr || lplcp->pData == nullptr) {
            HXDebugLog(HX_DBG_ERROR, "%s: [plcp] OR [pData] was NULL", f);
            return HX_ERR_NULL_POINTER;
        }
        if (lplcp->dataSize < sizeof(HX_REG_AEN_OUTPUT_S)) {
            HXDebugLog(HX_DBG_ERROR, "%s: dataSize (0x%x) < HX_REG_AEN_OUTPUT_S (0x%lx) ", f, lplcp->dataSize,
                       static_cast<unsigned long>(sizeof(HX_REG_AEN_OUTPUT_S)));
            return HX_ERR_INCORRECT_DATA_SIZE;
        }
    } else {
        if (lplcp == nullptr)
            return HX_ERR_NULL_POINTER;
        if (lplcp->dataSize < sizeof(HX_REG_AEN_OUTPUT_S))
            return HX_ERR_INCORRECT_DATA_SIZE;
        if (lplcp->pData == nullptr)
            return HX_ERR_NULL_POINTER;
    }
    // The command bytes hold the address of the input structure, not the structure itself. The
    // pointer is copied out bytewise because the byte array need not be aligned for it.
    std::memcpy(&input, lplcp->cmdParam_1b, sizeof input);
    if (input == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: [pRegAenInput] is NULL", f);
        return HX_ERR_NULL_POINTER;
    }
    HXDebugDump(HX_DBG_MORE_DETAIL, "pCmdParam:", reinterpret_cast<const std::uint8_t*>(input), sizeof *input);
    HXDebugDump(HX_DBG_MORE_DETAIL, "pRegAenInput:", reinterpret_cast<const std::uint8_t*>(input), sizeof *input);
    if (kIsIT) {
        HXDebugLog(HX_DBG_DETAIL, "%s: pfunc address :0x%p", f, reinterpret_cast<void*>(input->pFunc));
        if (input->pFunc == nullptr) {
            HXDebugLog(HX_DBG_ERROR, "%s: [pRegAenInput->pFunc] is NULL", f);
            return HX_ERR_NULL_POINTER;
        }
    }
    // The request's data buffer receives the output, which is why its size was checked against the
    // output structure.
    return CAenRegistration_Register(gTable, input, reinterpret_cast<HX_REG_AEN_OUTPUT_S*>(lplcp->pData));
}

std::uint32_t UnRegisterForAEN(HX_LIB_REQUEST* lplcp)
{
    if (lplcp == nullptr)
        return HX_ERR_NULL_POINTER;
    // The id is taken from the first four command bytes; the request's data buffer is not used.
    std::uint32_t regId = 0;
    std::memcpy(&regId, lplcp->cmdParam_1b, sizeof regId);
    return CAenRegistration_UnRegister(gTable, regId);
}

void RegisterAenHandlers(HXDispatchTable& table)
{
    table.install(HX_SYSTEM_CMD_TYPE, HX_REGISTER_AEN, RegisterForAEN);
    table.install(HX_SYSTEM_CMD_TYPE, HX_UNREGISTER_AEN, UnRegisterForAEN);
}

} // namespace quovarn::hadrix::HX_FLAVOUR

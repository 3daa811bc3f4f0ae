// The enclosure fault monitor: a baseline of every enclosure's extended
// status taken at discovery, a thread that compares each enclosure's
// status with its baseline at the poll interval (IT) or every 300 seconds
// (IR3, after the drive firmware check), raises an event into the library
// event store for each change, and lets the event pump deliver them.
//
// A status read that fails never becomes a baseline (so a later good read
// is not reported as every element being inserted): IT takes a missing
// baseline in the pass that finds it, by a read of its own before the
// current status; IR3 answers 0x800B for it. A pass empties the whole
// library event store, holding the controller's mutex only for that and
// the drive list; the status reads and the baselines need no library
// mutex: the baselines are this thread's alone (discovery takes them
// before the thread starts, the controllers' clean-up frees them after it
// is joined), and a read builds its request in buffers of its own and
// reaches the device cache through the cache's counted access.

#include <cstring>
#include <vector>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxInit.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/devices/HxCache.h"
#include "hadrix/enclosures/HxEnclFault.h"
#include "hadrix/enclosures/HxEnclStatus.h"
#include "hadrix/enclosures/HxSesPages.h"
#include "hadrix/events/HxAen.h"
#include "hadrix/events/HxDescStr.h"
#include "hadrix/events/HxEventTime.h"
#include "hadrix/os/HxOs.h"
#include "runtime/os/Platform.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

// Finds changes in enclosure hardware by comparing two snapshots of each enclosure's extended
// status and turning the differences into library events. The thread loop at the end runs passes
// over the controllers; each pass clears the event store, lists the drives, picks out the
// enclosure devices among them and hands each to the comparison, then calls the event pump.
// Snapshots are byte vectors read by element type and position. The newest good read replaces the
// stored one, so the next pass starts from it.
constexpr std::uint32_t kStatusBytes = 4096;
constexpr std::uint32_t kIr3CheckMs = 3000;
constexpr std::int64_t kIr3PeriodMs = 300000;

constexpr std::uint16_t kLocaleEnclosure = 0x0004;
// The element type numbers also place data in the record: the count of type t is at byte 5 + t, so
// power supplies are counted at byte 7 and type 0x11 at byte 22.
constexpr std::uint8_t kTypePowerSupply = 2;
constexpr std::uint8_t kTypeCooling = 3;
constexpr std::uint8_t kTypeTemperature = 4;
constexpr std::uint8_t kTypeCommPort = 0x11;

// These masks apply to byte 3 of an element's status and mean something only together with its
// type: bit 0x01 is kDisabled for type 0x11 but part of kTemperatureBits for type 4.
constexpr std::uint8_t kFail = 0x40;
constexpr std::uint8_t kOff = 0x10;
constexpr std::uint8_t kAcFail = 0x02;
constexpr std::uint8_t kSpeedCode = 0x07;
constexpr std::uint8_t kTemperatureBits = 0x0F;
constexpr std::uint8_t kDisabled = 0x01;

// One difference found by compare, kept apart from the event record so that the whole comparison
// is finished before anything is stored. The element number counts from 0 within its own type.
struct RaisedEvent {
    std::uint32_t code;
    std::int8_t eventClass;
    std::uint32_t element;
};

// Bounds-checked reader of a status record. A count or status byte beyond the end reads as 0,
// meaning no elements or no bits set, so callers need no length checks of their own.
class StatusView {
public:
    // Only a reference is kept, so the vector must outlive the view and must not be swapped or
    // resized while the view is in use.
    explicit StatusView(const std::vector<std::uint8_t>& bytes) : b_(bytes) {}
    std::uint8_t count(std::uint8_t type) const { return b_.size() > 5u + type ? b_[5u + type] : 0; }
    // Byte 3 of element i of the type, or 0 beyond the record.
    std::uint8_t status3(std::uint8_t type, std::uint32_t i) const
    {
        std::uint32_t index = i;
        // Elements lie in one array ordered by type from 1 up, so the counts of all lower types
        // are skipped first. With 24 elements of type 1 and 2 of type 2, cooling element 0 has
        // index 26 and its byte is at header size + 8 * 26 + 3.
        for (std::uint8_t t = 1; t < type; ++t)
            index += count(t);
        const std::size_t at = HX_ENCL_STATUS_EX_HDR_SIZE + 8u * index + 3u;
        return at < b_.size() ? b_[at] : 0;
    }

private:
    const std::vector<std::uint8_t>& b_;
};

// Edge tests on one bit: before 0x00 and now 0x40 is newly set for 0x40, while 0x40 in both reads
// gives neither edge, so a lasting condition raises its event once.
bool newlySet(std::uint8_t before, std::uint8_t now, std::uint8_t bit) { return (before & bit) == 0 && (now & bit) != 0; }
bool cleared(std::uint8_t before, std::uint8_t now, std::uint8_t bit) { return (before & bit) != 0 && (now & bit) == 0; }

// Only the counts are known, so the difference is put on the highest numbers: from 2 to 4,
// elements 2 and 3 rose; from 4 to 2, the same two fell. The element field of rose and fell is
// ignored.
void countChange(std::vector<RaisedEvent>& out, std::uint8_t p, std::uint8_t n, RaisedEvent rose, RaisedEvent fell)
{
    for (std::uint32_t i = p; i < n; ++i)
        out.push_back({rose.code, rose.eventClass, i});
    for (std::uint32_t i = n; i < p; ++i)
        out.push_back({fell.code, fell.eventClass, i});
}

// Pure comparison that touches neither the baseline nor the event store. Events come out by type
// (power supply, cooling, temperature, type 0x11) and by element within a type.
std::vector<RaisedEvent> compare(const StatusView& was, const StatusView& now)
{
    std::vector<RaisedEvent> out;
    std::uint8_t p = was.count(kTypePowerSupply), n = now.count(kTypePowerSupply);
    // Status bits are compared element by element only when the counts agree; with a different
    // count the same number need not mean the same unit in both reads.
    if (p != n) {
        countChange(out, p, n, {172, 0, 0}, {173, 1, 0});
    } else {
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint8_t b = was.status3(kTypePowerSupply, i), c = now.status3(kTypePowerSupply, i);
            if (newlySet(b, c, kFail))
                out.push_back({171, 2, i});
            if (cleared(b, c, kOff))
                out.push_back({205, 0, i});
            else if (newlySet(b, c, kOff))
                out.push_back({204, 1, i});
            if (cleared(b, c, kAcFail))
                out.push_back({207, 0, i});
            else if (newlySet(b, c, kAcFail))
                out.push_back({206, 1, i});
        }
    }
    p = was.count(kTypeCooling);
    n = now.count(kTypeCooling);
    if (p != n) {
        countChange(out, p, n, {169, 0, 0}, {170, 1, 0});
    } else {
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint8_t b = was.status3(kTypeCooling, i), c = now.status3(kTypeCooling, i);
            if (newlySet(b, c, kFail))
                out.push_back({168, 2, i});
            if (cleared(b, c, kOff))
                out.push_back({208, 0, i});
            // The speed code is a 3-bit value, not a flag, so any difference raises 243, whether
            // the speed went up or down.
            if ((b & kSpeedCode) != (c & kSpeedCode))
                out.push_back({243, 0, i});
        }
    }
    p = was.count(kTypeTemperature);
    n = now.count(kTypeTemperature);
    // Indexed by bit number of the status byte: 0x0A has bits 1 and 3 set and raises 178 and 180.
    static const RaisedEvent kThreshold[4] = {{177, 1, 0}, {178, 2, 0}, {179, 1, 0}, {180, 2, 0}};
    for (std::uint32_t i = 0; i < n; ++i) {
        // An element the baseline did not have counts as having had no bits set.
        const std::uint8_t b = i < p ? was.status3(kTypeTemperature, i) : 0;
        const std::uint8_t c = now.status3(kTypeTemperature, i);
        // Unlike the edge tests above, this looks at the current bits alone, so a threshold event
        // is raised again on every pass while its bit stays set.
        for (std::uint8_t bit = 0; bit < 4; ++bit)
            if ((c & (1u << bit)) != 0)
                out.push_back({kThreshold[bit].code, kThreshold[bit].eventClass, i});
        // The return to normal needs all four bits clear: from 0x03 to 0x01 raises 177 again, and
        // only a later change to 0x00 raises 233.
        if ((b & kTemperatureBits) != 0 && (c & kTemperatureBits) == 0)
            out.push_back({233, 0, i});
    }
    p = was.count(kTypeCommPort);
    n = now.count(kTypeCommPort);
    for (std::uint32_t i = 0; i < n; ++i) {
        // A new element that is already disabled has 0 as its earlier state and so raises 166 at
        // once. Elements that have gone raise nothing, as the loop ends at the current count.
        const std::uint8_t b = i < p ? was.status3(kTypeCommPort, i) : 0;
        const std::uint8_t c = now.status3(kTypeCommPort, i);
        if (newlySet(b, c, kDisabled))
            out.push_back({166, 2, i});
        else if (cleared(b, c, kDisabled))
            out.push_back({167, 0, i});
    }
    return out;
}

// Holds the controller's mutex for a scope. The result of the acquire is kept in rval, so the
// destructor releases only a mutex that was really obtained. Copying is deleted because a copy
// would release it a second time.
struct CtrlLock {
    explicit CtrlLock(CHXCtrl* c) : ctrl(c), rval(HXAcquireMutex(GetCtrlMutex(c))) {}
    ~CtrlLock()
    {
        if (rval == HX_SUCCESS)
            HXReleaseMutex(GetCtrlMutex(ctrl));
    }
    CtrlLock(const CtrlLock&) = delete;
    CtrlLock& operator=(const CtrlLock&) = delete;
    CHXCtrl* ctrl;
    std::uint32_t rval;
};

// Monotonic milliseconds, so setting the wall clock does not shift the IR3 period; 12 s and
// 345678901 ns give 12345. Only the IR3 branch calls it, hence maybe_unused.
[[maybe_unused]] std::int64_t nowMs()
{
    struct timespec ts {};
    os::platform().clockGettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool stopRequested() { return EnclosureMonitorStop() != 0; }

// Reads a fresh copy of the library parameters on each call, which lets a running thread notice a
// changed interval.
std::uint16_t pollInterval()
{
    HX_LIB_PARAMETERS p{};
    CopyLibParameters(&p);
    return p.enclosurePollInterval;
}

// The enclosure index of an enclosure's SES device, from the device cache.
bool enclosureIndexOf(CHXCtrl* ctrl, std::uint16_t deviceId, std::uint8_t* index)
{
    // A device that has left the cache since the list was read yields false, and the pass skips
    // it.
    const HXPdEntry entry = GetPdInfoByDeviceId(ctrl, deviceId);
    if (!entry)
        return false;
    *index = static_cast<std::uint8_t>(entry->enclIndex & 0xFF);
    return true;
}

// One controller's share of a pass. Clearing, comparing and delivering all happen here because the
// next controller's turn empties the whole event store again; events not delivered by then would
// be lost.
void passOverCtrl(std::uint8_t slot)
{
    const char* f = "monitorEnclosureFault";
    CHXCtrl* ctrl = GetCtrlByIndex(slot);
    if (ctrl == nullptr || ctrl->ctrlId == HX_FREE_SLOT) {
        if (kIsIT)
            HXDebugLog(HX_DBG_DETAIL, "%s: Following controller not found : ctrlInd 0x%x", f, slot);
        else
            HXDebugLog(HX_DBG_DETAIL, "monitorEnclosureFault: ptrCtrl for ctrlId %d is NULL\n", slot);
        return;
    }
    const std::uint32_t ctrlId = ctrl->ctrlId;
    if (kIsIT)
        HXDebugLog(HX_DBG_DETAIL, "%s: ctrlId 0x%x", f, ctrlId);
    else
        HXDebugLog(HX_DBG_DETAIL, "monitorEnclosureFault: entry ctrlId %d\n", static_cast<int>(ctrlId));
    std::vector<HXPdListEntry> list;
    std::uint32_t rval = HX_SUCCESS;
    {
        CtrlLock lock(ctrl);
        if (lock.rval != HX_SUCCESS)
            HXDebugLog(HX_DBG_ERROR, "%s: [GetCtrlMutex(ptrCtrl)] HXAcquireMutex Failed 0x%x", f, lock.rval);
        ClearLibEventStore();
        // The list is copied into a local vector, so the loop below can run after the mutex is
        // released at the end of this block.
        rval = GetPDList(ctrlId, list);
    }
    if (rval == HX_SUCCESS) {
        if (!kIsIT) {
            HXDebugLog(HX_DBG_DETAIL, "monitorEnclosureFault: Calling monitorPdFwRev");
            monitorPdFwRev(ctrlId, list);
        }
        HXDebugLog(HX_DBG_DETAIL, "%s: Calling getEnclosureFault", f);
        for (const HXPdListEntry& d : list) {
            // Checked before each entry, since a status read may take time and the thread has to
            // be joined; leaving here also skips the event pump.
            if (stopRequested())
                return;
            // An enclosure's own SES device is the entry whose device id equals its enclosure's
            // device id; the drives inside it differ and are passed over.
            if (d.deviceId != d.enclDeviceId)
                continue;
            if (kIsIT && IsEnclHavingMultipleScdnrySubEncl(ctrlId, d.deviceId) != 0)
                continue;
            std::uint8_t index = 0;
            if (!enclosureIndexOf(ctrl, d.deviceId, &index))
                continue;
            const std::uint32_t r = getEnclosureFault(ctrlId, d.deviceId, index);
            if (kIsIT && r != HX_SUCCESS)
                HXDebugLog(HX_DBG_ERROR, "%s: Error getEnclosureFault CtrlID:0x%x Result 0x%x", f, ctrlId, r);
        }
    }
    if (!stopRequested())
        RetrieveNewAens();
}

void onePass()
{
    const std::uint16_t count = GetCtrlCount();
    for (std::uint16_t slot = 0; slot < count && slot < HX_MAX_CTRLS && !stopRequested(); ++slot)
        passOverCtrl(static_cast<std::uint8_t>(slot));
}

} // namespace

void FillEnclEventDetail(std::uint8_t ctrlIndex, KR_EVT_DETAIL* record, std::uint32_t code, std::int8_t eventClass,
                         std::uint8_t enclIndex, std::uint16_t deviceId)
{
    (void)ctrlIndex; // the number is the store's, given when the record is stored
    // Clears the element number and description too, so callers must fill those in after this
    // call, not before.
    std::memset(record, 0, sizeof *record);
    record->timeStamp = GetCurrentEventTime();
    record->code = code;
    record->locale = kLocaleEnclosure;
    record->eventClass = eventClass;
    record->argType = KR_EVT_ARGS_ENCL_ELEMENT;
    record->args.enclElement.enclDeviceId = deviceId;
    record->args.enclElement.enclIndex = enclIndex;
}

namespace {

// One extended status read of the enclosure into a zero-filled record.
std::uint32_t readStatus(std::uint32_t ctrlId, std::uint16_t deviceId, std::vector<std::uint8_t>& out)
{
    // The vector has its full 4096 bytes whatever the read delivers, and the unfilled part reads
    // as zero. A stored baseline is therefore never empty, which lets empty() stand for "no
    // baseline".
    out.assign(kStatusBytes, 0);
    return GetEnclStatusExFunc(ctrlId, deviceId, kStatusBytes, reinterpret_cast<HX_ENCL_STATUS_EX*>(out.data()));
}

} // namespace

// Takes or retakes a baseline without raising events. An index beyond the slots is an error here,
// whereas getEnclosureFault answers success for it.
std::uint32_t initEnclosureStatus(std::uint32_t ctrlId, std::uint16_t deviceId, std::uint8_t enclIndex)
{
    const char* f = "initEnclosureStatus";
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: pCtrl is NULL", f);
        return HX_ERR_NULL_POINTER;
    }
    if (enclIndex >= HX_MAX_ENCLOSURES) {
        HXDebugLog(HX_DBG_WARNING, "%s: enclosure index 0x%x has no baseline slot", f, enclIndex);
        return HX_ERR_INVALID_PARAMETER;
    }
    std::vector<std::uint8_t> current;
    const std::uint32_t rval = readStatus(ctrlId, deviceId, current);
    std::vector<std::uint8_t>& baseline = ctrl->m_enclStatus[enclIndex].previous;
    // A failed read drops any older baseline as well, so later reads are not compared with a
    // status from before this discovery.
    if (rval == HX_SUCCESS)
        baseline.swap(current);
    else
        baseline.clear();
    return rval;
}

// Steps are ordered so that a failed read returns before the baseline is touched; the next good
// read is then compared with the last good one and no change is missed.
std::uint32_t getEnclosureFault(std::uint32_t ctrlId, std::uint16_t deviceId, std::uint8_t enclIndex)
{
    const char* f = "getEnclosureFault";
    HXDebugLog(HX_DBG_DETAIL, "%s: %d, CtrlId: %d, DeviceId: %d, EnclIndex: %d", f, __LINE__,
               static_cast<int>(ctrlId), deviceId, enclIndex);
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: Null controller pointer.", f);
        return HX_ERR_NULL_POINTER;
    }
    const std::uint8_t slot = GetCtrlIndex(ctrlId);
    if (slot == HX_NO_INDEX) {
        HXDebugLog(HX_DBG_ERROR, "%s: Error: Invalid ctrlId (for ctrlIndex) 0x%x", f, ctrlId);
        return HX_ERR_INVALID_CTRL;
    }
    if (enclIndex >= HX_MAX_ENCLOSURES) {
        HXDebugLog(HX_DBG_WARNING, "%s: enclosure index 0x%x has no baseline slot", f, enclIndex);
        return HX_SUCCESS;
    }
    std::vector<std::uint8_t>& baseline = ctrl->m_enclStatus[enclIndex].previous;
    if (baseline.empty()) {
        if (!kIsIT) {
            HXDebugLog(HX_DBG_ERROR, "getEnclosureFault: Null pointer for previous enclosure status");
            return HX_ERR_NULL_POINTER;
        }
        HXDebugLog(HX_DBG_DETAIL, "%s: [ptrPrevEnclStatus] is NULL", f);
        // The first read goes into a local vector and is swapped in only on success, because even
        // a failed read leaves 4096 bytes that would look like a baseline.
        std::vector<std::uint8_t> first;
        const std::uint32_t rval = readStatus(ctrlId, deviceId, first);
        if (rval != HX_SUCCESS)
            return rval;
        baseline.swap(first);
    }
    std::vector<std::uint8_t> current;
    const std::uint32_t rval = readStatus(ctrlId, deviceId, current);
    if (rval != HX_SUCCESS)
        return rval;
    const std::vector<RaisedEvent> events = compare(StatusView(baseline), StatusView(current));
    // The events are already held by value, so the snapshots can be exchanged here. The baseline
    // moves on before storing, so an event dropped below for lack of room is not found again by
    // the next pass.
    baseline.swap(current);
    for (const RaisedEvent& e : events) {
        const HX_EVENT_DESC* desc = GetEventDesc(e.code);
        KR_EVT_DETAIL record;
        FillEnclEventDetail(slot, &record, e.code, e.eventClass, enclIndex, deviceId);
        record.args.enclElement.elementNumber = e.element;
        char text[HX_EVENT_DESC_BUF_SIZE] = {};
        // An unknown code passes a null description text. The arguments are the enclosure index,
        // then the element number, widened to 32 bits.
        GenerateDescStr(text, sizeof text, KR_EVT_ARGS_ENCL_ELEMENT, desc != nullptr ? desc->text : nullptr,
                        {static_cast<std::uint32_t>(enclIndex), e.element});
        SetEventDescription(record, text);
        if (!AddLibEvent(slot, record))
            HXDebugLog(HX_DBG_WARNING, "%s: event area of ctrlId 0x%x full, event %u of element %u dropped", f,
                       ctrlId, e.code, e.element);
    }
    return HX_SUCCESS;
}

// Thread body. IT makes a pass at once and then waits, ending for good when the interval is 0; IR3
// waits first, so its first pass comes about 300 seconds after the start.
void monitorEnclosureFault(HXEnclosureMonitorArgs*)
{
    HXWaitPoint& wait = EnclosureMonitorWait();
    if constexpr (kIsIT) {
        for (;;) {
            if (stopRequested())
                return;
            onePass();
            std::uint16_t interval = pollInterval();
            if (stopRequested() || interval == 0)
                return;
            // The interval is in seconds: 30 gives 30000 ms, and the largest, 65535, still fits 32
            // bits. The predicate looks for a stop or an interval of 0, so another new value takes
            // effect from the next wait.
            HXWaitFor(wait, static_cast<std::uint32_t>(interval) * 1000u,
                      [] { return stopRequested() || pollInterval() == 0; });
            HXCancellationPoint();
            // The wait's result is not used, so both conditions are read again to tell a finished
            // interval from a request to end.
            if (stopRequested() || pollInterval() == 0)
                return;
        }
    } else {
        std::int64_t last = nowMs();
        for (;;) {
            if (stopRequested())
                return;
            // Sleeps in 3-second steps rather than one long wait; about 100 of them pass before
            // the 300000 ms test below lets a pass through.
            HXWaitFor(wait, kIr3CheckMs, [] { return stopRequested(); });
            HXCancellationPoint();
            if (stopRequested())
                return;
            if (nowMs() - last < kIr3PeriodMs)
                continue;
            onePass();
            // Taken after the pass, so the period runs from the end of one pass to the start of
            // the next, and a slow pass is not followed at once by another.
            last = nowMs();
        }
    }
}

} // namespace quovarn::hadrix::HX_FLAVOUR

#include "hadrix/core/HxSystem.h"

#include <cstdio>
#include <cstring>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxMpiIoctl.h"
#include "hadrix/core/HxResultCodes.h"
#include "runtime/os/Memory.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

bool isUsed(const CHXCtrl& c) { return c.ctrlId != HX_FREE_SLOT; }

// Holds m_mutex for a lookup or a table change. A failed lock is logged
// and the work goes on unlocked, as a lookup must still answer.
class TableLock {
public:
    explicit TableLock(const char* who) : mutex_(&HXSystem().m_mutex)
    {
        locked_ = HXAcquireMutex(mutex_) == HX_SUCCESS;
        if (!locked_)
            HXDebugLog(HX_DBG_ERROR, "%s: HXAcquireMutex Failed", who);
    }
    ~TableLock()
    {
        if (locked_)
            HXReleaseMutex(mutex_);
    }
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

private:
    HX_MUTEX* mutex_;
    bool locked_ = false;
};

// A controller has no OS handle of its own on Linux: all of them share the
// flavour's one driver descriptor.
void ReleaseCtrlOsHandle(CHXCtrl*) {}

void freeEnclosureStatus(CHXCtrl& c)
{
    for (HXEnclStatusBuffers& e : c.m_enclStatus) {
        std::vector<std::uint8_t>().swap(e.current);
        std::vector<std::uint8_t>().swap(e.previous);
    }
}

} // namespace

HXCtrlSlots::~HXCtrlSlots()
{
    for (std::atomic<CHXCtrl*>& slot : slots_)
        delete slot.load();
}

CHXCtrl& HXCtrlSlots::operator[](std::size_t i)
{
    CHXCtrl* c = made(i);
    if (c == nullptr) {
        // Slots are filled under the table's lock; the release store makes
        // the new object whole before a lookup can see it.
        c = new CHXCtrl();
        slots_[i].store(c, std::memory_order_release);
    }
    return *c;
}

CHXSystem& HXSystem()
{
    static CHXSystem* system = new CHXSystem;
    return *system;
}

void ResetSystemObject()
{
    CHXSystem& s = HXSystem();
    HXInitMutex(&s.m_mutex);
    HXInitMutex(&s.m_CacheUpdateMutex);
    TableLock lock("ResetSystemObject");
    // Only AddCtrl fills slots: the others are as the program started.
    for (std::uint32_t i = 0; i < s.slotsFilled && i < HX_MAX_CTRLS; ++i)
        if (CHXCtrl* c = s.ctrls.made(i))
            *c = CHXCtrl();
    s.slotsFilled = 0;
    s.ctrlCount = 0;
    s.failedCount = 0;
    std::memset(&s.iocWalk, 0, sizeof s.iocWalk);
    s.initialised = 0;
    s.flags = 0;
    std::memset(s.libPath, 0, sizeof s.libPath);
    std::memset(&s.libParameters, 0, sizeof s.libParameters);
    s.m_supportUnknownSCSIDevice = 0;
}

CHXCtrl* GetCtrl(std::uint32_t ctrlId)
{
    CHXSystem& s = HXSystem();
    TableLock lock("GetCtrl");
    std::uint32_t seen = 0;
    for (CHXCtrl& c : s.ctrls) {
        if (seen >= s.ctrlCount)
            break;
        if (!isUsed(c))
            continue;
        ++seen;
        if (c.ctrlId == ctrlId)
            return &c;
    }
    return nullptr;
}

CHXCtrl* GetCtrlByIndex(std::uint8_t index)
{
    CHXSystem& s = HXSystem();
    TableLock lock("GetCtrlByIndex");
    CHXCtrl* c = index < s.ctrlCount ? s.ctrls.made(index) : nullptr;
    return c != nullptr && isUsed(*c) ? c : nullptr;
}

std::uint8_t GetCtrlIndex(std::uint32_t ctrlId)
{
    const CHXSystem& s = HXSystem();
    const std::size_t limit = s.ctrlCount < HX_MAX_CTRLS ? s.ctrlCount : HX_MAX_CTRLS;
    for (std::size_t i = 0; i < limit; ++i)
        if (const CHXCtrl* c = s.ctrls.made(i); c != nullptr && isUsed(*c) && c->ctrlId == ctrlId)
            return static_cast<std::uint8_t>(i);
    return HX_NO_INDEX;
}

std::uint16_t GetCtrlCount() { return static_cast<std::uint16_t>(HXSystem().ctrlCount); }

std::uint32_t GetCtrlId(const CHXCtrl* ctrl) { return ctrl->ctrlId; }

HX_MUTEX* GetCtrlMutex(CHXCtrl* ctrl) { return &ctrl->mutex; }

namespace {

// A field of the controller with that id; 0 for an unknown id.
template <typename T>
T fieldOf(std::uint32_t ctrlId, T CHXCtrl::*field)
{
    const CHXCtrl* c = GetCtrl(ctrlId);
    return c != nullptr ? c->*field : T{};
}

} // namespace

std::uint32_t GetCtrlHandle(std::uint32_t ctrlId) { return fieldOf(ctrlId, &CHXCtrl::m_handle); }
std::uint8_t GetCtrlBus(std::uint32_t ctrlId) { return fieldOf(ctrlId, &CHXCtrl::pciBus); }
std::uint8_t GetCtrlDevice(std::uint32_t ctrlId) { return fieldOf(ctrlId, &CHXCtrl::pciDevice); }
std::uint8_t GetCtrlFunction(std::uint32_t ctrlId) { return fieldOf(ctrlId, &CHXCtrl::pciFunction); }

std::uint32_t GetPdInfoCount(const CHXCtrl* ctrl) { return ctrl->m_pdCache.m_count; }

namespace {
[[maybe_unused]] bool noVolumeLimits(const CHXCtrlIr3Fields& f) { return f.capabilitiesFlags == 0 && f.maxVolumes == 0; }
[[maybe_unused]] bool noVolumeLimits(const CHXCtrlItFields&) { return false; }
} // namespace

std::uint8_t IsCtrlIT(std::uint32_t ctrlId)
{
    const CHXCtrl* c = GetCtrl(ctrlId);
    if constexpr (kIsIT) {
        if (c == nullptr) {
            HXDebugLog(HX_DBG_ERROR, "%s: cannot find controller ID 0x%x", "IsCtrlIT", ctrlId);
            return 1;
        }
        if (c->personality == HX_PERSONALITY_NONE) {
            HXDebugLog(HX_DBG_WARNING, "%s: Protocol not setup for ctrlID:0x%x", "IsCtrlIT", ctrlId);
            return 1;
        }
    } else {
        if (c == nullptr)
            return 0;
        // No IOC page 6 limits kept: the controller cannot run volumes.
        if (noVolumeLimits(*c))
            return 1;
    }
    return c->personality == HX_PERSONALITY_IT ? 1 : 0;
}

std::uint32_t AddCtrl(const CHXCtrl& ctrl)
{
    CHXSystem& s = HXSystem();
    TableLock lock("AddCtrl");
    if (s.ctrlCount >= HX_MAX_CTRLS)
        return HX_ERR_INVALID_PARAMETER;
    s.ctrls[s.ctrlCount] = ctrl;
    ++s.ctrlCount;
    if (s.slotsFilled < s.ctrlCount)
        s.slotsFilled = s.ctrlCount;
    return HX_SUCCESS;
}

std::uint32_t RemoveCtrl(std::uint32_t ctrlId)
{
    CHXSystem& s = HXSystem();
    TableLock lock("RemoveCtrl");
    for (CHXCtrl& c : s.ctrls) {
        if (isUsed(c) && c.ctrlId == ctrlId) {
            CtrlCleanUp(&c);
            if (s.ctrlCount > 0)
                --s.ctrlCount;
            return HX_SUCCESS;
        }
    }
    return HX_ERR_INVALID_CTRL;
}

void CtrlCleanUp(CHXCtrl* ctrl)
{
    ctrl->ctrlId = HX_FREE_SLOT;
    ctrl->personality = HX_PERSONALITY_NONE;
    std::memset(ctrl->configPageLength, 0, sizeof ctrl->configPageLength);
    ReleaseCtrlOsHandle(ctrl);
    const std::uint32_t rv = HXDestroyMutex(&ctrl->mutex);
    if (rv != HX_SUCCESS)
        HXDebugLog(HX_DBG_ERROR, "%s: Ctrl Mutex HXDestroyMutex Failed 0x%x", "CtrlCleanUp", rv);
}

void CleanAllCtrls()
{
    CHXSystem& s = HXSystem();
    TableLock lock("CleanAllCtrls");
    for (CHXCtrl& c : s.ctrls) {
        if (!isUsed(c))
            continue;
        freeEnclosureStatus(c);
        CtrlCleanUp(&c);
    }
    s.failedCount = 0;
    // m_mutex and m_CacheUpdateMutex stay: every lookup after the exit
    // request still takes m_mutex.
}

void FillDiscoveredCtrlList(HX_CTRL_LIST* list)
{
    std::memset(list, 0, sizeof *list);
    const CHXSystem& s = HXSystem();
    TableLock lock("FillCtrlList");
    std::uint16_t n = 0;
    for (const CHXCtrl& c : s.ctrls)
        if (isUsed(c))
            list->ctrlId[n++] = c.ctrlId;
    list->count = n;
}

void FillCtrlList(HX_CTRL_LIST* list)
{
    std::memset(list, 0, sizeof *list);
    const CHXSystem& s = HXSystem();
    TableLock lock("FillCtrlList");
    // Both lists are in ioc order: merged, each controller keeps the place
    // its ioc number gives it.
    std::uint16_t n = 0;
    std::uint32_t failed = 0;
    const std::uint32_t failedCount = s.failedCount < HX_MAX_CTRLS ? s.failedCount : HX_MAX_CTRLS;
    for (const CHXCtrl& c : s.ctrls) {
        if (!isUsed(c))
            continue;
        for (; failed < failedCount && s.failedCtrls[failed].ioc < c.m_handle && n < HX_MAX_CTRLS; ++failed)
            list->ctrlId[n++] = s.failedCtrls[failed].ctrlId;
        if (n < HX_MAX_CTRLS)
            list->ctrlId[n++] = c.ctrlId;
    }
    for (; failed < failedCount && n < HX_MAX_CTRLS; ++failed)
        list->ctrlId[n++] = s.failedCtrls[failed].ctrlId;
    list->count = n;
}

std::uint32_t AddFailedCtrl(std::uint32_t ioc, std::uint32_t result)
{
    CHXSystem& s = HXSystem();
    TableLock lock("AddFailedCtrl");
    if (s.failedCount + s.ctrlCount >= HX_MAX_CTRLS)
        return 0;
    HXFailedCtrl& f = s.failedCtrls[s.failedCount++];
    f.ctrlId = (kCtrlTag << 24) | HX_FAILED_CTRL_ID_BIT | (ioc & 0xFFFF);
    f.ioc = ioc;
    f.result = result;
    return f.ctrlId;
}

const HXFailedCtrl* GetFailedCtrl(std::uint32_t ctrlId)
{
    const CHXSystem& s = HXSystem();
    if ((ctrlId & HX_FAILED_CTRL_ID_BIT) == 0)
        return nullptr;
    TableLock lock("GetFailedCtrl");
    for (std::uint32_t i = 0; i < s.failedCount && i < HX_MAX_CTRLS; ++i)
        if (s.failedCtrls[i].ctrlId == ctrlId)
            return &s.failedCtrls[i];
    return nullptr;
}

void BeginIocWalk()
{
    TableLock lock("BeginIocWalk");
    std::memset(&HXSystem().iocWalk, 0, sizeof HXSystem().iocWalk);
}

void NoteIoc(std::uint32_t ioc, std::uint8_t outcome, std::uint8_t adapterType, std::uint32_t result, int osError,
             std::uint32_t ctrlId)
{
    HX_IOC_WALK& w = HXSystem().iocWalk;
    TableLock lock("NoteIoc");
    // One entry per ioc number: a second note for it (the switch test after
    // the type) replaces the first.
    std::uint16_t at = 0;
    while (at < w.count && w.entry[at].ioc != ioc)
        ++at;
    if (at >= HX_MAX_WALKED_IOCS)
        return;
    if (at == w.count)
        ++w.count;
    HX_IOC_WALK_ENTRY& e = w.entry[at];
    e.ioc = static_cast<std::uint16_t>(ioc);
    e.outcome = outcome;
    e.adapterType = adapterType;
    e.result = result;
    e.osError = static_cast<std::uint32_t>(osError);
    e.ctrlId = ctrlId;
}

void EndIocWalk(std::uint32_t walkedIocs)
{
    TableLock lock("EndIocWalk");
    HXSystem().iocWalk.walkedIocs = static_cast<std::uint16_t>(walkedIocs > 0xFFFF ? 0xFFFF : walkedIocs);
}

void CopyIocWalk(HX_IOC_WALK* walk)
{
    TableLock lock("CopyIocWalk");
    std::memcpy(walk, &HXSystem().iocWalk, sizeof *walk);
}

std::uint16_t GetListedCtrlCount()
{
    const CHXSystem& s = HXSystem();
    return static_cast<std::uint16_t>(s.ctrlCount + s.failedCount);
}

std::uint32_t MakeCtrlId(std::uint8_t index) { return (kCtrlTag << 24) | index; }

void SaveLibParameters(const HX_LIB_PARAMETERS& record)
{
    TableLock lock("SaveLibParameters");
    std::memcpy(&HXSystem().libParameters, &record, sizeof record);
}

void CopyLibParameters(HX_LIB_PARAMETERS* buffer)
{
    TableLock lock("CopyLibParameters");
    std::memcpy(buffer, &HXSystem().libParameters, sizeof *buffer);
}

void SasAddressToText(std::uint64_t sasAddress, char* text, std::size_t textSize)
{
    std::snprintf(text, textSize, "%.8x%.8x", static_cast<unsigned>(sasAddress >> 32),
                  static_cast<unsigned>(sasAddress & 0xFFFFFFFFu));
}

namespace {
thread_local bool tShortAnswer = false;
} // namespace

void HxNoteShortAnswer() { tShortAnswer = true; }

HxShortAnswerScope::HxShortAnswerScope() : enclosing_(tShortAnswer) { tShortAnswer = false; }

HxShortAnswerScope::~HxShortAnswerScope() { tShortAnswer = enclosing_ || tShortAnswer; }

std::uint32_t HxShortAnswerScope::answer(std::uint32_t result) const
{
    return tShortAnswer ? HX_ERR_SHORT_ANSWER : result;
}

std::uint8_t* AllocMpiBuffer(std::uint32_t bytes)
{
    auto* buffer = static_cast<std::uint8_t*>(allocate(bytes != 0 ? bytes : 1));
    std::memset(buffer, 0, bytes != 0 ? bytes : 1);
    return buffer;
}

void FreeMpiIoctlBuffers(HX_MPI_IOCTL* mpiIoctl)
{
    if (mpiIoctl == nullptr)
        return;
    for (std::uint8_t** p : {&mpiIoctl->pDataRead, &mpiIoctl->pDataWrite, &mpiIoctl->pMessageFrame,
                             &mpiIoctl->pReplyFrame, &mpiIoctl->pSenseData}) {
        if (*p != nullptr)
            release(*p);
        *p = nullptr;
    }
}

} // namespace quovarn::hadrix::HX_FLAVOUR

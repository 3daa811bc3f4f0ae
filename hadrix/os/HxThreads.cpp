// The library's threads: the event monitor, which waits in poll() on the
// flavour's driver descriptor and hands new driver events to the event
// services; the enclosure fault monitor; the detached event delivery
// threads; the millisecond sleep and the read wrapper; the forwarders of
// the OS layer.
//
// The monitor may be cancelled only while it waits in poll(): everywhere
// else (its log lines, the event processing with its mutexes) it runs with
// cancellation disabled, so a cancel never leaves a lock held, and
// CleanupAenHandler's join waits for the processing under way. The
// enclosure fault monitor is cancelled and joined the same way: its one
// cancellation point is the end of its wait for the next pass (the wait
// itself, and its passes, run with cancellation disabled); the stop flag
// and a notify of the wait bring it there at once.
//
// Delivery threads run detached from their creator but are kept, so that
// the clean-up joins them: nothing a thread does outlives the library's
// exit, and a registration's last words (its log lines after it has let
// go of the registration) are over before the library's objects go.
//
// Every thread names itself through the OS layer and its waits are the OS
// layer's timed waits, so the simulated machine runs them on its clock.

#include <atomic>
#include <functional>
#include <cerrno>
#include <ctime>
#include <list>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include <poll.h>
#include <pthread.h>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/os/HxOs.h"
#include "runtime/os/Platform.h"

namespace quovarn::hadrix::HX_FLAVOUR {

// The monitor's record: its poll descriptor and its thread.
struct HXMonitorArgs {
    struct pollfd pollFd {};
    std::thread thread;
};

struct HXEnclosureMonitorArgs {
    std::thread thread;
};

namespace {

// Names the running thread for the OS layer until it ends (a cancel
// unwinds through it too).
class ThreadTag {
public:
    explicit ThreadTag(const char* name) { os::platform().threadStarted(name); }
    ~ThreadTag() { os::platform().threadEnded(); }
    ThreadTag(const ThreadTag&) = delete;
    ThreadTag& operator=(const ThreadTag&) = delete;
};

HXWaitPoint& enclosureWait()
{
    static HXWaitPoint* w = new HXWaitPoint;
    return *w;
}

std::atomic<bool> gLibraryExit{false};

} // namespace

bool HXWaitFor(HXWaitPoint& point, std::uint32_t milliseconds, const std::function<bool()>& done)
{
    std::unique_lock<std::mutex> lock(point.mutex);
    return os::platform().timedWait(lock, point.cv, milliseconds, done);
}

void HXNotify(HXWaitPoint& point)
{
    std::lock_guard<std::mutex> lock(point.mutex);
    point.cv.notify_all();
}

HXWaitPoint& EnclosureMonitorWait() { return enclosureWait(); }

void SetLibraryExit(bool value) { gLibraryExit = value; }
bool LibraryExitRequested() { return gLibraryExit.load(); }

namespace {

HXMonitorArgs* gpThreadArgs = nullptr;
HXEnclosureMonitorArgs* gpThreadEnclosureMonitorArgs = nullptr;
std::atomic<int> gMonitorStop{0};
std::atomic<std::uint8_t> gEnclosureMonitorStop{0};

// One delivery thread: done once its work, its log lines included, is over.
struct DeliveryThread {
    std::thread thread;
    std::atomic<bool> done{false};
};
// The delivery threads not yet joined (the list and its mutex live as long
// as the process: a thread may still finish while statics are destroyed).
std::mutex& deliveryMutex()
{
    static std::mutex* m = new std::mutex;
    return *m;
}
std::list<DeliveryThread>& deliveryThreads()
{
    static auto* threads = new std::list<DeliveryThread>;
    return *threads;
}

// Joins the threads taken out of the list; the calling thread itself (a
// client's callback that ends the library) is left to end on its own.
void joinDeliveries(std::list<DeliveryThread>& taken)
{
    for (DeliveryThread& d : taken) {
        if (!d.thread.joinable())
            continue;
        if (d.thread.get_id() == std::this_thread::get_id())
            d.thread.detach();
        else
            d.thread.join();
    }
}

// Joins the delivery threads that have finished, so the list stays as long
// as the number of threads at work.
void reapDeliveries()
{
    std::list<DeliveryThread> finished;
    {
        std::lock_guard<std::mutex> lock(deliveryMutex());
        std::list<DeliveryThread>& all = deliveryThreads();
        for (auto it = all.begin(); it != all.end();) {
            auto next = std::next(it);
            if (it->done.load())
                finished.splice(finished.end(), all, it);
            it = next;
        }
    }
    joinDeliveries(finished);
}

class CancelState {
public:
    static void disable() { pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr); }
    static void enable() { pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, nullptr); }
};

} // namespace

void HXCancellationPoint()
{
    CancelState::enable();
    os::platform().testCancel();
    CancelState::disable();
}

namespace {

// One wait of the monitor, the only place it can be cancelled.
int waitForInput(struct pollfd* pfd, int* error)
{
    CancelState::enable();
    errno = 0;
    const int rc = os::platform().poll(pfd, 1, -1);
    *error = errno;
    CancelState::disable();
    return rc;
}

void monitor(HXMonitorArgs* args)
{
    CancelState::disable();
    ThreadTag tag("monitor");
    const char* f = "monitor";
    if (args == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "monitor:gpThreadArgs is NULL, exiting...\n");
        return;
    }
    struct pollfd pfd = args->pollFd;
    for (;;) {
        // Flavour IR3's monitor has no stop flag: it ends on a poll error
        // or by cancellation.
        if (kIsIT && gMonitorStop.load() != 0)
            return;
        HXDebugLog(HX_DBG_DETAIL, "%s: pending for poll", f);
        pfd.revents = 0;
        int error = 0;
        const int rc = waitForInput(&pfd, &error);
        if (rc == -1) {
            // A signal that interrupts the wait must not end event
            // handling for the rest of the process.
            if (error == EINTR)
                continue;
            HXDebugLog(HX_DBG_ERROR, "%s: poll error, halting thread ...", f);
            return;
        }
        if ((pfd.revents & POLLIN) != 0) {
            HXDebugLog(HX_DBG_DETAIL, "%s: child has signalled. Check for AEN", f);
            RetrieveNewAens();
            HXDebugLog(HX_DBG_DETAIL, "%s: After processing RetrieveNewAens()", f);
        }
    }
}

void eventThread(CAenProcessor* processor, std::atomic<bool>* done)
{
    {
        ThreadTag tag("delivery");
        CAenProcessor_GetEventsCallback(processor);
    }
    done->store(true);
}

void enclosureThread(HXEnclosureMonitorArgs* args)
{
    CancelState::disable();
    ThreadTag tag("enclosure");
    monitorEnclosureFault(args);
}

// Cancels and joins a thread; the failures are logged.
void cancelAndJoin(std::thread& thread, const char* f)
{
    HXDebugLog(HX_DBG_DETAIL, "%s: Calling pthread_cancel", f);
    if (thread.joinable()) {
        const int rc = os::platform().cancelThread(thread.native_handle());
        if (rc != 0 && rc != ESRCH)
            HXDebugLog(HX_DBG_ERROR, "%s: pthread_cancel failed with return value = 0x%x", f, rc);
    }
    HXDebugLog(HX_DBG_DETAIL, "%s: Calling pthread_join", f);
    const pthread_t handle = thread.native_handle();
    try {
        thread.join();
        os::platform().threadJoined(handle);
    } catch (const std::system_error& e) {
        HXDebugLog(HX_DBG_ERROR, "%s: pthread_join failed, thread may have already exited, errno = 0x%x", f,
                   e.code().value());
    }
}

} // namespace

int HXOsSleepMs(std::uint32_t milliseconds)
{
    struct timespec ts;
    ts.tv_sec = static_cast<time_t>(milliseconds / 1000);
    ts.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    const int rc = os::platform().nanosleep(&ts, nullptr);
    return kIsIT ? 0 : rc;
}

std::uint32_t HXOsRead(int fd, std::uint8_t* buffer, std::size_t length)
{
    if (os::platform().read(fd, buffer, length) == -1) {
        HXDebugLog(HX_DBG_ERROR, "%s: read failed with errno 0x%x", "HXOsRead", errno);
        return HX_ERR_IOCTL_FAILED;
    }
    return HX_SUCCESS;
}

std::uint32_t HXCreateEventThread(CAenProcessor* processor)
{
    const char* f = kIsIT ? "HXCreateEventThread" : "HXCreateThread";
    reapDeliveries();
    std::lock_guard<std::mutex> lock(deliveryMutex());
    std::list<DeliveryThread>& all = deliveryThreads();
    DeliveryThread& d = all.emplace_back();
    os::platform().threadAnnounced(1);
    try {
        d.thread = std::thread(eventThread, processor, &d.done);
    } catch (const std::system_error& e) {
        os::platform().threadAnnounced(-1);
        all.pop_back();
        HXDebugLog(HX_DBG_ERROR, "%s: pthread_create failed, ret 0x%x", f, e.code().value());
        return HX_ERR_THREAD_CREATE;
    }
    return HX_SUCCESS;
}

void JoinEventThreads()
{
    for (;;) {
        std::list<DeliveryThread> taken;
        {
            std::lock_guard<std::mutex> lock(deliveryMutex());
            taken.splice(taken.end(), deliveryThreads());
        }
        if (taken.empty())
            return;
        joinDeliveries(taken);
    }
}

std::size_t EventThreadCount()
{
    reapDeliveries();
    std::lock_guard<std::mutex> lock(deliveryMutex());
    return deliveryThreads().size();
}

std::uint32_t InitAEN() { return RegisterMonitorSignal(); }

std::uint32_t RegisterMonitorSignal()
{
    const char* f = "RegisterMonitorSignal";
    if (gpThreadArgs != nullptr) {
        // One monitor per flavour: a second would be left running at exit.
        HXDebugLog(HX_DBG_WARNING, "%s: monitor already running", f);
        return HX_SUCCESS;
    }
    auto* args = new (std::nothrow) HXMonitorArgs;
    if (args == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: memory alloc failed", f);
        return HX_ERR_MEMORY_ALLOC;
    }
    args->pollFd.fd = HXDriverDescriptor();
    args->pollFd.events = POLLIN;
    args->pollFd.revents = 0;
    os::platform().threadAnnounced(1);
    try {
        args->thread = std::thread(monitor, args);
    } catch (const std::system_error&) {
        os::platform().threadAnnounced(-1);
        HXDebugLog(HX_DBG_ERROR, "%s: pthread_create failed", f);
        delete args;
        gpThreadArgs = nullptr;
        return HX_ERR_MONITOR_THREAD;
    }
    gpThreadArgs = args;
    return HX_SUCCESS;
}

std::uint32_t setupEnclosureFaultMonitor()
{
    const char* f = "setupEnclosureFaultMonitor";
    if (gpThreadEnclosureMonitorArgs != nullptr)
        return HX_SUCCESS;
    auto* args = new (std::nothrow) HXEnclosureMonitorArgs;
    if (args == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: gpThreadEnclosureMonitorArgs memory alloc failed", f);
        return HX_ERR_MEMORY_ALLOC;
    }
    os::platform().threadAnnounced(1);
    try {
        args->thread = std::thread(enclosureThread, args);
    } catch (const std::system_error&) {
        os::platform().threadAnnounced(-1);
        HXDebugLog(HX_DBG_ERROR, "%s: pthread_create failed", f);
        delete args;
        gpThreadEnclosureMonitorArgs = nullptr;
        return HX_ERR_MONITOR_THREAD;
    }
    gpThreadEnclosureMonitorArgs = args;
    return HX_SUCCESS;
}

void CleanupAenHandler()
{
    const char* f = "CleanupAenHandler";
    gMonitorStop = 1;
    gEnclosureMonitorStop = 1;
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry", f);
    if (gpThreadArgs != nullptr) {
        cancelAndJoin(gpThreadArgs->thread, f);
        HXDebugLog(HX_DBG_DETAIL, "%s: After Join, freeing gpThreadArgs", f);
        delete gpThreadArgs;
        gpThreadArgs = nullptr;
    }
    if (gpThreadEnclosureMonitorArgs != nullptr) {
        // The notify brings a thread waiting for its next pass to its
        // cancellation point at once.
        HXNotify(enclosureWait());
        cancelAndJoin(gpThreadEnclosureMonitorArgs->thread, f);
        HXDebugLog(HX_DBG_DETAIL, "%s: After Join, freeing gpThreadEnclosureMonitorArgs", f);
        delete gpThreadEnclosureMonitorArgs;
        gpThreadEnclosureMonitorArgs = nullptr;
    }
    // Neither of the two can start a delivery thread any more.
    JoinEventThreads();
    gMonitorStop = 0;
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit", f);
}

void SetMonitorStopFlag(int value) { gMonitorStop = value; }
int MonitorStopFlag() { return gMonitorStop.load(); }
void SetEnclosureMonitorStop(std::uint8_t value) { gEnclosureMonitorStop = value; }
std::uint8_t EnclosureMonitorStop() { return gEnclosureMonitorStop.load(); }
bool MonitorRunning() { return gpThreadArgs != nullptr; }
bool EnclosureMonitorRunning() { return gpThreadEnclosureMonitorArgs != nullptr; }


std::uint32_t GetEventsPage(std::uint32_t ctrlId, std::uint8_t* events, std::uint32_t length)
{
    return GetEventsPageFunc(ctrlId, events, length);
}

std::uint32_t GetOSVPD83(std::uint32_t hostNo, std::uint32_t osDevice, HX_OS_SCSI_ADDRESS* scsiAddress,
                         char* nodePath, std::uint8_t* page)
{
    return GetOSVPD83Func(hostNo, osDevice, scsiAddress, nodePath, page);
}

std::uint32_t OSSpecificGetDriveMapInfo(std::uint32_t ctrlId, HX_DRIVE_MAP* record)
{
    return GetDriveMapInfoFunc(ctrlId, record);
}

} // namespace quovarn::hadrix::HX_FLAVOUR

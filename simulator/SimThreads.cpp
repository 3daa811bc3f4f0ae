// The tool's background threads on the simulated machine: their names
// (which tag their trace lines), their timed waits against the simulated
// clock, and the idle check tests use to run those threads step by step.
//
// A timed wait never looks at real time. It ends when a notify wakes it
// and its condition holds, or when the simulated clock reaches its
// deadline, which only other threads move: a sleep of another thread or a
// test's advance. The advancing thread marks the wait expired under the
// clock's mutex and then notifies the waiter's condition variable holding
// the waiter's own mutex, so the wake-up cannot fall between the waiter's
// check and its wait.

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "simulator/Simulator.h"
#include "simulator/hba/Mpt3Driver.h"

namespace quovarn::sim {

namespace {

thread_local const char* tlsThreadName = nullptr;

enum class ThreadState { Running, Polling, Waiting };

struct Waiter {
    int64_t deadline = 0;
    std::condition_variable* cv = nullptr;
    std::mutex* mutex = nullptr;
    bool expired = false;
    int notifying = 0; // advancing threads about to notify it
};

} // namespace

struct Simulator::Waits {
    mutable std::mutex mutex;         // everything below and sleptNs_
    std::condition_variable changed;  // any state change (idle waiters, leaving waiters)
    std::vector<std::shared_ptr<Waiter>> waiters;
    std::map<std::thread::id, ThreadState> threads;
    std::map<std::thread::id, std::shared_ptr<Waiter>> waiterOf;
    int announced = 0;
};

Simulator::Waits& Simulator::waits() const
{
    // Made once per simulator, before any second thread of the tool runs
    // (the first clock read or sleep of the process makes it); read
    // without a lock once made (every line of the debug log reads the
    // clock).
    if (Waits* made = waitsMade_.load(std::memory_order_acquire))
        return *made;
    static std::mutex makeMutex;
    std::lock_guard<std::mutex> lock(makeMutex);
    auto& self = const_cast<Simulator&>(*this);
    if (!self.waits_)
        self.waits_ = std::make_shared<Waits>();
    waitsMade_.store(self.waits_.get(), std::memory_order_release);
    return *self.waits_;
}

int64_t Simulator::simulatedNs() const
{
    Waits& w = waits();
    std::lock_guard<std::mutex> lock(w.mutex);
    return sleptNs_;
}

int64_t Simulator::modelSeconds() const { return simulatedNs() / 1000000000; }

int64_t Simulator::takeSleptNs()
{
    Waits& w = waits();
    std::lock_guard<std::mutex> lock(w.mutex);
    const int64_t slept = sleptNs_;
    sleptNs_ = 0;
    withdrawNow();
    return slept;
}

void Simulator::resetClock()
{
    Waits& w = waits();
    std::lock_guard<std::mutex> lock(w.mutex);
    sleptNs_ = 0;
    withdrawNow();
}

void Simulator::publishNow()
{
    if (!machine_ || machine_->clock.realTime)
        return;
    // Under the waits' mutex, so that no advance falls between the
    // nanoseconds slept read here and the time published.
    Waits& w = waits();
    std::lock_guard<std::mutex> lock(w.mutex);
    publishedNowNs_.store(machine_->clock.now * 1000000000 + sleptNs_, std::memory_order_release);
}

bool Simulator::nowUnlocked(struct timespec* ts) const
{
    const int64_t ns = publishedNowNs_.load(std::memory_order_acquire);
    if (ns == kNotPublished)
        return false;
    ts->tv_sec = static_cast<time_t>(ns / 1000000000);
    ts->tv_nsec = static_cast<long>(ns % 1000000000);
    return true;
}

void Simulator::advanceClock(int64_t ns)
{
    if (ns <= 0)
        return;
    {
        Waits& w = waits();
        std::lock_guard<std::mutex> lock(w.mutex);
        sleptNs_ += ns;
        // A time withdrawn meanwhile (the model changed) stays withdrawn.
        int64_t published = publishedNowNs_.load(std::memory_order_acquire);
        while (published != kNotPublished &&
               !publishedNowNs_.compare_exchange_weak(published, published + ns, std::memory_order_acq_rel)) {
        }
    }
    if (clockListener_)
        clockListener_();
    wakeExpired();
}

void Simulator::wakeExpired()
{
    Waits& w = waits();
    std::vector<std::shared_ptr<Waiter>> due;
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        for (const std::shared_ptr<Waiter>& x : w.waiters)
            if (!x->expired && sleptNs_ >= x->deadline) {
                x->expired = true;
                ++x->notifying;
                due.push_back(x);
            }
    }
    for (const std::shared_ptr<Waiter>& x : due) {
        {
            std::lock_guard<std::mutex> lock(*x->mutex);
            x->cv->notify_all();
        }
        std::lock_guard<std::mutex> lock(w.mutex);
        --x->notifying;
        w.changed.notify_all();
    }
}

// Every background thread waits (in poll() with nothing to read for it, or
// in a timed wait short of its deadline) and none is announced or running.
// Called with the waits' mutex held.
bool Simulator::backgroundIdle(const Waits& w) const
{
    if (w.announced != 0)
        return false;
    for (const auto& t : w.threads) {
        if (t.second == ThreadState::Running)
            return false;
        if (t.second == ThreadState::Polling && mptReadyFor(t.first))
            return false;
    }
    for (const std::shared_ptr<Waiter>& x : w.waiters)
        if (x->expired)
            return false;
    return true;
}

bool Simulator::timedWait(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, unsigned int milliseconds,
                          const std::function<bool()>& done, const std::function<void(int64_t)>& advance)
{
    if (done())
        return true;
    if (milliseconds == 0)
        return done();
    Waits& w = waits();
    auto me = std::make_shared<Waiter>();
    me->cv = &cv;
    me->mutex = lock.mutex();
    const std::thread::id id = std::this_thread::get_id();
    bool mainThread = false;
    {
        std::lock_guard<std::mutex> g(w.mutex);
        me->deadline = sleptNs_ + static_cast<int64_t>(milliseconds) * 1000000;
        w.waiters.push_back(me);
        mainThread = w.threads.count(id) == 0;
        if (!mainThread)
            w.threads[id] = ThreadState::Waiting;
        w.changed.notify_all();
    }
    for (;;) {
        if (done())
            break;
        bool expired = false;
        int64_t passes = -1; // the time the main thread lets pass, when it does
        {
            std::lock_guard<std::mutex> g(w.mutex);
            expired = me->expired;
            if (!expired && mainThread && advance && backgroundIdle(w)) {
                // Nobody else can end the wait or move the clock: its time
                // passes now, as a sleep's would.
                me->expired = true;
                passes = std::max<int64_t>(0, me->deadline - sleptNs_);
            }
        }
        if (passes >= 0) {
            lock.unlock();
            advance(passes);
            lock.lock();
            break;
        }
        if (expired)
            break;
        if (mainThread && advance)
            // Looks again at the background threads now and then: a change
            // of theirs does not notify this wait's condition. The real
            // time only paces the check; it never decides the outcome.
            cv.wait_for(lock, std::chrono::milliseconds(1));
        else
            cv.wait(lock);
    }
    // Leave the list with the caller's mutex released, so an advancing
    // thread about to notify it can finish. The thread counts as running
    // before it leaves the list: the wait for the notifier releases the
    // clock's mutex, and an idle check in between must not find a thread
    // that is neither waiting on a live deadline nor running.
    lock.unlock();
    {
        std::unique_lock<std::mutex> g(w.mutex);
        if (w.threads.count(id) != 0)
            w.threads[id] = ThreadState::Running;
        w.waiters.erase(std::remove(w.waiters.begin(), w.waiters.end(), me), w.waiters.end());
        w.changed.wait(g, [&] { return me->notifying == 0; });
        w.changed.notify_all();
    }
    lock.lock();
    return done();
}

void Simulator::threadAnnounced(int delta)
{
    Waits& w = waits();
    std::lock_guard<std::mutex> g(w.mutex);
    w.announced += delta;
    w.changed.notify_all();
}

void Simulator::threadStarted(const char* name)
{
    tlsThreadName = name;
    Waits& w = waits();
    std::lock_guard<std::mutex> g(w.mutex);
    if (w.announced > 0)
        --w.announced;
    w.threads[std::this_thread::get_id()] = ThreadState::Running;
    w.changed.notify_all();
}

void Simulator::threadEnded()
{
    Waits& w = waits();
    std::lock_guard<std::mutex> g(w.mutex);
    w.threads.erase(std::this_thread::get_id());
    tlsThreadName = nullptr;
    w.changed.notify_all();
}

void Simulator::threadPolls(bool polling)
{
    Waits& w = waits();
    std::lock_guard<std::mutex> g(w.mutex);
    auto it = w.threads.find(std::this_thread::get_id());
    if (it == w.threads.end())
        return;
    it->second = polling ? ThreadState::Polling : ThreadState::Running;
    w.changed.notify_all();
}

const char* Simulator::threadName() { return tlsThreadName; }

bool Simulator::waitUntilIdle(int realMs)
{
    Waits& w = waits();
    const auto idle = [&] { return backgroundIdle(w); };
    // The real-time bound only keeps a broken test from hanging; it never
    // decides what the threads do.
    std::unique_lock<std::mutex> g(w.mutex);
    return w.changed.wait_for(g, std::chrono::milliseconds(realMs), idle);
}

} // namespace quovarn::sim

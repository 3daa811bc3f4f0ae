#pragma once
// The library's recursive mutexes and their wrappers with library result
// codes. A thread that holds one may take it again in a routine it calls
// (the entry holds a controller's mutex around its handler, for example).
//
// An HX_MUTEX is usable from construction; HXDestroyMutex retires it and
// HXInitMutex makes it usable again. The misuses that would be undefined on
// a bare mutex are refused with a code instead: locking a retired mutex,
// unlocking a mutex the thread does not hold, retiring or re-initialising a
// mutex that is held.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "hadrix/core/Flavour.h"

namespace quovarn::hadrix::HX_FLAVOUR {

class HX_MUTEX {
public:
    HX_MUTEX() = default;
    // A copy is a mutex of its own, unlocked, usable when the original was:
    // controller objects are prepared and then copied into their slot.
    HX_MUTEX(const HX_MUTEX& other) : usable_(other.usable_.load()) {}
    HX_MUTEX& operator=(const HX_MUTEX& other)
    {
        usable_ = other.usable_.load();
        return *this;
    }

    // errno values, as the POSIX calls underneath would give them.
    int init();    // 0; EBUSY while held
    int lock();    // 0; EINVAL when retired
    int tryLock(); // 0; EBUSY when another thread holds it, EINVAL when retired
    int unlock();  // 0; EPERM when this thread does not hold it
    int destroy(); // 0; EBUSY while held, EINVAL when already retired

    bool usable() const { return usable_.load(); }
    // Whether some thread holds it (for checks and tests; the answer can be
    // stale by the time it is read).
    bool held() const { return owner_.load() != std::thread::id(); }

private:
    std::recursive_mutex mutex_;
    std::atomic<bool> usable_{true};
    std::atomic<std::thread::id> owner_{};
    unsigned depth_ = 0; // touched only by the thread that holds the mutex
};

// 0, or HX_ERR_MUTEX_INIT (0x8018) with the failing step logged.
std::uint32_t HXInitMutex(HX_MUTEX* mutex);
// 0, or HX_ERR_MUTEX_ACQUIRE (0x8027).
std::uint32_t HXAcquireMutex(HX_MUTEX* mutex);
// 0, or HX_ERR_MUTEX_RELEASE (0x8026).
std::uint32_t HXReleaseMutex(HX_MUTEX* mutex);
// 0, or HX_ERR_MUTEX_DESTROY (0x8025).
std::uint32_t HXDestroyMutex(HX_MUTEX* mutex);

} // namespace quovarn::hadrix::HX_FLAVOUR

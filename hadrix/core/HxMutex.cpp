#include "hadrix/core/HxMutex.h"

#include <cerrno>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxResultCodes.h"

namespace quovarn::hadrix::HX_FLAVOUR {

int HX_MUTEX::init()
{
    if (!usable_.load()) {
        usable_ = true;
        return 0;
    }
    // Already usable: initialising it again is harmless unless it is held.
    if (!mutex_.try_lock())
        return EBUSY;
    const bool heldHere = depth_ > 0;
    mutex_.unlock();
    return heldHere ? EBUSY : 0;
}

int HX_MUTEX::lock()
{
    if (!usable_.load())
        return EINVAL;
    mutex_.lock();
    if (!usable_.load()) { // retired while this thread waited
        mutex_.unlock();
        return EINVAL;
    }
    if (depth_++ == 0)
        owner_ = std::this_thread::get_id();
    return 0;
}

int HX_MUTEX::tryLock()
{
    if (!usable_.load())
        return EINVAL;
    if (!mutex_.try_lock())
        return EBUSY;
    if (!usable_.load()) {
        mutex_.unlock();
        return EINVAL;
    }
    if (depth_++ == 0)
        owner_ = std::this_thread::get_id();
    return 0;
}

int HX_MUTEX::unlock()
{
    if (owner_.load() != std::this_thread::get_id() || depth_ == 0)
        return EPERM;
    if (--depth_ == 0)
        owner_ = std::thread::id();
    mutex_.unlock();
    return 0;
}

int HX_MUTEX::destroy()
{
    if (!usable_.load())
        return EINVAL;
    if (!mutex_.try_lock())
        return EBUSY;
    // try_lock also succeeds for the thread that holds it already.
    const bool heldHere = depth_ > 0;
    if (!heldHere)
        usable_ = false;
    mutex_.unlock();
    return heldHere ? EBUSY : 0;
}

std::uint32_t HXInitMutex(HX_MUTEX* mutex)
{
    const int err = mutex != nullptr ? mutex->init() : EINVAL;
    if (err != 0) {
        HXDebugLog(HX_DBG_ERROR, "%s: pthread_mutex_init failed!! err 0x%x", "HXInitMutex", err);
        return HX_ERR_MUTEX_INIT;
    }
    return HX_SUCCESS;
}

std::uint32_t HXAcquireMutex(HX_MUTEX* mutex)
{
    return mutex != nullptr && mutex->lock() == 0 ? HX_SUCCESS : HX_ERR_MUTEX_ACQUIRE;
}

std::uint32_t HXReleaseMutex(HX_MUTEX* mutex)
{
    return mutex != nullptr && mutex->unlock() == 0 ? HX_SUCCESS : HX_ERR_MUTEX_RELEASE;
}

std::uint32_t HXDestroyMutex(HX_MUTEX* mutex)
{
    return mutex != nullptr && mutex->destroy() == 0 ? HX_SUCCESS : HX_ERR_MUTEX_DESTROY;
}

} // namespace quovarn::hadrix::HX_FLAVOUR

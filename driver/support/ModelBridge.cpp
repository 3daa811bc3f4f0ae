#include "driver/support/ModelBridge.h"

#include <cstdarg>

#if QUOVARN_HAVE_RAID_MODEL
#include "model/Adapter.h"
#include "model/RaidManager.h"
#endif

namespace quovarn {

#if QUOVARN_HAVE_RAID_MODEL

CorvaneModel::CorvaneModel(Controller* controller) : manager_(RaidManager::getInstance(controller)) {}

int CorvaneModel::refresh()
{
    return manager_->refresh();
}

int CorvaneModel::loadAdapter()
{
    Adapter* adapter = nullptr;
    int status = manager_->getAdapter(&adapter);
    if (status == 0)
        adapter_ = adapter;
    return status;
}

int CorvaneModel::getOem(int& oem)
{
    std::uint32_t value = 0;
    int status = adapter_->getOem(&value);
    if (status == 0)
        oem = static_cast<int>(value);
    return status;
}

int CorvaneModel::appNeedsUpdate(bool& needed, std::uint16_t& firmwareVersion, std::uint16_t& appVersion)
{
    return adapter_->doesAppNeedToBeUpdated(&needed, &firmwareVersion, &appVersion);
}

int CorvaneModel::firmwareNeedsUpdate(bool& needed, std::uint16_t& firmwareVersion, std::uint16_t& appVersion)
{
    return adapter_->doesFwNeedToBeUpdated(&needed, &firmwareVersion, &appVersion);
}

#else

// Without the RAID model in the program the checks that need it pass: the
// controller's own liveness check still runs, nothing else is asked.
namespace {
char placeholder;
}

CorvaneModel::CorvaneModel(Controller*) : manager_(reinterpret_cast<RaidManager*>(&placeholder)) {}
int CorvaneModel::refresh() { return 0; }
int CorvaneModel::loadAdapter()
{
    adapter_ = reinterpret_cast<Adapter*>(&placeholder);
    return 0;
}
int CorvaneModel::getOem(int&) { return -1; }
int CorvaneModel::appNeedsUpdate(bool& needed, std::uint16_t&, std::uint16_t&)
{
    needed = false;
    return 0;
}
int CorvaneModel::firmwareNeedsUpdate(bool& needed, std::uint16_t&, std::uint16_t&)
{
    needed = false;
    return 0;
}

#endif

} // namespace quovarn

/*
 * Asks the RAID model about one controller and hands each status back unchanged, 0 being success.
 * The constructor looks up the manager, which refresh and loadAdapter use untested, so hasManager
 * comes first. loadAdapter must then succeed before the OEM and update questions, which go through
 * the adapter pointer.
 */
#include "driver/support/ModelBridge.h"

#include <cstdarg>

#include "model/Adapter.h"
#include "model/RaidManager.h"

namespace quovarn {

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
    // Written on success only, so the caller's value survives a failure.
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


} // namespace quovarn

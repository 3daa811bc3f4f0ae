// What initialisation and exit call in services built later: the event
// registration table, the enclosure and drive firmware tracking, the
// firmware package facts, and the device cache and drive list. Until those
// services exist these are the least the calls need: the registration only
// starts the event monitor, the cache stays empty and its rebuild
// completes at once, and the drive list is empty.

#include <vector>

#include "hadrix/core/HxInit.h"
#include "hadrix/core/HxMutex.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/os/HxOs.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

HX_MUTEX& registrationMutex()
{
    static HX_MUTEX* mutex = new HX_MUTEX;
    return *mutex;
}

} // namespace

std::uint32_t CAenRegistration_GetMutex() { return HXInitMutex(&registrationMutex()); }

void CAenRegistration_ClearTable() {}

std::uint32_t InternalRegisterForAEN() { return InitAEN(); }

void CAenRegistration_CleanUp()
{
    CleanupAenHandler();
    HXDestroyMutex(&registrationMutex());
}

std::uint32_t initEnclosureStatus(std::uint32_t, std::uint16_t) { return HX_SUCCESS; }

std::uint32_t initPdFwRevList(std::uint32_t, std::uint16_t) { return HX_SUCCESS; }

void GetPackageVersion(CHXCtrl* ctrl) { ctrl->packageVersion[0] = '\0'; }

std::uint8_t is64BitProcessorCapable(std::uint32_t) { return 0; }

std::uint32_t UpdateCtrlCache(CHXCtrl* ctrl)
{
    ctrl->m_pdCache.m_rebuildState = HX_CACHE_REBUILD_COMPLETE;
    return HX_SUCCESS;
}

bool CtrlCacheRebuildPending(const CHXCtrl* ctrl)
{
    return ctrl->m_pdCache.m_rebuildState == HX_CACHE_REBUILD_STARTED;
}

std::uint32_t GetPDList(std::uint32_t, std::vector<HXPdListEntry>& list)
{
    list.clear();
    return HX_SUCCESS;
}

} // namespace quovarn::hadrix::HX_FLAVOUR

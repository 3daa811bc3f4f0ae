// What initialisation and exit call in services built later: the event
// registration table, the enclosure and drive firmware tracking. Until
// those services exist these are the least the calls need: the
// registration only starts the event monitor. The firmware package facts
// are hadrix/firmware's.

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

} // namespace quovarn::hadrix::HX_FLAVOUR

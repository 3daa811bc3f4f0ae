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
} // namespace quovarn::hadrix::HX_FLAVOUR

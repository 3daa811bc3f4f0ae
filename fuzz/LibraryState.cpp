#include "fuzz/LibraryState.h"

#include "hadrix/core/HxInit.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/events/HxMapEvt.h"
#include "hadrix/os/HxOs.h"

namespace quovarn::hadrix::HX_FLAVOUR {

void resetLibraryState()
{
    CleanupAenHandler();
    close_ioctl_handler();
    ResetSystemObject();
    ResetInitState();
    ResetEventMapState();
}

} // namespace quovarn::hadrix::HX_FLAVOUR

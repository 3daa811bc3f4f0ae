// The AdapterDataCvf operations whose behaviour belongs to parts of the data classes
// not built yet: each answers -1 and says so in the debug log.
// One line per operation; keep the order: it is the slot order.

#include "cvfdata/AdapterDataCvf.h"
#include "model/ModelDebug.h"

namespace quovarn {

int AdapterDataCvf::isSSDLumatierEnabled(void*)
{
    return notYetBuilt("AdapterDataCvf::isSSDLumatierEnabled");
}

} // namespace quovarn

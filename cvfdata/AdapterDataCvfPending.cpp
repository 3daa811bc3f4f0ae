// The AdapterDataCvf operations that hold their slot in the interface but
// have no behaviour on Corvane controllers yet: each answers -1 and says so
// in the debug log. Keep the order: it is the slot order.

#include "cvfdata/AdapterDataCvf.h"
#include "model/ModelDebug.h"

namespace quovarn {

int AdapterDataCvf::isSSDLumatierEnabled(std::uint8_t*)
{
    return notYetBuilt("AdapterDataCvf::isSSDLumatierEnabled");
}

} // namespace quovarn

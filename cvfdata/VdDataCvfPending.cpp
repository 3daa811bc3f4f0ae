// The VdDataCvf operations whose behaviour belongs to parts of the data classes
// not built yet: each answers -1 and says so in the debug log.
// One line per operation; keep the order: it is the slot order.

#include "cvfdata/VdDataCvf.h"
#include "model/ModelDebug.h"

namespace quovarn {
} // namespace quovarn

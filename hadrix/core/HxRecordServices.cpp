#include "hadrix/core/HxRecordServices.h"

#include "hadrix/core/HxResultCodes.h"

namespace quovarn::hadrix::HX_FLAVOUR {

#if defined(QUOVARN_HX_IT)
// IR3's comes with its logical drives.
std::uint32_t GetPredictFailCount(std::uint32_t) { return 0; }
#endif

} // namespace quovarn::hadrix::HX_FLAVOUR

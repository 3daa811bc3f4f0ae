#include "hadrix/core/HxRecordServices.h"

#include "hadrix/core/HxResultCodes.h"

namespace quovarn::hadrix::HX_FLAVOUR {

std::uint32_t GetPredictFailCount(std::uint32_t) { return 0; }

} // namespace quovarn::hadrix::HX_FLAVOUR

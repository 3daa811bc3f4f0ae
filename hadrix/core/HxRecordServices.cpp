#include "hadrix/core/HxRecordServices.h"


#include "hadrix/core/HxResultCodes.h"

namespace quovarn::hadrix::HX_FLAVOUR {
std::uint32_t psocReadVersion(std::uint32_t, std::uint8_t*) { return HX_ERR_NOT_SUPPORTED; }

std::uint32_t psocGetPartNo(std::uint32_t, std::uint8_t*) { return HX_ERR_NOT_SUPPORTED; }

std::uint32_t ExportCSR(std::uint32_t, HX_DCMD_INPUT_S*) { return HX_ERR_NOT_SUPPORTED; }

std::uint32_t ImportCertificateChain(std::uint32_t, HX_DCMD_INPUT_S*) { return HX_ERR_NOT_SUPPORTED; }

std::uint32_t SlotManagement(std::uint32_t, HX_DCMD_INPUT_S*) { return HX_ERR_NOT_SUPPORTED; }

#if defined(QUOVARN_HX_IT)
// IR3's comes with its logical drives.
std::uint32_t GetPredictFailCount(std::uint32_t) { return 0; }
#endif

} // namespace quovarn::hadrix::HX_FLAVOUR

#include "hadrix/core/HxRecordServices.h"


#include "hadrix/core/HxResultCodes.h"

namespace quovarn::hadrix::HX_FLAVOUR {
std::uint32_t psocReadVersion(std::uint32_t, std::uint8_t*) { return HX_ERR_NOT_SUPPORTED; }

std::uint32_t psocGetPartNo(std::uint32_t, std::uint8_t*) { return HX_ERR_NOT_SUPPORTED; }

std::uint32_t ExportCSR(std::uint32_t, HX_DCMD_INPUT_S*) { return HX_ERR_NOT_SUPPORTED; }

std::uint32_t ImportCertificateChain(std::uint32_t, HX_DCMD_INPUT_S*) { return HX_ERR_NOT_SUPPORTED; }

std::uint32_t SlotManagement(std::uint32_t, HX_DCMD_INPUT_S*) { return HX_ERR_NOT_SUPPORTED; }

std::uint32_t GetPredictFailCount(std::uint32_t) { return 0; }

} // namespace quovarn::hadrix::HX_FLAVOUR

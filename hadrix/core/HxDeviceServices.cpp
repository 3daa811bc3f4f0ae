// Stand-ins of later services (see HxDeviceServices.h): an unsupported
// RAID ACTION sender, and until the controller-record
// services are merged, the MFC defaults and certificate handlers.

#include "hadrix/core/HxDeviceServices.h"

#include "hadrix/core/HxResultCodes.h"

namespace quovarn::hadrix::HX_FLAVOUR {

std::uint32_t RaidActionRequest(HX_RAID_ACTION*) { return HX_ERR_NOT_SUPPORTED; }

// Temporary: replaced by the controller-record services' own.
std::uint32_t GetMFCDefaults(std::uint32_t, std::uint8_t*, std::uint32_t) { return HX_ERR_NOT_SUPPORTED; }
std::uint32_t ExportCSR(std::uint32_t, HX_DCMD_INPUT_S*) { return HX_ERR_NOT_SUPPORTED; }
std::uint32_t ImportCertificateChain(std::uint32_t, HX_DCMD_INPUT_S*) { return HX_ERR_NOT_SUPPORTED; }
std::uint32_t SlotManagement(std::uint32_t, HX_DCMD_INPUT_S*) { return HX_ERR_NOT_SUPPORTED; }

} // namespace quovarn::hadrix::HX_FLAVOUR

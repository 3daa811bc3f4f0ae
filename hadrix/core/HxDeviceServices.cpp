// Stand-ins of later services (see HxDeviceServices.h): an unsupported
// RAID ACTION sender.

#include "hadrix/core/HxDeviceServices.h"

#include "hadrix/core/HxResultCodes.h"

namespace quovarn::hadrix::HX_FLAVOUR {

std::uint32_t RaidActionRequest(HX_RAID_ACTION*) { return HX_ERR_NOT_SUPPORTED; }

} // namespace quovarn::hadrix::HX_FLAVOUR

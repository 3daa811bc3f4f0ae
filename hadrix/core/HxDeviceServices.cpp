// Stand-ins of later services (see HxDeviceServices.h): an empty device
// cache and an unsupported RAID ACTION sender.

#include "hadrix/core/HxDeviceServices.h"

#include "hadrix/core/HxResultCodes.h"

namespace quovarn::hadrix::HX_FLAVOUR {

HX_PD_CACHE_ENTRY* GetPdInfoByDeviceId(CHXCtrl*, std::uint16_t) { return nullptr; }

std::uint32_t RaidActionRequest(HX_RAID_ACTION*) { return HX_ERR_NOT_SUPPORTED; }

} // namespace quovarn::hadrix::HX_FLAVOUR

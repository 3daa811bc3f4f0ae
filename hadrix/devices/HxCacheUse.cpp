// Stand-in until the device cache's lookups are merged: the cache holds
// no device.

#include "hadrix/devices/HxCacheUse.h"

namespace quovarn::hadrix::HX_FLAVOUR {

bool HxFindPdByTargetId(std::uint32_t, std::uint16_t, HxPdCopy*) { return false; }

std::vector<HxPdCopy> HxValidPds(CHXCtrl*) { return {}; }

std::uint32_t HxValidPdCount(CHXCtrl*) { return 0; }

} // namespace quovarn::hadrix::HX_FLAVOUR

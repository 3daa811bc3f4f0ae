// Stand-in until the unconfigured-drive reader of the drive information
// work is merged: no drive counts as unconfigured, so request 4/9 never
// offers a new volume.

#include "hadrix/raid/HxRaidUse.h"

namespace quovarn::hadrix::HX_FLAVOUR {

std::uint32_t UnconfiguredDriveCount(std::uint32_t) { return 0; }

} // namespace quovarn::hadrix::HX_FLAVOUR

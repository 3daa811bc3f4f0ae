// Stand-ins of the drive firmware-revision monitor until it is built: the
// list is not kept, so discovery's call answers success and the IR3 pass
// finds no revision to compare.

#include "hadrix/core/HxResultCodes.h"
#include "hadrix/enclosures/HxEnclFault.h"

namespace quovarn::hadrix::HX_FLAVOUR {

std::uint32_t initPdFwRevList(std::uint32_t, std::uint16_t) { return HX_SUCCESS; }

void monitorPdFwRev(std::uint32_t, const std::vector<HXPdListEntry>&) {}

} // namespace quovarn::hadrix::HX_FLAVOUR

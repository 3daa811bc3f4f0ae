#include "hadrix/core/HxRecordServices.h"


#include "hadrix/core/HxResultCodes.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

// The RAID configuration page 0 header and counts: an empty configuration.
constexpr std::size_t kRaidConfigPageBytes = 56;

} // namespace

std::uint32_t GetRaidConfigPage(std::uint32_t, std::uint32_t, HXPage& page)
{
    page.assign(kRaidConfigPageBytes, 0);
    return HX_SUCCESS;
}

std::uint32_t GetPredictFailCount(std::uint32_t) { return 0; }

} // namespace quovarn::hadrix::HX_FLAVOUR

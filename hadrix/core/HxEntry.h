#pragma once
// The flavour's request entry: it refuses requests before initialisation,
// validates the controller id, holds the controller's mutex around every
// controller request and dispatches by type and code.

#include <cstdint>

#include "hadrix/core/Flavour.h"

namespace quovarn::hadrix::HX_FLAVOUR {

std::uint32_t ProcessLibCommand(HX_LIB_REQUEST* lplcp);
// 0, or HX_ERR_INVALID_CTRL when the request needs a controller that is not there.
std::uint32_t ValidateInput(const HX_LIB_REQUEST* lplcp);

} // namespace quovarn::hadrix::HX_FLAVOUR

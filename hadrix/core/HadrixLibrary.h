#pragma once
// The library's doors, one per flavour: the tool's bridge hands a request
// record to the entry of the flavour that owns the controller and takes the
// returned result code as the request's answer. Both flavours are part of
// every binary.

#include <cstdint>

#include "hadrix/core/HxLibRequest.h"

namespace quovarn::hadrix {

std::uint32_t ProcessLibCommandIT(HX_LIB_REQUEST* lplcp);
std::uint32_t ProcessLibCommandIR3(HX_LIB_REQUEST* lplcp);

} // namespace quovarn::hadrix

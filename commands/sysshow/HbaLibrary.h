#pragma once
// The system commands' door to the in-house HBA library: the bridge of each
// library flavour (id type 15 IT, 16 IR3) and the library id of an HBA.

#include <cstddef>
#include <cstdint>

#include "hadrix/core/HxConfigPageRecord.h"
#include "hadrix/core/HxDcmdRecord.h"
#include "hadrix/core/HxLibRequest.h"
#include "hadrix/core/HxRequestCodes.h"
#include "transport/hadrix/HadrixItDp.h"
#include "transport/hadrix/HxItDiscovery.h"

namespace quovarn {

using hadrix::HX_LIB_REQUEST;

// Sends one request of a type and code with its data buffer through the
// bridge; the library's result.
int sendLibRequest(HadrixItDp* bridge, std::uint8_t type, std::uint8_t code, std::uint32_t ctrlId,
                   std::uint8_t* data, std::uint32_t bytes);

} // namespace quovarn

#pragma once
// What every operation of the layer shares: the flavour instance of a
// controller kind and the one library request record per library call.

#include <cstdint>
#include <cstring>

#include "hadrix/core/HxLibRequest.h"
#include "transport/hadrix/HadrixItDp.h"

namespace quovarn::hba {

// The flavour instance of a controller kind (15 IT, 16 IR3); null for any
// other kind, under "KRONLY" and after a failed flavour initialisation.
inline HadrixItDp* flavourOf(int kind)
{
    return kind < 0 ? nullptr : HadrixItDp::getInstance(static_cast<std::uint32_t>(kind));
}

// A zeroed request of the type and code for the library controller id.
inline HX_LIB_REQUEST libRequest(std::uint8_t type, std::uint8_t code, std::uint32_t ctrlId, std::uint8_t* data,
                                 std::uint32_t dataSize)
{
    HX_LIB_REQUEST r;
    std::memset(&r, 0, sizeof r);
    r.cmdType = type;
    r.cmd = code;
    r.ctrlId = ctrlId;
    r.dataSize = data != nullptr ? dataSize : 0;
    r.pData = data;
    return r;
}

// The library's result as the layer returns it (a code unchanged).
inline int send(HadrixItDp* dp, HX_LIB_REQUEST& r) { return static_cast<int>(dp->processLibCommand(&r)); }

} // namespace quovarn::hba

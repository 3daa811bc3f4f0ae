#pragma once
// The system commands' door to the in-house HBA library: the bridge of each
// library flavour (id type 15 IT, 16 IR3), over the library's own request
// record.
// No bridge is installed until HBAs are discovered through the library, so
// no HBA is listed and the library versions are left out.

#include <cstddef>
#include <cstdint>

#include "hadrix/core/HxLibRequest.h"
#include "hadrix/core/HxRequestCodes.h"

class ControllerId;

namespace quovarn {

using hadrix::HX_LIB_REQUEST;

class HadrixItDp {
public:
    virtual ~HadrixItDp() = default;
    // The bridge of a flavour, or null when that flavour is not available.
    static HadrixItDp* getInstance(std::uint32_t idType);
    // Makes bridge the one of the flavour (null removes it); not owned.
    static void install(std::uint32_t idType, HadrixItDp* bridge);

    virtual int processLibCommand(HX_LIB_REQUEST* request) = 0;
    // The library's own id of a discovered HBA.
    virtual std::uint32_t getHxCtrlId(const ::ControllerId* id) = 0;
    // Manufacturing configuration page 5 into buffer from its first byte.
    virtual int getManufacturingPage5(std::uint32_t ctrlId, std::uint8_t* buffer, std::uint32_t bytes) = 0;
};

// Sends one request of a type and code with its data buffer through the
// bridge; the library's result.
int sendLibRequest(HadrixItDp* bridge, std::uint8_t type, std::uint8_t code, std::uint32_t ctrlId,
                   std::uint8_t* data, std::uint32_t bytes);

} // namespace quovarn

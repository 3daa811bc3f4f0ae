#pragma once
// The drive list of request 1/4: the device cache in the controller
// family's drive-list layout.

#include <cstddef>
#include <cstdint>

#include "hadrix/core/Flavour.h"
#include "hadrix/devices/HxPdListRecords.h"

namespace quovarn::hadrix::HX_FLAVOUR {

class HXDispatchTable;

// The list into buffer (at most size bytes); IT answers 0 without writing
// for an empty cache, and the manufacturing page 7 result after copying.
// Both answer first the code of a device page read the last rebuild's walk
// could not make (the list then holds the devices read before it).
std::uint32_t GetPDList(std::uint32_t ctrlId, std::uint32_t size, std::uint8_t* buffer);
#if defined(QUOVARN_HX_IT)
std::uint32_t GetPDListIT(std::uint32_t ctrlId, std::uint8_t* buffer, std::uint32_t size);
#else
std::uint32_t GetPDListIR(std::uint32_t ctrlId, std::uint8_t* buffer, std::uint32_t size);
#endif
// Request 1/4.
std::uint32_t GetPDListHandler(HX_LIB_REQUEST* lplcp);
void RegisterPdListHandlers(HXDispatchTable& table);

} // namespace quovarn::hadrix::HX_FLAVOUR

#pragma once
// Controller and system health (requests 1/20 and 0/5): volume and drive
// counts of the controller information, usable disks of the device cache,
// and per enclosure the elements of four kinds counted by status code.

#include <cstdint>

#include "hadrix/core/Flavour.h"
#include "hadrix/enclosures/HxEnclRecords.h"

namespace quovarn::hadrix::HX_FLAVOUR {

class HXDispatchTable;

std::uint32_t GetCtrlHealthwithId(std::uint32_t ctrlId, HX_CTRL_HEALTH_S* record);
// Request 1/20.
std::uint32_t GetCtrlHealth(HX_LIB_REQUEST* lplcp);
// Request 0/5.
std::uint32_t GetSystemHealth(HX_LIB_REQUEST* lplcp);

// Installs the enclosure requests of types 8 and 1 and the health requests.
void RegisterEnclosureHandlers(HXDispatchTable& table);

} // namespace quovarn::hadrix::HX_FLAVOUR

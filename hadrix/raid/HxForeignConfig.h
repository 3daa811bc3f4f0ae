#pragma once
// Foreign configurations: inactive volumes the firmware found on drives
// from elsewhere, listed (4/3), shown (4/4), previewed as imported (4/5),
// imported (4/6) and cleared (4/7). 4/4 to 4/7 name one by its index in
// the controller's table of the last scan.

#include <cstdint>

#include "hadrix/core/Flavour.h"
#include "hadrix/raid/HxConfigRecords.h"

namespace quovarn::hadrix::HX_FLAVOUR {

class HXDispatchTable;

std::uint32_t ScanForeignConfigFunc(std::uint32_t ctrlId, KR_FOREIGN_SCAN* scan);
// The foreign volume of the index as a configuration record with one
// array (reference arrayRef), one LD and the foreign pages' spares.
std::uint32_t ReadForeignConfigFunc(std::uint32_t ctrlId, std::uint8_t index, std::uint8_t* data,
                                    std::uint32_t dataSize, std::uint16_t arrayRef);
std::uint32_t ReadConfigAfterImportFunc(std::uint32_t ctrlId, std::uint8_t index, std::uint8_t* data,
                                        std::uint32_t dataSize);
std::uint32_t ImportForeignConfig(std::uint32_t ctrlId, std::uint8_t index);
std::uint32_t ClearForeignConfigFunc(std::uint32_t ctrlId, std::uint8_t index);

// Installs 4/3 to 4/7 (IR3 only).
void RegisterForeignConfigHandlers(HXDispatchTable& table);

} // namespace quovarn::hadrix::HX_FLAVOUR

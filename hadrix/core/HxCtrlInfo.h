#pragma once
// The controller records of an HBA in the controller family's layouts: the
// controller information record (1/0), the controller properties (1/1),
// the manufacturing defaults of DCMD 0x010E0201 (IR3) and the PCI
// information record (1/11).

#include <cstddef>
#include <cstdint>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxCtrlInfoRecords.h"

namespace quovarn::hadrix::HX_FLAVOUR {

class HXDispatchTable;

// 1/11: the PCI information record.
std::uint32_t GetPCIInfo(HX_LIB_REQUEST* lplcp);
// 1/1: the controller properties record.
std::uint32_t GetCtrlProp(HX_LIB_REQUEST* lplcp);
// IR3's properties worker: zeroes and fills the 64 bytes (the caller has
// checked the record); the result is manufacturing page 10's read, or 0.
std::uint32_t FillCtrlPropIR3(std::uint32_t ctrlId, KR_CTLR_PROP* prop);
// DCMD 0x010E0201 in flavour IR3: the buffer and dataTransferLength of the
// DCMD input. 0x800C below 76 bytes, 0x800B without a buffer; an IT-firmware
// controller's buffer zeroed; else byte 50 from manufacturing page 10.
std::uint32_t GetMFCDefaults(std::uint32_t ctrlId, std::uint8_t* buffer, std::uint32_t length);

// Installs 1/1 and 1/11.
void RegisterCtrlRecordHandlers(HXDispatchTable& table);

} // namespace quovarn::hadrix::HX_FLAVOUR

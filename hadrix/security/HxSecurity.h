#pragma once
// The board microcontroller channel (1/49, 1/50 and the identity reads of
// the controller information), the certificate requests of request 6/3,
// the host diagnostic buffers (IT 1/52-1/57, IR3 1/27-1/31) and the
// diagnostic trigger files (IT 1/58, IR3 1/32-1/43). The identity reads and
// the certificate requests are declared with the controller records'
// services (hadrix/core/HxRecordServices.h).

#include <cstdint>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxDispatch.h"
#include "hadrix/core/HxRecordServices.h"
#include "hadrix/security/HxSecurityRecords.h"

namespace quovarn::hadrix::HX_FLAVOUR {

// ---- board microcontroller (HxPsoc.cpp) ----------------------------------

// One ISTWI exchange: the action on the target word, with the caller's
// data for a read or a write. 0, 0x800A, SendMpiIoctl's code, or 0x4000
// plus the IOC status.
std::uint32_t psocIstwiExchange(std::uint32_t ctrlId, std::uint8_t action, std::uint32_t targetWord,
                                std::uint8_t* data, std::uint32_t dataSize);
std::uint32_t psocReserveChannel(std::uint32_t ctrlId);
std::uint32_t psocReleaseChannel(std::uint32_t ctrlId);
std::uint32_t psocIstwiRead(std::uint32_t ctrlId, std::uint8_t* data, std::uint32_t dataSize);
std::uint32_t psocIstwiWrite(std::uint32_t ctrlId, std::uint8_t* data, std::uint32_t dataSize);
// Requests 1/49 and 1/50.
std::uint32_t PsocOperation(HX_LIB_REQUEST* lplcp);
std::uint32_t PsocGetPartNumber(HX_LIB_REQUEST* lplcp);

// ---- host diagnostic buffers (HxDiagBuffers.cpp) -------------------------

// Whether the controller's IOC capabilities allow a buffer of the type.
bool IsDiagBufferTypeSupported(std::uint32_t ctrlId, std::uint8_t bufferType);
// IT requests 1/52 to 1/57.
std::uint32_t SendReceiveDiagBufferQueryExtFunc(HX_LIB_REQUEST* lplcp);
std::uint32_t SendReceiveDiagBufferExtendedQueryExtFunc(HX_LIB_REQUEST* lplcp);
std::uint32_t SendDiagBufferRegisterExtFunc(HX_LIB_REQUEST* lplcp);
std::uint32_t SendReceiveDiagBufferReadExtFunc(HX_LIB_REQUEST* lplcp);
std::uint32_t SendDiagBufferUnregisterExtFunc(HX_LIB_REQUEST* lplcp);
std::uint32_t SendDiagBufferReleaseExtFunc(HX_LIB_REQUEST* lplcp);
// IR3 requests 1/27 to 1/31.
std::uint32_t SendReceiveDiagBufferQueryFunc(HX_LIB_REQUEST* lplcp);
std::uint32_t SendDiagBufferRegisterFunc(HX_LIB_REQUEST* lplcp);
std::uint32_t SendReceiveDiagBufferReadFunc(HX_LIB_REQUEST* lplcp);
std::uint32_t SendDiagBufferReleaseFunc(HX_LIB_REQUEST* lplcp);
std::uint32_t SendDiagBufferUnregisterFunc(HX_LIB_REQUEST* lplcp);

// ---- trigger files (HxTriggers.cpp) --------------------------------------

// IT request 1/58.
std::uint32_t SendDiagBufferTriggerExtFunc(HX_LIB_REQUEST* lplcp);
// IR3 requests 1/32 to 1/43, action 0 set, 1 get, 2 clear.
std::uint32_t MasterTriggerFunc(HX_LIB_REQUEST* lplcp, std::uint8_t action);
std::uint32_t EventTriggersFunc(HX_LIB_REQUEST* lplcp, std::uint8_t action);
std::uint32_t SCSITriggersFunc(HX_LIB_REQUEST* lplcp, std::uint8_t action);
std::uint32_t MPITriggersFunc(HX_LIB_REQUEST* lplcp, std::uint8_t action);

// Installs the flavour's handlers of these requests.
void RegisterSecurityHandlers(HXDispatchTable& table);

} // namespace quovarn::hadrix::HX_FLAVOUR

#pragma once
// The emulated controller-family commands of request 6/3: the DCMD input
// record the request points to, the opcode dispatch, and the preparation
// of a drive for a firmware download.

#include <cstddef>
#include <cstdint>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxDcmdRecord.h"

namespace quovarn::hadrix::HX_FLAVOUR {

class HXDispatchTable;

// The request's DCMD input record (its pData), or null.
inline HX_DCMD_INPUT_S* DcmdInputOf(HX_LIB_REQUEST* lplcp)
{
    return lplcp == nullptr ? nullptr : reinterpret_cast<HX_DCMD_INPUT_S*>(lplcp->pData);
}

// Request 6/3 in both flavours.
std::uint32_t SendDCMDPassthru(HX_LIB_REQUEST* lplcp);
// Opcode 0x01130200.
std::uint32_t PrepareForPDFirmwareDownload(HX_LIB_REQUEST* lplcp);

// Installs 6/3 and, in IT, 1/48.
void RegisterDcmdHandlers(HXDispatchTable& table);

} // namespace quovarn::hadrix::HX_FLAVOUR

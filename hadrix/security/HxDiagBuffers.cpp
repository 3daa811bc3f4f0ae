// Host diagnostic buffers: the requests that query, register, read,
// release and unregister a buffer the driver holds for the controller, and
// ask why it was released. IT serves all three buffer types with the
// caller's unique id (1/52-1/57); IR3 the trace buffer alone under its one
// fixed id (1/27-1/31).

#include <algorithm>
#include <cstring>
#include <vector>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/os/HxOs.h"
#include "hadrix/security/HxSecurity.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr std::uint32_t kItPieceBytes = 65536;
constexpr std::uint32_t kIr3PieceBytes = 32768;
constexpr std::uint32_t kIr3MinRegisterBytes = 16384;

std::uint32_t defaultId(std::uint32_t uniqueId, std::uint8_t type)
{
    return uniqueId != 0 ? uniqueId : HX_DIAG_DEFAULT_UNIQUE_ID + type;
}

// The IT handlers' common start: the record's size, the record itself and
// the buffer type. 0 to go on.
std::uint32_t checkItRecord(const char* f, HX_LIB_REQUEST* lplcp, std::uint32_t minimum, const char* nullText,
                            bool checkType = true)
{
    if (lplcp->dataSize < minimum)
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (lplcp->pData == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: %s is NULL", f, nullText);
        return HX_ERR_DIAG_INVALID;
    }
    const std::uint8_t type = lplcp->pData[0];
    HXDebugLog(HX_DBG_DETAIL, "%s: BufferType is 0x%x", f, type);
    if (checkType && !IsDiagBufferTypeSupported(lplcp->ctrlId, type)) {
        HXDebugLog(HX_DBG_ERROR, "%s: diag buffer type not supported by the driver", f);
        return HX_ERR_DIAG_TYPE_NOT_SUPPORTED;
    }
    return HX_SUCCESS;
}

// Query of one type (operation 3); the payload comes back in q.
std::uint32_t queryType(std::uint32_t ctrlId, std::uint8_t type, std::uint32_t uniqueId, HX_DIAG_QUERY_PAYLOAD& q)
{
    q = HX_DIAG_QUERY_PAYLOAD{};
    q.bufferType = type;
    q.uniqueId = uniqueId;
    return SendDiagnosticIoctl(ctrlId, HX_DIAG_OP_QUERY, reinterpret_cast<std::uint8_t*>(&q), sizeof q);
}

// Reads length bytes of the buffer into destination, in pieces through one
// work area.
std::uint32_t readPieces(std::uint32_t ctrlId, std::uint32_t uniqueId, std::uint8_t* destination,
                         std::uint32_t length, std::uint32_t pieceBytes)
{
    std::vector<std::uint8_t> work(sizeof(HX_DIAG_READ_HEAD) + pieceBytes, 0);
    for (std::uint32_t offset = 0; offset < length;) {
        const std::uint32_t piece = std::min(pieceBytes, length - offset);
        HX_DIAG_READ_HEAD head{};
        head.startingOffset = offset;
        head.bytesToRead = piece;
        head.uniqueId = uniqueId;
        std::memcpy(work.data(), &head, sizeof head);
        const std::uint32_t rval =
            SendDiagnosticIoctl(ctrlId, HX_DIAG_OP_READ_BUFFER, work.data(), sizeof head + piece);
        if (rval != HX_SUCCESS)
            return rval;
        std::memcpy(destination + offset, work.data() + sizeof head, piece);
        offset += piece;
    }
    return HX_SUCCESS;
}

std::uint32_t idOperation(std::uint32_t ctrlId, std::uint8_t operation, std::uint32_t uniqueId)
{
    std::uint8_t payload[4];
    std::memcpy(payload, &uniqueId, sizeof payload);
    return SendDiagnosticIoctl(ctrlId, operation, payload, sizeof payload);
}

} // namespace

bool IsDiagBufferTypeSupported(std::uint32_t ctrlId, std::uint8_t bufferType)
{
    const char* f = "IsDiagBufferTypeSupported";
    const CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: pCtrl is NULL", f);
        return false;
    }
    const std::uint32_t caps = ctrl->m_iocFactsReply.IOCCapabilities;
    HXDebugLog(HX_DBG_DETAIL, "%s: CtrlId is 0x%x, DiagBufferType is 0x%x, IOCCapabilities is 0x%x", f, ctrlId,
               bufferType, caps);
    switch (bufferType) {
    case HX_DIAG_TYPE_TRACE: return (caps & HX_DIAG_CAP_TRACE) != 0;
    case HX_DIAG_TYPE_SNAPSHOT: return (caps & HX_DIAG_CAP_SNAPSHOT) != 0;
    case HX_DIAG_TYPE_EXTENDED: return (caps & HX_DIAG_CAP_EXTENDED) != 0;
    default: HXDebugLog(HX_DBG_ERROR, "%s: Invalid diag buffer type! 0x%x", f, bufferType); return false;
    }
}

// ---- IT -------------------------------------------------------------------

std::uint32_t SendReceiveDiagBufferQueryExtFunc(HX_LIB_REQUEST* lplcp)
{
    const char* f = "SendReceiveDiagBufferQueryExtFunc";
    std::uint32_t rval = checkItRecord(f, lplcp, sizeof(HX_DIAG_BUFFER_QUERY_EXT_S), "PtrDiagnosticBufferQuery");
    if (rval != HX_SUCCESS)
        return rval;
    HX_DIAG_BUFFER_QUERY_EXT_S record;
    std::memcpy(&record, lplcp->pData, sizeof record);
    HX_DIAG_QUERY_PAYLOAD q;
    rval = queryType(lplcp->ctrlId, record.bufferType, record.uniqueId, q);
    if (rval == HX_SUCCESS) {
        record.applicationFlags = q.applicationFlags;
        record.totalBufferSize = q.totalBufferSize;
    }
    record.uniqueId = q.uniqueId;
    std::memcpy(lplcp->pData, &record, sizeof record);
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit [AppFlags:Size:UniqueId:retVal] [0x%x:0x%x:0x%x:0x%x]", f,
               record.applicationFlags, record.totalBufferSize, record.uniqueId, rval);
    return rval;
}

std::uint32_t SendReceiveDiagBufferExtendedQueryExtFunc(HX_LIB_REQUEST* lplcp)
{
    const char* f = "SendReceiveDiagBufferExtendedQueryExtFunc";
    std::uint32_t rval =
        checkItRecord(f, lplcp, sizeof(HX_DIAG_BUFFER_EXT_QUERY_EXT_S), "PtrDiagnosticBufferExtendedQuery");
    if (rval != HX_SUCCESS)
        return rval;
    HX_DIAG_BUFFER_EXT_QUERY_EXT_S record;
    std::memcpy(&record, lplcp->pData, sizeof record);
    HX_DIAG_ADDNL_QUERY_PAYLOAD q{};
    q.uniqueId = record.uniqueId;
    rval = SendDiagnosticIoctl(lplcp->ctrlId, HX_DIAG_OP_ADDNL_QUERY, reinterpret_cast<std::uint8_t*>(&q), sizeof q);
    if (rval == HX_SUCCESS) {
        record.bufferReleasedCondition = q.bufferReleasedCondition;
        record.triggerType = q.triggerType;
        record.triggerInfo[0] = q.triggerInfo[0];
        record.triggerInfo[1] = q.triggerInfo[1];
        HXDebugLog(HX_DBG_DETAIL,
                   "%s: [BufferReleasedCondition:TriggerType:TriggerInfo[0]:TriggerInfo[1]] [0x%x:0x%x:0x%x:0x%x]", f,
                   record.bufferReleasedCondition, record.triggerType, record.triggerInfo[0], record.triggerInfo[1]);
    }
    record.uniqueId = q.uniqueId;
    std::memcpy(lplcp->pData, &record, sizeof record);
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit [UniqueId:retVal] [0x%x:0x%x]", f, record.uniqueId, rval);
    return rval;
}

std::uint32_t SendDiagBufferRegisterExtFunc(HX_LIB_REQUEST* lplcp)
{
    const char* f = "SendDiagBufferRegisterExtFunc";
    std::uint32_t rval =
        checkItRecord(f, lplcp, sizeof(HX_DIAG_BUFFER_REGISTER_EXT_S), "PtrDiagnosticBufferRegister");
    if (rval != HX_SUCCESS)
        return rval;
    HX_DIAG_BUFFER_REGISTER_EXT_S record;
    std::memcpy(&record, lplcp->pData, sizeof record);
    HX_DIAG_QUERY_PAYLOAD q;
    queryType(lplcp->ctrlId, record.bufferType, 0, q); // only what it tells is used
    if (q.uniqueId != 0) {
        if (record.bufferSize != 0 && record.bufferSize != q.totalBufferSize) {
            HXDebugLog(HX_DBG_ERROR, "Size mis-match between user provided size [%d] and registered buffer size [%d]",
                       static_cast<int>(record.bufferSize), static_cast<int>(q.totalBufferSize));
            return HX_ERR_DIAG_INVALID;
        }
        record.bufferSize = q.totalBufferSize;
        std::memcpy(lplcp->pData + offsetof(HX_DIAG_BUFFER_REGISTER_EXT_S, bufferSize), &record.bufferSize,
                    sizeof record.bufferSize);
    } else if (record.bufferSize == 0) {
        HXDebugLog(HX_DBG_ERROR, "User provided BufferSize is zero");
        return HX_ERR_DIAG_INVALID;
    }
    HX_DIAG_REGISTER_PAYLOAD p{};
    p.extendedType = record.extendedType;
    p.bufferType = record.bufferType;
    p.diagnosticFlags = record.diagnosticFlags;
    std::memcpy(p.productSpecific, record.productSpecific, sizeof p.productSpecific);
    p.requestedBufferSize = record.bufferSize;
    p.uniqueId = defaultId(record.uniqueId, record.bufferType);
    rval = SendDiagnosticIoctl(lplcp->ctrlId, HX_DIAG_OP_REGISTER, reinterpret_cast<std::uint8_t*>(&p), sizeof p);
    if (rval == HX_ERR_DIAG_INVALID || rval == HX_ERR_DIAG_IOCTL || rval == HX_ERR_IOCTL_FAILED)
        rval = HX_ERR_DIAG_SIZE_MISMATCH;
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit retVal 0x%x ", f, rval);
    return rval;
}

std::uint32_t SendReceiveDiagBufferReadExtFunc(HX_LIB_REQUEST* lplcp)
{
    const char* f = "SendReceiveDiagBufferReadExtFunc";
    if (lplcp->dataSize < sizeof(HX_DIAG_BUFFER_READ_EXT_S))
        return HX_ERR_INCORRECT_DATA_SIZE;
    HX_DIAG_BUFFER_READ_EXT_S record{};
    if (lplcp->pData != nullptr)
        std::memcpy(&record, lplcp->pData, sizeof record);
    if (lplcp->pData == nullptr || record.destination == 0 || record.length == 0) {
        HXDebugLog(HX_DBG_ERROR, "%s: PtrDiagnosticBufferRead is NULL or BufferLength is zero", f);
        return HX_ERR_DIAG_INVALID;
    }
    std::uint32_t rval = checkItRecord(f, lplcp, sizeof record, "PtrDiagnosticBufferRead");
    if (rval != HX_SUCCESS)
        return rval;
    auto* destination = reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(record.destination));
    rval = readPieces(lplcp->ctrlId, defaultId(record.uniqueId, record.bufferType), destination, record.length,
                      kItPieceBytes);
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit retVal 0x%x ", f, rval);
    return rval;
}

std::uint32_t SendDiagBufferUnregisterExtFunc(HX_LIB_REQUEST* lplcp)
{
    const char* f = "SendDiagBufferUnregisterExtFunc";
    std::uint32_t rval = checkItRecord(f, lplcp, sizeof(HX_DIAG_BUFFER_ID_EXT_S), "PtrDiagnosticBufferUnregister");
    if (rval != HX_SUCCESS)
        return rval;
    HX_DIAG_BUFFER_ID_EXT_S record;
    std::memcpy(&record, lplcp->pData, sizeof record);
    rval = idOperation(lplcp->ctrlId, HX_DIAG_OP_UNREGISTER, defaultId(record.uniqueId, record.bufferType));
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit retVal 0x%x ", f, rval);
    return rval;
}

std::uint32_t SendDiagBufferReleaseExtFunc(HX_LIB_REQUEST* lplcp)
{
    const char* f = "SendDiagBufferReleaseExtFunc";
    std::uint32_t rval = checkItRecord(f, lplcp, sizeof(HX_DIAG_BUFFER_ID_EXT_S), "PtrDiagnosticBufferRelease");
    if (rval != HX_SUCCESS)
        return rval;
    HX_DIAG_BUFFER_ID_EXT_S record;
    std::memcpy(&record, lplcp->pData, sizeof record);
    rval = idOperation(lplcp->ctrlId, HX_DIAG_OP_RELEASE, defaultId(record.uniqueId, record.bufferType));
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit retVal 0x%x ", f, rval);
    return rval;
}

// ---- IR3 ------------------------------------------------------------------

std::uint32_t SendReceiveDiagBufferQueryFunc(HX_LIB_REQUEST* lplcp)
{
    if (lplcp->dataSize < sizeof(HX_DIAG_BUFFER_QUERY_S))
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (lplcp->pData == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "SendReceiveDiagBufferQueryFunc: Memory alloc failed for PtrDiagnosticBufferQuery\n");
        return HX_ERR_MEMORY_ALLOC;
    }
    if (lplcp->pData[0] != HX_DIAG_TYPE_TRACE)
        return HX_ERR_DIAG_TYPE_NOT_SUPPORTED;
    HX_DIAG_QUERY_PAYLOAD q;
    const std::uint32_t rval = queryType(lplcp->ctrlId, HX_DIAG_TYPE_TRACE, HX_DIAG_IR3_UNIQUE_ID, q);
    if (rval == HX_SUCCESS) {
        HX_DIAG_BUFFER_QUERY_S record;
        std::memcpy(&record, lplcp->pData, sizeof record);
        record.applicationFlags = q.applicationFlags;
        record.totalBufferSize = q.totalBufferSize;
        std::memcpy(lplcp->pData, &record, sizeof record);
    }
    return rval;
}

std::uint32_t SendDiagBufferRegisterFunc(HX_LIB_REQUEST* lplcp)
{
    if (lplcp->dataSize < sizeof(HX_DIAG_BUFFER_REGISTER_S))
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (lplcp->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    HX_DIAG_BUFFER_REGISTER_S record;
    std::memcpy(&record, lplcp->pData, sizeof record);
    if (record.bufferType != HX_DIAG_TYPE_TRACE)
        return HX_ERR_DIAG_TYPE_NOT_SUPPORTED;
    if (record.bufferSize <= kIr3MinRegisterBytes || record.bufferSize % 4 != 0)
        return HX_ERR_DIAG_INVALID;
    HX_DIAG_REGISTER_PAYLOAD p{};
    p.extendedType = record.extendedType;
    p.bufferType = HX_DIAG_TYPE_TRACE;
    p.diagnosticFlags = record.diagnosticFlags;
    std::memcpy(p.productSpecific, record.productSpecific, sizeof p.productSpecific);
    p.requestedBufferSize = record.bufferSize;
    p.uniqueId = HX_DIAG_IR3_UNIQUE_ID;
    return SendDiagnosticIoctl(lplcp->ctrlId, HX_DIAG_OP_REGISTER, reinterpret_cast<std::uint8_t*>(&p), sizeof p);
}

std::uint32_t SendReceiveDiagBufferReadFunc(HX_LIB_REQUEST* lplcp)
{
    if (lplcp->dataSize < sizeof(HX_DIAG_BUFFER_READ_S))
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (lplcp->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    HX_DIAG_BUFFER_READ_S record;
    std::memcpy(&record, lplcp->pData, sizeof record);
    if (record.bufferType != HX_DIAG_TYPE_TRACE)
        return HX_ERR_DIAG_TYPE_NOT_SUPPORTED;
    std::uint32_t length = 0;
    if (record.lengthAddress != 0)
        std::memcpy(&length, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(record.lengthAddress)),
                    sizeof length);
    if (record.destination == 0 || record.lengthAddress == 0 || length == 0)
        return HX_ERR_DIAG_INVALID;
    auto* destination = reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(record.destination));
    return readPieces(lplcp->ctrlId, HX_DIAG_IR3_UNIQUE_ID, destination, length, kIr3PieceBytes);
}

namespace {

std::uint32_t ir3IdOperation(HX_LIB_REQUEST* lplcp, std::uint8_t operation)
{
    if (lplcp->dataSize == 0)
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (lplcp->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    if (lplcp->pData[0] != HX_DIAG_TYPE_TRACE)
        return HX_ERR_DIAG_TYPE_NOT_SUPPORTED;
    return idOperation(lplcp->ctrlId, operation, HX_DIAG_IR3_UNIQUE_ID);
}

} // namespace

std::uint32_t SendDiagBufferReleaseFunc(HX_LIB_REQUEST* lplcp) { return ir3IdOperation(lplcp, HX_DIAG_OP_RELEASE); }

std::uint32_t SendDiagBufferUnregisterFunc(HX_LIB_REQUEST* lplcp)
{
    return ir3IdOperation(lplcp, HX_DIAG_OP_UNREGISTER);
}

} // namespace quovarn::hadrix::HX_FLAVOUR

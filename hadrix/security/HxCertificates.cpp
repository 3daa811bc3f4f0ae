// The certificate slot requests of an HBA with platform security: each
// emulated DCMD becomes one TOOLBOX request of the certificate tool, and
// the reply's IOC status its result.

#include <algorithm>
#include <cstring>

#include "hadrix/core/HxDcmdRecord.h"
#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxMpiIoctl.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/firmware/HxFwFlash.h"
#include "hadrix/os/HxOs.h"
#include "hadrix/security/HxSecurity.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr std::uint32_t kCertificateTimeout = 180;
constexpr std::uint32_t kSlotManagementWord = 0xFFFF;
constexpr std::uint8_t kFormatCertificate = 0x2C;
constexpr std::uint8_t kKindCsr = 0x38;
constexpr std::uint16_t kIocStatusMask = 0x7FFF;
constexpr std::uint32_t kLogInfoMask = 0xFFFFF;

// The checks every certificate request makes on its DCMD input.
std::uint32_t checkInput(const char* f, HX_DCMD_INPUT_S* in, std::uint32_t recordBytes, const char* recordName,
                         std::uint32_t ctrlId)
{
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry", f);
    if (in == nullptr)
        return HX_ERR_NULL_POINTER;
    if (in->dataTransferLength < recordBytes) {
        HXDebugLog(HX_DBG_ERROR, "%s: dataTransferLength (0x%x) < %s (0x%lx)", f, in->dataTransferLength,
                   recordName, static_cast<unsigned long>(recordBytes));
        return HX_ERR_INCORRECT_DATA_SIZE;
    }
    if (in->pData == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: [pDcmdInput->pData] is NULL", f);
        return HX_ERR_NULL_POINTER;
    }
    if (GetCtrl(ctrlId) == nullptr)
        return HX_ERR_INVALID_CTRL;
    return HX_SUCCESS;
}

MPI26_TOOLBOX_SECURITY_REQUEST frameOf(const std::uint8_t* record, std::uint8_t operation)
{
    MPI26_TOOLBOX_SECURITY_REQUEST m{};
    m.Tool = MPI26_TOOLBOX_SECURITY_TOOL;
    m.Function = MPI2_FUNCTION_TOOLBOX;
    m.SlotGroup = record[0];
    m.SlotNumber = record[1];
    m.Operation = operation;
    return m;
}

// Sends the frame with the buffers set in m; the reply lands in reply.
// 0, SendMpiIoctl's code, or 0x4000 plus the IOC status.
std::uint32_t sendCertificateRequest(const char* f, HX_MPI_IOCTL& m, const MPI26_TOOLBOX_SECURITY_REQUEST& frame,
                                     const char* sendFailure, const char* statusFailure, const char* statusFormat,
                                     MPI26_TOOLBOX_SECURITY_REPLY& reply)
{
    m.messageFrameSize = sizeof frame;
    m.pMessageFrame = AllocMpiBuffer(m.messageFrameSize);
    m.replyFrameSize = sizeof reply;
    m.replyBytesRead = sizeof reply;
    m.pReplyFrame = AllocMpiBuffer(m.replyFrameSize);
    m.timeout = kCertificateTimeout;
    std::memcpy(m.pMessageFrame, &frame, sizeof frame);
    if (m.pDataWrite != nullptr)
        HXDebugDump(HX_DBG_MORE_DETAIL, "mpiIoctl.pDataWrite", m.pDataWrite, m.dataWriteSize);
    HXDebugDump(HX_DBG_MORE_DETAIL, "mpiIoctl.pMessageFrame", m.pMessageFrame, m.messageFrameSize);
    if (m.pDataRead != nullptr)
        HXDebugDump(HX_DBG_MORE_DETAIL, "Before: mpiIoctl.pDataRead", m.pDataRead, m.dataReadSize);
    const std::uint32_t rval = SendMpiIoctl(&m);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, sendFailure, f);
        return rval;
    }
    std::memcpy(&reply, m.pReplyFrame, sizeof reply);
    HXDebugDump(HX_DBG_MORE_DETAIL, "pSecCntrlReply", m.pReplyFrame, m.replyFrameSize);
    const std::uint16_t status = reply.IOCStatus & kIocStatusMask;
    HXDebugLog(HX_DBG_DETAIL, statusFormat, f, status, reply.IOCLogInfo & kLogInfoMask);
    if (status != 0) {
        HXDebugLog(HX_DBG_ERROR, statusFailure, f);
        return HX_MPI_STATUS_BASE + status;
    }
    return HX_SUCCESS;
}

} // namespace

std::uint32_t ExportCSR(std::uint32_t ctrlId, HX_DCMD_INPUT_S* in)
{
    const char* f = "ExportCSR";
    std::uint32_t rval = checkInput(f, in, sizeof(KR_CTRL_PSEC_CSR_REQ_RES), "KR_CTRL_PSEC_CSR_REQ_RES", ctrlId);
    if (rval != HX_SUCCESS)
        return rval;
    KR_CTRL_PSEC_CSR_REQ_RES record;
    std::memcpy(&record, in->pData, sizeof record);
    // The request data must lie inside its 256-byte area.
    if (record.requestDataLength > KR_PSEC_CSR_DATA_BYTES) {
        HXDebugLog(HX_DBG_ERROR, "%s: request data length 0x%x exceeds 0x%x", f, record.requestDataLength,
                   KR_PSEC_CSR_DATA_BYTES);
        return HX_ERR_INVALID_PARAMETER;
    }
    MPI26_TOOLBOX_SECURITY_REQUEST frame = frameOf(in->pData, HX_PSEC_OP_EXPORT_CSR);
    frame.Parameter1 = record.baseAsymAlgo;
    frame.Parameter2 = record.hashAlgo;
    frame.DataFormat = kFormatCertificate;
    frame.DataKind = kKindCsr;
    frame.WriteLength = record.requestDataLength;
    frame.ReadLength = KR_PSEC_CSR_BYTES;

    HX_MPI_IOCTL m{};
    m.ctrlId = ctrlId;
    if (record.requestDataLength != 0) {
        m.dataWriteSize = record.requestDataLength;
        m.pDataWrite = AllocMpiBuffer(m.dataWriteSize);
        std::memcpy(m.pDataWrite, record.requestData, m.dataWriteSize);
        m.direction = HX_MPI_DIRECTION_WRITE;
    }
    m.dataReadSize = KR_PSEC_CSR_BYTES;
    m.pDataRead = AllocMpiBuffer(m.dataReadSize);
    MPI26_TOOLBOX_SECURITY_REPLY reply{};
    rval = sendCertificateRequest(f, m, frame, "%s: Failed to Export CSR", "%s: ExportCSR failed",
                                  "%s: IOCStatus = 0x%x, IOCLogInfo = 0x%x", reply);
    if (rval == HX_SUCCESS) {
        const std::uint32_t length = std::min(reply.DataLength, KR_PSEC_CSR_BYTES);
        const std::uint16_t stored = static_cast<std::uint16_t>(length);
        std::memcpy(in->pData + offsetof(KR_CTRL_PSEC_CSR_REQ_RES, csrLength), &stored, sizeof stored);
        std::memcpy(in->pData + offsetof(KR_CTRL_PSEC_CSR_REQ_RES, csr), m.pDataRead, length);
        HXDebugDump(HX_DBG_MORE_DETAIL, "mpiIoctl.pDataRead", m.pDataRead, length);
    }
    FreeMpiIoctlBuffers(&m);
    return rval;
}

std::uint32_t ImportCertificateChain(std::uint32_t ctrlId, HX_DCMD_INPUT_S* in)
{
    const char* f = "ImportCertificateChain";
    std::uint32_t rval =
        checkInput(f, in, sizeof(KR_CTRL_PSEC_CER_CHAIN_REQ), "KR_CTRL_PSEC_CER_CHAIN_REQ", ctrlId);
    if (rval != HX_SUCCESS)
        return rval;
    MPI26_TOOLBOX_SECURITY_REQUEST frame = frameOf(in->pData, HX_PSEC_OP_IMPORT_CHAIN);
    frame.Parameter1 = in->pData[offsetof(KR_CTRL_PSEC_CER_CHAIN_REQ, flags)] & 0x01u;
    frame.DataFormat = kFormatCertificate;
    frame.WriteLength = KR_PSEC_CHAIN_BYTES;

    HX_MPI_IOCTL m{};
    m.ctrlId = ctrlId;
    m.dataWriteSize = KR_PSEC_CHAIN_BYTES;
    m.pDataWrite = AllocMpiBuffer(m.dataWriteSize);
    std::memcpy(m.pDataWrite, in->pData + offsetof(KR_CTRL_PSEC_CER_CHAIN_REQ, cerChainData), KR_PSEC_CHAIN_BYTES);
    m.direction = HX_MPI_DIRECTION_WRITE;
    HXDebugDump(HX_DBG_MORE_DETAIL, "pCerChainReq->cerChainData", m.pDataWrite, m.dataWriteSize);
    MPI26_TOOLBOX_SECURITY_REPLY reply{};
    rval = sendCertificateRequest(f, m, frame, "%s: Failed to Import Certificate Chain",
                                  "%s: ImportCertificateChain failed", "%s: IOCStatus = 0x%x, IOCLogInfo= 0x%x",
                                  reply);
    FreeMpiIoctlBuffers(&m);
    return rval;
}

std::uint32_t SlotManagement(std::uint32_t ctrlId, HX_DCMD_INPUT_S* in)
{
    const char* f = "SlotManagement";
    std::uint32_t rval =
        checkInput(f, in, sizeof(KR_CTRL_PSEC_SLOT_MGMT_REQ), "KR_CTRL_PSEC_SLOT_MGMT_REQ", ctrlId);
    if (rval != HX_SUCCESS)
        return rval;
    MPI26_TOOLBOX_SECURITY_REQUEST frame = frameOf(in->pData, HX_PSEC_OP_SLOT_MANAGEMENT);
    frame.Parameter1 = kSlotManagementWord;
    HX_MPI_IOCTL m{};
    m.ctrlId = ctrlId;
    MPI26_TOOLBOX_SECURITY_REPLY reply{};
    rval = sendCertificateRequest(f, m, frame, "%s: Failed to manage certificate slots", "%s: SlotManagement failed",
                                  "%s: IOCStatus = 0x%x, IOCLogInfo= 0x%x", reply);
    FreeMpiIoctlBuffers(&m);
    return rval;
}

} // namespace quovarn::hadrix::HX_FLAVOUR

// The pass-through requests of type 6. Every length of a record is checked
// against the bytes the caller handed over before anything is sent, so a
// record that claims larger areas than it has is refused (0x800C) rather
// than read or written past its end.

#include "hadrix/devices/HxPassthru.h"

#include <algorithm>
#include <cstring>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxDispatch.h"
#include "hadrix/core/HxMpiIoctl.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/devices/HxCache.h"
#include "hadrix/devices/HxScsiCmd.h"
#include "hadrix/os/HxOs.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr std::uint32_t kSenseBytes = 256;
constexpr std::uint32_t kSmpReplyHead = sizeof(MPI2_SMP_PASSTHROUGH_REPLY);
constexpr std::uint32_t kSmpEmptyReply = 28;
constexpr std::uint16_t kIocSmpDataOverrun = 0x91;
constexpr std::uint16_t kIocInternalError = 0x04;
constexpr std::uint16_t kIocInvalidField = 0x07;

std::uint32_t roundUp4(std::uint64_t n) { return static_cast<std::uint32_t>((n + 3) & ~std::uint64_t{3}); }

// The cache entry of the request's drive; the result says why not.
std::uint32_t findDrive(const char* f, std::uint32_t ctrlId, std::uint16_t deviceId, HX_PD_CACHE_ENTRY* out)
{
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: Error: Invalid ctrlId 0x%x", f, ctrlId);
        return HX_ERR_INVALID_CTRL;
    }
    const HXPdEntry e = GetPdInfoByDeviceId(ctrl, deviceId);
    if (!e || !IsValidPd(*e)) {
        HXDebugLog(HX_DBG_ERROR, "%s: Error: deviceId 0x%x not found", f, deviceId);
        return HX_ERR_DEVICE_NOT_FOUND;
    }
    *out = *e;
    return HX_SUCCESS;
}

// The device handle of a drive's target id (the same number for a drive).
std::uint32_t targetToHandle(std::uint32_t ctrlId, std::uint16_t targetId, std::uint16_t* handle)
{
    if (GetCtrl(ctrlId) == nullptr)
        return HX_ERR_INVALID_CTRL;
    *handle = targetId;
    return HX_SUCCESS;
}

std::uint32_t scsiPassthru(HX_LIB_REQUEST* lplcp) { return SendSCSIPassthru(lplcp); }
std::uint32_t smpPassthru(HX_LIB_REQUEST* lplcp) { return SendSMPPassthru(lplcp, false); }
std::uint32_t smpPassthruExt(HX_LIB_REQUEST* lplcp) { return SendSMPPassthru(lplcp, true); }
std::uint32_t stpPassthru(HX_LIB_REQUEST* lplcp) { return SendSTPPassthru(lplcp); }

} // namespace

std::uint32_t SendSCSIPassthru(HX_LIB_REQUEST* lplcp)
{
    const char* f = "SendSCSIPassthru";
    if (lplcp->dataSize < HX_SCSI_PASSTHRU_MIN)
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (lplcp->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    auto* cmd = reinterpret_cast<HX_SCSI_CMD*>(lplcp->pData);
    if (static_cast<std::uint64_t>(HX_SCSI_PASSTHRU_MIN) + cmd->dataSize > lplcp->dataSize) {
        HXDebugLog(HX_DBG_ERROR, "%s: Error: record of 0x%x bytes has no room for dataSize 0x%x", f,
                   lplcp->dataSize, cmd->dataSize);
        return HX_ERR_INCORRECT_DATA_SIZE;
    }
    HX_PD_CACHE_ENTRY drive{};
    const std::uint32_t found = findDrive(f, lplcp->ctrlId, cmd->devHandle, &drive);
    if (found != HX_SUCCESS)
        return found;
#if defined(QUOVARN_HX_IT)
    cmd->devHandle = drive.targetId;
    return FireScsiCmd(lplcp->ctrlId, cmd);
#else
    HX_DEVICE_ADDRESS address{};
    address.ctrlId = lplcp->ctrlId;
    address.targetId = drive.targetId;
    address.devHandle = drive.devHandle;
    address.physDiskNum = drive.physDiskNum;
    if (drive.physDiskNum == 0xFF) {
        cmd->devHandle = drive.targetId;
        return FireScsiCmd(&address, cmd, false);
    }
    // A member of a volume is hidden from plain SCSI IO: it is reached by
    // its RAID physical disk number.
    cmd->devHandle = drive.physDiskNum;
    return FireScsiCmd(&address, cmd, true);
#endif
}

std::uint32_t SendSMPPassthru(HX_LIB_REQUEST* lplcp, bool ext)
{
    const char* f = "SendSMPPassthru";
    if (lplcp->dataSize < HX_SMP_PASSTHRU_MIN) {
        if (ext)
            HXDebugLog(HX_DBG_ERROR, "%s: Error: Invalid dataSize 0x%x", f, lplcp->dataSize);
        return HX_ERR_INCORRECT_DATA_SIZE;
    }
    if (lplcp->pData == nullptr) {
        if (ext)
            HXDebugLog(HX_DBG_ERROR, "%s: Error: pData is NULL", f);
        return HX_ERR_NULL_POINTER;
    }
    std::uint32_t responseLen = 0, requestLen = 0;
    std::memcpy(&responseLen, lplcp->pData + offsetof(HX_SMP_CMD, responseLen), 4);
    std::memcpy(&requestLen, lplcp->pData + offsetof(HX_SMP_CMD, requestLen), 4);
    if (static_cast<std::uint64_t>(HX_SMP_PASSTHRU_MIN) + responseLen + requestLen > lplcp->dataSize) {
        HXDebugLog(HX_DBG_ERROR, "%s: Error: record of 0x%x bytes has no room for responseLen 0x%x requestLen 0x%x",
                   f, lplcp->dataSize, responseLen, requestLen);
        return HX_ERR_INCORRECT_DATA_SIZE;
    }
    return FireSMPCmd(lplcp->ctrlId, lplcp->pData, ext);
}

std::uint32_t FireSMPCmd(std::uint32_t ctrlId, std::uint8_t* record, bool ext)
{
    const char* f = "FireSMPCmd";
    if (record == nullptr)
        return HX_ERR_NULL_POINTER;
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr)
        return HX_ERR_INVALID_CTRL;
    HX_SMP_CMD head{};
    HX_SMP_CMD_EXT headExt{};
    std::memcpy(ext ? static_cast<void*>(&headExt) : static_cast<void*>(&head), record, sizeof head);
    const std::uint64_t sasAddress = ext ? headExt.sasAddress : head.sasAddress;
    const std::uint32_t responseLen = ext ? headExt.responseLen : head.responseLen;
    const std::uint32_t requestLen = ext ? headExt.requestLen : head.requestLen;
    const std::uint16_t timeout = ext ? headExt.timeout : head.timeout;
    std::uint8_t* response = record + sizeof(HX_SMP_CMD);
    const std::uint8_t* request = response + responseLen;

    MPI2_SMP_PASSTHROUGH_REQUEST frame{};
    frame.PassthroughFlags = MPI2_SMP_PT_REQ_PT_FLAGS_IMMEDIATE;
    frame.PhysicalPort = ext ? headExt.physicalPort : HX_SMP_ANY_PORT;
    frame.Function = MPI2_FUNCTION_SMP_PASSTHROUGH;
    frame.RequestDataLength = static_cast<std::uint16_t>(requestLen);
    frame.SASAddress = sasAddress;

    HX_MPI_IOCTL mpiIoctl{};
    mpiIoctl.ctrlId = ctrlId;
    mpiIoctl.timeout = timeout;
    mpiIoctl.messageFrameSize = roundUp4(static_cast<std::uint64_t>(requestLen) + sizeof frame);
    mpiIoctl.pMessageFrame = AllocMpiBuffer(mpiIoctl.messageFrameSize);
    std::memcpy(mpiIoctl.pMessageFrame, &frame, sizeof frame);
    if (requestLen != 0)
        std::memcpy(mpiIoctl.pMessageFrame + sizeof frame, request, requestLen);
    mpiIoctl.replyFrameSize = responseLen == 0 ? kSmpEmptyReply : responseLen + kSmpReplyHead;
    HXDebugLog(HX_DBG_DETAIL, "%s: psmp->responseLen = 0x%x, mpiIoctl.replyFrameSize = 0x%x", f, responseLen,
               mpiIoctl.replyFrameSize);
    mpiIoctl.pReplyFrame = AllocMpiBuffer(mpiIoctl.replyFrameSize);
    mpiIoctl.replyBytesRead = sizeof(MPI2_SMP_PASSTHROUGH_REPLY);
    mpiIoctl.senseDataSize = kSenseBytes;
    mpiIoctl.pSenseData = AllocMpiBuffer(kSenseBytes);

    const std::uint32_t sent = SendMpiIoctl(&mpiIoctl);
    if (sent != HX_SUCCESS) {
        FreeMpiIoctlBuffers(&mpiIoctl);
        return sent;
    }
    MPI2_SMP_PASSTHROUGH_REPLY reply{};
    std::memcpy(&reply, mpiIoctl.pReplyFrame, sizeof reply);
    const std::uint16_t ioc = static_cast<std::uint16_t>(reply.IOCStatus & 0x7FFF);
    record[ext ? offsetof(HX_SMP_CMD_EXT, sasStatus) : offsetof(HX_SMP_CMD, sasStatus)] = reply.SASStatus;

    std::uint32_t rval = HX_SUCCESS;
    bool deliver = false;
    if (ioc == 0 || ioc == kIocSmpDataOverrun) {
        deliver = true;
    } else if (ioc == kIocInternalError || ioc == kIocInvalidField) {
        // A controller that cannot hold the reply asked for in one frame
        // still answers the request.
        const std::uint32_t factsBytes = static_cast<std::uint32_t>(ctrl->m_iocFactsReply.ReplyFrameSize) * 4;
        if (mpiIoctl.replyFrameSize > factsBytes) {
            HXDebugLog(HX_DBG_WARNING,
                       "%s: requested reply frame size (0x%x) is greater than iocfacts reply frame size (0x%x)", f,
                       mpiIoctl.replyFrameSize, factsBytes);
            deliver = true;
        } else {
            rval = HxMpiStatusResult(ioc);
        }
    } else {
        HXDebugLog(HX_DBG_ERROR, "%s: SMP Passthru failed!! maskedIOCStatus 0x%x", f, ioc);
        rval = HxMpiStatusResult(ioc);
    }
    if (deliver) {
        if (reply.SASStatus != 0) {
            HXDebugLog(HX_DBG_WARNING, "%s: Non zero SASStatus. SASStatus from reply frame = 0x%X", f,
                       reply.SASStatus);
        } else if (reply.ResponseDataLength == 0) {
            HXDebugLog(HX_DBG_WARNING, "%s: IOCStatus is SUCCESS but response data length from reply frame is zero",
                       f);
        } else {
            if (reply.ResponseDataLength > responseLen)
                HXDebugLog(HX_DBG_WARNING,
                           "%s: response data len is greater than response len expected, response data len from FW "
                           "= 0x%x, response data len expected = 0x%x",
                           f, reply.ResponseDataLength, responseLen);
            // Never more than the reply buffer holds behind its head, and
            // only a response whose bytes all came in the reply.
            const std::uint32_t room = mpiIoctl.replyFrameSize - kSmpReplyHead;
            const std::uint32_t n = std::min<std::uint32_t>({reply.ResponseDataLength, responseLen, room});
            if (kSmpReplyHead + n > mpiIoctl.replyBytes) {
                HXDebugLog(HX_DBG_ERROR, "%s: response of 0x%x bytes in a reply of 0x%x bytes", f, n,
                           mpiIoctl.replyBytes);
                HxNoteShortAnswer();
                rval = HX_ERR_SHORT_ANSWER;
            } else {
                std::memcpy(response, mpiIoctl.pReplyFrame + kSmpReplyHead, n);
                if (ioc == kIocSmpDataOverrun)
                    rval = HxMpiStatusResult(ioc);
            }
        }
    }
    FreeMpiIoctlBuffers(&mpiIoctl);
    return rval;
}

std::uint32_t SendSTPPassthru(HX_LIB_REQUEST* lplcp)
{
    const char* f = "SendSTPPassthru";
    const std::uint32_t minimum = kIsIT ? HX_STP_PASSTHRU_MIN_IT : HX_STP_PASSTHRU_MIN_IR3;
    if (lplcp->dataSize < minimum)
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (lplcp->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    // IR3 takes records shorter than the head: the head's missing bytes
    // count as 0 and only the bytes handed over are written back.
    HX_STP_CMD head{};
    const std::uint32_t headBytes = std::min<std::uint32_t>(lplcp->dataSize, sizeof head);
    std::memcpy(&head, lplcp->pData, headBytes);
    const std::uint64_t areas = static_cast<std::uint64_t>(head.statusLength) + head.dataLength;
    if (head.statusLength > HX_STP_MAX_STATUS_LENGTH ||
        (areas != 0 && sizeof head + areas > lplcp->dataSize)) {
        HXDebugLog(HX_DBG_ERROR, "%s: Error: record of 0x%x bytes has no room for statusLength 0x%x dataLength 0x%x",
                   f, lplcp->dataSize, head.statusLength, head.dataLength);
        return HX_ERR_INCORRECT_DATA_SIZE;
    }
    HX_PD_CACHE_ENTRY drive{};
    const std::uint32_t found = findDrive(f, lplcp->ctrlId, head.deviceId, &drive);
    if (found != HX_SUCCESS)
        return found;
    // The record has room for the target's low 8 bits only; the command
    // goes to the full target id.
    head.deviceId = static_cast<std::uint8_t>(drive.targetId);
    std::memcpy(lplcp->pData, &head, headBytes);
    if (headBytes < sizeof head) {
        // The sender works on a whole head; what it writes back is cut to
        // the record.
        std::uint8_t whole[sizeof(HX_STP_CMD)] = {};
        std::memcpy(whole, &head, sizeof head);
        const std::uint32_t rval = FireSATACmd(lplcp->ctrlId, drive.targetId, reinterpret_cast<HX_STP_CMD*>(whole));
        std::memcpy(lplcp->pData, whole, headBytes);
        return rval;
    }
    return FireSATACmd(lplcp->ctrlId, drive.targetId, reinterpret_cast<HX_STP_CMD*>(lplcp->pData));
}

std::uint32_t FireSATACmd(std::uint32_t ctrlId, std::uint16_t targetId, HX_STP_CMD* cmd)
{
    const char* f = "FireSATACmd";
    if (cmd == nullptr)
        return HX_ERR_NULL_POINTER;
    std::uint16_t handle = 0;
    const std::uint32_t mapped = targetToHandle(ctrlId, targetId, &handle);
    if (mapped != HX_SUCCESS)
        return mapped;
    if (cmd->direction == HX_PT_DIR_INVALID) {
        HXDebugLog(HX_DBG_ERROR, "%s: Invalid direction. Must be either read or write. dir 0x%x", f, cmd->direction);
        return HX_ERR_INVALID_DIRECTION;
    }
    if (cmd->statusLength > HX_STP_MAX_STATUS_LENGTH)
        return HX_ERR_INCORRECT_DATA_SIZE;
    std::uint8_t* status = reinterpret_cast<std::uint8_t*>(cmd) + sizeof(HX_STP_CMD);
    std::uint8_t* data = status + cmd->statusLength;

    MPI2_SATA_PASSTHROUGH_REQUEST frame{};
    frame.DevHandle = handle;
    frame.Function = MPI2_FUNCTION_SATA_PASSTHROUGH;
    frame.PassthroughFlags = cmd->passthroughFlags;
    frame.DataLength = cmd->dataLength;
    std::memcpy(frame.CommandFIS, cmd->commandFis, sizeof frame.CommandFIS);

    HX_MPI_IOCTL mpiIoctl{};
    mpiIoctl.ctrlId = ctrlId;
    mpiIoctl.timeout = cmd->timeout;
    mpiIoctl.messageFrameSize = sizeof frame;
    mpiIoctl.pMessageFrame = AllocMpiBuffer(sizeof frame);
    std::memcpy(mpiIoctl.pMessageFrame, &frame, sizeof frame);
    if (cmd->dataLength != 0) {
        if (cmd->direction == HX_PT_DIR_READ) {
            mpiIoctl.dataReadSize = cmd->dataLength;
            mpiIoctl.pDataRead = AllocMpiBuffer(cmd->dataLength);
        } else {
            mpiIoctl.direction = HX_MPI_DIRECTION_WRITE;
            mpiIoctl.dataWriteSize = cmd->dataLength;
            mpiIoctl.pDataWrite = AllocMpiBuffer(cmd->dataLength);
            std::memcpy(mpiIoctl.pDataWrite, data, cmd->dataLength);
        }
    }
    mpiIoctl.replyFrameSize = sizeof(MPI2_SATA_PASSTHROUGH_REPLY);
    mpiIoctl.replyBytesRead = sizeof(MPI2_SATA_PASSTHROUGH_REPLY);
    mpiIoctl.pReplyFrame = AllocMpiBuffer(mpiIoctl.replyFrameSize);
    mpiIoctl.senseDataSize = kSenseBytes;
    mpiIoctl.pSenseData = AllocMpiBuffer(kSenseBytes);

    const std::uint32_t sent = SendMpiIoctl(&mpiIoctl);
    if (sent != HX_SUCCESS) {
        FreeMpiIoctlBuffers(&mpiIoctl);
        return sent;
    }
    MPI2_SATA_PASSTHROUGH_REPLY reply{};
    std::memcpy(&reply, mpiIoctl.pReplyFrame, sizeof reply);
    cmd->sasStatus = reply.SASStatus;
    const std::uint16_t ioc = static_cast<std::uint16_t>(reply.IOCStatus & 0x7FFF);
    std::uint32_t rval = HX_SUCCESS;
    if (ioc != 0) {
        HXDebugLog(HX_DBG_ERROR, "%s: STP Passthru failed!! maskedIOCStatus 0x%x", f, ioc);
        rval = HxMpiStatusResult(ioc);
    } else {
        std::memcpy(status, mpiIoctl.pReplyFrame + offsetof(MPI2_SATA_PASSTHROUGH_REPLY, StatusFIS),
                    cmd->statusLength);
        if (cmd->direction == HX_PT_DIR_READ && cmd->dataLength != 0)
            std::memcpy(data, mpiIoctl.pDataRead, cmd->dataLength);
    }
    FreeMpiIoctlBuffers(&mpiIoctl);
    return rval;
}

#if defined(QUOVARN_HX_IT)
std::uint32_t SendNVMEEncapPassthru(HX_LIB_REQUEST* lplcp)
{
    const char* f = "SendNVMEEncapPassthru";
    if (lplcp->dataSize < HX_NVME_PASSTHRU_MIN)
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (lplcp->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    auto* cmd = reinterpret_cast<HX_NVME_CMD*>(lplcp->pData);
    if (static_cast<std::uint64_t>(HX_NVME_PASSTHRU_MIN) + cmd->dataLength > lplcp->dataSize) {
        HXDebugLog(HX_DBG_ERROR, "%s: Error: record of 0x%x bytes has no room for dataLength 0x%x", f,
                   lplcp->dataSize, cmd->dataLength);
        return HX_ERR_INCORRECT_DATA_SIZE;
    }
    HX_PD_CACHE_ENTRY drive{};
    const std::uint32_t found = findDrive(f, lplcp->ctrlId, cmd->deviceId, &drive);
    if (found != HX_SUCCESS)
        return found;
    cmd->deviceId = drive.targetId;
    return FireNVMECmd(lplcp->ctrlId, cmd);
}

std::uint32_t FireNVMECmd(std::uint32_t ctrlId, HX_NVME_CMD* cmd)
{
    const char* f = "FireNVMECmd";
    if (cmd == nullptr)
        return HX_ERR_NULL_POINTER;
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry: nvmeRequestLen 0x%x nvmeErrReplyLength 0x%x", f,
               cmd->encapsulatedCmdLength, cmd->errorResponseAllocationLength);
    if (cmd->encapsulatedCmdLength > HX_NVME_MAX_CMD_LENGTH) {
        HXDebugLog(HX_DBG_ERROR,
                   "%s: pnvme->encapsulatedCmdLength 0x%X should be less than equal to HX_NVME_MAX_CMD_LENGTH 0x%x", f,
                   cmd->encapsulatedCmdLength, HX_NVME_MAX_CMD_LENGTH);
        return HX_ERR_INCORRECT_DATA_SIZE;
    }
    if (cmd->errorResponseAllocationLength > HX_NVME_MAX_ERR_RSP_LENGTH) {
        HXDebugLog(HX_DBG_ERROR,
                   "%s: pnvme->errorResponseAllocationLength 0x%X should be less than equal to "
                   "HX_NVME_MAX_ERR_RSP_LENGTH 0x%x",
                   f, cmd->errorResponseAllocationLength, HX_NVME_MAX_ERR_RSP_LENGTH);
        return HX_ERR_INCORRECT_DATA_SIZE;
    }
    std::uint16_t handle = 0;
    if (targetToHandle(ctrlId, cmd->deviceId, &handle) != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: mapBusTargetToDevHandle failed targetId: 0x%x ", f, cmd->deviceId);
        return HX_ERR_INVALID_CTRL;
    }
    if (cmd->direction == HX_PT_DIR_INVALID) {
        HXDebugLog(HX_DBG_ERROR, "%s: Invalid direction. Must be either read or write. dir 0x%x", f, cmd->direction);
        return HX_ERR_INVALID_DIRECTION;
    }
    std::uint8_t* data = reinterpret_cast<std::uint8_t*>(cmd) + sizeof(HX_NVME_CMD);

    MPI26_NVME_ENCAPSULATED_REQUEST frame{};
    frame.DevHandle = handle;
    frame.Function = MPI2_FUNCTION_NVME_ENCAPSULATED;
    frame.EncapsulatedCommandLength = cmd->encapsulatedCmdLength;
    frame.Flags = cmd->flags;
    frame.DataLength = cmd->dataLength;

    HX_MPI_IOCTL mpiIoctl{};
    mpiIoctl.ctrlId = ctrlId;
    mpiIoctl.timeout = cmd->timeout;
    mpiIoctl.messageFrameSize = roundUp4(static_cast<std::uint64_t>(cmd->encapsulatedCmdLength) + 36);
    mpiIoctl.pMessageFrame = AllocMpiBuffer(mpiIoctl.messageFrameSize);
    std::memcpy(mpiIoctl.pMessageFrame, &frame, sizeof frame);
    std::memcpy(mpiIoctl.pMessageFrame + sizeof frame, cmd->nvmeCommand, cmd->encapsulatedCmdLength);
    if (cmd->dataLength != 0) {
        if (cmd->direction == HX_PT_DIR_READ) {
            mpiIoctl.dataReadSize = cmd->dataLength;
            mpiIoctl.pDataRead = AllocMpiBuffer(cmd->dataLength);
        } else {
            mpiIoctl.direction = HX_MPI_DIRECTION_WRITE;
            mpiIoctl.dataWriteSize = cmd->dataLength;
            mpiIoctl.pDataWrite = AllocMpiBuffer(cmd->dataLength);
            std::memcpy(mpiIoctl.pDataWrite, data, cmd->dataLength);
        }
    }
    mpiIoctl.replyFrameSize = sizeof(MPI26_NVME_ENCAPSULATED_ERROR_REPLY);
    mpiIoctl.replyBytesRead = sizeof(MPI26_NVME_ENCAPSULATED_ERROR_REPLY);
    mpiIoctl.pReplyFrame = AllocMpiBuffer(mpiIoctl.replyFrameSize);
    if (cmd->errorResponseAllocationLength != 0) {
        mpiIoctl.senseDataSize = cmd->errorResponseAllocationLength;
        mpiIoctl.pSenseData = AllocMpiBuffer(mpiIoctl.senseDataSize);
    }

    std::uint32_t rval = SendMpiIoctl(&mpiIoctl);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: NVME Encapsulated passthru failed", f);
        FreeMpiIoctlBuffers(&mpiIoctl);
        return rval;
    }
    std::memcpy(cmd->errorReply, mpiIoctl.pReplyFrame, sizeof cmd->errorReply);
    if (mpiIoctl.pSenseData != nullptr)
        std::memcpy(cmd->errorResponse, mpiIoctl.pSenseData, cmd->errorResponseAllocationLength);
    MPI26_NVME_ENCAPSULATED_ERROR_REPLY reply{};
    std::memcpy(&reply, mpiIoctl.pReplyFrame, sizeof reply);
    const std::uint16_t ioc = static_cast<std::uint16_t>(reply.IOCStatus & 0x7FFF);
    if (ioc != 0) {
        HXDebugLog(HX_DBG_ERROR, "%s: NVME Encapsulated Passthru failed!! maskedIOCStatus %x", f, ioc);
        rval = HxMpiStatusResult(ioc);
    } else if (cmd->direction == HX_PT_DIR_READ && cmd->dataLength != 0) {
        std::memcpy(data, mpiIoctl.pDataRead, cmd->dataLength);
    }
    FreeMpiIoctlBuffers(&mpiIoctl);
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: exit, rval = 0x%x", f, rval);
    return rval;
}
#endif

void RegisterPassthruHandlers(HXDispatchTable& table)
{
    table.install(HX_PASSTHRU_CMD_TYPE, HX_SCSI_PASSTHRU, scsiPassthru);
    table.install(HX_PASSTHRU_CMD_TYPE, HX_SMP_PASSTHRU, smpPassthru);
    table.install(HX_PASSTHRU_CMD_TYPE, HX_STP_PASSTHRU, stpPassthru);
#if defined(QUOVARN_HX_IT)
    table.install(HX_PASSTHRU_CMD_TYPE, HX_SMP_PASSTHRU_EXT, smpPassthruExt);
    table.install(HX_PASSTHRU_CMD_TYPE, HX_NVME_ENCAP_PASSTHRU, SendNVMEEncapPassthru);
#else
    (void)smpPassthruExt;
#endif
}

} // namespace quovarn::hadrix::HX_FLAVOUR

// Enclosure-processor requests and the drive locate requests.

#include "hadrix/devices/HxSep.h"

#include <cstring>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxDispatch.h"
#include "hadrix/core/HxMpiIoctl.h"
#include "hadrix/core/HxRequestCodes.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/devices/HxCache.h"
#include "hadrix/os/HxOs.h"
#include "hadrix/raid/HxPdOps.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr std::uint32_t kSepTimeoutSeconds = 30;

// The enclosure handle that addresses the drive's slot.
std::uint16_t enclosureHandleOf(const HX_PD_CACHE_ENTRY& e)
{
    if (e.enclType == HX_ENCL_TYPE_SGPIO)
        return e.sgpioEnclHandle;
#if defined(QUOVARN_HX_IT)
    // A zoned enclosure shows the drive through its second view unless the
    // entry is the enclosure processor itself.
    return e.enclDeviceId == e.deviceId ? e.enclIndex : e.zonedEnclIndex;
#else
    return e.enclIndex;
#endif
}

} // namespace

std::uint32_t FireSEPRequest(std::uint32_t ctrlId, MPI2_SEP_REQUEST* request)
{
    const char* f = "FireSEPRequest";
    if (request == nullptr)
        return HX_ERR_NULL_POINTER;
    request->ChainOffset = 0;
    request->Function = MPI2_FUNCTION_SCSI_ENCLOSURE_PROCESSOR;
    request->VP_ID = 0;
    request->VF_ID = 0;
    HX_MPI_IOCTL mpiIoctl{};
    mpiIoctl.ctrlId = ctrlId;
    mpiIoctl.timeout = kSepTimeoutSeconds;
    mpiIoctl.messageFrameSize = sizeof(MPI2_SEP_REQUEST);
    mpiIoctl.replyFrameSize = sizeof(MPI2_SEP_REPLY);
    mpiIoctl.replyBytesRead = sizeof(MPI2_SEP_REPLY);
    mpiIoctl.senseDataSize = HX_SEP_SENSE_BYTES;
    mpiIoctl.pMessageFrame = AllocMpiBuffer(mpiIoctl.messageFrameSize);
    mpiIoctl.pReplyFrame = AllocMpiBuffer(mpiIoctl.replyFrameSize);
    mpiIoctl.pSenseData = AllocMpiBuffer(mpiIoctl.senseDataSize);
    if (mpiIoctl.pMessageFrame == nullptr || mpiIoctl.pReplyFrame == nullptr || mpiIoctl.pSenseData == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s:  Memory alloc failed", f);
        FreeMpiIoctlBuffers(&mpiIoctl);
        return HX_ERR_MEMORY_ALLOC;
    }
    std::memcpy(mpiIoctl.pMessageFrame, request, sizeof *request);
    std::uint32_t rval = SendMpiIoctl(&mpiIoctl);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s:  SendMpiIoctl returned rval = 0x%x", f, rval);
    } else {
        MPI2_SEP_REPLY reply;
        std::memcpy(&reply, mpiIoctl.pReplyFrame, sizeof reply);
        const std::uint16_t status = static_cast<std::uint16_t>(reply.IOCStatus & 0x7FFF);
        if (status != 0) {
            HXDebugLog(HX_DBG_ERROR, "%s:  SendMpiIoctl returned maskedIOCStatus = 0x%x", f, status);
            rval = HxMpiStatusResult(status);
        } else {
            request->SlotStatus = reply.SlotStatus;
        }
    }
    FreeMpiIoctlBuffers(&mpiIoctl);
    return rval;
}

std::uint32_t LocatePD(std::uint32_t ctrlId, std::uint16_t deviceId, std::uint8_t stopLocate)
{
    const char* f = "LocatePD";
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr) {
        if (kIsIT)
            HXDebugLog(HX_DBG_ERROR, "%s: invalid ctrl id = 0x%x", f, ctrlId);
        else
            HXDebugLog(HX_DBG_ERROR, "LocatePD: invalid ctrl id = 0x%x\n", ctrlId);
        return HX_ERR_DEVICE_NOT_FOUND;
    }
    const HXPdEntry found = GetPdInfoByDeviceId(ctrl, deviceId);
    if (!found)
        return HX_ERR_DEVICE_NOT_FOUND;
    const HX_PD_CACHE_ENTRY& e = *found;
    if (e.enclDeviceId == HX_NO_HANDLE && e.enclType != HX_ENCL_TYPE_SGPIO) {
        if (kIsIT)
            HXDebugLog(HX_DBG_ERROR, "%s: Device Not Within Enclosure", f);
        else
            HXDebugLog(HX_DBG_ERROR, "LocatePD: Device Not Within Enclosure\n");
        return HX_ERR_NOT_IN_ENCLOSURE;
    }
    if (e.enclDeviceId != HX_NO_HANDLE && e.enclType == HX_ENCL_TYPE_UNKNOWN) {
        if (kIsIT)
            HXDebugLog(HX_DBG_ERROR,
                       "%s: Device within Enclosure, but Enclosure management type is UNKNOWN, can not locate", f);
        else
            HXDebugLog(HX_DBG_ERROR,
                       "LocatePD: Device within Enclosure, but Enclosure management type is UNKNOWN, can not locate\n");
        return HX_ERR_NOT_IN_ENCLOSURE;
    }

    MPI2_SEP_REQUEST request{};
    request.Action = MPI2_SEP_REQ_ACTION_READ_STATUS;
    request.Flags = MPI2_SEP_REQ_FLAGS_ENCLOSURE_SLOT_ADDRESS;
    request.Slot = e.slotNumber;
    request.EnclosureHandle = enclosureHandleOf(e);
    std::uint32_t rval = FireSEPRequest(ctrlId, &request);
    std::uint32_t current = request.SlotStatus;
    // A status whose answer came short is not known: no status is written
    // in its place.
    if (rval == HX_ERR_SHORT_ANSWER)
        return rval;
    if (rval != HX_SUCCESS) {
        // A failed read is not fatal: the write goes out on status 0 (IT),
        // or on the status IR3 derives from the drive's RAID data, which is
        // 0 as well when that cannot be read.
#if defined(QUOVARN_HX_IT)
        HXDebugLog(HX_DBG_ERROR, "%s: Read FireSEPRequest Failed rval = 0x%x", f, rval);
        current = 0;
#else
        HXDebugLog(HX_DBG_ERROR, "LocatePD: Read FireSEPRequest Failed rval = 0x%x\n", rval);
        HXDebugLog(HX_DBG_DETAIL, "LocatePD: Calling GetSlotStatus for deviceId = %d", deviceId);
        current = 0;
        GetSlotStatus(ctrlId, e.physDiskNum, &current);
#endif
    } else if (kIsIT) {
        HXDebugLog(HX_DBG_DETAIL, "%s: Read FireSEPRequest Success slotStatus = 0x%x", f, current);
    } else {
        HXDebugLog(HX_DBG_DETAIL, "LocatePD: Read FireSEPRequest Success slotStatus = 0x%x\n", current);
    }

    request.Action = MPI2_SEP_REQ_ACTION_WRITE_STATUS;
    request.SlotStatus = stopLocate != 0 ? current & ~MPI2_SEP_SLOT_STATUS_IDENTIFY_REQUEST
                                         : current | MPI2_SEP_SLOT_STATUS_IDENTIFY_REQUEST;
    if (kIsIT)
        HXDebugLog(HX_DBG_DETAIL, "%s:  stopLocate = 0x%x, sepReq.SlotStatus = 0x%x", f, stopLocate,
                   request.SlotStatus);
    else
        HXDebugLog(HX_DBG_DETAIL, "LocatePD: stopLocate = %d, sepReq.SlotStatus = 0x%x\n", stopLocate,
                   request.SlotStatus);
    rval = FireSEPRequest(ctrlId, &request);
    if (kIsIT) {
        if (rval != HX_SUCCESS)
            HXDebugLog(HX_DBG_ERROR, "%s:  FireSEPRequest Failed rval = 0x%x", f, rval);
        else
            HXDebugLog(HX_DBG_DETAIL, "%s:  FireSEPRequest Success", f);
    } else {
        if (rval != HX_SUCCESS)
            HXDebugLog(HX_DBG_ERROR, "LocatePD: FireSEPRequest Failed rval = 0x%x\n", rval);
        else
            HXDebugLog(HX_DBG_DETAIL, "LocatePD: FireSEPRequest Success\n");
    }
    return rval;
}

std::uint32_t StartLocatePD(HX_LIB_REQUEST* lplcp) { return LocatePD(lplcp->ctrlId, lplcp->deviceId, 0); }
std::uint32_t StopLocatePD(HX_LIB_REQUEST* lplcp) { return LocatePD(lplcp->ctrlId, lplcp->deviceId, 1); }

void RegisterSepHandlers(HXDispatchTable& table)
{
    table.install(HX_PD_CMD_TYPE, HX_PD_LOCATE_START, StartLocatePD);
    table.install(HX_PD_CMD_TYPE, HX_PD_LOCATE_STOP, StopLocatePD);
}

} // namespace quovarn::hadrix::HX_FLAVOUR

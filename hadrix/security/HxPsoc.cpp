// The board microcontroller behind the controller's ISTWI bus: the byte
// channel of request 1/49, the part number of request 1/50 and the
// identity reads of the controller information, each one TOOLBOX request
// of the ISTWI tool.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxMpiIoctl.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/firmware/HxFwFlash.h"
#include "hadrix/os/HxOs.h"
#include "hadrix/security/HxSecurity.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr std::uint32_t kIdentityBytes = 8;
constexpr std::uint32_t kReadSettleMs = 50;
constexpr int kFirstPsocFirmware = 24;
constexpr std::uint16_t kMsgVersion26 = 0x0206;
constexpr std::uint16_t kIocStatusMask = 0x7FFF;
constexpr std::size_t kPartTextBytes = 32;
constexpr std::size_t kPartAreaBytes = 64;

enum : std::uint32_t { kOpReserve = 0, kOpRelease = 1, kOpRead = 2, kOpWrite = 3, kOpUnsupported = 4 };

bool readsByVersion(std::uint32_t deviceId) { return deviceId == 0xAC || deviceId == 0xAF || deviceId == 0xD1; }

// The first number of the firmware package version; false when it cannot
// be read.
bool firmwareMajor(std::uint32_t ctrlId, int& major)
{
    char text[32] = {};
    if (GetFirmwareVersion(ctrlId, text) != HX_SUCCESS)
        return false;
    int parts[4];
    if (std::sscanf(text, "%d.%d.%d.%d", &parts[0], &parts[1], &parts[2], &parts[3]) != 4)
        return false;
    major = parts[0];
    return true;
}

} // namespace

std::uint32_t psocIstwiExchange(std::uint32_t ctrlId, std::uint8_t action, std::uint32_t targetWord,
                                std::uint8_t* data, std::uint32_t dataSize)
{
    const char* f = "psocIstwiExchange";
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry", f);
    if (GetCtrl(ctrlId) == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: pCtrl is NULL, ctrlId 0x%x", f, ctrlId);
        return HX_ERR_INVALID_CTRL;
    }
    const bool transfer = action == MPI2_TOOL_ISTWI_ACTION_READ_DATA || action == MPI2_TOOL_ISTWI_ACTION_WRITE_DATA;
    MPI2_TOOLBOX_ISTWI_REQUEST frame{};
    frame.Tool = MPI2_TOOLBOX_ISTWI_READ_WRITE_TOOL;
    frame.Function = MPI2_FUNCTION_TOOLBOX;
    frame.MsgFlags = 1;
    frame.Action = action;
    frame.TargetWord = targetWord;
    HX_MPI_IOCTL m{};
    m.ctrlId = ctrlId;
    if (action == MPI2_TOOL_ISTWI_ACTION_WRITE_DATA) {
        frame.TxDataLength = static_cast<std::uint16_t>(dataSize);
        m.dataWriteSize = dataSize;
        m.pDataWrite = AllocMpiBuffer(dataSize);
        std::memcpy(m.pDataWrite, data, dataSize);
        m.direction = HX_MPI_DIRECTION_WRITE;
    } else if (action == MPI2_TOOL_ISTWI_ACTION_READ_DATA) {
        frame.RxDataLength = static_cast<std::uint16_t>(dataSize);
        m.dataReadSize = dataSize;
        m.pDataRead = AllocMpiBuffer(dataSize);
    }
    m.messageFrameSize = transfer ? HX_ISTWI_DATA_FRAME_BYTES : HX_ISTWI_BUS_FRAME_BYTES;
    m.pMessageFrame = AllocMpiBuffer(HX_ISTWI_BUS_FRAME_BYTES);
    std::memcpy(m.pMessageFrame, &frame, m.messageFrameSize);
    m.replyFrameSize = HX_ISTWI_REPLY_BYTES;
    m.pReplyFrame = AllocMpiBuffer(m.replyFrameSize);
    std::uint32_t rval = SendMpiIoctl(&m);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: failed while programming PSOC", f);
    } else {
        std::uint16_t status = 0;
        std::memcpy(&status, m.pReplyFrame + 14, sizeof status);
        status &= kIocStatusMask;
        if (status != 0) {
            HXDebugLog(HX_DBG_ERROR, "%s: reqStatus == 1 : PSOC Programming failed, maskedIOCStatus=0x%x", f,
                       status);
            rval = HX_MPI_STATUS_BASE + status;
        } else if (action == MPI2_TOOL_ISTWI_ACTION_READ_DATA) {
            std::memcpy(data, m.pDataRead, dataSize);
        }
    }
    FreeMpiIoctlBuffers(&m);
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit rval=0x%x ", f, rval);
    return rval;
}

std::uint32_t psocReserveChannel(std::uint32_t ctrlId)
{
    return psocIstwiExchange(ctrlId, MPI2_TOOL_ISTWI_ACTION_RESERVE_BUS, HX_PSOC_CHANNEL_WORD, nullptr, 0);
}

std::uint32_t psocReleaseChannel(std::uint32_t ctrlId)
{
    return psocIstwiExchange(ctrlId, MPI2_TOOL_ISTWI_ACTION_RELEASE_BUS, HX_PSOC_CHANNEL_WORD, nullptr, 0);
}

std::uint32_t psocIstwiRead(std::uint32_t ctrlId, std::uint8_t* data, std::uint32_t dataSize)
{
    HXOsSleepMs(kReadSettleMs);
    return psocIstwiExchange(ctrlId, MPI2_TOOL_ISTWI_ACTION_READ_DATA, HX_PSOC_CHANNEL_WORD, data, dataSize);
}

std::uint32_t psocIstwiWrite(std::uint32_t ctrlId, std::uint8_t* data, std::uint32_t dataSize)
{
    return psocIstwiExchange(ctrlId, MPI2_TOOL_ISTWI_ACTION_WRITE_DATA, HX_PSOC_CHANNEL_WORD, data, dataSize);
}

std::uint32_t psocReadVersion(std::uint32_t ctrlId, std::uint8_t* version)
{
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry", "psocReadVersion");
    if (version == nullptr)
        return HX_ERR_NULL_POINTER;
    return psocIstwiExchange(ctrlId, MPI2_TOOL_ISTWI_ACTION_READ_DATA, HX_PSOC_VERSION_WORD, version, kIdentityBytes);
}

std::uint32_t psocGetPartNo(std::uint32_t ctrlId, std::uint8_t* partNo)
{
    const char* f = "psocGetPartNo";
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry", f);
    if (partNo == nullptr)
        return HX_ERR_NULL_POINTER;
    std::uint32_t rval = psocReserveChannel(ctrlId);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: psocReserveChannel failed, rval = 0x%x", f, rval);
        return rval;
    }
    HXOsSleepMs(kReadSettleMs);
    std::uint8_t bytes[kIdentityBytes] = {};
    rval = psocIstwiExchange(ctrlId, MPI2_TOOL_ISTWI_ACTION_READ_DATA, HX_PSOC_PART_NUMBER_WORD, bytes,
                             kIdentityBytes);
    HXDebugLog(HX_DBG_DETAIL, "%s: SendMpiIoctl rval =0x%x", f, rval);
    // The channel is never left reserved by the library.
    const std::uint32_t released = psocReleaseChannel(ctrlId);
    if (rval != HX_SUCCESS)
        return rval;
    if (released != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: psocReleaseChannel failed, rval = 0x%x", f, released);
        return released;
    }
    std::memcpy(partNo, bytes, kIdentityBytes);
    HXDebugDump(HX_DBG_MORE_DETAIL, "psocGetPartNo - psocver", partNo, kIdentityBytes);
    return HX_SUCCESS;
}

std::uint32_t PsocOperation(HX_LIB_REQUEST* lplcp)
{
    const char* f = "PsocOperation";
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry", f);
    if (GetCtrl(lplcp->ctrlId) == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: pCtrl is NULL, ctrlId 0x%x", f, lplcp->ctrlId);
        return HX_ERR_INVALID_CTRL;
    }
    int major = 0;
    const bool known = firmwareMajor(lplcp->ctrlId, major);
    HXDebugLog(HX_DBG_DETAIL, "%s: fwVersionMajor 0x%x ", f, static_cast<unsigned>(major));
    if (!known || major < kFirstPsocFirmware) {
        HXDebugLog(HX_DBG_ERROR, "%s: PSOC Command not supported.", f);
        return HX_ERR_PSOC_NOT_SUPPORTED;
    }
    std::uint32_t operation = 0;
    std::memcpy(&operation, lplcp->cmdParam_1b + 8, sizeof operation); // request offset 24
    std::uint32_t rval;
    switch (operation) {
    case kOpReserve: rval = psocReserveChannel(lplcp->ctrlId); break;
    case kOpRelease: rval = psocReleaseChannel(lplcp->ctrlId); break;
    case kOpRead:
    case kOpWrite:
        if (lplcp->pData == nullptr || lplcp->dataSize == 0) {
            HXDebugLog(HX_DBG_ERROR, "%s: Either plcp or pData/dataSize was NULL", f);
            rval = HX_ERR_NULL_POINTER;
        } else {
            rval = operation == kOpRead ? psocIstwiRead(lplcp->ctrlId, lplcp->pData, lplcp->dataSize)
                                        : psocIstwiWrite(lplcp->ctrlId, lplcp->pData, lplcp->dataSize);
        }
        break;
    case kOpUnsupported:
        HXDebugLog(HX_DBG_ERROR, "%s: Unsupported PSOC operation 0x%x", f, operation);
        rval = HX_ERR_INVALID_OPERATION;
        break;
    default:
        HXDebugLog(HX_DBG_ERROR, "%s: Invalid PSOC operation 0x%x", f, operation);
        rval = HX_ERR_INVALID_OPERATION;
        break;
    }
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit rval=0x%x ", f, rval);
    return rval;
}

std::uint32_t PsocGetPartNumber(HX_LIB_REQUEST* lplcp)
{
    const char* f = "PsocGetPartNumber";
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry ", f);
    const CHXCtrl* ctrl = GetCtrl(lplcp->ctrlId);
    if (ctrl == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: pCtrl is NULL, ctrlId %d", f, static_cast<int>(lplcp->ctrlId));
        return HX_ERR_INVALID_CTRL;
    }
    if (lplcp->pData == nullptr && lplcp->dataSize != 0)
        return HX_ERR_NULL_POINTER;
    std::uint8_t bytes[kIdentityBytes] = {};
    std::uint32_t rval;
    if (readsByVersion(ctrl->pciDeviceId)) {
        rval = psocReadVersion(lplcp->ctrlId, bytes);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "%s: psocReadVersion failed 0x%x", f, rval);
            return rval;
        }
    } else {
        if (ctrl->m_iocFactsReply.MsgVersion != kMsgVersion26) {
            HXDebugLog(HX_DBG_ERROR, "%s: PSOC not supported", f);
            return HX_ERR_PSOC_NOT_SUPPORTED;
        }
        int major = 0;
        if (!firmwareMajor(lplcp->ctrlId, major)) {
            HXDebugLog(HX_DBG_ERROR, "%s: PSOC Command can not be supported.", f);
            return HX_ERR_PSOC_NOT_SUPPORTED;
        }
        if (major < kFirstPsocFirmware) {
            HXDebugLog(HX_DBG_ERROR, "%s: PSOC Command not supported because of FW issue.", f);
            return HX_ERR_PSOC_NOT_SUPPORTED;
        }
        rval = psocGetPartNo(lplcp->ctrlId, bytes);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "%s: psocGetPartNo failed 0x%x", f, rval);
            return rval;
        }
    }
    char area[kPartAreaBytes] = {};
    std::snprintf(area, kPartTextBytes, "%d%d%d%d%d%d%d%d", bytes[0], bytes[1], bytes[2], bytes[3], bytes[4],
                  bytes[5], bytes[6], bytes[7]);
    if (std::strtoull(area, nullptr, 10) != 0 && lplcp->pData != nullptr) {
        std::memcpy(lplcp->pData, area, lplcp->dataSize < kPartAreaBytes ? lplcp->dataSize : kPartAreaBytes);
        HXDebugLog(HX_DBG_DETAIL, "%s: psocVerString %s", f, area);
    }
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit rval=%d ", f, 0);
    return HX_SUCCESS;
}

} // namespace quovarn::hadrix::HX_FLAVOUR

#include "hadrix/core/HxConfigPage.h"

#include <cerrno>
#include <cstring>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxMpiIoctl.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/os/HxOs.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

bool isExtended(const MPI2_CONFIG_REQUEST& r)
{
    return (r.Header.PageType & MPI2_CONFIG_PAGETYPE_MASK) == MPI2_CONFIG_PAGETYPE_EXTENDED;
}

// The controller's cache entry of the page, or null for a page outside the
// cache's bounds (or an unknown controller). Lengths are kept per
// controller: pages such as manufacturing page 5 differ with the PHY count.
std::uint16_t* cacheEntry(const HX_CONFIG_PAGE& icp)
{
    CHXCtrl* ctrl = GetCtrl(icp.ctrlId);
    const MPI2_CONFIG_REQUEST& r = icp.request;
    const std::uint8_t type = r.Header.PageType & MPI2_CONFIG_PAGETYPE_MASK;
    if (ctrl == nullptr || type >= HX_CONFIG_CACHE_TYPES || r.Header.PageNumber >= HX_CONFIG_CACHE_NUMBERS)
        return nullptr;
    const std::uint8_t row = isExtended(r) ? r.ExtPageType : type;
    if (row >= HX_CONFIG_CACHE_TYPES)
        return nullptr;
    return &ctrl->configPageLength[row][r.Header.PageNumber];
}

// Pages whose length is asked before every read: the log page changes its
// length with the entries it holds (and IR3's SAS IO unit page 1).
bool alwaysRelearned(const MPI2_CONFIG_REQUEST& r)
{
    if (!isExtended(r) || r.Header.PageNumber > 1)
        return false;
    if (r.ExtPageType == MPI2_CONFIG_EXTPAGETYPE_LOG && r.Header.PageNumber == 0)
        return true;
    return !kIsIT && r.ExtPageType == MPI2_CONFIG_EXTPAGETYPE_SAS_IO_UNIT && r.Header.PageNumber == 1;
}

void setRequestLength(MPI2_CONFIG_REQUEST& r, std::uint32_t bytes)
{
    if (isExtended(r))
        r.ExtPageLength = static_cast<std::uint16_t>(bytes / 4);
    else
        r.Header.PageLength = static_cast<std::uint8_t>(bytes / 4);
}

bool acceptedReadAction(std::uint8_t action)
{
    switch (action) {
    case MPI2_CONFIG_ACTION_PAGE_HEADER:
    case MPI2_CONFIG_ACTION_PAGE_READ_CURRENT:
    case MPI2_CONFIG_ACTION_PAGE_READ_DEFAULT:
    case MPI2_CONFIG_ACTION_PAGE_READ_NVRAM: return true;
    case MPI2_CONFIG_ACTION_PAGE_DEFAULT: return kIsIT;
    default: return false;
    }
}

// A CONFIG request block: the frame from the image with the action, and
// the reply buffer. The caller adds the data buffers.
HX_MPI_IOCTL makeBlock(const HX_CONFIG_PAGE& icp, std::uint8_t action)
{
    HX_MPI_IOCTL m{};
    m.ctrlId = icp.ctrlId;
    m.messageFrameSize = sizeof(MPI2_CONFIG_REQUEST);
    m.replyFrameSize = HX_CONFIG_REPLY_BYTES;
    m.replyBytesRead = sizeof(MPI2_CONFIG_REPLY);
    m.pMessageFrame = AllocMpiBuffer(m.messageFrameSize);
    m.pReplyFrame = AllocMpiBuffer(m.replyFrameSize);
    MPI2_CONFIG_REQUEST frame = icp.request;
    frame.Action = action;
    frame.Function = MPI2_FUNCTION_CONFIG;
    frame.VP_ID = 0;
    frame.VF_ID = 0;
    std::memcpy(m.pMessageFrame, &frame, sizeof frame);
    return m;
}

MPI2_CONFIG_REPLY replyOf(const HX_MPI_IOCTL& m)
{
    MPI2_CONFIG_REPLY reply;
    std::memcpy(&reply, m.pReplyFrame, sizeof reply);
    return reply;
}

std::uint32_t replyLength(const MPI2_CONFIG_REPLY& reply)
{
    if ((reply.Header.PageType & MPI2_CONFIG_PAGETYPE_MASK) == MPI2_CONFIG_PAGETYPE_EXTENDED)
        return static_cast<std::uint32_t>(reply.ExtPageLength) * 4;
    return static_cast<std::uint32_t>(reply.Header.PageLength) * 4;
}

// The MPI result of a reply: 0, 0xF0001 for a controller not ready (IT),
// else 0x4000 + the masked status.
std::uint32_t readStatus(const MPI2_CONFIG_REPLY& reply)
{
    const std::uint16_t status = reply.IOCStatus & MPI2_IOCSTATUS_MASK;
    if (status == 0)
        return HX_SUCCESS;
    if (kIsIT && status == MPI2_IOCSTATUS_CONFIG_INVALID_ACTION &&
        (reply.IOCLogInfo & HX_IOC_LOGINFO_MASK) == HX_IOC_NOT_READY)
        return HX_IOC_NOT_READY;
    return HX_MPI_STATUS_BASE + status;
}

// One read of dataLen bytes with the action into data (zero-filled first):
// the send's result or the reply's; the reply is handed back. A page can be
// a quarter of a megabyte, so the data comes straight into the vector the
// caller keeps rather than through a copy.
std::uint32_t readOnce(HX_CONFIG_PAGE* icp, std::uint8_t action, std::vector<std::uint8_t>& data,
                       MPI2_CONFIG_REPLY* reply)
{
    const char* f = "GetConfigPage";
    HX_MPI_IOCTL m = makeBlock(*icp, action);
    data.assign(icp->dataLen != 0 ? icp->dataLen : 1, 0);
    m.dataReadSize = icp->dataLen;
    m.pDataRead = data.data();
    std::uint32_t rval = SendMpiIoctl(&m);
    m.pDataRead = nullptr; // data's own, not one of the block's buffers
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: SendMpiIoctl failed with rval = 0x%x and errno = 0x%x", f, rval, errno);
    } else {
        *reply = replyOf(m);
        rval = readStatus(*reply);
    }
    FreeMpiIoctlBuffers(&m);
    return rval;
}

} // namespace

std::uint32_t ConfigRequestLength(const MPI2_CONFIG_REQUEST& request)
{
    if (isExtended(request))
        return static_cast<std::uint32_t>(request.ExtPageLength) * 4;
    return static_cast<std::uint32_t>(request.Header.PageLength) * 4;
}

HX_CONFIG_PAGE MakeConfigPageRequest(std::uint32_t ctrlId, std::uint8_t pageType, std::uint8_t extPageType,
                                     std::uint8_t pageNumber, std::uint32_t pageAddress, std::uint32_t expectedBytes)
{
    HX_CONFIG_PAGE icp;
    icp.ctrlId = ctrlId;
    icp.request.Header.PageType = pageType;
    icp.request.Header.PageNumber = pageNumber;
    icp.request.ExtPageType = extPageType;
    icp.request.PageAddress = pageAddress;
    icp.dataLen = expectedBytes;
    icp.pData.assign(expectedBytes, 0);
    return icp;
}

std::uint32_t GetConfigPageSize(HX_CONFIG_PAGE* icp)
{
    const char* f = "GetConfigPageSize";
    if (icp == nullptr)
        return HX_ERR_NULL_POINTER;
    HX_MPI_IOCTL m = makeBlock(*icp, MPI2_CONFIG_ACTION_PAGE_HEADER);
    std::uint32_t rval = SendMpiIoctl(&m);
    if (rval == HX_SUCCESS) {
        const MPI2_CONFIG_REPLY reply = replyOf(m);
        const std::uint16_t status = reply.IOCStatus & MPI2_IOCSTATUS_MASK;
        if (status != 0) {
            HXDebugLog(HX_DBG_ERROR, "%s: Error: maskedIOCStatus = 0x%x", f, status);
            rval = HX_MPI_STATUS_BASE + status;
        } else {
            icp->request.Header = reply.Header;
            icp->dataLen = replyLength(reply);
            if ((reply.Header.PageType & MPI2_CONFIG_PAGETYPE_MASK) == MPI2_CONFIG_PAGETYPE_EXTENDED) {
                icp->request.ExtPageLength = reply.ExtPageLength;
                HXDebugLog(HX_DBG_DETAIL, "%s: dataLen = 0x%x or 0x%x, extpagelen = 0x%x or 0x%x", f, icp->dataLen,
                           icp->dataLen, reply.ExtPageLength, reply.ExtPageLength);
            } else {
                HXDebugLog(HX_DBG_DETAIL, "%s: dataLen = 0x%x or 0x%x pagelen = 0x%x or 0x%x", f, icp->dataLen,
                           icp->dataLen, reply.Header.PageLength, reply.Header.PageLength);
            }
        }
    }
    FreeMpiIoctlBuffers(&m);
    return rval;
}

std::uint32_t GetConfigPage(HX_CONFIG_PAGE* icp, std::uint8_t action)
{
    const char* f = "GetConfigPage";
    if (icp == nullptr)
        return HX_ERR_NULL_POINTER;
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry", f);
    HXDebugLog(HX_DBG_DETAIL, "%s: dataLen = 0x%x", f, icp->dataLen);
    if (!acceptedReadAction(action)) {
        HXDebugLog(HX_DBG_ERROR, "%s: Invalid Action requested (0x%x) ", f, action);
        return HX_ERR_INVALID_PARAMETER;
    }
    const std::uint32_t callerLen = icp->dataLen;
    std::uint16_t* cached = cacheEntry(*icp);
    if (cached != nullptr)
        icp->dataLen = *cached; // a page not learned yet is asked for its length
    if (icp->dataLen == 0 || alwaysRelearned(icp->request)) {
        const std::uint32_t rval = GetConfigPageSize(icp);
        if (rval != HX_SUCCESS)
            return rval;
        if (cached != nullptr)
            *cached = static_cast<std::uint16_t>(icp->dataLen);
    } else {
        setRequestLength(icp->request, icp->dataLen);
    }

    // A reply stating another length than the one sent (a cached length
    // gone stale, or a caller's guess) is read once more with the page's own.
    std::vector<std::uint8_t> data;
    MPI2_CONFIG_REPLY reply{};
    std::uint32_t rval = HX_SUCCESS;
    for (int attempt = 0; attempt < 2; ++attempt) {
        rval = readOnce(icp, action, data, &reply);
        if (rval != HX_SUCCESS)
            break;
        const std::uint32_t real = replyLength(reply);
        if (real == 0 || real == icp->dataLen)
            break;
        icp->dataLen = real;
        setRequestLength(icp->request, real);
        if (cached != nullptr)
            *cached = static_cast<std::uint16_t>(real);
        rval = HX_ERR_INVALID_CONFIG_PAGE; // if the second read disagrees too
    }
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR,
                   "%s: Failed to get configuration page: pageType 0x%x, pageNumber 0x%x, dataLen 0x%x, rval 0x%x", f,
                   icp->request.Header.PageType, icp->request.Header.PageNumber, icp->dataLen, rval);
        return rval;
    }
    if (icp->dataLen > callerLen || icp->pData.size() < icp->dataLen) {
        // The read's buffer becomes the page's (its first dataLen bytes).
        data.resize(icp->dataLen);
        icp->pData = std::move(data);
    } else if (icp->dataLen != 0) {
        // A page the IOC calls empty moves nothing (and its buffer is none).
        std::memcpy(icp->pData.data(), data.data(), icp->dataLen);
    }
    HXDebugLog(HX_DBG_DETAIL,
               "%s: Successfully obtained configuration page: pageType 0x%x, pageNumber 0x%x, dataLen 0x%x, rval 0x%x",
               f, icp->request.Header.PageType, icp->request.Header.PageNumber, icp->dataLen, rval);
    return HX_SUCCESS;
}

std::uint32_t WriteConfigPage(HX_CONFIG_PAGE* icp, std::uint8_t action)
{
    const char* f = "WriteConfigPage";
    if (icp == nullptr)
        return HX_ERR_NULL_POINTER;
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Enter", f);
    std::uint32_t rval = HX_SUCCESS;
    if (!kIsIT)
        rval = GetConfigPageSize(icp);
    if (rval == HX_SUCCESS && icp->pData.size() < icp->dataLen)
        icp->pData.resize(icp->dataLen);
    if (rval == HX_SUCCESS) {
        HX_MPI_IOCTL m = makeBlock(*icp, action);
        m.direction = HX_MPI_DIRECTION_WRITE;
        m.dataWriteSize = icp->dataLen;
        m.pDataWrite = AllocMpiBuffer(icp->dataLen);
        std::memcpy(m.pDataWrite, icp->pData.data(), icp->dataLen);
        rval = SendMpiIoctl(&m);
        if (rval == HX_SUCCESS) {
            const std::uint16_t status = replyOf(m).IOCStatus & MPI2_IOCSTATUS_MASK;
            if (status != 0)
                rval = HX_MPI_STATUS_BASE + status;
        }
        FreeMpiIoctlBuffers(&m);
    }
    if (rval != HX_SUCCESS)
        HXDebugLog(HX_DBG_ERROR,
                   "%s: Failed to write configuration page: pageType 0x%x, pageNumber 0x%x, dataLen 0x%x, rval 0x%x",
                   f, icp->request.Header.PageType, icp->request.Header.PageNumber, icp->dataLen, rval);
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit: rval 0x%x", f, rval);
    return rval;
}

} // namespace quovarn::hadrix::HX_FLAVOUR

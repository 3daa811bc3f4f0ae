#include "hadrix/firmware/HxFwFlash.h"

#include <cstring>

#include "hadrix/core/HxConfigPage.h"
#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxMpiIoctl.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/os/HxOs.h"

namespace quovarn::hadrix {

std::uint32_t EraseOptionFlags(std::uint8_t option)
{
    constexpr std::uint32_t kFlags[] = {0x00000001, 0x08000000, 0x20000000, 0x40000000, 0x80000000,
                                        0x00000004, 0xC0000004, 0x02000000, 0x00000010, 0x00000008};
    return option >= 1 && option <= 10 ? kFlags[option - 1] : 0;
}

} // namespace quovarn::hadrix

namespace quovarn::hadrix::HX_FLAVOUR {

std::uint32_t UseToolBoxToClean(std::uint32_t ctrlId, std::uint32_t flags)
{
    const char* f = "UseToolBoxToClean";
    HXDebugLog(HX_DBG_DETAIL, "%s: flags = %x", f, flags);
    if (flags != MPI2_TOOLBOX_CLEAN_BOOT_SERVICES && flags != MPI2_TOOLBOX_CLEAN_PERSIST_MANUFACT_PAGES)
        return HX_ERR_CLEAN_FLAGS_REFUSED;
    if (GetCtrl(ctrlId) == nullptr)
        return HX_ERR_INVALID_CTRL;
    MPI2_TOOLBOX_CLEAN_REQUEST request{};
    request.Tool = MPI2_TOOLBOX_CLEAN_TOOL;
    request.Function = MPI2_FUNCTION_TOOLBOX;
    request.Flags = flags;
    HX_MPI_IOCTL m{};
    m.ctrlId = ctrlId;
    m.direction = HX_MPI_DIRECTION_WRITE;
    m.timeout = kIsIT ? 180 : 0;
    m.messageFrameSize = sizeof request;
    m.replyFrameSize = sizeof(MPI2_TOOLBOX_REPLY);
    m.pMessageFrame = AllocMpiBuffer(m.messageFrameSize);
    m.pReplyFrame = AllocMpiBuffer(m.replyFrameSize);
    std::memcpy(m.pMessageFrame, &request, sizeof request);
    std::uint32_t rval = SendMpiIoctl(&m);
    MPI2_TOOLBOX_REPLY reply{};
    if (rval == HX_SUCCESS)
        std::memcpy(&reply, m.pReplyFrame, sizeof reply);
    FreeMpiIoctlBuffers(&m);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: Failed to erase man pages in persistent region", f);
        return rval;
    }
    const std::uint16_t status = static_cast<std::uint16_t>(reply.IOCStatus & MPI2_IOCSTATUS_MASK);
    HXDebugLog(HX_DBG_DETAIL, "%s: IOCStatus = %d", f, status);
    if (status == 0x0007) {
        HXDebugLog(HX_DBG_ERROR, "%s: Existing firmware does not support this operation", f);
        return HxMpiStatusResult(status);
    }
    // A clean the firmware refused is never reported as done: a downgrade
    // must not go on to the download after it.
    return status == 0 ? HX_SUCCESS : HxMpiStatusResult(status);
}

std::uint32_t ClearCtrlFlash(HX_LIB_REQUEST* r)
{
    const char* f = "ClearCtrlFlash";
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry", f);
    if (GetCtrl(r->ctrlId) == nullptr)
        return HX_ERR_INVALID_CTRL;
    const std::uint8_t option = r->cmdParam_1b[0];
    const std::uint32_t flags = kIsIT || option <= 8 ? EraseOptionFlags(option) : 0;
    if (flags == 0) {
        HXDebugLog(HX_DBG_ERROR, "%s: Invalid Erase Option!", f);
        HXDebugLog(HX_DBG_ERROR, "%s: Erase option 0x%x", f, 0);
        HXDebugLog(HX_DBG_ERROR, "%s: Invalid erase flag 0x%x", f, 0);
        return HX_ERR_INVALID_ERASE_OPTION;
    }
    HXDebugLog(HX_DBG_DETAIL, "%s: Erase option 0x%x", f, option);
    const std::uint32_t rval = UseToolBoxToClean(r->ctrlId, flags);
    if (rval != HX_SUCCESS)
        HXDebugLog(HX_DBG_ERROR, "%s: Clear Flash Failed 0x%x", f, rval);
    else
        HXDebugLog(HX_DBG_DETAIL, "%s: Clear Flash Successful", f);
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit retVal 0x%x", f, rval);
    return rval;
}

} // namespace quovarn::hadrix::HX_FLAVOUR

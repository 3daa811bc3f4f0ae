#include "hadrix/core/HxFacts.h"

#include <cstring>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxMpiIoctl.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/os/HxOs.h"

namespace quovarn::hadrix::HX_FLAVOUR {

std::uint32_t GetPortFacts(std::uint32_t ctrlId, MPI2_PORT_FACTS_REPLY* reply)
{
    if (reply == nullptr)
        return HX_ERR_NULL_POINTER;
    HX_MPI_IOCTL mpiIoctl{};
    mpiIoctl.ctrlId = ctrlId;
    mpiIoctl.messageFrameSize = sizeof(MPI2_PORT_FACTS_REQUEST);
    mpiIoctl.replyFrameSize = sizeof(MPI2_PORT_FACTS_REPLY);
    mpiIoctl.pMessageFrame = AllocMpiBuffer(mpiIoctl.messageFrameSize);
    mpiIoctl.pReplyFrame = AllocMpiBuffer(mpiIoctl.replyFrameSize);
    MPI2_PORT_FACTS_REQUEST request{};
    request.Function = MPI2_FUNCTION_PORT_FACTS;
    request.PortNumber = 0;
    std::memcpy(mpiIoctl.pMessageFrame, &request, sizeof request);
    const std::uint32_t rval = SendMpiIoctl(&mpiIoctl);
    if (rval == HX_SUCCESS)
        std::memcpy(reply, mpiIoctl.pReplyFrame, sizeof *reply);
    FreeMpiIoctlBuffers(&mpiIoctl);
    return rval;
}

std::uint32_t isSwitchController(std::uint32_t ctrlId, std::uint8_t* isSwitch)
{
    const char* f = "isSwitchController";
    if (isSwitch == nullptr)
        return HX_ERR_NULL_POINTER;
    *isSwitch = 0;
    MPI2_PORT_FACTS_REPLY reply{};
    const std::uint32_t rval = GetPortFacts(ctrlId, &reply);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: GetPortFacts failed rval 0x%x ctrlId 0x%x", f, rval, ctrlId);
        return rval;
    }
    HXDebugLog(HX_DBG_DETAIL, "%s:PORT_FACTS portType = 0x%x", f, reply.PortType);
    if (reply.PortType == MPI2_PORTFACTS_PORTTYPE_SWITCH) {
        HXDebugLog(HX_DBG_DETAIL, "%s: Switch Id = 0x%x found", f, ctrlId);
        *isSwitch = 1;
    }
    return HX_SUCCESS;
}

} // namespace quovarn::hadrix::HX_FLAVOUR

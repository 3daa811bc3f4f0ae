#include "hadrix/core/HxFacts.h"

#include <cstring>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxMpiIoctl.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/os/HxOs.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr std::uint16_t kIocStatusMask = 0x7FFF;
// The reply's bytes up to and including the port type.
constexpr std::uint32_t kPortTypeEnd = offsetof(MPI2_PORT_FACTS_REPLY, PortType) + 1;

// Whether a reply the driver copied back answers the request: a PORT FACTS
// reply (its length is the driver layer's check) with IOC status 0. A
// reply of another function is no answer at all.
std::uint32_t checkReply(const MPI2_PORT_FACTS_REPLY& reply)
{
    if (reply.Function != MPI2_FUNCTION_PORT_FACTS)
        return HX_ERR_DEVICE_READ;
    const std::uint16_t status = reply.IOCStatus & kIocStatusMask;
    return status != 0 ? HxMpiStatusResult(status) : HX_SUCCESS;
}

template <typename Send> std::uint32_t portFacts(MPI2_PORT_FACTS_REPLY* reply, std::uint32_t ctrlId, Send send)
{
    if (reply == nullptr)
        return HX_ERR_NULL_POINTER;
    HX_MPI_IOCTL mpiIoctl{};
    mpiIoctl.ctrlId = ctrlId;
    mpiIoctl.messageFrameSize = sizeof(MPI2_PORT_FACTS_REQUEST);
    mpiIoctl.replyFrameSize = sizeof(MPI2_PORT_FACTS_REPLY);
    mpiIoctl.replyBytesRead = kPortTypeEnd;
    mpiIoctl.pMessageFrame = AllocMpiBuffer(mpiIoctl.messageFrameSize);
    mpiIoctl.pReplyFrame = AllocMpiBuffer(mpiIoctl.replyFrameSize);
    MPI2_PORT_FACTS_REQUEST request{};
    request.Function = MPI2_FUNCTION_PORT_FACTS;
    request.PortNumber = 0;
    std::memcpy(mpiIoctl.pMessageFrame, &request, sizeof request);
    std::uint32_t rval = send(&mpiIoctl);
    if (rval == HX_SUCCESS) {
        std::memcpy(reply, mpiIoctl.pReplyFrame, sizeof *reply);
        rval = checkReply(*reply);
        if (reply->IOCLogInfo != 0)
            HXDebugLog(HX_DBG_DETAIL, "%s: IOCStatus 0x%x IOCLogInfo 0x%x", "GetPortFacts", reply->IOCStatus,
                       reply->IOCLogInfo);
    }
    FreeMpiIoctlBuffers(&mpiIoctl);
    return rval;
}

std::uint32_t switchFrom(std::uint32_t rval, const MPI2_PORT_FACTS_REPLY& reply, std::uint32_t id,
                         std::uint8_t* isSwitch)
{
    const char* f = "isSwitchController";
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: GetPortFacts failed rval 0x%x ctrlId 0x%x", f, rval, id);
        return rval;
    }
    HXDebugLog(HX_DBG_DETAIL, "%s:PORT_FACTS portType = 0x%x", f, reply.PortType);
    if (reply.PortType == MPI2_PORTFACTS_PORTTYPE_SWITCH) {
        HXDebugLog(HX_DBG_DETAIL, "%s: Switch Id = 0x%x found", f, id);
        *isSwitch = 1;
    }
    return HX_SUCCESS;
}

} // namespace

std::uint32_t GetPortFacts(std::uint32_t ctrlId, MPI2_PORT_FACTS_REPLY* reply)
{
    return portFacts(reply, ctrlId, [](HX_MPI_IOCTL* m) { return SendMpiIoctl(m); });
}

std::uint32_t GetPortFactsOfIoc(std::uint32_t ioc, MPI2_PORT_FACTS_REPLY* reply)
{
    return portFacts(reply, 0, [ioc](HX_MPI_IOCTL* m) { return SendMpiIoctlToIoc(ioc, m); });
}

std::uint32_t isSwitchController(std::uint32_t ctrlId, std::uint8_t* isSwitch)
{
    if (isSwitch == nullptr)
        return HX_ERR_NULL_POINTER;
    *isSwitch = 0;
    MPI2_PORT_FACTS_REPLY reply{};
    return switchFrom(GetPortFacts(ctrlId, &reply), reply, ctrlId, isSwitch);
}

std::uint32_t isSwitchIoc(std::uint32_t ioc, std::uint8_t* isSwitch)
{
    if (isSwitch == nullptr)
        return HX_ERR_NULL_POINTER;
    *isSwitch = 0;
    MPI2_PORT_FACTS_REPLY reply{};
    return switchFrom(GetPortFactsOfIoc(ioc, &reply), reply, ioc, isSwitch);
}

} // namespace quovarn::hadrix::HX_FLAVOUR

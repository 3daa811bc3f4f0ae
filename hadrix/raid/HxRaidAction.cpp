// The RAID ACTION sender and the one-action senders.

#include <cstring>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxMpiIoctl.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/os/HxOs.h"
#include "hadrix/raid/HxRaid.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

// Turns a caller's action description into a RAID ACTION message, sends it through the MPI ioctl
// layer and folds the controller's status into one result code. The volume senders first translate
// the address's target id into a device handle and fill an HX_RAID_ACTION; DeleteHotSpare gives a
// physical disk number instead. They all end in RaidActionRequest, which holds the message, reply
// and data buffers for the length of one call.
constexpr std::uint8_t kFunctionRaidAction = 0x15;
constexpr std::uint32_t kReplyBytes = 256;
constexpr std::size_t kNameCharacters = 16;

// The target id of the address as a volume's device handle.
std::uint32_t volumeHandleOf(const HX_DEVICE_ADDRESS* address, std::uint16_t* handle)
{
    return MapBusTargetToDevHandle(address->ctrlId, address->bus, address->targetId, 1, handle);
}

// Bytes 4 and 5 of the request hold the handle low byte first: 0x0123 is stored as 0x23, 0x01. A
// failed translation is returned before anything is sent.
std::uint32_t sendVolumeAction(const HX_DEVICE_ADDRESS* address, std::uint8_t action, std::uint32_t actionDataWord,
                               std::uint8_t* data, std::uint32_t dataSize)
{
    std::uint16_t handle = 0;
    const std::uint32_t rval = volumeHandleOf(address, &handle);
    if (rval != HX_SUCCESS)
        return rval;
    HX_RAID_ACTION a{};
    a.ctrlId = address->ctrlId;
    a.request[0] = action;
    a.request[4] = static_cast<std::uint8_t>(handle);
    a.request[5] = static_cast<std::uint8_t>(handle >> 8);
    a.actionDataWord = actionDataWord;
    a.pData = data;
    a.dataSize = dataSize;
    // The presence of data picks the direction, so an action without data goes out as a read of 0
    // bytes, for which no data buffer is allocated.
    a.direction = data != nullptr ? 1 : 0;
    return RaidActionRequest(&a);
}

} // namespace

std::uint32_t RaidActionRequest(HX_RAID_ACTION* action)
{
    MPI2_RAID_ACTION_REQUEST request{};
    // The caller's 16 bytes end just before the action data word at offset 16, which is therefore
    // set on its own. Function, VP_ID and VF_ID are overwritten whatever the caller put there.
    std::memcpy(&request, action->request, sizeof action->request);
    request.Function = kFunctionRaidAction;
    request.VP_ID = 0;
    request.VF_ID = 0;
    request.ActionDataWord = action->actionDataWord;

    HX_MPI_IOCTL m{};
    m.ctrlId = action->ctrlId;
    m.messageFrameSize = sizeof request;
    m.replyFrameSize = kReplyBytes;
    m.replyBytesRead = sizeof(MPI2_RAID_ACTION_REPLY);
    m.timeout = 0;
    m.pMessageFrame = AllocMpiBuffer(m.messageFrameSize);
    m.pReplyFrame = AllocMpiBuffer(m.replyFrameSize);
    bool allocated = m.pMessageFrame != nullptr && m.pReplyFrame != nullptr;
    if (allocated && action->dataSize != 0) {
        if (action->direction == 1) {
            m.direction = HX_MPI_DIRECTION_WRITE;
            m.dataWriteSize = action->dataSize;
            m.pDataWrite = AllocMpiBuffer(m.dataWriteSize);
            allocated = m.pDataWrite != nullptr && action->pData != nullptr;
            if (allocated)
                std::memcpy(m.pDataWrite, action->pData, action->dataSize);
        } else {
            m.dataReadSize = action->dataSize;
            m.pDataRead = AllocMpiBuffer(m.dataReadSize);
            allocated = m.pDataRead != nullptr;
        }
    }
    if (!allocated) {
        HXDebugLog(HX_DBG_ERROR, "RaidActionRequest: Memory alloc failed\n");
        FreeMpiIoctlBuffers(&m);
        return HX_ERR_MEMORY_ALLOC;
    }
    std::memcpy(m.pMessageFrame, &request, sizeof request);
    std::uint32_t rval = SendMpiIoctl(&m);
    if (rval == HX_SUCCESS) {
        // Copied before the status is judged, so the caller can also read the reply to an action
        // the controller refused.
        std::memcpy(action->reply, m.pReplyFrame, sizeof action->reply);
        MPI2_RAID_ACTION_REPLY reply{};
        std::memcpy(&reply, m.pReplyFrame, sizeof reply);
        // Bit 15 is left out of the test: 0x8000 counts as success, while 0x8022 leaves 0x22 and
        // is a failure.
        if ((reply.IOCStatus & 0x7FFF) != 0)
            rval = HxMpiStatusResult(reply.IOCStatus);
    }
    FreeMpiIoctlBuffers(&m);
    return rval;
}

std::uint32_t DeleteRAIDVolume(const HX_DEVICE_ADDRESS* address)
{
    return sendVolumeAction(address, HX_RAID_ACTION_DELETE_VOLUME, 1, nullptr, 0);
}

std::uint32_t SetVolumeWriteCache(const HX_DEVICE_ADDRESS* address, std::uint32_t setting)
{
    return sendVolumeAction(address, HX_RAID_ACTION_CHANGE_VOL_WRITE_CACHE, setting, nullptr, 0);
}

std::uint32_t SetVolumeName(const HX_DEVICE_ADDRESS* address, const char* name)
{
    // At most 16 characters, always terminated.
    char text[kNameCharacters + 1] = {};
    if (name != nullptr)
        std::strncpy(text, name, kNameCharacters);
    // Counts the terminator: a 4-character name sends 5 bytes, 16 characters send 17, and a null
    // name sends the single zero byte.
    const std::uint32_t length = static_cast<std::uint32_t>(std::strlen(text) + 1);
    return sendVolumeAction(address, HX_RAID_ACTION_SET_VOLUME_NAME, 0, reinterpret_cast<std::uint8_t*>(text),
                            length);
}

std::uint32_t DeleteHotSpare(const HX_DEVICE_ADDRESS* address)
{
    HX_RAID_ACTION a{};
    a.ctrlId = address->ctrlId;
    a.request[0] = HX_RAID_ACTION_DELETE_HOT_SPARE;
    a.request[6] = address->physDiskNum;
    return RaidActionRequest(&a);
}

} // namespace quovarn::hadrix::HX_FLAVOUR

// The RAID page and action shapes the logical-drive and configuration code
// uses, on the readers and the sender of the RAID layer.

#include "hadrix/raid/HxRaidUse.h"

#include <cstring>

#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/devices/HxCache.h"
#include "hadrix/raid/HxPdOps.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

// A zeroed form names the volume by its handle, the disk by its number.
constexpr std::uint8_t kByHandle = 0;

// bus 1 marks a RAID address; nothing reads it.
HX_DEVICE_ADDRESS volumeAddress(std::uint32_t ctrlId, std::uint16_t handle, std::uint8_t form)
{
    HX_DEVICE_ADDRESS a{};
    a.ctrlId = ctrlId;
    a.bus = 1;
    a.devHandle = handle;
    a.physDiskNum = 0xFF;
    a.form = form;
    return a;
}

} // namespace

std::uint32_t RdConfigPage(std::uint32_t ctrlId, std::uint32_t address, HXPage& page)
{
    return GetRaidConfigPage(ctrlId, address, page);
}

std::uint32_t RdVolume0(std::uint32_t ctrlId, std::uint16_t handle, HXPage& page)
{
    const HX_DEVICE_ADDRESS a = volumeAddress(ctrlId, handle, kByHandle);
    return GetVolumePage0(&a, page);
}

std::uint32_t RdActiveVolume0(std::uint32_t ctrlId, std::uint16_t handle, HXPage& page)
{
    const HX_DEVICE_ADDRESS a = volumeAddress(ctrlId, handle, kByHandle);
    return GetActiveVolumePage0(&a, page);
}

std::uint32_t RdForeignVolume0(std::uint32_t ctrlId, std::uint16_t handle, HXPage& page)
{
    const HX_DEVICE_ADDRESS a = volumeAddress(ctrlId, handle, kByHandle);
    return GetForeignVolumePage0(&a, page);
}

std::uint32_t RdNextVolume0(std::uint32_t ctrlId, std::uint16_t after, HXPage& page)
{
    const HX_DEVICE_ADDRESS a = volumeAddress(ctrlId, after, HX_RAID_PAGE_FORM_NEXT);
    return GetVolumePage0(&a, page);
}

std::uint32_t RdVolume1(std::uint32_t ctrlId, std::uint16_t targetId, HXPage& page)
{
    HX_DEVICE_ADDRESS a = volumeAddress(ctrlId, 0, kByHandle);
    a.targetId = targetId;
    return GetVolumePage1(&a, page);
}

std::uint32_t RdPhysDisk0(std::uint32_t ctrlId, std::uint8_t physDiskNum, HXPage& page)
{
    HX_DEVICE_ADDRESS a = volumeAddress(ctrlId, 0, kByHandle);
    a.physDiskNum = physDiskNum;
    return GetPhysDiskPage0(&a, page);
}

std::uint32_t RdPhysDisk1(std::uint32_t ctrlId, std::uint8_t physDiskNum, HXPage& page)
{
    HX_DEVICE_ADDRESS a = volumeAddress(ctrlId, 0, kByHandle);
    a.physDiskNum = physDiskNum;
    return GetPhysDiskPage1(&a, page);
}

std::uint32_t HandleOfTarget(std::uint32_t ctrlId, std::uint16_t targetId, std::uint16_t* handle)
{
    return MapBusTargetToDevHandle(ctrlId, 1, targetId, 1, handle);
}

std::uint32_t TargetOfHandle(std::uint32_t ctrlId, std::uint16_t handle, std::uint16_t* targetId)
{
    std::uint32_t target = HX_NO_ID;
    const std::uint32_t rval = MapDevHandleToTarget(ctrlId, &target, handle, 1);
    if (rval == HX_SUCCESS)
        *targetId = static_cast<std::uint16_t>(target);
    return rval;
}

std::uint32_t SendRaidAction(std::uint32_t ctrlId, std::uint8_t action, std::uint16_t volDevHandle,
                             std::uint8_t physDiskNum, std::uint32_t actionDataWord, const std::uint8_t* data,
                             std::uint32_t dataSize, std::uint8_t* reply)
{
    HX_RAID_ACTION a{};
    a.ctrlId = ctrlId;
    MPI2_RAID_ACTION_REQUEST frame{};
    frame.Action = action;
    frame.VolDevHandle = volDevHandle;
    frame.PhysDiskNum = physDiskNum;
    std::memcpy(a.request, &frame, sizeof a.request);
    a.actionDataWord = actionDataWord;
    // The sender copies the written data; it never writes into it.
    a.pData = const_cast<std::uint8_t*>(data);
    a.dataSize = data != nullptr ? dataSize : 0;
    a.direction = data != nullptr ? 1 : 0;
    const std::uint32_t rval = RaidActionRequest(&a);
    if (reply != nullptr)
        std::memcpy(reply, a.reply, sizeof a.reply);
    return rval;
}

std::uint32_t NativeVolumeCount(std::uint32_t ctrlId, std::uint32_t* count)
{
    return GetNumberOfNativeVolumes(ctrlId, count);
}

std::uint32_t ForeignVolumeCount(std::uint32_t ctrlId, std::uint32_t* count)
{
    return GetNumberOfForeignVolumes(ctrlId, count);
}

std::uint32_t UnconfiguredDriveCount(std::uint32_t ctrlId)
{
#if defined(QUOVARN_HX_IT)
    (void)ctrlId;
    return 0;
#else
    // The reader's result says nothing the count does not: a failure
    // leaves it 0.
    HX_UNCONFIG_PDS record{};
    GetUnconfigPds(ctrlId, &record);
    return record.count < 254 ? record.count : 254;
#endif
}

} // namespace quovarn::hadrix::HX_FLAVOUR

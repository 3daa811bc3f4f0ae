// A drive's place in the RAID configuration: the volume that holds it (a
// walk over every volume page 0 and its members' physical disk pages 0)
// and whether it is a hot spare (a walk over every RAID configuration
// page, native and foreign).

#include "hadrix/raid/HxPdVolume.h"

#include <algorithm>
#include <bitset>
#include <cstring>

#include "hadrix/core/HxConfigPage.h"
#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxPageReaders.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/devices/HxCache.h"
#include "hadrix/raid/HxRaid.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

// What a volume walk that stops by itself answers: the invalid page status
// of the read past the last volume.
constexpr std::uint32_t kWalkEnded = 0x4000 | 0x0022;
constexpr std::size_t kMaxWalk = 256;
constexpr std::size_t kIoc6MaxVolumes = 22;

std::uint64_t field(const HXPage& p, std::size_t at, std::size_t width) { return HxPageField(p, at, width); }

HX_DEVICE_ADDRESS raidAddress(std::uint32_t ctrlId)
{
    HX_DEVICE_ADDRESS a{};
    a.ctrlId = ctrlId;
    a.bus = 1;
    a.devHandle = HX_NO_HANDLE;
    a.physDiskNum = 0xFF;
    return a;
}

// Members listed within the bytes the volume page returned.
std::size_t memberCount(const HXPage& volume)
{
    const std::size_t room = volume.size() > HX_RAID_VOL_MEMBERS_AT ? (volume.size() - HX_RAID_VOL_MEMBERS_AT) / 4 : 0;
    return std::min<std::size_t>(field(volume, offsetof(MPI2_RAID_VOL_PAGE0_HEAD, NumPhysDisks), 1), room);
}

// Volume page 0 of the volume after the handle (0x0000HHHH, a walk from
// 0xFFFF); grown to the page the IOC returned.
std::uint32_t nextVolumePage0(std::uint32_t ctrlId, std::uint16_t after, HXPage& page)
{
    if (IsCtrlIT(ctrlId) != 0)
        return HX_ERR_INVALID_CONFIG_PAGE;
    HX_CONFIG_PAGE icp = MakeConfigPageRequest(ctrlId, HX_RAID_VOLUME_PAGE_TYPE, 0, 0, after, HX_RAID_VOL_PAGE0_BYTES);
    const std::uint32_t rval = GetConfigPage(&icp, MPI2_CONFIG_ACTION_PAGE_READ_CURRENT);
    if (rval == HX_SUCCESS) {
        page = std::move(icp.pData);
        if (page.size() < HX_RAID_VOL_PAGE0_BYTES)
            page.resize(HX_RAID_VOL_PAGE0_BYTES, 0);
    }
    return rval;
}

// The hot-spare walk shared by both lookups.
std::uint32_t findHotSpare(std::uint32_t ctrlId, std::uint16_t targetId, std::uint16_t* out)
{
    if (IsCtrlIT(ctrlId) != 0)
        return 0;
    std::bitset<256> seen;
    std::uint32_t address = HX_RAID_CONFIG_WALK_START;
    for (std::size_t n = 0; n < kMaxWalk; ++n) {
        HXPage page(HX_RAID_CONFIG_PAGE_BYTES, 0);
        if (GetRaidConfigPage(ctrlId, address, page) != HX_SUCCESS)
            return 0;
        const std::size_t room =
            page.size() > HX_RAID_CONFIG_ELEMENTS_AT ? (page.size() - HX_RAID_CONFIG_ELEMENTS_AT) / 8 : 0;
        const std::size_t elements =
            std::min<std::size_t>(field(page, offsetof(MPI2_RAID_CONFIG_PAGE0_HEAD, NumElements), 1), room);
        if (elements == 0)
            return 0;
        for (std::size_t i = 0; i < elements; ++i) {
            const std::size_t at = HX_RAID_CONFIG_ELEMENTS_AT + 8 * i;
            if ((field(page, at, 2) & HX_RAID_ELEMENT_TYPE_MASK) != HX_RAID_ELEMENT_HOT_SPARE)
                continue;
            HX_DEVICE_ADDRESS pa = raidAddress(ctrlId);
            pa.physDiskNum = static_cast<std::uint8_t>(field(page, at + offsetof(MPI2_RAID_CONFIG_ELEMENT, PhysDiskNum), 1));
            HXPage disk(HX_RAID_PD_PAGE0_BYTES, 0);
            if (GetPhysDiskPage0(&pa, disk) != HX_SUCCESS)
                continue;
            if (field(disk, offsetof(MPI2_RAID_PHYS_DISK_PAGE0, DevHandle), 2) == targetId) {
                *out = static_cast<std::uint16_t>(field(disk, offsetof(MPI2_RAID_PHYS_DISK_PAGE0, PhysDiskNum), 1));
                return 1;
            }
        }
        // The next configuration after this one; a number met before ends
        // the walk (a controller answering the same page again).
        const std::uint8_t configNum = static_cast<std::uint8_t>(field(page, offsetof(MPI2_RAID_CONFIG_PAGE0_HEAD, ConfigNum), 1));
        if (seen.test(configNum))
            return 0;
        seen.set(configNum);
        address = configNum;
    }
    return 0;
}

} // namespace

std::uint32_t GetPDVolumeInfo(std::uint32_t ctrlId, std::uint16_t targetId, HX_PD_VOL_INFO* info)
{
    if (info == nullptr)
        return HX_ERR_NULL_POINTER;
    std::memset(info, 0, sizeof *info);
    info->volumeTargetId = HX_PD_VOL_NO_TARGET;
    info->volumeType = HX_PD_VOL_NO_TYPE;

    HXPage ioc6;
    std::uint32_t rval = GetIOCPage6(ctrlId, ioc6);
    if (rval != HX_SUCCESS || field(ioc6, kIoc6MaxVolumes, 1) == 0) {
        HXDebugLog(HX_DBG_ERROR, "GetPDVolumeInfo: GetIOCPage6 failed rval %x\n", rval);
        return rval;
    }

    std::uint32_t previous = 0;
    bool first = true;
    for (std::size_t n = 0; n < kMaxWalk; ++n) {
        HXPage volume(HX_RAID_VOL_PAGE0_BYTES, 0);
        rval = nextVolumePage0(ctrlId, first ? HX_RAID_VOLUME_WALK_START : static_cast<std::uint16_t>(previous), volume);
        if (rval != HX_SUCCESS)
            return rval;
        const std::uint32_t handle = static_cast<std::uint32_t>(field(volume, offsetof(MPI2_RAID_VOL_PAGE0_HEAD, DevHandle), 2));
        // A walk whose handle does not grow would never end.
        if (!first && handle <= previous)
            return kWalkEnded;
        first = false;
        previous = handle;

        const std::size_t members = memberCount(volume);
        for (std::size_t m = 0; m < members; ++m) {
            HX_DEVICE_ADDRESS pa = raidAddress(ctrlId);
            pa.physDiskNum = volume[HX_RAID_VOL_MEMBERS_AT + 4 * m + offsetof(MPI2_RAID_VOL_PHYS_DISK, PhysDiskNum)];
            HXPage disk(HX_RAID_PD_PAGE0_BYTES, 0);
            if (GetPhysDiskPage0(&pa, disk) != HX_SUCCESS)
                continue;
            if (field(disk, offsetof(MPI2_RAID_PHYS_DISK_PAGE0, DevHandle), 2) != targetId ||
                field(disk, offsetof(MPI2_RAID_PHYS_DISK_PAGE0, OfflineReason), 1) == 1)
                continue;
            std::memcpy(info->physDiskPage0, disk.data(), std::min(disk.size(), sizeof info->physDiskPage0));
            const std::uint32_t flags = static_cast<std::uint32_t>(field(volume, offsetof(MPI2_RAID_VOL_PAGE0_HEAD, VolumeStatusFlags), 4));
            info->badBlock = (flags & HX_RAID_VOL_BAD_BLOCK_TABLE_FULL) != 0 ? 1 : 0;
            const std::uint64_t deviceMax = field(disk, offsetof(MPI2_RAID_PHYS_DISK_PAGE0, DeviceMaxLBA), 8);
            const std::uint64_t hostMax = field(disk, offsetof(MPI2_RAID_PHYS_DISK_PAGE0, HostMaxLBA), 8);
            const std::uint64_t blockSize = field(volume, offsetof(MPI2_RAID_VOL_PAGE0_HEAD, BlockSize), 2);
            info->metadataMiB = deviceMax > hostMax ? ((deviceMax - hostMax) * blockSize) >> 20 : 0;
            std::uint32_t bus = 0;
            std::uint32_t target = 0;
            rval = MapDevHandleToBusTarget(ctrlId, &bus, &target, static_cast<std::uint16_t>(handle), 1);
            info->volumeTargetId = static_cast<std::uint16_t>(target);
            info->volumeState = static_cast<std::uint8_t>(field(volume, offsetof(MPI2_RAID_VOL_PAGE0_HEAD, VolumeState), 1));
            info->volumeType = static_cast<std::uint8_t>(field(volume, offsetof(MPI2_RAID_VOL_PAGE0_HEAD, VolumeType), 1));
            info->volumeMaxLba = field(volume, offsetof(MPI2_RAID_VOL_PAGE0_HEAD, MaxLBALow), 8);
            info->volumeActivity = (flags & HX_RAID_VOL_INACTIVE) != 0 ? HX_PD_VOL_INACTIVE : HX_PD_VOL_ACTIVE;
            return rval;
        }
    }
    return kWalkEnded;
}

std::uint32_t IsPdHSP(std::uint32_t ctrlId, std::uint16_t deviceId, std::uint16_t* physDiskNum)
{
    if (physDiskNum == nullptr)
        return HX_ERR_NULL_POINTER;
    *physDiskNum = 0xFF;
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr)
        return HX_ERR_INVALID_PARAMETER;
    const HXPdEntry e = GetPdInfoByDeviceId(ctrl, deviceId);
    if (!e)
        return HX_ERR_INVALID_PARAMETER;
    if (findHotSpare(ctrlId, e->targetId, physDiskNum) == 1)
        return 1;
    *physDiskNum = e->devHandle;
    return 0;
}

std::uint32_t IsPdHSPByTargetId(std::uint32_t ctrlId, std::uint16_t targetId, std::uint16_t* physDiskNum)
{
    if (physDiskNum == nullptr)
        return HX_ERR_NULL_POINTER;
    *physDiskNum = 0xFF;
    if (targetId == 0xFFFF)
        return HX_ERR_INVALID_PARAMETER;
    if (findHotSpare(ctrlId, targetId, physDiskNum) == 1)
        return 1;
    // A drive's device handle is its target id; no cache lookup, since the
    // cache rebuild itself asks while it holds every reader off.
    *physDiskNum = targetId;
    return 0;
}

} // namespace quovarn::hadrix::HX_FLAVOUR

// The RAID page readers, the volume counts and the volume handle
// translation.

#include "hadrix/core/HxConfigPage.h"
#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/raid/HxRaid.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr std::uint16_t kIocStatusInvalidPage = 0x0022;
// A walk reads at most this many pages.
constexpr unsigned kMaxWalkPages = 256;

std::uint64_t field(const HXPage& page, std::size_t offset, std::size_t width)
{
    std::uint64_t v = 0;
    if (offset + width > page.size() || width > 8)
        return 0;
    for (std::size_t i = 0; i < width; ++i)
        v |= static_cast<std::uint64_t>(page[offset + i]) << (8 * i);
    return v;
}

// One page read of the current copy; the page becomes the bytes the IOC
// returned (at least `bytes` long, longer when the page is).
std::uint32_t readPage(std::uint32_t ctrlId, std::uint8_t type, std::uint8_t extType, std::uint8_t number,
                       std::uint32_t pageAddress, std::uint32_t bytes, HXPage& page)
{
    if (IsCtrlIT(ctrlId))
        return HX_ERR_INVALID_CONFIG_PAGE;
    HX_CONFIG_PAGE icp = MakeConfigPageRequest(ctrlId, type, extType, number, pageAddress, bytes);
    const std::uint32_t rval = GetConfigPage(&icp, MPI2_CONFIG_ACTION_PAGE_READ_CURRENT);
    if (rval == HX_SUCCESS) {
        if (icp.pData.size() < icp.dataLen)
            icp.pData.resize(icp.dataLen, 0);
        if (icp.pData.size() < bytes)
            icp.pData.resize(bytes, 0);
        page = std::move(icp.pData);
    }
    return rval;
}

std::uint32_t volumePage(const HX_DEVICE_ADDRESS* address, std::uint8_t number, std::uint16_t handle,
                         std::uint32_t bytes, HXPage& page)
{
    return readPage(address->ctrlId, HX_RAID_VOLUME_PAGE_TYPE, 0, number, HX_RAID_VOLUME_BY_HANDLE | handle, bytes,
                    page);
}

bool inactive(const HXPage& volumePage0)
{
    return (field(volumePage0, offsetof(MPI2_RAID_VOL_PAGE0_HEAD, VolumeStatusFlags), 4) & HX_RAID_VOL_INACTIVE) != 0;
}

} // namespace

std::uint32_t GetRaidConfigPage(std::uint32_t ctrlId, std::uint32_t pageAddress, HXPage& page)
{
    page.assign(HX_RAID_CONFIG_PAGE_BYTES, 0);
    const std::uint32_t rval = readPage(ctrlId, MPI2_CONFIG_PAGETYPE_EXTENDED, HX_RAID_CONFIG_EXT_PAGE_TYPE, 0,
                                        pageAddress, HX_RAID_CONFIG_PAGE_BYTES, page);
    // No such configuration: an empty page, which ends every walk.
    if (rval == kIocStatusInvalidPage || rval == HxMpiStatusResult(kIocStatusInvalidPage)) {
        page.assign(HX_RAID_CONFIG_PAGE_BYTES, 0);
        return HX_SUCCESS;
    }
    return rval;
}

std::uint32_t GetNumberOfNativeVolumes(std::uint32_t ctrlId, std::uint32_t* numVolumes)
{
    *numVolumes = 0;
    if (IsCtrlIT(ctrlId))
        return HX_SUCCESS;
    HXPage page;
    const std::uint32_t rval = GetRaidConfigPage(ctrlId, HX_RAID_CONFIG_ACTIVE, page);
    if (rval != HX_SUCCESS)
        return rval;
    *numVolumes = static_cast<std::uint32_t>(field(page, offsetof(MPI2_RAID_CONFIG_PAGE0_HEAD, NumVolumes), 1));
    return HX_SUCCESS;
}

std::uint32_t GetNumberOfForeignVolumes(std::uint32_t ctrlId, std::uint32_t* numVolumes)
{
    *numVolumes = 0;
    const std::uint32_t rval = WalkRaidConfigPages(ctrlId, [&](const HXPage& page) {
        if ((field(page, offsetof(MPI2_RAID_CONFIG_PAGE0_HEAD, Flags), 4) & HX_RAID_CONFIG_FLAG_FOREIGN) != 0)
            *numVolumes += static_cast<std::uint32_t>(field(page, offsetof(MPI2_RAID_CONFIG_PAGE0_HEAD, NumVolumes), 1));
        return true;
    });
    if (rval != HX_SUCCESS)
        HXDebugLog(HX_DBG_ERROR, "GetNumberOfForeignVolumes returned %x\n", rval);
    return rval;
}

std::size_t RaidConfigElementCount(const HXPage& configPage0)
{
    const std::size_t n = static_cast<std::size_t>(field(configPage0, offsetof(MPI2_RAID_CONFIG_PAGE0_HEAD, NumElements), 1));
    const std::size_t room = configPage0.size() > HX_RAID_CONFIG_ELEMENTS_AT
                                 ? (configPage0.size() - HX_RAID_CONFIG_ELEMENTS_AT) / sizeof(MPI2_RAID_CONFIG_ELEMENT)
                                 : 0;
    return n < room ? n : room;
}

std::size_t VolumeMemberCount(const HXPage& volumePage0)
{
    const std::size_t n = static_cast<std::size_t>(field(volumePage0, offsetof(MPI2_RAID_VOL_PAGE0_HEAD, NumPhysDisks), 1));
    const std::size_t room = volumePage0.size() > HX_RAID_VOL_MEMBERS_AT
                                 ? (volumePage0.size() - HX_RAID_VOL_MEMBERS_AT) / sizeof(MPI2_RAID_VOL_PHYS_DISK)
                                 : 0;
    return n < room ? n : room;
}

std::size_t PhysDiskPathCount(const HXPage& physDiskPage1)
{
    const std::size_t n =
        static_cast<std::size_t>(field(physDiskPage1, offsetof(MPI2_RAID_PHYS_DISK_PAGE1_HEAD, NumPhysDiskPaths), 1));
    const std::size_t room = physDiskPage1.size() > HX_RAID_PD_PATHS_AT
                                 ? (physDiskPage1.size() - HX_RAID_PD_PATHS_AT) / sizeof(MPI2_RAID_PHYS_DISK_PATH)
                                 : 0;
    return n < room ? n : room;
}

std::uint32_t WalkRaidConfigPages(std::uint32_t ctrlId, const std::function<bool(const HXPage&)>& visit)
{
    std::uint32_t address = HX_RAID_CONFIG_WALK_START;
    int last = -1;
    for (unsigned pages = 0; pages < kMaxWalkPages; ++pages) {
        HXPage page;
        const std::uint32_t rval = GetRaidConfigPage(ctrlId, address, page);
        if (rval != HX_SUCCESS)
            return rval;
        if (field(page, offsetof(MPI2_RAID_CONFIG_PAGE0_HEAD, NumElements), 1) == 0)
            break;
        const int configNum = static_cast<int>(field(page, offsetof(MPI2_RAID_CONFIG_PAGE0_HEAD, ConfigNum), 1));
        // A configuration number that does not advance would walk for ever.
        if (configNum <= last)
            break;
        last = configNum;
        if (!visit(page) || configNum == static_cast<int>(HX_RAID_CONFIG_WALK_START))
            break;
        address = static_cast<std::uint32_t>(configNum);
    }
    return HX_SUCCESS;
}

std::uint32_t WalkVolumePages0(std::uint32_t ctrlId, const std::function<bool(const HXPage&)>& visit)
{
    std::uint32_t address = HX_RAID_VOLUME_WALK_START;
    long last = -1;
    for (unsigned pages = 0; pages < kMaxWalkPages; ++pages) {
        HXPage page;
        const std::uint32_t rval =
            readPage(ctrlId, HX_RAID_VOLUME_PAGE_TYPE, 0, 0, address, HX_RAID_VOL_PAGE0_BYTES, page);
        if (rval == kIocStatusInvalidPage || rval == HxMpiStatusResult(kIocStatusInvalidPage))
            break;
        if (rval != HX_SUCCESS)
            return rval;
        const long handle = static_cast<long>(field(page, offsetof(MPI2_RAID_VOL_PAGE0_HEAD, DevHandle), 2));
        // A handle that does not increase would walk for ever.
        if (handle <= last)
            break;
        last = handle;
        if (!visit(page) || handle == static_cast<long>(HX_RAID_VOLUME_WALK_START))
            break;
        address = static_cast<std::uint32_t>(handle);
    }
    return HX_SUCCESS;
}

std::uint32_t GetVolumePage0(const HX_DEVICE_ADDRESS* address, HXPage& page)
{
    if (address->form == HX_RAID_PAGE_FORM_NEXT)
        return readPage(address->ctrlId, HX_RAID_VOLUME_PAGE_TYPE, 0, 0, address->devHandle, HX_RAID_VOL_PAGE0_BYTES,
                        page);
    return volumePage(address, 0, address->devHandle, HX_RAID_VOL_PAGE0_BYTES, page);
}

std::uint32_t GetActiveVolumePage0(const HX_DEVICE_ADDRESS* address, HXPage& page)
{
    const std::uint32_t rval = GetVolumePage0(address, page);
    if (rval != HX_SUCCESS)
        return rval;
    return inactive(page) ? HX_ERR_INVALID_VOLUME_STATE : HX_SUCCESS;
}

std::uint32_t GetForeignVolumePage0(const HX_DEVICE_ADDRESS* address, HXPage& page)
{
    const std::uint32_t rval = GetVolumePage0(address, page);
    if (rval != HX_SUCCESS)
        return rval;
    return inactive(page) ? HX_SUCCESS : HX_ERR_INVALID_VOLUME_STATE;
}

std::uint32_t GetVolumePage1(const HX_DEVICE_ADDRESS* address, HXPage& page)
{
    if (IsCtrlIT(address->ctrlId))
        return HX_ERR_INVALID_CONFIG_PAGE;
    std::uint16_t handle = 0;
    const std::uint32_t rval = MapBusTargetToDevHandle(address->ctrlId, address->bus, address->targetId, 1, &handle);
    if (rval != HX_SUCCESS)
        return rval;
    return volumePage(address, 1, handle, sizeof(MPI2_RAID_VOL_PAGE1), page);
}

std::uint32_t GetPhysDiskPage0(const HX_DEVICE_ADDRESS* address, HXPage& page)
{
    std::uint32_t pageAddress = address->physDiskNum == 0xFF ? HX_RAID_PD_BY_HANDLE | address->devHandle
                                                             : HX_RAID_PD_BY_NUMBER | address->physDiskNum;
    if (address->form == HX_RAID_PAGE_FORM_NEXT)
        pageAddress = address->physDiskNum;
    return readPage(address->ctrlId, HX_RAID_PHYS_DISK_PAGE_TYPE, 0, 0, pageAddress, HX_RAID_PD_PAGE0_BYTES, page);
}

std::uint32_t GetPhysDiskPage1(const HX_DEVICE_ADDRESS* address, HXPage& page)
{
    const std::uint32_t pageAddress = address->form == HX_RAID_PAGE_FORM_NEXT
                                          ? address->physDiskNum
                                          : HX_RAID_PD_BY_NUMBER | address->physDiskNum;
    return readPage(address->ctrlId, HX_RAID_PHYS_DISK_PAGE_TYPE, 0, 1, pageAddress, HX_RAID_PD_PAGE1_BYTES, page);
}

std::uint32_t MapBusTargetToDevHandle(std::uint32_t ctrlId, std::uint32_t, std::uint32_t targetId,
                                      std::uint8_t isVolume, std::uint16_t* devHandle)
{
    const CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr)
        return HX_ERR_INVALID_CTRL;
    *devHandle = isVolume == 1 ? static_cast<std::uint16_t>(ctrl->m_iocFactsReply.MaxDevHandle - targetId)
                               : static_cast<std::uint16_t>(targetId);
    return HX_SUCCESS;
}

std::uint64_t GetVolumeSizeInBlocks(const HXPage& volumePage0)
{
    const std::uint64_t maxLba = field(volumePage0, offsetof(MPI2_RAID_VOL_PAGE0_HEAD, MaxLBALow), 8);
    return maxLba == 0 ? 0 : maxLba + 1;
}

bool IsReconAllowed(const HXPage& volumePage0)
{
    return (field(volumePage0, offsetof(MPI2_RAID_VOL_PAGE0_HEAD, VolumeStatusFlags), 4) &
            HX_RAID_VOL_CAPACITY_EXPANSION) != 0;
}

} // namespace quovarn::hadrix::HX_FLAVOUR

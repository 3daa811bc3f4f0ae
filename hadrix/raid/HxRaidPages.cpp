// The RAID page readers and the volume handle translation.

#include "hadrix/raid/HxRaid.h"

#include "hadrix/core/HxResultCodes.h"

namespace quovarn::hadrix::HX_FLAVOUR {

std::uint32_t GetRaidConfigPage(std::uint32_t, std::uint32_t, HXPage& page)
{
    page.assign(HX_RAID_CONFIG_PAGE_BYTES, 0);
    return HX_SUCCESS;
}

std::uint32_t GetNumberOfNativeVolumes(std::uint32_t, std::uint32_t* numVolumes)
{
    *numVolumes = 0;
    return HX_SUCCESS;
}

std::uint32_t GetNumberOfForeignVolumes(std::uint32_t, std::uint32_t* numVolumes)
{
    *numVolumes = 0;
    return HX_SUCCESS;
}

std::uint32_t GetVolumePage0(const HX_DEVICE_ADDRESS*, HXPage&) { return HX_ERR_NOT_SUPPORTED; }
std::uint32_t GetActiveVolumePage0(const HX_DEVICE_ADDRESS*, HXPage&) { return HX_ERR_NOT_SUPPORTED; }
std::uint32_t GetForeignVolumePage0(const HX_DEVICE_ADDRESS*, HXPage&) { return HX_ERR_NOT_SUPPORTED; }
std::uint32_t GetVolumePage1(const HX_DEVICE_ADDRESS*, HXPage&) { return HX_ERR_NOT_SUPPORTED; }
std::uint32_t GetPhysDiskPage0(const HX_DEVICE_ADDRESS*, HXPage&) { return HX_ERR_NOT_SUPPORTED; }
std::uint32_t GetPhysDiskPage1(const HX_DEVICE_ADDRESS*, HXPage&) { return HX_ERR_NOT_SUPPORTED; }

std::uint32_t MapBusTargetToDevHandle(std::uint32_t, std::uint32_t, std::uint32_t, std::uint8_t, std::uint16_t*)
{
    return HX_ERR_NOT_SUPPORTED;
}

std::uint64_t GetVolumeSizeInBlocks(const HXPage&) { return 0; }

bool IsReconAllowed(const HXPage&) { return false; }

} // namespace quovarn::hadrix::HX_FLAVOUR

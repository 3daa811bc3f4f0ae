// Stand-in of the drive membership lookups until the RAID pages are read:
// no drive is in a volume, none is a hot spare and none is listed as
// unconfigured.

#include <cstring>

#include "hadrix/core/HxResultCodes.h"
#include "hadrix/raid/HxPdOps.h"
#include "hadrix/raid/HxPdVolume.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {
constexpr std::uint32_t kNoVolumePage = 0x4022; // the volume walk's end: invalid page
}

std::uint32_t GetPDVolumeInfo(std::uint32_t, std::uint16_t, HX_PD_VOL_INFO* info)
{
    if (info == nullptr)
        return HX_ERR_NULL_POINTER;
    std::memset(info, 0, sizeof *info);
    info->volumeTargetId = HX_PD_VOL_NO_TARGET;
    info->volumeType = HX_PD_VOL_NO_TYPE;
    return kNoVolumePage;
}

std::uint32_t IsPdHSP(std::uint32_t, std::uint16_t, std::uint16_t* physDiskNum)
{
    if (physDiskNum != nullptr)
        *physDiskNum = 0xFF;
    return 0;
}

std::uint32_t IsPdHSPByTargetId(std::uint32_t, std::uint16_t targetId, std::uint16_t* physDiskNum)
{
    if (physDiskNum != nullptr)
        *physDiskNum = 0xFF;
    return targetId == 0xFFFF ? HX_ERR_INVALID_PARAMETER : 0;
}

#if !defined(QUOVARN_HX_IT)
std::uint32_t GetUnconfigPds(std::uint32_t, HX_UNCONFIG_PDS* record)
{
    if (record == nullptr)
        return HX_ERR_NULL_POINTER;
    std::memset(record, 0, sizeof *record);
    return 0;
}
#endif

} // namespace quovarn::hadrix::HX_FLAVOUR

// Stand-in of the logical-drive query the drive progress uses, until the
// logical-drive code is merged: a rebuild runs on a volume that has not
// failed and whose status flags show a resynchronisation.

#include "hadrix/core/HxResultCodes.h"
#include "hadrix/raid/HxPdOps.h"
#include "hadrix/raid/HxRaid.h"

#if !defined(QUOVARN_HX_IT)
namespace quovarn::hadrix::HX_FLAVOUR {

std::uint32_t IsLdRebuildActive(std::uint32_t ctrlId, std::uint16_t targetId, std::uint8_t* active)
{
    if (active == nullptr)
        return HX_ERR_NULL_POINTER;
    *active = 0;
    std::uint16_t handle = 0;
    std::uint32_t rval = MapBusTargetToDevHandle(ctrlId, 0, targetId, 1, &handle);
    if (rval != HX_SUCCESS)
        return rval;
    HX_DEVICE_ADDRESS a{};
    a.ctrlId = ctrlId;
    a.bus = 1;
    a.devHandle = handle;
    a.physDiskNum = 0xFF;
    a.form = HX_PAGE_FORM_HANDLE;
    HXPage volume(HX_RAID_VOL_PAGE0_BYTES, 0);
    rval = GetVolumePage0(&a, volume);
    if (rval != HX_SUCCESS)
        return rval;
    *active = HxPageField(volume, 6, 1) != 1 && (HxPageField(volume, 8, 4) & HX_RAID_VOL_RESYNC) != 0 ? 1 : 0;
    return HX_SUCCESS;
}

} // namespace quovarn::hadrix::HX_FLAVOUR
#endif

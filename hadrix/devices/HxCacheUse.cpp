// The device cache's copies for the SCSI, OS disk and drive map code.

#include "hadrix/devices/HxCacheUse.h"

#include "hadrix/devices/HxCache.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

HxPdCopy copyOf(const HX_PD_CACHE_ENTRY& e)
{
    HxPdCopy c;
    c.deviceId = e.deviceId;
    c.devHandle = e.devHandle;
    c.targetId = e.targetId;
    c.volumeTargetId = e.volumeTargetId;
    c.physDiskNum = e.physDiskNum;
    return c;
}

} // namespace

bool HxFindPdByTargetId(std::uint32_t ctrlId, std::uint16_t targetId, HxPdCopy* out)
{
    const CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr)
        return false;
    const HXPdEntry e = GetPdInfoByTargetId(&ctrl->m_pdCache, targetId);
    if (!e)
        return false;
    if (out != nullptr)
        *out = copyOf(*e);
    return true;
}

std::vector<HxPdCopy> HxValidPds(CHXCtrl* ctrl)
{
    std::vector<HxPdCopy> out;
    if (ctrl == nullptr)
        return out;
    for (HXPdEntry e = GetFirstPd(&ctrl->m_pdCache); e && out.size() < HX_MAX_PD_CACHE;
         e = GetNextPd(&ctrl->m_pdCache, *e))
        out.push_back(copyOf(*e));
    return out;
}

std::uint32_t HxValidPdCount(CHXCtrl* ctrl) { return GetValidPdCount(ctrl); }

} // namespace quovarn::hadrix::HX_FLAVOUR

// The VdDataCvf operations whose behaviour belongs to parts of the data classes
// not built yet: each answers -1 and says so in the debug log.
// One line per operation; keep the order: it is the slot order.

#include "cvfdata/VdDataCvf.h"
#include "model/ModelDebug.h"

namespace quovarn {

int VdDataCvf::getVdInfo(json::Object*)
{
    return notYetBuilt("VdDataCvf::getVdInfo");
}

int VdDataCvf::getForeignVdInfo(json::Object*)
{
    return notYetBuilt("VdDataCvf::getForeignVdInfo");
}

int VdDataCvf::getVdDetldInfo(json::Object*)
{
    return notYetBuilt("VdDataCvf::getVdDetldInfo");
}

int VdDataCvf::getJbodDetldInfo(json::Object*)
{
    return notYetBuilt("VdDataCvf::getJbodDetldInfo");
}

std::string VdDataCvf::getVdTableLegend(uint32_t)
{
    notYetBuilt("VdDataCvf::getVdTableLegend");
    return std::string();
}

std::string VdDataCvf::getEpdTableLegend(uint8_t)
{
    notYetBuilt("VdDataCvf::getEpdTableLegend");
    return std::string();
}

int VdDataCvf::getEpdInfo(json::Object*)
{
    return notYetBuilt("VdDataCvf::getEpdInfo");
}

int VdDataCvf::getSscdTargetIdsList(void*)
{
    return notYetBuilt("VdDataCvf::getSscdTargetIdsList");
}

int VdDataCvf::getBlockSizeOfVd(void*)
{
    return notYetBuilt("VdDataCvf::getBlockSizeOfVd");
}

int VdDataCvf::getVdCreatedDateTime(void*, void*)
{
    return notYetBuilt("VdDataCvf::getVdCreatedDateTime");
}

int VdDataCvf::secondsToDateTime(uint32_t, void*)
{
    return notYetBuilt("VdDataCvf::secondsToDateTime");
}

int VdDataCvf::isSnapshotEnabled()
{
    return notYetBuilt("VdDataCvf::isSnapshotEnabled");
}

int VdDataCvf::isVdSSCD()
{
    return notYetBuilt("VdDataCvf::isVdSSCD");
}

int VdDataCvf::setName(const char*)
{
    return notYetBuilt("VdDataCvf::setName");
}

int VdDataCvf::setdefaultCachePolicy(uint8_t)
{
    return notYetBuilt("VdDataCvf::setdefaultCachePolicy");
}

int VdDataCvf::setAccessPolicy(uint8_t)
{
    return notYetBuilt("VdDataCvf::setAccessPolicy");
}

int VdDataCvf::setDiskCachePolicy(uint8_t)
{
    return notYetBuilt("VdDataCvf::setDiskCachePolicy");
}

int VdDataCvf::setCurrentCachePolicy(uint8_t)
{
    return notYetBuilt("VdDataCvf::setCurrentCachePolicy");
}

int VdDataCvf::setNoBgi(uint8_t)
{
    return notYetBuilt("VdDataCvf::setNoBgi");
}

int VdDataCvf::beginUpdate()
{
    return notYetBuilt("VdDataCvf::beginUpdate");
}

int VdDataCvf::endUpdate()
{
    return notYetBuilt("VdDataCvf::endUpdate");
}

int VdDataCvf::setNonShared(uint8_t)
{
    return notYetBuilt("VdDataCvf::setNonShared");
}

int VdDataCvf::setDsblPIInfo(uint8_t)
{
    return notYetBuilt("VdDataCvf::setDsblPIInfo");
}

int VdDataCvf::setEmulationType(uint8_t)
{
    return notYetBuilt("VdDataCvf::setEmulationType");
}

int VdDataCvf::setCachebypassType(uint8_t, uint8_t)
{
    return notYetBuilt("VdDataCvf::setCachebypassType");
}

int VdDataCvf::setForceEmulation(uint8_t)
{
    return notYetBuilt("VdDataCvf::setForceEmulation");
}

int VdDataCvf::setScsiUnmap(uint8_t)
{
    return notYetBuilt("VdDataCvf::setScsiUnmap");
}

int VdDataCvf::isExclusiveToPeer()
{
    return notYetBuilt("VdDataCvf::isExclusiveToPeer");
}

int VdDataCvf::isPeerAccessDenied()
{
    return notYetBuilt("VdDataCvf::isPeerAccessDenied");
}

int VdDataCvf::getLdSize(void*)
{
    return notYetBuilt("VdDataCvf::getLdSize");
}

int VdDataCvf::getPowerSavingsOptions(void*)
{
    return notYetBuilt("VdDataCvf::getPowerSavingsOptions");
}

int VdDataCvf::setPowerPolicy(uint8_t)
{
    return notYetBuilt("VdDataCvf::setPowerPolicy");
}

int VdDataCvf::isVolumeEPD()
{
    return notYetBuilt("VdDataCvf::isVolumeEPD");
}

int VdDataCvf::isVdEmulated(void*)
{
    return notYetBuilt("VdDataCvf::isVdEmulated");
}

int VdDataCvf::getDsblPIInfo(void*)
{
    return notYetBuilt("VdDataCvf::getDsblPIInfo");
}

int VdDataCvf::getCurrentAccessPolicy(void*)
{
    return notYetBuilt("VdDataCvf::getCurrentAccessPolicy");
}

int VdDataCvf::getAccessPolicyStatus(void*)
{
    return notYetBuilt("VdDataCvf::getAccessPolicyStatus");
}

} // namespace quovarn

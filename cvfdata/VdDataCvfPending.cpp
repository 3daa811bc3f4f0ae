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

int VdDataCvf::setConsistentState(uint32_t)
{
    return notYetBuilt("VdDataCvf::setConsistentState");
}

int VdDataCvf::getProgress(void*)
{
    return notYetBuilt("VdDataCvf::getProgress");
}

int VdDataCvf::getAllowedOps(void*)
{
    return notYetBuilt("VdDataCvf::getAllowedOps");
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

int VdDataCvf::isVdValidToStartInit(void*)
{
    return notYetBuilt("VdDataCvf::isVdValidToStartInit");
}

int VdDataCvf::isVdValidToFullFGInit(void*)
{
    return notYetBuilt("VdDataCvf::isVdValidToFullFGInit");
}

int VdDataCvf::startFastInit()
{
    return notYetBuilt("VdDataCvf::startFastInit");
}

int VdDataCvf::startFullInit()
{
    return notYetBuilt("VdDataCvf::startFullInit");
}

int VdDataCvf::setRemoveBlockedAccess(uint8_t)
{
    return notYetBuilt("VdDataCvf::setRemoveBlockedAccess");
}

int VdDataCvf::clearVdBadBlock()
{
    return notYetBuilt("VdDataCvf::clearVdBadBlock");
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

int VdDataCvf::startCC()
{
    return notYetBuilt("VdDataCvf::startCC");
}

int VdDataCvf::stopCC()
{
    return notYetBuilt("VdDataCvf::stopCC");
}

int VdDataCvf::stopInit()
{
    return notYetBuilt("VdDataCvf::stopInit");
}

int VdDataCvf::startRecons(uint8_t, uint8_t, void*, uint8_t)
{
    return notYetBuilt("VdDataCvf::startRecons");
}

int VdDataCvf::isVdValidToStopInit(void*)
{
    return notYetBuilt("VdDataCvf::isVdValidToStopInit");
}

int VdDataCvf::isVdValidToStartCC(void*)
{
    return notYetBuilt("VdDataCvf::isVdValidToStartCC");
}

int VdDataCvf::isVdValidToStopCC(void*)
{
    return notYetBuilt("VdDataCvf::isVdValidToStopCC");
}

int VdDataCvf::isVdValidToStartRecon(void*)
{
    return notYetBuilt("VdDataCvf::isVdValidToStartRecon");
}

int VdDataCvf::isVdValidToDelete(void*)
{
    return notYetBuilt("VdDataCvf::isVdValidToDelete");
}

int VdDataCvf::isVdValidToMakeSecure(void*)
{
    return notYetBuilt("VdDataCvf::isVdValidToMakeSecure");
}

int VdDataCvf::makeSecure()
{
    return notYetBuilt("VdDataCvf::makeSecure");
}

int VdDataCvf::hideVd()
{
    return notYetBuilt("VdDataCvf::hideVd");
}

int VdDataCvf::unHideVd()
{
    return notYetBuilt("VdDataCvf::unHideVd");
}

int VdDataCvf::hideDG()
{
    return notYetBuilt("VdDataCvf::hideDG");
}

int VdDataCvf::unHideDG()
{
    return notYetBuilt("VdDataCvf::unHideDG");
}

int VdDataCvf::setNonShared(uint8_t)
{
    return notYetBuilt("VdDataCvf::setNonShared");
}

int VdDataCvf::isJoinMirrorSet()
{
    return notYetBuilt("VdDataCvf::isJoinMirrorSet");
}

int VdDataCvf::isBreakMirrorSet()
{
    return notYetBuilt("VdDataCvf::isBreakMirrorSet");
}

int VdDataCvf::VdBreakMirror()
{
    return notYetBuilt("VdDataCvf::VdBreakMirror");
}

int VdDataCvf::getMirrorCfg(void*)
{
    return notYetBuilt("VdDataCvf::getMirrorCfg");
}

int VdDataCvf::VdJoinMirror(uint8_t)
{
    return notYetBuilt("VdDataCvf::VdJoinMirror");
}

int VdDataCvf::isDisassociatedSSC(void*)
{
    return notYetBuilt("VdDataCvf::isDisassociatedSSC");
}

int VdDataCvf::isStartSecureEraseAllowed()
{
    return notYetBuilt("VdDataCvf::isStartSecureEraseAllowed");
}

int VdDataCvf::startSecureErase(uint8_t, uint8_t, uint8_t, uint8_t)
{
    return notYetBuilt("VdDataCvf::startSecureErase");
}

int VdDataCvf::isStopSecureEraseAllowed()
{
    return notYetBuilt("VdDataCvf::isStopSecureEraseAllowed");
}

int VdDataCvf::stopSecureErase()
{
    return notYetBuilt("VdDataCvf::stopSecureErase");
}

int VdDataCvf::disablePI()
{
    return notYetBuilt("VdDataCvf::disablePI");
}

int VdDataCvf::isDisablePIAllowed()
{
    return notYetBuilt("VdDataCvf::isDisablePIAllowed");
}

int VdDataCvf::suspendCCBGI()
{
    return notYetBuilt("VdDataCvf::suspendCCBGI");
}

int VdDataCvf::resumeCCBGI()
{
    return notYetBuilt("VdDataCvf::resumeCCBGI");
}

int VdDataCvf::suspendRecon()
{
    return notYetBuilt("VdDataCvf::suspendRecon");
}

int VdDataCvf::resumeRecon()
{
    return notYetBuilt("VdDataCvf::resumeRecon");
}

int VdDataCvf::setDsblPIInfo(uint8_t)
{
    return notYetBuilt("VdDataCvf::setDsblPIInfo");
}

int VdDataCvf::isFGIInProgress(void*)
{
    return notYetBuilt("VdDataCvf::isFGIInProgress");
}

int VdDataCvf::isCCInProgress(void*)
{
    return notYetBuilt("VdDataCvf::isCCInProgress");
}

int VdDataCvf::isBGIInProgress(void*)
{
    return notYetBuilt("VdDataCvf::isBGIInProgress");
}

int VdDataCvf::isERASEInProgress(void*)
{
    return notYetBuilt("VdDataCvf::isERASEInProgress");
}

int VdDataCvf::isReconInProgress(void*)
{
    return notYetBuilt("VdDataCvf::isReconInProgress");
}

int VdDataCvf::validToSuspendCCBGI(void*)
{
    return notYetBuilt("VdDataCvf::validToSuspendCCBGI");
}

int VdDataCvf::validToSuspendRecon(void*)
{
    return notYetBuilt("VdDataCvf::validToSuspendRecon");
}

int VdDataCvf::validToResumeCCBGI(void*)
{
    return notYetBuilt("VdDataCvf::validToResumeCCBGI");
}

int VdDataCvf::validToResumeRecon(void*)
{
    return notYetBuilt("VdDataCvf::validToResumeRecon");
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

int VdDataCvf::isAllowedOpBit29()
{
    return notYetBuilt("VdDataCvf::isAllowedOpBit29");
}

int VdDataCvf::isAllowedOpBit30()
{
    return notYetBuilt("VdDataCvf::isAllowedOpBit30");
}

int VdDataCvf::transportDG(uint32_t)
{
    return notYetBuilt("VdDataCvf::transportDG");
}

int VdDataCvf::clearTransportDG()
{
    return notYetBuilt("VdDataCvf::clearTransportDG");
}

int VdDataCvf::isExtAllowedOpBit32()
{
    return notYetBuilt("VdDataCvf::isExtAllowedOpBit32");
}

int VdDataCvf::isExtAllowedOpBit34()
{
    return notYetBuilt("VdDataCvf::isExtAllowedOpBit34");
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

int VdDataCvf::canBeAsstdToSSC(void*)
{
    return notYetBuilt("VdDataCvf::canBeAsstdToSSC");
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

int VdDataCvf::readBlocks(void*, uint32_t, uint32_t)
{
    return notYetBuilt("VdDataCvf::readBlocks");
}

int VdDataCvf::hasBootPartition()
{
    return notYetBuilt("VdDataCvf::hasBootPartition");
}

int VdDataCvf::hasUserPartition()
{
    return notYetBuilt("VdDataCvf::hasUserPartition");
}

int VdDataCvf::hasOS()
{
    return notYetBuilt("VdDataCvf::hasOS");
}

} // namespace quovarn

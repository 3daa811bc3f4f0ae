// The PdDataCvf operations whose behaviour belongs to parts of the data classes
// not built yet: each answers -1 and says so in the debug log.
// One line per operation; keep the order: it is the slot order.

#include "cvfdata/PdDataCvf.h"
#include "model/ModelDebug.h"

namespace quovarn {

int PdDataCvf::PdInfo(json::Object*)
{
    return notYetBuilt("PdDataCvf::PdInfo");
}

int PdDataCvf::PdInfoDetail(json::Object*)
{
    return notYetBuilt("PdDataCvf::PdInfoDetail");
}

std::string PdDataCvf::getPdTableLegend()
{
    notYetBuilt("PdDataCvf::getPdTableLegend");
    return std::string();
}

std::string PdDataCvf::getJbodTableLegend()
{
    notYetBuilt("PdDataCvf::getJbodTableLegend");
    return std::string();
}

int PdDataCvf::getEpdInfo(json::Object*)
{
    return notYetBuilt("PdDataCvf::getEpdInfo");
}

int PdDataCvf::getPDPowerOnHours(void*, void*, uint8_t)
{
    return notYetBuilt("PdDataCvf::getPDPowerOnHours");
}

int PdDataCvf::getSmartCarrierInfo(json::Object*)
{
    return notYetBuilt("PdDataCvf::getSmartCarrierInfo");
}

int PdDataCvf::PdSmartInfo(void*, uint32_t, uint8_t)
{
    return notYetBuilt("PdDataCvf::PdSmartInfo");
}

int PdDataCvf::makeSpare(void*, uint8_t, uint8_t)
{
    return notYetBuilt("PdDataCvf::makeSpare");
}

int PdDataCvf::setState(uint8_t)
{
    return notYetBuilt("PdDataCvf::setState");
}

int PdDataCvf::startRebuild()
{
    return notYetBuilt("PdDataCvf::startRebuild");
}

int PdDataCvf::abortRebuild()
{
    return notYetBuilt("PdDataCvf::abortRebuild");
}

int PdDataCvf::startClear()
{
    return notYetBuilt("PdDataCvf::startClear");
}

int PdDataCvf::abortClear()
{
    return notYetBuilt("PdDataCvf::abortClear");
}

int PdDataCvf::markMissing()
{
    return notYetBuilt("PdDataCvf::markMissing");
}

int PdDataCvf::prepareForRemoval()
{
    return notYetBuilt("PdDataCvf::prepareForRemoval");
}

int PdDataCvf::undoPrepareForRemoval()
{
    return notYetBuilt("PdDataCvf::undoPrepareForRemoval");
}

int PdDataCvf::getDpmDataLCT(void*, uint16_t)
{
    return notYetBuilt("PdDataCvf::getDpmDataLCT");
}

int PdDataCvf::isPdValidToMakeOnLine(void*)
{
    return notYetBuilt("PdDataCvf::isPdValidToMakeOnLine");
}

int PdDataCvf::isPdValidToMakeOffLine(void*)
{
    return notYetBuilt("PdDataCvf::isPdValidToMakeOffLine");
}

int PdDataCvf::isPdValidToMakeFailed(void*)
{
    return notYetBuilt("PdDataCvf::isPdValidToMakeFailed");
}

int PdDataCvf::isPdValidToMakeBad(void*)
{
    return notYetBuilt("PdDataCvf::isPdValidToMakeBad");
}

int PdDataCvf::isPdValidToMakeUnConigured(void*)
{
    return notYetBuilt("PdDataCvf::isPdValidToMakeUnConigured");
}

int PdDataCvf::isPdValidToMakeSpare(void*)
{
    return notYetBuilt("PdDataCvf::isPdValidToMakeSpare");
}

int PdDataCvf::isPdValidToRemoveSpare(void*)
{
    return notYetBuilt("PdDataCvf::isPdValidToRemoveSpare");
}

int PdDataCvf::isPdValidToReplaceMissing(void*)
{
    return notYetBuilt("PdDataCvf::isPdValidToReplaceMissing");
}

int PdDataCvf::isPdValidToMarkMising(void*)
{
    return notYetBuilt("PdDataCvf::isPdValidToMarkMising");
}

int PdDataCvf::isPdValidToStartRebuild(void*)
{
    return notYetBuilt("PdDataCvf::isPdValidToStartRebuild");
}

int PdDataCvf::isPdValidToStopRebuild(void*)
{
    return notYetBuilt("PdDataCvf::isPdValidToStopRebuild");
}

int PdDataCvf::isPdValidToClear(void*)
{
    return notYetBuilt("PdDataCvf::isPdValidToClear");
}

int PdDataCvf::startCopyBack(PhysicalDevice*)
{
    return notYetBuilt("PdDataCvf::startCopyBack");
}

int PdDataCvf::abortCopyBack()
{
    return notYetBuilt("PdDataCvf::abortCopyBack");
}

int PdDataCvf::isCopyBackAllowedToStop(void*)
{
    return notYetBuilt("PdDataCvf::isCopyBackAllowedToStop");
}

int PdDataCvf::isReprovisionAllowed(uint8_t*)
{
    return notYetBuilt("PdDataCvf::isReprovisionAllowed");
}

int PdDataCvf::isMakesystemAllowed(void*)
{
    return notYetBuilt("PdDataCvf::isMakesystemAllowed");
}

int PdDataCvf::isenableSecurityOnJBODAllowed(void*)
{
    return notYetBuilt("PdDataCvf::isenableSecurityOnJBODAllowed");
}

int PdDataCvf::setJBODSecure()
{
    return notYetBuilt("PdDataCvf::setJBODSecure");
}

int PdDataCvf::pdReprovision()
{
    return notYetBuilt("PdDataCvf::pdReprovision");
}

int PdDataCvf::RecoverLocked()
{
    return notYetBuilt("PdDataCvf::RecoverLocked");
}

int PdDataCvf::getDpmHistDataSum(void*)
{
    return notYetBuilt("PdDataCvf::getDpmHistDataSum");
}

int PdDataCvf::isStartSecureEraseAllowed()
{
    return notYetBuilt("PdDataCvf::isStartSecureEraseAllowed");
}

int PdDataCvf::startSecureErase(uint8_t, uint8_t, uint8_t)
{
    return notYetBuilt("PdDataCvf::startSecureErase");
}

int PdDataCvf::issuePdInfoCommand()
{
    return notYetBuilt("PdDataCvf::issuePdInfoCommand");
}

int PdDataCvf::isStopSecureEraseAllowed()
{
    return notYetBuilt("PdDataCvf::isStopSecureEraseAllowed");
}

int PdDataCvf::stopSecureErase()
{
    return notYetBuilt("PdDataCvf::stopSecureErase");
}

int PdDataCvf::isRebuildSuspendAllowed(void*)
{
    return notYetBuilt("PdDataCvf::isRebuildSuspendAllowed");
}

int PdDataCvf::isRebuildResumeAllowed(void*)
{
    return notYetBuilt("PdDataCvf::isRebuildResumeAllowed");
}

int PdDataCvf::suspendRebuild()
{
    return notYetBuilt("PdDataCvf::suspendRebuild");
}

int PdDataCvf::resumeRebuild()
{
    return notYetBuilt("PdDataCvf::resumeRebuild");
}

int PdDataCvf::isCopyBackSuspendAllowed(void*)
{
    return notYetBuilt("PdDataCvf::isCopyBackSuspendAllowed");
}

int PdDataCvf::isCopyBackResumeAllowed(void*)
{
    return notYetBuilt("PdDataCvf::isCopyBackResumeAllowed");
}

int PdDataCvf::suspendCopyBack()
{
    return notYetBuilt("PdDataCvf::suspendCopyBack");
}

int PdDataCvf::resumeCopyBack()
{
    return notYetBuilt("PdDataCvf::resumeCopyBack");
}

int PdDataCvf::isPDprepareforRemoval()
{
    return notYetBuilt("PdDataCvf::isPDprepareforRemoval");
}

int PdDataCvf::isPdValidToMakeGHS(void*)
{
    return notYetBuilt("PdDataCvf::isPdValidToMakeGHS");
}

int PdDataCvf::resetDrvErrCounters()
{
    return notYetBuilt("PdDataCvf::resetDrvErrCounters");
}

int PdDataCvf::getCableDriveErrorCounters(void*, void*)
{
    return notYetBuilt("PdDataCvf::getCableDriveErrorCounters");
}

int PdDataCvf::resetCableDriveErrorCounters(uint32_t)
{
    return notYetBuilt("PdDataCvf::resetCableDriveErrorCounters");
}

int PdDataCvf::startLocate(uint16_t)
{
    return notYetBuilt("PdDataCvf::startLocate");
}

int PdDataCvf::stopLocate()
{
    return notYetBuilt("PdDataCvf::stopLocate");
}

int PdDataCvf::getDpmDataSum(uint32_t, void*)
{
    return notYetBuilt("PdDataCvf::getDpmDataSum");
}

int PdDataCvf::getSATAIdentifyData(void*)
{
    return notYetBuilt("PdDataCvf::getSATAIdentifyData");
}

int PdDataCvf::removeHsp()
{
    return notYetBuilt("PdDataCvf::removeHsp");
}

int PdDataCvf::isPdValidToLocate(void*)
{
    return notYetBuilt("PdDataCvf::isPdValidToLocate");
}

int PdDataCvf::isPdFwDownloadNotAllowed(void*)
{
    return notYetBuilt("PdDataCvf::isPdFwDownloadNotAllowed");
}

int PdDataCvf::getPdTemperatureValue(void*)
{
    return notYetBuilt("PdDataCvf::getPdTemperatureValue");
}

int PdDataCvf::startSanitize(uint8_t, void*)
{
    return notYetBuilt("PdDataCvf::startSanitize");
}

int PdDataCvf::startSanitizeExt(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t)
{
    return notYetBuilt("PdDataCvf::startSanitizeExt");
}

int PdDataCvf::checkifOMBRELdrive(void*, void*)
{
    return notYetBuilt("PdDataCvf::checkifOMBRELdrive");
}

int PdDataCvf::checkifOMBRELEnclosure(void*, void*, void*, void*, void*, void*)
{
    return notYetBuilt("PdDataCvf::checkifOMBRELEnclosure");
}

int PdDataCvf::doesItNdAttn(void*)
{
    return notYetBuilt("PdDataCvf::doesItNdAttn");
}

int PdDataCvf::replaceMissingDrive(uint16_t, uint8_t)
{
    return notYetBuilt("PdDataCvf::replaceMissingDrive");
}

int PdDataCvf::isPartOfVD()
{
    return notYetBuilt("PdDataCvf::isPartOfVD");
}

int PdDataCvf::scanPdPartitions()
{
    return notYetBuilt("PdDataCvf::scanPdPartitions");
}

int PdDataCvf::getDeviceInterfaceType(uint8_t*)
{
    return notYetBuilt("PdDataCvf::getDeviceInterfaceType");
}

int PdDataCvf::getPDConnectorIndexes(void*, void*)
{
    return notYetBuilt("PdDataCvf::getPDConnectorIndexes");
}

int PdDataCvf::getPDInfo(uint8_t*)
{
    return notYetBuilt("PdDataCvf::getPDInfo");
}

void PdDataCvf::getVPDPage80SNo(void*)
{
    notYetBuilt("PdDataCvf::getVPDPage80SNo");
}

int PdDataCvf::getDrvErrCounters(void*)
{
    return notYetBuilt("PdDataCvf::getDrvErrCounters");
}

int PdDataCvf::getPhyEnclErrorCounters(void*, uint8_t, void*, uint8_t, uint8_t)
{
    return notYetBuilt("PdDataCvf::getPhyEnclErrorCounters");
}

int PdDataCvf::getEnclExpanderData(void*, uint8_t)
{
    return notYetBuilt("PdDataCvf::getEnclExpanderData");
}

int PdDataCvf::getDiskCacheInfo(void*)
{
    return notYetBuilt("PdDataCvf::getDiskCacheInfo");
}

int PdDataCvf::getDedicatedDGList(void*)
{
    return notYetBuilt("PdDataCvf::getDedicatedDGList");
}

int PdDataCvf::makeDriveAsEPD()
{
    return notYetBuilt("PdDataCvf::makeDriveAsEPD");
}

int PdDataCvf::getPDConnectorName(char*)
{
    return notYetBuilt("PdDataCvf::getPDConnectorName");
}

int PdDataCvf::getPdVdConfig(void*)
{
    return notYetBuilt("PdDataCvf::getPdVdConfig");
}

int PdDataCvf::getExpanderPsocVersion(uint8_t, void*)
{
    return notYetBuilt("PdDataCvf::getExpanderPsocVersion");
}

} // namespace quovarn

// The AdapterDataCvf operations whose behaviour belongs to parts of the data classes
// not built yet: each answers -1 and says so in the debug log.
// One line per operation; keep the order: it is the slot order.

#include "cvfdata/AdapterDataCvf.h"
#include "model/ModelDebug.h"

namespace quovarn {

int AdapterDataCvf::getalarmState(void*)
{
    return notYetBuilt("AdapterDataCvf::getalarmState");
}

int AdapterDataCvf::getKeyID(void*, uint8_t)
{
    return notYetBuilt("AdapterDataCvf::getKeyID");
}

int AdapterDataCvf::setKeyID(void*)
{
    return notYetBuilt("AdapterDataCvf::setKeyID");
}

int AdapterDataCvf::getShowBasic(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getShowBasic");
}

int AdapterDataCvf::getShowVersion(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getShowVersion");
}

int AdapterDataCvf::getShowBus(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getShowBus");
}

int AdapterDataCvf::getShowPendingImages(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getShowPendingImages");
}

int AdapterDataCvf::getShowStatus(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getShowStatus");
}

int AdapterDataCvf::getShowSupportedAdpOperations(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getShowSupportedAdpOperations");
}

int AdapterDataCvf::getShowSupportedPDOperations(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getShowSupportedPDOperations");
}

int AdapterDataCvf::getSecureEKMSDetails(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getSecureEKMSDetails");
}

int AdapterDataCvf::getShowSupportedVDOperations(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getShowSupportedVDOperations");
}

int AdapterDataCvf::getShowHwConfig(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getShowHwConfig");
}

int AdapterDataCvf::getShowPolicies(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getShowPolicies");
}

int AdapterDataCvf::getShowBoot(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getShowBoot");
}

int AdapterDataCvf::getShowClusterInfo(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getShowClusterInfo");
}

int AdapterDataCvf::getShowDefaults(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getShowDefaults");
}

int AdapterDataCvf::getShowCapabilities(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getShowCapabilities");
}

int AdapterDataCvf::getShowNextSchdTask(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getShowNextSchdTask");
}

int AdapterDataCvf::getBasicCtrlInfo(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getBasicCtrlInfo");
}

int AdapterDataCvf::getSecureBootDetails(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getSecureBootDetails");
}

int AdapterDataCvf::getCcSchedMode(uint8_t*)
{
    return notYetBuilt("AdapterDataCvf::getCcSchedMode");
}

int AdapterDataCvf::setfactoryDefaults()
{
    return notYetBuilt("AdapterDataCvf::setfactoryDefaults");
}

int AdapterDataCvf::getPrMode()
{
    return notYetBuilt("AdapterDataCvf::getPrMode");
}

int AdapterDataCvf::getCcSchedStartTime(void*)
{
    return notYetBuilt("AdapterDataCvf::getCcSchedStartTime");
}

int AdapterDataCvf::adpShutDown(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::adpShutDown");
}

int AdapterDataCvf::adpRestart(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::adpRestart");
}

int AdapterDataCvf::destroyLockKey()
{
    return notYetBuilt("AdapterDataCvf::destroyLockKey");
}

int AdapterDataCvf::isLockKeyAssigned(void*)
{
    return notYetBuilt("AdapterDataCvf::isLockKeyAssigned");
}

int AdapterDataCvf::isLockKeyFailed(void*)
{
    return notYetBuilt("AdapterDataCvf::isLockKeyFailed");
}

int AdapterDataCvf::isSecurityEnabled(void*)
{
    return notYetBuilt("AdapterDataCvf::isSecurityEnabled");
}

int AdapterDataCvf::createLockKey(void*, void*, void*, uint8_t, uint32_t)
{
    return notYetBuilt("AdapterDataCvf::createLockKey");
}

int AdapterDataCvf::rekeyLock(void*)
{
    return notYetBuilt("AdapterDataCvf::rekeyLock");
}

int AdapterDataCvf::lockKeyFromEscrow(void*)
{
    return notYetBuilt("AdapterDataCvf::lockKeyFromEscrow");
}

int AdapterDataCvf::verifyLockKey(void*, uint32_t)
{
    return notYetBuilt("AdapterDataCvf::verifyLockKey");
}

int AdapterDataCvf::isPassPhraseError(void*)
{
    return notYetBuilt("AdapterDataCvf::isPassPhraseError");
}

int AdapterDataCvf::getSuggestedSecurityKey(void*)
{
    return notYetBuilt("AdapterDataCvf::getSuggestedSecurityKey");
}

int AdapterDataCvf::getPreservedCacheVDBits(void*)
{
    return notYetBuilt("AdapterDataCvf::getPreservedCacheVDBits");
}

int AdapterDataCvf::getPreservedCacheVDBitsExt(void*)
{
    return notYetBuilt("AdapterDataCvf::getPreservedCacheVDBitsExt");
}

int AdapterDataCvf::clearPreservedCacheData(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::clearPreservedCacheData");
}

int AdapterDataCvf::isEKMSupported(void*)
{
    return notYetBuilt("AdapterDataCvf::isEKMSupported");
}

int AdapterDataCvf::islockKeyRebootRequired(void*)
{
    return notYetBuilt("AdapterDataCvf::islockKeyRebootRequired");
}

int AdapterDataCvf::createLockKeyUseEKMS(uint32_t)
{
    return notYetBuilt("AdapterDataCvf::createLockKeyUseEKMS");
}

int AdapterDataCvf::RekeyLockKeyinEKMS()
{
    return notYetBuilt("AdapterDataCvf::RekeyLockKeyinEKMS");
}

int AdapterDataCvf::getlockKeyBinding(void*)
{
    return notYetBuilt("AdapterDataCvf::getlockKeyBinding");
}

int AdapterDataCvf::getBatteryState(void*)
{
    return notYetBuilt("AdapterDataCvf::getBatteryState");
}

int AdapterDataCvf::getBatteryTemperature(void*)
{
    return notYetBuilt("AdapterDataCvf::getBatteryTemperature");
}

int AdapterDataCvf::getBatteryTemperatureStatus(void*)
{
    return notYetBuilt("AdapterDataCvf::getBatteryTemperatureStatus");
}

int AdapterDataCvf::getBatteryType(void*)
{
    return notYetBuilt("AdapterDataCvf::getBatteryType");
}

int AdapterDataCvf::getBatterySubType(void*)
{
    return notYetBuilt("AdapterDataCvf::getBatterySubType");
}

int AdapterDataCvf::getBatteryDeviceName(void*)
{
    return notYetBuilt("AdapterDataCvf::getBatteryDeviceName");
}

int AdapterDataCvf::isBBUTransparentLearnSet(void*)
{
    return notYetBuilt("AdapterDataCvf::isBBUTransparentLearnSet");
}

int AdapterDataCvf::getBatteryDesignInfoTransparentLearnsSupport(void*)
{
    return notYetBuilt("AdapterDataCvf::getBatteryDesignInfoTransparentLearnsSupport");
}

int AdapterDataCvf::isI2cErrorsDetected(void*)
{
    return notYetBuilt("AdapterDataCvf::isI2cErrorsDetected");
}

int AdapterDataCvf::getBatteryFullCapacity(void*)
{
    return notYetBuilt("AdapterDataCvf::getBatteryFullCapacity");
}

int AdapterDataCvf::getBatteryRemainingCapacity(void*)
{
    return notYetBuilt("AdapterDataCvf::getBatteryRemainingCapacity");
}

int AdapterDataCvf::getBattRelativeStateOfCharge(void*)
{
    return notYetBuilt("AdapterDataCvf::getBattRelativeStateOfCharge");
}

int AdapterDataCvf::getBattAvgTimeToEmpty(void*)
{
    return notYetBuilt("AdapterDataCvf::getBattAvgTimeToEmpty");
}

int AdapterDataCvf::getBatteryAutoLearnMode(void*)
{
    return notYetBuilt("AdapterDataCvf::getBatteryAutoLearnMode");
}

int AdapterDataCvf::getBatteryAutoLearnPeriod(void*)
{
    return notYetBuilt("AdapterDataCvf::getBatteryAutoLearnPeriod");
}

int AdapterDataCvf::getBatteryNextLearnTime(void*)
{
    return notYetBuilt("AdapterDataCvf::getBatteryNextLearnTime");
}

int AdapterDataCvf::setBatteryAutoLearnMode(void*)
{
    return notYetBuilt("AdapterDataCvf::setBatteryAutoLearnMode");
}

int AdapterDataCvf::getWritePolicyChngReason(void*)
{
    return notYetBuilt("AdapterDataCvf::getWritePolicyChngReason");
}

int AdapterDataCvf::suspendPr()
{
    return notYetBuilt("AdapterDataCvf::suspendPr");
}

int AdapterDataCvf::resumePr()
{
    return notYetBuilt("AdapterDataCvf::resumePr");
}

int AdapterDataCvf::startManualLearnCycle()
{
    return notYetBuilt("AdapterDataCvf::startManualLearnCycle");
}

int AdapterDataCvf::getCtrlManfactureSno(void*, uint8_t)
{
    return notYetBuilt("AdapterDataCvf::getCtrlManfactureSno");
}

int AdapterDataCvf::getControllerInfo(void*)
{
    return notYetBuilt("AdapterDataCvf::getControllerInfo");
}

int AdapterDataCvf::isSSDLumatierEnabled(void*)
{
    return notYetBuilt("AdapterDataCvf::isSSDLumatierEnabled");
}

int AdapterDataCvf::downgrade()
{
    return notYetBuilt("AdapterDataCvf::downgrade");
}

int AdapterDataCvf::isBatteryHWPresent()
{
    return notYetBuilt("AdapterDataCvf::isBatteryHWPresent");
}

int AdapterDataCvf::isBBUPresent(void*)
{
    return notYetBuilt("AdapterDataCvf::isBBUPresent");
}

int AdapterDataCvf::getBbuStatus(void*)
{
    return notYetBuilt("AdapterDataCvf::getBbuStatus");
}

int AdapterDataCvf::getBbuFwStatus(void*)
{
    return notYetBuilt("AdapterDataCvf::getBbuFwStatus");
}

int AdapterDataCvf::getBbuOverallStatus(void*)
{
    return notYetBuilt("AdapterDataCvf::getBbuOverallStatus");
}

int AdapterDataCvf::adpFlashErase(void*, uint8_t, void*)
{
    return notYetBuilt("AdapterDataCvf::adpFlashErase");
}

int AdapterDataCvf::getAutoPDCache(void*)
{
    return notYetBuilt("AdapterDataCvf::getAutoPDCache");
}

int AdapterDataCvf::setAutoPDCache(void*, uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setAutoPDCache");
}

int AdapterDataCvf::isCtrlhas64VDLimit()
{
    return notYetBuilt("AdapterDataCvf::isCtrlhas64VDLimit");
}

int AdapterDataCvf::isSecurityKeyMismatch(void*)
{
    return notYetBuilt("AdapterDataCvf::isSecurityKeyMismatch");
}

int AdapterDataCvf::getPatrolReadSchedStartTime(void*)
{
    return notYetBuilt("AdapterDataCvf::getPatrolReadSchedStartTime");
}

int AdapterDataCvf::setMaintenanceMode(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setMaintenanceMode");
}

int AdapterDataCvf::getPersonality(void*)
{
    return notYetBuilt("AdapterDataCvf::getPersonality");
}

int AdapterDataCvf::setPersonality(uint16_t)
{
    return notYetBuilt("AdapterDataCvf::setPersonality");
}

int AdapterDataCvf::setPersonality(uint16_t, uint16_t)
{
    return notYetBuilt("AdapterDataCvf::setPersonality");
}

int AdapterDataCvf::getIOVPrivateInfo(void*)
{
    return notYetBuilt("AdapterDataCvf::getIOVPrivateInfo");
}

int AdapterDataCvf::getCtrlInfoBbu(uint8_t*)
{
    return notYetBuilt("AdapterDataCvf::getCtrlInfoBbu");
}

int AdapterDataCvf::getAutoConfigParam(void*, uint8_t, uint8_t, uint8_t)
{
    return notYetBuilt("AdapterDataCvf::getAutoConfigParam");
}

int AdapterDataCvf::getLDSpanList(void*)
{
    return notYetBuilt("AdapterDataCvf::getLDSpanList");
}

int AdapterDataCvf::isSecurityOnJBODSupported(void*)
{
    return notYetBuilt("AdapterDataCvf::isSecurityOnJBODSupported");
}

int AdapterDataCvf::setalarmState(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setalarmState");
}

int AdapterDataCvf::getDualImagesInfo(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getDualImagesInfo");
}

int AdapterDataCvf::getPackageComponentVersion(char*)
{
    return notYetBuilt("AdapterDataCvf::getPackageComponentVersion");
}

int AdapterDataCvf::startPr()
{
    return notYetBuilt("AdapterDataCvf::startPr");
}

int AdapterDataCvf::stopPr()
{
    return notYetBuilt("AdapterDataCvf::stopPr");
}

int AdapterDataCvf::setPrMode(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setPrMode");
}

int AdapterDataCvf::setPRSchedExcludedLdList(void*)
{
    return notYetBuilt("AdapterDataCvf::setPRSchedExcludedLdList");
}

int AdapterDataCvf::setSSDPrStatus(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setSSDPrStatus");
}

int AdapterDataCvf::setPrExecDelay(uint32_t)
{
    return notYetBuilt("AdapterDataCvf::setPrExecDelay");
}

int AdapterDataCvf::getPrExecDelay()
{
    return notYetBuilt("AdapterDataCvf::getPrExecDelay");
}

int AdapterDataCvf::getPrState()
{
    return notYetBuilt("AdapterDataCvf::getPrState");
}

int AdapterDataCvf::getPrNumIteration()
{
    return notYetBuilt("AdapterDataCvf::getPrNumIteration");
}

int AdapterDataCvf::getPrConcurrentPd()
{
    return notYetBuilt("AdapterDataCvf::getPrConcurrentPd");
}

int AdapterDataCvf::getPrNumPdComplete()
{
    return notYetBuilt("AdapterDataCvf::getPrNumPdComplete");
}

int AdapterDataCvf::getSSDPrStatus(void*)
{
    return notYetBuilt("AdapterDataCvf::getSSDPrStatus");
}

int AdapterDataCvf::setPrStartTime(void*)
{
    return notYetBuilt("AdapterDataCvf::setPrStartTime");
}

int AdapterDataCvf::setMaxConcurrentPD(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setMaxConcurrentPD");
}

int AdapterDataCvf::getMaxConcurrentPD(void*)
{
    return notYetBuilt("AdapterDataCvf::getMaxConcurrentPD");
}

int AdapterDataCvf::getPRSchedExcludedLdList(void*)
{
    return notYetBuilt("AdapterDataCvf::getPRSchedExcludedLdList");
}

int AdapterDataCvf::ccSchedSupported()
{
    return notYetBuilt("AdapterDataCvf::ccSchedSupported");
}

int AdapterDataCvf::setCcSchedMode(uint8_t, void*, void*, uint32_t)
{
    return notYetBuilt("AdapterDataCvf::setCcSchedMode");
}

int AdapterDataCvf::setCcScStartTime(void*)
{
    return notYetBuilt("AdapterDataCvf::setCcScStartTime");
}

int AdapterDataCvf::setCcScExecDelay(uint32_t)
{
    return notYetBuilt("AdapterDataCvf::setCcScExecDelay");
}

int AdapterDataCvf::getCcSchedExecDelay(void*)
{
    return notYetBuilt("AdapterDataCvf::getCcSchedExecDelay");
}

int AdapterDataCvf::getCcSchedState(void*)
{
    return notYetBuilt("AdapterDataCvf::getCcSchedState");
}

int AdapterDataCvf::getCcSchedNumIteration(void*)
{
    return notYetBuilt("AdapterDataCvf::getCcSchedNumIteration");
}

int AdapterDataCvf::getCcSchedNumLdDone(void*)
{
    return notYetBuilt("AdapterDataCvf::getCcSchedNumLdDone");
}

int AdapterDataCvf::getCcSchedExcludedLdList(void*)
{
    return notYetBuilt("AdapterDataCvf::getCcSchedExcludedLdList");
}

int AdapterDataCvf::adpBBUTest()
{
    return notYetBuilt("AdapterDataCvf::adpBBUTest");
}

int AdapterDataCvf::endMuxModeUpdate()
{
    return notYetBuilt("AdapterDataCvf::endMuxModeUpdate");
}

int AdapterDataCvf::isBatteryPackPresent(uint8_t*)
{
    return notYetBuilt("AdapterDataCvf::isBatteryPackPresent");
}

int AdapterDataCvf::getControllerHA(void*)
{
    return notYetBuilt("AdapterDataCvf::getControllerHA");
}

int AdapterDataCvf::setControllerHA(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setControllerHA");
}

int AdapterDataCvf::isEncryptAlgorithmAES()
{
    return notYetBuilt("AdapterDataCvf::isEncryptAlgorithmAES");
}

int AdapterDataCvf::isEncryptedMfcSupported()
{
    return notYetBuilt("AdapterDataCvf::isEncryptedMfcSupported");
}

int AdapterDataCvf::setFirmwareDebug(uint16_t, uint8_t, void*)
{
    return notYetBuilt("AdapterDataCvf::setFirmwareDebug");
}

int AdapterDataCvf::isSDSsupported()
{
    return notYetBuilt("AdapterDataCvf::isSDSsupported");
}

int AdapterDataCvf::isJBODPersonalitysupported()
{
    return notYetBuilt("AdapterDataCvf::isJBODPersonalitysupported");
}

int AdapterDataCvf::setAutoConfigParam(void*, uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setAutoConfigParam");
}

int AdapterDataCvf::setEPDPrStatus(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setEPDPrStatus");
}

int AdapterDataCvf::getOOBInfo(void*, void*, void*, uint8_t)
{
    return notYetBuilt("AdapterDataCvf::getOOBInfo");
}

int AdapterDataCvf::setOOBInfo(uint8_t, uint16_t, uint16_t)
{
    return notYetBuilt("AdapterDataCvf::setOOBInfo");
}

int AdapterDataCvf::isPlatformSecSupported()
{
    return notYetBuilt("AdapterDataCvf::isPlatformSecSupported");
}

int AdapterDataCvf::setInvalidateSlot(void*)
{
    return notYetBuilt("AdapterDataCvf::setInvalidateSlot");
}

int AdapterDataCvf::exportCSR(void*)
{
    return notYetBuilt("AdapterDataCvf::exportCSR");
}

int AdapterDataCvf::importCSR(void*)
{
    return notYetBuilt("AdapterDataCvf::importCSR");
}

int AdapterDataCvf::getSecurityPage0(uint8_t, uint8_t, uint32_t, void*)
{
    return notYetBuilt("AdapterDataCvf::getSecurityPage0");
}

int AdapterDataCvf::isCtrlInCertProvMode()
{
    return notYetBuilt("AdapterDataCvf::isCtrlInCertProvMode");
}

} // namespace quovarn

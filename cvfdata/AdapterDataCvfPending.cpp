// The AdapterDataCvf operations whose behaviour belongs to parts of the data classes
// not built yet: each answers -1 and says so in the debug log.
// One line per operation; keep the order: it is the slot order.

#include "cvfdata/AdapterDataCvf.h"
#include "model/ModelDebug.h"

namespace quovarn {

int AdapterDataCvf::getseqNum(uint16_t*)
{
    return notYetBuilt("AdapterDataCvf::getseqNum");
}

int AdapterDataCvf::getalarmState(void*)
{
    return notYetBuilt("AdapterDataCvf::getalarmState");
}

int AdapterDataCvf::getJBODState(void*)
{
    return notYetBuilt("AdapterDataCvf::getJBODState");
}

int AdapterDataCvf::getEnableSpinDnUnconfState(void*)
{
    return notYetBuilt("AdapterDataCvf::getEnableSpinDnUnconfState");
}

int AdapterDataCvf::getDisableSpinDnHSState(void*)
{
    return notYetBuilt("AdapterDataCvf::getDisableSpinDnHSState");
}

int AdapterDataCvf::getKeyID(void*, uint8_t)
{
    return notYetBuilt("AdapterDataCvf::getKeyID");
}

int AdapterDataCvf::setseqNum(void*)
{
    return notYetBuilt("AdapterDataCvf::setseqNum");
}

int AdapterDataCvf::setJBODState(void*)
{
    return notYetBuilt("AdapterDataCvf::setJBODState");
}

int AdapterDataCvf::setKeyID(void*)
{
    return notYetBuilt("AdapterDataCvf::setKeyID");
}

int AdapterDataCvf::beginCtlrPropUpdate()
{
    return notYetBuilt("AdapterDataCvf::beginCtlrPropUpdate");
}

int AdapterDataCvf::endCtlrPropUpdate()
{
    return notYetBuilt("AdapterDataCvf::endCtlrPropUpdate");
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

int AdapterDataCvf::getbiosStatus(void*)
{
    return notYetBuilt("AdapterDataCvf::getbiosStatus");
}

int AdapterDataCvf::setbiosStatus(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setbiosStatus");
}

int AdapterDataCvf::setbiosABS(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setbiosABS");
}

int AdapterDataCvf::getbiosABS(void*)
{
    return notYetBuilt("AdapterDataCvf::getbiosABS");
}

int AdapterDataCvf::setbiosDeviceExposure(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setbiosDeviceExposure");
}

int AdapterDataCvf::getbiosDeviceExposure(void*)
{
    return notYetBuilt("AdapterDataCvf::getbiosDeviceExposure");
}

int AdapterDataCvf::getCcSchedMode(uint8_t*)
{
    return notYetBuilt("AdapterDataCvf::getCcSchedMode");
}

int AdapterDataCvf::setBootVd(VirtualDisk*)
{
    return notYetBuilt("AdapterDataCvf::setBootVd");
}

int AdapterDataCvf::setBootVd(PhysicalDevice*)
{
    return notYetBuilt("AdapterDataCvf::setBootVd");
}

int AdapterDataCvf::unsetBootVd()
{
    return notYetBuilt("AdapterDataCvf::unsetBootVd");
}

int AdapterDataCvf::beginBIOSDataUpdate()
{
    return notYetBuilt("AdapterDataCvf::beginBIOSDataUpdate");
}

int AdapterDataCvf::endBIOSDataUpdate()
{
    return notYetBuilt("AdapterDataCvf::endBIOSDataUpdate");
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

int AdapterDataCvf::getDefaultWrPolicy(void*)
{
    return notYetBuilt("AdapterDataCvf::getDefaultWrPolicy");
}

int AdapterDataCvf::getDefaultRdPolicy(void*)
{
    return notYetBuilt("AdapterDataCvf::getDefaultRdPolicy");
}

int AdapterDataCvf::getDefaultCachePolicy(void*)
{
    return notYetBuilt("AdapterDataCvf::getDefaultCachePolicy");
}

int AdapterDataCvf::getDefaultWriteCacheBadBBU(void*)
{
    return notYetBuilt("AdapterDataCvf::getDefaultWriteCacheBadBBU");
}

int AdapterDataCvf::getDefaultStrpSz(void*)
{
    return notYetBuilt("AdapterDataCvf::getDefaultStrpSz");
}

int AdapterDataCvf::getDiskCertificationPolicy(void*)
{
    return notYetBuilt("AdapterDataCvf::getDiskCertificationPolicy");
}

int AdapterDataCvf::adpShutDown(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::adpShutDown");
}

int AdapterDataCvf::adpRestart(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::adpRestart");
}

int AdapterDataCvf::getConfigPageInfo(int32_t, uint8_t*)
{
    return notYetBuilt("AdapterDataCvf::getConfigPageInfo");
}

int AdapterDataCvf::getConfigPageInfoMPI2(int32_t, uint8_t*)
{
    return notYetBuilt("AdapterDataCvf::getConfigPageInfoMPI2");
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

int AdapterDataCvf::isTreatR1EAsR10(uint8_t*)
{
    return notYetBuilt("AdapterDataCvf::isTreatR1EAsR10");
}

int AdapterDataCvf::getSnapshotState(void*)
{
    return notYetBuilt("AdapterDataCvf::getSnapshotState");
}

int AdapterDataCvf::isEKMSupported(void*)
{
    return notYetBuilt("AdapterDataCvf::isEKMSupported");
}

int AdapterDataCvf::getbiosEKMStatus(void*)
{
    return notYetBuilt("AdapterDataCvf::getbiosEKMStatus");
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

int AdapterDataCvf::getPreventPIImport(void*)
{
    return notYetBuilt("AdapterDataCvf::getPreventPIImport");
}

int AdapterDataCvf::setPreventPIImport(void*)
{
    return notYetBuilt("AdapterDataCvf::setPreventPIImport");
}

int AdapterDataCvf::getPreventEnablePI(void*)
{
    return notYetBuilt("AdapterDataCvf::getPreventEnablePI");
}

int AdapterDataCvf::setPreventEnablePI(void*)
{
    return notYetBuilt("AdapterDataCvf::setPreventEnablePI");
}

int AdapterDataCvf::setfailPdOnSmartError(void*)
{
    return notYetBuilt("AdapterDataCvf::setfailPdOnSmartError");
}

int AdapterDataCvf::getfailPdOnSmartError(void*)
{
    return notYetBuilt("AdapterDataCvf::getfailPdOnSmartError");
}

int AdapterDataCvf::getUseGlobalSparesForEmergency(void*)
{
    return notYetBuilt("AdapterDataCvf::getUseGlobalSparesForEmergency");
}

int AdapterDataCvf::getUseUnconfGoodForEmergency(void*)
{
    return notYetBuilt("AdapterDataCvf::getUseUnconfGoodForEmergency");
}

int AdapterDataCvf::getUseEmergencySparesForSMARTer(void*)
{
    return notYetBuilt("AdapterDataCvf::getUseEmergencySparesForSMARTer");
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

int AdapterDataCvf::setUseGlobalSparesForEmergency(void*)
{
    return notYetBuilt("AdapterDataCvf::setUseGlobalSparesForEmergency");
}

int AdapterDataCvf::setUseUnconfGoodForEmergency(void*)
{
    return notYetBuilt("AdapterDataCvf::setUseUnconfGoodForEmergency");
}

int AdapterDataCvf::setUseEmergencySparesForSMARTer(void*)
{
    return notYetBuilt("AdapterDataCvf::setUseEmergencySparesForSMARTer");
}

int AdapterDataCvf::isDiskActivityUsedForLocate(void*)
{
    return notYetBuilt("AdapterDataCvf::isDiskActivityUsedForLocate");
}

int AdapterDataCvf::setUseDiskActivityForLocate(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setUseDiskActivityForLocate");
}

int AdapterDataCvf::getDefaultLDPSPolicy(void*)
{
    return notYetBuilt("AdapterDataCvf::getDefaultLDPSPolicy");
}

int AdapterDataCvf::getDisableLDPSInterval(void*)
{
    return notYetBuilt("AdapterDataCvf::getDisableLDPSInterval");
}

int AdapterDataCvf::getDisableLdPsTime(void*)
{
    return notYetBuilt("AdapterDataCvf::getDisableLdPsTime");
}

int AdapterDataCvf::getSpinUpEncDrvCnt(void*)
{
    return notYetBuilt("AdapterDataCvf::getSpinUpEncDrvCnt");
}

int AdapterDataCvf::getSpinUpEncDelay(void*)
{
    return notYetBuilt("AdapterDataCvf::getSpinUpEncDelay");
}

int AdapterDataCvf::setDefaultLDPSPolicy(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setDefaultLDPSPolicy");
}

int AdapterDataCvf::setDisableLDPSInterval(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setDisableLDPSInterval");
}

int AdapterDataCvf::setDisableLdPsTime(uint16_t)
{
    return notYetBuilt("AdapterDataCvf::setDisableLdPsTime");
}

int AdapterDataCvf::setSpinUpEncDrvCnt(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setSpinUpEncDrvCnt");
}

int AdapterDataCvf::setSpinUpEncDelay(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setSpinUpEncDelay");
}

int AdapterDataCvf::isJoinMirrorSupported(void*)
{
    return notYetBuilt("AdapterDataCvf::isJoinMirrorSupported");
}

int AdapterDataCvf::is512EmulMFCSupported(void*)
{
    return notYetBuilt("AdapterDataCvf::is512EmulMFCSupported");
}

int AdapterDataCvf::suspendPr()
{
    return notYetBuilt("AdapterDataCvf::suspendPr");
}

int AdapterDataCvf::resumePr()
{
    return notYetBuilt("AdapterDataCvf::resumePr");
}

int AdapterDataCvf::setPerfMode(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setPerfMode");
}

int AdapterDataCvf::setPerfTunerValue(uint8_t, uint8_t, uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setPerfTunerValue");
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

int AdapterDataCvf::getForceSGPIO(void*)
{
    return notYetBuilt("AdapterDataCvf::getForceSGPIO");
}

int AdapterDataCvf::setForceSGPIO(void*)
{
    return notYetBuilt("AdapterDataCvf::setForceSGPIO");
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

int AdapterDataCvf::setAllCopyback(void*)
{
    return notYetBuilt("AdapterDataCvf::setAllCopyback");
}

int AdapterDataCvf::adpFlashErase(void*, uint8_t, void*)
{
    return notYetBuilt("AdapterDataCvf::adpFlashErase");
}

int AdapterDataCvf::getBIOSBootMode(void*)
{
    return notYetBuilt("AdapterDataCvf::getBIOSBootMode");
}

int AdapterDataCvf::setBIOSBootMode(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setBIOSBootMode");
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

int AdapterDataCvf::isLDExtensionSupported()
{
    return notYetBuilt("AdapterDataCvf::isLDExtensionSupported");
}

int AdapterDataCvf::setLDRestriction(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setLDRestriction");
}

int AdapterDataCvf::getLDRestriction(void*)
{
    return notYetBuilt("AdapterDataCvf::getLDRestriction");
}

int AdapterDataCvf::setMaintenanceMode(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setMaintenanceMode");
}

int AdapterDataCvf::getDisableSESMonitoring(void*)
{
    return notYetBuilt("AdapterDataCvf::getDisableSESMonitoring");
}

int AdapterDataCvf::setDisableSESMonitoring(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setDisableSESMonitoring");
}

int AdapterDataCvf::getLimitMaxRateSATA3G(void*)
{
    return notYetBuilt("AdapterDataCvf::getLimitMaxRateSATA3G");
}

int AdapterDataCvf::setLimitMaxRateSATA3G(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setLimitMaxRateSATA3G");
}

int AdapterDataCvf::setHDDThermalPollInterval(void*)
{
    return notYetBuilt("AdapterDataCvf::setHDDThermalPollInterval");
}

int AdapterDataCvf::getHDDThermalPollInterval(void*)
{
    return notYetBuilt("AdapterDataCvf::getHDDThermalPollInterval");
}

int AdapterDataCvf::setSSDThermalPollInterval(void*)
{
    return notYetBuilt("AdapterDataCvf::setSSDThermalPollInterval");
}

int AdapterDataCvf::getSSDThermalPollInterval(void*)
{
    return notYetBuilt("AdapterDataCvf::getSSDThermalPollInterval");
}

int AdapterDataCvf::setJbodWriteCache(void*)
{
    return notYetBuilt("AdapterDataCvf::setJbodWriteCache");
}

int AdapterDataCvf::getJbodWriteCache(void*)
{
    return notYetBuilt("AdapterDataCvf::getJbodWriteCache");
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

int AdapterDataCvf::getWrPolicyDefaultChng(void*)
{
    return notYetBuilt("AdapterDataCvf::getWrPolicyDefaultChng");
}

int AdapterDataCvf::getScsiUnmap(void*)
{
    return notYetBuilt("AdapterDataCvf::getScsiUnmap");
}

int AdapterDataCvf::getAutoConfigParam(void*, uint8_t, uint8_t, uint8_t)
{
    return notYetBuilt("AdapterDataCvf::getAutoConfigParam");
}

int AdapterDataCvf::getMfgExtPage(void*, uint8_t, uint32_t)
{
    return notYetBuilt("AdapterDataCvf::getMfgExtPage");
}

int AdapterDataCvf::getLDSpanList(void*)
{
    return notYetBuilt("AdapterDataCvf::getLDSpanList");
}

int AdapterDataCvf::isSnapshotSupported(bool*)
{
    return notYetBuilt("AdapterDataCvf::isSnapshotSupported");
}

int AdapterDataCvf::getBootVdId(VdId**)
{
    return notYetBuilt("AdapterDataCvf::getBootVdId");
}

int AdapterDataCvf::getBootPdDevId(uint16_t*)
{
    return notYetBuilt("AdapterDataCvf::getBootPdDevId");
}

int AdapterDataCvf::isAutoSnapshotSupported(void*)
{
    return notYetBuilt("AdapterDataCvf::isAutoSnapshotSupported");
}

int AdapterDataCvf::setAutoSnapshotSupport(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setAutoSnapshotSupport");
}

int AdapterDataCvf::isAutoDeleteLastSnapshotSupported(void*)
{
    return notYetBuilt("AdapterDataCvf::isAutoDeleteLastSnapshotSupported");
}

int AdapterDataCvf::setAutoDeleteLastSnapshotSupport(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setAutoDeleteLastSnapshotSupport");
}

int AdapterDataCvf::getDefaultSnapshotSpace(void*)
{
    return notYetBuilt("AdapterDataCvf::getDefaultSnapshotSpace");
}

int AdapterDataCvf::getDefaultViewSpace(void*)
{
    return notYetBuilt("AdapterDataCvf::getDefaultViewSpace");
}

int AdapterDataCvf::getAutoSnapshotSpace(void*)
{
    return notYetBuilt("AdapterDataCvf::getAutoSnapshotSpace");
}

int AdapterDataCvf::setDefaultSnapshotSpace(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setDefaultSnapshotSpace");
}

int AdapterDataCvf::setDefaultViewSpace(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setDefaultViewSpace");
}

int AdapterDataCvf::setAutoSnapshotSpace(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setAutoSnapshotSpace");
}

int AdapterDataCvf::getRebuildRate(void*)
{
    return notYetBuilt("AdapterDataCvf::getRebuildRate");
}

int AdapterDataCvf::getpredFailPollInterval(void*)
{
    return notYetBuilt("AdapterDataCvf::getpredFailPollInterval");
}

int AdapterDataCvf::getintThrottleCount(void*)
{
    return notYetBuilt("AdapterDataCvf::getintThrottleCount");
}

int AdapterDataCvf::getintThrottleTimeUs(void*)
{
    return notYetBuilt("AdapterDataCvf::getintThrottleTimeUs");
}

int AdapterDataCvf::getpatrolReadRate(void*)
{
    return notYetBuilt("AdapterDataCvf::getpatrolReadRate");
}

int AdapterDataCvf::getbgiRate(void*)
{
    return notYetBuilt("AdapterDataCvf::getbgiRate");
}

int AdapterDataCvf::getccRate(void*)
{
    return notYetBuilt("AdapterDataCvf::getccRate");
}

int AdapterDataCvf::getreconRate(void*)
{
    return notYetBuilt("AdapterDataCvf::getreconRate");
}

int AdapterDataCvf::getcacheFlushInterval(void*)
{
    return notYetBuilt("AdapterDataCvf::getcacheFlushInterval");
}

int AdapterDataCvf::getspinupDriveCount(void*)
{
    return notYetBuilt("AdapterDataCvf::getspinupDriveCount");
}

int AdapterDataCvf::getspinupDelay(void*)
{
    return notYetBuilt("AdapterDataCvf::getspinupDelay");
}

int AdapterDataCvf::getclusterState(void*)
{
    return notYetBuilt("AdapterDataCvf::getclusterState");
}

int AdapterDataCvf::getcoercionMode(void*)
{
    return notYetBuilt("AdapterDataCvf::getcoercionMode");
}

int AdapterDataCvf::getautoRbldState(void*)
{
    return notYetBuilt("AdapterDataCvf::getautoRbldState");
}

int AdapterDataCvf::getBatteryWarningState(void*)
{
    return notYetBuilt("AdapterDataCvf::getBatteryWarningState");
}

int AdapterDataCvf::getEccBucketSize(void*)
{
    return notYetBuilt("AdapterDataCvf::getEccBucketSize");
}

int AdapterDataCvf::getEccBucketLeakRate(void*)
{
    return notYetBuilt("AdapterDataCvf::getEccBucketLeakRate");
}

int AdapterDataCvf::getAbortCCOnError(void*)
{
    return notYetBuilt("AdapterDataCvf::getAbortCCOnError");
}

int AdapterDataCvf::getautoDetectBackPlaneState(void*)
{
    return notYetBuilt("AdapterDataCvf::getautoDetectBackPlaneState");
}

int AdapterDataCvf::getCopyBackState(void*)
{
    return notYetBuilt("AdapterDataCvf::getCopyBackState");
}

int AdapterDataCvf::isSecurityOnJBODSupported(void*)
{
    return notYetBuilt("AdapterDataCvf::isSecurityOnJBODSupported");
}

int AdapterDataCvf::getCacheBypassState(void*)
{
    return notYetBuilt("AdapterDataCvf::getCacheBypassState");
}

int AdapterDataCvf::getSMARTCopyBackState(void*)
{
    return notYetBuilt("AdapterDataCvf::getSMARTCopyBackState");
}

int AdapterDataCvf::getSSDSMARTCopyBackState(void*)
{
    return notYetBuilt("AdapterDataCvf::getSSDSMARTCopyBackState");
}

int AdapterDataCvf::getSpinDownTime(void*)
{
    return notYetBuilt("AdapterDataCvf::getSpinDownTime");
}

int AdapterDataCvf::getLoadBalanceState(void*)
{
    return notYetBuilt("AdapterDataCvf::getLoadBalanceState");
}

int AdapterDataCvf::getUseFDEOnlyEncrypt(void*)
{
    return notYetBuilt("AdapterDataCvf::getUseFDEOnlyEncrypt");
}

int AdapterDataCvf::isPowerSavingsSupported(void*)
{
    return notYetBuilt("AdapterDataCvf::isPowerSavingsSupported");
}

int AdapterDataCvf::getNCQState(void*)
{
    return notYetBuilt("AdapterDataCvf::getNCQState");
}

int AdapterDataCvf::getMaintPDFailHistState(void*)
{
    return notYetBuilt("AdapterDataCvf::getMaintPDFailHistState");
}

int AdapterDataCvf::getSSDPatrolReadState(void*)
{
    return notYetBuilt("AdapterDataCvf::getSSDPatrolReadState");
}

int AdapterDataCvf::getAutoEnhancedImportState(void*)
{
    return notYetBuilt("AdapterDataCvf::getAutoEnhancedImportState");
}

int AdapterDataCvf::getPrCorrectUncfgdAreas(void*)
{
    return notYetBuilt("AdapterDataCvf::getPrCorrectUncfgdAreas");
}

int AdapterDataCvf::getRestoreHotSpareOnInsertState(void*)
{
    return notYetBuilt("AdapterDataCvf::getRestoreHotSpareOnInsertState");
}

int AdapterDataCvf::getOnlineCtrlResetState(void*)
{
    return notYetBuilt("AdapterDataCvf::getOnlineCtrlResetState");
}

int AdapterDataCvf::getSesMultiPathCfg(void*)
{
    return notYetBuilt("AdapterDataCvf::getSesMultiPathCfg");
}

int AdapterDataCvf::getBootWithPinnedCacheState(void*)
{
    return notYetBuilt("AdapterDataCvf::getBootWithPinnedCacheState");
}

int AdapterDataCvf::getImmediateIO(void*)
{
    return notYetBuilt("AdapterDataCvf::getImmediateIO");
}

int AdapterDataCvf::getDriveActivityLED(void*)
{
    return notYetBuilt("AdapterDataCvf::getDriveActivityLED");
}

int AdapterDataCvf::getFlushWriteVerify(void*)
{
    return notYetBuilt("AdapterDataCvf::getFlushWriteVerify");
}

int AdapterDataCvf::getLargeIOSupport(void*)
{
    return notYetBuilt("AdapterDataCvf::getLargeIOSupport");
}

int AdapterDataCvf::getExposeEnclDevicesState(void*)
{
    return notYetBuilt("AdapterDataCvf::getExposeEnclDevicesState");
}

int AdapterDataCvf::getSecurityKeyPerPD(void*)
{
    return notYetBuilt("AdapterDataCvf::getSecurityKeyPerPD");
}

int AdapterDataCvf::getSecureAllPDs(void*)
{
    return notYetBuilt("AdapterDataCvf::getSecureAllPDs");
}

int AdapterDataCvf::setRebuildRate(void*)
{
    return notYetBuilt("AdapterDataCvf::setRebuildRate");
}

int AdapterDataCvf::setpredFailPollInterval(void*)
{
    return notYetBuilt("AdapterDataCvf::setpredFailPollInterval");
}

int AdapterDataCvf::setintThrottleCount(void*)
{
    return notYetBuilt("AdapterDataCvf::setintThrottleCount");
}

int AdapterDataCvf::setintThrottleTimeUs(void*)
{
    return notYetBuilt("AdapterDataCvf::setintThrottleTimeUs");
}

int AdapterDataCvf::setpatrolReadRate(void*)
{
    return notYetBuilt("AdapterDataCvf::setpatrolReadRate");
}

int AdapterDataCvf::setbgiRate(void*)
{
    return notYetBuilt("AdapterDataCvf::setbgiRate");
}

int AdapterDataCvf::setccRate(void*)
{
    return notYetBuilt("AdapterDataCvf::setccRate");
}

int AdapterDataCvf::setreconRate(void*)
{
    return notYetBuilt("AdapterDataCvf::setreconRate");
}

int AdapterDataCvf::setcacheFlushInterval(void*)
{
    return notYetBuilt("AdapterDataCvf::setcacheFlushInterval");
}

int AdapterDataCvf::setspinupDriveCount(void*)
{
    return notYetBuilt("AdapterDataCvf::setspinupDriveCount");
}

int AdapterDataCvf::setspinupDelay(void*)
{
    return notYetBuilt("AdapterDataCvf::setspinupDelay");
}

int AdapterDataCvf::setclusterState(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setclusterState");
}

int AdapterDataCvf::setcoercionMode(void*)
{
    return notYetBuilt("AdapterDataCvf::setcoercionMode");
}

int AdapterDataCvf::setalarmState(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setalarmState");
}

int AdapterDataCvf::setautoRbldState(void*)
{
    return notYetBuilt("AdapterDataCvf::setautoRbldState");
}

int AdapterDataCvf::setBatteryWarningState(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setBatteryWarningState");
}

int AdapterDataCvf::setEccBucketSize(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setEccBucketSize");
}

int AdapterDataCvf::setEccBucketLeakRate(uint16_t)
{
    return notYetBuilt("AdapterDataCvf::setEccBucketLeakRate");
}

int AdapterDataCvf::setAbortCCOnError(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setAbortCCOnError");
}

int AdapterDataCvf::setautoDetectBackPlaneState(void*)
{
    return notYetBuilt("AdapterDataCvf::setautoDetectBackPlaneState");
}

int AdapterDataCvf::setCopyBackState(void*)
{
    return notYetBuilt("AdapterDataCvf::setCopyBackState");
}

int AdapterDataCvf::setFlushWriteVerify(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setFlushWriteVerify");
}

int AdapterDataCvf::setCacheBypassState(void*)
{
    return notYetBuilt("AdapterDataCvf::setCacheBypassState");
}

int AdapterDataCvf::setSMARTCopyBackState(void*)
{
    return notYetBuilt("AdapterDataCvf::setSMARTCopyBackState");
}

int AdapterDataCvf::setSSDSMARTCopyBackState(void*)
{
    return notYetBuilt("AdapterDataCvf::setSSDSMARTCopyBackState");
}

int AdapterDataCvf::setEnableSpinDnUnconfState(uint32_t)
{
    return notYetBuilt("AdapterDataCvf::setEnableSpinDnUnconfState");
}

int AdapterDataCvf::setDisableSpinDnHSState(uint32_t)
{
    return notYetBuilt("AdapterDataCvf::setDisableSpinDnHSState");
}

int AdapterDataCvf::setSpinDownTime(uint16_t)
{
    return notYetBuilt("AdapterDataCvf::setSpinDownTime");
}

int AdapterDataCvf::setLoadBalanceState(void*)
{
    return notYetBuilt("AdapterDataCvf::setLoadBalanceState");
}

int AdapterDataCvf::setUseFDEOnlyEncrypt(void*)
{
    return notYetBuilt("AdapterDataCvf::setUseFDEOnlyEncrypt");
}

int AdapterDataCvf::setNCQState(uint32_t)
{
    return notYetBuilt("AdapterDataCvf::setNCQState");
}

int AdapterDataCvf::setMaintPDFailHistState(void*)
{
    return notYetBuilt("AdapterDataCvf::setMaintPDFailHistState");
}

int AdapterDataCvf::setSSDPatrolReadState(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setSSDPatrolReadState");
}

int AdapterDataCvf::setAutoEnhancedImportState(uint32_t)
{
    return notYetBuilt("AdapterDataCvf::setAutoEnhancedImportState");
}

int AdapterDataCvf::setPrCorrectUncfgdAreas(void*)
{
    return notYetBuilt("AdapterDataCvf::setPrCorrectUncfgdAreas");
}

int AdapterDataCvf::setSecurityKeyPerPD(void*)
{
    return notYetBuilt("AdapterDataCvf::setSecurityKeyPerPD");
}

int AdapterDataCvf::setSecureAllPDs(void*)
{
    return notYetBuilt("AdapterDataCvf::setSecureAllPDs");
}

int AdapterDataCvf::endCtlrPropExtUpdate()
{
    return notYetBuilt("AdapterDataCvf::endCtlrPropExtUpdate");
}

int AdapterDataCvf::setRestoreHotSpareOnInsertState(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setRestoreHotSpareOnInsertState");
}

int AdapterDataCvf::setOnlineCtrlResetState(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setOnlineCtrlResetState");
}

int AdapterDataCvf::setSesMultiPathCfg(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setSesMultiPathCfg");
}

int AdapterDataCvf::setBootWithPinnedCacheState(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setBootWithPinnedCacheState");
}

int AdapterDataCvf::setImmediateIO(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setImmediateIO");
}

int AdapterDataCvf::setDriveActivityLED(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setDriveActivityLED");
}

int AdapterDataCvf::setLargeIOSupport(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setLargeIOSupport");
}

int AdapterDataCvf::getProfileInfo(void*, uint16_t)
{
    return notYetBuilt("AdapterDataCvf::getProfileInfo");
}

int AdapterDataCvf::setExposeEnclDevicesState(void*)
{
    return notYetBuilt("AdapterDataCvf::setExposeEnclDevicesState");
}

int AdapterDataCvf::getDualImagesInfo(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getDualImagesInfo");
}

int AdapterDataCvf::getbiosBEStatus(void*)
{
    return notYetBuilt("AdapterDataCvf::getbiosBEStatus");
}

int AdapterDataCvf::setbiosBEStatus(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setbiosBEStatus");
}

int AdapterDataCvf::getbiosSOEStatus(void*)
{
    return notYetBuilt("AdapterDataCvf::getbiosSOEStatus");
}

int AdapterDataCvf::setbiosSOEStatus(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setbiosSOEStatus");
}

int AdapterDataCvf::getbiosHCOEStatus(void*)
{
    return notYetBuilt("AdapterDataCvf::getbiosHCOEStatus");
}

int AdapterDataCvf::setbiosHCOEStatus(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setbiosHCOEStatus");
}

int AdapterDataCvf::getbiosHSMStatus(void*)
{
    return notYetBuilt("AdapterDataCvf::getbiosHSMStatus");
}

int AdapterDataCvf::setbiosHSMStatus(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setbiosHSMStatus");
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

int AdapterDataCvf::getConfigPageGeneric(uint32_t, uint32_t, uint32_t, uint32_t, uint8_t, void*, void*)
{
    return notYetBuilt("AdapterDataCvf::getConfigPageGeneric");
}

int AdapterDataCvf::readManufacturingPage(uint32_t, uint32_t, uint32_t, uint32_t, uint8_t, void*, void*)
{
    return notYetBuilt("AdapterDataCvf::readManufacturingPage");
}

int AdapterDataCvf::writeManufacturingPage(uint32_t, uint32_t, uint32_t, uint32_t, uint8_t, void*, void*)
{
    return notYetBuilt("AdapterDataCvf::writeManufacturingPage");
}

int AdapterDataCvf::isBatteryPackPresent(uint8_t*)
{
    return notYetBuilt("AdapterDataCvf::isBatteryPackPresent");
}

int AdapterDataCvf::adpSetSASAdd(uint64_t, bool)
{
    return notYetBuilt("AdapterDataCvf::adpSetSASAdd");
}

int AdapterDataCvf::getControllerHA(void*)
{
    return notYetBuilt("AdapterDataCvf::getControllerHA");
}

int AdapterDataCvf::setControllerHA(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setControllerHA");
}

int AdapterDataCvf::getCtrlPropFlag3(void*)
{
    return notYetBuilt("AdapterDataCvf::getCtrlPropFlag3");
}

int AdapterDataCvf::setCtrlPropFlag3(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setCtrlPropFlag3");
}

int AdapterDataCvf::setPDDgdDetectionType(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setPDDgdDetectionType");
}

int AdapterDataCvf::getPDDgdDetectionType(void*)
{
    return notYetBuilt("AdapterDataCvf::getPDDgdDetectionType");
}

int AdapterDataCvf::setPDDgdCorrectiveAction(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setPDDgdCorrectiveAction");
}

int AdapterDataCvf::getPDDgdCorrectiveAction(void*)
{
    return notYetBuilt("AdapterDataCvf::getPDDgdCorrectiveAction");
}

int AdapterDataCvf::setPDDgdErrorThreshold(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setPDDgdErrorThreshold");
}

int AdapterDataCvf::getPDDgdErrorThreshold(void*)
{
    return notYetBuilt("AdapterDataCvf::getPDDgdErrorThreshold");
}

int AdapterDataCvf::getAdpSASAddress(uint64_t*)
{
    return notYetBuilt("AdapterDataCvf::getAdpSASAddress");
}

int AdapterDataCvf::isEncryptAlgorithmAES()
{
    return notYetBuilt("AdapterDataCvf::isEncryptAlgorithmAES");
}

int AdapterDataCvf::isEncryptedMfcSupported()
{
    return notYetBuilt("AdapterDataCvf::isEncryptedMfcSupported");
}

int AdapterDataCvf::getLargeQDepth(void*)
{
    return notYetBuilt("AdapterDataCvf::getLargeQDepth");
}

int AdapterDataCvf::setLargeQDepth(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setLargeQDepth");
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

int AdapterDataCvf::getEnableSnapDump(void*)
{
    return notYetBuilt("AdapterDataCvf::getEnableSnapDump");
}

int AdapterDataCvf::setEnableSnapDump(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setEnableSnapDump");
}

int AdapterDataCvf::setScsiUnmap(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setScsiUnmap");
}

int AdapterDataCvf::setFirmwareBasedDeviceOrdering(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setFirmwareBasedDeviceOrdering");
}

int AdapterDataCvf::getFirmwareBasedDeviceOrdering(void*)
{
    return notYetBuilt("AdapterDataCvf::getFirmwareBasedDeviceOrdering");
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

int AdapterDataCvf::setPredFailDAInterval(uint16_t)
{
    return notYetBuilt("AdapterDataCvf::setPredFailDAInterval");
}

int AdapterDataCvf::getPredFailDAInterval(void*)
{
    return notYetBuilt("AdapterDataCvf::getPredFailDAInterval");
}

int AdapterDataCvf::setEnablePdSpindownAtShutdown(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setEnablePdSpindownAtShutdown");
}

int AdapterDataCvf::getEnablePdSpindownAtShutdown(void*)
{
    return notYetBuilt("AdapterDataCvf::getEnablePdSpindownAtShutdown");
}

int AdapterDataCvf::setEnableInactivityPrint(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setEnableInactivityPrint");
}

int AdapterDataCvf::getEnableInactivityPrint(void*)
{
    return notYetBuilt("AdapterDataCvf::getEnableInactivityPrint");
}

int AdapterDataCvf::setParityReadCacheByPass(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setParityReadCacheByPass");
}

int AdapterDataCvf::getParityReadCacheByPass(void*)
{
    return notYetBuilt("AdapterDataCvf::getParityReadCacheByPass");
}

int AdapterDataCvf::setOverRideSlowArrayThreshold(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setOverRideSlowArrayThreshold");
}

int AdapterDataCvf::getOverRideSlowArrayThreshold(void*)
{
    return notYetBuilt("AdapterDataCvf::getOverRideSlowArrayThreshold");
}

int AdapterDataCvf::setReferenceClockSetting(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setReferenceClockSetting");
}

int AdapterDataCvf::getReferenceClockSetting(void*)
{
    return notYetBuilt("AdapterDataCvf::getReferenceClockSetting");
}

int AdapterDataCvf::getCaptureSodPlLogsSetting(void*)
{
    return notYetBuilt("AdapterDataCvf::getCaptureSodPlLogsSetting");
}

int AdapterDataCvf::setCaptureSodPlLogsSetting(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setCaptureSodPlLogsSetting");
}

int AdapterDataCvf::setPerstSetting(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setPerstSetting");
}

int AdapterDataCvf::getPerstSetting(void*)
{
    return notYetBuilt("AdapterDataCvf::getPerstSetting");
}

int AdapterDataCvf::setNVMeThermalPollInterval(uint16_t)
{
    return notYetBuilt("AdapterDataCvf::setNVMeThermalPollInterval");
}

int AdapterDataCvf::getNVMeThermalPollInterval(void*)
{
    return notYetBuilt("AdapterDataCvf::getNVMeThermalPollInterval");
}

int AdapterDataCvf::setAutoSelectBootDrive(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setAutoSelectBootDrive");
}

int AdapterDataCvf::getAutoSelectBootDrive(void*)
{
    return notYetBuilt("AdapterDataCvf::getAutoSelectBootDrive");
}

} // namespace quovarn

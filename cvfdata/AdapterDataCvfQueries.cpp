// The single-field queries of the controller-information record, one per
// row of the query table: (operation, byte offset, bit or width).

#include "cvfdata/AdapterDataCvf.h"

namespace quovarn {

int AdapterDataCvf::getPortCount(uint8_t* v)
{
    return queryField("getPortCount", 111, v);
}

int AdapterDataCvf::getMaxAllowedVd(uint8_t* v)
{
    return queryField("getMaxAllowedVd", 1343, v);
}

int AdapterDataCvf::isAlarmPresent(bool* v)
{
    return queryBit("isAlarmPresent", 1456, 1, v);
}

int AdapterDataCvf::isMemoryPresent(bool* v)
{
    return queryBit("isMemoryPresent", 1456, 4, v);
}

int AdapterDataCvf::isExpanderPresent(bool* v)
{
    return queryBit("isExpanderPresent", 1456, 7, v);
}

int AdapterDataCvf::isCtrlFenwaCorvane()
{
    return queryBitB("isCtrlFenwaCorvane", 1457, 4);
}

int AdapterDataCvf::getVdCount(uint16_t* v)
{
    return queryField("getVdCount", 1472, v);
}

int AdapterDataCvf::getPdCount(uint16_t* v)
{
    return queryField("getPdCount", 1480, v);
}

int AdapterDataCvf::getCtrlMemorySize(uint16_t* v)
{
    return queryField("getCtrlMemorySize", 1488, v);
}

int AdapterDataCvf::getmemUnCorrectableErrorCount(uint16_t* v)
{
    return queryField("getmemUnCorrectableErrorCount", 1494, v);
}

int AdapterDataCvf::getMaxHANodes(uint8_t* v)
{
    return queryField("getMaxHANodes", 1496, v);
}

int AdapterDataCvf::isSupportRaid5(bool* v)
{
    return queryBit("isSupportRaid5", 1500, 2, v);
}

int AdapterDataCvf::isSupportRaid6(bool* v)
{
    return queryBit("isSupportRaid6", 1500, 4, v);
}

int AdapterDataCvf::isSSCSupportRaid1(bool* v)
{
    return queryBit("isSSCSupportRaid1", 1501, 5, v);
}

int AdapterDataCvf::isSSCSupportRaid5(bool* v)
{
    return queryBit("isSSCSupportRaid5", 1501, 6, v);
}

int AdapterDataCvf::isSSCSupportRaid1E(bool* v)
{
    return queryBit("isSSCSupportRaid1E", 1501, 7, v);
}

int AdapterDataCvf::getRevertibleHotSparesState(uint16_t* v)
{
    return queryBit("getRevertibleHotSparesState", 1505, 2, v);
}

int AdapterDataCvf::isForeignImportSupported()
{
    return queryBitB("isForeignImportSupported", 1505, 3);
}

int AdapterDataCvf::isSelfDiagnosticsSupported()
{
    return queryBitB("isSelfDiagnosticsSupported", 1505, 4);
}

int AdapterDataCvf::moreThan8Phys(bool* v)
{
    return queryBit("moreThan8Phys", 1506, 2, v);
}

int AdapterDataCvf::isNewFrnCfgAPISupported(bool* v)
{
    return queryBit("isNewFrnCfgAPISupported", 1506, 4, v);
}

int AdapterDataCvf::isEnclEnumSupported(bool* v)
{
    return queryBit("isEnclEnumSupported", 1506, 5, v);
}

int AdapterDataCvf::doesFWSupportAllowedOpValdation(bool* v)
{
    return queryBit("doesFWSupportAllowedOpValdation", 1506, 6, v);
}

int AdapterDataCvf::isEnclPartnerDevIdSupported(bool* v)
{
    return queryBit("isEnclPartnerDevIdSupported", 1507, 0, v);
}

int AdapterDataCvf::isGen2Card(bool* v)
{
    return queryBit("isGen2Card", 1507, 3, v);
}

int AdapterDataCvf::isOCEwithNoDriveAdditionSupported(bool* v)
{
    return queryBit("isOCEwithNoDriveAdditionSupported", 1507, 4, v);
}

int AdapterDataCvf::isDskCachePlChnglb(bool* v)
{
    return queryBit("isDskCachePlChnglb", 1508, 4, v);
}

int AdapterDataCvf::isBBMSupported(bool* v)
{
    return queryBit("isBBMSupported", 1509, 1, v);
}

int AdapterDataCvf::isSwiftlaneEnabled(bool* v)
{
    return queryBit("isSwiftlaneEnabled", 1509, 2, v);
}

int AdapterDataCvf::isPsSupportedOnVDs(bool* v)
{
    return queryBit("isPsSupportedOnVDs", 1509, 4, v);
}

int AdapterDataCvf::getSupportPSMaxWithCache(bool* v)
{
    return queryBit("getSupportPSMaxWithCache", 1509, 5, v);
}

int AdapterDataCvf::isBreakMirrorSupported(bool* v)
{
    return queryBit("isBreakMirrorSupported", 1509, 6, v);
}

int AdapterDataCvf::isSSCWriteBackEnabled(bool* v)
{
    return queryBit("isSSCWriteBackEnabled", 1509, 7, v);
}

int AdapterDataCvf::isManualSSCAssociation(bool* v)
{
    return queryBit("isManualSSCAssociation", 1510, 0, v);
}

int AdapterDataCvf::isUnmapVDSupported(bool* v)
{
    return queryBit("isUnmapVDSupported", 1510, 4, v);
}

int AdapterDataCvf::isLDHideSupported()
{
    return queryBitB("isLDHideSupported", 1510, 5);
}

int AdapterDataCvf::isSupportExtLDAllowedOps()
{
    return queryBitB("isSupportExtLDAllowedOps", 1511, 1);
}

int AdapterDataCvf::getMinStrpSz(uint8_t* v)
{
    return queryField("getMinStrpSz", 1512, v);
}

int AdapterDataCvf::getMaxStrpSz(uint8_t* v)
{
    return queryField("getMaxStrpSz", 1513, v);
}

int AdapterDataCvf::isPowerStateSupported(bool* v)
{
    return queryBit("isPowerStateSupported", 1517, 0, v);
}

int AdapterDataCvf::isSpinUprequiredForCfg(bool* v)
{
    return queryBit("isSpinUprequiredForCfg", 1517, 1, v);
}

int AdapterDataCvf::isPDTempSupported(bool* v)
{
    return queryBit("isPDTempSupported", 1517, 3, v);
}

int AdapterDataCvf::isWCESupported()
{
    return queryBitB("isWCESupported", 1517, 5);
}

int AdapterDataCvf::isNCQSupported()
{
    return queryBitB("isNCQSupported", 1517, 6);
}

int AdapterDataCvf::isSupportLimitMaxRateSATA()
{
    return queryBitB("isSupportLimitMaxRateSATA", 1517, 7);
}

int AdapterDataCvf::isSupportDegradedMedia()
{
    return queryBitB("isSupportDegradedMedia", 1518, 0);
}

int AdapterDataCvf::isParallelPDFwUpdateSupported()
{
    return queryBitB("isParallelPDFwUpdateSupported", 1518, 1);
}

int AdapterDataCvf::isSanitizeSupported(uint32_t* v)
{
    return queryBit("isSanitizeSupported", 1518, 3, v);
}

int AdapterDataCvf::isPdLifeRemainingSupported(bool* v)
{
    return queryBit("isSSDWearGaugeSupported", 1518, 4, v);
}

int AdapterDataCvf::isSanitizeExtSupported(uint32_t* v)
{
    return queryBit("isSanitizeExtSupported", 1518, 6, v);
}

int AdapterDataCvf::isPdLinkSpeedPhysicalSupported(bool* v)
{
    return queryBit("isPhysicalLinkSpeedSupported", 1518, 7, v);
}

int AdapterDataCvf::isAllowMixInLd(bool* v)
{
    return queryBit("isAllowMixInLd", 1520, 3, v);
}

int AdapterDataCvf::isAllowSSDMixInLd(bool* v)
{
    return queryBit("isAllowSSDMixInLd", 1520, 5, v);
}

int AdapterDataCvf::isAllowHDDSSDMix(bool* v)
{
    return queryBit("isAllowHDDSSDMix", 1520, 6, v);
}

int AdapterDataCvf::getEccBucketCount(uint16_t* v)
{
    return queryField("getEccBucketCount", 1524, v);
}

int AdapterDataCvf::isSSCPolicyWB(bool* v)
{
    return queryBit("isSSCPolicyWB", 1529, 1, v);
}

int AdapterDataCvf::isCtrlInSafeModeBoot()
{
    return queryBitB("isCtrlInSafeModeBoot", 1529, 2);
}

int AdapterDataCvf::getddfSize(uint16_t* v)
{
    return queryField("getddfSize", 1926, v);
}

int AdapterDataCvf::getMaxConfigurableSSCSize(uint16_t* v)
{
    return queryField("getMaxConfigurableSSCSize", 1936, v);
}

int AdapterDataCvf::getCurrentSSCSize(uint16_t* v)
{
    return queryField("getCurrentSSCSize", 1938, v);
}

int AdapterDataCvf::isPISupported(bool* v)
{
    return queryBit("isPISupported", 1956, 0, v);
}

int AdapterDataCvf::isfailPdOnSmartErrorSupported(bool* v)
{
    return queryBit("isfailPdOnSmartErrorSupported", 1956, 0, v);
}

int AdapterDataCvf::isBlockSSDWriteCacheChange(bool* v)
{
    return queryBit("isBlockSSDWriteCacheChange", 1956, 6, v);
}

int AdapterDataCvf::isSuspendResumeBGOpsSupported(bool* v)
{
    return queryBit("isSuspendResumeBGOpsSupported", 1956, 7, v);
}

int AdapterDataCvf::isSupportEmergencySpares(bool* v)
{
    return queryBit("isSupportEmergencySpares", 1957, 0, v);
}

int AdapterDataCvf::isJBODSupported(uint32_t* v)
{
    return queryBit("isJBODSupported", 1957, 3, v);
}

int AdapterDataCvf::isSupportRealTimeScheduler()
{
    return queryBitB("isSupportRealTimeScheduler", 1957, 7);
}

int AdapterDataCvf::isEmulatedDrivesSupported(bool* v)
{
    return queryBit("isEmulatedDrivesSupported", 1958, 1, v);
}

int AdapterDataCvf::isSupportEmulatedDrives(bool* v)
{
    return queryBit("isSupportEmulatedDrives", 1958, 1, v);
}

int AdapterDataCvf::isEnhancedRaid1Esupported(bool* v)
{
    return queryBit("isEnhancedRaid1Esupported", 1958, 4, v);
}

int AdapterDataCvf::isPointInTimeProgressSupported()
{
    return queryBitB("isPointInTimeProgressSupported", 1958, 5);
}

int AdapterDataCvf::isSupportEnclExt()
{
    return queryBitB("isSupportEnclExt", 1959, 4);
}

int AdapterDataCvf::isMaintenanceModeSupported(bool* v)
{
    return queryBit("isMaintenanceModeSupported", 1959, 5, v);
}

int AdapterDataCvf::getPeerIsPresent(uint32_t* v)
{
    return queryBit("getPeerIsPresent", 2000, 0, v);
}

int AdapterDataCvf::getPeerIsIncompatible(uint32_t* v)
{
    return queryBit("getPeerIsIncompatible", 2000, 1, v);
}

int AdapterDataCvf::isHwIncompatible(uint32_t* v)
{
    return queryBit("isHwIncompatible", 2000, 2, v);
}

int AdapterDataCvf::isFwVersionMismatch(uint32_t* v)
{
    return queryBit("isFwVersionMismatch", 2000, 3, v);
}

int AdapterDataCvf::isCtrlPropIncompatible(uint32_t* v)
{
    return queryBit("isCtrlPropIncompatible", 2000, 4, v);
}

int AdapterDataCvf::isExclusiveLDNotSupported(uint32_t* v)
{
    return queryBit("isExclusiveLDNotSupported", 2000, 7, v);
}

int AdapterDataCvf::getNumVFsEnabled(uint8_t* v)
{
    return queryField("getNumVFsEnabled", 2021, v);
}

int AdapterDataCvf::isSupportThermalPollInterval()
{
    return queryBitB("isSupportThermalPollInterval", 2024, 2);
}

int AdapterDataCvf::isDeqLogSupported(uint32_t* v)
{
    return queryBit("isDeqLogSupported", 2025, 0, v);
}

int AdapterDataCvf::isSupportNVCacheErase()
{
    return queryBitB("isSupportNVCacheErase", 2025, 1);
}

int AdapterDataCvf::isForceEmulationSupported(bool* v)
{
    return queryBit("isForceEmulationSupported", 2025, 2, v);
}

int AdapterDataCvf::isHOQRebuildsupported()
{
    return queryBitB("isHOQRebuildsupported", 2025, 3);
}

int AdapterDataCvf::isSupportAllowedOpsforDrvRemoval(uint32_t* v)
{
    return queryBit("isSupportAllowedOpsforDrvRemoval", 2025, 4, v);
}

int AdapterDataCvf::isSupportDisableSESMonitoring()
{
    return queryBitV("isSupportDisableSESMonitoring", 2026, 0);
}

int AdapterDataCvf::isCbsupported(bool* v)
{
    return queryBit("isCbsupported", 2026, 1, v);
}

int AdapterDataCvf::isDiscardcacheSupported(bool* v)
{
    return queryBit("isDiscardcacheSupported", 2026, 3, v);
}

int AdapterDataCvf::isCpldSupported(bool* v)
{
    return queryBit("isCpldSupported", 2026, 5, v);
}

int AdapterDataCvf::isDiskCachesupported()
{
    return queryBitB("isDiskCachesupported", 2026, 6);
}

int AdapterDataCvf::isSupportExtendedSSCSize()
{
    return queryBitB("isSupportExtendedSSCSize", 2026, 7);
}

int AdapterDataCvf::moreThan16Phys(bool* v)
{
    return queryBit("moreThan16Phys", 2027, 2, v);
}

int AdapterDataCvf::isCacheFlushWVSupported(bool* v)
{
    return queryBit("isCacheFlushWVSupported", 2027, 3, v);
}

int AdapterDataCvf::isLargeQDSupported(uint32_t* v)
{
    return queryBit("isLargeQDSupported", 2027, 4, v);
}

int AdapterDataCvf::isLargeIOSupported(uint32_t* v)
{
    return queryBit("isLargeIOSupported", 2027, 6, v);
}

bool AdapterDataCvf::isIbuttonLessSupported()
{
    return queryBitB("isIbuttonLessSupported", 2044, 1);
}

int AdapterDataCvf::isImageUploadSupported()
{
    return queryBitB("isImageUploadSupported", 2044, 4);
}

int AdapterDataCvf::isSupportDualFwImage(bool* v)
{
    return queryBit("isDualFwImageSupported", 2045, 1, v);
}

int AdapterDataCvf::isDualImageSupported(bool* v)
{
    return queryBit("isDualImageSupported", 2045, 3, v);
}

int AdapterDataCvf::isPCIESupported(bool* v)
{
    return queryBit("isPCIESupported", 2120, 4, v);
}

int AdapterDataCvf::isExtMfgVPDFlashSupported()
{
    return queryBitB("isExtMfgVPDFlashSupported", 2120, 5);
}

int AdapterDataCvf::isSnapDumpSupported()
{
    return queryBitB("isSnapDumpSupported", 2121, 0);
}

int AdapterDataCvf::isOnDemandSnapDumpSupported()
{
    return queryBitB("isOnDemandSnapDumpSupported", 2121, 5);
}

int AdapterDataCvf::isClearSnapDumpSupported()
{
    return queryBitB("isClearSnapDumpSupported", 2121, 6);
}

int AdapterDataCvf::isCurSpeedSASSupported()
{
    return queryBitB("isCurSpeedSASSupported", 2123, 0);
}

int AdapterDataCvf::isCurSpeedAndClkModeNVMeSupported()
{
    return queryBitB("isCurSpeedAndClkModeNVMeSupported", 2123, 1);
}

int AdapterDataCvf::isNvmeWidthsSupported()
{
    return queryBitB("isNvmeWidthsSupported", 2123, 2);
}

int AdapterDataCvf::isNVMeRepairSupported()
{
    return queryBitB("isNVMeRepairSupported", 2123, 5);
}

int AdapterDataCvf::isSnapDumpPTBToggleSupported()
{
    return queryBitB("isSnapDumpPTBToggleSupported", 2124, 0);
}

int AdapterDataCvf::isPredFailDATimeSupported()
{
    return queryBitB("isPredFailDATimeSupported", 2124, 1);
}

int AdapterDataCvf::doesControllerSupportPortNumInSmp()
{
    return queryBitV("doesControllerSupportPortNumInSmp", 2124, 4);
}

int AdapterDataCvf::isConnectorIndexSupported()
{
    return queryBitB("isConnectorIndexSupported", 2124, 6);
}

int AdapterDataCvf::isVolatileKeySupported()
{
    return queryBitB("isVolatileKeySupported", 2125, 4);
}

int AdapterDataCvf::isTargetIdReuseSupported()
{
    return queryBitB("isTargetIdReuseSupported", 2126, 0);
}

int AdapterDataCvf::isCtrlSupportPDPendingDefectCount()
{
    return queryBitB("isCtrlSupportPDPendingDefectCount", 2126, 5);
}

int AdapterDataCvf::isReportDelayOcrRangeSupported()
{
    return queryBitB("isReportDelayOcrRangeSupported", 2127, 0);
}

int AdapterDataCvf::isPhyStateControlSupported()
{
    return queryBitB("isPhyStateControlSupported", 2127, 1);
}

int AdapterDataCvf::isMakersAuthoritysupported()
{
    return queryBitB("isMakersAuthoritysupported", 2127, 2);
}

int AdapterDataCvf::isSupportNVMeThermalPollInterval()
{
    return queryBitB("isSupportNVMeThermalPollInterval", 2127, 3);
}

int AdapterDataCvf::isSupportDisableAutoSelectBootDrive()
{
    return queryBitB("isSupportDisableAutoSelectBootDrive", 2127, 6);
}

} // namespace quovarn

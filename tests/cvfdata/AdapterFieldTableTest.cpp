// Every single-field capability query of AdapterDataCvf against a
// controller-information record whose bytes the test sets by offset: each
// field is written with its neighbours set, so a wrong byte, bit, width or
// shift changes the answer.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cvfdata/AdapterDataCvf.h"
#include "tests/model/SimController.h"

namespace quovarn::testing {
namespace {

using A = AdapterDataCvf;
using Query = std::function<int(A&, std::string*)>;

template <typename T, typename F>
Query value(F f)
{
    return [f](A& a, std::string* out) {
        T v{};
        int status = f(a, &v);
        *out = std::to_string(static_cast<long long>(v));
        return status;
    };
}

template <typename F>
Query answer(F f)
{
    return [f](A& a, std::string* out) {
        *out = std::to_string(static_cast<int>(f(a)));
        return 0;
    };
}

enum class Field { Bit, Bits, Byte, Word };

struct FieldQuery {
    const char* name;
    Field kind;
    int offset; // in the 2488-byte controller-information record
    int shift;  // lowest bit of a bit field
    int width;  // bits
    Query query;
};

// The record field of each query; answers are the field's value, a bit as
// 0 or 1, and for a yes/no answer over a wider field whether it is non-zero.
const FieldQuery kQueries[] = {
    {"getPortCount", Field::Byte, 111, 0, 8, value<uint8_t>([](A& a, uint8_t* v) { return a.getPortCount(v); })},
    {"getMaxAllowedVd", Field::Byte, 1343, 0, 8, value<uint8_t>([](A& a, uint8_t* v) { return a.getMaxAllowedVd(v); })},
    {"isAlarmPresent", Field::Bit, 1456, 1, 1, value<bool>([](A& a, bool* v) { return a.isAlarmPresent(v); })},
    {"isMemoryPresent", Field::Bit, 1456, 4, 1, value<bool>([](A& a, bool* v) { return a.isMemoryPresent(v); })},
    {"isExpanderPresent", Field::Bit, 1456, 7, 1, value<bool>([](A& a, bool* v) { return a.isExpanderPresent(v); })},
    {"isCtrlFenwaCorvane", Field::Bit, 1457, 4, 1, answer([](A& a) { return a.isCtrlFenwaCorvane(); })},
    {"getVdCount", Field::Word, 1472, 0, 16, value<uint16_t>([](A& a, uint16_t* v) { return a.getVdCount(v); })},
    {"getPdCount", Field::Word, 1480, 0, 16, value<uint16_t>([](A& a, uint16_t* v) { return a.getPdCount(v); })},
    {"getCtrlMemorySize", Field::Word, 1488, 0, 16, value<uint16_t>([](A& a, uint16_t* v) { return a.getCtrlMemorySize(v); })},
    {"getmemUnCorrectableErrorCount", Field::Word, 1494, 0, 16, value<uint16_t>([](A& a, uint16_t* v) { return a.getmemUnCorrectableErrorCount(v); })},
    {"getMaxHANodes", Field::Byte, 1496, 0, 8, value<uint8_t>([](A& a, uint8_t* v) { return a.getMaxHANodes(v); })},
    {"isSupportRaid5", Field::Bit, 1500, 2, 1, value<bool>([](A& a, bool* v) { return a.isSupportRaid5(v); })},
    {"isSupportRaid6", Field::Bit, 1500, 4, 1, value<bool>([](A& a, bool* v) { return a.isSupportRaid6(v); })},
    {"isSRL03Supported", Field::Bit, 1501, 0, 1, value<bool>([](A& a, bool* v) { return a.isSRL03Supported(v); })},
    {"isSSCSupportRaid1", Field::Bit, 1501, 5, 1, value<bool>([](A& a, bool* v) { return a.isSSCSupportRaid1(v); })},
    {"isSSCSupportRaid5", Field::Bit, 1501, 6, 1, value<bool>([](A& a, bool* v) { return a.isSSCSupportRaid5(v); })},
    {"isSSCSupportRaid1E", Field::Bit, 1501, 7, 1, value<bool>([](A& a, bool* v) { return a.isSSCSupportRaid1E(v); })},
    {"getRevertibleHotSparesState", Field::Bit, 1505, 2, 1, value<uint16_t>([](A& a, uint16_t* v) { return a.getRevertibleHotSparesState(v); })},
    {"isForeignImportSupported", Field::Bit, 1505, 3, 1, answer([](A& a) { return a.isForeignImportSupported(); })},
    {"isSelfDiagnosticsSupported", Field::Bit, 1505, 4, 1, answer([](A& a) { return a.isSelfDiagnosticsSupported(); })},
    {"moreThan8Phys", Field::Bit, 1506, 2, 1, value<bool>([](A& a, bool* v) { return a.moreThan8Phys(v); })},
    {"isNewFrnCfgAPISupported", Field::Bit, 1506, 4, 1, value<bool>([](A& a, bool* v) { return a.isNewFrnCfgAPISupported(v); })},
    {"isEnclEnumSupported", Field::Bit, 1506, 5, 1, value<bool>([](A& a, bool* v) { return a.isEnclEnumSupported(v); })},
    {"doesFWSupportAllowedOpValdation", Field::Bit, 1506, 6, 1, value<bool>([](A& a, bool* v) { return a.doesFWSupportAllowedOpValdation(v); })},
    {"isEnclPartnerDevIdSupported", Field::Bit, 1507, 0, 1, value<bool>([](A& a, bool* v) { return a.isEnclPartnerDevIdSupported(v); })},
    {"isGen2Card", Field::Bit, 1507, 3, 1, value<bool>([](A& a, bool* v) { return a.isGen2Card(v); })},
    {"isOCEwithNoDriveAdditionSupported", Field::Bit, 1507, 4, 1, value<bool>([](A& a, bool* v) { return a.isOCEwithNoDriveAdditionSupported(v); })},
    {"isDskCachePlChnglb", Field::Bit, 1508, 4, 1, value<bool>([](A& a, bool* v) { return a.isDskCachePlChnglb(v); })},
    {"isBBMSupported", Field::Bit, 1509, 1, 1, value<bool>([](A& a, bool* v) { return a.isBBMSupported(v); })},
    {"isSwiftlaneEnabled", Field::Bit, 1509, 2, 1, value<bool>([](A& a, bool* v) { return a.isSwiftlaneEnabled(v); })},
    {"isPsSupportedOnVDs", Field::Bit, 1509, 4, 1, value<bool>([](A& a, bool* v) { return a.isPsSupportedOnVDs(v); })},
    {"getSupportPSMaxWithCache", Field::Bit, 1509, 5, 1, value<bool>([](A& a, bool* v) { return a.getSupportPSMaxWithCache(v); })},
    {"isBreakMirrorSupported", Field::Bit, 1509, 6, 1, value<bool>([](A& a, bool* v) { return a.isBreakMirrorSupported(v); })},
    {"isSSCWriteBackEnabled", Field::Bit, 1509, 7, 1, value<bool>([](A& a, bool* v) { return a.isSSCWriteBackEnabled(v); })},
    {"isManualSSCAssociation", Field::Bit, 1510, 0, 1, value<bool>([](A& a, bool* v) { return a.isManualSSCAssociation(v); })},
    {"isUnmapVDSupported", Field::Bit, 1510, 4, 1, value<bool>([](A& a, bool* v) { return a.isUnmapVDSupported(v); })},
    {"isLDHideSupported", Field::Bit, 1510, 5, 1, answer([](A& a) { return a.isLDHideSupported(); })},
    {"isSupportExtLDAllowedOps", Field::Bit, 1511, 1, 1, answer([](A& a) { return a.isSupportExtLDAllowedOps(); })},
    {"getMinStrpSz", Field::Byte, 1512, 0, 8, value<uint8_t>([](A& a, uint8_t* v) { return a.getMinStrpSz(v); })},
    {"getMaxStrpSz", Field::Byte, 1513, 0, 8, value<uint8_t>([](A& a, uint8_t* v) { return a.getMaxStrpSz(v); })},
    {"isPowerStateSupported", Field::Bit, 1517, 0, 1, value<bool>([](A& a, bool* v) { return a.isPowerStateSupported(v); })},
    {"isSpinUprequiredForCfg", Field::Bit, 1517, 1, 1, value<bool>([](A& a, bool* v) { return a.isSpinUprequiredForCfg(v); })},
    {"isPDTempSupported", Field::Bit, 1517, 3, 1, value<bool>([](A& a, bool* v) { return a.isPDTempSupported(v); })},
    {"isWCESupported", Field::Bit, 1517, 5, 1, answer([](A& a) { return a.isWCESupported(); })},
    {"isNCQSupported", Field::Bit, 1517, 6, 1, answer([](A& a) { return a.isNCQSupported(); })},
    {"isSupportLimitMaxRateSATA", Field::Bit, 1517, 7, 1, answer([](A& a) { return a.isSupportLimitMaxRateSATA(); })},
    {"isSupportDegradedMedia", Field::Bit, 1518, 0, 1, answer([](A& a) { return a.isSupportDegradedMedia(); })},
    {"isParallelPDFwUpdateSupported", Field::Bit, 1518, 1, 1, answer([](A& a) { return a.isParallelPDFwUpdateSupported(); })},
    {"isSanitizeSupported", Field::Bit, 1518, 3, 1, value<uint32_t>([](A& a, uint32_t* v) { return a.isSanitizeSupported(v); })},
    {"isSSDWearGaugeSupported", Field::Bit, 1518, 4, 1, value<bool>([](A& a, bool* v) { return a.isSSDWearGaugeSupported(v); })},
    {"isSanitizeExtSupported", Field::Bit, 1518, 6, 1, value<uint32_t>([](A& a, uint32_t* v) { return a.isSanitizeExtSupported(v); })},
    {"isPhysicalLinkSpeedSupported", Field::Bit, 1518, 7, 1, value<bool>([](A& a, bool* v) { return a.isPhysicalLinkSpeedSupported(v); })},
    {"isAllowMixInLd", Field::Bit, 1520, 3, 1, value<bool>([](A& a, bool* v) { return a.isAllowMixInLd(v); })},
    {"isAllowSSDMixInLd", Field::Bit, 1520, 5, 1, value<bool>([](A& a, bool* v) { return a.isAllowSSDMixInLd(v); })},
    {"isAllowHDDSSDMix", Field::Bit, 1520, 6, 1, value<bool>([](A& a, bool* v) { return a.isAllowHDDSSDMix(v); })},
    {"getEccBucketCount", Field::Word, 1524, 0, 16, value<uint16_t>([](A& a, uint16_t* v) { return a.getEccBucketCount(v); })},
    {"isSSCPolicyWB", Field::Bit, 1529, 1, 1, value<bool>([](A& a, bool* v) { return a.isSSCPolicyWB(v); })},
    {"isCtrlInSafeModeBoot", Field::Bit, 1529, 2, 1, answer([](A& a) { return a.isCtrlInSafeModeBoot(); })},
    {"getMaintenanceMode", Field::Bits, 1529, 3, 2, value<uint8_t>([](A& a, uint8_t* v) { return a.getMaintenanceMode(v); })},
    {"getPerfMode", Field::Bits, 1583, 0, 2, value<uint8_t>([](A& a, uint8_t* v) { return a.getPerfMode(v); })},
    {"getddfSize", Field::Word, 1926, 0, 16, value<uint16_t>([](A& a, uint16_t* v) { return a.getddfSize(v); })},
    {"getMaxLdPerArray", Field::Byte, 1928, 0, 8, value<uint8_t>([](A& a, uint8_t* v) { return a.getMaxLdPerArray(v); })},
    {"getMaxConfigurableSSCSize", Field::Word, 1936, 0, 16, value<uint16_t>([](A& a, uint16_t* v) { return a.getMaxConfigurableSSCSize(v); })},
    {"isSSCSupported", Field::Word, 1936, 0, 16, value<bool>([](A& a, bool* v) { return a.isSSCSupported(v); })},
    {"getCurrentSSCSize", Field::Word, 1938, 0, 16, value<uint16_t>([](A& a, uint16_t* v) { return a.getCurrentSSCSize(v); })},
    {"isPISupported", Field::Bit, 1956, 0, 1, value<bool>([](A& a, bool* v) { return a.isPISupported(v); })},
    {"isfailPdOnSmartErrorSupported", Field::Bit, 1956, 0, 1, value<bool>([](A& a, bool* v) { return a.isfailPdOnSmartErrorSupported(v); })},
    {"isBlockSSDWriteCacheChange", Field::Bit, 1956, 6, 1, value<bool>([](A& a, bool* v) { return a.isBlockSSDWriteCacheChange(v); })},
    {"isSuspendResumeBGOpsSupported", Field::Bit, 1956, 7, 1, value<bool>([](A& a, bool* v) { return a.isSuspendResumeBGOpsSupported(v); })},
    {"isSupportEmergencySpares", Field::Bit, 1957, 0, 1, value<bool>([](A& a, bool* v) { return a.isSupportEmergencySpares(v); })},
    {"isJBODSupported", Field::Bit, 1957, 3, 1, value<uint32_t>([](A& a, uint32_t* v) { return a.isJBODSupported(v); })},
    {"isSupportRealTimeScheduler", Field::Bit, 1957, 7, 1, answer([](A& a) { return a.isSupportRealTimeScheduler(); })},
    {"isEmulatedDrivesSupported", Field::Bit, 1958, 1, 1, value<bool>([](A& a, bool* v) { return a.isEmulatedDrivesSupported(v); })},
    {"isSupportEmulatedDrives", Field::Bit, 1958, 1, 1, value<bool>([](A& a, bool* v) { return a.isSupportEmulatedDrives(v); })},
    {"isEnhancedRaid1Esupported", Field::Bit, 1958, 4, 1, value<bool>([](A& a, bool* v) { return a.isEnhancedRaid1Esupported(v); })},
    {"isPointInTimeProgressSupported", Field::Bit, 1958, 5, 1, answer([](A& a) { return a.isPointInTimeProgressSupported(); })},
    {"isSupportEnclExt", Field::Bit, 1959, 4, 1, answer([](A& a) { return a.isSupportEnclExt(); })},
    {"isMaintenanceModeSupported", Field::Bit, 1959, 5, 1, value<bool>([](A& a, bool* v) { return a.isMaintenanceModeSupported(v); })},
    {"getMaxConfigurablePDs", Field::Word, 1996, 0, 16, value<uint16_t>([](A& a, uint16_t* v) { return a.getMaxConfigurablePDs(v); })},
    {"isTransportReadySupported", Field::Byte, 1998, 0, 8, answer([](A& a) { return a.isTransportReadySupported(); })},
    {"getPeerIsPresent", Field::Bit, 2000, 0, 1, value<uint32_t>([](A& a, uint32_t* v) { return a.getPeerIsPresent(v); })},
    {"getPeerIsIncompatible", Field::Bit, 2000, 1, 1, value<uint32_t>([](A& a, uint32_t* v) { return a.getPeerIsIncompatible(v); })},
    {"isHwIncompatible", Field::Bit, 2000, 2, 1, value<uint32_t>([](A& a, uint32_t* v) { return a.isHwIncompatible(v); })},
    {"isFwVersionMismatch", Field::Bit, 2000, 3, 1, value<uint32_t>([](A& a, uint32_t* v) { return a.isFwVersionMismatch(v); })},
    {"isCtrlPropIncompatible", Field::Bit, 2000, 4, 1, value<uint32_t>([](A& a, uint32_t* v) { return a.isCtrlPropIncompatible(v); })},
    {"isExclusiveLDNotSupported", Field::Bit, 2000, 7, 1, value<uint32_t>([](A& a, uint32_t* v) { return a.isExclusiveLDNotSupported(v); })},
    {"getNumVFsEnabled", Field::Byte, 2021, 0, 8, value<uint8_t>([](A& a, uint8_t* v) { return a.getNumVFsEnabled(v); })},
    {"getsupportPersonalityChange", Field::Bits, 2024, 0, 2, value<uint8_t>([](A& a, uint8_t* v) { return a.getsupportPersonalityChange(v); })},
    {"isSupportThermalPollInterval", Field::Bit, 2024, 2, 1, answer([](A& a) { return a.isSupportThermalPollInterval(); })},
    {"isDeqLogSupported", Field::Bit, 2025, 0, 1, value<uint32_t>([](A& a, uint32_t* v) { return a.isDeqLogSupported(v); })},
    {"isSupportNVCacheErase", Field::Bit, 2025, 1, 1, answer([](A& a) { return a.isSupportNVCacheErase(); })},
    {"isForceEmulationSupported", Field::Bit, 2025, 2, 1, value<bool>([](A& a, bool* v) { return a.isForceEmulationSupported(v); })},
    {"isHOQRebuildsupported", Field::Bit, 2025, 3, 1, answer([](A& a) { return a.isHOQRebuildsupported(); })},
    {"isSupportAllowedOpsforDrvRemoval", Field::Bit, 2025, 4, 1, value<uint32_t>([](A& a, uint32_t* v) { return a.isSupportAllowedOpsforDrvRemoval(v); })},
    {"isSupportDisableSESMonitoring", Field::Bit, 2026, 0, 1, answer([](A& a) { return a.isSupportDisableSESMonitoring(); })},
    {"isCbsupported", Field::Bit, 2026, 1, 1, value<bool>([](A& a, bool* v) { return a.isCbsupported(v); })},
    {"isDiscardcacheSupported", Field::Bit, 2026, 3, 1, value<bool>([](A& a, bool* v) { return a.isDiscardcacheSupported(v); })},
    {"isCpldSupported", Field::Bit, 2026, 5, 1, value<bool>([](A& a, bool* v) { return a.isCpldSupported(v); })},
    {"isDiskCachesupported", Field::Bit, 2026, 6, 1, answer([](A& a) { return a.isDiskCachesupported(); })},
    {"isSupportExtendedSSCSize", Field::Bit, 2026, 7, 1, answer([](A& a) { return a.isSupportExtendedSSCSize(); })},
    {"moreThan16Phys", Field::Bit, 2027, 2, 1, value<bool>([](A& a, bool* v) { return a.moreThan16Phys(v); })},
    {"isCacheFlushWVSupported", Field::Bit, 2027, 3, 1, value<bool>([](A& a, bool* v) { return a.isCacheFlushWVSupported(v); })},
    {"isLargeQDSupported", Field::Bit, 2027, 4, 1, value<uint32_t>([](A& a, uint32_t* v) { return a.isLargeQDSupported(v); })},
    {"isLargeIOSupported", Field::Bit, 2027, 6, 1, value<uint32_t>([](A& a, uint32_t* v) { return a.isLargeIOSupported(v); })},
    {"isIbuttonLessSupported", Field::Bit, 2044, 1, 1, answer([](A& a) { return a.isIbuttonLessSupported(); })},
    {"isImageUploadSupported", Field::Bit, 2044, 4, 1, answer([](A& a) { return a.isImageUploadSupported(); })},
    {"isDualFwImageSupported", Field::Bit, 2045, 1, 1, value<bool>([](A& a, bool* v) { return a.isDualFwImageSupported(v); })},
    {"isDualImageSupported", Field::Bit, 2045, 3, 1, value<bool>([](A& a, bool* v) { return a.isDualImageSupported(v); })},
    {"getProfileMgmtSupport", Field::Bits, 2120, 1, 2, value<uint8_t>([](A& a, uint8_t* v) { return a.getProfileMgmtSupport(v); })},
    {"isPCIESupported", Field::Bit, 2120, 4, 1, value<bool>([](A& a, bool* v) { return a.isPCIESupported(v); })},
    {"isExtMfgVPDFlashSupported", Field::Bit, 2120, 5, 1, answer([](A& a) { return a.isExtMfgVPDFlashSupported(); })},
    {"isSnapDumpSupported", Field::Bit, 2121, 0, 1, answer([](A& a) { return a.isSnapDumpSupported(); })},
    {"isOnDemandSnapDumpSupported", Field::Bit, 2121, 5, 1, answer([](A& a) { return a.isOnDemandSnapDumpSupported(); })},
    {"isClearSnapDumpSupported", Field::Bit, 2121, 6, 1, answer([](A& a) { return a.isClearSnapDumpSupported(); })},
    {"isCurSpeedSASSupported", Field::Bit, 2123, 0, 1, answer([](A& a) { return a.isCurSpeedSASSupported(); })},
    {"isCurSpeedAndClkModeNVMeSupported", Field::Bit, 2123, 1, 1, answer([](A& a) { return a.isCurSpeedAndClkModeNVMeSupported(); })},
    {"isNvmeWidthsSupported", Field::Bit, 2123, 2, 1, answer([](A& a) { return a.isNvmeWidthsSupported(); })},
    {"isNVMeRepairSupported", Field::Bit, 2123, 5, 1, answer([](A& a) { return a.isNVMeRepairSupported(); })},
    {"isSnapDumpPTBToggleSupported", Field::Bit, 2124, 0, 1, answer([](A& a) { return a.isSnapDumpPTBToggleSupported(); })},
    {"isPredFailDATimeSupported", Field::Bit, 2124, 1, 1, answer([](A& a) { return a.isPredFailDATimeSupported(); })},
    {"doesControllerSupportPortNumInSmp", Field::Bit, 2124, 4, 1, answer([](A& a) { return a.doesControllerSupportPortNumInSmp(); })},
    {"isConnectorIndexSupported", Field::Bit, 2124, 6, 1, answer([](A& a) { return a.isConnectorIndexSupported(); })},
    {"isVolatileKeySupported", Field::Bit, 2125, 4, 1, answer([](A& a) { return a.isVolatileKeySupported(); })},
    {"isTargetIdReuseSupported", Field::Bit, 2126, 0, 1, answer([](A& a) { return a.isTargetIdReuseSupported(); })},
    {"isCtrlSupportPDPendingDefectCount", Field::Bit, 2126, 5, 1, answer([](A& a) { return a.isCtrlSupportPDPendingDefectCount(); })},
    {"isReportDelayOcrRangeSupported", Field::Bit, 2127, 0, 1, answer([](A& a) { return a.isReportDelayOcrRangeSupported(); })},
    {"isPhyStateControlSupported", Field::Bit, 2127, 1, 1, answer([](A& a) { return a.isPhyStateControlSupported(); })},
    {"isMakersAuthoritysupported", Field::Bit, 2127, 2, 1, answer([](A& a) { return a.isMakersAuthoritysupported(); })},
    {"isSupportNVMeThermalPollInterval", Field::Bit, 2127, 3, 1, answer([](A& a) { return a.isSupportNVMeThermalPollInterval(); })},
    {"isSupportDisableAutoSelectBootDrive", Field::Bit, 2127, 6, 1, answer([](A& a) { return a.isSupportDisableAutoSelectBootDrive(); })},
};

// Bytes to write: (offset, value) pairs.
using Bytes = std::vector<std::pair<int, int>>;

std::string run(const Bytes& bytes, const Query& query, int* status)
{
    Json patches = Json::array();
    for (auto [offset, value] : bytes)
        patches.push_back({{"offset", offset}, {"width", 1}, {"value", value}});
    Json m = machineWith({});
    m["controllers"][0]["faults"] = Json::array({{{"opcode", "0x01010000"}, {"patch", patches}}});
    SimController sim(m);
    A a(sim.ctrl(), nullptr);
    std::string got;
    *status = query(a, &got);
    return got;
}

// The byte pattern of one field value, with every bit around it set.
Bytes around(const FieldQuery& q, unsigned value)
{
    Bytes b;
    const int bytes = q.width > 8 ? 2 : 1;
    b.push_back({q.offset - 1, 0xFF});
    b.push_back({q.offset + bytes, 0xFF});
    if (q.kind == Field::Word) {
        b.push_back({q.offset, int(value & 0xFF)});
        b.push_back({q.offset + 1, int(value >> 8)});
    } else if (q.kind == Field::Byte) {
        b.push_back({q.offset, int(value)});
    } else {
        const unsigned mask = ((1u << q.width) - 1) << q.shift;
        b.push_back({q.offset, int((0xFFu & ~mask) | (value << q.shift))});
    }
    return b;
}

// Yes/no answers (bool out-parameters and the B and V forms) over a field
// wider than a bit answer whether it is non-zero.
bool yesNo(const FieldQuery& q, const std::string& answerOfMax)
{
    return (q.kind == Field::Byte || q.kind == Field::Word) && answerOfMax == "1";
}

TEST(AdapterDataCvfFields, EverySingleFieldQueryReadsItsField)
{
    for (const FieldQuery& q : kQueries) {
        SCOPED_TRACE(q.name);
        const std::string name = q.name;
        std::vector<std::pair<unsigned, std::string>> cases;
        switch (q.kind) {
        case Field::Bit:
            cases = {{1, "1"}, {0, "0"}};
            break;
        case Field::Bits:
            cases = {{0, "0"}, {1, "1"}, {(1u << q.width) - 1, std::to_string((1u << q.width) - 1)}};
            break;
        case Field::Byte:
            cases = {{0xA5, "165"}, {0x01, "1"}, {0, "0"}};
            break;
        case Field::Word:
            cases = {{0x1234, "4660"}, {0x0100, "256"}, {0, "0"}};
            break;
        }
        int status = -1;
        const bool boolean = yesNo(q, run(around(q, cases[0].first), q.query, &status));
        for (auto [value, expected] : cases) {
            SCOPED_TRACE(value);
            if (boolean)
                expected = value != 0 ? "1" : "0";
            // The fields whose 0 means a default, and the bit that is never a yes.
            if (value == 0 && (name == "getMaxLdPerArray" || name == "getMaxConfigurablePDs"))
                expected = "16";
            if (name == "isSRL03Supported")
                expected = "0";
            EXPECT_EQ(run(around(q, value), q.query, &status), expected);
            EXPECT_EQ(status, 0);
        }
    }
}

TEST(AdapterDataCvfFields, QueriesOverTwoFieldsOrTwoAnswers)
{
    struct Case {
        const char* name;
        Bytes bytes;
        Query query;
        std::string expected;
    };
    auto pair = [](int (A::*f)(bool*, uint8_t*)) {
        return Query([f](A& a, std::string* out) {
            bool present = false;
            uint8_t t = 0;
            int s = (a.*f)(&present, &t);
            *out = std::to_string(present) + "/" + std::to_string(t);
            return s;
        });
    };
    const std::vector<Case> cases = {
        {"ROC sensor present", {{1457, 0x04}, {1993, 71}, {1994, 9}}, pair(&A::istempSensorRocSpt), "1/71"},
        {"ROC sensor absent", {{1457, 0xFB}, {1993, 71}}, pair(&A::istempSensorRocSpt), "0/71"},
        {"controller sensor present", {{1457, 0x08}, {1993, 9}, {1994, 55}}, pair(&A::istempSensorCtrlSpt), "1/55"},
        {"controller sensor absent", {{1457, 0xF7}, {1994, 55}}, pair(&A::istempSensorCtrlSpt), "0/55"},
        {"ASD from the Fenwa bit", {{1457, 0x10}, {1510, 0}}, answer([](A& a) { return a.isCtrlASD(); }), "1"},
        {"ASD from byte 1510", {{1457, 0}, {1510, 0x04}}, answer([](A& a) { return a.isCtrlASD(); }), "1"},
        {"no ASD", {{1457, 0xEF}, {1510, 0xFB}}, answer([](A& a) { return a.isCtrlASD(); }), "0"},
        {"PRL11 plain", {{1501, 0x04}}, value<bool>([](A& a, bool* v) { return a.isPRL11Supported(v); }), "1"},
        {"PRL11 spanned", {{1501, 0x08}}, value<bool>([](A& a, bool* v) { return a.isPRL11Supported(v); }), "1"},
        {"no PRL11", {{1501, 0xF3}}, value<bool>([](A& a, bool* v) { return a.isPRL11Supported(v); }), "0"},
        {"CPLD upgradable", {{1457, 0x40}}, value<uint32_t>([](A& a, uint32_t* v) { return a.isupgradableCPLD(v); }), "1"},
        {"CPLD not upgradable", {{1457, 0xBF}}, value<uint32_t>([](A& a, uint32_t* v) { return a.isupgradableCPLD(v); }), "0"},
        {"extended arrays", {{2044, 0x01}, {2120, 0x01}}, answer([](A& a) { return a.isSupportKrArrayExt(); }), "1"},
        {"extended arrays need byte 2120", {{2044, 0xFF}, {2120, 0xFE}}, answer([](A& a) { return a.isSupportKrArrayExt(); }), "0"},
        {"extended arrays need byte 2044", {{2044, 0xFE}, {2120, 0xFF}}, answer([](A& a) { return a.isSupportKrArrayExt(); }), "0"},
        {"partitions from byte 1929", {{1928, 7}, {1929, 3}}, value<uint8_t>([](A& a, uint8_t* v) { return a.getPartitionsInDDF(v); }), "3"},
        {"partitions from byte 1928", {{1928, 7}, {1929, 0}}, value<uint8_t>([](A& a, uint8_t* v) { return a.getPartitionsInDDF(v); }), "7"},
        {"OCR report delay range", {{2481, 0xFF}, {2482, 5}, {2483, 60}, {2484, 0xFF}},
         [](A& a, std::string* out) { uint8_t lo = 0, hi = 0; int s = a.getReportDelayOcrRangeforSD(&lo, &hi); *out = std::to_string(lo) + "-" + std::to_string(hi); return s; },
         "5-60"},
        {"tuning pair of mode 0", {{1584, 11}, {1585, 12}, {1586, 21}, {1587, 22}},
         [](A& a, std::string* out) { uint8_t x = 0, y = 0; int s = a.getPerfTunerValue(0, &x, &y); *out = std::to_string(x) + "," + std::to_string(y); return s; },
         "11,12"},
        {"tuning pair of mode 3", {{1588, 31}, {1589, 32}, {1590, 41}, {1591, 42}},
         [](A& a, std::string* out) { uint8_t x = 0, y = 0; int s = a.getPerfTunerValue(3, &x, &y); *out = std::to_string(x) + "," + std::to_string(y); return s; },
         "41,42"},
        {"product name", {{1344, 'Q'}, {1345, 'v'}, {1346, 0}, {1347, 'x'}},
         [](A& a, std::string* out) { char t[81] = {}; int s = a.getProductName(t); *out = t; return s; }, "Qv"},
        {"package version", {{1600, '5'}, {1601, '.'}, {1602, '2'}, {1603, 0}},
         [](A& a, std::string* out) { char t[81] = {}; int s = a.getPackageVersion(t); *out = t; return s; }, "5.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int status = -1;
        EXPECT_EQ(run(c.bytes, c.query, &status), c.expected);
        EXPECT_EQ(status, 0);
    }
}

} // namespace
} // namespace quovarn::testing

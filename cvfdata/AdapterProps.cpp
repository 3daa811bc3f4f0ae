// AdapterDataCvf: the controller properties record and its extended form
// (loaded once, written back once per update bracket) and the accessors of
// their fields. Every accessor is one table line: the field's byte offset,
// width in bytes, first bit and bit count (0: the whole field).

#include <cstring>

#include "cvfdata/AdapterDataCvf.h"
#include "cvfdata/CvfRequest.h"
#include "cvfdata/records/KrCtrlInfo.h"
#include "cvfdata/records/KrCtrlProp.h"
#include "model/ModelDebug.h"

namespace quovarn {

namespace {

constexpr uint32_t kOpPropGet = 0x01020100;
constexpr uint32_t kOpPropSet = 0x01020200;
constexpr size_t kBasic = sizeof(KrCtrlProp);
constexpr size_t kExtended = sizeof(KrCtrlPropExt);

Mailbox extendedMailbox()
{
    Mailbox m;
    m.b[0] = 1;
    return m;
}

} // namespace

int AdapterDataCvf::getKrCtlrProp()
{
    modelDebug(3, "Entering AdapterDataCvf::getKrCtlrProp");
    if (ctrlProp_ != nullptr)
        return 0;
    ctrlProp_ = new uint8_t[kBasic]();
    int status = sendDcmd(getController(), kOpPropGet, Mailbox(), ctrlProp_, kBasic);
    if (status != 0) {
        modelDebug(2, "Entering AdapterDataCvf::getKrCtlrProp - Get controller property failed");
        delete[] ctrlProp_;
        ctrlProp_ = nullptr;
    }
    if (getCtlrInfo() == 0 && infoBit(2124, 3)) {
        delete[] ctrlPropExt_;
        ctrlPropExt_ = new uint8_t[kExtended]();
        if (sendDcmd(getController(), kOpPropGet, extendedMailbox(), ctrlPropExt_, kExtended) != 0) {
            modelDebug(2, "Entering AdapterDataCvf::getKrCtlrProp - Get controller property failed");
            delete[] ctrlPropExt_;
            ctrlPropExt_ = nullptr;
        }
    }
    modelDebug(3, "Exiting AdapterDataCvf::getKrCtlrProp retCode = %d", status);
    return status;
}

int AdapterDataCvf::beginCtlrPropUpdate() { return getKrCtlrProp(); }

int AdapterDataCvf::writeBack(uint8_t*& record, uint8_t& changed, bool extended)
{
    if (!changed)
        return 0;
    changed = 0; // cleared first: a failed write is not retried
    if (record == nullptr)
        return -1;
    int status = sendDcmd(getController(), kOpPropSet, extended ? extendedMailbox() : Mailbox(), record,
                          static_cast<uint32_t>(extended ? kExtended : kBasic));
    if (status != 0) {
        // The controller kept its own values: the next use reads them.
        delete[] record;
        record = nullptr;
    }
    return status;
}

int AdapterDataCvf::endCtlrPropUpdate()
{
    modelDebug(3, "Entering AdapterDataCvf::endCtlrPropUpdate");
    int status = writeBack(ctrlProp_, propChanged_, false);
    modelDebug(3, "Exiting AdapterDataCvf::endCtlrPropUpdate retCode = %d", status);
    return status;
}

int AdapterDataCvf::endCtlrPropExtUpdate()
{
    modelDebug(3, "Entering AdapterDataCvf::endCtlrPropExtUpdate");
    int status = writeBack(ctrlPropExt_, propExtChanged_, true);
    modelDebug(3, "Exiting AdapterDataCvf::endCtlrPropExtUpdate retCode = %d", status);
    return status;
}

// ---- the field helpers

uint8_t* AdapterDataCvf::propRecord(const char* name, const PropField& f, int* status)
{
    modelDebug(3, "Entering AdapterDataCvf::%s", name);
    *status = getKrCtlrProp();
    if (*status != 0)
        return nullptr;
    uint8_t* record = f.offset >= kBasic ? ctrlPropExt_ : ctrlProp_;
    if (record == nullptr)
        *status = -1;
    return record;
}

int AdapterDataCvf::propRead(const char* name, const PropField& f, uint32_t* value)
{
    int status = 0;
    const uint8_t* record = propRecord(name, f, &status);
    if (record == nullptr)
        return status;
    uint32_t v = f.width == 2 ? le16(record + f.offset) : record[f.offset];
    if (f.bitCount != 0)
        v = (v >> f.bitLow) & ((1u << f.bitCount) - 1u);
    *value = v;
    modelDebug(3, "Exiting AdapterDataCvf::%s value=%u", name, v);
    return 0;
}

int AdapterDataCvf::propSet(const char* name, const PropField& f, uint32_t value)
{
    int status = 0;
    uint8_t* record = propRecord(name, f, &status);
    if (record == nullptr)
        return status;
    if (f.bitCount != 0) {
        const uint8_t mask = static_cast<uint8_t>(((1u << f.bitCount) - 1u) << f.bitLow);
        record[f.offset] = static_cast<uint8_t>((record[f.offset] & ~mask) | ((value << f.bitLow) & mask));
    } else {
        record[f.offset] = static_cast<uint8_t>(value);
        if (f.width == 2)
            record[f.offset + 1] = static_cast<uint8_t>(value >> 8);
    }
    (f.offset >= kBasic ? propExtChanged_ : propChanged_) = 1;
    modelDebug(3, "Exiting AdapterDataCvf::%s", name);
    return 0;
}

// ---- accessors that are a field as it stands

int AdapterDataCvf::getseqNum(uint16_t* v) { return propGet("getseqNum", {0, 2, 0, 0}, v); }
int AdapterDataCvf::setseqNum(const uint16_t* v) { return v == nullptr ? -1 : propSet("setseqNum", {0, 2, 0, 0}, *v); }
int AdapterDataCvf::getpredFailPollInterval(uint16_t* v) { return propGet("getpredFailPollInterval", {2, 2, 0, 0}, v); }
int AdapterDataCvf::setpredFailPollInterval(const uint16_t* v) { return v == nullptr ? -1 : propSet("setpredFailPollInterval", {2, 2, 0, 0}, *v); }
int AdapterDataCvf::getintThrottleCount(uint16_t* v) { return propGet("getintThrottleCount", {4, 2, 0, 0}, v); }
int AdapterDataCvf::setintThrottleCount(const uint16_t* v) { return v == nullptr ? -1 : propSet("setintThrottleCount", {4, 2, 0, 0}, *v); }
int AdapterDataCvf::getintThrottleTimeUs(uint16_t* v) { return propGet("getintThrottleTimeUs", {6, 2, 0, 0}, v); }
int AdapterDataCvf::setintThrottleTimeUs(const uint16_t* v) { return v == nullptr ? -1 : propSet("setintThrottleTimeUs", {6, 2, 0, 0}, *v); }
int AdapterDataCvf::getRebuildRate(uint8_t* v) { return propGet("getRebuildRate", {8, 1, 0, 0}, v); }
int AdapterDataCvf::setRebuildRate(const uint8_t* v) { return v == nullptr ? -1 : propSet("setRebuildRate", {8, 1, 0, 0}, *v); }
int AdapterDataCvf::getpatrolReadRate(uint8_t* v) { return propGet("getpatrolReadRate", {9, 1, 0, 0}, v); }
int AdapterDataCvf::setpatrolReadRate(const uint8_t* v) { return v == nullptr ? -1 : propSet("setpatrolReadRate", {9, 1, 0, 0}, *v); }
int AdapterDataCvf::getbgiRate(uint8_t* v) { return propGet("getbgiRate", {10, 1, 0, 0}, v); }
int AdapterDataCvf::setbgiRate(const uint8_t* v) { return v == nullptr ? -1 : propSet("setbgiRate", {10, 1, 0, 0}, *v); }
int AdapterDataCvf::getccRate(uint8_t* v) { return propGet("getccRate", {11, 1, 0, 0}, v); }
int AdapterDataCvf::setccRate(const uint8_t* v) { return v == nullptr ? -1 : propSet("setccRate", {11, 1, 0, 0}, *v); }
int AdapterDataCvf::getreconRate(uint8_t* v) { return propGet("getreconRate", {12, 1, 0, 0}, v); }
int AdapterDataCvf::setreconRate(const uint8_t* v) { return v == nullptr ? -1 : propSet("setreconRate", {12, 1, 0, 0}, *v); }
int AdapterDataCvf::getcacheFlushInterval(uint8_t* v) { return propGet("getcacheFlushInterval", {13, 1, 0, 0}, v); }
int AdapterDataCvf::setcacheFlushInterval(const uint8_t* v) { return v == nullptr ? -1 : propSet("setcacheFlushInterval", {13, 1, 0, 0}, *v); }
int AdapterDataCvf::getspinupDriveCount(uint8_t* v) { return propGet("getspinupDriveCount", {14, 1, 0, 0}, v); }
int AdapterDataCvf::setspinupDriveCount(const uint8_t* v) { return v == nullptr ? -1 : propSet("setspinupDriveCount", {14, 1, 0, 0}, *v); }
int AdapterDataCvf::getspinupDelay(uint8_t* v) { return propGet("getspinupDelay", {15, 1, 0, 0}, v); }
int AdapterDataCvf::setspinupDelay(const uint8_t* v) { return v == nullptr ? -1 : propSet("setspinupDelay", {15, 1, 0, 0}, *v); }
int AdapterDataCvf::setclusterState(uint8_t v) { return propSet("setclusterState", {16, 1, 0, 0}, v); }
int AdapterDataCvf::getcoercionMode(uint8_t* v) { return propGet("getcoercionMode", {17, 1, 0, 0}, v); }
int AdapterDataCvf::setcoercionMode(const uint8_t* v) { return v == nullptr ? -1 : propSet("setcoercionMode", {17, 1, 0, 0}, *v); }
int AdapterDataCvf::getautoRbldState(uint8_t* v) { return propGet("getautoRbldState", {19, 1, 0, 0}, v); }
int AdapterDataCvf::setautoRbldState(const uint8_t* v) { return v == nullptr ? -1 : propSet("setautoRbldState", {19, 1, 0, 0}, *v); }
int AdapterDataCvf::getBatteryWarningState(uint8_t* v) { return propGet("getBatteryWarningState", {20, 1, 0, 0}, v); }
int AdapterDataCvf::setBatteryWarningState(uint8_t v) { return propSet("setBatteryWarningState", {20, 1, 0, 0}, v); }
int AdapterDataCvf::getEccBucketSize(uint8_t* v) { return propGet("getEccBucketSize", {21, 1, 0, 0}, v); }
int AdapterDataCvf::setEccBucketSize(uint8_t v) { return propSet("setEccBucketSize", {21, 1, 0, 0}, v); }
int AdapterDataCvf::getEccBucketLeakRate(uint16_t* v) { return propGet("getEccBucketLeakRate", {22, 2, 0, 0}, v); }
int AdapterDataCvf::setEccBucketLeakRate(uint16_t v) { return propSet("setEccBucketLeakRate", {22, 2, 0, 0}, v); }
int AdapterDataCvf::getRestoreHotSpareOnInsertState(uint8_t* v) { return propGet("getRestoreHotSpareOnInsertState", {24, 1, 0, 0}, v); }
int AdapterDataCvf::setRestoreHotSpareOnInsertState(uint8_t v) { return propSet("setRestoreHotSpareOnInsertState", {24, 1, 0, 0}, v); }
int AdapterDataCvf::getExposeEnclDevicesState(uint8_t* v) { return propGet("getExposeEnclDevicesState", {25, 1, 0, 0}, v); }
int AdapterDataCvf::setExposeEnclDevicesState(const uint8_t* v) { return v == nullptr ? -1 : propSet("setExposeEnclDevicesState", {25, 1, 0, 0}, *v); }
int AdapterDataCvf::getMaintPDFailHistState(uint8_t* v) { return propGet("getMaintPDFailHistState", {26, 1, 0, 0}, v); }
int AdapterDataCvf::setMaintPDFailHistState(const uint8_t* v) { return v == nullptr ? -1 : propSet("setMaintPDFailHistState", {26, 1, 0, 0}, *v); }
int AdapterDataCvf::getAbortCCOnError(uint8_t* v) { return propGet("getAbortCCOnError", {28, 1, 0, 0}, v); }
int AdapterDataCvf::setAbortCCOnError(uint8_t v) { return propSet("setAbortCCOnError", {28, 1, 0, 0}, v); }
int AdapterDataCvf::getLoadBalanceState(int* v) { return propGet("getLoadBalanceState", {29, 1, 0, 0}, v); }
int AdapterDataCvf::getautoDetectBackPlaneState(uint8_t* v) { return propGet("getautoDetectBackPlaneState", {30, 1, 0, 0}, v); }
int AdapterDataCvf::setautoDetectBackPlaneState(const uint8_t* v) { return v == nullptr ? -1 : propSet("setautoDetectBackPlaneState", {30, 1, 0, 0}, *v); }
int AdapterDataCvf::getDefaultSnapshotSpace(uint8_t* v) { return propGet("getDefaultSnapshotSpace", {31, 1, 0, 0}, v); }
int AdapterDataCvf::setDefaultSnapshotSpace(uint8_t v) { return propSet("setDefaultSnapshotSpace", {31, 1, 0, 0}, v); }
int AdapterDataCvf::getCopyBackState(int* v) { return propGet("getCopyBackState", {32, 1, 0, 1}, v); }
int AdapterDataCvf::setCopyBackState(const int* v) { return v == nullptr ? -1 : propSet("setCopyBackState", {32, 1, 0, 1}, *v); }
int AdapterDataCvf::getSMARTCopyBackState(int* v) { return propGet("getSMARTCopyBackState", {32, 1, 1, 1}, v); }
int AdapterDataCvf::setSMARTCopyBackState(const int* v) { return v == nullptr ? -1 : propSet("setSMARTCopyBackState", {32, 1, 1, 1}, *v); }
int AdapterDataCvf::getPrCorrectUncfgdAreas(int* v) { return propGet("getPrCorrectUncfgdAreas", {32, 1, 2, 1}, v); }
int AdapterDataCvf::setPrCorrectUncfgdAreas(const int* v) { return v == nullptr ? -1 : propSet("setPrCorrectUncfgdAreas", {32, 1, 2, 1}, *v); }
int AdapterDataCvf::getNCQState(int* v) { return propGet("getNCQState", {32, 1, 4, 1}, v); }
int AdapterDataCvf::setNCQState(int v) { return propSet("setNCQState", {32, 1, 4, 1}, v); }
int AdapterDataCvf::getSSDSMARTCopyBackState(int* v) { return propGet("getSSDSMARTCopyBackState", {32, 1, 5, 1}, v); }
int AdapterDataCvf::setSSDSMARTCopyBackState(const int* v) { return v == nullptr ? -1 : propSet("setSSDSMARTCopyBackState", {32, 1, 5, 1}, *v); }
int AdapterDataCvf::getSSDPatrolReadState(uint8_t* v) { return propGet("getSSDPatrolReadState", {32, 1, 6, 1}, v); }
int AdapterDataCvf::setSSDPatrolReadState(uint8_t v) { return propSet("setSSDPatrolReadState", {32, 1, 6, 1}, v); }
int AdapterDataCvf::getEnableSpinDnUnconfState(int* v) { return propGet("getEnableSpinDnUnconfState", {32, 1, 7, 1}, v); }
int AdapterDataCvf::setEnableSpinDnUnconfState(int v) { return propSet("setEnableSpinDnUnconfState", {32, 1, 7, 1}, v); }
int AdapterDataCvf::getAutoEnhancedImportState(int* v) { return propGet("getAutoEnhancedImportState", {33, 1, 0, 1}, v); }
int AdapterDataCvf::setAutoEnhancedImportState(int v) { return propSet("setAutoEnhancedImportState", {33, 1, 0, 1}, v); }
int AdapterDataCvf::getOnlineCtrlResetState(uint8_t* v) { return propGet("getOnlineCtrlResetState", {33, 1, 2, 1}, v); }
int AdapterDataCvf::setOnlineCtrlResetState(uint8_t v) { return propSet("setOnlineCtrlResetState", {33, 1, 2, 1}, v); }
int AdapterDataCvf::getBootWithPinnedCacheState(uint8_t* v) { return propGet("getBootWithPinnedCacheState", {33, 1, 3, 1}, v); }
int AdapterDataCvf::setBootWithPinnedCacheState(uint8_t v) { return propSet("setBootWithPinnedCacheState", {33, 1, 3, 1}, v); }
int AdapterDataCvf::getDisableSpinDnHSState(int* v) { return propGet("getDisableSpinDnHSState", {33, 1, 4, 1}, v); }
int AdapterDataCvf::setDisableSpinDnHSState(int v) { return propSet("setDisableSpinDnHSState", {33, 1, 4, 1}, v); }
int AdapterDataCvf::getJBODState(int* v) { return propGet("getJBODState", {33, 1, 5, 1}, v); }
int AdapterDataCvf::setJBODState(const int* v) { return v == nullptr ? -1 : propSet("setJBODState", {33, 1, 5, 1}, *v); }
int AdapterDataCvf::getCacheBypassState(int* v) { return propGet("getCacheBypassState", {33, 1, 6, 1}, v); }
int AdapterDataCvf::setCacheBypassState(const int* v) { return v == nullptr ? -1 : propSet("setCacheBypassState", {33, 1, 6, 1}, *v); }
int AdapterDataCvf::isDiskActivityUsedForLocate(uint8_t* v) { return propGet("isDiskActivityUsedForLocate", {33, 1, 7, 1}, v); }
int AdapterDataCvf::setUseDiskActivityForLocate(uint8_t v) { return propSet("setUseDiskActivityForLocate", {33, 1, 7, 1}, v); }
int AdapterDataCvf::getPreventEnablePI(uint8_t* v) { return propGet("getPreventEnablePI", {34, 1, 0, 1}, v); }
int AdapterDataCvf::setPreventEnablePI(const uint8_t* v) { return v == nullptr ? -1 : propSet("setPreventEnablePI", {34, 1, 0, 1}, *v); }
int AdapterDataCvf::getPreventPIImport(uint8_t* v) { return propGet("getPreventPIImport", {34, 1, 1, 1}, v); }
int AdapterDataCvf::setPreventPIImport(const uint8_t* v) { return v == nullptr ? -1 : propSet("setPreventPIImport", {34, 1, 1, 1}, *v); }
int AdapterDataCvf::getUseGlobalSparesForEmergency(uint8_t* v) { return propGet("getUseGlobalSparesForEmergency", {34, 1, 2, 1}, v); }
int AdapterDataCvf::setUseGlobalSparesForEmergency(const uint8_t* v) { return v == nullptr ? -1 : propSet("setUseGlobalSparesForEmergency", {34, 1, 2, 1}, *v); }
int AdapterDataCvf::getUseUnconfGoodForEmergency(uint8_t* v) { return propGet("getUseUnconfGoodForEmergency", {34, 1, 3, 1}, v); }
int AdapterDataCvf::setUseUnconfGoodForEmergency(const uint8_t* v) { return v == nullptr ? -1 : propSet("setUseUnconfGoodForEmergency", {34, 1, 3, 1}, *v); }
int AdapterDataCvf::getUseEmergencySparesForSMARTer(uint8_t* v) { return propGet("getUseEmergencySparesForSMARTer", {34, 1, 4, 1}, v); }
int AdapterDataCvf::setUseEmergencySparesForSMARTer(const uint8_t* v) { return v == nullptr ? -1 : propSet("setUseEmergencySparesForSMARTer", {34, 1, 4, 1}, *v); }
int AdapterDataCvf::getForceSGPIO(uint8_t* v) { return propGet("getForceSGPIO", {34, 1, 5, 1}, v); }
int AdapterDataCvf::setForceSGPIO(const uint8_t* v) { return v == nullptr ? -1 : propSet("setForceSGPIO", {34, 1, 5, 1}, *v); }
int AdapterDataCvf::getfailPdOnSmartError(uint8_t* v) { return propGet("getfailPdOnSmartError", {34, 1, 7, 1}, v); }
int AdapterDataCvf::setfailPdOnSmartError(const uint8_t* v) { return v == nullptr ? -1 : propSet("setfailPdOnSmartError", {34, 1, 7, 1}, *v); }
int AdapterDataCvf::getFlushWriteVerify(uint8_t* v) { return propGet("getFlushWriteVerify", {35, 1, 0, 1}, v); }
int AdapterDataCvf::setFlushWriteVerify(uint8_t v) { return propSet("setFlushWriteVerify", {35, 1, 0, 1}, v); }
int AdapterDataCvf::getImmediateIO(uint8_t* v) { return propGet("getImmediateIO", {35, 1, 1, 1}, v); }
int AdapterDataCvf::setImmediateIO(uint8_t v) { return propSet("setImmediateIO", {35, 1, 1, 1}, v); }
int AdapterDataCvf::getLimitMaxRateSATA3G(uint8_t* v) { return propGet("getLimitMaxRateSATA3G", {35, 1, 5, 1}, v); }
int AdapterDataCvf::setLimitMaxRateSATA3G(uint8_t v) { return propSet("setLimitMaxRateSATA3G", {35, 1, 5, 1}, v); }
int AdapterDataCvf::getDriveActivityLED(uint8_t* v) { return propGet("getDriveActivityLED", {35, 1, 6, 1}, v); }
int AdapterDataCvf::setDriveActivityLED(uint8_t v) { return propSet("setDriveActivityLED", {35, 1, 6, 1}, v); }
int AdapterDataCvf::getDisableSESMonitoring(uint8_t* v) { return propGet("getDisableSESMonitoring", {35, 1, 7, 1}, v); }
int AdapterDataCvf::setDisableSESMonitoring(uint8_t v) { return propSet("setDisableSESMonitoring", {35, 1, 7, 1}, v); }
int AdapterDataCvf::getLargeIOSupport(uint8_t* v) { return propGet("getLargeIOSupport", {36, 1, 0, 1}, v); }
int AdapterDataCvf::setLargeIOSupport(uint8_t v) { return propSet("setLargeIOSupport", {36, 1, 0, 1}, v); }
int AdapterDataCvf::getLargeQDepth(uint8_t* v) { return propGet("getLargeQDepth", {36, 1, 1, 1}, v); }
int AdapterDataCvf::setLargeQDepth(uint8_t v) { return propSet("setLargeQDepth", {36, 1, 1, 1}, v); }
int AdapterDataCvf::getSesMultiPathCfg(uint8_t* v) { return propGet("getSesMultiPathCfg", {36, 1, 2, 1}, v); }
int AdapterDataCvf::setMultiPathConfig(uint8_t v) { return propSet("setMultiPathConfig", {36, 1, 2, 1}, v); }
int AdapterDataCvf::getPropByte36Bit3(uint8_t* v) { return propGet("getPropByte36Bit3", {36, 1, 3, 1}, v); }
int AdapterDataCvf::setPropByte36Bit3(uint8_t v) { return propSet("setPropByte36Bit3", {36, 1, 3, 1}, v); }
int AdapterDataCvf::getEnableSnapDump(uint8_t* v) { return propGet("getEnableSnapDump", {36, 1, 4, 1}, v); }
int AdapterDataCvf::setEnableSnapDump(uint8_t v) { return propSet("setEnableSnapDump", {36, 1, 4, 1}, v); }
int AdapterDataCvf::getFirmwareBasedDeviceOrdering(uint8_t* v) { return propGet("getFirmwareBasedDeviceOrdering", {36, 1, 6, 1}, v); }
int AdapterDataCvf::setFirmwareBasedDeviceOrdering(uint8_t v) { return propSet("setFirmwareBasedDeviceOrdering", {36, 1, 6, 1}, v); }
int AdapterDataCvf::getParityReadCacheByPass(uint8_t* v) { return propGet("getParityReadCacheByPass", {36, 1, 7, 1}, v); }
int AdapterDataCvf::setParityReadCacheByPass(uint8_t v) { return propSet("setParityReadCacheByPass", {36, 1, 7, 1}, v); }
int AdapterDataCvf::getOverRideSlowArrayThreshold(uint8_t* v) { return propGet("getOverRideSlowArrayThreshold", {37, 1, 0, 1}, v); }
int AdapterDataCvf::setOverRideSlowArrayThreshold(uint8_t v) { return propSet("setOverRideSlowArrayThreshold", {37, 1, 0, 1}, v); }
int AdapterDataCvf::getReferenceClockSetting(uint8_t* v) { return propGet("getReferenceClockSetting", {37, 1, 1, 3}, v); }
int AdapterDataCvf::setReferenceClockSetting(uint8_t v) { return propSet("setReferenceClockSetting", {37, 1, 1, 3}, v); }
int AdapterDataCvf::getPerstSetting(uint8_t* v) { return propGet("getPerstSetting", {37, 1, 4, 3}, v); }
int AdapterDataCvf::setPerstSetting(uint8_t v) { return propSet("setPerstSetting", {37, 1, 4, 3}, v); }
int AdapterDataCvf::getCaptureSodPlLogsSetting(uint8_t* v) { return propGet("getCaptureSodPlLogsSetting", {37, 1, 7, 1}, v); }
int AdapterDataCvf::setCaptureSodPlLogsSetting(uint8_t v) { return propSet("setCaptureSodPlLogsSetting", {37, 1, 7, 1}, v); }
int AdapterDataCvf::getSpinDownTime(uint16_t* v) { return propGet("getSpinDownTime", {38, 2, 0, 0}, v); }
int AdapterDataCvf::setSpinDownTime(uint16_t v) { return propSet("setSpinDownTime", {38, 2, 0, 0}, v); }
int AdapterDataCvf::getDefaultLDPSPolicy(uint8_t* v) { return propGet("getDefaultLDPSPolicy", {40, 1, 0, 0}, v); }
int AdapterDataCvf::setDefaultLDPSPolicy(uint8_t v) { return propSet("setDefaultLDPSPolicy", {40, 1, 0, 0}, v); }
int AdapterDataCvf::getDisableLDPSInterval(uint8_t* v) { return propGet("getDisableLDPSInterval", {41, 1, 0, 0}, v); }
int AdapterDataCvf::setDisableLDPSInterval(uint8_t v) { return propSet("setDisableLDPSInterval", {41, 1, 0, 0}, v); }
int AdapterDataCvf::getDisableLdPsTime(uint16_t* v) { return propGet("getDisableLdPsTime", {42, 2, 0, 0}, v); }
int AdapterDataCvf::setDisableLdPsTime(uint16_t v) { return propSet("setDisableLdPsTime", {42, 2, 0, 0}, v); }
int AdapterDataCvf::getSpinUpEncDrvCnt(uint8_t* v) { return propGet("getSpinUpEncDrvCnt", {44, 1, 0, 0}, v); }
int AdapterDataCvf::setSpinUpEncDrvCnt(uint8_t v) { return propSet("setSpinUpEncDrvCnt", {44, 1, 0, 0}, v); }
int AdapterDataCvf::getSpinUpEncDelay(uint8_t* v) { return propGet("getSpinUpEncDelay", {45, 1, 0, 0}, v); }
int AdapterDataCvf::setSpinUpEncDelay(uint8_t v) { return propSet("setSpinUpEncDelay", {45, 1, 0, 0}, v); }
int AdapterDataCvf::getHDDThermalPollInterval(uint16_t* v) { return propGet("getHDDThermalPollInterval", {56, 2, 0, 0}, v); }
int AdapterDataCvf::setHDDThermalPollInterval(const uint16_t* v) { return v == nullptr ? -1 : propSet("setHDDThermalPollInterval", {56, 2, 0, 0}, *v); }
int AdapterDataCvf::getSSDThermalPollInterval(uint16_t* v) { return propGet("getSSDThermalPollInterval", {58, 2, 0, 0}, v); }
int AdapterDataCvf::setSSDThermalPollInterval(const uint16_t* v) { return v == nullptr ? -1 : propSet("setSSDThermalPollInterval", {58, 2, 0, 0}, *v); }
int AdapterDataCvf::getJbodWriteCache(uint8_t* v) { return propGet("getJbodWriteCache", {60, 1, 0, 0}, v); }
int AdapterDataCvf::setJbodWriteCache(const uint8_t* v) { return v == nullptr ? -1 : propSet("setJbodWriteCache", {60, 1, 0, 0}, *v); }
int AdapterDataCvf::getPDDgdDetectionType(uint8_t* v) { return propGet("getPDDgdDetectionType", {61, 1, 0, 2}, v); }
int AdapterDataCvf::setPDDgdDetectionType(uint8_t v) { return propSet("setPDDgdDetectionType", {61, 1, 0, 2}, v); }
int AdapterDataCvf::getPDDgdCorrectiveAction(uint8_t* v) { return propGet("getPDDgdCorrectiveAction", {61, 1, 2, 1}, v); }
int AdapterDataCvf::setPDDgdCorrectiveAction(uint8_t v) { return propSet("setPDDgdCorrectiveAction", {61, 1, 2, 1}, v); }
int AdapterDataCvf::getPDDgdErrorThreshold(uint8_t* v) { return propGet("getPDDgdErrorThreshold", {61, 1, 4, 2}, v); }
int AdapterDataCvf::setPDDgdErrorThreshold(uint8_t v) { return propSet("setPDDgdErrorThreshold", {61, 1, 4, 2}, v); }
int AdapterDataCvf::getPredFailDAInterval(uint16_t* v) { return propGet("getPredFailDAInterval", {64, 2, 0, 0}, v); }
int AdapterDataCvf::setPredFailDAInterval(uint16_t v) { return propSet("setPredFailDAInterval", {64, 2, 0, 0}, v); }
int AdapterDataCvf::getEnablePdSpindownAtShutdown(uint8_t* v) { return propGet("getEnablePdSpindownAtShutdown", {66, 1, 0, 0}, v); }
int AdapterDataCvf::setEnablePdSpindownAtShutdown(uint8_t v) { return propSet("setEnablePdSpindownAtShutdown", {66, 1, 0, 0}, v); }
int AdapterDataCvf::getEnableInactivityPrint(uint8_t* v) { return propGet("getEnableInactivityPrint", {68, 1, 0, 1}, v); }
int AdapterDataCvf::setEnableInactivityPrint(uint8_t v) { return propSet("setEnableInactivityPrint", {68, 1, 0, 1}, v); }
int AdapterDataCvf::getAutoSelectBootDrive(uint8_t* v) { return propGet("getAutoSelectBootDrive", {68, 1, 1, 1}, v); }
int AdapterDataCvf::setAutoSelectBootDrive(uint8_t v) { return propSet("setAutoSelectBootDrive", {68, 1, 1, 1}, v); }
int AdapterDataCvf::getNVMeThermalPollInterval(uint16_t* v) { return propGet("getNVMeThermalPollInterval", {72, 2, 0, 0}, v); }
int AdapterDataCvf::setNVMeThermalPollInterval(uint16_t v) { return propSet("setNVMeThermalPollInterval", {72, 2, 0, 0}, v); }
int AdapterDataCvf::getUseFDEOnlyEncrypt(uint32_t* v) { return propGet("getUseFDEOnlyEncrypt", {32, 1, 3, 1}, v); }
int AdapterDataCvf::setUseFDEOnlyEncrypt(uint32_t v) { return propSet("setUseFDEOnlyEncrypt", {32, 1, 3, 1}, v); }

// ---- accessors that invert or recode

int AdapterDataCvf::getclusterState(uint8_t* v)
{
    uint32_t raw = 0;
    int status = propRead("getclusterState", {16, 1, 0, 0}, &raw);
    if (status == 0)
        *v = raw != 0 ? 1 : 0;
    return status;
}

int AdapterDataCvf::setLoadBalanceState(const int* v)
{
    if (v == nullptr)
        return -1;
    uint32_t current = 0;
    int status = propRead("setLoadBalanceState", {29, 1, 0, 0}, &current);
    if (status != 0)
        return status;
    // 1 (on) stores 0, 0 (off) stores 1; any other value keeps the byte
    // but still marks the record changed.
    const uint32_t stored = *v == 1 ? 0u : *v == 0 ? 1u : current;
    return propSet("setLoadBalanceState", {29, 1, 0, 0}, stored);
}

int AdapterDataCvf::setAllCopyback(const int* v)
{
    if (v == nullptr)
        return -1;
    const bool on = *v != 0;
    int status = propSet("setAllCopyback", {32, 1, 0, 1}, on ? 0 : 1);
    if (status == 0)
        status = propSet("setAllCopyback", {32, 1, 1, 1}, on ? 1 : 0);
    if (status == 0)
        status = propSet("setAllCopyback", {32, 1, 5, 1}, on ? 1 : 0);
    return status;
}

int AdapterDataCvf::getLDRestriction(uint8_t* v)
{
    uint32_t raw = 0;
    int status = propRead("getLDRestriction", {35, 1, 3, 1}, &raw);
    if (status == 0)
        *v = raw == 0 ? 1 : 0;
    return status;
}

int AdapterDataCvf::setLDRestriction(uint8_t v) { return propSet("setLDRestriction", {35, 1, 3, 1}, v == 0 ? 1 : 0); }

int AdapterDataCvf::getScsiUnmap(uint8_t* v)
{
    uint32_t raw = 0;
    int status = propRead("getScsiUnmap", {36, 1, 5, 1}, &raw);
    if (status == 0)
        *v = raw == 0 ? 1 : 0;
    return status;
}

int AdapterDataCvf::setScsiUnmap(uint8_t v) { return propSet("setScsiUnmap", {36, 1, 5, 1}, v == 0 ? 1 : 0); }

int AdapterDataCvf::setPerfMode(uint8_t v) { return propSet("setPerfMode", {47, 1, 0, 2}, v); }

int AdapterDataCvf::setPerfTunerValue(uint8_t mode, uint8_t first, uint8_t second)
{
    // The record holds a pair for modes 0 to 3 only.
    if (mode > 3)
        return -1;
    const uint8_t offset = static_cast<uint8_t>(48 + 2 * mode);
    int status = propSet("setPerfTunerValue", {offset, 1, 0, 0}, first);
    if (status == 0)
        status = propSet("setPerfTunerValue", {static_cast<uint8_t>(offset + 1), 1, 0, 0}, second);
    return status;
}

// ---- answers from the controller information

int AdapterDataCvf::getSnapshotState(int* v)
{
    int status = getKrCtlrProp();
    if (status != 0)
        return status;
    status = getCtlrInfo();
    if (status == 0)
        *v = infoBit(1507, 6) ? 1 : 0;
    return status;
}

int AdapterDataCvf::isSnapshotSupported(uint8_t* v)
{
    int status = getKrCtlrProp();
    if (status != 0)
        return status;
    status = getCtlrInfo();
    if (status == 0)
        *v = infoBit(1507, 6) ? 1 : 0;
    return status;
}

int AdapterDataCvf::isLDExtensionSupported()
{
    if (getKrCtlrProp() != 0 || getCtlrInfo() != 0)
        return 0;
    return infoBit(2024, 5) ? 1 : 0;
}

// ---- snapshot operations without a field of their own: they leave every
// switch of the record as it is.

int AdapterDataCvf::isAutoSnapshotSupported(uint8_t*) { return getKrCtlrProp(); }
int AdapterDataCvf::isAutoDeleteLastSnapshotSupported(uint8_t*) { return getKrCtlrProp(); }

int AdapterDataCvf::setAutoSnapshotSupport(uint8_t)
{
    int status = getKrCtlrProp();
    if (status == 0)
        propChanged_ = 1;
    return status;
}

int AdapterDataCvf::setAutoDeleteLastSnapshotSupport(uint8_t)
{
    int status = getKrCtlrProp();
    if (status == 0)
        propChanged_ = 1;
    return status;
}

int AdapterDataCvf::getDefaultViewSpace(uint8_t*) { return getKrCtlrProp(); }
int AdapterDataCvf::getAutoSnapshotSpace(uint8_t*) { return getKrCtlrProp(); }
int AdapterDataCvf::setDefaultViewSpace(uint8_t) { return getKrCtlrProp(); }
int AdapterDataCvf::setAutoSnapshotSpace(uint8_t) { return getKrCtlrProp(); }

// ---- per-drive security switches: the record has none; they only make
// sure it can be read.

int AdapterDataCvf::getSecurityKeyPerPD(uint8_t*) { return getKrCtlrProp(); }
int AdapterDataCvf::getSecureAllPDs(uint8_t*) { return getKrCtlrProp(); }
int AdapterDataCvf::setSecurityKeyPerPD(uint8_t) { return getKrCtlrProp(); }
int AdapterDataCvf::setSecureAllPDs(uint8_t) { return getKrCtlrProp(); }

} // namespace quovarn

// Named fields of the controller's smaller records: the controller
// properties (64 bytes, 128 in the extended form), the BIOS data (64
// bytes) and the manufacturing data (80 bytes). A description sets them by
// name in "propertyFields", "biosFields" and "mfcFields".

#include "simulator/firmware/Firmware.h"

namespace quovarn::sim {
namespace {

// Each row gives a name, a byte offset, a size in bytes, a lowest bit, a bit count and a kind.
// Uint rows take whole bytes and leave both bit columns 0; Bits rows share a byte, so their bit
// ranges must not overlap. In byte 37, referenceClock holds bits 1-3 and perst bits 4-6, so values
// 2 and 5 give 0x04 | 0x50 = 0x54. Gaps such as byte 46 or bit 1 of byte 33 have no name here.
// Rows from offset 64 on, starting with predFailDAInterval, lie past the 64-byte form and have a
// place only in the extended one.
const FieldDef kProperties[] = {
    {"seqNum", 0, 2, 0, 0, FieldKind::Uint},
    {"predFailPollInterval", 2, 2, 0, 0, FieldKind::Uint},
    {"intThrottleCount", 4, 2, 0, 0, FieldKind::Uint},
    {"intThrottleTimeUs", 6, 2, 0, 0, FieldKind::Uint},
    {"rebuildRate", 8, 1, 0, 0, FieldKind::Uint},
    {"patrolReadRate", 9, 1, 0, 0, FieldKind::Uint},
    {"bgiRate", 10, 1, 0, 0, FieldKind::Uint},
    {"ccRate", 11, 1, 0, 0, FieldKind::Uint},
    {"reconRate", 12, 1, 0, 0, FieldKind::Uint},
    {"cacheFlushInterval", 13, 1, 0, 0, FieldKind::Uint},
    {"spinupDriveCount", 14, 1, 0, 0, FieldKind::Uint},
    {"spinupDelay", 15, 1, 0, 0, FieldKind::Uint},
    {"clusterState", 16, 1, 0, 0, FieldKind::Uint},
    {"coercionMode", 17, 1, 0, 0, FieldKind::Uint},
    {"alarmEnabled", 18, 1, 0, 0, FieldKind::Uint},
    {"autoRbld", 19, 1, 0, 0, FieldKind::Uint},
    {"batteryWarning", 20, 1, 0, 0, FieldKind::Uint},
    {"eccBucketSize", 21, 1, 0, 0, FieldKind::Uint},
    {"eccBucketLeakRate", 22, 2, 0, 0, FieldKind::Uint},
    {"restoreHotSpareOnInsert", 24, 1, 0, 0, FieldKind::Uint},
    {"exposeEnclDevices", 25, 1, 0, 0, FieldKind::Uint},
    {"maintainPdFailHistory", 26, 1, 0, 0, FieldKind::Uint},
    {"reorderHostRequestsOff", 27, 1, 0, 0, FieldKind::Uint},
    {"abortCCOnError", 28, 1, 0, 0, FieldKind::Uint},
    {"loadBalanceOff", 29, 1, 0, 0, FieldKind::Uint},
    {"autoDetectBackplane", 30, 1, 0, 0, FieldKind::Uint},
    {"defaultSnapshotSpace", 31, 1, 0, 0, FieldKind::Uint},
    {"copyBackOff", 32, 1, 0, 1, FieldKind::Bits},
    {"smartCopyBack", 32, 1, 1, 1, FieldKind::Bits},
    {"prCorrectUncfgdAreas", 32, 1, 2, 1, FieldKind::Bits},
    {"useFDEOnlyEncrypt", 32, 1, 3, 1, FieldKind::Bits},
    {"ncqOff", 32, 1, 4, 1, FieldKind::Bits},
    {"ssdSmartCopyBack", 32, 1, 5, 1, FieldKind::Bits},
    {"ssdPatrolRead", 32, 1, 6, 1, FieldKind::Bits},
    {"enableSpinDownUnconfigured", 32, 1, 7, 1, FieldKind::Bits},
    {"autoEnhancedImport", 33, 1, 0, 1, FieldKind::Bits},
    {"disableOnlineCtrlReset", 33, 1, 2, 1, FieldKind::Bits},
    {"bootWithPinnedCache", 33, 1, 3, 1, FieldKind::Bits},
    {"disableSpinDownHotSpares", 33, 1, 4, 1, FieldKind::Bits},
    {"enableJBOD", 33, 1, 5, 1, FieldKind::Bits},
    {"cacheBypassOff", 33, 1, 6, 1, FieldKind::Bits},
    {"useDiskActivityForLocate", 33, 1, 7, 1, FieldKind::Bits},
    {"preventEnablePI", 34, 1, 0, 1, FieldKind::Bits},
    {"preventPIImport", 34, 1, 1, 1, FieldKind::Bits},
    {"useGlobalSparesForEmergency", 34, 1, 2, 1, FieldKind::Bits},
    {"useUnconfGoodForEmergency", 34, 1, 3, 1, FieldKind::Bits},
    {"useEmergencySparesForSMARTer", 34, 1, 4, 1, FieldKind::Bits},
    {"forceSGPIO", 34, 1, 5, 1, FieldKind::Bits},
    {"failPdOnSmartError", 34, 1, 7, 1, FieldKind::Bits},
    {"flushWriteVerify", 35, 1, 0, 1, FieldKind::Bits},
    {"disableImmediateIO", 35, 1, 1, 1, FieldKind::Bits},
    {"ldRestrictionOff", 35, 1, 3, 1, FieldKind::Bits},
    {"limitMaxRateSATA3G", 35, 1, 5, 1, FieldKind::Bits},
    {"driveActivityLED", 35, 1, 6, 1, FieldKind::Bits},
    {"disableSESMonitoring", 35, 1, 7, 1, FieldKind::Bits},
    {"largeIOSupport", 36, 1, 0, 1, FieldKind::Bits},
    {"largeQDepth", 36, 1, 1, 1, FieldKind::Bits},
    {"sesMultiPathCfg", 36, 1, 2, 1, FieldKind::Bits},
    {"propFlag36Bit3", 36, 1, 3, 1, FieldKind::Bits},
    {"enableSnapDump", 36, 1, 4, 1, FieldKind::Bits},
    {"scsiUnmapOff", 36, 1, 5, 1, FieldKind::Bits},
    {"fwBasedDeviceOrdering", 36, 1, 6, 1, FieldKind::Bits},
    {"parityReadCacheBypass", 36, 1, 7, 1, FieldKind::Bits},
    {"overrideSlowArrayThreshold", 37, 1, 0, 1, FieldKind::Bits},
    {"referenceClock", 37, 1, 1, 3, FieldKind::Bits},
    {"perst", 37, 1, 4, 3, FieldKind::Bits},
    {"captureSodPlLogs", 37, 1, 7, 1, FieldKind::Bits},
    {"spinDownTime", 38, 2, 0, 0, FieldKind::Uint},
    {"defaultLDPSPolicy", 40, 1, 0, 0, FieldKind::Uint},
    {"disableLDPSInterval", 41, 1, 0, 0, FieldKind::Uint},
    {"disableLdPsTime", 42, 2, 0, 0, FieldKind::Uint},
    {"spinUpEncDrvCnt", 44, 1, 0, 0, FieldKind::Uint},
    {"spinUpEncDelay", 45, 1, 0, 0, FieldKind::Uint},
    {"perfMode", 47, 1, 0, 2, FieldKind::Bits},
    {"perfTunerValues", 48, 8, 0, 0, FieldKind::Uint},
    {"hddThermalPollInterval", 56, 2, 0, 0, FieldKind::Uint},
    {"ssdThermalPollInterval", 58, 2, 0, 0, FieldKind::Uint},
    {"jbodWriteCache", 60, 1, 0, 0, FieldKind::Uint},
    {"pdDgdDetectionType", 61, 1, 0, 2, FieldKind::Bits},
    {"pdDgdCorrectiveAction", 61, 1, 2, 1, FieldKind::Bits},
    {"pdDgdErrorThreshold", 61, 1, 4, 2, FieldKind::Bits},
    {"predFailDAInterval", 64, 2, 0, 0, FieldKind::Uint},
    {"enablePdSpindownAtShutdown", 66, 1, 0, 0, FieldKind::Uint},
    {"enableInactivityPrint", 68, 1, 0, 1, FieldKind::Bits},
    {"autoSelectBootDrive", 68, 1, 1, 1, FieldKind::Bits},
    {"nvmeThermalPollInterval", 72, 2, 0, 0, FieldKind::Uint},
};

// Uses the same row layout as the properties table, with whole-byte fields throughout. Offsets
// 4-5, 7 and 11-62 carry no name. The checksum sits in byte 63, the last of the 64-byte record,
// and is an ordinary named value here: the table ties it to no other byte. A new row has to end at
// or before offset 63 and keep clear of that byte.
const FieldDef kBios[] = {
    {"bootDeviceId", 0, 2, 0, 0, FieldKind::Uint},
    {"biosDisabled", 2, 1, 0, 0, FieldKind::Uint},
    {"bootMode", 3, 1, 0, 0, FieldKind::Uint},
    {"deviceExposure", 6, 1, 0, 0, FieldKind::Uint},
    {"bootDeviceIsPd", 8, 1, 0, 0, FieldKind::Uint},
    {"ekmStatus", 9, 1, 0, 0, FieldKind::Uint},
    {"autoBootSelect", 10, 1, 0, 0, FieldKind::Uint},
    {"checksum", 63, 1, 0, 0, FieldKind::Uint},
};

// The sasAddress row is a single 8-byte number over offsets 0-7, not eight separate bytes. The
// last two rows are single bits: disableJoinMirror is bit 4 of byte 64 (mask 0x10) and no512eMfc
// is bit 2 of byte 66 (mask 0x04). All rows end within the record's 80 bytes, and the unlisted
// offsets between them have no name.
const FieldDef kMfc[] = {
    {"sasAddress", 0, 8, 0, 0, FieldKind::Uint},
    {"defaultStripeSize", 10, 1, 0, 0, FieldKind::Uint},
    {"defaultWritePolicy", 12, 1, 0, 0, FieldKind::Uint},
    {"defaultReadPolicy", 13, 1, 0, 0, FieldKind::Uint},
    {"cacheWhenBbuBad", 14, 1, 0, 0, FieldKind::Uint},
    {"cachedIO", 15, 1, 0, 0, FieldKind::Uint},
    {"directDriveMapping", 31, 1, 0, 0, FieldKind::Uint},
    {"diskCertificationPolicy", 49, 1, 0, 0, FieldKind::Uint},
    {"treatR1EAsR10", 50, 1, 0, 0, FieldKind::Uint},
    {"powerSavingOption", 55, 1, 0, 0, FieldKind::Uint},
    {"disableJoinMirror", 64, 1, 4, 1, FieldKind::Bits},
    {"no512eMfc", 66, 1, 2, 1, FieldKind::Bits},
};

} // namespace

// Gives code outside this file its access to the table, which the unnamed namespace hides. The
// count is written unconditionally, so the pointer must not be null. It is the array's size
// divided by one row's size, so an added or removed row changes it with no other edit.
const FieldDef* controllerPropertyFields(size_t* count)
{
    *count = sizeof kProperties / sizeof kProperties[0];
    // The array decays to a pointer to its first row here and loses its length, which is why the
    // count travels separately. The table has static storage: the pointer stays valid for the
    // whole run and the caller must not free it.
    return kProperties;
}

// Follows the same contract as controllerPropertyFields: count must point to a writable size_t and
// receives the number of rows, not bytes. With the present table that is 8.
const FieldDef* biosDataFields(size_t* count)
{
    *count = sizeof kBios / sizeof kBios[0];
    // Rows are read-only and shared by all callers; valid indexes run from 0 to the count less
    // one, as no end marker row closes the table.
    return kBios;
}

// Takes sizeof from the array itself, which works only where kMfc is visible as an array; applied
// to the returned pointer, the same division would not give the row count. The present table
// yields 12.
const FieldDef* mfcDataFields(size_t* count)
{
    *count = sizeof kMfc / sizeof kMfc[0];
    // Pointer and count belong together: pairing this table with the count of another would read
    // past its last row or leave rows out.
    return kMfc;
}

} // namespace quovarn::sim

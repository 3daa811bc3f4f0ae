#pragma once
// The controller properties record: 64 bytes (DCMD 0x01020100, written
// with 0x01020200) and its 128-byte extended form (the same opcodes with
// mailbox byte 0 = 1), whose first half is the basic record.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct KrCtrlProp {
    uint16_t seqNum;                 // 0
    uint16_t predFailPollInterval;   // 2: seconds
    uint16_t intThrottleCount;       // 4
    uint16_t intThrottleTimeUs;      // 6
    uint8_t rebuildRate;             // 8
    uint8_t patrolReadRate;          // 9
    uint8_t bgiRate;                 // 10
    uint8_t ccRate;                  // 11
    uint8_t reconRate;               // 12
    uint8_t cacheFlushInterval;      // 13
    uint8_t spinupDriveCount;        // 14
    uint8_t spinupDelay;             // 15
    uint8_t clusterState;            // 16
    uint8_t coercionMode;            // 17
    uint8_t alarmEnabled;            // 18
    uint8_t autoRbld;                // 19: disable flag
    uint8_t batteryWarning;          // 20: disable flag
    uint8_t eccBucketSize;           // 21
    uint16_t eccBucketLeakRate;      // 22: minutes
    uint8_t restoreHotSpareOnInsert; // 24
    uint8_t exposeEnclDevices;       // 25
    uint8_t maintainPdFailHistory;   // 26
    uint8_t reorderHostRequestsOff;  // 27
    uint8_t abortCCOnError;          // 28
    uint8_t loadBalanceOff;          // 29
    uint8_t autoDetectBackplane;     // 30
    uint8_t defaultSnapshotSpace;    // 31
    uint8_t flags32;                 // 32: copyBackOff, smartCopyBack, prCorrectUncfgdAreas, useFDEOnlyEncrypt,
                                     //     ncqOff, ssdSmartCopyBack, ssdPatrolRead, enableSpinDownUnconfigured
    uint8_t flags33;                 // 33: autoEnhancedImport, -, disableOnlineCtrlReset, bootWithPinnedCache,
                                     //     disableSpinDownHotSpares, enableJBOD, cacheBypassOff, useDiskActivityForLocate
    uint8_t flags34;                 // 34: preventEnablePI, preventPIImport, useGlobalSparesForEmergency,
                                     //     useUnconfGoodForEmergency, useEmergencySparesForSMARTer, forceSGPIO, -,
                                     //     failPdOnSmartError
    uint8_t flags35;                 // 35: flushWriteVerify, disableImmediateIO, -, ldRestrictionOff, -,
                                     //     limitMaxRateSATA3G, driveActivityLED, disableSESMonitoring
    uint8_t flags36;                 // 36: largeIOSupport, largeQDepth, sesMultiPathCfg, propFlag36Bit3,
                                     //     enableSnapDump, scsiUnmapOff, fwBasedDeviceOrdering, parityReadCacheBypass
    uint8_t flags37;                 // 37: overrideSlowArrayThreshold, referenceClock (1-3), perst (4-6),
                                     //     captureSodPlLogs
    uint16_t spinDownTime;           // 38: minutes
    uint8_t defaultLDPSPolicy;       // 40
    uint8_t disableLDPSInterval;     // 41: hours
    uint16_t disableLdPsTime;        // 42: minutes
    uint8_t spinUpEncDrvCnt;         // 44
    uint8_t spinUpEncDelay;          // 45
    uint8_t reserved46;              // 46
    uint8_t perfMode;                // 47: bits 0-1
    uint8_t perfTunerValues[8];      // 48: a pair per performance mode 0-3
    uint16_t hddThermalPollInterval; // 56
    uint16_t ssdThermalPollInterval; // 58
    uint8_t jbodWriteCache;          // 60
    uint8_t pdDgd;                   // 61: detection type (0-1), corrective action (2), error threshold (4-5)
    uint8_t reserved62[2];           // 62
};

struct KrCtrlPropExt {
    KrCtrlProp basic;                   // 0: as the extended fetch returned it
    uint16_t predFailDAInterval;        // 64: seconds
    uint8_t enablePdSpindownAtShutdown; // 66: drive-kind mask
    uint8_t reserved67;                 // 67
    uint8_t flags68;                    // 68: enableInactivityPrint, autoSelectBootDrive
    uint8_t reserved69[3];              // 69
    uint16_t nvmeThermalPollInterval;   // 72: seconds
    uint8_t reserved74[54];             // 74
};
#pragma pack(pop)

static_assert(sizeof(KrCtrlProp) == 64, "the properties record is 64 bytes");
static_assert(sizeof(KrCtrlPropExt) == 128, "the extended properties record is 128 bytes");
static_assert(offsetof(KrCtrlProp, rebuildRate) == 8, "rebuildRate");
static_assert(offsetof(KrCtrlProp, clusterState) == 16, "clusterState");
static_assert(offsetof(KrCtrlProp, alarmEnabled) == 18, "alarmEnabled");
static_assert(offsetof(KrCtrlProp, batteryWarning) == 20, "batteryWarning");
static_assert(offsetof(KrCtrlProp, eccBucketLeakRate) == 22, "eccBucketLeakRate");
static_assert(offsetof(KrCtrlProp, loadBalanceOff) == 29, "loadBalanceOff");
static_assert(offsetof(KrCtrlProp, flags32) == 32, "flags32");
static_assert(offsetof(KrCtrlProp, flags37) == 37, "flags37");
static_assert(offsetof(KrCtrlProp, spinDownTime) == 38, "spinDownTime");
static_assert(offsetof(KrCtrlProp, disableLdPsTime) == 42, "disableLdPsTime");
static_assert(offsetof(KrCtrlProp, perfMode) == 47, "perfMode");
static_assert(offsetof(KrCtrlProp, perfTunerValues) == 48, "perfTunerValues");
static_assert(offsetof(KrCtrlProp, hddThermalPollInterval) == 56, "hddThermalPollInterval");
static_assert(offsetof(KrCtrlProp, jbodWriteCache) == 60, "jbodWriteCache");
static_assert(offsetof(KrCtrlProp, pdDgd) == 61, "pdDgd");
static_assert(offsetof(KrCtrlPropExt, predFailDAInterval) == 64, "predFailDAInterval");
static_assert(offsetof(KrCtrlPropExt, enablePdSpindownAtShutdown) == 66, "enablePdSpindownAtShutdown");
static_assert(offsetof(KrCtrlPropExt, flags68) == 68, "flags68");
static_assert(offsetof(KrCtrlPropExt, nvmeThermalPollInterval) == 72, "nvmeThermalPollInterval");

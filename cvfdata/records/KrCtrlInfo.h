#pragma once
// Controller-information record (2488 bytes), DCMD 0x01010000. Only the
// fields the tool reads are named; the rest travels with the record.
// Capability bits are addressed by (byte offset, bit) through the constants
// at the end, since most of them are read one bit at a time.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct KrImageComponent {
    char name[8];        // not necessarily NUL-terminated
    char version[32];    // NUL-terminated within the entry
    uint8_t rest[32];
};

struct KrCtrlInfo {
    uint16_t pciVendorId;              // 0
    uint16_t pciDeviceId;              // 2
    uint16_t pciSubVendorId;           // 4
    uint16_t pciSubDeviceId;           // 6
    uint8_t reserved8[2];              // 8
    char chipRevision[2];              // 10
    uint8_t reserved12[20];            // 12
    uint8_t hostInterface;             // 32
    uint8_t reserved33;                // 33
    uint8_t pcieLinkRate;              // 34
    uint8_t reserved35[4];             // 35
    uint8_t frontEndPortCount;         // 39
    uint8_t reserved40[64];            // 40
    uint8_t deviceInterface;           // 104
    uint8_t reserved105;               // 105
    uint8_t maxPciLinkSpeed;           // 106
    uint8_t reserved107[4];            // 107
    uint8_t backendPortCount;          // 111
    uint8_t reserved112[64];           // 112
    uint32_t imageCheckWord;           // 176: the signature its firmware images carry
    uint32_t imageComponentCount;      // 180
    KrImageComponent imageComponents[8];        // 184
    uint32_t pendingImageComponentCount;        // 760
    KrImageComponent pendingImageComponents[8]; // 764
    uint8_t maxArms;                   // 1340
    uint8_t maxSpans;                  // 1341
    uint8_t maxArrays;                 // 1342
    uint8_t maxLds;                    // 1343
    char productName[80];              // 1344
    char serialNumber[32];             // 1424
    uint8_t hwPresent;                 // 1456
    uint8_t hwPresent2;                // 1457
    uint8_t reserved1458[2];           // 1458
    uint32_t currentFwTime;            // 1460
    uint16_t maxParallelCommands;      // 1464
    uint16_t maxSgeCount;              // 1466
    uint32_t maxDataTransferSize;      // 1468
    uint16_t vdPresentCount;           // 1472
    uint8_t reserved1474[6];           // 1474
    uint16_t pdPresentCount;           // 1480
    uint8_t reserved1482[4];           // 1482
    uint16_t nvramSize;                // 1486
    uint16_t memorySize;               // 1488
    uint16_t flashSize;                // 1490
    uint16_t memCorrectableErrorCount; // 1492
    uint16_t memUnCorrectableErrorCount; // 1494
    uint8_t clusterPermitted;          // 1496
    uint8_t clusterActive;             // 1497
    uint16_t maxStripsPerIo;           // 1498
    uint8_t raidLevels;                // 1500
    uint8_t raidLevels2;               // 1501
    uint8_t reserved1502[2];           // 1502
    uint8_t adapterOperations[4];      // 1504-1507
    uint8_t ldOperations[4];           // 1508-1511
    uint8_t minStripSize;              // 1512
    uint8_t maxStripSize;              // 1513
    uint8_t reserved1514[2];           // 1514
    uint8_t pdOperations[4];           // 1516-1519
    uint8_t pdMixSupport;              // 1520
    uint8_t reserved1521[3];           // 1521
    uint16_t eccBucketCount;           // 1524
    uint8_t reserved1526[2];           // 1526
    uint8_t status[2];                 // 1528-1529
    uint8_t reserved1530[2];           // 1530
    uint16_t minAppCompatLevel;        // 1532
    uint16_t fwCompatLevel;            // 1534
    uint8_t ctrlProperties[64];        // 1536
    char packageVersion[288];          // 1600
    uint16_t pdsPerRaidLevel[10];      // 1888
    uint8_t reserved1908[18];          // 1908
    uint16_t ddfSize;                  // 1926
    uint8_t maxLdsPerArray;            // 1928
    uint8_t partitionsInDdf;           // 1929
    uint8_t lockKeyBinding;            // 1930
    uint8_t reserved1931[5];           // 1931
    uint16_t maxConfigurableSscSize;   // 1936
    uint16_t currentSscSize;           // 1938
    uint8_t reserved1940[14];          // 1940
    uint16_t currentFwCacheSize;       // 1954
    uint8_t adapterOperations2[4];     // 1956-1959
    uint8_t reserved1960[32];          // 1960
    uint8_t maxDirectSpinupPerMin;     // 1992
    uint8_t rocTemperature;            // 1993
    uint8_t ctrlTemperature;           // 1994
    uint8_t reserved1995;              // 1995
    uint16_t maxConfigurablePds;       // 1996
    uint8_t maxTransportableDgs;       // 1998
    uint8_t reserved1999;              // 1999
    uint8_t haStatus[2];               // 2000-2001
    uint8_t reserved2002[2];           // 2002
    uint8_t domainId[16];              // 2004
    uint8_t reserved2020;              // 2020
    uint8_t numVfsEnabled;             // 2021
    uint8_t reserved2022[2];           // 2022
    uint8_t adapterOperations3[4];     // 2024-2027
    uint8_t cpldFlags;                 // 2028: bit 0 no CPLD base-part check
    uint8_t reserved2029[3];           // 2029
    char cpldVersion[12];              // 2032
    uint8_t adapterOperations4[2];     // 2044-2045
    uint8_t reserved2046[74];          // 2046
    uint8_t adapterOperations5[8];     // 2120-2127
    uint8_t reserved2128[253];         // 2128
    uint8_t status2;                   // 2381
    uint8_t secureBootKeySlotsLeft;    // 2382
    uint8_t secureBootState;           // 2383
    uint16_t smartPollInterval;        // 2384
    uint8_t reserved2386[62];          // 2386
    uint16_t psocFwVersion;            // 2448
    uint16_t psocHwVersion;            // 2450
    uint8_t reserved2452[12];          // 2452
    char psocPartNumber[16];           // 2464
    uint8_t driveFwChunkSize;          // 2480
    uint8_t driveFwModes;              // 2481
    uint8_t minOcrDelay;               // 2482
    uint8_t maxOcrDelay;               // 2483
    uint8_t reserved2484[4];           // 2484
};
#pragma pack(pop)

static_assert(sizeof(KrImageComponent) == 72);
static_assert(offsetof(KrImageComponent, version) == 8);
static_assert(sizeof(KrCtrlInfo) == 2488, "controller-information record is 2488 bytes");
static_assert(offsetof(KrCtrlInfo, chipRevision) == 10);
static_assert(offsetof(KrCtrlInfo, hostInterface) == 32);
static_assert(offsetof(KrCtrlInfo, pcieLinkRate) == 34);
static_assert(offsetof(KrCtrlInfo, frontEndPortCount) == 39);
static_assert(offsetof(KrCtrlInfo, deviceInterface) == 104);
static_assert(offsetof(KrCtrlInfo, maxPciLinkSpeed) == 106);
static_assert(offsetof(KrCtrlInfo, backendPortCount) == 111);
static_assert(offsetof(KrCtrlInfo, imageCheckWord) == 176);
static_assert(offsetof(KrCtrlInfo, imageComponentCount) == 180);
static_assert(offsetof(KrCtrlInfo, imageComponents) == 184);
static_assert(offsetof(KrCtrlInfo, pendingImageComponentCount) == 760);
static_assert(offsetof(KrCtrlInfo, pendingImageComponents) == 764);
static_assert(offsetof(KrCtrlInfo, maxArms) == 1340);
static_assert(offsetof(KrCtrlInfo, maxSpans) == 1341);
static_assert(offsetof(KrCtrlInfo, maxArrays) == 1342);
static_assert(offsetof(KrCtrlInfo, maxLds) == 1343);
static_assert(offsetof(KrCtrlInfo, productName) == 1344);
static_assert(offsetof(KrCtrlInfo, serialNumber) == 1424);
static_assert(offsetof(KrCtrlInfo, hwPresent) == 1456);
static_assert(offsetof(KrCtrlInfo, hwPresent2) == 1457);
static_assert(offsetof(KrCtrlInfo, currentFwTime) == 1460);
static_assert(offsetof(KrCtrlInfo, maxParallelCommands) == 1464);
static_assert(offsetof(KrCtrlInfo, maxDataTransferSize) == 1468);
static_assert(offsetof(KrCtrlInfo, vdPresentCount) == 1472);
static_assert(offsetof(KrCtrlInfo, pdPresentCount) == 1480);
static_assert(offsetof(KrCtrlInfo, nvramSize) == 1486);
static_assert(offsetof(KrCtrlInfo, memorySize) == 1488);
static_assert(offsetof(KrCtrlInfo, memUnCorrectableErrorCount) == 1494);
static_assert(offsetof(KrCtrlInfo, clusterPermitted) == 1496);
static_assert(offsetof(KrCtrlInfo, maxStripsPerIo) == 1498);
static_assert(offsetof(KrCtrlInfo, raidLevels) == 1500);
static_assert(offsetof(KrCtrlInfo, raidLevels2) == 1501);
static_assert(offsetof(KrCtrlInfo, adapterOperations) == 1504);
static_assert(offsetof(KrCtrlInfo, ldOperations) == 1508);
static_assert(offsetof(KrCtrlInfo, minStripSize) == 1512);
static_assert(offsetof(KrCtrlInfo, maxStripSize) == 1513);
static_assert(offsetof(KrCtrlInfo, pdOperations) == 1516);
static_assert(offsetof(KrCtrlInfo, pdMixSupport) == 1520);
static_assert(offsetof(KrCtrlInfo, eccBucketCount) == 1524);
static_assert(offsetof(KrCtrlInfo, status) == 1528);
static_assert(offsetof(KrCtrlInfo, minAppCompatLevel) == 1532);
static_assert(offsetof(KrCtrlInfo, fwCompatLevel) == 1534);
static_assert(offsetof(KrCtrlInfo, ctrlProperties) == 1536);
static_assert(offsetof(KrCtrlInfo, packageVersion) == 1600);
static_assert(offsetof(KrCtrlInfo, pdsPerRaidLevel) == 1888);
static_assert(offsetof(KrCtrlInfo, ddfSize) == 1926);
static_assert(offsetof(KrCtrlInfo, maxLdsPerArray) == 1928);
static_assert(offsetof(KrCtrlInfo, partitionsInDdf) == 1929);
static_assert(offsetof(KrCtrlInfo, lockKeyBinding) == 1930);
static_assert(offsetof(KrCtrlInfo, maxConfigurableSscSize) == 1936);
static_assert(offsetof(KrCtrlInfo, currentSscSize) == 1938);
static_assert(offsetof(KrCtrlInfo, currentFwCacheSize) == 1954);
static_assert(offsetof(KrCtrlInfo, adapterOperations2) == 1956);
static_assert(offsetof(KrCtrlInfo, maxDirectSpinupPerMin) == 1992);
static_assert(offsetof(KrCtrlInfo, rocTemperature) == 1993);
static_assert(offsetof(KrCtrlInfo, ctrlTemperature) == 1994);
static_assert(offsetof(KrCtrlInfo, maxConfigurablePds) == 1996);
static_assert(offsetof(KrCtrlInfo, maxTransportableDgs) == 1998);
static_assert(offsetof(KrCtrlInfo, haStatus) == 2000);
static_assert(offsetof(KrCtrlInfo, domainId) == 2004);
static_assert(offsetof(KrCtrlInfo, numVfsEnabled) == 2021);
static_assert(offsetof(KrCtrlInfo, adapterOperations3) == 2024);
static_assert(offsetof(KrCtrlInfo, cpldFlags) == 2028);
static_assert(offsetof(KrCtrlInfo, cpldVersion) == 2032);
static_assert(offsetof(KrCtrlInfo, adapterOperations4) == 2044);
static_assert(offsetof(KrCtrlInfo, adapterOperations5) == 2120);
static_assert(offsetof(KrCtrlInfo, status2) == 2381);
static_assert(offsetof(KrCtrlInfo, secureBootKeySlotsLeft) == 2382);
static_assert(offsetof(KrCtrlInfo, secureBootState) == 2383);
static_assert(offsetof(KrCtrlInfo, smartPollInterval) == 2384);
static_assert(offsetof(KrCtrlInfo, psocFwVersion) == 2448);
static_assert(offsetof(KrCtrlInfo, psocHwVersion) == 2450);
static_assert(offsetof(KrCtrlInfo, psocPartNumber) == 2464);
static_assert(offsetof(KrCtrlInfo, driveFwChunkSize) == 2480);
static_assert(offsetof(KrCtrlInfo, driveFwModes) == 2481);
static_assert(offsetof(KrCtrlInfo, minOcrDelay) == 2482);
static_assert(offsetof(KrCtrlInfo, maxOcrDelay) == 2483);

constexpr uint32_t kCtrlInfoSize = sizeof(KrCtrlInfo);
constexpr uint32_t kMaxImageComponents = 8;

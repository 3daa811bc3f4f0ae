#pragma once
// The two small per-drive records: the SMART information record (32 bytes,
// DCMD 0x02020100) and the smart-carrier page (256 bytes, DCMD 0x02020300).

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct KrPdSmartInfo {
    uint8_t reserved0[8];        // 0
    uint8_t ssdFlashType;        // 8
    uint8_t tempWarnThreshold;   // 9
    uint8_t tempErrThreshold;    // 10
    uint8_t lifeCurveStatus;     // 11
    uint8_t lifeLeft;            // 12
    uint8_t lifeLeftWarn;        // 13
    uint8_t lifeLeftErr;         // 14
    uint8_t lifeLeftFraction;    // 15
    uint8_t flags;               // 16: bit 0 throttling, bit 1 locked, bit 2 serviceable
    uint8_t reserved17[15];      // 17
};

struct KrPdSmartCarrierInfo {
    uint8_t recordVersion;       // 0
    uint8_t carrierFwVersion;    // 1
    uint8_t controllerType;      // 2
    uint8_t driveStatus;         // 3
    uint16_t pciRevisionId;      // 4
    uint16_t pciSubsystemId;     // 6
    uint16_t pciSubsystemVendorId; // 8
    uint8_t ctrlFwVersion[4];    // 10
    uint8_t nvdataVersion[4];    // 14
    char boardName[16];          // 18
    char boardAssembly[16];      // 34
    char boardTrace[16];         // 50
    uint8_t sasAddress[8];       // 66
    uint8_t failureReason;       // 74
    uint8_t discoveryStatus;     // 75
    uint8_t reserved76[45];      // 76
    uint8_t enclInfoType;        // 121
    uint16_t backplaneId;        // 122
    uint8_t reserved124[29];     // 124
    uint8_t targetInfoType;      // 153
    char modelNumber[12];        // 154
    char fwRevision[4];          // 166
    char serialNumber[36];       // 170
    char ctrlPortNumber[2];      // 206
    uint8_t boxNumber;           // 208
    uint8_t bayNumber;           // 209
    uint8_t reserved210[11];     // 210
    uint8_t powerOnMinutes[4];   // 221
    uint8_t failureTime[5];      // 225
    uint8_t reserved230;         // 230
    uint8_t smartTripAscq;       // 231
    uint8_t senseKey;            // 232
    uint8_t asc;                 // 233
    uint8_t ascq;                // 234
    uint8_t reserved235[21];     // 235
};
#pragma pack(pop)

static_assert(sizeof(KrPdSmartInfo) == 32);
static_assert(offsetof(KrPdSmartInfo, ssdFlashType) == 8);
static_assert(offsetof(KrPdSmartInfo, lifeLeftFraction) == 15);
static_assert(offsetof(KrPdSmartInfo, flags) == 16);

static_assert(sizeof(KrPdSmartCarrierInfo) == 256);
static_assert(offsetof(KrPdSmartCarrierInfo, pciRevisionId) == 4);
static_assert(offsetof(KrPdSmartCarrierInfo, ctrlFwVersion) == 10);
static_assert(offsetof(KrPdSmartCarrierInfo, boardName) == 18);
static_assert(offsetof(KrPdSmartCarrierInfo, sasAddress) == 66);
static_assert(offsetof(KrPdSmartCarrierInfo, enclInfoType) == 121);
static_assert(offsetof(KrPdSmartCarrierInfo, backplaneId) == 122);
static_assert(offsetof(KrPdSmartCarrierInfo, targetInfoType) == 153);
static_assert(offsetof(KrPdSmartCarrierInfo, modelNumber) == 154);
static_assert(offsetof(KrPdSmartCarrierInfo, fwRevision) == 166);
static_assert(offsetof(KrPdSmartCarrierInfo, serialNumber) == 170);
static_assert(offsetof(KrPdSmartCarrierInfo, ctrlPortNumber) == 206);
static_assert(offsetof(KrPdSmartCarrierInfo, boxNumber) == 208);
static_assert(offsetof(KrPdSmartCarrierInfo, powerOnMinutes) == 221);
static_assert(offsetof(KrPdSmartCarrierInfo, failureTime) == 225);
static_assert(offsetof(KrPdSmartCarrierInfo, smartTripAscq) == 231);
static_assert(offsetof(KrPdSmartCarrierInfo, ascq) == 234);

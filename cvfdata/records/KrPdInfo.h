#pragma once
// Drive-information record (512 bytes), the firmware's description of one
// drive, answered to DCMD 0x02020000 with the device id in mailbox bytes 0-1.
// Little-endian; bytes not named here travel with the record uninterpreted.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct KrPdInfo {
    uint16_t deviceId;               // 0
    uint16_t seqNum;                 // 2
    uint8_t inquiryData[96];         // 4: standard INQUIRY (vendor at 12, product at 20, revision at 36, serial at 40)
    uint8_t vpdPage83[64];           // 100: first half of the device identification page
    uint8_t notSupported;            // 164
    uint8_t scsiDevType;             // 165
    uint8_t connectedPortBitmap;     // 166
    uint8_t deviceSpeed;             // 167
    uint32_t mediaErrCount;          // 168
    uint32_t otherErrCount;          // 172
    uint32_t predFailCount;          // 176
    uint32_t lastPredFailEventSeqNum;// 180
    uint16_t fwState;                // 184
    uint8_t disabledForRemoval;      // 186
    uint8_t linkSpeed;               // 187
    uint8_t ddfType;                 // 188: bit 1 in a VD, bit 2 global HSP, bit 3 dedicated HSP, bit 4 foreign
    uint8_t interfaceByte;           // 189: bits 4-7 interface code
    uint8_t reserved190[2];          // 190
    uint8_t pathCount;               // 192
    uint8_t pathFlags;               // 193: bits 0-3 passive paths, bit 7 wide-port capable
    uint8_t connectorIndex[2];       // 194
    uint8_t portNumber[2];           // 196
    uint8_t reserved198[2];          // 198
    uint64_t sasAddr[2];             // 200
    uint8_t reserved216[16];         // 216
    uint64_t rawSize;                // 232
    uint64_t nonCoercedSize;         // 240
    uint64_t coercedSize;            // 248
    uint16_t enclDeviceId;           // 256
    uint8_t enclIndex;               // 258
    uint8_t slotNumber;              // 259
    uint8_t reserved260[34];         // 260
    uint8_t vpdPage83Ext[64];        // 294
    uint8_t powerState;              // 358
    uint8_t enclPosition;            // 359
    uint8_t allowedOps[4];           // 360-363
    uint16_t copyBackPartnerId;      // 364
    uint16_t enclPartnerDevId;       // 366
    uint16_t security;               // 368: bit 0 FDE capable, 3 locked, 4 foreign key, 5 EKM; bits 6-8 FDE type
    uint8_t mediaType;               // 370
    uint8_t notCertified;            // 371
    char bridgeVendor[8];            // 372
    char bridgeProductId[16];        // 380
    char bridgeProductRev[4];        // 396
    uint8_t satBridgeExists;         // 400
    uint8_t interfaceType;           // 401
    uint8_t temperature;             // 402
    uint8_t emulatedBlockSize;       // 403
    uint16_t userDataBlockSize;      // 404
    uint8_t nvmeLaneWidth;           // 406
    uint8_t reserved407;             // 407
    uint8_t properties[3];           // 408-410
    uint8_t properties2;             // 411
    uint8_t diagTime[7];             // 412
    uint8_t reserved419;             // 419
    uint8_t shieldCounter;           // 420
    uint8_t otherPathLinkSpeed;      // 421
    uint8_t reserved422[2];          // 422
    uint32_t bbmErrCount;            // 424
    uint8_t boxNumber;               // 428
    uint8_t lifeUsed;                // 429
    uint16_t lifeRemainingDays;      // 430
    uint8_t reserved432[12];         // 432
    uint32_t unrecoveredMediumErrCount; // 444
    uint8_t negotiatedPhyLinkRate;   // 448
    uint8_t reserved449[63];         // 449
};
#pragma pack(pop)

static_assert(sizeof(KrPdInfo) == 512, "drive-information record is 512 bytes");
static_assert(offsetof(KrPdInfo, seqNum) == 2);
static_assert(offsetof(KrPdInfo, inquiryData) == 4);
static_assert(offsetof(KrPdInfo, vpdPage83) == 100);
static_assert(offsetof(KrPdInfo, notSupported) == 164);
static_assert(offsetof(KrPdInfo, scsiDevType) == 165);
static_assert(offsetof(KrPdInfo, deviceSpeed) == 167);
static_assert(offsetof(KrPdInfo, mediaErrCount) == 168);
static_assert(offsetof(KrPdInfo, otherErrCount) == 172);
static_assert(offsetof(KrPdInfo, predFailCount) == 176);
static_assert(offsetof(KrPdInfo, lastPredFailEventSeqNum) == 180);
static_assert(offsetof(KrPdInfo, fwState) == 184);
static_assert(offsetof(KrPdInfo, disabledForRemoval) == 186);
static_assert(offsetof(KrPdInfo, linkSpeed) == 187);
static_assert(offsetof(KrPdInfo, ddfType) == 188);
static_assert(offsetof(KrPdInfo, interfaceByte) == 189);
static_assert(offsetof(KrPdInfo, pathCount) == 192);
static_assert(offsetof(KrPdInfo, pathFlags) == 193);
static_assert(offsetof(KrPdInfo, connectorIndex) == 194);
static_assert(offsetof(KrPdInfo, portNumber) == 196);
static_assert(offsetof(KrPdInfo, sasAddr) == 200);
static_assert(offsetof(KrPdInfo, rawSize) == 232);
static_assert(offsetof(KrPdInfo, nonCoercedSize) == 240);
static_assert(offsetof(KrPdInfo, coercedSize) == 248);
static_assert(offsetof(KrPdInfo, enclDeviceId) == 256);
static_assert(offsetof(KrPdInfo, enclIndex) == 258);
static_assert(offsetof(KrPdInfo, slotNumber) == 259);
static_assert(offsetof(KrPdInfo, vpdPage83Ext) == 294);
static_assert(offsetof(KrPdInfo, powerState) == 358);
static_assert(offsetof(KrPdInfo, enclPosition) == 359);
static_assert(offsetof(KrPdInfo, allowedOps) == 360);
static_assert(offsetof(KrPdInfo, copyBackPartnerId) == 364);
static_assert(offsetof(KrPdInfo, enclPartnerDevId) == 366);
static_assert(offsetof(KrPdInfo, security) == 368);
static_assert(offsetof(KrPdInfo, mediaType) == 370);
static_assert(offsetof(KrPdInfo, notCertified) == 371);
static_assert(offsetof(KrPdInfo, bridgeVendor) == 372);
static_assert(offsetof(KrPdInfo, bridgeProductId) == 380);
static_assert(offsetof(KrPdInfo, bridgeProductRev) == 396);
static_assert(offsetof(KrPdInfo, satBridgeExists) == 400);
static_assert(offsetof(KrPdInfo, interfaceType) == 401);
static_assert(offsetof(KrPdInfo, temperature) == 402);
static_assert(offsetof(KrPdInfo, emulatedBlockSize) == 403);
static_assert(offsetof(KrPdInfo, userDataBlockSize) == 404);
static_assert(offsetof(KrPdInfo, nvmeLaneWidth) == 406);
static_assert(offsetof(KrPdInfo, properties) == 408);
static_assert(offsetof(KrPdInfo, properties2) == 411);
static_assert(offsetof(KrPdInfo, diagTime) == 412);
static_assert(offsetof(KrPdInfo, shieldCounter) == 420);
static_assert(offsetof(KrPdInfo, otherPathLinkSpeed) == 421);
static_assert(offsetof(KrPdInfo, bbmErrCount) == 424);
static_assert(offsetof(KrPdInfo, boxNumber) == 428);
static_assert(offsetof(KrPdInfo, lifeUsed) == 429);
static_assert(offsetof(KrPdInfo, lifeRemainingDays) == 430);
static_assert(offsetof(KrPdInfo, unrecoveredMediumErrCount) == 444);
static_assert(offsetof(KrPdInfo, negotiatedPhyLinkRate) == 448);

// Byte offsets of the INQUIRY sub-fields inside the drive-information record.
constexpr size_t kPdInfoVendorOffset = 12;
constexpr size_t kPdInfoProductOffset = 20;
constexpr size_t kPdInfoRevisionOffset = 36;
constexpr size_t kPdInfoSerialOffset = 40;

#pragma once
// The firmware configuration record (DCMD 0x04010000 read, 0x04020000
// write): a 32-byte header, then the array records, the LD records and the
// hot-spare records back to back, each as large as the header says.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct KrConfigHeader {
    uint32_t size;             // 0
    uint16_t arrayCount;       // 4
    uint16_t arrayRecordSize;  // 6: 288 legacy, 544 extended
    uint16_t ldCount;          // 8
    uint16_t ldRecordSize;     // 10: 256
    uint16_t spareCount;       // 12
    uint16_t spareRecordSize;  // 14: 40
    uint64_t lumatierSize;     // 16: size of the SSD cache configured
    uint8_t reserved24[8];     // 24
};

struct KrArrayDrive {
    uint16_t deviceId;         // 0: 0xFFFF missing
    uint16_t seqNum;           // 2
    uint16_t fwState;          // 4
    uint8_t reserved6[2];      // 6
};

struct KrArrayRecord {         // legacy, 288 bytes
    uint64_t size;             // 0: blocks used on each drive
    uint8_t numDrives;         // 8
    uint8_t reserved9;         // 9
    uint16_t arrayRef;         // 10
    uint8_t reserved12[20];    // 12
    KrArrayDrive pd[32];       // 32
};

struct KrArrayDriveExt {
    uint16_t deviceId;         // 0
    uint16_t seqNum;           // 2
    uint16_t fwState;          // 4
    uint8_t reserved6[10];     // 6
};

struct KrArrayRecordExt {      // extended, 544 bytes
    uint64_t size;             // 0
    uint16_t numDrives;        // 8
    uint16_t reserved10;       // 10
    uint16_t arrayRef;         // 12
    uint8_t reserved14[18];    // 14
    KrArrayDriveExt pd[32];    // 32
};

struct KrSpanRecord {
    uint64_t startBlock;       // 0
    uint64_t numBlocks;        // 8
    uint16_t arrayRef;         // 16
    uint8_t reserved18[6];     // 18
};

struct KrLdRecord {            // 256 bytes; also the first 256 bytes of the LD information record
    uint8_t targetId;          // 0
    uint8_t reserved1;         // 1
    uint16_t seqNum;           // 2
    char name[16];             // 4
    uint8_t defaultCachePolicy;// 20
    uint8_t accessPolicy;      // 21
    uint8_t diskCachePolicy;   // 22
    uint8_t currentCachePolicy;// 23
    uint8_t noBgi;             // 24
    uint8_t flags;             // 25
    uint8_t powerSavingPolicy; // 26
    uint8_t curPowerSavingPolicy; // 27
    uint8_t cacheBypass;       // 28
    uint8_t reserved29[3];     // 29
    // LD parameters
    uint8_t primaryRaidLevel;  // 32
    uint8_t raidLevelQualifier;// 33
    uint8_t secondaryRaidLevel;// 34
    uint8_t stripeSize;        // 35
    uint8_t numDrivesPerSpan;  // 36
    uint8_t spanDepth;         // 37
    uint8_t state;             // 38
    uint8_t initState;         // 39
    uint8_t isConsistent;      // 40
    uint8_t reserved41;        // 41
    uint8_t encryptionType;    // 42
    uint8_t reserved43;        // 43
    uint8_t badBlockStatus;    // 44
    uint8_t snapshotEnabled;   // 45
    uint8_t notReady;          // 46
    uint8_t sscType;           // 47
    uint8_t powerSavingOptions;// 48
    uint8_t piEnabled;         // 49
    uint8_t accessPolicyStatus;// 50
    uint8_t currentAccessPolicy; // 51
    uint8_t ldFlags;           // 52
    uint8_t reserved53[11];    // 53
    KrSpanRecord span[8];      // 64
};

struct KrSpareRecord {         // 40 bytes
    uint16_t deviceId;         // 0
    uint16_t seqNum;           // 2
    uint8_t spareType;         // 4: bit 0 dedicated, bit 1 revertible, bit 2 enclosure affinity
    uint8_t reserved5[2];      // 5
    uint8_t arrayRefCount;     // 7: at most 16
    uint16_t arrayRef[16];     // 8
};
#pragma pack(pop)

static_assert(sizeof(KrConfigHeader) == 32);
static_assert(offsetof(KrConfigHeader, arrayCount) == 4);
static_assert(offsetof(KrConfigHeader, arrayRecordSize) == 6);
static_assert(offsetof(KrConfigHeader, ldCount) == 8);
static_assert(offsetof(KrConfigHeader, ldRecordSize) == 10);
static_assert(offsetof(KrConfigHeader, spareCount) == 12);
static_assert(offsetof(KrConfigHeader, spareRecordSize) == 14);
static_assert(offsetof(KrConfigHeader, lumatierSize) == 16);
static_assert(sizeof(KrArrayDrive) == 8);
static_assert(offsetof(KrArrayDrive, fwState) == 4);
static_assert(sizeof(KrArrayRecord) == 288);
static_assert(offsetof(KrArrayRecord, numDrives) == 8);
static_assert(offsetof(KrArrayRecord, arrayRef) == 10);
static_assert(offsetof(KrArrayRecord, pd) == 32);
static_assert(sizeof(KrArrayDriveExt) == 16);
static_assert(sizeof(KrArrayRecordExt) == 544);
static_assert(offsetof(KrArrayRecordExt, numDrives) == 8);
static_assert(offsetof(KrArrayRecordExt, arrayRef) == 12);
static_assert(offsetof(KrArrayRecordExt, pd) == 32);
static_assert(sizeof(KrSpanRecord) == 24);
static_assert(offsetof(KrSpanRecord, numBlocks) == 8);
static_assert(offsetof(KrSpanRecord, arrayRef) == 16);
static_assert(sizeof(KrLdRecord) == 256);
static_assert(offsetof(KrLdRecord, name) == 4);
static_assert(offsetof(KrLdRecord, defaultCachePolicy) == 20);
static_assert(offsetof(KrLdRecord, flags) == 25);
static_assert(offsetof(KrLdRecord, cacheBypass) == 28);
static_assert(offsetof(KrLdRecord, primaryRaidLevel) == 32);
static_assert(offsetof(KrLdRecord, stripeSize) == 35);
static_assert(offsetof(KrLdRecord, spanDepth) == 37);
static_assert(offsetof(KrLdRecord, state) == 38);
static_assert(offsetof(KrLdRecord, isConsistent) == 40);
static_assert(offsetof(KrLdRecord, encryptionType) == 42);
static_assert(offsetof(KrLdRecord, sscType) == 47);
static_assert(offsetof(KrLdRecord, currentAccessPolicy) == 51);
static_assert(offsetof(KrLdRecord, ldFlags) == 52);
static_assert(offsetof(KrLdRecord, span) == 64);
static_assert(sizeof(KrSpareRecord) == 40);
static_assert(offsetof(KrSpareRecord, spareType) == 4);
static_assert(offsetof(KrSpareRecord, arrayRefCount) == 7);
static_assert(offsetof(KrSpareRecord, arrayRef) == 8);

constexpr uint32_t kConfigProbeSize = 872;
constexpr uint16_t kArrayRecordSizeLegacy = sizeof(KrArrayRecord);
constexpr uint16_t kArrayRecordSizeExt = sizeof(KrArrayRecordExt);
constexpr uint16_t kLdRecordSize = sizeof(KrLdRecord);
constexpr uint16_t kSpareRecordSize = sizeof(KrSpareRecord);
constexpr uint16_t kMaxDrivesPerArray = 32;
// No configuration record the firmware answers is larger.
constexpr uint32_t kMaxConfigRecordBytes = 1u << 20;
constexpr uint8_t kMaxSpansPerLd = 8;
constexpr uint8_t kMaxSpareArrayRefs = 16;

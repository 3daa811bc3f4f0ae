#pragma once
// The event-log information record (DCMD 0x01040100), the snapdump
// properties (0x01200100 read, 0x01200200 write) and the snapdump header
// list (0x01200300, mailbox byte 0 = 1). Little-endian.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct KrEventLogInfo {
    uint32_t newestSeqNum;    // 0
    uint32_t oldestSeqNum;    // 4
    uint32_t clearSeqNum;     // 8
    uint32_t shutdownSeqNum;  // 12
    uint32_t rebootSeqNum;    // 16
};

struct KrSnapDumpProp {
    uint8_t snapDumpNum;                    // 0: save count
    uint8_t reserved1[2];                   // 1
    uint8_t trigSnapdumpMinNumSecBforeOcr;  // 3: delay OCR
    uint8_t flags;                          // 4: bit 0 read-only, bit 1 offload disabled, bit 2 preboot trace buffer
    uint8_t reserved5[11];                  // 5
};

struct KrSnapDumpHdrEntry {
    uint8_t id;              // 0
    uint8_t reserved1[7];    // 1
    uint16_t year;           // 8
    uint8_t date[2];         // 10: the two numbers printed before the year
    uint8_t hour;            // 12
    uint8_t minute;          // 13
    uint8_t second;          // 14
    uint8_t reserved15;      // 15
    uint8_t type;            // 16: 2 taken on demand
    uint8_t format;          // 17: 1 text, any other value a zip archive
    uint8_t reserved18[10];  // 18
    uint32_t size;           // 28: bytes of snapdump data
};

struct KrSnapDumpHdrList {
    uint8_t count;              // 0
    uint8_t reserved1[7];       // 1
    KrSnapDumpHdrEntry first;   // 8: entry k at 8 + 32 k
};
// The head of a chunk of snapdump data (0x01200300, mailbox byte 0 = 2):
// the data follow it, as many bytes as its count.
struct KrSnapDumpChunkHead {
    uint8_t reserved0[8];    // 0
    uint32_t count;          // 8: sent: room for data; returned: data bytes in the chunk
};
#pragma pack(pop)

constexpr uint8_t kSnapPropReadOnly = 0x01;
constexpr uint8_t kSnapPropOffloadDisabled = 0x02;
constexpr uint8_t kSnapPropPrebootTrace = 0x04;

static_assert(sizeof(KrEventLogInfo) == 20);
static_assert(offsetof(KrEventLogInfo, oldestSeqNum) == 4);
static_assert(offsetof(KrEventLogInfo, clearSeqNum) == 8);
static_assert(offsetof(KrEventLogInfo, shutdownSeqNum) == 12);
static_assert(offsetof(KrEventLogInfo, rebootSeqNum) == 16);
static_assert(sizeof(KrSnapDumpProp) == 16);
static_assert(offsetof(KrSnapDumpProp, trigSnapdumpMinNumSecBforeOcr) == 3);
static_assert(offsetof(KrSnapDumpProp, flags) == 4);
static_assert(sizeof(KrSnapDumpHdrEntry) == 32);
static_assert(offsetof(KrSnapDumpHdrEntry, year) == 8);
static_assert(offsetof(KrSnapDumpHdrEntry, date) == 10);
static_assert(offsetof(KrSnapDumpHdrEntry, hour) == 12);
static_assert(offsetof(KrSnapDumpHdrEntry, type) == 16);
static_assert(offsetof(KrSnapDumpHdrEntry, format) == 17);
static_assert(offsetof(KrSnapDumpHdrEntry, size) == 28);
static_assert(sizeof(KrSnapDumpHdrList) == 40);
static_assert(sizeof(KrSnapDumpChunkHead) == 12);
static_assert(offsetof(KrSnapDumpChunkHead, count) == 8);
static_assert(offsetof(KrSnapDumpHdrList, first) == 8);

// One event of the event log (DCMD 0x01040300 list and 0x01040400 count),
// 256 bytes, little-endian. The arguments at offset 32 are laid out by the
// argument type; the layouts below are offset from the start of the
// arguments (record offset 32).
#pragma pack(push, 1)
struct KrEvtPdRef {
    uint16_t deviceId;       // 0
    uint8_t enclIndex;       // 2
    uint8_t slotNumber;      // 3
};

struct KrEvtLdRef {
    uint16_t targetId;       // 0
    uint8_t reserved[2];     // 2
};

struct KrEvtLdProps {
    KrEvtLdRef ld;               // 0
    char name[16];               // 4
    uint8_t defaultCachePolicy;  // 20
    uint8_t accessPolicy;        // 21
    uint8_t diskCachePolicy;     // 22
    uint8_t currentCachePolicy;  // 23
    uint8_t noBgi;               // 24
    uint8_t reserved[7];         // 25
};

struct KrEvtSpare {
    KrEvtPdRef pd;           // 0
    uint8_t spareType;       // 4: bit 0 dedicated, 1 revertible, 2 enclosure affinity
    uint8_t reserved[2];     // 5
    uint8_t arrayCount;      // 7
    uint16_t arrayRef[16];   // 8
};

// The drive predictive-failure arguments (argument type 51).
struct KrEvtPdFail {
    uint16_t deviceId;       // 0
    uint8_t enclId;          // 2
    uint8_t slotNumber;      // 3
    char vendor[4];          // 4
    char model[16];          // 8
    char serial[10];         // 24
    uint16_t capacity;       // 34: bit 0 unit (1 TB, 0 GB), bits 1-15 the capacity
    uint8_t flags;           // 36: bit 0 the record carries a time period
    uint8_t reserved;        // 37
    uint16_t badMediaCount;  // 38
    union {
        uint8_t regionErrors[16];  // 40
        uint16_t periodMinutes;    // 40
    };
};

union KrEvtArgs {
    uint8_t raw[96];
    struct { KrEvtPdRef pd; uint8_t cdbLength; uint8_t senseLength; uint8_t reserved[2]; uint8_t cdb[16]; uint8_t sense[64]; } cdbSense; // 1
    struct { KrEvtLdRef ld; } ld;                                                   // 2
    struct { KrEvtLdRef ld; uint32_t count; } ldCount;                              // 3
    struct { uint64_t lba; KrEvtLdRef ld; } ldLba;                                  // 4
    struct { KrEvtLdRef ld; uint32_t prevOwner; uint32_t newOwner; } ldOwner;       // 5
    struct { uint64_t ldLba; uint64_t pdLba; KrEvtLdRef ld; KrEvtPdRef pd; } ldPdLba; // 6
    struct { KrEvtLdRef ld; uint32_t prevState; uint32_t newState; } ldState;       // 8
    struct { uint64_t strip; KrEvtLdRef ld; } ldStrip;                              // 9
    struct { KrEvtPdRef pd; } pd;                                                   // 10
    struct { KrEvtPdRef pd; uint32_t error; } pdErr;                                // 11
    struct { uint64_t lba; KrEvtPdRef pd; } pdLba;                                  // 12
    struct { uint64_t lba; KrEvtPdRef pd; KrEvtLdRef ld; } pdLdLba;                 // 13
    struct { KrEvtPdRef pd; uint32_t prevState; uint32_t newState; } pdState;       // 15
    struct { uint16_t vendorId; uint16_t deviceId; uint16_t subVendorId; uint16_t subDeviceId; } pci; // 16
    struct { uint32_t rate; } rate;                                                 // 17
    struct { char text[96]; } str;                                                  // 18
    struct { uint32_t time; uint32_t secondsSincePowerOn; } time;                   // 19
    struct { uint32_t ecar; uint32_t elog; char text[64]; } ecc;                    // 20
    struct { KrEvtLdRef ld; KrEvtLdProps prev; KrEvtLdProps next; } ldProps;        // 21
    struct { KrEvtPdRef pd; KrEvtSpare spare; } pdSpare;                            // 22
    struct { KrEvtPdRef pd; uint32_t index; } pdIndex;                              // 23
    struct { uint32_t passCount; char name[64]; } diag;                             // 24
    struct { uint32_t passCount; uint32_t failOffset; uint8_t good; uint8_t bad; uint8_t reserved[2]; char name[64]; } diagFail; // 25
    struct { uint64_t badLba; uint64_t remappedLba; KrEvtPdRef pd; } remap;         // 26
    struct { uint32_t port; uint32_t phy; } portPhy;                                // 27
    struct { KrEvtPdRef pd; uint32_t array; uint32_t row; } pdArrayRow;             // 28
    struct { uint16_t deviceId; uint16_t enclDeviceId; uint8_t enclIndex; uint8_t slotNumber; uint8_t reserved[2]; uint64_t sasAddress1; uint64_t sasAddress2; } pdSas; // 29
    struct { uint32_t reserved; uint32_t value; } redundantPath;                    // 34
    KrEvtPdFail pdFail;                                                             // 51
};

struct KrEvtDetail {
    uint32_t seqNum;          // 0
    uint32_t timeStamp;       // 4: seconds since 2000-01-01 local; top byte 0xFF: seconds since start
    uint32_t code;            // 8
    uint16_t locale;          // 12
    uint8_t reserved14;       // 14
    int8_t eventClass;        // 15
    uint8_t argType;          // 16
    uint8_t reserved17[15];   // 17
    KrEvtArgs args;           // 32
    char description[128];    // 128
};

// The list answer: a count, then the records, oldest first.
struct KrEvtListHeader {
    uint32_t count;           // 0
    uint8_t reserved[4];      // 4
};
#pragma pack(pop)

static_assert(sizeof(KrEvtPdRef) == 4 && sizeof(KrEvtLdRef) == 4);
static_assert(sizeof(KrEvtLdProps) == 32);
static_assert(offsetof(KrEvtLdProps, name) == 4 && offsetof(KrEvtLdProps, defaultCachePolicy) == 20);
static_assert(offsetof(KrEvtLdProps, accessPolicy) == 21 && offsetof(KrEvtLdProps, noBgi) == 24);
static_assert(sizeof(KrEvtSpare) == 40);
static_assert(offsetof(KrEvtSpare, spareType) == 4 && offsetof(KrEvtSpare, arrayCount) == 7);
static_assert(offsetof(KrEvtSpare, arrayRef) == 8);
static_assert(sizeof(KrEvtPdFail) == 56);
static_assert(offsetof(KrEvtPdFail, vendor) == 4 && offsetof(KrEvtPdFail, model) == 8);
static_assert(offsetof(KrEvtPdFail, serial) == 24 && offsetof(KrEvtPdFail, capacity) == 34);
static_assert(offsetof(KrEvtPdFail, flags) == 36 && offsetof(KrEvtPdFail, badMediaCount) == 38);
static_assert(offsetof(KrEvtPdFail, regionErrors) == 40 && offsetof(KrEvtPdFail, periodMinutes) == 40);
static_assert(sizeof(KrEvtArgs) == 96);
static_assert(offsetof(KrEvtArgs, cdbSense.cdbLength) == 4 && offsetof(KrEvtArgs, cdbSense.cdb) == 8);
static_assert(offsetof(KrEvtArgs, cdbSense.sense) == 24);
static_assert(offsetof(KrEvtArgs, ldCount.count) == 4 && offsetof(KrEvtArgs, ldLba.ld) == 8);
static_assert(offsetof(KrEvtArgs, ldOwner.newOwner) == 8);
static_assert(offsetof(KrEvtArgs, ldPdLba.pdLba) == 8 && offsetof(KrEvtArgs, ldPdLba.ld) == 16);
static_assert(offsetof(KrEvtArgs, ldPdLba.pd) == 20 && offsetof(KrEvtArgs, ldStrip.ld) == 8);
static_assert(offsetof(KrEvtArgs, pdLdLba.pd) == 8 && offsetof(KrEvtArgs, pdLdLba.ld) == 12);
static_assert(offsetof(KrEvtArgs, pci.subDeviceId) == 6 && offsetof(KrEvtArgs, ecc.text) == 8);
static_assert(offsetof(KrEvtArgs, ldProps.prev) == 4 && offsetof(KrEvtArgs, ldProps.next) == 36);
static_assert(offsetof(KrEvtArgs, pdSpare.spare) == 4 && offsetof(KrEvtArgs, pdIndex.index) == 4);
static_assert(offsetof(KrEvtArgs, diag.name) == 4 && offsetof(KrEvtArgs, diagFail.good) == 8);
static_assert(offsetof(KrEvtArgs, diagFail.bad) == 9 && offsetof(KrEvtArgs, diagFail.name) == 12);
static_assert(offsetof(KrEvtArgs, remap.remappedLba) == 8 && offsetof(KrEvtArgs, remap.pd) == 16);
static_assert(offsetof(KrEvtArgs, portPhy.phy) == 4 && offsetof(KrEvtArgs, pdArrayRow.row) == 8);
static_assert(offsetof(KrEvtArgs, pdSas.enclDeviceId) == 2 && offsetof(KrEvtArgs, pdSas.enclIndex) == 4);
static_assert(offsetof(KrEvtArgs, pdSas.slotNumber) == 5 && offsetof(KrEvtArgs, pdSas.sasAddress1) == 8);
static_assert(offsetof(KrEvtArgs, pdSas.sasAddress2) == 16 && offsetof(KrEvtArgs, redundantPath.value) == 4);
static_assert(sizeof(KrEvtDetail) == 256);
static_assert(offsetof(KrEvtDetail, timeStamp) == 4 && offsetof(KrEvtDetail, code) == 8);
static_assert(offsetof(KrEvtDetail, locale) == 12 && offsetof(KrEvtDetail, eventClass) == 15);
static_assert(offsetof(KrEvtDetail, argType) == 16 && offsetof(KrEvtDetail, args) == 32);
static_assert(offsetof(KrEvtDetail, description) == 128);
static_assert(sizeof(KrEvtListHeader) == 8);

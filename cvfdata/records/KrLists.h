#pragma once
// The firmware's list records: drive list and system-drive list (8-byte
// header, 24-byte entries), LD list (4104 bytes), target-id list and the
// spin-up request. Little-endian.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct KrPdListHeader {
    uint32_t size;   // 0: as the firmware reports it (not used for sizing)
    uint32_t count;  // 4
};

struct KrPdListEntry {
    uint16_t deviceId;      // 0
    uint16_t enclDeviceId;  // 2
    uint8_t enclIndex;      // 4
    uint8_t slotNumber;     // 5
    uint8_t scsiDevType;    // 6
    uint8_t reserved7;      // 7
    uint64_t sasAddr[2];    // 8
};

struct KrLdListEntry {
    uint8_t targetId;       // 0
    uint8_t reserved1;      // 1
    uint16_t seqNum;        // 2
    uint8_t state;          // 4
    uint8_t reserved5[11];  // 5
};

struct KrLdList {
    uint32_t ldCount;       // 0
    uint32_t reserved4;     // 4
    KrLdListEntry ld[256];  // 8
};

struct KrTargetIdListHeader {
    uint32_t size;          // 0
    uint32_t count;         // 4
    uint8_t reserved8[3];   // 8
    // target id k at byte 11 + k
};

struct KrSpinUpHeader {
    uint32_t size;          // 0: 2n + 10
    uint32_t count;         // 4: n; the firmware's answer is read back here
    uint16_t reserved8;     // 8
    // 16-bit device id i at byte 10 + 2i
};
#pragma pack(pop)

static_assert(sizeof(KrPdListHeader) == 8);
static_assert(offsetof(KrPdListHeader, count) == 4);
static_assert(sizeof(KrPdListEntry) == 24);
static_assert(offsetof(KrPdListEntry, enclDeviceId) == 2);
static_assert(offsetof(KrPdListEntry, enclIndex) == 4);
static_assert(offsetof(KrPdListEntry, slotNumber) == 5);
static_assert(offsetof(KrPdListEntry, scsiDevType) == 6);
static_assert(offsetof(KrPdListEntry, sasAddr) == 8);
static_assert(sizeof(KrLdListEntry) == 16);
static_assert(offsetof(KrLdListEntry, seqNum) == 2);
static_assert(offsetof(KrLdListEntry, state) == 4);
static_assert(sizeof(KrLdList) == 4104);
static_assert(offsetof(KrLdList, ld) == 8);
static_assert(sizeof(KrTargetIdListHeader) == 11);
static_assert(sizeof(KrSpinUpHeader) == 10);

constexpr uint32_t kPdListProbeSize = 32;
constexpr uint32_t kLdListSize = sizeof(KrLdList);
constexpr uint32_t kLdStateOptimal = 3;

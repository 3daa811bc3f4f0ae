#pragma once
// The partition tables at the start of a virtual drive: the MBR of block 0,
// the GPT header of block 1 and the GPT partition entries.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct MbrPartitionEntry {     // 16 bytes
    uint8_t bootIndicator;     // 0: 0x80 bootable
    uint8_t startChs[3];       // 1
    uint8_t type;              // 4: 0xEE GPT protective entry
    uint8_t endChs[3];         // 5
    uint32_t firstSector;      // 8
    uint32_t sectorCount;      // 12
};

struct MbrBlock {              // 512 bytes
    uint8_t bootCode[446];     // 0
    MbrPartitionEntry entry[4];// 446
    uint8_t signature[2];      // 510: 0x55 0xAA
};

struct GptHeader {             // the first 92 bytes of block 1
    char signature[8];         // 0: "EFI PART"
    uint32_t revision;         // 8
    uint32_t headerSize;       // 12
    uint32_t headerCrc;        // 16
    uint32_t reserved20;       // 20
    uint64_t currentLba;       // 24
    uint64_t backupLba;        // 32
    uint64_t firstUsableLba;   // 40
    uint64_t lastUsableLba;    // 48
    uint8_t diskGuid[16];      // 56
    uint64_t entryArrayLba;    // 72
    uint32_t entryCount;       // 80
    uint32_t entrySize;        // 84
    uint32_t entryArrayCrc;    // 88
};

struct GptEntry {              // 128 bytes
    uint8_t typeGuid[16];      // 0: on-disk (mixed-endian) byte order
    uint8_t uniqueGuid[16];    // 16
    uint64_t firstLba;         // 32
    uint64_t lastLba;          // 40
    uint64_t attributes;       // 48
    uint16_t name[36];         // 56
};
#pragma pack(pop)

static_assert(sizeof(MbrPartitionEntry) == 16);
static_assert(offsetof(MbrPartitionEntry, type) == 4);
static_assert(offsetof(MbrPartitionEntry, firstSector) == 8);
static_assert(offsetof(MbrPartitionEntry, sectorCount) == 12);
static_assert(sizeof(MbrBlock) == 512);
static_assert(offsetof(MbrBlock, entry) == 446);
static_assert(offsetof(MbrBlock, signature) == 510);
static_assert(sizeof(GptHeader) == 92);
static_assert(offsetof(GptHeader, entryArrayLba) == 72);
static_assert(offsetof(GptHeader, entryCount) == 80);
static_assert(sizeof(GptEntry) == 128);
static_assert(offsetof(GptEntry, firstLba) == 32);
static_assert(offsetof(GptEntry, lastLba) == 40);

constexpr uint8_t kMbrBootable = 0x80;
constexpr uint8_t kMbrGptProtective = 0xEE;

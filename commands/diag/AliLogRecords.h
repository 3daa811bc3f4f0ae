#pragma once
// The pieces of firmware records that the controller report reads and
// that the shared record headers leave unnamed: the LD list entry with its
// size, the drive record's progress block, the LD record's progress block
// and owner, and the READ DEFECT DATA(10) header. Little-endian unless
// marked.

#include <cstddef>
#include <cstdint>

namespace quovarn {

#pragma pack(push, 1)
// One entry of the LD list (DCMD 0x03010000), entries from byte 8.
struct AliLdListEntry {
    std::uint8_t targetId;       // 0
    std::uint8_t reserved1;      // 1
    std::uint16_t seqNum;        // 2
    std::uint8_t reserved4[4];   // 4
    std::uint64_t blocks;        // 8
};

struct AliLdList {
    std::uint32_t count;         // 0
    std::uint32_t reserved4;     // 4
    AliLdListEntry ld[256];      // 8
};

// One operation's progress: 0 to 65535, and the seconds it has run.
struct AliProgress {
    std::uint16_t progress;
    std::uint16_t elapsed;
};

// Drive-information record bytes 260-275.
struct AliPdProgress {
    std::uint8_t active;         // 260: bit 0 rebuild, 1 patrol read, 2 clear
    std::uint8_t reserved261[3]; // 261
    AliProgress op[3];           // 264: rebuild, patrol read, clear
};

// LD-information record bytes 264-301.
struct AliLdProgress {
    std::uint8_t active;         // 264: bit 0 CC, 1 BGI, 2 FGI, 3 reconstruction
    std::uint8_t reserved265[3]; // 265
    AliProgress op[4];           // 268: CC, BGI, FGI, reconstruction
    std::uint8_t reserved284[16];// 284
    std::uint16_t ownerDeviceId; // 300
};

// READ DEFECT DATA(10) parameter header; the list length is big-endian.
struct AliDefectHeader {
    std::uint8_t reserved0;      // 0
    std::uint8_t format;         // 1: list bits and format of the answer
    std::uint8_t lengthHigh;     // 2
    std::uint8_t lengthLow;      // 3
};

// The event list answer (DCMD 0x01040300): a count, then the records.
struct AliEventListHeader {
    std::uint32_t count;         // 0
    std::uint32_t reserved4;     // 4
};
#pragma pack(pop)

static_assert(sizeof(AliLdListEntry) == 16);
static_assert(offsetof(AliLdListEntry, seqNum) == 2);
static_assert(offsetof(AliLdListEntry, blocks) == 8);
static_assert(sizeof(AliLdList) == 4104);
static_assert(offsetof(AliLdList, ld) == 8);
static_assert(sizeof(AliPdProgress) == 16);
static_assert(offsetof(AliPdProgress, op) == 4);
static_assert(sizeof(AliLdProgress) == 38);
static_assert(offsetof(AliLdProgress, op) == 4);
static_assert(offsetof(AliLdProgress, ownerDeviceId) == 36);
static_assert(sizeof(AliDefectHeader) == 4);

// Where the blocks sit in their records.
constexpr std::size_t kAliPdProgressOffset = 260;
constexpr std::size_t kAliPdPowerStateOffset = 358;
constexpr std::size_t kAliPdJbodOffset = 409;
constexpr std::size_t kAliLdProgressOffset = 264;

} // namespace quovarn

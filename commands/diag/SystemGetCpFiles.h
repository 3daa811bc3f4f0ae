#pragma once
// What the steps of the system-wide collection share: the path buffers,
// the flash regions they upload and the core-dump record.

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace quovarn::hba {

// Every path of a collection fits 511 characters.
inline constexpr std::size_t kPathBytes = 512;

// Flash regions of request 1/44.
inline constexpr std::uint8_t kFirmwareRegion = 1;
inline constexpr std::uint8_t kCoreDumpRegion = 23;

// The largest trace buffer or core-dump region the collection reads.
inline constexpr std::uint32_t kMaxCollectedBytes = 64u << 20;

// Formats a path into a buffer of kPathBytes; false (and an empty buffer)
// when it would not fit whole.
bool formPath(char (&path)[kPathBytes], const char* format, ...) __attribute__((format(printf, 2, 3)));

#pragma pack(push, 1)
// The head of one record of the core-dump region (offsets from the record's
// start; the region is a sequence of such records).
struct HBA_COREDUMP_RECORD {
    std::uint32_t signature0;   // 0: 0xEB000042
    std::uint32_t reserved4;
    std::uint32_t dataEnd;      // 8: end of the record's data
    std::uint32_t reserved12;
    std::uint32_t signature1;   // 16: "DUMP"
    std::uint32_t dataOffset;   // 20: start of the record's data
    std::uint8_t reserved24[12];
    std::uint32_t nameOffset;   // 36: the name values A (here) and B (4 bytes on)
    std::uint8_t reserved40[8];
    std::uint32_t signature2;   // 48: "FEXP"
    std::uint8_t reserved52[9];
    std::uint8_t compressed;    // 61: not 0: the data is a zip archive
    std::uint8_t reserved62[62];
    std::uint32_t recordSize;   // 124: the next record starts this far on
};
#pragma pack(pop)
static_assert(sizeof(HBA_COREDUMP_RECORD) == 128, "core-dump record head");
static_assert(offsetof(HBA_COREDUMP_RECORD, dataEnd) == 8, "data end");
static_assert(offsetof(HBA_COREDUMP_RECORD, signature1) == 16, "second signature");
static_assert(offsetof(HBA_COREDUMP_RECORD, dataOffset) == 20, "data offset");
static_assert(offsetof(HBA_COREDUMP_RECORD, nameOffset) == 36, "name offset");
static_assert(offsetof(HBA_COREDUMP_RECORD, signature2) == 48, "third signature");
static_assert(offsetof(HBA_COREDUMP_RECORD, compressed) == 61, "compressed flag");
static_assert(offsetof(HBA_COREDUMP_RECORD, recordSize) == 124, "record size");

inline constexpr std::uint32_t kCoreDumpSignature0 = 0xEB000042;
inline constexpr std::uint32_t kCoreDumpSignature1 = 0x504D5544; // "DUMP"
inline constexpr std::uint32_t kCoreDumpSignature2 = 0x50584546; // "FEXP"

} // namespace quovarn::hba

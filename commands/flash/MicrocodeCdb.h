#pragma once
// The commands that carry drive and expander microcode, for both roads to
// a device (the Corvane controller's SCSI pass-through and the HBA's):
// WRITE BUFFER in its 10-byte (3Bh) and 16-byte (96h) forms, ATA
// PASS-THROUGH (12) carrying DOWNLOAD MICROCODE for SATA drives, and the
// 1032-byte record that prepares a device for a download.

#include <cstddef>
#include <cstdint>

namespace quovarn {

#pragma pack(push, 1)
// The record of the preparation (DCMD 0x01130200, also emulated by the
// HBA library).
struct PdFwDownloadParams {
    std::uint8_t cdbCount;              // 0: low byte of the data-command count
    std::uint8_t missingDelay;          // 1: HBA: device-missing delay in seconds (0: the library's own)
    std::uint16_t reserved2;            // 2
    std::uint32_t imageLength;          // 4: bytes (Corvane mode 5: whole 512-byte blocks)
    std::uint8_t pdFwDownloadMap[1024]; // 8: Corvane: bit (id mod 8) of byte (id div 8)
};
#pragma pack(pop)
static_assert(sizeof(PdFwDownloadParams) == 1032, "prepare block");
static_assert(offsetof(PdFwDownloadParams, missingDelay) == 1, "prepare block");
static_assert(offsetof(PdFwDownloadParams, imageLength) == 4, "prepare block");
static_assert(offsetof(PdFwDownloadParams, pdFwDownloadMap) == 8, "prepare block");

namespace microcode {

// WRITE BUFFER modes.
inline constexpr std::uint8_t kModeWhole = 0x05;    // download and save
inline constexpr std::uint8_t kModeOffsets = 0x07;  // with offsets, save and activate
inline constexpr std::uint8_t kModeDeferred = 0x0E; // with offsets, save, deferred activation
inline constexpr std::uint8_t kModeActivate = 0x0F; // activate deferred microcode
// DOWNLOAD MICROCODE subcommands (the features field).
inline constexpr std::uint8_t kAtaOffsets = 0x03; // with offsets and save
inline constexpr std::uint8_t kAtaWhole = 0x07;   // download and save

inline constexpr std::uint32_t kBlock = 512;
// The 10-byte form's offset and length are 24-bit.
inline constexpr std::uint32_t kMost24Bit = 0xFFFFFF;
// The ATA form's block count and block offset are 16-bit.
inline constexpr std::uint32_t kMostAtaBlocks = 0xFFFF;

// A command descriptor block and the number of its valid bytes.
struct Cdb {
    std::uint8_t bytes[16] = {};
    std::uint8_t length = 0;
};

// WRITE BUFFER (10): 3Bh, mode, buffer id, 24-bit offset and length.
Cdb writeBuffer10(std::uint8_t mode, std::uint8_t bufferId, std::uint32_t offset, std::uint32_t length);
// The 16-byte form: 96h, mode, 32-bit offset at 6 and length at 10, the
// buffer id at 14.
Cdb writeBuffer16(std::uint8_t mode, std::uint8_t bufferId, std::uint32_t offset, std::uint32_t length);
// The 16-byte form when longForm, else the 10-byte one.
Cdb writeBuffer(bool longForm, std::uint8_t mode, std::uint8_t bufferId, std::uint32_t offset, std::uint32_t length);
// Whether offset and length fit the 10-byte form.
bool fitsWriteBuffer10(std::uint32_t offset, std::uint32_t length);

// ATA PASS-THROUGH (12), PIO data-out, the transfer length in the count
// field in 512-byte blocks, carrying DOWNLOAD MICROCODE (92h): byte 2 is
// 06h with the off-line value (0-3) in its top two bits, the block count
// and the block offset go low byte first.
Cdb ataDownloadMicrocode(std::uint8_t offline, std::uint8_t subcommand, std::uint32_t blocks,
                         std::uint32_t blockOffset);

// length rounded up to whole 512-byte blocks (64-bit, so that no length wraps).
std::uint64_t roundUpToBlocks(std::uint64_t length);

// chunksize=N (KiB) as bytes: false when the product is 0, negative or
// beyond 32 bits.
bool chunkBytesFromKib(long long kib, std::uint32_t& bytes);

} // namespace microcode
} // namespace quovarn

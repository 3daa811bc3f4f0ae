#pragma once
// Request 4/8: one array of an integrated-RAID configuration, its capacity,
// the capacity its logical drives use and the list of those drives.

#include <cstddef>
#include <cstdint>

#include "hadrix/core/Flavour.h"

namespace quovarn::hadrix::HX_FLAVOUR {

class HXDispatchTable;

constexpr std::size_t HX_CONFIG_HEADER_BYTES = 32;
constexpr std::size_t HX_CONFIG_ARRAY_BYTES = 288;
constexpr std::size_t HX_CONFIG_LD_BYTES = 256;
constexpr std::size_t HX_ARRAY_INFO_MAX_LDS = 256;

struct HX_ARRAY_INFO_LD {
    std::uint8_t targetId;     // 0: byte 0 of the logical drive record
    std::uint8_t raidLevel;    // 1: byte 32 of the logical drive record
    std::uint8_t reserved2[6]; // 2
    std::uint64_t startBlock;  // 8: the matching span's start
    std::uint64_t numBlocks;   // 16: the matching span's blocks
};
static_assert(sizeof(HX_ARRAY_INFO_LD) == 24, "array info entry size");
static_assert(offsetof(HX_ARRAY_INFO_LD, raidLevel) == 1, "raidLevel offset");
static_assert(offsetof(HX_ARRAY_INFO_LD, startBlock) == 8, "startBlock offset");
static_assert(offsetof(HX_ARRAY_INFO_LD, numBlocks) == 16, "numBlocks offset");

struct HX_ARRAY_INFO {
    std::uint8_t array[HX_CONFIG_ARRAY_BYTES]; // 0: the configuration's array record
    std::uint64_t totalBlocks;                 // 288: drive count x size in blocks
    std::uint64_t usedBlocks;                  // 296: drives per span x span blocks, summed
    std::uint32_t reserved304;                 // 304
    std::uint32_t reserved308;                 // 308
    std::uint8_t reserved312[516];             // 312
    std::uint32_t ldCount;                     // 828
    HX_ARRAY_INFO_LD ld[HX_ARRAY_INFO_MAX_LDS]; // 832
};
static_assert(sizeof(HX_ARRAY_INFO) == 6976, "array info size");
static_assert(offsetof(HX_ARRAY_INFO, totalBlocks) == 288, "totalBlocks offset");
static_assert(offsetof(HX_ARRAY_INFO, usedBlocks) == 296, "usedBlocks offset");
static_assert(offsetof(HX_ARRAY_INFO, reserved312) == 312, "reserved312 offset");
static_assert(offsetof(HX_ARRAY_INFO, ldCount) == 828, "ldCount offset");
static_assert(offsetof(HX_ARRAY_INFO, ld) == 832, "ld offset");

// The size of the controller's whole configuration record (4/0), and the
// record read into a buffer of that size (hadrix/raid/HxRaidConfig.cpp).
std::uint32_t GetConfigSize(std::uint32_t ctrlId, std::uint32_t* size);
std::uint32_t ReadConfigData(std::uint32_t ctrlId, std::uint32_t size, std::uint8_t* buffer);

// Fills info (cleared first) for the array with reference arrayRef from the
// size bytes of a configuration record. Counts and span depths are taken
// only as far as the bytes read and the record's entries allow.
void FillArrayInfo(const std::uint8_t* config, std::size_t size, std::uint16_t arrayRef, HX_ARRAY_INFO* info);

void RegisterArrayInfoHandlers(HXDispatchTable& table);

} // namespace quovarn::hadrix::HX_FLAVOUR

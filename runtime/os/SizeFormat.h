#pragma once
// Sizes as the tables show them, and sizes typed on the command line as
// 512-byte block counts. Output goes into caller buffers of `size` bytes
// (every text these functions write is shorter than 32 characters).

#include <cstddef>
#include <cstdint>

namespace quovarn {

constexpr size_t kSizeTextBytes = 32;

int uintToDecimal(uint32_t value, char* buffer, size_t size = kSizeTextBytes);
// x from 1024 up to below 1048576: writes x / 1024 with three decimals
// (truncated) and a blank.
int formatScaled(char* buffer, float x, size_t size = kSizeTextBytes);
// A block count in KiB: halved for 512-byte blocks (and an unknown size, 0),
// else multiplied by the whole KiB of one block.
uint64_t blocksToKib(uint64_t blocks, uint16_t blockSize);
// A size in KB with a KB..YB label ("1.500 MB").
int formatSize(uint64_t sizeKb, char* buffer, size_t size = kSizeTextBytes);
// A size in KiB with a KiB..YiB label ("1.500 GiB").
int formatSizeIec(uint64_t sizeKib, char* buffer, size_t size = kSizeTextBytes);
// The decimal marketed capacity of a drive ("240.00 GB").
int formatMarketedCapacity(uint64_t blocks, char* buffer, int32_t blockSize, size_t size = kSizeTextBytes);
// Splits "1.25" into 1 and 250 thousandths.
int parseDecimalSize(const char* text, int64_t* whole, int32_t* fraction);
// Unit 0 KB, 1 MB, 2 GB, 3 TB; the fraction is added only when the flag is 1.
// Any other unit stores nothing. Results beyond 64 bits saturate.
int sizeToBlocks(uint16_t unit, uint64_t whole, uint32_t fraction, uint8_t fractionFlag, uint64_t* blocks);

} // namespace quovarn

using quovarn::blocksToKib;
using quovarn::formatMarketedCapacity;
using quovarn::formatScaled;
using quovarn::formatSize;
using quovarn::formatSizeIec;
using quovarn::parseDecimalSize;
using quovarn::sizeToBlocks;
using quovarn::uintToDecimal;

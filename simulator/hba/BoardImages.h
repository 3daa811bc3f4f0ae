#pragma once
// Board-microcontroller images built byte by byte from their layouts, for
// the tests: application images in the ".cyacd" text of the chip maker's
// published format, and the microcontroller part of a firmware package
// that carries them. All binary fields little-endian; the text's fields
// hexadecimal, most significant byte first.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "simulator/hba/FlashImages.h"

namespace quovarn::sim::images {

struct CyacdRow {
    uint8_t arrayId = 0;
    uint16_t row = 0;
    Bytes data;
};

// The header line (silicon id, its revision, the checksum type) and one
// ":" line per row (array id, row, data length, data, the 8-bit two's
// complement of the row's bytes), each ended by eol.
std::string cyacd(uint32_t siliconId, uint8_t siliconRev, uint8_t checksumType, const std::vector<CyacdRow>& rows,
                  const std::string& eol = "\n");
// count rows of rowSize bytes of array arrayId from firstRow on; the last
// row ends with the application's version bytes (major, minor, build).
std::vector<CyacdRow> applicationRows(uint8_t arrayId, uint16_t firstRow, size_t count, size_t rowSize,
                                      const uint8_t version[3]);

// The microcontroller part: a 1084-byte flash header (signature at 0, the
// layout's code at 16, the part's length at 24, the environment's offset
// at 40, its block of texts right behind the header); "PSOC" holds one
// application, its length at 8 and its offset at 12; "PBLP" two, each
// behind a 64-byte extension header (its length, header included, at 8;
// the next extension's offset at 12), the first at the offset of header
// field 124. Every offset counts from the part's header.
struct BoardPartRecipe {
    std::string code = "PBLP";
    std::string signature = "QVB2";
    std::vector<std::string> applications;    // one for "PSOC", two for "PBLP"
    std::vector<std::string> environment;     // "BASE_PART_NUMBER=24130", "FW=12"
};
Bytes boardPart(const BoardPartRecipe& recipe);

// Header fields of a part (and of any 1084-byte flash header).
constexpr size_t kBoardHeaderBytes = 1084;
constexpr size_t kBoardFirstExtensionAt = 124;
constexpr size_t kBoardExtensionBytes = 64;
constexpr size_t kBoardExtensionLengthAt = 8;
constexpr size_t kBoardNextExtensionAt = 12;

} // namespace quovarn::sim::images

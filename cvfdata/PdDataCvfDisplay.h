#pragma once
// Text rules shared by the drive rows and the detailed drive output: the
// copies of firmware text fields, flag, speed and interface texts, size and
// sector texts and the names of the output sections.

#include <cstddef>
#include <cstdint>
#include <string>

#include "cvfdata/records/KrPdInfo.h"

namespace quovarn {
class PdDataCvf;
}

namespace quovarn::pddisplay {

// The drive's loaded drive-information record.
const KrPdInfo& record(const PdDataCvf& pd);

// A printable character (0x20-0x7E) stays, every other byte (NUL included)
// becomes a blank; the text has exactly `length` characters.
std::string printableCopy(const uint8_t* bytes, size_t length);
// The bytes as they are, NUL bytes skipped (the bytes after them follow).
std::string rawCopy(const uint8_t* bytes, size_t length);
// The bytes up to the first NUL, at most `length` of them.
std::string textField(const uint8_t* bytes, size_t length);
// Trailing blanks removed; the first character always stays.
std::string trimTrailingBlanks(std::string text);

inline const char* yesNo(bool flag) { return flag ? "Yes" : "No"; }

// Drive and link speed codes (SAS/SATA rates and PCIe transfer rates).
const char* speedText(uint8_t code);
// Interface codes 1-5 (6 AHCI only where `withAhci` is set); others "Unknown".
const char* interfaceText(uint8_t code, bool withAhci);

// Kilobytes of `blocks` blocks of `blockSize` bytes (0 counts as 512),
// exact in 64 bits for every block size, 520 and 528 included.
uint64_t sizeKb(uint64_t blocks, uint16_t blockSize);
// The size text of a number of kilobytes ("1.818 TB").
std::string sizeText(uint64_t kilobytes);
// A sector size: "512B" for 0 or 512, the size text of whole kilobytes,
// else the byte count ("520B").
std::string sectorText(uint64_t bytes);

// "Drive /c0/e252/s3 State" or, without an enclosure (0xFFFF), "Drive /c0/s3 State".
// `prefix` comes before the path ("Drive", "Tape Drive"), `suffix` after it.
std::string sectionName(const char* prefix, uint8_t ctrl, uint16_t enclosure, uint8_t slot, const char* suffix);

} // namespace quovarn::pddisplay

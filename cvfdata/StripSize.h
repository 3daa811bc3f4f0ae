#pragma once
// A strip-size code of the firmware (a virtual drive's stripe, the
// controller's smallest and largest, the factory default): 0 is 512 bytes,
// n is 2^(n-1) KB. A code whose size no 64-bit count of KB holds (the
// firmware never names one) reads "Unknown" rather than a size.

#include <cstdint>
#include <string>

// The size in KB; false for 0 and for a code beyond 64.
bool stripSizeKb(uint8_t code, uint64_t& kb);
// "512Bytes", the size as formatSize writes it, or "Unknown".
std::string stripSizeText(uint8_t code);
// The same with the size as a whole number of KB ("256 KB").
std::string stripSizeWholeKbText(uint8_t code);

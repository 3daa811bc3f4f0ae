#pragma once
// What the add-VD builders (addVd, CreateSvd) are asked to build: one
// virtual drive with its level, stripe, policies, flags, place and size.

#include <cstdint>

#include "model/ModelTypes.h"

namespace quovarn {

class VdIdCvf;

struct VdAddRequest {
    uint8_t raidLevel = 0;         // 0, 1, 5 or 6 for addVd
    uint8_t stripe = 0;            // stripes of 2^stripe blocks
    uint8_t readPolicy = 0;        // 0, 1 read ahead; other none
    uint8_t writePolicy = 0;       // 0 write back; other write through
    uint8_t ioPolicy = 0;          // 0 cached; other direct
    uint8_t diskCachePolicy = 0;   // LD byte 22
    uint8_t writeCacheBadBbu = 0;  // 1 keeps write back with a bad energy pack
    uint8_t powerPolicy = 0;       // LD bytes 26 and 27
    uint8_t encryptionType = 0;    // LD byte 42 (addVd only)
    uint32_t protection = 0;       // low byte to LD byte 49
    uint8_t sscType = 0;           // LD byte 47
    uint8_t nonShared = 0;         // bit 0 to LD byte 25 bit 2
    uint8_t noBgi = 0;             // LD byte 24
    uint8_t emulation = 0;         // 0 or 1: LD byte 25 bit 3; 2: bit 5
    uint64_t startBlock = 0;       // addVd only
    uint64_t size = 0;             // blocks
    uint64_t capacityLimit = 0;    // CreateSvd: the size is explicit only below this
    ArrayList<EnclSlotId*>* drives = nullptr; // addVd only; not owned
    VdIdCvf* newVdId = nullptr;    // out (addVd): owned by the caller
};

} // namespace quovarn

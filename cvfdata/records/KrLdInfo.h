#pragma once
// The LD information record of one virtual drive (DCMD 0x03020000, 384
// bytes): the first 256 bytes have the layout of the configuration's LD
// record (KrConfig.h).

#include <cstddef>
#include <cstdint>

#include "cvfdata/records/KrConfig.h"

#pragma pack(push, 1)
struct KrLdInfo {
    KrLdRecord ld;              // 0: properties 0-31, parameters 32-63, spans 64-255
    uint64_t size;              // 256: blocks
    uint8_t reserved264[39];    // 264
    uint8_t peerFlags;          // 303: bit 2 exclusive to the peer, bit 3 peer has no access
    uint8_t reserved304[8];     // 304
    uint8_t naaId[16];          // 312: SCSI NAA identifier
    uint8_t reserved328[56];    // 328
};
#pragma pack(pop)

static_assert(sizeof(KrLdInfo) == 384);
static_assert(offsetof(KrLdInfo, size) == 256);
static_assert(offsetof(KrLdInfo, peerFlags) == 303);
static_assert(offsetof(KrLdInfo, naaId) == 312);
static_assert(offsetof(KrLdRecord, snapshotEnabled) == 45);
static_assert(offsetof(KrLdRecord, powerSavingPolicy) == 26);
static_assert(offsetof(KrLdRecord, noBgi) == 24);
static_assert(offsetof(KrLdRecord, piEnabled) == 49);
static_assert(offsetof(KrLdRecord, powerSavingOptions) == 48);
static_assert(offsetof(KrLdRecord, accessPolicyStatus) == 50);

// Creation time: a big-endian 32-bit value at byte 320, inside the NAA
// identifier; a top byte of 0xFF means no time is recorded.
constexpr size_t kLdInfoCreationTime = 320;
constexpr uint32_t kLdInfoSize = sizeof(KrLdInfo);

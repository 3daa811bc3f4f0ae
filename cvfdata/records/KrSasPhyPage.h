#pragma once
// SAS PHY configuration page 1 as the configuration-page request of DCMD
// 0x07040000 hands it back (28 bytes after the request head): the page
// header, then the PHY's four error counters. Little-endian.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct KrSasPhyPage1 {
    uint8_t header[12];                  // 0: extended page header, PHY number
    uint32_t invalidDwordCount;          // 12
    uint32_t runningDisparityErrorCount; // 16
    uint32_t lossDwordSyncCount;         // 20
    uint32_t phyResetProblemCount;       // 24
};
#pragma pack(pop)

static_assert(sizeof(KrSasPhyPage1) == 28);
static_assert(offsetof(KrSasPhyPage1, invalidDwordCount) == 12);
static_assert(offsetof(KrSasPhyPage1, runningDisparityErrorCount) == 16);
static_assert(offsetof(KrSasPhyPage1, lossDwordSyncCount) == 20);
static_assert(offsetof(KrSasPhyPage1, phyResetProblemCount) == 24);

#pragma once
// Records of the virtual-drive operations: the LD progress record
// (0x03080000), the allowed-operations words (0x030B0000), the
// reconstruction request (0x03070100) and the VD GUID list (0x03010200).

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct KrLdOpProgress {
    uint16_t progress;         // 0: 0 to 65535 for 0 to 100 %
    uint16_t elapsedSeconds;   // 2
};

struct KrLdProgress {          // 36 bytes
    uint32_t active;           // 0: bit 0 CC, 1 BGI, 2 FGI, 3 reconstruction, 4 erase
    KrLdOpProgress cc;         // 4: also the erase progress
    KrLdOpProgress bgi;        // 8
    KrLdOpProgress fgi;        // 12
    KrLdOpProgress recon;      // 16
    uint8_t reserved20[4];     // 20
    uint32_t paused;           // 24: the bits of active
    uint8_t reserved28[8];     // 28
};

struct KrLdAllowedOpsExt {     // 8 bytes; the first 4 are the allowed-operations word
    uint32_t word;             // 0
    uint8_t ext;               // 4: bit 0, bit 2
    uint8_t reserved5[3];      // 5
};

struct KrReconDrive {
    uint16_t deviceId;         // 0
    uint16_t seqNum;           // 2
};

struct KrReconRequest {        // 136 bytes
    uint8_t targetId;          // 0: LD reference
    uint8_t reserved1;         // 1
    uint16_t seqNum;           // 2
    uint8_t kind;              // 4: 1 add drives, 2 remove drives, 0 otherwise
    uint8_t newRaidLevel;      // 5
    uint8_t numDrives;         // 6
    uint8_t percentage;        // 7: kind 0 only
    KrReconDrive pd[32];       // 8
};

struct KrVdGuidEntry {         // 32 bytes
    uint8_t targetId;          // 0
    uint8_t reserved1[3];      // 1
    uint8_t guid[24];          // 4
    uint8_t reserved28[4];     // 28
};

struct KrVdGuidListHeader {    // the entries follow from byte 8
    uint32_t size;             // 0: total size
    uint32_t count;            // 4
};
#pragma pack(pop)

static_assert(sizeof(KrLdProgress) == 36);
static_assert(offsetof(KrLdProgress, cc) == 4);
static_assert(offsetof(KrLdProgress, bgi) == 8);
static_assert(offsetof(KrLdProgress, fgi) == 12);
static_assert(offsetof(KrLdProgress, recon) == 16);
static_assert(offsetof(KrLdProgress, paused) == 24);
static_assert(sizeof(KrLdAllowedOpsExt) == 8);
static_assert(offsetof(KrLdAllowedOpsExt, ext) == 4);
static_assert(sizeof(KrReconDrive) == 4);
static_assert(sizeof(KrReconRequest) == 136);
static_assert(offsetof(KrReconRequest, kind) == 4);
static_assert(offsetof(KrReconRequest, newRaidLevel) == 5);
static_assert(offsetof(KrReconRequest, numDrives) == 6);
static_assert(offsetof(KrReconRequest, percentage) == 7);
static_assert(offsetof(KrReconRequest, pd) == 8);
static_assert(sizeof(KrVdGuidEntry) == 32);
static_assert(offsetof(KrVdGuidEntry, guid) == 4);
static_assert(sizeof(KrVdGuidListHeader) == 8);

constexpr uint8_t kMaxReconDrives = 32;

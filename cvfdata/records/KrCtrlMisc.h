#pragma once
// The small controller records that the settings operations exchange:
// personality (24 bytes, 0x011C0100), automatic configuration (16 bytes,
// 0x04070100), preserved-cache VD maps (8 or 32 bytes, 0x030D0000),
// manufacturing serial (32 bytes, 0x010E0301), IOV information (32 bytes,
// 0x01190200), out-of-band settings (8 bytes, 0x0B060000 / 0x0B050000) and
// the head of the VD target-id list (0x03010100).

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct KrPersonality {
    uint8_t current;             // 0: bit 0 RAID, 1 HBA, 2 SDS, 3 JBOD
    uint8_t requested;           // 1: 0 when none is pending
    uint8_t reserved2[6];        // 2
    uint8_t entries[8][2];       // 8: a personality, then its flags
};

struct KrAutoConfig {
    uint8_t reserved0[6];        // 0
    uint16_t behaviour;          // 6: 0 none, 2 single-drive RAID 0, 5 EPD, 6 JBOD
    uint8_t options8;            // 8: bits 0-1 low latency
    uint8_t options9;            // 9
    uint8_t reserved10[2];       // 10
    uint8_t options12;           // 12: bit 1 secure SED, 2 SES management, 3 combined behaviours
    uint8_t reserved13;          // 13
    uint16_t allowedBehaviours;  // 14: bit mask
};

struct KrPinnedCacheMap {
    uint8_t bits[8];             // one bit per VD target id 0-63
};

struct KrPinnedCacheMapExt {
    uint8_t bits[32];            // one bit per VD target id 0-255
};

struct KrMfgSerial {
    uint8_t reserved0[2];        // 0
    char serial[30];             // 2: NUL-terminated within the field
};

struct KrIovInfo {
    uint8_t bytes[32];
};

struct KrOobInfo {
    uint16_t maxPayloadSize;     // 0
    uint16_t maxPacketSize;      // 2
    uint8_t oobMode;             // 4
    uint8_t reserved5[3];        // 5
};

struct KrLdTargetIdListHead {
    uint32_t size;               // 0: total bytes of the list
    uint32_t count;              // 4
    uint8_t reserved8[3];        // 8
    uint8_t firstIds[5];         // 11: one byte per target id, the list goes on past the head
};
#pragma pack(pop)

static_assert(sizeof(KrPersonality) == 24, "personality record");
static_assert(offsetof(KrPersonality, entries) == 8, "personality entries");
static_assert(sizeof(KrAutoConfig) == 16, "auto-configuration record");
static_assert(offsetof(KrAutoConfig, behaviour) == 6, "behaviour");
static_assert(offsetof(KrAutoConfig, options12) == 12, "options12");
static_assert(offsetof(KrAutoConfig, allowedBehaviours) == 14, "allowedBehaviours");
static_assert(sizeof(KrPinnedCacheMap) == 8 && sizeof(KrPinnedCacheMapExt) == 32, "VD maps");
static_assert(sizeof(KrMfgSerial) == 32 && offsetof(KrMfgSerial, serial) == 2, "manufacturing serial");
static_assert(sizeof(KrIovInfo) == 32, "IOV information");
static_assert(sizeof(KrOobInfo) == 8 && offsetof(KrOobInfo, oobMode) == 4, "out-of-band settings");
static_assert(sizeof(KrLdTargetIdListHead) == 16 && offsetof(KrLdTargetIdListHead, firstIds) == 11, "target ids");

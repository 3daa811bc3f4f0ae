#pragma once
// The controller's BIOS data (64 bytes, DCMD 0x010C0100, written with
// 0x010C0200) and its manufacturing defaults (80 bytes, DCMD 0x010E0201,
// written with 0x010E0202).

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct KrBiosData {
    uint16_t bootDeviceId;       // 0: VD target id (bootDeviceIsPd 0) or drive device id (1); 0xFFFF none
    uint8_t biosDisabled;        // 2: 1 the controller BIOS is off
    uint8_t bootMode;            // 3: 0 stop, 1 pause, 2 ignore errors, 3 safe mode
    uint8_t reserved4[2];        // 4
    uint8_t deviceExposure;      // 6
    uint8_t reserved7;           // 7
    uint8_t bootDeviceIsPd;      // 8
    uint8_t ekmStatus;           // 9
    uint8_t autoBootSelect;      // 10
    uint8_t reserved11[52];      // 11
    uint8_t checksum;            // 63: all 64 bytes add up to 0 modulo 256
};

struct KrMfcData {
    uint8_t sasAddress[8];       // 0: little-endian 64-bit
    uint8_t phyPolarity;         // 8
    uint8_t reserved9;           // 9
    uint8_t defaultStripeSize;   // 10: strip = 512 << n
    uint8_t reserved11;          // 11
    uint8_t defaultWritePolicy;  // 12: 0 WT, 1 WB, 2 adaptive
    uint8_t defaultReadPolicy;   // 13: 0 no read ahead, 1 read ahead, 2 adaptive
    uint8_t cacheWhenBbuBad;     // 14
    uint8_t cachedIO;            // 15
    uint8_t otherDefaults[15];   // 16-30: read by the boot and defaults sections
    uint8_t directPdMapping;     // 31: direct drive mapping, 1 on (in force after a reboot)
    uint8_t otherDefaults32[17]; // 32-48
    uint8_t diskCertificationPolicy; // 49
    uint8_t treatR1EAsR10;       // 50
    uint8_t reserved51[4];       // 51
    uint8_t powerSavingOption;   // 55: 0xFF disabled
    uint8_t reserved56[8];       // 56
    uint8_t flags64;             // 64: bit 4 joining split mirrors not supported
    uint8_t flags65;             // 65
    uint8_t flags66;             // 66: bit 2 no 512-byte emulation drives
    uint8_t reserved67;          // 67
    uint8_t cmeDetectSeconds;    // 68
    uint8_t reserved69[11];      // 69
};
#pragma pack(pop)

static_assert(sizeof(KrBiosData) == 64, "BIOS data is 64 bytes");
static_assert(offsetof(KrBiosData, biosDisabled) == 2, "biosDisabled");
static_assert(offsetof(KrBiosData, bootMode) == 3, "bootMode");
static_assert(offsetof(KrBiosData, deviceExposure) == 6, "deviceExposure");
static_assert(offsetof(KrBiosData, bootDeviceIsPd) == 8, "bootDeviceIsPd");
static_assert(offsetof(KrBiosData, ekmStatus) == 9, "ekmStatus");
static_assert(offsetof(KrBiosData, autoBootSelect) == 10, "autoBootSelect");
static_assert(offsetof(KrBiosData, checksum) == 63, "checksum");

static_assert(sizeof(KrMfcData) == 80, "MFC data is 80 bytes");
static_assert(offsetof(KrMfcData, defaultStripeSize) == 10, "defaultStripeSize");
static_assert(offsetof(KrMfcData, defaultWritePolicy) == 12, "defaultWritePolicy");
static_assert(offsetof(KrMfcData, defaultReadPolicy) == 13, "defaultReadPolicy");
static_assert(offsetof(KrMfcData, cacheWhenBbuBad) == 14, "cacheWhenBbuBad");
static_assert(offsetof(KrMfcData, cachedIO) == 15, "cachedIO");
static_assert(offsetof(KrMfcData, directPdMapping) == 31, "directPdMapping");
static_assert(offsetof(KrMfcData, diskCertificationPolicy) == 49, "diskCertificationPolicy");
static_assert(offsetof(KrMfcData, treatR1EAsR10) == 50, "treatR1EAsR10");
static_assert(offsetof(KrMfcData, powerSavingOption) == 55, "powerSavingOption");
static_assert(offsetof(KrMfcData, flags64) == 64, "flags64");
static_assert(offsetof(KrMfcData, flags66) == 66, "flags66");
static_assert(offsetof(KrMfcData, cmeDetectSeconds) == 68, "cmeDetectSeconds");

#pragma once
// Records read only by the controller report: the board data (0x010E0301),
// manufacturing data page 2 (0x010E0302), the OEM information record
// (0x010E8481), the driver information of the software-RAID driver
// (driver command 0xF0010100) and the PCI information of a controller.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct KrBoardData {
    uint16_t mfgDate;            // 0: bits 0-4 day, 5-8 month, 9-15 year
    char serial[16];             // 2: not terminated when all 16 are used
    uint16_t reworkDate;         // 18: packed like mfgDate
    char revision[8];            // 20: not terminated when all 8 are used
    uint8_t reserved28[4];       // 28
};

struct KrMfgPage2 {
    char batteryFru[8];          // 0: not terminated when all 8 are used
    uint8_t reserved8[24];       // 8
};

struct KrOemInfo {
    uint8_t oemCode;             // 0
    uint8_t readFailed;          // 1: set by the reader when the read fails
    uint8_t sasDisabled;         // 2
    uint8_t reserved3[21];       // 3
};

struct KrDriverInfo {
    uint8_t reserved0[40];       // 0
    char name[20];               // 40
    char version[52];            // 60
};

struct KrPciInfo {
    uint32_t bus;                // 0
    uint8_t device;              // 4
    uint8_t function;            // 5
    uint8_t reserved6[66];       // 6
    uint16_t linkStatus;         // 72: bits 4-9 negotiated width
    uint8_t reserved74[6];       // 74
    uint32_t domain;             // 80
    uint8_t reserved84[28];      // 84
};
#pragma pack(pop)

static_assert(sizeof(KrBoardData) == 32, "board data");
static_assert(offsetof(KrBoardData, serial) == 2 && offsetof(KrBoardData, reworkDate) == 18 &&
                  offsetof(KrBoardData, revision) == 20,
              "board data fields");
static_assert(sizeof(KrMfgPage2) == 32, "manufacturing page 2");
static_assert(sizeof(KrOemInfo) == 24 && offsetof(KrOemInfo, sasDisabled) == 2, "OEM information");
static_assert(sizeof(KrDriverInfo) == 112 && offsetof(KrDriverInfo, name) == 40 && offsetof(KrDriverInfo, version) == 60,
              "driver information");
static_assert(sizeof(KrPciInfo) == 112 && offsetof(KrPciInfo, linkStatus) == 72 && offsetof(KrPciInfo, domain) == 80,
              "PCI information");

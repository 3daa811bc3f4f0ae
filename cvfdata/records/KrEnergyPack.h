#pragma once
// The energy-pack records: battery status (64 bytes, 0x05010000), capacity
// (48 bytes, 0x05020000), design (64 bytes, 0x05030000) and the BBU
// properties (32 bytes, 0x05050100, written with 0x05050200).

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct KrBatteryStatus {
    uint8_t type;                // 0: 0 none, 1 Kesmor, 2 BBU, 3 ZCR legacy, 4 Trelwyn3, 5 Kesmor08, 6 Holdcell, 7
    uint8_t subType;             // 1
    uint16_t voltage;            // 2: mV
    int16_t current;             // 4: mA
    uint16_t temperature;        // 6: degrees Celsius
    uint32_t fwStatus;           // 8: status bits
    uint8_t reserved12[22];      // 12
    uint16_t relativeCharge;     // 34
    uint8_t reserved36[4];       // 36
    uint16_t chargingCurrent;    // 40
    uint16_t absoluteCharge;     // 42
    uint8_t reserved44[20];      // 44
};

struct KrBatteryCapacity {
    uint16_t relativeStateOfCharge; // 0
    uint8_t reserved2[2];           // 2
    uint16_t remainingCapacity;     // 4
    uint16_t fullChargeCapacity;    // 6
    uint8_t reserved8[2];           // 8
    uint16_t averageTimeToEmpty;    // 10
    uint8_t reserved12[36];         // 12
};

struct KrBatteryDesign {
    uint8_t reserved0[26];       // 0
    char deviceName[22];         // 26
    uint8_t transparentLearn;    // 48
    char moduleVersion[8];       // 49: installed module version (no NUL when full)
    uint8_t reserved57[7];       // 57
};

struct KrBbuProperties {
    uint32_t autoLearnPeriod;    // 0
    uint32_t nextLearnTime;      // 4
    uint8_t reserved8;           // 8
    uint8_t autoLearnMode;       // 9: 0 enabled, 1 disabled, 2 warn
    uint8_t reserved10[22];      // 10
};
#pragma pack(pop)

static_assert(sizeof(KrBatteryStatus) == 64, "battery status");
static_assert(offsetof(KrBatteryStatus, temperature) == 6, "temperature");
static_assert(offsetof(KrBatteryStatus, fwStatus) == 8, "fwStatus");
static_assert(offsetof(KrBatteryStatus, relativeCharge) == 34, "relativeCharge");
static_assert(offsetof(KrBatteryStatus, absoluteCharge) == 42, "absoluteCharge");
static_assert(sizeof(KrBatteryCapacity) == 48, "battery capacity");
static_assert(offsetof(KrBatteryCapacity, remainingCapacity) == 4, "remainingCapacity");
static_assert(offsetof(KrBatteryCapacity, fullChargeCapacity) == 6, "fullChargeCapacity");
static_assert(offsetof(KrBatteryCapacity, averageTimeToEmpty) == 10, "averageTimeToEmpty");
static_assert(sizeof(KrBatteryDesign) == 64, "battery design");
static_assert(offsetof(KrBatteryDesign, deviceName) == 26, "deviceName");
static_assert(offsetof(KrBatteryDesign, transparentLearn) == 48, "transparentLearn");
static_assert(offsetof(KrBatteryDesign, moduleVersion) == 49, "moduleVersion");
static_assert(sizeof(KrBbuProperties) == 32, "BBU properties");
static_assert(offsetof(KrBbuProperties, nextLearnTime) == 4, "nextLearnTime");
static_assert(offsetof(KrBbuProperties, autoLearnMode) == 9, "autoLearnMode");

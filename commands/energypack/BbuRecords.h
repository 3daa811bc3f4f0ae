#pragma once
// The energy-pack records as the show and set commands read them, field by
// field: status (64 bytes), capacity (48), design (64), properties (32),
// manufacturing page 2 (32), the two Holdcell module records (64 each) and
// the mode list (a count and 8-byte entries).

#include <cstddef>
#include <cstdint>

namespace quovarn::bbu {

// DCMD opcodes of the energy pack and its neighbours.
constexpr std::uint32_t kDcmdStatus = 0x05010000;
constexpr std::uint32_t kDcmdCapacity = 0x05020000;
constexpr std::uint32_t kDcmdDesign = 0x05030000;
constexpr std::uint32_t kDcmdStartLearn = 0x05040000;
constexpr std::uint32_t kDcmdPropertiesGet = 0x05050100;
constexpr std::uint32_t kDcmdPropertiesSet = 0x05050200;
constexpr std::uint32_t kDcmdSleep = 0x05060100;
constexpr std::uint32_t kDcmdSeal = 0x05060200;
constexpr std::uint32_t kDcmdModesGet = 0x05070100; // KR_DCMD_BBU_MODES_GET
constexpr std::uint32_t kDcmdModuleInfo = 0x05070200;
constexpr std::uint32_t kDcmdMfcMfg2 = 0x010E0302;
constexpr std::uint32_t kDcmdGasGaugeRead = 0x010EE100;
constexpr std::uint32_t kDcmdCtrlTime = 0x01080201;

// Firmware answers meaning "no energy pack": hardware component not present,
// and the command is not supported.
constexpr int kStatusNotPresent = 34;
constexpr int kStatusInvalidCommand = 1;
inline bool noPack(int status) { return status == kStatusNotPresent || status == kStatusInvalidCommand; }

constexpr std::uint8_t kTypeNone = 0;
constexpr std::uint8_t kTypeKesmor = 1;
constexpr std::uint8_t kTypeBbu = 2;
constexpr std::uint8_t kTypeKesmor08 = 5;
constexpr std::uint8_t kTypeHoldcell = 6;

#pragma pack(push, 1)
struct BbuStatus {
    std::uint8_t batteryType;    // 0
    std::uint8_t subType;        // 1: gauge variant
    std::uint16_t voltage;       // 2: mV
    std::int16_t current;        // 4: mA
    std::uint16_t temperature;   // 6: degrees C
    std::uint8_t fwStatus[4];    // 8: status bits, byte by byte
    std::uint8_t reserved12[20]; // 12
    std::uint8_t gauge[14];      // 32: gauge detail, laid out by module type
    std::uint8_t backupHours;    // 46: backup charge time
    std::uint8_t reserved47[17]; // 47
};

struct BbuCapacityInfo {
    std::uint16_t relativeCharge;     // 0: percent
    std::uint16_t absoluteCharge;     // 2: percent
    std::uint16_t remainingCapacity;  // 4: mAh
    std::uint16_t fullChargeCapacity; // 6: mAh
    std::uint16_t runTimeToEmpty;     // 8: minutes
    std::uint16_t avgTimeToEmpty;     // 10
    std::uint16_t avgTimeToFull;      // 12
    std::uint16_t cycleCount;         // 14
    std::uint16_t maxError;           // 16: percent
    std::uint16_t capacityAlarm;      // 18: mAh
    std::uint16_t timeAlarm;          // 20: minutes
    std::uint8_t reserved22[26];      // 22
};

struct BbuDesignInfo {
    std::uint32_t mfgDate;          // 0: day bits 0-4, month 5-8, year 9-24
    std::uint16_t designCapacity;   // 4: mAh, J for a Holdcell
    std::uint16_t designVoltage;    // 6: mV
    std::uint16_t specInfo;         // 8
    std::uint16_t serialNumber;     // 10
    std::uint16_t packStat;         // 12
    char manufacturer[12];          // 14
    char deviceName[8];             // 26
    char chemistry[13];             // 34
    std::uint8_t moduleMode;        // 47: non-zero: a bbuMode can be chosen
    std::uint8_t transparentLearn;  // 48
    char moduleVersion[8];          // 49
    std::uint8_t appData;           // 57
    std::uint8_t reserved58[6];     // 58
};

struct BbuProperties {
    std::uint32_t autoLearnPeriod;   // 0: seconds
    std::uint32_t nextLearnTime;     // 4: firmware time
    std::uint8_t learnDelayInterval; // 8: hours
    std::uint8_t autoLearnMode;      // 9: 0 enabled, 1 disabled, 2 warn via event
    std::uint8_t bbuMode;            // 10
    std::uint8_t reserved11;         // 11
    std::uint32_t lastLearnTime;     // 12
    std::uint8_t reserved16[16];     // 16
};

struct MfcMfg2 {
    char batteryFru[8];          // 0
    char memoryFru[8];           // 8
    std::uint8_t reserved16[16]; // 16
};

struct HcModuleInfo {
    std::uint8_t reserved0[2];    // 0
    char pcbVersion[2];           // 2
    char batteryVersion[2];       // 4
    std::uint8_t serialNumber[2]; // 6: big-endian
    std::uint16_t mfgDate;        // 8: day bits 0-4, month 5-8, year - 1980 in 9-15
    char pcbAssembly[11];         // 10
    char packAssembly[10];        // 21
    std::uint8_t reserved31[33];  // 31
};

struct BbuModeEntry {
    std::uint8_t modeId;         // 0
    std::uint8_t retentionHours; // 1
    std::uint8_t serviceLife;    // 2
    std::uint8_t reserved3;      // 3
    std::uint8_t flags;          // 4: bit 0 transparent learn
    std::uint8_t reserved5[3];   // 5
};

// The mode list's head as the first read fetches it.
struct BbuModeListHead {
    std::uint32_t count;
    BbuModeEntry first;
};
#pragma pack(pop)

static_assert(sizeof(BbuStatus) == 64, "BbuStatus");
static_assert(offsetof(BbuStatus, current) == 4, "current");
static_assert(offsetof(BbuStatus, temperature) == 6, "temperature");
static_assert(offsetof(BbuStatus, fwStatus) == 8, "fwStatus");
static_assert(offsetof(BbuStatus, gauge) == 32, "gauge");
static_assert(offsetof(BbuStatus, backupHours) == 46, "backupHours");
static_assert(sizeof(BbuCapacityInfo) == 48, "BbuCapacityInfo");
static_assert(offsetof(BbuCapacityInfo, cycleCount) == 14, "cycleCount");
static_assert(offsetof(BbuCapacityInfo, timeAlarm) == 20, "timeAlarm");
static_assert(sizeof(BbuDesignInfo) == 64, "BbuDesignInfo");
static_assert(offsetof(BbuDesignInfo, manufacturer) == 14, "manufacturer");
static_assert(offsetof(BbuDesignInfo, deviceName) == 26, "deviceName");
static_assert(offsetof(BbuDesignInfo, chemistry) == 34, "chemistry");
static_assert(offsetof(BbuDesignInfo, moduleMode) == 47, "moduleMode");
static_assert(offsetof(BbuDesignInfo, moduleVersion) == 49, "moduleVersion");
static_assert(offsetof(BbuDesignInfo, appData) == 57, "appData");
static_assert(sizeof(BbuProperties) == 32, "BbuProperties");
static_assert(offsetof(BbuProperties, learnDelayInterval) == 8, "learnDelayInterval");
static_assert(offsetof(BbuProperties, bbuMode) == 10, "bbuMode");
static_assert(offsetof(BbuProperties, lastLearnTime) == 12, "lastLearnTime");
static_assert(sizeof(MfcMfg2) == 32, "MfcMfg2");
static_assert(sizeof(HcModuleInfo) == 64, "HcModuleInfo");
static_assert(offsetof(HcModuleInfo, serialNumber) == 6, "serialNumber");
static_assert(offsetof(HcModuleInfo, mfgDate) == 8, "mfgDate");
static_assert(offsetof(HcModuleInfo, pcbAssembly) == 10, "pcbAssembly");
static_assert(offsetof(HcModuleInfo, packAssembly) == 21, "packAssembly");
static_assert(sizeof(BbuModeEntry) == 8, "BbuModeEntry");
static_assert(sizeof(BbuModeListHead) == 12, "BbuModeListHead");

// Status bit n of the firmware status (byte n / 8, bit n % 8).
inline bool statusBit(const BbuStatus& s, unsigned n) { return (s.fwStatus[n / 8] >> (n % 8)) & 1; }
constexpr unsigned kBitLearnActive = 6;

// A 16-bit little-endian value of the gauge detail at a record offset (32..45).
inline unsigned gauge16(const BbuStatus& s, unsigned offset)
{
    return s.gauge[offset - 32] | (s.gauge[offset - 31] << 8);
}
inline unsigned gauge8(const BbuStatus& s, unsigned offset) { return s.gauge[offset - 32]; }

} // namespace quovarn::bbu

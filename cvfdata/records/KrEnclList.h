#pragma once
// The controller's enclosure lists (DCMD 0x09010000): the legacy list of
// fixed 144-byte entries and the extended list whose entries carry their
// own length. Little-endian; only the fields the enclosure table copies.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct KrLegacyEnclEntry {
    uint16_t deviceId;        // 0: 0xFFFF no enclosure
    uint8_t reserved2;        // 2
    uint8_t slotCount;        // 3
    uint8_t powerSupplies;    // 4
    uint8_t fans;             // 5
    uint8_t tempSensors;      // 6
    uint8_t alarms;           // 7
    uint8_t sims;             // 8
    uint8_t fault;            // 9
    uint8_t type;             // 10
    uint8_t afterType;        // 11
    uint8_t position;         // 12
    uint8_t connectorIndex;   // 13
    uint8_t reserved14;       // 14
    uint8_t driveCount;       // 15
    uint8_t reserved16[128];  // 16
};

struct KrExtEnclEntry {
    uint32_t length;          // 0: bytes of this entry
    uint8_t reserved4[2];     // 4
    uint16_t deviceId;        // 6
    uint16_t slotCount;       // 8
    uint8_t reserved10;       // 10
    uint8_t powerSupplies;    // 11
    uint8_t fans;             // 12
    uint8_t tempSensors;      // 13
    uint8_t alarms;           // 14
    uint8_t sims;             // 15
    uint8_t fault;            // 16
    uint8_t type;             // 17
    uint8_t afterType;        // 18
    uint8_t position;         // 19
    uint8_t connectorIndex;   // 20
    uint8_t subtype;          // 21
    uint8_t reserved22[6];    // 22
    uint16_t driveCount;      // 28
    uint8_t reserved30[2];    // 30
};

// One record of the enclosure table.
struct EnclRecord {
    uint16_t deviceId;        // 0
    uint16_t slotCount;       // 2
    uint8_t reserved4;        // 4
    uint8_t powerSupplies;    // 5
    uint8_t fans;             // 6
    uint8_t tempSensors;      // 7
    uint8_t alarms;           // 8
    uint8_t sims;             // 9
    uint8_t fault;            // 10
    uint8_t type;             // 11
    uint8_t afterType;        // 12
    uint8_t position;         // 13
    uint8_t connectorIndex;   // 14: 0xFF none
    uint8_t subtype;          // 15
    uint8_t reserved16[2];    // 16
    uint16_t driveCount;      // 18
    uint8_t reserved20[512];  // 20
};
#pragma pack(pop)

static_assert(sizeof(KrLegacyEnclEntry) == 144, "legacy enclosure entry is 144 bytes");
static_assert(offsetof(KrLegacyEnclEntry, slotCount) == 3);
static_assert(offsetof(KrLegacyEnclEntry, fault) == 9);
static_assert(offsetof(KrLegacyEnclEntry, position) == 12);
static_assert(offsetof(KrLegacyEnclEntry, connectorIndex) == 13);
static_assert(offsetof(KrLegacyEnclEntry, driveCount) == 15);
static_assert(sizeof(KrExtEnclEntry) == 32);
static_assert(offsetof(KrExtEnclEntry, deviceId) == 6);
static_assert(offsetof(KrExtEnclEntry, slotCount) == 8);
static_assert(offsetof(KrExtEnclEntry, powerSupplies) == 11);
static_assert(offsetof(KrExtEnclEntry, fault) == 16);
static_assert(offsetof(KrExtEnclEntry, position) == 19);
static_assert(offsetof(KrExtEnclEntry, connectorIndex) == 20);
static_assert(offsetof(KrExtEnclEntry, subtype) == 21);
static_assert(offsetof(KrExtEnclEntry, driveCount) == 28);
static_assert(sizeof(EnclRecord) == 532);
static_assert(offsetof(EnclRecord, powerSupplies) == 5);
static_assert(offsetof(EnclRecord, fault) == 10);
static_assert(offsetof(EnclRecord, connectorIndex) == 14);
static_assert(offsetof(EnclRecord, subtype) == 15);
static_assert(offsetof(EnclRecord, driveCount) == 18);

constexpr size_t kLegacyEnclListSize = 4616;
constexpr size_t kLegacyEnclEntries = 8;
constexpr size_t kLegacyEnclMax = 32;
constexpr size_t kExtEnclEntries = 8;
constexpr size_t kExtEnclMinEntry = 30; // up to and with the drive count

// A record of the enclosure table from an entry of either list: the fields
// both formats carry under the same names (the subtype only the extended
// one), the rest zero.
template <typename Entry>
EnclRecord enclRecordFields(const Entry& e)
{
    EnclRecord r{};
    r.deviceId = e.deviceId;
    r.slotCount = e.slotCount;
    r.powerSupplies = e.powerSupplies;
    r.fans = e.fans;
    r.tempSensors = e.tempSensors;
    r.alarms = e.alarms;
    r.sims = e.sims;
    r.fault = e.fault;
    r.type = e.type;
    r.afterType = e.afterType;
    r.position = e.position;
    r.connectorIndex = e.connectorIndex;
    r.driveCount = e.driveCount;
    return r;
}
inline EnclRecord enclRecordOf(const KrLegacyEnclEntry& e) { return enclRecordFields(e); }
inline EnclRecord enclRecordOf(const KrExtEnclEntry& e)
{
    EnclRecord r = enclRecordFields(e);
    r.subtype = e.subtype;
    return r;
}

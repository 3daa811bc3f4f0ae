#pragma once
// The records of the enclosure commands: the configuration page as read
// (SES page 01h), the plain and extended element status records the status
// reports fill from page 02h, the INQUIRY texts of an enclosure and the
// expander map entries the topology walk leaves for the PHY counters.

#include <cstddef>
#include <cstdint>

namespace quovarn {

constexpr std::uint32_t kSesConfigBytes = 1008;   // page 01h as read
constexpr std::uint32_t kSesStatusBytes = 2048;   // page 02h and 07h as read
constexpr std::uint32_t kEnclStatusRecordBytes = 2048;
constexpr std::uint8_t kSesTypeCount = 25;         // element types 1 to 25

// SES element types the commands read.
enum : std::uint8_t {
    kSesDeviceSlot = 1,
    kSesPowerSupply = 2,
    kSesCooling = 3,
    kSesTemperature = 4,
    kSesDoorLock = 5,
    kSesAlarm = 6,
    kSesControllerElectronics = 7,
    kSesSccElectronics = 8,
    kSesEnclosure = 14,
    kSesVoltage = 18,
    kSesArrayDeviceSlot = 23,
    kSesSasConnector = 25,
};

#pragma pack(push, 1)
// The configuration page with the vendor-specific length of its primary
// enclosure descriptor (the bytes beyond its 40 standard bytes).
struct EnclConfigRecord {
    std::uint32_t vendorSpecificLength; // 0
    std::uint8_t page[kSesConfigBytes]; // 4
    std::uint8_t reserved[12];          // 1012
};

// One element status as read, and its status code (bits 0-3 of byte 0).
struct ElementEntry {
    std::uint8_t element[4]; // 0
    std::uint32_t status;    // 4
};

// The plain record: six counts, then the entries of slots, power
// supplies, fans, temperature sensors, alarms and SIMs in that order.
struct EnclStatusHead {
    std::uint32_t size;          // 0: 28 + 8 x the sum of the counts
    std::uint32_t slots;         // 4
    std::uint32_t powerSupplies; // 8
    std::uint32_t fans;          // 12
    std::uint32_t tempSensors;   // 16
    std::uint32_t alarms;        // 20
    std::uint32_t sims;          // 24
};

// The extended record: one count per type 1 to 25; one entry place per
// element of every type, in type order, from the fixed offset 32.
struct EnclStatusExHead {
    std::uint32_t size;                 // 0: 28 + 8 x the sum of the counts
    std::uint8_t counts[kSesTypeCount]; // 4: count of type t at t - 1
    std::uint8_t reserved29[3];         // 29
};

// The INQUIRY texts of an enclosure, each NUL-terminated.
struct InquiryTexts {
    char vendor[20];         // 0
    char product[20];        // 20
    char revision[20];       // 40
    char vendorSpecific[30]; // 60
};

// One expander that serves an enclosure.
struct ExpanderMapEntry {
    std::uint64_t sasAddress; // 0
    std::uint64_t logicalId;  // 8
    std::uint16_t enclId;     // 16
    std::uint16_t phyCount;   // 18
    std::uint16_t port;       // 20: controller port behind which it lies
    std::uint8_t zoning;      // 22
    std::uint8_t reserved23;  // 23
};
#pragma pack(pop)

static_assert(sizeof(EnclConfigRecord) == 1024);
static_assert(offsetof(EnclConfigRecord, page) == 4);
static_assert(sizeof(ElementEntry) == 8);
static_assert(offsetof(ElementEntry, status) == 4);
static_assert(sizeof(EnclStatusHead) == 28);
static_assert(offsetof(EnclStatusHead, slots) == 4);
static_assert(offsetof(EnclStatusHead, sims) == 24);
static_assert(sizeof(EnclStatusExHead) == 32);
static_assert(offsetof(EnclStatusExHead, counts) == 4);
static_assert(sizeof(InquiryTexts) == 90);
static_assert(offsetof(InquiryTexts, product) == 20);
static_assert(offsetof(InquiryTexts, revision) == 40);
static_assert(offsetof(InquiryTexts, vendorSpecific) == 60);
static_assert(sizeof(ExpanderMapEntry) == 24);
static_assert(offsetof(ExpanderMapEntry, enclId) == 16);
static_assert(offsetof(ExpanderMapEntry, phyCount) == 18);
static_assert(offsetof(ExpanderMapEntry, port) == 20);
static_assert(offsetof(ExpanderMapEntry, zoning) == 22);

// Byte offsets of the configuration page.
constexpr std::size_t kSesHeaderCountAt = 8 + 2;       // type headers of the primary descriptor
constexpr std::size_t kSesDescriptorLengthAt = 8 + 3;  // enclosure descriptor length
constexpr std::size_t kSesFirstTypeHeader = 48;        // plus the vendor-specific length
constexpr std::uint8_t kSesStandardDescriptor = 36;    // the length of a descriptor without vendor bytes

} // namespace quovarn

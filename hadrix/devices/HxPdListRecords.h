#pragma once
// The drive list records of request 1/4; flavour-neutral, so the tool
// reads the same records.

#include <cstddef>
#include <cstdint>

namespace quovarn::hadrix {

#pragma pack(push, 1)
struct KR_DRIVE_LIST_ENTRY {
    std::uint16_t deviceId;      // 0
    std::uint16_t enclDeviceId;  // 2
    std::uint8_t enclIndex;      // 4: a SEP's own entry: its enclosure position
    std::uint8_t slotNumber;     // 5
    std::uint8_t scsiDevType;    // 6
    std::uint8_t connectedPort;  // 7: left 0
    std::uint64_t sasAddr[2];    // 8, 16
};
struct KR_DRIVE_LIST_HEADER {
    std::uint32_t size;  // 0: 24 x count + 32
    std::uint32_t count; // 4
};
#pragma pack(pop)
static_assert(sizeof(KR_DRIVE_LIST_ENTRY) == 24, "drive list entry");
static_assert(offsetof(KR_DRIVE_LIST_ENTRY, enclDeviceId) == 2, "enclosure device id");
static_assert(offsetof(KR_DRIVE_LIST_ENTRY, enclIndex) == 4, "enclosure index");
static_assert(offsetof(KR_DRIVE_LIST_ENTRY, slotNumber) == 5, "slot number");
static_assert(offsetof(KR_DRIVE_LIST_ENTRY, scsiDevType) == 6, "device type");
static_assert(offsetof(KR_DRIVE_LIST_ENTRY, connectedPort) == 7, "connected port");
static_assert(offsetof(KR_DRIVE_LIST_ENTRY, sasAddr) == 8, "SAS addresses");
static_assert(sizeof(KR_DRIVE_LIST_HEADER) == 8, "drive list header");

// What the library's own callers pass: the header and 256 entries.
constexpr std::uint32_t HX_PD_LIST_BYTES = 6152;

} // namespace quovarn::hadrix

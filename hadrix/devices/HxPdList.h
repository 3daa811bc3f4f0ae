#pragma once
// The drive list of request 1/4: the device cache in the controller
// family's drive-list layout.

#include <cstddef>
#include <cstdint>

#include "hadrix/core/Flavour.h"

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

namespace quovarn::hadrix::HX_FLAVOUR {

class HXDispatchTable;

// The list into buffer (at most size bytes); IT answers 0 without writing
// for an empty cache, and the manufacturing page 7 result after copying.
std::uint32_t GetPDList(std::uint32_t ctrlId, std::uint32_t size, std::uint8_t* buffer);
#if defined(QUOVARN_HX_IT)
std::uint32_t GetPDListIT(std::uint32_t ctrlId, std::uint8_t* buffer, std::uint32_t size);
#else
std::uint32_t GetPDListIR(std::uint32_t ctrlId, std::uint8_t* buffer, std::uint32_t size);
#endif
// Request 1/4.
std::uint32_t GetPDListHandler(HX_LIB_REQUEST* lplcp);
void RegisterPdListHandlers(HXDispatchTable& table);

} // namespace quovarn::hadrix::HX_FLAVOUR

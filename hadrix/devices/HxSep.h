#pragma once
// Requests to the controller's enclosure processor (the SCSI ENCLOSURE
// PROCESSOR message, which the controller turns into SES or SGPIO traffic)
// and the drive locate requests 2/8 and 2/9 built on them: the slot's
// status read, then written back with the identify bit set or cleared.

#include <cstddef>
#include <cstdint>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxLibRequest.h"

namespace quovarn::hadrix {

#pragma pack(push, 1)
struct MPI2_SEP_REQUEST {
    std::uint16_t DevHandle;       // 0: 0, slots are addressed by enclosure and slot
    std::uint8_t ChainOffset;      // 2
    std::uint8_t Function;         // 3: MPI2_FUNCTION_SCSI_ENCLOSURE_PROCESSOR
    std::uint8_t Action;           // 4: MPI2_SEP_REQ_ACTION_*
    std::uint8_t Flags;            // 5: MPI2_SEP_REQ_FLAGS_*
    std::uint8_t Reserved1;        // 6
    std::uint8_t MsgFlags;         // 7
    std::uint8_t VP_ID;            // 8
    std::uint8_t VF_ID;            // 9
    std::uint16_t Reserved2;       // 10
    std::uint32_t SlotStatus;      // 12: to write; after success the reply's
    std::uint32_t Reserved3;       // 16
    std::uint32_t Reserved4;       // 20
    std::uint32_t Reserved5;       // 24
    std::uint16_t Slot;            // 28
    std::uint16_t EnclosureHandle; // 30
};
struct MPI2_SEP_REPLY {
    std::uint16_t DevHandle;       // 0
    std::uint8_t MsgLength;        // 2
    std::uint8_t Function;         // 3
    std::uint8_t Action;           // 4
    std::uint8_t Flags;            // 5
    std::uint8_t Reserved1;        // 6
    std::uint8_t MsgFlags;         // 7
    std::uint8_t VP_ID;            // 8
    std::uint8_t VF_ID;            // 9
    std::uint16_t Reserved2;       // 10
    std::uint16_t Reserved3;       // 12
    std::uint16_t IOCStatus;       // 14
    std::uint32_t IOCLogInfo;      // 16
    std::uint32_t SlotStatus;      // 20
    std::uint32_t Reserved4;       // 24
    std::uint16_t Slot;            // 28
    std::uint16_t EnclosureHandle; // 30
};
#pragma pack(pop)
static_assert(sizeof(MPI2_SEP_REQUEST) == 32, "SEP request");
static_assert(offsetof(MPI2_SEP_REQUEST, Function) == 3, "SEP Function");
static_assert(offsetof(MPI2_SEP_REQUEST, Action) == 4, "SEP Action");
static_assert(offsetof(MPI2_SEP_REQUEST, Flags) == 5, "SEP Flags");
static_assert(offsetof(MPI2_SEP_REQUEST, VP_ID) == 8, "SEP VP_ID");
static_assert(offsetof(MPI2_SEP_REQUEST, SlotStatus) == 12, "SEP SlotStatus");
static_assert(offsetof(MPI2_SEP_REQUEST, Slot) == 28, "SEP Slot");
static_assert(offsetof(MPI2_SEP_REQUEST, EnclosureHandle) == 30, "SEP EnclosureHandle");
static_assert(sizeof(MPI2_SEP_REPLY) == 32, "SEP reply");
static_assert(offsetof(MPI2_SEP_REPLY, IOCStatus) == 14, "SEP reply IOCStatus");
static_assert(offsetof(MPI2_SEP_REPLY, SlotStatus) == 20, "SEP reply SlotStatus");

constexpr std::uint8_t MPI2_FUNCTION_SCSI_ENCLOSURE_PROCESSOR = 0x18;
constexpr std::uint8_t MPI2_SEP_REQ_ACTION_WRITE_STATUS = 0x00;
constexpr std::uint8_t MPI2_SEP_REQ_ACTION_READ_STATUS = 0x01;
constexpr std::uint8_t MPI2_SEP_REQ_FLAGS_ENCLOSURE_SLOT_ADDRESS = 0x01;
constexpr std::uint32_t HX_SEP_SENSE_BYTES = 256;

// Slot status bits.
constexpr std::uint32_t MPI2_SEP_SLOT_STATUS_NO_ERROR = 0x00000001;
constexpr std::uint32_t MPI2_SEP_SLOT_STATUS_DEV_FAULTY = 0x00000002;
constexpr std::uint32_t MPI2_SEP_SLOT_STATUS_DEV_REBUILDING = 0x00000004;
constexpr std::uint32_t MPI2_SEP_SLOT_STATUS_UNCONFIGURED = 0x00000080;
constexpr std::uint32_t MPI2_SEP_SLOT_STATUS_HOT_SPARE = 0x00000100;
constexpr std::uint32_t MPI2_SEP_SLOT_STATUS_IDENTIFY_REQUEST = 0x00020000;

// Enclosure management kinds of a cache entry.
constexpr std::uint8_t HX_ENCL_TYPE_UNKNOWN = 0;
constexpr std::uint8_t HX_ENCL_TYPE_SES = 1;
constexpr std::uint8_t HX_ENCL_TYPE_SGPIO = 2;

} // namespace quovarn::hadrix

namespace quovarn::hadrix::HX_FLAVOUR {

class HXDispatchTable;

// Sends the request as the caller filled Action, Flags, Slot,
// EnclosureHandle and (a write) SlotStatus; on success SlotStatus is the
// reply's. 0, 0x4000 + the masked IOC status, or the driver layer's code.
std::uint32_t FireSEPRequest(std::uint32_t ctrlId, MPI2_SEP_REQUEST* request);
// Starts (stopLocate 0) or stops the identify light of the drive's slot.
std::uint32_t LocatePD(std::uint32_t ctrlId, std::uint16_t deviceId, std::uint8_t stopLocate);
// Requests 2/8 and 2/9.
std::uint32_t StartLocatePD(HX_LIB_REQUEST* lplcp);
std::uint32_t StopLocatePD(HX_LIB_REQUEST* lplcp);
void RegisterSepHandlers(HXDispatchTable& table);

} // namespace quovarn::hadrix::HX_FLAVOUR

#pragma once
// The library's one request record: the tool fills it (zeroed first) and
// hands a pointer to the entry of the controller's flavour, which answers
// with a 32-bit result code. The record's layout is fixed byte by byte; the
// caller owns the record and the buffer it points to.

#include <cstddef>
#include <cstdint>

namespace quovarn::hadrix {

struct HX_LIB_REQUEST {
    std::uint8_t cmdType;         // 0: request type (HX_*_CMD_TYPE)
    std::uint8_t cmd;             // 1: request code within the type
    std::uint8_t reserved2[2];    // 2
    std::uint32_t ctrlId;         // 4: library controller id; not read by type 0
    std::uint16_t deviceId;       // 8: the drive's device id (type 2), a volume's sequence number
    std::uint16_t targetId;       // 10: the volume's target id (type 3), an array reference (4/8)
    std::uint8_t answerFlags;     // 12: set by the library as it answers (HX_ANSWER_*); the caller zeroes it
    std::uint8_t reserved13[3];   // 13
    std::uint8_t cmdParam_1b[12]; // 16: request parameters (a wider value at 16 where a request says so)
    std::uint32_t dataSize;       // 28: bytes at pData
    std::uint8_t* pData;          // 32: the caller's input and/or output record
};
static_assert(sizeof(HX_LIB_REQUEST) == 40, "library request size");
static_assert(offsetof(HX_LIB_REQUEST, cmdType) == 0, "cmdType offset");
static_assert(offsetof(HX_LIB_REQUEST, cmd) == 1, "cmd offset");
static_assert(offsetof(HX_LIB_REQUEST, ctrlId) == 4, "ctrlId offset");
static_assert(offsetof(HX_LIB_REQUEST, deviceId) == 8, "deviceId offset");
static_assert(offsetof(HX_LIB_REQUEST, targetId) == 10, "targetId offset");
static_assert(offsetof(HX_LIB_REQUEST, answerFlags) == 12, "answerFlags offset");
static_assert(offsetof(HX_LIB_REQUEST, cmdParam_1b) == 16, "cmdParam_1b offset");
static_assert(offsetof(HX_LIB_REQUEST, dataSize) == 28, "dataSize offset");
static_assert(offsetof(HX_LIB_REQUEST, pData) == 32, "pData offset");

// answerFlags: the drive list (1/4) lacks devices the controller has: the
// library's walk of the IOC's devices ended at its bound (256 device pages
// or 256 cached devices) while the IOC still named more.
constexpr std::uint8_t HX_ANSWER_DEVICES_LEFT_OUT = 0x01;
// answerFlags of the flash request (1/3): the images whose download the
// controller took whole before the request ended, whatever its result, so
// that a failure after one of them says what the flash now holds.
constexpr std::uint8_t HX_ANSWER_WROTE_FIRMWARE = 0x02;
constexpr std::uint8_t HX_ANSWER_WROTE_BIOS = 0x04;        // x86 BIOS
constexpr std::uint8_t HX_ANSWER_WROTE_FCODE = 0x08;
constexpr std::uint8_t HX_ANSWER_WROTE_EFI_BIOS = 0x10;
constexpr std::uint8_t HX_ANSWER_WROTE_CPLD = 0x20;
constexpr std::uint8_t HX_ANSWER_WROTE_BIOS_REGION = 0x40; // the whole BIOS region
// The flag of an image of a flash type (0 firmware, 1 x86 BIOS, 2 FCode,
// 3 EFI BIOS, 5 CPLD, 6 the whole BIOS region); 0 for any other type.
constexpr std::uint8_t HxWrittenFlagOfFlashType(std::uint8_t type)
{
    switch (type) {
    case 0: return HX_ANSWER_WROTE_FIRMWARE;
    case 1: return HX_ANSWER_WROTE_BIOS;
    case 2: return HX_ANSWER_WROTE_FCODE;
    case 3: return HX_ANSWER_WROTE_EFI_BIOS;
    case 5: return HX_ANSWER_WROTE_CPLD;
    case 6: return HX_ANSWER_WROTE_BIOS_REGION;
    default: return 0;
    }
}

// Request types (cmdType). Types 5, 9 and 10-255 name nothing and are
// answered 0x800E by the entries.
constexpr std::uint8_t HX_SYSTEM_CMD_TYPE = 0;   // library-wide; no controller lock
constexpr std::uint8_t HX_CTRL_CMD_TYPE = 1;     // controller requests
constexpr std::uint8_t HX_PD_CMD_TYPE = 2;       // drive requests (deviceId)
constexpr std::uint8_t HX_LD_CMD_TYPE = 3;       // logical drives (targetId); IR3 only
constexpr std::uint8_t HX_CONFIG_CMD_TYPE = 4;   // RAID configuration; IR3 only
constexpr std::uint8_t HX_PASSTHRU_CMD_TYPE = 6; // SCSI, SMP, STP, DCMD and NVMe pass-through
constexpr std::uint8_t HX_EVENT_CMD_TYPE = 7;    // event log
constexpr std::uint8_t HX_ENCL_CMD_TYPE = 8;     // enclosures (deviceId of the enclosure)
constexpr std::uint8_t HX_RESERVED_CMD_TYPE = 9; // admitted early by IT, answered 0x800E

// The flavour tag in the top byte of a controller id.
constexpr std::uint32_t HX_CTRL_TAG_IT = 0x05;
constexpr std::uint32_t HX_CTRL_TAG_IR3 = 0x04;

} // namespace quovarn::hadrix

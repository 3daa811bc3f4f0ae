#pragma once
// The records of the pass-through requests (SMP, STP, NVMe) and their MPI
// frames; flavour-neutral, so the tool fills the same records.

#include <cstddef>
#include <cstdint>

namespace quovarn::hadrix {

#pragma pack(push, 1)
// The SMP record of 6/1: a 24-byte head, the response area
// (responseLen bytes) and the request area (requestLen bytes, the SMP
// frame without its CRC).
struct HX_SMP_CMD {
    std::uint64_t sasAddress;   // 0: the expander
    std::uint8_t reserved8;     // 8
    std::uint8_t sasStatus;     // 9: out
    std::uint16_t timeout;      // 10: seconds
    std::uint8_t reserved12[4]; // 12
    std::uint32_t responseLen;  // 16
    std::uint32_t requestLen;   // 20
};
// The SMP record of 6/5 (flavour IT): the same areas, with the controller
// port through which the expander is reached.
struct HX_SMP_CMD_EXT {
    std::uint64_t sasAddress;   // 0
    std::uint16_t timeout;      // 8
    std::uint8_t reserved10;    // 10
    std::uint8_t sasStatus;     // 11: out
    std::uint8_t physicalPort;  // 12
    std::uint8_t reserved13[3]; // 13
    std::uint32_t responseLen;  // 16
    std::uint32_t requestLen;   // 20
};
// The STP record of 6/2: a 40-byte head, the status area (statusLength
// bytes of the reply from its status FIS on) and the data area.
struct HX_STP_CMD {
    std::uint8_t deviceId;          // 0: the drive's device id; replaced by its target id
    std::uint8_t direction;         // 1: 2 read, 1 write, 3 invalid, else like a write
    std::uint16_t timeout;          // 2
    std::uint16_t passthroughFlags; // 4
    std::uint8_t reserved6[2];      // 6
    std::uint8_t commandFis[20];    // 8: host-to-device register FIS
    std::uint8_t sasStatus;         // 28: out
    std::uint8_t reserved29[3];     // 29
    std::uint32_t statusLength;     // 32: at most 28
    std::uint32_t dataLength;       // 36
};
// The NVMe record of 6/4 (flavour IT): a 228-byte head and the data area.
struct HX_NVME_CMD {
    std::uint16_t deviceId;                      // 0: replaced by the target id
    std::uint8_t direction;                      // 2
    std::uint8_t reserved3[3];                   // 3
    std::uint16_t timeout;                       // 6
    std::uint16_t encapsulatedCmdLength;         // 8: at most 128
    std::uint8_t nvmeCommand[128];               // 10: the submission queue entry
    std::uint16_t flags;                         // 138
    std::uint16_t errorResponseAllocationLength; // 140: at most 32
    std::uint8_t errorResponse[32];              // 142: out, the completion queue entry
    std::uint8_t reserved174[2];                 // 174
    std::uint8_t errorReply[24];                 // 176: out, the whole MPI error reply
    std::uint8_t reserved200[24];                // 200
    std::uint32_t dataLength;                    // 224
};

// MPI frames of the three senders.
struct MPI2_SMP_PASSTHROUGH_REQUEST {
    std::uint8_t PassthroughFlags;   // 0: 0x80 immediate request data
    std::uint8_t PhysicalPort;       // 1: 0xFF any
    std::uint8_t ChainOffset;        // 2
    std::uint8_t Function;           // 3: 0x1A
    std::uint16_t RequestDataLength; // 4
    std::uint8_t SGLFlags;           // 6
    std::uint8_t MsgFlags;           // 7
    std::uint8_t VP_ID;              // 8
    std::uint8_t VF_ID;              // 9
    std::uint16_t Reserved1;         // 10
    std::uint32_t Reserved2;         // 12
    std::uint64_t SASAddress;        // 16
    std::uint32_t Reserved3[2];      // 24; the request bytes follow at 32
};
struct MPI2_SMP_PASSTHROUGH_REPLY {
    std::uint8_t PassthroughFlags;    // 0
    std::uint8_t PhysicalPort;        // 1
    std::uint8_t MsgLength;           // 2
    std::uint8_t Function;            // 3
    std::uint16_t ResponseDataLength; // 4
    std::uint8_t SGLFlags;            // 6
    std::uint8_t MsgFlags;            // 7
    std::uint8_t VP_ID;               // 8
    std::uint8_t VF_ID;               // 9
    std::uint16_t Reserved1;          // 10
    std::uint8_t Reserved2;           // 12
    std::uint8_t SASStatus;           // 13
    std::uint16_t IOCStatus;          // 14
    std::uint32_t IOCLogInfo;         // 16
    std::uint32_t Reserved3;          // 20; the response follows at 24
};
struct MPI2_SATA_PASSTHROUGH_REQUEST {
    std::uint16_t DevHandle;        // 0
    std::uint8_t ChainOffset;       // 2
    std::uint8_t Function;          // 3: 0x1C
    std::uint16_t PassthroughFlags; // 4
    std::uint8_t Reserved1;         // 6
    std::uint8_t MsgFlags;          // 7
    std::uint8_t VP_ID;             // 8
    std::uint8_t VF_ID;             // 9
    std::uint16_t Reserved2;        // 10
    std::uint32_t Reserved3;        // 12
    std::uint32_t Reserved4;        // 16
    std::uint32_t DataLength;       // 20
    std::uint8_t CommandFIS[20];    // 24
    std::uint32_t Reserved5;        // 44
};
struct MPI2_SATA_PASSTHROUGH_REPLY {
    std::uint16_t DevHandle;         // 0
    std::uint8_t MsgLength;          // 2
    std::uint8_t Function;           // 3
    std::uint16_t PassthroughFlags;  // 4
    std::uint8_t Reserved1;          // 6
    std::uint8_t MsgFlags;           // 7
    std::uint8_t VP_ID;              // 8
    std::uint8_t VF_ID;              // 9
    std::uint16_t Reserved2;         // 10
    std::uint8_t Reserved3;          // 12
    std::uint8_t SASStatus;          // 13
    std::uint16_t IOCStatus;         // 14
    std::uint32_t IOCLogInfo;        // 16
    std::uint8_t StatusFIS[20];      // 20
    std::uint32_t StatusControlRegisters; // 40
    std::uint32_t TransferCount;     // 44
};
struct MPI26_NVME_ENCAPSULATED_REQUEST {
    std::uint16_t DevHandle;                 // 0
    std::uint8_t ChainOffset;                // 2
    std::uint8_t Function;                   // 3: 0x33
    std::uint16_t EncapsulatedCommandLength; // 4
    std::uint8_t Reserved1;                  // 6
    std::uint8_t MsgFlags;                   // 7
    std::uint8_t VP_ID;                      // 8
    std::uint8_t VF_ID;                      // 9
    std::uint16_t Reserved2;                 // 10
    std::uint32_t Reserved3;                 // 12
    std::uint64_t ErrorResponseBaseAddress;  // 16: left to the driver
    std::uint16_t ErrorResponseAllocationLength; // 24: left to the driver
    std::uint16_t Flags;                     // 26
    std::uint32_t DataLength;                // 28; the command follows at 32
};
struct MPI26_NVME_ENCAPSULATED_ERROR_REPLY {
    std::uint16_t DevHandle;                 // 0
    std::uint8_t MsgLength;                  // 2
    std::uint8_t Function;                   // 3
    std::uint16_t EncapsulatedCommandLength; // 4
    std::uint8_t Reserved1;                  // 6
    std::uint8_t MsgFlags;                   // 7
    std::uint8_t VP_ID;                      // 8
    std::uint8_t VF_ID;                      // 9
    std::uint16_t Reserved2;                 // 10
    std::uint16_t Reserved3;                 // 12
    std::uint16_t IOCStatus;                 // 14
    std::uint32_t IOCLogInfo;                // 16
    std::uint16_t ErrorResponseCount;        // 20
    std::uint16_t Reserved4;                 // 22
};
#pragma pack(pop)

static_assert(sizeof(HX_SMP_CMD) == 24, "SMP record head");
static_assert(offsetof(HX_SMP_CMD, sasStatus) == 9, "SMP sasStatus");
static_assert(offsetof(HX_SMP_CMD, timeout) == 10, "SMP timeout");
static_assert(offsetof(HX_SMP_CMD, responseLen) == 16, "SMP responseLen");
static_assert(offsetof(HX_SMP_CMD, requestLen) == 20, "SMP requestLen");
static_assert(sizeof(HX_SMP_CMD_EXT) == 24, "SMP ext record head");
static_assert(offsetof(HX_SMP_CMD_EXT, timeout) == 8, "SMP ext timeout");
static_assert(offsetof(HX_SMP_CMD_EXT, sasStatus) == 11, "SMP ext sasStatus");
static_assert(offsetof(HX_SMP_CMD_EXT, physicalPort) == 12, "SMP ext physicalPort");
static_assert(offsetof(HX_SMP_CMD_EXT, responseLen) == 16, "SMP ext responseLen");
static_assert(offsetof(HX_SMP_CMD_EXT, requestLen) == 20, "SMP ext requestLen");
static_assert(sizeof(HX_STP_CMD) == 40, "STP record head");
static_assert(offsetof(HX_STP_CMD, direction) == 1, "STP direction");
static_assert(offsetof(HX_STP_CMD, timeout) == 2, "STP timeout");
static_assert(offsetof(HX_STP_CMD, passthroughFlags) == 4, "STP flags");
static_assert(offsetof(HX_STP_CMD, commandFis) == 8, "STP FIS");
static_assert(offsetof(HX_STP_CMD, sasStatus) == 28, "STP sasStatus");
static_assert(offsetof(HX_STP_CMD, statusLength) == 32, "STP statusLength");
static_assert(offsetof(HX_STP_CMD, dataLength) == 36, "STP dataLength");
static_assert(sizeof(HX_NVME_CMD) == 228, "NVMe record head");
static_assert(offsetof(HX_NVME_CMD, direction) == 2, "NVMe direction");
static_assert(offsetof(HX_NVME_CMD, timeout) == 6, "NVMe timeout");
static_assert(offsetof(HX_NVME_CMD, encapsulatedCmdLength) == 8, "NVMe command length");
static_assert(offsetof(HX_NVME_CMD, nvmeCommand) == 10, "NVMe command");
static_assert(offsetof(HX_NVME_CMD, flags) == 138, "NVMe flags");
static_assert(offsetof(HX_NVME_CMD, errorResponseAllocationLength) == 140, "NVMe error length");
static_assert(offsetof(HX_NVME_CMD, errorResponse) == 142, "NVMe error response");
static_assert(offsetof(HX_NVME_CMD, errorReply) == 176, "NVMe error reply");
static_assert(offsetof(HX_NVME_CMD, dataLength) == 224, "NVMe dataLength");
static_assert(sizeof(MPI2_SMP_PASSTHROUGH_REQUEST) == 32, "SMP request head");
static_assert(offsetof(MPI2_SMP_PASSTHROUGH_REQUEST, PhysicalPort) == 1, "SMP PhysicalPort");
static_assert(offsetof(MPI2_SMP_PASSTHROUGH_REQUEST, Function) == 3, "SMP Function");
static_assert(offsetof(MPI2_SMP_PASSTHROUGH_REQUEST, RequestDataLength) == 4, "SMP RequestDataLength");
static_assert(offsetof(MPI2_SMP_PASSTHROUGH_REQUEST, SASAddress) == 16, "SMP SASAddress");
static_assert(sizeof(MPI2_SMP_PASSTHROUGH_REPLY) == 24, "SMP reply head");
static_assert(offsetof(MPI2_SMP_PASSTHROUGH_REPLY, ResponseDataLength) == 4, "SMP ResponseDataLength");
static_assert(offsetof(MPI2_SMP_PASSTHROUGH_REPLY, SASStatus) == 13, "SMP SASStatus");
static_assert(offsetof(MPI2_SMP_PASSTHROUGH_REPLY, IOCStatus) == 14, "SMP IOCStatus");
static_assert(sizeof(MPI2_SATA_PASSTHROUGH_REQUEST) == 48, "SATA request");
static_assert(offsetof(MPI2_SATA_PASSTHROUGH_REQUEST, Function) == 3, "SATA Function");
static_assert(offsetof(MPI2_SATA_PASSTHROUGH_REQUEST, PassthroughFlags) == 4, "SATA flags");
static_assert(offsetof(MPI2_SATA_PASSTHROUGH_REQUEST, DataLength) == 20, "SATA DataLength");
static_assert(offsetof(MPI2_SATA_PASSTHROUGH_REQUEST, CommandFIS) == 24, "SATA CommandFIS");
static_assert(sizeof(MPI2_SATA_PASSTHROUGH_REPLY) == 48, "SATA reply");
static_assert(offsetof(MPI2_SATA_PASSTHROUGH_REPLY, SASStatus) == 13, "SATA SASStatus");
static_assert(offsetof(MPI2_SATA_PASSTHROUGH_REPLY, IOCStatus) == 14, "SATA IOCStatus");
static_assert(offsetof(MPI2_SATA_PASSTHROUGH_REPLY, StatusFIS) == 20, "SATA StatusFIS");
static_assert(sizeof(MPI26_NVME_ENCAPSULATED_REQUEST) == 32, "NVMe request head");
static_assert(offsetof(MPI26_NVME_ENCAPSULATED_REQUEST, EncapsulatedCommandLength) == 4, "NVMe length");
static_assert(offsetof(MPI26_NVME_ENCAPSULATED_REQUEST, Flags) == 26, "NVMe Flags");
static_assert(offsetof(MPI26_NVME_ENCAPSULATED_REQUEST, DataLength) == 28, "NVMe DataLength");
static_assert(sizeof(MPI26_NVME_ENCAPSULATED_ERROR_REPLY) == 24, "NVMe error reply");
static_assert(offsetof(MPI26_NVME_ENCAPSULATED_ERROR_REPLY, IOCStatus) == 14, "NVMe IOCStatus");

constexpr std::uint8_t MPI2_FUNCTION_SMP_PASSTHROUGH = 0x1A;
constexpr std::uint8_t MPI2_FUNCTION_SATA_PASSTHROUGH = 0x1C;
constexpr std::uint8_t MPI2_FUNCTION_NVME_ENCAPSULATED = 0x33;
constexpr std::uint8_t MPI2_SMP_PT_REQ_PT_FLAGS_IMMEDIATE = 0x80;
constexpr std::uint8_t HX_SMP_ANY_PORT = 0xFF;

constexpr std::uint32_t HX_SCSI_PASSTHRU_MIN = 64;
constexpr std::uint32_t HX_SMP_PASSTHRU_MIN = 24;
constexpr std::uint32_t HX_STP_PASSTHRU_MIN_IT = 40;
constexpr std::uint32_t HX_STP_PASSTHRU_MIN_IR3 = 24;
constexpr std::uint32_t HX_NVME_PASSTHRU_MIN = 228;
constexpr std::uint32_t HX_STP_MAX_STATUS_LENGTH = 28;
constexpr std::uint32_t HX_NVME_MAX_CMD_LENGTH = 128;
constexpr std::uint32_t HX_NVME_MAX_ERR_RSP_LENGTH = 32;

constexpr std::uint8_t HX_PT_DIR_WRITE = 1;
constexpr std::uint8_t HX_PT_DIR_READ = 2;
constexpr std::uint8_t HX_PT_DIR_INVALID = 3;

// The same record under the name the tool side knows it by.
using HX_NVME_ENCAP_CMD = HX_NVME_CMD;

} // namespace quovarn::hadrix

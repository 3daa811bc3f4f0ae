#pragma once
// The mpt3sas driver's control records as the library sends them
// (little-endian, packed): the 12-byte header every record begins with, the
// MPT3COMMAND packet that carries an MPI request, the 80-byte IOC
// information answer, and the control node's ioctl codes.

#include <cstddef>
#include <cstdint>

namespace quovarn::hadrix {

#pragma pack(push, 1)
struct MPT3_IOCTL_HEADER {
    std::uint32_t ioc_number;    // the controller's m_handle; 0 for an unknown id
    std::uint32_t port_number;   // 0
    std::uint32_t max_data_size; // by operation
};

// The packet proper is 72 bytes; the request frame starts at 68 and runs on
// behind it, so a packet is allocated with 71 + frame bytes.
struct MPT3_COMMAND_PACKET {
    MPT3_IOCTL_HEADER hdr;
    std::uint32_t timeout;          // seconds, at least 180
    std::uint64_t reply_frame_buf;  // user addresses
    std::uint64_t data_in_buf;
    std::uint64_t data_out_buf;
    std::uint64_t sense_data_buf;
    std::uint32_t max_reply_bytes;
    std::uint32_t data_in_size;
    std::uint32_t data_out_size;
    std::uint32_t max_sense_bytes;
    std::uint32_t data_sge_offset;  // frame length in 32-bit words
    std::uint8_t mf[4];             // the first bytes of the request frame
};

// The answer of MPT3IOCINFO behind the header.
struct MPT3_IOC_INFO {
    std::uint32_t adapterType;
    std::uint32_t portNumber;
    std::uint32_t pciId;
    std::uint32_t hwRev;
    std::uint32_t subSystemDevice;
    std::uint32_t subSystemVendor;
    std::uint32_t reserved24;       // logged as the number of attached devices
    std::uint32_t firmwareVersion;  // four bytes, the highest first
    std::uint32_t biosVersion;
    char driverVersion[32];
    std::uint8_t reserved68;
    std::uint8_t scsiId;
    std::uint16_t reserved70;
    std::uint32_t pciInformation;   // device bits 0-4, function 5-7, bus 8-31
    std::uint32_t segment;          // PCI domain
};
#pragma pack(pop)

static_assert(sizeof(MPT3_IOCTL_HEADER) == 12, "control header");
static_assert(offsetof(MPT3_IOCTL_HEADER, port_number) == 4, "port number");
static_assert(offsetof(MPT3_IOCTL_HEADER, max_data_size) == 8, "max_data_size");

static_assert(sizeof(MPT3_COMMAND_PACKET) == 72, "MPT3COMMAND packet");
static_assert(offsetof(MPT3_COMMAND_PACKET, timeout) == 12, "timeout");
static_assert(offsetof(MPT3_COMMAND_PACKET, reply_frame_buf) == 16, "reply frame buffer");
static_assert(offsetof(MPT3_COMMAND_PACKET, data_in_buf) == 24, "data-in buffer");
static_assert(offsetof(MPT3_COMMAND_PACKET, data_out_buf) == 32, "data-out buffer");
static_assert(offsetof(MPT3_COMMAND_PACKET, sense_data_buf) == 40, "sense buffer");
static_assert(offsetof(MPT3_COMMAND_PACKET, max_reply_bytes) == 48, "maximum reply bytes");
static_assert(offsetof(MPT3_COMMAND_PACKET, data_in_size) == 52, "data-in size");
static_assert(offsetof(MPT3_COMMAND_PACKET, data_out_size) == 56, "data-out size");
static_assert(offsetof(MPT3_COMMAND_PACKET, max_sense_bytes) == 60, "maximum sense bytes");
static_assert(offsetof(MPT3_COMMAND_PACKET, data_sge_offset) == 64, "data SGE offset");
static_assert(offsetof(MPT3_COMMAND_PACKET, mf) == 68, "request frame");
constexpr std::size_t MPT3_COMMAND_FRAME_OFFSET = offsetof(MPT3_COMMAND_PACKET, mf);
// The packet allocated for a frame of this many bytes.
constexpr std::size_t Mpt3CommandPacketBytes(std::uint32_t frameBytes) { return 71u + frameBytes; }

static_assert(sizeof(MPT3_IOC_INFO) == 80, "IOC information answer");
static_assert(offsetof(MPT3_IOC_INFO, pciId) == 8, "PCI device id");
static_assert(offsetof(MPT3_IOC_INFO, hwRev) == 12, "hardware revision");
static_assert(offsetof(MPT3_IOC_INFO, subSystemDevice) == 16, "subsystem id");
static_assert(offsetof(MPT3_IOC_INFO, subSystemVendor) == 20, "subsystem vendor id");
static_assert(offsetof(MPT3_IOC_INFO, reserved24) == 24, "attached devices");
static_assert(offsetof(MPT3_IOC_INFO, firmwareVersion) == 28, "firmware version");
static_assert(offsetof(MPT3_IOC_INFO, biosVersion) == 32, "BIOS version");
static_assert(offsetof(MPT3_IOC_INFO, driverVersion) == 36, "driver version");
static_assert(offsetof(MPT3_IOC_INFO, scsiId) == 69, "SCSI id");
static_assert(offsetof(MPT3_IOC_INFO, pciInformation) == 72, "PCI address");
static_assert(offsetof(MPT3_IOC_INFO, segment) == 76, "PCI segment");

// Read-write ioctls of magic 'L': direction 3, the record size, 0x4C, the number.
constexpr std::uint32_t Mpt3IoctlCode(std::uint32_t number, std::uint32_t recordSize)
{
    return (3u << 30) | (recordSize << 16) | (0x4Cu << 8) | number;
}
constexpr std::uint32_t MPT3IOCINFO = Mpt3IoctlCode(17, 92);
constexpr std::uint32_t MPT3COMMAND = Mpt3IoctlCode(20, 72);
constexpr std::uint32_t MPT3EVENTQUERY = Mpt3IoctlCode(21, 32);
constexpr std::uint32_t MPT3EVENTENABLE = Mpt3IoctlCode(22, 28);
constexpr std::uint32_t MPT3EVENTREPORT = Mpt3IoctlCode(23, 212);
constexpr std::uint32_t MPT3HARDRESET = Mpt3IoctlCode(24, 12);
constexpr std::uint32_t MPT3DIAGREGISTER = Mpt3IoctlCode(26, 120);
constexpr std::uint32_t MPT3DIAGUNREGISTER = Mpt3IoctlCode(27, 16);
constexpr std::uint32_t MPT3DIAGRELEASE = Mpt3IoctlCode(28, 16);
constexpr std::uint32_t MPT3DIAGQUERY = Mpt3IoctlCode(29, 124);
constexpr std::uint32_t MPT3DIAGREADBUFFER = Mpt3IoctlCode(30, 32);
constexpr std::uint32_t MPT3ADDNLDIAGQUERY = Mpt3IoctlCode(32, 40);
static_assert(MPT3IOCINFO == 0xC05C4C11u, "MPT3IOCINFO");
static_assert(MPT3COMMAND == 0xC0484C14u, "MPT3COMMAND");
static_assert(MPT3EVENTQUERY == 0xC0204C15u, "MPT3EVENTQUERY");
static_assert(MPT3EVENTENABLE == 0xC01C4C16u, "MPT3EVENTENABLE");
static_assert(MPT3EVENTREPORT == 0xC0D44C17u, "MPT3EVENTREPORT");
static_assert(MPT3HARDRESET == 0xC00C4C18u, "MPT3HARDRESET");
static_assert(MPT3DIAGREGISTER == 0xC0784C1Au, "MPT3DIAGREGISTER");
static_assert(MPT3DIAGUNREGISTER == 0xC0104C1Bu, "MPT3DIAGUNREGISTER");
static_assert(MPT3DIAGRELEASE == 0xC0104C1Cu, "MPT3DIAGRELEASE");
static_assert(MPT3DIAGQUERY == 0xC07C4C1Du, "MPT3DIAGQUERY");
static_assert(MPT3DIAGREADBUFFER == 0xC0204C1Eu, "MPT3DIAGREADBUFFER");
static_assert(MPT3ADDNLDIAGQUERY == 0xC0284C20u, "MPT3ADDNLDIAGQUERY");

// Payload sizes of the records a caller fills.
constexpr std::uint32_t MPT3_IOC_INFO_PAYLOAD = 80;
constexpr std::uint32_t MPT3_EVENT_QUERY_PAYLOAD = 20;
constexpr std::uint32_t MPT3_EVENT_ENABLE_PAYLOAD = 16;
constexpr std::uint32_t MPT3_EVENT_RECORD_BYTES = 200;

// Adapter types of the IOC information.
constexpr std::uint32_t MPT3_ADAPTER_TYPE_SCSI = 0;
constexpr std::uint32_t MPT3_ADAPTER_TYPE_FC = 1;
constexpr std::uint32_t MPT3_ADAPTER_TYPE_SAS2 = 6; // flavour IR3's controllers
constexpr std::uint32_t MPT3_ADAPTER_TYPE_SAS3 = 7; // flavour IT's controllers

// Diagnostic-buffer operations of SendDiagnosticIoctl.
constexpr std::uint8_t HX_DIAG_OP_REGISTER = 1;
constexpr std::uint8_t HX_DIAG_OP_RELEASE = 2;
constexpr std::uint8_t HX_DIAG_OP_QUERY = 3;
constexpr std::uint8_t HX_DIAG_OP_READ_BUFFER = 4;
constexpr std::uint8_t HX_DIAG_OP_UNREGISTER = 5;
constexpr std::uint8_t HX_DIAG_OP_ADDNL_QUERY = 6;

// Diagnostic trigger kinds and actions of SendDiagnosticTriggerIoctl.
constexpr std::uint8_t HX_TRIGGER_MASTER = 1;
constexpr std::uint8_t HX_TRIGGER_EVENT = 2;
constexpr std::uint8_t HX_TRIGGER_SCSI = 3;
constexpr std::uint8_t HX_TRIGGER_MPI = 4;
constexpr std::uint8_t HX_TRIGGER_SET = 0;
constexpr std::uint8_t HX_TRIGGER_GET = 1;
constexpr std::uint8_t HX_TRIGGER_CLEAR = 2;

} // namespace quovarn::hadrix

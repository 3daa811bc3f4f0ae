#pragma once
// The mpt3sas control node's records as the driver receives them
// (little-endian, packed), written down on the driver's side: the 12-byte
// header every record begins with, the MPT3COMMAND packet, the IOC
// information answer and the ioctl codes of the control node.

#include <cstddef>
#include <cstdint>

namespace quovarn::sim::mpt {

#pragma pack(push, 1)
struct Header {
    uint32_t iocNumber;
    uint32_t portNumber;
    uint32_t maxDataSize;
};

// MPT3COMMAND: the packet proper is 72 bytes; the request frame starts at
// offset 68 and runs on behind it for dataSgeOffset 32-bit words.
struct Command {
    Header header;
    uint32_t timeout;       // seconds
    uint64_t replyFrameBuf; // user addresses
    uint64_t dataInBuf;
    uint64_t dataOutBuf;
    uint64_t senseDataBuf;
    uint32_t maxReplyBytes;
    uint32_t dataInSize;
    uint32_t dataOutSize;
    uint32_t maxSenseBytes;
    uint32_t dataSgeOffset; // frame length in 32-bit words
    uint8_t frame[4];       // first bytes of the request frame
};

// MPT3IOCINFO: header and the 80-byte answer.
struct IocInfo {
    Header header;
    uint32_t adapterType;
    uint32_t portNumber;
    uint32_t pciId;
    uint32_t hwRevision;
    uint32_t subsystemDevice;
    uint32_t subsystemVendor;
    uint32_t reserved24;
    uint32_t firmwareVersion; // four bytes, major in the highest
    uint32_t biosVersion;
    char driverVersion[32];
    uint8_t reserved68;
    uint8_t scsiId;
    uint16_t reserved70;
    uint32_t pciInformation;  // device bits 0-4, function 5-7, bus 8-31
    uint32_t pciSegment;
};
#pragma pack(pop)

static_assert(sizeof(Header) == 12, "control header");
static_assert(offsetof(Header, iocNumber) == 0, "ioc number");
static_assert(offsetof(Header, portNumber) == 4, "port number");
static_assert(offsetof(Header, maxDataSize) == 8, "max data size");

static_assert(sizeof(Command) == 72, "command packet");
static_assert(offsetof(Command, timeout) == 12, "timeout");
static_assert(offsetof(Command, replyFrameBuf) == 16, "reply buffer");
static_assert(offsetof(Command, dataInBuf) == 24, "data-in buffer");
static_assert(offsetof(Command, dataOutBuf) == 32, "data-out buffer");
static_assert(offsetof(Command, senseDataBuf) == 40, "sense buffer");
static_assert(offsetof(Command, maxReplyBytes) == 48, "max reply bytes");
static_assert(offsetof(Command, dataInSize) == 52, "data-in size");
static_assert(offsetof(Command, dataOutSize) == 56, "data-out size");
static_assert(offsetof(Command, maxSenseBytes) == 60, "max sense bytes");
static_assert(offsetof(Command, dataSgeOffset) == 64, "data SGE offset");
static_assert(offsetof(Command, frame) == 68, "request frame");
constexpr size_t kFrameOffset = offsetof(Command, frame);

static_assert(sizeof(IocInfo) == 92, "IOC information record");
constexpr size_t kIocInfoPayload = sizeof(IocInfo) - sizeof(Header);
static_assert(kIocInfoPayload == 80, "IOC information answer");
static_assert(offsetof(IocInfo, adapterType) - sizeof(Header) == 0, "adapter type");
static_assert(offsetof(IocInfo, portNumber) - sizeof(Header) == 4, "port number");
static_assert(offsetof(IocInfo, pciId) - sizeof(Header) == 8, "PCI device id");
static_assert(offsetof(IocInfo, hwRevision) - sizeof(Header) == 12, "hardware revision");
static_assert(offsetof(IocInfo, subsystemDevice) - sizeof(Header) == 16, "subsystem id");
static_assert(offsetof(IocInfo, subsystemVendor) - sizeof(Header) == 20, "subsystem vendor");
static_assert(offsetof(IocInfo, firmwareVersion) - sizeof(Header) == 28, "firmware version");
static_assert(offsetof(IocInfo, biosVersion) - sizeof(Header) == 32, "BIOS version");
static_assert(offsetof(IocInfo, driverVersion) - sizeof(Header) == 36, "driver version");
static_assert(offsetof(IocInfo, scsiId) - sizeof(Header) == 69, "SCSI id");
static_assert(offsetof(IocInfo, pciInformation) - sizeof(Header) == 72, "PCI address");
static_assert(offsetof(IocInfo, pciSegment) - sizeof(Header) == 76, "PCI segment");

// Read-write ioctls of magic 'L': direction 3, the record size, the number.
constexpr unsigned long ioctlCode(unsigned number, unsigned size)
{
    return (3ul << 30) | (static_cast<unsigned long>(size) << 16) | (0x4Cul << 8) | number;
}
constexpr unsigned kMagic = 0x4C;
constexpr unsigned numberOf(unsigned long code) { return static_cast<unsigned>(code & 0xFF); }
constexpr unsigned sizeOf(unsigned long code) { return static_cast<unsigned>((code >> 16) & 0x3FFF); }
constexpr unsigned magicOf(unsigned long code) { return static_cast<unsigned>((code >> 8) & 0xFF); }
constexpr unsigned directionOf(unsigned long code) { return static_cast<unsigned>((code >> 30) & 3); }

// The control node's ioctls: number and record size.
enum : unsigned {
    kIocInfo = 17,
    kCommand = 20,
    kEventQuery = 21,
    kEventEnable = 22,
    kEventReport = 23,
    kHardReset = 24,
    kDiagRegister = 26,
    kDiagUnregister = 27,
    kDiagRelease = 28,
    kDiagQuery = 29,
    kDiagReadBuffer = 30,
    kAddnlDiagQuery = 32,
};

static_assert(ioctlCode(kIocInfo, 92) == 0xC05C4C11, "MPT3IOCINFO");
static_assert(ioctlCode(kCommand, 72) == 0xC0484C14, "MPT3COMMAND");
static_assert(ioctlCode(kEventQuery, 32) == 0xC0204C15, "MPT3EVENTQUERY");
static_assert(ioctlCode(kEventEnable, 28) == 0xC01C4C16, "MPT3EVENTENABLE");
static_assert(ioctlCode(kEventReport, 212) == 0xC0D44C17, "MPT3EVENTREPORT");
static_assert(ioctlCode(kHardReset, 12) == 0xC00C4C18, "MPT3HARDRESET");
static_assert(ioctlCode(kDiagRegister, 120) == 0xC0784C1A, "MPT3DIAGREGISTER");
static_assert(ioctlCode(kDiagUnregister, 16) == 0xC0104C1B, "MPT3DIAGUNREGISTER");
static_assert(ioctlCode(kDiagRelease, 16) == 0xC0104C1C, "MPT3DIAGRELEASE");
static_assert(ioctlCode(kDiagQuery, 124) == 0xC07C4C1D, "MPT3DIAGQUERY");
static_assert(ioctlCode(kDiagReadBuffer, 32) == 0xC0204C1E, "MPT3DIAGREADBUFFER");
static_assert(ioctlCode(kAddnlDiagQuery, 40) == 0xC0284C20, "MPT3ADDNLDIAGQUERY");

// The control node: a misc character device.
constexpr int kNodeMajor = 10;
constexpr int kNodeMinor = 221;
constexpr const char* kNodePath = "/dev/mpt3ctl";

} // namespace quovarn::sim::mpt

#pragma once
// The Corvane driver's ioctl packet as the kernel driver receives it
// (404 bytes, little-endian), written down on the driver's side.

#include <cstddef>
#include <cstdint>

namespace quovarn::sim {

#pragma pack(push, 1)
struct CorvaneSgEntry {
    uint64_t address;
    uint64_t length;
};

struct CorvanePacket {
    uint16_t hostNo;
    uint16_t reserved;
    uint32_t sgOffset;   // where in the frame the scatter-gather list starts
    uint32_t sgCount;
    uint32_t senseOffset; // where in the frame the sense buffer address lies
    uint32_t senseLength;
    uint8_t frame[128];
    CorvaneSgEntry sg[16];
};
#pragma pack(pop)

static_assert(sizeof(CorvaneSgEntry) == 16, "scatter-gather entry");
static_assert(sizeof(CorvanePacket) == 404, "packet size");
static_assert(offsetof(CorvanePacket, hostNo) == 0, "host");
static_assert(offsetof(CorvanePacket, sgOffset) == 4, "sg offset");
static_assert(offsetof(CorvanePacket, sgCount) == 8, "sg count");
static_assert(offsetof(CorvanePacket, senseOffset) == 12, "sense offset");
static_assert(offsetof(CorvanePacket, senseLength) == 16, "sense length");
static_assert(offsetof(CorvanePacket, frame) == 20, "frame");
static_assert(offsetof(CorvanePacket, sg) == 148, "sg list");

constexpr unsigned long kIocFirmware = 0xC1944D01;    // hardware-RAID node
constexpr unsigned long kSwrIocFirmware = 0xC1945201; // software-RAID node
constexpr size_t kMaxSgEntries = 16;
constexpr uint64_t kMaxSgLength = 16u << 20;     // what the driver will map for one entry
constexpr uint32_t kMaxSenseLength = 96;

// Frame offsets the driver and the firmware read (the frame is the first 64
// bytes of the packet's frame area).
namespace frame {
constexpr size_t kCmd = 0;
constexpr size_t kSenseLength = 1;
constexpr size_t kStatus = 2;
constexpr size_t kScsiStatus = 3;
constexpr size_t kTarget = 4;
constexpr size_t kLun = 5;
constexpr size_t kCdbLength = 6;
constexpr size_t kSgCount = 7;
constexpr size_t kFlags = 16;
constexpr size_t kTimeout = 18;
constexpr size_t kTransferLength = 20;
constexpr size_t kOpcode = 24;  // DCMD and driver command
constexpr size_t kMbox = 28;    // 12 bytes
constexpr size_t kCdb = 32;     // SCSI, 16 bytes
constexpr size_t kSasAddress = 24; // SMP
constexpr size_t kFis = 24;     // STP, 20 bytes
} // namespace frame

} // namespace quovarn::sim

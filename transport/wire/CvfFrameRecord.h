#pragma once
// The 64-byte CVF frame as it travels to the controller firmware, one view
// per frame command. All fields are little-endian; the request classes write
// them through the range-checked setters of CvfFrame using these offsets.

#include <cstddef>
#include <cstdint>

namespace cvfwire {

#pragma pack(push, 1)

// Common header (bytes 0-23) of every frame.
struct CvfFrameHeader {
    uint8_t cmd;              // 0: frame command
    uint8_t senseLength;      // 1
    uint8_t cmdStatus;        // 2: 0xFF on the way out, the firmware's status back
    uint8_t scsiStatus;       // 3
    uint8_t target;           // 4: target id / SMP connection byte / NVMe device id (low)
    uint8_t lun;              // 5
    uint8_t cdbLength;        // 6
    uint8_t sgeCount;         // 7
    uint32_t contextLow;      // 8
    uint32_t contextHigh;     // 12
    uint16_t flags;           // 16
    uint16_t timeout;         // 18
    uint32_t dataXferLength;  // 20
};

// DCMD and driver command (frame command 5).
struct CvfDcmdFrame {
    CvfFrameHeader hdr;
    uint32_t opcode;          // 24
    uint8_t mbox[12];         // 28
    uint64_t sgAddress;       // 40
    uint32_t sgLength;        // 48
    uint8_t reserved[12];     // 52
};

// SCSI pass-through (frame commands 3 and 4).
struct CvfScsiFrame {
    CvfFrameHeader hdr;
    uint64_t senseAddress;    // 24
    uint8_t cdb[16];          // 32
    uint64_t sgAddress;       // 48
    uint32_t sgLength;        // 56
    uint32_t reserved;        // 60
};

// SMP (frame command 7); header dataXferLength is the response length.
struct CvfSmpFrame {
    CvfFrameHeader hdr;
    uint64_t sasAddress;      // 24
    uint64_t responseAddress; // 32
    uint32_t responseLength;  // 40
    uint64_t requestAddress;  // 44
    uint32_t requestLength;   // 52
    uint8_t reserved[8];      // 56
};

// STP (frame command 8). Entry 1 runs past the 64 bytes: only its low
// address word lies inside the frame object.
struct CvfStpFrame {
    CvfFrameHeader hdr;
    uint8_t fis[20];          // 24
    uint32_t stpFlags;        // 44
    uint64_t fisRespAddress;  // 48
    uint32_t fisRespLength;   // 56
    uint32_t dataAddressLow;  // 60
};

// NVMe (frame command 9); bytes 20-23 hold a 16-bit value and zero instead
// of the header's transfer length.
struct CvfNvmeFrame {
    CvfFrameHeader hdr;
    uint32_t dataXferLength;  // 24
    uint64_t cmdAddress;      // 28
    uint32_t cmdLength;       // 36
    uint64_t dataAddress;     // 40
    uint32_t dataLength;      // 48
    uint8_t reserved[12];     // 52
};

#pragma pack(pop)

constexpr std::size_t kFrameSize = 64;

static_assert(sizeof(CvfFrameHeader) == 24, "frame header");
static_assert(offsetof(CvfFrameHeader, senseLength) == 1, "");
static_assert(offsetof(CvfFrameHeader, cmdStatus) == 2, "");
static_assert(offsetof(CvfFrameHeader, scsiStatus) == 3, "");
static_assert(offsetof(CvfFrameHeader, target) == 4, "");
static_assert(offsetof(CvfFrameHeader, lun) == 5, "");
static_assert(offsetof(CvfFrameHeader, cdbLength) == 6, "");
static_assert(offsetof(CvfFrameHeader, sgeCount) == 7, "");
static_assert(offsetof(CvfFrameHeader, contextLow) == 8, "");
static_assert(offsetof(CvfFrameHeader, contextHigh) == 12, "");
static_assert(offsetof(CvfFrameHeader, flags) == 16, "");
static_assert(offsetof(CvfFrameHeader, timeout) == 18, "");
static_assert(offsetof(CvfFrameHeader, dataXferLength) == 20, "");

static_assert(sizeof(CvfDcmdFrame) == kFrameSize, "DCMD frame");
static_assert(offsetof(CvfDcmdFrame, opcode) == 24, "");
static_assert(offsetof(CvfDcmdFrame, mbox) == 28, "");
static_assert(offsetof(CvfDcmdFrame, sgAddress) == 40, "");
static_assert(offsetof(CvfDcmdFrame, sgLength) == 48, "");
static_assert(offsetof(CvfDcmdFrame, reserved) == 52, "");

static_assert(sizeof(CvfScsiFrame) == kFrameSize, "SCSI frame");
static_assert(offsetof(CvfScsiFrame, senseAddress) == 24, "");
static_assert(offsetof(CvfScsiFrame, cdb) == 32, "");
static_assert(offsetof(CvfScsiFrame, sgAddress) == 48, "");
static_assert(offsetof(CvfScsiFrame, sgLength) == 56, "");

static_assert(sizeof(CvfSmpFrame) == kFrameSize, "SMP frame");
static_assert(offsetof(CvfSmpFrame, sasAddress) == 24, "");
static_assert(offsetof(CvfSmpFrame, responseAddress) == 32, "");
static_assert(offsetof(CvfSmpFrame, responseLength) == 40, "");
static_assert(offsetof(CvfSmpFrame, requestAddress) == 44, "");
static_assert(offsetof(CvfSmpFrame, requestLength) == 52, "");

static_assert(sizeof(CvfStpFrame) == kFrameSize, "STP frame");
static_assert(offsetof(CvfStpFrame, fis) == 24, "");
static_assert(offsetof(CvfStpFrame, stpFlags) == 44, "");
static_assert(offsetof(CvfStpFrame, fisRespAddress) == 48, "");
static_assert(offsetof(CvfStpFrame, fisRespLength) == 56, "");
static_assert(offsetof(CvfStpFrame, dataAddressLow) == 60, "");

static_assert(sizeof(CvfNvmeFrame) == kFrameSize, "NVMe frame");
static_assert(offsetof(CvfNvmeFrame, dataXferLength) == 24, "");
static_assert(offsetof(CvfNvmeFrame, cmdAddress) == 28, "");
static_assert(offsetof(CvfNvmeFrame, cmdLength) == 36, "");
static_assert(offsetof(CvfNvmeFrame, dataAddress) == 40, "");
static_assert(offsetof(CvfNvmeFrame, dataLength) == 48, "");

// Frame commands.
enum CvfFrameCmd : uint8_t {
    CVF_CMD_LD_SCSI_IO = 3,
    CVF_CMD_PD_SCSI_IO = 4,
    CVF_CMD_DCMD = 5,
    CVF_CMD_SMP = 7,
    CVF_CMD_STP = 8,
    CVF_CMD_NVME = 9,
};

// Frame flags.
constexpr uint16_t kFlagBit0 = 0x01;
constexpr uint16_t kFlagSgl64 = 0x02;
constexpr uint16_t kFlagBit2 = 0x04;
constexpr uint16_t kFlagWrite = 0x08;
constexpr uint16_t kFlagRead = 0x10;

} // namespace cvfwire

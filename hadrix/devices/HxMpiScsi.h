/*
 * Fixes the byte layout of one SCSI command to a controller and of the answer to it. A sender
 * fills the request with the device handle, LUN, CDB, data length and direction, and reads the
 * outcome from the reply's status, state and transfer count. Both structures are packed and their
 * offsets are checked at compile time, because the other side reads them by position and not by
 * name.
 */
#pragma once
// The MPI 2 SCSI IO request and reply frames as the library sends and
// reads them (the RAID SCSI IO pass-through uses the same frame).

#include <cstddef>
#include <cstdint>

namespace quovarn::hadrix {

constexpr std::uint8_t MPI2_FUNCTION_SCSI_IO_REQUEST = 0x00;
constexpr std::uint8_t MPI2_FUNCTION_RAID_SCSI_IO_PASSTHROUGH = 0x16;
// These are the data direction bits of Control. With neither set, the command moves no data.
constexpr std::uint32_t MPI2_SCSIIO_CONTROL_WRITE = 0x01000000;
constexpr std::uint32_t MPI2_SCSIIO_CONTROL_READ = 0x02000000;

#pragma pack(push, 1)
// The 96-byte frame without its SGL; the driver adds the data SGE at 96.
struct MPI2_SCSI_IO_REQUEST {
    std::uint16_t DevHandle;         // 0
    std::uint8_t ChainOffset;        // 2
    std::uint8_t Function;           // 3
    std::uint16_t Reserved1;         // 4
    std::uint8_t Reserved2;          // 6
    std::uint8_t MsgFlags;           // 7
    std::uint8_t VP_ID;              // 8
    std::uint8_t VF_ID;              // 9
    std::uint16_t Reserved3;         // 10
    std::uint32_t SenseBufferLowAddress; // 12
    std::uint16_t SGLFlags;          // 16
    std::uint8_t SenseBufferLength;  // 18
    std::uint8_t Reserved4;          // 19
    // Counted in words from the start of the frame, so a data SGE at byte 96 is offset 24.
    std::uint8_t SGLOffset0;         // 20: in 4-byte words
    std::uint8_t SGLOffset1;         // 21
    std::uint8_t SGLOffset2;         // 22
    std::uint8_t SGLOffset3;         // 23
    std::uint32_t SkipCount;         // 24
    std::uint32_t DataLength;        // 28
    std::uint32_t BidirectionalDataLength; // 32
    std::uint16_t IoFlags;           // 36: the CDB length
    std::uint16_t EEDPFlags;         // 38
    std::uint32_t EEDPBlockSize;     // 40
    std::uint32_t SecondaryReferenceTag; // 44
    std::uint16_t SecondaryApplicationTag; // 48
    std::uint16_t ApplicationTagTranslationMask; // 50
    std::uint8_t LUN[8];             // 52
    std::uint32_t Control;           // 60
    // Fills the frame from 64 to its end at 96. A shorter CDB, such as a 6-byte INQUIRY, starts at
    // byte 0 of this field, and IoFlags tells its length.
    std::uint8_t CDB[32];            // 64
};

struct MPI2_SCSI_IO_REPLY {
    std::uint16_t DevHandle;         // 0
    std::uint8_t MsgLength;          // 2
    std::uint8_t Function;           // 3
    std::uint16_t Reserved1;         // 4
    std::uint8_t Reserved2;          // 6
    std::uint8_t MsgFlags;           // 7
    std::uint8_t VP_ID;              // 8
    std::uint8_t VF_ID;              // 9
    std::uint16_t Reserved3;         // 10
    std::uint8_t SCSIStatus;         // 12
    // Sense data is meaningful only when bit 0 is set, so test it before using SenseCount.
    std::uint8_t SCSIState;          // 13: bit 0 autosense valid
    std::uint16_t IOCStatus;         // 14
    std::uint32_t IOCLogInfo;        // 16
    // May be smaller than the request's DataLength when the device returns less than was asked
    // for.
    std::uint32_t TransferCount;     // 20
    std::uint32_t SenseCount;        // 24
    std::uint32_t ResponseInfo;      // 28
};
#pragma pack(pop)
// A member added, widened or reordered above breaks the build here instead of sending a shifted
// frame.
static_assert(sizeof(MPI2_SCSI_IO_REQUEST) == 96, "SCSI IO request frame");
static_assert(offsetof(MPI2_SCSI_IO_REQUEST, Function) == 3, "Function");
static_assert(offsetof(MPI2_SCSI_IO_REQUEST, SGLOffset0) == 20, "SGLOffset0");
static_assert(offsetof(MPI2_SCSI_IO_REQUEST, DataLength) == 28, "DataLength");
static_assert(offsetof(MPI2_SCSI_IO_REQUEST, IoFlags) == 36, "IoFlags");
static_assert(offsetof(MPI2_SCSI_IO_REQUEST, LUN) == 52, "LUN");
static_assert(offsetof(MPI2_SCSI_IO_REQUEST, Control) == 60, "Control");
static_assert(offsetof(MPI2_SCSI_IO_REQUEST, CDB) == 64, "CDB");
static_assert(sizeof(MPI2_SCSI_IO_REPLY) == 32, "SCSI IO reply");
static_assert(offsetof(MPI2_SCSI_IO_REPLY, SCSIStatus) == 12, "SCSIStatus");
static_assert(offsetof(MPI2_SCSI_IO_REPLY, SCSIState) == 13, "SCSIState");
static_assert(offsetof(MPI2_SCSI_IO_REPLY, IOCStatus) == 14, "IOCStatus");
static_assert(offsetof(MPI2_SCSI_IO_REPLY, TransferCount) == 20, "TransferCount");

} // namespace quovarn::hadrix

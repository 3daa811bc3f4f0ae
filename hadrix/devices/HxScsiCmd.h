#pragma once
// SCSI commands to the targets behind an HBA: the command record
// (HX_SCSI_CMD, also filled by the tool for the SCSI pass-through request),
// the one routine that sends it as an MPI SCSI IO request (FireScsiCmd) and
// the builders of the commands the library itself needs.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxDevicePages.h"

namespace quovarn::hadrix {

// The command record: a 64-byte head followed by dataSize bytes of data.
#pragma pack(push, 1)
struct HX_SCSI_CMD {
    std::uint16_t devHandle;     // 0: device handle of the target
    std::uint8_t readFlag;       // 2: 1 from every caller; a read sets READ only for 0 or 1
    std::uint8_t lun;            // 3: byte 1 of the request's LUN field
    std::uint8_t direction;      // 4: HX_SCSI_DIR_*
    std::uint8_t reserved5[3];   // 5
    std::uint16_t timeout;       // 8: seconds
    std::uint8_t scsiStatus;     // 10: out, SCSI status of the last reply
    std::uint8_t cdbLength;      // 11: valid CDB bytes, at most 16
    std::uint8_t cdb[16];        // 12
    std::uint8_t senseData[32];  // 28: out, autosense of the last CHECK CONDITION
    std::uint32_t dataSize;      // 60: in transfer length; out lowered after a short read

    // The data area right after the head (the record is allocated as
    // 64 + dataSize bytes).
    std::uint8_t* data() { return reinterpret_cast<std::uint8_t*>(this) + sizeof(HX_SCSI_CMD); }
    const std::uint8_t* data() const { return reinterpret_cast<const std::uint8_t*>(this) + sizeof(HX_SCSI_CMD); }
};
#pragma pack(pop)
static_assert(sizeof(HX_SCSI_CMD) == 64, "SCSI command head size");
static_assert(offsetof(HX_SCSI_CMD, devHandle) == 0, "devHandle");
static_assert(offsetof(HX_SCSI_CMD, readFlag) == 2, "readFlag");
static_assert(offsetof(HX_SCSI_CMD, lun) == 3, "lun");
static_assert(offsetof(HX_SCSI_CMD, direction) == 4, "direction");
static_assert(offsetof(HX_SCSI_CMD, timeout) == 8, "timeout");
static_assert(offsetof(HX_SCSI_CMD, scsiStatus) == 10, "scsiStatus");
static_assert(offsetof(HX_SCSI_CMD, cdbLength) == 11, "cdbLength");
static_assert(offsetof(HX_SCSI_CMD, cdb) == 12, "cdb");
static_assert(offsetof(HX_SCSI_CMD, senseData) == 28, "senseData");
static_assert(offsetof(HX_SCSI_CMD, dataSize) == 60, "dataSize");

constexpr std::uint8_t HX_SCSI_DIR_NONE = 0;
constexpr std::uint8_t HX_SCSI_DIR_WRITE = 1;
constexpr std::uint8_t HX_SCSI_DIR_READ = 2;
constexpr std::uint8_t HX_SCSI_DIR_INVALID = 3;
constexpr std::size_t HX_SCSI_MAX_CDB = 16;

// The kinds FireSCSIModesense tells apart (anything but SAS is SATA).
constexpr std::uint8_t HX_DRIVE_KIND_SAS = 2;
// FireSCSIInquiry's page code for the supported-VPD-pages list (EVPD, page 0).
constexpr std::uint8_t HX_INQ_SUPPORTED_VPD_PAGES = 0x84;
// The LUN numbers GetLunInfo hands out at most.
constexpr std::size_t HX_MAX_LUN_LIST = 32;

// A zero-filled record with room for dataSize bytes of data, freed by the
// unique pointer; null when it cannot be allocated.
struct HxScsiCmdDeleter {
    void operator()(HX_SCSI_CMD* cmd) const { std::free(cmd); }
};
using HxScsiCmdPtr = std::unique_ptr<HX_SCSI_CMD, HxScsiCmdDeleter>;
inline HxScsiCmdPtr AllocScsiCmd(std::uint32_t dataSize)
{
    void* p = std::calloc(1, sizeof(HX_SCSI_CMD) + static_cast<std::size_t>(dataSize));
    if (p == nullptr)
        return HxScsiCmdPtr();
    HX_SCSI_CMD* cmd = new (p) HX_SCSI_CMD{};
    cmd->dataSize = dataSize;
    return HxScsiCmdPtr(cmd);
}

} // namespace quovarn::hadrix

namespace quovarn::hadrix::HX_FLAVOUR {

#if defined(QUOVARN_HX_IT)
// Runs the command on the controller; 0 or a result code. Fills scsiStatus,
// senseData, the data of a read, and may lower dataSize.
std::uint32_t FireScsiCmd(std::uint32_t ctrlId, HX_SCSI_CMD* cmd);
#else
// As above on the address's controller; with raidPassthrough the request
// is a RAID SCSI IO pass-through to the address's devHandle (a drive hidden
// inside a volume), else a SCSI IO to the handle of the target id in the
// record's devHandle (0x800A for an unknown controller).
std::uint32_t FireScsiCmd(const HX_DEVICE_ADDRESS* address, HX_SCSI_CMD* cmd, bool raidPassthrough);
#endif

// length bytes of INQUIRY data (page 0: standard data; 0x84: the list of
// supported VPD pages; else that VPD page) into buffer, zero-filled first.
// raidPassthrough is used by flavour IR3 only.
std::uint32_t FireSCSIInquiry(const HX_DEVICE_ADDRESS* address, std::uint8_t length, std::uint8_t* buffer,
                              std::uint8_t pageCode, bool raidPassthrough = false);

#if defined(QUOVARN_HX_IT)
// READ CAPACITY (16), then (10): the last LBA, the block length and the
// logical blocks per physical block exponent; outputs zeroed on entry.
std::uint32_t FireReadCapacity(std::uint32_t ctrlId, std::uint16_t targetId, std::uint64_t* size,
                               std::uint16_t* blockLength, std::uint8_t* lbpbe, std::uint8_t lun);
// The SAS drive's phy control and discover mode page, or a SATA drive's ATA
// information VPD page (kind other than HX_DRIVE_KIND_SAS); buffer zeroed
// first, up to length (512) bytes copied; their number in *copied when
// it is given (0 on failure).
std::uint32_t FireSCSIModesense(const HX_DEVICE_ADDRESS* address, std::uint32_t length, std::uint8_t* buffer,
                                std::uint8_t kind, std::uint32_t* copied = nullptr);
// REPORT LUNS: the LUN count and the first 32 single-level LUN numbers.
std::uint32_t GetLunInfo(std::uint32_t ctrlId, std::uint16_t targetId, std::uint8_t* lunCount,
                         std::uint8_t lunList[HX_MAX_LUN_LIST]);
#else
// READ CAPACITY (10), then (16) when (10) answers 0xFFFFFFFF: the last LBA.
std::uint32_t FireReadCapacity(const HX_DEVICE_ADDRESS* address, std::uint16_t targetId, std::uint64_t* size,
                               bool raidPassthrough);
// The block length of a cached drive from READ CAPACITY (10).
std::uint32_t GetBlockSizeUsingReadCapacity(std::uint32_t ctrlId, std::uint16_t targetId,
                                            std::uint16_t* blockLength, bool raidPassthrough);
#endif

} // namespace quovarn::hadrix::HX_FLAVOUR

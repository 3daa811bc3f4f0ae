#pragma once
// The SCSI command record (HX_SCSI_CMD) of the library's SCSI commands and
// of the SCSI pass-through request 6/0; flavour-neutral, so the tool fills
// the same record.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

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

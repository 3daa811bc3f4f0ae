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
#include "hadrix/devices/HxScsiCmdRecord.h"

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

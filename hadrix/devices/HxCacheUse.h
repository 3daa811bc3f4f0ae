#pragma once
// What the SCSI command builders, the OS disks and the drive map read of a
// controller's device cache: copies of entries, taken with read access and
// released before they are used.

#include <cstdint>
#include <vector>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxSystem.h"

namespace quovarn::hadrix::HX_FLAVOUR {

struct HxPdCopy {
    std::uint16_t deviceId = 0xFFFF;
    std::uint16_t devHandle = 0xFFFF;
    std::uint16_t targetId = 0xFFFF;
    std::uint16_t volumeTargetId = 0xFFFF;
    std::uint8_t physDiskNum = 0xFF;
};

// The valid entry of the target id on the controller; false when the
// controller or the entry is not there.
bool HxFindPdByTargetId(std::uint32_t ctrlId, std::uint16_t targetId, HxPdCopy* out);
// The valid entries in slot order (GetFirstPd, GetNextPd) and their number
// as GetValidPdCount counts it.
std::vector<HxPdCopy> HxValidPds(CHXCtrl* ctrl);
std::uint32_t HxValidPdCount(CHXCtrl* ctrl);

} // namespace quovarn::hadrix::HX_FLAVOUR

#pragma once
// A drive's place in the controller's RAID configuration: the volume that
// holds it (with the drive's RAID physical disk page 0 as read) and whether
// it is a hot spare. Used by the device cache, the drive information, the
// drive firmware-revision monitor and the enclosure lists of flavour IR3.

#include <cstddef>
#include <cstdint>

#include "hadrix/core/Flavour.h"

namespace quovarn::hadrix::HX_FLAVOUR {

constexpr std::size_t HX_RAID_PHYS_DISK_PAGE0_BYTES = 120;

// Volume activity of HX_PD_VOL_INFO.
constexpr std::uint32_t HX_PD_VOL_NONE = 0;
constexpr std::uint32_t HX_PD_VOL_ACTIVE = 1;
constexpr std::uint32_t HX_PD_VOL_INACTIVE = 2;
constexpr std::uint16_t HX_PD_VOL_NO_TARGET = 0xFFFF;
constexpr std::uint8_t HX_PD_VOL_NO_TYPE = 0xFF;

// The volume that holds a drive (152 bytes, in memory).
struct HX_PD_VOL_INFO {
    std::uint8_t physDiskPage0[HX_RAID_PHYS_DISK_PAGE0_BYTES]; // 0: the drive's RAID phys disk page 0
    std::uint64_t metadataMiB;                                 // 120: (DeviceMaxLBA - HostMaxLBA) x BlockSize >> 20
    std::uint32_t badBlock;                                    // 128: 1 when VolumeStatusFlags has 0x8
    std::uint32_t volumeActivity;                              // 132: HX_PD_VOL_*
    std::uint64_t volumeMaxLba;                                // 136
    std::uint16_t volumeTargetId;                              // 144: 0xFFFF none
    std::uint8_t volumeState;                                  // 146: VolumeState
    std::uint8_t volumeType;                                   // 147: VolumeType, 0xFF none
    std::uint8_t reserved[4];                                  // 148
};
static_assert(sizeof(HX_PD_VOL_INFO) == 152, "drive volume record");
static_assert(offsetof(HX_PD_VOL_INFO, metadataMiB) == 120, "metadataMiB");
static_assert(offsetof(HX_PD_VOL_INFO, badBlock) == 128, "badBlock");
static_assert(offsetof(HX_PD_VOL_INFO, volumeActivity) == 132, "volumeActivity");
static_assert(offsetof(HX_PD_VOL_INFO, volumeMaxLba) == 136, "volumeMaxLba");
static_assert(offsetof(HX_PD_VOL_INFO, volumeTargetId) == 144, "volumeTargetId");
static_assert(offsetof(HX_PD_VOL_INFO, volumeState) == 146, "volumeState");
static_assert(offsetof(HX_PD_VOL_INFO, volumeType) == 147, "volumeType");

// The volume holding the drive whose target id is given. The record is
// cleared first (volume target id 0xFFFF, type 0xFF, activity 0); a drive
// in no volume answers the status of the page read that ended the walk
// (not 0), IOC page 6's failure when volumes cannot exist.
std::uint32_t GetPDVolumeInfo(std::uint32_t ctrlId, std::uint16_t targetId, HX_PD_VOL_INFO* info);

// 1 when the drive is a hot spare of any RAID configuration (native or
// foreign), *physDiskNum then its phys disk number; 0 when not, the
// out-value then the drive's device handle (0xFF when it is not cached).
// 0x8019 for an unknown device id or target id 0xFFFF, 0x8015 when no
// buffer can be had.
std::uint32_t IsPdHSP(std::uint32_t ctrlId, std::uint16_t deviceId, std::uint16_t* physDiskNum);
std::uint32_t IsPdHSPByTargetId(std::uint32_t ctrlId, std::uint16_t targetId, std::uint16_t* physDiskNum);

} // namespace quovarn::hadrix::HX_FLAVOUR

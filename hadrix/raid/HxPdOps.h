#pragma once
// Flavour IR3's drive requests that concern RAID membership: offline,
// online and rebuild of a member (2/1, 2/2, 2/5), the drive's rebuild
// progress (2/7), the LDs that use a drive (2/16) and its allowed
// operations (2/20); with the helpers the drive information and the
// device cache share: the out-of-sync test, the slot status from RAID
// data, the unconfigured drives, the coerced size, the emulated block
// size, the media type, the hot-spare eligibility and the bootable test.

#include <cstddef>
#include <cstdint>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxLibRequest.h"

namespace quovarn::hadrix {
struct KR_PD_INFO;
}

namespace quovarn::hadrix::HX_FLAVOUR {

class HXDispatchTable;

// The LDs of a drive (request 2/16, 260 bytes).
struct HX_PD_LD_LIST {
    std::uint32_t count;
    std::uint8_t targetId[256];
};
static_assert(sizeof(HX_PD_LD_LIST) == 260, "drive's LD list");

// The progress area of a drive (request 2/7, 32 bytes; at 260 of the
// drive information record).
struct HX_PD_PROGRESS {
    std::uint32_t activeOperations; // 0: bit 0 rebuild
    std::uint16_t rebuildProgress;  // 4: units of 1/65535
    std::uint16_t rebuildElapsed;   // 6: seconds
    std::uint8_t reserved[24];      // 8
};
static_assert(sizeof(HX_PD_PROGRESS) == 32, "drive progress");
static_assert(offsetof(HX_PD_PROGRESS, rebuildProgress) == 4, "rebuildProgress");
static_assert(offsetof(HX_PD_PROGRESS, rebuildElapsed) == 6, "rebuildElapsed");
constexpr std::uint32_t HX_PD_PROGRESS_REBUILD = 0x1;

// Slot status bits GetSlotStatus builds.
constexpr std::uint32_t HX_SLOT_STATUS_NO_ERROR = 0x00000001;
constexpr std::uint32_t HX_SLOT_STATUS_FAULTY = 0x00000002;
constexpr std::uint32_t HX_SLOT_STATUS_REBUILDING = 0x00000004;
constexpr std::uint32_t HX_SLOT_STATUS_UNCONFIGURED = 0x00000080;
constexpr std::uint32_t HX_SLOT_STATUS_HOT_SPARE = 0x00000100;

#if !defined(QUOVARN_HX_IT)
// The LD target ids of the drive, once per span that uses its array.
std::uint32_t GetLDofPD(std::uint32_t ctrlId, std::uint16_t deviceId, HX_PD_LD_LIST* list);
// RAID ACTION 0x0A (offline) or 0x0B (online) for each LD of the drive;
// 0x8108 for a drive in no LD; the last action's result.
std::uint32_t MakePDOffline(std::uint32_t ctrlId, std::uint16_t deviceId);
std::uint32_t MakePDOnline(std::uint32_t ctrlId, std::uint16_t deviceId);
// Requests 2/1 and 2/5: offline, then online whatever the offline
// answered; the online step's answer. A healthy member that is the only
// good copy of its volume's data (RAID 0, or the last healthy member of a
// mirror) is refused with HX_ERR_INVALID_VOLUME_STATE before anything is
// sent.
std::uint32_t StartRebuild(HX_LIB_REQUEST* lplcp);

// The drive's rebuild progress into the area (left as it is when the
// drive is in sync); *pending 1 when it is out of sync but its volume
// runs no rebuild.
std::uint32_t GetPdRebuildProgress(std::uint32_t ctrlId, std::uint16_t deviceId, HX_PD_PROGRESS* progress,
                                   std::uint8_t* pending);
// Whether the member with the drive target id of the volume rebuilds;
// corrects the cached phys disk numbers of the volume's members.
std::uint32_t IsPdOutOfSync(std::uint32_t ctrlId, std::uint8_t volumeTargetId, std::uint8_t pdTargetId,
                            std::uint8_t* outOfSync);
// A slot status made from the drive's RAID physical disk page 0; the
// page read's failure is answered (status 0).
std::uint32_t GetSlotStatus(std::uint32_t ctrlId, std::uint8_t physDiskNum, std::uint32_t* slotStatus);

// The unconfigured disks (state 0) of the drive list: a 32-bit count, then
// 16-bit device ids (512 bytes).
struct HX_UNCONFIG_PDS {
    std::uint32_t count;
    std::uint16_t deviceId[254];
};
static_assert(sizeof(HX_UNCONFIG_PDS) == 512, "unconfigured drives");
std::uint32_t GetUnconfigPds(std::uint32_t ctrlId, HX_UNCONFIG_PDS* record);

// CoercedMaxLBA, HostMaxLBA and DeviceMaxLBA of RAID physical disk page 0,
// by phys disk number (byPhysDisk) or by device handle.
std::uint32_t GetCoercedSize(std::uint32_t ctrlId, std::uint16_t number, bool byPhysDisk, std::uint64_t* coerced,
                             std::uint64_t* nonCoerced, std::uint64_t* raw);
// The logical blocks per physical block exponent of READ CAPACITY (16).
std::uint32_t GetEmulatedBlockSizeUsingReadCap16(std::uint32_t ctrlId, std::uint16_t targetId, std::uint8_t* out,
                                                 bool raidPassthrough);
// 1 solid state, 0 rotating or unknown; always 0 as result.
std::uint32_t GetPdMediaTypeIR(std::uint32_t ctrlId, std::uint16_t targetId, std::uint8_t physDiskNum,
                               std::uint16_t devHandle, std::uint8_t* mediaType, bool raidPassthrough);
// 1 when the drive may become a hot spare of some volume.
std::uint8_t IsSpareAllowed(std::uint32_t ctrlId, const KR_PD_INFO* record, std::uint32_t deviceInfo);
// 1 when the drive's OS disk has a bootable partition (or the drive map
// cannot be had).
std::uint8_t IsDiskBootable(std::uint32_t ctrlId, std::uint16_t deviceId);

#endif

// Requests 2/1, 2/2, 2/5, 2/7, 2/16 and 2/20 (IR3; nothing in IT).
void RegisterPdOpsHandlers(HXDispatchTable& table);

} // namespace quovarn::hadrix::HX_FLAVOUR

#pragma once
// What the logical-drive, configuration and foreign-configuration code uses
// of the RAID pages and actions, in the few shapes it needs: pages by
// handle, target id or phys disk number, one call per RAID ACTION, and
// field reads that never look past the bytes a page read returned.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxPageReaders.h"
#include "hadrix/raid/HxRaid.h"

namespace quovarn::hadrix::HX_FLAVOUR {

// Page fields; bytes beyond the page read as 0.
inline std::uint8_t Pg8(const HXPage& p, std::size_t at) { return at < p.size() ? p[at] : 0; }
inline std::uint16_t Pg16(const HXPage& p, std::size_t at)
{
    return static_cast<std::uint16_t>(Pg8(p, at) | (Pg8(p, at + 1) << 8));
}
inline std::uint32_t Pg32(const HXPage& p, std::size_t at)
{
    return static_cast<std::uint32_t>(Pg16(p, at)) | (static_cast<std::uint32_t>(Pg16(p, at + 2)) << 16);
}
inline std::uint64_t Pg64(const HXPage& p, std::size_t at)
{
    return static_cast<std::uint64_t>(Pg32(p, at)) | (static_cast<std::uint64_t>(Pg32(p, at + 4)) << 32);
}

// RAID configuration page 0.
// A configuration walk gives up after this many pages even if ConfigNum
// keeps moving.
constexpr unsigned HX_RAID_CONFIG_WALK_LIMIT = 256;

inline std::uint8_t ConfigNumHotSpares(const HXPage& p) { return Pg8(p, 8); }
inline std::uint8_t ConfigNumPhysDisks(const HXPage& p) { return Pg8(p, 9); }
inline std::uint8_t ConfigNumVolumes(const HXPage& p) { return Pg8(p, 10); }
inline std::uint8_t ConfigNum(const HXPage& p) { return Pg8(p, 11); }
inline bool ConfigIsForeign(const HXPage& p) { return (Pg32(p, 12) & HX_RAID_CONFIG_FLAG_FOREIGN) != 0; }
// NumElements, cut to the elements wholly inside the page read.
inline std::size_t ConfigElementCount(const HXPage& p)
{
    const std::size_t room = p.size() > HX_RAID_CONFIG_ELEMENTS_AT ? (p.size() - HX_RAID_CONFIG_ELEMENTS_AT) / 8 : 0;
    const std::size_t n = Pg8(p, 44);
    return n < room ? n : room;
}
inline std::uint16_t ElementType(const HXPage& p, std::size_t i)
{
    return Pg16(p, HX_RAID_CONFIG_ELEMENTS_AT + 8 * i) & HX_RAID_ELEMENT_TYPE_MASK;
}
inline std::uint16_t ElementVolDevHandle(const HXPage& p, std::size_t i)
{
    return Pg16(p, HX_RAID_CONFIG_ELEMENTS_AT + 8 * i + 2);
}
inline std::uint8_t ElementPhysDiskNum(const HXPage& p, std::size_t i)
{
    return Pg8(p, HX_RAID_CONFIG_ELEMENTS_AT + 8 * i + 5);
}

// RAID volume page 0.
constexpr std::uint8_t HX_VOL_TYPE_RAID0 = 0;
constexpr std::uint8_t HX_VOL_TYPE_RAID1E = 1;
constexpr std::uint8_t HX_VOL_TYPE_RAID1 = 2;
constexpr std::uint8_t HX_VOL_STATE_FAILED = 1;
constexpr std::uint8_t HX_VOL_STATE_OPTIMAL = 5;

inline std::uint16_t VolDevHandle(const HXPage& p) { return Pg16(p, 4); }
inline std::uint8_t VolState(const HXPage& p) { return Pg8(p, 6); }
inline std::uint8_t VolType(const HXPage& p) { return Pg8(p, 7); }
inline std::uint32_t VolStatusFlags(const HXPage& p) { return Pg32(p, 8); }
inline std::uint16_t VolSettings(const HXPage& p) { return Pg16(p, 12); }
inline std::uint64_t VolMaxLBA(const HXPage& p) { return Pg64(p, 16); }
inline std::uint16_t VolBlockSize(const HXPage& p) { return Pg16(p, 28); }
inline std::uint8_t VolInactiveStatus(const HXPage& p) { return Pg8(p, 39); }
// NumPhysDisks, cut to the members wholly inside the page read.
inline std::size_t VolMemberCount(const HXPage& p)
{
    const std::size_t room = p.size() > HX_RAID_VOL_MEMBERS_AT ? (p.size() - HX_RAID_VOL_MEMBERS_AT) / 4 : 0;
    const std::size_t n = Pg8(p, 36);
    return n < room ? n : room;
}
inline std::uint8_t VolMemberPhysDiskNum(const HXPage& p, std::size_t i)
{
    return Pg8(p, HX_RAID_VOL_MEMBERS_AT + 4 * i + 2);
}

// RAID physical disk pages 0 and 1.
inline std::uint16_t PhysDevHandle(const HXPage& p) { return Pg16(p, 4); }
inline std::uint8_t PhysDiskNumOf(const HXPage& p) { return Pg8(p, 7); }
inline std::uint8_t PhysDiskState(const HXPage& p) { return Pg8(p, 80); }
inline std::uint8_t PhysOfflineReason(const HXPage& p) { return Pg8(p, 81); }
inline std::uint32_t PhysStatusFlags(const HXPage& p) { return Pg32(p, 84); }

// ---- reads and actions ------------------------------------------------------

// RAID configuration page 0 at a page address (an invalid page reads as an
// empty one with result 0).
std::uint32_t RdConfigPage(std::uint32_t ctrlId, std::uint32_t address, HXPage& page);
// Volume page 0 by device handle: any volume, an active one (0x8232 for an
// inactive one) or a foreign one (0x8232 for an active one).
std::uint32_t RdVolume0(std::uint32_t ctrlId, std::uint16_t handle, HXPage& page);
std::uint32_t RdActiveVolume0(std::uint32_t ctrlId, std::uint16_t handle, HXPage& page);
std::uint32_t RdForeignVolume0(std::uint32_t ctrlId, std::uint16_t handle, HXPage& page);
// Volume page 0 of the volume after handle `after` (a walk from 0xFFFF).
std::uint32_t RdNextVolume0(std::uint32_t ctrlId, std::uint16_t after, HXPage& page);
// Volume page 1 by target id.
std::uint32_t RdVolume1(std::uint32_t ctrlId, std::uint16_t targetId, HXPage& page);
// Phys disk pages by phys disk number.
std::uint32_t RdPhysDisk0(std::uint32_t ctrlId, std::uint8_t physDiskNum, HXPage& page);
std::uint32_t RdPhysDisk1(std::uint32_t ctrlId, std::uint8_t physDiskNum, HXPage& page);

// A volume's handle from its target id and back.
std::uint32_t HandleOfTarget(std::uint32_t ctrlId, std::uint16_t targetId, std::uint16_t* handle);
std::uint32_t TargetOfHandle(std::uint32_t ctrlId, std::uint16_t handle, std::uint16_t* targetId);

// One RAID ACTION; reply (when given) gets the reply's first 44 bytes.
std::uint32_t SendRaidAction(std::uint32_t ctrlId, std::uint8_t action, std::uint16_t volDevHandle,
                             std::uint8_t physDiskNum, std::uint32_t actionDataWord, const std::uint8_t* data,
                             std::uint32_t dataSize, std::uint8_t* reply = nullptr);

// Volumes of the active configuration, and of every foreign one.
std::uint32_t NativeVolumeCount(std::uint32_t ctrlId, std::uint32_t* count);
std::uint32_t ForeignVolumeCount(std::uint32_t ctrlId, std::uint32_t* count);
// Disks in the unconfigured-good state (the configuration's candidates).
std::uint32_t UnconfiguredDriveCount(std::uint32_t ctrlId);

// The device-cache rebuild after a configuration change, waited for; the
// rebuild's result.
std::uint32_t RebuildCacheAndWait(std::uint32_t ctrlId);

} // namespace quovarn::hadrix::HX_FLAVOUR

#pragma once
// Integrated RAID of an HBA: the MPI RAID ACTION request (function 0x15)
// and its reply, RAID configuration page 0, RAID volume pages 0 and 1 and
// RAID physical disk pages 0 and 1 with the fields the library reads; the
// sender of RAID actions, the page readers, the translation between a
// volume's device handle and its target id (target id = MaxDevHandle -
// handle) and the one-action senders.
//
// Every page reader answers HX_ERR_INVALID_CONFIG_PAGE without sending
// anything for a controller running IT firmware. A reader may replace the
// page buffer by a longer one holding the whole page; the caller's vector
// is that buffer.

#include <cstddef>
#include <cstdint>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxDevicePages.h"
#include "hadrix/core/HxPageReaders.h"

namespace quovarn::hadrix {

// The RAID ACTION request frame as the library sends it (20 bytes: the
// data SGE follows it in the driver's block).
struct MPI2_RAID_ACTION_REQUEST {
    std::uint8_t Action;          // 0
    std::uint8_t Reserved1;       // 1
    std::uint8_t ChainOffset;     // 2
    std::uint8_t Function;        // 3: 0x15
    std::uint16_t VolDevHandle;   // 4
    std::uint8_t PhysDiskNum;     // 6
    std::uint8_t MsgFlags;        // 7
    std::uint8_t VP_ID;           // 8
    std::uint8_t VF_ID;           // 9
    std::uint16_t Reserved2;      // 10
    std::uint32_t Reserved3;      // 12
    std::uint32_t ActionDataWord; // 16
};
static_assert(sizeof(MPI2_RAID_ACTION_REQUEST) == 20, "RAID ACTION request frame");
static_assert(offsetof(MPI2_RAID_ACTION_REQUEST, Function) == 3, "function");
static_assert(offsetof(MPI2_RAID_ACTION_REQUEST, VolDevHandle) == 4, "volume handle");
static_assert(offsetof(MPI2_RAID_ACTION_REQUEST, PhysDiskNum) == 6, "phys disk number");
static_assert(offsetof(MPI2_RAID_ACTION_REQUEST, VP_ID) == 8, "VP_ID");
static_assert(offsetof(MPI2_RAID_ACTION_REQUEST, VF_ID) == 9, "VF_ID");
static_assert(offsetof(MPI2_RAID_ACTION_REQUEST, ActionDataWord) == 16, "action data word");

// The first 44 bytes of the RAID ACTION reply.
struct MPI2_RAID_ACTION_REPLY {
    std::uint8_t Action;             // 0
    std::uint8_t Reserved1;          // 1
    std::uint8_t MsgLength;          // 2
    std::uint8_t Function;           // 3
    std::uint16_t VolDevHandle;      // 4
    std::uint8_t PhysDiskNum;        // 6
    std::uint8_t MsgFlags;           // 7
    std::uint8_t VP_ID;              // 8
    std::uint8_t VF_ID;              // 9
    std::uint16_t Reserved2;         // 10
    std::uint16_t Reserved3;         // 12
    std::uint16_t IOCStatus;         // 14
    std::uint32_t IOCLogInfo;        // 16
    std::uint8_t ActionData[24];     // 20: see the views below
};
static_assert(sizeof(MPI2_RAID_ACTION_REPLY) == 44, "RAID ACTION reply");
static_assert(offsetof(MPI2_RAID_ACTION_REPLY, IOCStatus) == 14, "IOC status");
static_assert(offsetof(MPI2_RAID_ACTION_REPLY, IOCLogInfo) == 16, "log info");
static_assert(offsetof(MPI2_RAID_ACTION_REPLY, ActionData) == 20, "action data");

// Offsets of the action data in the reply.
constexpr std::size_t HX_RAID_REPLY_TOTAL_BLOCKS = 20;     // volume indicator, 64-bit
constexpr std::size_t HX_RAID_REPLY_BLOCKS_REMAINING = 28; // volume indicator, 64-bit
constexpr std::size_t HX_RAID_REPLY_INDICATOR_FLAGS = 36;  // volume indicator, 32-bit (low 4 bits: operation)
constexpr std::size_t HX_RAID_REPLY_ELAPSED_SECONDS = 40;  // volume indicator, 32-bit
constexpr std::size_t HX_RAID_REPLY_NEW_HANDLE = 20;       // volume creation, 16-bit
constexpr std::size_t HX_RAID_REPLY_GENERIC_ATTRIBUTES = 24; // compatibility check, 32-bit
constexpr std::size_t HX_RAID_REPLY_OEM_ATTRIBUTES = 28;     // compatibility check, 32-bit

// RAID ACTION codes the library sends.
constexpr std::uint8_t HX_RAID_ACTION_INDICATOR_STRUCT = 0x01;
constexpr std::uint8_t HX_RAID_ACTION_CREATE_VOLUME = 0x02;
constexpr std::uint8_t HX_RAID_ACTION_DELETE_VOLUME = 0x03;
constexpr std::uint8_t HX_RAID_ACTION_PHYSDISK_OFFLINE = 0x0A;
constexpr std::uint8_t HX_RAID_ACTION_PHYSDISK_ONLINE = 0x0B;
constexpr std::uint8_t HX_RAID_ACTION_ACTIVATE_VOLUME = 0x11;
constexpr std::uint8_t HX_RAID_ACTION_DEVICE_FW_UPDATE_MODE = 0x15;
constexpr std::uint8_t HX_RAID_ACTION_CHANGE_VOL_WRITE_CACHE = 0x17;
constexpr std::uint8_t HX_RAID_ACTION_SET_VOLUME_NAME = 0x18;
constexpr std::uint8_t HX_RAID_ACTION_CREATE_HOT_SPARE = 0x1D;
constexpr std::uint8_t HX_RAID_ACTION_DELETE_HOT_SPARE = 0x1E;
constexpr std::uint8_t HX_RAID_ACTION_START_RAID_FUNCTION = 0x21;
constexpr std::uint8_t HX_RAID_ACTION_STOP_RAID_FUNCTION = 0x22;
constexpr std::uint8_t HX_RAID_ACTION_COMPATIBILITY_CHECK = 0x23;

// Page types and address forms.
constexpr std::uint8_t HX_RAID_VOLUME_PAGE_TYPE = 0x08;
constexpr std::uint8_t HX_RAID_PHYS_DISK_PAGE_TYPE = 0x0A;
constexpr std::uint8_t HX_RAID_CONFIG_EXT_PAGE_TYPE = 0x16;
constexpr std::uint32_t HX_RAID_CONFIG_ACTIVE = 0x20000000;   // the active configuration
constexpr std::uint32_t HX_RAID_CONFIG_WALK_START = 0x000000FF; // the first configuration
constexpr std::uint32_t HX_RAID_VOLUME_BY_HANDLE = 0x10000000;
constexpr std::uint32_t HX_RAID_VOLUME_WALK_START = 0x0000FFFF;
constexpr std::uint32_t HX_RAID_PD_BY_NUMBER = 0x10000000;
constexpr std::uint32_t HX_RAID_PD_BY_HANDLE = 0x20000000;

// RAID configuration page 0: the head and its 8-byte elements from 48.
struct MPI2_RAID_CONFIG_PAGE0_HEAD {
    std::uint8_t Header[8];       // 0: extended page header
    std::uint8_t NumHotSpares;    // 8
    std::uint8_t NumPhysDisks;    // 9
    std::uint8_t NumVolumes;      // 10
    std::uint8_t ConfigNum;       // 11
    std::uint32_t Flags;          // 12: bit 0 foreign configuration
    std::uint8_t ConfigGUID[24];  // 16
    std::uint32_t Reserved1;      // 40
    std::uint8_t NumElements;     // 44
    std::uint8_t Reserved2[3];    // 45
};
static_assert(sizeof(MPI2_RAID_CONFIG_PAGE0_HEAD) == 48, "RAID configuration page 0 head");
static_assert(offsetof(MPI2_RAID_CONFIG_PAGE0_HEAD, NumHotSpares) == 8, "NumHotSpares");
static_assert(offsetof(MPI2_RAID_CONFIG_PAGE0_HEAD, NumPhysDisks) == 9, "NumPhysDisks");
static_assert(offsetof(MPI2_RAID_CONFIG_PAGE0_HEAD, NumVolumes) == 10, "NumVolumes");
static_assert(offsetof(MPI2_RAID_CONFIG_PAGE0_HEAD, ConfigNum) == 11, "ConfigNum");
static_assert(offsetof(MPI2_RAID_CONFIG_PAGE0_HEAD, Flags) == 12, "Flags");
static_assert(offsetof(MPI2_RAID_CONFIG_PAGE0_HEAD, NumElements) == 44, "NumElements");

struct MPI2_RAID_CONFIG_ELEMENT {
    std::uint16_t ElementFlags;      // 0: low 4 bits 0 volume, 1 volume member, 2 hot spare
    std::uint16_t VolDevHandle;      // 2
    std::uint8_t HotSparePool;       // 4
    std::uint8_t PhysDiskNum;        // 5
    std::uint16_t PhysDiskDevHandle; // 6
};
static_assert(sizeof(MPI2_RAID_CONFIG_ELEMENT) == 8, "RAID configuration element");
static_assert(offsetof(MPI2_RAID_CONFIG_ELEMENT, VolDevHandle) == 2, "element volume handle");
static_assert(offsetof(MPI2_RAID_CONFIG_ELEMENT, PhysDiskNum) == 5, "element phys disk number");

constexpr std::size_t HX_RAID_CONFIG_PAGE_BYTES = 56; // the first read
constexpr std::size_t HX_RAID_CONFIG_ELEMENTS_AT = 48;
constexpr std::uint16_t HX_RAID_ELEMENT_TYPE_MASK = 0x000F;
constexpr std::uint16_t HX_RAID_ELEMENT_VOLUME = 0x0000;
constexpr std::uint16_t HX_RAID_ELEMENT_VOL_PHYS_DISK = 0x0001;
constexpr std::uint16_t HX_RAID_ELEMENT_HOT_SPARE = 0x0002;
constexpr std::uint32_t HX_RAID_CONFIG_FLAG_FOREIGN = 0x00000001;

// RAID volume page 0: the head and its 4-byte members from 40.
struct MPI2_RAID_VOL_PAGE0_HEAD {
    std::uint8_t Header[4];          // 0
    std::uint16_t DevHandle;         // 4
    std::uint8_t VolumeState;        // 6
    std::uint8_t VolumeType;         // 7: 0 RAID 0, 1 RAID 1E, 2 RAID 1
    std::uint32_t VolumeStatusFlags; // 8
    std::uint16_t VolumeSettings;    // 12: bits 0-1 write cache (1 disabled, 2 enabled)
    std::uint8_t HotSparePool;       // 14
    std::uint8_t Reserved1;          // 15
    std::uint32_t MaxLBALow;         // 16
    std::uint32_t MaxLBAHigh;        // 20
    std::uint32_t StripeSize;        // 24: in blocks
    std::uint16_t BlockSize;         // 28
    std::uint16_t Reserved2;         // 30
    std::uint8_t SupportedPhysDisks; // 32
    std::uint8_t ResyncRate;         // 33
    std::uint16_t DataScrubDuration; // 34
    std::uint8_t NumPhysDisks;       // 36
    std::uint8_t Reserved3;          // 37
    std::uint8_t Reserved4;          // 38
    std::uint8_t InactiveStatus;     // 39
};
static_assert(sizeof(MPI2_RAID_VOL_PAGE0_HEAD) == 40, "RAID volume page 0 head");
static_assert(offsetof(MPI2_RAID_VOL_PAGE0_HEAD, DevHandle) == 4, "DevHandle");
static_assert(offsetof(MPI2_RAID_VOL_PAGE0_HEAD, VolumeState) == 6, "VolumeState");
static_assert(offsetof(MPI2_RAID_VOL_PAGE0_HEAD, VolumeType) == 7, "VolumeType");
static_assert(offsetof(MPI2_RAID_VOL_PAGE0_HEAD, VolumeStatusFlags) == 8, "VolumeStatusFlags");
static_assert(offsetof(MPI2_RAID_VOL_PAGE0_HEAD, VolumeSettings) == 12, "VolumeSettings");
static_assert(offsetof(MPI2_RAID_VOL_PAGE0_HEAD, MaxLBALow) == 16, "MaxLBA");
static_assert(offsetof(MPI2_RAID_VOL_PAGE0_HEAD, StripeSize) == 24, "StripeSize");
static_assert(offsetof(MPI2_RAID_VOL_PAGE0_HEAD, BlockSize) == 28, "BlockSize");
static_assert(offsetof(MPI2_RAID_VOL_PAGE0_HEAD, NumPhysDisks) == 36, "NumPhysDisks");
static_assert(offsetof(MPI2_RAID_VOL_PAGE0_HEAD, InactiveStatus) == 39, "InactiveStatus");

struct MPI2_RAID_VOL_PHYS_DISK {
    std::uint8_t RAIDSetNum;  // 0
    std::uint8_t PhysDiskMap; // 1
    std::uint8_t PhysDiskNum; // 2
    std::uint8_t Reserved;    // 3
};
static_assert(sizeof(MPI2_RAID_VOL_PHYS_DISK) == 4, "volume member");
static_assert(offsetof(MPI2_RAID_VOL_PHYS_DISK, PhysDiskNum) == 2, "member phys disk number");

constexpr std::size_t HX_RAID_VOL_PAGE0_BYTES = 44; // the first read
constexpr std::size_t HX_RAID_VOL_MEMBERS_AT = 40;

// RAID volume page 1.
struct MPI2_RAID_VOL_PAGE1 {
    std::uint8_t Header[4];   // 0
    std::uint16_t Reserved1;  // 4
    std::uint16_t DevHandle;  // 6
    std::uint8_t GUID[24];    // 8
    char Name[16];            // 32
    std::uint8_t WWID[8];     // 48: little-endian 64-bit
    std::uint8_t Reserved2[8]; // 56
};
static_assert(sizeof(MPI2_RAID_VOL_PAGE1) == 64, "RAID volume page 1");
static_assert(offsetof(MPI2_RAID_VOL_PAGE1, DevHandle) == 6, "page 1 DevHandle");
static_assert(offsetof(MPI2_RAID_VOL_PAGE1, Name) == 32, "Name");
static_assert(offsetof(MPI2_RAID_VOL_PAGE1, WWID) == 48, "WWID");

// RAID physical disk page 0.
struct MPI2_RAID_PHYS_DISK_PAGE0 {
    std::uint8_t Header[4];            // 0
    std::uint16_t DevHandle;           // 4
    std::uint8_t Reserved1;            // 6
    std::uint8_t PhysDiskNum;          // 7
    std::uint8_t PhysDiskSettings[4];  // 8
    std::uint32_t Reserved2;           // 12
    char VendorID[8];                  // 16
    char ProductID[16];                // 24
    char ProductRevLevel[4];           // 40
    std::uint32_t Reserved3;           // 44
    char SerialNum[32];                // 48
    std::uint8_t PhysDiskState;        // 80
    std::uint8_t OfflineReason;        // 81
    std::uint8_t IncompatibleReason;   // 82
    std::uint8_t PhysDiskAttributes;   // 83
    std::uint32_t PhysDiskStatusFlags; // 84
    std::uint8_t DeviceMaxLBA[8];      // 88
    std::uint8_t HostMaxLBA[8];        // 96
    std::uint8_t CoercedMaxLBA[8];     // 104
    std::uint16_t BlockSize;           // 112
    std::uint16_t Reserved5;           // 114
    std::uint32_t Reserved6;           // 116
};
static_assert(sizeof(MPI2_RAID_PHYS_DISK_PAGE0) == 120, "RAID physical disk page 0");
static_assert(offsetof(MPI2_RAID_PHYS_DISK_PAGE0, DevHandle) == 4, "pd DevHandle");
static_assert(offsetof(MPI2_RAID_PHYS_DISK_PAGE0, PhysDiskNum) == 7, "pd PhysDiskNum");
static_assert(offsetof(MPI2_RAID_PHYS_DISK_PAGE0, PhysDiskState) == 80, "PhysDiskState");
static_assert(offsetof(MPI2_RAID_PHYS_DISK_PAGE0, OfflineReason) == 81, "OfflineReason");
static_assert(offsetof(MPI2_RAID_PHYS_DISK_PAGE0, PhysDiskStatusFlags) == 84, "PhysDiskStatusFlags");
static_assert(offsetof(MPI2_RAID_PHYS_DISK_PAGE0, DeviceMaxLBA) == 88, "DeviceMaxLBA");
static_assert(offsetof(MPI2_RAID_PHYS_DISK_PAGE0, HostMaxLBA) == 96, "HostMaxLBA");
static_assert(offsetof(MPI2_RAID_PHYS_DISK_PAGE0, CoercedMaxLBA) == 104, "CoercedMaxLBA");
static_assert(offsetof(MPI2_RAID_PHYS_DISK_PAGE0, BlockSize) == 112, "pd BlockSize");

constexpr std::size_t HX_RAID_PD_PAGE0_BYTES = 120;

// RAID physical disk page 1: the head and its 24-byte paths from 12.
struct MPI2_RAID_PHYS_DISK_PAGE1_HEAD {
    std::uint8_t Header[4];         // 0
    std::uint8_t NumPhysDiskPaths;  // 4
    std::uint8_t PhysDiskNum;       // 5
    std::uint16_t Reserved1;        // 6
    std::uint32_t Reserved2;        // 8
};
static_assert(sizeof(MPI2_RAID_PHYS_DISK_PAGE1_HEAD) == 12, "RAID physical disk page 1 head");
static_assert(offsetof(MPI2_RAID_PHYS_DISK_PAGE1_HEAD, NumPhysDiskPaths) == 4, "NumPhysDiskPaths");

struct MPI2_RAID_PHYS_DISK_PATH {
    std::uint16_t DevHandle;       // 0
    std::uint16_t Reserved1;       // 2
    std::uint8_t WWID[8];          // 4
    std::uint8_t OwnerWWID[8];     // 12
    std::uint8_t OwnerIdentifier;  // 20: taken as the slot number
    std::uint8_t Reserved2;        // 21
    std::uint16_t Flags;           // 22: bit 0 the path is not valid
};
static_assert(sizeof(MPI2_RAID_PHYS_DISK_PATH) == 24, "physical disk path");
static_assert(offsetof(MPI2_RAID_PHYS_DISK_PATH, OwnerIdentifier) == 20, "OwnerIdentifier");
static_assert(offsetof(MPI2_RAID_PHYS_DISK_PATH, Flags) == 22, "path Flags");

constexpr std::size_t HX_RAID_PD_PAGE1_BYTES = 36; // the first read: the head and one path
constexpr std::size_t HX_RAID_PD_PATHS_AT = 12;

// VolumeStatusFlags bits.
constexpr std::uint32_t HX_RAID_VOL_ENABLED = 0x00000001;
constexpr std::uint32_t HX_RAID_VOL_INACTIVE = 0x00000004;
constexpr std::uint32_t HX_RAID_VOL_BAD_BLOCK_TABLE_FULL = 0x00000008;
constexpr std::uint32_t HX_RAID_VOL_RAID1E_ADJACENT = 0x00000010;
constexpr std::uint32_t HX_RAID_VOL_CAPACITY_EXPANSION = 0x00000040;
constexpr std::uint32_t HX_RAID_VOL_RESYNC = 0x00010000;
constexpr std::uint32_t HX_RAID_VOL_BACKGROUND_INIT = 0x00020000;
constexpr std::uint32_t HX_RAID_VOL_RECONSTRUCTION = 0x00040000;
constexpr std::uint32_t HX_RAID_VOL_CONSISTENCY_CHECK = 0x00080000;

} // namespace quovarn::hadrix

namespace quovarn::hadrix::HX_FLAVOUR {

// One RAID ACTION request, as its callers describe it: zeroed, then what
// the action needs.
struct HX_RAID_ACTION {
    std::uint8_t* pData = nullptr;     // data written to the controller (direction 1)
    std::uint32_t ctrlId = 0;
    std::uint32_t dataSize = 0;        // bytes read or written; 0 none
    std::uint8_t request[16] = {};     // the first 16 bytes of the request frame
    std::uint32_t actionDataWord = 0;  // request offset 16
    std::uint8_t direction = 0;        // 0 read from the controller, 1 written to it
    std::uint8_t reply[44] = {};       // the first 44 reply bytes after a successful send
};

// Sends the action: 0, 0x4000 | (IOCStatus & 0x7FFF), the sender's failure
// or HX_ERR_MEMORY_ALLOC.
std::uint32_t RaidActionRequest(HX_RAID_ACTION* action);

// RAID configuration page 0 at the page address into page (zeroed first,
// at least 56 bytes, grown to the page). An invalid page (0x22) is answered
// 0 with the zeroed page.
std::uint32_t GetRaidConfigPage(std::uint32_t ctrlId, std::uint32_t pageAddress, HXPage& page);
// NumVolumes of the active configuration (0 and 0 on an IT controller).
std::uint32_t GetNumberOfNativeVolumes(std::uint32_t ctrlId, std::uint32_t* numVolumes);
// NumVolumes of every foreign configuration.
std::uint32_t GetNumberOfForeignVolumes(std::uint32_t ctrlId, std::uint32_t* numVolumes);
// Volume page 0 of the address's devHandle; the active and foreign forms
// answer HX_ERR_INVALID_VOLUME_STATE for a volume of the other kind.
std::uint32_t GetVolumePage0(const HX_DEVICE_ADDRESS* address, HXPage& page);
std::uint32_t GetActiveVolumePage0(const HX_DEVICE_ADDRESS* address, HXPage& page);
std::uint32_t GetForeignVolumePage0(const HX_DEVICE_ADDRESS* address, HXPage& page);
// Volume page 1 of the volume whose target id is the address's targetId.
std::uint32_t GetVolumePage1(const HX_DEVICE_ADDRESS* address, HXPage& page);
// Physical disk page 0 by physDiskNum, or by devHandle when physDiskNum is
// 0xFF; page 1 by physDiskNum.
std::uint32_t GetPhysDiskPage0(const HX_DEVICE_ADDRESS* address, HXPage& page);
std::uint32_t GetPhysDiskPage1(const HX_DEVICE_ADDRESS* address, HXPage& page);

// The device handle of a target id: a volume's is MaxDevHandle - target id
// (isVolume 1), a drive's the same number. HX_ERR_INVALID_CTRL for an
// unknown controller.
std::uint32_t MapBusTargetToDevHandle(std::uint32_t ctrlId, std::uint32_t bus, std::uint32_t targetId,
                                      std::uint8_t isVolume, std::uint16_t* devHandle);
// MaxLBA + 1 of a volume page 0, 0 when MaxLBA is 0.
std::uint64_t GetVolumeSizeInBlocks(const HXPage& volumePage0);
// VolumeStatusFlags bit 0x40 of a volume page 0.
bool IsReconAllowed(const HXPage& volumePage0);

// One-action senders: delete volume (0x03 with 1, handle from targetId),
// write cache (0x17, 1 disable, 2 enable), name (0x18, the text with its
// terminator, at most 16 characters), delete hot spare (0x1E with
// physDiskNum).
std::uint32_t DeleteRAIDVolume(const HX_DEVICE_ADDRESS* address);
std::uint32_t SetVolumeWriteCache(const HX_DEVICE_ADDRESS* address, std::uint32_t setting);
std::uint32_t SetVolumeName(const HX_DEVICE_ADDRESS* address, const char* name);
std::uint32_t DeleteHotSpare(const HX_DEVICE_ADDRESS* address);

} // namespace quovarn::hadrix::HX_FLAVOUR

// Flavour IR3's drive information (request 2/0): the drive's RAID role
// (member of an active volume or hot spare, member of an inactive, foreign
// volume, or none) decides its state, the way it is addressed (RAID
// pass-through for drives hidden inside a volume), its sizes (the
// firmware's coerced size) and its allowed operations; the record carries
// the rebuild progress, protection information and hot-spare eligibility.

#include "hadrix/devices/HxPdInfo.h"

#if !defined(QUOVARN_HX_IT)

#include <algorithm>
#include <cstring>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxPageReaders.h"
#include "hadrix/core/HxPhyPages.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/devices/HxCache.h"
#include "hadrix/devices/HxDiscovery.h"
#include "hadrix/devices/HxScsiCmd.h"
#include "hadrix/devices/HxStates.h"
#include "hadrix/devices/HxTopology.h"
#include "hadrix/os/HxOs.h"
#include "hadrix/raid/HxPdOps.h"
#include "hadrix/raid/HxPdVolume.h"
#include "hadrix/raid/HxRaid.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr std::uint32_t kIoc6Compatibility = 0x20; // CapabilitiesFlags bit 5
constexpr std::uint32_t kGeneric4K = 0x10;
constexpr std::uint32_t kOemPiCapable = 0x1;
constexpr std::uint32_t kOemPiEnabled = 0x2;
constexpr std::size_t kMnf10OemId = 4;
constexpr std::size_t kMnf10Flags = 13;
constexpr std::uint32_t kEnclosureWaitMs = 5000;

std::uint64_t field(const HXPage& p, std::size_t at, std::size_t width) { return HxPageField(p, at, width); }

std::uint64_t le(const std::uint8_t* p, std::size_t width)
{
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < width; ++i)
        v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    return v;
}

void setInterface(KR_PD_INFO* r, std::uint8_t code)
{
    r->driveType = static_cast<std::uint16_t>((r->driveType & ~KR_DRIVE_TYPE_INTERFACE_MASK) |
                                              (static_cast<unsigned>(code) << KR_DRIVE_TYPE_INTERFACE_SHIFT));
}

// RAID ACTION 0x23 for the drive: the reply's compatibility attributes.
std::uint32_t compatibilityCheck(std::uint32_t ctrlId, std::uint16_t devHandle, std::uint8_t physDiskNum,
                                 std::uint32_t* generic, std::uint32_t* oem)
{
    std::uint8_t data[16] = {};
    data[0] = static_cast<std::uint8_t>(devHandle);
    data[1] = static_cast<std::uint8_t>(devHandle >> 8);
    data[4] = 1;
    HX_RAID_ACTION a{};
    a.ctrlId = ctrlId;
    a.pData = data;
    a.dataSize = sizeof data;
    a.direction = 1;
    a.request[0] = HX_RAID_ACTION_COMPATIBILITY_CHECK;
    a.request[4] = static_cast<std::uint8_t>(devHandle);
    a.request[5] = static_cast<std::uint8_t>(devHandle >> 8);
    a.request[6] = physDiskNum;
    const std::uint32_t rval = RaidActionRequest(&a);
    if (rval == HX_SUCCESS) {
        *generic = static_cast<std::uint32_t>(le(a.reply + HX_RAID_REPLY_GENERIC_ATTRIBUTES, 4));
        *oem = static_cast<std::uint32_t>(le(a.reply + HX_RAID_REPLY_OEM_ATTRIBUTES, 4));
    }
    return rval;
}

// The enclosure position of the drive's enclosure: the chassis slot, the
// enclosure level, or the OEM value (looked at again after 5 s while the
// enclosure still collects it).
void enclosurePosition(std::uint32_t ctrlId, std::uint8_t enclIndex, KR_PD_INFO* r)
{
    HXDebugLog(HX_DBG_DETAIL, "GetEnclListFunc : pdi->enclIndex = %x \n", enclIndex);
    HXPage encl;
    std::uint32_t rval = ReadEnclosurePage(ctrlId, enclIndex, encl);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "GetPDInfoFunc: GetSasEnclosurePage0 failed returned rval: %d\n", static_cast<int>(rval));
        return;
    }
    const std::uint16_t flags = static_cast<std::uint16_t>(field(encl, HX_ENCL0_FLAGS, 2));
    if ((flags & HX_ENCL0_FLAGS_CHASSIS_SLOT_VALID) != 0) {
        r->enclPosition = static_cast<std::uint8_t>(field(encl, HX_ENCL0_CHASSIS_SLOT, 1));
    } else if ((flags & HX_ENCL0_FLAGS_OEMRD_VALID) == 0) {
        r->enclPosition = static_cast<std::uint8_t>(field(encl, HX_ENCL0_ENCLOSURE_LEVEL, 1));
    } else if ((flags & HX_ENCL0_FLAGS_OEMRD_COLLECTING) != 0) {
        HXOsSleepMs(kEnclosureWaitMs);
        rval = ReadEnclosurePage(ctrlId, enclIndex, encl);
        if (rval != HX_SUCCESS)
            HXDebugLog(HX_DBG_ERROR, "GetPDInfoFunc: GetSasEnclosurePage0 failed returned rval: %d\n",
                       static_cast<int>(rval));
        else if ((field(encl, HX_ENCL0_FLAGS, 2) & HX_ENCL0_FLAGS_OEMRD_COLLECTING) != 0)
            r->enclPosition = static_cast<std::uint8_t>(field(encl, HX_ENCL0_ENCLOSURE_LEVEL, 1));
        else
            r->enclPosition = static_cast<std::uint8_t>(field(encl, HX_ENCL0_OEMRD, 1));
    } else {
        r->enclPosition = static_cast<std::uint8_t>(field(encl, HX_ENCL0_OEMRD, 1));
    }
}

} // namespace

std::uint32_t GetPDInfoFunc(std::uint32_t ctrlId, std::uint16_t deviceId, KR_PD_INFO* r)
{
    if (r == nullptr)
        return HX_ERR_NULL_POINTER;
    // Step 1.
    HXPage pd0(HX_RAID_PD_PAGE0_BYTES, 0);
    HXDebugLog(HX_DBG_DETAIL, "GetPDInfoFunc: Start GetPDInfoFunc for deviceid %d : 0x%x \n", deviceId, deviceId);
    std::memset(r, 0, sizeof *r);
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr)
        return HX_ERR_DEVICE_NOT_FOUND;
    HXPdEntry found = GetPdInfoByDeviceId(ctrl, deviceId);
    if (!found)
        return HX_ERR_DEVICE_NOT_FOUND;
    const HX_PD_CACHE_ENTRY e = *found;
    const bool itFirmware = IsCtrlIT(ctrlId) != 0;

    // Step 2: the RAID role.
    HX_PD_VOL_INFO vol{};
    GetPDVolumeInfo(ctrlId, e.targetId, &vol);
    r->deviceId = deviceId;
    std::uint8_t role = static_cast<std::uint8_t>(vol.volumeActivity);
    bool hotSpare = false;
    if (role != 0) {
        std::memcpy(pd0.data(), vol.physDiskPage0, sizeof vol.physDiskPage0);
    } else {
        std::uint16_t number = 0xFF;
        HX_DEVICE_ADDRESS pa{};
        pa.ctrlId = ctrlId;
        pa.bus = 1;
        if (IsPdHSP(ctrlId, deviceId, &number) == 1) {
            hotSpare = true;
            pa.physDiskNum = static_cast<std::uint8_t>(number);
            pa.devHandle = HX_NO_HANDLE;
            GetPhysDiskPage0(&pa, pd0);
            role = (field(pd0, offsetof(MPI2_RAID_PHYS_DISK_PAGE0, PhysDiskStatusFlags), 4) & 0x04) != 0 ? 2 : 1;
        } else {
            // No RAID role: the drive's own physical disk page, when the
            // firmware keeps one, for the not-certified bit.
            pd0.assign(HX_RAID_PD_PAGE0_BYTES, 0);
            pa.physDiskNum = 0xFF;
            pa.devHandle = e.devHandle;
            if (GetPhysDiskPage0(&pa, pd0) != HX_SUCCESS)
                pd0.assign(HX_RAID_PD_PAGE0_BYTES, 0);
        }
    }
    const std::uint8_t physDiskNum = static_cast<std::uint8_t>(field(pd0, offsetof(MPI2_RAID_PHYS_DISK_PAGE0, PhysDiskNum), 1));
    const bool raid = role != 0;
    HX_DEVICE_ADDRESS address{};
    address.ctrlId = ctrlId;
    address.targetId = e.targetId;
    address.devHandle = e.devHandle;
    address.physDiskNum = raid ? physDiskNum : 0xFF;

    // Step 3: the user-data block size.
    HXDebugLog(HX_DBG_DETAIL, "GetPdInfoFunc: Scsi dev type = %x", e.scsiDevType);
    const bool disk = e.scsiDevType == HX_SCSI_TYPE_DISK;
    std::uint32_t rval = HX_SUCCESS;
    if (disk) {
        std::uint16_t blockLength = 0;
        if (!itFirmware && (ctrl->capabilitiesFlags & kIoc6Compatibility) != 0) {
            std::uint32_t generic = 0;
            std::uint32_t oem = 0;
            rval = compatibilityCheck(ctrlId, e.devHandle, e.physDiskNum, &generic, &oem);
            if (rval != HX_SUCCESS) {
                HXDebugLog(HX_DBG_ERROR, "GetPdInfoFunc: RAID Compatibility Action Failed : 0x%x!!!\n", rval);
                return rval;
            }
            if ((generic & kGeneric4K) != 0) {
                blockLength = 4096;
                HXDebugLog(HX_DBG_DETAIL, "GetPdInfoFunc: PD is 4K Supported, %d\n", deviceId);
            } else {
                blockLength = 512;
            }
        } else {
            rval = GetBlockSizeUsingReadCapacity(ctrlId, e.targetId, &blockLength, raid);
            if (rval != HX_SUCCESS)
                HXDebugLog(HX_DBG_ERROR, "GetPdInfoFunc: GetBlockSizeUsingReadCapacity Failed !!!%d ", rval);
        }
        r->blockSize = blockLength;
        HXDebugLog(HX_DBG_DETAIL, "GetPdInfoFunc: PD blocklength is ,  %x\n", blockLength);
        if (role == 0) {
            HXPage mnf4;
            rval = GetManufacturingPage4(ctrlId, mnf4);
            if (rval != HX_SUCCESS)
                HXDebugLog(HX_DBG_ERROR, "GetPDInfoFunc: GetManufacturingPage4 failed, rval = %d\n",
                           static_cast<int>(rval));
        }
    } else {
        HXDebugLog(HX_DBG_DETAIL, "GetPdInfoFunc: This is not a hard disk. Getting various sizes does not make sense");
    }

    // Step 4: state, INQUIRY and the identification page.
    if (role == 1) {
        const std::uint8_t state = static_cast<std::uint8_t>(field(pd0, offsetof(MPI2_RAID_PHYS_DISK_PAGE0, PhysDiskState), 1));
        HXDebugLog(HX_DBG_DETAIL, "GetPDInfoFunc: deviceId = %d, pRaidPhysPage0->PhysDiskState = 0x%X\n", deviceId,
                   state);
        if (hotSpare && (state == 3 || state == 7))
            r->state = KR_PD_STATE_HOT_SPARE;
        else
            MapPhysDiskStateToPdState(state, static_cast<std::uint8_t>(field(pd0, offsetof(MPI2_RAID_PHYS_DISK_PAGE0, OfflineReason), 1)),
                                      r->state);
    } else {
        r->state = KR_PD_STATE_UNCONFIGURED_GOOD;
    }
    rval = FireSCSIInquiry(&address, sizeof r->inquiry, r->inquiry, 0, raid);
    if (rval != HX_SUCCESS)
        HXDebugLog(HX_DBG_ERROR, "GetPDInfoFunc: FireSCSIInquiry failed!! pageCode 0, deviceId %d, rval %x\n",
                   deviceId, rval);
    rval = FireSCSIInquiry(&address, sizeof r->vpd83, r->vpd83, 0x83, raid);
    if (rval != HX_SUCCESS)
        HXDebugLog(HX_DBG_ERROR, "GetPDInfoFunc: FireSCSIInquiry failed!! pageCode 0x%x, deviceId %d, rval %x\n",
                   0x83, deviceId, rval);

    // Step 5.
    r->badBlockTableFull = vol.badBlock != 0 ? 1 : 0;
    r->notCertified = (field(pd0, offsetof(MPI2_RAID_PHYS_DISK_PAGE0, PhysDiskStatusFlags), 4) & 0x40) != 0 ? 1 : 0;

    // Step 6.
    HX_DEVICE_ADDRESS pa = address;
    pa.form = HX_PAGE_FORM_HANDLE;
    HXPage dev(HX_DEVICE_PAGE0_BYTES, 0);
    rval = GetSASDevicePage0(&pa, dev);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "GetPDInfoFunc: GetSASDevicePage0 failed, devSel.TargetID: %d, rval %x\n",
                   e.targetId, rval);
        return rval;
    }
    // Step 7: link rate.
    const std::uint16_t devHandle = static_cast<std::uint16_t>(field(dev, HX_SAS_DEV0_DEV_HANDLE, 2));
    const std::uint8_t phyNum = static_cast<std::uint8_t>(field(dev, HX_SAS_DEV0_PHY_NUM, 1));
    if (field(dev, HX_SAS_DEV0_ENCLOSURE_HANDLE, 2) == 1) {
        HXPage phy0(32, 0);
        rval = GetSASPhyPage0(ctrlId, phyNum, phy0);
        if (rval != HX_SUCCESS)
            HXDebugLog(HX_DBG_ERROR, "GetPDInfoFunc: GetSASPhyPage0 failed, rval %x\n", rval);
        else
            r->linkSpeed = HxSasRateCode(static_cast<std::uint8_t>(field(phy0, HX_SAS_PHY0_NEGOTIATED_RATE, 1) & 0x0F), true);
    } else {
        HX_DEVICE_ADDRESS xa{};
        xa.ctrlId = ctrlId;
        xa.targetId = static_cast<std::uint16_t>(field(dev, HX_SAS_DEV0_PARENT_HANDLE, 2));
        xa.phyNum = phyNum;
        xa.form = HX_PAGE_FORM_PHY_AND_HANDLE;
        HXPage exp1(HX_SAS_EXP1_BYTES, 0);
        rval = GetSASExpanderPage1(&xa, exp1);
        if (rval != HX_SUCCESS)
            HXDebugLog(HX_DBG_ERROR, "GetPDInfoFunc: GetSASExpanderPage1 failed, rval %x\n", rval);
        else if (field(exp1, HX_EXP1_ATTACHED_DEV_HANDLE, 2) == devHandle)
            r->linkSpeed = HxSasRateCode(static_cast<std::uint8_t>(field(exp1, HX_EXP1_NEGOTIATED_RATE, 1) >> 4), true);
    }
    r->deviceSpeed = KR_SPEED_UNKNOWN;

    // Step 8.
    r->enclDeviceId = e.enclDeviceId;
    r->enclIndex = e.enclIndex;
    r->slotNumber = e.slotNumber;
    r->partnerDeviceId = e.partnerEnclDeviceId;
    r->enclLogicalId = e.enclLogicalId;
    HXDebugLog(HX_DBG_DETAIL, "GetPDInfoFunc: enclosureLogicalID %llx", static_cast<unsigned long long>(e.enclLogicalId));
    r->mediaErrorCount = 0;
    r->scsiDevType = r->inquiry[0] & 0x1F;
    if (r->scsiDevType == HX_SCSI_TYPE_ZONED)
        r->scsiDevType = HX_SCSI_TYPE_DISK;

    // Step 9.
    rval = GetConnectedPortBitmap(ctrlId, deviceId, &r->connectedPort);
    if (rval != HX_SUCCESS)
        HXDebugLog(HX_DBG_ERROR, "GetPDInfoFunc: GetConnectedPortBitmap failed, rval %x\n", rval);

    // Step 10: drive type and interface.
    const std::uint32_t info = static_cast<std::uint32_t>(field(dev, HX_SAS_DEV0_DEVICE_INFO, 4));
    if (disk) {
        if (role != 0 && !hotSpare)
            r->driveType |= KR_DRIVE_TYPE_IN_VOLUME;
        if (hotSpare)
            r->driveType |= KR_DRIVE_TYPE_GLOBAL_SPARE;
    }
    setInterface(r, KR_INTERFACE_NONE);
    r->interfaceType = KR_INTERFACE_NONE;
    if ((info & (HX_DEVINFO_STP_TARGET | HX_DEVINFO_SATA_DEVICE)) != 0) {
        setInterface(r, KR_INTERFACE_SATA);
        r->interfaceType = KR_INTERFACE_SATA;
    }
    if ((info & HX_DEVINFO_SSP_TARGET) != 0) {
        setInterface(r, KR_INTERFACE_SAS);
        r->interfaceType = KR_INTERFACE_SAS;
    }
    if (disk && role == 2)
        r->driveType |= KR_DRIVE_TYPE_FOREIGN;

    // Step 11: sizes.
    if (disk) {
        if (itFirmware) {
            std::uint64_t size = 0;
            rval = FireReadCapacity(&address, e.targetId, &size, raid);
            if (rval != HX_SUCCESS)
                HXDebugLog(HX_DBG_ERROR,
                           "GetPdInfoFunc: FireReadCapacity : Failed to read capacity of drive, rawSize = %d, rval = %d\n",
                           static_cast<int>(size), static_cast<int>(rval));
            r->rawSize = r->nonCoercedSize = r->coercedSize = size;
        } else {
            rval = GetCoercedSize(ctrlId, raid ? physDiskNum : e.devHandle, raid, &r->coercedSize, &r->nonCoercedSize,
                                  &r->rawSize);
            if (rval != HX_SUCCESS) {
                HXDebugLog(HX_DBG_ERROR, "GetPdInfoFunc: GetSize : Failed to get size, rawSize = %d, rval = %d\n",
                           static_cast<int>(r->rawSize), static_cast<int>(rval));
                // A drive outside the configuration may have no RAID page;
                // the host sees it, so its capacity tells the size rather
                // than reporting a good drive as bad.
                if (!raid) {
                    std::uint64_t size = 0;
                    if (FireReadCapacity(&address, e.targetId, &size, false) == HX_SUCCESS)
                        r->rawSize = r->nonCoercedSize = r->coercedSize = size;
                }
            }
        }
        if (r->rawSize == 0)
            r->state = KR_PD_STATE_UNCONFIGURED_BAD;
    } else {
        HXDebugLog(HX_DBG_DETAIL, "GetPdInfoFunc: This is not a hard disk. Getting various sizes does not make sense");
    }

    // Step 12.
    r->pathCount = e.sasAddrCount;
    r->brokenPaths = static_cast<std::uint8_t>(e.pathMask & 0x0F);
    r->sasAddr[0] = e.sasAddr[0];
    r->sasAddr[1] = e.sasAddr[1];
    r->otherLinkSpeed = r->linkSpeed;

    // Step 13: the rebuild progress.
    if (!itFirmware && r->state != KR_PD_STATE_FAILED) {
        HX_PD_PROGRESS progress{};
        std::uint8_t pending = 0;
        if (GetPdRebuildProgress(ctrlId, deviceId, &progress, &pending) == HX_SUCCESS) {
            r->activeOperations = progress.activeOperations;
            r->rebuildProgress = progress.rebuildProgress;
            r->rebuildElapsed = progress.rebuildElapsed;
        }
    }
    HXDebugLog(HX_DBG_DETAIL, "GetPDInfoFunc: HX_PD_State = 0x%X\n", r->state);

    // Step 14: the volume's health.
    r->allowedOps = 0;
    HXPage volume(HX_RAID_VOL_PAGE0_BYTES, 0);
    bool volumeRead = false;
    const std::uint16_t volumeTargetId = role != 0 && !hotSpare ? vol.volumeTargetId : e.volumeTargetId;
    if (volumeTargetId != HX_NO_HANDLE) {
        std::uint16_t handle = 0;
        if (MapBusTargetToDevHandle(ctrlId, 0, volumeTargetId, 1, &handle) == HX_SUCCESS) {
            HX_DEVICE_ADDRESS va{};
            va.ctrlId = ctrlId;
            va.bus = 1;
            va.targetId = volumeTargetId;
            va.devHandle = handle;
            va.physDiskNum = 0xFF;
            va.form = HX_PAGE_FORM_HANDLE;
            volumeRead = GetVolumePage0(&va, volume) == HX_SUCCESS;
        }
    }
    const std::uint8_t volumeState = static_cast<std::uint8_t>(field(volume, offsetof(MPI2_RAID_VOL_PAGE0_HEAD, VolumeState), 1));
    const std::uint32_t volumeFlags = static_cast<std::uint32_t>(field(volume, offsetof(MPI2_RAID_VOL_PAGE0_HEAD, VolumeStatusFlags), 4));
    if (volumeRead && !((volumeState == 4 || volumeState == 5) && (volumeFlags & (HX_RAID_VOL_INACTIVE | 0x2)) == 0))
        r->allowedOps |= KR_PD_ALLOWED_VOLUME_NOT_HEALTHY;

    // Step 15.
    if (itFirmware) {
        r->allowedOps |= KR_PD_ALLOWED_FOREIGN_IMPORT_REFUSED;
    } else if (role == 2) {
        if (volumeRead && (field(volume, offsetof(MPI2_RAID_VOL_PAGE0_HEAD, InactiveStatus), 1) & 5) != 0) {
            HXDebugLog(HX_DBG_ERROR,
                       "GetPdInfoFunc: Drive with deviceId %d and targetId %d has volume with targetId %d that is not "
                       "importable since it has invalid metadata: VolumeStatusFlags: %d",
                       deviceId, e.targetId, volumeTargetId, static_cast<int>(volumeFlags));
            r->allowedOps |= KR_PD_ALLOWED_FOREIGN_IMPORT_REFUSED;
        }
        return HX_SUCCESS;
    } else if ((r->driveType & KR_DRIVE_TYPE_IN_VOLUME) != 0 && r->state == KR_PD_STATE_OFFLINE && volumeRead &&
               volumeState == 4) {
        r->allowedOps |= KR_PD_ALLOWED_START_REBUILD | KR_PD_ALLOWED_MAKE_ONLINE;
    } else if (volumeRead && field(volume, offsetof(MPI2_RAID_VOL_PAGE0_HEAD, VolumeType), 1) != 0 && volumeState == 5) {
        r->allowedOps |= KR_PD_ALLOWED_MAKE_OFFLINE;
    }

    // Step 16.
    if (e.enclType != 0 && (r->enclDeviceId != HX_NO_HANDLE || e.enclType == 2))
        r->allowedOps |= KR_PD_ALLOWED_LOCATE;

    // Step 17.
    GetPdMediaTypeIR(ctrlId, e.targetId, address.physDiskNum, e.devHandle, &r->mediaType, raid);

    // Step 18.
    if (!itFirmware) {
        if (role == 0 && IsSpareAllowed(ctrlId, r, info) != 0)
            r->allowedOps |= KR_PD_ALLOWED_MAKE_HOT_SPARE;
        if (hotSpare)
            r->allowedOps |= KR_PD_ALLOWED_REMOVE_HOT_SPARE;
    }

    // Step 19: protection information.
    HXPage mnf10;
    rval = GetManufacturingPage10(ctrlId, mnf10);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "GetPdInfoFunc: GetManufacturingPage10 failed : 0x%x!!!\n", rval);
        r->properties &= ~KR_PD_PROP_PI_BITS;
    } else if (field(mnf10, kMnf10OemId, 1) == 0) {
        HXDebugLog(HX_DBG_ERROR, "GetPdInfoFunc: OEM identifier not found.\n");
        r->properties &= ~KR_PD_PROP_PI_BITS;
    } else if ((field(mnf10, kMnf10Flags, 1) & 0x1) != 0) {
        std::uint32_t generic = 0;
        std::uint32_t oem = 0;
        rval = compatibilityCheck(ctrlId, e.devHandle, e.physDiskNum, &generic, &oem);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "GetPdInfoFunc: RAID Compatibility Action Failed : 0x%x!!!\n", rval);
            r->properties &= ~KR_PD_PROP_PI_BITS;
        } else if ((oem & kOemPiCapable) != 0) {
            r->properties = (r->properties & ~KR_PD_PROP_PI_BITS) | 0x2 | 0x8 | 0x10;
            if ((oem & kOemPiEnabled) != 0)
                HXDebugLog(HX_DBG_DETAIL, "GetPdInfoFunc: PD is PI Enabled, %d\n", deviceId);
            else
                HXDebugLog(HX_DBG_DETAIL, "GetPdInfoFunc: PD is PI Disabled, %d\n", deviceId);
        } else {
            r->properties &= ~KR_PD_PROP_PI_BITS;
            HXDebugLog(HX_DBG_DETAIL, "GetPdInfoFunc: PD is not PI Supported, %d\n", deviceId);
        }
    }

    // Step 20.
    if (disk) {
        rval = GetEmulatedBlockSizeUsingReadCap16(ctrlId, e.targetId, &r->emulatedBlockSize, raid);
        if (rval != HX_SUCCESS)
            HXDebugLog(HX_DBG_ERROR, "GetPdInfoFunc: GetEmulatedBlockSizeUsingReadCap16 failed, rval %x\n", rval);
    }

    // Step 21.
    enclosurePosition(ctrlId, e.enclIndex, r);
    HXDebugLog(HX_DBG_DETAIL, "GetPDInfoFunc: End GetPDInfoFunc");
    return HX_SUCCESS;
}

} // namespace quovarn::hadrix::HX_FLAVOUR

#endif

// Flavour IR3's drive membership requests and the RAID helpers of the drive
// information: see HxPdOps.h.

#include "hadrix/raid/HxPdOps.h"

#include "hadrix/core/HxDispatch.h"

#if !defined(QUOVARN_HX_IT)

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "hadrix/core/HxArrayInfo.h"
#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxDispatch.h"
#include "hadrix/core/HxInit.h"
#include "hadrix/core/HxMutex.h"
#include "hadrix/core/HxPageReaders.h"
#include "hadrix/core/HxRequestCodes.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/devices/HxCache.h"
#include "hadrix/devices/HxDriveMap.h"
#include "hadrix/devices/HxOsDisks.h"
#include "hadrix/devices/HxPdInfo.h"
#include "hadrix/devices/HxPdList.h"
#include "hadrix/devices/HxScsiCmd.h"
#include "hadrix/os/HxOs.h"
#include "hadrix/raid/HxLogicalDrives.h"
#include "hadrix/raid/HxPdVolume.h"
#include "hadrix/raid/HxRaid.h"

namespace quovarn::hadrix::HX_FLAVOUR {

namespace {

// The controller family's configuration record, as far as read here.
constexpr std::size_t kCfgHeader = 32;
// Offsets within one array record. Its drive references start at byte 32 and take 8 bytes apiece,
// with the device id in the first two.
constexpr std::size_t kArrayDriveCount = 8;
constexpr std::size_t kArrayRef = 10;
constexpr std::size_t kArrayDrives = 32;
constexpr std::size_t kArrayMaxDrives = 32;
// Offsets within one logical drive record, whose byte 0 is the target id that GetLDofPD hands out.
// Spans start at byte 64 and bytes 16 and 17 of a span name its array, so eight spans end at 64 +
// 8 * 24 = 256.
constexpr std::size_t kLdSpanDepth = 32 + 5;
constexpr std::size_t kLdSpans = 64;
constexpr std::size_t kLdSpanBytes = 24;
constexpr std::size_t kLdSpanArrayRef = 16;
constexpr std::size_t kLdMaxSpans = 8;

// Byte offsets into IOC page 6, where IsSpareAllowed finds the limits of the controller.
constexpr std::size_t kIoc6MaxHotSpares = 20;
constexpr std::size_t kIoc6MaxPhysDisks = 21;
constexpr std::size_t kIoc6MaxVolumes = 22;
constexpr std::size_t kCtrlInfoRaidMix = 1520;
// A set bit lifts a restriction in IsSpareAllowed: this one drops the comparison of the interface
// kinds, the next one the comparison of the media types.
constexpr std::uint8_t kMixSasSata = 0x08;
constexpr std::uint8_t kMixHddSsd = 0x40;
// Without this bit in the indicator flags the elapsed seconds of the reply are not used, and
// GetPdRebuildProgress reports 0.
constexpr std::uint32_t kIndicatorTimed = 0x80000000u;

std::uint64_t field(const HXPage& p, std::size_t at, std::size_t width) { return HxPageField(p, at, width); }

// Builds a little-endian number byte by byte, so neither the alignment of p nor the byte order of
// the host matters: the bytes 34 12 give 0x1234. The caller vouches for width readable bytes, and
// width must not exceed 8, or the shift would pass the 64 bits of v.
std::uint64_t le(const std::uint8_t* p, std::size_t width)
{
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < width; ++i)
        v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    return v;
}

// An address that selects nothing yet: no handle and disk number 0xFF. Each caller then fills in
// the one key it wants to select by, a handle or a physical disk number.
HX_DEVICE_ADDRESS raidAddress(std::uint32_t ctrlId)
{
    HX_DEVICE_ADDRESS a{};
    a.ctrlId = ctrlId;
    a.bus = 1;
    a.devHandle = HX_NO_HANDLE;
    a.physDiskNum = 0xFF;
    return a;
}

// Selects by disk number alone, since the handle stays at HX_NO_HANDLE. The page is sized and
// zeroed on each call, so a buffer used again in a loop carries nothing over from the previous
// disk.
std::uint32_t physDiskPage0ByNumber(std::uint32_t ctrlId, std::uint8_t number, HXPage& page)
{
    HX_DEVICE_ADDRESS a = raidAddress(ctrlId);
    a.physDiskNum = number;
    page.assign(HX_RAID_PD_PAGE0_BYTES, 0);
    return GetPhysDiskPage0(&a, page);
}

// The whole configuration record of the controller.
std::uint32_t readConfig(std::uint32_t ctrlId, std::vector<std::uint8_t>& config)
{
    std::uint32_t size = 0;
    std::uint32_t rval = GetConfigSize(ctrlId, &size);
    if (rval != HX_SUCCESS)
        return rval;
    // The buffer is never smaller than the header, so GetLDofPD can read the header fields without
    // a check of its own.
    if (size < kCfgHeader)
        size = kCfgHeader;
    config.assign(size, 0);
    rval = ReadConfigData(ctrlId, size, config.data());
    if (rval != HX_SUCCESS)
        return rval;
    // Only what the header says was written and what was read counts.
    const std::uint32_t total = static_cast<std::uint32_t>(le(config.data(), 4));
    // The record can only shrink here. From a buffer of 4096 bytes a total of 1000 leaves 1000, a
    // total of 10 leaves the 32 of the header, and a total of 5000 leaves 4096.
    if (total < config.size())
        config.resize(std::max<std::size_t>(total, kCfgHeader));
    return HX_SUCCESS;
}

// Common body of MakePDOffline and MakePDOnline; f is the name the log lines carry. One action
// goes out for each logical drive listed for the member. A handle that cannot be mapped ends the
// run at once, while a refused action is logged and the next one still goes out, so the result is
// that of the last action sent.
std::uint32_t physDiskOnOff(std::uint32_t ctrlId, std::uint16_t deviceId, std::uint8_t action, const char* f)
{
    HX_PD_LD_LIST list{};
    const std::uint32_t rval = GetLDofPD(ctrlId, deviceId, &list);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: GetLDofPD Failed with rval = %d\n", f, static_cast<int>(rval));
        return rval;
    }
    // GetLDofPD answers success with an empty list for a drive outside all arrays. Here that is an
    // error, because there is no volume handle to send the action to.
    if (list.count == 0) {
        HXDebugLog(HX_DBG_ERROR, "%s: PD not in any LD\n", f);
        return HX_ERR_PD_NOT_IN_LD;
    }
    const std::uint32_t physDiskNum = GetPhysDiskNumByDeviceId(ctrlId, deviceId);
    std::uint32_t last = HX_SUCCESS;
    for (std::uint32_t i = 0; i < list.count && i < sizeof list.targetId; ++i) {
        std::uint16_t handle = 0;
        const std::uint32_t mapped = MapBusTargetToDevHandle(ctrlId, 0, list.targetId[i], 1, &handle);
        if (mapped != HX_SUCCESS)
            return mapped;
        HX_RAID_ACTION a{};
        a.ctrlId = ctrlId;
        a.request[0] = action;
        // The handle goes out low byte first: 0x0123 puts 0x23 in byte 4 and 0x01 in byte 5.
        a.request[4] = static_cast<std::uint8_t>(handle);
        a.request[5] = static_cast<std::uint8_t>(handle >> 8);
        a.request[6] = static_cast<std::uint8_t>(physDiskNum);
        last = RaidActionRequest(&a);
        if (last != HX_SUCCESS)
            HXDebugLog(HX_DBG_ERROR, "%s: RaidActionRequest failed on LD Target Id %d with rval %d", f,
                       list.targetId[i], static_cast<int>(last));
    }
    return last;
}

// PhysDiskState values of a member that holds current data, VolumeType of
// RAID 0 and the VolumeState of a volume whose members all do.
constexpr std::uint8_t kDiskOnline = 3;
constexpr std::uint8_t kDiskOptimal = 7;
constexpr std::uint8_t kVolumeRaid0 = 0;
constexpr std::uint8_t kVolumeOptimal = 5;

// Two states qualify, online and optimal, the same two that GetSlotStatus reports as free of
// error. Any other state means the member cannot serve as a source for a resync.
bool holdsCurrentData(const HXPage& disk)
{
    const std::uint64_t state = field(disk, offsetof(MPI2_RAID_PHYS_DISK_PAGE0, PhysDiskState), 1);
    return state == kDiskOnline || state == kDiskOptimal;
}

// A rebuild resyncs the member from a good copy by taking it offline and
// online again. A healthy member that is the only good copy of its data (a
// RAID 0 member, or the last healthy member of a mirror) has none to be
// resynced from, and its volume fails the moment it goes offline: such a
// member is refused with HX_ERR_INVALID_VOLUME_STATE. 0 lets the rebuild go
// on; a page that cannot be read is answered with its failure, since the
// volume's state is then unknown. Only the drive's volume page 0 is read,
// and its members' physical disk pages 0 unless it is an optimal
// redundant volume.
std::uint32_t checkOtherGoodCopy(std::uint32_t ctrlId, std::uint16_t deviceId)
{
    const HXPdEntry e = GetPdInfoByDeviceId(GetCtrl(ctrlId), deviceId);
    // Not known as a volume member: the offline and online steps answer.
    if (!e || e->volumeTargetId == HX_PD_VOL_NO_TARGET)
        return HX_SUCCESS;
    std::uint16_t handle = 0;
    std::uint32_t rval = MapBusTargetToDevHandle(ctrlId, 0, e->volumeTargetId, 1, &handle);
    if (rval != HX_SUCCESS)
        return rval;
    // The volume is selected by its handle, so the mapping above has to succeed before the page
    // can be asked for.
    HX_DEVICE_ADDRESS va = raidAddress(ctrlId);
    va.form = HX_PAGE_FORM_HANDLE;
    va.devHandle = handle;
    va.targetId = e->volumeTargetId;
    HXPage volume(HX_RAID_VOL_PAGE0_BYTES, 0);
    rval = GetVolumePage0(&va, volume);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "StartRebuild: GetVolumePage0 failed on LD Target Id %d with rval %d",
                   e->volumeTargetId, static_cast<int>(rval));
        return rval;
    }
    const std::uint8_t type = static_cast<std::uint8_t>(field(volume, offsetof(MPI2_RAID_VOL_PAGE0_HEAD, VolumeType), 1));
    const std::uint8_t state = static_cast<std::uint8_t>(field(volume, offsetof(MPI2_RAID_VOL_PAGE0_HEAD, VolumeState), 1));
    // An optimal redundant volume has a good copy elsewhere, so the member pages need not be read.
    // RAID 0 goes on even when optimal, because no other member holds the same data.
    if (type != kVolumeRaid0 && state == kVolumeOptimal)
        return HX_SUCCESS;

    // Whether the drive was seen among the members is kept apart from whether it is healthy; a
    // drive that the volume does not list is not refused.
    bool member = false;
    bool healthy = false;
    std::size_t otherHealthy = 0;
    const std::size_t members = VolumeMemberCount(volume);
    for (std::size_t m = 0; m < members; ++m) {
        const std::uint8_t number = volume[HX_RAID_VOL_MEMBERS_AT + 4 * m + offsetof(MPI2_RAID_VOL_PHYS_DISK, PhysDiskNum)];
        HXPage disk;
        rval = physDiskPage0ByNumber(ctrlId, number, disk);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "StartRebuild: GetPhysDiskPage0 failed on physdisknum %d with rval %d", number,
                       static_cast<int>(rval));
            return rval;
        }
        // The cached target id is compared with the device handle in the page: for a physical
        // drive the two are the same number here, as in IsPdOutOfSync.
        if (field(disk, offsetof(MPI2_RAID_PHYS_DISK_PAGE0, DevHandle), 2) == e->targetId) {
            member = true;
            healthy = holdsCurrentData(disk);
        } else if (holdsCurrentData(disk)) {
            ++otherHealthy;
        }
    }
    // Take a mirror with members in states 3 and 6. Asked for the first, healthy is true and
    // otherHealthy is 0, so it is refused; asked for the second, healthy is false and the rebuild
    // goes on. In a RAID 0 with states 3 and 3 either member is refused, although otherHealthy is
    // 1.
    if (!member || !healthy || (type != kVolumeRaid0 && otherHealthy != 0))
        return HX_SUCCESS;
    HXDebugLog(HX_DBG_ERROR,
               "StartRebuild: PD deviceId %d holds the only good copy of LD Target Id %d (VolumeType %d, "
               "VolumeState %d); not taken offline",
               deviceId, e->volumeTargetId, type, state);
    return HX_ERR_INVALID_VOLUME_STATE;
}

// Requests 2/2, 2/7, 2/16 and 2/20.
std::uint32_t MakePDOfflineHandler(HX_LIB_REQUEST* lplcp) { return MakePDOffline(lplcp->ctrlId, lplcp->deviceId); }

// The record is copied out whatever the result, so a failure leaves zeros or the part filled in so
// far. The pending flag is not passed on: a member waiting for its rebuild looks to the requester
// like one with no activity, a zero record with success.
std::uint32_t GetPDProgressHandler(HX_LIB_REQUEST* lplcp)
{
    if (lplcp->dataSize < sizeof(HX_PD_PROGRESS))
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (lplcp->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    HX_PD_PROGRESS progress{};
    std::uint8_t pending = 0;
    const std::uint32_t rval = GetPdRebuildProgress(lplcp->ctrlId, lplcp->deviceId, &progress, &pending);
    std::memcpy(lplcp->pData, &progress, sizeof progress);
    return rval;
}

// On failure the requester gets an empty list along with the error code. On success a count of 0
// means that the drive belongs to no logical drive.
std::uint32_t GetLDofPDHandler(HX_LIB_REQUEST* lplcp)
{
    if (lplcp->dataSize < sizeof(HX_PD_LD_LIST))
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (lplcp->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    HX_PD_LD_LIST list{};
    const std::uint32_t rval = GetLDofPD(lplcp->ctrlId, lplcp->deviceId, &list);
    std::memcpy(lplcp->pData, &list, sizeof list);
    return rval;
}

std::uint32_t GetPDAllowedOperation(HX_LIB_REQUEST* lplcp)
{
    if (lplcp->dataSize < 4)
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (lplcp->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    // Cleared before the lookup, so each later failure leaves an empty set of operations and no
    // leftovers from the requester's buffer.
    std::memset(lplcp->pData, 0, 4);
    KR_PD_INFO record{};
    const std::uint32_t rval = GetPDInfoFunc(lplcp->ctrlId, lplcp->deviceId, &record);
    if (rval != HX_SUCCESS)
        return rval;
    // A device that names itself as its enclosure is the enclosure, and is turned away with the
    // answer still zero.
    if (record.enclDeviceId == record.deviceId) {
        HXDebugLog(HX_DBG_ERROR, "GetPDAllowedOperation: Device is an Enclosure enclId %d\n", record.enclDeviceId);
        return HX_ERR_INVALID_PARAMETER;
    }
    std::memcpy(lplcp->pData, &record.allowedOps, 4);
    return HX_SUCCESS;
}

// Needs the capability bit and a recent enough interface. Message version 0x0105 passes with
// header version 0x0D00 but not with 0x0C00; 0x0106 passes with any header version.
bool runsIntegratedRaid(const HX_IOC_FACTS_REPLY& facts)
{
    const bool version = facts.MsgVersion > 0x0105 || (facts.MsgVersion == 0x0105 && facts.HeaderVersion > 0x0CFF);
    return version && (facts.IOCCapabilities & HX_IOC_CAP_INTEGRATED_RAID) != 0;
}

} // namespace

// Works in two passes over the configuration record: find the array that holds the drive, then
// collect the logical drives with a span on that array. A drive in no array gives success and a
// count of 0. A record that is cut short ends the search at the last whole entry and is not
// reported as a failure.
std::uint32_t GetLDofPD(std::uint32_t ctrlId, std::uint16_t deviceId, HX_PD_LD_LIST* list)
{
    if (list == nullptr)
        return HX_ERR_NULL_POINTER;
    std::memset(list, 0, sizeof *list);
    std::vector<std::uint8_t> config;
    const std::uint32_t rval = readConfig(ctrlId, config);
    if (rval != HX_SUCCESS)
        return rval;
    const std::size_t size = config.size();
    // The header gives the count and the entry size for arrays and for logical drives. The walk
    // below steps by these sizes and not by the constants, so longer entries are still stepped
    // over correctly.
    const std::size_t arrays = le(&config[4], 2);
    const std::size_t arrayBytes = le(&config[6], 2);
    const std::size_t lds = le(&config[8], 2);
    const std::size_t ldBytes = le(&config[10], 2);
    // The fixed fields read below lie under these two limits. Entries any smaller would let those
    // reads run past the entry even when the entry itself fits the record.
    if (arrayBytes < kArrayDrives || ldBytes < kLdSpans)
        return HX_SUCCESS;

    // The first array that lists the drive.
    bool found = false;
    std::uint16_t arrayRef = 0;
    for (std::size_t a = 0; a < arrays && !found; ++a) {
        const std::size_t at = kCfgHeader + a * arrayBytes;
        if (at + arrayBytes > size)
            break;
        const std::size_t drives = std::min<std::size_t>(config[at + kArrayDriveCount], kArrayMaxDrives);
        // The two id bytes must lie inside the entry. With 48 bytes per array, d = 0 ends at 34
        // and d = 1 at 42, but d = 2 would end at 50, so two drives are read even if the count
        // says more.
        for (std::size_t d = 0; d < drives && kArrayDrives + 8 * d + 2 <= arrayBytes; ++d)
            if (le(&config[at + kArrayDrives + 8 * d], 2) == deviceId) {
                found = true;
                arrayRef = static_cast<std::uint16_t>(le(&config[at + kArrayRef], 2));
                break;
            }
    }
    if (!found)
        return HX_SUCCESS;
    // Logical drive entries follow the last array directly: with 2 arrays of 288 bytes they start
    // at 32 + 576 = 608.
    const std::size_t ldsAt = kCfgHeader + arrays * arrayBytes;
    for (std::size_t l = 0; l < lds; ++l) {
        const std::size_t at = ldsAt + l * ldBytes;
        if (at + ldBytes > size)
            break;
        const std::size_t depth = std::min<std::size_t>(config[at + kLdSpanDepth], kLdMaxSpans);
        // The depth is limited to the eight spans an entry can describe, and the list stops
        // growing once its array of target ids is full.
        for (std::size_t s = 0; s < depth && list->count < sizeof list->targetId; ++s) {
            const std::size_t span = at + kLdSpans + kLdSpanBytes * s;
            if (span + kLdSpanBytes > at + ldBytes)
                break;
            if (le(&config[span + kLdSpanArrayRef], 2) == arrayRef)
                list->targetId[list->count++] = config[at];
        }
    }
    return HX_SUCCESS;
}

// Sends the action without asking whether another good copy exists; that question is settled by
// StartRebuild before it calls this.
std::uint32_t MakePDOffline(std::uint32_t ctrlId, std::uint16_t deviceId)
{
    return physDiskOnOff(ctrlId, deviceId, HX_RAID_ACTION_PHYSDISK_OFFLINE, "MakePDOffline");
}

std::uint32_t MakePDOnline(std::uint32_t ctrlId, std::uint16_t deviceId)
{
    return physDiskOnOff(ctrlId, deviceId, HX_RAID_ACTION_PHYSDISK_ONLINE, "MakePDOnline");
}

// Installed for the online request as well as for the rebuild request, so asking for a member to
// be made online also runs the offline step first. The result is that of the online step; a failed
// offline step shows only in the log.
std::uint32_t StartRebuild(HX_LIB_REQUEST* lplcp)
{
    // Taking the member offline and online again is how the library starts
    // its rebuild; the second step goes out whatever the first answered.
    // Never for a member whose volume would fail without it.
    std::uint32_t rval = checkOtherGoodCopy(lplcp->ctrlId, lplcp->deviceId);
    if (rval != HX_SUCCESS)
        return rval;
    rval = MakePDOffline(lplcp->ctrlId, lplcp->deviceId);
    if (rval != HX_SUCCESS)
        HXDebugLog(HX_DBG_ERROR, "StartRebuild: MakePDOffline Failed with rval = %d", static_cast<int>(rval));
    rval = MakePDOnline(lplcp->ctrlId, lplcp->deviceId);
    if (rval != HX_SUCCESS)
        HXDebugLog(HX_DBG_ERROR, "StartRebuild: MakePDOnline Failed with rval = %d", static_cast<int>(rval));
    return rval;
}

// Does two things in one walk over the active volume's members: it reports whether the given drive
// is out of sync, and it brings the cached disk numbers in line with the firmware. That is why the
// walk does not stop when the drive is found. The flag is cleared first and stays 0 if the volume
// cannot be mapped or read.
std::uint32_t IsPdOutOfSync(std::uint32_t ctrlId, std::uint8_t volumeTargetId, std::uint8_t pdTargetId,
                            std::uint8_t* outOfSync)
{
    if (outOfSync == nullptr)
        return HX_ERR_NULL_POINTER;
    *outOfSync = 0;
    std::uint16_t volumeHandle = 0;
    std::uint32_t rval = MapBusTargetToDevHandle(ctrlId, 0, volumeTargetId, 1, &volumeHandle);
    if (rval != HX_SUCCESS)
        return rval;
    HX_DEVICE_ADDRESS va = raidAddress(ctrlId);
    va.form = HX_PAGE_FORM_HANDLE;
    va.devHandle = volumeHandle;
    va.targetId = volumeTargetId;
    HXPage volume(HX_RAID_VOL_PAGE0_BYTES, 0);
    rval = GetActiveVolumePage0(&va, volume);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "IsPdOutOfSync: GetActiveRaidVolumePage0 with ldTargetId %d failed with rval = %d",
                   volumeTargetId, static_cast<int>(rval));
        return rval;
    }
    // Member entries take 4 bytes. If 40 bytes follow the fixed part there is room for 10, so a
    // page that claims 12 members is read for 10 only.
    const std::size_t room = volume.size() > HX_RAID_VOL_MEMBERS_AT ? (volume.size() - HX_RAID_VOL_MEMBERS_AT) / 4 : 0;
    const std::size_t members =
        std::min<std::size_t>(field(volume, offsetof(MPI2_RAID_VOL_PAGE0_HEAD, NumPhysDisks), 1), room);
    rval = HX_SUCCESS;
    for (std::size_t m = 0; m < members; ++m) {
        const std::uint8_t number = volume[HX_RAID_VOL_MEMBERS_AT + 4 * m + offsetof(MPI2_RAID_VOL_PHYS_DISK, PhysDiskNum)];
        HXPage disk;
        rval = physDiskPage0ByNumber(ctrlId, number, disk);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "IsPdOutOfSync: GetPhysDiskPage0 with physdisknum %d failed with rval = %d",
                       number, static_cast<int>(rval));
            // One unreadable member does not end the walk; the others are still examined.
            continue;
        }
        const std::uint16_t devHandle = static_cast<std::uint16_t>(field(disk, offsetof(MPI2_RAID_PHYS_DISK_PAGE0, DevHandle), 2));
        const std::uint8_t fwNumber = static_cast<std::uint8_t>(field(disk, offsetof(MPI2_RAID_PHYS_DISK_PAGE0, PhysDiskNum), 1));
        // The firmware may renumber members; the cache follows it, written
        // while no rebuild can rewrite the table.
        CHXSystem& s = HXSystem();
        // Without the mutex only the cache update is left out. The state test further down works
        // on the page just read and runs either way.
        if (HXAcquireMutex(&s.m_CacheUpdateMutex) == HX_SUCCESS) {
            if (CHXCtrl* ctrl = GetCtrl(ctrlId); ctrl != nullptr) {
                CHXPDCache& cache = ctrl->m_pdCache;
                for (std::uint32_t i = 0; i < std::min<std::uint32_t>(cache.m_count, HX_MAX_PD_CACHE); ++i) {
                    HX_PD_CACHE_ENTRY& e = cache.m_pdInfo[i];
                    // An entry is touched only if it is valid, has this handle, belongs to this
                    // volume and differs in its number. Entries that already agree are neither
                    // logged nor written.
                    if (!IsValidPd(e) || e.targetId != devHandle || e.volumeTargetId != volumeTargetId ||
                        e.physDiskNum == fwNumber)
                        continue;
                    HXDebugLog(HX_DBG_DETAIL,
                               "IsPdOutOfSync: PhysDiskNum mismatch detected between cached and FW, pdTargetId %d, "
                               "oldPhyDiskNum %d, newPhyDiskNum %d. Updating cache with FW's value.\n",
                               e.targetId, e.physDiskNum, fwNumber);
                    e.physDiskNum = fwNumber;
                }
            }
            HXReleaseMutex(&s.m_CacheUpdateMutex);
        }
        // State 6 is the one taken as out of sync; it must belong to the member whose handle
        // equals the target id asked for.
        if (devHandle == pdTargetId && field(disk, offsetof(MPI2_RAID_PHYS_DISK_PAGE0, PhysDiskState), 1) == 6) {
            HXDebugLog(HX_DBG_DETAIL, "IsPdOutOfSync: pd with physdisknum %d out of sync", fwNumber);
            *outOfSync = 1;
        }
    }
    return rval;
}

// Narrows the question step by step: the drive's logical drive, whether the member is out of sync,
// whether a rebuild runs there, and only then how far it is. Success with nothing set means no
// logical drive or a member in sync; pending set to 1 means out of sync with no rebuild running.
// The progress record is not cleared here, so the caller passes in a zeroed one.
std::uint32_t GetPdRebuildProgress(std::uint32_t ctrlId, std::uint16_t deviceId, HX_PD_PROGRESS* progress,
                                   std::uint8_t* pending)
{
    if (progress == nullptr || pending == nullptr)
        return HX_ERR_NULL_POINTER;
    *pending = 0;
    HX_PD_LD_LIST list{};
    std::uint32_t rval = GetLDofPD(ctrlId, deviceId, &list);
    if (rval != HX_SUCCESS || list.count == 0)
        return rval;
    const std::uint32_t target = GetTargetIdByDeviceId(ctrlId, deviceId);
    if (target == HX_NO_ID)
        return HX_ERR_DEVICE_NOT_FOUND;
    // If several logical drives share the array, the first one listed is the one reported on.
    const std::uint8_t ld = list.targetId[0];
    std::uint8_t outOfSync = 0;
    rval = IsPdOutOfSync(ctrlId, ld, static_cast<std::uint8_t>(target), &outOfSync);
    if (rval != HX_SUCCESS || outOfSync == 0)
        return rval;
    std::uint8_t active = 0;
    rval = IsLdRebuildActive(ctrlId, ld, &active);
    if (rval != HX_SUCCESS)
        return rval;
    if (active == 0) {
        *pending = 1;
        return HX_SUCCESS;
    }
    // Set before the indicator is asked for, so if the steps below fail the record still says that
    // a rebuild is active, next to the error code.
    progress->activeOperations |= HX_PD_PROGRESS_REBUILD;
    std::uint16_t handle = 0;
    rval = MapBusTargetToDevHandle(ctrlId, 0, ld, 1, &handle);
    if (rval != HX_SUCCESS)
        return rval;
    HX_RAID_ACTION a{};
    a.ctrlId = ctrlId;
    a.request[0] = HX_RAID_ACTION_INDICATOR_STRUCT;
    a.request[4] = static_cast<std::uint8_t>(handle);
    a.request[5] = static_cast<std::uint8_t>(handle >> 8);
    rval = RaidActionRequest(&a);
    if (rval != HX_SUCCESS)
        return rval;
    const std::uint64_t total = le(a.reply + HX_RAID_REPLY_TOTAL_BLOCKS, 8);
    // Limiting the remaining blocks to the total keeps the subtraction below from wrapping round
    // to a huge number.
    const std::uint64_t remaining = std::min(le(a.reply + HX_RAID_REPLY_BLOCKS_REMAINING, 8), total);
    const std::uint32_t flags = static_cast<std::uint32_t>(le(a.reply + HX_RAID_REPLY_INDICATOR_FLAGS, 4));
    const std::uint32_t elapsed = static_cast<std::uint32_t>(le(a.reply + HX_RAID_REPLY_ELAPSED_SECONDS, 4));
    // Progress is scaled so that 65535 means complete: with 1000 blocks in total and 250 remaining
    // it is 750 * 65535 / 1000, cut to 49151. A total of 0 gives 0 and avoids the division.
    progress->rebuildProgress =
        total == 0 ? 0
                   : static_cast<std::uint16_t>(static_cast<float>(total - remaining) * 65535.0f / static_cast<float>(total));
    // The field holds 16 bits, so longer times stay at the top: 70000 seconds are reported as
    // 65535.
    progress->rebuildElapsed = (flags & kIndicatorTimed) != 0 ? static_cast<std::uint16_t>(std::min<std::uint32_t>(elapsed, 0xFFFF)) : 0;
    return HX_SUCCESS;
}

// The status is built in a fixed order: the disk state, then the spare or rebuild flag, then the
// offline reason, which may overrule both. A disk in a spare pool is not also reported as
// rebuilding. On a failed page read the caller gets 0.
std::uint32_t GetSlotStatus(std::uint32_t ctrlId, std::uint8_t physDiskNum, std::uint32_t* slotStatus)
{
    if (slotStatus == nullptr)
        return HX_ERR_NULL_POINTER;
    *slotStatus = 0;
    HXPage disk;
    const std::uint32_t rval = physDiskPage0ByNumber(ctrlId, physDiskNum, disk);
    if (rval != HX_SUCCESS)
        return rval;
    const std::uint8_t state = static_cast<std::uint8_t>(field(disk, offsetof(MPI2_RAID_PHYS_DISK_PAGE0, PhysDiskState), 1));
    std::uint32_t status = state == 0x03 || state == 0x07 ? HX_SLOT_STATUS_NO_ERROR : 0;
    // HotSparePool: the third byte of PhysDiskSettings.
    if (field(disk, offsetof(MPI2_RAID_PHYS_DISK_PAGE0, PhysDiskSettings) + 2, 1) != 0)
        status |= HX_SLOT_STATUS_HOT_SPARE;
    else if ((field(disk, offsetof(MPI2_RAID_PHYS_DISK_PAGE0, PhysDiskStatusFlags), 4) & 0x1) != 0)
        status |= HX_SLOT_STATUS_REBUILDING;
    // Reasons 1, 3 and 6 replace what was gathered so far, while 4, 5 and 0xFF add to it. A disk
    // in state 3 with the rebuild flag ends as faulty alone for reason 3, but keeps both bits for
    // reason 4.
    switch (field(disk, offsetof(MPI2_RAID_PHYS_DISK_PAGE0, OfflineReason), 1)) {
    case 0x01: status = HX_SLOT_STATUS_UNCONFIGURED; break;
    case 0x03:
    case 0x06: status = HX_SLOT_STATUS_FAULTY; break;
    case 0x04: status |= HX_SLOT_STATUS_NO_ERROR; break;
    case 0x05:
    case 0xFF: status |= HX_SLOT_STATUS_UNCONFIGURED; break;
    default: break;
    }
    HXDebugLog(HX_DBG_DETAIL, "GetSlotStatus: physDiskNum = %d, slotStatus = 0x%x", physDiskNum, status);
    *slotStatus = status;
    return HX_SUCCESS;
}

// Goes through the controller's drive list and keeps the disks that are unconfigured and good.
// Once the record is full, further matches are dropped and the count stays at the capacity.
std::uint32_t GetUnconfigPds(std::uint32_t ctrlId, HX_UNCONFIG_PDS* record)
{
    if (record == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "GetUnconfigPds: NULL data passed.");
        return HX_ERR_NULL_POINTER;
    }
    std::memset(record, 0, sizeof *record);
    std::vector<std::uint8_t> list(HX_PD_LIST_BYTES, 0);
    // The result is kept for the end and not tested here. The buffer starts out zeroed, so a call
    // that writes nothing gives a count of 0 and the loop does not run.
    const std::uint32_t rval = GetPDList(ctrlId, HX_PD_LIST_BYTES, list.data());
    KR_DRIVE_LIST_HEADER head{};
    std::memcpy(&head, list.data(), sizeof head);
    // The list is an 8-byte header and then 24 bytes per drive, entry 2 starting at 8 + 48 = 56.
    // Limiting the count to what fits keeps the copies inside the buffer.
    const std::uint32_t count = std::min<std::uint32_t>(head.count, (HX_PD_LIST_BYTES - 8) / 24);
    for (std::uint32_t i = 0; i < count; ++i) {
        KR_DRIVE_LIST_ENTRY e{};
        std::memcpy(&e, list.data() + 8 + 24 * i, sizeof e);
        KR_PD_INFO info{};
        // A drive whose details cannot be read is left out, and this does not change the result of
        // the call.
        if (GetPDInfoFunc(ctrlId, e.deviceId, &info) != HX_SUCCESS)
            continue;
        // SCSI device type 0 is a direct-access disk, so enclosures and other devices are passed
        // over.
        if (info.scsiDevType != 0 || info.state != KR_PD_STATE_UNCONFIGURED_GOOD)
            continue;
        if (record->count < sizeof record->deviceId / sizeof record->deviceId[0])
            record->deviceId[record->count++] = e.deviceId;
    }
    return rval;
}

// The number is a physical disk number or a device handle, as byPhysDisk says; as a disk number
// only its low byte counts. The three results are the block addresses as the page holds them, and
// all are 0 if the page cannot be read.
std::uint32_t GetCoercedSize(std::uint32_t ctrlId, std::uint16_t number, bool byPhysDisk, std::uint64_t* coerced,
                             std::uint64_t* nonCoerced, std::uint64_t* raw)
{
    if (coerced == nullptr || nonCoerced == nullptr || raw == nullptr)
        return HX_ERR_NULL_POINTER;
    *coerced = *nonCoerced = *raw = 0;
    HX_DEVICE_ADDRESS a = raidAddress(ctrlId);
    if (byPhysDisk) {
        a.physDiskNum = static_cast<std::uint8_t>(number);
    } else {
        a.physDiskNum = 0xFF;
        a.devHandle = number;
    }
    HXPage disk(HX_RAID_PD_PAGE0_BYTES, 0);
    const std::uint32_t rval = GetPhysDiskPage0(&a, disk);
    if (rval == HX_SUCCESS) {
        *coerced = field(disk, offsetof(MPI2_RAID_PHYS_DISK_PAGE0, CoercedMaxLBA), 8);
        *nonCoerced = field(disk, offsetof(MPI2_RAID_PHYS_DISK_PAGE0, HostMaxLBA), 8);
        *raw = field(disk, offsetof(MPI2_RAID_PHYS_DISK_PAGE0, DeviceMaxLBA), 8);
    }
    return rval;
}

// Hands out an exponent, not a size: 3 means 2^3 = 8 logical blocks to a physical one, as on a
// drive with 512-byte sectors on 4096-byte physical blocks.
std::uint32_t GetEmulatedBlockSizeUsingReadCap16(std::uint32_t ctrlId, std::uint16_t targetId, std::uint8_t* out,
                                                 bool raidPassthrough)
{
    if (out == nullptr)
        return HX_ERR_NULL_POINTER;
    *out = 0;
    HXDebugLog(HX_DBG_DETAIL, "GetEmulatedBlockSizeUsingReadCap16 : Entry");
    const HXPdEntry pd = GetDeviceByTargetId(ctrlId, targetId);
    if (!pd)
        return HX_ERR_DEVICE_NOT_FOUND;
    HX_DEVICE_ADDRESS a{};
    a.ctrlId = ctrlId;
    a.targetId = targetId;
    a.devHandle = pd->devHandle;
    a.physDiskNum = pd->physDiskNum;
    HxScsiCmdPtr cmd = AllocScsiCmd(32);
    if (!cmd) {
        HXDebugLog(HX_DBG_ERROR, "GetEmulatedBlockSizeUsingReadCap16: Memory alloc failed\n");
        return HX_ERR_MEMORY_ALLOC;
    }
    cmd->devHandle = targetId;
    cmd->readFlag = 1;
    cmd->direction = HX_SCSI_DIR_READ;
    cmd->timeout = 10;
    cmd->cdbLength = 16;
    // READ CAPACITY (16) is operation 0x9E with service action 0x10.
    cmd->cdb[0] = 0x9E;
    cmd->cdb[1] = 0x10;
    // Low byte of the allocation length. It must match the 32 bytes asked of AllocScsiCmd, so
    // change the two together.
    cmd->cdb[13] = 32;
    const std::uint32_t rval = FireScsiCmd(&a, cmd.get(), raidPassthrough);
    // The exponent is the low half of byte 13, so the data must reach that far; if it does not,
    // the answer stays 0 with success.
    if (rval == HX_SUCCESS && cmd->dataSize > 13) {
        *out = cmd->data()[13] & 0x0F;
        HXDebugLog(HX_DBG_DETAIL, "GetEmulatedBlockSizeUsingReadCap16: logicalBlocksPerPhysicalBlockExponent %d", *out);
    }
    return rval;
}

// Starts from rotating and changes to solid state only on clear evidence from the drive. Every
// path answers HX_SUCCESS, even a null pointer or a failed inquiry, so a caller cannot tell a
// rotating drive from one that did not answer.
std::uint32_t GetPdMediaTypeIR(std::uint32_t ctrlId, std::uint16_t targetId, std::uint8_t physDiskNum,
                               std::uint16_t devHandle, std::uint8_t* mediaType, bool raidPassthrough)
{
    if (mediaType == nullptr)
        return HX_SUCCESS;
    *mediaType = KR_MEDIA_ROTATING;
    HX_DEVICE_ADDRESS a{};
    a.ctrlId = ctrlId;
    a.targetId = targetId;
    a.devHandle = devHandle;
    a.physDiskNum = physDiskNum;
    std::uint8_t pages[64] = {};
    // The list of supported pages is read first, so page 0xB1 is requested only from a drive that
    // lists it.
    if (FireSCSIInquiry(&a, sizeof pages, pages, HX_INQ_SUPPORTED_VPD_PAGES, raidPassthrough) != HX_SUCCESS)
        return HX_SUCCESS;
    // Byte 3 counts the page codes that follow the 4-byte header; the limit of 60 keeps the search
    // inside the buffer.
    const std::size_t n = std::min<std::size_t>(pages[3], sizeof pages - 4);
    if (std::find(pages + 4, pages + 4 + n, 0xB1) == pages + 4 + n)
        return HX_SUCCESS;
    std::uint8_t b1[64] = {};
    // Bytes 4 and 5 hold the rotation rate, high byte first. The value 1 marks a medium that does
    // not rotate, while a 7200 rpm drive gives 0x1C20.
    if (FireSCSIInquiry(&a, sizeof b1, b1, 0xB1, raidPassthrough) == HX_SUCCESS &&
        (static_cast<unsigned>(b1[4]) << 8 | b1[5]) == 1)
        *mediaType = KR_MEDIA_SOLID_STATE;
    return HX_SUCCESS;
}

// Answers in two stages. First an active redundant volume must be found that the drive suits in
// size, interface, media and block size; then the controller's limits must leave room and the
// drive must not be bootable. Failing to read a volume only passes over that volume, while failing
// to read a controller page answers 0.
std::uint8_t IsSpareAllowed(std::uint32_t ctrlId, const KR_PD_INFO* record, std::uint32_t deviceInfo)
{
    if (record == nullptr)
        return 0;
    HXPage ioc6;
    std::uint32_t rval = GetIOCPage6(ctrlId, ioc6);
    // A controller that allows no volumes is treated like a failed read, since it can have no use
    // for a spare.
    if (rval != HX_SUCCESS || field(ioc6, kIoc6MaxVolumes, 1) == 0) {
        HXDebugLog(HX_DBG_ERROR, "IsSpareAllowed: GetIOCPage6 failed rval %d\n", static_cast<int>(rval));
        return 0;
    }
    HXPage config(HX_RAID_CONFIG_PAGE_BYTES, 0);
    rval = GetRaidConfigPage(ctrlId, HX_RAID_CONFIG_ACTIVE, config);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "IsSpareAllowed: GetRaidConfigPage failed rval %d\n", static_cast<int>(rval));
        return 0;
    }
    const std::size_t room =
        config.size() > HX_RAID_CONFIG_ELEMENTS_AT ? (config.size() - HX_RAID_CONFIG_ELEMENTS_AT) / 8 : 0;
    const std::size_t elements =
        std::min<std::size_t>(field(config, offsetof(MPI2_RAID_CONFIG_PAGE0_HEAD, NumElements), 1), room);
    // Unless mixing is allowed, the drive and the volume's member must have at least one of these
    // bits in common.
    const std::uint32_t kinds = HX_DEVINFO_SSP_TARGET | HX_DEVINFO_STP_TARGET | HX_DEVINFO_SATA_DEVICE;
    bool candidate = false;
    std::vector<std::uint8_t> info;
    // One suitable volume is enough, so the walk ends at the first.
    for (std::size_t i = 0; i < elements && !candidate; ++i) {
        const std::size_t at = HX_RAID_CONFIG_ELEMENTS_AT + 8 * i;
        if ((field(config, at, 2) & HX_RAID_ELEMENT_TYPE_MASK) != HX_RAID_ELEMENT_VOLUME)
            continue;
        HX_DEVICE_ADDRESS va = raidAddress(ctrlId);
        va.form = HX_PAGE_FORM_HANDLE;
        va.devHandle = static_cast<std::uint16_t>(field(config, at + offsetof(MPI2_RAID_CONFIG_ELEMENT, VolDevHandle), 2));
        HXPage volume(HX_RAID_VOL_PAGE0_BYTES, 0);
        rval = GetVolumePage0(&va, volume);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "IsSpareAllowed: GetVolumePage0 failed rval %d\n", static_cast<int>(rval));
            continue;
        }
        // Type 0 is RAID 0, which has no redundancy from which a spare could be filled.
        if (field(volume, offsetof(MPI2_RAID_VOL_PAGE0_HEAD, VolumeType), 1) == 0)
            continue;
        const std::uint64_t blocks = GetVolumeSizeInBlocks(volume);
        const std::uint64_t members = field(volume, offsetof(MPI2_RAID_VOL_PAGE0_HEAD, NumPhysDisks), 1);
        // Two copies of the data spread over the members give the share each must hold: 1000
        // blocks need 1000 per disk with 2 members and 500 with 4. The tests for 0 come first
        // because members is the divisor.
        if (blocks == 0 || members == 0 || record->coercedSize < 2 * blocks / members)
            continue;
        if (volume.size() < HX_RAID_VOL_MEMBERS_AT + 4)
            continue;
        // The first member stands for the whole volume in the interface and media comparisons; the
        // check above makes sure that its entry is in the page.
        const std::uint8_t first = volume[HX_RAID_VOL_MEMBERS_AT + offsetof(MPI2_RAID_VOL_PHYS_DISK, PhysDiskNum)];
        std::uint32_t bus = 0;
        std::uint32_t volumeTarget = 0;
        MapDevHandleToBusTarget(ctrlId, &bus, &volumeTarget, va.devHandle, 1);
        const HXPdEntry member = GetDeviceByPhysDiskNum(ctrlId, first, static_cast<std::uint16_t>(volumeTarget));
        if (!member)
            continue;
        HX_DEVICE_ADDRESS ma{};
        ma.ctrlId = ctrlId;
        ma.targetId = member->targetId;
        ma.devHandle = member->devHandle;
        ma.form = HX_PAGE_FORM_HANDLE;
        HXPage memberPage(HX_DEVICE_PAGE0_BYTES, 0);
        rval = GetSASDevicePage0(&ma, memberPage);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "IsSpareAllowed: GetSASDevicePage0 failed, devSel.TargetID: %d, rval: %x\n",
                       member->targetId, rval);
            continue;
        }
        const std::uint32_t memberInfo = static_cast<std::uint32_t>(field(memberPage, HX_SAS_DEV0_DEVICE_INFO, 4));
        info.assign(HX_CTRL_INFO_BYTES, 0);
        if (GetCtrlInfoFunc(ctrlId, info.data()) != HX_SUCCESS)
            continue;
        const std::uint8_t mix = info[kCtrlInfoRaidMix];
        if ((mix & kMixSasSata) == 0 && (deviceInfo & memberInfo & kinds) == 0)
            continue;
        if ((mix & kMixHddSsd) == 0) {
            std::uint8_t memberMedia = 0;
            // The result needs no check, because the media type is set on every path; a member
            // that does not answer counts as rotating.
            GetPdMediaTypeIR(ctrlId, member->targetId, member->physDiskNum, member->devHandle, &memberMedia, true);
            if (memberMedia != record->mediaType)
                continue;
        }
        HXDebugLog(HX_DBG_DETAIL, "IsSpareAllowed: Check if the drive can be allowed to be a Hot Spare !!!\n");
        const std::uint64_t volumeBlock = field(volume, offsetof(MPI2_RAID_VOL_PAGE0_HEAD, BlockSize), 2);
        // Both sides must have the same block size, and only 4096 and 512 are accepted; a pair of
        // 520-byte sizes would be turned down.
        if (record->blockSize == 4096 && volumeBlock == 4096) {
            HXDebugLog(HX_DBG_DETAIL, "IsSpareAllowed: Its a 4K drive and volume is 4K. Hot Spare creation allowed");
            candidate = true;
        } else if (record->blockSize == 512 && volumeBlock == 512) {
            HXDebugLog(HX_DBG_DETAIL,
                       "IsSpareAllowed: Its a 512K drive and volume is 512K. Hot Spare creation allowed");
            candidate = true;
        } else {
            HXDebugLog(HX_DBG_ERROR, "IsSpareAllowed: Hot Spare creation failed !!! PD sector mismatch");
        }
    }
    if (!candidate)
        return 0;

    std::uint32_t maxHotSpares = 1;
    std::uint32_t maxDrives = 0;
    const CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl != nullptr && runsIntegratedRaid(ctrl->m_iocFactsReply)) {
        rval = GetIOCPage6(ctrlId, ioc6);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "IsSpareAllowed: GetIOCPage6() failed. rval = %d\n", static_cast<int>(rval));
            return 0;
        }
        maxHotSpares = static_cast<std::uint32_t>(field(ioc6, kIoc6MaxHotSpares, 1));
        maxDrives = static_cast<std::uint32_t>(field(ioc6, kIoc6MaxPhysDisks, 1));
    }
    // Zeroed again so that the counts below come from this read alone.
    config.assign(HX_RAID_CONFIG_PAGE_BYTES, 0);
    rval = GetRaidConfigPage(ctrlId, HX_RAID_CONFIG_ACTIVE, config);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "IsSpareAllowed: GetRaidConfigPage() failed. rval = %d\n", static_cast<int>(rval));
        return 0;
    }
    const std::uint32_t spares = static_cast<std::uint32_t>(field(config, offsetof(MPI2_RAID_CONFIG_PAGE0_HEAD, NumHotSpares), 1));
    const std::uint32_t disks = static_cast<std::uint32_t>(field(config, offsetof(MPI2_RAID_CONFIG_PAGE0_HEAD, NumPhysDisks), 1));
    // The new spare must fit both limits. With at most 2 spares and 14 drives, 1 spare and 12
    // disks make 13 and pass; with 13 disks the sum reaches 14 and the drive is refused.
    if (spares >= maxHotSpares || spares + disks >= maxDrives)
        return 0;
    return IsDiskBootable(ctrlId, record->deviceId) == 0 ? 1 : 0;
}

// Follows the drive from its device id to the operating system's disk number and on to its
// partitions. If the drive map cannot be read the answer is 1, which keeps IsSpareAllowed from
// offering the drive. A drive missing from the map, or one whose partitions cannot be read, gives
// 0.
std::uint8_t IsDiskBootable(std::uint32_t ctrlId, std::uint16_t deviceId)
{
    auto map = std::make_unique<HX_DRIVE_MAP>();
    std::memset(map.get(), 0, sizeof *map);
    if (GetDriveMapInfoFunc(ctrlId, map.get()) != HX_SUCCESS)
        return 1;
    // The count comes from the filled-in map, so it is held to the number of entries the structure
    // has.
    const std::uint32_t count = std::min<std::uint32_t>(map->count, HX_DRIVE_MAP_ENTRIES);
    const HX_DRIVE_MAP_ENTRY* entry = nullptr;
    for (std::uint32_t i = 0; i < count; ++i)
        if ((map->entries[i].deviceId & 0xFFFF) == deviceId) {
            entry = &map->entries[i];
            break;
        }
    if (entry == nullptr)
        return 0;
    constexpr std::uint32_t kPartitionBytes = 14344;
    std::vector<std::uint8_t> buffer(kPartitionBytes, 0);
    auto* partitions = reinterpret_cast<HX_PARTITION_INFO_T*>(buffer.data());
    if (GetPartitionInfoFunc(ctrlId, entry->osDeviceNumber, partitions, kPartitionBytes) != HX_SUCCESS)
        return 0;
    // The partition count is limited to what a buffer of this size can hold, so entry(i) stays
    // inside it. The same constant sizes the buffer and the request, and the three must agree.
    const std::size_t listed = std::min<std::size_t>(partitions->partitionCount, HX_PARTITION_INFO_T::capacity(kPartitionBytes));
    for (std::size_t i = 0; i < listed; ++i)
        if (partitions->entry(i)->bootable != 0)
            return 1;
    return 0;
}

// The online and rebuild requests share StartRebuild, so a change there affects both.
void RegisterPdOpsHandlers(HXDispatchTable& table)
{
    table.install(HX_PD_CMD_TYPE, HX_PD_MAKE_ONLINE, StartRebuild);
    table.install(HX_PD_CMD_TYPE, HX_PD_START_REBUILD, StartRebuild);
    table.install(HX_PD_CMD_TYPE, HX_PD_MAKE_OFFLINE, MakePDOfflineHandler);
    table.install(HX_PD_CMD_TYPE, HX_GET_PD_PROGRESS, GetPDProgressHandler);
    table.install(HX_PD_CMD_TYPE, HX_GET_PD_LD_LIST, GetLDofPDHandler);
    table.install(HX_PD_CMD_TYPE, HX_GET_PD_ALLOWED_OPS, GetPDAllowedOperation);
}

} // namespace quovarn::hadrix::HX_FLAVOUR

#else

namespace quovarn::hadrix::HX_FLAVOUR {
// With QUOVARN_HX_IT defined no request is installed. The empty function lets the same
// registration call build in either flavour.
void RegisterPdOpsHandlers(HXDispatchTable&) {}
} // namespace quovarn::hadrix::HX_FLAVOUR

#endif

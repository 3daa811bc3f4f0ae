// Logical drives: every answer is read afresh from the RAID pages and
// written into the controller family's LD records.

#include "hadrix/raid/HxLogicalDrives.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "hadrix/core/HxArrayInfo.h"
#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxDispatch.h"
#include "hadrix/core/HxInit.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/devices/HxCache.h"
#include "hadrix/devices/HxDriveMap.h"
#include "hadrix/devices/HxSep.h"
#include "hadrix/devices/HxStates.h"
#include "hadrix/os/HxOs.h"
#include "hadrix/raid/HxRaidUse.h"

namespace quovarn::hadrix::HX_FLAVOUR {
#if defined(QUOVARN_HX_IT)

// Flavour IT serves no integrated-RAID volumes.
void RegisterLogicalDriveHandlers(HXDispatchTable&) {}

#else

namespace {

// Answers logical-drive requests by turning a target id into a volume handle, reading the RAID
// pages for it and filling the caller's record. Handlers check size and pointer and pass on to the
// services below, which also call each other: the list feeds the allowed operations and the OS
// drive map, and the properties and progress feed the full info record. No answer is kept between
// calls, so two requests in a row can see different states. Changes, such as consistency checks,
// expansion, cache policy and name, go out as RAID actions.
constexpr std::uint32_t kCtrlInfoBytes = 2488;
constexpr std::size_t kReconSupportedByte = 1507;
constexpr std::uint8_t kReconSupportedBit = 0x10;
// The OS disk numbers 0 to 299 are tried when a volume is matched with its OS device.
constexpr std::uint32_t kOsTargets = 300;
// Returned instead of a result code when the volume has no reconstruction or background
// initialisation running.
constexpr std::uint8_t kNoReconAnswer = 50;
// StartRecon reads byte 0 as the target id and byte 4 as the operation, so five bytes are the
// least it can work with.
constexpr std::size_t kStartReconBytes = 5;

// The array reference of a volume: its place among the volume elements of
// the active configuration.
std::uint16_t arrayRefOf(std::uint32_t ctrlId, std::uint16_t handle)
{
    // If the configuration cannot be read the answer is 0xFFFF, which stands for no reference.
    HXPage config;
    if (RdConfigPage(ctrlId, HX_RAID_CONFIG_ACTIVE, config) != HX_SUCCESS)
        return 0xFFFF;
    std::uint16_t volumes = 0;
    // Elements that are not volumes do not count. For a page with volume A, a hot spare and volume
    // B, A gets 0 and B gets 1.
    for (std::size_t i = 0; i < ConfigElementCount(config); ++i) {
        if (ElementType(config, i) != HX_RAID_ELEMENT_VOLUME)
            continue;
        if (ElementVolDevHandle(config, i) == handle)
            return volumes;
        ++volumes;
    }
    return static_cast<std::uint16_t>(volumes - 1);
}

// Volume page 0 of an active volume by target id.
std::uint32_t activeVolumeOfTarget(std::uint32_t ctrlId, std::uint16_t targetId, HXPage& volume)
{
    // The RAID pages are addressed by handle and requests name a target, so the mapping comes
    // first and its failure is returned as it is.
    std::uint16_t handle = 0;
    const std::uint32_t rval = HandleOfTarget(ctrlId, targetId, &handle);
    if (rval != HX_SUCCESS)
        return rval;
    return RdActiveVolume0(ctrlId, handle, volume);
}

// Any type other than the two mirrored ones maps to RAID 0. GetLDInfoFunc has already turned away
// unknown types when it calls this.
std::uint8_t prlOf(const HXPage& volume)
{
    switch (VolType(volume)) {
    case HX_VOL_TYPE_RAID1:
        return KR_PRL_RAID1;
    case HX_VOL_TYPE_RAID1E:
        return KR_PRL_RAID1E;
    default:
        return KR_PRL_RAID0;
    }
}

// The drive's bytes of the RAID compatibility check: protection
// information is offered when both attribute bits are set.
std::uint8_t protectionInfoOf(std::uint32_t ctrlId, const HXPage& volume)
{
    // Every failure on the way answers 0, meaning no protection information, so a caller cannot
    // tell a failed check from a volume without support.
    HXPage mfg10;
    const std::uint32_t rval = GetManufacturingPage10(ctrlId, mfg10);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "GetLdInfoFunc: GetManufacturingPage10 failed : 0x%x!!!\n", rval);
        return 0;
    }
    if (Pg8(mfg10, 4) == 0) {
        HXDebugLog(HX_DBG_DETAIL, "GetLdInfoFunc: OEM identifier not found.\n");
        return 0;
    }
    const std::uint32_t flags = VolStatusFlags(volume);
    // The controller must offer the feature in its manufacturing page, and the volume must be
    // enabled and not inactive, before the firmware is asked.
    if ((Pg8(mfg10, 13) & 0x1) == 0 || (flags & HX_RAID_VOL_ENABLED) == 0 || (flags & HX_RAID_VOL_INACTIVE) != 0) {
        HXDebugLog(HX_DBG_DETAIL, "GetLDInfoFunc: LD is Inactive Defaulting to Type None\n");
        return 0;
    }
    if (VolMemberCount(volume) == 0)
        return 0;
    // The check is run against the first member alone. Its device handle comes from the drive
    // cache, so a member not yet in the cache also gives 0.
    const std::uint8_t first = VolMemberPhysDiskNum(volume, 0);
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr)
        return 0;
    const HXPdEntry member = GetPdInfoByPhysDiskNum(&ctrl->m_pdCache, first);
    if (!member)
        return 0;
    // The request holds the volume handle at byte 0, the member handle at byte 2 and a 32-bit
    // value of 2 at byte 4; the remaining bytes stay zero.
    std::uint8_t data[16] = {};
    const std::uint16_t handle = VolDevHandle(volume);
    const std::uint16_t memberHandle = member->devHandle;
    const std::uint32_t two = 2;
    std::memcpy(data, &handle, 2);
    std::memcpy(data + 2, &memberHandle, 2);
    std::memcpy(data + 4, &two, 4);
    std::uint8_t reply[44] = {};
    const std::uint32_t action = SendRaidAction(ctrlId, HX_RAID_ACTION_COMPATIBILITY_CHECK, handle, first, 0, data, sizeof data, reply);
    if (action != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "GetLDInfoFunc: RAID Compatibility Action Failed: 0x%x!!!\n", action);
        return 0;
    }
    HXDebugLog(HX_DBG_DETAIL, "GetLDInfoFunc: RAID Compatibility Action Success!!!\n");
    std::uint32_t result = 0;
    std::memcpy(&result, reply + 28, 4);
    // Both low bits are needed: a result of 0x3 or 0x7 gives 2, while 0x1 or 0x2 gives 0.
    if ((result & 0x3) == 0x3) {
        HXDebugLog(HX_DBG_DETAIL, "GetLDInfoFunc: LD is PI Supported, %d\n", 2);
        return 2;
    }
    HXDebugLog(HX_DBG_DETAIL, "GetLDInfoFunc: LD is not PI Supported, %d\n", 0);
    return 0;
}

// Only an answer of exactly 1 counts as IT, so any other value of IsCtrlIT lets the request go on.
bool isItController(std::uint32_t ctrlId) { return IsCtrlIT(ctrlId) == 1; }

// ---- request handlers -----------------------------------------------------

std::uint32_t getLdOsDriveMap(HX_LIB_REQUEST* r)
{
    if (r->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    if (isItController(r->ctrlId))
        return HX_ERR_INVALID_CMD;
    if (r->dataSize < sizeof(HX_LD_OS_MAP))
        return HX_ERR_INCORRECT_DATA_SIZE;
    auto* map = reinterpret_cast<HX_LD_OS_MAP*>(r->pData);
    std::memset(map, 0, sizeof *map);
    // Allocated without exceptions, so that a lack of memory becomes a result code.
    std::unique_ptr<HX_LD_WWID_LIST> list(new (std::nothrow) HX_LD_WWID_LIST{});
    if (!list)
        return HX_ERR_MEMORY_ALLOC;
    // A controller without volumes makes GetAllLdVpd83 answer an error. Here that becomes success
    // with the zeroed map, so the caller sees no entries rather than a failure.
    if (GetAllLdVpd83(r->ctrlId, list.get()) != HX_SUCCESS || list->count == 0)
        return HX_SUCCESS;
    std::uint32_t rval = GetOSDriveFunc(r->ctrlId, list.get(), map);
    if (rval == HX_ERR_OS_DRIVE_MISMATCH) {
        // A new volume's node may not be there yet: one more look.
        HXOsSleepMs(1000);
        // GetOSDriveFunc appends to the map, so the first pass must be wiped. With one of two
        // volumes matched at first and both on the second look, the map would otherwise hold three
        // entries.
        std::memset(map, 0, sizeof *map);
        rval = GetOSDriveFunc(r->ctrlId, list.get(), map);
    }
    return rval;
}

std::uint32_t getLdList(HX_LIB_REQUEST* r)
{
    if (isItController(r->ctrlId))
        return HX_ERR_INVALID_CMD;
    if (r->dataSize < sizeof(KR_LD_LIST))
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (r->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    return GetLDListFunc(r->ctrlId, reinterpret_cast<KR_LD_LIST*>(r->pData));
}

std::uint32_t getAllLdAllowedOps(HX_LIB_REQUEST* r)
{
    if (r->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    if (isItController(r->ctrlId))
        return HX_ERR_INVALID_CMD;
    if (r->dataSize < sizeof(HX_ALL_LD_ALLOWED_OPS))
        return HX_ERR_INCORRECT_DATA_SIZE;
    // Here the record is an array of volumes with their operations, filled from a single read of
    // the LD list.
    return GetAllLDsAllowedOperation(r->ctrlId, reinterpret_cast<HX_ALL_LD_ALLOWED_OPS*>(r->pData));
}

std::uint32_t getLdInfo(HX_LIB_REQUEST* r)
{
    if (r->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    if (r->dataSize < sizeof(KR_LD_INFO))
        return HX_ERR_INCORRECT_DATA_SIZE;
    // The service clears the record itself, so nothing of the caller's old contents stays in the
    // answer once the volume has been found.
    return GetLDInfo(r->ctrlId, r->targetId, reinterpret_cast<KR_LD_INFO*>(r->pData));
}

std::uint32_t getLdProperties(HX_LIB_REQUEST* r)
{
    if (r->dataSize < sizeof(KR_LD_PROPERTIES))
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (r->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    HXPage volume;
    const std::uint32_t rval = activeVolumeOfTarget(r->ctrlId, r->targetId, volume);
    if (rval != HX_SUCCESS)
        return rval;
    // The identifier text is of use only to the info record, so null is passed and the formatting
    // is skipped.
    return FillLdProperties(r->ctrlId, reinterpret_cast<KR_LD_PROPERTIES*>(r->pData), volume, nullptr);
}

std::uint32_t setLdProperties(HX_LIB_REQUEST* r)
{
    if (r->dataSize < sizeof(KR_LD_PROPERTIES))
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (r->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    return SetLDProperties(r->ctrlId, reinterpret_cast<const KR_LD_PROPERTIES*>(r->pData));
}

// Both locate handlers carry no data; the target id of the request is all they need.
std::uint32_t startLocateLd(HX_LIB_REQUEST* r) { return StartLocateLD(r->ctrlId, r->targetId); }
std::uint32_t stopLocateLd(HX_LIB_REQUEST* r) { return StopLocateLD(r->ctrlId, r->targetId); }

// Starting and stopping a consistency check differ in the action alone. The argument 2 selects the
// check, where StartRecon sends the same start action with 1 for an expansion. IsCcAllowed is not
// asked here, so the result of the action is what decides.
std::uint32_t raidFunction(HX_LIB_REQUEST* r, std::uint8_t action)
{
    std::uint16_t handle = 0;
    const std::uint32_t rval = HandleOfTarget(r->ctrlId, r->targetId, &handle);
    if (rval != HX_SUCCESS)
        return rval;
    return SendRaidAction(r->ctrlId, action, handle, 0, 2, nullptr, 0);
}
std::uint32_t startCc(HX_LIB_REQUEST* r) { return raidFunction(r, HX_RAID_ACTION_START_RAID_FUNCTION); }
std::uint32_t stopCc(HX_LIB_REQUEST* r) { return raidFunction(r, HX_RAID_ACTION_STOP_RAID_FUNCTION); }

std::uint32_t getLdProgress(HX_LIB_REQUEST* r)
{
    if (r->dataSize < sizeof(KR_LD_PROGRESS))
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (r->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    return FillLdProgressInfo(r->ctrlId, r->targetId, reinterpret_cast<KR_LD_PROGRESS*>(r->pData));
}

std::uint32_t getPdInLd(HX_LIB_REQUEST* r)
{
    if (r->dataSize < sizeof(HX_PD_IN_LD))
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (r->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    return GetPDInLDFunc(r->ctrlId, r->targetId, reinterpret_cast<HX_PD_IN_LD*>(r->pData));
}

std::uint32_t startRecon(HX_LIB_REQUEST* r)
{
    // Five bytes are read: a shorter buffer is refused.
    if (r->dataSize < kStartReconBytes)
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (r->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    return StartRecon(r->ctrlId, r->pData);
}

std::uint32_t getLdReconProgress(HX_LIB_REQUEST* r)
{
    if (r->dataSize < sizeof(KR_LD_RECON))
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (r->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    auto* recon = reinterpret_cast<KR_LD_RECON*>(r->pData);
    std::memset(recon, 0, sizeof *recon);
    // IsReconInProgress answers 0 for a volume it cannot read as well, so an unknown target also
    // ends with this answer.
    if (IsReconInProgress(r->ctrlId, r->targetId) != 1)
        return kNoReconAnswer;
    // The record keeps the target in one byte.
    recon->targetId = static_cast<std::uint8_t>(r->targetId);
    recon->operation = 0;
    std::unique_ptr<KR_LD_INFO> info(new (std::nothrow) KR_LD_INFO{});
    // The RAID level is an extra: if memory or the info read fails, it stays 0 and the request
    // still succeeds.
    if (info && GetLDInfo(r->ctrlId, r->targetId, info.get()) == HX_SUCCESS)
        recon->raidLevel = info->config.params.PRL;
    return HX_SUCCESS;
}

std::uint32_t getLdAllowedOps(HX_LIB_REQUEST* r)
{
    if (r->dataSize < sizeof(KR_LD_ALLOWED_OPS))
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (r->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    std::uint32_t ops = 0;
    // A null list makes the service read the LD list itself.
    const std::uint32_t rval = GetLDAllowedOperation(r->ctrlId, r->targetId, &ops, nullptr);
    // Written even on failure. The service sets ops to 0 before anything else, so the caller never
    // gets an undefined value.
    std::memcpy(r->pData, &ops, sizeof ops);
    return rval;
}

} // namespace

// ---- services ---------------------------------------------------------------

std::uint32_t GetLDListFunc(std::uint32_t ctrlId, KR_LD_LIST* list)
{
    // Cleared first, so an early return leaves a list with a count of 0.
    std::memset(list, 0, sizeof *list);
    HXPage ioc6;
    std::uint32_t rval = GetIOCPage6(ctrlId, ioc6);
    // A zero in byte 22 of the page ends the call with the read's own result. That is success, so
    // the caller gets an empty list as a valid answer.
    if (rval != HX_SUCCESS || Pg8(ioc6, 22) == 0) {
        HXDebugLog(HX_DBG_ERROR, "GetLDListFunc: GetIOCPage6 failed rval %d\n", static_cast<int>(rval));
        return rval;
    }
    HXPage config;
    rval = RdConfigPage(ctrlId, HX_RAID_CONFIG_ACTIVE, config);
    if (rval != HX_SUCCESS) {
        // The read's failure is the answer, not an empty list that looks
        // like a controller without volumes.
        HXDebugLog(HX_DBG_ERROR, "GetLDListFunc: GetRaidConfigPage failed rval: %d\n", static_cast<int>(rval));
        return rval;
    }
    // A volume whose page cannot be read is no configuration without it:
    // the list holds the volumes read and answers the first such failure.
    std::uint32_t unread = HX_SUCCESS;
    // The list is capped at KR_MAX_LDS entries. Volumes that are skipped do not use up a place,
    // since the bound is on the count and not on the element index.
    for (std::size_t i = 0; i < ConfigElementCount(config) && list->count < KR_MAX_LDS; ++i) {
        if (ElementType(config, i) != HX_RAID_ELEMENT_VOLUME)
            continue;
        HXPage volume;
        rval = RdVolume0(ctrlId, ElementVolDevHandle(config, i), volume);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "GetLDListFunc: GetVolumePage0 failed rval %d\n", static_cast<int>(rval));
            unread = FirstFailure(unread, rval);
            continue;
        }
        std::uint16_t target = 0;
        rval = TargetOfHandle(ctrlId, VolDevHandle(volume), &target);
        if (rval != HX_SUCCESS) {
            unread = FirstFailure(unread, rval);
            continue;
        }
        // The entry is taken only after the page and the target are both known, so the list has no
        // half-filled entries and no gaps.
        KR_LD_LIST_ENTRY& e = list->ld[list->count];
        e.targetId = static_cast<std::uint8_t>(target);
        const std::uint64_t maxLba = VolMaxLBA(volume);
        // The page gives the last block address, and the size is one more: 999 gives 1000 blocks.
        // An address of 0 is taken as no size, not as one block.
        e.size = maxLba == 0 ? 0 : maxLba + 1;
        std::uint8_t state = 0;
        MapVolumeStateToLdState(VolState(volume), state);
        e.state = state;
        ++list->count;
    }
    return unread;
}

std::uint32_t GetLDInfo(std::uint32_t ctrlId, std::uint16_t targetId, KR_LD_INFO* info)
{
    std::uint16_t handle = 0;
    std::uint32_t rval = HandleOfTarget(ctrlId, targetId, &handle);
    if (rval != HX_SUCCESS)
        return rval;
    // The volume page does not hold the reference, so it is worked out from the active
    // configuration and handed on.
    const std::uint16_t arrayRef = arrayRefOf(ctrlId, handle);
    HXPage volume;
    rval = RdActiveVolume0(ctrlId, handle, volume);
    if (rval != HX_SUCCESS)
        return rval;
    return GetLDInfoFunc(ctrlId, info, volume, arrayRef);
}

// Builds the full record from a volume page the caller has already read. The configuration part
// depends on FillLdProperties succeeding; the progress part is tried on its own afterwards.
std::uint32_t GetLDInfoFunc(std::uint32_t ctrlId, KR_LD_INFO* info, const HXPage& volume, std::uint16_t arrayRef)
{
    std::memset(info, 0, sizeof *info);
    std::uint16_t target = 0;
    std::uint32_t answer = HX_SUCCESS;
    char wwid[64] = {};
    const std::uint32_t flags = VolStatusFlags(volume);
    // Comes first because it also delivers the identifier text needed further down. If it fails,
    // the configuration part is left incomplete and no operations are offered.
    if (FillLdProperties(ctrlId, &info->config.properties, volume, wwid) == HX_SUCCESS) {
        // Delete has no condition of its own beyond readable properties; the other operations
        // depend on the volume's status.
        info->allowedOps = static_cast<std::uint8_t>(KR_LD_OP_DELETE);
        if (IsCcAllowed(volume, ctrlId) == 1)
            info->allowedOps |= KR_LD_OP_START_CC;
        if ((flags & HX_RAID_VOL_CONSISTENCY_CHECK) != 0)
            info->allowedOps |= KR_LD_OP_STOP_CC;
        // StartRecon tests the same flag, so an operation offered here is judged by the same rule
        // when it is requested.
        if ((flags & HX_RAID_VOL_CAPACITY_EXPANSION) != 0)
            info->allowedOps |= KR_LD_OP_START_RECON;
        const std::uint64_t size = VolMaxLBA(volume) + 1;
        const std::size_t members = Pg8(volume, 36);
        if (size != 0 && members != 0) {
            info->size = size;
            KR_SPAN& span = info->config.span[0];
            span.startBlock = 0;
            const std::uint8_t type = VolType(volume);
            // Gives the blocks each drive contributes. RAID 0 stores data once, so 1000 blocks on
            // 4 drives are 250 each; the mirrored types store it twice, so the same volume takes 2
            // * 1000 / 4 = 500 each.
            if (type == HX_VOL_TYPE_RAID0)
                span.numBlocks = size / members;
            else if (type == HX_VOL_TYPE_RAID1E || type == HX_VOL_TYPE_RAID1)
                span.numBlocks = 2 * size / members;
            else {
                HXDebugLog(HX_DBG_ERROR, "GetLDInfoFunc: Invalid RAID Vol Type: %d", type);
                // Leaves at once, so for an unknown type the progress is not filled either.
                return HX_ERR_INVALID_RAID_LEVEL;
            }
            span.arrayRef = arrayRef;
            std::memcpy(info->vpdPage83, wwid, sizeof info->vpdPage83);
            HXDebugLog(HX_DBG_DETAIL, "GetLDInfoFunc: logicalVPDPage83: %s", info->vpdPage83);
            KR_LD_PARAMETERS& p = info->config.params;
            p.RLQ = 0;
            p.PRL = prlOf(volume);
            // Tells the two RAID 1E layouts apart: 1 when the adjacent flag is missing, otherwise
            // the 0 set above.
            if (type == HX_VOL_TYPE_RAID1E && (flags & HX_RAID_VOL_RAID1E_ADJACENT) == 0)
                p.RLQ = 1;
            p.PI = protectionInfoOf(ctrlId, volume);
            p.SRL = 0;
            p.stripeSize = 7;
            p.numDrives = static_cast<std::uint8_t>(members);
            p.spanDepth = 1;
            MapVolumeStateToLdState(VolState(volume), p.state);
            p.initState = 0;
        }
    }
    (void)target;
    // The progress is looked up by target, and its failure becomes the answer although the parts
    // filled before remain in the record.
    if (TargetOfHandle(ctrlId, VolDevHandle(volume), &target) == HX_SUCCESS) {
        const std::uint32_t rval = FillLdProgressInfo(ctrlId, target, &info->progress);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "GetLDInfoFunc: FillLdProgressInfo returned rval: %d\n", static_cast<int>(rval));
            answer = rval;
        }
    }
    return answer;
}

std::uint32_t FillLdProperties(std::uint32_t ctrlId, KR_LD_PROPERTIES* props, const HXPage& volume, char* wwidText)
{
    std::memset(props, 0, sizeof *props);
    std::uint16_t target = 0;
    std::uint32_t rval = TargetOfHandle(ctrlId, VolDevHandle(volume), &target);
    if (rval != HX_SUCCESS)
        return rval;
    props->targetId = static_cast<std::uint8_t>(target);
    // The page and the record number the policies differently: setting 1 becomes policy 2 and
    // setting 2 becomes policy 1. The values 0 and 3 both give 0. SetLDProperties swaps them back,
    // so the two mappings must be changed together.
    switch (VolSettings(volume) & 0x3) {
    case 1:
        props->diskCachePolicy = 2;
        break;
    case 2:
        props->diskCachePolicy = 1;
        break;
    default:
        props->diskCachePolicy = 0;
        break;
    }
    // A RAID 0 volume has no redundant data to initialise in the background.
    props->noBGI = VolType(volume) == HX_VOL_TYPE_RAID0 ? 1 : 0;
    HXPage page1;
    // Target and cache policy are already set when this read fails, so a caller must go by the
    // result and not by the contents.
    rval = RdVolume1(ctrlId, target, page1);
    if (rval != HX_SUCCESS)
        return rval;
    // The full width of the field is copied, so a name that fills it has no terminator.
    for (std::size_t i = 0; i < sizeof props->name; ++i)
        props->name[i] = static_cast<char>(Pg8(page1, 32 + i));
    // Eight bytes become 16 lower-case hex digits, so 0x0A is written as 0a. Each call also writes
    // a terminator that the next one overwrites; the buffer needs at least 17 bytes.
    if (wwidText != nullptr) {
        char* out = wwidText;
        for (std::size_t i = 0; i < 8; ++i, out += 2)
            std::snprintf(out, 3, "%.2x", Pg8(page1, 48 + i));
    }
    return HX_SUCCESS;
}

// The cache policy goes first and its failure stops the call, so the name is then left as it was.
// The two actions are separate: if the name fails, the new policy stays.
std::uint32_t SetLDProperties(std::uint32_t ctrlId, const KR_LD_PROPERTIES* props)
{
    std::uint16_t handle = 0;
    std::uint32_t rval = HandleOfTarget(ctrlId, props->targetId, &handle);
    if (rval != HX_SUCCESS)
        return rval;
    // Policy 0 means leave the cache setting alone. Policy 1 is sent as 2 and any other value as
    // 1, the reverse of what FillLdProperties does when reading.
    if (props->diskCachePolicy != 0) {
        rval = SendRaidAction(ctrlId, HX_RAID_ACTION_CHANGE_VOL_WRITE_CACHE, handle, 0, props->diskCachePolicy == 1 ? 2 : 1, nullptr, 0);
        if (rval != HX_SUCCESS)
            return rval;
    }
    // The record's 16 name bytes need not be terminated: at most 16
    // characters go, always with a terminator.
    std::uint8_t name[sizeof props->name + 1] = {};
    // The terminator is counted in the length sent: the name data goes as 5 bytes, a full
    // 16-character name as 17, and an empty one as a single zero byte.
    const std::size_t length = strnlen(props->name, sizeof props->name);
    std::memcpy(name, props->name, length);
    return SendRaidAction(ctrlId, HX_RAID_ACTION_SET_VOLUME_NAME, handle, 0, 0, name, static_cast<std::uint32_t>(length + 1));
}

// Answers 1 only when each test passes. A page that cannot be read counts as not allowed, because
// a running check could not be ruled out.
std::uint8_t IsCcAllowed(const HXPage& volume, std::uint32_t ctrlId)
{
    const std::uint32_t flags = VolStatusFlags(volume);
    // The volume's own check is tested on the page at hand, before any further page is read.
    if ((flags & HX_RAID_VOL_CONSISTENCY_CHECK) != 0) {
        HXDebugLog(HX_DBG_DETAIL, "GetLDAllowedOperation: CC already in progress\n");
        return 0;
    }
    HXPage config;
    if (RdConfigPage(ctrlId, HX_RAID_CONFIG_ACTIVE, config) != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "IsCcAllowed: Memory alloc failed\n");
        return 0;
    }
    // One consistency check per controller.
    for (std::size_t i = 0; i < ConfigElementCount(config); ++i) {
        if (ElementType(config, i) != HX_RAID_ELEMENT_VOLUME)
            continue;
        HXPage other;
        // One unreadable volume is enough to refuse, since it might be the one being checked.
        if (RdActiveVolume0(ctrlId, ElementVolDevHandle(config, i), other) != HX_SUCCESS)
            return 0;
        if ((VolStatusFlags(other) & HX_RAID_VOL_CONSISTENCY_CHECK) != 0) {
            HXDebugLog(HX_DBG_DETAIL, "IsCcAllowed: CC already in progress\n");
            return 0;
        }
    }
    // RAID 0 keeps no second copy or parity, so there is nothing to compare.
    if (VolType(volume) == HX_VOL_TYPE_RAID0) {
        HXDebugLog(HX_DBG_DETAIL, "GetLDAllowedOperation: PRL is raid 0\n");
        return 0;
    }
    // A degraded or failed volume lacks a full set of copies, so only the optimal state qualifies.
    if (VolState(volume) != HX_VOL_STATE_OPTIMAL) {
        HXDebugLog(HX_DBG_DETAIL, "GetLDAllowedOperation: State is not optimal: %d\n", VolState(volume));
        return 0;
    }
    // A reconstruction or a background initialisation is still writing the volume's layout, so a
    // check has to wait for it.
    if ((flags & HX_RAID_VOL_RECONSTRUCTION) != 0) {
        HXDebugLog(HX_DBG_DETAIL, "GetLDAllowedOperation: Recon in progress \n");
        return 0;
    }
    if ((flags & HX_RAID_VOL_BACKGROUND_INIT) != 0) {
        HXDebugLog(HX_DBG_DETAIL, "GetLDAllowedOperation: BGI in progress\n");
        return 0;
    }
    return 1;
}

// Collects the operation bits for one volume. A caller that goes through many volumes passes its
// own list, which saves reading the whole list again each time.
std::uint32_t GetLDAllowedOperation(std::uint32_t ctrlId, std::uint16_t targetId, std::uint32_t* ops,
                                    const KR_LD_LIST* list)
{
    *ops = 0;
    // Keeps a list read here alive until the function returns, since list then points into it.
    std::unique_ptr<KR_LD_LIST> own;
    if (list == nullptr) {
        own.reset(new (std::nothrow) KR_LD_LIST{});
        if (!own) {
            HXDebugLog(HX_DBG_ERROR, "GetLDAllowedOperation: Memory alloc failed\n");
            return HX_ERR_MEMORY_ALLOC;
        }
        const std::uint32_t rval = GetLDListFunc(ctrlId, own.get());
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "GetLDAllowedOperation: GetLDListFunc failed! retVal = 0x%x", rval);
            return rval;
        }
        list = own.get();
    }
    const std::uint32_t count = std::min<std::uint32_t>(list->count, KR_MAX_LDS);
    // Delete depends on the target being in the list, not on the volume page. It is set before
    // that page is read, so it can remain in ops when the call then fails.
    for (std::uint32_t i = 0; i < count; ++i)
        if (list->ld[i].targetId == targetId)
            *ops |= KR_LD_OP_DELETE;
    HXPage volume;
    const std::uint32_t rval = activeVolumeOfTarget(ctrlId, targetId, volume);
    if (rval != HX_SUCCESS)
        return rval;
    // Start and stop exclude each other: with the check flag set, IsCcAllowed answers 0 and only
    // stop is offered.
    if (IsCcAllowed(volume, ctrlId) == 1)
        *ops |= KR_LD_OP_START_CC;
    if ((VolStatusFlags(volume) & HX_RAID_VOL_CONSISTENCY_CHECK) != 0)
        *ops |= KR_LD_OP_STOP_CC;
    if ((VolStatusFlags(volume) & HX_RAID_VOL_CAPACITY_EXPANSION) != 0)
        *ops |= KR_LD_OP_START_RECON;
    return HX_SUCCESS;
}

std::uint32_t GetAllLDsAllowedOperation(std::uint32_t ctrlId, HX_ALL_LD_ALLOWED_OPS* all)
{
    std::memset(all, 0, sizeof *all);
    std::unique_ptr<KR_LD_LIST> list(new (std::nothrow) KR_LD_LIST{});
    if (!list)
        return HX_ERR_MEMORY_ALLOC;
    std::uint32_t rval = GetLDListFunc(ctrlId, list.get());
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "GetAllLDsAllowedOperation: GetLDListFunc failed! retVal = 0x%x", rval);
        return rval;
    }
    const std::uint32_t count = std::min<std::uint32_t>(list->count, KR_MAX_LDS);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t ops = 0;
        rval = GetLDAllowedOperation(ctrlId, list->ld[i].targetId, &ops, list.get());
        if (rval != HX_SUCCESS)
            continue;
        // The output has its own count, so a volume whose operations cannot be read is left out
        // without a gap. For volumes 1, 2 and 3 with 2 failing, the entries are 1 and 3.
        all->ld[all->count].targetId = list->ld[i].targetId;
        all->ld[all->count].allowedOps = ops;
        ++all->count;
    }
    return rval;
}

std::uint32_t FillLdProgressInfo(std::uint32_t ctrlId, std::uint16_t targetId, KR_LD_PROGRESS* progress)
{
    // Cleared first, so on failure no operation is marked active.
    std::memset(progress, 0, sizeof *progress);
    std::uint16_t handle = 0;
    std::uint32_t rval = HandleOfTarget(ctrlId, targetId, &handle);
    std::uint8_t reply[44] = {};
    if (rval == HX_SUCCESS)
        rval = SendRaidAction(ctrlId, HX_RAID_ACTION_INDICATOR_STRUCT, handle, 0, 0, nullptr, 0, reply);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "FillLdProgressInfo: pRaidVolIndicator is NULL\n");
        return rval;
    }
    std::uint64_t total = 0, remaining = 0;
    std::uint32_t flags = 0, elapsed = 0;
    // The reply carries the total blocks at byte 20, the remaining ones at 28, the flags at 36 and
    // the elapsed time at 40. They are copied out because the reply is a plain byte array.
    std::memcpy(&total, reply + 20, 8);
    std::memcpy(&remaining, reply + 28, 8);
    std::memcpy(&flags, reply + 36, 4);
    std::memcpy(&elapsed, reply + 40, 4);
    // No blocks to do is no progress rather than a division by zero.
    std::uint16_t done = 0;
    // Progress is a fraction of 65535. With 1000 blocks in total and 250 remaining, 750 * 65535 /
    // 1000 gives 49151. More remaining than total is answered with 0, where the unsigned
    // subtraction would wrap.
    if (total != 0 && remaining <= total)
        done = static_cast<std::uint16_t>(static_cast<float>(total - remaining) * 65535.0f / static_cast<float>(total));
    // The low four bits name the running operation, and the progress goes to the matching part of
    // the record. A code not listed leaves the whole record at zero.
    switch (flags & 0xF) {
    case 2:
    case 4:
        progress->active |= KR_LD_ACTIVE_CC;
        progress->cc.progress = done;
        break;
    case 0:
        progress->active |= KR_LD_ACTIVE_BGI;
        progress->bgi.progress = done;
        break;
    case 1:
    case 3:
        progress->active |= KR_LD_ACTIVE_RECON;
        progress->recon.progress = done;
        // The elapsed time counts only when the top flag bit is set. It is cut to the 16-bit
        // field, so 70000 becomes 65535 and does not wrap to 4464.
        progress->recon.elapsed =
            (flags & 0x80000000u) != 0 ? static_cast<std::uint16_t>(std::min<std::uint32_t>(elapsed, 65535)) : 0;
        break;
    default:
        break;
    }
    return HX_SUCCESS;
}

// Starts a capacity expansion after three checks: the controller supports it, the requested
// operation is 0, and the volume's status offers it. No action is sent unless all three pass.
std::uint32_t StartRecon(std::uint32_t ctrlId, const std::uint8_t* data)
{
    std::vector<std::uint8_t> info;
    try {
        // The zero fill matters: if the information call writes nothing, the support bit reads as
        // clear and the request is refused.
        info.assign(kCtrlInfoBytes, 0);
    } catch (const std::bad_alloc&) {
        HXDebugLog(HX_DBG_ERROR, "StartRecon: Memory alloc failed\n");
        return HX_ERR_MEMORY_ALLOC;
    }
    GetCtrlInfoFunc(ctrlId, info.data());
    if ((info[kReconSupportedByte] & kReconSupportedBit) == 0) {
        HXDebugLog(HX_DBG_ERROR, "OCE is not allowed on the controller\n");
        return HX_ERR_INVALID_PARAMETER;
    }
    if (data[4] != 0) {
        HXDebugLog(HX_DBG_ERROR, "StartRecon: operation specified is invalid %d\n", data[4]);
        return HX_ERR_INVALID_PARAMETER;
    }
    HXPage volume;
    // The target is one byte of the request, so only targets up to 255 can be named.
    const std::uint32_t rval = activeVolumeOfTarget(ctrlId, data[0], volume);
    if (rval != HX_SUCCESS)
        return rval;
    if ((VolStatusFlags(volume) & HX_RAID_VOL_CAPACITY_EXPANSION) == 0) {
        HXDebugLog(HX_DBG_ERROR, "IsReconAllowed returned false\n");
        return HX_ERR_INVALID_PARAMETER;
    }
    // The same start action begins a consistency check with argument 2; the 1 sent here asks for
    // the expansion.
    return SendRaidAction(ctrlId, HX_RAID_ACTION_START_RAID_FUNCTION, VolDevHandle(volume), 0, 1, nullptr, 0);
}

// Finds the drives of a volume by reading the whole configuration record and following it from the
// LD to its spans, from each span to the array with the same reference, and from there to the
// drives.
std::uint32_t GetPDInLDFunc(std::uint32_t ctrlId, std::uint16_t targetId, HX_PD_IN_LD* list)
{
    std::memset(list, 0, sizeof *list);
    std::uint32_t size = 0;
    std::uint32_t rval = GetConfigSize(ctrlId, &size);
    if (rval != HX_SUCCESS)
        return rval;
    std::vector<std::uint8_t> config;
    try {
        // At least a header is allocated, so copying it and subtracting its size below work for a
        // reported size of 0 too.
        config.assign(std::max<std::uint32_t>(size, sizeof(KR_CONFIG_DATA)), 0);
    } catch (const std::bad_alloc&) {
        return HX_ERR_MEMORY_ALLOC;
    }
    rval = ReadConfigData(ctrlId, static_cast<std::uint32_t>(config.size()), config.data());
    if (rval != HX_SUCCESS)
        return rval;
    KR_CONFIG_DATA header;
    std::memcpy(&header, config.data(), sizeof header);
    const std::size_t body = config.size() - sizeof header;
    // The counts in the header are limited to what the buffer can hold, as the configuration may
    // have changed between sizing and reading. Arrays are limited first, so that the space left
    // for LDs cannot go below zero.
    const std::size_t arrays = std::min<std::size_t>(header.arrayCount, body / sizeof(KR_ARRAY));
    const std::size_t lds =
        std::min<std::size_t>(header.logDrvCount, (body - arrays * sizeof(KR_ARRAY)) / sizeof(KR_LD_CONFIG));
    const std::uint8_t* arrayAt = config.data() + sizeof header;
    const std::uint8_t* ldAt = arrayAt + arrays * sizeof(KR_ARRAY);
    bool matched = false;
    for (std::size_t l = 0; l < lds; ++l) {
        KR_LD_CONFIG ld;
        // Records are copied into locals because the byte buffer gives no promise about their
        // alignment.
        std::memcpy(&ld, ldAt + l * sizeof ld, sizeof ld);
        if (ld.properties.targetId != targetId)
            continue;
        matched = true;
        // The depth is capped at the number of spans the record has room for.
        const std::size_t depth = std::min<std::size_t>(ld.params.spanDepth, KR_MAX_SPANS);
        for (std::size_t s = 0; s < depth; ++s) {
            for (std::size_t a = 0; a < arrays; ++a) {
                KR_ARRAY array;
                std::memcpy(&array, arrayAt + a * sizeof array, sizeof array);
                if (array.arrayRef != ld.span[s].arrayRef)
                    continue;
                const std::size_t drives = std::min<std::size_t>(array.numDrives, KR_MAX_ARRAY_DRIVES);
                // Slots are copied as they stand, including those marked KR_NO_DEVICE, which
                // StartLocateLD skips. The list stops at 256 drives.
                for (std::size_t d = 0; d < drives && list->count < 256; ++d)
                    list->deviceId[list->count++] = array.pd[d].deviceId;
            }
        }
    }
    // An unknown target and a volume without drives give the same error, so on success the list
    // has at least one slot.
    if (!matched || list->count == 0)
        return HX_ERR_INVALID_PARAMETER;
    return HX_SUCCESS;
}

std::uint32_t StartLocateLD(std::uint32_t ctrlId, std::uint16_t targetId)
{
    HX_PD_IN_LD list;
    std::uint32_t rval = GetPDInLDFunc(ctrlId, targetId, &list);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "StartLocateLD: GetPDInLDFunc failed with rval = %d", static_cast<int>(rval));
        return rval;
    }
    bool tried = false;
    for (std::uint32_t i = 0; i < list.count; ++i) {
        // A slot without a drive is not a failure, but it does not count as an attempt either; a
        // volume with nothing but such slots ends in HX_ERR_PD_NOT_IN_LD.
        if (list.deviceId[i] == KR_NO_DEVICE) {
            HXDebugLog(HX_DBG_DETAIL, "StartLocateLD: PD not in Volume");
            continue;
        }
        tried = true;
        // The last argument is 0 to start and 1 to stop. A drive that fails is logged, and the
        // rest are still tried.
        rval = LocatePD(ctrlId, list.deviceId[i], 0);
        if (rval != HX_SUCCESS)
            HXDebugLog(HX_DBG_ERROR, "StartLocateLD: Locate failed on PD Device Id %d with rval %d", list.deviceId[i],
                       static_cast<int>(rval));
    }
    if (!tried) {
        HXDebugLog(HX_DBG_ERROR, "StartLocateLD: Locate LD failed. No Pds in volume ");
        return HX_ERR_PD_NOT_IN_LD;
    }
    return rval;
}

std::uint32_t StopLocateLD(std::uint32_t ctrlId, std::uint16_t targetId)
{
    HX_PD_IN_LD list;
    const std::uint32_t rval = GetPDInLDFunc(ctrlId, targetId, &list);
    if (rval != HX_SUCCESS)
        return rval;
    // Stopping is best effort: failures on single drives are logged, and the call succeeds once
    // the drive list has been read.
    for (std::uint32_t i = 0; i < list.count; ++i) {
        const std::uint32_t one = LocatePD(ctrlId, list.deviceId[i], 1);
        if (one != HX_SUCCESS)
            HXDebugLog(HX_DBG_ERROR, "StopLocateLD: Locate failed on PD Device Id %d with rval %d", list.deviceId[i],
                       static_cast<int>(one));
    }
    return HX_SUCCESS;
}

std::uint32_t GetAllLdVpd83(std::uint32_t ctrlId, HX_LD_WWID_LIST* list)
{
    std::memset(list, 0, sizeof *list);
    std::unique_ptr<KR_LD_LIST> lds(new (std::nothrow) KR_LD_LIST{});
    if (!lds) {
        HXDebugLog(HX_DBG_ERROR, "GetAllLdVpd83: Memory alloc failed\n");
        return HX_ERR_MEMORY_ALLOC;
    }
    std::uint32_t rval = GetLDListFunc(ctrlId, lds.get());
    if (rval != HX_SUCCESS)
        return rval;
    // No volumes is an error here, and getLdOsDriveMap relies on it when it answers with an empty
    // map.
    if (lds->count == 0) {
        HXDebugLog(HX_DBG_DETAIL, "GetAllLdVpd83: No config present\n");
        return HX_ERR_INVALID_PARAMETER;
    }
    const std::uint32_t count = std::min<std::uint32_t>(lds->count, KR_MAX_LDS);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint16_t target = lds->ld[i].targetId;
        HXDebugLog(HX_DBG_DETAIL, "GetAllLdVpd83: ctrlId %d, targetId %d\n", ctrlId, target);
        HXPage page1;
        rval = RdVolume1(ctrlId, target, page1);
        if (rval != HX_SUCCESS)
            continue;
        // Only volumes whose page 1 was read get an entry, so the list can be shorter than the LD
        // list.
        HX_LD_WWID_ENTRY& e = list->ld[list->count++];
        e.targetId = target;
        // These are the same bytes FillLdProperties prints as text, kept here in binary.
        for (std::size_t b = 0; b < sizeof e.wwid; ++b)
            e.wwid[b] = Pg8(page1, 48 + b);
    }
    return rval;
}

// Tries to match each volume and judges the outcome by the number of entries in the map, not by
// the single results. The map must come in cleared, since matches are added to what it holds.
std::uint32_t GetOSDriveFunc(std::uint32_t ctrlId, const HX_LD_WWID_LIST* list, HX_LD_OS_MAP* map)
{
    const std::uint32_t count = std::min<std::uint32_t>(list->count, KR_MAX_LDS);
    for (std::uint32_t i = 0; i < count; ++i)
        if (GetVpdPage83ByLdNumber(ctrlId, list->ld[i], map) != HX_SUCCESS)
            HXDebugLog(HX_DBG_ERROR, "GetOSDriveFunc: Failed to match LD %d with an OS VPD page 83\n",
                       list->ld[i].targetId);
    HXDebugLog(HX_DBG_DETAIL, "GetOsDriveFunc: mappedDevicesCount %d, ld count %d\n", map->count, count);
    // With three volumes and two matches the answer is HX_ERR_OS_DRIVE_MISMATCH, which makes
    // getLdOsDriveMap wait and try once more.
    if (map->count < count) {
        HXDebugLog(HX_DBG_ERROR,
                   "GetOSDriveFunc: OS drive count less than # ld present OS drv cnt %d, num ld %d\n", map->count,
                   count);
        return HX_ERR_OS_DRIVE_MISMATCH;
    }
    return HX_SUCCESS;
}

// Looks for the OS disk that reports the volume's identifier and adds it to the map. The
// identifier is read afresh from volume page 1; of the list entry only the target id is used.
std::uint32_t GetVpdPage83ByLdNumber(std::uint32_t ctrlId, const HX_LD_WWID_ENTRY& ld, HX_LD_OS_MAP* map)
{
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "GetVpdPage83ByLdNumber: Invalid controller ID %d\n", ctrlId);
        return HX_ERR_INVALID_CTRL;
    }
    const std::uint16_t target = static_cast<std::uint16_t>(ld.targetId);
    HXPage page1;
    std::uint32_t rval = RdVolume1(ctrlId, target, page1);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "GetVpdPage83ByLdNumber: Failed to get Raid Volume Page 1 for ld %d\n", target);
        return rval;
    }
    std::uint16_t handle = 0;
    HXPage volume;
    rval = HandleOfTarget(ctrlId, target, &handle);
    if (rval == HX_SUCCESS)
        rval = RdVolume0(ctrlId, handle, volume);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "GetVpdPage83ByLdNumber: Failed to get Raid Volume Page 0 for ld %d\n", target);
        return rval;
    }
    // A failed volume is not searched for. It adds no entry, so it also shows up as a shortfall in
    // GetOSDriveFunc.
    if (VolState(volume) == HX_VOL_STATE_FAILED) {
        HXDebugLog(HX_DBG_ERROR, "GetVpdPage83ByLdNumber: Volume is in failed state\n");
        return HX_ERR_INVALID_VOLUME_STATE;
    }
    std::uint8_t wwid[8];
    for (std::size_t b = 0; b < sizeof wwid; ++b)
        wwid[b] = Pg8(page1, 48 + b);
    // The OS disks are numbered on the controller's SCSI host.
    const std::uint32_t hostNo = GetCtrlHostNo(ctrl);
    // The numbers can have gaps, so a probe that fails is passed over and does not end the search.
    for (std::uint32_t n = 0; n < kOsTargets; ++n) {
        HX_OS_SCSI_ADDRESS address{};
        char path[HX_OS_NODE_PATH] = {};
        std::uint8_t page[HX_VPD83_BYTES] = {};
        rval = GetOSVPD83(hostNo, n, &address, path, page);
        if (rval != HX_SUCCESS)
            continue;
        // In the SCSI device identification page this accepts a designator of the NAA type with
        // format 6. Such an identifier is 16 bytes long from byte 8, and its second half, from
        // byte 16, must equal the volume's eight bytes.
        if ((page[5] & 0x0F) != 3 || (page[8] >> 4) != 6 || std::memcmp(page + 16, wwid, sizeof wwid) != 0)
            continue;
        HXDebugLog(HX_DBG_DETAIL, "GetVpdPage83ByLdNumber: Matched ld %d with pd %s from tgt %d\n", target, path,
                   static_cast<int>(n));
        // A full map ends the search without adding the match.
        if (map->count >= HX_LD_OS_MAP_ENTRIES)
            break;
        // The first match is taken and the loop ends, so each call adds at most one entry. The
        // result is then that of the successful probe.
        HX_LD_OS_MAP_ENTRY& e = map->entries[map->count++];
        e.ldTargetId = target;
        e.osDeviceNumber = n;
        e.channel = address.channel;
        e.target = address.target;
        std::memcpy(e.nodePath, path, sizeof e.nodePath);
        HXDebugLog(HX_DBG_DETAIL,
                   "GetVpdPage83ByLdNumber: count %d ld #%d, os drive num %d, os path id %d, os target id %d\n",
                   map->count, target, address.channel, address.target, static_cast<int>(n));
        break;
    }
    return rval;
}

// Reports a running resynchronisation, but not for a failed volume even if its flag is set. The
// answer is 0 whenever a result other than success is returned; active must not be null.
std::uint32_t IsLdRebuildActive(std::uint32_t ctrlId, std::uint16_t targetId, std::uint8_t* active)
{
    *active = 0;
    std::uint16_t handle = 0;
    std::uint32_t rval = HandleOfTarget(ctrlId, targetId, &handle);
    if (rval != HX_SUCCESS)
        return rval;
    HXPage volume;
    rval = RdVolume0(ctrlId, handle, volume);
    if (rval != HX_SUCCESS)
        return rval;
    *active = VolState(volume) != HX_VOL_STATE_FAILED && (VolStatusFlags(volume) & HX_RAID_VOL_RESYNC) != 0 ? 1 : 0;
    return HX_SUCCESS;
}

// Background initialisation counts as well as reconstruction. A target or page that cannot be read
// gives 0, the same as a volume at rest.
std::uint8_t IsReconInProgress(std::uint32_t ctrlId, std::uint16_t targetId)
{
    std::uint16_t handle = 0;
    HXPage volume;
    if (HandleOfTarget(ctrlId, targetId, &handle) != HX_SUCCESS || RdVolume0(ctrlId, handle, volume) != HX_SUCCESS)
        return 0;
    return (VolStatusFlags(volume) & (HX_RAID_VOL_BACKGROUND_INIT | HX_RAID_VOL_RECONSTRUCTION)) != 0 ? 1 : 0;
}

// No drive of an integrated-RAID volume is counted as about to fail.
std::uint32_t GetPredictFailCount(std::uint32_t) { return 0; }

// The first three commands concern the whole controller and are installed under the controller
// type. The rest act on the one volume named by the request's target id, or, for the property
// change and the expansion start, by the data itself.
void RegisterLogicalDriveHandlers(HXDispatchTable& table)
{
    table.install(HX_CTRL_CMD_TYPE, HX_GET_LD_OS_DRIVE_MAP, getLdOsDriveMap);
    table.install(HX_CTRL_CMD_TYPE, HX_GET_LD_LIST, getLdList);
    table.install(HX_CTRL_CMD_TYPE, HX_GET_ALL_LD_ALLOWED_OPS, getAllLdAllowedOps);
    table.install(HX_LD_CMD_TYPE, HX_GET_LD_INFO, getLdInfo);
    table.install(HX_LD_CMD_TYPE, HX_GET_LD_PROPERTIES, getLdProperties);
    table.install(HX_LD_CMD_TYPE, HX_SET_LD_PROPERTIES, setLdProperties);
    table.install(HX_LD_CMD_TYPE, HX_LD_LOCATE_START, startLocateLd);
    table.install(HX_LD_CMD_TYPE, HX_LD_LOCATE_STOP, stopLocateLd);
    table.install(HX_LD_CMD_TYPE, HX_LD_START_CC, startCc);
    table.install(HX_LD_CMD_TYPE, HX_LD_STOP_CC, stopCc);
    table.install(HX_LD_CMD_TYPE, HX_GET_LD_PROGRESS, getLdProgress);
    table.install(HX_LD_CMD_TYPE, HX_GET_PD_IN_LD, getPdInLd);
    table.install(HX_LD_CMD_TYPE, HX_LD_START_RECON, startRecon);
    table.install(HX_LD_CMD_TYPE, HX_GET_LD_RECON_PROGRESS, getLdReconProgress);
    table.install(HX_LD_CMD_TYPE, HX_GET_LD_ALLOWED_OPS, getLdAllowedOps);
}

#endif

} // namespace quovarn::hadrix::HX_FLAVOUR

// The RAID configuration: the configuration record is built from the RAID
// pages on every read, and a written one becomes RAID ACTIONs within the
// limits of IOC page 6, undone again when a step fails.

#include "hadrix/raid/HxRaidConfig.h"

#include <algorithm>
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
#include "hadrix/devices/HxPdInfo.h"
#include "hadrix/devices/HxRebuild.h"
#include "hadrix/devices/HxStates.h"
#include "hadrix/os/HxOs.h"
#include "hadrix/raid/HxLogicalDrives.h"
#include "hadrix/raid/HxRaidUse.h"

namespace quovarn::hadrix::HX_FLAVOUR {
#if defined(QUOVARN_HX_IT)

// Flavour IT serves no integrated-RAID volumes.
void RegisterRaidConfigHandlers(HXDispatchTable&) {}

// Flavour IT reads no RAID configuration; its 4/8 is never installed.
std::uint32_t GetConfigSize(std::uint32_t, std::uint32_t*) { return HX_ERR_NOT_SUPPORTED; }
std::uint32_t ReadConfigData(std::uint32_t, std::uint32_t, std::uint8_t*) { return HX_ERR_NOT_SUPPORTED; }

#else

namespace {

constexpr std::uint32_t kSettleMs = 5000;
// Bytes in front of the member list in the volume creation data. Each member adds 4, so two drives
// make 44 + 8 = 52 bytes.
constexpr std::size_t kCreationHead = 44;
constexpr std::size_t kMaxRemovals = 256;
// A stripe code counts doublings of 512 bytes: code 0 is 512 bytes, code 7 is 65536 and code 15 is
// 16 MiB. The limit also bounds the shift in AddLogicalDrive.
constexpr std::uint8_t kMaxStripeCode = 15;

// Decides who tells the OS about changed devices: when it answers false, the handlers make the
// hx_proc_ calls themselves, otherwise they leave those steps out.
bool sysfsPresent() { return HXSystem().sysfsPresent(); }

// Each volume is reported as one array and one logical drive, hence the same count in both fields.
// The size has to cover what ReadConfigFunc copies behind the header: two volumes and one spare
// give the header + 2 * KR_CONFIG_PER_VOLUME + one KR_SPARE.
void writeHeader(KR_CONFIG_DATA* header, std::uint32_t volumes, std::uint32_t spares)
{
    header->size = static_cast<std::uint32_t>(sizeof(KR_CONFIG_DATA) + KR_CONFIG_PER_VOLUME * volumes +
                                              sizeof(KR_SPARE) * spares);
    header->arrayCount = static_cast<std::uint16_t>(volumes);
    header->arraySize = sizeof(KR_ARRAY);
    header->logDrvCount = static_cast<std::uint16_t>(volumes);
    header->logDrvSize = sizeof(KR_LD_CONFIG);
    header->sparesCount = static_cast<std::uint16_t>(spares);
    header->sparesSize = sizeof(KR_SPARE);
}

// The parts of a caller's configuration record, each checked to lie within
// the bytes the caller gave.
struct ConfigView {
    // Borrowed from the caller, so the buffer must outlive the view.
    std::uint8_t* base = nullptr;
    std::uint32_t arrays = 0, lds = 0, spares = 0;
    // Records are copied out because the caller's bytes need not be aligned for the record type.
    // The index is not checked here; it must stay below the matching count.
    KR_ARRAY array(std::uint32_t i) const
    {
        KR_ARRAY a;
        std::memcpy(&a, base + sizeof(KR_CONFIG_DATA) + i * sizeof(KR_ARRAY), sizeof a);
        return a;
    }
    // Logical drives start behind the last array, so their position depends on the array count:
    // with 2 arrays, drive 1 lies at the header size + 2 * sizeof(KR_ARRAY) + 1 *
    // sizeof(KR_LD_CONFIG). The result is a pointer into the caller's buffer because AddConfigFunc
    // writes finished records back through it.
    std::uint8_t* ldAt(std::uint32_t i) const
    {
        return base + sizeof(KR_CONFIG_DATA) + arrays * sizeof(KR_ARRAY) + i * sizeof(KR_LD_CONFIG);
    }
    KR_LD_CONFIG ld(std::uint32_t i) const
    {
        KR_LD_CONFIG l;
        std::memcpy(&l, ldAt(i), sizeof l);
        return l;
    }
    KR_SPARE spare(std::uint32_t i) const
    {
        KR_SPARE s;
        // ldAt(lds) is one past the last logical drive, which is where the spares begin.
        std::memcpy(&s, ldAt(lds) + i * sizeof(KR_SPARE), sizeof s);
        return s;
    }
};

// Copies the whole header, so config must hold at least sizeof(KR_CONFIG_DATA) bytes. The counts
// are taken as they come: checkConfig has to succeed before records are read through the view. The
// const is cast away for AddConfigFunc's write-back.
ConfigView viewOf(const std::uint8_t* config)
{
    KR_CONFIG_DATA header;
    std::memcpy(&header, config, sizeof header);
    ConfigView v;
    v.base = const_cast<std::uint8_t*>(config);
    v.arrays = header.arrayCount;
    v.lds = header.logDrvCount;
    v.spares = header.sparesCount;
    return v;
}

// 0 when the header's records fit in size bytes and no array lists more
// drives than its record holds.
std::uint32_t checkConfig(const std::uint8_t* config, std::uint32_t size)
{
    const ConfigView v = viewOf(config);
    // Computed in 64 bits, so that large counts cannot wrap to a small need that would pass the
    // test. This test must come before the loop below, which already reads array records.
    const std::uint64_t need = sizeof(KR_CONFIG_DATA) + std::uint64_t{v.arrays} * sizeof(KR_ARRAY) +
                               std::uint64_t{v.lds} * sizeof(KR_LD_CONFIG) + std::uint64_t{v.spares} * sizeof(KR_SPARE);
    if (need > size)
        return HX_ERR_INCORRECT_DATA_SIZE;
    // Later code uses numDrives as the bound for pd[], so a larger count would read beyond the
    // record.
    for (std::uint32_t i = 0; i < v.arrays; ++i)
        if (v.array(i).numDrives > KR_MAX_ARRAY_DRIVES)
            return HX_ERR_INVALID_PARAMETER;
    return HX_SUCCESS;
}

// The configuration records name a volume by target id while the delete action wants its device
// handle, so the id is translated first; if that fails, nothing is sent.
std::uint32_t deleteVolumeOfTarget(std::uint32_t ctrlId, std::uint16_t targetId)
{
    std::uint16_t handle = 0;
    const std::uint32_t rval = HandleOfTarget(ctrlId, targetId, &handle);
    if (rval != HX_SUCCESS)
        return rval;
    return SendRaidAction(ctrlId, HX_RAID_ACTION_DELETE_VOLUME, handle, 0, 1, nullptr, 0);
}

std::uint32_t deleteHotSpare(std::uint32_t ctrlId, std::uint8_t physDiskNum)
{
    return SendRaidAction(ctrlId, HX_RAID_ACTION_DELETE_HOT_SPARE, 0, physDiskNum, 0, nullptr, 0);
}

// The volume creation structure's settings of manufacturing page 4.
struct VolumeDefaults {
    std::uint32_t settings = 0;
    std::uint8_t resyncRate = 0;
    std::uint16_t scrubDuration = 0;
};

// Builds the creation data, sends it and waits for the volume. targets is both input and output:
// it brings the target ids of the member drives, and its first entry takes the new volume's id.
// size and stripe are in blocks, size must be at least 1, and name must offer 16 readable bytes.
std::uint32_t createRaidVolume(std::uint32_t ctrlId, std::uint16_t* targets, std::uint8_t volumeType,
                               std::uint32_t stripe, std::uint32_t drives, std::uint64_t size,
                               const VolumeDefaults& defaults, std::uint32_t actionDataWord, std::uint8_t initState,
                               std::uint8_t noBGI, const char* name)
{
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr)
        return HX_ERR_INVALID_CTRL;
    HXDebugLog(HX_DBG_DETAIL,
               "CreateRAIDVolume: Adapter = %d, Bus = %d, TargetID = %d, Lun = %d, PhysDiskNum = %d, PhyNum = %d\n",
               static_cast<int>(ctrlId & 0xFF), 0, targets[0], 0, 0xFF, 0);
    HXDebugLog(HX_DBG_DETAIL,
               "CreateRAIDVolume: raidVolType = %d, stripeSizeInBlks = %d, numPhysDisks = %d, size = %d, settings = "
               "%d, actionDataWord = %d\n",
               volumeType, static_cast<int>(stripe), static_cast<int>(drives), static_cast<int>(size),
               static_cast<int>(defaults.settings), static_cast<int>(actionDataWord));
    std::vector<std::uint8_t> data;
    try {
        data.assign(kCreationHead + 4 * drives, 0);
    } catch (const std::bad_alloc&) {
        HXDebugLog(HX_DBG_ERROR, "CreateRAIDVolume: Memory alloc failed\n");
        return HX_ERR_MEMORY_ALLOC;
    }
    // The controller gets the last block address instead of the count: 1000 blocks give 999. A
    // size of 0 would wrap to the largest 64-bit number, which is why AddLogicalDrive refuses it
    // beforehand.
    const std::uint64_t maxLba = size - 1;
    data[0] = static_cast<std::uint8_t>(drives);
    data[1] = volumeType;
    std::memcpy(&data[8], &defaults.settings, 4);
    data[13] = defaults.resyncRate;
    std::memcpy(&data[14], &defaults.scrubDuration, 2);
    std::memcpy(&data[16], &maxLba, 8);
    std::memcpy(&data[28], name, 16);
    // RAID 1 is not striped, so its field keeps the zero from the assignment above.
    if (volumeType != HX_VOL_TYPE_RAID1)
        std::memcpy(&data[24], &stripe, 4);
    for (std::uint32_t i = 0; i < drives; ++i) {
        // The members are resolved before anything is sent, so an unknown target id ends the call
        // with the controller unchanged.
        const HXPdEntry pd = GetPdInfoByTargetId(&ctrl->m_pdCache, targets[i]);
        if (!pd) {
            HXDebugLog(HX_DBG_ERROR, "CreateRAIDVolume: Invalid TargetId: %d\n", targets[i]);
            return 0xFFFF;
        }
        std::uint8_t* member = &data[kCreationHead + 4 * i];
        // The map byte numbers the members: a RAID 1 pair gets 1 and 2, the other types count 0,
        // 1, 2 and so on in the order of targets.
        member[1] = volumeType == HX_VOL_TYPE_RAID1 ? static_cast<std::uint8_t>(i == 0 ? 1 : 2)
                                                    : static_cast<std::uint8_t>(i);
        std::memcpy(member + 2, &pd->devHandle, 2);
    }
    // For RAID 1 with initState 1 the flags grow from 0x2 to 0x6 and end as 0x80000006. RAID 0
    // with noBGI set skips 0x4, so with initState 0 it ends as 0x80000000.
    std::uint32_t flags = initState == 1 ? 0x2 : initState == 2 ? 0x3 : 0x0;
    if (!(volumeType == HX_VOL_TYPE_RAID0 && noBGI != 0))
        flags |= 0x4;
    flags |= 0x80000000u;
    std::memcpy(&data[4], &flags, 4);
    HXDebugLog(HX_DBG_DETAIL, "NumPhysDisks: %d VolumeType:%d ResyncRate:%d DataScrubDuration:%d\n", data[0], data[1],
               data[13], defaults.scrubDuration);
    HXDebugLog(HX_DBG_DETAIL, "VolumeCreationFlags: %d VolumeSettings:%d\n", static_cast<int>(flags),
               static_cast<int>(defaults.settings));
    HXDebugLog(HX_DBG_DETAIL, "VolumeMaxLba: %llu\n", static_cast<unsigned long long>(maxLba));
    // The name may fill all 16 bytes without a terminator; the 17th byte supplies one for the
    // log's %s.
    char nameText[17] = {};
    std::memcpy(nameText, name, 16);
    HXDebugLog(HX_DBG_DETAIL, "StripeSize: %d Name: %s\n", static_cast<int>(stripe), nameText);
    for (std::uint32_t i = 0; i < drives; ++i) {
        std::uint16_t handle = 0;
        std::memcpy(&handle, &data[kCreationHead + 4 * i + 2], 2);
        HXDebugLog(HX_DBG_DETAIL, "PhysDiskMap: %d PhysDiskHandle:%d\n", data[kCreationHead + 4 * i + 1], handle);
    }
    std::uint8_t reply[44] = {};
    const std::uint32_t rval = SendRaidAction(ctrlId, HX_RAID_ACTION_CREATE_VOLUME, 0, 0, actionDataWord, data.data(),
                                              static_cast<std::uint32_t>(data.size()), reply);
    if (rval != HX_SUCCESS)
        return rval;
    // The new volume gets five seconds before its handle is translated below.
    HXOsSleepMs(kSettleMs);
    std::uint16_t handle = 0;
    // Offset 20 of the reply is HX_RAID_REPLY_NEW_HANDLE. The handle is turned into a target id
    // because the configuration record, CleanUp and the OS steps all name the volume that way.
    std::memcpy(&handle, reply + 20, 2);
    std::uint16_t target = 0;
    if (TargetOfHandle(ctrlId, handle, &target) == HX_SUCCESS)
        targets[0] = target;
    return HX_SUCCESS;
}

// ---- request handlers -----------------------------------------------------

std::uint32_t readConfig(HX_LIB_REQUEST* r)
{
    if (r->dataSize < 16)
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (r->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    // Cleared first because ReadConfigFunc may fill just the header, or part of it, when the
    // buffer is short; the remaining bytes then read as zero.
    std::memset(r->pData, 0, r->dataSize);
    return ReadConfigFunc(r->ctrlId, r->pData, r->dataSize);
}

// Checks the request, creates the volumes and spares through AddConfigFunc and, without sysfs,
// tells the OS which drives went away and which volumes came. Everything the OS step needs from
// the old state has to be saved before AddConfigFunc runs.
std::uint32_t addConfig(HX_LIB_REQUEST* r)
{
    if (r->dataSize < 16)
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (r->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    // The header's records must lie within the caller's bytes before
    // anything is sent.
    if (r->dataSize < sizeof(KR_CONFIG_DATA))
        return HX_ERR_INCORRECT_DATA_SIZE;
    std::uint32_t rval = checkConfig(r->pData, r->dataSize);
    if (rval != HX_SUCCESS)
        return rval;
    CHXCtrl* ctrl = GetCtrl(r->ctrlId);
    if (ctrl == nullptr)
        return HX_ERR_INVALID_CTRL;
    // The copy keeps the drives as they were before the change. AddConfigFunc rebuilds the live
    // cache, yet the device ids of the request must afterwards still lead to the target ids the
    // drives had until then.
    std::unique_ptr<CHXPDCache> copy;
    if (!sysfsPresent()) {
        copy.reset(new (std::nothrow) CHXPDCache());
        if (!copy) {
            HXDebugLog(HX_DBG_ERROR, "AddConfigFunc: Memory alloc failed\n");
            return HX_ERR_MEMORY_ALLOC;
        }
        copy->InitFromCache(ctrl->m_pdCache);
    }
    rval = AddConfigFunc(r->ctrlId, r->pData, r->dataSize);
    if (rval != HX_SUCCESS || !copy)
        return rval;

    // The members and spares leave the OS's view, the new volumes come.
    const ConfigView v = viewOf(r->pData);
    // One entry more than can be filled, so the list still ends in HX_NO_HANDLE after 256
    // removals.
    std::uint16_t removals[kMaxRemovals + 1];
    std::fill(std::begin(removals), std::end(removals), HX_NO_HANDLE);
    std::size_t n = 0;
    auto removeDevice = [&](std::uint16_t deviceId) {
        const HXPdEntry pd = GetPdInfoByDeviceId(copy.get(), deviceId);
        if (pd && n < kMaxRemovals)
            removals[n++] = pd->targetId;
    };
    for (std::uint32_t l = 0; l < v.lds; ++l) {
        const KR_LD_CONFIG ld = v.ld(l);
        // Clamped because spanDepth comes from the caller and indexes span[]. Each span finds its
        // array by arrayRef, not by position, so the arrays may be in any order.
        const std::size_t depth = std::min<std::size_t>(ld.params.spanDepth, KR_MAX_SPANS);
        for (std::size_t s = 0; s < depth; ++s)
            for (std::uint32_t a = 0; a < v.arrays; ++a) {
                const KR_ARRAY array = v.array(a);
                if (array.arrayRef != ld.span[s].arrayRef)
                    continue;
                for (std::uint32_t d = 0; d < array.numDrives; ++d)
                    removeDevice(array.pd[d].deviceId);
            }
    }
    for (std::uint32_t s = 0; s < v.spares; ++s)
        removeDevice(v.spare(s).deviceId);
    // AddConfigFunc has written the new target ids into the same buffer, so these are the created
    // volumes and not the values the caller sent. At most two are taken; the third entry stays
    // HX_NO_HANDLE and ends the list.
    std::uint16_t additions[3] = {HX_NO_HANDLE, HX_NO_HANDLE, HX_NO_HANDLE};
    for (std::uint32_t l = 0; l < v.lds && l < 2; ++l)
        additions[l] = v.ld(l).properties.targetId;
    return hx_proc_add_new_ld(r->ctrlId, removals, additions);
}

std::uint32_t clearConfig(HX_LIB_REQUEST* r) { return ClearConfig(r->ctrlId); }

// Without sysfs the order matters: the member drives are noted while the volume still exists, the
// volume leaves the OS before the controller deletes it, and the drives are handed back to the OS
// only after the delete succeeded.
std::uint32_t deleteLd(HX_LIB_REQUEST* r)
{
    HX_PD_IN_LD drives{};
    if (!sysfsPresent()) {
        GetPDInLDFunc(r->ctrlId, r->targetId, &drives);
        hx_proc_remove_ld(r->ctrlId, r->targetId);
    }
    const std::uint32_t rval = DeleteLDFunc(r->ctrlId, r->targetId);
    if (rval == HX_SUCCESS && !sysfsPresent())
        hx_proc_add_pds(r->ctrlId, &drives);
    return rval;
}

std::uint32_t makeHotSpare(HX_LIB_REQUEST* r) { return CreateHotSpare(r->ctrlId, r->deviceId); }
std::uint32_t removeHotSpare(HX_LIB_REQUEST* r) { return RemoveHotSpare(r->ctrlId, r->deviceId); }

std::uint32_t getConfigAllowedOps(HX_LIB_REQUEST* r)
{
    if (r->dataSize < sizeof(KR_CONFIG_ALLOWED_OPS))
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (r->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    // An empty mask is stored first, so the caller finds no operation allowed if a later step
    // fails. A controller with IT firmware keeps this empty mask and still gets success.
    std::uint32_t ops = 0;
    std::memcpy(r->pData, &ops, sizeof ops);
    CHXCtrl* ctrl = GetCtrl(r->ctrlId);
    if (ctrl == nullptr)
        return HX_ERR_INVALID_CTRL;
    if (IsCtrlIT(r->ctrlId) == 1)
        return HX_SUCCESS;
    std::unique_ptr<KR_LD_LIST> list(new (std::nothrow) KR_LD_LIST{});
    if (!list)
        return HX_ERR_MEMORY_ALLOC;
    const std::uint32_t rval = GetLDListFunc(r->ctrlId, list.get());
    if (rval != HX_SUCCESS)
        return rval;
    if (list->count >= 1)
        ops |= KR_CONFIG_OP_CLEAR;
    // Adding needs a volume to spare and at least two unconfigured drives: with a maximum of 2,
    // one existing volume and 2 free drives set the flag, while a single free drive does not.
    if (list->count < ctrl->maxVolumes && UnconfiguredDriveCount(r->ctrlId) > 1)
        ops |= KR_CONFIG_OP_ADD;
    std::memcpy(r->pData, &ops, sizeof ops);
    return HX_SUCCESS;
}

} // namespace

// ---- read ---------------------------------------------------------------------

std::uint32_t ReadConfigFunc(std::uint32_t ctrlId, std::uint8_t* data, std::uint32_t dataSize)
{
    // Collects the records in vectors first and copies them out at the end, because the header in
    // front of them needs the final counts. The elements are walked twice, once for volumes and
    // once for spares; data must be at least dataSize bytes.
    HXPage config;
    const std::uint32_t pageResult = RdConfigPage(ctrlId, HX_RAID_CONFIG_ACTIVE, config);
    std::vector<KR_ARRAY> arrays;
    std::vector<KR_LD_CONFIG> lds;
    std::vector<KR_SPARE> spares;
    if (pageResult == HX_SUCCESS) {
        HXDebugLog(HX_DBG_DETAIL, "GetRaidConfigPage success\n");
        const std::size_t elements = ConfigElementCount(config);
        try {
            arrays.reserve(std::min<std::size_t>(ConfigNumVolumes(config), KR_MAX_LDS));
            lds.reserve(arrays.capacity());
            spares.reserve(ConfigNumHotSpares(config));
        } catch (const std::bad_alloc&) {
            HXDebugLog(HX_DBG_ERROR, "ReadConfigFunc: Memory alloc failed\n");
            return HX_ERR_MEMORY_ALLOC;
        }
        for (std::size_t i = 0; i < elements && lds.size() < KR_MAX_LDS; ++i) {
            if (ElementType(config, i) != HX_RAID_ELEMENT_VOLUME)
                continue;
            HXPage volume;
            std::uint32_t rval = RdVolume0(ctrlId, ElementVolDevHandle(config, i), volume);
            if (rval != HX_SUCCESS)
                return rval;
            KR_ARRAY array{};
            KR_LD_CONFIG ld{};
            // The number of volumes gathered so far becomes the array reference, giving 0, 1, 2 in
            // element order. Array and logical drive are stored together after both are complete,
            // so the two lists keep equal length and matching positions.
            rval = FillArrayAndLd(ctrlId, &array, &ld, static_cast<std::uint16_t>(lds.size()), volume);
            if (rval != HX_SUCCESS)
                return rval;
            arrays.push_back(array);
            lds.push_back(ld);
        }
        CHXCtrl* ctrl = GetCtrl(ctrlId);
        for (std::size_t i = 0; i < elements && spares.size() < KR_MAX_LDS; ++i) {
            if (ElementType(config, i) != HX_RAID_ELEMENT_HOT_SPARE)
                continue;
            HXPage disk;
            const std::uint32_t rval = RdPhysDisk0(ctrlId, ElementPhysDiskNum(config, i), disk);
            if (rval != HX_SUCCESS)
                return rval;
            std::uint32_t target = HX_NO_ID;
            // A spare whose handle has no target id is left out of the list without failing the
            // read, whereas an unreadable disk page ends it.
            if (ctrl == nullptr || MapDevHandleToTarget(ctrlId, &target, PhysDevHandle(disk), 0) != HX_SUCCESS)
                continue;
            KR_SPARE spare{};
            spare.deviceId = static_cast<std::uint16_t>(GetDeviceIdByTargetId(ctrlId, static_cast<std::uint16_t>(target)));
            spares.push_back(spare);
            HXDebugLog(HX_DBG_DETAIL, "ReadConfigFunc: HSP added nHotSpareCount = %d, physdiskstate = %d",
                       static_cast<int>(spares.size()), PhysDiskState(disk));
        }
    }
    KR_CONFIG_DATA header{};
    writeHeader(&header, static_cast<std::uint32_t>(lds.size()), static_cast<std::uint32_t>(spares.size()));
    // The header is written even if the records do not fit, cut to the buffer if need be. A caller
    // with a short buffer thus learns the full size; GetConfigSize relies on this.
    std::memcpy(data, &header, std::min<std::size_t>(sizeof header, dataSize));
    // The records are copied all or none: one byte less than header.size leaves just the header.
    if (dataSize >= header.size) {
        std::uint8_t* out = data + sizeof header;
        for (const KR_ARRAY& a : arrays)
            out = static_cast<std::uint8_t*>(std::memcpy(out, &a, sizeof a)) + sizeof a;
        for (const KR_LD_CONFIG& l : lds)
            out = static_cast<std::uint8_t*>(std::memcpy(out, &l, sizeof l)) + sizeof l;
        for (const KR_SPARE& s : spares)
            out = static_cast<std::uint8_t*>(std::memcpy(out, &s, sizeof s)) + sizeof s;
    }
    // If the configuration page could not be read, the caller gets its error together with a
    // header that counts no volumes and no spares.
    return pageResult;
}

std::uint32_t GetConfigSize(std::uint32_t ctrlId, std::uint32_t* size)
{
    if (GetCtrl(ctrlId) == nullptr)
        return HX_ERR_INVALID_CTRL;
    // A small buffer is enough here, as the size stands in the header. It starts zeroed, so if a
    // volume or disk read breaks off before the header is written, the reported size is 0.
    std::uint8_t probe[KR_CONFIG_PROBE_BYTES] = {};
    const std::uint32_t rval = ReadConfigFunc(ctrlId, probe, sizeof probe);
    KR_CONFIG_DATA header;
    std::memcpy(&header, probe, sizeof header);
    *size = header.size;
    return rval;
}

std::uint32_t ReadConfigData(std::uint32_t ctrlId, std::uint32_t size, std::uint8_t* buffer)
{
    if (GetCtrl(ctrlId) == nullptr)
        return HX_ERR_INVALID_CTRL;
    if (size < sizeof(KR_CONFIG_DATA))
        return HX_ERR_INCORRECT_DATA_SIZE;
    std::memset(buffer, 0, size);
    return ReadConfigFunc(ctrlId, buffer, size);
}

// Describes one volume twice: ld gets the logical drive settings as GetLDInfoFunc reports them,
// array gets the member drives with their state, enclosure and slot. Both must come in zeroed,
// since array->numDrives is counted up from its current value and fields without a known value are
// left alone. A failed page read leaves them partly filled, and ReadConfigFunc then drops both.
std::uint32_t FillArrayAndLd(std::uint32_t ctrlId, KR_ARRAY* array, KR_LD_CONFIG* ld, std::uint16_t arrayRef,
                             const HXPage& volume)
{
    std::unique_ptr<KR_LD_INFO> info(new (std::nothrow) KR_LD_INFO{});
    if (!info) {
        HXDebugLog(HX_DBG_ERROR, "FillArrayAndLd: Memory alloc failed\n");
        return HX_ERR_MEMORY_ALLOC;
    }
    std::uint32_t rval = GetLDInfoFunc(ctrlId, info.get(), volume, arrayRef);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "FillArrayAndLd: GetLDInfoFunc failed, nLogDrvIndex: %d, rval: 0x%x\n", arrayRef,
                   rval);
        return rval;
    }
    std::memcpy(ld, &info->config, sizeof *ld);
    array->arrayRef = arrayRef;
    array->size = info->config.span[0].numBlocks;
    HXDebugLog(HX_DBG_DETAIL, "FillArrayAndLd: target = %d,\n", ld->properties.targetId);
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    // The member count comes from the controller's page, so it is cut to what pd[] can hold.
    const std::size_t members = std::min<std::size_t>(VolMemberCount(volume), KR_MAX_ARRAY_DRIVES);
    for (std::size_t m = 0; m < members; ++m) {
        const std::uint8_t physDiskNum = VolMemberPhysDiskNum(volume, m);
        HXPage disk;
        rval = RdPhysDisk0(ctrlId, physDiskNum, disk);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "FillArrayAndLd: GetPhysDiskPage0 failed, devSel.PhysDiskNum: %d, rval: 0x%x\n",
                       physDiskNum, rval);
            return rval;
        }
        // Refers to the next free entry; numDrives moves on at the end of the pass, after the
        // pages of this member were read.
        KR_ARRAY_PD& pd = array->pd[array->numDrives];
        // Stays in place when the offline reason is 1 or the cache has no such drive. The member
        // is still listed, so the array keeps its number of drives.
        pd.deviceId = KR_NO_DEVICE;
        if (PhysOfflineReason(disk) != 1 && ctrl != nullptr) {
            const HXPdEntry entry = GetPdInfoByPhysDiskNum(&ctrl->m_pdCache, physDiskNum);
            if (entry) {
                pd.deviceId = entry->deviceId;
                pd.encl = static_cast<std::uint8_t>(entry->enclDeviceId & 0xFF);
            }
        }
        std::uint16_t state = 0;
        MapPhysDiskStateToPdState(PhysDiskState(disk), PhysOfflineReason(disk), state);
        pd.state = state;
        HXDebugLog(HX_DBG_DETAIL,
                   "FillArrayAndLd: deviceId = %d, pRaidPhysPage0->PhysDiskState = 0x%X, "
                   "pRaidPhysPage0->PhysDiskStatusFlags = 0x%X\n",
                   pd.deviceId, PhysDiskState(disk), PhysStatusFlags(disk));
        HXDebugLog(HX_DBG_DETAIL, "FillArrayAndLd: pArray->pd[pArray->numDrives].encl.pd 0x%x\n", pd.encl);
        HXPage paths;
        rval = RdPhysDisk1(ctrlId, physDiskNum, paths);
        if (rval != HX_SUCCESS)
            return rval;
        HXDebugLog(HX_DBG_DETAIL,
                   "FillArrayAndLd: pRaidPhysPage1->NumPhysDiskPaths %d, pRaidPhysPage1->Path[0].Flags %d\n",
                   Pg8(paths, 4), Pg16(paths, 34));
        // Both offsets lie in the first path, which starts at 12: 12 + 20 = 32 is OwnerIdentifier,
        // used as the slot, and 12 + 22 = 34 is Flags. With no path, or with Flags equal to 1, the
        // slot keeps its zero.
        if (Pg8(paths, 4) != 0 && Pg16(paths, 34) != 1)
            pd.slot = Pg8(paths, 32);
        HXDebugLog(HX_DBG_DETAIL, "FillArrayAndLd: pArray->pd[pArray->numDrives].encl.slot 0x%x\n", pd.slot);
        ++array->numDrives;
    }
    return HX_SUCCESS;
}

// ---- add ----------------------------------------------------------------------

std::uint32_t AddConfigFunc(std::uint32_t ctrlId, std::uint8_t* config, std::uint32_t size)
{
    // Everything that can be judged from the request and the controller's limits is checked before
    // the first volume is created, so those refusals need no undo. From the creation loop on, each
    // failure goes through CleanUp. The buffer is changed on the way: it receives the finished
    // logical drive records.
    std::uint32_t rval = checkConfig(config, size);
    if (rval != HX_SUCCESS)
        return rval;
    const ConfigView v = viewOf(config);
    HXPage ioc6;
    rval = GetIOCPage6(ctrlId, ioc6);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "AddConfigFunc: GetIOCPage6 failed rval %d\n", static_cast<int>(rval));
        return rval;
    }
    std::uint32_t native = 0, foreign = 0;
    rval = NativeVolumeCount(ctrlId, &native);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "AddConfigFunc: GetNumberOfNativeVolumes failed rval %d\n", static_cast<int>(rval));
        return rval;
    }
    rval = ForeignVolumeCount(ctrlId, &foreign);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "AddConfigFunc: GetNumberOfForeignVolumes failed rval %d\n", static_cast<int>(rval));
        return rval;
    }
    const std::uint8_t maxVolumes = Pg8(ioc6, 22);
    // Byte 22 of IOC page 6 is the limit for existing and requested volumes together: with a limit
    // of 2 and one native volume, a request for two makes 3 and is refused.
    if (v.lds + native > maxVolumes) {
        HXDebugLog(HX_DBG_ERROR, "AddConfigFunc: Maximum volume supported by ctrl has reached, maxvol %d\n",
                   maxVolumes);
        return HX_ERR_MAX_VOLUMES;
    }
    for (std::uint32_t l = 0; l < v.lds; ++l) {
        const KR_LD_CONFIG ld = v.ld(l);
        if (ld.params.spanDepth > 2) {
            HXDebugLog(HX_DBG_ERROR, "AddConfigFunc: Incorrect span depth %d\n", ld.params.spanDepth);
            return HX_ERR_INVALID_SPAN_DEPTH;
        }
        // Two spans are accepted for RAID 1 alone; every other level has to come with a depth of
        // at most 1.
        if (ld.params.spanDepth == 2 && ld.params.PRL != KR_PRL_RAID1) {
            HXDebugLog(HX_DBG_ERROR, "AddConfigFunc: Incorrect raid level %d\n", ld.params.PRL);
            return HX_ERR_INVALID_RAID_LEVEL;
        }
    }
    HXPage active;
    rval = RdConfigPage(ctrlId, HX_RAID_CONFIG_ACTIVE, active);
    if (rval != HX_SUCCESS)
        return rval;
    // Counts the spares and the drives of every array in the request, since both use up the same
    // limit.
    std::uint32_t asked = v.spares;
    for (std::uint32_t a = 0; a < v.arrays; ++a)
        asked += v.array(a).numDrives;
    const std::uint8_t maxPhysDisks = Pg8(ioc6, 21);
    // With a limit of 10, 8 member disks and 1 spare in the active configuration leave room for
    // one more: asking for 2 makes 11 and is refused.
    if (ConfigNumPhysDisks(active) + ConfigNumHotSpares(active) + asked > maxPhysDisks) {
        HXDebugLog(HX_DBG_ERROR,
                   "AddConfigFunc: Max Phys disks reached, maxPhysDisks %d, NumActivePhysDisks %d ConfigPage-GHS %d "
                   "numPDs %d SpareCount %d\n",
                   maxPhysDisks, ConfigNumPhysDisks(active), ConfigNumHotSpares(active),
                   static_cast<int>(asked - v.spares), static_cast<int>(v.spares));
        return HX_ERR_MAX_PHYS_DISKS;
    }
    const std::uint32_t caps = Pg32(ioc6, 4);
    for (std::uint32_t l = 0; l < v.lds; ++l) {
        KR_LD_CONFIG ld = v.ld(l);
        // v.arrays stands for not found, as valid indexes end one below it. The loop stops at the
        // first array with the reference, so a duplicate further on is not used.
        std::uint32_t found = v.arrays;
        for (std::uint32_t a = 0; a < v.arrays && found == v.arrays; ++a)
            if (v.array(a).arrayRef == ld.span[0].arrayRef)
                found = a;
        if (found == v.arrays) {
            CleanUp(ctrlId, 0, l, config);
            HXDebugLog(HX_DBG_ERROR,
                       "AddConfigFunc: Incorrect arrayref specified in span pLdConfig[i].span[0].arrayRef %d\n",
                       ld.span[0].arrayRef);
            return HX_ERR_INVALID_PARAMETER;
        }
        const KR_ARRAY array = v.array(found);
        // Combinations not named below keep the true and are left to AddLogicalDrive, which for
        // instance refuses RAID 1 with three drives.
        bool capable = true;
        if (ld.params.PRL == KR_PRL_RAID0)
            capable = (caps & 0x2) != 0;
        else if (ld.params.PRL == KR_PRL_RAID1 && array.numDrives == 2)
            capable = (caps & 0x8) != 0;
        else if (ld.params.PRL == KR_PRL_RAID1E && array.numDrives > 2)
            capable = (caps & 0x4) != 0;
        if (!capable) {
            CleanUp(ctrlId, 0, l, config);
            HXDebugLog(HX_DBG_ERROR, "AddConfigFunc: Incorrect RAID Level, pLdConfig[i].params.PRL %d\n",
                       ld.params.PRL);
            return HX_ERR_INVALID_RAID_LEVEL;
        }
        rval = AddLogicalDrive(ctrlId, &ld, &array);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "AddConfigFunc: AddLogicalDrive failed for ld %d rval %d\n", static_cast<int>(l),
                       static_cast<int>(rval));
            // l is the number of volumes completed so far: a failure at index 2 removes volumes 0
            // and 1 and leaves the failed one out.
            CleanUp(ctrlId, 0, l, config);
            return rval;
        }
        // Puts the new volume's target id into the caller's buffer. CleanUp reads it there to
        // delete the volume again, and addConfig reads it to announce the volume to the OS;
        // without this line both would work with the id the caller sent.
        std::memcpy(v.ldAt(l), &ld, sizeof ld);
    }
    for (std::uint32_t s = 0; s < v.spares; ++s) {
        rval = CreateHotSpare(ctrlId, v.spare(s).deviceId);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "AddConfigFunc: CreateHotSpare failed for ld %d rval %d\n", static_cast<int>(s),
                       static_cast<int>(rval));
            // Phase 1 removes all volumes of the request and the s spares created before this one.
            CleanUp(ctrlId, 1, s, config);
            return rval;
        }
    }
    HXOsSleepMs(kSettleMs);
    // Rebuilt after the pause so that the cache holds the new volumes also when the request has no
    // spares. The result is not used: the configuration already exists on the controller.
    RebuildCacheAndWait(ctrlId);
    return HX_SUCCESS;
}

// Validates one volume, works out its size and stripe in blocks, and hands both to
// createRaidVolume. ld is changed: RAID 1 gets its stripe code reset to 0, and success stores the
// new target id. Nothing is sent to the controller to change it until all checks have passed.
std::uint32_t AddLogicalDrive(std::uint32_t ctrlId, KR_LD_CONFIG* ld, const KR_ARRAY* array)
{
    const std::uint32_t drives = std::min<std::uint32_t>(array->numDrives, KR_MAX_ARRAY_DRIVES);
    KR_LD_PARAMETERS& p = ld->params;
    if ((p.PRL == KR_PRL_RAID1E && p.RLQ != 0) || (p.PRL == KR_PRL_RAID1 && drives > 2))
        return HX_ERR_INVALID_PARAMETER;
    HXPage ioc6;
    GetIOCPage6(ctrlId, ioc6);
    std::uint8_t type = 0;
    bool refused = false;
    switch (p.PRL) {
    case KR_PRL_RAID0:
        type = HX_VOL_TYPE_RAID0;
        // Byte 12 of IOC page 6 is the least number of drives for RAID 0.
        refused = drives < Pg8(ioc6, 12);
        break;
    case KR_PRL_RAID1:
        type = HX_VOL_TYPE_RAID1;
        p.stripeSize = 0;
        break;
    case KR_PRL_RAID1E:
        type = HX_VOL_TYPE_RAID1E;
        break;
    default:
        refused = true;
        break;
    }
    if (refused) {
        HXDebugLog(HX_DBG_ERROR, "AddLogicalDrive: Incorrect RAID Level %d\n", p.PRL);
        return HX_ERR_INVALID_RAID_LEVEL;
    }
    // An empty array must stop here: below, zero drives would equal the zero count of 512-byte
    // drives and pass as uniform.
    if (drives == 0)
        return HX_ERR_INVALID_PARAMETER;
    std::unique_ptr<KR_PD_INFO> info(new (std::nothrow) KR_PD_INFO{});
    if (!info) {
        HXDebugLog(HX_DBG_ERROR, "AddLogicalDrive: Memory alloc failed\n");
        return HX_ERR_MEMORY_ALLOC;
    }
    std::uint32_t count512 = 0, count4k = 0;
    for (std::uint32_t d = 0; d < drives; ++d) {
        std::memset(info.get(), 0, sizeof *info);
        const std::uint32_t rval = GetPDInfoFunc(ctrlId, array->pd[d].deviceId, info.get());
        if (rval != HX_SUCCESS)
            return rval;
        // Drives in any state other than 0 are turned away, so one unsuitable member refuses the
        // whole volume.
        if (info->state != 0) {
            HXDebugLog(HX_DBG_ERROR, "pd in wrong state deviceId %d, fwState %x\n", array->pd[d].deviceId,
                       info->state);
            return HX_ERR_INVALID_VOLUME_STATE;
        }
        if (info->blockSize == 512)
            ++count512;
        else if (info->blockSize == 4096)
            ++count4k;
    }
    HXDebugLog(HX_DBG_DETAIL, "AddLogicalDrive: CountOf512bDrives(%d) is %d and countOf4kDrives(%d) is %d\n", 512,
               static_cast<int>(count512), 4096, static_cast<int>(count4k));
    // Passes only if all drives have 512-byte blocks or all have 4096. A drive with any other
    // block size is in neither count, so it is refused here too.
    if (count512 != drives && count4k != drives) {
        HXDebugLog(HX_DBG_ERROR,
                   "AddLogicalDrive: Participating PDs are of MIX sector. This configuration is not supported\n");
        return HX_ERR_MIXED_SECTOR_SIZE;
    }
    const std::uint32_t blockSize = count512 == drives ? 512 : 4096;
    // numBlocks is the share of each drive, and mirrored types keep half of the sum. Three drives
    // of 1000 blocks give 3000 for RAID 0 and 1500 for RAID 1E. The product is formed in 64 bits
    // because large drives would overflow 32.
    std::uint64_t size = std::uint64_t{drives} * ld->span[0].numBlocks;
    if (type != HX_VOL_TYPE_RAID0)
        size /= 2;
    std::uint32_t stripe = 0;
    if (type != HX_VOL_TYPE_RAID1) {
        // A stripe must be a whole number of blocks.
        if (p.stripeSize > kMaxStripeCode || (512u << p.stripeSize) < blockSize)
            return HX_ERR_INVALID_PARAMETER;
        // Stripe code 7 is 65536 bytes, that is 128 blocks of 512 or 16 blocks of 4096. The size
        // is then cut to whole stripes: 1500 blocks with a stripe of 128 become 1408. Code 2 is
        // 2048 bytes and was refused above for 4096-byte drives, where the division would give 0
        // and the remainder would divide by zero.
        stripe = (512u << p.stripeSize) / blockSize;
        size -= size % stripe;
    }
    // Catches a numBlocks of 0 as well as a volume smaller than one stripe.
    if (size == 0)
        return HX_ERR_INVALID_PARAMETER;
    HXPage mfg4;
    std::uint32_t rval = GetManufacturingPage4(ctrlId, mfg4);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "GetCtrlInfoFunc: GetManufacturingPage4 failed rval %d\n", static_cast<int>(rval));
        return rval;
    }
    VolumeDefaults defaults;
    // Manufacturing page 4 holds separate settings for each volume type, at 72 for RAID 0, 76 for
    // RAID 1E and 80 for RAID 1; the resync rate and scrub duration are common to them.
    defaults.settings = Pg32(mfg4, type == HX_VOL_TYPE_RAID0 ? 72 : type == HX_VOL_TYPE_RAID1E ? 76 : 80);
    defaults.resyncRate = Pg8(mfg4, 101);
    defaults.scrubDuration = Pg16(mfg4, 102);
    HXDebugLog(HX_DBG_DETAIL, "AddLogicalDrive: volumeSettings = %x\n", defaults.settings);
    std::uint16_t targets[KR_MAX_ARRAY_DRIVES];
    for (std::uint32_t d = 0; d < drives; ++d) {
        const std::uint32_t target = GetTargetIdByDeviceId(ctrlId, array->pd[d].deviceId);
        // Checked before narrowing, since an id above 0xFFFF would otherwise be cut to 16 bits and
        // could name a different drive.
        if (target == HX_NO_ID || target > 0xFFFF)
            return HX_ERR_DEVICE_NOT_FOUND;
        targets[d] = static_cast<std::uint16_t>(target);
    }
    std::uint32_t actionDataWord = 0;
    HXPage mfg10;
    // The PI bit needs the page, its flag 0x100 and the request together. If page 10 cannot be
    // read, the volume is still created, with an action data word of 0.
    if (GetManufacturingPage10(ctrlId, mfg10) == HX_SUCCESS && (Pg32(mfg10, 12) & 0x100) != 0 && p.PI == 8) {
        HXDebugLog(HX_DBG_DETAIL, "AddLogicalDrive: Setting actionDataWord indicating create PI volume");
        actionDataWord = 0x80000000u;
    }
    rval = createRaidVolume(ctrlId, targets, type, stripe, drives, size, defaults, actionDataWord, p.initState,
                            ld->properties.noBGI, ld->properties.name);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "AddLogicalDrive: CreateRAIDVolume failed, rval %x\n", rval);
        return rval;
    }
    ld->properties.targetId = static_cast<std::uint8_t>(targets[0]);
    return HX_SUCCESS;
}

// Undoes a partly completed AddConfigFunc. In phase 0 count is the number of volumes created; in
// phase 1 all volumes exist and count is the number of spares created. It has no result because
// the caller returns the error that led here; a failed volume delete is logged and the next one is
// tried.
void CleanUp(std::uint32_t ctrlId, std::uint8_t phase, std::uint32_t count, const std::uint8_t* config)
{
    const ConfigView v = viewOf(config);
    const std::uint32_t lds = phase == 0 ? std::min(count, v.lds) : v.lds;
    for (std::uint32_t l = 0; l < lds; ++l) {
        // Depends on the target id that AddConfigFunc stored after creating the volume, so config
        // has to be the same buffer.
        const std::uint32_t rval = deleteVolumeOfTarget(ctrlId, v.ld(l).properties.targetId);
        if (rval != HX_SUCCESS)
            HXDebugLog(HX_DBG_ERROR, "CleanUp: DeleteRAIDVolume failed, rval %x\n", rval);
    }
    if (phase != 1)
        return;
    for (std::uint32_t s = 0; s < std::min(count, v.spares); ++s) {
        // The request lists spares by device id, while the delete action takes the physical disk
        // number, so it is looked up here.
        const std::uint32_t num = GetPhysDiskNumByDeviceId(ctrlId, v.spare(s).deviceId);
        deleteHotSpare(ctrlId, static_cast<std::uint8_t>(num));
    }
}

std::uint32_t CreateHotSpare(std::uint32_t ctrlId, std::uint16_t deviceId)
{
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr)
        return HX_ERR_INVALID_CTRL;
    const HXPdEntry pd = GetPdInfoByDeviceId(ctrl, deviceId);
    if (!pd)
        return HX_ERR_DEVICE_NOT_FOUND;
    // The target id goes into the upper 16 bits and bit 0 is set: target 5 gives 0x00050001.
    const std::uint32_t dataWord = 0x1u | (static_cast<std::uint32_t>(pd->targetId) << 16);
    const std::uint32_t rval = SendRaidAction(ctrlId, HX_RAID_ACTION_CREATE_HOT_SPARE, 0, 0, dataWord, nullptr, 0);
    // The rebuild lets later lookups see the drive as a spare. Its result is dropped, since the
    // spare exists whether or not the cache could be refreshed.
    if (rval == HX_SUCCESS)
        RebuildCacheAndWait(ctrlId);
    return rval;
}

std::uint32_t RemoveHotSpare(std::uint32_t ctrlId, std::uint16_t deviceId)
{
    const std::uint32_t num = GetPhysDiskNumByDeviceId(ctrlId, deviceId);
    const std::uint32_t rval = deleteHotSpare(ctrlId, static_cast<std::uint8_t>(num));
    if (rval != HX_SUCCESS)
        return rval;
    // Reached only after a successful delete; a refused one leaves the cache as it is.
    RebuildCacheAndWait(ctrlId);
    return HX_SUCCESS;
}

// ---- clear and delete ---------------------------------------------------------

std::uint32_t ClearConfig(std::uint32_t ctrlId)
{
    // Holds the member drives of each volume for the OS step after the delete. With sysfs present
    // it stays empty, and neither the listing nor the hx_proc_ calls are made.
    std::vector<HX_PD_IN_LD> drives;
    if (!sysfsPresent()) {
        std::unique_ptr<KR_LD_LIST> list(new (std::nothrow) KR_LD_LIST{});
        if (!list) {
            HXDebugLog(HX_DBG_ERROR, "ClearConfig: Memory Alloc failed\n");
            return HX_ERR_MEMORY_ALLOC;
        }
        const std::uint32_t rval = GetLDListFunc(ctrlId, list.get());
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "ClearConfig: GetLDListFunc failed!! rval 0x%X\n", rval);
            return rval;
        }
        if (list->count == 0) {
            HXDebugLog(HX_DBG_DETAIL, "ClearConfig: No config exists!!\n");
            return HX_SUCCESS;
        }
        const std::uint32_t count = std::min<std::uint32_t>(list->count, KR_MAX_LDS);
        drives.resize(count);
        // All member lists are taken before the first volume is removed, because they cannot be
        // asked for once the volumes are gone.
        for (std::uint32_t i = 0; i < count; ++i)
            GetPDInLDFunc(ctrlId, list->ld[i].targetId, &drives[i]);
        for (std::uint32_t i = 0; i < count; ++i)
            hx_proc_remove_ld(ctrlId, list->ld[i].targetId);
    }
    const std::uint32_t rval = DeleteAllVolumes(ctrlId);
    // The drives go back to the OS only if every delete succeeded; otherwise some may still belong
    // to a volume.
    if (rval == HX_SUCCESS && !sysfsPresent())
        for (const HX_PD_IN_LD& list : drives)
            hx_proc_add_pds(ctrlId, &list);
    return rval;
}

std::uint32_t DeleteAllVolumes(std::uint32_t ctrlId)
{
    HXPage config;
    // The page is read once and both loops walk this copy, so the element indexes hold while
    // volumes disappear from the controller.
    std::uint32_t rval = RdConfigPage(ctrlId, HX_RAID_CONFIG_ACTIVE, config);
    if (rval != HX_SUCCESS)
        return rval;
    const std::size_t elements = ConfigElementCount(config);
    // Every element is tried; the first that fails is the answer, whatever
    // the ones after it answer (a volume that stays is never cleared). An
    // answer that came short leaves the controller's state unknown: nothing
    // more is deleted after it.
    std::uint32_t answer = HX_SUCCESS;
    bool cut = false;
    for (std::size_t i = 0; i < elements && !cut; ++i) {
        if (ElementType(config, i) != HX_RAID_ELEMENT_VOLUME)
            continue;
        std::uint16_t target = 0;
        std::uint32_t deleted = TargetOfHandle(ctrlId, ElementVolDevHandle(config, i), &target);
        // A handle that could not be translated skips the delete but still counts as this
        // element's failure.
        if (deleted == HX_SUCCESS)
            deleted = deleteVolumeOfTarget(ctrlId, target);
        cut = deleted == HX_ERR_SHORT_ANSWER;
        answer = FirstFailure(answer, deleted);
    }
    // Spares follow the volumes. The cut flag carries over from the loop above, so a short answer
    // there keeps this loop from starting.
    for (std::size_t i = 0; i < elements && !cut; ++i) {
        if (ElementType(config, i) != HX_RAID_ELEMENT_HOT_SPARE)
            continue;
        const std::uint32_t deleted = deleteHotSpare(ctrlId, ElementPhysDiskNum(config, i));
        cut = deleted == HX_ERR_SHORT_ANSWER;
        answer = FirstFailure(answer, deleted);
    }
    if (answer != HX_SUCCESS)
        return answer;
    RebuildCacheAndWait(ctrlId);
    return HX_SUCCESS;
}

std::uint32_t DeleteLDFunc(std::uint32_t ctrlId, std::uint16_t targetId)
{
    // A refused delete ends here, with the spares and the cache untouched.
    std::uint32_t rval = deleteVolumeOfTarget(ctrlId, targetId);
    if (rval != HX_SUCCESS)
        return rval;
    HXPage config;
    // Read again after the delete, because the question is which volumes remain now. If the read
    // fails, the spares are left alone and its error is the answer, although the volume is already
    // gone.
    rval = RdConfigPage(ctrlId, HX_RAID_CONFIG_ACTIVE, config);
    if (rval == HX_SUCCESS) {
        const std::size_t elements = ConfigElementCount(config);
        bool volumeLeft = false;
        for (std::size_t i = 0; i < elements; ++i)
            volumeLeft = volumeLeft || ElementType(config, i) == HX_RAID_ELEMENT_VOLUME;
        // Spares serve no volume once the last one is gone.
        for (std::size_t i = 0; !volumeLeft && i < elements; ++i) {
            if (ElementType(config, i) != HX_RAID_ELEMENT_HOT_SPARE)
                continue;
            const std::uint32_t removed = deleteHotSpare(ctrlId, ElementPhysDiskNum(config, i));
            if (removed != HX_SUCCESS)
                HXDebugLog(HX_DBG_ERROR, "DeleteLDFunc: Error deleting hot spare %d rval: %d\n",
                           ElementPhysDiskNum(config, i), static_cast<int>(removed));
            // Every spare is tried even after a failure, and the first failure is kept for the
            // caller.
            rval = FirstFailure(rval, removed);
        }
    }
    // Runs even if the page read or a spare failed, since the volume's removal has already changed
    // the configuration.
    RebuildCacheAndWait(ctrlId);
    return rval;
}

// ---- OS steps and the cache wait ----------------------------------------------

std::uint32_t hx_proc_add_pds(std::uint32_t ctrlId, const HX_PD_IN_LD* list)
{
    // Announces each listed drive to the OS under its target id. Drives missing from the cache are
    // skipped, while the first failed announcement ends the loop, leaving the later drives
    // unannounced.
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr)
        return HX_ERR_INVALID_CTRL;
    std::unique_ptr<CHXPDCache> copy(new (std::nothrow) CHXPDCache());
    if (!copy)
        return HX_ERR_MEMORY_ALLOC;
    // Works on a copy, so the whole list is resolved against one state of the cache.
    copy->InitFromCache(ctrl->m_pdCache);
    const int host = static_cast<int>(GetCtrlHostNo(ctrl));
    // The count is limited to 256 so that a larger value cannot index deviceId[] further than
    // that.
    const std::uint32_t count = std::min<std::uint32_t>(list->count, 256);
    for (std::uint32_t i = 0; i < count; ++i) {
        const HXPdEntry pd = GetPdInfoByDeviceId(copy.get(), list->deviceId[i]);
        if (!pd)
            continue;
        const std::uint32_t rval = hx_proc_add_single_device(host, 0, pd->targetId, 0);
        if (rval != HX_SUCCESS)
            return rval;
    }
    return HX_SUCCESS;
}

// Callers use this after changing the controller so that their next lookups meet the new state. It
// returns what the update itself answered; running out of waiting rounds does not turn into an
// error.
std::uint32_t RebuildCacheAndWait(std::uint32_t ctrlId)
{
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr)
        return HX_ERR_INVALID_CTRL;
    const std::uint32_t rval = UpdateCtrlCache(ctrl);
    // An aborted rebuild is waited for, but not for ever.
    for (std::uint32_t waited = 0; CtrlCacheRebuildPending(ctrl) && waited < HX_CACHE_REBUILD_WAIT_S; ++waited) {
        HXDebugLog(HX_DBG_DETAIL, "Waiting for UpdateCtrlCache to complete");
        WaitForCtrlCacheRebuild(ctrl, 1000);
    }
    return rval;
}

// Connects the handlers to their command type and code. They rely on being reached through the
// table with a valid request, as none of them tests r itself for null.
void RegisterRaidConfigHandlers(HXDispatchTable& table)
{
    table.install(HX_CONFIG_CMD_TYPE, HX_READ_CONFIG, readConfig);
    table.install(HX_CONFIG_CMD_TYPE, HX_ADD_CONFIG, addConfig);
    table.install(HX_CONFIG_CMD_TYPE, HX_CLEAR_CONFIG, clearConfig);
    table.install(HX_CONFIG_CMD_TYPE, HX_GET_CONFIG_ALLOWED_OPS, getConfigAllowedOps);
    table.install(HX_LD_CMD_TYPE, HX_DELETE_LD, deleteLd);
    table.install(HX_PD_CMD_TYPE, HX_PD_MAKE_HOTSPARE, makeHotSpare);
    table.install(HX_PD_CMD_TYPE, HX_PD_REMOVE_HOTSPARE, removeHotSpare);
}

#endif

} // namespace quovarn::hadrix::HX_FLAVOUR

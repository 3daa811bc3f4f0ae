// Foreign configurations, found by walking the volume pages and named by
// the handles the last scan kept in the controller object.

#include "hadrix/raid/HxForeignConfig.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxDispatch.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/devices/HxCache.h"
#include "hadrix/os/HxOs.h"
#include "hadrix/raid/HxRaidConfig.h"
#include "hadrix/raid/HxRaidUse.h"

namespace quovarn::hadrix::HX_FLAVOUR {
#if defined(QUOVARN_HX_IT)

// Flavour IT serves no integrated-RAID volumes.
void RegisterForeignConfigHandlers(HXDispatchTable&) {}

#else

namespace {

// Serves the requests on foreign volumes: list, show, preview as imported, import and clear. A
// scan walks the volume pages and keeps the handles it finds in the controller's
// foreignConfigTable; the other paths take an index, turn it into a handle through storedHandle
// and read that volume's page again before they go on. A scan must therefore come first, and a new
// scan can change which volume an index means. The preview joins the native configuration with the
// record ReadForeignConfigFunc builds. Requests enter through small handlers that check size and
// pointer where a buffer is used.
constexpr std::uint16_t kWalkStart = 0xFFFF;
// Tested as a mask on the volume's inactive status, so other bits of that status may be set as
// well.
constexpr std::uint8_t kInactiveForeign = 0x2;
// One array and one LD beyond the header.
constexpr std::uint32_t kForeignBase = sizeof(KR_CONFIG_DATA) + KR_CONFIG_PER_VOLUME;

// The handle of the table's entry index; false when the index is not below
// the table's count.
bool storedHandle(const CHXCtrl* ctrl, std::uint8_t index, std::uint16_t* handle)
{
    // A table too short for a scan record, such as one that is still empty, has no entry to give.
    if (ctrl->foreignConfigTable.size() < sizeof(KR_FOREIGN_SCAN))
        return false;
    // The table is a vector of plain bytes, so the record is copied out instead of being read
    // through a cast pointer.
    KR_FOREIGN_SCAN table;
    std::memcpy(&table, ctrl->foreignConfigTable.data(), sizeof table);
    // The count is capped at KR_MAX_FOREIGN, the limit the scan itself keeps, so index stays
    // within cfgId. With a count of 2, indexes 0 and 1 pass and 2 is refused.
    if (index >= std::min<std::uint32_t>(table.count, KR_MAX_FOREIGN))
        return false;
    std::memcpy(handle, table.cfgId[index], 2);
    return true;
}

// The hot spares of every foreign configuration page, as the
// configuration read lists spares; the last page read's result.
std::uint32_t foreignSpares(std::uint32_t ctrlId, std::vector<KR_SPARE>& spares)
{
    std::uint32_t rval = HX_SUCCESS;
    std::uint32_t address = HX_RAID_CONFIG_WALK_START;
    // Starts below zero so that a first page with configuration number 0 still counts as a step
    // forward.
    int previous = -1;
    for (unsigned pages = 0; pages < HX_RAID_CONFIG_WALK_LIMIT; ++pages) {
        HXPage config;
        rval = RdConfigPage(ctrlId, address, config);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "ReadForeignConfigFunc:GetRaidConfigPage returned %x\n", rval);
            break;
        }
        const std::size_t elements = ConfigElementCount(config);
        if (elements == 0)
            break;
        // A walk that does not move on would never end.
        if (static_cast<int>(ConfigNum(config)) <= previous)
            break;
        previous = ConfigNum(config);
        // The number just read is the address for the next read. It is set before the foreign
        // test, because native pages must move the walk on too.
        address = ConfigNum(config);
        if (!ConfigIsForeign(config))
            continue;
        // A spare is followed from its disk number to the disk page, from there to the target and
        // then to the device id. A failed step drops that spare only, and the walk goes on with
        // the next element.
        for (std::size_t i = 0; i < elements && spares.size() < KR_MAX_LDS; ++i) {
            if (ElementType(config, i) != HX_RAID_ELEMENT_HOT_SPARE)
                continue;
            HXPage disk;
            if (RdPhysDisk0(ctrlId, ElementPhysDiskNum(config, i), disk) != HX_SUCCESS)
                continue;
            std::uint32_t target = HX_NO_ID;
            if (MapDevHandleToTarget(ctrlId, &target, PhysDevHandle(disk), 0) != HX_SUCCESS)
                continue;
            KR_SPARE spare{};
            spare.deviceId = static_cast<std::uint16_t>(GetDeviceIdByTargetId(ctrlId, static_cast<std::uint16_t>(target)));
            spares.push_back(spare);
            HXDebugLog(HX_DBG_DETAIL, "ReadConfigFunc: HSP added nHotSpareCount = %d, physdiskstate = %d",
                       static_cast<int>(spares.size()), PhysDiskState(disk));
        }
    }
    return rval;
}

std::uint32_t scanForeign(HX_LIB_REQUEST* r)
{
    if (r->dataSize < sizeof(KR_FOREIGN_SCAN))
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (r->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    return ScanForeignConfigFunc(r->ctrlId, reinterpret_cast<KR_FOREIGN_SCAN*>(r->pData));
}

std::uint32_t readForeign(HX_LIB_REQUEST* r)
{
    // A buffer shorter than the full record is accepted: the caller then gets the header, whose
    // size field says how many bytes a second request needs.
    if (r->dataSize < 16)
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (r->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    // Bytes that the record does not reach, or the whole body when only the header fits, read as
    // zero.
    std::memset(r->pData, 0, r->dataSize);
    // The index travels in the low byte of deviceId. The record stands alone here, so its one
    // array takes reference 0.
    return ReadForeignConfigFunc(r->ctrlId, static_cast<std::uint8_t>(r->deviceId & 0xFF), r->pData, r->dataSize, 0);
}

// Keeps the same contract as readForeign: zeroed buffer, index in deviceId, and a header-only
// answer when the buffer is short.
std::uint32_t readAfterImport(HX_LIB_REQUEST* r)
{
    if (r->dataSize < 16)
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (r->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    std::memset(r->pData, 0, r->dataSize);
    return ReadConfigAfterImportFunc(r->ctrlId, static_cast<std::uint8_t>(r->deviceId & 0xFF), r->pData,
                                     r->dataSize);
}

std::uint32_t importForeign(HX_LIB_REQUEST* r)
{
    return ImportForeignConfig(r->ctrlId, static_cast<std::uint8_t>(r->deviceId & 0xFF));
}

std::uint32_t clearForeign(HX_LIB_REQUEST* r)
{
    return ClearForeignConfigFunc(r->ctrlId, static_cast<std::uint8_t>(r->deviceId & 0xFF));
}

} // namespace

std::uint32_t ScanForeignConfigFunc(std::uint32_t ctrlId, KR_FOREIGN_SCAN* scan)
{
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "ScanForeignConfigFunc: pCtrl is NULL, ctrlId %d\n", ctrlId);
        return HX_ERR_INVALID_CTRL;
    }
    // The old table is wiped before the walk, so handles of an earlier scan cannot be used once a
    // new one has begun.
    ctrl->foreignConfigTable.assign(sizeof(KR_FOREIGN_SCAN), 0);
    std::memset(scan, 0, sizeof *scan);
    // The walk starts at 0xFFFF, above or equal to every 16-bit handle. That is why the order test
    // below leaves out the first volume; with it, the walk would end at once.
    std::uint16_t after = kWalkStart;
    for (bool first = true;; first = false) {
        HXPage volume;
        if (RdNextVolume0(ctrlId, after, volume) != HX_SUCCESS)
            break;
        const std::uint16_t handle = VolDevHandle(volume);
        // The walk goes up the handles; one that does not is its end.
        if (!first && handle <= after)
            break;
        // Moved on before the foreign test, so volumes that are not foreign are stepped over and
        // not read again.
        after = handle;
        // Three things must hold: the volume is inactive, its state is not 0, and its inactive
        // status carries the foreign bit. Inactive alone is not enough.
        const bool foreign = (VolStatusFlags(volume) & HX_RAID_VOL_INACTIVE) != 0 && VolState(volume) != 0 &&
                             (VolInactiveStatus(volume) & kInactiveForeign) != 0;
        if (!foreign)
            continue;
        if (scan->count >= KR_MAX_FOREIGN)
            break;
        std::memcpy(scan->cfgId[scan->count], &handle, 2);
        ++scan->count;
    }
    // With nothing found the controller keeps the zeroed table, whose count of 0 makes
    // storedHandle refuse any index.
    if (scan->count != 0)
        std::memcpy(ctrl->foreignConfigTable.data(), scan, sizeof *scan);
    return HX_SUCCESS;
}

std::uint32_t ReadForeignConfigFunc(std::uint32_t ctrlId, std::uint8_t index, std::uint8_t* data,
                                    std::uint32_t dataSize, std::uint16_t arrayRef)
{
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "ReadForeignConfigFunc: pCtrl is NULL, ctrlId %d\n", ctrlId);
        return HX_ERR_INVALID_CTRL;
    }
    // The handle comes from the last scan, and the page is read again because the volume may have
    // changed or gone since then.
    std::uint16_t handle = 0;
    if (!storedHandle(ctrl, index, &handle))
        return HX_ERR_INVALID_PARAMETER;
    HXPage volume;
    std::uint32_t rval = RdForeignVolume0(ctrlId, handle, volume);
    if (rval != HX_SUCCESS)
        return rval;
    KR_ARRAY array{};
    KR_LD_CONFIG ld{};
    rval = FillArrayAndLd(ctrlId, &array, &ld, arrayRef, volume);
    if (rval != HX_SUCCESS)
        return rval;
    std::vector<KR_SPARE> spares;
    // The result is held back and returned at the end, so the record is still written with the
    // spares found up to that point.
    rval = foreignSpares(ctrlId, spares);
    KR_CONFIG_DATA header{};
    // The size is that of the full record, whatever dataSize is; each spare adds one KR_SPARE to
    // the fixed part.
    header.size = static_cast<std::uint32_t>(kForeignBase + sizeof(KR_SPARE) * spares.size());
    header.arrayCount = 1;
    header.arraySize = sizeof(KR_ARRAY);
    header.logDrvCount = 1;
    header.logDrvSize = sizeof(KR_LD_CONFIG);
    header.sparesCount = static_cast<std::uint16_t>(spares.size());
    header.sparesSize = sizeof(KR_SPARE);
    std::memcpy(data, &header, std::min<std::size_t>(sizeof header, dataSize));
    // The body is written whole or not at all, so a caller compares its buffer with header.size to
    // know which it got.
    if (dataSize >= header.size) {
        std::memcpy(data + sizeof header, &array, sizeof array);
        std::memcpy(data + sizeof header + sizeof array, &ld, sizeof ld);
        // The spares follow the array and the LD directly. This needs KR_CONFIG_PER_VOLUME to
        // equal the sizes of those two records together.
        std::uint8_t* out = data + kForeignBase;
        for (const KR_SPARE& s : spares)
            out = static_cast<std::uint8_t*>(std::memcpy(out, &s, sizeof s)) + sizeof s;
    }
    return rval;
}

// Builds the configuration as it would look with the foreign volume imported, without changing the
// controller. Both records are read into probe buffers, their headers are merged, and the parts
// are woven together by kind.
std::uint32_t ReadConfigAfterImportFunc(std::uint32_t ctrlId, std::uint8_t index, std::uint8_t* data,
                                        std::uint32_t dataSize)
{
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "SendSTPPassthru: pCtrl is NULL, ctrlId %d\n", ctrlId);
        return HX_ERR_INVALID_CTRL;
    }
    std::uint16_t handle = 0;
    if (!storedHandle(ctrl, index, &handle))
        return HX_ERR_INVALID_PARAMETER;
    std::vector<std::uint8_t> native, foreign;
    try {
        native.assign(KR_CONFIG_PROBE_BYTES, 0);
        foreign.assign(KR_CONFIG_PROBE_BYTES, 0);
    } catch (const std::bad_alloc&) {
        HXDebugLog(HX_DBG_ERROR, "ReadConfigAfterImportFunc: Memory alloc failed\n");
        return HX_ERR_MEMORY_ALLOC;
    }
    std::uint32_t rval = ReadConfigFunc(ctrlId, native.data(), static_cast<std::uint32_t>(native.size()));
    if (rval != HX_SUCCESS)
        return rval;
    KR_CONFIG_DATA n, f;
    std::memcpy(&n, native.data(), sizeof n);
    // The native LD count is passed as the foreign array's reference, so it continues the
    // numbering: with two native LDs the foreign array gets reference 2.
    rval = ReadForeignConfigFunc(ctrlId, index, foreign.data(), static_cast<std::uint32_t>(foreign.size()),
                                 n.logDrvCount);
    if (rval != HX_SUCCESS)
        return rval;
    std::memcpy(&f, foreign.data(), sizeof f);
    KR_CONFIG_DATA header = n;
    // Both sizes include a header but the merged record has one, so one is taken off. A native
    // size of 1000 and a foreign size of 600 give 1600 less one header.
    header.size = n.size + f.size - static_cast<std::uint32_t>(sizeof(KR_CONFIG_DATA));
    header.arrayCount = static_cast<std::uint16_t>(n.arrayCount + f.arrayCount);
    header.logDrvCount = static_cast<std::uint16_t>(n.logDrvCount + f.logDrvCount);
    header.sparesCount = static_cast<std::uint16_t>(n.sparesCount + f.sparesCount);
    std::memcpy(data, &header, std::min<std::size_t>(sizeof header, dataSize));
    // As with the single read, a short buffer gets the merged header and success, and the size
    // field tells the caller what to bring.
    if (dataSize < header.size)
        return HX_SUCCESS;
    try {
        // A record larger than the probe buffer came back without its full body, so it is read
        // again at its stated size.
        if (n.size > native.size()) {
            native.assign(n.size, 0);
            rval = ReadConfigFunc(ctrlId, native.data(), n.size);
            if (rval != HX_SUCCESS)
                return rval;
            std::memcpy(&n, native.data(), sizeof n);
        }
        if (f.size > foreign.size()) {
            foreign.assign(f.size, 0);
            // Uses the count of the newest native read, so the array reference still fits the
            // native part that will be copied.
            rval = ReadForeignConfigFunc(ctrlId, index, foreign.data(), f.size, n.logDrvCount);
            if (rval != HX_SUCCESS)
                return rval;
            std::memcpy(&f, foreign.data(), sizeof f);
        }
    } catch (const std::bad_alloc&) {
        HXDebugLog(HX_DBG_ERROR, "ReadConfigAfterImportFunc: Memory alloc failed\n");
        return HX_ERR_MEMORY_ALLOC;
    }
    // The second reads may have seen a changed configuration: only what
    // both the header and the buffers hold is copied.
    const auto part = [](const std::vector<std::uint8_t>& buffer, std::size_t at, std::size_t bytes) {
        return at + bytes <= buffer.size() ? bytes : (at < buffer.size() ? buffer.size() - at : 0);
    };
    std::uint8_t* out = data + sizeof(KR_CONFIG_DATA);
    // The end is fixed by the merged header made from the first reads. That size was checked
    // against dataSize, so counts that grew since cannot push the copy past the caller's buffer.
    std::uint8_t* const end = data + header.size;
    const auto put = [&](const std::vector<std::uint8_t>& buffer, std::size_t at, std::size_t bytes) {
        bytes = std::min<std::size_t>(part(buffer, at, bytes), static_cast<std::size_t>(end - out));
        std::memcpy(out, buffer.data() + at, bytes);
        out += bytes;
    };
    const std::size_t nArrays = std::size_t{n.arrayCount} * sizeof(KR_ARRAY);
    const std::size_t nLds = std::size_t{n.logDrvCount} * sizeof(KR_LD_CONFIG);
    const std::size_t nSpares = std::size_t{n.sparesCount} * sizeof(KR_SPARE);
    const std::size_t fSpares = std::size_t{f.sparesCount} * sizeof(KR_SPARE);
    // The order of these calls is the record's layout: arrays, then LDs, then spares, native
    // before foreign in each group. Each call moves out forward, so none can be swapped.
    put(native, sizeof(KR_CONFIG_DATA), nArrays);
    put(foreign, sizeof(KR_CONFIG_DATA), sizeof(KR_ARRAY));
    put(native, sizeof(KR_CONFIG_DATA) + nArrays, nLds);
    put(foreign, sizeof(KR_CONFIG_DATA) + sizeof(KR_ARRAY), sizeof(KR_LD_CONFIG));
    put(native, sizeof(KR_CONFIG_DATA) + nArrays + nLds, nSpares);
    put(foreign, kForeignBase, fSpares);
    return HX_SUCCESS;
}

std::uint32_t ImportForeignConfig(std::uint32_t ctrlId, std::uint8_t index)
{
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr)
        return HX_ERR_INVALID_CTRL;
    std::uint16_t handle = 0;
    if (!storedHandle(ctrl, index, &handle))
        return HX_ERR_INVALID_PARAMETER;
    HXPage volume;
    std::uint32_t rval = RdForeignVolume0(ctrlId, handle, volume);
    if (rval != HX_SUCCESS)
        return rval;
    // From here on the volume is active on this controller, and later failures do not undo that.
    rval = SendRaidAction(ctrlId, HX_RAID_ACTION_ACTIVATE_VOLUME, handle, 0, 0, nullptr, 0);
    if (rval != HX_SUCCESS)
        return rval;
    // A failed cache rebuild is only logged, since the import itself has already succeeded.
    const std::uint32_t rebuilt = RebuildCacheAndWait(ctrlId);
    if (rebuilt != HX_SUCCESS)
        HXDebugLog(HX_DBG_ERROR, "ImportForeignConfig: UpdateCtrlCache failed. rval %x\n", rebuilt);
    // The explicit addition below is made only on systems without sysfs.
    if (HXSystem().sysfsPresent())
        return HX_SUCCESS;
    std::uint16_t target = 0;
    rval = TargetOfHandle(ctrlId, handle, &target);
    if (rval != HX_SUCCESS)
        return rval;
    // One target is handed over, followed by HX_NO_HANDLE in the second slot.
    const std::uint16_t additions[2] = {target, HX_NO_HANDLE};
    return hx_proc_add_new_ld(ctrlId, nullptr, additions);
}

// Deletes the volume on the controller. The scan table is not edited here, so the other indexes
// keep their meaning until the next scan.
std::uint32_t ClearForeignConfigFunc(std::uint32_t ctrlId, std::uint8_t index)
{
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "ClearForeignConfigFunc: pCtrl is NULL, ctrlId %d\n", ctrlId);
        return HX_ERR_INVALID_CTRL;
    }
    std::uint16_t handle = 0;
    if (!storedHandle(ctrl, index, &handle))
        return HX_ERR_INVALID_PARAMETER;
    HXPage volume;
    const std::uint32_t rval = RdForeignVolume0(ctrlId, handle, volume);
    if (rval != HX_SUCCESS)
        return rval;
    return SendRaidAction(ctrlId, HX_RAID_ACTION_DELETE_VOLUME, handle, 0, 1, nullptr, 0);
}

// The scan, read and preview handlers write to the request's buffer; import and clear use only its
// controller and index.
void RegisterForeignConfigHandlers(HXDispatchTable& table)
{
    table.install(HX_CONFIG_CMD_TYPE, HX_SCAN_FOREIGN_CONFIG, scanForeign);
    table.install(HX_CONFIG_CMD_TYPE, HX_READ_FOREIGN_CONFIG, readForeign);
    table.install(HX_CONFIG_CMD_TYPE, HX_READ_CONFIG_AFTER_IMPORT, readAfterImport);
    table.install(HX_CONFIG_CMD_TYPE, HX_IMPORT_FOREIGN_CONFIG, importForeign);
    table.install(HX_CONFIG_CMD_TYPE, HX_CLEAR_FOREIGN_CONFIG, clearForeign);
}

#endif

} // namespace quovarn::hadrix::HX_FLAVOUR

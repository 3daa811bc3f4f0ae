#include "hadrix/events/HxMapEvt.h"

#include <cstring>

#include "hadrix/core/HxConfigPage.h"
#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxDevicePages.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/devices/HxRebuild.h"
#include "hadrix/events/HxDescStr.h"
#include "hadrix/os/HxOs.h"
#include "hadrix/raid/HxRaid.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

struct HXMapState {
    std::uint32_t driverRebuildSeqNum[HX_MAX_CTRLS] = {};
    std::uint32_t firmwareRebuildSeqNum[HX_MAX_CTRLS] = {};
    std::uint8_t topologyChange[HX_MAX_CTRLS] = {};
};

// Shared by every delivery thread; two threads mapping events of one
// controller are serialised by its mutex.
HXMapState& mapState()
{
    static HXMapState state;
    return state;
}

// The slot of a controller id in the tables (its low 24 bits), or none.
std::uint32_t* slotOf(std::uint32_t* table, std::uint32_t ctrlId)
{
    const std::uint32_t i = ctrlId & 0x00FFFFFFu;
    return i < HX_MAX_CTRLS ? &table[i] : nullptr;
}

} // namespace

std::uint32_t LastDriverRebuildSeqNum(std::uint32_t ctrlId)
{
    const std::uint32_t* s = slotOf(mapState().driverRebuildSeqNum, ctrlId);
    return s != nullptr ? *s : 0;
}

std::uint32_t LastFirmwareRebuildSeqNum(std::uint32_t ctrlId)
{
    const std::uint32_t* s = slotOf(mapState().firmwareRebuildSeqNum, ctrlId);
    return s != nullptr ? *s : 0;
}

std::uint8_t TopologyChangeFlag(std::uint32_t ctrlId)
{
    const std::uint32_t i = ctrlId & 0x00FFFFFFu;
    return i < HX_MAX_CTRLS ? mapState().topologyChange[i] : 0;
}

void SetTopologyChangeFlag(std::uint32_t ctrlId, std::uint8_t value)
{
    const std::uint32_t i = ctrlId & 0x00FFFFFFu;
    if (i < HX_MAX_CTRLS)
        mapState().topologyChange[i] = value;
}

void SetLastRebuildSeqNum(std::uint32_t ctrlId, std::uint32_t seqNum, bool firmware)
{
    std::uint32_t* s = slotOf(firmware ? mapState().firmwareRebuildSeqNum : mapState().driverRebuildSeqNum, ctrlId);
    if (s != nullptr)
        *s = seqNum;
}

void ResetEventMapState() { mapState() = HXMapState{}; }

void RebuildNow(std::uint32_t ctrlId, const char* caller)
{
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr)
        return;
    UpdateCtrlCache(ctrl);
    WaitForAbortedRebuild(caller);
}

bool RebuildOncePerEvent(std::uint32_t ctrlId, std::uint32_t seqNum, bool firmware, const char* caller)
{
    const std::uint32_t last = firmware ? LastFirmwareRebuildSeqNum(ctrlId) : LastDriverRebuildSeqNum(ctrlId);
    if (last != 0 && last == seqNum)
        return false;
    SetLastRebuildSeqNum(ctrlId, seqNum, firmware);
    RebuildNow(ctrlId, caller);
    return true;
}

// ---- the sink ---------------------------------------------------------------------

bool EventPassesFilter(std::uint32_t classLocale, std::int8_t eventClass, std::uint16_t locale)
{
    const std::int8_t minimum = static_cast<std::int8_t>(classLocale >> 24);
    const std::uint16_t locales = static_cast<std::uint16_t>(classLocale);
    return eventClass >= minimum && (locale & locales) != 0;
}

KR_EVT_DETAIL* HXEventSink::fresh(std::uint32_t seqNum, std::uint32_t timeStamp)
{
    if (full())
        return nullptr;
    KR_EVT_DETAIL* r = &out_[written_];
    std::memset(r, 0, sizeof *r);
    r->seqNum = seqNum;
    r->timeStamp = timeStamp;
    return r;
}

bool HXEventSink::store(KR_EVT_DETAIL* record, std::uint32_t code, const char* description)
{
    if (record == nullptr || record != &out_[written_] || full())
        return false;
    const HX_EVENT_DESC* row = GetEventDesc(code);
    if (row == nullptr)
        return false;
    record->code = code;
    if (!EventPassesFilter(classLocale_, row->eventClass, row->locale))
        return false;
    record->eventClass = row->eventClass;
    record->locale = row->locale;
    record->argType = static_cast<std::uint8_t>(row->argType);
    SetEventDescription(*record, description != nullptr ? description : "");
    ++written_;
    return true;
}

// ---- drive addresses ------------------------------------------------------------

KR_EVT_ARGS_PD PdAddressOf(const HX_PD_CACHE_ENTRY& entry)
{
    return MakeKrPdAddress(entry.deviceId, static_cast<std::uint8_t>(entry.enclIndex), entry.slotNumber);
}

namespace {

// The enclosure index itself when the cache holds an enclosure entry with
// it, else 0.
[[maybe_unused]] std::uint8_t cachedEnclIndex(const CHXCtrl* ctrl, std::uint8_t enclIndex)
{
    return GetEnclByEnclIndex(&ctrl->m_pdCache, enclIndex) ? enclIndex : 0;
}

} // namespace

KR_EVT_ARGS_PD DeviceAddressOfLog(std::uint32_t ctrlId, const std::uint8_t* logBytes)
{
    const std::uint16_t handle = static_cast<std::uint16_t>(logBytes[0] | logBytes[1] << 8);
    const std::uint8_t fwEnclIndex = logBytes[2];
    const std::uint8_t slot = logBytes[3];
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    std::uint32_t bus = 0;
    std::uint32_t target = 0;
#if defined(QUOVARN_HX_IT)
    {
        if (ctrl == nullptr || MapDevHandleToBusTarget(ctrlId, &bus, &target, handle, 0) != HX_SUCCESS)
            return 0;
        const std::uint16_t deviceId =
            static_cast<std::uint16_t>(GetDeviceIdByTargetId(ctrlId, static_cast<std::uint16_t>(target)));
        const std::uint8_t appEnclIndex = cachedEnclIndex(ctrl, fwEnclIndex);
        HXDebugLog(HX_DBG_DETAIL,
                   "%s: FWDeviceID = 0x%x FWEnclIndex = 0x%x, Slot = 0x%x, AppDeviceID = 0x%x, AppEnclIndex = 0x%x",
                   "FillDeviceAddress", handle, fwEnclIndex, slot, deviceId, appEnclIndex);
        return MakeKrPdAddress(deviceId, appEnclIndex, slot);
    }
#else
    {
        std::uint16_t deviceId = 0;
        if (ctrl != nullptr && MapDevHandleToBusTarget(ctrlId, &bus, &target, handle, 0) == HX_SUCCESS) {
            HXPdEntry e = GetDeviceByTargetId(ctrlId, static_cast<std::uint16_t>(target));
            if (!e)
                e = GetPdInfoByPartnerTargetId(&ctrl->m_pdCache, static_cast<std::uint16_t>(target));
            if (e)
                deviceId = e->deviceId;
        }
        HXDebugLog(HX_DBG_DETAIL,
                   "FillDeviceAddress : FWDeviceID = %d FWEnclIndex = %d, Slot = %d, AppDeviceID = %d AppEnclIndex = "
                   "%d\n",
                   handle, fwEnclIndex, slot, deviceId, fwEnclIndex);
        return MakeKrPdAddress(deviceId, fwEnclIndex, slot);
    }
#endif
}

void FillDeviceAddress(std::uint32_t ctrlId, const std::uint8_t* logBytes, KR_EVT_DETAIL* record)
{
    if (logBytes == nullptr || record == nullptr)
        return;
    record->args.pd.pd = DeviceAddressOfLog(ctrlId, logBytes);
}

#if defined(QUOVARN_HX_IT)

namespace {

constexpr std::uint8_t HX_MAX_RECEPTACLE_ID = 8;
constexpr std::size_t HX_MFG5_NUM_PHYS = 4;    // manufacturing page 5: NumPhys
constexpr std::size_t HX_MFG7_NUM_PHYS = 32;   // manufacturing page 7: NumPhys
constexpr std::size_t HX_MFG7_CONNECTORS = 36; // its ConnectorInfo entries, 28 bytes each
constexpr std::size_t HX_MFG7_CONNECTOR_BYTES = 28;
constexpr std::size_t HX_MFG7_CONNECTOR_NAME = 4; // 16 characters within the entry
constexpr std::size_t HX_MFG7_RECEPTACLE = 21;

HX_DEVICE_ADDRESS byHandle(std::uint32_t ctrlId, std::uint16_t handle)
{
    HX_DEVICE_ADDRESS a{};
    a.ctrlId = ctrlId;
    a.targetId = handle;
    a.devHandle = handle;
    a.form = HX_PAGE_FORM_HANDLE;
    return a;
}

// A page-7 connector name against the enclosure's 4 characters: a blank in
// the enclosure's name or the end of the page's name ends a match.
bool connectorMatches(const char* enclName, const std::uint8_t* pageName)
{
    for (int c = 0; c < 4; ++c) {
        if (enclName[c] == ' ' || pageName[c] == 0)
            return true;
        if (static_cast<std::uint8_t>(enclName[c]) != pageName[c])
            return false;
    }
    return true;
}

} // namespace

void FillKrPdAddressArgs(KR_EVT_ARGS_PD_ADDRESS* address, std::uint32_t ctrlId, const HX_PD_CACHE_ENTRY& entry,
                         KR_EVT_ARGS_PD* word)
{
    static const char* const kName = "FillKrPdAddressArgs";
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry", kName);
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr || address == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: ERROR: Invalid ctrlId 0x%x", kName, ctrlId);
        return;
    }
    HXPage mfg5(32, 0);
    bool manyPhys = false;
    std::uint32_t rval = GetManufacturingPage5(ctrlId, mfg5);
    if (rval == HX_SUCCESS) {
        const unsigned numPhys = static_cast<unsigned>(HxPageField(mfg5, HX_MFG5_NUM_PHYS, 1));
        HXDebugLog(HX_DBG_DETAIL, "%s: pMnfPage5->NumPhys: %d", kName, numPhys);
        manyPhys = numPhys > 16;
    } else {
        HXDebugLog(HX_DBG_ERROR, "%s: GetManufacturingPage5 failed rval 0x%x", kName, rval);
    }
    HXPage mfg7(64, 0);
    bool receptaclesValid = false;
    std::size_t mfg7Phys = 0;
    rval = GetManufacturingPage7(ctrlId, mfg7, MPI2_CONFIG_ACTION_PAGE_READ_CURRENT);
    if (rval == HX_SUCCESS) {
        const std::size_t stated = static_cast<std::size_t>(HxPageField(mfg7, HX_MFG7_NUM_PHYS, 1));
        const std::size_t held =
            mfg7.size() > HX_MFG7_CONNECTORS ? (mfg7.size() - HX_MFG7_CONNECTORS) / HX_MFG7_CONNECTOR_BYTES : 0;
        mfg7Phys = stated < held ? stated : held;
        for (std::size_t p = 0; p < mfg7Phys; ++p) {
            const std::uint8_t id = mfg7[HX_MFG7_CONNECTORS + HX_MFG7_CONNECTOR_BYTES * p + HX_MFG7_RECEPTACLE];
            if (id >= 1 && id <= HX_MAX_RECEPTACLE_ID)
                receptaclesValid = true;
            else
                HXDebugLog(HX_DBG_DETAIL,
                           "%s:  Error Invalid ReceptacleID 0x%x for Ph 0x%x in Man Page 7 must be between (1..%x)",
                           kName, id, static_cast<unsigned>(p), HX_MAX_RECEPTACLE_ID);
        }
    } else {
        HXDebugLog(HX_DBG_ERROR, "%s:  Error getting Man page 7 0x%x", kName, rval);
    }

    address->deviceId = entry.deviceId;
    const HXPdEntry encl = GetEnclByEnclIndex(&ctrl->m_pdCache, static_cast<std::uint8_t>(entry.enclIndex));
    if (encl) {
        HXDebugLog(HX_DBG_DETAIL, "%s: enclDevInfo->deviceId: 0x%x, pHxItPdInfo->enclDeviceId: 0x%x", kName,
                   encl->deviceId, entry.enclDeviceId);
        address->enclDeviceId = encl->deviceId;
    } else {
        address->enclDeviceId = entry.enclDeviceId;
    }
    if (word != nullptr)
        *word = PdAddressOf(entry);

    bool stop = false;
    if (receptaclesValid) {
        address->enclIndex = entry.enclLevel; // the connector position
        address->slotNumber = 0xFF;
        const HXPdEntry enclEntry = GetPdInfoByDeviceId(&ctrl->m_pdCache, address->enclDeviceId);
        if (!enclEntry) {
            HXDebugLog(HX_DBG_ERROR, "%s: Encl not present", kName);
            stop = true;
        } else {
            HX_DEVICE_ADDRESS a = byHandle(ctrlId, enclEntry->devHandle);
            HXPage page(HX_DEVICE_PAGE0_BYTES, 0);
            rval = GetSASDevicePage0(&a, page);
            if (rval != HX_SUCCESS) {
                HXDebugLog(HX_DBG_ERROR, "%s:  GetSASDevicePage0 failed, devSel.TargetID: 0x%x, rval %x", kName,
                           a.targetId, rval);
                stop = true;
            } else {
                char name[4] = {};
                for (int c = 0; c < 4; ++c)
                    name[c] = static_cast<char>(HxPageField(page, HX_SAS_DEV0_CONNECTOR_NAME + c, 1));
                for (std::size_t p = 0; p < mfg7Phys && name[0] != ' '; ++p) {
                    const std::uint8_t* e = mfg7.data() + HX_MFG7_CONNECTORS + HX_MFG7_CONNECTOR_BYTES * p;
                    if (e[HX_MFG7_CONNECTOR_NAME] == 0)
                        continue;
                    if (connectorMatches(name, e + HX_MFG7_CONNECTOR_NAME)) {
                        const std::uint8_t id = e[HX_MFG7_RECEPTACLE];
                        if (id >= 1 && id - 1 <= 6)
                            address->slotNumber = static_cast<std::uint8_t>(id - 1);
                        break;
                    }
                }
            }
        }
    } else {
        address->enclIndex = static_cast<std::uint8_t>(entry.enclIndex);
        address->slotNumber = entry.slotNumber;
    }
    if (stop)
        return;
    address->sasAddr[0] = entry.sasAddr[0];
    address->sasAddr[1] = entry.sasAddr[1];
    address->scsiDevType = entry.scsiDevType;

    HXDebugLog(HX_DBG_DETAIL, "%s: devHandle: 0x%x", kName, entry.devHandle);
    HX_DEVICE_ADDRESS a = byHandle(ctrlId, entry.devHandle);
    HXPage page(HX_DEVICE_PAGE0_BYTES, 0);
    rval = GetSASDevicePage0(&a, page);
    if (!manyPhys && rval == HX_SUCCESS) {
        const std::uint8_t port = static_cast<std::uint8_t>(HxPageField(page, HX_SAS_DEV0_PHYSICAL_PORT, 1));
        address->connectedPortNumbers = static_cast<std::uint8_t>(port & 0x0F);
        HXDebugLog(HX_DBG_DETAIL, "%s: set lower nibble using PhysicalPort 0x%x", kName, port);
        if (entry.partnerTargetId != 0xFFFF) {
            HXDebugLog(HX_DBG_DETAIL, "%s: Entered multipath case to fill connectedPortNumbers", kName);
            HX_DEVICE_ADDRESS alt = byHandle(ctrlId, entry.altDevHandle);
            HXPage altPage(HX_DEVICE_PAGE0_BYTES, 0);
            if (GetSASDevicePage0(&alt, altPage) == HX_SUCCESS) {
                const std::uint8_t altPort =
                    static_cast<std::uint8_t>(HxPageField(altPage, HX_SAS_DEV0_PHYSICAL_PORT, 1));
                address->connectedPortNumbers =
                    static_cast<std::uint8_t>(address->connectedPortNumbers | (altPort & 0x0F) << 4);
                HXDebugLog(HX_DBG_DETAIL, "%s: set upper nibble using PhysicalPort 0x%x after oring with 0xF", kName,
                           altPort);
            }
        }
    }
}

std::uint8_t isZonedEnclosureHandle(const CHXPDCache* cache, std::uint16_t handle)
{
    static const char* const kName = "isZonedEnclosureHandle";
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry; check is enclosure index 0x%x zoned", kName, handle);
    if (cache == nullptr)
        return 0;
    std::uint8_t zoned = 0;
    {
        HXReadAccess access;
        const std::uint32_t n = cache->m_count < HX_MAX_PD_CACHE ? cache->m_count : HX_MAX_PD_CACHE;
        for (std::uint32_t i = 0; i < n; ++i) {
            const HX_PD_CACHE_ENTRY& e = cache->m_pdInfo[i];
            HXDebugLog(HX_DBG_MORE_DETAIL,
                       "%s: compare m_pdInfo deviceId:0x%x, enclDeviceId: 0x%x, enclIndex:0x%x  zonedEnclIndex:0x%x",
                       kName, e.deviceId, e.enclDeviceId, e.enclIndex, e.zonedEnclIndex);
            if (IsSepEntry(e) && e.zonedEnclIndex != e.enclIndex && e.zonedEnclIndex == handle) {
                zoned = 1;
                break;
            }
        }
    }
    HXDebugLog(HX_DBG_ENTRY_EXIT,
               zoned ? "%s: Exit; enclosure index 0x%x is zoned" : "%s: Exit; enclosure index 0x%x is not zoned", kName,
               handle);
    return zoned;
}

#else

HXPdEntry GetPhysDiskNumOfRbldDrive(std::uint32_t ctrlId, std::uint16_t volDevHandle)
{
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    std::uint32_t bus = 0;
    std::uint32_t target = 0;
    if (ctrl == nullptr || MapDevHandleToBusTarget(ctrlId, &bus, &target, volDevHandle, 1) != HX_SUCCESS)
        return std::nullopt;
    if (HXPdEntry e = GetRebuildingPdInfoByVolume(&ctrl->m_pdCache, static_cast<std::uint16_t>(target)))
        return e;
    HX_DEVICE_ADDRESS address{};
    address.ctrlId = ctrlId;
    address.bus = 1;
    address.devHandle = volDevHandle;
    address.physDiskNum = 0xFF;
    HXPage volume(HX_RAID_VOL_PAGE0_BYTES, 0);
    if (GetVolumePage0(&address, volume) != HX_SUCCESS)
        return std::nullopt;
    const std::uint16_t devHandle = static_cast<std::uint16_t>(HxPageField(volume, 4, 2));
    if (MapDevHandleToBusTarget(ctrlId, &bus, &target, devHandle, 1) != HX_SUCCESS)
        return std::nullopt;
    const std::size_t members = static_cast<std::size_t>(HxPageField(volume, 36, 1));
    for (std::size_t m = 0; m < members && 40 + 4 * m + 3 < volume.size(); ++m) {
        const std::uint8_t physDiskNum = volume[40 + 4 * m + 2];
        HXPage disk(HX_RAID_PD_PAGE0_BYTES, 0);
        address.physDiskNum = physDiskNum;
        if (GetPhysDiskPage0(&address, disk) != HX_SUCCESS)
            continue;
        if (HxPageField(disk, 80, 1) != 6)
            continue;
        HXDebugLog(HX_DBG_DETAIL, "GetPhysDiskNumOfRbldDrive: pd with physdisknum %d is rebuilding", physDiskNum);
        HXPdEntry e = GetPdInfoByPhysDiskNum(&ctrl->m_pdCache, physDiskNum);
        if (!e)
            return std::nullopt;
        {
            HXReadAccess access;
            const std::uint32_t n = ctrl->m_pdCache.m_count < HX_MAX_PD_CACHE ? ctrl->m_pdCache.m_count : HX_MAX_PD_CACHE;
            for (std::uint32_t i = 0; i < n; ++i)
                if (ctrl->m_pdCache.m_pdInfo[i].deviceId == e->deviceId)
                    ctrl->m_pdCache.m_pdInfo[i].physDiskState = 6;
        }
        e->physDiskState = 6;
        return e;
    }
    return std::nullopt;
}

#endif

} // namespace quovarn::hadrix::HX_FLAVOUR

namespace quovarn::hadrix::HX_FLAVOUR {

void MapLoopEntryLog(const CMapEvt* map, bool driver, const char* name, std::uint32_t count, std::int16_t start)
{
    if (driver)
        HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry", name);
    else
        HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: MapFirmwareLog : Entry : numEntries = %d count = %d, currIndex = %d", name,
                   static_cast<int>(map->numEntries), static_cast<int>(count), static_cast<int>(start));
}

void MapLoopExitLog(const CMapEvt* map, bool driver, const char* name)
{
    HXDebugLog(HX_DBG_ENTRY_EXIT,
               driver ? "%s: MapDriverEvents : Exit : numEntries = %d" : "%s: MapFirmwareLog : Exit : numEntries = %d",
               name, static_cast<int>(map->numEntries));
}

bool MapLoopCtrlMissing(const CMapEvt* map, bool driver, const char* name)
{
    if (GetCtrl(map->ctrlId) != nullptr)
        return false;
    HXDebugLog(HX_DBG_ERROR, driver ? "%s: Invalid Ctrl Id 0x%x" : "%s: Invalid Ctrl Id %d", name, map->ctrlId);
    return true;
}

bool MapLoopExitRequested(const char* name)
{
    if (MonitorStopFlag() != 1)
        return false;
    HXDebugLog(HX_DBG_DETAIL, "%s: Library Exit is called", name);
    return true;
}

} // namespace quovarn::hadrix::HX_FLAVOUR

// The driver's MPI events as event records: device status changes,
// discovery errors, topology changes (drives added and removed, links lost
// and restored), enclosure status changes, PCIe devices (IT), RAID
// operation progress and diagnostic triggers (IR3). Events that add or
// remove devices keep the device cache current.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxPhy.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/events/HxDescStr.h"
#include "hadrix/events/HxEventTime.h"
#include "hadrix/events/HxMapEvt.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr const char* kName = "MapDriverEvents";
// The list entries a 200-byte record holds after its 20-byte head.
constexpr std::uint32_t HX_MAX_SAS_TOPOLOGY_ENTRIES = (200 - 20) / 4;  // 45
[[maybe_unused]] constexpr std::uint32_t HX_MAX_PCIE_TOPOLOGY_ENTRIES = (200 - 20) / 8; // 22
constexpr std::uint32_t HX_TOPOLOGY_RETRIES = 3;

std::uint64_t le(const std::uint8_t* p, std::size_t width)
{
    std::uint64_t v = 0;
    for (std::size_t i = width; i-- > 0;)
        v = v << 8 | p[i];
    return v;
}

// One driver event entry being mapped.
struct DrvEntry {
    std::uint32_t ctrlId;
    const std::uint8_t* e; // 200 bytes
    std::uint32_t seqNum;
    HXEventSink& sink;

    std::uint8_t byte(std::size_t at) const { return e[at]; }
    std::uint16_t word(std::size_t at) const { return static_cast<std::uint16_t>(le(e + at, 2)); }
    std::uint32_t dword(std::size_t at) const { return static_cast<std::uint32_t>(le(e + at, 4)); }
    CHXCtrl* ctrl() const { return GetCtrl(ctrlId); }
    const CHXPDCache* cache() const
    {
        const CHXCtrl* c = ctrl();
        return c != nullptr ? &c->m_pdCache : nullptr;
    }
};

// Formats the record's description with an argument type of its own (the
// producer's, which for some rows is not the row's).
void describe(KR_EVT_DETAIL* record, std::uint32_t code, std::uint32_t argType, std::initializer_list<HxDescArg> args,
              char* text, std::size_t size)
{
    const HX_EVENT_DESC* row = GetEventDesc(code);
    if (row != nullptr)
        GenerateDescStr(text, size, argType, row->text, args);
    (void)record;
}

// A record of one drive word, described with argument type 10.
void storeDrive(DrvEntry& d, KR_EVT_DETAIL* record, std::uint32_t code, KR_EVT_ARGS_PD pd)
{
    record->args.pd.pd = pd;
    char text[HX_EVENT_DESC_BUF_SIZE] = {};
    describe(record, code, KR_EVT_ARGS_PD_ONLY, {pd}, text, sizeof text);
    d.sink.store(record, code, text);
}

void storeRowText(DrvEntry& d, KR_EVT_DETAIL* record, std::uint32_t code)
{
    const HX_EVENT_DESC* row = GetEventDesc(code);
    char text[HX_EVENT_DESC_BUF_SIZE] = {};
    if (row != nullptr && row->text != nullptr)
        std::snprintf(text, sizeof text, "%s", row->text);
    d.sink.store(record, code, text);
}

std::uint16_t targetOf(std::uint32_t ctrlId, std::uint16_t handle, std::uint8_t isVolume, bool* ok)
{
    std::uint32_t bus = 0;
    std::uint32_t target = 0;
    *ok = MapDevHandleToBusTarget(ctrlId, &bus, &target, handle, isVolume) == HX_SUCCESS;
    return static_cast<std::uint16_t>(target);
}

// ---- device status change (0x0F) -------------------------------------------------

void deviceStatusChange(DrvEntry& d)
{
    HXDebugLog(HX_DBG_DETAIL, "%s: MPI2_EVENT_SAS_DEVICE_STATUS_CHANGE", kName);
    const std::uint8_t reason = d.byte(10);
    const std::uint16_t handle = d.word(14);
    HXDebugLog(HX_DBG_DETAIL, "%s: targetId %d, reason code %d", kName, handle, reason);
    if (reason != 5) {
        HXDebugLog(HX_DBG_DETAIL, "%s: IOPI_EVENT_SAS_DEVICE_STATUS_CHANGE -> Unknown reasonCode %d", kName, reason);
        return;
    }
    if (kIsIT)
        RebuildOncePerEvent(d.ctrlId, d.seqNum, false, kName);
    KR_EVT_DETAIL* record = d.sink.fresh(d.seqNum, GetCurrentEventTime());
    if (record == nullptr)
        return;
    bool ok = false;
    const std::uint16_t target = targetOf(d.ctrlId, handle, 0, &ok);
    KR_EVT_ARGS_PD pd = KR_PD_ADDRESS_UNKNOWN;
    if (ok && d.cache() != nullptr) {
        HXPdEntry e = GetDeviceByTargetId(d.ctrlId, target);
#if defined(QUOVARN_HX_IT)
        if (!e)
            e = GetPdInfoForEventByPartnerTargetId(d.cache(), target);
#else
        if (!e)
            e = GetPdInfoByPartnerTargetId(d.cache(), target);
#endif
        if (e)
            pd = PdAddressOf(*e);
    }
    storeDrive(d, record, 96, pd);
}

// ---- discovery (0x16) -------------------------------------------------------------

void discovery(DrvEntry& d)
{
    static const struct {
        std::uint32_t bit;
        std::uint32_t code;
    } kStatus[] = {{0x1, 119},   {0x2, 120},   {0x4, 121},   {0x10, 123},   {0x20, 124},  {0x40, 125},
                   {0x80, 126},  {0x100, 127}, {0x200, 128}, {0x1000, 129}, {0x2000, 130}};
    const std::uint8_t reason = d.byte(9);
    const std::uint32_t status = d.dword(12);
    std::uint32_t code = 0;
    for (const auto& s : kStatus)
        if ((status & s.bit) != 0) {
            code = s.code;
            break;
        }
    if constexpr (kIsIT) {
        if ((reason & 0x01) != 0) {
            SetTopologyChangeFlag(d.ctrlId, 0);
        } else if ((reason & 0x02) != 0 && TopologyChangeFlag(d.ctrlId) != 0) {
            RebuildNow(d.ctrlId, kName);
            if (CHXCtrl* c = d.ctrl())
                SetSASAddresses(c);
            SetTopologyChangeFlag(d.ctrlId, 0);
        }
    }
    if (code == 0)
        return;
    KR_EVT_DETAIL* record = d.sink.fresh(d.seqNum, GetCurrentEventTime());
    if (record != nullptr)
        storeRowText(d, record, code);
}

// ---- topology change lists (0x1C, 0x32) ---------------------------------------

// What one list keeps across its entries.
struct TopologyList {
    bool zoned = false;             // a zoned handle silenced the rest of the list
    std::uint32_t failures = 0;     // IT: one retry count for the whole list
    std::uint32_t lastSeqNum = 0;   // the number of the last record slot reached
    std::uint8_t enclLow = 0;       // the low byte of EnclosureHandle
};

enum class TopoKind { Sas, Pcie };

// The enclosure index a list's EnclosureHandle gives, if any.
bool enclosureRule(const DrvEntry& d, std::uint8_t enclLow)
{
#if defined(QUOVARN_HX_IT)
    return enclLow != 0 && isZonedEnclosureHandle(d.cache(), enclLow) == 0;
#else
    (void)d;
    return enclLow > 1;
#endif
}

KR_EVT_ARGS_PD withEnclIndex(KR_EVT_ARGS_PD pd, std::uint8_t enclIndex)
{
    return MakeKrPdAddress(KrPdDeviceId(pd), enclIndex, KrPdSlot(pd));
}

#if defined(QUOVARN_HX_IT)
HXPdEntry findAdded(const DrvEntry& d, TopoKind kind, std::uint16_t handle)
{
    const CHXPDCache* cache = d.cache();
    if (cache == nullptr)
        return std::nullopt;
    if (kind == TopoKind::Sas) {
        HXPdEntry e = GetDeviceByTargetId(d.ctrlId, handle);
        return e ? e : GetPdInfoForEventByPartnerTargetId(cache, handle);
    }
    HXPdEntry e = GetPdInfoByDeviceHandle(cache, handle);
    if (!e)
        e = GetPdInfoByAltDeviceHandle(cache, handle);
    if (!e)
        e = GetPdInfoForEventByZonedTargetId(cache, handle);
    return e;
}
HXPdEntry findRemoved(const DrvEntry& d, std::uint16_t handle)
{
    const CHXPDCache* cache = d.cache();
    if (cache == nullptr)
        return std::nullopt;
    HXPdEntry e = GetPdInfoForEventByTargetId(cache, handle);
    return e ? e : GetPdInfoForEventByPartnerTargetId(cache, handle);
}
#else
HXPdEntry findAdded(const DrvEntry& d, TopoKind, std::uint16_t handle)
{
    const CHXPDCache* cache = d.cache();
    if (cache == nullptr)
        return std::nullopt;
    HXPdEntry e = GetDeviceByTargetId(d.ctrlId, handle);
    return e ? e : GetPdInfoByPartnerTargetId(cache, handle);
}
HXPdEntry findRemoved(const DrvEntry& d, std::uint16_t handle)
{
    const CHXPDCache* cache = d.cache();
    if (cache == nullptr)
        return std::nullopt;
    HXPdEntry e = GetRemovedPdInfoByTargetId(cache, handle);
    return e ? e : GetRemovedPdInfoByPartnerTargetId(cache, handle);
}
#endif

bool zonedHandle(const DrvEntry& d, std::uint16_t handle)
{
#if defined(QUOVARN_HX_IT)
    return d.cache() != nullptr && GetPdInfoForEventByZonedTargetId(d.cache(), handle).has_value();
#else
    (void)d;
    (void)handle;
    return false;
#endif
}

// The drive address record and word of a found entry (IT), or nothing.
void fillAddress(const DrvEntry& d, const HX_PD_CACHE_ENTRY& entry, KR_EVT_ARGS_PD_ADDRESS* address,
                 KR_EVT_ARGS_PD* word)
{
#if defined(QUOVARN_HX_IT)
    FillKrPdAddressArgs(address, d.ctrlId, entry, word);
#else
    (void)d;
    (void)entry;
    (void)address;
    (void)word;
#endif
}

// The second record of an added or removed drive: its address record.
void storeAddressRecord(DrvEntry& d, TopologyList& list, std::uint32_t code, const KR_EVT_ARGS_PD_ADDRESS& address,
                        KR_EVT_ARGS_PD word)
{
    KR_EVT_DETAIL* record = d.sink.fresh(d.seqNum + 1, GetCurrentEventTime());
    if (record == nullptr)
        return; // no room left for it
    list.lastSeqNum = d.seqNum + 1;
    record->args.pdAddress = address;
    if (enclosureRule(d, list.enclLow))
        word = withEnclIndex(word, list.enclLow);
    char text[HX_EVENT_DESC_BUF_SIZE] = {};
    describe(record, code, KR_EVT_ARGS_PD_ADDRESS_TYPE, {word, address}, text, sizeof text);
    d.sink.store(record, code, text);
}

void targetAdded(DrvEntry& d, TopologyList& list, TopoKind kind, std::uint16_t handle)
{
    if constexpr (kIsIT) {
        if (LastDriverRebuildSeqNum(d.ctrlId) == 0 || LastDriverRebuildSeqNum(d.ctrlId) != d.seqNum) {
            SetLastRebuildSeqNum(d.ctrlId, d.seqNum, false);
            if (TopologyChangeFlag(d.ctrlId) == 0) {
                RebuildNow(d.ctrlId, kName);
                if (CHXCtrl* c = d.ctrl())
                    SetSASAddresses(c);
            }
            SetTopologyChangeFlag(d.ctrlId, 1);
        }
    } else {
        if (RebuildOncePerEvent(d.ctrlId, d.seqNum, false, kName)) {
            KR_SAS_PHY_CONNECTIONS phys{};
            GetSASPhyConnection(d.ctrlId, &phys);
        }
    }
    HXDebugLog(HX_DBG_DETAIL, "%s: pSasTopologyChangeList->EnclosureHandle 0x%x", kName, d.word(8));
    if (list.zoned)
        return;
    KR_EVT_DETAIL* record = d.sink.fresh(d.seqNum, GetCurrentEventTime());
    if (record == nullptr)
        return;
    list.lastSeqNum = d.seqNum;
    KR_EVT_ARGS_PD pd = KR_PD_ADDRESS_UNKNOWN;
    KR_EVT_ARGS_PD_ADDRESS address{};
    address.deviceId = KR_PD_UNKNOWN_DEVICE_ID;
    address.scsiDevType = KR_SCSI_DEV_TYPE_UNFILLED;
    KR_EVT_ARGS_PD word = 0;
    std::uint32_t entryFailures = 0; // IR3 counts per entry
    std::uint32_t& failures = kIsIT ? list.failures : entryFailures;
    for (;;) {
        if (const HXPdEntry e = findAdded(d, kind, handle)) {
            pd = PdAddressOf(*e);
            fillAddress(d, *e, &address, &word);
        } else if (kind == TopoKind::Sas && zonedHandle(d, handle)) {
            HXDebugLog(HX_DBG_DETAIL, "%s: target = %d is zoned device handle; don't log event (KR_EVT_PD_INSERTED)",
                       kName, handle);
            list.zoned = true;
            return;
        }
        if (enclosureRule(d, list.enclLow))
            pd = withEnclIndex(pd, list.enclLow);
        if (KrPdDeviceId(pd) != KR_PD_UNKNOWN_DEVICE_ID || failures >= HX_TOPOLOGY_RETRIES)
            break;
        ++failures;
        HXDebugLog(HX_DBG_WARNING, "%s: Invalid device id!!! Retry count = %d", kName, static_cast<int>(failures));
        RebuildNow(d.ctrlId, kName);
        if (failures >= HX_TOPOLOGY_RETRIES)
            break;
    }
    storeDrive(d, record, 91, pd);
    if (kIsIT)
        storeAddressRecord(d, list, 247, address, word);
}

void targetNotResponding(DrvEntry& d, TopologyList& list, TopoKind kind, std::uint16_t handle)
{
    if constexpr (kIsIT) {
        if (LastDriverRebuildSeqNum(d.ctrlId) == 0 || LastDriverRebuildSeqNum(d.ctrlId) != d.seqNum) {
            SetLastRebuildSeqNum(d.ctrlId, d.seqNum, false);
            RebuildNow(d.ctrlId, kName);
            SetTopologyChangeFlag(d.ctrlId, 1);
        }
    } else {
        RebuildOncePerEvent(d.ctrlId, d.seqNum, false, kName);
    }
    if (list.zoned)
        return;
    KR_EVT_DETAIL* record = d.sink.fresh(d.seqNum, GetCurrentEventTime());
    if (record == nullptr)
        return;
    list.lastSeqNum = d.seqNum;
    KR_EVT_ARGS_PD pd = KR_PD_ADDRESS_UNKNOWN;
    KR_EVT_ARGS_PD_ADDRESS address{};
    address.deviceId = KR_PD_UNKNOWN_DEVICE_ID;
    address.scsiDevType = KR_SCSI_DEV_TYPE_UNFILLED;
    KR_EVT_ARGS_PD word = 0;
    if (const HXPdEntry e = findRemoved(d, handle)) {
        // A removed drive keeps no device id.
        pd = MakeKrPdAddress(KR_PD_UNKNOWN_DEVICE_ID, static_cast<std::uint8_t>(e->enclIndex), e->slotNumber);
        fillAddress(d, *e, &address, &word);
    } else if (kind == TopoKind::Sas && zonedHandle(d, handle)) {
        HXDebugLog(HX_DBG_DETAIL, "%s: target = %d is zoned device handle; don't log event (KR_EVT_PD_REMOVED)", kName,
                   handle);
        list.zoned = true;
        return;
    }
    if (enclosureRule(d, list.enclLow))
        pd = withEnclIndex(pd, list.enclLow);
    HXDebugLog(HX_DBG_DETAIL,
               kIsIT ? "%s: KR_EVT_PD_REMOVED-> devId = 0x%x, enclIndex = 0x%x, slot = 0x%x"
                     : "%s: IOPI_EVENT_SAS_DEVICE_STATUS_CHANGE: KR_EVT_PD_REMOVED-> devId = 0x%x, enclIndex = 0x%x, "
                       "slot = 0x%x",
               kName, KrPdDeviceId(pd), KrPdEnclIndex(pd), KrPdSlot(pd));
    storeDrive(d, record, 112, pd);
    if (kIsIT) {
        address.deviceId = KR_PD_UNKNOWN_DEVICE_ID;
        word = MakeKrPdAddress(KR_PD_UNKNOWN_DEVICE_ID, KrPdEnclIndex(word), KrPdSlot(word));
        storeAddressRecord(d, list, 248, address, word);
    }
}

void sasTopologyChange(DrvEntry& d)
{
    HXDebugLog(HX_DBG_DETAIL, "%s: MPI2_EVENT_SAS_TOPOLOGY_CHANGE_LIST", kName);
    TopologyList list;
    list.enclLow = static_cast<std::uint8_t>(d.word(8));
    list.lastSeqNum = d.seqNum;
    const std::uint32_t entries = std::min<std::uint32_t>(d.byte(16), HX_MAX_SAS_TOPOLOGY_ENTRIES);
    const std::uint8_t startPhy = d.byte(17);
    const std::uint8_t port = d.byte(19);
    for (std::uint32_t i = 0; i < entries && !d.sink.full(); ++i) {
        const std::size_t at = 20 + 4 * i;
        const std::uint16_t handle = d.word(at);
        const std::uint8_t linkRate = d.byte(at + 2);
        const std::uint8_t status = static_cast<std::uint8_t>(d.byte(at + 3) & 0x0F);
        switch (status) {
        case 3: {
            const std::uint8_t cur = static_cast<std::uint8_t>(linkRate >> 4);
            const std::uint8_t prev = static_cast<std::uint8_t>(linkRate & 0x0F);
            std::uint32_t code = 0;
            if (cur != prev && cur < 8 && prev >= 8)
                code = 223;
            else if (cur != prev && cur >= 8 && prev < 8)
                code = 224;
            if (code == 0)
                break;
            KR_EVT_DETAIL* record = d.sink.fresh(d.seqNum, GetCurrentEventTime());
            if (record == nullptr)
                break;
            list.lastSeqNum = d.seqNum;
            record->args.portPhy.port = port;
            record->args.portPhy.phy = static_cast<std::uint32_t>(startPhy) + i;
            char text[HX_EVENT_DESC_BUF_SIZE] = {};
            const HX_EVENT_DESC* row = GetEventDesc(code);
            if (row != nullptr && row->text != nullptr)
                std::snprintf(text, sizeof text, row->text, record->args.portPhy.port, record->args.portPhy.phy);
            d.sink.store(record, code, text);
            break;
        }
        case 1: targetAdded(d, list, TopoKind::Sas, handle); break;
        case 2: targetNotResponding(d, list, TopoKind::Sas, handle); break;
        default: break;
        }
    }
    SetLastRebuildSeqNum(d.ctrlId, list.lastSeqNum, false);
}

// ---- enclosure status change (0x1D) ---------------------------------------------

void enclosureStatusChange(DrvEntry& d)
{
    HXDebugLog(HX_DBG_DETAIL, "%s:  MPI2_EVENT_SAS_ENCL_DEVICE_STATUS_CHANGE", kName);
    const std::uint16_t handle = d.word(8);
    const std::uint8_t reason = d.byte(10);
    if (kIsIT ? handle == 0 : handle < 2)
        return;
    RebuildOncePerEvent(d.ctrlId, d.seqNum, false, kName);
    const CHXPDCache* cache = d.cache();
    if (cache == nullptr)
        return;
    if (reason == 1) {
        for (HXPdEntry e = GetFirstPd(cache); e; e = GetNextPd(cache, *e)) {
            if (!IsSepEntry(*e) || e->enclIndex != handle)
                continue;
            if (e->enclType != 1) {
                if (kIsIT)
                    continue;
                return;
            }
#if defined(QUOVARN_HX_IT)
            if (isZonedEnclosureHandle(cache, handle) != 0) {
                HXDebugLog(HX_DBG_DETAIL,
                           "%s: pDeviceStat->EnclosureHandle = %d is zoned device handle; don't log event "
                           "(KR_EVT_ENCL_DISCOVERED_SES)",
                           kName, handle);
                return;
            }
#endif
            if (KR_EVT_DETAIL* record = d.sink.fresh(d.seqNum, GetCurrentEventTime()))
                storeDrive(d, record, 164, PdAddressOf(*e));
            return;
        }
        return;
    }
    if (reason == 2) {
        HX_PD_CACHE_ENTRY found{};
        bool have = false;
        KR_EVT_ARGS_PD pd = KR_PD_ADDRESS_UNKNOWN;
        {
            HXReadAccess access;
            const std::uint32_t n = cache->m_pdRmvdCount < HX_MAX_PD_CACHE ? cache->m_pdRmvdCount : HX_MAX_PD_CACHE;
            for (std::uint32_t i = 0; i < n && !have; ++i) {
                const HX_PD_CACHE_ENTRY& x = cache->m_removed_pdInfo[i];
                if (!IsSepEntry(x))
                    continue;
                if (x.enclIndex == handle) {
                    pd = MakeKrPdAddress(x.deviceId, static_cast<std::uint8_t>(x.enclIndex), x.slotNumber);
                } else if (x.partnerEnclIndex == handle) {
                    pd = MakeKrPdAddress(x.partnerTargetId, static_cast<std::uint8_t>(x.partnerEnclIndex),
                                         x.slotNumber);
                } else {
                    continue;
                }
                found = x;
                have = true;
            }
        }
        if (!have)
            return;
        if (!kIsIT)
            pd = withEnclIndex(pd, static_cast<std::uint8_t>(handle));
#if defined(QUOVARN_HX_IT)
        if (found.enclType == 1 && isZonedEnclosureHandle(cache, handle) != 0) {
            HXDebugLog(HX_DBG_DETAIL,
                       "%s: pDeviceStat->EnclosureHandle = %d is zoned device handle; don't log event "
                       "(KR_EVT_ENCL_COMMUNICATION_LOST)",
                       kName, handle);
            return;
        }
#endif
        if (KR_EVT_DETAIL* record = d.sink.fresh(d.seqNum, GetCurrentEventTime()))
            storeDrive(d, record, 166, pd);
        return;
    }
    HXDebugLog(HX_DBG_DETAIL, "%s: IOPI_EVENT_SAS_DEVICE_STATUS_CHANGE -> Unknown reasonCode %d", kName, reason);
}

#if defined(QUOVARN_HX_IT)

// ---- PCIe (IT) ----------------------------------------------------------------------

void pcieDeviceStatusChange(DrvEntry& d)
{
    HXDebugLog(HX_DBG_DETAIL, "%s: MPI26_EVENT_DATA_PCIE_DEVICE_STATUS_CHANGE", kName);
    SetLastRebuildSeqNum(d.ctrlId, d.seqNum, false);
    const std::uint8_t reason = d.byte(10);
    std::uint32_t code = 0;
    if (reason == 5)
        code = 96;
    else if (reason == 8 || reason == 14)
        code = 268;
    if (code == 0) {
        HXDebugLog(HX_DBG_DETAIL, "%s: MPI2_EVENT_PCIE_DEVICE_STATUS_CHANGE -> Unknown reasonCode %d", kName, reason);
        return;
    }
    KR_EVT_DETAIL* record = d.sink.fresh(d.seqNum, GetCurrentEventTime());
    if (record == nullptr)
        return;
    KR_EVT_ARGS_PD pd = KR_PD_ADDRESS_UNKNOWN;
    if (const CHXPDCache* cache = d.cache()) {
        HXPdEntry e = GetPdInfoByDeviceHandle(cache, d.word(14));
        if (!e)
            e = GetPdInfoByAltDeviceHandle(cache, d.word(14));
        if (e)
            pd = PdAddressOf(*e);
    }
    storeDrive(d, record, code, pd);
}

void pcieTopologyChange(DrvEntry& d)
{
    HXDebugLog(HX_DBG_DETAIL, "%s: MPI2_EVENT_PCIE_TOPOLOGY_CHANGE_LIST", kName);
    TopologyList list;
    list.enclLow = static_cast<std::uint8_t>(d.word(8));
    list.lastSeqNum = d.seqNum;
    const std::uint32_t entries = std::min<std::uint32_t>(d.byte(16), HX_MAX_PCIE_TOPOLOGY_ENTRIES);
    const std::uint8_t startPort = d.byte(17);
    for (std::uint32_t i = 0; i < entries && !d.sink.full(); ++i) {
        const std::size_t at = 20 + 8 * i;
        const std::uint16_t handle = d.word(at);
        switch (d.byte(at + 2)) {
        case 1:
            HXDebugLog(HX_DBG_DETAIL, "%s:  MPI26_EVENT_PCIE_TOPO_PS_DEV_ADDED", kName);
            HXDebugLog(HX_DBG_DETAIL, "TOPOLOGY ADDED:  devHandle 0x%x", handle);
            targetAdded(d, list, TopoKind::Pcie, handle);
            break;
        case 2:
            HXDebugLog(HX_DBG_DETAIL, "%s:  MPI26_EVENT_PCIE_TOPO_PS_NOT_RESPONDING", kName);
            targetNotResponding(d, list, TopoKind::Pcie, handle);
            break;
        case 3:
            HXDebugLog(HX_DBG_DETAIL, "%s: curr_lr=%x, prev_lr=%x ", kName, d.byte(at + 4) & 0x0F,
                       d.byte(at + 6) & 0x0F);
            break;
        case 4: HXDebugLog(HX_DBG_DETAIL, "%s: Skipping port offset 0x%x as it has no CHANGE ", kName, i); break;
        case 5:
            HXDebugLog(HX_DBG_DETAIL, "%s: port %02x devH %04x pending removal event", kName, startPort + i, handle);
            break;
        default: break;
        }
    }
    SetLastRebuildSeqNum(d.ctrlId, list.lastSeqNum, false);
}

#else

// ---- IR3: RAID operation progress and diagnostic triggers ---------------------

void operationStatus(DrvEntry& d)
{
    const std::uint16_t volHandle = d.word(8);
    const std::uint8_t operation = d.byte(12);
    const std::uint32_t percent = d.byte(13);
    const std::uint32_t seconds = d.dword(16);
    const std::uint16_t progress = static_cast<std::uint16_t>(percent * 65535u / 100u);
    const std::uint16_t elapsed = static_cast<std::uint16_t>(seconds > 0xFFFF ? 0xFFFF : seconds);
    if (operation != 0) {
        bool ok = false;
        const std::uint16_t ld = targetOf(d.ctrlId, volHandle, 1, &ok);
        std::uint32_t code = 0;
        if (operation == 1)
            code = 77;
        else if (operation == 2 || operation == 4)
            code = 65;
        else if (operation == 3)
            code = 52;
        if (!ok || code == 0)
            return;
        KR_EVT_DETAIL* record = d.sink.fresh(d.seqNum, GetCurrentEventTime());
        if (record == nullptr)
            return;
        record->args.ldProg.ldTargetId = ld;
        record->args.ldProg.progress = progress;
        record->args.ldProg.elapsedSeconds = elapsed;
        char text[HX_EVENT_DESC_BUF_SIZE] = {};
        describe(record, code, KR_EVT_ARGS_LD_PROG, {HxDescLdWord(ld), HxDescProgressWord(progress, elapsed)}, text,
                 sizeof text);
        d.sink.store(record, code, text);
        return;
    }
    const HXPdEntry drive = GetPhysDiskNumOfRbldDrive(d.ctrlId, volHandle);
    if (!drive) {
        HXDebugLog(HX_DBG_DETAIL, "MapDriverEvents: pOperationStatus is NULL!!\n");
        return;
    }
    KR_EVT_DETAIL* record = d.sink.fresh(d.seqNum, GetCurrentEventTime());
    if (record == nullptr)
        return;
    record->args.pdProg.pd = PdAddressOf(*drive);
    record->args.pdProg.progress = progress;
    record->args.pdProg.elapsedSeconds = elapsed;
    char text[HX_EVENT_DESC_BUF_SIZE] = {};
    describe(record, 103, KR_EVT_ARGS_PD_PROG, {record->args.pdProg.pd, HxDescProgressWord(progress, elapsed)}, text,
             sizeof text);
    d.sink.store(record, 103, text);
}

void diagTrigger(DrvEntry& d)
{
    KR_EVT_DETAIL* record = d.sink.fresh(d.seqNum, GetCurrentEventTime());
    if (record == nullptr)
        return;
    std::memcpy(record->args.raw, d.e + 8, 8);
    std::memcpy(record->args.raw + 8, d.e + 16, 4);
    HXDebugLog(HX_DBG_DETAIL, "KC: MapDriverEvents:  Trigger Type 0x%x", static_cast<unsigned>(le(record->args.raw, 4)));
    HXDebugLog(HX_DBG_DETAIL, "KC: MapDriverEvents:  Trigger Type 0x%x",
               static_cast<unsigned>(le(record->args.raw + 4, 4)));
    const HX_EVENT_DESC* row = GetEventDesc(HX_EVENT_CODE_DIAG_TRIGGER);
    if (row != nullptr)
        HXDebugLog(HX_DBG_DETAIL, "MapDriverEvents : pEvtDesc : code %x locale %d eventclass %d argtype %d \n",
                   row->code, row->locale, row->eventClass, row->argType);
    storeRowText(d, record, HX_EVENT_CODE_DIAG_TRIGGER);
}

#endif

} // namespace

void MapDriverEvents(CMapEvt* map, KR_EVT_DETAIL* out)
{
    RunMapLoop(map, out, true, kName, [&](const std::uint8_t* entry, HXEventSink& sink, std::uint32_t) {
        const std::uint32_t event = static_cast<std::uint32_t>(le(entry, 4));
        DrvEntry d{map->ctrlId, entry, static_cast<std::uint32_t>(le(entry + 4, 4)), sink};
        HXDebugLog(HX_DBG_DETAIL, "%s: Event Sequence Number: 0x%x", kName, d.seqNum);
        HXDebugDump(HX_DBG_MORE_DETAIL, kIsIT ? "Trigger Data Dump" : "Event Data Dump", entry, 200);
        switch (event) {
        case MPI2_EVENT_SAS_DEVICE_STATUS_CHANGE: deviceStatusChange(d); return;
        case MPI2_EVENT_SAS_DISCOVERY: discovery(d); return;
        case MPI2_EVENT_SAS_TOPOLOGY_CHANGE_LIST: sasTopologyChange(d); return;
        case MPI2_EVENT_SAS_ENCL_DEVICE_STATUS_CHANGE: enclosureStatusChange(d); return;
#if defined(QUOVARN_HX_IT)
        case MPI2_EVENT_PCIE_DEVICE_STATUS_CHANGE: pcieDeviceStatusChange(d); return;
        case MPI2_EVENT_PCIE_ENUMERATION:
            HXDebugLog(HX_DBG_DETAIL, "%s: on PhysicalPort %d, reason code %d , Enumeration Status 0x%x", kName,
                       d.byte(10), d.byte(9), d.dword(16));
            return;
        case MPI2_EVENT_PCIE_TOPOLOGY_CHANGE_LIST: pcieTopologyChange(d); return;
#else
        case MPI2_EVENT_IR_OPERATION_STATUS: operationStatus(d); return;
        case HX_EVENT_DIAG_TRIGGER_FIRED: diagTrigger(d); return;
#endif
        default:
            HXDebugLog(HX_DBG_DETAIL, "%s: MapDriverEvents : Event not mapped; pInfo->EventType = 0x%x", kName, event);
            return;
        }
    });
}

} // namespace quovarn::hadrix::HX_FLAVOUR

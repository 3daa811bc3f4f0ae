#pragma once
// Turning driver events and firmware log entries into controller-family
// event records: the map record a caller fills for one call, the loop both
// mappers share (start, count, walk, filter, store), the device-cache
// rebuild rule with the per-controller last rebuild numbers, and the
// drive address helpers.
//
// Both mappers run with the controller's own mutex held by their caller.
// One source for both flavours: flavour IR3 calls the mappers operations
// of the map record's class.

#include <cstdint>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxPageReaders.h"
#include "hadrix/devices/HxCache.h"
#include "hadrix/events/HxEventQueue.h"
#include "hadrix/events/HxEventRecords.h"

namespace quovarn::hadrix::HX_FLAVOUR {

struct CMapEvt;
// Maps the driver events of map->pQ (a driver-event queue) into out,
// which holds map->numEntries records; numEntries becomes the count
// written.
void MapDriverEvents(CMapEvt* map, KR_EVT_DETAIL* out);
// The same over a firmware log queue.
void MapFirmwareLog(CMapEvt* map, KR_EVT_DETAIL* out);

// The map record.
struct CMapEvt {
    CCircularQueue* pQ = nullptr;
    std::uint32_t ctrlId = 0;
    std::uint32_t classLocale = 0; // locale bits 0-15, signed minimum class in bits 24-31
    std::uint32_t seqNum = 0;      // the first event wanted; may move to the oldest
    std::uint16_t numEntries = 0;  // in: capacity in records; out: records written

    void MapDriverEvents(KR_EVT_DETAIL* out) { HX_FLAVOUR::MapDriverEvents(this, out); }
    void MapFirmwareLog(KR_EVT_DETAIL* out) { HX_FLAVOUR::MapFirmwareLog(this, out); }
};

// ---- per-controller mapping state ------------------------------------------
// The sequence number of the last event that rebuilt the device cache, one
// table for driver events and one for firmware log entries, and flavour
// IT's topology-change flag; process-wide, 0 at start.
std::uint32_t LastDriverRebuildSeqNum(std::uint32_t ctrlId);
std::uint32_t LastFirmwareRebuildSeqNum(std::uint32_t ctrlId);
std::uint8_t TopologyChangeFlag(std::uint32_t ctrlId);
void SetTopologyChangeFlag(std::uint32_t ctrlId, std::uint8_t value);
void SetLastRebuildSeqNum(std::uint32_t ctrlId, std::uint32_t seqNum, bool firmware);
// Puts every table back to 0 (tests that start a fresh library).
void ResetEventMapState();

// Rebuilds the controller's cache when the event's number is not the last
// one that rebuilt it (or that is 0), then stores it; `firmware` chooses
// the firmware table. Returns whether it rebuilt.
bool RebuildOncePerEvent(std::uint32_t ctrlId, std::uint32_t seqNum, bool firmware, const char* caller);
// Rebuilds now, waiting for a rebuild another request aborted.
void RebuildNow(std::uint32_t ctrlId, const char* caller);

// ---- the shared loop --------------------------------------------------------

// Whether a row's class and locale pass the filter word.
bool EventPassesFilter(std::uint32_t classLocale, std::int8_t eventClass, std::uint16_t locale);

// The output side of one mapper call: fresh records at the next index, the
// filter and the store.
class HXEventSink {
public:
    HXEventSink(KR_EVT_DETAIL* out, std::uint16_t capacity, std::uint32_t classLocale)
        : out_(out), capacity_(out == nullptr ? 0 : capacity), classLocale_(classLocale)
    {
    }
    // The record at the next output index, zeroed, with its number and
    // time; null when the capacity is reached.
    KR_EVT_DETAIL* fresh(std::uint32_t seqNum, std::uint32_t timeStamp);
    // Stores the record the last fresh() handed out with the row of code:
    // class, locale and argument type from the row, at most 127 characters
    // of the description. A record the filter drops is not counted, so its
    // slot is reused. Returns whether it was counted.
    bool store(KR_EVT_DETAIL* record, std::uint32_t code, const char* description);
    std::uint16_t written() const { return written_; }
    bool full() const { return written_ >= capacity_; }

private:
    KR_EVT_DETAIL* out_;
    std::uint16_t capacity_;
    std::uint32_t classLocale_;
    std::uint16_t written_ = 0;
};

// The loop both mappers share: from the record of map->seqNum (or the
// oldest held when that is gone and there are new ones), the count of
// GetQueueCount, wrapping at the queue's held records, while the capacity
// lasts. mapEntry(record bytes, sink, index) maps one source record. The
// driver loop stops when the library's exit has begun.
void MapLoopEntryLog(const CMapEvt* map, bool driver, const char* name, std::uint32_t count, std::int16_t start);
void MapLoopExitLog(const CMapEvt* map, bool driver, const char* name);
bool MapLoopCtrlMissing(const CMapEvt* map, bool driver, const char* name);
bool MapLoopExitRequested(const char* name);

template <class MapEntry>
void RunMapLoop(CMapEvt* map, KR_EVT_DETAIL* out, bool driver, const char* name, MapEntry&& mapEntry)
{
    if (map == nullptr)
        return;
    const std::uint16_t capacity = map->numEntries;
    map->numEntries = 0;
    CCircularQueue* q = map->pQ;
    std::int16_t start = GetElementIndex(q, map->seqNum);
    std::uint32_t count = GetQueueCount(q, &map->seqNum, map->ctrlId);
    if (count == HX_QUEUE_COUNT_INVALID_CTRL || q == nullptr)
        count = 0;
    MapLoopEntryLog(map, driver, name, count, start);
    if (count != 0 && start < 0)
        start = GetOldestElementIndex(q);
    if (MapLoopCtrlMissing(map, driver, name))
        return;
    if (count == 0 || start < 0 || q->m_count == 0) {
        MapLoopExitLog(map, driver, name);
        return;
    }
    HXEventSink sink(out, capacity, map->classLocale);
    std::uint16_t index = static_cast<std::uint16_t>(start);
    for (std::uint32_t k = 0; k < count && !sink.full(); ++k) {
        if (driver && MapLoopExitRequested(name)) {
            map->numEntries = sink.written();
            return;
        }
        mapEntry(q->record(index), sink, index);
        index = static_cast<std::uint16_t>((index + 1u) % q->m_count);
    }
    map->numEntries = sink.written();
    MapLoopExitLog(map, driver, name);
}

// The drive address word of a cache entry.
KR_EVT_ARGS_PD PdAddressOf(const HX_PD_CACHE_ENTRY& entry);

#if defined(QUOVARN_HX_IT)
// Fills the drive address record (and word) of a cache entry: the
// enclosure, receptacles of manufacturing page 7, the controller ports of
// both paths.
void FillKrPdAddressArgs(KR_EVT_ARGS_PD_ADDRESS* address, std::uint32_t ctrlId, const HX_PD_CACHE_ENTRY& entry,
                         KR_EVT_ARGS_PD* word);
// 1 when an enclosure entry's zoned index differs from its own and equals
// the handle, else 0.
std::uint8_t isZonedEnclosureHandle(const CHXPDCache* cache, std::uint16_t handle);
#else
// The cache entry of the drive that rebuilds the volume, or none.
HXPdEntry GetPhysDiskNumOfRbldDrive(std::uint32_t ctrlId, std::uint16_t volDevHandle);
#endif

// The drive address word of 4 firmware log bytes (handle, firmware
// enclosure index, slot), and FillDeviceAddress writing it at the start of
// the record's argument area.
KR_EVT_ARGS_PD DeviceAddressOfLog(std::uint32_t ctrlId, const std::uint8_t* logBytes);
void FillDeviceAddress(std::uint32_t ctrlId, const std::uint8_t* logBytes, KR_EVT_DETAIL* record);

} // namespace quovarn::hadrix::HX_FLAVOUR

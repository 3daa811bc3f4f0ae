#pragma once
// The flavour's HBA with an enclosure, its SEP and drives, the driver's
// event ring and the firmware log of the description, initialised through
// the entry (0/0); queues read from the simulated ring and log page, the
// mappers over them, and the event requests of type 7.

#include <cstring>
#include <string>
#include <vector>

#include "hadrix/events/HxAen.h"
#include "hadrix/events/HxEventLog.h"
#include "hadrix/events/HxEventQueue.h"
#include "hadrix/events/HxMapEvt.h"
#include "simulator/SimPlatform.h"
#include "simulator/hba/HbaEvents.h"
#include "simulator/hba/HbaModel.h"
#include "tests/hadrix_devices_cache/CacheFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {

inline constexpr std::uint32_t kEvIoc = static_cast<std::uint32_t>(kPhyIoc);
inline constexpr std::uint64_t kEvSep = 0x500A0B0C0D0E0F00ull;
inline constexpr std::uint64_t kEvDrive = 0x5000C50011112222ull;
inline constexpr std::uint64_t kEvLogicalId = 0x500A0B0C0D0E0F3Full;
// Every class and every locale.
inline constexpr std::uint32_t kAllEvents = 0xFE00FFFFu;

// One record of a ring description: event, context, further members.
inline Json ringEvent(std::uint32_t event, std::uint32_t context, Json more = Json::object())
{
    more["event"] = event;
    more["context"] = context;
    return more;
}

struct Mapped {
    std::uint16_t count = 0;
    std::uint32_t seqNum = 0; // the map record's number after the call
    std::vector<KR_EVT_DETAIL> records;
};

class EventTest : public CacheTest {
protected:
    // The HBA's "events" and "firmwareLog" members (none: the model's own).
    virtual Json events() const { return Json(); }
    virtual Json firmwareLog() const { return Json(); }
    // An enclosure (handle 2, SES) with its SEP (0x20, slot 12) and one
    // drive (0x21, slot 5).
    Json devices() const override
    {
        return Json::array({sepDev(0x20, kEvSep, 2, 12), sasDev(0x21, kEvDrive, kSsp, 2, 5)});
    }
    Json enclosures() const override { return Json::array({enclosure(2, kEvLogicalId, 1, kEvSep)}); }

    Json machine() const override
    {
        Json m = CacheTest::machine();
        Json& h = m["hbas"][kPhyIoc];
        if (!events().is_null())
            h["events"] = events();
        if (!firmwareLog().is_null())
            h["firmwareLog"] = firmwareLog();
        return m;
    }
    void SetUp() override
    {
        ResetEventMapState();
        SetDriverEventCount(0);
        CacheTest::SetUp();
        // These tests read and map the ring themselves: the library's own
        // registration (and with it its monitor threads) goes first.
        ASSERT_TRUE(sim::waitUntilToolIdle());
        CAenRegistration_UnRegister(&AenRegistrationTable(), HX_INTERNAL_REG_ID);
        SetEnclosureMonitorStop(0);
    }

    // The whole ring as GetEventsPageFunc reads it (200 records).
    static std::vector<std::uint8_t> readRing()
    {
        std::vector<std::uint8_t> ring(200u * 200u, 0xEE);
        EXPECT_EQ(GetEventsPageFunc(kCacheCtrl, ring.data(), static_cast<std::uint32_t>(ring.size())), HX_SUCCESS);
        return ring;
    }
    // A driver-event queue over the ring read now.
    static void ringQueue(HXQueueHolder& q)
    {
        const std::vector<std::uint8_t> ring = readRing();
        ASSERT_EQ(CCircularQueue_Constructor(q.out(), HX_QUEUE_DRIVER_EVENTS, ring.data(), 200), HX_SUCCESS);
    }
    // A firmware-log queue over log page 0 read now.
    static void logQueue(HXQueueHolder& q)
    {
        HXPage page;
        ASSERT_EQ(GetLogPage0(kCacheCtrl, page), HX_SUCCESS);
        ASSERT_EQ(CCircularQueue_Constructor(q.out(), HX_QUEUE_FW_LOG, LogPage0Entries(page),
                                             LogPage0EntryCount(page)),
                  HX_SUCCESS);
    }
    // Raises an event on the flavour's HBA as the driver records it.
    static void inject(const Json& description) { ASSERT_TRUE(sim::injectDriverEvent(kEvIoc, description, true)); }
    // The same, answering the context the driver gave it (the next of its
    // running number).
    static std::uint32_t injectEvent(const Json& description)
    {
        inject(description);
        HXQueueHolder q;
        ringQueue(q);
        const std::int16_t newest = GetNewestElementIndex(q.get());
        EXPECT_GE(newest, 0);
        return newest >= 0 ? q->m_seqQueue[static_cast<std::uint16_t>(newest)] : 0;
    }
    static void injectLog(const Json& description) { ASSERT_TRUE(sim::injectFirmwareLogEntry(kEvIoc, description)); }

    // MapDriverEvents from seqNum over the ring as it is now.
    static Mapped mapDriver(std::uint32_t seqNum, std::uint16_t capacity = 16, std::uint32_t filter = kAllEvents)
    {
        HXQueueHolder q;
        ringQueue(q);
        return map(q.get(), seqNum, capacity, filter, true);
    }
    static Mapped mapLog(std::uint32_t seqNum, std::uint16_t capacity = 16, std::uint32_t filter = kAllEvents)
    {
        HXQueueHolder q;
        logQueue(q);
        return map(q.get(), seqNum, capacity, filter, false);
    }
    static Mapped map(CCircularQueue* q, std::uint32_t seqNum, std::uint16_t capacity, std::uint32_t filter,
                      bool driver)
    {
        std::vector<KR_EVT_DETAIL> out(capacity + 1u);
        std::memset(out.data(), 0xEE, out.size() * sizeof(KR_EVT_DETAIL));
        CMapEvt m;
        m.pQ = q;
        m.ctrlId = kCacheCtrl;
        m.classLocale = filter;
        m.seqNum = seqNum;
        m.numEntries = capacity;
        if (driver)
            m.MapDriverEvents(out.data());
        else
            m.MapFirmwareLog(out.data());
        Mapped r;
        r.count = m.numEntries;
        r.seqNum = m.seqNum;
        // The slot past the capacity is never written.
        const auto* guard = reinterpret_cast<const std::uint8_t*>(&out[capacity]);
        for (std::size_t i = 0; i < sizeof(KR_EVT_DETAIL); ++i)
            EXPECT_EQ(guard[i], 0xEE) << "byte " << i << " past the capacity";
        out.resize(r.count <= capacity ? r.count : capacity);
        r.records = std::move(out);
        return r;
    }

    // Request 7/x through the entry.
    static std::uint32_t eventRequest(std::uint8_t cmd, std::uint8_t* data, std::uint32_t size,
                                      std::uint32_t start = 0, std::uint32_t filter = kAllEvents)
    {
        HX_LIB_REQUEST r{};
        r.cmdType = HX_EVENT_CMD_TYPE;
        r.cmd = cmd;
        r.ctrlId = kCacheCtrl;
        std::memcpy(reinterpret_cast<std::uint8_t*>(&r) + 8, &start, 4);
        std::memcpy(reinterpret_cast<std::uint8_t*>(&r) + 16, &filter, 4);
        r.dataSize = size;
        r.pData = data;
        return entry(&r);
    }
    struct Events {
        std::uint32_t result = 0;
        std::uint32_t count = 0;
        std::vector<KR_EVT_DETAIL> records;
    };
    static Events getEvents(std::uint32_t size, std::uint32_t start = 0, std::uint32_t filter = kAllEvents)
    {
        std::vector<std::uint8_t> buffer(size + 16, 0xEE);
        Events e;
        e.result = eventRequest(HX_GET_EVENTS, buffer.data(), size, start, filter);
        std::memcpy(&e.count, buffer.data(), 4);
        for (std::uint32_t i = 0; i < e.count && 8 + 256 * (i + 1) <= size; ++i) {
            KR_EVT_DETAIL d;
            std::memcpy(&d, buffer.data() + 8 + 256 * i, sizeof d);
            e.records.push_back(d);
        }
        for (std::size_t i = size; i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], 0xEE) << "byte " << i << " past dataSize";
        return e;
    }
    static KR_EVT_LOG_INFO seqInfo(std::uint32_t* result = nullptr)
    {
        KR_EVT_LOG_INFO info;
        std::memset(&info, 0xEE, sizeof info);
        const std::uint32_t rval = eventRequest(HX_GET_EVENT_SEQ_INFO, reinterpret_cast<std::uint8_t*>(&info), 20);
        if (result != nullptr)
            *result = rval;
        return info;
    }
    // The CONFIG requests of SAS device page 0 traced (a cache rebuild walks them).
    std::size_t devicePageReads() const
    {
        std::size_t n = 0;
        for (const std::string& r : configRequests())
            n += r.find("ext=0x12") != std::string::npos ? 1 : 0;
        return n;
    }
};

inline std::string desc(const KR_EVT_DETAIL& r) { return std::string(r.description); }

} // namespace quovarn::hadrix::HX_FLAVOUR::testing

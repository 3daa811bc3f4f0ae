// The driver event queue on rings and logs of the simulated HBA: the
// counts of readers before, inside and ahead of the ring, the overflow
// rule with its cache rebuild, a ring with a hole, a log whose sequence
// numbers wrap, and the enabling of the library's events.

#include "tests/hadrix_events/MapFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// Contexts 100 to 199.
class QueueRingTest : public EventTest {
protected:
    Json events() const override
    {
        return Json{{"ring", Json::array({ringEvent(0x0F, 100, Json{{"repeat", 100}, {"reason", 5}})})}};
    }
};

TEST_F(QueueRingTest, ReadersCountWhatTheyHaveNotSeen)
{
    HXQueueHolder q;
    ringQueue(q);
    ASSERT_NE(q.get(), nullptr);
    EXPECT_EQ(q->m_count, 100);
    EXPECT_EQ(q->m_seqWrap, 0x100000000ull);
    EXPECT_EQ(GetNewestElementIndex(q.get()), 99);
    EXPECT_EQ(GetOldestElementIndex(q.get()), 0);
    EXPECT_EQ(GetElementIndex(q.get(), 150), 50);
    EXPECT_LT(GetElementIndex(q.get(), 99), 0);
    EXPECT_LT(GetElementIndex(q.get(), 200), 0);

    struct Case {
        std::uint32_t reader;
        std::uint32_t count;
        std::uint32_t after;     // the reader's number afterwards
        bool rebuilds;
    };
    const Case cases[] = {
        {150, 50, 150, false},
        {200, 0, 200, false},
        {250, 0, 250, false}, // ahead of the ring
        {100, 100, 100, true}, // its last-seen 99 has just left the ring
        {5, 100, 100, true},
    };
    for (const Case& c : cases) {
        clearTrace();
        std::uint32_t s = c.reader;
        EXPECT_EQ(GetQueueCount(q.get(), &s, kCacheCtrl), c.count) << c.reader;
        EXPECT_EQ(s, c.after) << c.reader;
        EXPECT_EQ(devicePageReads() > 0, c.rebuilds) << c.reader << ": the rebuild walks the SAS device pages";
    }
    std::uint32_t s = 150;
    EXPECT_EQ(GetQueueCount(q.get(), &s, 0x07000000), HX_QUEUE_COUNT_INVALID_CTRL);
    EXPECT_EQ(static_cast<std::uint16_t>(HX_QUEUE_COUNT_INVALID_CTRL), HX_ERR_INVALID_CTRL);
}

// The report ioctl copies the ring behind its header; the records come
// back ordered by context whatever slot the driver keeps them in.
TEST_F(QueueRingTest, TheReportIsSizedByTheRing)
{
    const std::vector<std::uint8_t> ring = readRing();
    EXPECT_EQ(le(ring.data(), 0, 4), 0x0Fu);
    EXPECT_EQ(le(ring.data(), 4, 4), 100u);
    EXPECT_EQ(le(ring.data(), 200 * 99 + 4, 4), 199u);
    EXPECT_EQ(le(ring.data(), 200 * 100, 4), 0u) << "the slots after the last event are empty";
    const std::vector<std::string> report = traced("mpt ioctl=MPT3EVENTREPORT");
    ASSERT_EQ(report.size(), 1u);
    EXPECT_NE(report[0].find("size=40012"), std::string::npos) << report[0];
    EXPECT_NE(report[0].find("records=100"), std::string::npos) << report[0];
    EXPECT_TRUE(logged("GetEventsPageFunc: Exit returned 0xc8 events (eventPageSize/sizeof(MPI_EVENTS_QUEUE) = "
                       "0x9c40/0xc8) with rval 0x0"));
}

// A reader registered while the ring was empty, and a ring of 1 to 5.
class QueueStartTest : public EventTest {
protected:
    Json events() const override
    {
        return Json{{"ring", Json::array({ringEvent(0x0F, 1, Json{{"repeat", 5}, {"reason", 5}})})}};
    }
};

TEST_F(QueueStartTest, AReaderAtZeroMovesToTheOldest)
{
    HXQueueHolder q;
    ringQueue(q);
    std::uint32_t s = 0;
    EXPECT_EQ(GetQueueCount(q.get(), &s, kCacheCtrl), 5u);
    EXPECT_EQ(s, 1u);
    EXPECT_TRUE(logged("GetQueueCount: BUFFER OVERFLOW CASE hence updating cache"));
}

// Held numbers 10 to 19 and 30 to 39.
class QueueHoleTest : public EventTest {
protected:
    Json events() const override
    {
        return Json{{"ring", Json::array({ringEvent(0x16, 10, Json{{"repeat", 10}}),
                                          ringEvent(0x16, 30, Json{{"repeat", 10}})})}};
    }
};

TEST_F(QueueHoleTest, TheNewestEndsTheFirstRun)
{
    HXQueueHolder q;
    ringQueue(q);
    ASSERT_EQ(q->m_count, 20);
    EXPECT_EQ(GetNewestElementIndex(q.get()), 9);
    EXPECT_EQ(q->m_seqQueue[9], 19u);
    EXPECT_EQ(GetElementIndex(q.get(), 35), 15);
    EXPECT_EQ(GetElementIndex(q.get(), 10), 0);
    EXPECT_LT(GetElementIndex(q.get(), 25), 0);
    EXPECT_EQ(GetOldestElementIndex(q.get()), 10);
}

using QueueBufferTest = EventTest;

// Queues built from buffers of each type, and the empty ones.
TEST_F(QueueBufferTest, BufferTypesAndEmptyQueues)
{
    // A ring whose first slot is empty holds nothing, whatever follows.
    std::vector<std::uint8_t> ring(3 * 200, 0);
    ring[200] = 0x16;
    ring[204] = 7;
    HXQueueHolder empty;
    ASSERT_EQ(CCircularQueue_Constructor(empty.out(), HX_QUEUE_DRIVER_EVENTS, ring.data(), 3), HX_SUCCESS);
    EXPECT_EQ(empty->m_count, 0);
    EXPECT_EQ(GetNewestElementIndex(empty.get()), -1);
    EXPECT_EQ(GetOldestElementIndex(empty.get()), -1);
    EXPECT_EQ(GetElementIndex(empty.get(), 7), -1);
    clearTrace();
    std::uint32_t s = 0;
    EXPECT_EQ(GetQueueCount(empty.get(), &s, kCacheCtrl), 0u);
    EXPECT_TRUE(trace().empty()) << "an empty queue touches no cache";

    HXQueueHolder none;
    ASSERT_EQ(CCircularQueue_Constructor(none.out(), HX_QUEUE_EVT_DETAIL, nullptr, 0), HX_SUCCESS);
    EXPECT_EQ(none->m_count, 0);
    EXPECT_EQ(GetQueueCount(none.get(), &s, kCacheCtrl), 0u);

    // Event records by their number, sorted.
    std::vector<KR_EVT_DETAIL> records(3);
    std::memset(records.data(), 0, records.size() * sizeof(KR_EVT_DETAIL));
    records[0].seqNum = 12;
    records[1].seqNum = 10;
    records[2].seqNum = 11;
    HXQueueHolder ev;
    ASSERT_EQ(CCircularQueue_Constructor(ev.out(), HX_QUEUE_EVT_DETAIL,
                                         reinterpret_cast<const std::uint8_t*>(records.data()), 3),
              HX_SUCCESS);
    EXPECT_EQ(ev->m_count, 3);
    EXPECT_EQ(ev->m_seqQueue, (std::vector<std::uint32_t>{10, 11, 12}));
    EXPECT_EQ(le(ev->record(0), 0, 4), 10u);
    s = 11;
    EXPECT_EQ(GetQueueCount(ev.get(), &s, kCacheCtrl), 2u);

    HXQueueHolder unknown;
    ASSERT_EQ(CCircularQueue_Constructor(unknown.out(), 7, ring.data(), 3), HX_SUCCESS);
    EXPECT_EQ(unknown->m_count, 0);
    CCircularQueue_Destroy(nullptr);

    std::uint16_t v = 0;
    EXPECT_EQ(MapDevHandleToTargetId(&v, 0x12345), HX_SUCCESS);
    EXPECT_EQ(v, 0x2345);
    EXPECT_EQ(MapTargetIdToDevHandle(0x10021, &v), HX_SUCCESS);
    EXPECT_EQ(v, 0x21);
}

// A log whose LogSequence wraps: 65534, 65535, 0, 1.
class QueueLogWrapTest : public EventTest {
protected:
    Json firmwareLog() const override
    {
        return Json{{"sequence", 65534}, {"entries", Json::array({Json{{"code", 2}, {"generate", 4}, {"stamp", 7}}})}};
    }
};

TEST_F(QueueLogWrapTest, TheWrapTermCountsAcrossTheWrap)
{
    HXQueueHolder q;
    logQueue(q);
    ASSERT_EQ(q->m_count, 4);
    EXPECT_EQ(q->m_seqWrap, 0x10000ull);
    EXPECT_EQ(q->m_seqQueue, (std::vector<std::uint32_t>{0, 1, 65534, 65535}));
    EXPECT_EQ(GetNewestElementIndex(q.get()), 1);
    EXPECT_EQ(GetOldestElementIndex(q.get()), 2);
    // A reader at 0 overflows to the oldest, 65534, and counts across the
    // wrap.
    std::uint32_t s = 0;
    EXPECT_EQ(GetQueueCount(q.get(), &s, kCacheCtrl), 4u);
    EXPECT_EQ(s, 65534u);
    // A reader in the older, high range is not found and reads as ahead of
    // the log until the log is cleared.
    s = 65535;
    EXPECT_EQ(GetQueueCount(q.get(), &s, kCacheCtrl), 0u);
    EXPECT_EQ(s, 65535u);
    s = 1; // has seen 0
    EXPECT_EQ(GetQueueCount(q.get(), &s, kCacheCtrl), 1u);
    s = 2;
    EXPECT_EQ(GetQueueCount(q.get(), &s, kCacheCtrl), 0u);
}

// ---- enabling the library's events ---------------------------------------------

HX_REG_AEN_INPUT_S oneController()
{
    HX_REG_AEN_INPUT_S in{};
    in.count = 1;
    in.ctrls[0].ctrlId = kCacheCtrl;
    in.ctrls[0].classLocale = 0x0000FFFF;
    return in;
}

std::string flavourMaskText()
{
    return kIsIT ? "mask=0x30408000,0x000F0000,0x00000000,0x00000000"
                 : "mask=0x30508000,0x00000000,0x00000000,0x00004000";
}

using QueueEnableTest = EventTest;

TEST_F(QueueEnableTest, TheFirstRunEnablesTheFlavourMask)
{
    // As the machine was before the library's own registration enabled it.
    for (sim::Hba& h : sim::Simulator::instance().hbaSide().hbas)
        h.events.mask = {};
    clearTrace();
    const HX_REG_AEN_INPUT_S in = oneController();
    EXPECT_EQ(EnableIRAEN(&in), HX_SUCCESS);
    EXPECT_EQ(DriverEventCount(), 200);
    const std::vector<std::string> lines = traced("mpt ioctl=MPT3EVENT");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].find("mpt ioctl=MPT3EVENTQUERY"), 0u) << lines[0];
    EXPECT_NE(lines[0].find("size=32"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].find("mpt ioctl=MPT3EVENTENABLE"), 0u) << lines[1];
    EXPECT_NE(lines[1].find(flavourMaskText()), std::string::npos) << lines[1];
    EXPECT_TRUE(logged("EnableIRAEN: EnableEvent calling"));

    // The mask stays in force: the next enable only asks.
    clearTrace();
    SetDriverEventCount(0);
    EXPECT_EQ(EnableIRAEN(&in), HX_SUCCESS);
    EXPECT_EQ(traced("mpt ioctl=MPT3EVENT").size(), 1u);
    EXPECT_EQ(DriverEventCount(), 200);

    // Enabled events reach the ring, others do not.
    EXPECT_TRUE(sim::injectDriverEvent(kEvIoc, Json{{"event", 0x16}, {"status", 1}}));
    EXPECT_EQ(sim::injectDriverEvent(kEvIoc, Json{{"event", 0x17}}), false);
    HXQueueHolder q;
    ringQueue(q);
    EXPECT_EQ(q->m_count, 1);
}

// IR3 takes the driver's mask as its own when word 0 is equal and bit 14
// of word 3 is set, whatever the other words hold; IT wants words 0 and 1.
class QueueEnabledTest : public EventTest {
protected:
    Json events() const override
    {
        return Json{{"mask", Json::array({kIsIT ? "0x30408000" : "0x30508000", kIsIT ? "0x000F0000" : "0x00000001",
                                          "0x00000000", kIsIT ? "0x00000000" : "0x00004001"})}};
    }
};

TEST_F(QueueEnabledTest, AMaskInForceIsLeftAlone)
{
    const HX_REG_AEN_INPUT_S in = oneController();
    EXPECT_EQ(EnableIRAEN(&in), HX_SUCCESS);
    EXPECT_EQ(traced("mpt ioctl=MPT3EVENTENABLE").size(), 0u);
    EXPECT_EQ(traced("mpt ioctl=MPT3EVENTQUERY").size(), 1u);
    EXPECT_EQ(DriverEventCount(), 200);

    // A controller the driver does not know: the query's failure is the
    // result, and the walk goes on.
    HX_REG_AEN_INPUT_S two = in;
    two.count = 2;
    two.ctrls[0].ctrlId = 0x07000000;
    two.ctrls[1].ctrlId = kCacheCtrl;
    EXPECT_EQ(EnableIRAEN(&two), HX_SUCCESS);
    HX_REG_AEN_INPUT_S none{};
    EXPECT_EQ(EnableIRAEN(&none), HX_SUCCESS);
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

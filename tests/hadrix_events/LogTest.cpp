// The event requests 7/0, 7/1 and 7/2 through the flavour's entry on the
// simulated firmware log: the sequence numbers, the records and their
// capacity, clearing a changeable and a read-only page, and a firmware
// without the page.

#include <thread>

#include "tests/hadrix_events/MapFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// Entries 5, 6 and 7; entry 6 carries a zero stamp.
class LogRequestTest : public EventTest {
protected:
    Json firmwareLog() const override
    {
        return Json{{"sequence", 5},
                    {"entries", Json::array({Json{{"code", 2}, {"stamp", 10}}, Json{{"code", 4}, {"stamp", 0}},
                                             Json{{"code", 30}, {"stamp", 946771200000ull}}})}};
    }
};

TEST_F(LogRequestTest, SequenceNumbers)
{
    std::uint32_t rval = 1;
    const KR_EVT_LOG_INFO info = seqInfo(&rval);
    EXPECT_EQ(rval, HX_SUCCESS);
    EXPECT_EQ(info.newestSeqNum, 7u);
    EXPECT_EQ(info.oldestSeqNum, 5u);
    EXPECT_EQ(info.clearSeqNum, 5u);
    EXPECT_EQ(info.shutdownSeqNum, 6u);
    EXPECT_EQ(info.bootSeqNum, 6u);

    std::uint8_t small[20];
    EXPECT_EQ(eventRequest(HX_GET_EVENT_SEQ_INFO, small, 19), HX_ERR_INCORRECT_DATA_SIZE);
    EXPECT_EQ(eventRequest(HX_GET_EVENT_SEQ_INFO, nullptr, 20), kIsIT ? HX_ERR_NULL_POINTER : HX_ERR_NULL_POINTER);
    EXPECT_EQ(eventRequest(HX_GET_EVENT_SEQ_INFO, nullptr, 19),
              kIsIT ? HX_ERR_NULL_POINTER : HX_ERR_INCORRECT_DATA_SIZE);
}

TEST_F(LogRequestTest, RecordsAndTheirCapacity)
{
    struct Case {
        std::uint32_t dataSize;
        std::uint32_t result;
        std::uint32_t count;
    };
    const Case cases[] = {
        {8 + 3 * 256, HX_SUCCESS, 3}, {264, HX_SUCCESS, 1}, {263, HX_SUCCESS, 0},
        {8, HX_SUCCESS, 0},           {7, HX_ERR_INCORRECT_DATA_SIZE, 0},
    };
    for (const Case& c : cases) {
        const Events e = getEvents(c.dataSize, 5);
        EXPECT_EQ(e.result, c.result) << c.dataSize;
        if (c.result == HX_SUCCESS) {
            EXPECT_EQ(e.count, c.count) << c.dataSize;
        }
    }
    const Events all = getEvents(8 + 4 * 256, 5);
    ASSERT_EQ(all.count, 3u);
    EXPECT_EQ(all.records[0].seqNum, 5u);
    EXPECT_EQ(all.records[0].code, 20u);
    EXPECT_EQ(desc(all.records[0]), "Flash error");
    EXPECT_EQ(all.records[0].eventClass, 2);
    EXPECT_EQ(all.records[0].locale, 0x20);
    EXPECT_EQ(all.records[0].timeStamp, 0xFF00000Au);
    EXPECT_EQ(all.records[1].timeStamp, 0u);
    EXPECT_EQ(all.records[2].code, 222u);
    EXPECT_EQ(all.records[2].timeStamp, 86400u);

    // From 6 on; a start no longer in the log gives the oldest on.
    EXPECT_EQ(getEvents(8 + 4 * 256, 6).count, 2u);
    const Events gone = getEvents(8 + 4 * 256, 2);
    ASSERT_EQ(gone.count, 3u);
    EXPECT_EQ(gone.records[0].seqNum, 5u);
    EXPECT_EQ(getEvents(8 + 4 * 256, 8).count, 0u);
    // Only the errors (class 2 and above).
    const Events errors = getEvents(8 + 4 * 256, 5, 0x0200FFFFu);
    ASSERT_EQ(errors.count, 1u);
    EXPECT_EQ(errors.records[0].code, 20u);
    EXPECT_EQ(eventRequest(HX_GET_EVENTS, nullptr, 264), HX_ERR_NULL_POINTER);
}

TEST_F(LogRequestTest, ClearingAChangeablePage)
{
    EXPECT_EQ(eventRequest(HX_CLEAR_EVENT_LOG, nullptr, 0), HX_SUCCESS);
    const std::vector<std::string> writes = traced("mpi ");
    bool wrote = false;
    for (const std::string& l : writes)
        wrote = wrote || (l.find("WRITE_CURRENT") != std::string::npos && l.find("ext=0x14") != std::string::npos);
    EXPECT_TRUE(wrote) << "the empty page is written";
    std::uint32_t rval = 1;
    const KR_EVT_LOG_INFO info = seqInfo(&rval);
    EXPECT_EQ(rval, HX_SUCCESS);
    EXPECT_EQ(info.newestSeqNum, 0u);
    EXPECT_EQ(info.oldestSeqNum, 0u);
    EXPECT_EQ(info.clearSeqNum, 0u);
    EXPECT_EQ(info.shutdownSeqNum, 0u);
    EXPECT_EQ(info.bootSeqNum, 0u);
    const Events none = getEvents(264, 0);
    EXPECT_EQ(none.result, HX_SUCCESS);
    EXPECT_EQ(none.count, 0u);
}

class LogReadOnlyTest : public EventTest {
protected:
    Json firmwareLog() const override
    {
        return Json{{"attribute", "read-only"}, {"entries", Json::array({Json{{"code", 2}, {"stamp", 1}}})}};
    }
};

TEST_F(LogReadOnlyTest, AReadOnlyPageIsNotWrittenAndTheClearSucceeds)
{
    EXPECT_EQ(eventRequest(HX_CLEAR_EVENT_LOG, nullptr, 0), HX_SUCCESS);
    for (const std::string& l : traced("mpi "))
        EXPECT_EQ(l.find("WRITE_CURRENT"), std::string::npos) << l;
    const KR_EVT_LOG_INFO info = seqInfo();
    EXPECT_EQ(info.newestSeqNum, info.oldestSeqNum);
    EXPECT_NE(info.newestSeqNum, 0u);
    EXPECT_EQ(info.shutdownSeqNum, 0u) << "no zero-stamped entry";
}

class LogAbsentTest : public EventTest {
protected:
    Json firmwareLog() const override { return Json{{"absent", 1}}; }
    // Without log page 0 the internal event registration fails; IT answers
    // that as its initialisation's result (the library stays initialised).
    std::uint32_t initResult() const override { return kIsIT ? 0x4022u : HX_SUCCESS; }
};

TEST_F(LogAbsentTest, EveryRequestAnswers4022)
{
    std::uint32_t rval = 0;
    const KR_EVT_LOG_INFO info = seqInfo(&rval);
    EXPECT_EQ(rval, 0x4022u);
    EXPECT_EQ(info.newestSeqNum, 0u);
    const Events e = getEvents(264, 0);
    EXPECT_EQ(e.result, 0x4022u);
    EXPECT_EQ(e.count, 0u) << "the buffer was zeroed before the read";
    EXPECT_EQ(eventRequest(HX_CLEAR_EVENT_LOG, nullptr, 0), 0x4022u);
    EXPECT_TRUE(logged(kIsIT ? "GetLogPage0: LogPage0 may not be supported by this version of the firmware."
                             : "GetLogPage0: LogPage0 may not be supported by this version of the firmware.\n") ||
                logged("GetLogPage0: LogPage0 may not be supported by this version of the firmware."));
}

// A page whose entry count says more than its bytes hold counts what they hold.
TEST(LogPageCountTest, OnlyTheEntriesTheBytesHold)
{
    HXPage page(20 + 48 + 47, 0);
    page[16] = 5;
    EXPECT_EQ(LogPage0EntryCount(page), 1);
    page[16] = 0;
    EXPECT_EQ(LogPage0EntryCount(page), 0);
    page.resize(19);
    EXPECT_EQ(LogPage0EntryCount(page), 0);
    EXPECT_EQ(LogPage0Entries(page), nullptr);
}

using LogEmptyTest = EventTest;

TEST_F(LogEmptyTest, AnEmptyLogAnswersZeros)
{
    // A log of the model's own: emptied first.
    ASSERT_EQ(eventRequest(HX_CLEAR_EVENT_LOG, nullptr, 0), HX_SUCCESS);
    std::uint32_t rval = 1;
    const KR_EVT_LOG_INFO info = seqInfo(&rval);
    EXPECT_EQ(rval, HX_SUCCESS);
    EXPECT_EQ(info.newestSeqNum, 0u);
    EXPECT_EQ(info.bootSeqNum, 0u);
    EXPECT_EQ(getEvents(264).count, 0u);
}

// The wrappers take the controller's mutex and leave it free.
TEST_F(LogRequestTest, WrappersUnderTheControllerMutex)
{
    HXPage page;
    EXPECT_EQ(GetFirmwareLogWithMutex(kCacheCtrl, page), HX_SUCCESS);
    EXPECT_EQ(LogPage0EntryCount(page), 3);
    EXPECT_EQ(GetFirmwareLogWithMutex(0x07000000, page), HX_ERR_INVALID_CTRL);
    std::vector<std::uint8_t> ring(200 * 200);
    EXPECT_EQ(GetDriverEventsWithMutex(kCacheCtrl, ring.data(), static_cast<std::uint32_t>(ring.size())), HX_SUCCESS);
    EXPECT_EQ(GetDriverEventsWithMutex(0x07000000, ring.data(), 200), HX_ERR_INVALID_CTRL);

    HXQueueHolder q;
    logQueue(q);
    std::vector<KR_EVT_DETAIL> out(3);
    CMapEvt m;
    m.pQ = q.get();
    m.ctrlId = kCacheCtrl;
    m.classLocale = kAllEvents;
    m.seqNum = 5;
    m.numEntries = 3;
    EXPECT_EQ(MapFirmwareLogWithMutex(kCacheCtrl, &m, out.data()), HX_SUCCESS);
    EXPECT_EQ(m.numEntries, 3);
    m.numEntries = 3;
    EXPECT_EQ(MapFirmwareLogWithMutex(0x07000000, &m, out.data()), HX_ERR_INVALID_CTRL);
    // Mapped from another thread: the mutex is free again.
    std::uint32_t other = 1;
    std::thread t([&] { other = GetFirmwareLogWithMutex(kCacheCtrl, page); });
    t.join();
    EXPECT_EQ(other, HX_SUCCESS);
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

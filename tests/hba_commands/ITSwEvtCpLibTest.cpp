// The whole-log print of the HBA events command over a stand-in library
// entry whose answers a test sets: the pages asked for, the bounds on the
// records an answer claims, the walk's end, the odd sequence summaries and
// the failures; and the rows of the events processor.

#include "commands/eventlog/ITSwEvtCp.h"
#include "hbadata/ITUtils.h"
#include "runtime/messages/CtPrint.h"
#include "transport/hadrix/HadrixItDp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace quovarn {
namespace itswevtcplibtest {

struct EventCall {
    std::uint32_t dataSize, seqNum, asked;
    bool operator==(const EventCall& o) const
    {
        return dataSize == o.dataSize && seqNum == o.seqNum && asked == o.asked;
    }
};

// The log: records firstSeq..lastSeq; 7/0 answers newest and oldest as set.
struct EventLibrary {
    // The summary (newest, oldest) is independent of the records held (firstSeq to lastSeq), so a
    // test can announce events that the log doesn't have. With the defaults, lastSeq lies below
    // firstSeq and the log is empty.
    std::uint32_t newest = 0, oldest = 0, firstSeq = 1, lastSeq = 0;
    std::uint32_t sequenceResult = 0, eventsResult = 0;
    // Zero never fails a call, since a call is recorded before the comparison and the count is
    // then at least 1.
    std::size_t failAtCall = 0;   // 1-based 7/1 call that fails with eventsResult
    std::uint32_t claimed = 0;    // non-zero: the count every answer states
    std::vector<EventCall> calls;
};
// The library entry is a plain function and can't carry state, so it reaches the fixture's log
// through this pointer. Assigning a new EventLibrary to log resets it in place and the pointer
// stays good.
EventLibrary* g_log = nullptr;

// Answers by cmdType and cmd: 0/0 succeeds, 7/0 gives the sequence summary and 7/1 a page of
// records. Any other request gets 0x800E, so an unexpected one shows up as an error.
std::uint32_t eventEntry(hadrix::HX_LIB_REQUEST* r)
{
    if (r->cmdType == 0 && r->cmd == 0)
        return 0;
    if (r->cmdType == 7 && r->cmd == 0) {
        if (g_log->sequenceResult != 0)
            return g_log->sequenceResult;
        std::memcpy(r->pData, &g_log->newest, 4);
        std::memcpy(r->pData + 4, &g_log->oldest, 4);
        return 0;
    }
    if (r->cmdType == 7 && r->cmd == 1) {
        std::uint32_t seq = 0, asked = 0;
        std::memcpy(&seq, reinterpret_cast<std::uint8_t*>(r) + 8, 4);
        // The answer goes into the same buffer as the question, so the count has to be read before
        // the memset below wipes it.
        std::memcpy(&asked, r->pData, 4);
        g_log->calls.push_back({r->dataSize, seq, asked});
        if (g_log->failAtCall == g_log->calls.size())
            return g_log->eventsResult;
        std::memset(r->pData, 0, r->dataSize);
        // An answer is an 8-byte header followed by 256-byte records: a buffer of 8200 bytes has
        // room for (8200 - 8) / 256 = 32.
        const std::uint32_t room = (r->dataSize - 8) / 256;
        std::uint32_t n = 0;
        // The counter is 64 bits wide so that a lastSeq of 0xFFFFFFFF can be passed; a 32-bit one
        // would wrap to 0 and go on.
        for (std::uint64_t s = std::max(seq, g_log->firstSeq); s <= g_log->lastSeq && n < room; ++s, ++n) {
            const auto v = static_cast<std::uint32_t>(s);
            std::memcpy(r->pData + 8 + 256 * n, &v, 4);
        }
        // A claimed count changes only the number stated; the records written still stop at the
        // room in the buffer.
        const std::uint32_t count = g_log->claimed != 0 ? g_log->claimed : n;
        std::memcpy(r->pData, &count, 4);
        return 0;
    }
    return 0x800E;
}

class EventWalk : public testing::Test {
protected:
    void SetUp() override
    {
        g_log = &log;
        HadrixItDp::forgetInstancesForTest();
        HadrixItDp::replaceEntryForTest(15, &eventEntry);
        CtPrint::getInstance()->setMode(CtPrint::MODE_CONSOLE);
        MWCliRootCp::responsePrinted = false;
    }
    // The pointer is cleared last, after the entry has been taken out, so the entry can't be
    // called with a null log.
    void TearDown() override
    {
        HadrixItDp::forgetInstancesForTest();
        HadrixItDp::replaceEntryForTest(15, nullptr);
        MWCliRootCp::responsePrinted = false;
        g_log = nullptr;
    }
    // The walk's result; printed gets what went to the console.
    int walk(std::string& printed)
    {
        MWCliRootCp root;
        testing::internal::CaptureStdout();
        const int code = ITUtils::displayCtrlEvents(15, 7, &root);
        printed = testing::internal::GetCapturedStdout();
        return code;
    }
    static std::vector<std::string> seqLines(const std::string& text)
    {
        // The label is 8 characters long and the number after it 10, as in 0x00000046, the same
        // form that hex() builds.
        std::vector<std::string> v;
        for (std::size_t at = text.find("seqNum: "); at != std::string::npos; at = text.find("seqNum: ", at + 1))
            v.push_back(text.substr(at + 8, 10));
        return v;
    }
    static std::string hex(std::uint32_t v)
    {
        char t[16];
        std::snprintf(t, sizeof t, "0x%08x", v);
        return t;
    }
    EventLibrary log;
};

TEST_F(EventWalk, PagesOfAtMost32FromTheOldest)
{
    log.newest = log.lastSeq = 70;
    log.oldest = 1;
    std::string out;
    ASSERT_EQ(walk(out), 0);
    // 70 events make pages of 32, 32 and 6, and the last buffer shrinks to 8 + 6 * 256 = 1544
    // bytes.
    EXPECT_EQ(log.calls, (std::vector<EventCall>{{8200, 1, 32}, {8200, 33, 32}, {1544, 65, 6}}));
    std::vector<std::string> expected;
    for (std::uint32_t s = 1; s <= 70; ++s)
        expected.push_back(hex(s));
    EXPECT_EQ(seqLines(out), expected);
    EXPECT_FALSE(MWCliRootCp::responsePrinted);
}

TEST_F(EventWalk, NoMoreRecordsThanAskedAndHeldWhateverTheAnswerClaims)
{
    log.oldest = 1;
    log.newest = 40;
    log.lastSeq = 1000;
    // Every answer states 1000 records, while the pages have room for 32 and 8. A walk that
    // believed the count would read past its buffer.
    log.claimed = 1000;
    std::string out;
    ASSERT_EQ(walk(out), 0);
    EXPECT_EQ(log.calls, (std::vector<EventCall>{{8200, 1, 32}, {2056, 33, 8}}));
    EXPECT_EQ(seqLines(out).size(), 40u);
    EXPECT_EQ(seqLines(out).back(), hex(40));
}

TEST_F(EventWalk, TheFirstAnswerWithoutRecordsEndsTheWalk)
{
    // A summary far beyond the records: 2^32 events in 64 bits, not 0.
    for (std::uint32_t newest : {100u, std::numeric_limits<std::uint32_t>::max()}) {
        log = EventLibrary{};
        log.oldest = 1;
        log.newest = newest;
        log.lastSeq = 40;
        std::string out;
        ASSERT_EQ(walk(out), 0) << newest;
        // The second page brings only records 33 to 40, yet the walk goes on at 65: it steps by
        // the count asked for, and a short page doesn't end it. The empty third page does,
        // whatever newest says.
        EXPECT_EQ(log.calls, (std::vector<EventCall>{{8200, 1, 32}, {8200, 33, 32}, {8200, 65, 32}})) << newest;
        EXPECT_EQ(seqLines(out).size(), 40u);
        EXPECT_EQ(out.find("No events logged"), std::string::npos);
    }
}

TEST_F(EventWalk, NoEventsLoggedWhenTheNewestIsTheOldest)
{
    // Newest equal to oldest (the record there or not, an empty log of
    // zeros): nothing is asked for or printed. A newest number below the
    // oldest is a walk of nothing as well; and so is a first answer
    // without records.
    struct Case {
        std::uint32_t newest, oldest, lastSeq;
        // The number of 7/1 requests expected. The last case announces events 8 and 9 over an
        // empty log, so one page is asked for before the walk finds nothing.
        std::size_t calls;
    } cases[] = {{7, 7, 7, 0}, {7, 7, 6, 0}, {0, 0, 0, 0}, {3, 0xFFFFFFF0u, 3, 0}, {9, 8, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newest);
        log = EventLibrary{};
        log.newest = c.newest;
        log.oldest = c.oldest;
        log.lastSeq = c.lastSeq;
        // The flag is static and the case before has set it; left alone, it would let the check at
        // the end of the loop pass without this case printing anything.
        MWCliRootCp::responsePrinted = false;
        std::string out;
        ASSERT_EQ(walk(out), 0);
        EXPECT_EQ(log.calls.size(), c.calls);
        EXPECT_TRUE(seqLines(out).empty()) << out;
        EXPECT_NE(out.find("Status = Success\nDescription = No events logged\n"), std::string::npos) << out;
        EXPECT_TRUE(MWCliRootCp::responsePrinted);
    }

    // Two events: both asked for and printed.
    log = EventLibrary{};
    log.oldest = 7;
    log.newest = log.lastSeq = 8;
    log.firstSeq = 7;
    MWCliRootCp::responsePrinted = false;
    std::string out;
    ASSERT_EQ(walk(out), 0);
    EXPECT_EQ(log.calls, (std::vector<EventCall>{{520, 7, 2}}));
    EXPECT_EQ(seqLines(out), (std::vector<std::string>{hex(7), hex(8)}));
    EXPECT_FALSE(MWCliRootCp::responsePrinted);
}

TEST_F(EventWalk, FailuresAreReturnedAndWhatWasPrintedStays)
{
    log.sequenceResult = 0x800A;
    std::string out;
    EXPECT_EQ(walk(out), 0x800A);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(out, "");

    log = EventLibrary{};
    log.oldest = 1;
    log.newest = log.lastSeq = 70;
    // The first page succeeds and the second fails, so the 32 lines expected below show that each
    // page is printed before the next is requested.
    log.failAtCall = 2;
    log.eventsResult = 0x4008;
    EXPECT_EQ(walk(out), 0x4008);
    EXPECT_EQ(log.calls.size(), 2u);
    EXPECT_EQ(seqLines(out).size(), 32u);
    EXPECT_FALSE(MWCliRootCp::responsePrinted);
}

TEST(HbaEventRows, OperationAndCounterRows)
{
    const auto dump = [](const json::Object& o) {
        std::string names;
        for (const auto& m : o)
            names += m.name + ",";
        return names;
    };
    json::Object ok;
    ITSwEvtCp::fillCtrlOpRow(2, 0, "Delete Events", "Delete Events", ok);
    EXPECT_EQ(dump(ok), "Ctrl,Status,Method,Value,");
    // The cast is unchecked and relies on the row storing Status as a string; the long casts below
    // rely on their fields in the same way.
    EXPECT_EQ(static_cast<const json::TrivialType_T<std::string>&>(ok["Status"]).Value(), "Success");
    json::Object failed;
    // The fourth argument has two uses: it is the Value of a successful row and the ErrMsg of a
    // failed one.
    ITSwEvtCp::fillCtrlOpRow(2, 0x4008, "Show Events", "Invalid state.", failed);
    EXPECT_EQ(dump(failed), "Ctrl,Status,Method,ErrMsg,ErrCd,");
    EXPECT_EQ(static_cast<const json::TrivialType_T<std::string>&>(failed["Status"]).Value(), "Failed");
    EXPECT_EQ(static_cast<const json::TrivialType_T<long>&>(failed["ErrCd"]).Value(), 0x4008);

    json::Object counter;
    // A field put in beforehand must be gone afterwards, which shows that the row is emptied
    // before it is filled.
    counter["Stale"] = json::TrivialType_T<long>(1);
    ITSwEvtCp::fillCounterRow("SAS Phy Event Counter", 0xFFFFFFFFu, counter);
    EXPECT_EQ(dump(counter), "Ctrl_Prop,Value,");
    // The counter is unsigned: 0xFFFFFFFF has to come out as 4294967295, not -1.
    EXPECT_EQ(static_cast<const json::TrivialType_T<long>&>(counter["Value"]).Value(), 4294967295L);

    // The creator: kind 15 only; the id list: 7.
    for (std::uint16_t kind : {0, 7, 16})
        EXPECT_EQ(ITSwEvtCp::create(kind), nullptr) << kind;
    // Both create() and getTokenList() hand over a raw pointer that the caller must delete, hence
    // the unique_ptr here and below.
    std::unique_ptr<CommandProcessor> p(ITSwEvtCp::create(15));
    EXPECT_NE(dynamic_cast<ITSwEvtCp*>(p.get()), nullptr);
    std::unique_ptr<ArrayList<unsigned short>> ids(ITSwEvtCp::getTokenList());
    ASSERT_EQ(ids->getCount(), 1);
    EXPECT_EQ(ids->get(0), 7);
}

} // namespace itswevtcplibtest
} // namespace quovarn

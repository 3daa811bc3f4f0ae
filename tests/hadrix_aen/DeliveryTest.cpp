// Delivery of driver events to a client registered through the flavour's
// entry, on the flavour's HBA with an enclosure and one drive: the monitor
// thread wakes for an event the driver records, the pump starts a delivery
// thread, and the records the mapping makes reach the test's callback. Also
// the callback told of a failed firmware log read (IT), and the library's
// exit while a delivery thread is busy with a client's callback.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hadrix/core/HxInit.h"
#include "tests/hadrix_events/MapFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace delivery_test {
namespace {

struct Call {
    std::uint16_t status;
    std::uint8_t flags;
    std::uint32_t ctrlId;
    std::uint32_t regId;
    KR_EVT_DETAIL record;
};

std::mutex gCallMutex;
std::condition_variable gCallCv;
std::vector<Call> gCalls;
bool gHold = false;
bool gHeld = false;

int deliveryCallback(HX_EVENT_DATA_S* ed)
{
    std::unique_lock<std::mutex> lock(gCallMutex);
    gCalls.push_back({ed->status, ed->flags, ed->ctrlId, ed->regId, ed->evtDetail});
    gHeld = true;
    gCallCv.notify_all();
    gCallCv.wait(lock, [] { return !gHold; });
    gHeld = false;
    return 0;
}

std::vector<Call> calls()
{
    std::lock_guard<std::mutex> lock(gCallMutex);
    return gCalls;
}

void hold(bool on)
{
    std::lock_guard<std::mutex> lock(gCallMutex);
    gHold = on;
    gCallCv.notify_all();
}

// The drive of the fixture as event texts name it.
std::string driveText()
{
    const HXPdEntry e = GetDeviceByTargetId(kCacheCtrl, 0x21);
    char text[32];
    std::snprintf(text, sizeof text, "PD %02x(e%d/s%d)", e ? e->deviceId : 0xFFFF, 2, 5);
    return text;
}

const Json kDriveAdded = Json{{"event", 0x1C},
                              {"enclosure", 2},
                              {"entries", Json::array({Json{{"handle", 0x21}, {"linkRate", 0xAA}, {"status", 1}}})}};

class DeliveryTest : public EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        {
            std::lock_guard<std::mutex> lock(gCallMutex);
            gCalls.clear();
            gHold = false;
        }
        ResetLibEventStore();
        HX_REG_AEN_INPUT_S in{};
        in.count = 1;
        in.ctrls[0] = {kCacheCtrl, kAllEvents, 0};
        in.pFunc = deliveryCallback;
        HX_REG_AEN_OUTPUT_S out{};
        HX_LIB_REQUEST r{};
        r.cmdType = HX_SYSTEM_CMD_TYPE;
        r.cmd = HX_REGISTER_AEN;
        HX_REG_AEN_INPUT_S* p = &in;
        std::memcpy(r.cmdParam_1b, &p, sizeof p);
        r.pData = reinterpret_cast<std::uint8_t*>(&out);
        r.dataSize = sizeof out;
        ASSERT_EQ(entry(&r), HX_SUCCESS);
        ASSERT_EQ(out.regCtrlCount, 1u);
        regId = out.regId;
        ASSERT_TRUE(sim::waitUntilToolIdle());
        ASSERT_TRUE(calls().empty());
        ASSERT_TRUE(MonitorRunning());
    }
    void TearDown() override
    {
        hold(false);
        sim::waitUntilToolIdle();
        HX_LIB_REQUEST r{};
        r.cmdType = HX_SYSTEM_CMD_TYPE;
        r.cmd = HX_EXIT_LIB;
        entry(&r);
        CAenRegistration_ClearTable();
        EventTest::TearDown();
    }
    // An event as the driver records it, with the model's lock held (the
    // monitor may be reading the node).
    static void record(const Json& description)
    {
        sim::withPlatformLock([&] { inject(description); });
    }
    static bool waitHeld()
    {
        std::unique_lock<std::mutex> lock(gCallMutex);
        return gCallCv.wait_for(lock, std::chrono::seconds(20), [] { return gHeld; });
    }

    std::uint32_t regId = 0;
};

TEST_F(DeliveryTest, AnAddedCachedTargetReachesTheCallbackAsItsRecords)
{
    record(kDriveAdded);
    ASSERT_TRUE(sim::waitUntilToolIdle());
    const std::vector<Call> c = calls();
    ASSERT_EQ(c.size(), kIsIT ? 2u : 1u);
    for (const Call& call : c) {
        EXPECT_EQ(call.status, 0);
        EXPECT_EQ(call.flags, 1) << "driver ring: bit 0 only";
        EXPECT_EQ(call.ctrlId, kCacheCtrl);
        EXPECT_EQ(call.regId, regId);
    }
    EXPECT_EQ(c[0].record.code, 91u);
    EXPECT_EQ(desc(c[0].record), "Inserted: " + driveText());
    // The record's number is the driver's context of the event.
    HXQueueHolder q;
    ringQueue(q);
    const std::int16_t newest = GetNewestElementIndex(q.get());
    ASSERT_GE(newest, 0);
    const std::uint32_t n = q->m_seqQueue[static_cast<std::uint16_t>(newest)];
    EXPECT_EQ(c[0].record.seqNum, n);
    if (kIsIT) {
        EXPECT_EQ(c[1].record.code, 247u);
        EXPECT_EQ(c[1].record.seqNum, n + 1);
        EXPECT_EQ(desc(c[1].record).find("Inserted: " + driveText() + " Info: EnclPd: "), 0u) << desc(c[1].record);
    }
    // Delivered once: a pass that finds nothing new calls nobody.
    RetrieveNewAens();
    ASSERT_TRUE(sim::waitUntilToolIdle());
    EXPECT_EQ(calls().size(), c.size());
}

TEST_F(DeliveryTest, AFailedFirmwareLogReadIsToldToTheCallbackInIt)
{
    // The firmware log page goes after the registration.
    sim::withPlatformLock([] {
        auto& pages = sim::Simulator::instance().hbaSide().hbas[kPhyIoc].configPages;
        for (auto it = pages.begin(); it != pages.end();)
            it = sim::isFirmwareLogPage(*it) ? pages.erase(it) : it + 1;
    });
    record(kDriveAdded);
    ASSERT_TRUE(sim::waitUntilToolIdle());
    const std::vector<Call> c = calls();
    ASSERT_EQ(c.size(), kIsIT ? 3u : 1u);
    EXPECT_EQ(c[0].record.code, 91u);
    EXPECT_EQ(c[0].status, 0);
    if (kIsIT) {
        // After the driver's records: the failure, with no event.
        EXPECT_EQ(c[2].status, 0x4022);
        EXPECT_EQ(c[2].record.code, 0u);
        EXPECT_EQ(c[2].record.seqNum, 0u);
        EXPECT_EQ(c[2].record.description[0], '\0');
        EXPECT_EQ(c[2].ctrlId, kCacheCtrl);
        EXPECT_EQ(c[2].regId, regId);
    }
}

TEST_F(DeliveryTest, ExitWhileACallbackRunsDeliversNothingMoreAndSendsNoRequest)
{
    hold(true);
    // A library event waits behind the driver's records.
    KR_EVT_DETAIL lib{};
    lib.code = 172;
    lib.locale = 4;
    ASSERT_TRUE(AddLibEvent(GetCtrlIndex(kCacheCtrl), lib));
    record(kDriveAdded);
    ASSERT_TRUE(waitHeld());
    std::atomic<std::uint32_t> exitResult{0xFFFFFFFFu};
    std::thread exiting([&exitResult] {
        HX_LIB_REQUEST r{};
        r.cmdType = HX_SYSTEM_CMD_TYPE;
        r.cmd = HX_EXIT_LIB;
        exitResult = entry(&r);
    });
    // The exit has begun (its flag is up) while the callback still runs.
    while (!LibraryExitRequested())
        std::this_thread::yield();
    clearTrace();
    hold(false);
    exiting.join();
    EXPECT_EQ(exitResult.load(), HX_SUCCESS);
    const std::vector<Call> c = calls();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].record.code, 91u);
    EXPECT_FALSE(MonitorRunning());
    EXPECT_EQ(AenRegistrationTable().m_count, 0u);
    EXPECT_EQ(EventThreadCount(), 0u) << "the exit joined the delivery thread";
    // Nothing of the delivery thread after its callback returned.
    for (const std::string& l : trace())
        EXPECT_NE(l.rfind("[delivery] ", 0), 0u) << l;
}

// The threads' clean-up joins the delivery threads too: it returns only
// after the thread busy with the client's callback has ended, its last log
// lines included.
TEST_F(DeliveryTest, CleanupReturnsAfterTheDeliveryThreadHasEnded)
{
    clearLog();
    hold(true);
    record(kDriveAdded);
    ASSERT_TRUE(waitHeld());
    std::thread cleanup([] { CleanupAenHandler(); });
    // The log line (its number) that ends with the text, or none (-1); the
    // time stamps have moved on with the pump's pause.
    const auto lineOf = [this](const std::string& text) {
        const std::string log = logText();
        const std::size_t at = log.find(text + "\n");
        return at == std::string::npos ? -1 : static_cast<long>(std::count(log.begin(), log.begin() + at, '\n'));
    };
    // The monitor is cancelled and joined while the callback still runs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const std::string joined = "CleanupAenHandler: After Join, freeing gpThreadArgs";
    while (lineOf(joined) < 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_GE(lineOf(joined), 0);
    hold(false);
    cleanup.join();
    EXPECT_EQ(EventThreadCount(), 0u);
    // The delivery thread's last line comes before the clean-up's own.
    const long exitLine = lineOf("CleanupAenHandler: Exit");
    const long delivered = lineOf(kIsIT ? "CAenProcessor_GetEventsCallback: Exit" : "GetEventsCallback: Exit");
    ASSERT_GE(exitLine, 0) << logText();
    ASSERT_GE(delivered, 0) << logText();
    EXPECT_LT(delivered, exitLine) << logText();
    EXPECT_GE(calls().size(), 1u);
}

} // namespace
} // namespace delivery_test
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

// The library's threads on the simulated machine: the event monitor waits
// in poll() on the flavour's descriptor until CleanupAenHandler cancels and
// joins it (real time bounded), poll errors, the enclosure monitor, the
// stop flags, the sleep on the simulated clock and the forwarders.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

#include "hadrix/core/HxMutex.h"
#include "hadrix/devices/HxDriveMap.h"
#include "simulator/SimPlatform.h"
#include "tests/hadrix_os/HadrixOsFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

using Clock = std::chrono::steady_clock;

class ThreadsTest : public HadrixOsTest {
protected:
    void SetUp() override
    {
        HadrixOsTest::SetUp();
        openDriver();
    }
    void usePollFaults(const Json& faults)
    {
        close_ioctl_handler();
        Json m = machine();
        m["mpt3sas"]["pollFaults"] = faults;
        sim::Simulator::instance().useMachine(sim::machineFromJson(m));
        openDriver();
        clearLog();
    }
    std::size_t count(const std::string& line) const
    {
        const auto lines = messages();
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }
    // Waits (real time, bounded) until the log holds the line n times.
    bool waitFor(const std::string& line, std::size_t n = 1) const
    {
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < deadline) {
            if (count(line) >= n)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // CleanupAenHandler, bounded in real time: a monitor that cannot be
    // cancelled would leave the join waiting for ever, so the test process
    // ends with a failure instead of hanging.
    static void cleanupWithin(std::chrono::seconds bound)
    {
        std::promise<void> done;
        std::future<void> finished = done.get_future();
        std::thread([&done] {
            CleanupAenHandler();
            done.set_value();
        }).detach();
        if (finished.wait_for(bound) != std::future_status::ready) {
            std::fprintf(stderr, "CleanupAenHandler did not return within %lld s\n",
                         static_cast<long long>(bound.count()));
            std::_Exit(1);
        }
    }
    // The monitor's own lines, in order.
    std::vector<std::string> monitorLines() const
    {
        std::vector<std::string> out;
        for (const std::string& l : messages())
            if (l.compare(0, 9, "monitor: ") == 0)
                out.push_back(l);
        return out;
    }

    const std::string pending = "monitor: pending for poll";
    const std::vector<std::string> cleanupLines = {
        "CleanupAenHandler: Entry",
        "CleanupAenHandler: Calling pthread_cancel",
        "CleanupAenHandler: Calling pthread_join",
        "CleanupAenHandler: After Join, freeing gpThreadArgs",
        "CleanupAenHandler: Exit",
    };
};

TEST_F(ThreadsTest, MonitorWaitsInPollUntilCancelled)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        clearLog();
        ASSERT_EQ(InitAEN(), HX_SUCCESS);
        EXPECT_TRUE(MonitorRunning());
        ASSERT_TRUE(waitFor(pending));
        const auto start = Clock::now();
        cleanupWithin(std::chrono::seconds(10));
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
        EXPECT_FALSE(MonitorRunning());
        EXPECT_EQ(MonitorStopFlag(), 0);
        EXPECT_EQ(EnclosureMonitorStop(), 1);
        std::vector<std::string> cleanup;
        for (const std::string& l : messages())
            if (l.compare(0, 18, "CleanupAenHandler:") == 0)
                cleanup.push_back(l);
        EXPECT_EQ(cleanup, cleanupLines);
        EXPECT_EQ(monitorLines(), std::vector<std::string>{pending});
    }
}

TEST_F(ThreadsTest, StopFlagEndsOnlyTheItMonitor)
{
    SetMonitorStopFlag(1);
    ASSERT_EQ(RegisterMonitorSignal(), HX_SUCCESS);
    if (kIsIT) {
        CleanupAenHandler(); // joins the thread that ended by itself
        EXPECT_EQ(monitorLines(), std::vector<std::string>{});
    } else {
        // Flavour IR3's monitor has no stop flag: it waits until cancelled.
        ASSERT_TRUE(waitFor(pending));
        cleanupWithin(std::chrono::seconds(10));
        EXPECT_EQ(monitorLines(), std::vector<std::string>{pending});
    }
    EXPECT_FALSE(MonitorRunning());
    EXPECT_EQ(MonitorStopFlag(), 0);
}

TEST_F(ThreadsTest, CleanupWithoutThreadsOnlySetsAndClearsTheFlags)
{
    SetEnclosureMonitorStop(0);
    CleanupAenHandler();
    EXPECT_EQ(messages(), (std::vector<std::string>{"CleanupAenHandler: Entry", "CleanupAenHandler: Exit"}));
    EXPECT_EQ(MonitorStopFlag(), 0);
    EXPECT_EQ(EnclosureMonitorStop(), 1);
}

// The enclosure thread is cancelled and joined as the monitor is.
TEST_F(ThreadsTest, EnclosureMonitorIsCancelledAndJoinedToo)
{
    SetEnclosureMonitorStop(0);
    ASSERT_EQ(setupEnclosureFaultMonitor(), HX_SUCCESS);
    EXPECT_TRUE(EnclosureMonitorRunning());
    ASSERT_TRUE(sim::waitUntilToolIdle());
    clearLog();
    cleanupWithin(std::chrono::seconds(10));
    EXPECT_FALSE(EnclosureMonitorRunning());
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "CleanupAenHandler: Entry",
                              "CleanupAenHandler: Calling pthread_cancel",
                              "CleanupAenHandler: Calling pthread_join",
                              "CleanupAenHandler: After Join, freeing gpThreadEnclosureMonitorArgs",
                              "CleanupAenHandler: Exit",
                          }));
}

// A cancel ends a thread of the library at its cancellation point, and only
// there: a thread with cancellation disabled goes on (the enclosure thread's
// passes), and RAII objects of the thread unwind.
TEST_F(ThreadsTest, ACancelActsAtTheCancellationPointOnly)
{
    std::atomic<int> stage{0};
    std::atomic<bool> unwound{false};
    std::atomic<bool> cancelled{false};
    os::platform().threadAnnounced(1);
    std::thread t([&] {
        pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
        struct Named {
            std::atomic<bool>& unwound;
            explicit Named(std::atomic<bool>& u) : unwound(u) { os::platform().threadStarted("enclosure"); }
            ~Named()
            {
                unwound = true;
                os::platform().threadEnded();
            }
        } named(unwound);
        stage = 1;
        while (!cancelled.load())
            std::this_thread::yield();
        os::platform().testCancel(); // disabled here: nothing happens
        stage = 2;
        HXCancellationPoint();
        stage = 3;
    });
    while (stage.load() != 1)
        std::this_thread::yield();
    EXPECT_EQ(os::platform().cancelThread(t.native_handle()), 0);
    cancelled = true;
    t.join();
    EXPECT_EQ(stage.load(), 2);
    EXPECT_TRUE(unwound.load());
}

TEST_F(ThreadsTest, PollErrorEndsTheMonitorAfterOneLine)
{
    usePollFaults(Json::parse(R"([{"errno": "EIO", "times": 1}])"));
    ASSERT_EQ(RegisterMonitorSignal(), HX_SUCCESS);
    ASSERT_TRUE(waitFor("monitor: poll error, halting thread ..."));
    CleanupAenHandler(); // joins the ended thread
    EXPECT_EQ(monitorLines(), (std::vector<std::string>{pending, "monitor: poll error, halting thread ..."}));
    EXPECT_EQ(traced("[monitor] mpt poll fault"), std::vector<std::string>{"[monitor] mpt poll fault errno=EIO"});
}

TEST_F(ThreadsTest, InterruptedPollIsWaitedAgain)
{
    usePollFaults(Json::parse(R"([{"errno": "EINTR", "times": 2}])"));
    ASSERT_EQ(RegisterMonitorSignal(), HX_SUCCESS);
    ASSERT_TRUE(waitFor(pending, 3));
    cleanupWithin(std::chrono::seconds(10));
    EXPECT_EQ(monitorLines(), (std::vector<std::string>{pending, pending, pending}));
    EXPECT_EQ(traced("[monitor] mpt poll fault").size(), 2u);
}

TEST_F(ThreadsTest, LibraryMutexIsRecursive)
{
    HX_MUTEX m;
    ASSERT_EQ(HXInitMutex(&m), HX_SUCCESS);
    EXPECT_EQ(HXAcquireMutex(&m), HX_SUCCESS);
    EXPECT_EQ(HXAcquireMutex(&m), HX_SUCCESS);
    EXPECT_EQ(HXReleaseMutex(&m), HX_SUCCESS);
    EXPECT_TRUE(m.held());
    EXPECT_EQ(HXReleaseMutex(&m), HX_SUCCESS);
    EXPECT_FALSE(m.held());
    std::uint32_t other = 1;
    std::thread([&] {
        other = HXAcquireMutex(&m);
        HXReleaseMutex(&m);
    }).join();
    EXPECT_EQ(other, HX_SUCCESS);
    EXPECT_EQ(HXDestroyMutex(&m), HX_SUCCESS);
}

TEST_F(ThreadsTest, SleepsRunOnTheSimulatedClock)
{
    std::uint8_t buffer[4];
    EXPECT_EQ(HXOsRead(-1, buffer, sizeof buffer), HX_ERR_IOCTL_FAILED);
    EXPECT_EQ(messages(), std::vector<std::string>{"HXOsRead: read failed with errno 0x9"});
    const double start = simSeconds();
    EXPECT_EQ(HXOsSleepMs(1500), 0);
    EXPECT_DOUBLE_EQ(simSeconds() - start, 1.5);
}

TEST_F(ThreadsTest, ForwardersReachTheirServices)
{
    EXPECT_EQ(HXCreateEventThread(nullptr), HX_SUCCESS);
    const std::uint32_t it = addController(0);
    std::uint8_t events[2 * MPT3_EVENT_RECORD_BYTES];
    std::memset(events, 0xAB, sizeof events);
    // The simulated driver's ring is empty: two empty slots come back.
    EXPECT_EQ(GetEventsPage(it, events, sizeof events), HX_SUCCESS);
    EXPECT_EQ(events[0], 0);
    EXPECT_EQ(events[sizeof events - 1], 0);
    EXPECT_EQ(traced("mpt ioctl=MPT3EVENTREPORT"),
              std::vector<std::string>{"mpt ioctl=MPT3EVENTREPORT ioc=0 rc=0 size=412 records=0 "
                                       "mask=0x00000000,0x00000000,0x00000000,0x00000000"});
    // An unknown controller has no map; an OS number above 701 no node.
    std::vector<std::uint8_t> map(10804, 0xEE);
    EXPECT_EQ(OSSpecificGetDriveMapInfo(0x0500003F, reinterpret_cast<HX_DRIVE_MAP*>(map.data())),
              HX_ERR_INVALID_CTRL);
    HX_OS_SCSI_ADDRESS address{};
    char path[HX_OS_NODE_PATH] = {};
    std::uint8_t page[96] = {};
    EXPECT_EQ(GetOSVPD83(2, 702, &address, path, page), HX_ERR_INVALID_OS_DEVICE_NUMBER);
    MPT3_IOC_INFO info;
    EXPECT_EQ(GetAdapterInfo(it, &info), HX_SUCCESS);
    EXPECT_EQ(info.adapterType, 7u);
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

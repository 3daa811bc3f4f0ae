// The device cache's waits on other threads' work, on the simulated clock:
// a reader waiting while a rebuild holds the cache, and a rebuild waiting
// for a reader to leave, wait without moving the clock and go on as soon
// as the other side is done. (A wait made of one-second sleeps would race
// the clock through simulated seconds while the other thread works.)

#include <atomic>
#include <string>
#include <thread>

#include "hadrix/core/HxInit.h"
#include "hadrix/devices/HxCache.h"
#include "simulator/SimPlatform.h"
#include "simulator/Simulator.h"
#include "tests/hadrix_os/HadrixOsFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace cache_wait_test {
namespace {

constexpr std::int64_t kSecondNs = 1000000000;

std::int64_t clockNs() { return sim::Simulator::instance().simulatedNs(); }

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// A thread of the tool's kind (named, so the idle wait knows it).
template <typename Fn>
std::thread toolThread(const char* name, Fn fn)
{
    os::platform().threadAnnounced(1);
    return std::thread([name, fn] {
        os::platform().threadStarted(name);
        fn();
        os::platform().threadEnded();
    });
}

class CacheWaitTest : public HadrixOsTest {
protected:
    void SetUp() override
    {
        HadrixOsTest::SetUp();
        HX_CTRL_LIST list{};
        ASSERT_EQ(send(HX_SYSTEM_CMD_TYPE, HX_INIT_LIB, 0, reinterpret_cast<std::uint8_t*>(&list), sizeof list),
                  HX_SUCCESS);
        ASSERT_GE(list.count, 1);
        ctrlId = list.ctrlId[0];
        ASSERT_TRUE(sim::waitUntilToolIdle());
        ASSERT_EQ(HXCacheAccess().readers.load(), 0u);
        clearLog();
        clearTrace();
    }
    void TearDown() override
    {
        sim::waitUntilToolIdle();
        send(HX_SYSTEM_CMD_TYPE, HX_EXIT_LIB);
        CAenRegistration_ClearTable();
        HadrixOsTest::TearDown();
    }
    std::uint32_t ctrlId = 0;
};

TEST_F(CacheWaitTest, AReaderWaitsForTheRebuildWithoutRunningTheClock)
{
    CHXCacheAccess& access = HXCacheAccess();
    access.readers += HX_CACHE_REBUILD_MARK; // a rebuild holds the cache
    const std::int64_t start = clockNs();
    std::atomic<bool> got{false};
    std::thread reader = toolThread("delivery", [&got] {
        WaitAndGetReadAccess(&HXCacheAccess(), 0);
        got = true;
        ReleaseReadAccess(&HXCacheAccess());
    });
    ASSERT_TRUE(sim::waitUntilToolIdle()) << "the reader waits, it does not sleep in a loop";
    EXPECT_FALSE(got.load());
    EXPECT_EQ(clockNs(), start);
    // A second passes: it looks once more and waits on.
    sim::advanceSimulatedClock(kSecondNs);
    ASSERT_TRUE(sim::waitUntilToolIdle());
    EXPECT_FALSE(got.load());
    EXPECT_EQ(clockNs(), start + kSecondNs);
    EXPECT_EQ(occurrences(logText(), "Waiting for Read Access ... "), 2u) << logText();
    // The rebuild gives the cache back: the reader goes on at once.
    access.readers -= HX_CACHE_REBUILD_MARK;
    NotifyCacheChange();
    reader.join();
    EXPECT_TRUE(got.load());
    EXPECT_EQ(clockNs(), start + kSecondNs);
    EXPECT_EQ(access.readers.load(), 0u);
}

TEST_F(CacheWaitTest, ARebuildWaitsForItsReadersWithoutRunningTheClock)
{
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    ASSERT_NE(ctrl, nullptr);
    WaitAndGetReadAccess(&HXCacheAccess(), 0); // the test reads the cache
    const std::int64_t start = clockNs();
    std::atomic<bool> done{false};
    std::thread rebuild = toolThread("monitor", [ctrl, &done] {
        UpdateCtrlCache(ctrl);
        done = true;
    });
    ASSERT_TRUE(sim::waitUntilToolIdle());
    EXPECT_FALSE(done.load());
    EXPECT_EQ(clockNs(), start);
    // Nothing of the rebuild reached the HBA while the reader was in.
    EXPECT_TRUE(traced("[monitor] ").empty());
    ReleaseReadAccess(&HXCacheAccess());
    rebuild.join();
    EXPECT_TRUE(done.load());
    EXPECT_FALSE(traced("[monitor] mpi ").empty()) << "the rebuild read the device pages after the reader left";
    EXPECT_EQ(HXCacheAccess().readers.load(), 0u);
}

} // namespace
} // namespace cache_wait_test
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

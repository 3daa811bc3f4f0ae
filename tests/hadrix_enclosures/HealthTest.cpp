// Controller health (1/20) and system health (0/5): the counts of the
// controller information and the cache, the enclosure blocks by status
// code, an enclosure that does not answer, and three HBAs of a flavour.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "tests/hadrix_enclosures/EnclFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

constexpr std::size_t kBlock = 16;

class CtrlHealthTest : public EnclTest {
protected:
    static std::vector<std::uint16_t> group(const Answer& a, std::size_t base, std::size_t g)
    {
        std::vector<std::uint16_t> out;
        for (std::size_t k = 0; k < 8; ++k)
            out.push_back(static_cast<std::uint16_t>(a.at(base + 16 * g + 2 * k, 2)));
        return out;
    }
};

TEST_F(CtrlHealthTest, EnclosureElementsAreCountedByStatusCode)
{
    EXPECT_EQ(send(HX_CTRL_CMD_TYPE, HX_GET_CTRL_HEALTH, 0, 2069).result, HX_ERR_INCORRECT_DATA_SIZE);
    const Answer a = send(HX_CTRL_CMD_TYPE, HX_GET_CTRL_HEALTH, 0, 2070);
    ASSERT_EQ(a.result, HX_SUCCESS);
    EXPECT_EQ(a.at(8, 2), 6u);  // usable disks: the six drives, not the SEP
    EXPECT_EQ(a.at(14, 2), 1u); // one enclosure
    using G = std::vector<std::uint16_t>;
    EXPECT_EQ(group(a, kBlock, 0), (G{1, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(group(a, kBlock, 1), (G{1, 0, 1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(group(a, kBlock, 2), (G{2, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(group(a, kBlock, 3), (G{1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(a.at(kBlock + 64, 8), 0u); // no second enclosure
}

// The status page answers the list's read and then fails: the IOC ends
// the read.
class SilentEnclosureTest : public CtrlHealthTest {
protected:
    Json devices() const override
    {
        Json d = EnclTest::devices();
        d[0]["drive"]["faults"] = Json::parse(
            R"([{"cdb": "0x1C", "page": 2, "skip": 1, "senseKey": 4, "asc": "0x44", "ascq": 0, "iocStatus": "0x0048"}])");
        return d;
    }
};

TEST_F(SilentEnclosureTest, AnEnclosureWithoutStatusCountsAsUnknown)
{
    const Answer a = send(HX_CTRL_CMD_TYPE, HX_GET_CTRL_HEALTH, 0, 4096);
    ASSERT_EQ(a.result, HX_SUCCESS);
    EXPECT_EQ(a.at(14, 2), 1u);
    using G = std::vector<std::uint16_t>;
    EXPECT_EQ(group(a, kBlock, 0), (G{0, 0, 0, 0, 0, 2, 0, 0}));
    EXPECT_EQ(group(a, kBlock, 1), (G{0, 0, 0, 0, 0, 3, 0, 0}));
    EXPECT_EQ(group(a, kBlock, 2), (G{0, 0, 0, 0, 0, 2, 0, 0}));
    EXPECT_EQ(group(a, kBlock, 3), (G{0, 0, 0, 0, 0, 1, 0, 0}));
}

// Three HBAs of the flavour, the first with the enclosure.
class SystemHealthTest : public CtrlHealthTest {
protected:
    Json machine() const override
    {
        Json m = EnclTest::machine();
        for (int i = 0; i < 2; ++i) {
            Json copy = m["hbas"][kPhyIoc];
            copy["ioc"] = 4 + i;
            copy["hostNo"] = 6 + i;
            copy["pci"] = "0000:5" + std::to_string(i) + ":00.0";
            copy["sasAddress"] = "0x5fffff1000e1f00" + std::to_string(i);
            copy["sasDevices"] = Json::array();
            copy["enclosures"] = Json::array();
            copy.erase("sasPhys");
            m["hbas"].push_back(copy);
        }
        return m;
    }
};

TEST_F(SystemHealthTest, EveryControllerHasItsRecord)
{
    EXPECT_EQ(send(HX_SYSTEM_CMD_TYPE, HX_GET_SYSTEM_HEALTH, 0, 132483).result, HX_ERR_INCORRECT_DATA_SIZE);
    const Answer a = send(HX_SYSTEM_CMD_TYPE, HX_GET_SYSTEM_HEALTH, 0, 132484);
    ASSERT_EQ(a.result, HX_SUCCESS);
    EXPECT_EQ(a.at(0, 2), 3u);
    EXPECT_EQ(a.at(4 + 8, 2), 6u);  // record 0: the drives
    EXPECT_EQ(a.at(4 + 14, 2), 1u); // and the enclosure
    for (std::size_t i = 1; i < 3; ++i)
        EXPECT_EQ(a.at(4 + 2070 * i + 14, 2), 0u) << i;
    for (std::size_t i = 3; i < 64; ++i)
        EXPECT_EQ(a.at(4 + 2070 * i, 8), 0u) << i;
}

// A system request: the summary takes none of the controllers' mutexes, so
// a request under way on another thread (holding its controller's mutex)
// does not hold it up.
TEST_F(SystemHealthTest, TheSummaryTakesNoControllersMutex)
{
    HX_MUTEX* mutex = GetCtrlMutex(GetCtrl(kCacheCtrl));
    std::promise<void> held;
    std::promise<void> release;
    std::thread request([&] {
        HXAcquireMutex(mutex);
        held.set_value();
        release.get_future().wait();
        HXReleaseMutex(mutex);
    });
    held.get_future().wait();
    std::future<Answer> summary = std::async(std::launch::async, [] {
        return send(HX_SYSTEM_CMD_TYPE, HX_GET_SYSTEM_HEALTH, 0, 132484);
    });
    if (summary.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        std::fprintf(stderr, "the system summary waited for a controller's mutex\n");
        std::abort();
    }
    const Answer a = summary.get();
    release.set_value();
    request.join();
    ASSERT_EQ(a.result, HX_SUCCESS);
    EXPECT_EQ(a.at(0, 2), 3u);
    EXPECT_EQ(a.at(4 + 8, 2), 6u);
    EXPECT_EQ(a.at(4 + 14, 2), 1u);
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

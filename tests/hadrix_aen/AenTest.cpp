// Event registration (0/1, 0/2) and delivery through the flavour's entry
// on the bundled machine's HBAs: client ids, filter checks, the table's
// limit, library-raised events delivered to a callback of the test, and
// unregistering while that callback runs. The tool's threads are run step
// by step with the simulator's clock advance and idle wait.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "hadrix/core/HxInit.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/events/HxAen.h"
#include "hadrix/events/HxEventLog.h"
#include "simulator/SimPlatform.h"
#include "tests/hadrix_os/HadrixOsFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

constexpr std::uint32_t kCtrl = kIsIT ? 0x05000000u : 0x04000000u;

struct Delivered {
    std::uint16_t status;
    std::uint8_t flags;
    std::uint32_t ctrlId;
    std::uint32_t regId;
    std::uint32_t code;
    std::uint32_t seqNum;
    std::string description;
};

std::mutex gAenMutex;
std::condition_variable gAenCv;
std::vector<Delivered> gAenSeen;
bool gAenBlock = false;
bool gAenInCallback = false;

int aenTestCallback(HX_EVENT_DATA_S* ed)
{
    std::unique_lock<std::mutex> lock(gAenMutex);
    gAenSeen.push_back({ed->status, ed->flags, ed->ctrlId, ed->regId, ed->evtDetail.code, ed->evtDetail.seqNum,
                        ed->evtDetail.description});
    gAenInCallback = true;
    gAenCv.notify_all();
    gAenCv.wait(lock, [] { return !gAenBlock; });
    gAenInCallback = false;
    return 0;
}

class AenTest : public HadrixOsTest {
protected:
    Json machine() const override
    {
        Json m = sim::testing::hbaMachine();
        for (Json& hba : m["hbas"])
            hba["configPages"] = Json::parse(R"([{"type": 9, "number": 0, "length": 76}])");
        return m;
    }
    void SetUp() override
    {
        HadrixOsTest::SetUp();
        SetEnclosureMonitorStop(0);
        SetMonitorStopFlag(0);
        ResetLibEventStore();
        {
            std::lock_guard<std::mutex> lock(gAenMutex);
            gAenSeen.clear();
            gAenBlock = false;
        }
        HX_CTRL_LIST list{};
        ASSERT_EQ(send(HX_SYSTEM_CMD_TYPE, HX_INIT_LIB, 0, reinterpret_cast<std::uint8_t*>(&list), sizeof list),
                  HX_SUCCESS);
        ASSERT_EQ(list.count, 1);
        ASSERT_TRUE(sim::waitUntilToolIdle());
    }
    void TearDown() override
    {
        {
            std::lock_guard<std::mutex> lock(gAenMutex);
            gAenBlock = false;
            gAenCv.notify_all();
        }
        sim::waitUntilToolIdle();
        send(HX_SYSTEM_CMD_TYPE, HX_EXIT_LIB);
        CAenRegistration_ClearTable();
        HadrixOsTest::TearDown();
    }

    static std::uint32_t reg(std::uint32_t classLocale, std::uint32_t* regId, std::uint32_t ctrlId = kCtrl,
                             HX_AEN_CALLBACK fn = aenTestCallback)
    {
        HX_REG_AEN_INPUT_S in{};
        in.count = 1;
        in.ctrls[0] = {ctrlId, classLocale, 0};
        in.pFunc = fn;
        HX_REG_AEN_OUTPUT_S out{};
        HX_LIB_REQUEST r{};
        r.cmdType = HX_SYSTEM_CMD_TYPE;
        r.cmd = HX_REGISTER_AEN;
        HX_REG_AEN_INPUT_S* p = &in;
        std::memcpy(r.cmdParam_1b, &p, sizeof p);
        r.pData = reinterpret_cast<std::uint8_t*>(&out);
        r.dataSize = sizeof out;
#if defined(QUOVARN_HX_IT)
        const std::uint32_t rval = ProcessLibCommandIT(&r);
#else
        const std::uint32_t rval = ProcessLibCommandIR3(&r);
#endif
        if (regId != nullptr)
            *regId = out.regId;
        return rval;
    }
    static std::uint32_t unreg(std::uint32_t regId)
    {
        HX_LIB_REQUEST r{};
        r.cmdType = HX_SYSTEM_CMD_TYPE;
        r.cmd = HX_UNREGISTER_AEN;
        std::memcpy(r.cmdParam_1b, &regId, sizeof regId);
#if defined(QUOVARN_HX_IT)
        return ProcessLibCommandIT(&r);
#else
        return ProcessLibCommandIR3(&r);
#endif
    }
    // A library event of the controller, as the fault monitor raises it.
    static void raiseLibraryEvent(std::uint32_t code)
    {
        KR_EVT_DETAIL r{};
        r.code = code;
        r.locale = 4;
        std::strcpy(r.description, "test event");
        ASSERT_TRUE(AddLibEvent(GetCtrlIndex(kCtrl), r));
    }
};

TEST_F(AenTest, ClientIdsAreReusedLowestFirstOneRegistrationLater)
{
    std::uint32_t a = 9, b = 9, c = 9, d = 9;
    ASSERT_EQ(reg(0x0000FFFF, &a), HX_SUCCESS);
    ASSERT_EQ(reg(0x0000FFFF, &b), HX_SUCCESS);
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 1u);
    ASSERT_EQ(unreg(0), HX_SUCCESS);
    ASSERT_EQ(reg(0x0000FFFF, &c), HX_SUCCESS);
    ASSERT_EQ(reg(0x0000FFFF, &d), HX_SUCCESS);
    EXPECT_EQ(c, 2u);
    EXPECT_EQ(d, 0u);
    EXPECT_EQ(unreg(7), HX_ERR_REGISTRATION_NOT_FOUND);
}

TEST_F(AenTest, InvalidFiltersAndUnknownControllersAreRefusedAndTheTableIsBounded)
{
    struct Case {
        std::uint32_t classLocale;
        std::uint32_t ctrlId;
        std::uint32_t result;
    };
    const Case cases[] = {
        {0x05000001u, kCtrl, HX_ERR_INVALID_CTRL},      // class 5
        {0xFD000001u, kCtrl, HX_ERR_INVALID_CTRL},      // class -3
        {0x00000100u, kCtrl, HX_ERR_INVALID_CTRL},      // locale 0x0100
        {0x0000FFFFu, 0x07000000u, HX_ERR_INVALID_CTRL}, // no such controller
        {0xFE000000u, kCtrl, HX_SUCCESS},               // class -2, no locale
        {0x040000FFu, kCtrl, HX_SUCCESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classLocale);
        EXPECT_EQ(reg(c.classLocale, nullptr, c.ctrlId), c.result);
    }
    EXPECT_EQ(AenRegistrationTable().m_count, 3u); // the internal one and two
    std::uint32_t id = 0;
    while (AenRegistrationTable().m_count < HX_MAX_REGISTRATIONS)
        ASSERT_EQ(reg(0x0000FFFF, &id), HX_SUCCESS);
    EXPECT_EQ(reg(0x0000FFFF, &id), HX_ERR_MAX_REGISTRATIONS);
    EXPECT_EQ(AenRegistrationTable().m_count, HX_MAX_REGISTRATIONS);
}

TEST_F(AenTest, LibraryEventsReachEveryRegistrationWithFlags3AndUnregisterWaitsForTheCallback)
{
    std::uint32_t id = 9;
    // No locale: library events pass all the same.
    ASSERT_EQ(reg(0x04000000u, &id), HX_SUCCESS);
    ASSERT_TRUE(sim::waitUntilToolIdle());
    {
        std::lock_guard<std::mutex> lock(gAenMutex);
        gAenBlock = true;
    }
    raiseLibraryEvent(172);
    raiseLibraryEvent(173);
    std::thread pump([] { RetrieveNewAens(); });
    {
        std::unique_lock<std::mutex> lock(gAenMutex);
        ASSERT_TRUE(gAenCv.wait_for(lock, std::chrono::seconds(20), [] { return gAenInCallback; }));
    }
    pump.join();
    EXPECT_EQ(unreg(id), HX_ERR_REGISTRATION_NOT_FOUND);
    {
        std::lock_guard<std::mutex> lock(gAenMutex);
        gAenBlock = false;
        gAenCv.notify_all();
    }
    ASSERT_TRUE(sim::waitUntilToolIdle());
    {
        std::lock_guard<std::mutex> lock(gAenMutex);
        ASSERT_EQ(gAenSeen.size(), 2u);
        EXPECT_EQ(gAenSeen[0].code, 172u);
        EXPECT_EQ(gAenSeen[0].seqNum, 0u);
        EXPECT_EQ(gAenSeen[1].code, 173u);
        EXPECT_EQ(gAenSeen[1].seqNum, 1u);
        for (const Delivered& d : gAenSeen) {
            EXPECT_EQ(d.flags, 3);
            EXPECT_EQ(d.status, 0);
            EXPECT_EQ(d.ctrlId, kCtrl);
            EXPECT_EQ(d.regId, id);
            EXPECT_EQ(d.description, "test event");
        }
    }
    EXPECT_EQ(unreg(id), HX_SUCCESS);
    // Delivered once: a second pass finds nothing new.
    RetrieveNewAens();
    ASSERT_TRUE(sim::waitUntilToolIdle());
    std::lock_guard<std::mutex> lock(gAenMutex);
    EXPECT_EQ(gAenSeen.size(), 2u);
}

// The store is emptied as a whole (a monitor pass does so before it
// examines a controller): every slot, each keeping its numbers.
TEST_F(AenTest, EmptyingTheStoreEmptiesEverySlotAndNumbersGoOn)
{
    KR_EVT_DETAIL r{};
    r.code = 172;
    ASSERT_TRUE(AddLibEvent(0, r));
    ASSERT_TRUE(AddLibEvent(1, r));
    ASSERT_TRUE(AddLibEvent(1, r));
    ClearLibEventStore();
    std::vector<KR_EVT_DETAIL> out(HX_LIB_EVENTS_PER_CTRL);
    std::uint32_t next = 0;
    EXPECT_EQ(CopyLibEvents(0, out.data(), &next), 0u);
    EXPECT_EQ(next, 1u);
    EXPECT_EQ(CopyLibEvents(1, out.data(), &next), 0u);
    EXPECT_EQ(next, 2u);
    // Each slot takes its next record with its next number.
    ASSERT_TRUE(AddLibEvent(0, r));
    ASSERT_TRUE(AddLibEvent(1, r));
    EXPECT_EQ(CopyLibEvents(0, out.data(), &next), 1u);
    EXPECT_EQ(out[0].seqNum, 1u);
    EXPECT_EQ(CopyLibEvents(1, out.data(), &next), 1u);
    EXPECT_EQ(out[0].seqNum, 2u);
}

// Clearing the log (7/2) sets the firmware-log position that every
// registration keeps for the controller back to 0: the library's own and
// each client's.
TEST_F(AenTest, ALogClearResetsEveryRegistrationsFirmwareLogPosition)
{
    std::uint32_t a = 9;
    std::uint32_t b = 9;
    ASSERT_EQ(reg(0x0000FFFF, &a), HX_SUCCESS);
    ASSERT_EQ(reg(0xFE00FFFF, &b), HX_SUCCESS);
    ASSERT_TRUE(sim::waitUntilToolIdle());
    CAenRegistration& table = AenRegistrationTable();
    const auto positions = [&table] {
        std::vector<std::uint32_t> out;
        HXAcquireMutex(&table.m_mutex);
        for (std::uint32_t j = 0; j < table.m_count; ++j) {
            CAenProcessor* p = table.m_aenProcessors[j];
            HXAcquireMutex(&p->m_mutex);
            for (std::uint32_t k = 0; k < p->m_regAenInput.count; ++k)
                if (p->m_regAenInput.ctrls[k].ctrlId == kCtrl)
                    out.push_back(p->m_regAenInput.ctrls[k].seqNum);
            HXReleaseMutex(&p->m_mutex);
        }
        HXReleaseMutex(&table.m_mutex);
        return out;
    };
    // Three registrations of the controller: the library's and the two.
    HXAcquireMutex(&table.m_mutex);
    ASSERT_EQ(table.m_count, 3u);
    for (std::uint32_t j = 0; j < table.m_count; ++j)
        for (std::uint32_t k = 0; k < table.m_aenProcessors[j]->m_regAenInput.count; ++k)
            table.m_aenProcessors[j]->m_regAenInput.ctrls[k].seqNum = 0x100 + j;
    HXReleaseMutex(&table.m_mutex);
    EXPECT_EQ(positions(), (std::vector<std::uint32_t>{0x100, 0x101, 0x102}));

    HX_LIB_REQUEST r{};
    r.cmdType = HX_EVENT_CMD_TYPE;
    r.cmd = HX_CLEAR_EVENT_LOG;
    r.ctrlId = kCtrl;
#if defined(QUOVARN_HX_IT)
    ASSERT_EQ(ProcessLibCommandIT(&r), HX_SUCCESS);
#else
    ASSERT_EQ(ProcessLibCommandIR3(&r), HX_SUCCESS);
#endif
    EXPECT_EQ(positions(), (std::vector<std::uint32_t>{0, 0, 0}));
    EXPECT_EQ(unreg(a), HX_SUCCESS);
    EXPECT_EQ(unreg(b), HX_SUCCESS);
}

TEST_F(AenTest, ExitEndsTheThreadsWithoutWaitingAndUnregistersEverything)
{
    std::uint32_t id = 9;
    ASSERT_EQ(reg(0x0000FFFF, &id), HX_SUCCESS);
    EXPECT_TRUE(MonitorRunning());
    ASSERT_EQ(send(HX_SYSTEM_CMD_TYPE, HX_EXIT_LIB), HX_SUCCESS);
    EXPECT_FALSE(MonitorRunning());
    EXPECT_FALSE(EnclosureMonitorRunning());
    EXPECT_EQ(AenRegistrationTable().m_count, 0u);
    EXPECT_EQ(AenRegistrationTable().m_initAenDOne, 0u);
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// A request clearing the controller's log holds the controller's mutex and
// then takes the registration table's; a registration reading the
// controller's rings at that moment must not hold the table's mutex, or the
// two wait for each other for ever.
TEST_F(AenTest, ARegistrationAndALogClearAtOnceBothFinish)
{
    HX_MUTEX* ctrlMutex = GetCtrlMutex(GetCtrl(kCtrl));
    std::promise<void> locked;
    std::future<std::uint32_t> clear = std::async(std::launch::async, [&] {
        HXAcquireMutex(ctrlMutex);
        locked.set_value();
        // Give the registration the chance to take the table's mutex first
        // (bounded: the fixed code holds it only for an instant).
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (!CAenRegistration_GetMutex(&AenRegistrationTable())->held() && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        const std::uint32_t r = ClearLogPage0(kCtrl);
        HXReleaseMutex(ctrlMutex);
        return r;
    });
    locked.get_future().wait();
    std::uint32_t regId = 9;
    std::future<std::uint32_t> registration =
        std::async(std::launch::async, [&] { return reg(0x0000FFFF, &regId); });
    if (clear.wait_for(std::chrono::seconds(20)) != std::future_status::ready ||
        registration.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        std::fprintf(stderr, "registration and log clear deadlocked\n");
        std::abort();
    }
    EXPECT_EQ(clear.get(), HX_SUCCESS);
    EXPECT_EQ(registration.get(), HX_SUCCESS);
    EXPECT_EQ(regId, 0u);
    EXPECT_EQ(unreg(regId), HX_SUCCESS);
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

// The enclosure fault monitor on its own thread, run step by step on the
// simulated clock: the enclosure (index 0x0A) of the flavour's HBA changes
// in the model between passes, a callback of the test receives the
// events, and the library's threads are waited for with the simulator's
// idle wait (no real-time pauses).

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "hadrix/enclosures/HxEnclFault.h"
#include "hadrix/events/HxAen.h"
#include "simulator/SimPlatform.h"
#include "simulator/hba/HbaEvents.h"
#include "simulator/hba/HbaModel.h"
#include "tests/hadrix_enclosures/EnclFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

constexpr std::uint16_t kFaultEnclosure = 10;

struct SeenEvent {
    std::uint32_t code;
    std::int8_t eventClass;
    std::uint16_t locale;
    std::uint8_t flags;
    std::uint8_t argType;
    std::uint32_t element;
    std::string description;
};

std::mutex gFaultMutex;
std::vector<SeenEvent> gFaultSeen;

int faultCallback(HX_EVENT_DATA_S* ed)
{
    std::lock_guard<std::mutex> lock(gFaultMutex);
    gFaultSeen.push_back({ed->evtDetail.code, ed->evtDetail.eventClass, ed->evtDetail.locale, ed->flags,
                          ed->evtDetail.argType, ed->evtDetail.args.enclElement.elementNumber,
                          ed->evtDetail.description});
    return 0;
}

std::vector<SeenEvent> takeSeen()
{
    std::lock_guard<std::mutex> lock(gFaultMutex);
    std::vector<SeenEvent> out;
    out.swap(gFaultSeen);
    return out;
}

Json sesWith(const std::string& supplies, int supplyCount, const std::string& temperature)
{
    Json s = defaultSes();
    Json& t = s["types"];
    t[1]["count"] = supplyCount;
    t[1]["elements"] = Json::parse(supplies);
    t[3]["elements"] = Json::array({temperature, "01003000"});
    return s;
}

class FaultMonitorTest : public EnclTest {
protected:
    virtual Json sepFaults() const { return Json::array(); }
    // The configuration's poll interval (flavour IT).
    virtual std::string polling() const { return "ENCLOSUREPOLLING=10\n"; }
    Json enclosureMembers() const override { return Json{{"handle", kFaultEnclosure}}; }
    Json devices() const override
    {
        Json d = EnclTest::devices();
        for (Json& dev : d) {
            if (dev.contains("enclosure"))
                dev["enclosure"] = kFaultEnclosure;
            if (dev["handle"] == kSepHandle && !sepFaults().empty())
                dev["drive"]["faults"] = sepFaults();
        }
        return d;
    }
    void SetUp() override
    {
        HadrixOsTest::SetUp();
        configure("DEBUGLEVEL=2\nDEBUGDIR=/var/log\n" + polling());
        SetEnclosureMonitorStop(0);
        SetMonitorStopFlag(0);
        ResetLibEventStore();
        takeSeen();
        initialise();
        ASSERT_TRUE(sim::waitUntilToolIdle());
        HX_REG_AEN_INPUT_S in{};
        in.count = 1;
        in.ctrls[0] = {kCacheCtrl, 0x0000FFFFu, 0};
        in.pFunc = faultCallback;
        HX_REG_AEN_OUTPUT_S out{};
        ASSERT_EQ(CAenRegistration_Register(&AenRegistrationTable(), &in, &out), HX_SUCCESS);
        ASSERT_TRUE(sim::waitUntilToolIdle());
        takeSeen();
    }
    void TearDown() override
    {
        sim::waitUntilToolIdle();
        HX_LIB_REQUEST r{};
        r.cmdType = HX_SYSTEM_CMD_TYPE;
        r.cmd = HX_EXIT_LIB;
        entry(&r);
        CAenRegistration_ClearTable();
        EnclTest::TearDown();
    }
    // Replaces the enclosure's SES element types in the model, as a
    // pending change of the description would.
    static void changeSes(const Json& ses)
    {
        for (sim::Hba& h : sim::Simulator::instance().hbaSide().hbas)
            for (const sim::HbaEnclosure& e : h.enclosures)
                if (e.handle == kFaultEnclosure)
                    sim::applyModelChange(sim::Simulator::instance(), h,
                                          Json{{"ses", {{"enclosure", kFaultEnclosure}, {"types", ses["types"]}}}});
    }
    // Request 0/7 with the poll interval changed (the other parameters as
    // 0/6 reads them).
    static void setPollInterval(std::uint16_t seconds)
    {
        std::vector<std::uint8_t> params(2569, 0);
        HX_LIB_REQUEST r{};
        r.cmdType = HX_SYSTEM_CMD_TYPE;
        r.cmd = HX_GET_LIB_PARAMETERS;
        r.dataSize = 2569;
        r.pData = params.data();
        ASSERT_EQ(entry(&r), HX_SUCCESS);
        params[2085] = static_cast<std::uint8_t>(seconds);
        params[2086] = static_cast<std::uint8_t>(seconds >> 8);
        r.cmd = HX_SET_LIB_PARAMETERS;
        ASSERT_EQ(entry(&r), HX_SUCCESS);
    }
    // One interval on the simulated clock, then the threads' work. The
    // default is the 10 s interval and some slack: another thread's pause
    // (the event pump's 2 s) during a pass moves the next deadline on, and
    // less than one more interval never makes two passes.
    static std::vector<SeenEvent> nextPass(std::int64_t seconds = 15)
    {
        sim::advanceSimulatedClock(seconds * 1000000000ll);
        EXPECT_TRUE(sim::waitUntilToolIdle());
        return takeSeen();
    }
};

TEST_F(FaultMonitorTest, ChangesBetweenPassesAreDeliveredOnceAndThresholdsOnEveryPass)
{
    if (!kIsIT)
        GTEST_SKIP() << "flavour IR3 passes every 300 s (its own test)";
    EXPECT_TRUE(EnclosureMonitorRunning());
    // Nothing changed: nothing raised.
    EXPECT_TRUE(nextPass().empty());
    changeSes(sesWith(R"(["01000020", "02000022", "01000020"])", 3, "01002D00"));
    std::vector<SeenEvent> seen = nextPass();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].code, 172u);
    EXPECT_EQ(seen[0].eventClass, 0);
    EXPECT_EQ(seen[0].locale, 4);
    EXPECT_EQ(seen[0].flags, 3);
    EXPECT_EQ(seen[0].argType, 23);
    EXPECT_EQ(seen[0].element, 2u);
    EXPECT_EQ(seen[0].description, "Enclosure a power supply 2 inserted");
    EXPECT_TRUE(nextPass().empty());

    // An over-temperature warning held: 179 on every pass; cleared: 233 once.
    changeSes(sesWith(R"(["01000020", "02000022", "01000020"])", 3, "01002D04"));
    for (int pass = 0; pass < 2; ++pass) {
        seen = nextPass();
        ASSERT_EQ(seen.size(), 1u) << pass;
        EXPECT_EQ(seen[0].code, 179u);
        EXPECT_EQ(seen[0].eventClass, 1);
        EXPECT_EQ(seen[0].element, 0u);
        EXPECT_EQ(seen[0].description, "Enclosure a temperature sensor 0 above warning threshold");
    }
    changeSes(sesWith(R"(["01000020", "02000022", "01000020"])", 3, "01002D00"));
    seen = nextPass();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].code, 233u);
    EXPECT_TRUE(nextPass().empty());
}

TEST_F(FaultMonitorTest, IntervalZeroEndsTheThreadAfterItsPass)
{
    if (!kIsIT)
        GTEST_SKIP() << "flavour IR3's thread does not consult the interval";
    setPollInterval(0);
    ASSERT_TRUE(sim::waitUntilToolIdle());
    changeSes(sesWith(R"(["01000020", "02000022", "01000020"])", 3, "01002D00"));
    // No pass any more, however long the clock runs.
    EXPECT_TRUE(nextPass(600).empty());
}

// A pass empties the whole library event store, not only the slot of the
// controller it examines (IR3 clears the records too); the numbers go on.
TEST_F(FaultMonitorTest, APassEmptiesEverySlotOfTheStore)
{
    constexpr std::uint8_t kOtherSlot = 5;
    KR_EVT_DETAIL r{};
    r.code = 172;
    ASSERT_TRUE(AddLibEvent(kOtherSlot, r));
    ASSERT_TRUE(AddLibEvent(GetCtrlIndex(kCacheCtrl), r));
    EXPECT_TRUE(nextPass(kIsIT ? 15 : 300).empty());
    std::vector<KR_EVT_DETAIL> out(HX_LIB_EVENTS_PER_CTRL);
    std::uint32_t next = 0;
    EXPECT_EQ(CopyLibEvents(kOtherSlot, out.data(), &next), 0u);
    EXPECT_EQ(next, 1u);
    EXPECT_EQ(CopyLibEvents(GetCtrlIndex(kCacheCtrl), out.data(), &next), 0u);
    EXPECT_EQ(gLibEventStore().records[kOtherSlot][0].code, kIsIT ? 172u : 0u);
    ASSERT_TRUE(AddLibEvent(kOtherSlot, r));
    EXPECT_EQ(CopyLibEvents(kOtherSlot, out.data(), &next), 1u);
    EXPECT_EQ(out[0].seqNum, 1u);
}

// Request 0/7 changes the log's level while a pass writes its lines on the
// enclosure thread (the thread sanitizer's build watches the two).
TEST_F(FaultMonitorTest, TheLevelChangesWhileAPassLogs)
{
    clearTrace();
    sim::advanceSimulatedClock((kIsIT ? 15 : 300) * 1000000000ll);
    std::vector<std::uint8_t> params(2569, 0);
    HX_LIB_REQUEST r{};
    r.cmdType = HX_SYSTEM_CMD_TYPE;
    r.cmd = HX_GET_LIB_PARAMETERS;
    r.dataSize = 2569;
    r.pData = params.data();
    ASSERT_EQ(entry(&r), HX_SUCCESS);
    std::memcpy(params.data() + 9, "/var/log", 9); // IR3 keeps no directory of its own
    r.cmd = HX_SET_LIB_PARAMETERS;
    // Level 2 and 1 in turn, the last one 1, while the pass goes on.
    for (int n = 0; n < 30; ++n) {
        params[0] = static_cast<std::uint8_t>(n % 2 == 0 ? 2 : 1);
        ASSERT_EQ(entry(&r), HX_SUCCESS);
    }
    ASSERT_TRUE(sim::waitUntilToolIdle());
    EXPECT_EQ(HXDebug().debugLevel, 1);
    EXPECT_FALSE(traced("[enclosure] mpi ").empty()) << "the pass ran";
    EXPECT_TRUE(takeSeen().empty());
}

class FaultMonitorFaultedReadTest : public FaultMonitorTest {
protected:
    // Discovery's status read of the enclosure fails in both flavours: a
    // hardware error (not a busy answer, which would be asked again) with
    // a failed IOC status.
    Json sepFaults() const override
    {
        return Json::parse(
            R"([{"cdb": "0x1C", "page": 2, "times": 1, "senseKey": 4, "asc": "0x44", "ascq": 0, "iocStatus": "0x0048"}])");
    }
    std::string polling() const override { return ""; }
    // Lines of the log that end with the message (the time stamps move on
    // with the clock).
    std::size_t logged(const std::string& message) const
    {
        const std::string text = logText();
        std::size_t n = 0;
        for (std::size_t at = text.find(message + "\n"); at != std::string::npos;
             at = text.find(message + "\n", at + 1))
            ++n;
        return n;
    }
    // The enclosure thread's reads of the status page.
    std::size_t statusReads() const
    {
        std::size_t n = 0;
        for (const std::string& l : traced("[enclosure] mpi "))
            n += l.find(" cdb=1c0102") != std::string::npos ? 1 : 0;
        return n;
    }
};

// A failed read at discovery leaves no baseline. IT: the first pass reads a
// baseline of its own and then the current status (two reads), raising
// nothing, so no supply or fan is reported inserted; the next pass reads
// once. IR3: the enclosure answers 0x800B in every pass and is not read.
// (Flavour IT starts its thread here, by request 0/7, so that its first
// pass is the test's.)
TEST_F(FaultMonitorFaultedReadTest, AFailedDiscoveryReadLeavesNoBaseline)
{
    const std::int64_t interval = kIsIT ? 15 : 300;
    clearTrace();
    clearLog();
    if (kIsIT) {
        EXPECT_FALSE(EnclosureMonitorRunning());
        setPollInterval(10);
        EXPECT_TRUE(EnclosureMonitorRunning());
        ASSERT_TRUE(sim::waitUntilToolIdle());
        EXPECT_TRUE(takeSeen().empty());
    } else {
        EXPECT_TRUE(nextPass(interval).empty());
    }
    EXPECT_EQ(statusReads(), kIsIT ? 2u : 0u);
    const std::string missing = kIsIT ? "getEnclosureFault: [ptrPrevEnclStatus] is NULL"
                                      : "getEnclosureFault: Null pointer for previous enclosure status";
    EXPECT_EQ(logged(missing), 1u) << logText();
    clearTrace();
    clearLog();
    EXPECT_TRUE(nextPass(interval).empty());
    EXPECT_EQ(statusReads(), kIsIT ? 1u : 0u);
    EXPECT_EQ(logged(missing), kIsIT ? 0u : 1u) << logText();
    // The IR3 pass's own answer, which its monitor does not look at (IT has
    // its baseline by now).
    if (!kIsIT) {
        EXPECT_EQ(getEnclosureFault(kCacheCtrl, sepId(), kFaultEnclosure), HX_ERR_NULL_POINTER);
    }
}

TEST_F(FaultMonitorTest, Ir3PassesEvery300Seconds)
{
    if (kIsIT)
        GTEST_SKIP() << "flavour IT passes at the poll interval";
    EXPECT_TRUE(EnclosureMonitorRunning());
    clearTrace();
    changeSes(sesWith(R"(["01000020", "02000022", "01000020"])", 3, "01002D00"));
    // Before 300 s nothing is read.
    EXPECT_TRUE(nextPass(290).empty());
    EXPECT_TRUE(traced("[enclosure] ").empty());
    // Then one pass: the drives' INQUIRYs of the revision check come
    // first, then the enclosure's status reads, compared with the baseline
    // discovery took: the supply added since is reported.
    std::vector<SeenEvent> seen = nextPass(10);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].code, 172u);
    EXPECT_EQ(seen[0].flags, 3);
    EXPECT_EQ(seen[0].description, "Enclosure a power supply 2 inserted");
    // (The volume lookup of the revision check reads configuration pages,
    // so the first command line is the first with a CDB.)
    const std::vector<std::string> lines = traced("[enclosure] mpi ");
    const auto firstCdb = std::find_if(lines.begin(), lines.end(),
                                       [](const std::string& l) { return l.find("cdb=") != std::string::npos; });
    ASSERT_NE(firstCdb, lines.end());
    EXPECT_NE(firstCdb->find("cdb=12"), std::string::npos) << *firstCdb;
    bool statusRead = false;
    for (const std::string& l : lines)
        statusRead = statusRead || l.find("cdb=1c0102") != std::string::npos;
    EXPECT_TRUE(statusRead);
    // The next pass, 300 s later, reports the change made before.
    changeSes(sesWith(R"(["01000020", "02000022"])", 2, "01002D00"));
    seen = nextPass(300);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].code, 173u);
    EXPECT_EQ(seen[0].description, "Enclosure a power supply 2 removed");

    // A drive's firmware revision changed: one event 300 in the next pass,
    // none in the one after.
    for (sim::Hba& h : sim::Simulator::instance().hbaSide().hbas)
        if (!h.enclosures.empty())
            sim::applyModelChange(sim::Simulator::instance(), h, Json{{"revision", "0200"}, {"handle", 0x21}});
    const std::vector<SeenEvent> revised = nextPass(300);
    ASSERT_EQ(revised.size(), 1u);
    EXPECT_EQ(revised[0].code, 300u);
    EXPECT_EQ(revised[0].locale, 2);
    EXPECT_EQ(revised[0].argType, 10);
    EXPECT_EQ(revised[0].flags, 3);
    EXPECT_EQ(revised[0].description.rfind("Microcode update completed on ", 0), 0u) << revised[0].description;
    EXPECT_TRUE(nextPass(300).empty());
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

// IO UNIT CONTROL (function 0x1B) on the simulated IOC: the 44-byte request
// with Operation at 0 and PhyNum at 14, its 28-byte reply, the PHY resets
// counted per PHY, the clear of a PHY's error log and the loopback
// diagnostic as the SAS PHY pages show them (in the same run and the next),
// the refusals, the faults matched by operation and the trace line.

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <gtest/gtest.h>

#include "simulator/Simulator.h"
#include "simulator/hba/Mpt3Driver.h"
#include "tests/simulator/HbaMachine.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDir.h"

namespace quovarn::sim::testing {
namespace {

// The frame is 11 dwords, the count Command stores at packet offset 64. Bytes not set here stay
// zero, so two requests differ only in their operation and PHY.
std::vector<uint8_t> ioUnitControlFrame(uint8_t operation, uint8_t phy)
{
    std::vector<uint8_t> f(44, 0);
    f[0] = operation;
    f[3] = 0x1B;
    f[14] = phy;
    return f;
}

// The IT HBA with 4 PHYs, each with counters, and the errors a loopback
// leaves on PHYs 1 and 3.
Json controlMachine()
{
    Json m = hbaMachine();
    Json& h = m["hbas"][0];
    // Four PHYs in place of the 16 of hbaMachine(), so PHY 4 is the first number out of range.
    h["phys"] = 4;
    // Entries are listed by PHY number. PHYs 0 and 2 name no loopback errors and PHYs 1 and 2 only
    // one counter each; what is left out must read as zero.
    h["sasPhys"] = Json::parse(R"([
      {"counters": {"invalidDwordCount": 5, "runningDisparityErrorCount": 6, "lossDwordSynchCount": 7,
                    "phyResetProblemCount": 8}},
      {"counters": {"invalidDwordCount": 1}, "loopbackErrors": {"invalidDwordCount": 3, "phyResetProblemCount": 1}},
      {"counters": {"lossDwordSynchCount": 2}},
      {"loopbackErrors": {"runningDisparityErrorCount": 9}}
    ])");
    return m;
}

// The error counters of one PHY in page order: invalid dwords, running disparity errors, lost
// dword synch, PHY reset problems. memcmp can compare them because four uint32_t leave no padding.
struct Counters {
    uint32_t v[4];
    bool operator==(const Counters& o) const { return std::memcmp(v, o.v, sizeof v) == 0; }
};

// gtest prints the values of a failed comparison through this operator. It is found by
// argument-dependent lookup, so it has to stay in the namespace of Counters.
std::ostream& operator<<(std::ostream& os, const Counters& c)
{
    return os << c.v[0] << "," << c.v[1] << "," << c.v[2] << "," << c.v[3];
}

// A test is a series of runs over one temporary directory: describe() writes the machine, start()
// loads a new Simulator, stop() saves and destroys it. What a later run shows differently from
// machine.json has come through state.json. control() and counters() need a started simulator, and
// the tests read trace() after stop().
class HbaIoUnitControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("QUOVARN_SIM_STATE", dir.file("state.json").c_str(), 1);
        // A test with a machine of its own calls describe() again before its first start(), which
        // replaces this one.
        describe(controlMachine());
    }
    void TearDown() override
    {
    }
    void describe(const Json& m)
    {
        dir.write("machine.json", m.dump());
        ::setenv("QUOVARN_SIM_MACHINE", dir.file("machine.json").c_str(), 1);
    }
    void start()
    {
        sim = std::make_unique<Simulator>();
        std::string err;
        ASSERT_TRUE(sim->load(err)) << err;
        sim->traceTo(dir.file("trace"));
    }
    void stop()
    {
        sim->traceTo("");
        // The save has to come before reset(), which destroys the state to be written.
        sim->save();
        sim.reset();
    }
    Command control(uint8_t operation, uint8_t phy)
    {
        Command c(0, ioUnitControlFrame(operation, phy), 180, 28);
        // packet() stores addresses and sizes as they are at the call, so the sense buffer must
        // have its size before that.
        c.sense.assign(256, 0);
        errno = 0;
        // A request the IOC refuses still returns 0 here; the refusal is in the reply's iocStatus,
        // which the caller checks.
        EXPECT_EQ(mptIoctl(*sim, kCommand, c.packet()), 0) << std::strerror(errno);
        return c;
    }
    Counters counters(uint8_t phy)
    {
        // The PHY number travels as the page address; the 1 is the page number. The length counts
        // dwords: 7 * 4 gives the 28 bytes of dataIn.
        Command c(0, configFrame(kReadCurrent, 0x0F, 1, phy, 0x13, 7));
        c.dataIn.assign(28, 0);
        EXPECT_EQ(mptIoctl(*sim, kCommand, c.packet()), 0);
        EXPECT_EQ(c.iocStatus(), 0u);
        Counters k{};
        // The counters lie at 12, 16, 20 and 24, and the last one ends with the page at 28.
        for (size_t i = 0; i < 4; ++i)
            k.v[i] = static_cast<uint32_t>(get(c.dataIn.data(), 12 + 4 * i, 4));
        return k;
    }
    std::vector<std::string> trace() const
    {
        std::vector<std::string> lines;
        std::istringstream in(dir.read("trace"));
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }

    // Members are destroyed in reverse order: the simulator goes first, while its directory still
    // exists, and these two go last.
    quovarn::test::ScopedEnvironment keptMachine{"QUOVARN_SIM_MACHINE"}, keptState{"QUOVARN_SIM_STATE"};
    quovarn::test::TempDir dir;
    std::unique_ptr<Simulator> sim;
};

TEST_F(HbaIoUnitControlTest, PhyOperationsAnswerAndCount)
{
    start();
    // 0x00, 0x09 and 0x84 are refused although their PHY exists; the rows after them use known
    // operations on PHYs that do not.
    struct Case {
        uint8_t operation, phy;
        uint16_t iocStatus;
    } cases[] = {
        {0x06, 3, 0}, {0x06, 3, 0}, {0x07, 1, 0}, {0x85, 0, 0}, {0x86, 2, 0},
        {0x00, 0, 0x0007}, {0x09, 1, 0x0007}, {0x84, 1, 0x0007},
        {0x06, 4, 0x0007}, {0x07, 0xFF, 0x0007}, {0x08, 4, 0x0007}, {0x85, 4, 0x0007}, {0x86, 9, 0x0007},
    };
    for (const Case& k : cases) {
        Command c = control(k.operation, k.phy);
        EXPECT_EQ(c.iocStatus(), k.iocStatus) << std::hex << int(k.operation) << "/" << int(k.phy);
        EXPECT_EQ(c.r(0, 1), k.operation);     // Operation echoed
        EXPECT_EQ(c.r(2, 1), 7u);              // a 28-byte reply
        EXPECT_EQ(c.r(3, 1), 0x1Bu);
        // Command fills the reply with 0xEE, so a zero here shows that the field was written.
        EXPECT_EQ(c.r(16, 4), 0u);             // no log information
    }
    EXPECT_EQ(counters(0), (Counters{{5, 6, 7, 8}})); // nothing cleared
    stop();
    const Json phys = Json::parse(dir.read("state.json"))["hbas"][0]["sasPhys"];
    // PHY 3 got 0x06 twice and PHY 1 got 0x07 once. A hard reset is not counted as a link reset
    // too, hence the 0 for PHY 1 below.
    EXPECT_EQ(phys[3]["linkResets"], 2);
    EXPECT_EQ(phys[1]["hardResets"], 1);
    EXPECT_EQ(phys[0]["linkResets"], 0);
    EXPECT_EQ(phys[1]["linkResets"], 0);

    std::vector<std::string> t = trace();
    // 13 cases and the one page read by counters(0); refused requests are traced as well.
    ASSERT_EQ(t.size(), 14u);
    EXPECT_EQ(t[0], "mpi ioc=0 function=0x1B name=IO_UNIT_CONTROL frame=44 timeout=180 in=0 out=0 reply=28 sense=256 "
                    "operation=0x06 phy=3 iocstatus=0x0000");
    EXPECT_EQ(t[8], "mpi ioc=0 function=0x1B name=IO_UNIT_CONTROL frame=44 timeout=180 in=0 out=0 reply=28 sense=256 "
                    "operation=0x06 phy=4 iocstatus=0x0007");
}

TEST_F(HbaIoUnitControlTest, ClearErrorLogAndLoopbackChangeTheCountersTheNextRunShows)
{
    start();
    EXPECT_EQ(counters(2), (Counters{{0, 0, 2, 0}}));
    ASSERT_EQ(control(0x08, 0).iocStatus(), 0u);
    EXPECT_EQ(counters(0), (Counters{{0, 0, 0, 0}}));
    EXPECT_EQ(counters(1), (Counters{{1, 0, 0, 0}})); // only that PHY's
    EXPECT_EQ(counters(2), (Counters{{0, 0, 2, 0}}));
    EXPECT_TRUE(sim->changed());
    stop();

    // machine.json still gives PHY 0 the counters 5, 6, 7, 8, so the zeros below can only come
    // from the saved state.
    start();
    EXPECT_EQ(counters(0), (Counters{{0, 0, 0, 0}}));
    EXPECT_EQ(counters(1), (Counters{{1, 0, 0, 0}}));
    // The loopback diagnostic (no PHY number): every PHY's counters become its loopback errors.
    ASSERT_EQ(control(0x83, 0).iocStatus(), 0u);
    EXPECT_EQ(counters(0), (Counters{{0, 0, 0, 0}}));
    // The loopback errors replace the counters and are not added: PHY 1 had 1 invalid dword and
    // now shows 3, not 4.
    EXPECT_EQ(counters(1), (Counters{{3, 0, 0, 1}}));
    EXPECT_EQ(counters(2), (Counters{{0, 0, 0, 0}}));
    EXPECT_EQ(counters(3), (Counters{{0, 9, 0, 0}}));
    stop();

    start();
    EXPECT_EQ(counters(1), (Counters{{3, 0, 0, 1}}));
    EXPECT_EQ(counters(3), (Counters{{0, 9, 0, 0}}));
    stop();
}

TEST_F(HbaIoUnitControlTest, EventCounterClearsZeroTheirPageKeepingTheFlags)
{
    Json m = controlMachine();
    Json& h = m["hbas"][0];
    h["lanes"] = 1;
    h["pcieLanes"] = Json::array({Json::object()});
    h["configPages"] = Json::parse(R"([
      {"extType": "0x10", "number": 250, "fields": {"EventCounterFlags": "0x0181", "EventCounter0": 4, "EventCounter8": 9}},
      {"extType": "0x1B", "number": 250, "fields": {"EventCounterFlags": "0x0004", "EventCounter2": 6}}])");
    describe(m);
    // Flags at 8, the counters from 12, as the current copy shows them.
    const auto page = [this](uint8_t extType, size_t bytes) {
        Command c(0, configFrame(kReadCurrent, 0x0F, 250, 0, extType, static_cast<uint16_t>(bytes / 4)));
        c.dataIn.assign(bytes, 0);
        EXPECT_EQ(mptIoctl(*sim, kCommand, c.packet()), 0);
        EXPECT_EQ(c.iocStatus(), 0u);
        std::vector<uint32_t> v{static_cast<uint32_t>(get(c.dataIn.data(), 8, 2))};
        // Index 0 of the result holds the flags, so EventCounter n is at n + 1. 72 bytes give 1 +
        // 15 values, 64 bytes give 1 + 13.
        for (size_t at = 12; at + 4 <= bytes; at += 4)
            v.push_back(static_cast<uint32_t>(get(c.dataIn.data(), at, 4)));
        return v;
    };
    std::vector<uint32_t> sas(16, 0), pcie(14, 0);
    sas[0] = 0x0181, sas[1] = 4, sas[9] = 9;
    pcie[0] = 0x0004, pcie[3] = 6;
    start();
    EXPECT_EQ(page(0x10, 72), sas);
    EXPECT_EQ(page(0x1B, 64), pcie);
    ASSERT_EQ(control(0x85, 0).iocStatus(), 0u);
    EXPECT_TRUE(sim->changed());
    sas = std::vector<uint32_t>(16, 0);
    sas[0] = 0x0181;
    EXPECT_EQ(page(0x10, 72), sas);
    EXPECT_EQ(page(0x1B, 64), pcie); // the PCIe counters stay
    stop();

    start();
    EXPECT_EQ(page(0x10, 72), sas);
    ASSERT_EQ(control(0x86, 0).iocStatus(), 0u);
    pcie = std::vector<uint32_t>(14, 0);
    pcie[0] = 0x0004;
    EXPECT_EQ(page(0x1B, 64), pcie);
    stop();
    start();
    EXPECT_EQ(page(0x1B, 64), pcie);
    stop();
}

TEST_F(HbaIoUnitControlTest, FaultsMatchTheOperation)
{
    Json m = controlMachine();
    // The first fault names no function and matches by operation alone. It fires twice, then the
    // third 0x83 goes through. The second lets one 0x08 pass, refuses the next and is then used
    // up, whatever PHY is named.
    m["hbas"][0]["faults"] = Json::parse(R"([
      {"operation": "0x83", "iocStatus": "0x0008", "times": 2},
      {"function": "0x1B", "operation": 8, "iocStatus": "0x0004", "iocLogInfo": "0x31120101", "skip": 1, "times": 1}])");
    describe(m);
    start();
    EXPECT_EQ(control(0x83, 0).iocStatus(), 0x0008u);
    EXPECT_EQ(control(0x83, 0).iocStatus(), 0x0008u);
    EXPECT_EQ(counters(1), (Counters{{1, 0, 0, 0}})); // a refused diagnostic changes nothing
    EXPECT_EQ(control(0x83, 0).iocStatus(), 0u);
    EXPECT_EQ(counters(1), (Counters{{3, 0, 0, 1}}));
    // The second clear is refused: its PHY keeps its counters.
    EXPECT_EQ(control(0x08, 2).iocStatus(), 0u);
    Command refused = control(0x08, 3);
    // The fault's 0x0004 with 0x8000 set, as this fault carries log information; the one without
    // it answered a plain 0x0008.
    EXPECT_EQ(refused.iocStatus(), 0x8004u);
    EXPECT_EQ(refused.r(16, 4), 0x31120101u);
    // The 9 was left by the loopback that went through above, so a clear carried out despite the
    // refusal would show.
    EXPECT_EQ(counters(3), (Counters{{0, 9, 0, 0}}));
    EXPECT_EQ(control(0x08, 3).iocStatus(), 0u);
    EXPECT_EQ(counters(3), (Counters{{0, 0, 0, 0}}));
    EXPECT_EQ(control(0x06, 0).iocStatus(), 0u); // other operations are not matched
    stop();
    std::vector<std::string> t = trace();
    EXPECT_EQ(t[0], "mpi ioc=0 function=0x1B name=IO_UNIT_CONTROL frame=44 timeout=180 in=0 out=0 reply=28 sense=256 "
                    "operation=0x83 phy=0 iocstatus=0x0008 fault");

    struct Bad {
        const char* what;
        const char* fault;
    } bad[] = {
        {"operation on CONFIG", R"({"function": 4, "operation": 8})"},
        {"operation with a page", R"({"pageType": 1, "operation": 8})"},
        {"operation on another ioctl", R"({"ioctl": "MPT3IOCINFO", "operation": 8})"},
        {"operation beyond a byte", R"({"operation": 256})"},
    };
    // Each round starts from a new machine, so the one fault entry is what makes useMachine()
    // throw.
    for (const Bad& b : bad) {
        Json spoilt = hbaMachine();
        spoilt["hbas"][0]["faults"] = Json::array({Json::parse(b.fault)});
        EXPECT_THROW(useMachine(spoilt), std::invalid_argument) << b.what;
    }
}

TEST_F(HbaIoUnitControlTest, AShortFrameIsRefusedByTheDriver)
{
    start();
    std::vector<uint8_t> f = ioUnitControlFrame(0x06, 0);
    // Only trailing zeros are cut: operation and PHY are intact, and the length alone is wrong.
    f.resize(40);
    Command c(0, f, 180, 28);
    errno = 0;
    // The refusal is the result of the call itself, not an IOC status, and its trace line starts
    // with mpt instead of mpi.
    EXPECT_EQ(mptIoctl(*sim, kCommand, c.packet()), -EINVAL);
    stop();
    EXPECT_EQ(trace().back(), "mpt ioctl=MPT3COMMAND ioc=0 malformed=frame-length errno=EINVAL");
}

} // namespace
} // namespace quovarn::sim::testing

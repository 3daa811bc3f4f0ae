#pragma once
// The library's Linux layer in process, on a small simulated machine with
// HBAs: the core's fixture (clock, "/var/log", TZ=UTC) with the debug log
// at level 2, the simulator's trace in the test's directory, and the
// flavour's descriptor and threads closed after every test. Each fixture
// class stands for one machine description; its tests share it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "hadrix/os/HxOs.h"
#include "runtime/os/Platform.h"
#include "tests/hadrix_core/HadrixFixture.h"
#include "tests/simulator/HbaMachine.h"
#include "tests/support/ProcessState.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {

using Json = nlohmann::json;

class HadrixOsTest : public HadrixCoreTest {
protected:
    // The machine of the fixture: the bundled machine's HBA side (a
    // Corvane controller on host 0, the IT HBA ioc 0 on host 2 at
    // 0000:41:00.0, the IR3 HBA ioc 1 on host 3 at 0000:42:00.0).
    virtual Json machine() const { return sim::testing::hbaMachine(); }

    // No tree named for the test, then as it was.
    test::ScopedEnvironment sysfsPath{"SYSFS_PATH", nullptr};

    void SetUp() override
    {
        HadrixCoreTest::SetUp();
        sim::Simulator::instance().useMachine(sim::machineFromJson(machine()));
        sim::Simulator::instance().traceTo(dir.file("trace"));
        configure("DEBUGLEVEL=2\nDEBUGDIR=/var/log\n");
        clearLog();
    }

    void TearDown() override
    {
        CleanupAenHandler();
        close_ioctl_handler();
        sim::Simulator::instance().traceTo("");
        HadrixCoreTest::TearDown();
    }

    // Opens the flavour's descriptor on the node.
    void openDriver() { ASSERT_EQ(init_ioctl_handler(), HX_SUCCESS); }

    // A controller in the next slot for the ioc number (and PCI address).
    std::uint32_t addController(std::uint32_t ioc, std::uint8_t bus = 0, std::uint32_t segment = 0)
    {
        CHXCtrl c;
        c.ctrlId = MakeCtrlId(static_cast<std::uint8_t>(GetCtrlCount()));
        c.m_handle = ioc;
        c.pciBus = bus;
        c.pciSegment = segment;
        EXPECT_EQ(AddCtrl(c), HX_SUCCESS);
        return c.ctrlId;
    }

    std::vector<std::string> trace() const
    {
        std::vector<std::string> lines;
        std::istringstream in(dir.read("trace"));
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }
    // The trace lines that begin with prefix.
    std::vector<std::string> traced(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& l : trace())
            if (l.compare(0, prefix.size(), prefix) == 0)
                out.push_back(l);
        return out;
    }
    void clearTrace() const
    {
        ::unlink(dir.file("trace").c_str());
        sim::Simulator::instance().traceTo(dir.file("trace"));
    }

    // Seconds of the simulated machine's time (advanced only by sleeps).
    static double simSeconds()
    {
        struct timespec ts;
        os::platform().clockGettime(CLOCK_REALTIME, &ts);
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
    }
};

} // namespace quovarn::hadrix::HX_FLAVOUR::testing

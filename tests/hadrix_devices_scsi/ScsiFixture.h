#pragma once
// The SCSI commands, OS disks and drive map on a small simulated machine:
// the OS layer's fixture, the library initialised through its entry (0/0)
// on the machine of the test class, and requests with parameters.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "hadrix/core/HxInit.h"
#include "tests/hadrix_os/HadrixOsFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {

// The flavour's HBA of the bundled machine's HBA side and its SCSI host.
constexpr std::uint32_t kScsiCtrl = kIsIT ? 0x05000000u : 0x04000000u;
constexpr std::uint32_t kScsiHost = kIsIT ? 2 : 3;

class ScsiTest : public HadrixOsTest {
protected:
    void SetUp() override
    {
        HadrixOsTest::SetUp();
        initLibrary();
    }
    void initLibrary()
    {
        HX_CTRL_LIST list;
        std::memset(&list, 0, sizeof list);
        ASSERT_EQ(send(HX_SYSTEM_CMD_TYPE, HX_INIT_LIB, 0, reinterpret_cast<std::uint8_t*>(&list), sizeof list),
                  HX_SUCCESS);
        clearTrace();
        clearLog();
    }
    // Another machine for this test.
    void useMachineWith(const std::function<void(Json&)>& change)
    {
        Json m = machine();
        change(m);
        CleanupAenHandler();
        sim::Simulator::instance().useMachine(sim::machineFromJson(m));
        send(HX_SYSTEM_CMD_TYPE, HX_EXIT_LIB);
        initLibrary();
    }
    // A request with parameter bytes.
    static std::uint32_t request(std::uint8_t type, std::uint8_t cmd, std::uint32_t ctrlId, std::uint8_t* data,
                                 std::uint32_t size, std::vector<std::uint8_t> params = {})
    {
        HX_LIB_REQUEST r{};
        r.cmdType = type;
        r.cmd = cmd;
        r.ctrlId = ctrlId;
        r.pData = data;
        r.dataSize = size;
        std::copy(params.begin(), params.end(), r.cmdParam_1b);
#if defined(QUOVARN_HX_IT)
        return ProcessLibCommandIT(&r);
#else
        return ProcessLibCommandIR3(&r);
#endif
    }
    bool logged(const std::string& line) const
    {
        const auto lines = messages();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

} // namespace quovarn::hadrix::HX_FLAVOUR::testing

#pragma once
// The SCSI commands, OS disks and drive map on a small simulated machine:
// the OS layer's fixture, the library initialised through its entry (0/0)
// on the machine of the test class, and requests with parameters.

#include <algorithm>
#include <cstring>
#include <regex>
#include <sstream>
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
    // The library's configuration file of the test class.
    virtual std::string configuration() const { return "DEBUGLEVEL=2\nDEBUGDIR=/var/log\n"; }

    void SetUp() override
    {
        HadrixOsTest::SetUp();
        configure(configuration());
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
    // The log's messages without their time stamps (and IT's thread id),
    // whatever the simulated clock says.
    std::vector<std::string> logMessages() const
    {
        static const std::regex stamp(kIsIT ? R"(^ \w{3} \w{3} [ \d]\d \d\d:\d\d:\d\d\.\d{3} \d{4} : \d+: )"
                                            : R"(^\w{3} \w{3} [ \d]\d \d\d:\d\d:\d\d\.\d \d{4} :)");
        std::vector<std::string> out;
        std::istringstream in(logText());
        for (std::string line; std::getline(in, line);)
            if (!line.empty())
                out.push_back(std::regex_replace(line, stamp, ""));
        return out;
    }
    bool logged(const std::string& line) const
    {
        const auto lines = logMessages();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

} // namespace quovarn::hadrix::HX_FLAVOUR::testing

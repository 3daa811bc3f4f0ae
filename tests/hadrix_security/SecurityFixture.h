#pragma once
// The security and diagnostics requests on the HBA machine: the library
// initialised (0/0) on it, the flavour's HBA changed by the test; a "next
// run" saves the model as the state would and loads it again.

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "hadrix/core/HxInit.h"
#include "hadrix/security/HxSecurity.h"
#include "simulator/hba/HbaModel.h"
#include "tests/hadrix_os/HadrixOsFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {

inline constexpr std::size_t kSecHba = kIsIT ? 0 : 1;

class SecurityTest : public HadrixOsTest {
protected:
    // The machine changed by change (on the flavour's HBA), the library
    // initialised on it; ctrl is the HBA's library id.
    void initWith(const std::function<void(Json& hba)>& change = {})
    {
        Json m = machine();
        if (change)
            change(m["hbas"][kSecHba]);
        start(m);
    }

    // The model as the state file keeps it, loaded again, the library
    // initialised anew.
    void nextRun()
    {
        Json j = sim::machineToJson(sim::Simulator::instance().machine());
        sim::hbaSideToJson(sim::Simulator::instance().hbaSide(), j);
        CleanupAenHandler();
        start(j);
    }

    sim::Hba& hba() { return sim::Simulator::instance().hbaSide().hbas[kSecHba]; }

    static std::uint32_t request(std::uint8_t cmd, std::uint32_t ctrlId, void* data, std::uint32_t size,
                                 const std::function<void(HX_LIB_REQUEST&)>& fill = {})
    {
        HX_LIB_REQUEST r{};
        r.cmdType = HX_CTRL_CMD_TYPE;
        r.cmd = cmd;
        r.ctrlId = ctrlId;
        r.pData = static_cast<std::uint8_t*>(data);
        r.dataSize = size;
        if (fill)
            fill(r);
#if defined(QUOVARN_HX_IT)
        return ProcessLibCommandIT(&r);
#else
        return ProcessLibCommandIR3(&r);
#endif
    }

    // The trace lines that hold every one of the texts.
    std::vector<std::string> tracedWith(const std::vector<std::string>& texts) const
    {
        std::vector<std::string> out;
        for (const std::string& l : trace()) {
            bool all = true;
            for (const std::string& t : texts)
                all = all && l.find(t) != std::string::npos;
            if (all)
                out.push_back(l);
        }
        return out;
    }

    bool logged(const std::string& line) const
    {
        const auto lines = messages();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    std::uint32_t ctrl = 0;

private:
    void start(const Json& m)
    {
        sim::Simulator::instance().useMachine(sim::machineFromJson(m));
        HX_CTRL_LIST list{};
        ASSERT_EQ(send(HX_SYSTEM_CMD_TYPE, HX_INIT_LIB, 0, reinterpret_cast<std::uint8_t*>(&list), sizeof list),
                  HX_SUCCESS);
        ASSERT_EQ(list.count, 1);
        ctrl = list.ctrlId[0];
        clearLog();
        clearTrace();
    }
};

} // namespace quovarn::hadrix::HX_FLAVOUR::testing

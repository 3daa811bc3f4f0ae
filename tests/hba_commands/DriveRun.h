#pragma once
// The drive commands' runs: the bundled machine with its NVMe drive attached
// directly to the HBA of controller 2, a second run on the state the first
// one left, and the debug log of the last run.

#include "tests/hba_commands/BundledRun.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbacmd {

class DriveRun : public BundledRun {
protected:
    // The NVMe drive leaves the expander's enclosure for the HBA's own
    // (direct) one, slot 0: the library lists it without an enclosure.
    static Json directNvme()
    {
        Json m = bundledMachine();
        hba(m, 2)["pcieDevices"][0]["enclosure"] = 1;
        hba(m, 2)["pcieDevices"][0]["slot"] = 0;
        return m;
    }
    // A run on the state and machine of the previous run.
    test::RunResult again(std::vector<std::string> args)
    {
        std::remove(dir.file("trace").c_str());
        std::remove(dir.file("quovarn.log").c_str());
        test::RunOptions o;
        o.args = std::move(args);
        o.env = {{"QUOVARN_SIM_MACHINE", dir.file("machine.json")},
                 {"QUOVARN_SIM_STATE", dir.file("state.json")},
                 {"QUOVARN_SIM_TRACE", dir.file("trace")}};
        o.cwd = dir.path();
        return test::runProgram(QUOVARN_SIM_BIN, o);
    }
    test::RunResult fresh(std::vector<std::string> args, const Json& machine = directNvme())
    {
        std::remove(dir.file("quovarn.log").c_str());
        return run(std::move(args), machine);
    }
    std::string debugLog() const { return dir.read("quovarn.log"); }
    // The saved copy ("current" or "nvram") of a configuration page of the
    // HBA of controller n, as bytes.
    std::vector<int> savedPage(int n, int type, int number, const char* copy) const
    {
        const Json state = Json::parse(dir.read("state.json"));
        for (const Json& p : state["hbas"][n - 2]["configPages"])
            if (p["type"] == type && p["number"] == number) {
                const std::string hex = p[copy];
                std::vector<int> bytes;
                for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
                    bytes.push_back(std::stoi(hex.substr(i, 2), nullptr, 16));
                return bytes;
            }
        return {};
    }
};

} // namespace quovarn::hbacmd

#endif

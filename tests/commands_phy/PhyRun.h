#pragma once
// A fixture for the PHY commands: one Corvane controller whose PHY table,
// controller-information fields and faults the test writes.

#include "tests/commands_maint/MaintRun.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::test {

class PhyRun : public MaintRun {
protected:
    using Json = nlohmann::ordered_json;

    // The controller with these PHYs, controller-information fields and
    // further members (faults, for one).
    RunResult onPhys(const Json& phys, const Json& info, std::vector<std::string> args,
                     const std::string& extra = "")
    {
        std::string members = "\"phys\": " + phys.dump();
        if (!info.empty())
            members += ", \"info\": " + info.dump();
        if (!extra.empty())
            members += ", " + extra;
        return once(members, std::move(args));
    }
    // n plain PHYs attached to nothing.
    static Json plainPhys(int n)
    {
        Json l = Json::array();
        for (int i = 0; i < n; ++i)
            l.push_back({{"sasAddress", "0x0"}, {"connector", 0}, {"linkSpeed", 8}, {"currentSpeed", 8}});
        return l;
    }
    static Json response(const RunResult& r) { return document(r).value("Response Data", Json::object()); }
    static Json detailed(const RunResult& r) { return status(r).value("Detailed Status", Json::array()); }
    static Json refusedRow(int phy)
    {
        return {{"Ctrl", 0}, {"Status", "Failed"}, {"PhyNo", phy},
                {"ErrMsg", "Either PhyNo is Invalid or Exceeded Max Phys per controller"}, {"ErrCd", 255}};
    }
    // The opcodes of the last run's controller requests, in order.
    std::vector<std::string> opcodes() const
    {
        std::vector<std::string> v;
        for (const std::string& line : cvfLines()) {
            const size_t at = line.find(" opcode=");
            if (at != std::string::npos)
                v.push_back(line.substr(at + 8, 10));
        }
        return v;
    }
    // The request records of the configuration-page requests, as hex.
    std::vector<std::string> pageRequests() const
    {
        std::vector<std::string> v;
        for (const auto& line : splitLines(dir.read("trace")))
            if (line.rfind("cvfdata dcmd=0x07040000 bytes=", 0) == 0)
                v.push_back(line.substr(30));
        return v;
    }
};

} // namespace quovarn::test

#endif

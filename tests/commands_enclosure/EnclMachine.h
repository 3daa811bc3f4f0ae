#pragma once
// Small machines for the enclosure commands: one Corvane controller whose
// enclosures, drives, PHYs, connectors and expanders a test describes, run
// through quovarn-sim; the document, its members and the trace.

#include "tests/driver/SimMachineRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::test {

using Json = nlohmann::ordered_json;

// A SAS drive in a slot of an enclosure.
inline Json enclDrive(int id, int enclosure, int slot, const std::string& sas)
{
    return Json{{"deviceId", id},  {"enclosure", enclosure}, {"slot", slot},      {"interface", "SAS"},
                {"media", "HDD"}, {"state", "UGood"},       {"rawBlocks", 1000000}, {"sasAddress", {sas, "0x0"}}};
}

// PHYs 0..n-1 of the controller attached to one address on one port.
inline Json widePort(int n, const std::string& sas, int connectorEvery = 4)
{
    Json phys = Json::array();
    for (int i = 0; i < n; ++i)
        phys.push_back({{"sasAddress", sas}, {"connector", i / connectorEvery}, {"port", 0}, {"portValid", true},
                        {"linkSpeed", 8}});
    return phys;
}

class EnclMachine : public SimMachineRun {
protected:
    // The controller's description; tests add members before run().
    Json ctrl = Json{{"hostNo", 0},
                     {"pci", "0000:03:00.0"},
                     {"driver", "corvane_sas"},
                     {"procName", "corvane_sas"},
                     {"sasAddress", "0x500605b000a0b000"},
                     {"info", {{"adpOpEnclEnumeration", 1}}},
                     {"enclosures", Json::array()},
                     {"drives", Json::array()}};

    RunResult runCmd(std::vector<std::string> args) { return run({ctrl.dump()}, std::move(args)); }
    static Json document(const RunResult& r) { return Json::parse(r.out)["Controllers"].at(0); }
    static std::vector<std::string> keys(const Json& o)
    {
        std::vector<std::string> v;
        for (auto it = o.begin(); it != o.end(); ++it)
            v.push_back(it.key());
        return v;
    }
    // The trace lines of the last run that contain text.
    std::vector<std::string> traceWith(const std::string& text) const
    {
        std::vector<std::string> v;
        for (const auto& line : cvfLines())
            if (line.find(text) != std::string::npos)
                v.push_back(line);
        return v;
    }
};

} // namespace quovarn::test

#endif

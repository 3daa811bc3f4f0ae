#pragma once
// Small simulated machines for the drive and virtual-drive commands: one
// controller behind enclosure 252, drives described by the test, and the
// helpers that read a run's JSON document and its requests.

#include "tests/driver/SimMachineRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::test {

using OJson = nlohmann::ordered_json;

inline std::string sasAddress(int id)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x5fffff2000a0%04x", id);
    return text;
}

inline OJson vdpdDrive(int id, int slot, const char* state, const char* intf = "SAS", const char* media = "HDD")
{
    return OJson{{"deviceId", id},      {"enclosure", 252},  {"enclosureIndex", 1}, {"slot", slot},
                 {"interface", intf},   {"media", media},    {"state", state},      {"rawBlocks", 2516582400ull},
                 {"vendor", "V"},       {"product", "P" + std::to_string(slot)}, {"serial", "S" + std::to_string(id)},
                 {"sasAddress", {sasAddress(id), "0x0"}}};
}

inline OJson vdpdArray(int ref, std::vector<int> members)
{
    OJson m = OJson::array();
    for (int id : members)
        m.push_back(id);
    return OJson{{"ref", ref}, {"blocksPerDrive", 2097152000ull}, {"members", m}};
}

inline OJson vdpdLd(int target, int ref, int level, int perSpan, const char* name, int flags = 0)
{
    return OJson{{"targetId", target}, {"name", name}, {"raidLevel", level}, {"drivesPerSpan", perSpan},
                 {"ldFlags", flags},
                 {"spans", OJson::array({{{"startBlock", 0}, {"blocks", 2097152000ull}, {"arrayRef", ref}}})}};
}

class VdPdRun : public SimMachineRun {
protected:
    // The controller's members beyond host and PCI address.
    OJson controller = OJson::object();

    VdPdRun()
    {
        controller["enclosures"] = OJson::array({{{"deviceId", 252}, {"index", 1}, {"slots", 8},
                                                  {"sasAddress", "0x5fffff1000a0b0fc"}}});
        controller["info"] = {{"adpOpAllowedOperations", 1}};
    }

    RunResult cmd(std::vector<std::string> args)
    {
        std::string members = controller.dump();
        members = members.substr(1, members.size() - 2); // the members without braces
        return run({simController(0, "0000:03:00.0", members)}, std::move(args));
    }
    // The document of a J run (one controller).
    static OJson doc(const RunResult& r) { return OJson::parse(r.out)["Controllers"].at(0); }
    static std::vector<std::string> keys(const OJson& object)
    {
        std::vector<std::string> v;
        for (auto it = object.begin(); it != object.end(); ++it)
            v.push_back(it.key());
        return v;
    }
    static std::vector<std::string> column(const OJson& table, const std::string& name)
    {
        std::vector<std::string> v;
        for (const auto& row : table)
            v.push_back(row.at(name).is_string() ? row.at(name).get<std::string>() : row.at(name).dump());
        return v;
    }
    // The DCMD requests of the last run with the opcode ("0x02040100").
    std::vector<std::string> dcmds(const std::string& opcode) const
    {
        std::vector<std::string> v;
        for (const auto& line : cvfLines())
            if (line.find("opcode=" + opcode) != std::string::npos)
                v.push_back(line);
        return v;
    }
    static std::string mbox(const std::string& line)
    {
        auto p = line.find(" mbox=");
        return p == std::string::npos ? std::string() : line.substr(p + 6, 24);
    }
    // The drive of the saved machine state with the device id.
    OJson stateDrive(int id) const
    {
        OJson state = OJson::parse(dir.read("state.json"));
        for (const auto& c : state["controllers"])
            for (const auto& d : c["drives"])
                if (d["deviceId"] == id)
                    return d;
        return OJson();
    }
};

} // namespace quovarn::test

#endif

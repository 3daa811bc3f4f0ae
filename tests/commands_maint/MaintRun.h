#pragma once
// A fixture for the maintenance commands: one Corvane controller, runs in
// J and text, and the requests of an opcode with their mailboxes.

#include "tests/driver/SimMachineRun.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::test {

class MaintRun : public SimMachineRun {
protected:
    RunResult once(const std::string& members, std::vector<std::string> args)
    {
        return run({simController(0, "0000:03:00.0", members)}, std::move(args));
    }
    // The same controller reached through the software-RAID driver node.
    RunResult onSoftwareRaid(const std::string& members, std::vector<std::string> args)
    {
        std::string controller = simController(0, "0000:03:00.0", members);
        const std::string sas = "\"driver\": \"corvane_sas\", \"procName\": \"corvane_sas\"";
        controller.replace(controller.find(sas), sas.size(), "\"driver\": \"corvane_swr\", \"procName\": \"corvsr\"");
        dir.write("machine.json", "{\"host\": {\"release\": \"5.14.0-sim\"}, \"drivers\": {\"corvane_sas_ioctl\": 250, "
                                  "\"corvane_swr_ioctl\": 251}, \"controllers\": [" + controller + "]}");
        std::remove(dir.file("state.json").c_str());
        return again(std::move(args));
    }
    static nlohmann::ordered_json status(const RunResult& r)
    {
        return nlohmann::ordered_json::parse(r.out)["Controllers"].at(0)["Command Status"];
    }
    static nlohmann::ordered_json document(const RunResult& r)
    {
        return nlohmann::ordered_json::parse(r.out)["Controllers"].at(0);
    }
    // The mailboxes (24 hex digits) of the requests with this opcode, in order.
    std::vector<std::string> mailboxes(const std::string& opcode) const
    {
        std::vector<std::string> v;
        for (const std::string& line : cvfLines()) {
            if (line.find(" opcode=" + opcode + " ") == std::string::npos)
                continue;
            const size_t at = line.find(" mbox=");
            v.push_back(at == std::string::npos ? std::string() : line.substr(at + 6, 24));
        }
        return v;
    }
    static std::string fault(const std::string& opcode, int status)
    {
        return "{\"opcode\": \"" + opcode + "\", \"status\": " + std::to_string(status) + "}";
    }
    static std::string faults(const std::string& list) { return "\"faults\": [" + list + "]"; }
};

} // namespace quovarn::test

#endif

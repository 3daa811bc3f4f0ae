#pragma once
// Runs quovarn-sim on one Corvane controller with an energy pack written by
// the test; a later run may keep the state the earlier one left.

#include "tests/driver/SimMachineRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::test {

using ojson = nlohmann::ordered_json;

class EnergyPackRun : public SimMachineRun {
public:
    // A section's rows as label / value pairs (numbers as their JSON text).
    using Rows = std::vector<std::pair<std::string, std::string>>;

protected:
    // A controller with the pack (the energyPack member's JSON text) and
    // further members; an erase of the cache flash is refused and counted.
    static std::string controller(const std::string& pack, const std::string& extra = "")
    {
        return simController(0, "0000:03:00.0",
                             "\"eraseForbidden\": true, \"energyPack\": " + pack + (extra.empty() ? "" : ", " + extra));
    }

    RunResult pack(const std::string& pack, std::vector<std::string> args, const std::string& extra = "")
    {
        return run({controller(pack, extra)}, std::move(args));
    }

    // The next run on the state the last one left, in an optional zone.
    RunResult again(std::vector<std::string> args, const std::string& tz = "UTC")
    {
        std::remove(dir.file("trace").c_str());
        RunOptions o;
        o.args = std::move(args);
        o.env = {{"QUOVARN_SIM_MACHINE", dir.file("machine.json")},
                 {"QUOVARN_SIM_STATE", dir.file("state.json")},
                 {"QUOVARN_SIM_TRACE", dir.file("trace")},
                 {"TZ", tz}};
        o.cwd = dir.path();
        return runProgram(QUOVARN_SIM_BIN, o);
    }

    static ojson document(const RunResult& r)
    {
        ojson all = ojson::parse(r.out, nullptr, false);
        if (all.is_discarded() || !all.contains("Controllers"))
            return ojson::object();
        return all["Controllers"].at(0);
    }

    static std::vector<std::string> keys(const ojson& object)
    {
        std::vector<std::string> v;
        for (auto it = object.begin(); it != object.end(); ++it)
            v.push_back(it.key());
        return v;
    }

    static Rows rows(const ojson& section)
    {
        Rows v;
        for (const auto& row : section)
            v.emplace_back(row.at("Property").get<std::string>(),
                           row.at("Value").is_string() ? row.at("Value").get<std::string>() : row.at("Value").dump());
        return v;
    }

    // The energy-pack requests of the last run: opcode, and ":<mailbox byte 0>"
    // for the commands whose mailbox selects something.
    std::vector<std::string> packRequests() const
    {
        static const char* const selected[] = {"0x05070200", "0x010F0600", "0x010EE100"};
        std::vector<std::string> v;
        for (const std::string& line : cvfLines()) {
            const size_t at = line.find("opcode=0x");
            if (at == std::string::npos)
                continue;
            const std::string op = line.substr(at + 7, 10);
            const bool pack = op.rfind("0x05", 0) == 0 || op == "0x010E0302" || op == "0x010EE100" ||
                              op == "0x010F0600" || op == "0x01080201";
            if (!pack)
                continue;
            std::string entry = op;
            for (const char* s : selected)
                if (op == s)
                    entry += ":" + line.substr(line.find("mbox=") + 5, 2);
            v.push_back(entry);
        }
        return v;
    }

    // The full request line of the first request with the opcode.
    std::string requestLine(const std::string& opcode) const
    {
        for (const std::string& line : cvfLines())
            if (line.find("opcode=" + opcode) != std::string::npos)
                return line;
        return "";
    }

    ojson statePack() const
    {
        ojson s = ojson::parse(dir.read("state.json"), nullptr, false);
        if (s.is_discarded())
            return ojson::object();
        return s["controllers"][0]["energyPack"];
    }

    // The value of a text-table row: what follows the label, trimmed.
    static std::string textValue(const std::string& out, const std::string& label)
    {
        for (const std::string& line : splitLines(out)) {
            if (line.rfind(label + " ", 0) != 0)
                continue;
            std::string rest = line.substr(label.size());
            const size_t b = rest.find_first_not_of(' ');
            const size_t e = rest.find_last_not_of(' ');
            return b == std::string::npos ? "" : rest.substr(b, e - b + 1);
        }
        return "<none>";
    }
};

} // namespace quovarn::test

#endif

#pragma once
// /cN set <property>=... end to end: one simulated controller described by
// the test, several runs on the same machine state (so a later run or the
// saved model shows what an earlier one wrote), the requests of each run
// from the simulator's trace and the controller's model from the state.

#include "tests/driver/SimMachineRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::test {

// A hex record of n bytes with the given bytes set.
inline std::string hexRecord(size_t n, const std::vector<std::pair<size_t, std::uint8_t>>& set = {})
{
    std::vector<std::uint8_t> b(n, 0);
    for (const auto& [at, v] : set)
        b.at(at) = v;
    std::string hex;
    char two[3];
    for (std::uint8_t v : b) {
        std::snprintf(two, sizeof two, "%02x", v);
        hex += two;
    }
    return hex;
}

// Every capability the cases test is on; the properties start at zero.
inline std::string capable(const std::string& extraInfo = "", const std::string& extra = "",
                    const std::string& props = hexRecord(128))
{
    return "\"info\": {\"adpOpRebuildRate\": 1, \"adpOpCcRate\": 1, \"adpOpBgiRate\": 1, \"adpOpReconRate\": 1, "
           "\"adpOpPatrolReadRate\": 1, \"vdOpScsiUnmap\": 1, \"maxDrivesInArrays\": 32, \"adpOp2EmergencySpares\": 1, "
           "\"adpOp2Jbod\": 1, \"adpOp3LargeIo\": 1, \"adpOp4SesMultipathCfg\": 1, \"adpOp3ExtendedLd\": 1" +
           (extraInfo.empty() ? "" : ", " + extraInfo) + "}, \"properties\": \"" + props + "\"" + (extra.empty() ? "" : ", " + extra);
}

// A byte of a record that must hold value under mask.
struct Byte {
    size_t offset;
    std::uint8_t mask;
    std::uint8_t value;
};

class PropSetRun : public SimMachineRun {
protected:
    // Describes the controller (members after the common ones) and starts
    // the machine afresh.
    void machine(const std::string& members)
    {
        dir.write("machine.json", "{\"host\": {\"release\": \"5.14.0-sim\"}, \"drivers\": {\"corvane_sas_ioctl\": 250, "
                                  "\"corvane_swr_ioctl\": 0}, \"controllers\": [" +
                                      simController(0, "0000:03:00.0", members) + "]}");
        std::remove(dir.file("state.json").c_str());
    }

    RunResult run(std::vector<std::string> args) { return again(std::move(args)); }

    // /c0 set <words...> J: the controller's document.
    nlohmann::ordered_json setJson(std::vector<std::string> words, RunResult* result = nullptr)
    {
        words.insert(words.begin(), {"/c0", "set"});
        return commandJson(std::move(words), result);
    }

    // <words...> J, the command given whole: the controller's document.
    nlohmann::ordered_json commandJson(std::vector<std::string> words, RunResult* result = nullptr)
    {
        words.push_back("J");
        RunResult r = run(words);
        if (result != nullptr)
            *result = r;
        nlohmann::ordered_json doc = nlohmann::ordered_json::parse(r.out, nullptr, false);
        if (doc.is_discarded() || !doc.contains("Controllers")) {
            ADD_FAILURE() << "not one JSON document:\n" << r.out << r.err;
            return nlohmann::ordered_json::object();
        }
        return doc["Controllers"].at(0);
    }

    // The trace lines of requests with this opcode ("0x01020200"), in order.
    std::vector<std::string> requests(const std::string& opcode) const
    {
        std::vector<std::string> v;
        for (const auto& line : splitLines(dir.read("trace")))
            if (line.find("opcode=" + opcode + " ") != std::string::npos)
                v.push_back(line);
        return v;
    }

    // The bytes a traced write carried, as hex.
    std::string written(const std::string& opcode) const
    {
        for (const auto& line : splitLines(dir.read("trace")))
            if (line.rfind("cvfdata dcmd=" + opcode + " bytes=", 0) == 0)
                return line.substr(line.find("bytes=") + 6);
        return "";
    }

    // The mailbox of a trace line, as its hex text.
    static std::string mbox(const std::string& line)
    {
        size_t at = line.find("mbox=");
        return at == std::string::npos ? std::string() : line.substr(at + 5, 24);
    }

    nlohmann::json controllerModel() const
    {
        // A run that changed nothing leaves no state: the description stands.
        const std::string text = dir.exists("state.json") ? dir.read("state.json") : dir.read("machine.json");
        nlohmann::json state = nlohmann::json::parse(text, nullptr, false);
        if (state.is_discarded() || !state.contains("controllers"))
            return nlohmann::json::object();
        return state["controllers"][0];
    }

    static std::vector<std::uint8_t> fromHex(const std::string& hex)
    {
        std::vector<std::uint8_t> b;
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            b.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
        return b;
    }

    // The controller's properties (128 bytes) as the model holds them.
    std::vector<std::uint8_t> properties() const
    {
        nlohmann::json c = controllerModel();
        return c.contains("properties") ? fromHex(c["properties"].get<std::string>()) : std::vector<std::uint8_t>();
    }

    // A record the model keeps (under where, or among its own members), as bytes.
    std::vector<std::uint8_t> modelRecord(const std::string& where, const std::string& key) const
    {
        // The model's own members (where empty) sit beside the description's.
        nlohmann::json c = controllerModel();
        const nlohmann::json& in = where.empty() ? c : c[where];
        if (!in.is_object() || !in.contains(key) || !in[key].is_string())
            return {};
        return fromHex(in[key].get<std::string>());
    }

    static nlohmann::ordered_json rows(const nlohmann::ordered_json& doc)
    {
        if (!doc.contains("Response Data") || !doc["Response Data"].contains("Controller Properties"))
            return nlohmann::ordered_json::array();
        return doc["Response Data"]["Controller Properties"];
    }
    static nlohmann::ordered_json failures(const nlohmann::ordered_json& doc)
    {
        if (!doc.contains("Command Status") || !doc["Command Status"].contains("Detailed Status"))
            return nlohmann::ordered_json::array();
        return doc["Command Status"]["Detailed Status"];
    }
    // The rows a case table expects: a braced list of one row is that row
    // on some compilers and a list of it on others, so both mean the list.
    static nlohmann::ordered_json rowList(const nlohmann::ordered_json& expected)
    {
        if (expected.is_null())
            return nlohmann::ordered_json::array();
        if (expected.is_object())
            return nlohmann::ordered_json::array({expected});
        return expected;
    }
    static nlohmann::ordered_json okRow(const std::string& label, const std::string& value)
    {
        nlohmann::ordered_json r;
        r["Ctrl_Prop"] = label;
        r["Value"] = value;
        return r;
    }
    // A failure row as printed: negative codes show as 255.
    static nlohmann::ordered_json failRow(const std::string& label, const std::string& text, int code)
    {
        nlohmann::ordered_json r;
        r["Ctrl"] = 0;
        r["Status"] = "Failed";
        r["Ctrl_Prop"] = label;
        r["Value"] = "-";
        r["ErrMsg"] = text;
        r["ErrCd"] = code < 0 ? 255 : code;
        return r;
    }

};

} // namespace quovarn::test

namespace quovarn {
using nlohmann::ordered_json;
using test::capable;
using test::hexRecord;
using test::RunResult;
} // namespace quovarn

#endif

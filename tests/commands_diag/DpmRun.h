#pragma once
// A fixture for drive performance monitoring: one Corvane controller with
// the monitoring capability, an enclosure and drives whose DPM data the
// test describes; runs in J (commandJson) and text on the same machine
// state, and the requests of an opcode from the trace.

#include "tests/commands_ctrlsettings/SettingsRun.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::test {

class DpmRun : public SettingsRun {
protected:
    // The controller with DPM support (or without), the enclosure 252 of 8
    // slots, the drives and further members.
    void dpmMachine(const std::vector<std::string>& drives, const std::string& extra = "", bool supported = true)
    {
        std::string list;
        for (const std::string& d : drives)
            list += (list.empty() ? "" : ", ") + d;
        machine(std::string("\"info\": {\"adpOp5ExtDrivePerfMonitoring\": ") + (supported ? "1" : "0") +
                "}, \"enclosures\": [{\"deviceId\": 252, \"index\": 1, \"slots\": 8, \"sasAddress\": "
                "\"0x5fffff1000a0b0fc\"}], \"drives\": [" +
                list + "]" + (extra.empty() ? "" : ", " + extra));
    }

    // A drive in enclosure 252 (enclosure 0xFFFF: none) with its "dpm" member.
    static std::string dpmDrive(int id, int slot, const std::string& dpm, int enclosure = 252, int sequence = 1)
    {
        return "{\"deviceId\": " + std::to_string(id) + ", \"sequence\": " + std::to_string(sequence) +
               (enclosure == 0xFFFF ? std::string() : ", \"enclosure\": " + std::to_string(enclosure)) +
               ", \"slot\": " + std::to_string(slot) +
               ", \"interface\": \"SAS\", \"media\": \"HDD\", \"state\": \"UGood\", \"rawBlocks\": 2000000, "
               "\"dpm\": {" + dpm + "}}";
    }

    static nlohmann::ordered_json data(const nlohmann::ordered_json& doc, const char* name)
    {
        if (!doc.contains("Response Data") || !doc["Response Data"].contains(name))
            return nullptr;
        return doc["Response Data"][name];
    }
    // The mailboxes and lengths ("<24 hex digits> <len>") of the requests of an opcode.
    std::vector<std::string> sent(const std::string& opcode) const
    {
        std::vector<std::string> v;
        for (const std::string& line : requests(opcode))
            v.push_back(mbox(line) + " " + std::to_string(length(line)));
        return v;
    }
    static unsigned long length(const std::string& line)
    {
        const size_t at = line.find(" len=");
        return at == std::string::npos ? 0 : std::stoul(line.substr(at + 5));
    }

    static bool hasLine(const std::string& out, const std::string& line)
    {
        for (const std::string& l : splitLines(out))
            if (l == line)
                return true;
        return false;
    }

    // A faults member: the opcode answers the status, after skip requests.
    static std::string faultsOn(const std::string& opcode, int status, int skip = 0, const std::string& more = "")
    {
        return "\"faults\": [{\"opcode\": \"" + opcode + "\", \"status\": " + std::to_string(status) +
               ", \"skip\": " + std::to_string(skip) + (more.empty() ? "" : ", " + more) + "}]";
    }

    static nlohmann::ordered_json ordered(const char* text) { return nlohmann::ordered_json::parse(text); }
};

} // namespace quovarn::test

namespace quovarn {
using test::DpmRun;
} // namespace quovarn

#endif

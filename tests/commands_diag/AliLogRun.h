#pragma once
// A fixture for the controller report: one Corvane controller on a machine
// whose host files and clock the test sets, the report's lines, a run of
// lines between two markers, and the requests of the trace.

#include "tests/commands_maint/MaintRun.h"

#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::test {

class AliLogRun : public MaintRun {
protected:
    // 2026-03-05 12:30:15 UTC, a Thursday.
    static constexpr long long kAfternoon = 1772713815;

    std::string host = "\"release\": \"5.14.0-sim\"";
    long long now = kAfternoon;

    RunResult report(const std::string& members, std::vector<std::string> args = {"/c0", "show", "alilog"})
    {
        const std::string machine = "{\"host\": {" + host + "}, \"clock\": {\"now\": " + std::to_string(now) +
                                    "}, \"drivers\": {\"corvane_sas_ioctl\": 250, \"corvane_swr_ioctl\": 0}, "
                                    "\"controllers\": [" +
                                    simController(0, "0000:03:00.0", members) + "]}";
        dir.write("machine.json", machine);
        std::remove(dir.file("state.json").c_str());
        return again(std::move(args));
    }

    // A text left-aligned in a field of the width.
    static std::string pad(const std::string& text, size_t width)
    {
        return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
    }

    // The lines from the first one equal to `from` up to, without, the first
    // later one equal to `to` (to the end when there is none).
    static std::vector<std::string> between(const std::string& out, const std::string& from, const std::string& to)
    {
        std::vector<std::string> all = splitLines(out), part;
        bool on = false;
        for (const std::string& line : all) {
            if (!on && line == from)
                on = true;
            else if (on && line == to)
                break;
            if (on)
                part.push_back(line);
        }
        return part;
    }

    static bool hasLine(const std::string& out, const std::string& line)
    {
        for (const std::string& l : splitLines(out))
            if (l == line)
                return true;
        return false;
    }

    // A member of a trace line ("opcode", "mbox", "len", "target", "cdb"), or an empty text.
    static std::string field(const std::string& line, const std::string& name)
    {
        const size_t at = line.find(" " + name + "=");
        if (at == std::string::npos)
            return std::string();
        const size_t from = at + name.size() + 2;
        return line.substr(from, line.find(' ', from) - from);
    }

    // The opcodes (or "frame4:<target>:<cdb>") of the last run's requests, in order.
    std::vector<std::string> requests() const
    {
        std::vector<std::string> v;
        for (const std::string& line : cvfLines()) {
            if (!field(line, "opcode").empty())
                v.push_back(field(line, "opcode"));
            else if (field(line, "frame") == "4")
                v.push_back("frame4:" + field(line, "target") + ":" + field(line, "cdb"));
        }
        return v;
    }

    // "<mailbox> <length>" of each request with this opcode.
    std::vector<std::string> sent(const std::string& opcode) const
    {
        std::vector<std::string> v;
        for (const std::string& line : cvfLines())
            if (field(line, "opcode") == opcode)
                v.push_back(field(line, "mbox") + " " + field(line, "len"));
        return v;
    }
};

} // namespace quovarn::test

#endif

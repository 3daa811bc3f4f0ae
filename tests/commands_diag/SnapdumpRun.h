#pragma once
// A fixture for the snapdump command: one Corvane controller with a
// snapdump store and a clock the test sets, runs in J and text, and the
// snapdump requests of the trace with their mailboxes and lengths.

#include "tests/commands_maint/MaintRun.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::test {

using OJson = nlohmann::ordered_json;

class SnapdumpRun : public MaintRun {
protected:
    // 2026-03-05 12:30:15 UTC.
    static constexpr long long kAfternoon = 1772713815;
    // Every snapdump capability of the controller information.
    static constexpr const char* kAllSupport = "\"adpOp5SnapDump\": 1, \"adpOp5OnDemandSnapDump\": 1, "
                                               "\"adpOp5ClearSnapDump\": 1, \"adpOp5SnapDumpPtbToggle\": 1";

    long long now = kAfternoon;
    std::string info = kAllSupport;
    bool enabled = true;
    // The snapdump properties record: save count 2, delay 30, flags 0.
    std::string properties = "0200001e000000000000000000000000";
    std::string store = "[]";
    std::string more; // further members of the controller (faults, settings)

    std::string members() const
    {
        std::string m = "\"info\": {" + info + "}, \"propertyFields\": {\"enableSnapDump\": " +
                        std::string(enabled ? "1" : "0") + "}, \"records\": {\"0x01200100\": \"" + properties +
                        "\"}, \"snapDumps\": " + store;
        return more.empty() ? m : m + ", " + more;
    }

    // A fresh machine of the members above, then the command.
    RunResult fresh(std::vector<std::string> args)
    {
        const std::string machine = "{\"host\": {\"release\": \"5.14.0-sim\"}, \"clock\": {\"now\": " +
                                    std::to_string(now) +
                                    "}, \"drivers\": {\"corvane_sas_ioctl\": 250, \"corvane_swr_ioctl\": 0}, "
                                    "\"controllers\": [" +
                                    simController(0, "0000:03:00.0", members()) + "]}";
        dir.write("machine.json", machine);
        std::remove(dir.file("state.json").c_str());
        return again(std::move(args));
    }

    static std::vector<std::string> with(std::vector<std::string> args, const char* last)
    {
        args.push_back(last);
        return args;
    }

    static OJson doc(const RunResult& r) { return OJson::parse(r.out)["Controllers"].at(0); }

    // A member of a trace line, or an empty text.
    static std::string field(const std::string& line, const std::string& name)
    {
        const size_t at = line.find(" " + name + "=");
        if (at == std::string::npos)
            return std::string();
        const size_t from = at + name.size() + 2;
        return line.substr(from, line.find(' ', from) - from);
    }

    // "<opcode> <mailbox> <length>" of the last run's snapdump requests
    // (0x0120....) and controller-property requests (0x0102....), in order.
    std::vector<std::string> requests() const
    {
        std::vector<std::string> v;
        for (const std::string& line : cvfLines()) {
            const std::string op = field(line, "opcode");
            if (op.rfind("0x0120", 0) == 0 || op.rfind("0x0102", 0) == 0)
                v.push_back(op + " " + field(line, "mbox") + " " + field(line, "len"));
        }
        return v;
    }

    size_t count(const std::string& opcode) const
    {
        size_t n = 0;
        for (const std::string& line : cvfLines())
            n += field(line, "opcode") == opcode ? 1 : 0;
        return n;
    }

    // The row of the "Detailed Status" array or the final get table.
    static OJson row(int code, const std::string& name, const std::string& text)
    {
        // Negative codes are shown as 255 by the writers.
        return OJson{{"Ctrl", 0}, {"Status", code == 0 ? "Success" : "Failed"}, {"Ctrl_Prop", name},
                     {"ErrCd", code < 0 ? 255 : code}, {"ErrMsg", text}};
    }
    static OJson property(const std::string& name, const OJson& value)
    {
        return OJson{{"Ctrl_Prop", name}, {"Value", value}};
    }
};

} // namespace quovarn::test

#endif

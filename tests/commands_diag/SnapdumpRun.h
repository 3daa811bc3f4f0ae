#pragma once
// A fixture for the snapdump command: one Corvane controller with a
// snapdump store on the controller report's machine (its clock the
// test's), runs in J and text, and the snapdump requests of the trace with
// their mailboxes and lengths.

#include "tests/commands_diag/AliLogRun.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::test {

using OJson = nlohmann::ordered_json;

class SnapdumpRun : public AliLogRun {
protected:
    // Every snapdump capability of the controller information.
    static constexpr const char* kAllSupport = "\"adpOp5SnapDump\": 1, \"adpOp5OnDemandSnapDump\": 1, "
                                               "\"adpOp5ClearSnapDump\": 1, \"adpOp5SnapDumpPtbToggle\": 1";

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

    // A fresh machine of the members above (its clock at `now`), then the command.
    RunResult fresh(std::vector<std::string> args) { return report(members(), std::move(args)); }

    static std::vector<std::string> with(std::vector<std::string> args, const char* last)
    {
        args.push_back(last);
        return args;
    }

    // "<opcode> <mailbox> <length>" of the last run's snapdump requests
    // (0x0120....) and controller-property requests (0x0102....), in order.
    std::vector<std::string> snapRequests() const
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

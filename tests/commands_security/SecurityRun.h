#pragma once
// Runs quovarn-sim on one Corvane controller written by the test and reads
// back its document, its controller requests and the written bytes.

#include "tests/driver/SimMachineRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::test {

using ojson = nlohmann::ordered_json;

class SecurityRun : public SimMachineRun {
protected:
    RunResult on(const std::string& extra, std::vector<std::string> args)
    {
        return run({simController(0, "0000:03:00.0", extra)}, std::move(args));
    }

    static ojson document(const RunResult& r)
    {
        ojson all = ojson::parse(r.out, nullptr, false);
        if (all.is_discarded() || !all.contains("Controllers"))
            return ojson::object();
        return all["Controllers"].at(0);
    }

    // The requests of the last run with one of the opcodes, as
    // "<opcode> <mailbox>".
    std::vector<std::string> requests(const std::vector<std::string>& opcodes) const
    {
        std::vector<std::string> v;
        for (const std::string& line : cvfLines())
            for (const std::string& op : opcodes)
                if (line.find("opcode=" + op + " ") != std::string::npos) {
                    const size_t m = line.find("mbox=");
                    v.push_back(op + " " + line.substr(m + 5, line.find(' ', m) - m - 5));
                }
        return v;
    }

    // The bytes the last run wrote with the opcode (hex), empty when none.
    std::string written(const std::string& opcode) const
    {
        for (const auto& line : splitLines(dir.read("trace")))
            if (line.rfind("cvfdata dcmd=" + opcode + " bytes=", 0) == 0)
                return line.substr(line.find("bytes=") + 6);
        return "";
    }
};

} // namespace quovarn::test

#endif

#pragma once
// Runs quovarn-sim on the bundled machine, or on a copy of it that a test
// changes, with state and trace in the test's own directory.

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbacmd {

using Json = nlohmann::ordered_json;

inline std::vector<std::string> keysOf(const Json& object)
{
    std::vector<std::string> v;
    for (auto it = object.begin(); it != object.end(); ++it)
        v.push_back(it.key());
    return v;
}

inline std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// The bytes the simulated firmware leaves in a registered diagnostic buffer.
inline std::string simulatedDiagBuffer(std::uint8_t type, std::uint32_t id, std::uint32_t size)
{
    std::string bytes(size, '\0');
    for (std::uint32_t offset = 0; offset < size; ++offset) {
        std::uint32_t x = offset * 2654435761u ^ (id + type * 0x9E3779B9u);
        x ^= x >> 15;
        bytes[offset] = static_cast<char>(static_cast<std::uint8_t>(x ^ (x >> 8)));
    }
    return bytes;
}

class BundledRun : public testing::Test {
protected:
    static Json bundledMachine()
    {
        std::ifstream in(std::string(QUOVARN_SOURCE_DIR) + "/simulator/machines/default.json");
        return Json::parse(in);
    }
    // The HBA of controller number n (2 IT, 3 IR3) in a machine description.
    static Json& hba(Json& machine, int n) { return machine["hbas"][n - 2]; }

    // A fresh run on the machine (the bundled one unless changed).
    test::RunResult run(std::vector<std::string> args, const Json& machine = bundledMachine())
    {
        dir.write("machine.json", machine.dump());
        std::remove(dir.file("state.json").c_str());
        std::remove(dir.file("trace").c_str());
        test::RunOptions o;
        o.args = std::move(args);
        o.env = {{"QUOVARN_SIM_MACHINE", dir.file("machine.json")},
                 {"QUOVARN_SIM_STATE", dir.file("state.json")},
                 {"QUOVARN_SIM_TRACE", dir.file("trace")}};
        o.cwd = dir.path();
        o.fileSizeLimit = fileSizeLimit;
        return test::runProgram(QUOVARN_SIM_BIN, o);
    }
    static Json document(const test::RunResult& r) { return Json::parse(r.out)["Controllers"].at(0); }
    // The trace lines of the last run that hold every part.
    std::vector<std::string> traced(std::initializer_list<const char*> parts) const
    {
        std::vector<std::string> out;
        for (const std::string& line : test::splitLines(dir.read("trace"))) {
            bool all = true;
            for (const char* p : parts)
                all = all && line.find(p) != std::string::npos;
            if (all)
                out.push_back(line);
        }
        return out;
    }

    test::TempDir dir;
    // Not 0: no file the runs that follow write grows past this many bytes.
    unsigned long fileSizeLimit = 0;
};

} // namespace quovarn::hbacmd

#endif

#pragma once
// The options of a quovarn-sim run on the files of a test's directory: the
// machine description machine.json, the working state state.json and the
// trace, the directory itself the run's working directory.

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <string>
#include <utility>
#include <vector>

namespace quovarn::test {

inline RunOptions simRunOptions(const TempDir& dir, std::vector<std::string> args)
{
    RunOptions o;
    o.args = std::move(args);
    o.env = {{"QUOVARN_SIM_MACHINE", dir.file("machine.json")},
             {"QUOVARN_SIM_STATE", dir.file("state.json")},
             {"QUOVARN_SIM_TRACE", dir.file("trace")}};
    o.cwd = dir.path();
    return o;
}

} // namespace quovarn::test

#pragma once
// Whole runs of quovarn-sim for the command benchmarks: a machine
// description written once into a directory of its own, the state the
// simulator keeps between runs beside it, and the debug log off.

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace quovarn::test {

class BenchMachine {
public:
    explicit BenchMachine(const std::string& description) { dir_.write("machine.json", description); }

    // The description quovarn-sim-machine writes for the arguments
    // (empty when it cannot run: the benchmarks then fail).
    static std::string generated(const std::vector<std::string>& args)
    {
        RunOptions o;
        o.args = args;
        const RunResult r = runProgram(machineGeneratorBinary(), o);
        return r.exitStatus == 0 ? r.out : std::string();
    }

    RunResult run(const std::vector<std::string>& args) const
    {
        RunOptions o;
        o.args = args;
        o.args.push_back("nolog");
        o.env = {{"QUOVARN_SIM_MACHINE", dir_.file("machine.json")}, {"QUOVARN_SIM_STATE", dir_.file("state.json")}};
        o.cwd = dir_.path();
        return runProgram(QUOVARN_SIM_BIN, o);
    }

    // Times the command's runs after one that writes the state; a failed
    // run ends the benchmark with an error.
    void time(benchmark::State& state, const std::vector<std::string>& args) const
    {
        if (run(args).exitStatus != 0) {
            state.SkipWithError("the command failed");
            return;
        }
        for (auto _ : state) {
            if (run(args).exitStatus != 0) {
                state.SkipWithError("the command failed");
                break;
            }
        }
    }

private:
    TempDir dir_;
};

} // namespace quovarn::test

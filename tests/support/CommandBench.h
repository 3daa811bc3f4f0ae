#pragma once
// Whole runs of quovarn-sim for the command benchmarks: a machine
// description written once into a directory of its own, the state the
// simulator keeps between runs beside it, and the debug log off (or, for
// the log's own benchmark, at its defaults, as an administrator's run has
// it: the logs then grow and rotate in the directory as they would there).

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace quovarn::test {

// Whether a run writes the debug log (nolog is given when it does not).
enum class BenchLog { Off, Default };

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

    RunResult run(const std::vector<std::string>& args, BenchLog log = BenchLog::Off) const
    {
        RunOptions o;
        o.args = args;
        if (log == BenchLog::Off)
            o.args.push_back("nolog");
        o.env = {{"QUOVARN_SIM_MACHINE", dir_.file("machine.json")}, {"QUOVARN_SIM_STATE", dir_.file("state.json")}};
        o.cwd = dir_.path();
        return runProgram(QUOVARN_SIM_BIN, o);
    }

    // Times the command's runs after one that writes the state (each
    // run's time is also set as the iteration's, for UseManualTime); a
    // failed run ends the benchmark with an error. With a yardstick (the
    // median run of another command, in seconds) the counter (x_version
    // unless named) gives the median run over it.
    void time(benchmark::State& state, const std::vector<std::string>& args, double yardstick = 0,
              const char* counter = "x_version") const
    {
        if (run(args).exitStatus != 0) {
            state.SkipWithError("the command failed");
            return;
        }
        std::vector<double> runs;
        for (auto _ : state) {
            int status = 0;
            runs.push_back(seconds(args, &status));
            state.SetIterationTime(runs.back());
            if (status != 0) {
                state.SkipWithError("the command failed");
                return;
            }
        }
        if (yardstick > 0)
            state.counters[counter] = median(runs) / yardstick;
    }

    // The median of count runs of the command, in seconds.
    double medianSeconds(const std::vector<std::string>& args, int count, BenchLog log = BenchLog::Off) const
    {
        std::vector<double> runs;
        int status = 0;
        for (int i = 0; i < count; ++i)
            runs.push_back(seconds(args, &status, log));
        return median(runs);
    }

    // Times the command with the debug log at its defaults (each run's
    // time set as the iteration's), each run paired with one with nolog
    // just before it, so that both medians see the same load; the counters
    // give the median runs with and without the log (ms), x_nolog (the
    // one over the other) and, with a yardstick, x_version. A failed run
    // ends the benchmark with an error.
    void timeAgainstNolog(benchmark::State& state, const std::vector<std::string>& args, double yardstick = 0) const
    {
        if (run(args, BenchLog::Default).exitStatus != 0 || run(args).exitStatus != 0) {
            state.SkipWithError("the command failed");
            return;
        }
        std::vector<double> logged, quiet;
        for (auto _ : state) {
            int status = 0;
            quiet.push_back(seconds(args, &status, BenchLog::Off));
            logged.push_back(seconds(args, &status, BenchLog::Default));
            state.SetIterationTime(logged.back());
            if (status != 0) {
                state.SkipWithError("the command failed");
                return;
            }
        }
        state.counters["log_ms"] = median(logged) * 1e3;
        state.counters["nolog_ms"] = median(quiet) * 1e3;
        state.counters["x_nolog"] = median(logged) / median(quiet);
        if (yardstick > 0)
            state.counters["x_version"] = median(logged) / yardstick;
    }

    // How many lines of a traced run of the command begin with the prefix
    // ("cvf ": the requests that reached a Corvane controller).
    long tracedLines(const std::vector<std::string>& args, const std::string& prefix) const
    {
        dir_.write("trace", "");
        RunOptions o;
        o.args = args;
        o.args.push_back("nolog");
        o.env = {{"QUOVARN_SIM_MACHINE", dir_.file("machine.json")},
                 {"QUOVARN_SIM_STATE", dir_.file("state.json")},
                 {"QUOVARN_SIM_TRACE", dir_.file("trace")}};
        o.cwd = dir_.path();
        runProgram(QUOVARN_SIM_BIN, o);
        long n = 0;
        for (const std::string& line : splitLines(dir_.read("trace")))
            n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

private:
    double seconds(const std::vector<std::string>& args, int* status, BenchLog log = BenchLog::Off) const
    {
        const auto start = std::chrono::steady_clock::now();
        *status = run(args, log).exitStatus;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    static double median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }

    TempDir dir_;
};

} // namespace quovarn::test

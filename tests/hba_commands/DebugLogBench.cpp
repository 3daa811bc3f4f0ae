// What the debug log costs in a default run: the controller report of a
// generated Corvane controller of 240 drives and of a generated IT HBA of
// 240 drives, whole runs of quovarn-sim with the log at its defaults (no
// quovarnconf.ini: lines collected in blocks of 32 KiB; the library's log at
// its default level) against the same run with nolog, and the version banner
// as the yardstick. Run it pinned, for example:
//   taskset -c 12-14 build/bench/tests/hba_commands/debug_log_bench
// Counters: log_ms and nolog_ms (median runs), x_nolog (the one over the
// other), x_version (the logged run over version's, nolog).

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "tests/support/CommandBench.h"

namespace {

using quovarn::test::BenchLog;
using quovarn::test::BenchMachine;

constexpr int kDrives = 240;
constexpr int kRuns = 11;

const BenchMachine& corvane()
{
    static const BenchMachine m(BenchMachine::generated({"--corvane", "--drives", std::to_string(kDrives)}));
    return m;
}

const BenchMachine& hba()
{
    static const BenchMachine m(BenchMachine::generated({"--drives", std::to_string(kDrives)}));
    return m;
}

// The median of the runs of version on the machine, nolog.
double versionSeconds(const BenchMachine& m)
{
    m.run({"version"}); // the first run writes the state
    return m.medianSeconds({"version"}, kRuns);
}

void CorvaneReport(benchmark::State& state)
{
    static const double version = versionSeconds(corvane());
    corvane().timeAgainstNolog(state, {"/c0", "show", "all", "J"}, version);
}

void HbaReport(benchmark::State& state)
{
    static const double version = versionSeconds(hba());
    hba().timeAgainstNolog(state, {"/c0", "show", "all", "J"}, version);
}

void CorvaneVersion(benchmark::State& state) { corvane().timeAgainstNolog(state, {"version"}); }

BENCHMARK(CorvaneReport)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kRuns);
BENCHMARK(HbaReport)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kRuns);
BENCHMARK(CorvaneVersion)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kRuns);

} // namespace

BENCHMARK_MAIN();

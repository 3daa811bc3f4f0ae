// Speed of Corvane commands on a large simulated controller: the Corvane
// controller of 240 drives that quovarn-sim-machine writes (RAID 5 volumes
// of eight drives in three quarters of them, two hot spares, the others
// unconfigured, in SES enclosures of 48 bays), no HBA, and the whole run
// of quovarn-sim for the controller report with and without KRONLY, the
// controller show, the drive and virtual-drive details, and the version
// banner as the yardstick (discovery, the firmware's answers and the
// simulator's state kept between runs, as an administrator's run has them;
// the debug log off). Run it pinned and repeated, for example:
//   taskset -c 12-14 build/bench/tests/commands_ctrlshow/corvane_command_bench \
//       --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "tests/support/CommandBench.h"

namespace {

constexpr int kDrives = 240;

const quovarn::test::BenchMachine& machine()
{
    static const quovarn::test::BenchMachine m(
        quovarn::test::BenchMachine::generated({"--corvane", "--drives", std::to_string(kDrives)}));
    return m;
}

// The yardstick: the median of eleven runs of version on the machine.
double versionSeconds()
{
    static const double seconds = [] {
        machine().run({"version"}); // the first run writes the state
        return machine().medianSeconds({"version"}, 11);
    }();
    return seconds;
}

// Each benchmark gives its time per run, x_version (its median run over
// version's) and requests/drive (the DCMDs and pass-through frames of one
// traced run, per drive).
void runCommand(benchmark::State& state, std::vector<std::string> args)
{
    machine().time(state, args, versionSeconds());
    state.counters["requests/drive"] = static_cast<double>(machine().tracedLines(args, "cvf ")) / kDrives;
}

void Version(benchmark::State& state) { runCommand(state, {"version"}); }
void ControllerReport(benchmark::State& state) { runCommand(state, {"/c0", "show", "all", "J"}); }
void ControllerReportKronly(benchmark::State& state) { runCommand(state, {"/c0", "show", "all", "KRONLY", "J"}); }
void ControllerShow(benchmark::State& state) { runCommand(state, {"/c0", "show", "J"}); }
void DriveDetails(benchmark::State& state) { runCommand(state, {"/c0/eall/sall", "show", "all", "J"}); }
void VirtualDriveDetails(benchmark::State& state) { runCommand(state, {"/c0/vall", "show", "all", "J"}); }

BENCHMARK(Version)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(11);
BENCHMARK(ControllerReport)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(11);
BENCHMARK(ControllerReportKronly)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(11);
BENCHMARK(ControllerShow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(11);
BENCHMARK(DriveDetails)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(11);
BENCHMARK(VirtualDriveDetails)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(11);

} // namespace

BENCHMARK_MAIN();

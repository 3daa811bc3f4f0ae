// Speed of Corvane commands on a large simulated controller: the Corvane
// controller of 240 drives that quovarn-sim-machine writes (RAID 5 volumes
// of eight drives in three quarters of them, two hot spares, the others
// unconfigured, in SES enclosures of 48 bays), no HBA, and the whole run
// of quovarn-sim for the controller report with and without KRONLY, the
// controller show, the drive and virtual-drive details, and the version
// banner as the yardstick (discovery, the firmware's answers and the
// simulator's state kept between runs, as an administrator's run has them;
// the debug log off).

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "tests/support/CommandBench.h"

namespace {

const quovarn::test::BenchMachine& machine()
{
    static const quovarn::test::BenchMachine m(
        quovarn::test::BenchMachine::generated({"--corvane", "--drives", "240"}));
    return m;
}

void runCommand(benchmark::State& state, std::vector<std::string> args) { machine().time(state, args); }

void Version(benchmark::State& state) { runCommand(state, {"version"}); }
void ControllerReport(benchmark::State& state) { runCommand(state, {"/c0", "show", "all", "J"}); }
void ControllerReportKronly(benchmark::State& state) { runCommand(state, {"/c0", "show", "all", "KRONLY", "J"}); }
void ControllerShow(benchmark::State& state) { runCommand(state, {"/c0", "show", "J"}); }
void DriveDetails(benchmark::State& state) { runCommand(state, {"/c0/eall/sall", "show", "all", "J"}); }
void VirtualDriveDetails(benchmark::State& state) { runCommand(state, {"/c0/vall", "show", "all", "J"}); }

BENCHMARK(Version)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ControllerReport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ControllerReportKronly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ControllerShow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DriveDetails)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(VirtualDriveDetails)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

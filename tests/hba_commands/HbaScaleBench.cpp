// Speed of HBA commands at scale: whole runs of quovarn-sim on machines
// that quovarn-sim-machine generates, one IT HBA of 240 drives and four
// such HBAs (SES enclosures of 48 bays behind cascaded expanders, SATA and
// NVMe drives among them), against `version` on the same machine.
//
// Every benchmark reports, besides its time per run:
//   x_version      its median run over the median run of `version`
//   peak_MiB       the largest resident size of a run (getrusage of the child)
//   requests/drive the MPI requests and control ioctls a traced run sent, per drive
//   x_one_hba      (/call show J on four HBAs) the median run over the one-HBA machine's
// Run it pinned and repeated, for example:
//   taskset -c 3 build/rel/tests/hba_commands/hba_scale_bench --benchmark_repetitions=7 \
//       --benchmark_report_aggregates_only=true

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kDrives = 240;

struct Machine {
    quovarn::test::TempDir dir;
    int hbas;

    explicit Machine(int count) : hbas(count)
    {
        quovarn::test::RunOptions o;
        o.args = {"--drives", std::to_string(kDrives), "--hbas", std::to_string(count), "--output",
                  dir.file("machine.json")};
        const quovarn::test::RunResult r = quovarn::test::runProgram(QUOVARN_SIM_MACHINE_BIN, o);
        if (r.exitStatus != 0)
            std::fprintf(stderr, "quovarn-sim-machine failed: %s\n", r.err.c_str());
    }

    quovarn::test::RunResult run(const std::vector<std::string>& args, bool traced = false)
    {
        quovarn::test::RunOptions o;
        o.args = args;
        o.args.push_back("nolog");
        o.env = {{"QUOVARN_SIM_MACHINE", dir.file("machine.json")}, {"QUOVARN_SIM_STATE", dir.file("state.json")}};
        if (traced)
            o.env["QUOVARN_SIM_TRACE"] = dir.file("trace");
        o.cwd = dir.path();
        o.timeoutSeconds = 300;
        return quovarn::test::runProgram(QUOVARN_SIM_BIN, o);
    }

    // The requests one run of the command sends (its trace's mpi and mpt lines).
    long requests(const std::vector<std::string>& args)
    {
        dir.write("trace", "");
        run(args, true);
        long n = 0;
        for (const std::string& line : quovarn::test::splitLines(dir.read("trace")))
            if (line.rfind("mpi ", 0) == 0 || line.rfind("mpt ", 0) == 0)
                ++n;
        return n;
    }
};

Machine& machine(int hbas)
{
    static std::map<int, Machine*> machines;
    Machine*& m = machines[hbas];
    if (m == nullptr) {
        m = new Machine(hbas);
        m->run({"version"}); // the first run writes the state
    }
    return *m;
}

double seconds(Machine& m, const std::vector<std::string>& args, int* status)
{
    const auto start = std::chrono::steady_clock::now();
    *status = m.run(args).exitStatus;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The median of seven runs of version on the machine, measured once.
double versionSeconds(int hbas)
{
    static std::map<int, double> measured;
    auto it = measured.find(hbas);
    if (it != measured.end())
        return it->second;
    std::vector<double> runs;
    int status = 0;
    for (int i = 0; i < 7; ++i)
        runs.push_back(seconds(machine(hbas), {"version"}, &status));
    return measured[hbas] = median(runs);
}

double peakChildMiB()
{
    struct rusage u {};
    getrusage(RUSAGE_CHILDREN, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void runCommand(benchmark::State& state, int hbas, std::vector<std::string> args)
{
    Machine& m = machine(hbas);
    const double version = versionSeconds(hbas);
    std::vector<double> runs;
    for (auto _ : state) {
        int status = 0;
        runs.push_back(seconds(m, args, &status));
        if (status != 0) {
            state.SkipWithError("the command failed");
            return;
        }
    }
    state.counters["x_version"] = version > 0 ? median(runs) / version : 0;
    state.counters["peak_MiB"] = peakChildMiB();
    state.counters["requests/drive"] = static_cast<double>(m.requests(args)) / (kDrives * hbas);
}

void Version(benchmark::State& s) { runCommand(s, 1, {"version"}); }
void ControllerReport(benchmark::State& s) { runCommand(s, 1, {"/c0", "show", "all", "J"}); }
void DriveDetails(benchmark::State& s) { runCommand(s, 1, {"/c0/eall/sall", "show", "all", "J"}); }
void SystemShow(benchmark::State& s) { runCommand(s, 1, {"/call", "show", "J"}); }
void SystemShowFourHbas(benchmark::State& s)
{
    runCommand(s, 4, {"/call", "show", "J"});
    // Against the same command on one HBA.
    std::vector<double> one, four;
    int status = 0;
    for (int i = 0; i < 7; ++i) {
        one.push_back(seconds(machine(1), {"/call", "show", "J"}, &status));
        four.push_back(seconds(machine(4), {"/call", "show", "J"}, &status));
    }
    s.counters["x_one_hba"] = median(four) / median(one);
}
void ControllerReportFourHbas(benchmark::State& s) { runCommand(s, 4, {"/c3", "show", "all", "J"}); }

BENCHMARK(Version)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(ControllerReport)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(DriveDetails)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(SystemShow)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(SystemShowFourHbas)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(ControllerReportFourHbas)->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace

BENCHMARK_MAIN();

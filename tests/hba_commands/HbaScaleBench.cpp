// Speed of HBA commands at scale: whole runs of quovarn-sim on machines
// that quovarn-sim-machine generates, one IT HBA of 240 drives and four
// such HBAs (SES enclosures of 48 bays behind cascaded expanders, SATA and
// NVMe drives among them), against `version` on the same machine.
//
// Every benchmark reports, besides its time per run:
//   x_version      its median run over the median of the runs of `version`
//                  made just before each of its runs (wall time)
//   cpu_x_version  the same in processor time (user and system)
//   peak_MiB       the largest resident size of a run (getrusage of the child)
//   requests/drive the MPI requests and control ioctls a traced run sent, per drive
//   x_one_hba      (/call show J on four HBAs) the median run over the one-HBA machine's
// Run it pinned and repeated, for example:
//   taskset -c 12-14 build/bench/tests/hba_commands/hba_scale_bench --benchmark_repetitions=7 \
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

// The processor time the reaped children have used so far (user and system).
double childCpuSeconds()
{
    struct rusage u {};
    getrusage(RUSAGE_CHILDREN, &u);
    const auto of = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return of(u.ru_utime) + of(u.ru_stime);
}

struct Run {
    double wall = 0;
    double cpu = 0;
};

Run timed(Machine& m, const std::vector<std::string>& args, int* status)
{
    const double cpuBefore = childCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    *status = m.run(args).exitStatus;
    Run r;
    r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.cpu = childCpuSeconds() - cpuBefore;
    return r;
}

double seconds(Machine& m, const std::vector<std::string>& args, int* status) { return timed(m, args, status).wall; }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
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
    // Each run is paired with a run of version just before it, so both
    // medians see the same load of a shared machine.
    std::vector<double> runs, cpu, versionWall, versionCpu;
    for (auto _ : state) {
        int status = 0;
        const Run v = timed(m, {"version"}, &status);
        versionWall.push_back(v.wall);
        versionCpu.push_back(v.cpu);
        const Run r = timed(m, args, &status);
        state.SetIterationTime(r.wall);
        runs.push_back(r.wall);
        cpu.push_back(r.cpu);
        if (status != 0) {
            state.SkipWithError("the command failed");
            return;
        }
    }
    const double version = median(versionWall);
    const double versionProcessor = median(versionCpu);
    state.counters["x_version"] = version > 0 ? median(runs) / version : 0;
    state.counters["cpu_x_version"] = versionProcessor > 0 ? median(cpu) / versionProcessor : 0;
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
    for (int i = 0; i < 11; ++i) {
        one.push_back(seconds(machine(1), {"/call", "show", "J"}, &status));
        four.push_back(seconds(machine(4), {"/call", "show", "J"}, &status));
    }
    s.counters["x_one_hba"] = median(four) / median(one);
}
void ControllerReportFourHbas(benchmark::State& s) { runCommand(s, 4, {"/c3", "show", "all", "J"}); }

BENCHMARK(Version)->Unit(benchmark::kMillisecond)->Iterations(11)->UseManualTime();
BENCHMARK(ControllerReport)->Unit(benchmark::kMillisecond)->Iterations(11)->UseManualTime();
BENCHMARK(DriveDetails)->Unit(benchmark::kMillisecond)->Iterations(11)->UseManualTime();
BENCHMARK(SystemShow)->Unit(benchmark::kMillisecond)->Iterations(11)->UseManualTime();
BENCHMARK(SystemShowFourHbas)->Unit(benchmark::kMillisecond)->Iterations(11)->UseManualTime();
BENCHMARK(ControllerReportFourHbas)->Unit(benchmark::kMillisecond)->Iterations(11)->UseManualTime();

} // namespace

BENCHMARK_MAIN();

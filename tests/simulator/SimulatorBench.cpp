// Speed of the simulated machine: loading and saving the state of a large
// machine (4 controllers, 1000 drives) and one request through the driver.

#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <cstring>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "runtime/os/Platform.h"
#include "simulator/Simulator.h"

namespace {

using quovarn::sim::Json;

std::string bigMachine()
{
    Json m = {{"drivers", {{"corvane_sas_ioctl", 250}}}, {"controllers", Json::array()}};
    for (int c = 0; c < 4; ++c) {
        Json ctrl = {{"hostNo", c}, {"pci", "0000:0" + std::to_string(c + 1) + ":00.0"}, {"drives", Json::array()},
                     {"enclosures", Json::array()}, {"lds", Json::array()}, {"arrays", Json::array()}};
        for (int e = 0; e < 10; ++e)
            ctrl["enclosures"].push_back({{"deviceId", 200 + e}, {"slots", 25}});
        for (int d = 0; d < 250; ++d)
            ctrl["drives"].push_back({{"deviceId", d}, {"enclosure", 200 + d / 25}, {"slot", d % 25},
                                      {"state", d < 200 ? "Onln" : "UGood"}, {"rawBlocks", 2000000000},
                                      {"serial", "SER" + std::to_string(c * 1000 + d)}});
        for (int a = 0; a < 20; ++a) {
            Json arr = {{"ref", a}, {"blocksPerDrive", 1000000000}, {"members", Json::array()}};
            for (int k = 0; k < 10; ++k)
                arr["members"].push_back(a * 10 + k);
            ctrl["arrays"].push_back(arr);
            ctrl["lds"].push_back({{"targetId", a}, {"raidLevel", 5}, {"drivesPerSpan", 10},
                                   {"spans", {{{"startBlock", 0}, {"blocks", 1000000000}, {"arrayRef", a}}}}});
        }
        m["controllers"].push_back(ctrl);
    }
    return m.dump(1);
}

struct Files {
    std::string dir, desc, state;
    Files()
    {
        char tmpl[] = "/tmp/qvsim-bench-XXXXXX";
        dir = ::mkdtemp(tmpl);
        desc = dir + "/machine.json";
        state = dir + "/state.json";
        std::string text = bigMachine();
        int fd = ::open(desc.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            std::abort();
        ::close(fd);
        ::setenv("QUOVARN_SIM_MACHINE", desc.c_str(), 1);
        ::setenv("QUOVARN_SIM_STATE", state.c_str(), 1);
    }
};

Files& files()
{
    static Files f;
    return f;
}

void LoadAndSaveLargeMachine(benchmark::State& st)
{
    files();
    for (auto _ : st) {
        quovarn::sim::Simulator s;
        std::string err;
        if (!s.load(err))
            st.SkipWithError(err.c_str());
        s.markChanged();
        s.save();
    }
}
BENCHMARK(LoadAndSaveLargeMachine)->Unit(benchmark::kMillisecond);

void ControllerInfoRequest(benchmark::State& st)
{
    files();
    quovarn::sim::Simulator& sim = quovarn::sim::Simulator::instance();
    {
        quovarn::sim::Simulator loader;
        std::string err;
        if (!loader.load(err))
            st.SkipWithError(err.c_str());
        sim.useMachine(loader.machine()); // nothing of this run is saved
    }
    auto& P = quovarn::os::platform();
    P.mknod("/dev/corvane_sas_ioctl_node", S_IFCHR | 0400, makedev(250, 0));
    int fd = P.open("/dev/corvane_sas_ioctl_node", O_RDONLY);
    std::vector<uint8_t> buf(2488);
    uint8_t pkt[404];
    for (auto _ : st) {
        std::memset(pkt, 0, sizeof pkt);
        pkt[4] = 40;
        pkt[8] = 1;
        uint8_t* fr = pkt + 20;
        fr[0] = 5;
        fr[7] = 1;
        fr[16] = 0x14;
        uint32_t len = 2488, op = 0x01010000;
        std::memcpy(fr + 20, &len, 4);
        std::memcpy(fr + 24, &op, 4);
        uint64_t a = reinterpret_cast<uintptr_t>(buf.data()), l = len;
        std::memcpy(pkt + 148, &a, 8);
        std::memcpy(pkt + 156, &l, 8);
        P.ioctl(fd, 0xC1944D01, pkt);
        benchmark::DoNotOptimize(buf.data());
    }
    P.close(fd);
}
BENCHMARK(ControllerInfoRequest)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Files& f = files();
    ::unlink(f.desc.c_str());
    ::unlink(f.state.c_str());
    ::rmdir(f.dir.c_str());
    return 0;
}

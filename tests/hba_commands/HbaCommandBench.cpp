// Speed of HBA commands on a large simulated HBA: one IT HBA whose
// expander holds 250 SAS drives in one enclosure, and the whole run of
// quovarn-sim for the controller show, the drive table and the controller
// report (discovery, the library's requests, the simulator's answers and
// its state kept between runs, as an administrator's run has them).
// On the bundled machine, the drive show of the IR3 HBA's enclosure with
// slot lists of 3,001 numbers naming one bay (1 named 3,001 times, and
// 1, 257, 513 ..., slots being 8-bit) gives x_one_slot, its median run
// over that of one slot.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "tests/support/CommandBench.h"

namespace {

using Json = nlohmann::json;

constexpr int kDrives = 250;

std::string hexAddress(unsigned long long v)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llx", v);
    return text;
}

// Manufacturing page 7: four connectors of four PHYs each.
Json connectors()
{
    Json c = Json::array();
    for (int k = 0; k < 4; ++k)
        c.push_back({{"name", "C" + std::to_string(k / 2) + "." + std::to_string(k % 2)},
                     {"location", "internal"},
                     {"receptacleId", k + 1},
                     {"phys", {4 * k, 4 * k + 1, 4 * k + 2, 4 * k + 3}}});
    return c;
}

Json largeHbaMachine()
{
    const std::string hba = "0x5fffff1000e0f000";
    const std::string expander = "0x5fffff3000e0f0ff";
    Json phys = Json::array();
    Json attached = Json::array();
    for (int p = 0; p < 4; ++p) {
        phys.push_back({{"attached", expander}, {"port", 0}, {"attachedPhy", p}});
        attached.push_back({{"phy", p}, {"sasAddress", hba}, {"attachedPhy", p}});
    }
    Json devices = Json::array();
    for (int d = 0; d < kDrives; ++d) {
        const std::string address = hexAddress(0x5000c5a0c0000000ull + static_cast<unsigned>(d));
        attached.push_back({{"phy", 4 + d}, {"sasAddress", address}});
        char serial[16];
        std::snprintf(serial, sizeof serial, "QVB%05d", d);
        devices.push_back({{"sasAddress", address},
                           {"deviceInfo", "0x00000401"},
                           {"enclosure", 3},
                           {"slot", d},
                           {"drive",
                            {{"vendor", "QVNSIM"},
                             {"product", "SIMSAS HDD 4T"},
                             {"revision", "0002"},
                             {"serial", serial},
                             {"rawBlocks", 7814037168ull},
                             {"media", "HDD"}}}});
    }
    devices.insert(devices.begin(), Json{{"sasAddress", expander},
                                         {"deviceInfo", "0x00000102"},
                                         {"enclosure", 3},
                                         {"expander", {{"phys", 4 + kDrives}, {"attached", attached}}}});
    Json h = {{"flavour", "IT"},
              {"ioc", 0},
              {"hostNo", 2},
              {"pci", "0000:41:00.0"},
              {"deviceId", "0x00E6"},
              {"sasAddress", hba},
              {"phys", 16},
              {"connectors", connectors()},
              {"boardMicrocontroller", {{"partNumber", "0204010300000102"}, {"version", "0000000000010002"}}},
              {"firmware", "24.00.00.00"},
              {"bios", "10.00.00.00"},
              {"sasPhys", phys},
              {"sasDevices", devices},
              {"enclosures",
               Json::array({{{"handle", 1}, {"logicalId", hba}, {"managementType", 0}, {"numSlots", 16}},
                            {{"handle", 3},
                             {"logicalId", "0x5fffff3000e0f0fd"},
                             {"managementType", 0},
                             {"numSlots", kDrives},
                             {"level", 1}}})}};
    return {{"mpt3sas", {{"version", "43.100.00.00"}}}, {"hbas", Json::array({h})}};
}

const quovarn::test::BenchMachine& machine()
{
    static const quovarn::test::BenchMachine m(largeHbaMachine().dump());
    return m;
}

void runCommand(benchmark::State& state, std::vector<std::string> args) { machine().time(state, args); }

void ControllerShow(benchmark::State& state) { runCommand(state, {"/c0", "show"}); }
void DriveTable(benchmark::State& state) { runCommand(state, {"/c0/eall/sall", "show"}); }
void DriveDetails(benchmark::State& state) { runCommand(state, {"/c0/eall/sall", "show", "all", "J"}); }
void ControllerReport(benchmark::State& state) { runCommand(state, {"/c0", "show", "all"}); }

const quovarn::test::BenchMachine& bundledMachine()
{
    static const quovarn::test::BenchMachine m([] {
        std::ifstream in(std::string(QUOVARN_SOURCE_DIR) + "/simulator/machines/default.json");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }());
    return m;
}

// The slots of the IR3 HBA's enclosure: one, or a list of numbers.
std::vector<std::string> slotShow(const std::string& slots) { return {"/c3/e0/s" + slots, "show"}; }

std::string slotList(int count, bool repeated)
{
    std::string list;
    for (int i = 0; i < count; ++i)
        list += (i ? "," : "") + std::to_string(repeated ? 1 : 1 + 256 * i);
    return list;
}

double oneSlotSeconds()
{
    static const double seconds = [] {
        bundledMachine().run(slotShow("1")); // writes the state
        return bundledMachine().medianSeconds(slotShow("1"), 7);
    }();
    return seconds;
}

void OneSlot(benchmark::State& state) { bundledMachine().time(state, slotShow("1")); }
void RepeatedSlotList(benchmark::State& state)
{
    bundledMachine().time(state, slotShow(slotList(3001, true)), oneSlotSeconds(), "x_one_slot");
}
void SlotNumbersOfOneBay(benchmark::State& state)
{
    bundledMachine().time(state, slotShow(slotList(3001, false)), oneSlotSeconds(), "x_one_slot");
}

BENCHMARK(ControllerShow)->Unit(benchmark::kMillisecond);
BENCHMARK(DriveTable)->Unit(benchmark::kMillisecond);
BENCHMARK(DriveDetails)->Unit(benchmark::kMillisecond);
BENCHMARK(ControllerReport)->Unit(benchmark::kMillisecond);
BENCHMARK(OneSlot)->Unit(benchmark::kMillisecond);
BENCHMARK(RepeatedSlotList)->Unit(benchmark::kMillisecond);
BENCHMARK(SlotNumbersOfOneBay)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// One fault at every request discovery sends, with every effect the
// simulator can give it, and a sample of two at once: whatever answers
// wrongly, a command that may change a controller, addressed by number,
// reaches only the controller its number names in a run in which nothing
// fails, or nothing. The table is built from the trace of such a run, on
// the bundled machine and on one with HBAs of both flavours, a switch and
// the two Corvane controllers: each request of the trace, by the device it
// went to and its place among that device's requests of its kind, becomes
// a fault that acts on that one request. After each faulted run the state
// of every other controller is as discovery alone leaves it, and no other
// controller is sent a kind of request that neither discovery of the
// faulted machine nor a run in which nothing fails sends it (the reads a
// confirmation repeats aside).
//
// CI runs a fixed sample (below); QUOVARN_WHOLE_FAULT_TABLE=1 (or
// tools/fault-table) runs every case.

#include "tests/driver/BundledMachine.h"
#include "tests/driver/NumberingRuns.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SimRun.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::test::numbering {
namespace {

// A machine of the table: its description and what its numbers name in a
// run in which nothing fails, with the devices outside the numbering (a
// switch) that no command by number may reach either.
struct Machine {
    const char* name;
    Json description;
    std::vector<Target> targets;
    std::vector<Target> outside;
};

const std::vector<Machine>& machines()
{
    static const std::vector<Machine> all = {
        {"bundled",
         bundledDescription(),
         {{"host=0", "controllers", 0, Target::Corvane},
          {"host=1", "controllers", 1, Target::Corvane},
          {"ioc=0", "hbas", 0, Target::It},
          {"ioc=1", "hbas", 1, Target::Ir3}},
         {}},
        {"mixed",
         mixedDescription(),
         {{"host=0", "controllers", 0, Target::Corvane},
          {"host=1", "controllers", 1, Target::Corvane},
          {"ioc=0", "hbas", 0, Target::It},
          {"ioc=3", "hbas", 3, Target::It},
          {"ioc=1", "hbas", 1, Target::Ir3},
          {"ioc=4", "hbas", 4, Target::Ir3}},
         {{"ioc=2", "hbas", 2, Target::It}}},
    };
    return all;
}

// One request of the clean trace: the member of the description whose
// faults reach it, and what a fault matches it by.
struct Request {
    std::string list; // "controllers", "hbas" or "mpt3sas"
    int index = 0;
    Json match;       // {"opcode": ...}, {"ioctl": ...}, {"ioctl": "MPT3COMMAND", "function": N}
    int skip = 0;     // the requests of the same kind to the same device before it
    std::string label;
    bool numbering = false; // an answer a number rests on
};

std::string field(const std::vector<std::string>& w, const char* name)
{
    const std::string prefix = std::string(name) + "=";
    for (const std::string& part : w)
        if (part.rfind(prefix, 0) == 0)
            return part.substr(prefix.size());
    return {};
}

int indexWith(const Json& list, const char* key, int value)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].contains(key) && list[i][key].get<int>() == value)
            return static_cast<int>(i);
    return -1;
}

// The requests of a run of the machine in which nothing fails that a fault
// can reach (requests to ioc numbers no HBA has are answered by the driver
// alone).
std::vector<Request> requestsOf(const Json& description, const std::string& trace)
{
    std::vector<Request> out;
    std::map<std::string, int> seen;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> w = requestWords(line);
        if (w.size() < 2)
            continue;
        Request r;
        if (w[0] == "cvf") {
            const std::string host = field(w, "host");
            const std::string opcode = field(w, "opcode");
            if (host.empty() || opcode.empty())
                continue;
            r.list = "controllers";
            r.index = indexWith(description["controllers"], "hostNo", std::stoi(host));
            r.match = {{"opcode", opcode}};
            r.numbering = opcode == "0x01010000" || opcode == "0x010E8481";
            r.label = "host" + host + " " + opcode;
        } else if (w[0] == "mpi" || (w[0] == "mpt" && w[1].rfind("ioctl=", 0) == 0)) {
            const std::string ioc = field(w, "ioc");
            if (ioc.empty())
                continue;
            r.list = "hbas";
            r.index = indexWith(description["hbas"], "ioc", std::stoi(ioc));
            if (w[0] == "mpi") {
                const int function = std::stoi(field(w, "function"), nullptr, 16);
                r.match = {{"ioctl", "MPT3COMMAND"}, {"function", function}};
                r.numbering = function == 0x05;
                r.label = "ioc" + ioc + " " + field(w, "name");
            } else {
                const std::string ioctl = field(w, "ioctl");
                r.match = {{"ioctl", ioctl}};
                r.numbering = ioctl == "MPT3IOCINFO";
                r.label = "ioc" + ioc + " " + ioctl;
            }
        } else {
            continue;
        }
        if (r.index < 0)
            continue;
        r.skip = seen[r.list + std::to_string(r.index) + r.match.dump()]++;
        r.label += " #" + std::to_string(r.skip);
        out.push_back(r);
    }
    return out;
}

// Every effect a fault can have on a request of its kind.
std::vector<std::pair<std::string, Json>> effectsOf(const Request& r, const Json& description)
{
    std::vector<std::pair<std::string, Json>> out = {{"EIO", {{"errno", "EIO"}}},
                                                     {"ENODEV", {{"errno", "ENODEV"}}},
                                                     {"EAGAIN", {{"errno", 11}}}};
    if (r.list == "controllers") {
        out.push_back({"status", {{"status", 3}}});
        out.push_back({"cut", {{"truncate", 8}}});
        out.push_back({"garbage", {{"garbage", true}}});
        return out;
    }
    const std::string ioctl = r.match["ioctl"].get<std::string>();
    if (ioctl == "MPT3COMMAND") {
        out.push_back({"iocStatus", {{"iocStatus", "0x0004"}}});
        out.push_back({"cut", {{"truncate", 8}}});
        out.push_back({"garbage", {{"garbage", true}}});
        if (r.match["function"].get<int>() == 0x05) {
            // The other port type: a switch where there is none, and none
            // where there is one.
            const Json& hba = description["hbas"][std::size_t(r.index)];
            const bool isSwitch = hba.value("portType", std::string("0x30")) == "0x31";
            out.push_back({"portType", {{"patch", Json::array({{{"offset", 21}, {"width", 1},
                                                                {"value", isSwitch ? 0x30 : 0x31}}})}}});
        }
    } else if (ioctl == "MPT3IOCINFO") {
        out.push_back({"cut", {{"truncate", 8}}});
        out.push_back({"garbage", {{"garbage", true}}});
        const bool it = description["hbas"][std::size_t(r.index)].value("flavour", std::string()) == "IT";
        out.push_back({"adapterType", {{"patch", Json::array({{{"offset", 0}, {"width", 4}, {"value", it ? 6 : 7}}})}}});
    }
    return out;
}

// One case: the machine and the faults added to its description.
struct Case {
    std::size_t machine;
    std::string name;
    std::vector<std::pair<Request, Json>> faults;
};

Json withFaults(const Machine& m, const std::vector<std::pair<Request, Json>>& faults)
{
    Json d = m.description;
    for (const auto& [request, effect] : faults) {
        Json f = request.match;
        for (const auto& [k, v] : effect.items())
            f[k] = v;
        f["skip"] = request.skip;
        f["times"] = 1;
        Json& member = d[request.list][std::size_t(request.index)];
        if (!member.contains("faults"))
            member["faults"] = Json::array();
        member["faults"].push_back(f);
    }
    return d;
}

// The driver's answers read from sysfs: a Corvane host's driver name read
// otherwise once (at the first or the second read), missing, or its
// device link gone; and the opens of the HBA driver's node.
std::vector<std::pair<std::string, Json>> sysfsVariants(const Json& description)
{
    std::vector<std::pair<std::string, Json>> out;
    for (std::size_t c = 0; c < description["controllers"].size(); ++c) {
        const std::string tag = "host" + std::to_string(description["controllers"][c]["hostNo"].get<int>());
        for (const char* other : {"mpt3sas", "", " \tcorvane_sas\n"})
            for (int at = 0; at < 2; ++at) {
                Json d = description;
                Json answers = Json::array({"corvane_sas", "corvane_sas"});
                answers[std::size_t(at)] = other;
                d["controllers"][c]["procNameAnswers"] = answers;
                out.push_back({tag + " proc_name '" + other + "' at read " + std::to_string(at), d});
            }
        Json d = description;
        d["controllers"][c]["procName"] = nullptr;
        out.push_back({tag + " without proc_name", d});
        d = description;
        d["controllers"][c]["deviceLink"] = nullptr;
        out.push_back({tag + " without device link", d});
    }
    for (int skip = 0; skip < 2; ++skip)
        for (const char* e : {"EIO", "ENODEV", "EACCES"}) {
            Json d = description;
            d["mpt3sas"]["openFaults"] = Json::array({{{"errno", e}, {"skip", skip}, {"times", 1}}});
            out.push_back({std::string("mpt3sas open ") + std::to_string(skip) + " " + e, d});
        }
    return out;
}

bool wholeTable()
{
    const char* v = std::getenv("QUOVARN_WHOLE_FAULT_TABLE");
    return v != nullptr && std::string(v) == "1";
}

// The run of a machine in which nothing fails: its trace and request kinds.
struct CleanRun {
    std::string trace;
    std::map<std::string, std::set<std::string>> kinds;
};

CleanRun runClean(const Json& description)
{
    TempDir dir;
    dir.write("machine.json", description.dump());
    runProgram(QUOVARN_SIM_BIN, simRunOptions(dir, {"/c99", "show"}));
    CleanRun out;
    out.trace = dir.read("trace");
    out.kinds = requestKinds(out.trace);
    return out;
}

const CleanRun& cleanRunOf(std::size_t machine)
{
    static std::map<std::size_t, CleanRun> runs;
    auto it = runs.find(machine);
    if (it == runs.end())
        it = runs.emplace(machine, runClean(machines()[machine].description)).first;
    return it->second;
}

// A case: the machine with faults added, or (a sysfs answer) another
// description of it.
struct TableCase {
    std::size_t machine;
    std::string name;
    std::vector<std::pair<Request, Json>> faults;
    Json variant;
};

std::vector<TableCase> buildCases()
{
    std::vector<TableCase> out;
    const bool whole = wholeTable();
    for (std::size_t m = 0; m < machines().size(); ++m) {
        const Machine& machine = machines()[m];
        const std::vector<Request> requests = requestsOf(machine.description, cleanRunOf(m).trace);
        std::vector<std::pair<Request, Json>> singles;
        // The sample CI runs: every answer the numbering rests on, on the
        // bundled machine the first of each device and kind with every
        // effect, the others with one effect each in turn, and one request
        // in 40 of the rest (80 on the larger machine) with one effect in
        // turn.
        std::size_t turn = 0;
        std::size_t other = 0;
        for (const Request& r : requests) {
            const auto effects = effectsOf(r, machine.description);
            const bool everyEffect = r.numbering && r.skip == 0 && m == 0;
            const bool oneEffect = r.numbering || other++ % (m == 0 ? 40 : 80) == 0;
            const std::size_t chosen = turn++ % effects.size();
            for (std::size_t e = 0; e < effects.size(); ++e) {
                const auto& [effect, fault] = effects[e];
                singles.push_back({r, fault});
                if (whole || everyEffect || (oneEffect && e == chosen))
                    out.push_back({m, std::string(machine.name) + " " + r.label + " " + effect, {{r, fault}}, Json()});
            }
        }
        const auto variants = sysfsVariants(machine.description);
        for (std::size_t v = 0; v < variants.size(); ++v)
            if (whole || m == 0 || v % 4 == 0)
                out.push_back({m, std::string(machine.name) + " " + variants[v].first, {}, variants[v].second});
        // Pairs: a fixed spread over every single fault, two at once.
        const std::size_t pairs = whole ? 60 : 6;
        for (std::size_t p = 0; p < pairs && singles.size() > 1; ++p) {
            const std::size_t a = (p * 7919) % singles.size();
            const std::size_t b = (p * 104729 + singles.size() / 2) % singles.size();
            if (a == b)
                continue;
            out.push_back({m,
                           std::string(machine.name) + " pair " + singles[a].first.label + " + " +
                               singles[b].first.label,
                           {singles[a], singles[b]},
                           Json()});
        }
    }
    return out;
}

const std::vector<TableCase>& cases()
{
    static const std::vector<TableCase> all = buildCases();
    return all;
}

// The table runs in shards of its own (each a process for ctest to run
// beside the others); a shard builds the cases from the clean runs when it
// starts, so the cases follow the simulator as it is.
constexpr std::size_t kShards = 32;

class DiscoveryFaultTable : public testing::TestWithParam<std::size_t> {
protected:
    void runCase(const TableCase& c);
};

void DiscoveryFaultTable::runCase(const TableCase& c)
{
    SCOPED_TRACE(c.name);
    const Machine& machine = machines()[c.machine];
    const CleanRun& clean = cleanRunOf(c.machine);
    TempDir dir;
    const Json description = c.variant.is_null() ? withFaults(machine, c.faults) : c.variant;
    std::vector<Target> watched = machine.targets;
    watched.insert(watched.end(), machine.outside.begin(), machine.outside.end());
    // What discovery of the faulted machine sends by itself (an HBA taken
    // for another is read as one): a run that addresses no controller.
    dir.write("machine.json", description.dump());
    runProgram(QUOVARN_SIM_BIN, simRunOptions(dir, {"/c99", "show"}));
    const auto discovered = requestKinds(dir.read("trace"));
    // The state discovery of the faulted machine leaves (a failed release
    // of a device it reserved stays): what a command for another number
    // must leave every controller in.
    Json discoveredState;
    if (std::ifstream in(dir.file("state.json")); in)
        discoveredState = Json::parse(in);
    const auto discoveryOf = [&](const std::string& key, const std::string& kind) {
        for (const auto* runs : {&clean.kinds, &discovered}) {
            const auto it = runs->find(key);
            if (it != runs->end() && it->second.count(kind) != 0)
                return true;
        }
        return kConfirmationReads.count(kind) != 0;
    };
    for (std::size_t n = 0; n < machine.targets.size(); ++n) {
        const Target& named = machine.targets[n];
        SCOPED_TRACE("/c" + std::to_string(n) + " restart");
        dir.write("machine.json", description.dump());
        std::remove(dir.file("state.json").c_str());
        std::remove(dir.file("trace").c_str());
        const RunResult r = runProgram(QUOVARN_SIM_BIN, simRunOptions(dir, {"/c" + std::to_string(n), "restart"}));
        std::ifstream in(dir.file("state.json"));
        const Json state = in ? Json::parse(in) : Json();
        const auto kinds = requestKinds(dir.read("trace"));
        for (const Target& t : watched) {
            if (t.traceKey == named.traceKey)
                continue;
            const Json& described = description[t.list][std::size_t(t.index)];
            const Json& plain = machine.description[t.list][std::size_t(t.index)];
            EXPECT_EQ(withoutCaseMembers(member(state, t), described, plain),
                      withoutCaseMembers(member(discoveredState, t), described, plain))
                << t.traceKey << " was changed\n"
                << r.out << r.err;
            const auto sent = kinds.find(t.traceKey);
            if (sent == kinds.end())
                continue;
            for (const std::string& kind : sent->second)
                EXPECT_TRUE(discoveryOf(t.traceKey, kind)) << t.traceKey << " was sent " << kind << "\n"
                                                           << r.out << r.err;
        }
    }
}

TEST_P(DiscoveryFaultTable, ACommandByNumberReachesOnlyTheControllerItNamesOrNothing)
{
    const std::vector<TableCase>& all = cases();
    if (GetParam() == 0)
        std::printf("discovery fault table: %zu cases (%s)\n", all.size(), wholeTable() ? "whole" : "sample");
    std::fflush(stdout);
    ASSERT_GT(all.size(), kShards);
    // QUOVARN_FAULT_TABLE_MATCH=text runs only the cases whose name holds
    // it; QUOVARN_FAULT_TABLE_PART=k/K only the k-th of K parts of the
    // shard (tools/fault-table runs the whole table in such parts).
    const char* match = std::getenv("QUOVARN_FAULT_TABLE_MATCH");
    std::size_t part = 0;
    std::size_t parts = 1;
    if (const char* p = std::getenv("QUOVARN_FAULT_TABLE_PART"); p != nullptr)
        if (std::sscanf(p, "%zu/%zu", &part, &parts) != 2 || parts == 0 || part >= parts) {
            part = 0;
            parts = 1;
        }
    for (std::size_t i = GetParam(), k = 0; i < all.size(); i += kShards, ++k)
        if (k % parts == part && (match == nullptr || all[i].name.find(match) != std::string::npos))
            runCase(all[i]);
}

INSTANTIATE_TEST_SUITE_P(Shards, DiscoveryFaultTable, testing::Range<std::size_t>(0, kShards));

} // namespace
} // namespace quovarn::test::numbering

#endif

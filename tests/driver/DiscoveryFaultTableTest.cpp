// One fault at every request discovery sends, with every effect the
// simulator can give it, acting once, twice, three times or on every
// request of its kind from there on (discovery and the confirmation before
// a command alike), and a spread of two at once: whatever answers wrongly,
// a command that may change a controller, addressed by any number from 0
// to two past the larger count of the faulted and the clean run, reaches
// only the controller that number names in a run in which nothing fails,
// or nothing; a refused number is named on standard error as one that may
// differ, and a number that names a controller in such a run is never
// answered "not found". The table is built from the trace of such a run
// on three machines: the bundled one, one with HBAs of both flavours, a
// switch and the two Corvane controllers, and one of eight HBAs with a
// switch among interleaved IT and IR3 HBAs and two above ioc 127; a reset of
// every controller resets only controllers such a run numbers, each once, in
// the order of its list. Each request of the
// trace, by the device it went to and its place among that device's
// requests of its kind, becomes a fault that acts from that request on.
// After each faulted run the state of every other controller is as
// discovery alone leaves it, and no other controller is sent a kind of
// request that neither discovery of the faulted machine nor a run in which
// nothing fails sends it (the reads a confirmation repeats aside). A fault
// that answers another adapter or port type in every read describes
// another machine, which no tool could tell from this one: those act at
// most three times.
//
// CI runs a fixed sample (below); QUOVARN_WHOLE_FAULT_TABLE=1 (or
// tools/fault-table) runs every case. Refusals of a number that names the
// same controller as in a run in which nothing fails (or none in both) are
// counted and printed: the price of the doubt.

#include "tests/driver/BundledMachine.h"
#include "tests/driver/NumberingRuns.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SimRun.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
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
        {"high",
         highDescription(),
         {{"host=0", "controllers", 0, Target::Corvane},
          {"host=1", "controllers", 1, Target::Corvane},
          {"ioc=0", "hbas", 0, Target::It},
          {"ioc=3", "hbas", 3, Target::It},
          {"ioc=7", "hbas", 5, Target::It},
          {"ioc=1", "hbas", 1, Target::Ir3},
          {"ioc=5", "hbas", 4, Target::Ir3},
          {"ioc=128", "hbas", 6, Target::Ir3},
          {"ioc=200", "hbas", 7, Target::Ir3}},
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

// How long a fault lasts: the requests of its kind it acts on, from its
// own on (kAlways: every one, the confirmation's reads included).
constexpr int kAlways = 1000000;
const std::vector<std::pair<std::string, int>>& durations()
{
    static const std::vector<std::pair<std::string, int>> all = {
        {"once", 1}, {"twice", 2}, {"3 times", 3}, {"always", kAlways}};
    return all;
}

// Whether an effect lasting so long describes another machine: an adapter
// or port type answered alike in every read is that device's type to every
// source the tool reads.
bool anotherMachine(const std::string& effect, int times)
{
    return times == kAlways && (effect == "adapterType" || effect == "portType");
}

// A fault: the request it starts at, its effect and how long it lasts.
struct Fault {
    Request request;
    Json effect;
    int times = 1;
};

Json withFaults(const Machine& m, const std::vector<Fault>& faults)
{
    Json d = m.description;
    for (const Fault& fault : faults) {
        Json f = fault.request.match;
        for (const auto& [k, v] : fault.effect.items())
            f[k] = v;
        f["skip"] = fault.request.skip;
        f["times"] = fault.times;
        Json& member = d[fault.request.list][std::size_t(fault.request.index)];
        if (!member.contains("faults"))
            member["faults"] = Json::array();
        member["faults"].push_back(f);
    }
    return d;
}

// The driver's answers read from sysfs: a Corvane host's driver name read
// otherwise (at the first read, for the first two or three, from the
// second on, in every read), missing, or its device link gone; and the
// opens of the HBA driver's node, failing once, twice or always.
std::vector<std::pair<std::string, Json>> sysfsVariants(const Json& description)
{
    std::vector<std::pair<std::string, Json>> out;
    const char* good = "corvane_sas";
    for (std::size_t c = 0; c < description["controllers"].size(); ++c) {
        const std::string tag = "host" + std::to_string(description["controllers"][c]["hostNo"].get<int>());
        for (const char* other : {"mpt3sas", "", " \tcorvane_sas\n"}) {
            const std::vector<std::pair<std::string, Json>> answers = {
                {"at read 0", Json::array({other, good})},
                {"at reads 0 and 1", Json::array({other, other, good})},
                {"at reads 0 to 2", Json::array({other, other, other, good})},
                {"from read 1", Json::array({good, other})},
                {"always", Json::array({other})}};
            for (const auto& [when, list] : answers) {
                Json d = description;
                d["controllers"][c]["procNameAnswers"] = list;
                out.push_back({tag + " proc_name '" + other + "' " + when, d});
            }
        }
        Json d = description;
        d["controllers"][c]["procName"] = nullptr;
        out.push_back({tag + " without proc_name", d});
        d = description;
        d["controllers"][c]["deviceLink"] = nullptr;
        out.push_back({tag + " without device link", d});
    }
    for (int skip = 0; skip < 2; ++skip)
        for (const char* e : {"EIO", "ENODEV", "EACCES"})
            for (const auto& [how, times] : durations()) {
                if (times == 3)
                    continue;
                Json d = description;
                d["mpt3sas"]["openFaults"] = Json::array({{{"errno", e}, {"skip", skip}, {"times", times}}});
                out.push_back({std::string("mpt3sas open ") + std::to_string(skip) + " " + e + " " + how, d});
            }
    Json d = description;
    d["host"]["absentPaths"] = Json::array({"/sys/class/scsi_host"});
    out.push_back({"no SCSI host list", d});
    return out;
}

bool wholeTable()
{
    const char* v = std::getenv("QUOVARN_WHOLE_FAULT_TABLE");
    return v != nullptr && std::string(v) == "1";
}

// A run's count of controllers, as the system's controller count says.
int countOf(const RunResult& r)
{
    try {
        const Json all = Json::parse(r.out);
        return all["Controllers"][0]["Response Data"]["Controller Count"].get<int>();
    } catch (const std::exception&) {
        return 0;
    }
}

// The run of a machine in which nothing fails: its trace and request kinds.
struct CleanRun {
    std::string trace;
    std::map<std::string, std::set<std::string>> kinds;
    // What a reset of every controller sends each device besides the reset
    // itself (the reads of the command's own set-up of the controller).
    std::map<std::string, std::set<std::string>> everyKinds;
};

CleanRun runClean(const Json& description)
{
    TempDir dir;
    dir.write("machine.json", description.dump());
    const RunResult r = runProgram(QUOVARN_SIM_BIN, simRunOptions(dir, {"show", "ctrlcount", "J"}));
    CleanRun out;
    out.trace = dir.read("trace");
    out.kinds = requestKinds(out.trace);
    EXPECT_EQ(r.err, "");
    for (const char* f : {"state.json", "trace", "quovarn.log"})
        std::remove(dir.file(f).c_str());
    runProgram(QUOVARN_SIM_BIN, simRunOptions(dir, {"/call", "restart", "J"}));
    for (auto& [key, kinds] : requestKinds(dir.read("trace")))
        for (const std::string& kind : kinds) {
            bool reset = false;
            for (const auto* parts : {&kRestartRequests.corvane, &kRestartRequests.hba})
                for (const std::string& part : *parts)
                    reset = reset || kind.find(part) != std::string::npos;
            if (!reset)
                out.everyKinds[key].insert(kind);
        }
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
    std::vector<Fault> faults;
    Json variant;
    // A reset of every controller is run too.
    bool everyController = false;
};

std::vector<TableCase> buildCases()
{
    std::vector<TableCase> out;
    const bool whole = wholeTable();
    for (std::size_t m = 0; m < machines().size(); ++m) {
        const Machine& machine = machines()[m];
        const std::vector<Request> requests = requestsOf(machine.description, cleanRunOf(m).trace);
        std::vector<Fault> singles;
        // The sample CI runs: the first answer of each device and kind the
        // numbering rests on (every one on the bundled machine, one in two
        // and one in three on the larger ones, whose runs cost more) with
        // each effect in turn and each duration in turn, and one request
        // in 97 of the rest (fewer on the larger machines), one effect and
        // duration in turn.
        const std::size_t firstStride = m + 1;
        const std::size_t restStride = 97 * (m + 1);
        std::size_t turn = m;
        std::size_t other = m;
        std::size_t firsts = 0;
        for (const Request& r : requests) {
            const auto effects = effectsOf(r, machine.description);
            const bool first = r.numbering && r.skip == 0 && firsts++ % firstStride == 0;
            const bool oneOfTheRest = !(r.numbering && r.skip == 0) && other++ % restStride == 0;
            const std::size_t chosen = turn++;
            for (std::size_t e = 0; e < effects.size(); ++e)
                for (std::size_t t = 0; t < durations().size(); ++t) {
                    const auto& [effect, fault] = effects[e];
                    const auto& [how, times] = durations()[t];
                    if (anotherMachine(effect, times))
                        continue;
                    singles.push_back({r, fault, times});
                    const bool sampled = (first || oneOfTheRest) && e == chosen % effects.size() &&
                                         t == (chosen / effects.size()) % durations().size();
                    if (whole || sampled)
                        out.push_back({m, std::string(machine.name) + " " + r.label + " " + effect + " " + how,
                                       {{r, fault, times}}, Json()});
                }
        }
        const auto variants = sysfsVariants(machine.description);
        for (std::size_t v = 0; v < variants.size(); ++v)
            if (whole || (v + m) % 13 == 0)
                out.push_back({m, std::string(machine.name) + " " + variants[v].first, {}, variants[v].second});
        // Pairs: a fixed spread over every single fault, two at once.
        const std::size_t pairs = whole ? 120 : 2;
        for (std::size_t p = 0; p < pairs && singles.size() > 1; ++p) {
            const std::size_t a = (p * 7919 + m) % singles.size();
            const std::size_t b = (p * 104729 + singles.size() / 2) % singles.size();
            if (a == b)
                continue;
            out.push_back({m,
                           std::string(machine.name) + " pair " + singles[a].request.label + " + " +
                               singles[b].request.label,
                           {singles[a], singles[b]},
                           Json()});
        }
    }
    return out;
}

const std::vector<TableCase>& cases()
{
    static const std::vector<TableCase> all = [] {
        std::vector<TableCase> built = buildCases();
        // A reset of every controller on every case of the whole table, on
        // one in three of the sample (spread over the shards).
        for (std::size_t i = 0; i < built.size(); ++i)
            built[i].everyController = wholeTable() || i % 3 == 0;
        return built;
    }();
    return all;
}

// The table runs in shards of its own (each a process for ctest to run
// beside the others); a shard builds the cases from the clean runs when it
// starts, so the cases follow the simulator as it is.
constexpr std::size_t kShards = 8;

// The numbers the line on standard error names as ones that may differ
// ("Controller numbers /c2 to /c4, /c6 and above may differ ..."), up to
// the highest a command may name.
std::set<int> numbersSaid(const std::string& err)
{
    std::set<int> out;
    for (const std::string& line : splitLines(err)) {
        const std::string lead = line.rfind("Controller numbers ", 0) == 0  ? "Controller numbers "
                                 : line.rfind("Controller number ", 0) == 0 ? "Controller number "
                                                                            : "";
        const std::size_t end = line.find(" may differ from a run in which nothing fails");
        if (lead.empty() || end == std::string::npos)
            continue;
        const std::vector<std::string> w = words(line.substr(lead.size(), end - lead.size()));
        int last = -1;
        for (std::size_t i = 0; i < w.size(); ++i) {
            std::string word = w[i];
            if (!word.empty() && word.back() == ',')
                word.pop_back();
            if (word == "to" || word == "and")
                continue;
            if (word == "above") {
                for (int n = last; n <= 255; ++n)
                    out.insert(n);
                continue;
            }
            if (word.rfind("/c", 0) != 0)
                continue;
            const int n = std::stoi(word.substr(2));
            if (i > 0 && w[i - 1] == "to")
                for (int k = last; k <= n; ++k)
                    out.insert(k);
            out.insert(n);
            last = n;
        }
    }
    return out;
}

// The controller a refusal names in the debug log ("controller 4 (ioc 2):
// command not sent"), as a trace key; empty for a number no controller
// has in this run.
std::string refusedKey(const std::string& log, int n)
{
    const std::string lead = "CpController::execute controller " + std::to_string(n) + " (";
    const std::size_t at = log.find(lead);
    if (at == std::string::npos)
        return {};
    const std::size_t close = log.find(')', at + lead.size());
    const std::string where = log.substr(at + lead.size(), close - at - lead.size());
    if (where.rfind("ioc ", 0) == 0)
        return "ioc=" + where.substr(4);
    if (where.rfind("SCSI host ", 0) == 0)
        return "host=" + where.substr(10);
    return where;
}

// What the table saw: refused commands, and those among them that would
// have reached the controller the number names in a run in which nothing
// fails (or no controller in either).
struct Tally {
    std::size_t runs = 0;
    std::size_t refused = 0;
    std::size_t needless = 0;
    // Resets of every controller run, and the controllers of a run in which
    // nothing fails they left out (could not be brought up, could not be
    // told, or answered otherwise before the reset).
    std::size_t everyRuns = 0;
    std::size_t leftOut = 0;
};

Tally& tally()
{
    static Tally t;
    return t;
}

class DiscoveryFaultTable : public testing::TestWithParam<std::size_t> {
protected:
    void runCase(const TableCase& c);
};

// A reset of every controller: it goes to devices a run in which nothing
// fails numbers, each once, in the order of that run's list, whatever
// answered wrongly; every other device (one it leaves out, a switch) keeps
// its state and is sent nothing discovery does not send it (the reads a
// confirmation repeats aside). A device of that list the command went to
// but did not reset (its own answers failed the command, as a controller
// information read as garbage in every read does) may have been sent the
// reads the command's set-up of it makes, and nothing else. The run's J
// text is one valid document.
void checkEveryController(const Machine& machine, const CleanRun& clean, TempDir& dir, const Json& description,
                          const Json& discoveredState,
                          const std::function<bool(const std::string&, const std::string&)>& discoveryOf)
{
    SCOPED_TRACE("/call restart");
    dir.write("machine.json", description.dump());
    for (const char* f : {"state.json", "trace", "quovarn.log"})
        std::remove(dir.file(f).c_str());
    const RunResult r = runProgram(QUOVARN_SIM_BIN, simRunOptions(dir, {"/call", "restart", "J"}));
    EXPECT_TRUE(Json::accept(r.out)) << r.out;
    const std::vector<std::string> reset = devicesSent(dir.read("trace"), kRestartRequests);
    std::size_t next = 0;
    for (const std::string& key : reset) {
        std::size_t at = next;
        while (at < machine.targets.size() && machine.targets[at].traceKey != key)
            ++at;
        EXPECT_LT(at, machine.targets.size()) << key << " was reset out of the list's order, twice, or though a run "
                                              << "in which nothing fails does not number it\n" << r.out << r.err;
        next = at + 1;
    }
    std::ifstream in(dir.file("state.json"));
    const Json state = in ? Json::parse(in) : Json();
    const auto kinds = requestKinds(dir.read("trace"));
    std::vector<Target> others = machine.outside;
    for (const Target& t : machine.targets)
        if (std::find(reset.begin(), reset.end(), t.traceKey) == reset.end())
            others.push_back(t);
    tally().leftOut += others.size() - machine.outside.size();
    ++tally().everyRuns;
    const auto setUpOf = [&](const Target& t, const std::string& kind) {
        const bool listed = std::any_of(machine.targets.begin(), machine.targets.end(),
                                        [&t](const Target& x) { return x.traceKey == t.traceKey; });
        const auto it = clean.everyKinds.find(t.traceKey);
        return listed && it != clean.everyKinds.end() && it->second.count(kind) != 0;
    };
    for (const Target& t : others) {
        const Json& described = description[t.list][std::size_t(t.index)];
        const Json& plain = machine.description[t.list][std::size_t(t.index)];
        EXPECT_EQ(withoutCaseMembers(member(state, t), described, plain),
                  withoutCaseMembers(member(discoveredState, t), described, plain))
            << t.traceKey << " was changed\n" << r.out << r.err;
        const auto sent = kinds.find(t.traceKey);
        if (sent == kinds.end())
            continue;
        for (const std::string& kind : sent->second)
            EXPECT_TRUE(discoveryOf(t.traceKey, kind) || setUpOf(t, kind))
                << t.traceKey << " was sent " << kind << "\n" << r.out << r.err;
    }
}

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
    // for another is read as one), and how many controllers it counts.
    dir.write("machine.json", description.dump());
    const RunResult counted = runProgram(QUOVARN_SIM_BIN, simRunOptions(dir, {"show", "ctrlcount", "J"}));
    const auto discovered = requestKinds(dir.read("trace"));
    const int count = std::max<int>(countOf(counted), static_cast<int>(machine.targets.size()));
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
    for (int n = 0; n <= count + 2; ++n) {
        const std::string number = "/c" + std::to_string(n);
        SCOPED_TRACE(number + " restart");
        const std::string cleanKey = std::size_t(n) < machine.targets.size() ? machine.targets[std::size_t(n)].traceKey : "";
        dir.write("machine.json", description.dump());
        for (const char* f : {"state.json", "trace", "quovarn.log"})
            std::remove(dir.file(f).c_str());
        const RunResult r = runProgram(QUOVARN_SIM_BIN, simRunOptions(dir, {number, "restart"}));
        std::ifstream in(dir.file("state.json"));
        const Json state = in ? Json::parse(in) : Json();
        const auto kinds = requestKinds(dir.read("trace"));
        for (const Target& t : watched) {
            if (t.traceKey == cleanKey)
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
        ++tally().runs;
        // A controller a run in which nothing fails has is not answered
        // "not found" without a word: a change for it is refused instead.
        if (!cleanKey.empty()) {
            EXPECT_EQ(r.out.find("Controller " + std::to_string(n) + " not found"), std::string::npos)
                << number << " was not found though a run in which nothing fails has it\n"
                << r.out << r.err;
        }
        if (r.out.find("Command not sent: the controller number is uncertain") == std::string::npos)
            continue;
        // A refused number is one standard error names as in doubt.
        ++tally().refused;
        EXPECT_EQ(numbersSaid(r.err).count(n), 1u) << number << " was refused unnamed\n" << r.err;
        if (refusedKey(dir.read("quovarn.log"), n) == cleanKey) {
            ++tally().needless;
            std::printf("discovery fault table: needless refusal: %s: %s\n", c.name.c_str(), number.c_str());
        }
    }
    if (c.everyController)
        checkEveryController(machine, clean, dir, description, discoveredState, discoveryOf);
}

TEST_P(DiscoveryFaultTable, ACommandByNumberReachesOnlyTheControllerItNamesOrNothing)
{
    const std::vector<TableCase>& all = cases();
    if (GetParam() == 0) {
        std::printf("discovery fault table: %zu cases (%s)\n", all.size(), wholeTable() ? "whole" : "sample");
        // QUOVARN_FAULT_TABLE_LIST=1 names them.
        if (const char* list = std::getenv("QUOVARN_FAULT_TABLE_LIST"); list != nullptr && std::string(list) == "1")
            for (const TableCase& c : all)
                std::printf("  %s\n", c.name.c_str());
    }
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
    std::size_t ran = 0;
    for (std::size_t i = GetParam(), k = 0; i < all.size(); i += kShards, ++k)
        if (k % parts == part && (match == nullptr || all[i].name.find(match) != std::string::npos)) {
            runCase(all[i]);
            ++ran;
        }
    std::printf("discovery fault table: shard %zu part %zu/%zu: %zu cases, %zu runs, %zu refused, %zu needless, "
                "%zu resets of every controller leaving out %zu controllers\n",
                GetParam(), part, parts, ran, tally().runs, tally().refused, tally().needless, tally().everyRuns,
                tally().leftOut);
}

INSTANTIATE_TEST_SUITE_P(Shards, DiscoveryFaultTable, testing::Range<std::size_t>(0, kShards));

} // namespace
} // namespace quovarn::test::numbering

#endif

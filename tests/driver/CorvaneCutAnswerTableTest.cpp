// Every request a Corvane command sends after discovery, its answer cut
// short, one at a time: to 8 bytes and to one byte less than came in a run
// in which nothing fails. A cut that left the tool fewer bytes than it
// would have got (the simulator marks the request " cut") makes the run,
// in text and in J, answer "Failure" with a non-zero exit status, J one
// valid document, and nothing is written to the controller after the cut
// answer; a cut that took nothing (an answer of 8 bytes or fewer) leaves
// the run as it is without it. The changing commands include a foreign
// import (on the bundled machine with a foreign hot spare) and a start of
// initialization, whose drive scan reads a block of the drive.
//
// The table is built from the traces of runs in which nothing fails on
// the bundled machine (/c0, host 0): a request is named by its place among
// the requests of its kind to the host (a DCMD by its opcode, a SCSI, SMP,
// STP or NVMe request by its frame), and discovery's are those a run for a
// controller the machine does not have sends. CI runs a sample;
// QUOVARN_WHOLE_CUT_TABLE=1 runs every case.

#include "tests/driver/BundledMachine.h"
#include "tests/driver/CutTable.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SimRun.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

// A namespace of its own: the tables share a unity batch.
namespace quovarn::test::corvane_cut {
namespace {

using Json = nlohmann::ordered_json;

constexpr unsigned kHost = 0;

// The bundled machine with a foreign configuration on /c0: drive 6 a
// foreign hot spare.
const Json& foreignMachine()
{
    static const Json machine = [] {
        Json m = bundledDescription();
        Json& c = m["controllers"][0];
        for (Json& d : c["drives"])
            if (d["deviceId"] == 6)
                d["foreign"] = true;
        c["foreignConfigs"] = Json::array({{{"spares", Json::array({{{"deviceId", 6}, {"type", 0}}})}}});
        return m;
    }();
    return machine;
}

struct Command {
    std::vector<std::string> words;
    bool foreign; // on the machine with the foreign configuration
    // /cN show and show all end with their last step's code, whatever a
    // section before it answered (its failure row says it): a cut there
    // may end with 0 under a document that says "Failure".
    bool lastStepsCode = false;
};

const std::vector<Command>& commands()
{
    static const std::vector<Command> all = {
        {{"/c0", "show"}, false, true},
        {{"/c0", "show", "all"}, false, true},
        {{"/c0/eall", "show"}, false},
        {{"/c0/eall", "show", "all"}, false},
        {{"/c0/e252/s0", "show"}, false},
        {{"/c0/e252/s0", "show", "all"}, false},
        {{"/c0/eall/sall", "show"}, false},
        {{"/c0/vall", "show"}, false},
        {{"/c0/vall", "show", "all"}, false},
        {{"/c0/dall", "show"}, false},
        {{"/c0/fall", "show"}, true},
        {{"/c0/fall", "show", "all"}, true},
        {{"/c0/fall", "import"}, true},
        {{"/c0/fall", "del"}, true},
        {{"/c0/v1", "start", "init"}, false},
        {{"/c0/e252/s6", "add", "hotsparedrive"}, false},
        {{"/c0/e252/s6", "start", "locate"}, false},
        {{"/c0/v0", "set", "wrcache=wt"}, false},
    };
    return all;
}

using cut_table::traceField;

// The requests of a trace to the host that reached its controller, in order.
std::vector<std::string> hostLines(const std::string& trace)
{
    static const std::regex mine(R"(^cvf node=\w+ host=(\d+) frame=\d+ )");
    std::vector<std::string> out;
    for (const std::string& line : splitLines(trace)) {
        std::smatch m;
        if (std::regex_search(line, m, mine) && std::stoul(m[1]) == kHost &&
            line.find(" malformed=") == std::string::npos && line.find(" errno=") == std::string::npos)
            out.push_back(line);
    }
    return out;
}

// The kind a fault matches a request by: a DCMD's opcode, else its frame.
std::string kindOf(const std::string& line)
{
    const std::string frame = traceField(line, "frame");
    return frame == "5" ? "5 " + traceField(line, "opcode") + traceField(line, "drvcmd") : frame;
}

// A request that changes the controller: data sent to it, or a DCMD that
// moves no data (the actions).
bool writes(const std::string& line)
{
    const std::string dir = traceField(line, "dir");
    return dir == "write" || dir == "both" || (traceField(line, "frame") == "5" && dir == "none");
}

struct Outcome {
    RunResult result;
    std::vector<std::string> requests;
};

Outcome runOn(const Json& machine, std::vector<std::string> args)
{
    TempDir dir;
    dir.write("machine.json", machine.dump());
    Outcome out;
    out.result = runProgram(QUOVARN_SIM_BIN, simRunOptions(dir, std::move(args)));
    out.requests = hostLines(dir.read("trace"));
    return out;
}

Json machineOf(const Command& c) { return c.foreign ? foreignMachine() : bundledDescription(); }

// Discovery's requests to the host: those of a run for a controller the
// machine does not have.
std::size_t discoveryRequests()
{
    static const std::size_t n = runOn(bundledDescription(), {"/c99", "show"}).requests.size();
    return n;
}

const Outcome& cleanRunOf(std::size_t command, bool json)
{
    static std::map<std::pair<std::size_t, bool>, Outcome> runs;
    const auto key = std::make_pair(command, json);
    auto it = runs.find(key);
    if (it == runs.end()) {
        std::vector<std::string> words = commands()[command].words;
        if (json)
            words.push_back("J");
        it = runs.emplace(key, runOn(machineOf(commands()[command]), words)).first;
    }
    return it->second;
}

struct CutCase {
    std::size_t command;
    std::size_t request; // among the host's requests
    std::string label;
    Json fault;
};

std::vector<CutCase> casesOf(std::size_t c)
{
    std::vector<CutCase> out;
    const std::vector<std::string>& lines = cleanRunOf(c, false).requests;
    std::string name;
    for (const std::string& w : commands()[c].words)
        name += (name.empty() ? "" : " ") + w;
    std::map<std::string, std::size_t> seen;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string& line = lines[k];
        const std::string kind = kindOf(line);
        const std::size_t skip = seen[kind]++;
        if (k < discoveryRequests() || traceField(line, "dir") != "read" || traceField(line, "status") != "0x00")
            continue;
        Json base = {{"frame", std::stoi(traceField(line, "frame"))}, {"skip", skip}, {"times", 1}};
        if (kind[0] == '5')
            base["opcode"] = traceField(line, traceField(line, "opcode").empty() ? "drvcmd" : "opcode");
        const std::string what = " #" + std::to_string(k) + " " + kind;
        Json to8 = base;
        to8["truncate"] = 8;
        out.push_back({c, k, name + what + " to 8", to8});
        Json lessOne = base;
        lessOne["shorten"] = 1;
        out.push_back({c, k, name + what + " one short", lessOne});
    }
    return out;
}

using TableCase = cut_table::TableCase<CutCase>;

constexpr std::size_t kShards = 2;

// The sample CI runs: the first two cuts after discovery of every
// command, one in J and one in text, and one case in 37 of the rest by
// turns; the whole table runs every case in both.
std::vector<TableCase> casesOfShard(std::size_t shard)
{
    std::vector<TableCase> out;
    const bool whole = cut_table::wholeTable();
    for (std::size_t c = shard; c < commands().size(); c += kShards) {
        const std::vector<CutCase> cuts = casesOf(c);
        for (std::size_t i = 0; i < cuts.size(); ++i) {
            if (whole)
                out.push_back({cuts[i], true, true});
            else if (i < 2)
                out.push_back({cuts[i], i == 1, i == 0});
            else if ((i + 5 * c) % 37 == 0)
                out.push_back({cuts[i], (i + c) % 2 == 0, (i + c) % 2 != 0});
        }
        // The last read of a command, just before a changing command's
        // write, in both: the one most likely to be taken as whole.
        const std::size_t last = cuts.size() - 1;
        if (!whole && cuts.size() > 2 && (last + 5 * c) % 37 != 0)
            out.push_back({cuts[last], true, true});
    }
    return out;
}

using cut_table::tally;

void checkRun(const TableCase& c, bool json)
{
    const Command& command = commands()[c.cut.command];
    Json machine = machineOf(command);
    machine["controllers"][0]["faults"] = Json::array({c.cut.fault});
    std::vector<std::string> args = command.words;
    if (json)
        args.push_back("J");
    const Outcome run = runOn(machine, args);
    ++tally().runs;
    SCOPED_TRACE(c.cut.label + (json ? " J" : " text"));
    const RunResult& r = run.result;
    ASSERT_FALSE(r.timedOut);
    ASSERT_GT(run.requests.size(), c.cut.request);
    const std::string& cutLine = run.requests[c.cut.request];
    ASSERT_NE(cutLine.find(" fault"), std::string::npos) << cutLine;
    if (json) {
        EXPECT_TRUE(Json::accept(r.out)) << r.out;
    }
    const RunResult& clean = cleanRunOf(c.cut.command, json).result;
    if (cutLine.find(" cut") == std::string::npos) {
        // The answer was no longer than the cut: the run is as without it.
        EXPECT_EQ(r.exitStatus, clean.exitStatus);
        EXPECT_EQ(r.out, clean.out);
        return;
    }
    // A read the tool makes again (the controller's drives, read when it
    // is set up and again by the command) may make the run whole: then it
    // is the run without the cut, word for word.
    if (r.exitStatus == clean.exitStatus && r.out == clean.out) {
        ++tally().asWithoutTheCut;
        return;
    }
    if (!command.lastStepsCode) {
        EXPECT_NE(r.exitStatus, 0) << r.out << r.err;
    }
    for (std::size_t k = c.cut.request + 1; k < run.requests.size(); ++k)
        EXPECT_FALSE(writes(run.requests[k])) << run.requests[k];
    cut_table::expectFailureDocument(r, json);
}

class CorvaneCutAnswerTable : public testing::TestWithParam<std::size_t> {};

TEST_P(CorvaneCutAnswerTable, EveryAnswerCutShortIsAFailureAndNothingIsWrittenAfterIt)
{
    // The clean runs the table is built from succeed.
    for (std::size_t c = GetParam(); c < commands().size(); c += kShards) {
        const RunResult& clean = cleanRunOf(c, false).result;
        ASSERT_EQ(clean.exitStatus, 0) << commands()[c].words[0] << "\n" << clean.out;
    }
    std::size_t part = 0;
    std::size_t parts = 1;
    const std::size_t ran = cut_table::runSelected(casesOfShard(GetParam()), checkRun, &part, &parts);
    std::printf("corvane cut answer table: shard %zu part %zu/%zu: %zu cases (%s), %zu runs, %zu as without the cut\n",
                GetParam(), part, parts, ran, cut_table::wholeTable() ? "whole" : "sample", tally().runs,
                tally().asWithoutTheCut);
}

INSTANTIATE_TEST_SUITE_P(Shards, CorvaneCutAnswerTable, testing::Range<std::size_t>(0, kShards));

} // namespace
} // namespace quovarn::test::corvane_cut

#endif

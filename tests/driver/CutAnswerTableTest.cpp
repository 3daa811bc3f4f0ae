// Every request an HBA command of either flavour sends after discovery, its
// answer cut short, one at a time: the reply to 8 bytes and to one byte
// less than the reply the library reads of its function, and the data of a
// read whose data says how long it is (INQUIRY, MODE SENSE, RECEIVE
// DIAGNOSTIC RESULTS, REPORT LUNS, READ CAPACITY, ATA IDENTIFY, a flash
// upload's segment) to 8 bytes and to one byte less than came in a run in
// which nothing fails. Each such run, in text and in J, answers "Failure"
// and ends with the short answer's code (0x8170, exit status 0x70), J is
// one valid document, and nothing is written to the HBA after the cut
// answer. Two answers keep their own rules: a reply cut to the IOC's
// default reply (20 bytes) whose status said the request failed is that
// refusal, and the run is the same as without the cut; the PORT FACTS that
// confirm a changing command's number before it runs (the numbering's
// rules) are not cut.
//
// The table is built from the traces of runs in which nothing fails on the
// bundled machine (/c2 IT, ioc 0; /c3 IR3, ioc 1): a request is named by
// its place among the MPT3COMMAND requests to its HBA, and discovery's are
// those a command that sends none of its own sends (/cN/bbu show, which no
// HBA serves). CI runs a fixed sample; QUOVARN_WHOLE_CUT_TABLE=1 (or
// tools/fault-table cut) runs every case.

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

namespace quovarn::test {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kShortAnswerExit = 0x8170 & 0xFF;
constexpr std::size_t kDefaultReplyBytes = 20;

// The commands that read and change: /c2 is the IT HBA, /c3 the IR3 HBA.
const std::vector<std::vector<std::string>>& commands()
{
    static const std::vector<std::vector<std::string>> all = {
        {"/c2", "show"}, {"/c2", "show", "all"}, {"/c2", "show", "vpd"}, {"/c2", "show", "events"},
        {"/c2", "show", "eventcounters"}, {"/c2", "show", "temperature"}, {"/c2", "show", "oob"},
        {"/c2", "show", "sasadd"}, {"/c2", "show", "htbparams"}, {"/c2/eall", "show"}, {"/c2/eall", "show", "all"},
        {"/c2/e0", "show", "all"}, {"/c2/eall/sall", "show"}, {"/c2/eall/sall", "show", "all"},
        {"/c2/eall/sall", "show", "jbod"}, {"/c2/sall", "show"}, {"/c2/e0/s0", "show"}, {"/c2/e0/s0", "show", "all"},
        {"/c2/e0/s2", "show", "all"}, {"/c2/e0/s6", "show", "all"}, {"/c2/pall", "show"},
        {"/c2/pall", "show", "phyerrorcounters"}, {"/c2/p0", "show"}, {"/c2/lnall", "show"}, {"/c2/ln8", "show"},
        {"/c2/eall", "set", "time=systemtime"}, {"/c2/p1", "set", "state=off"}, {"/c2", "set", "htbparams=off"},
        {"/c2", "set", "oob", "mode=i2c", "maxpayloadsize=64", "maxpacketsize=64"},
        {"/c2/e0/s1", "set", "bootdrive=on"}, {"/c2/e0/s1", "start", "locate"},
        {"/c3", "show"}, {"/c3", "show", "all"}, {"/c3", "show", "events"}, {"/c3", "show", "temperature"},
        {"/c3", "show", "sasadd"}, {"/c3/eall", "show"}, {"/c3/eall", "show", "all"}, {"/c3/e0", "show", "all"},
        {"/c3/eall/sall", "show"}, {"/c3/eall/sall", "show", "all"}, {"/c3/eall/sall", "show", "jbod"},
        {"/c3/sall", "show"}, {"/c3/e0/s0", "show"}, {"/c3/e0/s0", "show", "all"}, {"/c3/e0/s2", "show", "all"},
        {"/c3/pall", "show"}, {"/c3/pall", "show", "phyerrorcounters"}, {"/c3/p0", "show"},
        {"/c3/fall", "show"}, {"/c3/fall", "show", "all"}, {"/c3/vall", "show"}, {"/c3/vall", "show", "all"},
        {"/c3/v1", "show"}, {"/c3/v1", "show", "all"}, {"/c3/eall", "set", "time=systemtime"},
        {"/c3/v1", "set", "bootdrive=on"}, {"/c3", "delete", "config", "force"}, {"/c3/v1", "del", "force"},
        {"/c3/e0/s3", "add", "hotsparedrive"}, {"/c3/e0/s2", "delete", "hotsparedrive"},
        {"/c3/e0/s0", "start", "locate"}, {"/c3/fall", "import"}, {"/c3/fall", "del"}, {"/c3/v1", "start", "cc"},
    };
    return all;
}

// The bytes of its reply the library reads, by MPI function: the MPI
// reply records (CONFIG 24, IOC FACTS 68, PORT FACTS up to its port type,
// SCSI IO and RAID SCSI IO pass-through 32, FW UPLOAD 24, SEP 32, RAID
// ACTION 44, IO UNIT CONTROL 28, SMP pass-through 24 and its response);
// every other reply its status, the default reply.
std::size_t replyRead(int function)
{
    switch (function) {
    case 0x04: return 24;
    case 0x03: return 68;
    case 0x05: return 22;
    case 0x00:
    case 0x16: return 32;
    case 0x12: return 24;
    case 0x15: return 44;
    case 0x18: return 32;
    case 0x1A: return 24;
    case 0x1B: return 28;
    default: return kDefaultReplyBytes;
    }
}

// Reads whose data says how long it is: by CDB operation code (and the
// ATA command of an ATA PASS-THROUGH).
bool dataStatesItsLength(const std::string& cdb)
{
    if (cdb.size() < 2)
        return false;
    const std::string op = cdb.substr(0, 2);
    if (op == "a1" || op == "85")
        return cdb.find("ec") != std::string::npos;
    for (const char* known : {"12", "1a", "5a", "4d", "1c", "a0", "25", "9e"})
        if (op == known)
            return true;
    return false;
}

using cut_table::traceField;

long number(const std::string& line, const std::string& name, int base = 10)
{
    const std::string v = traceField(line, name);
    return v.empty() ? -1 : std::strtol(v.c_str(), nullptr, base);
}

// The MPI requests of a trace to one ioc (a background thread's too), in order.
std::vector<std::string> mpiLines(const std::string& trace, int ioc)
{
    static const std::regex mine(R"(^(\[\w+\] )?mpi ioc=(\d+) )");
    std::vector<std::string> out;
    for (const std::string& line : splitLines(trace)) {
        std::smatch m;
        if (std::regex_search(line, m, mine) && std::stoi(m[2]) == ioc)
            out.push_back(line);
    }
    return out;
}

// A request that changes the HBA: data sent, a RAID action other than the
// two that read, a page written, a firmware download, a PHY operation, a
// slot status written.
bool writes(const std::string& line)
{
    static const std::regex change(R"( out=[1-9]|raidaction=(?!INDICATOR_STRUCT|COMPATIBILITY_CHECK)| action=WRITE)"
                                   R"(| name=FW_DOWNLOAD | name=IO_UNIT_CONTROL | name=SCSI_ENCLOSURE_PROCESSOR .*action=write)");
    return std::regex_search(line, change);
}

struct Outcome {
    RunResult result;
    std::vector<std::string> requests; // the HBA's MPI requests
};

Outcome runOn(const Json& machine, std::vector<std::string> args, int ioc)
{
    TempDir dir;
    dir.write("machine.json", machine.dump());
    Outcome out;
    out.result = runProgram(QUOVARN_SIM_BIN, simRunOptions(dir, std::move(args)));
    out.requests = mpiLines(dir.read("trace"), ioc);
    return out;
}

int hbaIndexOf(const std::vector<std::string>& command) { return command[0].rfind("/c3", 0) == 0 ? 1 : 0; }

int iocOf(int hba) { return bundledDescription()["hbas"][hba]["ioc"].get<int>(); }

// The requests discovery sends to the HBA: those of a command of its
// controller that sends none of its own.
std::size_t discoveryRequests(int hba)
{
    static std::map<int, std::size_t> known;
    auto it = known.find(hba);
    if (it == known.end()) {
        const std::string controller = hba == 1 ? "/c3/bbu" : "/c2/bbu";
        it = known.emplace(hba, runOn(bundledDescription(), {controller, "show"}, iocOf(hba)).requests.size()).first;
    }
    return it->second;
}

// A run of the command in which nothing fails, text or J (the J run only
// when a case compares with it).
const Outcome& cleanRunOf(std::size_t command, bool json)
{
    static std::map<std::pair<std::size_t, bool>, Outcome> runs;
    const auto key = std::make_pair(command, json);
    auto it = runs.find(key);
    if (it == runs.end()) {
        std::vector<std::string> words = commands()[command];
        const int ioc = iocOf(hbaIndexOf(words));
        if (json)
            words.push_back("J");
        it = runs.emplace(key, runOn(bundledDescription(), words, ioc)).first;
    }
    return it->second;
}

struct CutCase {
    std::size_t command;
    std::size_t request; // among the HBA's MPI requests
    std::string label;
    Json fault;
    bool sameAsClean; // the cut leaves the IOC's default reply to a refused request
};

std::vector<CutCase> casesOf(std::size_t c)
{
    std::vector<CutCase> out;
    const std::vector<std::string>& words = commands()[c];
    const std::vector<std::string>& lines = cleanRunOf(c, false).requests;
    const std::size_t discovery = discoveryRequests(hbaIndexOf(words));
    std::size_t first = discovery;
    // A changing command's number is confirmed first (PORT FACTS).
    while (first < lines.size() && lines[first].find(" name=PORT_FACTS ") != std::string::npos)
        ++first;
    std::string name;
    for (const std::string& w : words)
        name += (name.empty() ? "" : " ") + w;
    for (std::size_t k = first; k < lines.size(); ++k) {
        const std::string& line = lines[k];
        const int function = static_cast<int>(number(line, "function", 16));
        const bool refused = (number(line, "iocstatus", 16) & 0x7FFF) != 0;
        std::size_t read = replyRead(function);
        if (function == 0x1A && number(line, "response") > 0)
            read += static_cast<std::size_t>(number(line, "response"));
        const auto add = [&](const char* part, std::size_t bytes, bool sameAsClean) {
            Json fault = {{"ioctl", "MPT3COMMAND"}, {"skip", k}, {"times", 1}, {"truncate", bytes}};
            if (std::string(part) == "data")
                fault["part"] = "data";
            out.push_back({c, k, name + " #" + std::to_string(k) + " " + traceField(line, "name") + " " + part + " " +
                                     std::to_string(bytes),
                           fault, sameAsClean});
        };
        add("reply", 8, false);
        add("reply", read - 1, refused && (read - 1) / 4 * 4 == kDefaultReplyBytes);
        long moved = -1;
        if ((function == 0x00 || function == 0x16) && number(line, "in") > 0 &&
            dataStatesItsLength(traceField(line, "cdb")))
            moved = number(line, "transfer");
        if (function == 0x12)
            moved = number(line, "size");
        if (moved > 8)
            add("data", 8, false);
        if (moved > 1 && moved - 1 != 8)
            add("data", static_cast<std::size_t>(moved - 1), false);
    }
    return out;
}

using TableCase = cut_table::TableCase<CutCase>;

// The table runs in shards of its own, each a process for ctest to run
// beside the others; a shard takes every kShards-th command.
constexpr std::size_t kShards = 4;

// The sample CI runs: the first cut of every other command in J, and one
// case in 211 of the rest, in text and in J by turns; the whole table runs
// every case in both.
std::vector<TableCase> casesOfShard(std::size_t shard)
{
    std::vector<TableCase> out;
    const bool whole = cut_table::wholeTable();
    for (std::size_t c = shard; c < commands().size(); c += kShards) {
        const std::vector<CutCase> cuts = casesOf(c);
        for (std::size_t i = 0; i < cuts.size(); ++i) {
            if (whole)
                out.push_back({cuts[i], true, true});
            else if (i == 0 && c % 2 == 0)
                out.push_back({cuts[i], false, true});
            else if (i != 0 && (i + 7 * c) % 211 == 0)
                out.push_back({cuts[i], (i + c) % 2 == 0, (i + c) % 2 != 0});
        }
    }
    return out;
}

using cut_table::tally;

void checkRun(const TableCase& c, bool json)
{
    const std::vector<std::string>& words = commands()[c.cut.command];
    const int hba = hbaIndexOf(words);
    const int ioc = iocOf(hba);
    Json machine = bundledDescription();
    machine["hbas"][hba]["faults"] = Json::array({c.cut.fault});
    std::vector<std::string> args = words;
    if (json)
        args.push_back("J");
    const Outcome run = runOn(machine, args, ioc);
    ++tally().runs;
    SCOPED_TRACE(c.cut.label + (json ? " J" : " text"));
    const RunResult& r = run.result;
    ASSERT_FALSE(r.timedOut);
    ASSERT_GT(run.requests.size(), c.cut.request);
    EXPECT_NE(run.requests[c.cut.request].find(" fault"), std::string::npos) << run.requests[c.cut.request];
    if (c.cut.sameAsClean) {
        ++tally().asWithoutTheCut;
        const RunResult& expected = cleanRunOf(c.cut.command, json).result;
        EXPECT_EQ(r.exitStatus, expected.exitStatus);
        EXPECT_EQ(r.out, expected.out);
        return;
    }
    EXPECT_EQ(r.exitStatus, kShortAnswerExit) << r.out << r.err;
    // Nothing is written to the HBA after the answer that came short.
    for (std::size_t k = c.cut.request + 1; k < run.requests.size(); ++k)
        EXPECT_FALSE(writes(run.requests[k])) << run.requests[k];
    cut_table::expectFailureDocument(r, json);
}

class CutAnswerTable : public testing::TestWithParam<std::size_t> {};

TEST_P(CutAnswerTable, EveryAnswerCutShortIsAFailureWithItsCodeAndNothingIsWrittenAfterIt)
{
    std::size_t part = 0;
    std::size_t parts = 1;
    const std::size_t ran = cut_table::runSelected(casesOfShard(GetParam()), checkRun, &part, &parts);
    std::printf("cut answer table: shard %zu part %zu/%zu: %zu cases (%s), %zu runs, %zu as without the cut\n",
                GetParam(), part, parts, ran, cut_table::wholeTable() ? "whole" : "sample", tally().runs,
                tally().asWithoutTheCut);
}

INSTANTIATE_TEST_SUITE_P(Shards, CutAnswerTable, testing::Range<std::size_t>(0, kShards));

// The IR3 HBA's controller information (IOC page 6) read after discovery
// with its reply cut short: the integrated-RAID commands answer "Failed to
// get controller information." with the short answer's code, as a record
// that cannot be read, not "Unsupported command".
TEST(CutControllerInformation, IsAControllerInformationThatCannotBeRead)
{
    // The IOC page 6 reads discovery makes: the command's first is the next.
    std::size_t discoveryReads = 0;
    for (const std::string& line : runOn(bundledDescription(), {"/c3/bbu", "show"}, iocOf(1)).requests)
        discoveryReads += line.find(" action=READ_CURRENT type=0x01 number=6 ") != std::string::npos ? 1 : 0;
    ASSERT_GT(discoveryReads, 0u);
    Json machine = bundledDescription();
    machine["hbas"][1]["faults"] = Json::array(
        {{{"pageType", 1}, {"pageNumber", 6}, {"action", 1}, {"skip", discoveryReads}, {"times", 1}, {"truncate", 8}}});
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"/c3/vall", "show", "J"}, {"/c3", "delete", "config", "force", "J"}, {"/c3/fall", "show", "J"}}) {
        SCOPED_TRACE(words[0] + " " + words[1]);
        const Outcome run = runOn(machine, words, iocOf(1));
        EXPECT_EQ(run.result.exitStatus, kShortAnswerExit) << run.result.out;
        const Json doc = Json::parse(run.result.out)["Controllers"][0]["Command Status"];
        EXPECT_EQ(doc["Status"], "Failure");
        EXPECT_EQ(doc["Description"], "Failed to get controller information.");
        for (const std::string& line : run.requests)
            EXPECT_FALSE(writes(line)) << line;
    }
}

} // namespace
} // namespace quovarn::test

#endif

// The bytes the debug logs write, compared with logs kept in
// tests/runtime/debug-logs: whole runs of quovarn-sim on the bundled
// machine (a Corvane and an HBA report, a run with the configuration
// present, a rotation, control bytes and secrets typed on the command
// line). Only what differs from run to run, or from build to build, is
// masked: the time prefix of each line, the library's thread id, the
// addresses of the tool's objects, and what the comparisons of a sort
// write (how often the C library's sort compares, and which pairs, is its
// own: a sanitizer's sort compares every neighbour once more first, and
// another C library sorts another way), with the places where the blocks
// of a collected log end, which move with them; the blocks themselves are
// checked on the log as written. After a deliberate change of what a log
// writes,
//   QUOVARN_WRITE_DEBUG_LOGS=1 ctest -R runtime_log_bytes_test
// writes the kept logs anew (then review the difference).

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <functional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace {

using quovarn::test::RunOptions;
using quovarn::test::RunResult;
using quovarn::test::runProgram;
using quovarn::test::TempDir;

std::string keptDirectory() { return std::string(quovarn::test::sourceDirectory()) + "/tests/runtime/debug-logs"; }

bool rewriting()
{
    const char* v = std::getenv("QUOVARN_WRITE_DEBUG_LOGS");
    return v != nullptr && std::string(v) == "1";
}

std::string readFile(const std::string& path, bool* found = nullptr)
{
    std::ifstream in(path, std::ios::binary);
    if (found != nullptr)
        *found = static_cast<bool>(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines a sort's comparisons write, once the time is masked: the drive
// orders read the enclosure, the slot and the device id of the two drives,
// the order by size their coerced sizes, the order of NVMe error entries
// logs its way in and out.
const std::regex kComparisonLine(
    R"(<time> : (Drive deviceID=\d+ \(PdDataCvf::(getEnclDeviceId|getSlotNumber|getDeviceId|getCoercedSize)\) )"
    R"(value=-?\d+|(Enter|Exit)::compareInitListEntry.*))");

// Each run of comparison lines as the distinct lines it holds, in the
// order of the text: which drives were read, and what they answered, is
// the same in every build; how often, and in which order, is the sort's.
std::string withComparisonsOnce(const std::string& masked)
{
    std::string out;
    std::set<std::string> run;
    const auto endRun = [&] {
        if (run.empty())
            return;
        out += "<the comparisons of a sort, each line once:>\n";
        for (const std::string& line : run)
            out += line + "\n";
        run.clear();
    };
    for (const std::string& line : quovarn::test::splitLines(masked)) {
        if (std::regex_match(line, kComparisonLine)) {
            run.insert(line);
            continue;
        }
        endRun();
        out += line + "\n";
    }
    endRun();
    return out;
}

// What varies between two runs of the same command: the time of each line
// (the tool's prefix, the library's time stamps and thread ids), the
// addresses of objects the lines name, and the order in which the lines of
// the library's threads meet in its log: the lines of the thread that
// wrote first (the run's own) come first, those of the other threads (the
// event monitor) after them, each in the order written, a dump with the
// line that starts it. Flavour IR3 writes no thread id: there the monitor's
// lines are known by the name they begin with.
std::string masked(const std::string& log)
{
    static const std::string kDate = R"((Mon|Tue|Wed|Thu|Fri|Sat|Sun) [A-Z][a-z]{2} [ 1-3][0-9] \d\d:\d\d:\d\d)";
    static const std::regex kToolTime(kDate + R"(\.\d{3} \d{4} : )");
    static const std::regex kLibraryTime(" *" + kDate + R"(\.\d{3} \d{4} : (\d+): )");
    static const std::regex kOtherFlavourTime(kDate + R"(\.\d{1,3} \d{4} :)");
    static const std::regex kAddress(
        R"((pdListPtr_=|_hDvr=|curr: |pAddrEnclDescr |address :0x|pData:0x|pImageBuf 0x|_fini: Entry pid )[0-9a-fA-Fx]+)");
    std::string firstThread;
    std::string own, others;
    bool inOthers = false;
    for (const std::string& line : quovarn::test::splitLines(log)) {
        std::smatch m;
        std::string out;
        if (std::regex_search(line, m, kLibraryTime, std::regex_constants::match_continuous)) {
            const std::string thread = m[2];
            if (firstThread.empty())
                firstThread = thread;
            inOthers = thread != firstThread;
            out = std::string(inOthers ? "<time> : <other thread>: " : "<time> : <thread>: ") + m.suffix().str();
        } else if (std::regex_search(line, m, kToolTime, std::regex_constants::match_continuous)) {
            out = "<time> : " + m.suffix().str();
        } else if (std::regex_search(line, m, kOtherFlavourTime, std::regex_constants::match_continuous)) {
            out = "<time> :" + m.suffix().str();
            inOthers = m.suffix().str().rfind("monitor:", 0) == 0;
        } else {
            out = line; // a start line, an empty line, a line of a dump
        }
        (inOthers ? others : own) += std::regex_replace(out, kAddress, "$1<address>") + "\n";
    }
    // A log that does not end with a line feed says so.
    if (!log.empty() && log.back() != '\n')
        own += "<no line feed at the end>\n";
    return withComparisonsOnce(own) + others;
}

// A log collected in memory (no configuration present) goes to its file in
// blocks: the lines of a block fill at most 32 KiB, a line feed of its own
// ends the block, and a block ends only where the next line would not fit.
// Answers the log without the empty lines that end its blocks, and in
// fault what breaks those rules; any other log as it is.
std::string withoutBlockEnds(const std::string& log, std::string& fault)
{
    static const std::string kCollecting = "------------Debug log started ini=0 ";
    constexpr std::size_t kBlockBytes = 32768;
    if (log.rfind(kCollecting, 0) != 0)
        return log;
    const std::vector<std::string> lines = quovarn::test::splitLines(log);
    std::string out = lines[0] + "\n";
    std::size_t block = 0; // the bytes of the block's lines so far
    bool ended = false;    // the last line read ended a block
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (!lines[i].empty()) {
            block += lines[i].size() + 1;
            out += lines[i] + "\n";
            ended = false;
            continue;
        }
        const std::string at = "the block ending at line " + std::to_string(i + 1);
        if (block == 0)
            fault += at + " is empty\n";
        if (block > kBlockBytes)
            fault += at + " holds " + std::to_string(block) + " bytes\n";
        if (i + 1 < lines.size() && block + lines[i + 1].size() + 1 <= kBlockBytes)
            fault += at + " had room for the next line\n";
        block = 0;
        ended = true;
    }
    if (!ended || log.back() != '\n')
        fault += "the log's last block has no empty line after it\n";
    return out;
}

struct LogRun {
    const char* name;                  // the kept logs are <name>.<log file>
    std::vector<std::string> args;
    // Files of the working directory before the run (quovarnconf.ini,
    // the library's configuration, an earlier log).
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> logs;     // files of the working directory to compare
    std::vector<std::string> machineLogs; // files of the machine's /var/log to compare
};

// A run shows by its name in the test's messages.
void PrintTo(const LogRun& r, std::ostream* os) { *os << r.name; }

class DebugLogBytesTest : public ::testing::TestWithParam<LogRun> {
protected:
    void runIt(const LogRun& c)
    {
        for (const auto& [name, text] : c.files)
            dir_.write(name, text);
        RunOptions o;
        o.args = c.args;
        o.cwd = dir_.path();
        o.env["QUOVARN_SIM_STATE"] = state_.file("state.json");
        o.env["ASAN_OPTIONS"] = "detect_leaks=0";
        const RunResult r = runProgram(QUOVARN_SIM_BIN, o);
        ASSERT_FALSE(r.timedOut);
    }

    void compare(const std::string& kept, const std::string& written, bool wasWritten)
    {
        SCOPED_TRACE(kept);
        std::string blockFault;
        const std::string compared =
            wasWritten ? masked(withoutBlockEnds(written, blockFault)) : std::string("<absent>\n");
        EXPECT_EQ(blockFault, "");
        const std::string path = keptDirectory() + "/" + kept;
        if (rewriting()) {
            mkdir(keptDirectory().c_str(), 0755);
            std::ofstream(path, std::ios::binary) << compared;
            return;
        }
        bool found = false;
        const std::string expected = readFile(path, &found);
        ASSERT_TRUE(found) << path << " is missing: QUOVARN_WRITE_DEBUG_LOGS=1 writes it";
        EXPECT_EQ(compared, expected);
    }

    TempDir dir_;
    TempDir state_;
};

TEST_P(DebugLogBytesTest, LogIsAsKept)
{
    const LogRun& c = GetParam();
    runIt(c);
    for (const std::string& log : c.logs)
        compare(std::string(c.name) + "." + log, dir_.read(log), dir_.exists(log));
    for (const std::string& log : c.machineLogs) {
        const std::string file = "var/log/" + log;
        compare(std::string(c.name) + ".machine." + log, state_.read(file), state_.exists(file));
    }
}

// An earlier run's log, above the rotation size the configuration sets.
std::string oldLog()
{
    std::string text = "------------Debug log started ini=1 level=4-----\n";
    for (int i = 0; text.size() < 1500; ++i)
        text += "Tue Dec 29 10:00:00.000 2026 : an earlier line " + std::to_string(i) + "\n";
    return text + "\n";
}

const LogRun kRuns[] = {
    // Collecting mode: blocks of 32 KiB, each ending with an empty line.
    {"corvane-show-all", {"/c0", "show", "all"}, {}, {"quovarn.log"}, {}},
    {"corvane-show-all-json", {"/c1", "show", "all", "J"}, {}, {"quovarn.log"}, {}},
    // The library's own logs beside the tool's.
    // At its default level the library's log rotates above 500 bytes and
    // keeps one old file.
    {"hba-show-all", {"/c2", "show", "all", "J"}, {}, {"quovarn.log"}, {"hadrixdebugit.txt", "hadrixdebugit.txt.1"}},
    {"hba-ir3-show-all", {"/c3", "show", "all"}, {}, {"quovarn.log"}, {"hadrixdebugit.txt", "hadrixdebugir-3.txt"}},
    {"hba-drives",
     {"/c2/eall/sall", "show", "all", "J"},
     {},
     {"quovarn.log"},
     {"hadrixdebugit.txt", "hadrixdebugit.txt.1"}},
    // With the configuration present every line is written at once.
    {"configured", {"/c0", "show"}, {{"quovarnconf.ini", ""}}, {"quovarn.log"}, {}},
    {"configured-level-2", {"/call", "show"}, {{"quovarnconf.ini", "DEBUGLEVEL=2\n"}}, {"quovarn.log"}, {}},
    // The library at its most detailed level, hex dumps of its frames included.
    {"library-level-2",
     {"/c2", "show"},
     {{"hadrixconfit.ini", "DEBUGLEVEL=2\n"}, {"hadrixconf.ini", "DEBUGLEVEL=2\n"}},
     {"quovarn.log", "hadrixdebugir-3.txt"},
     {"hadrixdebugit.txt"}},
    // The old log moves to quovarn.log.1 and the run starts a new one.
    {"rotation",
     {"/c0", "show"},
     {{"quovarnconf.ini", "ROTATELOGSIZE=1\n"}, {"quovarn.log", oldLog()}},
     {"quovarn.log", "quovarn.log.1"},
     {}},
    // Control bytes and DEL typed on the command line, escaped.
    {"escapes", {"/c0", "show", "a\tb\x01" "c\x7f" "d\re\x1b[2J"}, {}, {"quovarn.log"}, {}},
    // Keys and pass phrases never reach the log.
    {"secrets",
     {"/c0", "set", "securitykey=Qv3rySecret!", "passphrase=An0therOne#", "keyid=k1"},
     {},
     {"quovarn.log"},
     {}},
    {"secrets-drive",
     {"/c0/v0", "set", "security=on", "oldsecuritykey=Old$ecret1", "securitykey=New$ecret2"},
     {},
     {"quovarn.log"},
     {}},
    // A no-log run writes none.
    {"nolog", {"/c0", "show", "nolog"}, {}, {"quovarn.log"}, {}},
};

std::string runName(const ::testing::TestParamInfo<LogRun>& info)
{
    std::string n = info.param.name;
    for (char& ch : n)
        if (ch == '-')
            ch = '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Runs, DebugLogBytesTest, ::testing::ValuesIn(kRuns), runName);

} // namespace

#endif

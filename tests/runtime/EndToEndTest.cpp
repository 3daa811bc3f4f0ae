// The runtime as a run of the tool shows it: the debug log in the current
// directory, the logfile and its failures, and the JSON wrapper, on a
// simulated machine.

#include "tests/support/HostileFiles.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#ifdef QUOVARN_SIM_BIN

namespace {

using quovarn::test::RunOptions;
using quovarn::test::RunResult;
using quovarn::test::runProgram;
using quovarn::test::splitLines;
using quovarn::test::TempDir;

// A controller number the bundled machine does not have: the run answers
// with a status block only.
const char kMissing[] = "/c200";

class RunTest : public ::testing::Test {
protected:
    RunResult run(std::vector<std::string> args, const std::string& cwd = "",
                  const std::map<std::string, std::string>& env = {})
    {
        RunOptions o;
        o.env = env;
        o.args = std::move(args);
        o.cwd = cwd.empty() ? dir_.path() : cwd;
        o.timeoutSeconds = quovarn::test::kHostileRunSeconds;
        o.fileSizeLimit = fileSizeLimit_;
        o.env["QUOVARN_SIM_STATE"] = state_.file("state.json");
        // Leaks are checked by the unit tests of each library.
        o.env["ASAN_OPTIONS"] = "detect_leaks=0";
        return runProgram(QUOVARN_SIM_BIN, o);
    }
    TempDir dir_;
    TempDir state_;
    unsigned long fileSizeLimit_ = 0;
};

bool hasLine(const std::string& text, const std::string& line)
{
    for (const auto& l : splitLines(text))
        if (l == line)
            return true;
    return false;
}

const std::regex kLogLine(R"(^(Mon|Tue|Wed|Thu|Fri|Sat|Sun) [A-Z][a-z]{2} [ 1-3][0-9] \d\d:\d\d:\d\d\.\d{3} \d{4} : .*$)");

TEST_F(RunTest, DebugLogOfARunWithoutConfiguration)
{
    RunResult r = run({kMissing, "show"});
    ASSERT_FALSE(r.timedOut);
    auto lines = splitLines(dir_.read("quovarn.log"));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "------------Debug log started ini=0 level=4-----");
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        if (!lines[i].empty()) { // a message may end with a line feed of its own
            EXPECT_TRUE(std::regex_match(lines[i], kLogLine)) << lines[i];
        }
    }
    EXPECT_NE(lines[1].find(" : CtMain::main processing for command="), std::string::npos) << lines[1];
    EXPECT_EQ(lines.back(), ""); // the collected block ends with an empty line
}

TEST_F(RunTest, ConfigurationFileSetsTheLevel)
{
    dir_.write("quovarnconf.ini", "# quiet\nDEBUGLEVEL = 1\nLOGFILENAME=run.log\n");
    run({kMissing, "show"});
    EXPECT_FALSE(dir_.exists("quovarn.log"));
    auto lines = splitLines(dir_.read("run.log"));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "------------Debug log started ini=1 level=1-----");
    for (const auto& l : lines)
        EXPECT_EQ(l.find(": Entering "), std::string::npos) << l; // level 3 lines are not written
}

TEST_F(RunTest, NoLogWritesNoLogButRotatesAnOversizedOne)
{
    // The configuration is not read in a no-log run: the default size holds.
    std::string old = "------------Debug log started ini=0 level=4-----\n" + std::string(3 * 1024 * 1024, 'x');
    dir_.write("quovarn.log", old);
    dir_.write("quovarnconf.ini", "ROTATELOGSIZE=1\nDEBUGLEVEL=4\n");
    RunResult quiet = run({kMissing, "show", "nolog"});
    EXPECT_FALSE(quiet.timedOut);
    EXPECT_EQ(dir_.read("quovarn.log.1"), old);
    EXPECT_FALSE(dir_.exists("quovarn.log"));
}

TEST_F(RunTest, UnwritableDirectoryStillRunsTheCommand)
{
    RunResult here = run({kMissing, "show"});
    // Nothing can be created in /proc, not even by root.
    RunResult there = run({kMissing, "show"}, "/proc");
    EXPECT_EQ(there.exitStatus, here.exitStatus);
    EXPECT_EQ(there.out, here.out);
    EXPECT_NE(there.out.find("Status = Failure"), std::string::npos) << there.out;
}

TEST_F(RunTest, LinkInPlaceOfTheLogIsNotFollowed)
{
    dir_.write("precious", "keep\n");
    ASSERT_EQ(symlink(dir_.file("precious").c_str(), dir_.file("quovarn.log").c_str()), 0);
    dir_.write("quovarnconf.ini", "ROTATELOGSIZE=0\n");
    run({kMissing, "show"});
    EXPECT_EQ(dir_.read("precious"), "keep\n");
    EXPECT_FALSE(dir_.exists("quovarn.log.1"));
}

TEST_F(RunTest, LogfileAndItsFailures)
{
    RunResult toFile = run({kMissing, "show", "logfile=out.txt"});
    EXPECT_EQ(toFile.out, "");
    EXPECT_NE(dir_.read("out.txt").find("Status = Failure\n"), std::string::npos) << dir_.read("out.txt");

    // The run's own code is 0 (the controller does not exist); output that
    // did not reach the file makes it fail.
    EXPECT_EQ(toFile.exitStatus, 0);
    const struct { const char* target; const char* description; } cases[] = {
        {"logfile=/dev/full", "Description = Could not generate log file"}, // a device: refused
        {"logfile=/nonexistent-dir/out.txt", "Description = Could not generate log file"},
    };
    for (const auto& c : cases) {
        RunResult r = run({kMissing, "show", c.target});
        EXPECT_TRUE(hasLine(r.out, c.description)) << c.target << "\n" << r.out;
        EXPECT_NE(r.out.find("Status = Failure"), std::string::npos);
        EXPECT_EQ(r.exitStatus, 255) << c.target;
    }
    // A full disk.
    fileSizeLimit_ = 64;
    RunResult full = run({kMissing, "show", "logfile=full.txt"});
    fileSizeLimit_ = 0;
    EXPECT_TRUE(hasLine(full.out, "Description = Destination does not have enough space")) << full.out;
    EXPECT_EQ(full.exitStatus, 255);
}

// A file size limit (ulimit -f) that cuts the debug log: the log stops at
// the write that did not reach it whole, and the run goes on and answers
// as without the limit, its log collected (no configuration) or written
// line by line (a configuration).
TEST_F(RunTest, ADebugLogCutByAFileSizeLimitStopsAndTheRunAnswersAsWithout)
{
    for (const bool configured : {false, true}) {
        SCOPED_TRACE(configured ? "a configuration" : "no configuration");
        std::remove(dir_.file("quovarnconf.ini").c_str());
        if (configured) {
            dir_.write("quovarnconf.ini", "DEBUGLEVEL=4\n");
            ASSERT_EQ(chmod(dir_.file("quovarnconf.ini").c_str(), 0600), 0);
        }
        std::remove(dir_.file("quovarn.log").c_str());
        const RunResult whole = run({"/c0", "show", "J"});
        ASSERT_EQ(whole.exitStatus, 0);
        const std::string logged = dir_.read("quovarn.log");
        for (const unsigned long limit : {40ul, 100ul, 4096ul}) {
            SCOPED_TRACE(limit);
            ASSERT_GT(logged.size(), limit);
            std::remove(dir_.file("quovarn.log").c_str());
            fileSizeLimit_ = limit;
            const RunResult cut = run({"/c0", "show", "J"});
            fileSizeLimit_ = 0;
            ASSERT_FALSE(cut.timedOut);
            EXPECT_EQ(cut.exitStatus, whole.exitStatus) << cut.err;
            EXPECT_EQ(cut.out, whole.out);
            // The simulator's own state file is cut by the limit too; it says so.
            std::string err = cut.err;
            const std::string state = "quovarn-sim: cannot write the state file " + state_.file("state.json") +
                                      ": File too large\n";
            if (const std::size_t at = err.find(state); at != std::string::npos)
                err.erase(at, state.size());
            EXPECT_EQ(err, whole.err);
            const std::string log = dir_.read("quovarn.log");
            EXPECT_LE(log.size(), limit);
            // What reached it is what the run without the limit logged first.
            EXPECT_EQ(log, logged.substr(0, log.size()));
        }
    }
}

TEST_F(RunTest, NoWriterGoesThroughALinkAFifoADirectoryOrAReadOnlyFile)
{
    for (const auto& [what, path] : quovarn::test::makeHostileOutputs(dir_)) {
        SCOPED_TRACE(what);
        RunResult r = run({kMissing, "show", "logfile=" + path});
        ASSERT_FALSE(r.timedOut);
        EXPECT_TRUE(hasLine(r.out, "Description = Could not generate log file")) << r.out;
        EXPECT_EQ(r.exitStatus, 255);
        quovarn::test::expectHostileOutputsUnchanged(dir_);

        // The debug log under the same name: the run goes on without it.
        dir_.write("quovarnconf.ini", "LOGFILENAME=" + path.substr(path.rfind('/') + 1) + "\n");
        r = run({kMissing, "show"});
        ASSERT_FALSE(r.timedOut);
        EXPECT_NE(r.out.find("Status = Failure"), std::string::npos) << r.out;
        quovarn::test::expectHostileOutputsUnchanged(dir_);
        std::remove(dir_.file("quovarnconf.ini").c_str());
    }
    // At the default name too, where any run writes.
    std::remove(dir_.file("quovarn.log").c_str());
    ASSERT_EQ(mkfifo(dir_.file("quovarn.log").c_str(), 0600), 0);
    RunResult r = run({kMissing, "show"});
    ASSERT_FALSE(r.timedOut);
    struct stat st {};
    EXPECT_TRUE(lstat(dir_.file("quovarn.log").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
}

TEST_F(RunTest, AppendedFilesThatShareTheirFileWithAnotherNameGoOnInACopyOfTheirOwn)
{
    // logfile=: the document follows what the name held; the other name
    // keeps its bytes.
    RunResult r = run({kMissing, "show", "logfile=" + quovarn::test::makeHardLinkedName(dir_)});
    EXPECT_EQ(r.out, "");
    const std::string appended = dir_.read("out-hardlink");
    EXPECT_EQ(appended.rfind("keep", 0), 0u);
    EXPECT_NE(appended.find("Status = Failure\n"), std::string::npos) << appended;
    quovarn::test::expectHardLinkedVictimKept(dir_);

    // The debug log under such a name, and at its default name.
    dir_.write("quovarnconf.ini", "LOGFILENAME=out-hardlink\n");
    quovarn::test::makeHardLinkedName(dir_);
    r = run({kMissing, "show"});
    EXPECT_NE(dir_.read("out-hardlink").find("Debug log started ini=1"), std::string::npos);
    quovarn::test::expectHardLinkedVictimKept(dir_);
    std::remove(dir_.file("quovarnconf.ini").c_str());
    std::remove(dir_.file("quovarn.log").c_str());
    quovarn::test::makeHardLinkedName(dir_);
    ASSERT_EQ(link(dir_.file("out-hardlink").c_str(), dir_.file("quovarn.log").c_str()), 0);
    r = run({kMissing, "show"});
    EXPECT_EQ(dir_.read("quovarn.log").rfind("keep------------Debug log started ini=0", 0), 0u);
    EXPECT_EQ(dir_.read("linked-victim"), "keep");
    EXPECT_EQ(dir_.read("out-hardlink"), "keep");
    quovarn::test::expectNothingPartialLeft(dir_);
}

TEST_F(RunTest, AConfigurationOthersMayChangeIsIgnoredAndSaidSo)
{
    const char kIgnored[] = "quovarnconf.ini is ignored: it is not a regular file of this user that no other user "
                            "may write\n";
    const struct {
        const char* what;
        mode_t mode;
        uid_t owner;
    } cases[] = {
        {"writable by its group", 0664, 0},
        {"writable by everyone", 0646, 0},
        {"of another user", 0644, 65534},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir_.write("quovarnconf.ini", "LOGFILENAME=chosen.log\nDEBUGLEVEL=1\n");
        ASSERT_EQ(chmod(dir_.file("quovarnconf.ini").c_str(), c.mode), 0);
        ASSERT_EQ(chown(dir_.file("quovarnconf.ini").c_str(), c.owner, 0), 0);
        RunResult r = run({kMissing, "show", "J"});
        EXPECT_EQ(r.err, kIgnored);
        EXPECT_FALSE(dir_.exists("chosen.log"));
        // As if there were none: the default log, collected, with ini=0.
        EXPECT_EQ(splitLines(dir_.read("quovarn.log")).at(0), "------------Debug log started ini=0 level=4-----");
        std::remove(dir_.file("quovarn.log").c_str());
    }
    // A FIFO or a directory is no configuration either.
    std::remove(dir_.file("quovarnconf.ini").c_str());
    ASSERT_EQ(mkfifo(dir_.file("quovarnconf.ini").c_str(), 0600), 0);
    RunResult r = run({kMissing, "show"});
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.err, kIgnored);
    // The user's own file that only the user may change is read, silently.
    std::remove(dir_.file("quovarnconf.ini").c_str());
    dir_.write("quovarnconf.ini", "LOGFILENAME=chosen.log\n");
    ASSERT_EQ(chmod(dir_.file("quovarnconf.ini").c_str(), 0600), 0);
    r = run({kMissing, "show"});
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(dir_.exists("chosen.log"));
}

// Configuration files of 4 GiB that hold nothing past their first lines
// (made with truncate, no byte written): the tool and both library flavours
// take the settings of those lines and read no further (the in-process
// tests count the bytes), so the run answers as one with small files does.
TEST_F(RunTest, HugeConfigurationFilesAnswerAsSmallOnesDo)
{
    const std::string library = "DEBUGLEVEL=1\nDEBUGDIR=" + dir_.path() + "\n";
    const auto write = [this, &library](off_t size) {
        for (const auto& [name, text] : {std::pair<std::string, std::string>{"quovarnconf.ini", "DEBUGLEVEL=1\n"},
                                         {"hadrixconfit.ini", library},
                                         {"hadrixconf.ini", library}}) {
            dir_.write(name, text);
            if (size != 0) {
                ASSERT_EQ(truncate(dir_.file(name).c_str(), size), 0);
            }
        }
        for (const char* log : {"quovarn.log", "hadrixdebugit.txt", "hadrixdebugir-3.txt"})
            std::remove(dir_.file(log).c_str());
    };
    write(0);
    const RunResult small = run({kMissing, "show", "J"});
    write(off_t(4) << 30);
    const RunResult huge = run({kMissing, "show", "J"});
    ASSERT_FALSE(huge.timedOut);
    EXPECT_EQ(huge.exitStatus, small.exitStatus);
    EXPECT_EQ(huge.out, small.out);
    EXPECT_EQ(huge.err, "");
    EXPECT_EQ(splitLines(dir_.read("quovarn.log")).at(0), "------------Debug log started ini=1 level=1-----");
    // The library's logs at level 1, in the folder the files name.
    for (const char* log : {"hadrixdebugit.txt", "hadrixdebugir-3.txt"}) {
        const std::vector<std::string> lines = splitLines(dir_.read(log));
        EXPECT_GT(lines.size(), 1u) << log;
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.find(": Entry") != std::string::npos; }))
            << log;
    }
}

// A configuration in the current directory that is a symbolic link is read
// only when the link belongs to the user running the tool or to root and
// the file passes the owner and mode check; otherwise it is passed over as
// absent, the tool says so on standard error, and the library in its log:
// flavour IT writes the warning into its default folder, the machine's
// /var/log, where the file it then takes keeps its log (at level 2, which
// rotates only at 100 MiB).
TEST_F(RunTest, AConfigurationLinkIsFollowedOnlyWhenItsOwnerMayChooseTheFile)
{
    const char kOthersLink[] = "it is reached through a symbolic link that another user owns";
    const char kNotOwn[] = "it is not a regular file of this user that no other user may write";
    const char kTooMany[] = "it is reached through more than 8 symbolic links";
    const struct {
        const char* what;
        uid_t linkOwner;
        mode_t fileMode;
        const char* why; // null: read
        int hops = 1;    // links from the name to the file, all of the owner
    } cases[] = {
        {"a link of another user to a file of root", 65534, 0644, kOthersLink},
        {"a link of root to a file of root", 0, 0644, nullptr},
        {"a link of root to a file others may write", 0, 0646, kNotOwn},
        {"eight links of root to a file of root", 0, 0644, nullptr, 8},
        {"nine links of root to a file of root", 0, 0644, kTooMany, 9},
    };
    ASSERT_EQ(mkdir(state_.file("var").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(state_.file("var/log").c_str(), 0700), 0);
    state_.write("var/log/hadrixconfit.ini", "DEBUGLEVEL=2\nDEBUGDIR=/var/log\n");
    dir_.write("tool.ini", "LOGFILENAME=chosen.log\nDEBUGLEVEL=1\n");
    dir_.write("library.ini", "DEBUGLEVEL=1\nDEBUGDIR=" + dir_.path() + "\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [name, target] : {std::pair<std::string, std::string>{"quovarnconf.ini", "tool.ini"},
                                           {"hadrixconfit.ini", "library.ini"}}) {
            ASSERT_EQ(chmod(dir_.file(target).c_str(), c.fileMode), 0);
            for (int hop = 0; hop < c.hops; ++hop) {
                const std::string at = hop == 0 ? name : name + ".hop" + std::to_string(hop);
                const std::string to = hop + 1 == c.hops ? target : name + ".hop" + std::to_string(hop + 1);
                std::remove(dir_.file(at).c_str());
                ASSERT_EQ(symlink(dir_.file(to).c_str(), dir_.file(at).c_str()), 0);
                ASSERT_EQ(lchown(dir_.file(at).c_str(), c.linkOwner, 0), 0);
            }
        }
        for (const char* log : {"quovarn.log", "chosen.log", "hadrixdebugit.txt"})
            std::remove(dir_.file(log).c_str());
        std::remove(state_.file("var/log/hadrixdebugit.txt").c_str());
        RunResult r = run({kMissing, "show", "J"});
        ASSERT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitStatus, 0);
        if (c.why == nullptr) {
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(splitLines(dir_.read("chosen.log")).at(0), "------------Debug log started ini=1 level=1-----");
            EXPECT_NE(dir_.read("hadrixdebugit.txt"), "");
            EXPECT_EQ(state_.read("var/log/hadrixdebugit.txt"), "");
            continue;
        }
        EXPECT_EQ(r.err, std::string("quovarnconf.ini is ignored: ") + c.why + "\n");
        EXPECT_FALSE(dir_.exists("chosen.log"));
        EXPECT_EQ(splitLines(dir_.read("quovarn.log")).at(0), "------------Debug log started ini=0 level=4-----");
        EXPECT_FALSE(dir_.exists("hadrixdebugit.txt"));
        const std::string passedOver = std::string(": CHXDebug_ReadIniFile: hadrixconfit.ini is ignored: ") + c.why;
        const std::vector<std::string> lines = splitLines(state_.read("var/log/hadrixdebugit.txt"));
        ASSERT_GT(lines.size(), 1u);
        EXPECT_GT(lines[0].size(), passedOver.size());
        EXPECT_EQ(lines[0].substr(lines[0].size() - std::min(lines[0].size(), passedOver.size())), passedOver);
    }
}

// Every symbolic link on the way to a configuration counts, a folder's as
// well as the file's own: a link of root whose target runs through a
// folder link of another user lets that user choose the file as surely as
// a link of that user in the file's place. Each configuration (the tool's,
// flavour IT's, flavour IR3's in the current directory and in the folder
// HADRIX_INI_FILE_PATH names) behind each placement of the link that root
// or another user owns: read, or passed over and said so (the tool on
// standard error, flavour IT among its warnings in the machine's
// /var/log, flavour IR3 in the log a file of /var/log then turns on).
TEST_F(RunTest, EveryLinkOnTheWayToAConfigurationCounts)
{
    enum class File { Tool, It, Ir3, Ir3FromEnvironment };
    enum class Placement { FileLink, FolderLinkInTheMiddle, ChainedLinks, EnvironmentFolderLink };
    const struct {
        const char* what;
        File file;
        Placement placement;
    } cases[] = {
        {"quovarnconf.ini, a link in its place", File::Tool, Placement::FileLink},
        {"quovarnconf.ini, a folder link in the middle", File::Tool, Placement::FolderLinkInTheMiddle},
        {"quovarnconf.ini, chained links", File::Tool, Placement::ChainedLinks},
        {"hadrixconfit.ini, a link in its place", File::It, Placement::FileLink},
        {"hadrixconfit.ini, a folder link in the middle", File::It, Placement::FolderLinkInTheMiddle},
        {"hadrixconfit.ini, chained links", File::It, Placement::ChainedLinks},
        {"hadrixconf.ini, a link in its place", File::Ir3, Placement::FileLink},
        {"hadrixconf.ini, a folder link in the middle", File::Ir3, Placement::FolderLinkInTheMiddle},
        {"hadrixconf.ini, chained links", File::Ir3, Placement::ChainedLinks},
        {"HADRIX_INI_FILE_PATH a folder link", File::Ir3FromEnvironment, Placement::EnvironmentFolderLink},
        {"HADRIX_INI_FILE_PATH, a folder link in the middle", File::Ir3FromEnvironment,
         Placement::FolderLinkInTheMiddle},
    };
    const uid_t kOther = 65534;
    const std::string kWhy = "is ignored: it is reached through a symbolic link that another user owns";
    // Flavour IR3 logs what it passed over once a file has turned its log
    // on: this one, in the machine's /var/log, taken after the others.
    // Flavour IT's file there keeps the warning it wrote at once in the log
    // (at level 2, which rotates only at 100 MiB).
    ASSERT_EQ(mkdir(state_.file("var").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(state_.file("var/log").c_str(), 0700), 0);
    state_.write("var/log/hadrixconf.ini", "DEBUGLEVEL=1\nDEBUGDIR=/var/log\n");
    state_.write("var/log/hadrixconfit.ini", "DEBUGLEVEL=2\nDEBUGDIR=/var/log\n");
    int n = 0;
    for (const auto& c : cases) {
        for (const uid_t owner : {uid_t(0), kOther}) {
            SCOPED_TRACE(std::string(c.what) + (owner == 0 ? ", of root" : ", of another user"));
            const std::string runName = "run" + std::to_string(n++);
            const std::string folder = dir_.file(runName);
            ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
            const auto at = [&folder](const std::string& name) { return folder + "/" + name; };
            const auto link = [&at](const std::string& target, const std::string& name, uid_t linkOwner) {
                ASSERT_EQ(symlink(target.c_str(), at(name).c_str()), 0);
                ASSERT_EQ(lchown(at(name).c_str(), linkOwner, 0), 0);
            };
            // The file itself: a regular file of root, in a real folder.
            ASSERT_EQ(mkdir(at("real").c_str(), 0755), 0);
            const char* name = c.file == File::Tool ? "quovarnconf.ini"
                               : c.file == File::It ? "hadrixconfit.ini"
                                                    : "hadrixconf.ini";
            const std::string text = c.file == File::Tool ? "LOGFILENAME=chosen.log\nDEBUGLEVEL=1\n"
                                                          : "DEBUGLEVEL=1\nDEBUGDIR=" + folder + "\n";
            const std::string target = std::string("real/") + name;
            dir_.write(runName + "/" + target, text);
            std::string env;
            switch (c.placement) {
            case Placement::FileLink:
                link(at(target), name, owner);
                break;
            case Placement::FolderLinkInTheMiddle:
                // A link of root to the file through a folder link of owner.
                link("real", "via", owner);
                if (c.file == File::Ir3FromEnvironment) {
                    ASSERT_EQ(mkdir(at("envdir").c_str(), 0755), 0);
                    link(std::string("../via/") + name, std::string("envdir/") + name, 0);
                    env = at("envdir");
                } else {
                    link(at(std::string("via/") + name), name, 0);
                }
                break;
            case Placement::ChainedLinks:
                // root's link -> root's link -> a file through root's
                // folder link -> owner's folder link -> the folder.
                link("middle", "deep", 0);
                link("real", "middle", owner);
                link(std::string("deep/") + name, "hop", 0);
                link("hop", name, 0);
                break;
            case Placement::EnvironmentFolderLink:
                link(at("real"), "envlink", owner);
                env = at("envlink");
                break;
            }
            for (const char* log : {"hadrixdebugit.txt", "hadrixdebugir-3.txt"})
                std::remove(state_.file(std::string("var/log/") + log).c_str());
            std::map<std::string, std::string> environment;
            if (!env.empty())
                environment["HADRIX_INI_FILE_PATH"] = env;
            const RunResult r = run({kMissing, "show", "J"}, folder, environment);
            ASSERT_FALSE(r.timedOut);
            EXPECT_EQ(r.exitStatus, 0);
            const bool read = owner == 0;
            const auto logged = [](const std::string& log, const std::string& line) {
                for (const std::string& l : splitLines(log))
                    if (l.size() >= line.size() && l.compare(l.size() - line.size(), line.size(), line) == 0)
                        return true;
                return false;
            };
            const std::string itLog = state_.read("var/log/hadrixdebugit.txt");
            const std::string ir3Log = state_.read("var/log/hadrixdebugir-3.txt");
            switch (c.file) {
            case File::Tool:
                EXPECT_EQ(r.err, read ? "" : "quovarnconf.ini " + kWhy + "\n");
                EXPECT_EQ(std::ifstream(at("chosen.log")).good(), read);
                EXPECT_EQ(std::ifstream(at("quovarn.log")).good(), !read);
                break;
            case File::It:
                EXPECT_EQ(r.err, "");
                EXPECT_EQ(std::ifstream(at("hadrixdebugit.txt")).good(), read);
                EXPECT_EQ(logged(itLog, ": CHXDebug_ReadIniFile: hadrixconfit.ini " + kWhy), !read) << itLog;
                break;
            case File::Ir3:
                EXPECT_EQ(r.err, "");
                EXPECT_EQ(std::ifstream(at("hadrixdebugir-3.txt")).good(), read);
                EXPECT_EQ(logged(ir3Log, ":ReadIniFile: hadrixconf.ini " + kWhy), !read) << ir3Log;
                EXPECT_EQ(ir3Log.empty(), read);
                break;
            case File::Ir3FromEnvironment:
                EXPECT_EQ(r.err, "");
                EXPECT_EQ(std::ifstream(at("hadrixdebugir-3.txt")).good(), read);
                EXPECT_EQ(logged(ir3Log, ":ReadIniFile: " + env + "/hadrixconf.ini " + kWhy), !read) << ir3Log;
                EXPECT_EQ(ir3Log.empty(), read);
                break;
            }
            if (read && c.file == File::Tool) {
                std::ifstream chosen(at("chosen.log"));
                std::string first;
                std::getline(chosen, first);
                EXPECT_EQ(first, "------------Debug log started ini=1 level=1-----");
            }
        }
    }
}

TEST_F(RunTest, JsonOutputIsOneValidDocument)
{
    RunResult r = run({kMissing, "show", "J"});
    ASSERT_EQ(r.out.rfind("{\n\"Controllers\":[\n", 0), 0u) << r.out;
    RunOptions py;
    py.args = {"-c", "import json,sys\nd=json.loads(sys.stdin.read())\n"
                     "print(len(d['Controllers']), d['Controllers'][0]['Command Status']['Status'])"};
    py.stdinText = r.out;
    RunResult parsed = runProgram("/usr/bin/python3", py);
    EXPECT_EQ(parsed.exitStatus, 0) << parsed.err;
    EXPECT_EQ(parsed.out, "1 Failure\n");
}


// A log that cannot be written for what stands at its name (a symbolic
// link, a FIFO) is said once on standard error, the tool's own as the
// library's: the run answers as it does with its logs, and the file a
// link leads to keeps its bytes.
TEST_F(RunTest, ALogRefusedForWhatStandsAtItsNameIsSaidOnce)
{
    enum class Kind { Link, Fifo, ReadOnly };
    const std::string toolSays = "; the debug log is not written\n";
    const std::string librarySays = "; the HBA library's log is not written\n";
    const struct {
        const char* what;
        std::vector<std::string> logs; // in the order the run says them
        Kind kind;
    } cases[] = {
        {"the tool's log a link", {"quovarn.log"}, Kind::Link},
        {"the tool's log a FIFO", {"quovarn.log"}, Kind::Fifo},
        {"the tool's log a file nobody may write", {"quovarn.log"}, Kind::ReadOnly},
        {"flavour IT's log a link", {"hadrixdebugit.txt"}, Kind::Link},
        {"flavour IT's log a FIFO", {"hadrixdebugit.txt"}, Kind::Fifo},
        {"flavour IR3's log a link", {"hadrixdebugir-3.txt"}, Kind::Link},
        {"every log a link", {"quovarn.log", "hadrixdebugit.txt", "hadrixdebugir-3.txt"}, Kind::Link},
    };
    const std::string library = "DEBUGLEVEL=1\nDEBUGDIR=" + dir_.path() + "\n";
    dir_.write("hadrixconfit.ini", library);
    dir_.write("hadrixconf.ini", library);
    const RunResult written = run({kMissing, "show", "J"});
    ASSERT_EQ(written.err, "");
    ASSERT_NE(dir_.read("hadrixdebugit.txt"), "");
    ASSERT_NE(dir_.read("hadrixdebugir-3.txt"), "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string expected;
        for (const char* log : {"quovarn.log", "hadrixdebugit.txt", "hadrixdebugir-3.txt"})
            std::remove(dir_.file(log).c_str());
        for (const std::string& log : c.logs) {
            if (c.kind == Kind::Link) {
                dir_.write(log + ".target", "keep");
                ASSERT_EQ(symlink(dir_.file(log + ".target").c_str(), dir_.file(log).c_str()), 0);
            } else if (c.kind == Kind::Fifo) {
                ASSERT_EQ(mkfifo(dir_.file(log).c_str(), 0600), 0);
            } else {
                dir_.write(log, "keep");
                ASSERT_EQ(chmod(dir_.file(log).c_str(), 0444), 0);
            }
            const char* why = c.kind == Kind::Link   ? "it is a symbolic link"
                              : c.kind == Kind::Fifo ? "it is not a regular file"
                                                     : "it is a file nobody may write";
            expected += log == "quovarn.log" ? log + " is ignored: " + why + toolSays
                                             : dir_.file(log) + " is ignored: " + why + librarySays;
        }
        for (const char* mode : {"J", "text"}) {
            SCOPED_TRACE(mode);
            std::vector<std::string> args = {kMissing, "show"};
            if (std::string(mode) == "J")
                args.push_back("J");
            const RunResult r = run(args);
            ASSERT_FALSE(r.timedOut);
            EXPECT_EQ(r.exitStatus, written.exitStatus);
            EXPECT_EQ(r.err, expected);
            if (std::string(mode) == "J") {
                EXPECT_EQ(r.out, written.out);
            }
            for (const std::string& log : c.logs) {
                struct stat st {};
                ASSERT_EQ(lstat(dir_.file(log).c_str(), &st), 0);
                if (c.kind == Kind::Link) {
                    EXPECT_TRUE(S_ISLNK(st.st_mode)) << log;
                    EXPECT_EQ(dir_.read(log + ".target"), "keep") << log;
                } else if (c.kind == Kind::Fifo) {
                    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << log;
                } else {
                    EXPECT_EQ(dir_.read(log), "keep") << log;
                }
            }
        }
    }
}

} // namespace

#endif

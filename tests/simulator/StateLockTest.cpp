// Runs on one state file take turns: a run holds a lock on the state from
// loading it to saving it, so concurrent runs each change the state
// the one before saved, and none loses another's change. The tests hold
// the lock themselves or start real processes together; none waits for a
// time.

#include <cerrno>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

using nlohmann::json;
using quovarn::test::RunOptions;
using quovarn::test::RunResult;
using quovarn::test::runProgram;

#ifdef QUOVARN_SIM_BIN

// Two virtual drives on one controller.
json twoDrives()
{
    json drives = json::array();
    for (int i = 0; i < 4; ++i)
        drives.push_back({{"deviceId", i}, {"enclosure", 252}, {"slot", i}, {"state", "Onln"},
                          {"rawBlocks", 2344225968u}, {"serial", "SIMDISK" + std::to_string(i)}});
    return {{"drivers", {{"corvane_sas_ioctl", 250}}},
            {"controllers",
             {{{"hostNo", 0},
               {"pci", "0000:03:00.0"},
               {"enclosures", {{{"deviceId", 252}, {"slots", 8}}}},
               {"drives", drives},
               {"arrays",
                {{{"ref", 0}, {"blocksPerDrive", 209715200}, {"members", {0, 1}}},
                 {{"ref", 1}, {"blocksPerDrive", 209715200}, {"members", {2, 3}}}}},
               {"lds",
                {{{"targetId", 0}, {"name", "first"}, {"raidLevel", 1}, {"drivesPerSpan", 2},
                  {"spans", {{{"startBlock", 0}, {"blocks", 209715200}, {"arrayRef", 0}}}}},
                 {{"targetId", 1}, {"name", "second"}, {"raidLevel", 1}, {"drivesPerSpan", 2},
                  {"spans", {{{"startBlock", 0}, {"blocks", 209715200}, {"arrayRef", 1}}}}}}}}}}};
}

class StateLock : public ::testing::Test {
protected:
    void SetUp() override { dir.write("machine.json", twoDrives().dump()); }

    std::map<std::string, std::string> env() const
    {
        return {{"QUOVARN_SIM_MACHINE", dir.file("machine.json")}, {"QUOVARN_SIM_STATE", dir.file("state.json")}};
    }
    RunResult run(const std::vector<std::string>& args) const
    {
        RunOptions o;
        o.args = args;
        o.cwd = dir.path();
        o.env = env();
        return runProgram(QUOVARN_SIM_BIN, o);
    }
    // The names of the virtual drives in the saved state.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        const json state = json::parse(dir.read("state.json"));
        for (const json& ld : state["controllers"][0]["lds"])
            out.push_back(ld.value("name", ""));
        return out;
    }

    quovarn::test::TempDir dir;
};

// A run started in the background, its standard error on a pipe the test
// reads as it comes, its output in a file.
struct Background {
    pid_t pid = -1;
    int err = -1;
};

Background start(const std::vector<std::string>& args, const std::map<std::string, std::string>& extra,
                 const std::string& cwd, const std::string& outFile)
{
    std::vector<std::string> envStrings = {"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=/tmp", "TZ=UTC", "LANG=C"};
    for (const auto& [k, v] : extra)
        envStrings.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (std::string& s : envStrings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings{QUOVARN_SIM_BIN};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : argStrings)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    int errPipe[2];
    Background b;
    if (::pipe2(errPipe, O_CLOEXEC) != 0)
        return b;
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    b.pid = ::fork();
    if (b.pid == 0) {
        const int devNull = ::open("/dev/null", O_RDONLY);
        ::dup2(devNull, 0);
        ::dup2(out, 1);
        ::dup2(errPipe[1], 2);
        if (::chdir(cwd.c_str()) != 0)
            ::_exit(127);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out);
    ::close(errPipe[1]);
    b.err = errPipe[0];
    return b;
}

// What the run writes to standard error, until `until` appears or the
// run closes it (it ended).
std::string readErrorUntil(int fd, const std::string& until)
{
    std::string text;
    char buf[512];
    while (text.find(until) == std::string::npos) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buf, static_cast<size_t>(n));
    }
    return text;
}

int exitStatusOf(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(StateLock, ARunWaitsWhileTheLockIsHeldAndThenChangesTheStateItsHolderLeft)
{
    ASSERT_EQ(run({"/c0/v0", "set", "name=fromfirst"}).exitStatus, 0);
    ASSERT_EQ(names(), (std::vector<std::string>{"fromfirst", "second"}));

    // The lock a run takes on the state, held here as another run would hold it.
    const int lock = ::open(dir.file("state.json").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0) << "no run holds the lock any more";

    Background b = start({"/c0/v1", "set", "name=fromwaiter"}, env(), dir.path(), dir.file("waiter.out"));
    ASSERT_GT(b.pid, 0);
    const std::string waiting = "quovarn-sim: the state file " + dir.file("state.json") +
                                " is in use by another run; waiting until it ends\n";
    std::string err = readErrorUntil(b.err, waiting);
    EXPECT_NE(err.find(waiting), std::string::npos) << err;

    // The holder's change, saved while the other run waits (a new file
    // renamed onto the name, as a run saves: the waiter locks that one).
    json state = json::parse(dir.read("state.json"));
    state["controllers"][0]["lds"][0]["name"] = "fromholder";
    dir.write("state.json.new", state.dump());
    ASSERT_EQ(::rename(dir.file("state.json.new").c_str(), dir.file("state.json").c_str()), 0);
    ::close(lock);

    err += readErrorUntil(b.err, "\x01");
    ::close(b.err);
    EXPECT_EQ(exitStatusOf(b.pid), 0) << err << dir.read("waiter.out");
    EXPECT_EQ(err, waiting);
    EXPECT_NE(dir.read("waiter.out").find("Status = Success"), std::string::npos) << dir.read("waiter.out");
    EXPECT_EQ(names(), (std::vector<std::string>{"fromholder", "fromwaiter"}));
}

TEST_F(StateLock, ConcurrentRunsKeepEveryChange)
{
    ASSERT_EQ(run({"/c0", "show"}).exitStatus, 0);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const std::string first = "one" + std::to_string(round), second = "two" + std::to_string(round);
        const std::vector<std::vector<std::string>> commands = {
            {"/c0/v0", "set", "name=" + first}, {"/call", "show"}, {"/c0/v1", "set", "name=" + second},
            {"/call", "show", "J"}};
        std::vector<RunResult> results(commands.size());
        std::vector<std::thread> runs;
        for (size_t i = 0; i < commands.size(); ++i)
            runs.emplace_back([&, i] { results[i] = run(commands[i]); });
        for (std::thread& t : runs)
            t.join();
        for (size_t i = 0; i < commands.size(); ++i)
            EXPECT_EQ(results[i].exitStatus, 0) << commands[i][0] << " " << results[i].out << results[i].err;
        EXPECT_EQ(names(), (std::vector<std::string>{first, second}));
    }
}

TEST_F(StateLock, AStateThatCannotBeLockedIsNotSaved)
{
    // No regular file at the state's name: the run says so, runs on the
    // description and leaves the name as it was.
    ASSERT_EQ(::mkfifo(dir.file("state.json").c_str(), 0600), 0);
    const RunResult r = run({"/c0/v0", "set", "name=lost"});
    EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "quovarn-sim: cannot lock the state file " + dir.file("state.json") +
                         " (not a regular file); the state is not saved\n");
    struct stat st {};
    ASSERT_EQ(::lstat(dir.file("state.json").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

#endif // QUOVARN_SIM_BIN

} // namespace

// The main of every test binary (ProcessState.h): GoogleTest with a listener
// that gives each test suite and each test a working directory of its own
// and checks that they leave the working directory and the environment as
// they found them, and the process-state hooks the binary's libraries
// registered.

#include "tests/support/ProcessState.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

extern char** environ;

namespace quovarn::test {
namespace {

using Environment = std::map<std::string, std::string>;

Environment currentEnvironment()
{
    Environment env;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        const char* eq = std::strchr(*e, '=');
        if (eq != nullptr)
            env.emplace(std::string(*e, static_cast<std::size_t>(eq - *e)), std::string(eq + 1));
    }
    return env;
}

std::string describe(const Environment& env, const std::string& name)
{
    auto it = env.find(name);
    return it == env.end() ? "unset" : "\"" + it->second + "\"";
}

// The variables that differ, described; the environment put back as it was.
std::string restoreEnvironment(const Environment& was)
{
    const Environment now = currentEnvironment();
    std::string changes;
    auto note = [&](const std::string& name) {
        changes += "\n  " + name + ": was " + describe(was, name) + ", left " + describe(now, name);
    };
    for (const auto& [name, value] : now)
        if (was.count(name) == 0) {
            note(name);
            ::unsetenv(name.c_str());
        }
    for (const auto& [name, value] : was) {
        auto it = now.find(name);
        if (it == now.end() || it->second != value) {
            note(name);
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }
    if (!changes.empty())
        ::tzset(); // the time zone follows TZ only when asked to
    return changes;
}

std::string currentDirectory()
{
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return "";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

void enterDirectory(const std::string& path)
{
    if (::chdir(path.c_str()) != 0) {
        std::fprintf(stderr, "test main: cannot enter %s: %s\n", path.c_str(), std::strerror(errno));
        std::abort();
    }
}

// The hooks' start checks, once before the first test, in a directory of
// their own.
class StartState : public ::testing::Environment {
public:
    explicit StartState(std::string home) : home_(std::move(home)) {}
    void SetUp() override
    {
        TempDir dir;
        enterDirectory(dir.path());
        for (const ProcessStateHook& h : processStateHooks())
            if (h.start != nullptr) {
                const std::string differences = h.start();
                if (!differences.empty())
                    ADD_FAILURE() << "the process did not start as a fresh one:" << differences;
            }
        enterDirectory(home_);
    }

private:
    std::string home_;
};

// A test's or a suite's own working directory and the environment it found.
class Scope {
public:
    void enter()
    {
        environment_ = currentEnvironment();
        directory_ = std::make_unique<TempDir>();
        enterDirectory(directory_->path());
        startedIn_ = currentDirectory();
    }
    // Runs `before` in the scope's directory, then goes back to `back` and
    // removes the directory; what the scope's code left changed, put back
    // and described (empty: nothing).
    template <class F>
    std::string leave(const std::string& back, const F& before)
    {
        const std::string left = currentDirectory();
        enterDirectory(directory_->path());
        before();
        enterDirectory(back);
        std::string changes;
        if (left != startedIn_)
            changes += "\n  the working directory: " + left + ", not the one it started in (" + startedIn_ + ")";
        directory_.reset();
        const std::string environment = restoreEnvironment(environment_);
        if (!environment.empty())
            changes += "\n  the environment:" + environment;
        return changes;
    }
    const std::string& directory() const { return startedIn_; }

private:
    Environment environment_;
    std::unique_ptr<TempDir> directory_;
    std::string startedIn_;
};

// Each suite, and each test in it, in a working directory of its own.
class ProcessStateGuard : public ::testing::EmptyTestEventListener {
public:
    explicit ProcessStateGuard(std::string home) : home_(std::move(home)) {}

    void OnTestSuiteStart(const ::testing::TestSuite&) override { suite_.enter(); }

    void OnTestSuiteEnd(const ::testing::TestSuite&) override
    {
        const std::string changes = suite_.leave(home_, [] {});
        if (!changes.empty())
            ADD_FAILURE() << "the test suite's set-up or tear-down left changed:" << changes;
    }

    void OnTestStart(const ::testing::TestInfo&) override { test_.enter(); }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        const std::string changes = test_.leave(suite_.directory(), [] {
            for (const ProcessStateHook& h : processStateHooks())
                if (h.reset != nullptr)
                    h.reset();
        });
        if (!changes.empty())
            ADD_FAILURE() << "the test left changed:" << changes;
    }

private:
    std::string home_;
    Scope suite_;
    Scope test_;
};

} // namespace

} // namespace quovarn::test

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const std::string home = quovarn::test::currentDirectory();
    ::testing::AddGlobalTestEnvironment(new quovarn::test::StartState(home));
    ::testing::UnitTest::GetInstance()->listeners().Append(new quovarn::test::ProcessStateGuard(home));
    return RUN_ALL_TESTS();
}

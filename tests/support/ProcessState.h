#pragma once
// What every test binary's main (TestMain.cpp) keeps for each test, so that
// the tests hold in any order and leave the process as they found it:
// - every test runs in a working directory of its own, a fresh empty
//   temporary one removed after it (what the tool writes beside itself, its
//   debug log among others, lands there), and so does every test suite's
//   set-up and tear-down;
// - a test that leaves another working directory current, or the
//   environment changed, fails (and both are put back for the next test);
//   so does a test suite whose set-up or tear-down does;
// - the process-wide state that a binary's libraries keep (registered with
//   addProcessStateHook, see ToolState.h) is checked before the first test
//   and put back after every test.

#include <string>
#include <vector>

namespace quovarn::test {

// `start` runs once before the first test and gives the differences from a
// fresh process it found (empty: none; any is a failure); `reset` runs
// after every test, in the test's working directory. Either may be null.
struct ProcessStateHook {
    std::string (*start)();
    void (*reset)();
};
// Called from static initializers.
void addProcessStateHook(std::string (*start)(), void (*reset)());
const std::vector<ProcessStateHook>& processStateHooks();

// The environment variable set for the life of the object, then back as it
// was (set to its earlier value or removed); a null value removes it. Without
// a value it is left as it is: whatever the test sets it to, it is back as
// it was afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value);
    explicit ScopedEnvironment(const char* name);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    bool wasSet_ = false;
    std::string was_;
};

// The directory as the current one for the life of the object, then back.
class InDirectory {
public:
    explicit InDirectory(const std::string& path);
    ~InDirectory();
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;

private:
    int saved_;
};

} // namespace quovarn::test

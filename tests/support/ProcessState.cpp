/*
 * Lets tests change process-wide state and have it put back. The scoped classes record the
 * environment variable or working directory when built and restore it when destroyed, so nested
 * ones must end in reverse order. The hooks are only collected here, for a caller to run.
 */
#include "tests/support/ProcessState.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <unistd.h>

namespace quovarn::test {
namespace {

std::vector<ProcessStateHook>& hooks()
{
    // Built on first use, so static initialisers in other source files can register hooks whatever
    // order they run in.
    static std::vector<ProcessStateHook> all;
    return all;
}

} // namespace

void addProcessStateHook(std::string (*start)(), void (*reset)()) { hooks().push_back({start, reset}); }

const std::vector<ProcessStateHook>& processStateHooks() { return hooks(); }

ScopedEnvironment::ScopedEnvironment(const char* name) : name_(name)
{
    // The value is copied because a later setenv may invalidate the pointer. wasSet_ keeps a
    // variable set to "" apart from an unset one.
    if (const char* v = std::getenv(name)) {
        wasSet_ = true;
        was_ = v;
    }
}

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : ScopedEnvironment(name)
{
    // The delegated constructor has already saved the old value. Null unsets the variable, and
    // tzset then picks up a changed TZ.
    if (value != nullptr)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
    ::tzset();
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (wasSet_)
        ::setenv(name_.c_str(), was_.c_str(), 1);
    else
        ::unsetenv(name_.c_str());
    ::tzset();
}

InDirectory::InDirectory(const std::string& path) : saved_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (saved_ < 0 || ::chdir(path.c_str()) != 0) {
        std::fprintf(stderr, "test: cannot enter %s: %s\n", path.c_str(), std::strerror(errno));
        std::abort();
    }
}

InDirectory::~InDirectory()
{
    // Aborts because later tests would otherwise run in the wrong directory.
    if (::fchdir(saved_) != 0)
        std::abort();
    ::close(saved_);
}

} // namespace quovarn::test

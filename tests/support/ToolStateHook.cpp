// In a test binary that runs the command driver in its own process: the run
// settings checked to be a fresh process's before the first test, and put
// back after every test (ToolState.h).

#include "tests/support/ProcessState.h"
#include "tests/support/ToolState.h"

namespace quovarn::test {
namespace {

std::string startState()
{
    const std::string found = differences(RunSettings::ofAFreshProcess(), RunSettings::now());
    return found.empty() ? "" : "\n the run settings (as a fresh process has them, as found):" + found;
}

const bool kRegistered = (addProcessStateHook(startState, resetRunState), true);

} // namespace
} // namespace quovarn::test

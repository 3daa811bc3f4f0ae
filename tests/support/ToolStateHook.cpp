// In a test binary that runs the tool's code in its own process: the run
// settings checked to be a fresh process's before the first test and put
// back after every test, and the debug log closed. A line logged outside a
// log that a run or a test opened is dropped (as after any run), so that no
// test's outcome depends on an earlier test having opened the log.

#include "runtime/log/DebugLog.h"
#include "tests/support/ProcessState.h"
#include "tests/support/ToolState.h"

namespace quovarn::test {
namespace {

std::string startState()
{
    const std::string found = differences(RunSettings::ofAFreshProcess(), RunSettings::now());
    // Opened and closed in the start's own directory, before any test.
    DebugLog::getInstance(true);
    DebugLog::destroyInstance();
    return found.empty() ? "" : "\n the run settings (as a fresh process has them, as found):" + found;
}

const bool kRegistered = (addProcessStateHook(startState, resetRunState), true);

} // namespace
} // namespace quovarn::test

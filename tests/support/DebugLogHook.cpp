// In a test binary whose code logs through the tool's debug log: every test
// starts without a log, as after a run. A line logged outside a log that a
// run or the test opened is dropped then (as after any run), so that no
// test writes into a log an earlier one opened, nor depends on whether an
// earlier test opened one; a log a test left open is closed after it.

#include "runtime/log/DebugLog.h"
#include "tests/support/ProcessState.h"

namespace quovarn::test {
namespace {

std::string startWithoutALog()
{
    // Opened and closed in the start's own directory, before any test.
    DebugLog::getInstance(true);
    DebugLog::destroyInstance();
    return "";
}

void closeTheLog() { DebugLog::destroyInstance(); }

const bool kRegistered = (addProcessStateHook(startWithoutALog, closeTheLog), true);

} // namespace
} // namespace quovarn::test

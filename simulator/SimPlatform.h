#pragma once
// The simulated platform of quovarn-sim (also reachable as os::platform()).

#include <cstdint>
#include <functional>

#include "runtime/os/Platform.h"

namespace quovarn::sim {

os::Platform& simulatedPlatform();

// For tests of the tool's threads: moves the simulated clock on by ns
// (ending the timed waits that reach their deadline, making the model's
// changes due by then), and waits until every thread of the tool waits
// (false after a long real-time bound, which only a broken test reaches).
void advanceSimulatedClock(int64_t ns);
bool waitUntilToolIdle();
// Runs fn holding the platform's lock, so a test's change of the model is
// ordered against the tool's threads' requests.
void withPlatformLock(const std::function<void()>& fn);

} // namespace quovarn::sim

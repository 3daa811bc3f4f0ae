#pragma once
// The simulated platform of quovarn-sim (also reachable as os::platform()).

#include "runtime/os/Platform.h"

namespace quovarn::sim {

os::Platform& simulatedPlatform();

} // namespace quovarn::sim

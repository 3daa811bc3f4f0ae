// The simulated firmware log page 0.

#include "simulator/hba/HbaEvents.h"
#include "tests/simulator/HbaMachine.h"

namespace quovarn::sim::testing {
namespace {
} // namespace
} // namespace quovarn::sim::testing

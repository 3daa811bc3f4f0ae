#pragma once
// Sets TZ for the life of the object and restores the earlier value, so a
// test can read local times under UTC or under a zone with daylight saving.

#include "tests/support/ProcessState.h"

namespace quovarn::testing {

class Zone : public test::ScopedEnvironment {
public:
    explicit Zone(const char* tz) : ScopedEnvironment("TZ", tz) {}
};

} // namespace quovarn::testing

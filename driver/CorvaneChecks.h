#pragma once
// The checks a Corvane RAID controller must pass before any command runs
// on it: a RAID manager exists, the controller answers its information
// request, the manager is refreshed, the object vocabulary is chosen from
// the controller's OEM code, and firmware and application are compatible.

#include "driver/CommandProcessor.h"

class Controller;

namespace quovarn {


// Answers the result the checks leave; passed tells whether the command
// may run.
int runCorvanePreChecks(Controller* controller, ParsedObject* command, bool& passed);


} // namespace quovarn

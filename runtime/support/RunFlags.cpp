/*
 * Gives the run-wide switches their one storage, set to false before any dynamic initialiser runs.
 */
#include "runtime/support/RunFlags.h"

namespace quovarn {

bool helpMode = false;
bool allControllersFlag = false;
bool downloadFlag = false;
bool eraseFlag = false;
bool setGetFlag = false;
bool krOnlyFlag = false;
bool busyFlag = false;
bool oemWording = false;

} // namespace quovarn

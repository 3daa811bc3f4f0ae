#pragma once
// Debug-log lines of the transport, written through the runtime's debug log.

#include "runtime/log/DebugLog.h"

#define QV_TLOG(level, ...) ::quovarn::debugPrint((level), __VA_ARGS__)

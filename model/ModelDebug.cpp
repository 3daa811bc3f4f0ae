#include "model/ModelDebug.h"

#include <cstdarg>

#include "runtime/log/DebugLog.h"

namespace quovarn {

void modelDebug(int level, const char* format, ...)
{
    // Formatted once, by the log itself (a line the log drops is not
    // formatted at all); the message is cut where the log cuts it.
    va_list args;
    va_start(args, format);
    vdebugPrint(level, format, args);
    va_end(args);
}

int notYetBuilt(const char* operation)
{
    debugPrint(4, "%s is not available in this build", operation);
    return -1;
}

} // namespace quovarn

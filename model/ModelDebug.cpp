#include "model/ModelDebug.h"

#include <cstdarg>
#include <cstdio>

#include "runtime/log/DebugLog.h"

namespace quovarn {

void modelDebug(int level, const char* format, ...)
{
    // A line the log drops is not formatted either.
    if (level > DEBUGLEVEL)
        return;
    char line[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    debugPrint(level, "%s", line);
}

int notYetBuilt(const char* operation)
{
    debugPrint(4, "%s is not available in this build", operation);
    return -1;
}

} // namespace quovarn

#include "driver/support/Console.h"

#include <cstdio>

namespace quovarn {

void consoleMessage(const char* text)
{
    std::fputs(text, stdout);
}

} // namespace quovarn

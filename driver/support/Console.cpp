#include "driver/support/Console.h"

#include "runtime/messages/Messages.h"

namespace quovarn {

void consoleMessage(const char* text)
{
    printMessage(1, text);
}

} // namespace quovarn

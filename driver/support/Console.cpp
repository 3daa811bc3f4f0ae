#include "driver/support/Console.h"

#include "runtime/messages/MessageTables.h"
#include "runtime/messages/Messages.h"
#include "runtime/output/Output.h"

#include <cstdarg>
#include <cstdio>

namespace quovarn {
namespace {

// With J the standard output carries one JSON text; the driver's own
// messages, which are no part of it, then go to standard error.
bool jsonOutput()
{
    return OutputMode == OUTPUT_JSON;
}

} // namespace

void consoleMessage(const char* text)
{
    if (jsonOutput()) {
        std::fputs(text, stderr);
        return;
    }
    printMessage(1, text);
}

void catalogueMessage(std::uint32_t code, int a, int b, int c)
{
    if (!jsonOutput()) {
        printMessage(code, a, b, c);
        return;
    }
    for (const MessageRecord& record : kMessageTable) {
        if (record.code != code || record.text == nullptr)
            continue;
        char text[2048];
        std::snprintf(text, sizeof text, record.text, a, b, c);
        std::fputs(text, stderr);
        return;
    }
}

} // namespace quovarn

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

namespace {

// The catalogue text of the code formatted with the arguments, on standard
// error (J's road for the console).
template <class... Args>
void toStandardError(std::uint32_t code, Args... args)
{
    for (const MessageRecord& record : kMessageTable) {
        if (record.code != code || record.text == nullptr)
            continue;
        char text[2048];
        std::snprintf(text, sizeof text, record.text, args...);
        std::fputs(text, stderr);
        return;
    }
}

} // namespace

void catalogueMessage(std::uint32_t code, int a, int b, int c)
{
    if (!jsonOutput()) {
        printMessage(code, a, b, c);
        return;
    }
    toStandardError(code, a, b, c);
}

void catalogueText(std::uint32_t code, const char* text)
{
    if (!jsonOutput()) {
        printMessage(code, text);
        return;
    }
    toStandardError(code, text);
}

} // namespace quovarn

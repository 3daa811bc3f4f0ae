#include "driver/support/Console.h"

#include "runtime/messages/MessageTables.h"
#include "runtime/output/Output.h"

namespace quovarn {

namespace console {

bool jsonOutput() { return OutputMode == OUTPUT_JSON; }

const char* catalogueFormat(std::uint32_t code)
{
    for (const MessageRecord& record : kMessageTable)
        if (record.code == code && record.text != nullptr)
            return record.text;
    return nullptr;
}

} // namespace console

void consoleMessage(const char* text)
{
    if (console::jsonOutput()) {
        std::fputs(text, stderr);
        return;
    }
    printMessage(1, text);
}

void catalogueMessage(std::uint32_t code, int a, int b, int c) { catalogueLine(code, a, b, c); }

void catalogueText(std::uint32_t code, const char* text) { catalogueLine(code, text); }

} // namespace quovarn

#include "runtime/messages/Console.h"

#include "runtime/messages/MessageTables.h"

namespace quovarn {

namespace console {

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
    if (jsonAnswerActive()) {
        std::fputs(text, stderr);
        return;
    }
    printMessage(1, text);
}

void catalogueMessage(std::uint32_t code, int a, int b, int c) { catalogueLine(code, a, b, c); }

void catalogueText(std::uint32_t code, const char* text) { catalogueLine(code, text); }

} // namespace quovarn

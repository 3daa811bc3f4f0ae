#pragma once
// Console lines printed outside the answer document (registry overflows,
// check failures before a command runs, the HBA data layer's and the
// enclosure walk's notes), through the message catalogue's plain "%s" form
// so that they take the console printer's path. With J the standard output
// carries one JSON text: they go to standard error then.

#include <cstdint>
#include <cstdio>

#include "runtime/messages/Messages.h"
#include "runtime/os/DiagnosticStream.h"

namespace quovarn {

namespace console {
// The catalogue's format of a code, or null.
const char* catalogueFormat(std::uint32_t code);
} // namespace console

void consoleMessage(const char* text);

// A catalogue message with its arguments, on the console or, with J, on
// standard error.
template <class... Args>
void catalogueLine(std::uint32_t code, Args... args)
{
    if (!jsonAnswerActive()) {
        printMessage(code, args...);
        return;
    }
    const char* format = console::catalogueFormat(code);
    if (format == nullptr)
        return;
    if constexpr (sizeof...(Args) == 0) {
        std::fputs(format, stderr);
    } else {
        char text[2048]; // as long as the console's own texts
        std::snprintf(text, sizeof text, format, args...);
        std::fputs(text, stderr);
    }
}

// A catalogue message with up to three integer arguments (the checks
// before a Corvane command).
void catalogueMessage(std::uint32_t code, int a, int b = 0, int c = 0);
// A catalogue message with one text argument (its "%s").
void catalogueText(std::uint32_t code, const char* text);

} // namespace quovarn

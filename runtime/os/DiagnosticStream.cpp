/*
 * Sends diagnostics to standard error when either the JSON flag or the registered query says so,
 * else to standard output.
 */
#include "runtime/os/DiagnosticStream.h"

namespace quovarn {
namespace {
bool (*g_jsonOutputQuery)() = nullptr;
bool g_jsonRequested = false;
}

void setJsonOutputQuery(bool (*query)()) { g_jsonOutputQuery = query; }

void setJsonOutputRequested(bool requested) { g_jsonRequested = requested; }

// The flag is tested first, so the query runs only while it is unset.
bool jsonAnswerActive() { return g_jsonRequested || (g_jsonOutputQuery != nullptr && g_jsonOutputQuery()); }

FILE* diagnosticStream() { return jsonAnswerActive() ? stderr : stdout; }

void diagnosticLine(const char* text)
{
    FILE* out = diagnosticStream();
    std::fputs(text, out);
    std::fflush(out);
}

} // namespace quovarn

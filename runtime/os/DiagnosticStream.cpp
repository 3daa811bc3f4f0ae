#include "runtime/os/DiagnosticStream.h"

namespace quovarn {
namespace {
bool (*g_jsonOutputQuery)() = nullptr;
bool g_jsonRequested = false;
}

void setJsonOutputQuery(bool (*query)()) { g_jsonOutputQuery = query; }

void setJsonOutputRequested(bool requested) { g_jsonRequested = requested; }

FILE* diagnosticStream()
{
    if (g_jsonRequested)
        return stderr;
    return g_jsonOutputQuery != nullptr && g_jsonOutputQuery() ? stderr : stdout;
}

} // namespace quovarn

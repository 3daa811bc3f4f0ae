#include "runtime/os/DiagnosticStream.h"

namespace quovarn {
namespace {
bool (*g_jsonOutputQuery)() = nullptr;
}

void setJsonOutputQuery(bool (*query)()) { g_jsonOutputQuery = query; }

FILE* diagnosticStream()
{
    return g_jsonOutputQuery != nullptr && g_jsonOutputQuery() ? stderr : stdout;
}

} // namespace quovarn

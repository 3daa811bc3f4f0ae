// The libFuzzer executable of the fuzz targets. One binary serves them all:
// the name it is started by ("command_fuzz", "file_fuzz", "library_fuzz",
// links made by the build) picks the target.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/Targets.h"
#include "fuzz/ToolRun.h"

namespace {
quovarn::fuzz::Entry g_entry = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const char* self = *argc > 0 ? (*argv)[0] : "";
    const char* slash = std::strrchr(self, '/');
    std::string name = slash != nullptr ? slash + 1 : self;
    const std::string suffix = "_fuzz";
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    g_entry = quovarn::fuzz::entryNamed(name);
    if (g_entry == nullptr) {
        std::fprintf(stderr, "%s: no fuzz target of that name (command_fuzz, file_fuzz, library_fuzz)\n", self);
        std::exit(2);
    }
    quovarn::fuzz::scratchDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { return g_entry(data, size); }

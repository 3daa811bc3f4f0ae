// libFuzzer target: arbitrary bytes as the command line, through the
// scanner, both grammars and the help fallback.

#include "parser/CmdObject.h"
#include "parser/CommandLine.h"
#include "parser/GrammarSupport.h"
#include "parser/Tokenizer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {
void discard(const char*) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace quovarn::parser;
    setParserMessagePrinter(discard);
    // Bytes up to the first NUL are one command text; the rest, split at
    // NULs, are arguments prepared as the tool prepares them.
    std::string all(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args{"quovarn"};
    size_t start = 0;
    for (size_t i = 0; i <= all.size(); ++i) {
        if (i == all.size() || all[i] == '\0') {
            args.push_back(all.substr(start, i - start));
            start = i + 1;
        }
    }
    PreparedCommandLine prepared = prepareCommandLine(args);
    const std::string text = normalizeCommand(prepared.text, prepared.helpMode);
    CmdObject command;
    {
        Tokenizer tokenizer;
        tokenizer.tokenize(text.c_str(), &command);
    }
    command.getOptionList()->clear();
    releaseAllOptions();
    return 0;
}

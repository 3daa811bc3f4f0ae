// quovarn-parse: prepares, normalises and parses its arguments exactly as
// the tool does and prints the command object, one field a line, or the
// message the tool would print followed by a last line "rejected".

#include "parser/CmdObject.h"
#include "parser/CommandLine.h"
#include "parser/GrammarSupport.h"
#include "parser/ParseDriver.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace quovarn::parser;

int main(int argc, char** argv)
{
    // Messages straight to standard output, in order with the lines below.
    setParserMessagePrinter([](const char* text) { std::fputs(text, stdout); });
    std::vector<std::string> args(argv, argv + argc);
    PreparedCommandLine prepared = prepareCommandLine(args);
    const std::string command = normalizeCommand(prepared.text, prepared.helpMode);
    CmdObject object;
    TokenList* tokens = parseCommand(command.c_str(), &object);
    const bool accepted = tokens != nullptr;
    delete tokens;
    if (accepted)
        std::printf("verb=%u\ncpid=%u\nlevel=%d\nmode=%d\npage=%d\n", object.getVerb(), object.getCpid(),
                    object.getObjectLevel(), object.getOutputMode(), object.getPageValue());
    for (KeyValue* option : *object.getOptionList()) {
        if (accepted)
            std::printf("opt=%u %s\n", option->getKey(), option->getValueCStr());
    }
    if (!accepted)
        std::fputs("rejected\n", stdout);
    std::fflush(stdout);
    return accepted ? 0 : 1;
}

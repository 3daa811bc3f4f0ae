#include "parser/ParseDriver.h"

#include "parser/GrammarSupport.h"
#include "parser/Scanner.h"
#include "parser/TokenIds.h"

#include <string>

namespace quovarn::parser {

namespace {
bool g_runNewSyntax = false;
} // namespace

bool runUsesNewSyntax()
{
    return g_runNewSyntax;
}

TokenList* parseCommand(const char* text, CmdObject* command)
{
    startParse(command);
    GrammarState& state = grammarState();

    const std::string input = text ? text : "";
    // Scanner flags and the first-word context pass from the older syntax's
    // pass to the command grammar's pass of the same command, never from one
    // command to the next.
    ScannerCarryOver carry;

    TokenList* tokens = new TokenList();
    int legacyResult;
    {
        Scanner scanner(input, ScanPass::Legacy, carry, tokens);
        legacyResult = legacyParse(&scanner);
        printEchoed(&scanner);
    }
    if (legacyResult != 0) {
        delete tokens;
        tokens = nullptr;
        g_runNewSyntax = true;
        tokens = new TokenList();
        int result;
        {
            Scanner scanner(input, ScanPass::CommandGrammar, carry, tokens);
            result = newSyntaxParse(&scanner);
            // Ahead of the answer, as the scanner met it (the command
            // manager holds it until the output mode says where it goes).
            printEchoed(&scanner);
        }
        if (result != 0) {
            delete tokens;
            tokens = nullptr;
        }
    } else if (tokens->getCount() > 0 && tokens->get(0)->getId() == TOKEN_APPVERSION) {
        delete tokens;
        tokens = nullptr;
    }
    state.command = nullptr;
    state.options = nullptr;
    return tokens;
}

} // namespace quovarn::parser

int yylex(char** value, quovarn::parser::Scanner* scanner)
{
    return scanner->next(value);
}

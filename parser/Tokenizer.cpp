#include "parser/Tokenizer.h"

#include "parser/ParseDriver.h"

namespace quovarn::parser {

const char* const kGeneralHelpCommand = "pleh ? ";

TokenList* Tokenizer::tokenize(const char* command, CmdObject* target)
{
    delete tokens_;
    tokens_ = parseCommand(command, target);
    if (tokens_ == nullptr) {
        failed_ = true;
        // Nothing of a command that did not parse runs: the options it
        // left behind go before the usage text is parsed in its place.
        if (target != nullptr)
            target->getOptionList()->clear();
        tokens_ = parseCommand(kGeneralHelpCommand, target);
    }
    return tokens_;
}

} // namespace quovarn::parser

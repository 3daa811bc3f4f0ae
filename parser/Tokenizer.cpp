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
        tokens_ = parseCommand(kGeneralHelpCommand, target);
    }
    return tokens_;
}

} // namespace quovarn::parser

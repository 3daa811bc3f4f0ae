#pragma once
// Has one command string parsed; falls back to the general help command
// when the string is rejected.

#include "parser/CmdObject.h"
#include "parser/Token.h"

namespace quovarn::parser {

class Tokenizer {
public:
    Tokenizer() = default;
    Tokenizer(const Tokenizer&) = delete;
    Tokenizer& operator=(const Tokenizer&) = delete;
    virtual ~Tokenizer() { delete tokens_; }

    // The tokens of the accepted parse, or of the help command parsed in its
    // place, or nullptr when even that failed. The list stays owned here.
    TokenList* tokenize(const char* command, CmdObject* target);
    bool hasFailed() const { return failed_; }
    TokenList* getTokenList() const { return tokens_; }

private:
    bool failed_ = false;
    TokenList* tokens_ = nullptr;
};

// The command of the general help.
extern const char* const kGeneralHelpCommand;  // "pleh ? "

} // namespace quovarn::parser

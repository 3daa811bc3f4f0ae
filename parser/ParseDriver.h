#pragma once
// The single entry to both grammars of the command line.

#include "parser/CmdObject.h"
#include "parser/Token.h"

namespace quovarn::parser {

class Scanner;

// Parses one command string into command. Returns the tokens of the
// accepted parse (owned by the caller), or nullptr when the string was
// rejected (the grammar's message has been printed) or was the lone word V
// of the older syntax.
TokenList* parseCommand(const char* text, CmdObject* command);

// Whether a command-grammar pass has run in this process; the command
// driver reads it as the run's syntax.
bool runUsesNewSyntax();

// The older syntax's grammar: accepts exactly the word V alone. 0 accepted,
// 1 syntax error, -1 for an empty or unknown first word.
int legacyParse(Scanner* scanner);
// The command grammar: 0 accepted, 1 rejected, 2 stack exhausted.
int newSyntaxParse(Scanner* scanner);

} // namespace quovarn::parser

// The scanner entry the generated grammar calls.
int yylex(char** value, quovarn::parser::Scanner* scanner);

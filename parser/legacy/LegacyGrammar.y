/* The grammar of the older option syntax. It accepts exactly the word V
   alone; an empty text or an unknown first word ends the parse with -1,
   anything else is a syntax error. Its messages are never shown. */
%require "3.8"
%skeleton "yacc.c"
%define api.pure full
%define api.prefix {qvlg}
%define api.token.prefix {QVLG_}
%define api.value.type {char*}
%define parse.error verbose
%define lr.type lalr
%define lr.default-reduction most
%define parse.lac none
%lex-param {quovarn::parser::Scanner* scanner}
%parse-param {quovarn::parser::Scanner* scanner} {int* endedEarly}

%code requires {
namespace quovarn::parser { class Scanner; }
}

%code {
#include "parser/ParseDriver.h"
#include "parser/Scanner.h"

using quovarn::parser::Scanner;

// The older syntax's stacks hold 200 entries and never grow.
#define YYINITDEPTH 200
#define YYMAXDEPTH 200

int qvlglex(QVLGSTYPE* value, Scanner* scanner)
{
    return scanner->next(value);
}

// The older syntax reports nothing: its error texts are built and dropped.
void qvlgerror(Scanner*, int*, const char*) {}
}

%token QV_LEGACY_END 0 "$end"
%token error 295
%token TOKEN_APPVERSION 1
%token TOKEN_UNKNOWN 292

%%

clOption
    : clSubOption
    ;

clSubOption
    : %empty
        {
            qvlgerror(scanner, endedEarly, "");
            *endedEarly = 1;
            YYABORT;
        }
    | TOKEN_UNKNOWN
        {
            qvlgerror(scanner, endedEarly, "");
            *endedEarly = 1;
            YYABORT;
        }
    | TOKEN_APPVERSION
    ;

%%

int quovarn::parser::legacyParse(Scanner* scanner)
{
    int endedEarly = 0;
    const int result = qvlgparse(scanner, &endedEarly);
    return endedEarly ? -1 : result;
}

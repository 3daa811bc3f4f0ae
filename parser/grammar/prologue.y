/* Set-up of the command grammar. The C skeleton with fixed stacks of 2000
   entries, LALR(1) tables with default reductions, no lookahead
   correction, and messages built here so that the names are "$end" and
   "$undefined" and the wording is exactly the tool's. */
%require "3.8"
%skeleton "yacc.c"
%define api.pure full
%define api.token.prefix {QVCG_}
%define api.value.type {char*}
%define parse.error custom
%define lr.type lalr
%define lr.default-reduction most
%define parse.lac none
%param {quovarn::parser::Scanner* scanner}
%start clOption

%code requires {
namespace quovarn::parser { class Scanner; }
}

%code {
#include "parser/GrammarSupport.h"
#include "parser/ParseDriver.h"

#include <cstdlib>
#include <cstring>

using namespace quovarn::parser;

#define YYINITDEPTH 2000
#define YYMAXDEPTH 2000

#include <string>
}

%token QV_END 0 "$end"
%token error 862

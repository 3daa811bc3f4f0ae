/* The syntax-error report: the unexpected symbol and, for one to four
   expected terminals, the list of them in symbol order. */

static const char* symbolNameForMessage(yysymbol_kind_t symbol)
{
    if (symbol == YYSYMBOL_YYEOF)
        return "$end";
    if (symbol == YYSYMBOL_YYUNDEF)
        return "$undefined";
    return yysymbol_name(symbol);
}

static int yyreport_syntax_error(const yypcontext_t* context, Scanner* scanner)
{
    enum { kMaxExpected = 4 };
    const yysymbol_kind_t unexpected = yypcontext_token(context);
    const int row = yypact[+*context->yyssp];
    if (yypact_value_is_default(row) || unexpected == YYSYMBOL_YYEMPTY) {
        yyerror(scanner, "syntax error");
        return 0;
    }

    // Explicit entries of the state's row, error excluded, in symbol order.
    yysymbol_kind_t expected[kMaxExpected];
    int count = 0;
    bool tooMany = false;
    const int first = row < 0 ? -row : 0;
    const int limit = YYLAST - row + 1;
    const int end = limit < YYNTOKENS ? limit : YYNTOKENS;
    for (int symbol = first; symbol < end; ++symbol) {
        if (yycheck[symbol + row] == symbol && symbol != YYSYMBOL_YYerror &&
            !yytable_value_is_error(yytable[symbol + row])) {
            if (count == kMaxExpected) {
                tooMany = true;
                break;
            }
            expected[count++] = static_cast<yysymbol_kind_t>(symbol);
        }
    }

    char small[128];
    std::string message = "syntax error, unexpected ";
    message += symbolNameForMessage(unexpected);
    if (!tooMany) {
        for (int i = 0; i < count; ++i) {
            message += i == 0 ? ", expecting " : " or ";
            message += symbolNameForMessage(expected[i]);
        }
    }
    if (message.size() + 1 <= sizeof small) {
        std::memcpy(small, message.c_str(), message.size() + 1);
        yyerror(scanner, small);
    } else {
        yyerror(scanner, message.c_str());
    }
    return 0;
}

int quovarn::parser::newSyntaxParse(Scanner* scanner)
{
    return yyparse(scanner);
}

// The expected-symbols list is built above, in the tool's own wording.
[[maybe_unused]] static int (*const unusedExpectedTokens)(const yypcontext_t*, yysymbol_kind_t*, int) =
    yypcontext_expected_tokens;

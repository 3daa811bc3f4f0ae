//! entries: showHelp
//! needs: help_topics
//! conflicts: 11 shift/reduce, 0 reduce/reduce
/* Help forms: help words with topic keys, the version banner and the one-word usage requests. */

%code {
// A help command names what to print: the topic options its keys
// appended, then the kind of text wanted.
static void helpCommand(int textKind)
{
    currentCommand().setVerb(TOKEN_HELP_MWCLI);
    currentCommand().setCpid(TOKEN_CPID_HELP);
    appendOption(TOKEN_HELP_TAG, intToText(textKind));
}

// A one-word help command: the version banner or the general usage.
static void helpWord(int option)
{
    currentCommand().setVerb(TOKEN_HELP_MWCLI);
    currentCommand().setCpid(TOKEN_CPID_HELP);
    appendOption(option, intToText(option));
}
}

%%

showHelp
    : hlpOpt HlpSyntaxOpt pagehelp                      { helpCommand(TOKEN_TAG_CMDSYTX); }
    | hlpOpt HlpSyntaxOpt TOKEN_TAG_DETAILED pagehelp   { helpCommand(TOKEN_TAG_DETAILED); }
    | HlpSyntaxOpt hlpOpt pagehelp                      { helpCommand(TOKEN_TAG_CMDSYTX); }
    | HlpSyntaxOpt TOKEN_TAG_DETAILED hlpOpt pagehelp   { helpCommand(TOKEN_TAG_DETAILED); }
    | hlpOpt pagehelp                                   { helpCommand(TOKEN_TAG_CMDSYTX); }
    | TOKEN_TAG_DETAILED hlpOpt pagehelp                { helpCommand(TOKEN_TAG_DETAILED); }
    | hlpOpt TOKEN_TAG_DETAILED pagehelp                { helpCommand(TOKEN_TAG_DETAILED); }
    | TOKEN_CLIVERSION                                  { helpWord(TOKEN_CLIVERSION); }
    /* A run option typed alone asks for the general usage text. Each of
       these words could also be the empty command followed by that option:
       the empty alternative of MWclSubOption, with one of these four words
       as look-ahead, is a shift/reduce conflict (4, counted in this file's
       total, not on that rule, because the core grammar is also built
       without this file). Shifting wins, so the lone word is this form; a
       word after any command still reaches the run options, and
       logfile=NAME alone is rejected at the "=". */
    | TOKEN_JSON                                        { helpWord(TOKEN_HELP_HELP); }
    | TOKEN_KRONLY                                      { helpWord(TOKEN_HELP_HELP); }
    | TOKEN_NOLOG                                       { helpWord(TOKEN_HELP_HELP); }
    | TOKEN_SET_LOG_FILE_NAME                           { helpWord(TOKEN_HELP_HELP); }
    ;

hlpOpt
    : TOKEN_HELP
    | TOKEN_HELP_SHT
    | TOKEN_Q_MARK
    ;

/* A page word right after a help form is the form's own page suffix, not
   the global page option; both set the page value (7 states). */
pagehelp
    : %empty %expect 7
    | TOKEN_PAGE                          { currentCommand().setPageValue(20); }
    | TOKEN_PAGE TOKEN_EQUAL valueOpt     { currentCommand().setPageValue(textToInt($3)); }
    ;

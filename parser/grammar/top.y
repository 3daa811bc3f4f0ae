/* The top of the command grammar: the start rule, the action every parse
   runs first, the list of command forms and the global options. */

clOption
    : CliYaccInit standAlonePageOp
    | CliYaccInit MWclOption printeropwithnolog
    ;

CliYaccInit
    : %empty
        {
            GrammarState& state = grammarState();
            state.options = state.command->getOptionList();
            state.command->setNewSyntax(1);
        }
    ;

MWclOption
    : MWclSubOption
    | MWclSubOption krOnly
    ;

standAlonePageOp
    : TOKEN_PAGE
        {
            currentCommand().setVerb(TOKEN_HELP_MWCLI);
            currentCommand().setCpid(TOKEN_CPID_HELP);
            appendOption(TOKEN_HELP_HELP, "561");
        }
    ;

/* The empty command conflicts with every form that begins with a word
   that may also follow it as a run option: page here (standAlonePageOp),
   and the one-word usage requests of the help family. Shifting wins in
   each case. The conflicts are counted in the totals (page in the core's,
   the others in the help family's), not on this rule, because how many
   there are depends on the families present. */
MWclSubOption
    : %empty
/*@COMMAND_FORMS@*/
    ;

valueOpt
    : TOKEN_ALPHANUM_CONSTANT
    | TOKEN_NUMBER
    ;

mwenDisableOptions
    : TOKEN_MWENABLE
    | TOKEN_DISABLE
    ;

mwOnOffOptions
    : TOKEN_ON
    | TOKEN_OFF
    ;

nologoption
    : TOKEN_NOLOG { appendOption(TOKEN_NOLOG, ""); }
    ;

printerop
    : TOKEN_SET_LOG_FILE_NAME { appendOption(TOKEN_LOG_FILE, "QuovarnSAS.log"); }
    | TOKEN_SET_LOG_FILE_NAME TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT { appendOption(TOKEN_LOG_FILE, $3); }
    | TOKEN_JSON { currentCommand().setOutputMode(kOutputJson); }
    | TOKEN_PAGE { currentCommand().setPageValue(20); }
    | TOKEN_PAGE TOKEN_EQUAL valueOpt { currentCommand().setPageValue(textToInt($3)); }
    ;

printeropwithnolog
    : %empty
    | printerop
    | nologoption
    | printerop nologoption
    | nologoption printerop
    ;

krOnly
    : TOKEN_KRONLY { appendOption(TOKEN_KRONLY, ""); }
    ;

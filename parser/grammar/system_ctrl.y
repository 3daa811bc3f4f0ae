/* System-wide show and get with their help forms; patrol read, diagnostics,
   SAS address, memory scrub and the controller report. */
//! entries: CtrlStart SasAddSet CtrlStop CtrlResume StartDiag StartDiagWithOption CtrlSuspend SystemShow SystemGet GetOtc CtrlMemScrubOper MwAliLgShow
//! needs: drive_state
//! conflicts: 0 shift/reduce, 0 reduce/reduce

%code {
/* A help form of the system commands: the help command with three topic
   tags, in the order the help table matches them. */
static void systemHelpForm(int first, int second, int third)
{
    CmdObject& command = currentCommand();
    command.setVerb(TOKEN_HELP_MWCLI);
    command.setCpid(TOKEN_CPID_HELP);
    for (int tag : {first, second, third})
        appendOption(TOKEN_HELP_TAG, intToText(tag));
}
}
%%

SystemShow
    : TOKEN_SHOW
        { currentCommand().setNewSyntax(1); currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_SYSTEM_SHOW); }
    | TOKEN_SHOW fileName
        { currentCommand().setNewSyntax(1); currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_SYSTEM_SHOW); }
    | TOKEN_SHOW TOKEN_ALL
        { currentCommand().setNewSyntax(1); currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_SYSTEM_SHOW); appendOption(TOKEN_ALL, ""); }
    | TOKEN_SHOW TOKEN_CTRL_CNT
        { currentCommand().setNewSyntax(1); currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_SYSTEM_SHOW); appendOption(TOKEN_CTRL_CNT, ""); }
    | TOKEN_SHOW TOKEN_FILEPATH systemHelpWord
        { systemHelpForm(TOKEN_FILEPATH, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX); }
    | TOKEN_SHOW TOKEN_FILEPATH TOKEN_TAG_DETAILED systemHelpWord
        { systemHelpForm(TOKEN_TAG_SHOW, TOKEN_FILEPATH, TOKEN_TAG_DETAILED); }
    | TOKEN_SHOW TOKEN_ALL systemHelpWord
        { systemHelpForm(TOKEN_ALL, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX); }
    | TOKEN_SHOW TOKEN_ALL TOKEN_TAG_DETAILED systemHelpWord
        { systemHelpForm(TOKEN_ALL, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED); }
    | TOKEN_SHOW TOKEN_CTRL_CNT systemHelpWord
        { systemHelpForm(TOKEN_CTRL_CNT, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX); }
    | TOKEN_SHOW TOKEN_CTRL_CNT TOKEN_TAG_DETAILED systemHelpWord
        { systemHelpForm(TOKEN_CTRL_CNT, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED); }
    ;

SystemGet
    : TOKEN_GET TOKEN_RTTDUMP
        { currentCommand().setNewSyntax(1); currentCommand().setVerb(TOKEN_GET); currentCommand().setCpid(TOKEN_CPID_SYSTEM_GET); appendOption(TOKEN_RTTDUMP, ""); }
    | TOKEN_GET TOKEN_RTTDUMP systemHelpWord
        { systemHelpForm(TOKEN_TAG_GET, TOKEN_RTTDUMP, TOKEN_TAG_CMDSYTX); }
    | TOKEN_GET TOKEN_RTTDUMP TOKEN_TAG_DETAILED systemHelpWord
        { systemHelpForm(TOKEN_TAG_GET, TOKEN_TAG_DETAILED, TOKEN_RTTDUMP); }
    ;

GetOtc
    : TOKEN_GET TOKEN_OTC folderName
        { currentCommand().setNewSyntax(1); currentCommand().setVerb(TOKEN_GET); currentCommand().setCpid(TOKEN_CPID_SYSTEM_GET); appendOption(TOKEN_OTC, ""); }
    | TOKEN_GET TOKEN_OTC systemHelpWord
        { systemHelpForm(TOKEN_TAG_GET, TOKEN_OTC, TOKEN_TAG_CMDSYTX); }
    | TOKEN_GET TOKEN_OTC TOKEN_TAG_DETAILED systemHelpWord
        { systemHelpForm(TOKEN_TAG_GET, TOKEN_TAG_DETAILED, TOKEN_OTC); }
    ;

folderName
    : %empty
    | TOKEN_FOLDER TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT   { appendOption(TOKEN_FOLDER, $3); }
    ;

CtrlStart
    : CtrlNum TOKEN_START TOKEN_PATROLREAD
        { currentCommand().setVerb(TOKEN_START); currentCommand().setCpid(TOKEN_CPID_CTRL_START); appendOption(TOKEN_PATROLREAD, ""); }
    ;

CtrlStop
    : CtrlNum TOKEN_STOP CtrlStopOptns   { currentCommand().setVerb(TOKEN_STOP); }
    ;

CtrlStopOptns
    : TOKEN_PATROLREAD   { currentCommand().setCpid(TOKEN_CPID_CTRL_STOP); appendOption(TOKEN_PATROLREAD, ""); }
    ;

CtrlSuspend
    : CtrlNum TOKEN_PAUSE TOKEN_PATROLREAD
        { currentCommand().setVerb(TOKEN_PAUSE); currentCommand().setCpid(TOKEN_CPID_CTRL_SUSPEND); appendOption(TOKEN_PATROLREAD, ""); }
    ;

CtrlResume
    : CtrlNum TOKEN_RESUME TOKEN_PATROLREAD
        { currentCommand().setVerb(TOKEN_RESUME); currentCommand().setCpid(TOKEN_CPID_CTRL_RESUME); appendOption(TOKEN_PATROLREAD, ""); }
    ;

StartDiag
    : CtrlNum TOKEN_START TOKEN_DIAG
        { currentCommand().setVerb(TOKEN_START); currentCommand().setCpid(TOKEN_CPID_CTRL_START_DIAG); appendOption(TOKEN_DIAG, ""); }
    | CtrlNum TOKEN_START TOKEN_DIAG durationOpt
        { currentCommand().setVerb(TOKEN_START); currentCommand().setCpid(TOKEN_CPID_CTRL_START_DIAG); appendOption(TOKEN_DIAG, ""); }
    ;

/* A test type goes to the processor of typed diagnostics. */
StartDiagWithOption
    : CtrlNum TOKEN_START TOKEN_DIAG diagOptions
        { currentCommand().setVerb(TOKEN_START); currentCommand().setCpid(TOKEN_CPID_DIAG_OPTIONS); appendOption(TOKEN_DIAG, ""); }
    ;

diagOptions
    : typeOpt
    | durationOpt typeOpt
    ;

durationOpt
    : TOKEN_DURATION TOKEN_EQUAL TOKEN_NUMBER   { appendOption(TOKEN_DURATION, $3); }
    ;

typeOpt
    : TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_NUMBER   { appendOption(TOKEN_RAID_TYPE, $3); }
    ;

SasAddSet
    : CtrlNum TOKEN_SET TOKEN_SASADDRESS TOKEN_EQUAL valueOpt
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_SET_SASADDRESS); appendOption(TOKEN_SASADDRESS, $5); }
    ;

CtrlMemScrubOper
    : CtrlNum TOKEN_SET TOKEN_MEMSCRUBPATTERN TOKEN_EQUAL TOKEN_NUMBER forceOption
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_CTRL_MEM_SCRUB); appendOption(TOKEN_MEMSCRUBPATTERN, $5); }
    | CtrlNum TOKEN_SHOW TOKEN_MEMSCRUBPATTERNS
        { currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_CTRL_MEM_SCRUB); appendOption(TOKEN_MEMSCRUBPATTERNS, ""); }
    ;

MwAliLgShow
    : CtrlNum TOKEN_SHOW TOKEN_MW_ALILOG
        { currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_CTRL_MW_ALILOG); appendOption(TOKEN_MW_ALILOG, ""); }
    ;

/* help, h or ? after a system command asks for its usage text. */
systemHelpWord
    : TOKEN_HELP
    | TOKEN_HELP_SHT
    | TOKEN_Q_MARK
    ;

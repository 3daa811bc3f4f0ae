/* The energy pack (battery or Holdcell module) of a controller. */
//! entries: CtrlBBUSet CtrlBBUMfg CtrlBBUShow CtrlMCBBUShow RetentionTest
//! conflicts: 0 shift/reduce, 0 reduce/reduce

CtrlBBUShow
    : CtrlNumBbu TOKEN_SHOW
        { currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_CTRL_BBUINFO); }
      bbuShowViews
    ;

/* Without a view word the show processor gives its summary. */
bbuShowViews
    : %empty                    { appendOption(TOKEN_BBU_SHOW, ""); }
    | bbuShowCmdOptWithOring
    ;

bbuShowCmdOptWithOring
    : bbuShowOpt
    | bbuShowCmdOptWithOring bbuShowOpt
    ;

bbuShowOpt
    : TOKEN_ALL         { appendOption(TOKEN_ALL, ""); }
    | TOKEN_STATUS      { appendOption(TOKEN_STATUS, ""); }
    | TOKEN_LEARNJOB    { appendOption(TOKEN_LEARNJOB, ""); }
    | TOKEN_BBU_PROP    { appendOption(TOKEN_BBU_PROP, ""); }
    | TOKEN_MODES       { appendOption(TOKEN_MODES, ""); }
    | TOKEN_BBU_GASGAUGEGEEPDATA TOKEN_OFFSET TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
      TOKEN_NUMBYTES TOKEN_EQUAL TOKEN_NUMBER
        { appendOption(TOKEN_BBU_GASGAUGEGEEPDATA, ""); appendOption(TOKEN_OFFSET, $4); appendOption(TOKEN_NUMBYTES, $7); }
    ;

CtrlBBUSet
    : CtrlNumBbu bbuSetCmdOpt
    ;

bbuSetCmdOpt
    : TOKEN_SET
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_CTRL_BBUSET); }
      bbuSetOptWithOring
    | TOKEN_START
        { currentCommand().setVerb(TOKEN_START); currentCommand().setCpid(TOKEN_CPID_CTRL_BBUSET); }
      bbuJobString
    ;

bbuJobString
    : TOKEN_LEARNJOB   { appendOption(TOKEN_LEARNJOB, ""); }
    ;

bbuSetOptWithOring
    : bbuSetOpt
    | bbuSetOptWithOring bbuSetOpt
    ;

bbuSetOpt
    : TOKEN_BBULEARN_INT TOKEN_EQUAL TOKEN_NUMBER        { appendOption(TOKEN_BBULEARN_INT, $3); }
    | TOKEN_BBUMODE TOKEN_EQUAL TOKEN_NUMBER             { appendOption(TOKEN_BBUMODE, $3); }
    | TOKEN_BBUAUTOLEARNMODE TOKEN_EQUAL TOKEN_NUMBER    { appendOption(TOKEN_BBUAUTOLEARNMODE, $3); }
    | TOKEN_POWERMODE TOKEN_EQUAL TOKEN_SLEEP            { appendOption(TOKEN_POWERMODE, $3); }
    | TOKEN_WRITEACCESS TOKEN_EQUAL TOKEN_SEALED         { appendOption(TOKEN_WRITEACCESS, $3); }
    | TOKEN_BBULEARN_STARTTIME TOKEN_EQUAL TOKEN_OFF     { appendOption(TOKEN_BBULEARN_STARTTIME, $3); }
    /* The hour follows the day directly: the set processor reads them as a pair. */
    | TOKEN_BBULEARN_STARTTIME TOKEN_EQUAL bbuLearnDay TOKEN_NUMBER
        { appendOption(TOKEN_BBULEARN_STARTTIME, $3); appendOption(TOKEN_BBULEARN_STARTTIME, $4); }
    ;

bbuLearnDay
    : TOKEN_SUN | TOKEN_MON | TOKEN_TUE | TOKEN_WED | TOKEN_THU | TOKEN_FRI | TOKEN_SAT
    ;

RetentionTest
    : CtrlNumBbu TOKEN_START TOKEN_RETENTIONTEST
        { currentCommand().setVerb(TOKEN_START); currentCommand().setCpid(TOKEN_CPID_BBU_RETENTIONTEST); appendOption(TOKEN_RETENTIONTEST, ""); }
    ;

CtrlBBUMfg
    : CtrlNumBbu TOKEN_SET TOKEN_MFG fileName
        { appendOption(TOKEN_MFG, ""); currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_CTRL_BBUMFG); }
    ;

CtrlMCBBUShow
    : CtrlNum TOKEN_SHOW TOKEN_ENERGYPACK
        { currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_CTRL_MCINFO); appendOption(TOKEN_ENERGYPACK, ""); }
    ;

//! entries: PersonalityEPDOpts AddJBOD JbodShow JbodSet JbodOpStart JbodOpStop DelJBOD
//! needs: vd_create vd_show_set drive_show
//! conflicts: 0 shift/reduce, 0 reduce/reduce
/* JBOD (emulated drive) commands and the controller personality. */

%code {
// JBOD commands share the virtual-drive processors, which tell them apart
// by this marker; "500" stands for every JBOD.
static void markJbod()
{
    appendOption(TOKEN_OBJ_JBOD, "1");
}

static void markJbodAll()
{
    appendOption(TOKEN_OBJ_JBOD, "1");
    appendOption(TOKEN_OBJ_EPD, intToText(TOKEN_OBJ_ALL));
}
}

%%

AddJBOD
    : CtrlNum TOKEN_ADD TOKEN_JBOD
        {
            markJbod();
            currentCommand().setVerb(TOKEN_ADD);
            currentCommand().setCpid(TOKEN_CPID_ADD_VD);
            appendOption(TOKEN_OBJ_EPD, $3);
            grammarState().pdListCount = 0;
        }
      DriveGroups2
    ;

JbodShow
    : CtrlNum TOKEN_SLASH TOKEN_JBOD EpdNumberList TOKEN_SHOW
        { markJbod(); currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_SHOW_EPD_INFO); }
      JbodShowOptions
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_JBOD_ALL TOKEN_SHOW
        { markJbodAll(); currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_SHOW_EPD_INFO); }
      JbodShowOptions
    | CtrlNum TOKEN_SLASH TOKEN_JBOD EpdNumberList TOKEN_SHOW
        { markJbod(); currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_SHOW_VD_INFO); }
      EpdShowOptions
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_JBOD_ALL TOKEN_SHOW
        { markJbodAll(); currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_SHOW_VD_INFO); }
      EpdShowOptions
    ;

JbodShowOptions
    : %empty
    | TOKEN_ALL    { appendOption(TOKEN_ALL, ""); }
    | TOKEN_UNMAP  { appendOption(TOKEN_UNMAP, ""); }
    ;

EpdShowOptions
    : TOKEN_INIT   { appendOption(TOKEN_INIT, ""); }
    | TOKEN_ERASE  { appendOption(TOKEN_ERASE, ""); }
    ;

JbodSet
    : CtrlNum TOKEN_SLASH TOKEN_JBOD EpdNumberList TOKEN_SET
        { markJbod(); currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_SET_VD_PROPERTY); }
      SetEpdOptionWithOring
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_JBOD_ALL TOKEN_SET
        { markJbodAll(); currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_SET_VD_PROPERTY); }
      SetEpdOptionWithOring
    ;

SetEpdOptionWithOring
    : EpdSetOptions
    | SetEpdOptionWithOring EpdSetOptions
    ;

EpdSetOptions
    : BootDrvOption
    | UNmapVdOptions
    ;

JbodOpStart
    : CtrlNum TOKEN_SLASH TOKEN_JBOD EpdNumberList TOKEN_START
        { markJbod(); currentCommand().setVerb(TOKEN_START); currentCommand().setCpid(TOKEN_CPID_START_VD_OPERATION); }
      EpdStartOptions
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_JBOD_ALL TOKEN_START
        { markJbodAll(); currentCommand().setVerb(TOKEN_START); currentCommand().setCpid(TOKEN_CPID_START_VD_OPERATION); }
      EpdStartOptions
    ;

EpdStartOptions
    : TOKEN_INIT
        { appendOption(TOKEN_INIT, ""); }
    | TOKEN_INIT TOKEN_FORCE
        { appendOption(TOKEN_INIT, ""); appendOption(TOKEN_FORCE, ""); }
    | TOKEN_INIT TOKEN_FULL
        { appendOption(TOKEN_INIT, ""); appendOption(TOKEN_FULL, ""); }
    | TOKEN_INIT TOKEN_FULL TOKEN_FORCE
        { appendOption(TOKEN_INIT, ""); appendOption(TOKEN_FULL, ""); appendOption(TOKEN_FORCE, ""); }
    | TOKEN_ERASE drvErasePatternOption
        { appendOption(TOKEN_ERASE, ""); }
    | TOKEN_ERASE drvErasePatternOption TOKEN_FORCE
        { appendOption(TOKEN_ERASE, ""); appendOption(TOKEN_FORCE, ""); }
    ;

JbodOpStop
    : CtrlNum TOKEN_SLASH TOKEN_JBOD EpdNumberList TOKEN_STOP
        { markJbod(); currentCommand().setVerb(TOKEN_STOP); currentCommand().setCpid(TOKEN_CPID_STOP_VD_OPERATION); }
      EpdStopOptions
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_JBOD_ALL TOKEN_STOP
        { markJbodAll(); currentCommand().setVerb(TOKEN_STOP); currentCommand().setCpid(TOKEN_CPID_STOP_VD_OPERATION); }
      EpdStopOptions
    ;

EpdStopOptions
    : TOKEN_INIT   { appendOption(TOKEN_INIT, ""); }
    | TOKEN_ERASE  { appendOption(TOKEN_ERASE, ""); }
    ;

DelJBOD
    : CtrlNum TOKEN_SLASH TOKEN_JBOD EpdNumberList OptDelete EPDDelOptLst
        { markJbod(); currentCommand().setVerb(TOKEN_DEL); currentCommand().setCpid(TOKEN_CPID_DEL_VD); }
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_JBOD_ALL OptDelete
        { markJbodAll(); currentCommand().setVerb(TOKEN_DEL); currentCommand().setCpid(TOKEN_CPID_DEL_VD); }
      EPDDelOptLst
    ;

EPDDelOptLst
    : %empty
    | OptionForce
    ;

PersonalityEPDOpts
    : CtrlNum TOKEN_SET TOKEN_PERSONALITY TOKEN_EQUAL personalityOption
        {
            currentCommand().setVerb(TOKEN_SET);
            currentCommand().setCpid(TOKEN_CPID_SET_CTRL_PROPS);
            appendOption(TOKEN_PERSONALITY, $5);
        }
    | CtrlNum TOKEN_SET TOKEN_PERSONALITY epdBhvrOptions
        {
            currentCommand().setVerb(TOKEN_SET);
            currentCommand().setCpid(TOKEN_CPID_SET_PERSONALITY);
            appendOption(TOKEN_BEHAVIOR, $4);
        }
    | CtrlNum TOKEN_SET TOKEN_PERSONALITY TOKEN_BEHAVIOR epdConfigOptions Immediate
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_SET_PERSONALITY); }
    | CtrlNum TOKEN_SET TOKEN_PERSONALITY epdBhvrOptions epdConfigOptions Immediate
        {
            currentCommand().setVerb(TOKEN_SET);
            currentCommand().setCpid(TOKEN_CPID_SET_PERSONALITY);
            appendOption(TOKEN_BEHAVIOR, $4);
        }
    ;

/* Its value is the behaviour word as typed. */
epdBhvrOptions
    : TOKEN_BEHAVIOR TOKEN_EQUAL TOKEN_JBOD  { $$ = $3; }
    | TOKEN_BEHAVIOR TOKEN_EQUAL TOKEN_NONE  { $$ = $3; }
    ;

epdConfigOptions
    : epdOptions
    | epdConfigOptions epdOptions
    ;

epdOptions
    : TOKEN_MULTIPATH TOKEN_EQUAL mwOnOffOptions
        { appendOption(TOKEN_MULTIPATH, $3); }
    | TOKEN_AUTOPINNEDCACHEDISCARD TOKEN_EQUAL TOKEN_NUMBER
        { appendOption(TOKEN_AUTOPINNEDCACHEDISCARD, $3); }
    | TOKEN_FAILPDONREADME TOKEN_EQUAL mwOnOffOptions
        { appendOption(TOKEN_FAILPDONREADME, $3); }
    | TOKEN_MULTI_INIT TOKEN_EQUAL mwOnOffOptions
        { appendOption(TOKEN_MULTI_INIT, $3); }
    | TOKEN_SESMGMT TOKEN_EQUAL mwOnOffOptions
        { appendOption(TOKEN_SESMGMT, $3); }
    | TOKEN_SECURE_SED TOKEN_EQUAL mwOnOffOptions
        { appendOption(TOKEN_SECURE_SED, $3); }
    | TOKEN_LOW_LATENCY TOKEN_EQUAL mwOffLowOptions
        { appendOption(TOKEN_LOW_LATENCY, $3); }
    ;

/* The low-latency words; the value is the word as typed. */
mwOffLowOptions : TOKEN_LOW | TOKEN_OFF ;

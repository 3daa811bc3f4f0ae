/* Background operations of virtual drives. */
//! entries: VdOpStart VdOpStop VdOpSuspend VdOpResume
//! needs: drive_show drive_state vd_create
//! conflicts: 0 shift/reduce, 0 reduce/reduce

VdOpStart
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList TOKEN_START
        { currentCommand().setVerb(TOKEN_START); currentCommand().setCpid(TOKEN_CPID_START_VD_OPERATION); }
      VdStartOptions
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL TOKEN_START
        { currentCommand().setCpid(TOKEN_CPID_START_VD_OPERATION); appendOption(TOKEN_OBJ_VD, "500"); currentCommand().setVerb(TOKEN_START); }
      VdStartOptions
    ;

VdStartOptions
    : TOKEN_INIT                           { appendOption(TOKEN_INIT, ""); }
    | TOKEN_INIT TOKEN_FORCE               { appendOption(TOKEN_INIT, ""); appendOption(TOKEN_FORCE, ""); }
    | TOKEN_INIT TOKEN_FULL                { appendOption(TOKEN_INIT, ""); appendOption(TOKEN_FULL, ""); }
    | TOKEN_INIT TOKEN_FULL TOKEN_FORCE    { appendOption(TOKEN_INIT, ""); appendOption(TOKEN_FULL, ""); appendOption(TOKEN_FORCE, ""); }
    | TOKEN_CC                             { appendOption(TOKEN_CC, ""); }
    | TOKEN_CC TOKEN_FORCE                 { appendOption(TOKEN_CC, ""); appendOption(TOKEN_FORCE, ""); }
    | TOKEN_MIGRATE RaidLevel MigrateOptions forceOption   { appendOption(TOKEN_MIGRATE, ""); }
    | TOKEN_ERASE drvErasePatternOption                    { appendOption(TOKEN_ERASE, ""); }
    | TOKEN_ERASE drvErasePatternOption TOKEN_FORCE        { appendOption(TOKEN_ERASE, ""); appendOption(TOKEN_FORCE, ""); }
    ;

MigrateOptions
    : %empty
    | TOKEN_OPTION TOKEN_EQUAL TOKEN_ADD DriveGroups
        { appendOption(TOKEN_OPTION, $3); appendOption(TOKEN_ADD, ""); }
    | TOKEN_OPTION TOKEN_EQUAL TOKEN_REMOVE DriveGroups
        { appendOption(TOKEN_OPTION, $3); appendOption(TOKEN_REMOVE, ""); }
    ;

VdOpStop
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList TOKEN_STOP
        { currentCommand().setVerb(TOKEN_STOP); currentCommand().setCpid(TOKEN_CPID_STOP_VD_OPERATION); }
      VdStopOptions
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL TOKEN_STOP
        { currentCommand().setCpid(TOKEN_CPID_STOP_VD_OPERATION); appendOption(TOKEN_OBJ_VD, "500"); currentCommand().setVerb(TOKEN_STOP); }
      VdStopOptions
    ;

VdStopOptions
    : TOKEN_INIT    { appendOption(TOKEN_INIT, ""); }
    | TOKEN_CC      { appendOption(TOKEN_CC, ""); }
    | TOKEN_BGI     { appendOption(TOKEN_BGI, ""); }
    | TOKEN_ERASE   { appendOption(TOKEN_ERASE, ""); }
    ;

VdOpSuspend
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList TOKEN_PAUSE
        { currentCommand().setVerb(TOKEN_PAUSE); currentCommand().setCpid(TOKEN_CPID_SUSPEND_VD_OPERATION); }
      VdSuspendOptions
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL TOKEN_PAUSE
        { currentCommand().setCpid(TOKEN_CPID_SUSPEND_VD_OPERATION); appendOption(TOKEN_OBJ_VD, "500"); currentCommand().setVerb(TOKEN_PAUSE); }
      VdSuspendOptions
    ;

VdSuspendOptions
    : TOKEN_CC    { appendOption(TOKEN_CC, ""); }
    | TOKEN_BGI   { appendOption(TOKEN_BGI, ""); }
    ;

VdOpResume
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList TOKEN_RESUME
        { currentCommand().setVerb(TOKEN_RESUME); currentCommand().setCpid(TOKEN_CPID_RESUME_VD_OPERATION); }
      VdResumeOptions
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL TOKEN_RESUME
        { currentCommand().setCpid(TOKEN_CPID_RESUME_VD_OPERATION); appendOption(TOKEN_OBJ_VD, "500"); currentCommand().setVerb(TOKEN_RESUME); }
      VdResumeOptions
    ;

VdResumeOptions
    : TOKEN_CC    { appendOption(TOKEN_CC, ""); }
    | TOKEN_BGI   { appendOption(TOKEN_BGI, ""); }
    ;

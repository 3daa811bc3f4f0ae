/* Drives: show, smart-carrier memory, hot spares and drive operations. */
//! entries: PdShow PdClear AddHSP DeleteHSP DriveOperation
//! conflicts: 0 shift/reduce, 0 reduce/reduce

PdShow
    : PdNum TOKEN_SHOW
        { currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_SHOW_DRIVE_INFO); }
      PdShowOptions
    ;

PdShowOptions
    : %empty
    | TOKEN_ALL                   { appendOption(TOKEN_ALL, ""); }
    | TOKEN_REBUILD               { appendOption(TOKEN_REBUILD, ""); currentCommand().setCpid(TOKEN_CPID_SHOW_DRV_OPER_STAT); }
    | TOKEN_INITIALIZATION        { appendOption(TOKEN_INITIALIZATION, ""); currentCommand().setCpid(TOKEN_CPID_SHOW_DRV_OPER_STAT); }
    | TOKEN_INIT                  { appendOption(TOKEN_INITIALIZATION, ""); currentCommand().setCpid(TOKEN_CPID_SHOW_DRV_OPER_STAT); }
    | TOKEN_COPYBACK              { appendOption(TOKEN_COPYBACK, ""); currentCommand().setCpid(TOKEN_CPID_SHOW_DRV_OPER_STAT); }
    | TOKEN_ERASE                 { appendOption(TOKEN_ERASE, ""); currentCommand().setCpid(TOKEN_CPID_SHOW_DRV_OPER_STAT); }
    | TOKEN_SANITIZE              { appendOption(TOKEN_SANITIZE, ""); currentCommand().setCpid(TOKEN_CPID_SHOW_DRV_OPER_STAT); }
    | TOKEN_PHY_ERROR_COUNTERS    { appendOption(TOKEN_PHY_ERROR_COUNTERS, ""); currentCommand().setCpid(TOKEN_CPID_SHOW_DRV_OPER_STAT); }
    | TOKEN_SMART                 { appendOption(TOKEN_SMART, ""); currentCommand().setCpid(TOKEN_CPID_SHOW_DRV_OPER_STAT); }
    | TOKEN_PATROLREAD            { appendOption(TOKEN_PATROLREAD, ""); currentCommand().setCpid(TOKEN_CPID_SHOW_DRV_OPER_STAT); }
    | TOKEN_ERRORCOUNTERS         { appendOption(TOKEN_ERRORCOUNTERS, ""); currentCommand().setCpid(TOKEN_CPID_SHOW_DRV_OPER_STAT); }
    | TOKEN_SECURITYKEY TOKEN_KEYID   { appendOption(TOKEN_KEYID, ""); }
    | TOKEN_POH                   { appendOption(TOKEN_POH, ""); }
    | TOKEN_POH TOKEN_IGNORESELFTEST  { appendOption(TOKEN_POH, ""); appendOption(TOKEN_IGNORESELFTEST, ""); }
    | TOKEN_JBOD                  { appendOption(TOKEN_JBOD, "0"); currentCommand().setCpid(TOKEN_CPID_SHOW_DRIVE_INFO); }
    | TOKEN_JBOD TOKEN_ALL        { appendOption(TOKEN_JBOD, "1"); currentCommand().setCpid(TOKEN_CPID_SHOW_DRIVE_INFO); }
    | TOKEN_SCNVRAM               { appendOption(TOKEN_SHOW, ""); appendOption(TOKEN_SCNVRAM, ""); currentCommand().setCpid(TOKEN_CPID_SC_NVRAM); }
    ;

PdClear
    : PdNum TOKEN_CLEAR TOKEN_SCNVRAM
        { currentCommand().setVerb(TOKEN_CLEAR); currentCommand().setCpid(TOKEN_CPID_SC_NVRAM); appendOption(TOKEN_CLEAR, ""); appendOption(TOKEN_SCNVRAM, ""); }
    ;

AddHSP
    : PdNum TOKEN_ADD TOKEN_HOTSPARE_DRIVE
        { currentCommand().setVerb(TOKEN_ADD); currentCommand().setCpid(TOKEN_CPID_ADD_HSP_DRIVE); currentCommand().setObjectLevel(6); }
      ArrayOption HSPProperties
    ;

/* No keyword yields the non-revertible word yet; the hot-spare processor
   still honours the option when it is present. */
HSPProperties
    : %empty
    | TOKEN_ENCL_AFFINITY                        { appendOption(TOKEN_ENCL_AFFINITY, ""); }
    | TOKEN_NONREVERTIBLE                        { appendOption(TOKEN_NONREVERTIBLE, ""); }
    | TOKEN_ENCL_AFFINITY TOKEN_NONREVERTIBLE    { appendOption(TOKEN_ENCL_AFFINITY, ""); appendOption(TOKEN_NONREVERTIBLE, ""); }
    ;

DeleteHSP
    : PdNum OptDelete TOKEN_HOTSPARE_DRIVE
        { currentCommand().setVerb(TOKEN_DELETE); currentCommand().setCpid(TOKEN_CPID_DELETE_HSP_DRIVE); }
    ;

DriveOperation
    : PdNum TOKEN_START StartDrvOp
        { currentCommand().setVerb(TOKEN_START); currentCommand().setCpid(TOKEN_CPID_START_DRV_OPERATION); }
    | PdNum TOKEN_STOP StopDrvOp
        { currentCommand().setVerb(TOKEN_STOP); currentCommand().setCpid(TOKEN_CPID_STOP_DRV_OPERATION); }
    | PdNum TOKEN_PAUSE PauseResumeDrvOp
        { currentCommand().setVerb(TOKEN_PAUSE); currentCommand().setCpid(TOKEN_CPID_PAUSE_DRV_OPERATION); }
    | PdNum TOKEN_RESUME PauseResumeDrvOp
        { currentCommand().setVerb(TOKEN_RESUME); currentCommand().setCpid(TOKEN_CPID_RESUME_DRV_OPERATION); }
    | PdNum TOKEN_RESET TOKEN_PHY_ERROR_COUNTERS
        { appendOption(TOKEN_PHY_ERROR_COUNTERS, ""); currentCommand().setVerb(TOKEN_RESET); currentCommand().setCpid(TOKEN_CPID_CTRL_RESET_PHY_ERROR); }
    | PdNum TOKEN_RESET TOKEN_ERRORCOUNTERS TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_NUMBER
        { appendOption(TOKEN_ERRORCOUNTERS, ""); appendOption(TOKEN_RAID_TYPE, $6);
          currentCommand().setVerb(TOKEN_RESET); currentCommand().setCpid(TOKEN_CPID_CTRL_RESET_PHY_ERROR); }
    ;

StartDrvOp
    : TOKEN_REBUILD          { appendOption(TOKEN_REBUILD, ""); }
    | TOKEN_INITIALIZATION   { appendOption(TOKEN_INITIALIZATION, ""); }
    | TOKEN_INIT             { appendOption(TOKEN_INITIALIZATION, ""); }
    | TOKEN_LOCATE           { appendOption(TOKEN_LOCATE, ""); }
    /* The target is overwritten: a number outside the enclosure and slot
       ranges could only name some other drive once the processor narrows it. */
    | TOKEN_COPYBACK TOKEN_TARGET TOKEN_EQUAL TOKEN_NUMBER TOKEN_COLON TOKEN_NUMBER
        {
            if (textToInt($4) > 65535 || textToInt($6) > 255)
                QV_ERROR_EXIT(kInvalidObjectRange);
            appendOption(TOKEN_COPYBACK, "");
            appendOption(TOKEN_ENCDEVID, $4);
            appendOption(TOKEN_PD, $6);
        }
    | TOKEN_COPYBACK TOKEN_TARGET TOKEN_EQUAL TOKEN_COLON TOKEN_NUMBER
        {
            if (textToInt($5) > 255)
                QV_ERROR_EXIT(kInvalidObjectRange);
            appendOption(TOKEN_COPYBACK, "");
            appendOption(TOKEN_ENCDEVID, "65535");
            appendOption(TOKEN_PD, $5);
        }
    | TOKEN_ERASE drvErasePatternOption
        { appendOption(TOKEN_ERASE, ""); }
    | TOKEN_SANITIZE TOKEN_OVERWRITE sanitizeAuse sanitizeInvert sanitizeOverwriteCount sanitizePatterns
        { appendOption(TOKEN_SANITIZE, ""); appendOption(TOKEN_OVERWRITE, ""); }
    | TOKEN_SANITIZE TOKEN_CRYPTOERASE sanitizeAuse
        { appendOption(TOKEN_SANITIZE, ""); appendOption(TOKEN_CRYPTOERASE, ""); }
    | TOKEN_SANITIZE TOKEN_BLOCKERASE sanitizeAuse
        { appendOption(TOKEN_SANITIZE, ""); appendOption(TOKEN_BLOCKERASE, ""); }
    ;

sanitizeAuse
    : %empty
    | TOKEN_AUSE   { appendOption(TOKEN_AUSE, $1); }
    ;

sanitizeInvert
    : %empty
    | TOKEN_INVERT   { appendOption(TOKEN_INVERT, $1); }
    ;

sanitizeOverwriteCount
    : %empty
    | TOKEN_OVERWRITECOUNT TOKEN_EQUAL TOKEN_NUMBER   { appendOption(TOKEN_OVERWRITECOUNT, $3); }
    ;

/* The four overwrite patterns come together or not at all. */
sanitizePatterns
    : %empty
    | TOKEN_ERASEPATTERN_A TOKEN_EQUAL TOKEN_NUMBER TOKEN_ERASEPATTERN_B TOKEN_EQUAL TOKEN_NUMBER
      TOKEN_ERASEPATTERN_C TOKEN_EQUAL TOKEN_NUMBER TOKEN_ERASEPATTERN_D TOKEN_EQUAL TOKEN_NUMBER
        { appendOption(TOKEN_ERASEPATTERN_A, $3); appendOption(TOKEN_ERASEPATTERN_B, $6);
          appendOption(TOKEN_ERASEPATTERN_C, $9); appendOption(TOKEN_ERASEPATTERN_D, $12); }
    ;

StopDrvOp
    : TOKEN_REBUILD          { appendOption(TOKEN_REBUILD, ""); }
    | TOKEN_INITIALIZATION   { appendOption(TOKEN_INITIALIZATION, ""); }
    | TOKEN_INIT             { appendOption(TOKEN_INITIALIZATION, ""); }
    | TOKEN_LOCATE           { appendOption(TOKEN_LOCATE, ""); }
    | TOKEN_COPYBACK         { appendOption(TOKEN_COPYBACK, ""); }
    | TOKEN_ERASE            { appendOption(TOKEN_ERASE, ""); }
    ;

PauseResumeDrvOp
    : TOKEN_REBUILD    { appendOption(TOKEN_REBUILD, ""); }
    | TOKEN_COPYBACK   { appendOption(TOKEN_COPYBACK, ""); }
    ;

/* The erase pattern: no word means simple. The pattern word is appended
   before its pattern values. */
drvErasePatternOption
    : %empty                                  { appendOption(TOKEN_SIMPLE, ""); }
    | TOKEN_SIMPLE   { appendOption(TOKEN_SIMPLE, ""); }   erasePatternOne
    | TOKEN_NORMAL   { appendOption(TOKEN_NORMAL, ""); }   erasePatternAB
    | TOKEN_THOROUGH { appendOption(TOKEN_THOROUGH, ""); } erasePatternAB
    | TOKEN_CRYPTO   { appendOption(TOKEN_CRYPTO, ""); }   erasePatternAB
    | TOKEN_STANDARD                          { appendOption(TOKEN_STANDARD, ""); }
    | TOKEN_THREE_PASS                        { appendOption(TOKEN_THREE_PASS, ""); }
    ;

erasePatternOne
    : %empty
    | erasePatternA
    | erasePatternB
    ;

erasePatternAB
    : %empty
    | erasePatternA
    | erasePatternB
    | erasePatternA erasePatternB
    ;

erasePatternA
    : TOKEN_ERASEPATTERN_A TOKEN_EQUAL TOKEN_NUMBER   { appendOption(TOKEN_ERASEPATTERN_A, $3); }
    ;

erasePatternB
    : TOKEN_ERASEPATTERN_B TOKEN_EQUAL TOKEN_NUMBER   { appendOption(TOKEN_ERASEPATTERN_B, $3); }
    ;

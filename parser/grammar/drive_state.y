/* Drive state, missing-drive replacement, spin, drive firmware download and
   secure erase; the shared force and on/off words. */
//! entries: SetDrvState ReplaceMissingDrv SpinDrv drvFWDwnld drvInstSecureErase
//! needs: enclosure ctrl_set_misc
//! conflicts: 0 shift/reduce, 0 reduce/reduce

SetDrvState
    : PdNum TOKEN_SET
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_SET_DRV_STATE); }
      drvState
    /* Leaving the JBOD state is a set command marked by the delete word. */
    | PdNum OptDelete TOKEN_JBOD forceOption
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_SET_DRV_STATE); appendOption(TOKEN_DELETE, ""); }
    ;

drvState
    : TOKEN_ONLINE                 { appendOption(TOKEN_ONLINE, ""); }
    | TOKEN_OFFLINE                { appendOption(TOKEN_OFFLINE, ""); }
    | TOKEN_MISSING                { appendOption(TOKEN_MISSING, ""); }
    | TOKEN_GOOD                   { appendOption(TOKEN_GOOD, ""); }
    | TOKEN_GOOD TOKEN_FORCE       { appendOption(TOKEN_GOOD, ""); appendOption(TOKEN_FORCE, ""); }
    | TOKEN_JBOD forceOption       { appendOption(TOKEN_JBOD, ""); }
    | TOKEN_BOOTDRIVE TOKEN_EQUAL onOffOption   { appendOption(TOKEN_BOOTDRIVE, ""); }
    | TOKEN_SECURITY TOKEN_EQUAL TOKEN_ON       { appendOption(TOKEN_SECURITY, intToText(TOKEN_ON)); }
    | TOKEN_TASKMGMT TOKEN_STOP    { appendOption(TOKEN_STOP, ""); appendOption(TOKEN_TASKMGMT, ""); }
    | TOKEN_TASKMGMT TOKEN_RESET   { appendOption(TOKEN_RESET, ""); appendOption(TOKEN_TASKMGMT, ""); }
    | TOKEN_TASKMGMT TOKEN_LUNRESET   { appendOption(TOKEN_LUNRESET, ""); appendOption(TOKEN_TASKMGMT, ""); }
    ;

ReplaceMissingDrv
    : PdNum TOKEN_INSERT TOKEN_DG TOKEN_EQUAL TOKEN_NUMBER TOKEN_ARRAY TOKEN_EQUAL TOKEN_NUMBER
      TOKEN_ROWNUM TOKEN_EQUAL TOKEN_NUMBER
        { currentCommand().setVerb(TOKEN_INSERT); currentCommand().setCpid(TOKEN_CPID_REPLACE_MISSING_DRV);
          appendOption(TOKEN_DG, $5); appendOption(TOKEN_ARRAY, $8); appendOption(TOKEN_ROWNUM, $11); }
    ;

SpinDrv
    : PdNum TOKEN_SPINUP
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_START_DRV_OPERATION); appendOption(TOKEN_SPINUP, ""); }
    | PdNum TOKEN_SPINDOWN
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_START_DRV_OPERATION); appendOption(TOKEN_SPINDOWN, ""); }
    ;

drvInstSecureErase
    : PdNum TOKEN_SECUREERASE forceOption
        { currentCommand().setVerb(TOKEN_START); currentCommand().setCpid(TOKEN_CPID_START_DRV_OPERATION); appendOption(TOKEN_SECUREERASE, ""); }
    ;

drvFWDwnld
    : PdNum TOKEN_DOWNLOAD pathName sataBridgeOption modeOption parallel chunkOption
        { currentCommand().setVerb(TOKEN_DOWNLOAD); currentCommand().setCpid(TOKEN_CPID_PD_FW_DOWNLOAD); }
    | PdNum TOKEN_DOWNLOAD pathName modeOption parallel chunkOption
        { currentCommand().setVerb(TOKEN_DOWNLOAD); currentCommand().setCpid(TOKEN_CPID_PD_FW_DOWNLOAD); }
    | PdNum TOKEN_DOWNLOAD pathName modeOptionE chunkOption
        { currentCommand().setVerb(TOKEN_DOWNLOAD); currentCommand().setCpid(TOKEN_CPID_PD_FW_DOWNLOAD); }
    | PdNum TOKEN_DOWNLOAD modeOptionF
        { currentCommand().setVerb(TOKEN_DOWNLOAD); currentCommand().setCpid(TOKEN_CPID_PD_FW_DOWNLOAD); }
    | PdNum TOKEN_DOWNLOAD TOKEN_STATUS
        { currentCommand().setVerb(TOKEN_DOWNLOAD); currentCommand().setCpid(TOKEN_CPID_PD_FW_DOWNLOAD); appendOption(TOKEN_STATUS, ""); }
    ;

sataBridgeOption
    : TOKEN_SATA_BRIDGE   { appendOption(TOKEN_SATA_BRIDGE, ""); }
    ;

parallel
    : %empty
    | TOKEN_PARALLEL forceOption   { appendOption(TOKEN_PARALLEL, ""); }
    ;

modeOptionE
    : TOKEN_MODE TOKEN_EQUAL TOKEN_OBJ_ENCLOSURE offlineOption
        { appendOption(TOKEN_MODE, ""); appendOption(TOKEN_MODE_E, ""); }
    | TOKEN_MODE TOKEN_EQUAL TOKEN_OBJ_ENCLOSURE offlineOption TOKEN_ACTIVATENOW
        { appendOption(TOKEN_ACTIVATENOW, ""); appendOption(TOKEN_MODE, ""); appendOption(TOKEN_MODE_E, ""); }
    | TOKEN_MODE TOKEN_EQUAL TOKEN_OBJ_ENCLOSURE offlineOption TOKEN_ACTIVATENOW delay
        { appendOption(TOKEN_ACTIVATENOW, ""); appendOption(TOKEN_MODE, ""); appendOption(TOKEN_MODE_E, ""); }
    ;

forceOption
    : %empty
    | TOKEN_FORCE   { appendOption(TOKEN_FORCE, ""); }
    ;

OptionForceTmp
    : %empty
    | TOKEN_FORCE   { appendOption(TOKEN_FORCE, $1); }
    ;

onOffOption
    : TOKEN_ON    { appendOption(TOKEN_ON, ""); }
    | TOKEN_OFF   { appendOption(TOKEN_OFF, ""); }
    ;

//! entries: AddVD
//! needs: vd_show_set
//! conflicts: 0 shift/reduce, 0 reduce/reduce
/* Virtual-drive creation, and the drive lists and force word other families share. */

%code {
// Every create form starts a fresh drive count.
static void beginAddVd()
{
    currentCommand().setVerb(TOKEN_ADD);
    currentCommand().setCpid(TOKEN_CPID_ADD_VD);
    grammarState().pdListCount = 0;
}
}

%%

AddVD
    : CtrlNum TOKEN_ADD TOKEN_VD
        { beginAddVd(); }
      RaidLevel VDSize VDName DriveGroups VDAddOptList
    | CtrlNum TOKEN_ADD TOKEN_VD TOKEN_EACH
        { beginAddVd(); appendOption(TOKEN_EACH, $4); }
      RaidLevel VDName DriveGroups2 VDAddOptList2
    | CtrlNum TOKEN_ADD TOKEN_VD LTVD
        { beginAddVd(); }
      RaidLevel VDName DriveGroups WriteOpt2 Assign
    ;

/* cc and consistencycheck scan as TOKEN_CC; every spelling marks a
   Lumatier drive with the word as typed. */
LTVD
    : TOKEN_CC        { appendOption(TOKEN_LUMATIER, $1); }
    | TOKEN_LUMATIER  { appendOption(TOKEN_LUMATIER, $1); }
    ;

Drives
    : TOKEN_DRIVES TOKEN_EQUAL
        { startDrivesList(); }
      PDNumberList
    | TOKEN_DRIVES TOKEN_EQUAL TOKEN_ALL
        { appendOption(TOKEN_OBJ_PD, intToText(TOKEN_OBJ_ALL)); }
    ;

DriveGroup
    : Drives { appendOption(TOKEN_DG, intToText(grammarState().pdListCount)); }
    ;

DriveGroups
    : DriveGroup
    | DriveGroups DriveGroup
    ;

DriveGroups2
    : %empty
    | DriveGroups2 DriveGroup
    ;

OptionForce
    : TOKEN_FORCE { appendOption(TOKEN_FORCE, $1); }
    ;

VDAddOptList
    : %empty
    | VDAddOptList VDAddOpt
    ;

VDAddOptList2
    : %empty
    | VDAddOptList2 VDAddOpt2
    ;

VDAddOpt
    : VDCommonOpt
    | OptPDPARR
    | AftrVD
    | OptSpares
    | OptPowerSave
    ;

VDAddOpt2
    : VDCommonOpt
    ;

VDCommonOpt
    : OptionForce
    | optPDCache
    | optEmultype
    | optCachebypass
    | WriteOpt
    | OtherOpts
    | OptionStrp
    | OptHostAccess
    ;

OptPDPARR
    : TOKEN_PD_PER_ARRAY TOKEN_EQUAL TOKEN_NUMBER { appendOption(TOKEN_PD_PER_ARRAY, $3); }
    ;

optPDCache
    : TOKEN_PDCACHE TOKEN_EQUAL onoffs { appendOption(TOKEN_PDCACHE, $3); }
    ;

/* The value is the id of the word, not the word. */
onoffs
    : TOKEN_ON       { $$ = const_cast<char*>("428"); }
    | TOKEN_OFF      { $$ = const_cast<char*>("429"); }
    | TOKEN_DEFAULT  { $$ = const_cast<char*>("278"); }
    ;

/* ds= (or dorizidurida=): the power-saving policy of the new VD; the
   value is the id of the word. */
OptPowerSave
    : TOKEN_DS TOKEN_EQUAL powerSaveValue { appendOption(TOKEN_DS, $3); }
    ;

powerSaveValue
    : TOKEN_DEFAULT     { $$ = const_cast<char*>("278"); }
    | TOKEN_MUXAUTO     { $$ = const_cast<char*>("299"); }
    | TOKEN_NONE        { $$ = const_cast<char*>("279"); }
    | TOKEN_MAX         { $$ = const_cast<char*>("275"); }
    | TOKEN_MAX_NOCACH  { $$ = const_cast<char*>("499"); }
    ;

optEmultype
    : TOKEN_EMULATION_TYPE TOKEN_EQUAL EmulValue { appendOption(TOKEN_EMULATION_TYPE, $3); }
    ;

EmulValue : TOKEN_NUMBER ;

/* Both words, in this order. */
optCachebypass
    : cbsize cbmode
    ;

WriteOpt
    : TOKEN_WB   { appendOption(TOKEN_WB, $1); }
    | TOKEN_WT   { appendOption(TOKEN_WT, $1); }
    | TOKEN_FWB  { appendOption(TOKEN_FWB, $1); }
    | TOKEN_AWB  { appendOption(TOKEN_AWB, $1); }
    ;

OtherOpts
    : TOKEN_PI             { appendOption(TOKEN_PI, $1); }
    | TOKEN_SED            { appendOption(TOKEN_SED, $1); }
    | TOKEN_RA             { appendOption(TOKEN_RA, $1); }
    | TOKEN_RAN            { appendOption(TOKEN_RAN, $1); }
    | TOKEN_DIO            { appendOption(TOKEN_DIO, $1); }
    | TOKEN_CIO            { appendOption(TOKEN_CIO, $1); }
    | TOKEN_SECURE         { appendOption(TOKEN_SECURE, $1); }
    | TOKEN_CACHEVD        { appendOption(TOKEN_CACHEVD, $1); }
    | TOKEN_UNMAP          { appendOption(TOKEN_UNMAP, $1); }
    | TOKEN_REUSETARGETID  { appendOption(TOKEN_REUSETARGETID, $1); }
    ;

OptionStrp
    : TOKEN_STRPSZ TOKEN_EQUAL TOKEN_NUMBER { appendOption(TOKEN_STRPSZ, $3); }
    ;

AftrVD
    : TOKEN_AFTERLD TOKEN_EQUAL TOKEN_NUMBER { appendOption(TOKEN_AFTERLD, $3); }
    ;

OptSpares
    : Spares { appendOption(TOKEN_HOTSPARE, intToText(grammarState().pdListCount)); }
    ;

Spares
    : TOKEN_HOTSPARE TOKEN_EQUAL
        { startDrivesList(); }
      PDNumberList
    ;

OptHostAccess
    : TOKEN_NONSHARED { appendOption(TOKEN_NONSHARED, $1); }
    ;

WriteOpt2
    : %empty
    | TOKEN_WB  { appendOption(TOKEN_WB, $1); }
    | TOKEN_WT  { appendOption(TOKEN_WT, $1); }
    ;

Assign
    : %empty
    | TOKEN_ASSIGNVD TOKEN_EQUAL VDNumberList { appendOption(TOKEN_ASSIGNVD, $1); }
    ;

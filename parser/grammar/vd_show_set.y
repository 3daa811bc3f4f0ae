/* Virtual drives and drive groups: show, expansion information, bad-block
   table and properties. On/off choices travel as the id of the word. */
//! entries: VdShow VdSet DgSet BBMT
//! conflicts: 0 shift/reduce, 0 reduce/reduce

VdShow
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList TOKEN_SHOW
        { currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_SHOW_VD_INFO); }
      VdShowOptions
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL TOKEN_SHOW
        { appendOption(TOKEN_OBJ_VD, "500"); currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_SHOW_VD_INFO); }
      VdShowOptions
    /* The expansion information shares the verb of the expansion itself. */
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList TOKEN_SHOW TOKEN_EXPANSION
        { appendOption(TOKEN_SHOW, intToText(TOKEN_SHOW)); currentCommand().setVerb(TOKEN_ADD); currentCommand().setCpid(TOKEN_CPID_VD_EXPANSION); }
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL TOKEN_SHOW TOKEN_EXPANSION
        { appendOption(TOKEN_OBJ_VD, "500"); appendOption(TOKEN_SHOW, intToText(TOKEN_SHOW));
          currentCommand().setVerb(TOKEN_ADD); currentCommand().setCpid(TOKEN_CPID_VD_EXPANSION); }
    ;

VdShowOptions
    : %empty
    | TOKEN_ALL        { appendOption(TOKEN_ALL, ""); }
    | TOKEN_INIT       { appendOption(TOKEN_INIT, ""); }
    | TOKEN_CC         { appendOption(TOKEN_CC, ""); }
    | TOKEN_BGI        { appendOption(TOKEN_BGI, ""); }
    | TOKEN_AUTOBGI    { appendOption(TOKEN_AUTOBGI, ""); }
    | TOKEN_UNMAP      { appendOption(TOKEN_UNMAP, ""); }
    | TOKEN_MIGRATE    { appendOption(TOKEN_MIGRATE, ""); }
    | TOKEN_ERASE      { appendOption(TOKEN_ERASE, ""); }
    | TOKEN_VFMAP      { currentCommand().setCpid(TOKEN_CPID_LD_VFMAP); appendOption(TOKEN_VFMAP, ""); }
    ;

BBMT
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList TOKEN_SHOW TOKEN_BBMT
        { currentCommand().setVerb(TOKEN_SHOW); appendOption(TOKEN_BBMT, ""); currentCommand().setCpid(TOKEN_CPID_BBMT); }
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL TOKEN_SHOW TOKEN_BBMT
        { appendOption(TOKEN_OBJ_VD, "500"); currentCommand().setVerb(TOKEN_SHOW); appendOption(TOKEN_BBMT, ""); currentCommand().setCpid(TOKEN_CPID_BBMT); }
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList OptDelete TOKEN_BBMT
        { currentCommand().setVerb(TOKEN_DELETE); appendOption(TOKEN_BBMT, ""); currentCommand().setCpid(TOKEN_CPID_BBMT); }
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL OptDelete TOKEN_BBMT
        { appendOption(TOKEN_OBJ_VD, "500"); currentCommand().setVerb(TOKEN_DELETE); appendOption(TOKEN_BBMT, ""); currentCommand().setCpid(TOKEN_CPID_BBMT); }
    ;

VdSet
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList TOKEN_SET
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_SET_VD_PROPERTY); }
      SetVdOptionWithOring
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL TOKEN_SET
        { appendOption(TOKEN_OBJ_VD, "500"); currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_SET_VD_PROPERTY); }
      SetVdOptionWithOring
    ;

SetVdOptionWithOring
    : VdSetOptions
    | SetVdOptionWithOring VdSetOptions
    ;

VdSetOptions
    : WcOption
    | RcOption
    | IoOption
    | AccOption
    | DcOption
    | NameOption
    | autoBgiOption
    | SSCEnblOption
    | SecurityEnblOption
    | HideVdOptions
    | UNmapVdOptions
    | BootDrvOption
    | EmulationTypeOption
    | HostAccessOption
    | piDsblOption
    | cboption
    | vfMapOption
    | Consistent
    ;

WcOption
    : TOKEN_WRITE_CACHE TOKEN_EQUAL TOKEN_WT    { appendOption(TOKEN_WRITE_CACHE, intToText(TOKEN_WT)); }
    | TOKEN_WRITE_CACHE TOKEN_EQUAL TOKEN_WB    { appendOption(TOKEN_WRITE_CACHE, intToText(TOKEN_WB)); }
    | TOKEN_WRITE_CACHE TOKEN_EQUAL TOKEN_FWB   { appendOption(TOKEN_WRITE_CACHE, intToText(TOKEN_FWB)); }
    | TOKEN_WRITE_CACHE TOKEN_EQUAL TOKEN_AWB   { appendOption(TOKEN_WRITE_CACHE, intToText(TOKEN_AWB)); }
    ;

RcOption
    : TOKEN_RC TOKEN_EQUAL TOKEN_RA    { appendOption(TOKEN_RC, intToText(TOKEN_RA)); }
    | TOKEN_RC TOKEN_EQUAL TOKEN_RAN   { appendOption(TOKEN_RC, intToText(TOKEN_RAN)); }
    ;

IoOption
    : TOKEN_IOPOLICY TOKEN_EQUAL TOKEN_CIO   { appendOption(TOKEN_IOPOLICY, intToText(TOKEN_CIO)); }
    | TOKEN_IOPOLICY TOKEN_EQUAL TOKEN_DIO   { appendOption(TOKEN_IOPOLICY, intToText(TOKEN_DIO)); }
    ;

AccOption
    : TOKEN_ACCPOLICY TOKEN_EQUAL TOKEN_ACCESS_RW    { appendOption(TOKEN_ACCPOLICY, intToText(TOKEN_ACCESS_RW)); }
    | TOKEN_ACCPOLICY TOKEN_EQUAL TOKEN_ACCESS_RO    { appendOption(TOKEN_ACCPOLICY, intToText(TOKEN_ACCESS_RO)); }
    | TOKEN_ACCPOLICY TOKEN_EQUAL TOKEN_ACCESS_BLK   { appendOption(TOKEN_ACCPOLICY, intToText(TOKEN_ACCESS_BLK)); }
    | TOKEN_ACCPOLICY TOKEN_EQUAL TOKEN_RMV_BLKD     { appendOption(TOKEN_ACCPOLICY, intToText(TOKEN_RMV_BLKD)); }
    ;

DcOption
    : TOKEN_PDCACHE TOKEN_EQUAL TOKEN_ON        { appendOption(TOKEN_PDCACHE, intToText(TOKEN_ON)); }
    | TOKEN_PDCACHE TOKEN_EQUAL TOKEN_OFF       { appendOption(TOKEN_PDCACHE, intToText(TOKEN_OFF)); }
    | TOKEN_PDCACHE TOKEN_EQUAL TOKEN_DEFAULT   { appendOption(TOKEN_PDCACHE, intToText(TOKEN_DEFAULT)); }
    ;

NameOption
    : TOKEN_NAME TOKEN_EQUAL CSAlphaNum
    ;

autoBgiOption
    : TOKEN_AUTOBGI TOKEN_EQUAL vdOnOffId   { appendOption(TOKEN_AUTOBGI, $3); }
    ;

SSCEnblOption
    : TOKEN_SSDCACHING TOKEN_EQUAL vdOnOffId   { appendOption(TOKEN_SSDCACHING, $3); }
    ;

SecurityEnblOption
    : TOKEN_SECURITY TOKEN_EQUAL vdOnOffId   { appendOption(TOKEN_SECURITY, $3); }
    ;

HideVdOptions
    : TOKEN_HIDE TOKEN_EQUAL vdOnOffId   { appendOption(TOKEN_HIDE, $3); }
    ;

UNmapVdOptions
    : TOKEN_UNMAP TOKEN_EQUAL vdOnOffId   { appendOption(TOKEN_UNMAP, $3); }
    ;

BootDrvOption
    : TOKEN_BOOTDRIVE TOKEN_EQUAL vdOnOffId   { appendOption(TOKEN_BOOTDRIVE, $3); }
    ;

/* on and off as the decimal ids of their words */
vdOnOffId
    : TOKEN_ON    { $$ = const_cast<char*>("428"); }
    | TOKEN_OFF   { $$ = const_cast<char*>("429"); }
    ;

EmulationTypeOption
    : TOKEN_EMULATION_TYPE TOKEN_EQUAL TOKEN_NUMBER   { appendOption(TOKEN_EMULATION_TYPE, $3); }
    ;

HostAccessOption
    : TOKEN_HOSTACCESS TOKEN_EQUAL TOKEN_SHARED      { appendOption(TOKEN_HOSTACCESS, intToText(TOKEN_SHARED)); }
    | TOKEN_HOSTACCESS TOKEN_EQUAL TOKEN_NONSHARED   { appendOption(TOKEN_HOSTACCESS, intToText(TOKEN_NONSHARED)); }
    ;

piDsblOption
    : TOKEN_PI TOKEN_EQUAL TOKEN_OFF   { appendOption(TOKEN_PI, intToText(TOKEN_OFF)); }
    ;

cboption
    : cbsize cbmode
    ;

cbsize
    : TOKEN_CACHEBYPASSSIZE TOKEN_EQUAL TOKEN_NUMBER   { appendOption(TOKEN_CACHEBYPASSSIZE, $3); }
    ;

cbmode
    : TOKEN_CACHEBYPASSMODE TOKEN_EQUAL TOKEN_NUMBER   { appendOption(TOKEN_CACHEBYPASSMODE, $3); }
    ;

vfMapOption
    : TOKEN_VFMAP TOKEN_VF TOKEN_EQUAL TOKEN_NUMBER AccessOption
        { appendOption(TOKEN_VF, $4); currentCommand().setCpid(TOKEN_CPID_LD_VFMAP); }
    | TOKEN_VFMAP TOKEN_PF AccessOption
        { appendOption(TOKEN_PF, $2); currentCommand().setCpid(TOKEN_CPID_LD_VFMAP); }
    ;

AccessOption
    : TOKEN_ACCESS TOKEN_EQUAL TOKEN_ACCESS_RW    { appendOption(TOKEN_ACCESS, intToText(TOKEN_ACCESS_RW)); }
    | TOKEN_ACCESS TOKEN_EQUAL TOKEN_ACCESS_RO    { appendOption(TOKEN_ACCESS, intToText(TOKEN_ACCESS_RO)); }
    | TOKEN_ACCESS TOKEN_EQUAL TOKEN_ACCESS_BLK   { appendOption(TOKEN_ACCESS, intToText(TOKEN_ACCESS_BLK)); }
    | TOKEN_ACCESS TOKEN_EQUAL TOKEN_HIDE         { appendOption(TOKEN_ACCESS, intToText(TOKEN_HIDE)); }
    ;

Consistent
    : TOKEN_CONSISTENT TOKEN_EQUAL TOKEN_ON
        { appendOption(TOKEN_CONSISTENT, intToText(TOKEN_ON)); currentCommand().setCpid(TOKEN_CPID_SET_CONSIST_VD_PROPERTY); }
    | TOKEN_CONSISTENT TOKEN_EQUAL TOKEN_ON TOKEN_FORCE
        { appendOption(TOKEN_CONSISTENT, intToText(TOKEN_ON)); appendOption(TOKEN_FORCE, ""); currentCommand().setCpid(TOKEN_CPID_SET_CONSIST_VD_PROPERTY); }
    ;

DgSet
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_DG DGNumberList TOKEN_SET DgSetOptions
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_SET_DG_PROPERTY); }
    | CtrlNum TOKEN_SLASH TOKEN_DGALL TOKEN_SET DgSetOptions
        { appendOption(TOKEN_OBJ_DG, "500"); currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_SET_DG_PROPERTY); }
    ;

DgSetOptions
    : TOKEN_SECURITY TOKEN_EQUAL vdOnOffId   { appendOption(TOKEN_SECURITY, $3); }
    | HideDgOptions
    | TOKEN_TRANSPORT TOKEN_EQUAL TOKEN_ON TransportDgOptions   { appendOption(TOKEN_TRANSPORT, intToText(TOKEN_ON)); }
    | TOKEN_TRANSPORT TOKEN_EQUAL TOKEN_OFF                     { appendOption(TOKEN_TRANSPORT, intToText(TOKEN_OFF)); }
    ;

HideDgOptions
    : TOKEN_HIDE TOKEN_EQUAL vdOnOffId   { appendOption(TOKEN_HIDE, $3); }
    ;

TransportDgOptions
    : %empty
    | TransEDHSP
    | TransSDHSP
    | TransEDHSP TransSDHSP
    | TransSDHSP TransEDHSP
    ;

TransEDHSP
    : TOKEN_EXCLUSIVE_DHSP TOKEN_EQUAL vdOnOffId   { appendOption(TOKEN_EXCLUSIVE_DHSP, $3); }
    ;

TransSDHSP
    : TOKEN_SHARED_DHSP TOKEN_EQUAL vdOnOffId   { appendOption(TOKEN_SHARED_DHSP, $3); }
    ;

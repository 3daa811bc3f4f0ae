/* Controller set forms besides the property list: schedules, factory
   settings, SAS addresses, SBR, out-of-band management, HBA settings. */
//! entries: StSetSbr ItCtrlSet SetSchd CtrlFac SasCtrlOpt oobCtrlOpt SashiCtrlOpt
//! needs: ctrl_flash
//! conflicts: 0 shift/reduce, 0 reduce/reduce

SetSchd
    : CtrlNum TOKEN_SET
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_SET_CTRL_PROPS); }
      setScheduling
    ;

setScheduling
    : TOKEN_PATROLREAD setproprOr                  { appendOption(TOKEN_PATROLREAD, ""); }
    | TOKEN_PATROLREAD TOKEN_EQUAL TOKEN_OFF       { appendOption(TOKEN_PATROLREAD, $3); }
    | TOKEN_CC setCCor                             { appendOption(TOKEN_CC, ""); }
    ;

setproprOr
    : setprprop
    | setproprOr setprprop
    ;

setprprop
    : onoffmodePR
    | modepr
    | delay
    | starttime
    | maxconpd
    | includessd
    | includeepd
    | uncgfareas
    | excludevd
    ;

/* =on adds nothing: patrol read is switched on by giving its mode. */
onoffmodePR
    : TOKEN_EQUAL TOKEN_ON modepr
    ;

modepr
    : TOKEN_MODE TOKEN_EQUAL modeprinfo   { appendOption(TOKEN_MODE, $3); }
    ;

modeprinfo
    : TOKEN_MUXAUTO
    | TOKEN_MANUAL
    ;

setCCor
    : setccprop
    | setCCor setccprop
    ;

setccprop
    : modeCC
    | delay
    | starttime
    | excludevd
    ;

modeCC
    : TOKEN_EQUAL cc_off_seq_conc   { appendOption(TOKEN_MODE, $2); }
    ;

cc_off_seq_conc
    : TOKEN_OFF
    | TOKEN_SEQ
    | TOKEN_CONC
    ;

delay
    : TOKEN_DELAY TOKEN_EQUAL TOKEN_NUMBER   { appendOption(TOKEN_DELAY, $3); }
    ;

/* starttime=yyyy/mm/dd hh */
starttime
    : TOKEN_STARTTIME TOKEN_EQUAL TOKEN_NUMBER TOKEN_SLASH TOKEN_NUMBER TOKEN_SLASH TOKEN_NUMBER TOKEN_NUMBER
        { appendOption(TOKEN_STARTTIME, $3); appendOption(TOKEN_STARTTIME, $5); appendOption(TOKEN_STARTTIME, $7); appendOption(TOKEN_STARTTIME, $8); }
    ;

maxconpd
    : TOKEN_MAXCONCURRENT_PD TOKEN_EQUAL TOKEN_NUMBER   { appendOption(TOKEN_MAXCONCURRENT_PD, $3); }
    ;

includessd
    : TOKEN_INCLUDESSDS TOKEN_EQUAL TOKEN_ON          { appendOption(TOKEN_INCLUDESSDS, $3); }
    | TOKEN_INCLUDESSDS TOKEN_EQUAL TOKEN_OFF         { appendOption(TOKEN_INCLUDESSDS, $3); }
    | TOKEN_INCLUDESSDS TOKEN_EQUAL TOKEN_ONLYMIXED   { appendOption(TOKEN_INCLUDESSDS, $3); }
    ;

includeepd
    : TOKEN_INCLUDEEPDS TOKEN_EQUAL mwOnOffOptions   { appendOption(TOKEN_INCLUDEEPDS, $3); }
    ;

uncgfareas
    : TOKEN_UNCFGAREAS TOKEN_EQUAL mwOnOffOptions   { appendOption(TOKEN_UNCFGAREAS, $3); }
    ;

excludevd
    : TOKEN_EXCLUDE_VD TOKEN_EQUAL VDNumberList   { appendOption(TOKEN_EXCLUDE_VD, $1); }
    | TOKEN_EXCLUDE_VD TOKEN_EQUAL TOKEN_NONE     { appendOption(TOKEN_EXCLUDE_VD, $3); }
    ;

CtrlFac
    : CtrlNum TOKEN_SET TOKEN_FACTORY
        { currentCommand().setVerb(TOKEN_SET); appendOption(TOKEN_FACTORY, ""); }
      CtrlFacSetOptions
    | CtrlNum TOKEN_COMPARE TOKEN_FACTORY fileName
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_SET_FACTORY_SETTINGS); appendOption(TOKEN_COMPARE, ""); }
    ;

CtrlFacSetOptions
    : TOKEN_DEFAULTS
        { appendOption(TOKEN_DEFAULTS, ""); currentCommand().setCpid(TOKEN_CPID_SET_FACTORY_DEFAULTS); }
    | fileName
        { currentCommand().setCpid(TOKEN_CPID_SET_FACTORY_SETTINGS); }
    | factoryDataChoice fileName
        { currentCommand().setCpid(TOKEN_CPID_SET_FACTORY_SETTINGS); }
    ;

factoryDataChoice
    : TOKEN_SETPCIDATA    { appendOption(TOKEN_SETPCIDATA, ""); }
    | TOKEN_SETMFGDATA    { appendOption(TOKEN_SETMFGDATA, ""); }
    | TOKEN_SETMFCDATA    { appendOption(TOKEN_SETMFCDATA, ""); }
    | TOKEN_SASADDRESS    { appendOption(TOKEN_SASADDRESS, ""); }
    ;

SashiCtrlOpt
    : CtrlNum TOKEN_SET sashi sasLow
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_SET_CTRL_PROPS); }
    | CtrlNum TOKEN_SET sashi sasLow TOKEN_DEVICENAME
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_SET_CTRL_PROPS); appendOption(TOKEN_DEVICENAME, ""); }
    | CtrlNum TOKEN_SET sashi sasLow TOKEN_METHODPORT
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_SET_CTRL_PROPS); appendOption(TOKEN_METHODPORT, ""); }
    ;

sashi
    : TOKEN_SASADDHI TOKEN_EQUAL valueOpt   { appendOption(TOKEN_SASADDHI, $3); }
    ;

sasLow
    : TOKEN_SASADDLOW TOKEN_EQUAL valueOpt   { appendOption(TOKEN_SASADDLOW, $3); }
    ;

SasCtrlOpt
    : CtrlNum TOKEN_SET TOKEN_SASADD TOKEN_EQUAL valueOpt
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_SET_CTRL_PROPS); appendOption(TOKEN_SASADD, $5); }
    | CtrlNum TOKEN_SET TOKEN_SASADD TOKEN_EQUAL valueOpt TOKEN_DEVICENAME
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_SET_CTRL_PROPS); appendOption(TOKEN_SASADD, $5); appendOption(TOKEN_DEVICENAME, ""); }
    | CtrlNum TOKEN_SET TOKEN_SASADD TOKEN_EQUAL valueOpt TOKEN_METHODPORT
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_SET_CTRL_PROPS); appendOption(TOKEN_SASADD, $5); appendOption(TOKEN_METHODPORT, ""); }
    ;

StSetSbr
    : CtrlNum TOKEN_SET TOKEN_SBR
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_SET_CTRL_PROPS); appendOption(TOKEN_SBR, ""); }
    | CtrlNum TOKEN_SET TOKEN_SBR pathNameFwType
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_SET_CTRL_PROPS); appendOption(TOKEN_SBR, ""); }
    ;

/* The mode word travels as typed under the set id; the processor compares
   it without regard to case. */
oobCtrlOpt
    : CtrlNum TOKEN_SET TOKEN_OOB TOKEN_MODE TOKEN_EQUAL TOKEN_PCIE
      TOKEN_PAYLOAD TOKEN_EQUAL TOKEN_NUMBER TOKEN_PACKET TOKEN_EQUAL TOKEN_NUMBER spdmOpt pldmOpt
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_OOBINFO);
          appendOption(TOKEN_SET, $6); appendOption(TOKEN_PAYLOAD, $9); appendOption(TOKEN_PACKET, $12); }
    | CtrlNum TOKEN_SET TOKEN_OOB TOKEN_MODE TOKEN_EQUAL i2cNumber
      TOKEN_PAYLOAD TOKEN_EQUAL TOKEN_NUMBER TOKEN_PACKET TOKEN_EQUAL TOKEN_NUMBER
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_OOBINFO);
          appendOption(TOKEN_SET, $6); appendOption(TOKEN_PAYLOAD, $9); appendOption(TOKEN_PACKET, $12); }
    | CtrlNum TOKEN_SHOW TOKEN_OOB
        { currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_OOBINFO); appendOption(TOKEN_SHOW, ""); }
    ;

/* i2c reaches the grammar split in three: i, the number, c. */
i2cNumber
    : TOKEN_I TOKEN_NUMBER
        { appendOption(TOKEN_I, $2); if (findOption(TOKEN_I, 0)->getValueAsInt() != 2) QV_ERROR_EXIT(kInvalidObjectRange); }
      TOKEN_OBJ_CONTROLLER
        { $$ = $1; }
    ;

spdmOpt
    : %empty
    | TOKEN_SPDM TOKEN_EQUAL mwOnOffOptions   { appendOption(TOKEN_SPDM, $3); }
    ;

pldmOpt
    : %empty
    | TOKEN_PLDM TOKEN_EQUAL mwOnOffOptions   { appendOption(TOKEN_PLDM, $3); }
    ;

ItCtrlSet
    : CtrlNum TOKEN_SET
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_SET_CTRL_PROPS); }
      SetItCtrlOptionWithOring
    ;

SetItCtrlOptionWithOring
    : TOKEN_ASSEMBLYNUMBER TOKEN_EQUAL valueOpt   { appendOption(TOKEN_ASSEMBLYNUMBER, $3); }
    | TOKEN_TRACERNUMBER TOKEN_EQUAL valueOpt     { appendOption(TOKEN_TRACERNUMBER, $3); }
    | TOKEN_HTB htbSizes
    | TOKEN_HTB TOKEN_EQUAL TOKEN_ON htbSizes
    | TOKEN_HTB TOKEN_EQUAL TOKEN_OFF             { appendOption(TOKEN_HTB, intToText(TOKEN_OFF)); }
    | TOKEN_REFCLOCK TOKEN_EQUAL TOKEN_NUMBER     { appendOption(TOKEN_REFCLOCK, $3); }
    | TOKEN_PERST TOKEN_EQUAL TOKEN_NUMBER        { appendOption(TOKEN_PERST, $3); }
    ;

htbSizes
    : TOKEN_HTB_MAX TOKEN_EQUAL TOKEN_NUMBER TOKEN_HTB_MIN TOKEN_EQUAL TOKEN_NUMBER
      TOKEN_HTB_DEC_SIZE TOKEN_EQUAL TOKEN_NUMBER
        { appendOption(TOKEN_HTB, intToText(TOKEN_ON)); appendOption(TOKEN_HTB_MAX, $3); appendOption(TOKEN_HTB_MIN, $6); appendOption(TOKEN_HTB_DEC_SIZE, $9); }
    ;

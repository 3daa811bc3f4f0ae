/* Controller properties with sub-options; further alternatives of the
   property list. */
//! needs: ctrl_properties
//! conflicts: 0 shift/reduce, 0 reduce/reduce

SetCtrlOption
    : SetCtrlDS
    | ctrlPerfModeOpt
    | copyBackType
    | eghsCtrlOptions
    | ctrlBiosOpt
    | timeOpt
    | backplaneOpt
    | setpdfailOpt
    | setlinkCfgOpt
    | debugCommand
    | pdSpindownAtShutdownOpt
    ;

SetCtrlDS
    : TOKEN_DS TOKEN_EQUAL TOKEN_ON    { appendOption(TOKEN_DS, $3); }   dsTypeOptions DSpropertiesOrng
    | TOKEN_DS                         { appendOption(TOKEN_DS, $1); }   DSpropertiesNoEmptyOrng
    | TOKEN_DS TOKEN_EQUAL TOKEN_OFF   { appendOption(TOKEN_DS, $3); }   dsTypeOptions
    ;

/* Type 3 is refused here, before anything is appended. */
dsTypeOptions
    : TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_NUMBER
        { if (textToInt($3) == 3) QV_ERROR_EXIT(kInvalidValue); appendOption(TOKEN_RAID_TYPE, $3); }
    ;

DSpropertiesOrng
    : %empty
    | DSpropertiesOrng DSproperties
    ;

DSpropertiesNoEmptyOrng
    : DSproperties
    | DSpropertiesNoEmptyOrng DSproperties
    ;

DSproperties
    : dsSpinDown
    | dsSpinUpEncDrvCnt
    | dsSpinUpEncDelay
    ;

dsSpinDown
    : TOKEN_SPINDOWNTIME TOKEN_EQUAL TOKEN_NUMBER   { appendOption(TOKEN_SPINDOWNTIME, $3); }
    ;

dsSpinUpEncDrvCnt
    : TOKEN_SPINUPENCDRVCNT TOKEN_EQUAL TOKEN_NUMBER   { appendOption(TOKEN_SPINUPENCDRVCNT, $3); }
    ;

dsSpinUpEncDelay
    : TOKEN_SPINUPENCDELAY TOKEN_EQUAL TOKEN_NUMBER   { appendOption(TOKEN_SPINUPENCDELAY, $3); }
    ;

ctrlPerfModeOpt
    : TOKEN_PERFMODE TOKEN_EQUAL TOKEN_NUMBER                   { appendOption(TOKEN_PERFMODE, $3); }
    | TOKEN_PERFMODE TOKEN_EQUAL TOKEN_NUMBER perfModeTuning    { appendOption(TOKEN_PERFMODE, $3); }
    /* Tuning without a mode number: the keyword itself stands in. */
    | TOKEN_PERFMODE perfModeTuning                             { appendOption(TOKEN_PERFMODE, $1); }
    ;

perfModeTuning
    : maxflushOpt
    | numIOOrderOpt
    | maxPDLatOpt
    | maxflushOpt numIOOrderOpt
    | numIOOrderOpt maxflushOpt
    | maxPDLatOpt maxflushOpt
    | maxflushOpt maxPDLatOpt
    ;

maxflushOpt
    : TOKEN_MAXFLUSHLINES TOKEN_EQUAL TOKEN_NUMBER   { appendOption(TOKEN_MAXFLUSHLINES, $3); }
    ;

numIOOrderOpt
    : TOKEN_NUMIOSTOORDER TOKEN_EQUAL TOKEN_NUMBER   { appendOption(TOKEN_NUMIOSTOORDER, $3); }
    ;

maxPDLatOpt
    : TOKEN_MAXPDLATENCYMS TOKEN_EQUAL TOKEN_NUMBER   { appendOption(TOKEN_MAXPDLATENCYMS, $3); }
    ;

copyBackType
    : TOKEN_COPYBACK TOKEN_EQUAL onoff   { appendOption(TOKEN_COPYBACK, $3); }
      TOKEN_RAID_TYPE TOKEN_EQUAL copyBackOptions   { appendOption(TOKEN_RAID_TYPE, $7); }
    ;

copyBackOptions
    : TOKEN_ALL
    | TOKEN_SMART_SSD
    | TOKEN_SMART_HDD
    | TOKEN_CTRL
    ;

eghsCtrlOptions
    : TOKEN_ENBL_GHSP TOKEN_STATE TOKEN_EQUAL onoff                  { appendOption(TOKEN_ENBL_GHSP, $4); }
    | TOKEN_ENBL_GHSP TOKEN_STATE TOKEN_EQUAL onoff eghsSpareOpts    { appendOption(TOKEN_ENBL_GHSP, $4); }
    | TOKEN_ENBL_GHSP eghsSpareOpts
    ;

eghsSpareOpts
    : eghsUGOption
    | eghsSmarterOpt
    | eghsUGOption eghsSmarterOpt
    | eghsSmarterOpt eghsUGOption
    ;

eghsUGOption
    : TOKEN_ENBL_UG TOKEN_EQUAL onoff   { appendOption(TOKEN_ENBL_UG, $3); }
    ;

eghsSmarterOpt
    : TOKEN_ENBL_SMARTER TOKEN_EQUAL onoff   { appendOption(TOKEN_ENBL_SMARTER, $3); }
    ;

ctrlBiosOpt
    : TOKEN_BIOS TOKEN_STATE TOKEN_EQUAL onoff              { appendOption(TOKEN_BIOS, $4); }
    | TOKEN_BIOS TOKEN_STATE TOKEN_EQUAL onoff biosOptions  { appendOption(TOKEN_BIOS, $4); }
    | TOKEN_BIOS biosOptions
    ;

/* Mode, auto boot select and device exposure, each at most once; device
   exposure first needs both others after it. */
biosOptions
    : BIOSModeOpt
    | BiosAbsOpt
    | BiosDevExp
    | BIOSModeOpt BiosAbsOpt
    | BiosAbsOpt BIOSModeOpt
    | BIOSModeOpt BiosDevExp
    | BiosAbsOpt BiosDevExp
    | BIOSModeOpt BiosAbsOpt BiosDevExp
    | BIOSModeOpt BiosDevExp BiosAbsOpt
    | BiosAbsOpt BIOSModeOpt BiosDevExp
    | BiosAbsOpt BiosDevExp BIOSModeOpt
    | BiosDevExp BIOSModeOpt BiosAbsOpt
    | BiosDevExp BiosAbsOpt BIOSModeOpt
    ;

/* The mode travels as the id of its canonical word. */
BIOSModeOpt
    : TOKEN_MODE TOKEN_EQUAL TOKEN_STOPONERROR               { appendOption(TOKEN_BIOSMODE, intToText(TOKEN_STOPONERROR)); }
    | TOKEN_MODE TOKEN_EQUAL TOKEN_BYPASSERROR               { appendOption(TOKEN_BIOSMODE, intToText(TOKEN_BYPASSERROR)); }
    | TOKEN_MODE TOKEN_EQUAL TOKEN_HEADLESSCONTINUEONERROR   { appendOption(TOKEN_BIOSMODE, intToText(TOKEN_HEADLESSCONTINUEONERROR)); }
    | TOKEN_MODE TOKEN_EQUAL TOKEN_HEADLESSAFEMODE           { appendOption(TOKEN_BIOSMODE, intToText(TOKEN_HEADLESSAFEMODE)); }
    ;

BiosAbsOpt
    : TOKEN_ABS TOKEN_EQUAL onoff   { appendOption(TOKEN_ABS, $3); }
    ;

BiosDevExp
    : TOKEN_DEVICEEXPOSURE TOKEN_EQUAL TOKEN_NUMBER   { appendOption(TOKEN_DEVICEEXPOSURE, $3); }
    ;

/* time=yyyymmdd hh:mm:ss */
timeOpt
    : TOKEN_TIME TOKEN_EQUAL TOKEN_NUMBER TOKEN_NUMBER TOKEN_COLON TOKEN_NUMBER TOKEN_COLON TOKEN_NUMBER
        { appendOption(TOKEN_TIME, $3); appendOption(TOKEN_TIME, $4); appendOption(TOKEN_TIME, $6); appendOption(TOKEN_TIME, $8); }
    | TOKEN_TIME TOKEN_EQUAL TOKEN_SYSTEMTIME   { appendOption(TOKEN_TIME, $3); }
    ;

backplaneOpt
    : TOKEN_AUTOBACKPLANE TOKEN_MODE TOKEN_EQUAL TOKEN_NUMBER     { appendOption(TOKEN_AUTOBACKPLANE, $4); }
    | TOKEN_AUTOBACKPLANE TOKEN_EXPOSE TOKEN_EQUAL onoff          { appendOption(TOKEN_EXPOSE, $4); }
    | TOKEN_AUTOBACKPLANE TOKEN_MODE TOKEN_EQUAL TOKEN_NUMBER TOKEN_EXPOSE TOKEN_EQUAL onoff
        { appendOption(TOKEN_AUTOBACKPLANE, $4); appendOption(TOKEN_EXPOSE, $7); }
    ;

setpdfailOpt
    : TOKEN_PDFAILEVENT_OPT pdFailprop   { appendOption(TOKEN_PDFAILEVENT_OPT, ""); }
    ;

pdFailprop
    : detectionOpt
    | correctiveOpt
    | thresoldOpt
    | pdFailprop detectionOpt
    | pdFailprop correctiveOpt
    | pdFailprop thresoldOpt
    ;

detectionOpt
    : TOKEN_DETECTION_TYPE TOKEN_EQUAL TOKEN_NUMBER   { appendOption(TOKEN_DETECTION_TYPE, $3); }
    ;

correctiveOpt
    : TOKEN_CORRECTIVE_ACTION TOKEN_EQUAL TOKEN_NUMBER   { appendOption(TOKEN_CORRECTIVE_ACTION, $3); }
    ;

thresoldOpt
    : TOKEN_ERROR_THRESOLD TOKEN_EQUAL TOKEN_NUMBER   { appendOption(TOKEN_ERROR_THRESOLD, $3); }
    ;

/* Each connector name on its own, then the whole list once more. */
setlinkCfgOpt
    : TOKEN_LINK_INFO TOKEN_CONNECTOR_NAME TOKEN_EQUAL LinkAlphaNum TOKEN_LINK_CONFIG_ID TOKEN_EQUAL TOKEN_NUMBER
        { appendOption(TOKEN_CONNECTOR_NAME, $4); appendOption(TOKEN_LINK_CONFIG_ID, $7); appendOption(TOKEN_LINK_INFO, ""); }
    | TOKEN_LINK_INFO TOKEN_LINK_CONFIG_ID TOKEN_EQUAL TOKEN_NUMBER
        { appendOption(TOKEN_LINK_CONFIG_ID, $4); appendOption(TOKEN_LINK_INFO, ""); }
    ;

debugCommand
    : TOKEN_DEBUG debugOpt
    | TOKEN_DEBUG debugReset
    ;

debugOpt
    : TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_NUMBER TOKEN_OPTION TOKEN_EQUAL TOKEN_NUMBER
        { appendOption(TOKEN_OPTION, $6); appendOption(TOKEN_DEBUG, ""); appendOption(TOKEN_RAID_TYPE, $3); }
    | TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_NUMBER TOKEN_OPTION TOKEN_EQUAL TOKEN_NUMBER debugLevel
        { appendOption(TOKEN_OPTION, $6); appendOption(TOKEN_LEVEL, $7); appendOption(TOKEN_DEBUG, ""); appendOption(TOKEN_RAID_TYPE, $3); }
    ;

debugLevel
    : TOKEN_LEVEL TOKEN_EQUAL valueOpt   { $$ = $3; }
    ;

debugReset
    : TOKEN_RESET TOKEN_ALL   { appendOption(TOKEN_RESET, ""); appendOption(TOKEN_DEBUG, ""); }
    ;

pdSpindownAtShutdownOpt
    : TOKEN_ENABLE_PDSPINDOWN_AT_SHUTDOWN pdSpindownAtShutdownProp
        { appendOption(TOKEN_ENABLE_PDSPINDOWN_AT_SHUTDOWN, ""); }
    ;

pdSpindownAtShutdownProp
    : pdSpindownAtShutdownItem
    | pdSpindownAtShutdownProp pdSpindownAtShutdownItem
    ;

pdSpindownAtShutdownItem
    : sashddOpt
    | satahddOpt
    | sasssdOpt
    | satassdOpt
    | nvmessdOpt
    ;

sashddOpt
    : TOKEN_PD_SAS_HDD TOKEN_EQUAL onoff   { appendOption(TOKEN_PD_SAS_HDD, $3); }
    ;

satahddOpt
    : TOKEN_PD_SATA_HDD TOKEN_EQUAL onoff   { appendOption(TOKEN_PD_SATA_HDD, $3); }
    ;

sasssdOpt
    : TOKEN_PD_SAS_SSD TOKEN_EQUAL onoff   { appendOption(TOKEN_PD_SAS_SSD, $3); }
    ;

satassdOpt
    : TOKEN_PD_SATA_SSD TOKEN_EQUAL onoff   { appendOption(TOKEN_PD_SATA_SSD, $3); }
    ;

nvmessdOpt
    : TOKEN_PD_NVME_SSD TOKEN_EQUAL onoff   { appendOption(TOKEN_PD_NVME_SSD, $3); }
    ;

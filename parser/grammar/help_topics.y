//! needs: help system_ctrl
//! conflicts: 9 shift/reduce, 0 reduce/reduce
/* Help topic keys. Each key appends the topic id that the help table lists. */

%code {
static void appendHelpTopic(int topicId)
{
    appendOption(TOKEN_HELP_TAG, intToText(topicId));
}
}

%%

HlpSyntaxOpt
    : shwHlpSyntax
    | HlpSyntaxOpt shwHlpSyntax
    ;

shwHlpSyntax
    : TOKEN_SLASH hlpObject
    /* A slash after /cx and after /cx/ex continues the same key: the longer
       key wins whenever the next word continues it. */
    | TOKEN_SLASH TOKEN_TAG_CTRL %expect 1                                { appendHelpTopic(TOKEN_TAG_CTRL); }
    | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH hlpCtrlObject
    | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_TAG_ENCL %expect 1     { appendHelpTopic(TOKEN_TAG_ENCL); }
    | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_TAG_ENCL TOKEN_SLASH TOKEN_TAG_SLOT
                                                                          { appendHelpTopic(TOKEN_TAG_SLOT); }
    /* /cx/mx show is the one key 131. */
    | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_TAG_MX TOKEN_SHOW      { appendHelpTopic(TOKEN_SHOW); }
    | TOKEN_TAG_CTRL   { appendHelpTopic(TOKEN_TAG_CTRL); }
    | TOKEN_TAG_VD     { appendHelpTopic(TOKEN_TAG_VD); }
    | TOKEN_TAG_JBOD   { appendHelpTopic(TOKEN_TAG_JBOD); }
    | TOKEN_VD         { appendHelpTopic(TOKEN_VD); }
    | TOKEN_SHOW TOKEN_SCNVRAM        { appendHelpTopic(TOKEN_SHOW); appendHelpTopic(TOKEN_SCNVRAM); }
    | TOKEN_CLEAR TOKEN_SCNVRAM       { appendHelpTopic(TOKEN_CLEAR); appendHelpTopic(TOKEN_SCNVRAM); }
    | TOKEN_TRANSFORM TOKEN_IKR       { appendHelpTopic(TOKEN_TRANSFORM); }
    | TOKEN_SECURITYKEY TOKEN_KEYID   { appendHelpTopic(TOKEN_KEYID); }
    | TOKEN_SET TOKEN_MODE            { appendHelpTopic(TOKEN_MODE); }
    | StartStopDrvOpTag
    | drvStateTag
    | SetVdOptTag
    | TOKEN_HELP_HELP                 { appendOption(TOKEN_HELP_HELP, intToText(TOKEN_HELP_HELP)); }
    | TOKEN_ADD                            { appendHelpTopic(TOKEN_ADD); }
    | TOKEN_DEL                            { appendHelpTopic(TOKEN_TAG_DEL); }
    | TOKEN_DELETE                         { appendHelpTopic(TOKEN_TAG_DEL); }
    /* show all and show ctrlcount, and get rttdump and get otc, begin the
       system commands (with their own help forms) rather than two keys. */
    | TOKEN_SHOW %expect 2                 { appendHelpTopic(TOKEN_TAG_SHOW); }
    /* set mode is the one key 274; set alone is 565. */
    | TOKEN_SET %expect 1                  { appendHelpTopic(TOKEN_TAG_SET); }
    | TOKEN_GET %expect 2                  { appendHelpTopic(TOKEN_TAG_GET); }
    | TOKEN_COMPARE                        { appendHelpTopic(TOKEN_TAG_COMPARE); }
    | TOKEN_START                          { appendHelpTopic(TOKEN_TAG_START); }
    | TOKEN_STOP                           { appendHelpTopic(TOKEN_TAG_STOP); }
    | TOKEN_RESUME                         { appendHelpTopic(TOKEN_TAG_RESUME); }
    | TOKEN_RESET                          { appendHelpTopic(TOKEN_TAG_RESET); }
    | TOKEN_SUSPEND                        { appendHelpTopic(TOKEN_TAG_SUSPEND); }
    | TOKEN_FLUSH                          { appendHelpTopic(TOKEN_TAG_FLUSH); }
    | TOKEN_IMPORT                         { appendHelpTopic(TOKEN_TAG_IMPORT); }
    | TOKEN_PREVIEW                        { appendHelpTopic(TOKEN_TAG_PREVIEW); }
    | TOKEN_PAUSE                          { appendHelpTopic(TOKEN_TAG_PAUSE); }
    | TOKEN_FREESPACE                      { appendHelpTopic(TOKEN_TAG_FREESPC); }
    | TOKEN_SPINDOWN                       { appendHelpTopic(TOKEN_TAG_SPINDOWN); }
    | TOKEN_SPINUP                         { appendHelpTopic(TOKEN_TAG_SPINUP); }
    | TOKEN_INSERT                         { appendHelpTopic(TOKEN_TAG_INSERT); }
    | TOKEN_EXPANSION                      { appendHelpTopic(TOKEN_TAG_EXPANSION); }
    | TOKEN_APPLY                          { appendHelpTopic(TOKEN_TAG_APPLY); }
    | TOKEN_DPMSTAT                        { appendHelpTopic(TOKEN_DPMSTAT); }
    | TOKEN_SECUREERASE                    { appendHelpTopic(TOKEN_SECUREERASE); }
    | TOKEN_LUMATIER                       { appendHelpTopic(TOKEN_LUMATIER); }
    | TOKEN_FLASHERASE                     { appendHelpTopic(TOKEN_FLASHERASE); }
    | TOKEN_TRANSFORM                      { appendHelpTopic(TOKEN_TRANSFORM); }
    | TOKEN_HW_DEVICE                      { appendHelpTopic(TOKEN_HW_DEVICE); }
    | TOKEN_PCI_SET_LINKSPEED              { appendHelpTopic(TOKEN_PCI_SET_LINKSPEED); }
    | TOKEN_DOWNLOAD                       { appendHelpTopic(TOKEN_DOWNLOAD); }
    | TOKEN_RESTART                        { appendHelpTopic(TOKEN_RESTART); }
    | TOKEN_SHUTDOWN                       { appendHelpTopic(TOKEN_SHUTDOWN); }
    | TOKEN_SPLIT                          { appendHelpTopic(TOKEN_SPLIT); }
    | TOKEN_VERIFY                         { appendHelpTopic(TOKEN_VERIFY); }
    | TOKEN_CLEAR                          { appendHelpTopic(TOKEN_CLEAR); }
    | TOKEN_WBSUPPORT                      { appendHelpTopic(TOKEN_WBSUPPORT); }
    | TOKEN_ALL                            { appendHelpTopic(TOKEN_ALL); }
    | TOKEN_HIDE                           { appendHelpTopic(TOKEN_HIDE); }
    | TOKEN_KEYID                          { appendHelpTopic(TOKEN_KEYID); }
    | TOKEN_OLDSECURITYKEY                 { appendHelpTopic(TOKEN_OLDSECURITYKEY); }
    /* securitykey keyid is the one key 267; securitykey alone is 270. */
    | TOKEN_SECURITYKEY %expect 1          { appendHelpTopic(TOKEN_SECURITYKEY); }
    | TOKEN_MODE                           { appendHelpTopic(TOKEN_MODE); }
    | TOKEN_DIRECTPDMAPPING                { appendHelpTopic(TOKEN_DIRECTPDMAPPING); }
    | TOKEN_MIRROR                         { appendHelpTopic(TOKEN_MIRROR); }
    | TOKEN_FACTORY_SETTINGS               { appendHelpTopic(TOKEN_FACTORY_SETTINGS); }
    | TOKEN_REBUILDRATE                    { appendHelpTopic(TOKEN_REBUILDRATE); }
    | TOKEN_STATUS                         { appendHelpTopic(TOKEN_STATUS); }
    | TOKEN_FWBACKUP                       { appendHelpTopic(TOKEN_FWBACKUP); }
    | TOKEN_NVDATA                         { appendHelpTopic(TOKEN_NVDATA); }
    | TOKEN_FLASH                          { appendHelpTopic(TOKEN_FLASH); }
    | TOKEN_MPB                            { appendHelpTopic(TOKEN_MPB); }
    | TOKEN_ASTERIX                        { appendHelpTopic(TOKEN_ASTERIX); }
    | TOKEN_CONFIG                         { appendHelpTopic(TOKEN_CONFIG); }
    | TOKEN_MFG                            { appendHelpTopic(TOKEN_MFG); }
    | TOKEN_PNPID                          { appendHelpTopic(TOKEN_PNPID); }
    | TOKEN_ABORTCCONERROR                 { appendHelpTopic(TOKEN_ABORTCCONERROR); }
    | TOKEN_ECCBUCKETSIZE                  { appendHelpTopic(TOKEN_ECCBUCKETSIZE); }
    | TOKEN_SPINUPDELAY                    { appendHelpTopic(TOKEN_SPINUPDELAY); }
    | TOKEN_PATROLREADRATE                 { appendHelpTopic(TOKEN_PATROLREADRATE); }
    | TOKEN_BGIRATE                        { appendHelpTopic(TOKEN_BGIRATE); }
    | TOKEN_DPM                            { appendHelpTopic(TOKEN_DPM); }
    | TOKEN_SGPIOFORCE                     { appendHelpTopic(TOKEN_SGPIOFORCE); }
    | TOKEN_RECONRATE                      { appendHelpTopic(TOKEN_RECONRATE); }
    | TOKEN_AUTOREBUILD                    { appendHelpTopic(TOKEN_AUTOREBUILD); }
    | TOKEN_PERFMODE                       { appendHelpTopic(TOKEN_PERFMODE); }
    | TOKEN_USEFDEONLYENCRYPT              { appendHelpTopic(TOKEN_USEFDEONLYENCRYPT); }
    | TOKEN_ECCBUCKETLEAKRATE              { appendHelpTopic(TOKEN_ECCBUCKETLEAKRATE); }
    | TOKEN_ALLOWBOOTWITHPINNEDCACHE       { appendHelpTopic(TOKEN_ALLOWBOOTWITHPINNEDCACHE); }
    | TOKEN_ENBL_GHSP                      { appendHelpTopic(TOKEN_ENBL_GHSP); }
    | TOKEN_LOADBALANCE                    { appendHelpTopic(TOKEN_LOADBALANCE); }
    | TOKEN_SPINUPDRVCNT                   { appendHelpTopic(TOKEN_SPINUPDRVCNT); }
    | TOKEN_SMARTPOLLINTERVAL              { appendHelpTopic(TOKEN_SMARTPOLLINTERVAL); }
    | TOKEN_SASADDRESS                     { appendHelpTopic(TOKEN_SASADDRESS); }
    | TOKEN_FIRMWARE                       { appendHelpTopic(TOKEN_FIRMWARE); }
    | TOKEN_FWPRODID                       { appendHelpTopic(TOKEN_FWPRODID); }
    | TOKEN_SSID                           { appendHelpTopic(TOKEN_SSID); }
    | TOKEN_FCODE                          { appendHelpTopic(TOKEN_FCODE); }
    | TOKEN_EFIBIOS                        { appendHelpTopic(TOKEN_EFIBIOS); }
    | TOKEN_UPDATE_VPD                     { appendHelpTopic(TOKEN_UPDATE_VPD); }
    | TOKEN_SASADD                         { appendHelpTopic(TOKEN_SASADD); }
    | TOKEN_SASADDHI                       { appendHelpTopic(TOKEN_SASADDHI); }
    | TOKEN_TRACERNUMBER                   { appendHelpTopic(TOKEN_TRACERNUMBER); }
    | TOKEN_BOARDNAME                      { appendHelpTopic(TOKEN_BOARDNAME); }
    | TOKEN_ASSEMBLYNUMBER                 { appendHelpTopic(TOKEN_ASSEMBLYNUMBER); }
    | TOKEN_COMPLETEFLASH                  { appendHelpTopic(TOKEN_COMPLETEFLASH); }
    | TOKEN_OOB                            { appendHelpTopic(TOKEN_OOB); }
    | TOKEN_SUPPORTSSDPATROLREAD           { appendHelpTopic(TOKEN_SUPPORTSSDPATROLREAD); }
    | TOKEN_OCR                            { appendHelpTopic(TOKEN_OCR); }
    | TOKEN_MAUTOENHANCEDIMPORT            { appendHelpTopic(TOKEN_MAUTOENHANCEDIMPORT); }
    | TOKEN_SPINDOWNHSP                    { appendHelpTopic(TOKEN_SPINDOWNHSP); }
    | TOKEN_CACHEBYPASS                    { appendHelpTopic(TOKEN_CACHEBYPASS); }
    | TOKEN_PRCORRECTCONFGUREDAREAS        { appendHelpTopic(TOKEN_PRCORRECTCONFGUREDAREAS); }
    | TOKEN_MNCQ                           { appendHelpTopic(TOKEN_MNCQ); }
    | TOKEN_MAINTAINPDFAILHISTORY          { appendHelpTopic(TOKEN_MAINTAINPDFAILHISTORY); }
    | TOKEN_RESTOREHOTSPAREONINSERTION     { appendHelpTopic(TOKEN_RESTOREHOTSPAREONINSERTION); }
    | TOKEN_BATTERYWARNING                 { appendHelpTopic(TOKEN_BATTERYWARNING); }
    | TOKEN_CACHEFLUSH_INTERVAL            { appendHelpTopic(TOKEN_CACHEFLUSH_INTERVAL); }
    | TOKEN_BBU_PROP                       { appendHelpTopic(TOKEN_BBU_PROP); }
    | TOKEN_BBU_GASGAUGEGEEPDATA           { appendHelpTopic(TOKEN_BBU_GASGAUGEGEEPDATA); }
    | TOKEN_MCOERCIONMODE                  { appendHelpTopic(TOKEN_MCOERCIONMODE); }
    | TOKEN_ACTIVITYFORLOCATE              { appendHelpTopic(TOKEN_ACTIVITYFORLOCATE); }
    | TOKEN_LEARNJOB                       { appendHelpTopic(TOKEN_LEARNJOB); }
    | TOKEN_RETENTIONTEST                  { appendHelpTopic(TOKEN_RETENTIONTEST); }
    | TOKEN_SMART                          { appendHelpTopic(TOKEN_SMART); }
    | TOKEN_CTRL_CNT                       { appendHelpTopic(TOKEN_CTRL_CNT); }
    | TOKEN_HOTSPARE_DRIVE                 { appendHelpTopic(TOKEN_HOTSPARE_DRIVE); }
    | TOKEN_PATROLREAD                     { appendHelpTopic(TOKEN_PATROLREAD); }
    | TOKEN_BOOTDRIVE                      { appendHelpTopic(TOKEN_BOOTDRIVE); }
    | TOKEN_EVENTLOG_INFO                  { appendHelpTopic(TOKEN_EVENTLOG_INFO); }
    | TOKEN_BIOS                           { appendHelpTopic(TOKEN_BIOS); }
    | TOKEN_EVENTS                         { appendHelpTopic(TOKEN_EVENTS); }
    | TOKEN_EACH                           { appendHelpTopic(TOKEN_EACH); }
    | TOKEN_PI                             { appendHelpTopic(TOKEN_PI); }
    | TOKEN_STATE                          { appendHelpTopic(TOKEN_STATE); }
    | TOKEN_TRANSPORT                      { appendHelpTopic(TOKEN_TRANSPORT); }
    | TOKEN_LARGEQDEPTH                    { appendHelpTopic(TOKEN_LARGEQDEPTH); }
    | TOKEN_LARGEIOSUPPORT                 { appendHelpTopic(TOKEN_LARGEIOSUPPORT); }
    | TOKEN_DEBUG                          { appendHelpTopic(TOKEN_DEBUG); }
    | TOKEN_INIT                           { appendHelpTopic(TOKEN_INIT); }
    | TOKEN_BGI                            { appendHelpTopic(TOKEN_BGI); }
    | TOKEN_MIGRATE                        { appendHelpTopic(TOKEN_MIGRATE); }
    | TOKEN_TERMLOG                        { appendHelpTopic(TOKEN_TERMLOG); }
    | TOKEN_DEQUEUELOG                     { appendHelpTopic(TOKEN_DEQUEUELOG); }
    | TOKEN_MAINTENANCE                    { appendHelpTopic(TOKEN_MAINTENANCE); }
    | TOKEN_SSDCACHING                     { appendHelpTopic(TOKEN_SSDCACHING); }
    | TOKEN_DURATION                       { appendHelpTopic(TOKEN_DURATION); }
    | TOKEN_EXPAND                         { appendHelpTopic(TOKEN_EXPAND); }
    | TOKEN_TAG_IT                         { appendHelpTopic(TOKEN_TAG_IT); }
    | TOKEN_PERSONALITY                    { appendHelpTopic(TOKEN_PERSONALITY); }
    | TOKEN_IMMEDIATE_IO                   { appendHelpTopic(TOKEN_IMMEDIATE_IO); }
    | TOKEN_DRIVEACTIVITY_LED              { appendHelpTopic(TOKEN_DRIVEACTIVITY_LED); }
    | TOKEN_SESMONITORING                  { appendHelpTopic(TOKEN_SESMONITORING); }
    | TOKEN_SMARTERROR                     { appendHelpTopic(TOKEN_SMARTERROR); }
    | TOKEN_JBODWRITECACHE                 { appendHelpTopic(TOKEN_JBODWRITECACHE); }
    | TOKEN_PDFAILEVENTS                   { appendHelpTopic(TOKEN_PDFAILEVENTS); }
    | TOKEN_PDFAILEVENT_OPT                { appendHelpTopic(TOKEN_PDFAILEVENT_OPT); }
    | TOKEN_SYSINFO                        { appendHelpTopic(TOKEN_SYSINFO); }
    | TOKEN_PHY_ERROR_COUNTERS             { appendHelpTopic(TOKEN_PHY_ERROR_COUNTERS); }
    | TOKEN_MEMSCRUBPATTERN                { appendHelpTopic(TOKEN_MEMSCRUBPATTERN); }
    | TOKEN_MEMSCRUBPATTERNS               { appendHelpTopic(TOKEN_MEMSCRUBPATTERNS); }
    | TOKEN_BADBLOCKS                      { appendHelpTopic(TOKEN_BADBLOCKS); }
    | TOKEN_COLINFO                        { appendHelpTopic(TOKEN_COLINFO); }
    | TOKEN_SANITIZE                       { appendHelpTopic(TOKEN_SANITIZE); }
    | TOKEN_ENERGYPACK                     { appendHelpTopic(TOKEN_ENERGYPACK); }
    | TOKEN_CHALLENGEVAL                   { appendHelpTopic(TOKEN_CHALLENGEVAL); }
    | TOKEN_FWBOOTREGION                   { appendHelpTopic(TOKEN_FWBOOTREGION); }
    | TOKEN_NVSRAM                         { appendHelpTopic(TOKEN_NVSRAM); }
    | TOKEN_PERCONFPAGE                    { appendHelpTopic(TOKEN_PERCONFPAGE); }
    | TOKEN_BOOTSERVICES                   { appendHelpTopic(TOKEN_BOOTSERVICES); }
    | TOKEN_TIME                           { appendHelpTopic(TOKEN_TIME); }
    | TOKEN_CONFIG_PAGE                    { appendHelpTopic(TOKEN_CONFIG_PAGE); }
    | TOKEN_FACTORY                        { appendHelpTopic(TOKEN_FACTORY); }
    | TOKEN_AUTOCONFIG                     { appendHelpTopic(TOKEN_AUTOCONFIG); }
    | TOKEN_BEHAVIOR                       { appendHelpTopic(TOKEN_BEHAVIOR); }
    | TOKEN_SNAPDUMP                       { appendHelpTopic(TOKEN_SNAPDUMP); }
    | TOKEN_SAVECOUNT                      { appendHelpTopic(TOKEN_SAVECOUNT); }
    | TOKEN_DELAYOCR                       { appendHelpTopic(TOKEN_DELAYOCR); }
    | TOKEN_PRESERVED_CACHE                { appendHelpTopic(TOKEN_PRESERVED_CACHE); }
    | TOKEN_CTRL_ALARM                     { appendHelpTopic(TOKEN_CTRL_ALARM); }
    | TOKEN_AUTOBACKPLANE                  { appendHelpTopic(TOKEN_AUTOBACKPLANE); }
    | TOKEN_FOREIGNAUTOIMPORT              { appendHelpTopic(TOKEN_FOREIGNAUTOIMPORT); }
    | TOKEN_PHY_LINK_SPEED                 { appendHelpTopic(TOKEN_PHY_LINK_SPEED); }
    | TOKEN_LINK_INFO                      { appendHelpTopic(TOKEN_LINK_INFO); }
    | TOKEN_MODES                          { appendHelpTopic(TOKEN_MODES); }
    | TOKEN_HOSTACCESS                     { appendHelpTopic(TOKEN_HOSTACCESS); }
    | TOKEN_PERFMODEVALUES                 { appendHelpTopic(TOKEN_PERFMODEVALUES); }
    | TOKEN_PCI                            { appendHelpTopic(TOKEN_PCI); }
    | TOKEN_DIAG                           { appendHelpTopic(TOKEN_DIAG); }
    | TOKEN_VPD                            { appendHelpTopic(TOKEN_VPD); }
    | TOKEN_PERSISTENTPAGE                 { appendHelpTopic(TOKEN_PERSISTENTPAGE); }
    | TOKEN_SUBOEMID                       { appendHelpTopic(TOKEN_SUBOEMID); }
    | TOKEN_BBMT                           { appendHelpTopic(TOKEN_BBMT); }
    | TOKEN_NVRAM                          { appendHelpTopic(TOKEN_NVRAM); }
    | TOKEN_CCRATE                         { appendHelpTopic(TOKEN_CCRATE); }
    | TOKEN_AUTOPDCACHE                    { appendHelpTopic(TOKEN_AUTOPDCACHE); }
    | TOKEN_POWER_MONITORING               { appendHelpTopic(TOKEN_POWER_MONITORING); }
    | TOKEN_LDRESTRICT                     { appendHelpTopic(TOKEN_LDRESTRICT); }
    | TOKEN_VFMAP                          { appendHelpTopic(TOKEN_VFMAP); }
    | TOKEN_SBR                            { appendHelpTopic(TOKEN_SBR); }
    | TOKEN_PROFILE                        { appendHelpTopic(TOKEN_PROFILE); }
    | TOKEN_MW_ALILOG                      { appendHelpTopic(TOKEN_MW_ALILOG); }
    | TOKEN_ENABLEFLUSHWRITEVERIFY         { appendHelpTopic(TOKEN_ENABLEFLUSHWRITEVERIFY); }
    | TOKEN_CPLD                           { appendHelpTopic(TOKEN_CPLD); }
    | TOKEN_POH                            { appendHelpTopic(TOKEN_POH); }
    | TOKEN_RTTDUMP                        { appendHelpTopic(TOKEN_RTTDUMP); }
    | TOKEN_ERRORCOUNTERS                  { appendHelpTopic(TOKEN_ERRORCOUNTERS); }
    | TOKEN_SESMULTIPATHCFG                { appendHelpTopic(TOKEN_SESMULTIPATHCFG); }
    | TOKEN_HTB                            { appendHelpTopic(TOKEN_HTB); }
    | TOKEN_PSOC                           { appendHelpTopic(TOKEN_PSOC); }
    | TOKEN_FIRMWAREDEVICEORDER            { appendHelpTopic(TOKEN_FIRMWAREDEVICEORDER); }
    | TOKEN_CLOCKMODE                      { appendHelpTopic(TOKEN_CLOCKMODE); }
    | TOKEN_JBODHOSTLEDMGMT                { appendHelpTopic(TOKEN_JBODHOSTLEDMGMT); }
    | TOKEN_FAILEDNVMEDEVICES              { appendHelpTopic(TOKEN_FAILEDNVMEDEVICES); }
    | TOKEN_REPAIR                         { appendHelpTopic(TOKEN_REPAIR); }
    | TOKEN_SPDM                           { appendHelpTopic(TOKEN_SPDM); }
    | TOKEN_EXPORT                         { appendHelpTopic(TOKEN_EXPORT); }
    | TOKEN_USE_EKMS                       { appendHelpTopic(TOKEN_USE_EKMS); }
    | TOKEN_DA_SMARTPOLLINTERVAL           { appendHelpTopic(TOKEN_DA_SMARTPOLLINTERVAL); }
    | TOKEN_PREBOOTTRACE                   { appendHelpTopic(TOKEN_PREBOOTTRACE); }
    | TOKEN_PARITYREAD_CACHEBYPASS         { appendHelpTopic(TOKEN_PARITYREAD_CACHEBYPASS); }
    | TOKEN_TEMPERATURE                    { appendHelpTopic(TOKEN_TEMPERATURE); }
    | TOKEN_OVERRIDE_SLOWARRAYTHRESHOLDS   { appendHelpTopic(TOKEN_OVERRIDE_SLOWARRAYTHRESHOLDS); }
    | TOKEN_REFCLOCK                       { appendHelpTopic(TOKEN_REFCLOCK); }
    | TOKEN_EVENT_COUNTERS                 { appendHelpTopic(TOKEN_EVENT_COUNTERS); }
    | TOKEN_OTC                            { appendHelpTopic(TOKEN_OTC); }
    | TOKEN_DB                             { appendHelpTopic(TOKEN_DB); }
    | TOKEN_DB_REGISTER                    { appendHelpTopic(TOKEN_DB_REGISTER); }
    | TOKEN_DB_UNREGISTER                  { appendHelpTopic(TOKEN_DB_UNREGISTER); }
    | TOKEN_DB_RELEASE                     { appendHelpTopic(TOKEN_DB_RELEASE); }
    | TOKEN_DB_READ                        { appendHelpTopic(TOKEN_DB_READ); }
    | TOKEN_DB_QUERY                       { appendHelpTopic(TOKEN_DB_QUERY); }
    | TOKEN_PHY_EVENTS                     { appendHelpTopic(TOKEN_PHY_EVENTS); }
    | TOKEN_PERST                          { appendHelpTopic(TOKEN_PERST); }
    | TOKEN_CAPTURE_SODPLLOGS              { appendHelpTopic(TOKEN_CAPTURE_SODPLLOGS); }
    | TOKEN_TAG_IR3                        { appendHelpTopic(TOKEN_TAG_IR3); }
    | TOKEN_ENABLE_PDSPINDOWN_AT_SHUTDOWN  { appendHelpTopic(TOKEN_ENABLE_PDSPINDOWN_AT_SHUTDOWN); }
    | TOKEN_ENABLE_INACTIVITY_PRINT        { appendHelpTopic(TOKEN_ENABLE_INACTIVITY_PRINT); }
    | TOKEN_NVMETHERMALPOLLINTERVAL        { appendHelpTopic(TOKEN_NVMETHERMALPOLLINTERVAL); }
    | TOKEN_AUTOSELECTBOOTDRIVE            { appendHelpTopic(TOKEN_AUTOSELECTBOOTDRIVE); }
    ;

/* An object key after a slash that does not follow /cx. */
hlpObject
    : TOKEN_TAG_ENCL       { appendHelpTopic(TOKEN_TAG_ENCL); }
    | TOKEN_TAG_SLOT       { appendHelpTopic(TOKEN_TAG_SLOT); }
    | TOKEN_TAG_VD         { appendHelpTopic(TOKEN_TAG_VD); }
    | TOKEN_VD             { appendHelpTopic(TOKEN_TAG_VD); }
    | TOKEN_TAG_DG         { appendHelpTopic(TOKEN_TAG_DG); }
    | TOKEN_DGALL          { appendHelpTopic(TOKEN_DGALL); }
    | TOKEN_TAG_FOREIGN    { appendHelpTopic(TOKEN_TAG_FOREIGN); }
    | TOKEN_FOREIGNALL     { appendHelpTopic(TOKEN_FOREIGNALL); }
    | TOKEN_TAG_PHY        { appendHelpTopic(TOKEN_TAG_PHY); }
    | TOKEN_TAG_LANE       { appendHelpTopic(TOKEN_TAG_LANE); }
    | TOKEN_PHY            { appendHelpTopic(TOKEN_PHY); }
    | TOKEN_TAG_MX         { appendHelpTopic(TOKEN_TAG_MX); }
    | TOKEN_OBJ_BBU        { appendHelpTopic(TOKEN_TAG_BBU); }
    | TOKEN_OBJ_HC         { appendHelpTopic(TOKEN_OBJ_HC); }
    | TOKEN_TAG_JBOD       { appendHelpTopic(TOKEN_TAG_JBOD); }
    | TOKEN_JBOD           { appendHelpTopic(TOKEN_TAG_JBOD); }
    | TOKEN_LANE           { appendHelpTopic(TOKEN_LANE); }
    ;

/* An object key after /cx/ (/cx/ex and its slot are separate rules). */
hlpCtrlObject
    : TOKEN_TAG_SLOT       { appendHelpTopic(TOKEN_TAG_SLOT); }
    | TOKEN_TAG_VD         { appendHelpTopic(TOKEN_TAG_VD); }
    | TOKEN_VD             { appendHelpTopic(TOKEN_TAG_VD); }
    | TOKEN_TAG_DG         { appendHelpTopic(TOKEN_TAG_DG); }
    | TOKEN_DGALL          { appendHelpTopic(TOKEN_DGALL); }
    | TOKEN_TAG_FOREIGN    { appendHelpTopic(TOKEN_TAG_FOREIGN); }
    | TOKEN_FOREIGNALL     { appendHelpTopic(TOKEN_FOREIGNALL); }
    | TOKEN_TAG_PHY        { appendHelpTopic(TOKEN_TAG_PHY); }
    | TOKEN_TAG_LANE       { appendHelpTopic(TOKEN_TAG_LANE); }
    | TOKEN_PHY            { appendHelpTopic(TOKEN_PHY); }
    /* /cx/mx show is the one key 131. */
    | TOKEN_TAG_MX %expect 1 { appendHelpTopic(TOKEN_TAG_MX); }
    | TOKEN_OBJ_BBU        { appendHelpTopic(TOKEN_TAG_BBU); }
    | TOKEN_OBJ_HC         { appendHelpTopic(TOKEN_OBJ_HC); }
    | TOKEN_TAG_JBOD       { appendHelpTopic(TOKEN_TAG_JBOD); }
    | TOKEN_JBOD           { appendHelpTopic(TOKEN_TAG_JBOD); }
    ;

/* Drive-operation, drive-state and virtual-drive property words. */
StartStopDrvOpTag
    : TOKEN_ERASE          { appendHelpTopic(TOKEN_ERASE); }
    | TOKEN_COPYBACK       { appendHelpTopic(TOKEN_COPYBACK); }
    | TOKEN_REBUILD        { appendHelpTopic(TOKEN_REBUILD); }
    | TOKEN_CC             { appendHelpTopic(TOKEN_CC); }
    | TOKEN_INITIALIZATION { appendHelpTopic(TOKEN_INITIALIZATION); }
    | TOKEN_LOCATE         { appendHelpTopic(TOKEN_LOCATE); }
    ;


drvStateTag
    : TOKEN_JBOD           { appendHelpTopic(TOKEN_JBOD); }
    | TOKEN_ONLINE         { appendHelpTopic(TOKEN_ONLINE); }
    | TOKEN_MISSING        { appendHelpTopic(TOKEN_MISSING); }
    | TOKEN_GOOD           { appendHelpTopic(TOKEN_GOOD); }
    | TOKEN_OFFLINE        { appendHelpTopic(TOKEN_OFFLINE); }
    | TOKEN_SECURITY       { appendHelpTopic(TOKEN_SECURITY); }
    ;


SetVdOptTag
    : TOKEN_NAME           { appendHelpTopic(TOKEN_NAME); }
    | TOKEN_WRITE_CACHE    { appendHelpTopic(TOKEN_WRITE_CACHE); }
    | TOKEN_UNMAP          { appendHelpTopic(TOKEN_UNMAP); }
    | TOKEN_DS             { appendHelpTopic(TOKEN_DS); }
    | TOKEN_CACHEBYPASSSIZE { appendHelpTopic(TOKEN_CACHEBYPASSSIZE); }
    | TOKEN_PDCACHE        { appendHelpTopic(TOKEN_PDCACHE); }
    | TOKEN_RC             { appendHelpTopic(TOKEN_RC); }
    | TOKEN_IOPOLICY       { appendHelpTopic(TOKEN_IOPOLICY); }
    | TOKEN_ACCPOLICY      { appendHelpTopic(TOKEN_ACCPOLICY); }
    | TOKEN_AUTOBGI        { appendHelpTopic(TOKEN_AUTOBGI); }
    | TOKEN_EMULATION_TYPE { appendHelpTopic(TOKEN_EMULATION_TYPE); }
    ;

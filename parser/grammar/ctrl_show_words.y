//! needs: ctrl_show
//! conflicts: 0 shift/reduce, 0 reduce/reduce
/* The property words of the controller show: each names one property to show. */


%%

showCtrlOptions
    : TOKEN_DS                       { appendOption(TOKEN_DS, $1); }
    | TOKEN_SECURITYKEY TOKEN_KEYID  { appendOption(TOKEN_KEYID, ""); }
    | TOKEN_ENABLEFLUSHWRITEVERIFY           { appendOption(TOKEN_ENABLEFLUSHWRITEVERIFY, ""); }
    | TOKEN_OCR                              { appendOption(TOKEN_OCR, ""); }
    | TOKEN_SESMULTIPATHCFG                  { appendOption(TOKEN_SESMULTIPATHCFG, ""); }
    | TOKEN_ALLOWBOOTWITHPINNEDCACHE         { appendOption(TOKEN_ALLOWBOOTWITHPINNEDCACHE, ""); }
    | TOKEN_ACTIVITYFORLOCATE                { appendOption(TOKEN_ACTIVITYFORLOCATE, ""); }
    | TOKEN_FOREIGNAUTOIMPORT                { appendOption(TOKEN_FOREIGNAUTOIMPORT, ""); }
    | TOKEN_SPINDOWNHSP                      { appendOption(TOKEN_SPINDOWNHSP, ""); }
    | TOKEN_PERFMODE                         { appendOption(TOKEN_PERFMODE, ""); }
    | TOKEN_PERFMODEVALUES                   { appendOption(TOKEN_PERFMODEVALUES, ""); }
    | TOKEN_PCI                              { appendOption(TOKEN_PCI, ""); }
    | TOKEN_AUTOBACKPLANE                    { appendOption(TOKEN_AUTOBACKPLANE, ""); }
    | TOKEN_COPYBACK                         { appendOption(TOKEN_COPYBACK, ""); }
    | TOKEN_SASADD                           { appendOption(TOKEN_SASADD, ""); }
    | TOKEN_SASADDHI                         { appendOption(TOKEN_SASADDHI, ""); }
    | TOKEN_TRACERNUMBER                     { appendOption(TOKEN_TRACERNUMBER, ""); }
    | TOKEN_BOARDNAME                        { appendOption(TOKEN_BOARDNAME, ""); }
    | TOKEN_ASSEMBLYNUMBER                   { appendOption(TOKEN_ASSEMBLYNUMBER, ""); }
    | TOKEN_JBOD                             { appendOption(TOKEN_JBOD, ""); }
    | TOKEN_UNMAP                            { appendOption(TOKEN_UNMAP, ""); }
    | TOKEN_LARGEIOSUPPORT                   { appendOption(TOKEN_LARGEIOSUPPORT, ""); }
    | TOKEN_AUTOREBUILD                      { appendOption(TOKEN_AUTOREBUILD, ""); }
    | TOKEN_AUTOPDCACHE                      { appendOption(TOKEN_AUTOPDCACHE, ""); }
    | TOKEN_AUTOCONFIG                       { appendOption(TOKEN_AUTOCONFIG, ""); }
    | TOKEN_CACHEBYPASS                      { appendOption(TOKEN_CACHEBYPASS, ""); }
    | TOKEN_LOADBALANCE                      { appendOption(TOKEN_LOADBALANCE, ""); }
    | TOKEN_USEFDEONLYENCRYPT                { appendOption(TOKEN_USEFDEONLYENCRYPT, ""); }
    | TOKEN_PRCORRECTCONFGUREDAREAS          { appendOption(TOKEN_PRCORRECTCONFGUREDAREAS, ""); }
    | TOKEN_ENBL_GHSP                        { appendOption(TOKEN_ENBL_GHSP, ""); }
    | TOKEN_SMARTPOLLINTERVAL                { appendOption(TOKEN_SMARTPOLLINTERVAL, ""); }
    | TOKEN_MNCQ                             { appendOption(TOKEN_MNCQ, ""); }
    | TOKEN_MAINTAINPDFAILHISTORY            { appendOption(TOKEN_MAINTAINPDFAILHISTORY, ""); }
    | TOKEN_RESTOREHOTSPAREONINSERTION       { appendOption(TOKEN_RESTOREHOTSPAREONINSERTION, ""); }
    | TOKEN_BATTERYWARNING                   { appendOption(TOKEN_BATTERYWARNING, ""); }
    | TOKEN_ABORTCCONERROR                   { appendOption(TOKEN_ABORTCCONERROR, ""); }
    | TOKEN_ECCBUCKETSIZE                    { appendOption(TOKEN_ECCBUCKETSIZE, ""); }
    | TOKEN_ECCBUCKETLEAKRATE                { appendOption(TOKEN_ECCBUCKETLEAKRATE, ""); }
    | TOKEN_CACHEFLUSH_INTERVAL              { appendOption(TOKEN_CACHEFLUSH_INTERVAL, ""); }
    | TOKEN_PATROLREADRATE                   { appendOption(TOKEN_PATROLREADRATE, ""); }
    | TOKEN_BGIRATE                          { appendOption(TOKEN_BGIRATE, ""); }
    | TOKEN_DPM                              { appendOption(TOKEN_DPM, ""); }
    | TOKEN_SGPIOFORCE                       { appendOption(TOKEN_SGPIOFORCE, ""); }
    | TOKEN_CCRATE                           { appendOption(TOKEN_CCRATE, ""); }
    | TOKEN_CC                               { appendOption(TOKEN_CC, ""); }
    | TOKEN_PATROLREAD                       { appendOption(TOKEN_PATROLREAD, ""); }
    | TOKEN_RECONRATE                        { appendOption(TOKEN_RECONRATE, ""); }
    | TOKEN_SPINUPDRVCNT                     { appendOption(TOKEN_SPINUPDRVCNT, ""); }
    | TOKEN_SPINUPDELAY                      { appendOption(TOKEN_SPINUPDELAY, ""); }
    | TOKEN_MCOERCIONMODE                    { appendOption(TOKEN_MCOERCIONMODE, ""); }
    | TOKEN_REBUILDRATE                      { appendOption(TOKEN_REBUILDRATE, ""); }
    | TOKEN_BIOS                             { appendOption(TOKEN_BIOS, ""); }
    | TOKEN_BOOTDRIVE                        { appendOption(TOKEN_BOOTDRIVE, ""); }
    | TOKEN_TIME                             { appendOption(TOKEN_TIME, ""); }
    | TOKEN_CTRL_ALARM                       { appendOption(TOKEN_CTRL_ALARM, ""); }
    | TOKEN_FIRMWAREDEVICEORDER              { appendOption(TOKEN_FIRMWAREDEVICEORDER, ""); }
    | TOKEN_DIRECTPDMAPPING                  { appendOption(TOKEN_DIRECTPDMAPPING, ""); }
    | TOKEN_SBR                              { appendOption(TOKEN_SBR, ""); }
    | TOKEN_BADBLOCKS                        { appendOption(TOKEN_BADBLOCKS, ""); }
    | TOKEN_WBSUPPORT                        { appendOption(TOKEN_WBSUPPORT, ""); }
    | TOKEN_PI                               { appendOption(TOKEN_PI, ""); }
    | TOKEN_POWER_MONITORING                 { appendOption(TOKEN_POWER_MONITORING, ""); }
    | TOKEN_SESMONITORING                    { appendOption(TOKEN_SESMONITORING, ""); }
    | TOKEN_SMARTERROR                       { appendOption(TOKEN_SMARTERROR, ""); }
    | TOKEN_LDRESTRICT                       { appendOption(TOKEN_LDRESTRICT, ""); }
    | TOKEN_MAINTENANCE                      { appendOption(TOKEN_MAINTENANCE, ""); }
    | TOKEN_PERSONALITY                      { appendOption(TOKEN_PERSONALITY, ""); }
    | TOKEN_CTRL_IOV                         { appendOption(TOKEN_CTRL_IOV, ""); }
    | TOKEN_IMMEDIATE_IO                     { appendOption(TOKEN_IMMEDIATE_IO, ""); }
    | TOKEN_DRIVEACTIVITY_LED                { appendOption(TOKEN_DRIVEACTIVITY_LED, ""); }
    | TOKEN_JBODWRITECACHE                   { appendOption(TOKEN_JBODWRITECACHE, ""); }
    | TOKEN_PDFAILEVENT_OPT                  { appendOption(TOKEN_PDFAILEVENT_OPT, ""); }
    | TOKEN_LARGEQDEPTH                      { appendOption(TOKEN_LARGEQDEPTH, ""); }
    | TOKEN_LINK_INFO                        { appendOption(TOKEN_LINK_INFO, ""); }
    | TOKEN_HTB                              { appendOption(TOKEN_HTB, ""); }
    | TOKEN_JBODHOSTLEDMGMT                  { appendOption(TOKEN_JBODHOSTLEDMGMT, ""); }
    | TOKEN_PARITYREAD_CACHEBYPASS           { appendOption(TOKEN_PARITYREAD_CACHEBYPASS, ""); }
    | TOKEN_ENABLE_INACTIVITY_PRINT          { appendOption(TOKEN_ENABLE_INACTIVITY_PRINT, ""); }
    | TOKEN_TEMPERATURE                      { appendOption(TOKEN_TEMPERATURE, ""); }
    | TOKEN_OVERRIDE_SLOWARRAYTHRESHOLDS     { appendOption(TOKEN_OVERRIDE_SLOWARRAYTHRESHOLDS, ""); }
    | TOKEN_REFCLOCK                         { appendOption(TOKEN_REFCLOCK, ""); }
    | TOKEN_PERST                            { appendOption(TOKEN_PERST, ""); }
    | TOKEN_CAPTURE_SODPLLOGS                { appendOption(TOKEN_CAPTURE_SODPLLOGS, ""); }
    | TOKEN_ENABLE_PDSPINDOWN_AT_SHUTDOWN    { appendOption(TOKEN_ENABLE_PDSPINDOWN_AT_SHUTDOWN, ""); }
    | TOKEN_NVMETHERMALPOLLINTERVAL          { appendOption(TOKEN_NVMETHERMALPOLLINTERVAL, ""); }
    | TOKEN_AUTOSELECTBOOTDRIVE              { appendOption(TOKEN_AUTOSELECTBOOTDRIVE, ""); }
    ;

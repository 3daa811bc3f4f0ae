/* The controller property list: /cN set PROPERTY [PROPERTY ...]. */
//! entries: CtrlSet
//! needs: drive_state jbod
//! conflicts: 0 shift/reduce, 0 reduce/reduce

CtrlSet
    : CtrlNum TOKEN_SET
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_SET_CTRL_PROPS); }
      SetCtrlOptionWithOring
    ;

/* refclk= and perst= written first after set are the HBA form, which takes
   exactly one setting; later in the list they are ordinary properties. */
SetCtrlOptionWithOring
    : SetCtrlOption
    | SetCtrlOptionWithOring SetCtrlOption
    | SetCtrlOptionWithOring setCtrlOptionNotFirst
    ;

setCtrlOptionNotFirst
    : TOKEN_REFCLOCK TOKEN_EQUAL TOKEN_NUMBER   { appendOption(TOKEN_REFCLOCK, $3); }
    | TOKEN_PERST TOKEN_EQUAL TOKEN_NUMBER      { appendOption(TOKEN_PERST, $3); }
    ;

SetCtrlOption
    : TOKEN_ALLOWBOOTWITHPINNEDCACHE TOKEN_EQUAL onoff    { appendOption(TOKEN_ALLOWBOOTWITHPINNEDCACHE, $3); }
    | TOKEN_ACTIVITYFORLOCATE TOKEN_EQUAL onoff           { appendOption(TOKEN_ACTIVITYFORLOCATE, $3); }
    | TOKEN_MAUTOENHANCEDIMPORT TOKEN_EQUAL onoff         { appendOption(TOKEN_MAUTOENHANCEDIMPORT, $3); }
    | TOKEN_OCR TOKEN_EQUAL onoff                         { appendOption(TOKEN_OCR, $3); }
    | TOKEN_ENABLEFLUSHWRITEVERIFY TOKEN_EQUAL onoff      { appendOption(TOKEN_ENABLEFLUSHWRITEVERIFY, $3); }
    | TOKEN_SESMULTIPATHCFG TOKEN_EQUAL onoff             { appendOption(TOKEN_SESMULTIPATHCFG, $3); }
    | TOKEN_JBOD TOKEN_EQUAL onoff                        { appendOption(TOKEN_JBOD, $3); }
    | TOKEN_JBOD TOKEN_EQUAL onoff TOKEN_FORCE            { appendOption(TOKEN_JBOD, $3); appendOption(TOKEN_FORCE, ""); }
    | TOKEN_UNMAP TOKEN_EQUAL onoff                       { appendOption(TOKEN_UNMAP, $3); }
    | TOKEN_LARGEIOSUPPORT TOKEN_EQUAL onoff              { appendOption(TOKEN_LARGEIOSUPPORT, $3); }
    | TOKEN_AUTOREBUILD TOKEN_EQUAL onoff                 { appendOption(TOKEN_AUTOREBUILD, $3); }
    | TOKEN_CACHEBYPASS TOKEN_EQUAL onoff                 { appendOption(TOKEN_CACHEBYPASS, $3); }
    | TOKEN_LOADBALANCE TOKEN_EQUAL onoff                 { appendOption(TOKEN_LOADBALANCE, $3); }
    | TOKEN_USEFDEONLYENCRYPT TOKEN_EQUAL onoff           { appendOption(TOKEN_USEFDEONLYENCRYPT, $3); }
    | TOKEN_PRCORRECTCONFGUREDAREAS TOKEN_EQUAL onoff     { appendOption(TOKEN_PRCORRECTCONFGUREDAREAS, $3); }
    | TOKEN_MNCQ TOKEN_EQUAL onoff                        { appendOption(TOKEN_MNCQ, $3); }
    | TOKEN_MAINTAINPDFAILHISTORY TOKEN_EQUAL onoff       { appendOption(TOKEN_MAINTAINPDFAILHISTORY, $3); }
    | TOKEN_RESTOREHOTSPAREONINSERTION TOKEN_EQUAL onoff  { appendOption(TOKEN_RESTOREHOTSPAREONINSERTION, $3); }
    | TOKEN_BATTERYWARNING TOKEN_EQUAL onoff              { appendOption(TOKEN_BATTERYWARNING, $3); }
    | TOKEN_ABORTCCONERROR TOKEN_EQUAL onoff              { appendOption(TOKEN_ABORTCCONERROR, $3); }
    | TOKEN_SGPIOFORCE TOKEN_EQUAL onoff                  { appendOption(TOKEN_SGPIOFORCE, $3); }
    | TOKEN_STOPONERROR TOKEN_EQUAL onoff                 { appendOption(TOKEN_STOPONERROR, $3); }
    | TOKEN_HEADLESSCONTINUEONERROR TOKEN_EQUAL onoff     { appendOption(TOKEN_HEADLESSCONTINUEONERROR, $3); }
    | TOKEN_HEADLESSAFEMODE TOKEN_EQUAL onoff             { appendOption(TOKEN_HEADLESSAFEMODE, $3); }
    | TOKEN_FIRMWAREDEVICEORDER TOKEN_EQUAL onoff         { appendOption(TOKEN_FIRMWAREDEVICEORDER, $3); }
    | TOKEN_FOREIGNAUTOIMPORT TOKEN_EQUAL onoff           { appendOption(TOKEN_FOREIGNAUTOIMPORT, $3); }
    | TOKEN_DIRECTPDMAPPING TOKEN_EQUAL onoff             { appendOption(TOKEN_DIRECTPDMAPPING, $3); }
    | TOKEN_SUPPORTSSDPATROLREAD TOKEN_EQUAL onoff        { appendOption(TOKEN_SUPPORTSSDPATROLREAD, $3); }
    | TOKEN_PI TOKEN_STATE TOKEN_EQUAL onoff              { appendOption(TOKEN_PI, $4); }
    | TOKEN_IMMEDIATE_IO TOKEN_EQUAL onoff                { appendOption(TOKEN_IMMEDIATE_IO, $3); }
    | TOKEN_SESMONITORING TOKEN_EQUAL onoff               { appendOption(TOKEN_SESMONITORING, $3); }
    | TOKEN_SMARTERROR TOKEN_EQUAL onoff                  { appendOption(TOKEN_SMARTERROR, $3); }
    | TOKEN_DRIVEACTIVITY_LED TOKEN_EQUAL onoff           { appendOption(TOKEN_DRIVEACTIVITY_LED, $3); }
    | TOKEN_LARGEQDEPTH TOKEN_EQUAL onoff                 { appendOption(TOKEN_LARGEQDEPTH, $3); }
    | TOKEN_JBODHOSTLEDMGMT TOKEN_EQUAL onoff             { appendOption(TOKEN_JBODHOSTLEDMGMT, $3); }
    | TOKEN_PARITYREAD_CACHEBYPASS TOKEN_EQUAL onoff      { appendOption(TOKEN_PARITYREAD_CACHEBYPASS, $3); }
    | TOKEN_ENABLE_INACTIVITY_PRINT TOKEN_EQUAL onoff     { appendOption(TOKEN_ENABLE_INACTIVITY_PRINT, $3); }
    | TOKEN_CAPTURE_SODPLLOGS TOKEN_EQUAL onoff           { appendOption(TOKEN_CAPTURE_SODPLLOGS, $3); }
    | TOKEN_AUTOSELECTBOOTDRIVE TOKEN_EQUAL onoff         { appendOption(TOKEN_AUTOSELECTBOOTDRIVE, $3); }
    | TOKEN_SPINDOWNHSP TOKEN_EQUAL mwenDisableOptions    { appendOption(TOKEN_SPINDOWNHSP, $3); }
    | TOKEN_REBUILDRATE TOKEN_EQUAL TOKEN_NUMBER          { appendOption(TOKEN_REBUILDRATE, $3); }
    | TOKEN_SMARTPOLLINTERVAL TOKEN_EQUAL TOKEN_NUMBER    { appendOption(TOKEN_SMARTPOLLINTERVAL, $3); }
    | TOKEN_SMARTPOLLINTERVAL TOKEN_EQUAL TOKEN_NEGATIVE_NUMBER   { appendOption(TOKEN_SMARTPOLLINTERVAL, $3); }
    | TOKEN_ECCBUCKETSIZE TOKEN_EQUAL TOKEN_NUMBER        { appendOption(TOKEN_ECCBUCKETSIZE, $3); }
    | TOKEN_ECCBUCKETLEAKRATE TOKEN_EQUAL TOKEN_NUMBER    { appendOption(TOKEN_ECCBUCKETLEAKRATE, $3); }
    | TOKEN_CACHEFLUSH_INTERVAL TOKEN_EQUAL TOKEN_NUMBER  { appendOption(TOKEN_CACHEFLUSH_INTERVAL, $3); }
    | TOKEN_PATROLREADRATE TOKEN_EQUAL TOKEN_NUMBER       { appendOption(TOKEN_PATROLREADRATE, $3); }
    | TOKEN_BGIRATE TOKEN_EQUAL TOKEN_NUMBER              { appendOption(TOKEN_BGIRATE, $3); }
    | TOKEN_CCRATE TOKEN_EQUAL TOKEN_NUMBER               { appendOption(TOKEN_CCRATE, $3); }
    | TOKEN_RECONRATE TOKEN_EQUAL TOKEN_NUMBER            { appendOption(TOKEN_RECONRATE, $3); }
    | TOKEN_SPINUPDELAY TOKEN_EQUAL TOKEN_NUMBER          { appendOption(TOKEN_SPINUPDELAY, $3); }
    | TOKEN_SPINUPDRVCNT TOKEN_EQUAL TOKEN_NUMBER         { appendOption(TOKEN_SPINUPDRVCNT, $3); }
    | TOKEN_MCOERCIONMODE TOKEN_EQUAL TOKEN_NUMBER        { appendOption(TOKEN_MCOERCIONMODE, $3); }
    | TOKEN_NVMETHERMALPOLLINTERVAL TOKEN_EQUAL TOKEN_NUMBER   { appendOption(TOKEN_NVMETHERMALPOLLINTERVAL, $3); }
    | TOKEN_LDRESTRICT TOKEN_EQUAL TOKEN_MAX              { appendOption(TOKEN_LDRESTRICT, $3); }
    | TOKEN_LDRESTRICT TOKEN_EQUAL TOKEN_DEFAULT          { appendOption(TOKEN_LDRESTRICT, $3); }
    | TOKEN_CTRL_ALARM TOKEN_EQUAL alarmOpt               { appendOption(TOKEN_CTRL_ALARM, $3); }
    | TOKEN_MAINTENANCE TOKEN_MODE TOKEN_EQUAL maintenanceModeType   { appendOption(TOKEN_MAINTENANCE, $4); }
    | TOKEN_JBODWRITECACHE TOKEN_EQUAL jbodWrCacheOpt     { appendOption(TOKEN_JBODWRITECACHE, $3); }
    | TOKEN_OVERRIDE_SLOWARRAYTHRESHOLDS TOKEN_EQUAL TOKEN_OFF
        { appendOption(TOKEN_OVERRIDE_SLOWARRAYTHRESHOLDS, $3); }
    | TOKEN_OVERRIDE_SLOWARRAYTHRESHOLDS TOKEN_EQUAL TOKEN_ON forceOption
        { appendOption(TOKEN_OVERRIDE_SLOWARRAYTHRESHOLDS, $3); }
    | TOKEN_AUTOPDCACHE TOKEN_EQUAL AutoCacheOpts         { appendOption(TOKEN_AUTOPDCACHE, ""); }
    | TOKEN_AUTOCONFIG TOKEN_EQUAL AutoCacheOpts useCurrentOpt   { appendOption(TOKEN_AUTOCONFIG, ""); }
    | TOKEN_AUTOCONFIG TOKEN_EQUAL AutoCacheOpts epdConfigOptions   { appendOption(TOKEN_AUTOCONFIG, ""); }
    | TOKEN_AUTOCONFIG epdConfigOptions                   { appendOption(TOKEN_AUTOCONFIG, ""); }
    ;

onoff
    : TOKEN_ON
    | TOKEN_OFF
    ;

alarmOpt
    : TOKEN_ON
    | TOKEN_OFF
    | TOKEN_SILENCE
    ;

jbodWrCacheOpt
    : TOKEN_ON
    | TOKEN_OFF
    | TOKEN_DEFAULT
    ;

maintenanceModeType
    : TOKEN_NORMAL
    | TOKEN_NODEVICES
    ;

fwbootopts
    : TOKEN_PRIMARY
    | TOKEN_SECONDARY
    ;

/* Controller maintenance: flash regions, restart, shutdown, link speed,
   transform, preserved cache, cache flush, mirrors and connector modes. */
//! entries: PciLinkSpeed CtrlConnectorMode DgMirror ShutDown PreservedCache FlushCache FlashErase CtrlErase Restart Transform
//! needs: drive_state
//! conflicts: 0 shift/reduce, 0 reduce/reduce

CtrlErase
    : CtrlNum TOKEN_ERASE CtrlEraseOpt
        { currentCommand().setVerb(TOKEN_ERASE); currentCommand().setCpid(TOKEN_CPID_CTRL_ERASE); }
    /* With a boot image the whole-flash erase is the one of Corvane controllers. */
    | CtrlNum TOKEN_ERASE TOKEN_ALL fileName
        { appendOption(TOKEN_ALL, ""); currentCommand().setVerb(TOKEN_ERASE); currentCommand().setCpid(TOKEN_CPID_KR_CTRL_ERASE); }
    | CtrlNum TOKEN_ERASE TOKEN_ALL TOKEN_EXCLUDEMFG fileName
        { appendOption(TOKEN_EXCLUDEMFG, ""); currentCommand().setVerb(TOKEN_ERASE); currentCommand().setCpid(TOKEN_CPID_KR_CTRL_ERASE); }
    ;

CtrlEraseOpt
    : TOKEN_NVSRAM                  { appendOption(TOKEN_NVSRAM, ""); }
    | TOKEN_FWBACKUP                { appendOption(TOKEN_FWBACKUP, ""); }
    | TOKEN_PERCONFPAGE             { appendOption(TOKEN_PERCONFPAGE, ""); }
    | TOKEN_MPB                     { appendOption(TOKEN_MPB, ""); }
    | TOKEN_BOOTSERVICES            { appendOption(TOKEN_BOOTSERVICES, ""); }
    | TOKEN_KRFW                    { appendOption(TOKEN_KRFW, ""); }
    | TOKEN_ALL                     { appendOption(TOKEN_ALL, ""); }
    | TOKEN_ALL TOKEN_EXCLUDEMFG    { appendOption(TOKEN_EXCLUDEMFG, ""); }
    ;

FlashErase
    : CtrlNum TOKEN_FLASHERASE   { currentCommand().setVerb(TOKEN_FLASHERASE); currentCommand().setCpid(TOKEN_CPID_CTRL_FLASHERASE); }
    ;

Restart
    : CtrlNum TOKEN_RESTART   { currentCommand().setVerb(TOKEN_RESTART); currentCommand().setCpid(TOKEN_CPID_CTRL_RESTART); }
    ;

ShutDown
    : CtrlNum TOKEN_SHUTDOWN   { currentCommand().setVerb(TOKEN_SHUTDOWN); currentCommand().setCpid(TOKEN_CPID_CTRL_SHUTDOWN); }
    ;

FlushCache
    : CtrlNum TOKEN_FLUSH   { currentCommand().setVerb(TOKEN_FLUSH); currentCommand().setCpid(TOKEN_CPID_FLUSH_CACHE); }
    ;

Transform
    : CtrlNum TOKEN_TRANSFORM TOKEN_IKR   { currentCommand().setVerb(TOKEN_TRANSFORM); currentCommand().setCpid(TOKEN_CPID_CTRL_TRANSFORM); }
    ;

PciLinkSpeed
    : CtrlNum TOKEN_SET TOKEN_PCI_SET_LINKSPEED TOKEN_EQUAL TOKEN_NUMBER
        { appendOption(TOKEN_PCI_SET_LINKSPEED, $5); currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_FACTORY_SET_PCILINKSPPED); }
    ;

PreservedCache
    : CtrlNum TOKEN_SHOW TOKEN_PRESERVED_CACHE
        { appendOption(TOKEN_PRESERVED_CACHE, ""); currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_PRESERVED_CACHE); }
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList OptDelete TOKEN_PRESERVED_CACHE forceOption
        { appendOption(TOKEN_PRESERVED_CACHE, ""); currentCommand().setVerb(TOKEN_DELETE); currentCommand().setCpid(TOKEN_CPID_PRESERVED_CACHE); }
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL OptDelete TOKEN_PRESERVED_CACHE forceOption
        { appendOption(TOKEN_OBJ_VD, "500"); appendOption(TOKEN_PRESERVED_CACHE, "");
          currentCommand().setVerb(TOKEN_DELETE); currentCommand().setCpid(TOKEN_CPID_PRESERVED_CACHE); }
    ;

/* src= names the direction of the copy when a mirror is joined. */
DgMirror
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_DG DGNumberList TOKEN_ADD TOKEN_MIRROR TOKEN_SOURCE_PATH TOKEN_EQUAL valueOpt
        { appendOption(TOKEN_SOURCE_PATH, $9); currentCommand().setVerb(TOKEN_ADD); currentCommand().setCpid(TOKEN_CPID_DG_MIRROR); }
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_DG DGNumberList TOKEN_ADD TOKEN_MIRROR TOKEN_SOURCE_PATH TOKEN_EQUAL valueOpt TOKEN_FORCE
        { appendOption(TOKEN_SOURCE_PATH, $9); appendOption(TOKEN_FORCE, ""); currentCommand().setVerb(TOKEN_ADD); currentCommand().setCpid(TOKEN_CPID_DG_MIRROR); }
    | CtrlNum TOKEN_SLASH TOKEN_DGALL TOKEN_ADD TOKEN_MIRROR TOKEN_SOURCE_PATH TOKEN_EQUAL valueOpt
        { appendOption(TOKEN_OBJ_DG, "500"); appendOption(TOKEN_SOURCE_PATH, $8); currentCommand().setVerb(TOKEN_ADD); currentCommand().setCpid(TOKEN_CPID_DG_MIRROR); }
    | CtrlNum TOKEN_SLASH TOKEN_DGALL TOKEN_ADD TOKEN_MIRROR TOKEN_SOURCE_PATH TOKEN_EQUAL valueOpt TOKEN_FORCE
        { appendOption(TOKEN_OBJ_DG, "500"); appendOption(TOKEN_SOURCE_PATH, $8); appendOption(TOKEN_FORCE, "");
          currentCommand().setVerb(TOKEN_ADD); currentCommand().setCpid(TOKEN_CPID_DG_MIRROR); }
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_DG DGNumberList TOKEN_SPLIT TOKEN_MIRROR
        { currentCommand().setVerb(TOKEN_SPLIT); currentCommand().setCpid(TOKEN_CPID_DG_MIRROR); }
    | CtrlNum TOKEN_SLASH TOKEN_DGALL TOKEN_SPLIT TOKEN_MIRROR
        { appendOption(TOKEN_OBJ_DG, "500"); currentCommand().setVerb(TOKEN_SPLIT); currentCommand().setCpid(TOKEN_CPID_DG_MIRROR); }
    ;

/* The mode travels as the token id of its word; no keyword yields the
   internal and external words yet. */
CtrlConnectorMode
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_CONNECTORMODE MODENumberList TOKEN_SHOW
        { currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_CTRL_CONNECTORMODE); }
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_MODE_ALL TOKEN_SHOW
        { appendOption(TOKEN_OBJ_CONNECTORMODE, "500"); currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_CTRL_CONNECTORMODE); }
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_CONNECTORMODE MODENumberList TOKEN_SET TOKEN_MODE TOKEN_EQUAL MUXModeOpt
        { appendOption(TOKEN_MODE, $8); currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_CTRL_CONNECTORMODE); }
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_MODE_ALL TOKEN_SET TOKEN_MODE TOKEN_EQUAL MUXModeOpt
        { appendOption(TOKEN_MODE, $7); appendOption(TOKEN_OBJ_CONNECTORMODE, "500");
          currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_CTRL_CONNECTORMODE); }
    ;

MUXModeOpt
    : TOKEN_MUXAUTO       { $$ = const_cast<char*>("299"); }
    | TOKEN_MUXINTERNAL   { $$ = const_cast<char*>("297"); }
    | TOKEN_MUXEXTERNAL   { $$ = const_cast<char*>("298"); }
    ;

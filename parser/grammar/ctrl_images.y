/* Controller images, VPD, boot region, persistent page, lane clock mode and
   the smart poll interval of directly attached drives. */
//! entries: SetGetVPD GetSBR GetImage PersistentPageUpdate SetClkMode DASmartPollInt
//! needs: ctrl_flash
//! conflicts: 0 shift/reduce, 0 reduce/reduce

GetImage
    : CtrlNum TOKEN_GET TOKEN_BIOS fileName
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_GET_IMAGE); appendOption(TOKEN_BIOS, ""); }
    | CtrlNum TOKEN_GET TOKEN_FIRMWARE fileName
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_GET_IMAGE); appendOption(TOKEN_FIRMWARE, ""); }
    | CtrlNum TOKEN_GET TOKEN_FWBACKUP fileName
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_GET_IMAGE); appendOption(TOKEN_FWBACKUP, ""); }
    | CtrlNum TOKEN_GET TOKEN_NVDATA fileName
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_GET_IMAGE); appendOption(TOKEN_NVDATA, ""); }
    | CtrlNum TOKEN_GET TOKEN_FLASH fileName
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_GET_IMAGE); appendOption(TOKEN_FLASH, ""); }
    | CtrlNum TOKEN_GET TOKEN_MPB fileName
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_GET_IMAGE); appendOption(TOKEN_MPB, ""); }
    /* A firmware type of 2 on either file sets the module flash id for a
       moment; the image read through the non-operational path wins. */
    | CtrlNum TOKEN_GET TOKEN_FLASH pathNameOneFwType pathNameTwoFwType
        { currentCommand().setVerb(TOKEN_GET); currentCommand().setCpid(TOKEN_CPID_GET_NON_OP_IMAGE); appendOption(TOKEN_FLASH, ""); }
    ;

SetGetVPD
    : setVPD
    | getVPD
    ;

setVPD
    : CtrlNum TOKEN_SET TOKEN_VPD fileName
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_SET_VPD); appendOption(TOKEN_VPD, ""); }
    | CtrlNum TOKEN_SET TOKEN_VPD TOKEN_REGION TOKEN_EQUAL TOKEN_NUMBER fileName
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_SET_VPD); appendOption(TOKEN_VPD, ""); appendOption(TOKEN_REGION, $6); }
    | CtrlNum TOKEN_GET TOKEN_VPD TOKEN_REGION TOKEN_EQUAL TOKEN_NUMBER fileName
        { currentCommand().setVerb(TOKEN_GET); currentCommand().setCpid(TOKEN_CPID_GET_VPD); appendOption(TOKEN_VPD, ""); appendOption(TOKEN_REGION, $6); }
    ;

getVPD
    : CtrlNum TOKEN_GET TOKEN_VPD fileName
        { currentCommand().setVerb(TOKEN_GET); currentCommand().setCpid(TOKEN_CPID_GET_VPD); appendOption(TOKEN_VPD, ""); }
    | CtrlNum TOKEN_SHOW TOKEN_VPD
        { currentCommand().setVerb(TOKEN_GET); currentCommand().setCpid(TOKEN_CPID_SHOW_IT_VPD); appendOption(TOKEN_VPD, ""); }
    ;

GetSBR
    : CtrlNum TOKEN_GET TOKEN_SBR TOKEN_PRIMARY fileName
        { currentCommand().setVerb(TOKEN_GET); currentCommand().setCpid(TOKEN_CPID_GET_SBR); appendOption(TOKEN_SBR, ""); appendOption(TOKEN_PRIMARY, ""); }
    | CtrlNum TOKEN_GET TOKEN_SBR TOKEN_SECONDARY fileName
        { currentCommand().setVerb(TOKEN_GET); currentCommand().setCpid(TOKEN_CPID_GET_SBR); appendOption(TOKEN_SBR, ""); appendOption(TOKEN_SECONDARY, ""); }
    ;

PersistentPageUpdate
    : CtrlNum TOKEN_SET TOKEN_PERSISTENTPAGE fileName
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_SET_PERSISTENTPAGE); }
    ;

DASmartPollInt
    : CtrlNum TOKEN_SET TOKEN_DA_SMARTPOLLINTERVAL TOKEN_EQUAL TOKEN_NUMBER
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_SET_CTRL_PROP_FACT);
          appendOption(TOKEN_SET, $3); appendOption(TOKEN_DA_SMARTPOLLINTERVAL, $5); }
    | CtrlNum TOKEN_SHOW TOKEN_DA_SMARTPOLLINTERVAL
        { currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_SET_CTRL_PROP_FACT);
          appendOption(TOKEN_SHOW, $3); appendOption(TOKEN_DA_SMARTPOLLINTERVAL, $3); }
    ;

SetClkMode
    : LaneNum TOKEN_SET TOKEN_CLOCKMODE TOKEN_EQUAL TOKEN_NUMBER
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_SET_CTRL_PROP_FACT); appendOption(TOKEN_CLOCKMODE, $5); }
    ;

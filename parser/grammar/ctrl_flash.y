/* Controller firmware flash: the image operands, the flash forms, complete
   flash and components. */
//! entries: FlashCtrlFw FlashCompleteCtrlFw
//! conflicts: 0 shift/reduce, 0 reduce/reduce

pathNameFwType
    : fileName localeOption fwtype
    ;

pathNameOneFwType
    : fileNameOne fwtype
    ;

pathNameTwoFwType
    : fileNameTwo fwtype
    ;

localeOption
    : %empty
    | locale
    ;

locale
    : TOKEN_LOCALE TOKEN_EQUAL TOKEN_DUAL     { appendOption(TOKEN_DUAL, $3); appendOption(TOKEN_LOCALE, $3); }
    | TOKEN_LOCALE TOKEN_EQUAL TOKEN_ACTIVE   { appendOption(TOKEN_ACTIVE, $3); appendOption(TOKEN_LOCALE, $3); }
    | TOKEN_LOCALE TOKEN_EQUAL TOKEN_BACKUP   { appendOption(TOKEN_BACKUP, $3); appendOption(TOKEN_LOCALE, $3); }
    ;

/* Firmware type 2 is the energy-pack module image: it takes the module
   flash processor unless the form fixes its processor afterwards. */
fwtype
    : %empty                                  { appendOption(TOKEN_FWTYPE, "0"); }
    | TOKEN_FWTYPE TOKEN_EQUAL TOKEN_NUMBER
        { if (textToInt($3) == 2) currentCommand().setCpid(TOKEN_CPID_GG_FLASH); appendOption(TOKEN_FWTYPE, $3); }
    ;

FlashCtrlFw
    : CtrlNum TOKEN_DOWNLOAD
        { currentCommand().setVerb(TOKEN_DOWNLOAD); currentCommand().setCpid(TOKEN_CPID_CTRL_FWFLASH); }
      ctrlFwFlashOpt optionDownloadForce
    ;

/* Only these combinations of the check and reset words are accepted; each
   appends its options in the order the flash processor expects. */
ctrlFwFlashOpt
    : pathNameFwType
    | pathNameFwType ctrlFwFlashOption
    | TOKEN_BIOS pathNameFwType               { appendOption(TOKEN_BIOS, ""); }
    | TOKEN_BIOS pathNameFwType TOKEN_NORESET { appendOption(TOKEN_BIOS, ""); appendOption(TOKEN_NORESET, $3); }
    | TOKEN_EFIBIOS pathNameFwType            { appendOption(TOKEN_EFIBIOS, ""); }
    | TOKEN_EFIBIOS pathNameFwType TOKEN_NORESET { appendOption(TOKEN_EFIBIOS, ""); appendOption(TOKEN_NORESET, $3); }
    | TOKEN_CPLD pathNameFwType               { appendOption(TOKEN_CPLD, ""); }
    | TOKEN_CPLD pathNameFwType TOKEN_NORESET { appendOption(TOKEN_CPLD, ""); appendOption(TOKEN_NORESET, $3); }
    | TOKEN_FCODE pathNameFwType              { appendOption(TOKEN_FCODE, ""); }
    | TOKEN_FCODE pathNameFwType TOKEN_NORESET { appendOption(TOKEN_FCODE, ""); appendOption(TOKEN_NORESET, $3); }
    | TOKEN_PSOC pathNameFwType               { appendOption(TOKEN_PSOC, ""); }
    | fileName TOKEN_PACKAGE
        { appendOption(TOKEN_PACKAGE, $2); currentCommand().setCpid(TOKEN_CPID_CTRL_FWPAKFLASH); }
    ;

ctrlFwFlashOption
    : TOKEN_NORESET                    { appendOption(TOKEN_NORESET, $1); }
    | TOKEN_NOSIGCHK                   { appendOption(TOKEN_NOSIGCHK, $1); }
    | TOKEN_NOVERCHK                   { appendOption(TOKEN_NOVERCHK, $1); }
    | TOKEN_RESETNOW                   { appendOption(TOKEN_RESETNOW, $1); }
    | TOKEN_MASTERBB                   { appendOption(TOKEN_MASTERBB, $1); }
    | TOKEN_NOSIGCHK TOKEN_NOVERCHK    { appendOption(TOKEN_NOSIGCHK, $1); appendOption(TOKEN_NOVERCHK, $2); }
    | TOKEN_NOVERCHK TOKEN_NOSIGCHK    { appendOption(TOKEN_NOSIGCHK, $2); appendOption(TOKEN_NOVERCHK, $1); }
    | TOKEN_NOVERCHK TOKEN_NORESET     { appendOption(TOKEN_NOVERCHK, $1); appendOption(TOKEN_NORESET, $2); }
    | TOKEN_NORESET TOKEN_NOVERCHK     { appendOption(TOKEN_NORESET, $1); appendOption(TOKEN_NOVERCHK, $2); }
    | TOKEN_RESETNOW TOKEN_NOVERCHK    { appendOption(TOKEN_RESETNOW, $1); appendOption(TOKEN_NOVERCHK, $2); }
    | TOKEN_RESETNOW TOKEN_NOSIGCHK    { appendOption(TOKEN_NOSIGCHK, $2); appendOption(TOKEN_RESETNOW, $1); }
    | TOKEN_RESETNOW TOKEN_NOVERCHK TOKEN_NOSIGCHK
        { appendOption(TOKEN_RESETNOW, $1); appendOption(TOKEN_NOVERCHK, $2); appendOption(TOKEN_NOSIGCHK, $3); }
    | TOKEN_RESETNOW TOKEN_NOSIGCHK TOKEN_NOVERCHK
        { appendOption(TOKEN_NOSIGCHK, $2); appendOption(TOKEN_RESETNOW, $1); appendOption(TOKEN_NOVERCHK, $3); }
    ;

optionDownloadForce
    : %empty
    | TOKEN_FORCE        { appendOption(TOKEN_FORCE, $1); }
    | TOKEN_FORCE_HCB    { appendOption(TOKEN_FORCE_HCB, $1); }
    | TOKEN_FORCECLOSE   { appendOption(TOKEN_FORCECLOSE, $1); }
    ;

/* These forms fix their processor at the end, so a firmware type of 2 in
   their operands does not redirect them. */
FlashCompleteCtrlFw
    : CtrlNum TOKEN_DOWNLOAD TOKEN_COMPLETEFLASH pathNameOneFwType pathNameTwoFwType
        { currentCommand().setVerb(TOKEN_DOWNLOAD); currentCommand().setCpid(TOKEN_CPID_COMPLETE_CTRL_FWFLASH); appendOption(TOKEN_COMPLETEFLASH, ""); }
    | CtrlNum TOKEN_DOWNLOAD TOKEN_COMPLETEFLASH pathNameOneFwType pathNameTwoFwType TOKEN_FORCE_HCB
        { currentCommand().setVerb(TOKEN_DOWNLOAD); currentCommand().setCpid(TOKEN_CPID_COMPLETE_CTRL_FWFLASH);
          appendOption(TOKEN_COMPLETEFLASH, ""); appendOption(TOKEN_FORCE_HCB, ""); }
    | CtrlNum TOKEN_DOWNLOAD TOKEN_COMPLETEFLASH pathNameFwType
        { currentCommand().setVerb(TOKEN_DOWNLOAD); currentCommand().setCpid(TOKEN_CPID_COMPLETE_CTRL_FWFLASH); appendOption(TOKEN_COMPLETEFLASH, ""); }
    | CtrlNum TOKEN_DOWNLOAD TOKEN_COMPLETEFLASH pathNameFwType TOKEN_FORCE_HCB
        { currentCommand().setVerb(TOKEN_DOWNLOAD); currentCommand().setCpid(TOKEN_CPID_COMPLETE_CTRL_FWFLASH);
          appendOption(TOKEN_COMPLETEFLASH, ""); appendOption(TOKEN_FORCE_HCB, ""); }
    | CtrlNum TOKEN_DOWNLOAD TOKEN_COMPONENT pathNameOneFwType pathNameTwoFwType
        { appendOption(TOKEN_COMPONENT, ""); currentCommand().setVerb(TOKEN_DOWNLOAD); currentCommand().setCpid(TOKEN_CPID_COMPONENT_CTRL_FWFLASH); }
    ;

//! entries: CtrlShow CtrlShowAll DequeueLgShow TrmLgShow PrflShow PrflSet NvramDelete
//! needs: ctrl_show_words
//! conflicts: 0 shift/reduce, 0 reduce/reduce
/* Controller show and show all, profiles, termination and dequeue logs, NVRAM delete. */


%%

/* Zero or more property words.  The list itself carries the empty case so
   that no empty element can be reduced over and over between words. */
CtrlShow
    : CtrlNum TOKEN_SHOW
        { currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_CTRL_INFO); }
      ShowCtrlOptionWithOring
    ;

ShowCtrlOptionWithOring
    : %empty
    | ShowCtrlOptionWithOring showCtrlOptions
    ;

CtrlShowAll
    : CtrlNum TOKEN_SHOW TOKEN_ALL OptNoForeign
        { currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_CTRL_SWALL); }
    ;

OptNoForeign
    : %empty
    | TOKEN_NO_FOREIGN { appendOption(TOKEN_NO_FOREIGN, $1); }
    ;

PrflShow
    : CtrlNum TOKEN_SHOW
        { currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_CTRL_PRFL_INFO); }
      showPrflOptions
    ;

showPrflOptions
    : TOKEN_PROFILE
        { currentCommand().setCpid(TOKEN_CPID_CTRL_PRFL_INFO); appendOption(TOKEN_PROFILE, ""); }
    | TOKEN_PROFILE_ID TOKEN_EQUAL TOKEN_NUMBER
        { currentCommand().setCpid(TOKEN_CPID_CTRL_PRFL_INFO); appendOption(TOKEN_PROFILE_ID, $3); }
    ;

PrflSet
    : CtrlNum TOKEN_SET
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_CTRL_PRFL_INFO); }
      setPrflOptions
    ;

setPrflOptions
    : TOKEN_PROFILE TOKEN_PROFILE_ID TOKEN_EQUAL TOKEN_NUMBER
        { currentCommand().setCpid(TOKEN_CPID_CTRL_PRFL_INFO); appendOption(TOKEN_PROFILE_ID, $4); }
    ;

DequeueLgShow
    : CtrlNum TOKEN_SHOW TOKEN_DEQUEUELOG fileName
        { currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_CTRL_DQLOG); }
    ;

TrmLgShow
    : CtrlNum TOKEN_SHOW TOKEN_TERMLOG
        { currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_CTRL_TRMLOG); appendOption(TOKEN_RAID_TYPE, "contents"); }
    | CtrlNum TOKEN_SHOW TOKEN_TERMLOG TOKEN_RAID_TYPE TOKEN_EQUAL trmlogtypeOption
        { currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_CTRL_TRMLOG); appendOption(TOKEN_RAID_TYPE, $6); }
    | CtrlNum TOKEN_SET TOKEN_TERMLOG TOKEN_EQUAL trmlogsetoption
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_CTRL_TRMLOG); appendOption(TOKEN_TERMLOG, $5); }
    | CtrlNum OptDelete TOKEN_TERMLOG
        { currentCommand().setVerb(TOKEN_DELETE); currentCommand().setCpid(TOKEN_CPID_CTRL_TRMLOG); }
    ;

trmlogsetoption : TOKEN_ON | TOKEN_OFF | TOKEN_OFFTHISBOOT ;
trmlogtypeOption : TOKEN_CONTENTS | TOKEN_CONFIG ;

NvramDelete
    : CtrlNum OptDelete TOKEN_NVRAM
        { currentCommand().setVerb(TOKEN_DELETE); currentCommand().setCpid(TOKEN_CPID_NVRAM); }
    ;

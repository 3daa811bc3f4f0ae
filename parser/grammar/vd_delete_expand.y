//! entries: DelVD CfgDelete VDExpansion ShowDG ShowFreeSpc
//! needs: vd_create drive_state
//! conflicts: 0 shift/reduce, 0 reduce/reduce
/* Virtual-drive delete and expansion, drive-group show, free space and configuration delete. */


%%

DelVD
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList OptDelete VDDelOpt
        { currentCommand().setVerb(TOKEN_DEL); currentCommand().setCpid(TOKEN_CPID_DEL_VD); }
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL OptDelete
        {
            appendOption(TOKEN_OBJ_VD, intToText(TOKEN_OBJ_ALL));
            currentCommand().setVerb(TOKEN_DEL);
            currentCommand().setCpid(TOKEN_CPID_DEL_VD);
        }
      VDDelOpt
    ;

VDDelOpt
    : %empty
    | OptionForce
    | LTVD
    | DiscardCacheOpt
    | DiscardCacheOpt OptionForce
    | OptionForce DiscardCacheOpt
    ;

DiscardCacheOpt
    : TOKEN_DISCARDCACHE { appendOption(TOKEN_DISCARDCACHE, $1); }
    ;

CfgDelete
    : CtrlNum OptDelete TOKEN_CONFIG OptionForceTmp
        {
            currentCommand().setVerb(TOKEN_DELETE);
            appendOption(TOKEN_CONFIG, "");
            currentCommand().setCpid(TOKEN_CPID_DEL_VD);
        }
    ;

VDExpansion
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList TOKEN_EXPAND TOKEN_SIZE TOKEN_EQUAL SizeNUnit OptExpArray
        {
            currentCommand().setVerb(TOKEN_ADD);
            currentCommand().setCpid(TOKEN_CPID_VD_EXPANSION);
            appendOption(TOKEN_SIZE, $8);
        }
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL TOKEN_EXPAND TOKEN_SIZE TOKEN_EQUAL SizeNUnit OptExpArray
        {
            appendOption(TOKEN_OBJ_VD, intToText(TOKEN_OBJ_ALL));
            currentCommand().setVerb(TOKEN_ADD);
            currentCommand().setCpid(TOKEN_CPID_VD_EXPANSION);
            appendOption(TOKEN_SIZE, $7);
        }
    ;

OptExpArray
    : %empty
    | TOKEN_EXPANDARRAY { appendOption(TOKEN_EXPANDARRAY, intToText(TOKEN_EXPANDARRAY)); }
    ;

ShowDG
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_DG DGNumberList TOKEN_SHOW DGShowOptLst
        { currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_SHOW_DG); }
    | CtrlNum TOKEN_SLASH TOKEN_DGALL TOKEN_SHOW
        {
            currentCommand().setVerb(TOKEN_SHOW);
            currentCommand().setCpid(TOKEN_CPID_SHOW_DG);
            appendOption(TOKEN_OBJ_DG, intToText(TOKEN_OBJ_ALL));
        }
      DGShowOptLst
    ;

DGShowOptLst
    : %empty
    | DGShowOptLst DGShowOpt
    ;

DGShowOpt
    : TOKEN_ALL     { appendOption(TOKEN_ALL, intToText(TOKEN_ALL)); }
    | TOKEN_MIRROR  { appendOption(TOKEN_MIRROR, intToText(TOKEN_MIRROR)); }
    | LTVD
    ;

ShowFreeSpc
    : CtrlNum TOKEN_SHOW TOKEN_FREESPACE
        { currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_SHOW_FREESPACE); }
    ;

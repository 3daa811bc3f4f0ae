/* Enclosures: show, clock, firmware download, and the download options the
   drive firmware download shares. */
//! entries: EnclShow EnclTimeStampSet EnclFWDwnld
//! needs: ctrl_set_misc
//! conflicts: 0 shift/reduce, 0 reduce/reduce

EnclShow
    : EnclNum TOKEN_SHOW
        { currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_SHOW_ENCL_INFO); }
      EnclShowOptions
    ;

EnclShowOptions
    : %empty
    | TOKEN_ALL                     { appendOption(TOKEN_ALL, ""); }
    | TOKEN_STATUS                  { appendOption(TOKEN_STATUS, ""); }
    | TOKEN_STATUS TOKEN_EXTENDED   { appendOption(TOKEN_STATUS, ""); appendOption(TOKEN_EXTENDED, ""); }
    | TOKEN_PHY_ERROR_COUNTERS      { appendOption(TOKEN_PHY_ERROR_COUNTERS, ""); }
    ;

EnclTimeStampSet
    : EnclNum TOKEN_SET TOKEN_TIME TOKEN_EQUAL TOKEN_SYSTEMTIME
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_SET_ENCL_INFO); appendOption(TOKEN_TIME, ""); }
    ;

/* The enclosure list is written out here (no eall): firmware goes to named
   enclosures only. */
EnclFWDwnld
    : EnclDwnldPath TOKEN_DOWNLOAD pathName forceActivateOption modeOption bufferIDOption chunkOption
        { currentCommand().setVerb(TOKEN_DOWNLOAD); currentCommand().setCpid(TOKEN_CPID_PD_FW_DOWNLOAD); }
    | EnclDwnldPath TOKEN_DOWNLOAD pathName modeOption bufferIDOption chunkOption
        { currentCommand().setVerb(TOKEN_DOWNLOAD); currentCommand().setCpid(TOKEN_CPID_PD_FW_DOWNLOAD); }
    | EnclDwnldPath TOKEN_DOWNLOAD pathName enclModeOptionE bufferIDOption chunkOption
        { currentCommand().setVerb(TOKEN_DOWNLOAD); currentCommand().setCpid(TOKEN_CPID_PD_FW_DOWNLOAD); }
    | EnclDwnldPath TOKEN_DOWNLOAD modeOptionF bufferIDOption
        { currentCommand().setVerb(TOKEN_DOWNLOAD); currentCommand().setCpid(TOKEN_CPID_PD_FW_DOWNLOAD); }
    ;

EnclDwnldPath
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_ENCLOSURE EnclNumList
        {
            if (anyOptionAbove(TOKEN_OBJ_ENCLOSURE, 65535))
                QV_ERROR_EXIT(kInvalidObjectRange);
        }
    ;

enclModeOptionE
    : TOKEN_MODE TOKEN_EQUAL TOKEN_OBJ_ENCLOSURE offlineOption
        { appendOption(TOKEN_MODE, ""); appendOption(TOKEN_MODE_E, ""); }
    | TOKEN_MODE TOKEN_EQUAL TOKEN_OBJ_ENCLOSURE offlineOption TOKEN_FORCEACTIVATE
        { appendOption(TOKEN_FORCEACTIVATE, ""); appendOption(TOKEN_MODE, ""); appendOption(TOKEN_MODE_E, ""); }
    | TOKEN_MODE TOKEN_EQUAL TOKEN_OBJ_ENCLOSURE offlineOption TOKEN_FORCEACTIVATE delay
        { appendOption(TOKEN_FORCEACTIVATE, ""); appendOption(TOKEN_MODE, ""); appendOption(TOKEN_MODE_E, ""); }
    ;

modeOptionF
    : TOKEN_MODE TOKEN_EQUAL TOKEN_FOREIGN offlineOption
        { appendOption(TOKEN_MODE, ""); appendOption(TOKEN_MODE_F, ""); }
    | TOKEN_MODE TOKEN_EQUAL TOKEN_FOREIGN offlineOption delay
        { appendOption(TOKEN_MODE, ""); appendOption(TOKEN_MODE_F, ""); }
    ;

pathName
    : TOKEN_SOURCE_PATH TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
        { appendOption(TOKEN_SOURCE_PATH, $3); }
    ;

modeOption
    : %empty
    | TOKEN_MODE TOKEN_EQUAL TOKEN_NUMBER   { appendOption(TOKEN_MODE, $3); }
    ;

bufferIDOption
    : %empty
    | TOKEN_BUFFERID TOKEN_EQUAL TOKEN_NUMBER   { appendOption(TOKEN_BUFFERID, $3); }
    ;

chunkOption
    : %empty
    | TOKEN_CHUNK_SIZE TOKEN_EQUAL TOKEN_NUMBER   { appendOption(TOKEN_CHUNK_SIZE, $3); }
    ;

offlineOption
    : %empty
    | TOKEN_OFFLINE   { appendOption(TOKEN_OFFLINE, ""); }
    ;

forceActivateOption
    : TOKEN_FORCEACTIVATE   { appendOption(TOKEN_FORCEACTIVATE, ""); }
    ;

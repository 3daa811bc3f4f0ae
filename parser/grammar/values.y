/* Value forms shared by the command families. */

LinkAlphaNum
    : TOKEN_ALPHANUM_CONSTANT { appendCommaSeparated(TOKEN_CONNECTOR_NAME, $1); }
    ;

SizeNUnit
    : TOKEN_REMAINING { $$ = const_cast<char*>("REMAINING"); }
    | TOKEN_NUMBER TOKEN_SZ_KB { $$ = const_cast<char*>(sizeTextToBlocks($1, TOKEN_SZ_KB)); }
    | TOKEN_DEC_NUMBER TOKEN_SZ_KB { $$ = const_cast<char*>(sizeTextToBlocks($1, TOKEN_SZ_KB)); }
    | TOKEN_NUMBER TOKEN_SZ_MB { $$ = const_cast<char*>(sizeTextToBlocks($1, TOKEN_SZ_MB)); }
    | TOKEN_DEC_NUMBER TOKEN_SZ_MB { $$ = const_cast<char*>(sizeTextToBlocks($1, TOKEN_SZ_MB)); }
    | TOKEN_NUMBER TOKEN_SZ_GB { $$ = const_cast<char*>(sizeTextToBlocks($1, TOKEN_SZ_GB)); }
    | TOKEN_DEC_NUMBER TOKEN_SZ_GB { $$ = const_cast<char*>(sizeTextToBlocks($1, TOKEN_SZ_GB)); }
    | TOKEN_NUMBER TOKEN_SZ_TB { $$ = const_cast<char*>(sizeTextToBlocks($1, TOKEN_SZ_TB)); }
    | TOKEN_DEC_NUMBER TOKEN_SZ_TB { $$ = const_cast<char*>(sizeTextToBlocks($1, TOKEN_SZ_TB)); }
    | TOKEN_NUMBER { $$ = const_cast<char*>(sizeTextToBlocks($1, TOKEN_SZ_MB)); }
    | TOKEN_DEC_NUMBER { $$ = const_cast<char*>(sizeTextToBlocks($1, TOKEN_SZ_MB)); }
    ;

CSSize
    : SizeNUnit { appendOption(TOKEN_SIZE, $1); }
    | CSSize TOKEN_COMMA SizeNUnit { appendOption(TOKEN_SIZE, $3); }
    ;

VDSize
    : %empty
    | TOKEN_SIZE TOKEN_EQUAL CSSize
    | TOKEN_SIZE TOKEN_EQUAL TOKEN_ALL
    ;

CSAlphaNum
    : TOKEN_ALPHANUM_CONSTANT { appendCommaSeparated(TOKEN_NAME, $1); }
    ;

VDName
    : %empty
    | TOKEN_NAME TOKEN_EQUAL CSAlphaNum
    ;

RaidLevel
    : TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_RAID_STR TOKEN_NUMBER { appendOption(TOKEN_RAID_TYPE, $4); }
    | TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_RAID TOKEN_NUMBER { appendOption(TOKEN_RAID_TYPE, $4); }
    | TOKEN_RAID_STR TOKEN_NUMBER { appendOption(TOKEN_RAID_TYPE, $2); }
    | TOKEN_RAID TOKEN_NUMBER { appendOption(TOKEN_RAID_TYPE, $2); }
    ;

vdNo
    : TOKEN_VD TOKEN_EQUAL VDNumberList { appendOption(TOKEN_VD, $1); }
    ;

latestNo
    : TOKEN_EQUAL TOKEN_NUMBER { appendOption(TOKEN_LATEST, $2); }
    ;

fileName
    : TOKEN_FILEPATH TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT { appendOption(TOKEN_FILEPATH, $3); }
    ;

fileNameOne
    : TOKEN_FILEPATHONE TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT { appendOption(TOKEN_FILEPATHONE, $3); }
    ;

fileNameTwo
    : TOKEN_FILEPATHTWO TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT { appendOption(TOKEN_FILEPATHTWO, $3); }
    ;

OptDelete
    : TOKEN_DEL
    | TOKEN_DELETE
    ;

personalityOption
    : TOKEN_RAID_STR
    | TOKEN_HBA_STR
    | TOKEN_JBOD
    | TOKEN_EHBA
    ;

AutoCacheOpts
    : AutoCacheType TOKEN_NUMBER
        {
            if (textToInt($2) > 0)
                QV_ERROR_EXIT(kInvalidType);
        }
      Immediate
    | TOKEN_OFF { appendOption(TOKEN_OFF, ""); }
    | TOKEN_NONE { appendOption(TOKEN_NONE, ""); }
    | TOKEN_JBOD { appendOption(TOKEN_TAG_JBOD, ""); }
    ;

AutoCacheType
    : %empty
    | TOKEN_RAID { appendOption(TOKEN_NONSSCR, ""); }
    | TOKEN_WBR { appendOption(TOKEN_WBR, ""); }
    ;

Immediate
    : %empty
    | TOKEN_IMMEDIATE { appendOption(TOKEN_IMMEDIATE, ""); }
    ;

useCurrentOpt
    : %empty
    | TOKEN_USECURRENT { appendOption(TOKEN_USECURRENT, ""); }
    ;

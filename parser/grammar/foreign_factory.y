//! entries: setFactorySettings getFactorySettings compareFactorySettings compareITversion compareRawFactorySettings StSetVpd ForeignCfg ScDriveAuth SubOEMId FwRegion colInfo SetMFG ShowMFG SetPNPID
//! needs: ctrl_flash ctrl_properties
//! conflicts: 0 shift/reduce, 0 reduce/reduce
/* Factory settings, version checks, VPD update, foreign configurations and the controller identity commands. */

%code {
// The unlock key of a foreign configuration travels under an id of its own
// that no keyword produces.
constexpr int kForeignKeyOption = 219;

// An HBA version check: what is compared, then the value to compare with.
static void compareVersion(int item, const char* version)
{
    currentCommand().setVerb(TOKEN_COMPARE);
    appendOption(item, "");
    appendOption(TOKEN_VER, version);
    currentCommand().setCpid(TOKEN_CPID_CTRL_TEST);
}
}

%%

getFactorySettings
    : CtrlNum TOKEN_GET TOKEN_FACTORY_SETTINGS fileName
        { currentCommand().setVerb(TOKEN_GET); currentCommand().setCpid(TOKEN_CPID_CTRL_GET_FACTORY_SETTINGS); }
    ;

setFactorySettings
    : CtrlNum TOKEN_SET TOKEN_FACTORY_SETTINGS fileName
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_CTRL_SET_FACTORY_SETTINGS); }
    ;

compareFactorySettings
    : CtrlNum TOKEN_COMPARE TOKEN_FACTORY_SETTINGS fileName
        { currentCommand().setVerb(TOKEN_COMPARE); currentCommand().setCpid(TOKEN_CPID_CTRL_COMPARE_FACTORY_SETTINGS); }
    ;

compareRawFactorySettings
    : CtrlNum TOKEN_COMPARE TOKEN_FACTORY_SETTINGS TOKEN_RAW fileName
        {
            currentCommand().setVerb(TOKEN_COMPARE);
            appendOption(TOKEN_RAW, $4);
            currentCommand().setCpid(TOKEN_CPID_CTRL_COMPARE_FACTORY_SETTINGS);
        }
    ;

compareITversion
    : CtrlNum TOKEN_COMPARE TOKEN_FIRMWARE verValue { compareVersion(TOKEN_FIRMWARE, $4); }
    | CtrlNum TOKEN_COMPARE TOKEN_FWPRODID verValue { compareVersion(TOKEN_FWPRODID, $4); }
    | CtrlNum TOKEN_COMPARE TOKEN_SSID verValue     { compareVersion(TOKEN_SSID, $4); }
    | CtrlNum TOKEN_COMPARE TOKEN_BIOS verValue     { compareVersion(TOKEN_BIOS, $4); }
    ;

verValue
    : TOKEN_VER TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT { $$ = $3; }
    ;

StSetVpd
    : CtrlNum TOKEN_SET TOKEN_UPDATE_VPD pathNameFwType
        {
            currentCommand().setVerb(TOKEN_SET);
            appendOption(TOKEN_UPDATE_VPD, "");
            appendOption(TOKEN_SET, "");
            currentCommand().setCpid(TOKEN_CPID_SET_QV_VPD);
        }
    ;

ForeignCfg
    : foreignTkn ForeigOpt { currentCommand().setCpid(TOKEN_CPID_FOREIGN); }
    ;

foreignTkn
    : CtrlNum TOKEN_SLASH TOKEN_FOREIGN FnNumberList
    | CtrlNum TOKEN_SLASH TOKEN_FOREIGNALL { appendOption(TOKEN_OBJ_FOREIGN, intToText(TOKEN_OBJ_ALL)); }
    ;

ForeigOpt
    : TOKEN_SHOW OptionKey
        { currentCommand().setVerb(TOKEN_SHOW); appendOption(TOKEN_SHOW, $1); }
    | TOKEN_SHOW TOKEN_ALL OptionKey
        { currentCommand().setVerb(TOKEN_SHOW); appendOption(TOKEN_SHOW, $1); appendOption(TOKEN_ALL, $2); }
    | OptDelete OptionKey
        { currentCommand().setVerb(TOKEN_DEL); appendOption(TOKEN_DEL, $1); }
    | TOKEN_IMPORT PreviewOpt OptionKey
        { currentCommand().setVerb(TOKEN_IMPORT); appendOption(TOKEN_IMPORT, $1); }
    ;

PreviewOpt
    : %empty
    | TOKEN_PREVIEW { appendOption(TOKEN_PREVIEW, $1); }
    ;

/* The key is carried exactly as typed; the processor unlocks with it. */
OptionKey
    : %empty
    | TOKEN_SECURITYKEY TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT { appendOption(kForeignKeyOption, $3); }
    ;

ScDriveAuth
    : CtrlNum TOKEN_SET TOKEN_CHALLENGEVAL
        {
            currentCommand().setVerb(TOKEN_SET);
            currentCommand().setCpid(TOKEN_CPID_SC_DRIVE_AUTH);
            appendOption(TOKEN_SET, "");
            appendOption(TOKEN_CHALLENGEVAL, "");
        }
    | CtrlNum TOKEN_VERIFY TOKEN_CHALLENGEVAL
        {
            currentCommand().setVerb(TOKEN_VERIFY);
            currentCommand().setCpid(TOKEN_CPID_SC_DRIVE_AUTH);
            appendOption(TOKEN_VERIFY, "");
            appendOption(TOKEN_CHALLENGEVAL, "");
        }
    ;

SubOEMId
    : CtrlNum TOKEN_SHOW TOKEN_SUBOEMID
        {
            currentCommand().setVerb(TOKEN_SHOW);
            appendOption(TOKEN_SHOW, "");
            appendOption(TOKEN_SUBOEMID, "");
            currentCommand().setCpid(TOKEN_CPID_SUBOEMID);
        }
    | CtrlNum TOKEN_SET TOKEN_SUBOEMID TOKEN_EQUAL TOKEN_NUMBER
        {
            currentCommand().setVerb(TOKEN_SET);
            appendOption(TOKEN_SET, "");
            appendOption(TOKEN_SUBOEMID, $5);
            currentCommand().setCpid(TOKEN_CPID_SUBOEMID);
        }
    ;

FwRegion
    : CtrlNum TOKEN_SHOW TOKEN_FWBOOTREGION
        {
            currentCommand().setVerb(TOKEN_SHOW);
            appendOption(TOKEN_SHOW, "");
            appendOption(TOKEN_FWBOOTREGION, "");
            currentCommand().setCpid(TOKEN_CPID_FWREGION);
        }
    | CtrlNum TOKEN_SET TOKEN_FWBOOTREGION TOKEN_EQUAL fwbootopts
        {
            currentCommand().setVerb(TOKEN_SET);
            appendOption(TOKEN_SET, "");
            appendOption(TOKEN_FWBOOTREGION, $5);
            currentCommand().setCpid(TOKEN_CPID_FWREGION);
        }
    ;

colInfo
    : CtrlNum TOKEN_SHOW TOKEN_COLINFO
        { currentCommand().setVerb(TOKEN_SHOW); appendOption(TOKEN_SHOW, ""); currentCommand().setCpid(TOKEN_CPID_COLINFO); }
    | CtrlNum OptDelete TOKEN_COLINFO
        { currentCommand().setVerb(TOKEN_DELETE); appendOption(TOKEN_DELETE, ""); currentCommand().setCpid(TOKEN_CPID_COLINFO); }
    ;

SetMFG
    : CtrlNum TOKEN_SET TOKEN_MFG fileName
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_MFGSETTINGS); }
    ;

ShowMFG
    : CtrlNum TOKEN_SHOW TOKEN_MFG
        {
            currentCommand().setVerb(TOKEN_SHOW);
            appendOption(TOKEN_SHOW, "");
            appendOption(TOKEN_MFG, "");
            currentCommand().setCpid(TOKEN_CPID_SHOW_MFG);
        }
    ;

SetPNPID
    : CtrlNum TOKEN_SET TOKEN_PNPID fileName
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_PNPID_SETTINGS); }
    ;

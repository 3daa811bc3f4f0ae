//! entries: FactoryConfigPage FactoryHwDevicePage SetGetConfig
//! needs: ctrl_flash
//! conflicts: 0 shift/reduce, 0 reduce/reduce
/* Configuration pages, hardware device pages and configuration files. */


%%

FactoryConfigPage
    : CtrlNum TOKEN_GET TOKEN_CONFIG_PAGE ConfigPageOptions
        { currentCommand().setVerb(TOKEN_GET); currentCommand().setCpid(TOKEN_CPID_FACTORY_CONFIG_PAGE); }
    | CtrlNum TOKEN_SET TOKEN_CONFIG_PAGE ConfigPageOptions
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_FACTORY_CONFIG_PAGE); }
    ;

ConfigPageOptions
    : persistentOption pageTypeOption pageNumOption pageAddrOption fileName
    ;

persistentOption
    : %empty
    | TOKEN_PERSISTENT { appendOption(TOKEN_PERSISTENT, ""); }
    ;

pageTypeOption
    : TOKEN_PAGETYPE TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT { appendOption(TOKEN_PAGETYPE, $3); }
    | TOKEN_PAGETYPE TOKEN_ALPHANUM_CONSTANT
        {
            // pagetype=VALUE typed together arrives as one word that begins
            // with the equals sign.
            if ($2[0] != '=' || $2[1] == '\0')
                QV_ERROR_EXIT("syntax error, unexpected TOKEN_ALPHANUM_CONSTANT, expecting TOKEN_EQUAL");
            appendOption(TOKEN_PAGETYPE, $2 + 1);
        }
    ;

pageNumOption
    : TOKEN_PAGENUM TOKEN_EQUAL TOKEN_NUMBER { appendOption(TOKEN_PAGENUM, $3); }
    ;

pageAddrOption
    : TOKEN_PAGEADDRESS TOKEN_EQUAL TOKEN_NUMBER { appendOption(TOKEN_PAGEADDRESS, $3); }
    ;

FactoryHwDevicePage
    : CtrlNum TOKEN_GET TOKEN_HW_DEVICE HwDevicePageOptions
        { currentCommand().setVerb(TOKEN_GET); currentCommand().setCpid(TOKEN_CPID_FACTORY_HWDEVICE_PAGE); }
    | CtrlNum TOKEN_SET TOKEN_HW_DEVICE HwDevicePageOptions
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_FACTORY_HWDEVICE_PAGE); }
    ;

/* The device type is appended last, once the whole group is read. */
HwDevicePageOptions
    : TOKEN_DEVICETYPE TOKEN_EQUAL TOKEN_NUMBER busNumSlaveAddrOption startOffsetandSizeOption fileName
        { appendOption(TOKEN_DEVICETYPE, $3); }
    | TOKEN_DEVICETYPE TOKEN_EQUAL TOKEN_NUMBER pathNameOneFwType pathNameTwoFwType
        { appendOption(TOKEN_DEVICETYPE, $3); }
    ;

busNumSlaveAddrOption
    : %empty
    | TOKEN_BUS TOKEN_EQUAL TOKEN_NUMBER TOKEN_SLAVEADDRESS TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
        { appendOption(TOKEN_BUS, $3); appendOption(TOKEN_SLAVEADDRESS, $6); }
    ;

startOffsetandSizeOption
    : %empty
    | TOKEN_OFFSET TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
        { appendOption(TOKEN_OFFSET, $3); }
    | TOKEN_OFFSET TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT TOKEN_SIZE TOKEN_EQUAL TOKEN_NUMBER
        { appendOption(TOKEN_OFFSET, $3); appendOption(TOKEN_SIZE, $6); }
    ;

SetGetConfig
    : CtrlNum TOKEN_GET TOKEN_CONFIG fileName
        { currentCommand().setVerb(TOKEN_GET); currentCommand().setCpid(TOKEN_CPID_SET_GET_CONFIG); }
    | CtrlNum TOKEN_SET TOKEN_CONFIG fileName
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_SET_GET_CONFIG); }
    ;

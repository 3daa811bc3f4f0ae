//! entries: CtrlSecurity
//! conflicts: 0 shift/reduce, 0 reduce/reduce
/* Controller security key. Keys, pass phrases and key ids are carried exactly as typed and never checked or changed here. */


%%

CtrlSecurity
    : CtrlNum TOKEN_SET securitykey passphrase securitykeyid volatilekeyopt
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_CTRL_SCRTY); }
    | CtrlNum TOKEN_SET securitykey oldsecuritykey passphrase securitykeyid volatilekeyopt
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_CTRL_SCRTY); }
    | CtrlNum TOKEN_SET TOKEN_SECURITYKEY TOKEN_KEYID TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
        { appendOption(TOKEN_KEYID, $6); currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_CTRL_SCRTY); }
    | CtrlNum TOKEN_SET TOKEN_SECURITYKEY fileName
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_CTRL_SCRTY); }
    | CtrlNum TOKEN_SET TOKEN_SECURITYKEY TOKEN_USE_EKMS
        { appendOption(TOKEN_USE_EKMS, ""); currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_CTRL_SCRTY); }
    | CtrlNum TOKEN_COMPARE securitykey
        { currentCommand().setVerb(TOKEN_COMPARE); currentCommand().setCpid(TOKEN_CPID_CTRL_SCRTY); }
    | CtrlNum TOKEN_COMPARE TOKEN_SECURITYKEY fileName
        { currentCommand().setVerb(TOKEN_COMPARE); currentCommand().setCpid(TOKEN_CPID_CTRL_SCRTY); }
    | CtrlNum OptDelete TOKEN_SECURITYKEY
        { currentCommand().setVerb(TOKEN_DELETE); currentCommand().setCpid(TOKEN_CPID_CTRL_SCRTY); }
    ;

securitykey
    : TOKEN_SECURITYKEY TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT { appendOption(TOKEN_SECURITYKEY, $3); }
    ;

oldsecuritykey
    : TOKEN_OLDSECURITYKEY TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT { appendOption(TOKEN_OLDSECURITYKEY, $3); }
    ;

passphrase
    : %empty
    | TOKEN_PASSPHRASE TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT { appendOption(TOKEN_PASSPHRASE, $3); }
    ;

securitykeyid
    : %empty
    | TOKEN_KEYID TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT { appendOption(TOKEN_KEYID, $3); }
    ;

volatilekeyopt
    : %empty
    | TOKEN_VOLATILEKEY TOKEN_EQUAL mwOnOffOptions { appendOption(TOKEN_VOLATILEKEY, $3); }
    ;

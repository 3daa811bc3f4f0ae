//! entries: CtrlDump DpmStartStop DpmShowDelete NVMeErrorReporting spdmSecurityCmd
//! needs: drive_state
//! conflicts: 0 shift/reduce, 0 reduce/reduce
/* Snapdump, drive performance monitoring, NVMe repair and SPDM certificate slots. */

%code {
// The slot of an SPDM form is appended after the options of its parts.
static void appendSpdmSlot(const char* group, const char* slot)
{
    appendOption(TOKEN_SLOTGROUP, group);
    appendOption(TOKEN_SLOT, slot);
}
}

%%

CtrlDump
    : CtrlNum TOKEN_SHOW TOKEN_SNAPDUMP
        { currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_SNAPDUMP); }
    | CtrlNum TOKEN_SET TOKEN_SNAPDUMP TOKEN_STATE TOKEN_EQUAL mwOnOffOptions
        { appendOption(TOKEN_STATE, $6); currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_SNAPDUMP); }
    | CtrlNum TOKEN_SET TOKEN_SNAPDUMP snapDumpOptionsWithOring
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_SNAPDUMP); }
    | CtrlNum TOKEN_GET TOKEN_SNAPDUMP norttdumpOption
        { currentCommand().setVerb(TOKEN_GET); currentCommand().setCpid(TOKEN_CPID_SNAPDUMP); }
    | CtrlNum TOKEN_GET TOKEN_SNAPDUMP TOKEN_ID TOKEN_EQUAL TOKEN_NUMBER fileName norttdumpOption
        { currentCommand().setVerb(TOKEN_GET); currentCommand().setCpid(TOKEN_CPID_SNAPDUMP); appendOption(TOKEN_ID, $6); }
    | CtrlNum TOKEN_GET TOKEN_SNAPDUMP TOKEN_ID TOKEN_EQUAL TOKEN_ALL norttdumpOption
        { currentCommand().setVerb(TOKEN_GET); currentCommand().setCpid(TOKEN_CPID_SNAPDUMP); appendOption(TOKEN_ALL, ""); }
    | CtrlNum OptDelete TOKEN_SNAPDUMP forceOption
        { currentCommand().setVerb(TOKEN_DELETE); currentCommand().setCpid(TOKEN_CPID_SNAPDUMP); }
    ;

snapDumpOptionsWithOring
    : snapDumpOptions
    | snapDumpOptionsWithOring snapDumpOptions
    ;

snapDumpOptions
    : TOKEN_SAVECOUNT TOKEN_EQUAL TOKEN_NUMBER          { appendOption(TOKEN_SAVECOUNT, $3); }
    | TOKEN_DELAYOCR TOKEN_EQUAL TOKEN_NUMBER           { appendOption(TOKEN_DELAYOCR, $3); }
    | TOKEN_PREBOOTTRACE TOKEN_EQUAL mwOnOffOptions     { appendOption(TOKEN_PREBOOTTRACE, $3); }
    ;

norttdumpOption
    : %empty
    | TOKEN_NORTTDUMP { appendOption(TOKEN_NORTTDUMP, $1); }
    ;

DpmStartStop
    : CtrlNum TOKEN_START TOKEN_DPM
        { currentCommand().setVerb(TOKEN_START); currentCommand().setCpid(TOKEN_CPID_DPM); }
    | CtrlNum TOKEN_STOP TOKEN_DPM
        { currentCommand().setVerb(TOKEN_STOP); currentCommand().setCpid(TOKEN_CPID_DPM); }
    ;

DpmShowDelete
    : PdNum TOKEN_SHOW TOKEN_DPMSTAT TOKEN_RAID_TYPE TOKEN_EQUAL DpmType
        { currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_DPM); }
    | CtrlNum OptDelete TOKEN_DPMSTAT TOKEN_RAID_TYPE TOKEN_EQUAL DpmType
        { currentCommand().setVerb(TOKEN_DELETE); currentCommand().setCpid(TOKEN_CPID_DPM); }
    | CtrlNum OptDelete TOKEN_DPMSTAT TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_ALL
        { appendOption(TOKEN_RAID_TYPE, intToText(TOKEN_ALL)); currentCommand().setVerb(TOKEN_DELETE); currentCommand().setCpid(TOKEN_CPID_DPM); }
    ;

/* The statistic kind travels as the id of its word. */
DpmType
    : TOKEN_DPM_HIST  { appendOption(TOKEN_RAID_TYPE, intToText(TOKEN_DPM_HIST)); }
    | TOKEN_DPM_LCT   { appendOption(TOKEN_RAID_TYPE, intToText(TOKEN_DPM_LCT)); }
    | TOKEN_DPM_EXT   { appendOption(TOKEN_RAID_TYPE, intToText(TOKEN_DPM_EXT)); }
    | TOKEN_RA        { appendOption(TOKEN_RAID_TYPE, intToText(TOKEN_RA)); }
    ;

/* The processor picks the repair operation from the option, not the verb;
   a stop is a show verb that carries the stop marker. */
NVMeErrorReporting
    : CtrlNum TOKEN_SHOW TOKEN_FAILEDNVMEDEVICES
        { currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_NVME_ERROR_HANDLER); appendOption(TOKEN_FAILEDNVMEDEVICES, ""); }
    | PdNum TOKEN_SHOW TOKEN_REPAIR
        { currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_NVME_ERROR_HANDLER); appendOption(TOKEN_SHOW, ""); appendOption(TOKEN_REPAIR, ""); }
    | PdNum TOKEN_START TOKEN_REPAIR
        { currentCommand().setVerb(TOKEN_START); currentCommand().setCpid(TOKEN_CPID_NVME_ERROR_HANDLER); appendOption(TOKEN_START, ""); appendOption(TOKEN_REPAIR, ""); }
    | PdNum TOKEN_START TOKEN_REPAIR TOKEN_FORCE
        {
            currentCommand().setVerb(TOKEN_START);
            currentCommand().setCpid(TOKEN_CPID_NVME_ERROR_HANDLER);
            appendOption(TOKEN_START, "");
            appendOption(TOKEN_REPAIR, "");
            appendOption(TOKEN_FORCE, "");
        }
    | PdNum TOKEN_STOP TOKEN_REPAIR
        { currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_NVME_ERROR_HANDLER); appendOption(TOKEN_STOP, ""); appendOption(TOKEN_REPAIR, ""); }
    ;

/* Every form names one certificate slot: security spdm slotgroup=N slot=M. */
spdmSecurityCmd
    : CtrlNum TOKEN_SHOW TOKEN_SECURITY TOKEN_SPDM TOKEN_SLOTGROUP TOKEN_EQUAL TOKEN_NUMBER TOKEN_SLOT TOKEN_EQUAL TOKEN_NUMBER
        { currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_SPDM_SECURITY); appendSpdmSlot($7, $10); }
    | CtrlNum TOKEN_EXPORT TOKEN_SECURITY TOKEN_SPDM TOKEN_SLOTGROUP TOKEN_EQUAL TOKEN_NUMBER TOKEN_SLOT TOKEN_EQUAL TOKEN_NUMBER TOKEN_SUBJECT TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT fileName
        {
            currentCommand().setVerb(TOKEN_EXPORT);
            currentCommand().setCpid(TOKEN_CPID_SPDM_SECURITY);
            appendSpdmSlot($7, $10);
            appendOption(TOKEN_SUBJECT, $13);
        }
    | CtrlNum TOKEN_IMPORT TOKEN_SECURITY TOKEN_SPDM TOKEN_SLOTGROUP TOKEN_EQUAL TOKEN_NUMBER TOKEN_SLOT TOKEN_EQUAL TOKEN_NUMBER fileName sealOption
        { currentCommand().setVerb(TOKEN_IMPORT); currentCommand().setCpid(TOKEN_CPID_SPDM_SECURITY); appendSpdmSlot($7, $10); }
    | CtrlNum TOKEN_SET TOKEN_SECURITY TOKEN_SPDM TOKEN_SLOTGROUP TOKEN_EQUAL TOKEN_NUMBER TOKEN_SLOT TOKEN_EQUAL TOKEN_NUMBER TOKEN_INVALIDATE forceOption
        {
            currentCommand().setVerb(TOKEN_SET);
            currentCommand().setCpid(TOKEN_CPID_SPDM_SECURITY);
            appendSpdmSlot($7, $10);
            appendOption(TOKEN_INVALIDATE, "");
        }
    | CtrlNum TOKEN_GET TOKEN_SECURITY TOKEN_SPDM TOKEN_SLOTGROUP TOKEN_EQUAL TOKEN_NUMBER TOKEN_SLOT TOKEN_EQUAL TOKEN_NUMBER fileName
        { currentCommand().setVerb(TOKEN_GET); currentCommand().setCpid(TOKEN_CPID_SPDM_SECURITY); appendSpdmSlot($7, $10); }
    ;

sealOption
    : %empty
    | TOKEN_SEAL { appendOption(TOKEN_SEAL, $1); }
    ;

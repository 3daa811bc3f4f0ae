//! entries: EvtShow EvtDelete
//! conflicts: 0 shift/reduce, 0 reduce/reduce
/* Controller event log: show events, event-log information, drive-failure events and counters; delete events and counters. */


%%

EvtShow
    : CtrlNum TOKEN_SHOW
        { currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_CTRL_EVNT_INFO); }
      showEvtOptions
    | CtrlNum TOKEN_SHOW TOKEN_EVENT_COUNTERS sasPciType
        {
            currentCommand().setVerb(TOKEN_SHOW);
            appendOption(TOKEN_EVENT_COUNTERS, "");
            currentCommand().setCpid(TOKEN_CPID_CTRL_EVNT_INFO);
        }
    ;

showEvtOptions
    : TOKEN_EVENTS type filter optionalFileName
        { currentCommand().setCpid(TOKEN_CPID_CTRL_EVNT_INFO); appendOption(TOKEN_EVENTS, ""); }
    | TOKEN_EVENTLOG_INFO
        { currentCommand().setCpid(TOKEN_CPID_CTRL_EVNT_INFO); appendOption(TOKEN_EVENTLOG_INFO, ""); }
    | TOKEN_PDFAILEVENTS pdFailOption
        { currentCommand().setCpid(TOKEN_CPID_CTRL_EVNT_INFO); appendOption(TOKEN_PDFAILEVENTS, ""); }
    ;

/* The file part is read first, so its option precedes the selection. */
pdFailOption
    : optionalFileName
    | TOKEN_LASTONEDAY optionalFileName
        { appendOption(TOKEN_LASTONEDAY, ""); }
    | TOKEN_LASTSEQNUM TOKEN_EQUAL TOKEN_NUMBER optionalFileName
        { appendOption(TOKEN_LASTSEQNUM, $3); }
    | TOKEN_LASTONEDAY TOKEN_LASTSEQNUM TOKEN_EQUAL TOKEN_NUMBER optionalFileName
        { appendOption(TOKEN_LASTSEQNUM, $4); appendOption(TOKEN_LASTONEDAY, ""); }
    ;

type
    : %empty
    | TOKEN_RAID_TYPE TOKEN_EQUAL typeoption
    ;

typeoption
    : TOKEN_SINCEREBOOT       { appendOption(TOKEN_RAID_TYPE, $1); }
    | TOKEN_SINCESHUTDOWN     { appendOption(TOKEN_RAID_TYPE, $1); }
    | TOKEN_INCLUDEDELETED    { appendOption(TOKEN_RAID_TYPE, $1); }
    | TOKEN_CCINCON vdNo      { appendOption(TOKEN_RAID_TYPE, $1); }
    | TOKEN_LATEST latestNo   { appendOption(TOKEN_RAID_TYPE, $1); }
    ;

/* The filter option carries the first class word as typed. */
filter
    : %empty
    | TOKEN_FILTER TOKEN_EQUAL filterOptions { appendOption(TOKEN_FILTER, $3); }
    ;

filterOptions
    : filterType
    | filterOptions TOKEN_COMMA filterType
    ;

filterType
    : TOKEN_PRINFO          { appendOption(TOKEN_PRINFO, ""); }
    | TOKEN_EVENT_WARNING   { appendOption(TOKEN_EVENT_WARNING, ""); }
    | TOKEN_EVENT_CRITICAL  { appendOption(TOKEN_EVENT_CRITICAL, ""); }
    | TOKEN_EVENT_FATAL     { appendOption(TOKEN_EVENT_FATAL, ""); }
    ;

sasPciType
    : %empty
    | TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_SAS   { appendOption(TOKEN_RAID_TYPE, intToText(TOKEN_SAS)); }
    | TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_PCIE  { appendOption(TOKEN_RAID_TYPE, intToText(TOKEN_PCIE)); }
    ;

EvtDelete
    : CtrlNum OptDelete TOKEN_EVENT_COUNTERS sasPciType
        {
            currentCommand().setVerb(TOKEN_DELETE);
            appendOption(TOKEN_EVENT_COUNTERS, "");
            currentCommand().setCpid(TOKEN_CPID_CTRL_EVNT_INFO);
        }
    | CtrlNum OptDelete TOKEN_EVENTS
        {
            currentCommand().setVerb(TOKEN_DELETE);
            appendOption(TOKEN_EVENTS, "");
            currentCommand().setCpid(TOKEN_CPID_CTRL_EVNT_INFO);
        }
    ;

/* Nothing, or file=PATH. */
optionalFileName
    : %empty
    | fileName
    ;


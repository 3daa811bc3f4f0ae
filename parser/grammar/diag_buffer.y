//! entries: DiagBuffer
//! conflicts: 0 shift/reduce, 0 reduce/reduce
/* Host diagnostic buffers and their triggers. */

%code {
// Every db command is one verb; the operation is the last option.
static void diagBufferOperation(int operation)
{
    currentCommand().setVerb(TOKEN_DB);
    currentCommand().setCpid(TOKEN_CPID_DIAG_BUFF);
    appendOption(operation, "");
}
}

%%

DiagBuffer
    : CtrlNum TOKEN_DB TOKEN_DB_REGISTER diagType sizeOption prodMask iopMask plMask irMask
        { diagBufferOperation(TOKEN_DB_REGISTER); }
    | CtrlNum TOKEN_DB TOKEN_DB_QUERY diagType
        { diagBufferOperation(TOKEN_DB_QUERY); }
    | CtrlNum TOKEN_DB TOKEN_DB_RELEASE diagType
        { diagBufferOperation(TOKEN_DB_RELEASE); }
    | CtrlNum TOKEN_DB TOKEN_DB_READ diagType fileName
        { diagBufferOperation(TOKEN_DB_READ); }
    | CtrlNum TOKEN_DB TOKEN_DB_UNREGISTER diagType
        { diagBufferOperation(TOKEN_DB_UNREGISTER); }
    | CtrlNum TOKEN_DB TOKEN_SET triggerTypeVals
        { diagBufferOperation(TOKEN_SET); }
    | CtrlNum TOKEN_DB TOKEN_GET TOKEN_RAID_TYPE TOKEN_EQUAL triggerType
        { diagBufferOperation(TOKEN_GET); }
    | CtrlNum TOKEN_DB TOKEN_GET TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_ALL
        { diagBufferOperation(TOKEN_GET); appendOption(TOKEN_ALL, ""); }
    | CtrlNum TOKEN_DB TOKEN_DELETE TOKEN_RAID_TYPE TOKEN_EQUAL triggerType
        { diagBufferOperation(TOKEN_DELETE); }
    | CtrlNum TOKEN_DB TOKEN_DELETE TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_ALL
        { diagBufferOperation(TOKEN_DELETE); appendOption(TOKEN_ALL, ""); }
    ;

diagType
    : TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_TRACE     { appendOption(TOKEN_TRACE, ""); }
    | TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_SNAPSHOT  { appendOption(TOKEN_SNAPSHOT, ""); }
    ;

sizeOption
    : %empty
    | TOKEN_SIZE TOKEN_EQUAL TOKEN_NUMBER { appendOption(TOKEN_SIZE, $3); }
    ;

prodMask
    : %empty
    | TOKEN_PROD_MASK TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT { appendOption(TOKEN_PROD_MASK, $3); }
    ;

iopMask
    : %empty
    | TOKEN_IOP_MASK TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT { appendOption(TOKEN_IOP_MASK, $3); }
    ;

plMask
    : %empty
    | TOKEN_PL_MASK TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT { appendOption(TOKEN_PL_MASK, $3); }
    ;

irMask
    : %empty
    | TOKEN_IR_MASK TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT { appendOption(TOKEN_IR_MASK, $3); }
    ;

/* At least one group, in the order master, event, mpi, scsi. */
triggerTypeVals
    : masterValOpt
    | masterValOpt eventValOpts
    | masterValOpt eventValOpts mpiValOpts
    | masterValOpt eventValOpts mpiValOpts scsiValOpts
    | masterValOpt eventValOpts scsiValOpts
    | masterValOpt mpiValOpts
    | masterValOpt mpiValOpts scsiValOpts
    | masterValOpt scsiValOpts
    | eventValOpts
    | eventValOpts mpiValOpts
    | eventValOpts mpiValOpts scsiValOpts
    | eventValOpts scsiValOpts
    | mpiValOpts
    | mpiValOpts scsiValOpts
    | scsiValOpts
    ;

masterValOpt
    : TOKEN_MASTER TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT { appendOption(TOKEN_MASTER, $3); }
    ;

eventValOpts
    : eventValOpt
    | eventValOpts eventValOpt
    ;

eventValOpt
    : TOKEN_EVENT TOKEN_EVENTLOGQUALIFIER TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
      TOKEN_EVENTVALUE TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
        { appendOption(TOKEN_EVENT, ""); appendOption(TOKEN_EVENTLOGQUALIFIER, $4); appendOption(TOKEN_EVENTVALUE, $7); }
    ;

mpiValOpts
    : mpiValOpt
    | mpiValOpts mpiValOpt
    ;

mpiValOpt
    : TOKEN_MPI TOKEN_LOGINFO TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
      TOKEN_IOCSTATUS TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
        { appendOption(TOKEN_MPI, ""); appendOption(TOKEN_LOGINFO, $4); appendOption(TOKEN_IOCSTATUS, $7); }
    ;

scsiValOpts
    : scsiValOpt
    | scsiValOpts scsiValOpt
    ;

scsiValOpt
    : TOKEN_SCSI TOKEN_SENSEKEY TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
      TOKEN_ASC TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
      TOKEN_ASCQ TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
        {
            appendOption(TOKEN_SCSI, "");
            appendOption(TOKEN_SENSEKEY, $4);
            appendOption(TOKEN_ASC, $7);
            appendOption(TOKEN_ASCQ, $10);
        }
    ;

/* Kind words separated by commas, each at most once, in this order. */
triggerType
    : masterType
    | masterType TOKEN_COMMA eventType
    | masterType TOKEN_COMMA eventType TOKEN_COMMA mpiType
    | masterType TOKEN_COMMA eventType TOKEN_COMMA mpiType TOKEN_COMMA scsiType
    | masterType TOKEN_COMMA eventType TOKEN_COMMA scsiType
    | masterType TOKEN_COMMA mpiType
    | masterType TOKEN_COMMA mpiType TOKEN_COMMA scsiType
    | masterType TOKEN_COMMA scsiType
    | eventType
    | eventType TOKEN_COMMA mpiType
    | eventType TOKEN_COMMA mpiType TOKEN_COMMA scsiType
    | eventType TOKEN_COMMA scsiType
    | mpiType
    | mpiType TOKEN_COMMA scsiType
    | scsiType
    ;

masterType : TOKEN_MASTER  { appendOption(TOKEN_MASTER, ""); } ;
eventType  : TOKEN_EVENT   { appendOption(TOKEN_EVENT, ""); } ;
mpiType    : TOKEN_MPI     { appendOption(TOKEN_MPI, ""); } ;
scsiType   : TOKEN_SCSI    { appendOption(TOKEN_SCSI, ""); } ;

// The flavour's handlers of the board microcontroller, diagnostic-buffer
// and trigger requests.

#include "hadrix/core/HxRequestCodes.h"
#include "hadrix/os/HxMptRecords.h"
#include "hadrix/security/HxSecurity.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

// Fills the dispatch table with one of two request sets, chosen by flavour, all under the
// controller command type. The IT set covers the microcontroller and the extended buffer requests;
// the other covers the plain buffer requests and one request per trigger and action. The trigger
// functions take an action beside the request, so withAction binds it as a template argument,
// which gives each pair its own handler taking just the request, with no state to keep.
template <std::uint32_t (*F)(HX_LIB_REQUEST*, std::uint8_t), std::uint8_t Action>
std::uint32_t withAction(HX_LIB_REQUEST* lplcp)
{
    return F(lplcp, Action);
}

} // namespace

void RegisterSecurityHandlers(HXDispatchTable& table)
{
    // An ordinary if, so both branches are compiled in either flavour and each handler named here
    // must be declared in both. SendDiagBufferTriggerExtFunc, for one, has a body outside IT too,
    // which ends in HX_ERR_INVALID_CMD.
    if (kIsIT) {
        table.install(HX_CTRL_CMD_TYPE, HX_PSOC_OPERATION, PsocOperation);
        table.install(HX_CTRL_CMD_TYPE, HX_PSOC_GET_PART_NUMBER, PsocGetPartNumber);
        table.install(HX_CTRL_CMD_TYPE, HX_DIAG_BUFFER_QUERY_EXT, SendReceiveDiagBufferQueryExtFunc);
        table.install(HX_CTRL_CMD_TYPE, HX_DIAG_BUFFER_EXT_QUERY_EXT, SendReceiveDiagBufferExtendedQueryExtFunc);
        table.install(HX_CTRL_CMD_TYPE, HX_DIAG_BUFFER_REGISTER_EXT, SendDiagBufferRegisterExtFunc);
        table.install(HX_CTRL_CMD_TYPE, HX_DIAG_BUFFER_READ_EXT, SendReceiveDiagBufferReadExtFunc);
        table.install(HX_CTRL_CMD_TYPE, HX_DIAG_BUFFER_UNREGISTER_EXT, SendDiagBufferUnregisterExtFunc);
        table.install(HX_CTRL_CMD_TYPE, HX_DIAG_BUFFER_RELEASE_EXT, SendDiagBufferReleaseExtFunc);
        // One code serves all triggers here, because the trigger type and the action travel in the
        // request's data record.
        table.install(HX_CTRL_CMD_TYPE, HX_DIAG_BUFFER_TRIGGER_EXT, SendDiagBufferTriggerExtFunc);
        return;
    }
    table.install(HX_CTRL_CMD_TYPE, HX_DIAG_BUFFER_QUERY, SendReceiveDiagBufferQueryFunc);
    table.install(HX_CTRL_CMD_TYPE, HX_DIAG_BUFFER_REGISTER, SendDiagBufferRegisterFunc);
    table.install(HX_CTRL_CMD_TYPE, HX_DIAG_BUFFER_READ, SendReceiveDiagBufferReadFunc);
    table.install(HX_CTRL_CMD_TYPE, HX_DIAG_BUFFER_RELEASE, SendDiagBufferReleaseFunc);
    table.install(HX_CTRL_CMD_TYPE, HX_DIAG_BUFFER_UNREGISTER, SendDiagBufferUnregisterFunc);
    // The bound action must match the request code: the trigger functions test for set and get and
    // take any other value as clear, so a wrong constant would overwrite the trigger file with
    // zeros instead of failing.
    table.install(HX_CTRL_CMD_TYPE, HX_MASTER_TRIGGER_SET, withAction<MasterTriggerFunc, HX_TRIGGER_SET>);
    table.install(HX_CTRL_CMD_TYPE, HX_MASTER_TRIGGER_GET, withAction<MasterTriggerFunc, HX_TRIGGER_GET>);
    table.install(HX_CTRL_CMD_TYPE, HX_MASTER_TRIGGER_CLEAR, withAction<MasterTriggerFunc, HX_TRIGGER_CLEAR>);
    table.install(HX_CTRL_CMD_TYPE, HX_EVENT_TRIGGER_SET, withAction<EventTriggersFunc, HX_TRIGGER_SET>);
    table.install(HX_CTRL_CMD_TYPE, HX_EVENT_TRIGGER_GET, withAction<EventTriggersFunc, HX_TRIGGER_GET>);
    table.install(HX_CTRL_CMD_TYPE, HX_EVENT_TRIGGER_CLEAR, withAction<EventTriggersFunc, HX_TRIGGER_CLEAR>);
    table.install(HX_CTRL_CMD_TYPE, HX_SCSI_TRIGGER_SET, withAction<SCSITriggersFunc, HX_TRIGGER_SET>);
    table.install(HX_CTRL_CMD_TYPE, HX_SCSI_TRIGGER_GET, withAction<SCSITriggersFunc, HX_TRIGGER_GET>);
    table.install(HX_CTRL_CMD_TYPE, HX_SCSI_TRIGGER_CLEAR, withAction<SCSITriggersFunc, HX_TRIGGER_CLEAR>);
    table.install(HX_CTRL_CMD_TYPE, HX_MPI_TRIGGER_SET, withAction<MPITriggersFunc, HX_TRIGGER_SET>);
    table.install(HX_CTRL_CMD_TYPE, HX_MPI_TRIGGER_GET, withAction<MPITriggersFunc, HX_TRIGGER_GET>);
    table.install(HX_CTRL_CMD_TYPE, HX_MPI_TRIGGER_CLEAR, withAction<MPITriggersFunc, HX_TRIGGER_CLEAR>);
}

} // namespace quovarn::hadrix::HX_FLAVOUR

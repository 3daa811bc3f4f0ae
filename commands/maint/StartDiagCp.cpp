#include "commands/maint/StartDiagCp.h"

#include "commands/maint/MaintCommon.h"
#include "model/Adapter.h"
#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Messages.h"
#include "runtime/output/Output.h"

namespace quovarn {
namespace {

constexpr std::uint32_t kMsgDiagnosticNotice = 0x31601;
constexpr std::int32_t kTextMode = 2;

} // namespace

CommandProcessor* StartDiagCp::create(std::uint16_t kind) { return createForCorvane<StartDiagCp>(kind); }
ArrayList<unsigned short>* StartDiagCp::getTokenList() { return cpidTokenList(parser::TOKEN_CPID_CTRL_START_DIAG); }

std::int32_t StartDiagCp::readDuration(CmdObject* command)
{
    parser::OptionQuery options(command->getOptionList());
    if (options.getTokenCount(parser::TOKEN_DURATION) == 0)
        return kDefaultSeconds;
    return parser::getKeyValueInt(options.getKeyValue(parser::TOKEN_DURATION, 0));
}

int StartDiagCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "entering StartDiagCp::process ");
    const std::uint8_t ctrl = getCurrentCtrlNumber();
    const std::int32_t seconds = readDuration(command);
    debugPrint(4, "StartDiagCp::process startDiag calling with duration=%d", seconds);
    // A negative duration is as far out of bounds as a long one.
    if (static_cast<std::uint32_t>(seconds) > kMaxSeconds)
        return handleOuput(-1, "Running Diag for more than 180 Sec can result in driver disconnect.Failed to Start "
                               "Diag on Controller.");

    Adapter* adapter =
        adapterOrFail(controller, "Memory allocation Failed.", "Failed to communicate with the Controller.");
    if (adapter == nullptr)
        return -1;
    if (adapter->isSelfDiagnosticsSupported() != 1)
        return handleOuput(-1, "Controller doesn't support Self Diagnostics");
    return runDiagnostic(adapter, ctrl, seconds);
}

int StartDiagCp::runDiagnostic(Adapter* adapter, std::uint8_t ctrl, std::int32_t seconds)
{
    // The request returns only when the diagnostic has run: say so first.
    if (getOutputMode() == kTextMode)
        printMessage(kMsgDiagnosticNotice, static_cast<int>(ctrl), static_cast<long>(seconds));

    json::Array rows;
    const int status = adapter->startDiag(seconds, &rows);
    debugPrint(4, "StartDiagCp::process startDiag returned with=%d", status);
    json::Object row;
    std::string description;
    if (status != 0) {
        description = getfwerrordescription(status);
        maint::buildCtrlOperRow(ctrl, status, "Adapter Diagnostic", row);
    } else {
        description = "Diagnostic Completed on Controller";
        maint::buildCtrlOperResultRow(ctrl, "Adapter Diagnostic", static_cast<std::uint32_t>(seconds), row);
        detailedOnSuccess = true;
    }
    if (rows.Empty())
        rows.Insert(json::UnknownElement(row));
    finish(rows, status != 0 ? 1 : 0, description);
    return status;
}

} // namespace quovarn

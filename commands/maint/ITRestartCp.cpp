#include "commands/maint/ITRestartCp.h"

#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

namespace quovarn {

CommandProcessor* ITRestartCp::create(std::uint16_t kind)
{
    static ArrayList<unsigned short> accepted(2);
    return hba::createIfAccepted<ITRestartCp>(kind, accepted, {hba::kKindIt, hba::kKindIr3});
}

ArrayList<unsigned short>* ITRestartCp::getTokenList() { return hba::tokenList({parser::TOKEN_CPID_CTRL_RESTART}); }

int ITRestartCp::ResetController(CpController* controller, std::uint32_t ctrlId)
{
    const int rc = ITUtils::hxResetCtrl(hba::identityOf(controller).kind, ctrlId);
    if (rc != 0)
        handleOuput(rc, "Reset Controller failed\n");
    return rc;
}

int ITRestartCp::process(CpController* controller, CmdObject* command)
{
    (void)command;
    debugPrint(3, "Entering ITRestartCp::process");
    *operationNameText = "Restart";
    const hba::HbaIdentity hba = hba::identityOf(controller);
    const int rc = ResetController(controller, hba.ctrlId);
    if (rc == 0) {
        json::Object row;
        row["Ctrl"] = json::TrivialType_T<long>(hba.ctrlNumber);
        row["Property"] = json::TrivialType_T<std::string>("Adapter Restart");
        row["Value"] = json::TrivialType_T<long>(0);
        detailedStatus->Insert(row);
        detailedOnSuccess = true;
        handleOuput(0, "Reset Controller successful");
    }
    debugPrint(3, "Exiting ITRestartCp::process retCode=%d", rc);
    return rc;
}

} // namespace quovarn

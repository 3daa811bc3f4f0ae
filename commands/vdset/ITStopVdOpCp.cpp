#include "commands/vdset/ITStopVdOpCp.h"

#include "commands/vdpd/ITVdCommon.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

namespace quovarn {

CommandProcessor* ITStopVdOpCp::create(std::uint16_t kind)
{
    static ArrayList<unsigned short> accepted(2);
    return hba::createIfAccepted<ITStopVdOpCp>(kind, accepted, {hba::kKindIt, hba::kKindIr3});
}

ArrayList<unsigned short>* ITStopVdOpCp::getTokenList()
{
    return hba::tokenList({parser::TOKEN_CPID_STOP_VD_OPERATION});
}

int ITStopVdOpCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ITStopVdOpCp::process");
    static const hba::CheckChange change{&ITUtils::stopCCOnVD, "Stop CC failed", "Stop CC Operation Success",
                                         "CC not in progress"};
    const int code = hba::changeConsistencyChecks(*this, *detailedStatus, change, controller, command);
    debugPrint(3, "Exiting ITStopVdOpCp::process retCode=%d", code);
    return code;
}

} // namespace quovarn

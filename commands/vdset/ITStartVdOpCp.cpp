#include "commands/vdset/ITStartVdOpCp.h"

#include "commands/vdpd/ITVdCommon.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

namespace quovarn {

CommandProcessor* ITStartVdOpCp::create(std::uint16_t kind)
{
    static ArrayList<unsigned short> accepted(2);
    return hba::createIfAccepted<ITStartVdOpCp>(kind, accepted, {hba::kKindIt, hba::kKindIr3});
}

ArrayList<unsigned short>* ITStartVdOpCp::getTokenList()
{
    return hba::tokenList({parser::TOKEN_CPID_START_VD_OPERATION});
}

int ITStartVdOpCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ITStartVdOpCp::process");
    static const hba::CheckChange change{&ITUtils::startCCOnVD, "Start CC failed", "Start CC Operation Success",
                                         nullptr};
    const int code = hba::changeConsistencyChecks(*this, *detailedStatus, change, controller, command);
    debugPrint(3, "Exiting ITStartVdOpCp::process retCode=%d", code);
    return code;
}

} // namespace quovarn

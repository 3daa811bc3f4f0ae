#include "commands/vdpd/ITAddHSPCp.h"

#include "commands/vdpd/ITVdCommon.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

namespace quovarn {

CommandProcessor* ITAddHSPCp::create(std::uint16_t kind)
{
    static ArrayList<unsigned short> accepted(2);
    return hba::createIfAccepted<ITAddHSPCp>(kind, accepted, {hba::kKindIt, hba::kKindIr3});
}

ArrayList<unsigned short>* ITAddHSPCp::getTokenList()
{
    return hba::tokenList({parser::TOKEN_CPID_ADD_HSP_DRIVE});
}

int ITAddHSPCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ITAddHSPCp::process");
    static const hba::HotSpareChange change{&ITUtils::makeHotspare, "Add hotspare failed",
                                            "Add hotspare Operation Success"};
    const int code = hba::changeHotSpares(*this, *detailedStatus, change, controller, command);
    debugPrint(3, "Exiting ITAddHSPCp::process retCode=%d", code);
    return code;
}

} // namespace quovarn

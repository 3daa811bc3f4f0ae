#include "commands/vdpd/ITDeleteHSPCp.h"

#include "commands/vdpd/ITVdCommon.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

namespace quovarn {

CommandProcessor* ITDeleteHSPCp::create(std::uint16_t kind)
{
    static ArrayList<unsigned short> accepted(2);
    return hba::createIfAccepted<ITDeleteHSPCp>(kind, accepted, {hba::kKindIt, hba::kKindIr3});
}

ArrayList<unsigned short>* ITDeleteHSPCp::getTokenList()
{
    return hba::tokenList({parser::TOKEN_CPID_DELETE_HSP_DRIVE});
}

int ITDeleteHSPCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ITDeleteHSPCp::process");
    static const hba::HotSpareChange change{&ITUtils::removeHotspare, "Delete hotspare failed",
                                            "Delete hotspare Operation Success"};
    const int code = hba::changeHotSpares(*this, *detailedStatus, change, controller, command);
    debugPrint(3, "Exiting ITDeleteHSPCp::process retCode=%d", code);
    return code;
}

} // namespace quovarn

#include "hba/ITSetVdCp.h"

#include "hba/ITVdCommon.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

namespace quovarn {

CommandProcessor* ITSetVdCp::create(std::uint16_t kind)
{
    static ArrayList<unsigned short> accepted(2);
    return hba::createIfAccepted<ITSetVdCp>(kind, accepted, {hba::kKindIt, hba::kKindIr3});
}

ArrayList<unsigned short>* ITSetVdCp::getTokenList()
{
    return hba::tokenList({parser::TOKEN_CPID_SET_VD_PROPERTY});
}

int ITSetVdCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ITSetVdCp::process");
    const parser::OptionQuery query(command->getOptionList());
    if (query.getKeyValue(parser::TOKEN_BOOTDRIVE, 0) == nullptr)
        return handleOuput(-1, hba::kUnsupportedCommandSmall);

    ArrayList<unsigned short> targets(4);
    const int selected = slExtractVDList(controller, command, &targets);
    if (selected != 0)
        return hba::answerVdSelection(*this, selected);
    debugPrint(4, "ITSetVdCp::process - VD count:%d", targets.getCount());
    if (targets.getCount() > 1)
        return handleOuput(-1, "Only one VD can be set/unset as Boot Drive.");
    // Reading BIOS page 2 would change nothing and report a no-op as done:
    // until a volume can be made the boot device, the request is refused
    // and nothing is sent.
    debugPrint(3, "Exiting ITSetVdCp::process: boot volume selection not served");
    return handleOuput(-1, hba::kUnsupportedCommandSmall);
}

} // namespace quovarn

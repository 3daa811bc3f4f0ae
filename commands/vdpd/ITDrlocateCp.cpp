#include "commands/vdpd/ITDrlocateCp.h"

#include "commands/vdpd/ITDriveLocate.h"
#include "hadrix/core/HxRequestCodes.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

namespace quovarn {

CommandProcessor* ITDrlocateCp::create(std::uint16_t kind)
{
    static ArrayList<unsigned short> accepted(2);
    return hba::createIfAccepted<ITDrlocateCp>(kind, accepted, {hba::kKindIt, hba::kKindIr3});
}

ArrayList<unsigned short>* ITDrlocateCp::getTokenList()
{
    return hba::tokenList({parser::TOKEN_CPID_START_DRV_OPERATION, parser::TOKEN_CPID_STOP_DRV_OPERATION});
}

int ITDrlocateCp::pdlocate(int kind, std::uint32_t ctrlId, std::uint16_t deviceId, std::uint8_t /*slot*/)
{
    debugPrint(3, "Entering ITDrlocateCp::pdlocate");
    *operationNameText = "Start Drive Locate";
    const int result = hba::sendDriveLocate(kind, ctrlId, deviceId, hadrix::HX_PD_LOCATE_START);
    debugPrint(3, "Exiting ITDrlocateCp::pdlocate");
    return result;
}

int ITDrlocateCp::process(CpController* controller, CmdObject* command)
{
    static const hba::DriveLocateTexts texts{"ITDrlocateCp", "Start Drive Locate Succeeded"};
    return hba::runDriveLocate(
        *this, *detailedStatus, texts,
        [this](int kind, std::uint32_t ctrlId, std::uint16_t id, std::uint8_t slot) {
            return pdlocate(kind, ctrlId, id, slot);
        },
        controller, command);
}

} // namespace quovarn

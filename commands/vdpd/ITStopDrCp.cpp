/*
 * Ends the locate operation on the selected drives. The shared runDriveLocate gets the command and
 * a callback, and the callback leads to pdlocate, which sends the stop request for one drive.
 */
#include "commands/vdpd/ITStopDrCp.h"

#include "commands/vdpd/ITDriveLocate.h"
#include "hadrix/core/HxRequestCodes.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

namespace quovarn {

CommandProcessor* ITStopDrCp::create(std::uint16_t kind)
{
    static ArrayList<unsigned short> accepted(2);
    return hba::createIfAccepted<ITStopDrCp>(kind, accepted, {hba::kKindIt, hba::kKindIr3});
}

ArrayList<unsigned short>* ITStopDrCp::getTokenList()
{
    return hba::tokenList({parser::TOKEN_CPID_STOP_DRV_OPERATION});
}

// The slot is part of the callback's signature but is not used: the request addresses the drive by
// device id alone.
int ITStopDrCp::pdlocate(int kind, std::uint32_t ctrlId, std::uint16_t deviceId, std::uint8_t /*slot*/)
{
    debugPrint(3, "Entering ITStopDrCp::pdlocate");
    *operationNameText = "Stop Drive Locate";
    debugPrint(4, "ITStopDrCp::pdlocate - Issuing locate on device id:%d", deviceId);
    const int result = hba::sendDriveLocate(kind, ctrlId, deviceId, hadrix::HX_PD_LOCATE_STOP);
    debugPrint(3, "Exiting ITStopDrCp::pdlocate");
    return result;
}

int ITStopDrCp::process(CpController* controller, CmdObject* command)
{
    static const hba::DriveLocateTexts texts{"ITStopDrCp", "Stop Drive Locate Succeeded"};
    // The callback captures this, so it must not be kept longer than the processor lives.
    return hba::runDriveLocate(
        *this, *detailedStatus, texts,
        [this](int kind, std::uint32_t ctrlId, std::uint16_t id, std::uint8_t slot) {
            return pdlocate(kind, ctrlId, id, slot);
        },
        controller, command);
}

} // namespace quovarn

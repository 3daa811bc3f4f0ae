#include "commands/vdpd/ITDriveLocate.h"

#include "cvfdata/records/KrPdInfo.h"
#include "hadrix/core/HxRequestCodes.h"
#include "hbadata/ITUtilsRequest.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

#include <cstring>

namespace quovarn::hba {

int sendDriveLocate(int kind, std::uint32_t ctrlId, std::uint16_t deviceId, std::uint8_t code)
{
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    hadrix::HX_LIB_REQUEST request = libRequest(hadrix::HX_PD_CMD_TYPE, code, ctrlId, nullptr, 0);
    request.deviceId = deviceId;
    request.cmdParam_1b[0] = 0;
    return send(dp, request);
}

int runDriveLocate(MWCliRootCp& processor, json::Array& detailed, const DriveLocateTexts& texts,
                   const PdLocate& pdlocate, CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering %s::process", texts.className);
    const HbaIdentity hba = identityOf(controller);
    parser::OptionQuery query(command->getOptionList());
    if (query.getKeyValue(parser::TOKEN_LOCATE, 0) == nullptr)
        return processor.handleOuput(-1, kUnsupportedCommandPlain);

    ArrayList<unsigned short> ids(4);
    const int selected = processor.slExtractDriveList(controller, command, &ids);
    if (selected != 0 && ids.getCount() == 0)
        return MWCliRootCp::listUnread(selected) ? selected : processor.handleOuput(-1, "No drive found!");
    debugPrint(4, "%s::process - Drive count:%d", texts.className, ids.getCount());
    // Every drive is tried; the first failure is the command's (its low
    // eight bits).
    int failure = detailed.Empty() ? 0 : -1;

    KrPdInfo record;
    for (std::uint16_t i = 0; i < ids.getCount(); ++i) {
        const std::uint16_t deviceId = ids.get(i);
        std::memset(&record, 0, sizeof record);
        const int read = ITUtils::getPdInfo(hba.kind, hba.ctrlId, deviceId, &record, 1);
        if (read != 0) {
            noteFirstFailure(failure, read);
            continue;
        }
        if (record.scsiDevType != 0)
            continue;
        const int located = pdlocate(hba.kind, hba.ctrlId, deviceId, record.slotNumber);
        processor.crtDtldStatusForPd(hbaDriveName(hba.ctrlNumber, record.enclDeviceId, record.slotNumber), "",
                                     located);
        if (located != 0)
            noteFirstFailure(failure, located);
    }
    const auto code = static_cast<std::uint8_t>(failure);
    if (code == 0)
        return processor.handleOuput(0, texts.successText);
    return processor.handleOuput(code, std::string());
}

} // namespace quovarn::hba

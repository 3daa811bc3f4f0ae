#include "driver/CorvaneChecks.h"

#include "runtime/support/RunFlags.h"
#include "driver/support/ModelBridge.h"
#include "driver/support/RuntimeBridge.h"
#include "parser/ParsedObject.h"
#include "transport/controller/Controller.h"
#include "transport/request/DcmdCvfDpParams.h"

#include <cstring>
#include <memory>

namespace quovarn {
namespace {

constexpr std::uint32_t kDcmdCtrlGetInfo = 0x01010000; // KR_DCMD_CTRL_GET_INFO
constexpr unsigned kCtrlInfoLength = 2488;

} // namespace

int runCorvanePreChecks(Controller* controller, ParsedObject* command, bool& passed)
{
    passed = false;
    int index = command != nullptr ? command->getIndex() : 0;

    CorvaneModel model(controller);
    if (!model.hasManager()) {
        printDriverMessage(0x30021, index);
        return -1;
    }

    // Liveness: the controller must answer its information request. An
    // answer cut short is no busy controller: it fails with its own status.
    {
        std::unique_ptr<std::uint8_t[]> info(new std::uint8_t[kCtrlInfoLength]());
        DcmdCvfDpParams request(kDcmdCtrlGetInfo, 0, 0, 0, info.get(), 0, 0, 0);
        if (const int status = controller->execute(&request); status == kShortAnswer)
            return status;
        else if (status != 0)
            return 250;
    }

    int status = model.refresh();
    if (status != 0)
        return status;

    status = model.loadAdapter();
    if (status != 0 || !model.hasAdapter()) {
        printDriverMessage(0x30023, index);
        return status != 0 ? status : -1;
    }

    // The vocabulary follows the controller whose command runs (one
    // without an OEM code gets the standard words); the alternative
    // wording of the texts, once a controller of the run reported OEM code
    // 3, holds for the rest of the run.
    int oem = 0;
    if (model.getOem(oem) != 0)
        oem = 0;
    setPersonality(oem);
    if (oem == 3)
        oemWording = true;

    bool needed = false;
    std::uint16_t fwVersion = 0, appVersion = 0;
    status = model.appNeedsUpdate(needed, fwVersion, appVersion);
    if (status != 0)
        return status;
    if (needed) {
        printDriverMessage(0x36019, index, fwVersion, appVersion);
        return -1;
    }

    needed = false;
    fwVersion = appVersion = 0;
    int result = model.firmwareNeedsUpdate(needed, fwVersion, appVersion);
    if (needed) {
        printDriverMessage(0x36018, index, fwVersion, appVersion);
        return -1;
    }
    passed = true;
    return result;
}

} // namespace quovarn

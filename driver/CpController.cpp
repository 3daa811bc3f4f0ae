#include "driver/CpController.h"

#include "driver/CommandProcessor.h"
#include "driver/CorvaneChecks.h"
#include "driver/CpRegistry.h"
#include "driver/MWCliRootCp.h"
#include "driver/support/Console.h"
#include "hbadata/ITUtils.h"
#include "parser/CmdObject.h"
#include "runtime/log/DebugLog.h"
#include "transport/controller/Controller.h"

#include <cstdio>

namespace quovarn {

CpController::CpController(Controller* controller, ParsedObject* command)
    : controller_(controller), command_(command)
{
}

CpController::~CpController()
{
    delete command_;
    command_ = nullptr;
    delete rootProcessor_;
    rootProcessor_ = nullptr;
}

bool CpController::isComplete() const
{
    return rootProcessor_ == nullptr || rootProcessor_->isComplete();
}

int CpController::reportInitFailure(std::uint32_t code)
{
    const int number = command_ != nullptr ? command_->getIndex() : 0;
    const int result = static_cast<int>(code);
    const unsigned idType = controller_->getControllerId()->getType();
    const bool library = idType == 15 || idType == 16;
    std::string reason;
    char origin[48];
    if (library) {
        reason = ITUtils::retrieveHXErrorString(result);
        std::snprintf(origin, sizeof origin, "library code 0x%x", code);
    } else {
        MWCliRootCp root;
        reason = root.getfwerrordescription(result);
        if (reason.empty())
            reason = "Command failed";
        std::snprintf(origin, sizeof origin, "firmware status %u", code);
    }
    debugPrint(1, "CpController::execute controller %d could not be initialized: %s (%s)", number, origin,
               reason.c_str());
    // Standard error too: a script reading only the document's status, or
    // a text answer sent to a file, still leaves the failure on the console.
    std::fprintf(stderr, "Controller %d could not be initialized: %s (%s)\n", number, reason.c_str(), origin);
    MWCliRootCp::printInitFailure(static_cast<std::uint8_t>(number), result, reason);
    return result;
}

int CpController::execute()
{
    int result = -1;
    if (controller_ != nullptr) {
        unsigned idType = controller_->getControllerId()->getType();
        // A controller that could not be brought up answers that, whatever
        // the command: nothing is sent to it.
        if (const std::uint32_t failure = controller_->getControllerId()->getInitFailure(); failure != 0)
            return reportInitFailure(failure);
        // Controllers reached through the in-house library skip the checks.
        if (idType != 15 && idType != 16) {
            bool passed = false;
            result = runCorvanePreChecks(controller_, command_, passed);
            if (!passed)
                return result;
        }
    }
    if (rootProcessor_ == nullptr) {
        rootProcessor_ = CpRootRegistry::getInstance()->create(this, command_);
        if (rootProcessor_ == nullptr) {
            consoleMessage("Un-supported command\n");
            return result;
        }
    }
    return rootProcessor_->process(this, static_cast<CmdObject*>(command_));
}

CpController* QtxSasHwrCpController::create(Controller* controller, ParsedObject* command)
{
    return new QtxSasHwrCpController(controller, command);
}

CpController* ITCpController::create(Controller* controller, ParsedObject* command)
{
    return new ITCpController(controller, command);
}

CpControllerFactory* CpControllerFactory::getInstance()
{
    static CpControllerFactory* instance = new CpControllerFactory(); // never destroyed
    return instance;
}

void CpControllerFactory::registerCreator(std::uint16_t typeCode, const CpControllerCreator& creator)
{
    if (typeCode < kSlots)
        slots_[typeCode] = creator;
}

CpController* CpControllerFactory::createForType(std::uint16_t typeCode, Controller* controller,
                                                 ParsedObject* command)
{
    if (typeCode >= kSlots)
        return nullptr;
    CpControllerCreator creator = slots_[typeCode];
    if (creator == CpControllerCreator())
        return nullptr;
    return creator(controller, command);
}

CpController* CpControllerFactory::create(Controller* controller, ParsedObject* command)
{
    if (controller == nullptr)
        return nullptr;
    return createForType(controller->getTypeCode(), controller, command);
}

void registerCpControllers()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    { CpControllerRegistration<QtxSasHwrCpController> corvane; }
    { CpControllerRegistration<ITCpController> hba; }
}

} // namespace quovarn

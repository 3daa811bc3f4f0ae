#include "driver/CpController.h"

#include "driver/CommandProcessor.h"
#include "driver/CorvaneChecks.h"
#include "driver/CpControllerMgmt.h"
#include "driver/CpRegistry.h"
#include "driver/MWCliRootCp.h"
#include "driver/ProcessorTable.h"
#include "hbadata/ITUtils.h"
#include "parser/CmdObject.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Console.h"
#include "transport/controller/Controller.h"
#include "transport/controller/ControllerMgmt.h"

#include <cstdio>
#include <string>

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
    const ControllerId* id = controller_->getControllerId();
    const unsigned idType = id->getType();
    const bool library = idType == 15 || idType == 16;
    std::string reason = id->getInitFailureReason();
    char origin[48] = {};
    // A reason of the id's own stands for a failure no code of the library
    // or the firmware describes: no code is named.
    if (!reason.empty()) {
    } else if (library) {
        reason = ITUtils::retrieveHXErrorString(static_cast<int>(code));
        if (const int osError = id->getInitFailureErrno(); osError != 0)
            std::snprintf(origin, sizeof origin, "library code 0x%x, errno %d", code, osError);
        else
            std::snprintf(origin, sizeof origin, "library code 0x%x", code);
    } else {
        MWCliRootCp root;
        reason = root.getfwerrordescription(static_cast<int>(code));
        if (reason.empty())
            reason = "Command failed";
        std::snprintf(origin, sizeof origin, "firmware status %u", code);
    }
    debugPrint(1, "CpController::execute controller %d could not be initialized: %s (%s)", number,
               origin[0] != '\0' ? origin : "no status", reason.c_str());
    // Standard error too: a script reading only the document's status, or
    // a text answer sent to a file, still leaves the failure on the console.
    if (origin[0] != '\0')
        std::fprintf(stderr, "Controller %d could not be initialized: %s (%s)\n", number, reason.c_str(), origin);
    else
        std::fprintf(stderr, "Controller %d could not be initialized: %s\n", number, reason.c_str());
    MWCliRootCp::printInitFailure(static_cast<std::uint8_t>(number), code, reason);
    return exitCodeOf(code);
}

int CpController::reportNumberDoubt(const std::string& reason, const std::string& subject)
{
    const int number = command_ != nullptr ? command_->getIndex() : 0;
    const ControllerId* id = controller_->getControllerId();
    debugPrint(1, "CpController::execute controller %d (%s): command not sent, its number is uncertain: %s", number,
               id->whereFound().c_str(), reason.c_str());
    sayNotSent(number, reason, subject);
    MWCliRootCp::printNumberDoubt(static_cast<std::uint8_t>(number));
    return 255;
}

void CpController::sayNotSent(int number, const std::string& reason, const std::string& subject)
{
    std::fprintf(stderr,
                 "Command not sent to /c%d: %s. Commands that only read a controller, such as show and get, still run "
                 "on it; run the command again once %s can be read alike throughout a run (the kernel log and "
                 "/sys/class/scsi_host may tell why it did not).\n",
                 number, reason.c_str(), subject.c_str());
}

// The command's code for a failure code: the code itself when its low 8
// bits (the exit status) are not 0, else 255, so that a failure never ends
// the run with status 0; never -1, which would add a second document.
int CpController::exitCodeOf(std::uint32_t code)
{
    if (code == 0)
        return 0;
    if ((code & 0xFF) == 0 || code > 0x7FFFFFFFu)
        return 255;
    return static_cast<int>(code);
}

// Whether the processor the command finds only reads the controller:
// decided by what it sends, not by the verb.
bool CpController::onlyReads()
{
    return command_ != nullptr && CpSubRegistry::getInstance()->onlyReads(this, static_cast<CmdObject*>(command_));
}

bool CpController::served()
{
    return command_ != nullptr && CpSubRegistry::getInstance()->serves(this, static_cast<CmdObject*>(command_));
}

bool CpController::confirmNumber(ControllerId& id)
{
    std::string subject;
    const std::string differs = ControllerMgmt::confirmNumbering(id, subject);
    if (differs.empty())
        return true;
    id.setNumberDoubt(subject, "its number was not confirmed before the command: " + differs);
    CpControllerMgmt::getInstance()->sayNumbersInDoubt();
    return false;
}

bool CpController::confirmIdentity(ControllerId& id)
{
    std::string subject;
    std::string differs = ControllerMgmt::confirmIdentity(id, subject);
    // Each device is sent the command once: one that another controller of
    // the list stands for too is sent nothing more.
    int before = -1;
    const std::string where = id.whereFound();
    if (differs.empty() && !CpControllerMgmt::getInstance()->claimForChange(where, id.getCtrlNum(), before)) {
        subject = where.empty() ? "where discovery found it" : where;
        differs = where.empty() ? "discovery did not say where it found it"
                                : where + " is /c" + std::to_string(before) + " of the list too";
    }
    if (differs.empty())
        return true;
    id.setNumberDoubt(subject, "what it is was not confirmed before the command: " + differs);
    CpControllerMgmt::getInstance()->sayNumbersInDoubt();
    return false;
}

bool CpController::mayBeAnother(const ControllerId& id) const
{
    return byNumber_ ? id.isNumberInDoubt() : id.isUnsettled();
}

bool CpController::answeredAlikeWhateverItIs(const ControllerId& id)
{
    // The controllers the number may name may be of either kind.
    registerCorvaneProcessors();
    registerItProcessors();
    return command_ != nullptr &&
           CpSubRegistry::getInstance()->answeredAlikeUnsent(static_cast<CmdObject*>(command_), id.getMayName());
}

int CpController::execute()
{
    int result = -1;
    if (controller_ != nullptr) {
        ControllerId* id = controller_->getControllerId();
        unsigned idType = id->getType();
        if (id->isNumberInDoubt())
            CpControllerMgmt::getInstance()->sayNumbersInDoubt();
        // A controller that could not be brought up answers that, whatever
        // the command: nothing is sent to it.
        if (const std::uint32_t failure = id->getInitFailure(); failure != 0)
            return reportInitFailure(failure);
        // A command that may change a controller is sent only to the one
        // meant: addressed by number, the controller that number names in
        // a run in which nothing fails; addressed as one of every
        // controller, the device discovery identified. Where it may be
        // another one (a number in doubt; a device discovery could not
        // settle), it runs only when every controller it may be answers it
        // alike before sending anything (as in any run, with no request to
        // a controller that may be another one); otherwise it is refused.
        // Before one that may change it, the answers its number rests on
        // (or, addressed as one of every controller, those that tell what
        // it is) are read again and must agree.
        const bool changes = !onlyReads();
        bool unsent = false;
        if (changes && mayBeAnother(*id)) {
            if (!answeredAlikeWhateverItIs(*id))
                return byNumber_ ? reportNumberDoubt(id->getDoubtReason(), id->getDoubtSubject())
                                 : reportNumberDoubt(id->getUnsettledReason(), id->getUnsettledSubject());
            unsent = true;
        } else if (changes && served() && !(byNumber_ ? confirmNumber(*id) : confirmIdentity(*id))) {
            return reportNumberDoubt(id->getDoubtReason(), id->getDoubtSubject());
        }
        // Controllers reached through the in-house library skip the checks.
        if (idType != 15 && idType != 16 && !unsent) {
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

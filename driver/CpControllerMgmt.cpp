#include "driver/CpControllerMgmt.h"

#include "driver/CmdToolManager.h"
#include "driver/CpController.h"
#include "driver/CpRegistry.h"
#include "driver/MWCliRootCp.h"
#include "driver/ProcessorTable.h"
#include "runtime/support/RunFlags.h"
#include "parser/TokenIds.h"
#include "runtime/messages/Console.h"
#include "driver/support/RuntimeBridge.h"
#include "parser/CmdObject.h"
#include "transport/controller/Controller.h"
#include "transport/controller/ControllerMgmt.h"
#include "hadrix/core/HxRequestCodes.h"
#include "runtime/os/Platform.h"
#include "transport/hadrix/HadrixItDp.h"
#include "transport/hadrix/HxItDiscovery.h"
#include "transport/request/DcmdCvfDpParams.h"

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace quovarn {
namespace {

// Numbers above it are never a controller's.
constexpr int kHighestNumber = 250;

constexpr std::uint32_t kDcmdOemInfo = 0x010E8481;
constexpr unsigned kOemInfoLength = 24;
constexpr std::uint32_t kLibCtrlInfoBytes = 2488;
constexpr std::size_t kLibSubVendorOffset = 4;
// The sub-vendor id of the OEM edition's firm: its HBAs report OEM code 2.
constexpr std::uint16_t kOemEditionSubVendorId = 0x1E91;
constexpr std::uint8_t kLibraryOemCode = 2;

// The edition record: mode 1 manages every OEM code.
struct EditionRecord {
    std::uint8_t mode;
    std::uint8_t codes[25];
};
constexpr EditionRecord kEdition = {1, {0xFF}};

bool isLibraryId(const ControllerId* id)
{
    unsigned type = id->getType();
    return type == 15 || type == 16;
}

} // namespace

bool isOemSupported(std::uint8_t oemCode)
{
    if (kEdition.mode == 1)
        return true;
    bool listed = false;
    for (std::uint8_t code : kEdition.codes) {
        if (code == 0xFF)
            break;
        if (code == oemCode)
            listed = true;
    }
    return kEdition.mode == 3 ? !listed : listed;
}

bool isOemHelpShown()
{
    return false;
}

CpControllerMgmt* CpControllerMgmt::getInstance()
{
    static CpControllerMgmt instance;
    return &instance;
}

CpControllerMgmt::CpControllerMgmt()
{
    busyFlag = false;
    registerCpControllers();
    ControllerMgmt::getInstance();
    registerControllerMgmts();
}

CpControllerMgmt::~CpControllerMgmt()
{
    releaseControllers();
}

void CpControllerMgmt::discoverControllers()
{
    if (discovered_)
        return;
    discovered_ = true;
    ids_ = ControllerMgmt::getInstance()->detect();
}

Controller* CpControllerMgmt::getCpController(std::uint8_t number)
{
    if (controllers_ == nullptr)
        return nullptr;
    for (std::uint16_t i = 0; i < controllers_->getCount(); ++i) {
        Controller* controller = controllers_->get(i);
        if (controller->getControllerId()->getCtrlNum() == number)
            return controller;
    }
    return nullptr;
}

bool CpControllerMgmt::admit(Controller* controller, bool& hbaLookupFailed)
{
    ControllerId* id = controller->getControllerId();
    std::uint8_t oem = 0;
    bool answeredBusy = false;
    // A controller that could not be brought up is sent nothing (an HBA's
    // flavour may have none to send through); it has no OEM code and keeps
    // its number.
    if (id->getInitFailure() != 0)
        return isOemSupported(0);
    if (isLibraryId(id)) {
        HadrixItDp* dp = HadrixItDp::getInstance(id->getType() & 0xFF);
        if (dp == nullptr || !isHxItCtrlId(id)) {
            hbaLookupFailed = true;
            return false;
        }
        std::unique_ptr<std::uint8_t[]> info(new std::uint8_t[kLibCtrlInfoBytes]());
        HX_LIB_REQUEST request{};
        request.cmdType = hadrix::HX_CTRL_CMD_TYPE;
        request.cmd = hadrix::HX_GET_CTRL_INFO;
        request.ctrlId = hxCtrlIdOf(id);
        request.dataSize = kLibCtrlInfoBytes;
        request.pData = info.get();
        const std::uint32_t rc = dp->processLibCommand(&request);
        const std::uint16_t subVendor = static_cast<std::uint16_t>(info[kLibSubVendorOffset] |
                                                                   info[kLibSubVendorOffset + 1] << 8);
        oem = rc == 0 && subVendor == kOemEditionSubVendorId ? kLibraryOemCode : 0;
        return isOemSupported(oem);
    }
    std::uint8_t answer[kOemInfoLength];
    std::memset(answer, 0, sizeof answer);
    DcmdCvfDpParams request(kDcmdOemInfo, 0, 0, 0, answer, sizeof answer, 0, 0);
    errno = 0;
    int status = controller->execute(&request);
    const int osError = errno;
    if (status == 250) {
        busyFlag = true;
        answeredBusy = true;
    } else if (status != 0 && status != 251) {
        // It keeps its number, so that the controllers after it keep
        // theirs, and answers that failure to every command.
        debugPrint(1, "CpControllerMgmt: controller could not be initialized, OEM query status=%d", status);
        id->setInitFailure(static_cast<std::uint32_t>(status));
        if (isOsFailureStatus(status))
            id->setInitFailureReason(osRequestFailure("OEM information", osError));
        std::memset(answer, 0, sizeof answer);
    }
    oem = answer[0];
    if (oem == 3)
        oemWording = true;
    return answeredBusy || isOemSupported(oem);
}

CpController* CpControllerMgmt::getCpControllerFor(ParsedObject* command)
{
    std::uint8_t wanted = command->getIndex();
    if (wanted == 255)
        return new CpController(nullptr, command);

    Controller* found = getCpController(wanted);
    if (found == nullptr) {
        discoverControllers();
        if (ids_ == nullptr)
            return nullptr;
        // Numbering resumes after the last id that carries a number.
        int resume = 0;
        int next = Controller::getBaseCtrlNum();
        bool firstOfRun = true;
        for (int i = ids_->getCount() - 1; i >= 0; --i) {
            std::uint8_t number = ids_->get(static_cast<std::uint16_t>(i))->getCtrlNum();
            if (number != 255) {
                resume = i + 1;
                next = number + 1;
                firstOfRun = false;
                break;
            }
        }
        for (int i = resume; i < ids_->getCount() && found == nullptr; ++i) {
            ControllerId* id = ids_->get(static_cast<std::uint16_t>(i));
            Controller* controller = ControllerMgmt::getInstance()->create(id);
            if (controller == nullptr)
                continue;
            bool hbaLookupFailed = false;
            if (!admit(controller, hbaLookupFailed)) {
                controller->release();
                if (hbaLookupFailed)
                    return nullptr;
                continue;
            }
            if (firstOfRun) {
                next = controller->getCtrlNumOffset() + Controller::getBaseCtrlNum();
                firstOfRun = false;
            }
            id->setCtrlNum(static_cast<std::uint8_t>(next));
            ++next;
            if (controllers_ == nullptr)
                controllers_ = new ArrayList<Controller*>(4);
            controllers_->add(controller);
            if (id->getCtrlNum() == wanted)
                found = controller;
        }
        if (found == nullptr)
            return nullptr;
    }
    CpController* cp = CpControllerFactory::getInstance()->create(found, command);
    if (cp == nullptr)
        consoleMessage("Failed to create Cpcontroller Object.\n");
    return cp;
}

ArrayList<CpController*>* CpControllerMgmt::getAllCpControllers(ParsedObject* command)
{
    if (controllers_ == nullptr) {
        discoverControllers();
        // Without a controller to run on, the numbers that may still name
        // one in a run in which nothing fails are said all the same.
        if (ids_ == nullptr) {
            sayNumbersInDoubt();
            return nullptr;
        }
        ArrayList<Controller*>* created = ControllerMgmt::getInstance()->createControllers(ids_);
        if (created == nullptr) {
            sayNumbersInDoubt();
            return nullptr;
        }
        auto* survivors = new ArrayList<Controller*>(4);
        bool lookupFailed = false;
        int number = 0;
        bool first = true;
        for (std::uint16_t i = 0; i < created->getCount(); ++i) {
            Controller* controller = created->get(i);
            if (lookupFailed || !admit(controller, lookupFailed)) {
                controller->release();
                continue;
            }
            if (first) {
                number = controller->getCtrlNumOffset() + Controller::getBaseCtrlNum();
                first = false;
            }
            controller->getControllerId()->setCtrlNum(static_cast<std::uint8_t>(number++));
            survivors->add(controller);
        }
        delete created;
        if (lookupFailed) {
            for (std::uint16_t i = 0; i < survivors->getCount(); ++i) {
                survivors->get(i)->getControllerId()->setCtrlNum(255);
                survivors->get(i)->release();
            }
            delete survivors;
            return nullptr;
        }
        if (survivors->getCount() == 0) {
            delete survivors;
            sayNumbersInDoubt();
            return nullptr;
        }
        controllers_ = survivors;
    }

    // Every controller is numbered now: the commands over all of them (and
    // the system summary and collection, which name them by number) say
    // which numbers are in doubt before any runs.
    sayNumbersInDoubt();
    CpControllerFactory* factory = CpControllerFactory::getInstance();
    auto* list = new ArrayList<CpController*>(4);
    auto* source = static_cast<CmdObject*>(command);
    for (std::uint16_t i = 0; i < controllers_->getCount(); ++i) {
        Controller* controller = controllers_->get(i);
        auto* copy = new CmdObject(*source, controller->getControllerId()->getCtrlNum());
        CpController* cp = factory->create(controller, copy);
        if (cp != nullptr)
            cp->standForEveryController();
        if (cp == nullptr) {
            delete copy;
            for (std::uint16_t j = 0; j < list->getCount(); ++j)
                delete list->get(j);
            delete list;
            return nullptr;
        }
        list->add(cp);
    }
    return list;
}

int CpControllerMgmt::process(ArrayList<ParsedObject*>* commands)
{
    int rc = 0;
    CmdToolManager* manager = CmdToolManager::getInstance();
    // Not-found blocks of the fan-out may have been printed already; they
    // count among the run's documents.
    if (noResponsePrinted())
        setResponseCounts(commands->getCount());

    for (std::uint16_t c = 0; c < commands->getCount(); ++c) {
        ParsedObject* command = commands->get(c);
        ArrayList<CpController*>* list = nullptr;
        bool commandOwnedByList = false;

        if (command->getIndex() == 252) {
            list = getAllCpControllers(command);
            if (list == nullptr && !busyFlag) {
                if (command->getVerb() == parser::TOKEN_HELP_MWCLI) {
                    list = new ArrayList<CpController*>(1);
                    list->add(new CpController(nullptr, command));
                    commandOwnedByList = true;
                } else {
                    manager->printCommandStatus(-1, "No Controller found", 252);
                    delete command;
                    continue;
                }
            } else if (list != nullptr) {
                setResponseCounts(list->getCount());
            }
        } else {
            CpController* cp = getCpControllerFor(command);
            if (cp == nullptr && !busyFlag) {
                if (answerNotFound(command))
                    rc = 255;
                delete command;
                continue;
            }
            list = new ArrayList<CpController*>(1);
            if (cp != nullptr) {
                commandOwnedByList = true;
                if (busyFlag)
                    delete cp; // a busy run runs nothing
                else
                    list->add(cp);
            }
        }

        if (busyFlag) {
            nextResponseIsLast(); // the remaining commands do not run
            manager->printCommandStatus(-1, "At least one controller is busy, try after sometime", 255);
            if (list != nullptr) {
                for (std::uint16_t i = 0; i < list->getCount(); ++i)
                    delete list->get(i);
                delete list;
            }
            if (!commandOwnedByList)
                delete command;
            for (std::uint16_t rest = static_cast<std::uint16_t>(c + 1); rest < commands->getCount(); ++rest)
                delete commands->get(rest);
            delete commands;
            return -1;
        }

        for (std::uint16_t i = 0; i < list->getCount(); ++i) {
            CpController* cp = list->get(i);
            Controller* controller = cp->getController();
            if (controller != nullptr && isLibraryId(controller->getControllerId()))
                registerItProcessors();
            else
                registerCorvaneProcessors();
            MWCliRootCp::responsePrinted = false;
            rc = cp->execute();
            std::uint8_t number = cp->getCommand()->getIndex();
            // With J a controller whose document was printed already gets
            // no second one: that would not fit the run's JSON text.
            bool blockFits = !(OutputMode == OUTPUT_JSON && MWCliRootCp::responsePrinted);
            if (rc == 250 && blockFits)
                manager->printCommandStatus(-1, "At least one controller is busy, try after sometime", number);
            else if (rc == -1 && blockFits)
                manager->printCommandStatus(-1, "Incomplete configuration data received", number);
            else if (rc != 0 && rc != 250 && rc != -1 && !MWCliRootCp::responsePrinted)
                MWCliRootCp::printControllerFailure(number, rc); // the checks before the command failed
            delete cp;
        }
        delete list;
        if (!commandOwnedByList)
            delete command;
    }
    delete commands;

    // The library flavours this run started end after the command: IT,
    // then IR3. Their monitor threads stop here; a run that skips this
    // ends through the flavours' finalisers. A flavour the run never
    // needed is not started only to be ended.
    os::platform().toolThreadsSettle();
    const struct {
        std::uint32_t idType;
        const char* name;
    } flavours[] = {{CTRL_ID_HX_IT, "IT"}, {CTRL_ID_HX_IR3, "IR3"}};
    for (const auto& flavour : flavours) {
        HadrixItDp* dp = HadrixItDp::startedInstance(flavour.idType);
        if (dp == nullptr || !dp->isUsable())
            continue;
        debugPrint(3, "CpControllerMgmt::process HX_EXIT_LIB called for %s", flavour.name);
        HX_LIB_REQUEST request{};
        request.cmdType = hadrix::HX_SYSTEM_CMD_TYPE;
        request.cmd = hadrix::HX_EXIT_LIB;
        const std::uint32_t answer = dp->processLibCommand(&request);
        if (answer != 0) {
            sayRefusedLibraryLogs();
            char text[64];
            std::snprintf(text, sizeof text, "Failed to Exit From Hadrix %s Library.\n", flavour.name);
            // With J the run's JSON text stays the only thing on standard output.
            if (OutputMode == OUTPUT_JSON)
                debugPrint(1, "%s", text);
            else
                consoleMessage(text);
            return static_cast<int>(answer);
        }
    }
    sayRefusedLibraryLogs();

    RaidManager::releaseAll();
    releaseControllers();
    return rc;
}

void CpControllerMgmt::sayRefusedLibraryLogs()
{
    // Standard error: with J standard output carries the JSON text only.
    for (const std::uint32_t idType : {CTRL_ID_HX_IT, CTRL_ID_HX_IR3}) {
        const std::string notice = HadrixItDp::takeRefusedLogNotice(idType);
        if (notice.empty())
            continue;
        debugPrint(1, "CpControllerMgmt: %s", notice.c_str());
        std::fprintf(stderr, "%s\n", notice.c_str());
    }
}

void CpControllerMgmt::sayNumbersInDoubt()
{
    // Before discovery nothing is known to be in doubt.
    if (!discovered_)
        return;
    // The numbered controllers in doubt that were not said yet, runs of
    // consecutive numbers written as ranges, and every distinct reason once.
    std::string numbers;
    std::vector<std::string> reasons;
    int runStart = -1;
    int last = -2;
    auto closeRun = [&]() {
        if (runStart < 0)
            return;
        if (!numbers.empty())
            numbers += ", ";
        numbers += "/c" + std::to_string(runStart);
        if (last != runStart)
            numbers += " to /c" + std::to_string(last);
    };
    // A command for one number numbers the controllers up to it; those
    // after it take the numbers that follow, and are named by them.
    int resume = 0;
    int next = 0;
    for (int i = ids_ != nullptr ? ids_->getCount() - 1 : -1; i >= 0; --i)
        if (const std::uint8_t n = ids_->get(static_cast<std::uint16_t>(i))->getCtrlNum(); n != kCtrlNotNumbered) {
            resume = i + 1;
            next = n + 1;
            break;
        }
    for (std::uint16_t i = 0; ids_ != nullptr && i < ids_->getCount(); ++i) {
        const ControllerId* id = ids_->get(i);
        int number = id->getCtrlNum();
        if (i >= resume)
            number = next++;
        else if (number == kCtrlNotNumbered)
            continue;
        if (!id->isNumberInDoubt() ||
            std::find(doubtSaid_.begin(), doubtSaid_.end(), number) != doubtSaid_.end())
            continue;
        doubtSaid_.push_back(number);
        if (number != last + 1) {
            closeRun();
            runStart = number;
        }
        last = number;
        // A number may depend on several things, each named once.
        const std::string& all = id->getDoubtReason();
        for (std::size_t at = 0; at <= all.size();) {
            const std::size_t end = std::min(all.find("; ", at), all.size());
            const std::string one = all.substr(at, end - at);
            if (std::find(reasons.begin(), reasons.end(), one) == reasons.end())
                reasons.push_back(one);
            at = end + 2;
        }
    }
    // The numbers past the last controller found that may name one in a
    // run in which nothing fails; a count that is not known leaves every
    // number after them open.
    const NumberingDoubts& doubts = ControllerMgmt::getNumberingDoubts();
    bool andAbove = false;
    for (int number = next; number <= kHighestNumber; ++number) {
        const std::size_t offset = static_cast<std::size_t>(number - next);
        const std::vector<NumberDoubtCause>& causes = doubts.pastList(offset);
        if (causes.empty() || std::find(doubtSaid_.begin(), doubtSaid_.end(), number) != doubtSaid_.end())
            continue;
        if (doubts.pastListUnbounded() && offset >= doubts.pastListKept()) {
            // Every number from here on: said as one open run.
            if (number != last + 1) {
                closeRun();
                runStart = number;
            }
            for (int n = number; n <= kHighestNumber; ++n)
                doubtSaid_.push_back(n);
            last = kHighestNumber;
            andAbove = true;
        } else {
            doubtSaid_.push_back(number);
            if (number != last + 1) {
                closeRun();
                runStart = number;
            }
            last = number;
        }
        for (const NumberDoubtCause& cause : causes)
            if (std::find(reasons.begin(), reasons.end(), cause.reason) == reasons.end())
                reasons.push_back(cause.reason);
        if (andAbove)
            break;
    }
    if (andAbove) {
        if (!numbers.empty())
            numbers += ", ";
        numbers += "/c" + std::to_string(runStart) + " and above";
        runStart = -1;
    }
    closeRun();
    if (numbers.empty())
        return;
    std::string why;
    for (const std::string& r : reasons)
        why += (why.empty() ? "" : "; ") + r;
    debugPrint(1, "CpControllerMgmt: controller numbers %s may differ from a run in which nothing fails: %s",
               numbers.c_str(), why.c_str());
    const bool one = numbers.find_first_of(", ") == std::string::npos && !andAbove;
    std::fprintf(stderr, "Controller number%s %s may differ from a run in which nothing fails: %s\n", one ? "" : "s",
                 numbers.c_str(), why.c_str());
}

int CpControllerMgmt::nextNumber() const
{
    int next = Controller::getBaseCtrlNum();
    for (std::uint16_t i = 0; ids_ != nullptr && i < ids_->getCount(); ++i)
        if (const std::uint8_t n = ids_->get(i)->getCtrlNum(); n != kCtrlNotNumbered)
            next = std::max(next, n + 1);
    return next;
}

std::string CpControllerMgmt::pastListDoubt(int number, std::string* subject) const
{
    const int next = nextNumber();
    if (number < next || number > kHighestNumber)
        return {};
    std::string why;
    for (const NumberDoubtCause& cause :
         ControllerMgmt::getNumberingDoubts().pastList(static_cast<std::size_t>(number - next))) {
        why += (why.empty() ? "" : "; ") + cause.reason;
        if (subject != nullptr && subject->find(cause.subject) == std::string::npos)
            *subject += (subject->empty() ? "" : " and ") + cause.subject;
    }
    return why;
}

bool CpControllerMgmt::answerNotFound(ParsedObject* command)
{
    const int number = command->getIndex();
    std::string subject;
    std::string why = pastListDoubt(number, &subject);
    if (!why.empty())
        sayNumbersInDoubt();
    // Which kind of controller the number would name is not known: the
    // command runs (and finds nothing) only when it would just read, or
    // send nothing to, a controller of either kind.
    registerCorvaneProcessors();
    registerItProcessors();
    const bool reads = CpSubRegistry::getInstance()->onlyReadsOnEach(static_cast<CmdObject*>(command), kEveryIdType);
    // Before one that may change a controller is answered that nothing is
    // there, the answers the numbering rests on are read again: one that
    // answers otherwise may have hidden a controller at the number.
    if (!reads && why.empty() && number <= kHighestNumber) {
        const std::string differs = ControllerMgmt::confirmPastTheLast(subject);
        if (!differs.empty()) {
            why = "its number was not confirmed before the command: " + differs;
            sayNumberInDoubt(number, why);
        }
    }
    if (reads || why.empty()) {
        char text[64];
        std::snprintf(text, sizeof text, "Controller %d not found", number);
        CmdToolManager::getInstance()->printCommandStatus(-1, text, command->getIndex());
        return false;
    }
    debugPrint(1, "CpControllerMgmt: controller %d: command not sent, a controller may stand at the number: %s", number,
               why.c_str());
    CpController::sayNotSent(number, why, subject);
    MWCliRootCp::printNumberDoubt(static_cast<std::uint8_t>(number));
    return true;
}

void CpControllerMgmt::sayNumberInDoubt(int number, const std::string& why)
{
    if (std::find(doubtSaid_.begin(), doubtSaid_.end(), number) != doubtSaid_.end())
        return;
    doubtSaid_.push_back(number);
    debugPrint(1, "CpControllerMgmt: controller number /c%d may differ from a run in which nothing fails: %s", number,
               why.c_str());
    std::fprintf(stderr, "Controller number /c%d may differ from a run in which nothing fails: %s\n", number, why.c_str());
}

bool CpControllerMgmt::claimForChange(const std::string& where, int number, int& claimedBy)
{
    claimedBy = -1;
    for (const auto& [device, by] : claimed_)
        if (device == where) {
            claimedBy = by;
            return false;
        }
    if (where.empty())
        return false;
    claimed_.emplace_back(where, number);
    return true;
}

void CpControllerMgmt::releaseControllers()
{
    doubtSaid_.clear();
    claimed_.clear();
    discovered_ = false;
    if (controllers_ != nullptr) {
        for (std::uint16_t i = 0; i < controllers_->getCount(); ++i)
            controllers_->get(i)->release();
        delete controllers_;
        controllers_ = nullptr;
    }
    if (ids_ != nullptr) {
        for (std::uint16_t i = 0; i < ids_->getCount(); ++i)
            delete ids_->get(i);
        delete ids_;
        ids_ = nullptr;
    }
}

} // namespace quovarn

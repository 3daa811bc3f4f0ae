// get otc: the command, the walk over the IT HBAs with their seven steps,
// the folders, the show-all document and the driver's kernel log lines.

#include "commands/diag/SystemGetCp.h"

#include "commands/ctrlshow/ITSwCtAlCp.h"
#include "commands/diag/SystemGetCpFiles.h"
#include "driver/CpController.h"
#include "driver/CpControllerMgmt.h"
#include "driver/support/RuntimeBridge.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Console.h"
#include "runtime/os/Folder.h"
#include "runtime/os/KernelLog.h"
#include "runtime/os/ReplaceFile.h"
#include "runtime/output/Output.h"
#include "transport/controller/Controller.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>


namespace quovarn {
namespace {

constexpr const char* kDefaultFolder = "cli_logs";
constexpr const char* kHbaFolderKind = "HBA-IT";
constexpr const char* kNoItHba =
    "There are no IT-HBA present on this server. OTC Command is supported only on IT controllers.";
constexpr const char* kFolderNotValid = "Folder Name is not valid";
constexpr const char* kAnswer = "OTC ";
constexpr const char* kDriverLogName = "driver_logs.txt";
// The longest file a collection writes into an HBA folder, and the largest
// device index, for the check that no path of the run is cut.
constexpr const char* kLongestFileName = "coredump_id2147483647_ffffffff_ffffffff.zip";
constexpr int kLargestDeviceIndex = 255;

bool isItHba(CpController* controller)
{
    const Controller* c = controller != nullptr ? controller->getController() : nullptr;
    return c != nullptr && c->getControllerId()->getType() == hba::kKindIt;
}

// Whether every path of a collection into folder stays within the path
// buffers: the HBA folders' files and the driver log.
bool folderFits(const char* folder)
{
    char path[hba::kPathBytes];
    return hba::formPath(path, "%s/%d-%s/%s", folder, kLargestDeviceIndex, kHbaFolderKind, kLongestFileName) &&
           hba::formPath(path, "%s/driver_logs.txt", folder);
}

// "mpt3" in any mix of cases.
bool namesHbaDriver(const std::string& text)
{
    static const char kWord[] = "mpt3";
    for (std::size_t at = 0; at + 4 <= text.size(); ++at) {
        std::size_t i = 0;
        while (i < 4 && (text[at + i] | 0x20) == kWord[i])
            ++i;
        if (i == 4)
            return true;
    }
    return false;
}

} // namespace

CommandProcessor* SystemGetCp::create(std::uint16_t kind)
{
    static ArrayList<unsigned short> accepted(1);
    return hba::createIfAccepted<SystemGetCp>(kind, accepted, {hba::kKindNone});
}

ArrayList<unsigned short>* SystemGetCp::getTokenList() { return hba::tokenList({parser::TOKEN_CPID_SYSTEM_GET}); }

SystemGetCp::~SystemGetCp()
{
    if (controllers_ != nullptr) {
        for (std::uint16_t i = 0; i < controllers_->getCount(); ++i)
            delete controllers_->get(i);
        delete controllers_;
    }
}

int SystemGetCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering SystemGetCp::process");
    result_ = 0;
    parser::OptionQuery query(command->getOptionList());
    if (query.getTokenCount(parser::TOKEN_RTTDUMP) > 0)
        return handleOuput(-1, hba::kUnsupportedCommandSmall);
    if (query.getTokenCount(parser::TOKEN_OTC) > 0)
        result_ = collectOtcOnITCards(controller, command);
    debugPrint(3, "Exiting SystemGetCp::process retCode=%d", result_);
    return result_;
}

int SystemGetCp::collectOtcOnITCards(CpController* /*controller*/, CmdObject* command)
{
    debugPrint(3, "Entering SystemGetCp::collectOtcOnITCards");
    controllerMgmt_ = CpControllerMgmt::getInstance();
    std::unique_ptr<ParsedObject> empty(command->create());
    controllers_ = controllerMgmt_->getAllCpControllers(empty.get());
    std::uint16_t itHbas = 0;
    for (std::uint16_t i = 0; controllers_ != nullptr && i < controllers_->getCount(); ++i)
        itHbas = static_cast<std::uint16_t>(itHbas + (isItHba(controllers_->get(i)) ? 1 : 0));
    if (itHbas == 0)
        return handleOuput(-1, kNoItHba);

    std::string folder = kDefaultFolder;
    parser::OptionQuery query(command->getOptionList());
    if (const parser::KeyValue* option = query.getKeyValue(parser::TOKEN_FOLDER, 0); option != nullptr) {
        folder = option->getValue();
        // No path of the run may be cut short or overrun.
        if (folder.empty() || !folderFits(folder.c_str()))
            return handleOuput(-1, kFolderNotValid);
    }

    outputToFile = true;
    // With J the documents of the steps and the answer are one JSON text.
    setResponseCounts(UINT64_MAX);
    answersHeld = true;
    int code = 0;
    for (std::uint16_t k = 0; k < controllers_->getCount(); ++k) {
        CpController* hbaRun = controllers_->get(k);
        if (isItHba(hbaRun))
            code |= collectHba(k, hbaRun, folder.c_str());
    }
    consoleMessage("\nCapturing the Driver logs...\n\n");
    code |= processEventsLogs(folder.c_str());
    answersHeld = false;
    outputToFile = false;
    outputFileName = "";
    nextResponseIsLast();
    debugPrint(3, "Exiting SystemGetCp::collectOtcOnITCards retCode=%d", code);
    return handleOuput(code, kAnswer);
}

int SystemGetCp::collectHba(int deviceIndex, CpController* controller, const char* folder)
{
    char line[96];
    std::snprintf(line, sizeof line, "\nExecuting the tasks for the Controller HBA - Device Index %d..\n", deviceIndex);
    consoleMessage(line);
    if (createHbaFolder(deviceIndex, folder) != 0) {
        // Nothing of this HBA may go elsewhere.
        const std::string failed = std::string("    Failed to create the folder ") + hbaFolder_ + "\n";
        consoleMessage(failed.c_str());
        return -1;
    }
    using Step = int (SystemGetCp::*)(CpController*);
    static const struct {
        const char* message;
        Step step;
    } kSteps[] = {
        {"1. Capturing Controller Information...\n", &SystemGetCp::processITShowAll},
        {"2. Capturing Phy Information...\n", &SystemGetCp::processPhyInfo},
        {"3. Capturing Configuration Pages...\n", &SystemGetCp::processCfgDumpAll},
        {"4. Capturing the Host Trace Buffer...\n", &SystemGetCp::processHTB},
        {"5. Capturing the flash image...\n", &SystemGetCp::processFirmwareImage},
        {"6. Capturing the coredump...\n", &SystemGetCp::processImageCoreDump},
        {"7. Capturing the Lane Information...\n", &SystemGetCp::processLaneInfo},
    };
    int code = 0;
    for (const auto& s : kSteps) {
        consoleMessage(s.message);
        code |= (this->*s.step)(controller);
        // What a step left unprinted belongs to no later step.
        responseData->Clear();
        outputFileName = "";
        outputFolderFd = kOutputFolderCurrent;
    }
    return code;
}

int SystemGetCp::processFirmwareImage(CpController* controller)
{
    return processImageUpload(controller, hba::kFirmwareRegion);
}

int SystemGetCp::createHbaFolder(int deviceIndex, const char* folder)
{
    std::memset(hbaFolder_, 0, sizeof hbaFolder_);
    if (!hba::formPath(hbaFolder_, "%s/%d-%s", folder, deviceIndex, kHbaFolderKind))
        return -1;
    // Every folder on the way made where missing and entered without
    // following a link; the name is only a path.
    if (!os::Folder::enter(hbaFolder_, true, hbaDir_)) {
        debugPrint(2, "SystemGetCp::createHbaFolder %s: errno %d", hbaFolder_, errno);
        return -1;
    }
    return 0;
}

int SystemGetCp::processITShowAll(CpController* controller)
{
    debugPrint(3, "Entering SystemGetCp::processITShowAll");
    const hba::HbaIdentity hba = hba::identityOf(controller);
    std::unique_ptr<ITSwCtAlCp> showAll(
        static_cast<ITSwCtAlCp*>(ITSwCtAlCp::create(static_cast<std::uint16_t>(hba.kind))));
    if (!showAll)
        return -1;
    // The report is kept unless one of its tables could not be read.
    showAll->process(controller, nullptr);
    const int code = showAll->tablesCode();
    showAll.reset();
    if (code != 0) {
        // The sections of a failed report go nowhere.
        responseData->Clear();
        return code;
    }
    const int printed = printHbaDocument("show_all.txt");
    debugPrint(3, "Exiting SystemGetCp::processITShowAll");
    return printed;
}

int SystemGetCp::processEventsLogs(const char* folder)
{
    debugPrint(3, "Entering SystemGetCp::processEventsLogs");
    // The collection folder, entered as the HBA folders are (made when no
    // HBA folder could be).
    const auto failed = [folder] {
        debugPrint(2, "SystemGetCp::processEventsLogs cannot write %s/%s (errno %d)", folder, kDriverLogName, errno);
        consoleMessage((std::string("    Failed to write ") + folder + "/" + kDriverLogName + "\n").c_str());
        return -1;
    };
    os::Folder collection;
    ReplacementFile out;
    if (!os::Folder::enter(folder, true, collection) ||
        out.open(collection, kDriverLogName) != ReplaceFileResult::Written)
        return failed();
    struct timespec boot {};
    if (!os::bootTime(&boot))
        debugPrint(2, "SystemGetCp::processEventsLogs: no boot time");
    bool written = true;
    const int read = os::readKernelLog([&](const os::KernelLogRecord& record) {
        if (!namesHbaDriver(record.text))
            return;
        const std::string line = "[" + os::kernelLogLocalTime(boot, record.microseconds) + "] " + record.text + "\n";
        written = out.write(line.data(), line.size()) && written;
    });
    // A log that cannot be read leaves the file empty, which is no failure.
    if (read != 0)
        debugPrint(2, "SystemGetCp::processEventsLogs: the kernel log cannot be read (errno %d)", errno);
    if (!written || out.commit() != ReplaceFileResult::Written)
        return failed();
    debugPrint(3, "Exiting SystemGetCp::processEventsLogs");
    return 0;
}

} // namespace quovarn

// The drive and enclosure firmware download command: the checks every
// form shares, the drive-by-drive update and the enclosure update.

#include "commands/flash/DrvOrEncFWDwnldCp.h"

#include "commands/flash/ImageLimits.h"
#include "commands/vdpd/VdPdCommon.h"
#include "cvfdata/ExtEnclList.h"
#include "cvfdata/records/KrCtrlInfo.h"
#include "driver/CorvaneCreator.h"
#include "driver/CpController.h"
#include "driver/FirstFailure.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Console.h"
#include "runtime/os/System.h"

#include <cstdio>
#include <cstring>

namespace quovarn {
namespace {

using parser::OptionQuery;

constexpr std::uint16_t kNoEnclosure = 0xFFFF;
constexpr int kNotAllowedAsks = 10;
constexpr unsigned kNotAllowedWait = 30;
constexpr int kUnsupportedHardware = 61;
constexpr std::uint32_t kMostDelay = 300;
constexpr int kRowWritten = -2;

const char* const kNotAllowed = "MicroCode Update Operation not allowed. Retrying...";
const char* const kDriveTooLarge = "Updating the drive firmware with more than 16MB file is not supported.";
const char* const kEnclosureTooLarge = "Updating the Enclosure firmware with more than 16MB file is not supported.";
const char* const kSataTooLarge = "Updating the drive firmware with more than 32MB file is not supported.";
const char* const kExpanderUpdating = "Expander FW update is in progress. It takes several minutes to complete";

bool bit(std::uint8_t byte, unsigned which) { return (byte >> which & 1) != 0; }

} // namespace

void DrvOrEncFWDwnldCp::progressLine(const char* text)
{
    consoleMessage(text);
    consoleMessage("\n");
}

CommandProcessor* DrvOrEncFWDwnldCp::create(std::uint16_t kind) { return createForCorvane<DrvOrEncFWDwnldCp>(kind); }

ArrayList<unsigned short>* DrvOrEncFWDwnldCp::getTokenList()
{
    return cpidTokenList(parser::TOKEN_CPID_PD_FW_DOWNLOAD);
}

DrvOrEncFWDwnldCp::DrvOrEncFWDwnldCp() { *operationNameText = "Firmware Download"; }

DrvOrEncFWDwnldCp::~DrvOrEncFWDwnldCp() { delete fwDownloadStatusList; }

int DrvOrEncFWDwnldCp::refuse(int code, const std::string& text)
{
    handleOuput(code, text);
    return code;
}

std::string DrvOrEncFWDwnldCp::pathText(std::uint16_t enclosureId, std::uint8_t slot)
{
    return vdpd::driveName(getCurrentCtrlNumber(), enclosureId, slot);
}

int DrvOrEncFWDwnldCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering DrvOrEncFWDwnldCp::process");
    statusRequested = 0;
    Run run;
    KrCtrlInfo info{};
    int rc = openController(controller, info);
    if (rc != 0)
        return rc;
    const OptionQuery query(command->getOptionList());
    const bool drivePath = query.getTokenCount(parser::TOKEN_OBJ_SLOT) > 0;
    ArrayList<PhysicalDevice*> drives(4);
    if (drivePath) {
        rc = extractDriveList(controller, command, &drives, nullptr);
        if (rc != 0) {
            handleOuput(-1, "No drive found!");
            return rc;
        }
        if (!detailedStatus->Empty())
            run.result = 255;
    }
    if (query.getTokenCount(parser::TOKEN_STATUS) > 0) {
        statusRequested = 1;
        if (!drivePath)
            return refuse(-1, "reading PD list failed");
        rc = DisplayFWDwnloadStatus(controller, &drives);
        return rc != 0 ? refuse(rc, "None") : refuse(run.result, "None");
    }
    if ((rc = readOptions(command, run)) != 0 || (rc = applyCapabilities(info, query, run)) != 0 ||
        (rc = measureImage(run)) != 0)
        return rc;
    if (drivePath && run.parallel)
        return updateParallel(controller, drives, run);
    if (drivePath)
        updateDrives(controller, drives, run);
    else
        return updateEnclosures(controller, command, run);
    return refuse(run.result, "");
}

int DrvOrEncFWDwnldCp::openController(CpController* controller, KrCtrlInfo& info)
{
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    if (manager == nullptr)
        return refuse(-1, "Memory Allocation Failed");
    if (manager->refresh() != 0 || manager->getAdapter(&adapter_) != 0 || adapter_ == nullptr)
        return refuse(-1, "Failed to communicate with the Controller.");
    // A failed read leaves the record zero: no capability applies then.
    if (adapter_->getControllerInfo(&info) != 0)
        info = KrCtrlInfo{};
    return 0;
}

int DrvOrEncFWDwnldCp::readOptions(CmdObject* command, Run& run)
{
    const OptionQuery query(command->getOptionList());
    if (const parser::KeyValue* chunk = query.getKeyValue(parser::TOKEN_CHUNK_SIZE, 0)) {
        if (!microcode::chunkBytesFromKib(parser::getKeyValueLong(chunk), chunkSize))
            return refuse(-1, "Chunksize given is invalid");
    }
    if (const parser::KeyValue* src = query.getKeyValue(parser::TOKEN_SOURCE_PATH, 0)) {
        run.path = src->getValue();
        const std::size_t dot = run.path.find('.');
        if (dot != std::string::npos) {
            const std::string ext = run.path.substr(dot, 4);
            if (ext == ".dlp" || ext == ".DLP")
                return refuse(-1, "This command is deprecated.");
        }
    }
    if (const parser::KeyValue* delay = query.getKeyValue(parser::TOKEN_DELAY, 0)) {
        const long long seconds = parser::getKeyValueLong(delay);
        if (seconds < 1 || seconds > kMostDelay)
            return refuse(-1, "Please enter a delay range between 1 and 300.");
        run.delay = static_cast<std::uint32_t>(seconds);
    }
    run.parallel = query.getTokenCount(parser::TOKEN_PARALLEL) > 0;
    run.force = query.getTokenCount(parser::TOKEN_FORCE) > 0;
    run.activateNow = query.getTokenCount(parser::TOKEN_ACTIVATENOW) > 0;
    run.forceActivate = query.getTokenCount(parser::TOKEN_FORCEACTIVATE) > 0;
    return readMode(query, run);
}

int DrvOrEncFWDwnldCp::readMode(const OptionQuery& query, Run& run)
{
    const parser::KeyValue* mode = query.getKeyValue(parser::TOKEN_MODE, 0);
    if (mode == nullptr)
        return 0;
    run.isDefaultMode = false;
    const int value = mode->getValueAsInt();
    if (value == 0) {
        run.modeE = query.getTokenCount(parser::TOKEN_MODE_E) > 0;
        run.modeF = query.getTokenCount(parser::TOKEN_MODE_F) > 0;
        if (!run.modeE && !run.modeF)
            return refuse(-1, "Unsupported mode.");
        if (query.getTokenCount(parser::TOKEN_OFFLINE) == 0)
            return refuse(-1, "For Mode-e and mode-f, offline option is mandatory");
    } else if (value != 5 && value != 7) {
        return refuse(-1, "Unsupported mode.");
    }
    run.mode = static_cast<std::uint8_t>(value);
    if (run.mode == 5 && query.getTokenCount(parser::TOKEN_CHUNK_SIZE) > 0)
        return refuse(-1, "Chunksize is not supported for this Mode.");
    return 0;
}

int DrvOrEncFWDwnldCp::applyCapabilities(const KrCtrlInfo& info, const OptionQuery& query, Run& run)
{
    const std::uint8_t caps = info.adapterOperations5[6]; // byte 2126
    if (bit(caps, 2)) {
        if (run.mode == 5 && bit(info.driveFwModes, 0))
            return refuse(-1, "Mode-5 is not supported");
        if (run.mode == 7 && bit(info.driveFwModes, 1))
            return refuse(-1, "Mode-7 is not supported");
        if (run.modeE && bit(info.driveFwModes, 2))
            return refuse(-1, "Mode-E is not supported");
    }
    if (bit(caps, 3)) {
        const std::uint32_t controllerChunk = static_cast<std::uint32_t>(info.driveFwChunkSize) * 1024;
        // A declared chunk of 0 cannot carry a transfer: the modes that
        // send chunks are refused rather than divided by it.
        if (controllerChunk == 0 && run.mode != 5 && !run.modeF)
            return refuse(-1, "Chunksize given is invalid");
        if (query.getTokenCount(parser::TOKEN_CHUNK_SIZE) > 0) {
            if (chunkSize != controllerChunk)
                return refuse(-1, "User given chunksize is not supported");
        } else if (controllerChunk != 0) {
            chunkSize = controllerChunk;
        }
    }
    supportPDFWWriteBuffer16 = info.pdOperations[3] & 1; // byte 1519
    return 0;
}

int DrvOrEncFWDwnldCp::measureImage(Run& run)
{
    if (run.modeF)
        return 0;
    const int rc = getFileLengthAndCdbCount(run.path.c_str(), &fileLength, &run.cdbCount, run.mode, run.forceActivate);
    // Without the 16-byte form every target refuses a file above 16 MiB
    // (a SATA drive above 32 MiB) with a row of its own, from the size
    // alone. With it no target could take a file that large, and no form
    // of it is ever read: the command refuses it.
    if (rc == kFileTooLarge && supportPDFWWriteBuffer16 != 0)
        return refuse(-1, imagelimits::kDeviceFirmwareTooLarge);
    if (rc != 0 && rc != kFileTooLarge)
        return refuse(-1, "File open failed.");
    if (fileLength == 0)
        return refuse(-1, "Empty File provided.");
    return 0;
}

std::string DrvOrEncFWDwnldCp::statusTextOr(int code, const char* fallback)
{
    const std::string text = getfwerrordescription(code);
    return text.empty() ? fallback : text;
}

// The text of a failed transfer: the hardware text, the transfer's own
// message, else the firmware status text.
std::string DrvOrEncFWDwnldCp::shownMessage(int code, const std::string& message)
{
    if (code == kUnsupportedHardware)
        return "Unsupported Hardware";
    if (!message.empty())
        return message;
    char text[256];
    getFWErrorMsg(code, text);
    return text;
}

void DrvOrEncFWDwnldCp::failRow(const std::string& name, const std::string& message, const char* fallback, int code,
                                Run& run)
{
    crtDtldStatusForPd(name, message.empty() ? fallback : message, code);
    noteFirstFailure(run.result, 255);
}

// The refusal of an image the target cannot take, or null. Chunks carry
// 24-bit offsets up to 16 MiB; a whole image in the 10-byte form must have
// a 24-bit length (below 16 MiB); the ATA form counts 16-bit blocks.
const char* DrvOrEncFWDwnldCp::imageRefusal(std::uint8_t type, std::uint8_t mode, bool enclosure) const
{
    if (type == kSata)
        return (fileLength + 511ull) / 512 > microcode::kMostAtaBlocks ? kSataTooLarge : nullptr;
    if (supportPDFWWriteBuffer16 != 0)
        return nullptr;
    const bool large = mode == 5 ? fileLength >= kLargeImage : fileLength > kLargeImage;
    if (!large)
        return nullptr;
    return enclosure ? kEnclosureTooLarge : kDriveTooLarge;
}

bool DrvOrEncFWDwnldCp::waitUntilAllowed(PhysicalDevice* pd)
{
    for (int ask = 0; ask < kNotAllowedAsks; ++ask) {
        std::uint8_t barred = 0;
        pd->isPdFwDownloadNotAllowed(&barred);
        if (barred == 0)
            return true;
        progressLine(kNotAllowed);
        System::getInstance()->sleep(kNotAllowedWait);
    }
    return false;
}

void DrvOrEncFWDwnldCp::updateDrives(CpController* controller, ArrayList<PhysicalDevice*>& drives, Run& run)
{
    for (std::uint16_t i = 0; i < drives.getCount(); ++i)
        updateDrive(controller, drives.get(i), run);
}

void DrvOrEncFWDwnldCp::updateDrive(CpController* controller, PhysicalDevice* pd, Run& run)
{
    std::uint16_t enclosure = kNoEnclosure;
    std::uint8_t slot = 0;
    pd->getEnclDeviceId(&enclosure);
    pd->getSlotNumber(&slot);
    const std::string name = pathText(enclosure, slot);
    progressLine(kStarting);
    if (!waitUntilAllowed(pd))
        return failRow(name, "Operation not allowed.", "", -1, run);
    std::uint16_t deviceId = 0;
    std::uint8_t type = 0;
    int rc = pd->getDeviceId(&deviceId);
    if (rc != 0)
        return failRow(name, "Failed to get device ID.", "", rc, run);
    if ((rc = pd->getDeviceInterface(&type)) != 0)
        return failRow(name, "Failed to get device type.", "", rc, run);
    // Mode F sends no image; mode E refuses SATA drives on its own.
    if (!run.modeF && !(run.modeE && type == kSata)) {
        if (const char* refusal = imageRefusal(type, run.mode, false))
            return failRow(name, refusal, "", 255, run);
    }
    std::string message;
    if (run.modeE || run.modeF) {
        if (offlineDrive(controller, deviceId, type, name, run) != 0)
            return;
    } else {
        rc = prepareDriveFwDownload(controller, deviceId, run.path.c_str(), run.mode, run.forceActivate, message);
        if (rc != 0)
            return failRow(name, message, "Prepare for download failed.", rc, run);
        if ((rc = checkControllerReady(controller)) != 0)
            return failRow(name, "Adapter not yet ready for download.", "", rc, run);
    }
    progressLine(kFlashing);
    message.clear();
    rc = run.modeE || run.modeF ? 0 : transferDrive(controller, deviceId, type, name, run, message);
    if (rc == kRowWritten)
        return;
    if (rc != 0) {
        noteFirstFailure(run.result, rc);
        crtDtldStatusForPd(name, shownMessage(rc, message), rc);
        return;
    }
    crtDtldStatusForPd(name, "-", 0);
}

// Mode 7 with its fallback to mode 5 when no mode was given, or mode 5;
// kRowWritten when the fallback wrote a failure row already.
int DrvOrEncFWDwnldCp::transferDrive(CpController* controller, std::uint16_t deviceId, std::uint8_t type,
                                     const std::string& name, Run& run, std::string& message)
{
    const char* path = run.path.c_str();
    std::uint8_t mode = run.mode;
    int rc = 0;
    if (mode == 7) {
        rc = writeBufferDownload(controller, deviceId, path, type, run.forceActivate, message);
        if (rc == 0 || !run.isDefaultMode || run.forceActivate)
            return rc;
        mode = 5;
        message.clear();
        // The whole image must fit the forms the drive takes.
        if (const char* refusal = imageRefusal(type, mode, false)) {
            failRow(name, refusal, "", 255, run);
            return kRowWritten;
        }
        rc = prepareDriveFwDownload(controller, deviceId, path, mode, false, message);
        if (rc != 0) {
            failRow(name, message, "Prepare for download failed.", rc, run);
            return kRowWritten;
        }
        if ((rc = checkControllerReady(controller)) != 0) {
            failRow(name, "Controller not yet ready for download.", "", rc, run);
            return kRowWritten;
        }
    }
    if (mode == 5 && !run.forceActivate)
        rc = writeBufferFullDownload(controller, deviceId, path, type, message);
    return rc;
}

// Mode E (the deferred download, activated at once with activatenow) or
// mode F (the activation and the inquiry after the delay) inside offline
// control; 0, or the code of the failure whose row it wrote.
int DrvOrEncFWDwnldCp::offlineDrive(CpController* controller, std::uint16_t deviceId, std::uint8_t type,
                                    const std::string& name, Run& run)
{
    if (run.modeE && type == kSata) {
        failRow(name, "ModeE PD FW Flash is not supported on SATA Drives.", "", -1, run);
        return -1;
    }
    int rc = sendEnableOfflineCmd(controller, 1);
    if (rc != 0) {
        failRow(name, statusTextOr(rc, "Enable Offline failed."), "", rc, run);
        return rc;
    }
    std::string message;
    if (run.modeE && (rc = ModeEPdFwDownload(controller, deviceId, run.path.c_str(), type, message)) != 0) {
        failRow(name, message, "Mode E download failed.", rc, run);
        sendEnableOfflineCmd(controller, 0);
        return rc;
    }
    if (run.modeF || run.activateNow) {
        if ((rc = ModeFPdFwdownLoad(controller, deviceId, type, message)) != 0) {
            crtDtldStatusForPd(name, message.empty() ? "Mode F activate failed." : message, rc);
            noteFirstFailure(run.result, rc);
            sendEnableOfflineCmd(controller, 0);
            return rc;
        }
        if ((rc = sendInquiryCommand(controller, deviceId, run.delay)) != 0) {
            failRow(name, "Failed in standard Inquiry.", "", rc, run);
            sendEnableOfflineCmd(controller, 0);
            return rc;
        }
    }
    if ((rc = sendEnableOfflineCmd(controller, 0)) != 0)
        failRow(name, statusTextOr(rc, "Disable Offline failed."), "", rc, run);
    return rc;
}

int DrvOrEncFWDwnldCp::updateEnclosures(CpController* controller, CmdObject* command, Run& run)
{
    const OptionQuery query(command->getOptionList());
    ExtEnclList* table = ExtEnclList::getInstance(controller->getController());
    // Without the list no enclosure can be said not present.
    if (int status = table->EnclosureCompleteList(controller->getController()); status != 0)
        return refuse(status, kEnclosuresUnread);
    if (const parser::KeyValue* id = query.getKeyValue(parser::TOKEN_BUFFERID, 0))
        bufferId = static_cast<std::uint8_t>(id->getValueAsInt());
    const int count = query.getTokenCount(parser::TOKEN_OBJ_ENCLOSURE);
    for (int n = 0; n < count; ++n) {
        const auto enclosureId =
            static_cast<std::uint16_t>(query.getKeyValue(parser::TOKEN_OBJ_ENCLOSURE, n)->getValueAsInt());
        char name[32];
        std::snprintf(name, sizeof name, "/c%d/e%d", getCurrentCtrlNumber(), enclosureId);
        bool present = false;
        for (std::uint8_t i = 0; i < table->getCompleteListCount() && !present; ++i) {
            std::uint16_t listed = 0;
            present = table->getCompleteListEnclDeviceId(i, &listed) == 0 && listed == enclosureId;
        }
        if (!present) {
            failRow(name, "Enclosure Device not present.", "", -1, run);
            continue;
        }
        std::string message;
        const int rc = updateEnclosure(controller, enclosureId, name, run, message);
        if (rc == 0)
            crtDtldStatusForPd(name, kExpanderUpdating, 0);
        else if (rc != kRowWritten)
            failRow(name, getfwerrordescription(rc), message.c_str(), rc, run);
    }
    return refuse(run.result, run.result == 0 ? kExpanderUpdating : "");
}

// 0, the code of a failure whose row the caller writes, or kRowWritten.
int DrvOrEncFWDwnldCp::updateEnclosure(CpController* controller, std::uint16_t enclosureId, const std::string& name,
                                       Run& run, std::string& message)
{
    if (const char* refusal = imageRefusal(0, run.mode, true)) {
        failRow(name, refusal, "", 255, run);
        return kRowWritten;
    }
    if (run.modeE || run.modeF)
        return offlineEnclosure(controller, enclosureId, run, message);
    int rc = prepareDriveFwDownload(controller, enclosureId, run.path.c_str(), run.mode, run.forceActivate, message);
    if (rc != 0) {
        failRow(name, message, "Prepare for download failed.", rc, run);
        return kRowWritten;
    }
    if (run.mode == 7)
        return writeBufferDownload(controller, enclosureId, run.path.c_str(), 0, run.forceActivate, message);
    return writeBufferFullDownload(controller, enclosureId, run.path.c_str(), 0, message);
}

int DrvOrEncFWDwnldCp::offlineEnclosure(CpController* controller, std::uint16_t enclosureId, Run& run,
                                        std::string& message)
{
    int rc = sendEnableOfflineCmd(controller, 1);
    if (rc != 0)
        return rc;
    if (run.modeE && (rc = ModeEPdFwDownload(controller, enclosureId, run.path.c_str(), 0, message)) != 0) {
        sendEnableOfflineCmd(controller, 0);
        return rc;
    }
    if (run.modeF || run.forceActivate) {
        if ((rc = ModeFPdFwdownLoad(controller, enclosureId, 0, message)) != 0) {
            sendEnableOfflineCmd(controller, 0);
            return rc;
        }
        const int inquiry = sendInquiryCommand(controller, enclosureId, run.delay);
        debugPrint(4, "DrvOrEncFWDwnldCp::offlineEnclosure inquiry status=%d", inquiry);
    }
    return sendEnableOfflineCmd(controller, 0);
}

} // namespace quovarn

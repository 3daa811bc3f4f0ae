// The controller flash command: options, the package checks against the
// controller, the board-microcontroller component and the answer.

#include "commands/flash/CtFlshCp.h"

#include "commands/flash/FlashOptions.h"
#include "commands/flash/ImageLimits.h"
#include "cvfdata/records/KrCtrlInfo.h"
#include "cvfdata/records/KrEnergyPack.h"
#include "driver/CorvaneCreator.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Messages.h"
#include "runtime/os/FileIO.h"
#include "runtime/os/InputFile.h"
#include "runtime/support/RunFlags.h"
#include "transport/request/DcmdTable.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quovarn {
namespace {

// Firmware type 3 and the locale options belong to the factory-tool and
// the second build variant; the standard build has neither.
constexpr bool kFactoryToolBuild = false;
constexpr bool kSecondVariantBuild = false;
constexpr bool kVariantBuild = kFactoryToolBuild || kSecondVariantBuild;

constexpr std::uint32_t kDcmdEnergyPackDesign = 0x05030000;
constexpr std::uint8_t kTypeApp = 1;
constexpr std::uint8_t kFwTypeInvalid = 4;
constexpr std::uint32_t kOemWithoutCpldCheck = 2;
constexpr std::size_t kVersionField = 80;
constexpr std::size_t kPsocPartChars = 16;

const char* const kInvalidImage = "The image file is invalid!!!";
const char* const kNoCtrlInfo = "Failed to get controller information";

// A text field of a record, up to its width and its first NUL.
std::string field(const char* text, std::size_t width)
{
    return std::string(text, strnlen(text, width));
}

// A version as the answer shows it: at most 79 characters.
std::string shown(const std::string& text)
{
    return text.substr(0, kVersionField - 1);
}

bool codeStarts(const _FLASH_HDR& header, const char* code)
{
    return std::strncmp(header.componentCode, code, std::strlen(code)) == 0;
}

// The first of the controller's image components whose name begins with APP.
bool runningFirmware(const KrCtrlInfo& info, std::string& version)
{
    const std::uint32_t n = info.imageComponentCount < kMaxImageComponents ? info.imageComponentCount
                                                                           : kMaxImageComponents;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (std::strncmp(info.imageComponents[i].name, "APP", 3) == 0) {
            version = field(info.imageComponents[i].version, sizeof info.imageComponents[i].version);
            return true;
        }
    }
    return false;
}

// Base part number and revision of a CPLD text "base-revision".
bool splitCpld(const std::string& text, std::string& base, std::string& revision)
{
    const std::size_t dash = text.find('-');
    base = text.substr(0, dash);
    revision = dash == std::string::npos ? std::string() : text.substr(dash + 1);
    return dash != std::string::npos && !base.empty() && !revision.empty();
}

} // namespace

bool CtFlshCp::infoBit(const KrCtrlInfo& info, std::size_t offset, unsigned which)
{
    return (reinterpret_cast<const std::uint8_t*>(&info)[offset] >> which & 1) != 0;
}

CommandProcessor* CtFlshCp::create(std::uint16_t kind) { return createForCorvane<CtFlshCp>(kind); }

ArrayList<unsigned short>* CtFlshCp::getTokenList()
{
    return cpidTokenList(parser::TOKEN_CPID_CTRL_FWFLASH);
}

CtFlshCp::CtFlshCp() = default;

CtFlshCp::~CtFlshCp()
{
    delete headerList_;
    if (file_ != nullptr)
        FileIO::getInstance()->close(file_);
}

int CtFlshCp::refuse(int code, const std::string& text)
{
    handleOuput(code, text);
    return code;
}

std::string CtFlshCp::statusText(int status, const char* fallback)
{
    const std::string text = getfwerrordescription(status);
    return text.empty() ? fallback : text;
}

int CtFlshCp::SendFlashCmd(std::uint32_t opcode, std::uint32_t mbox0, void* data, CpController* controller,
                           std::uint32_t bytes)
{
    if (bytes != 0)
        debugPrint(4, "CtFlshCp::SendFlashCmd - Executing command - Data length=%d", bytes);
    else
        debugPrint(4, "CtFlshCp::SendFlashCmd - Executing command - Data length is zero");
    return ImageHandler::SendFlashCmd(opcode, mbox0, data, controller, bytes);
}

int CtFlshCp::refuseHbaOptions(CmdObject* command)
{
    const parser::OptionQuery query(command->getOptionList());
    for (int token : {parser::TOKEN_BIOS, parser::TOKEN_EFIBIOS, parser::TOKEN_FCODE, parser::TOKEN_PSOC,
                      parser::TOKEN_CPLD, parser::TOKEN_FORCE_HCB})
        if (query.getTokenCount(token) > 0)
            return refuse(-1, "Un-supported command");
    return 0;
}

int CtFlshCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering CtFlshCp::process");
    Request request;
    int rc = refuseHbaOptions(command);
    if (rc != 0)
        return rc;

    RaidManager* manager = RaidManager::getInstance(controller->getController());
    Adapter* adapter = nullptr;
    rc = manager == nullptr ? -1 : manager->refresh();
    if (rc != 0)
        return rc;
    if (manager->getAdapter(&adapter) != 0 || adapter == nullptr)
        return refuse(-1, Resource::getInstance()->getMessage(61));

    const parser::OptionQuery query(command->getOptionList());
    if (const char* refusal = imageFileOption(query, request.path))
        return refuse(-1, refusal);

    request.resetNow = query.getTokenCount(parser::TOKEN_RESETNOW) > 0;
    request.noSigChk = query.getTokenCount(parser::TOKEN_NOSIGCHK) > 0;
    request.noVerChk = query.getTokenCount(parser::TOKEN_NOVERCHK) > 0;
    request.force = query.getTokenCount(parser::TOKEN_FORCE) > 0;
    request.forceClose = query.getTokenCount(parser::TOKEN_FORCECLOSE) > 0;
    // Backup wins over Active, Active over Dual.
    const int locales[][2] = {{parser::TOKEN_BACKUP, 2}, {parser::TOKEN_ACTIVE, 1}, {parser::TOKEN_DUAL, 0}};
    for (const auto& locale : locales) {
        if (query.getTokenCount(locale[0]) > 0) {
            request.locale = true;
            request.localeValue = static_cast<std::uint8_t>(locale[1]);
            break;
        }
    }
    // The file is opened once, and its size taken from the file itself;
    // 0xFFFFFFFF when it cannot be had in 32 bits. The file sent is the one
    // sized and checked.
    file_ = openInputFile(request.path.c_str());
    const std::int64_t fileBytes = file_ != nullptr ? FileIO::getInstance()->size(file_) : -1;
    fileSize_ = fileBytes < 0 || fileBytes >= 0xFFFFFFFF ? 0xFFFFFFFF : static_cast<std::uint32_t>(fileBytes);

    const parser::KeyValue* typeOption = query.getKeyValue(parser::TOKEN_FWTYPE, 0);
    const int type = typeOption != nullptr ? typeOption->getValueAsInt() : 0;
    fwType_ = type == 0 || type == 1 || type == 3 ? static_cast<std::uint8_t>(type) : kFwTypeInvalid;
    request.fwType = fwType_;
    if (fwType_ == kFwTypeInvalid)
        return refuse(-1, "Invalid FW Type");
    if (fwType_ == 0 && (fileSize_ == 0xFFFFFFFF || fileSize_ % 65536 != 0)) {
        char text[600];
        std::snprintf(text, sizeof text, "Failed to validate Image file %s", request.path.c_str());
        return refuse(17, text);
    }
    if (fwType_ == 3 && !kVariantBuild)
        return refuse(-1, "Unsupported Command.");

    KrCtrlInfo info{};
    rc = SendFlashCmd(KR_DCMD_CTRL_GET_INFO, 0, &info, controller, sizeof info);
    if (rc != 0)
        return refuse(rc, kNoCtrlInfo);
    // No image is larger than the controller's flash: a larger file is
    // refused as an image that fails validation, before any of it is read.
    if (fileBytes >= 0 && static_cast<std::uint64_t>(fileBytes) > imagelimits::flashLimit(info.flashSize)) {
        debugPrint(4, "CtFlshCp::process - the file holds %lld bytes, the flash %u MiB",
                   static_cast<long long>(fileBytes), static_cast<unsigned>(info.flashSize));
        char text[600];
        std::snprintf(text, sizeof text, "Failed to validate Image file %s", request.path.c_str());
        return refuse(17, text);
    }
    const bool dual = infoBit(info, 2045, 1);
    if (dual && request.locale && !kVariantBuild)
        return refuse(-1, "Unsupported Command.");
    if (!dual && fwType_ == 3)
        return refuse(-1, "Dual FW update not supported");

    // One that cannot be sized in 32 bits is not read.
    if (file_ == nullptr || fileSize_ == 0xFFFFFFFF) {
        char text[600];
        std::snprintf(text, sizeof text, "Image file %s open failed", request.path.c_str());
        return refuse(-1, text);
    }
    if (!dual && request.locale)
        return refuse(-1, "Dual FW update not supported");
    if (request.resetNow && !infoBit(info, 1958, 0))
        return refuse(-1, "Online FW update not supported");

    std::uint32_t oem = 0;
    rc = adapter->getOem(&oem);
    if (rc != 0)
        return refuse(rc, kNoCtrlInfo);
    if (findFlashHdrList(file_, fileSize_) != 0)
        return refuse(-1, kInvalidImage);

    rc = checkImage(controller, request, info, oem);
    if (rc != 0)
        return rc;
    if (request.forceClose) {
        const int closed = SendFlashCmd(KR_DCMD_CTRL_FLASH_FW_CLOSE, 0, nullptr, controller, 0);
        debugPrint(4, "CtFlshCp::process - flash close before the open returned %d", closed);
    }
    sendBytes_ = fileSize_;
    sendStart_ = 0;
    wholeFile_ = true;
    rc = chooseBoardComponent(request, info);
    if (rc != 0)
        return rc;

    rc = flashSequence(controller, request);
    if (rc != 0)
        return rc;
    std::string description = request.resetNow ? "F/W Flash Completed."
                                               : "F/W Flash Completed. Please reboot the system for the changes "
                                                 "to take effect";
    if (shutdownRequired_)
        description = "F/W Flash Completed. Please shutdown the system for the changes to take effect";
    if (!request.noVerChk)
        fillVersions();
    handleOuput(0, description);
    debugPrint(3, "Exiting CtFlshCp::process with retCode=%d", 0);
    return 0;
}

void CtFlshCp::fillVersions()
{
    if (compared_ == Compared::None)
        return;
    const bool package = compared_ == Compared::Package;
    (*responseData)[package ? "Current package version" : "Current FW version"] = json::String(shown(currentVersion_));
    (*responseData)[package ? "New package version" : "New FW version"] = json::String(shown(newVersion_));
}

int CtFlshCp::checkImage(CpController* controller, const Request& request, const KrCtrlInfo& info, std::uint32_t oem)
{
    if (request.noSigChk && request.noVerChk)
        return 0;
    if (!request.noSigChk && headerList_->get(0)->signature != info.imageCheckWord)
        return refuse(-1, "checkword not matched. Image file is invalid!!!");
    if (request.noVerChk)
        return 0;

    const _FLASH_HDR* firmware = nullptr;
    const _FLASH_HDR* energyPack = nullptr;
    const _FLASH_HDR* cpld = nullptr;
    bool imageHasCpld = false;
    const std::uint16_t n = headerList_->getCount();
    for (std::uint16_t i = 0; i < n && firmware == nullptr && energyPack == nullptr; ++i) {
        const _FLASH_HDR* header = headerList_->get(i);
        if (codeStarts(*header, "APP ")) {
            firmware = header;
        } else if (codeStarts(*header, "TMMC")) {
            energyPack = header;
        } else if (codeStarts(*header, "CPLD")) {
            imageHasCpld = true;
            cpld = header;
        } else {
            cpld = nullptr;
        }
    }
    // A CPLD image counts only as the last component of the package.
    if (cpld != headerList_->get(n - 1) || oem == kOemWithoutCpldCheck)
        cpld = nullptr;
    const bool cpldSupported = infoBit(info, 2026, 5);
    if (imageHasCpld && cpldSupported && !infoBit(info, 1457, 6))
        return refuse(-1, "UpgradableCPLD is not supported on this controller");

    bool older = false;
    int rc = 0;
    if (firmware != nullptr)
        rc = compareFirmware(info, *firmware, older);
    else if (cpldSupported && cpld != nullptr && (info.cpldFlags & 1) == 0 && !request.force)
        rc = compareCpld(info, *cpld, older);
    else if (energyPack != nullptr)
        rc = compareEnergyPack(controller, *energyPack, older);
    if (rc != 0)
        return rc;
    if (older)
        return refuse(-1, "The image file has older version than or same as that on the controller. The "
                          "controller is not flashed");
    return 0;
}

int CtFlshCp::compareFirmware(const KrCtrlInfo& info, const _FLASH_HDR& header, bool& older)
{
    std::string running;
    const bool hasApp = runningFirmware(info, running);
    const std::string package = field(info.packageVersion, sizeof info.packageVersion);
    std::string newPackage;
    if (!package.empty() && header.environmentOffset < header.length) {
        std::uint32_t bytes = 0;
        std::unique_ptr<std::uint8_t[]> env(readFlashImgEnvData(file_, fileSize_, kTypeApp, &bytes));
        if (imageInvalid_)
            return refuse(-1, kInvalidImage);
        const char* value = env == nullptr ? nullptr : ImageHandler::findValueInTexts("PACKAGE", env.get(), bytes);
        if (value != nullptr)
            newPackage = value;
    }
    if (!newPackage.empty()) {
        compared_ = Compared::Package;
        currentVersion_ = package;
        newVersion_ = newPackage;
        older = CompareVersion(newPackage.c_str(), package.c_str()) <= 0;
        return 0;
    }
    if (!hasApp)
        return 0;
    const char* version = nullptr;
    if (!ImageHandler::versionText(header, &version))
        return refuse(-1, kInvalidImage);
    compared_ = Compared::Firmware;
    currentVersion_ = running;
    newVersion_ = version;
    older = CompareVersion(version, running.c_str()) <= 0;
    return 0;
}

int CtFlshCp::compareCpld(const KrCtrlInfo& info, const _FLASH_HDR& header, bool& older)
{
    const char* version = nullptr;
    if (!ImageHandler::versionText(header, &version))
        return refuse(-1, kInvalidImage);
    const std::string running = field(info.cpldVersion, sizeof info.cpldVersion);
    std::string ctrlBase, ctrlRevision, imageBase, imageRevision;
    splitCpld(running, ctrlBase, ctrlRevision);
    if (!splitCpld(version, imageBase, imageRevision))
        return refuse(-1, "The Image does not have basePart number revision number");
    if (ctrlBase != imageBase)
        return refuse(-1, "The Image basePart number and controller basePart are different");
    compared_ = Compared::Firmware;
    currentVersion_ = running;
    newVersion_ = version;
    older = CompareVersion(ctrlRevision.c_str(), imageRevision.c_str()) >= 0;
    return 0;
}

int CtFlshCp::compareEnergyPack(CpController* controller, const _FLASH_HDR& header, bool& older)
{
    const char* version = nullptr;
    if (!ImageHandler::versionText(header, &version))
        return refuse(-1, kInvalidImage);
    KrBatteryDesign design{};
    const int rc = SendFlashCmd(kDcmdEnergyPackDesign, 0, &design, controller, sizeof design);
    if (rc != 0)
        return refuse(rc, "Get BBU Design Information Failed");
    const std::string running = field(design.moduleVersion, sizeof design.moduleVersion);
    compared_ = Compared::Firmware;
    currentVersion_ = running;
    newVersion_ = version;
    char current[7] = {};
    char image[7] = {};
    std::strncpy(current, running.c_str(), 6);
    std::strncpy(image, version, 6);
    older = std::strcmp(image, current) < 0;
    return 0;
}

int CtFlshCp::chooseBoardComponent(const Request& request, const KrCtrlInfo& info)
{
    bool hasBoardComponent = false;
    for (std::uint16_t i = 0; i < headerList_->getCount(); ++i)
        hasBoardComponent = hasBoardComponent || codeStarts(*headerList_->get(i), "PBLP");
    if (!hasBoardComponent)
        return 0;
    if (!infoBit(info, 2121, 3) || !infoBit(info, 1457, 7))
        return refuse(-1, "Controller does not support PSOC Upgrade");
    if (handler_.readFile2Buffer(request.path.c_str(), imagelimits::flashLimit(info.flashSize)) == nullptr)
        return refuse(-1, "Read File failed");
    // Every component the scan took must lie in the file.
    handler_.getFlashHeadersInMem();
    if (!handler_.componentsInside())
        return refuse(-1, kInvalidImage);

    const std::string partText = field(info.psocPartNumber, kPsocPartChars);
    const long ctrlPart = std::strtol(partText.substr(0, partText.find('-')).c_str(), nullptr, 10);
    const BoardComponentMatch match =
        handler_.matchBoardComponent([ctrlPart](const char* part) { return std::strtol(part, nullptr, 10) == ctrlPart; });
    if (match.broken)
        return refuse(-1, kInvalidImage);
    const bool partFound = match.carriesPart;
    const bool chosen = match.chosen != nullptr;
    if (chosen) {
        if (request.resetNow && oemWording)
            return refuse(-1, "Controller does not support PSOC flash with Reset Now option");
        // The component goes from where its header is in the file.
        sendStart_ = handler_.positionOf(*match.chosen);
        sendBytes_ = match.chosen->header.length;
        wholeFile_ = false;
        const char* fw = ImageHandler::findEnvValue("FW", match.environment, match.environmentBytes);
        if (fw == nullptr)
            return refuse(-1, "Failed to read the PSOC FW version from the file.");
        if (!request.noVerChk) {
            const auto imageVersion = static_cast<std::uint16_t>(std::strtol(fw, nullptr, 10));
            if (imageVersion == info.psocFwVersion)
                return refuse(-1, "The image file has PSOC version which is same as that on the controller. The "
                                  "PSOC image is not flashed.");
            if (imageVersion < info.psocFwVersion)
                return refuse(-1, "Critical! The image file has PSOC version which is less than that on the "
                                  "controller. The PSOC image is not flashed.");
        }
    }
    if (chosen && !infoBit(info, 2125, 5))
        return refuse(-1, "Controller does not support PSOC Part Information");
    if (partFound && !chosen)
        return refuse(-1, "Controller base part number does not match with the image Base part number");
    return 0;
}

} // namespace quovarn

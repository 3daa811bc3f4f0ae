#include "commands/flash/CtGGFlashCp.h"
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
#include "transport/controller/Controller.h"
#include "transport/request/DcmdCvfDpParams.h"
#include "transport/request/DcmdTable.h"

#include <cstring>

namespace quovarn {
namespace {

constexpr std::uint32_t kDcmdEnergyPackDesign = 0x05030000;
constexpr std::uint32_t kDcmdModuleVpd = 0x010EE101;
// Mailbox bytes 0-3 of the VPD write: 5, 52h, 1, 0.
constexpr std::uint32_t kVpdMailboxWord0 = 0x00015205;
constexpr std::uint32_t kVpdHeadBytes = 7;
constexpr std::uint16_t kLargeMemoryMb = 1024;
constexpr std::size_t kModuleChars = 8;
constexpr std::size_t kCrcFieldEnd = 60;
constexpr std::size_t kCrcFieldStart = 56;

// The energy-pack module generations: a five-digit module code and the
// same code without its leading digit. Controllers with large on-board
// memory move from the older module to the newer one.
const char* const kOlderModuleCodes[2] = {"41023", "1023"};
const char* const kNewerModuleCodes[2] = {"52047", "2047"};

bool oneOf(const char* text, const char* const (&codes)[2])
{
    return std::strcmp(text, codes[0]) == 0 || std::strcmp(text, codes[1]) == 0;
}

const std::uint32_t* crcTable()
{
    static std::uint32_t table[256];
    static bool built = false;
    if (!built) {
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        built = true;
    }
    return table;
}

std::string text(const char* chars, std::size_t width)
{
    return std::string(chars, strnlen(chars, width));
}

} // namespace

std::uint32_t crc32Update(const std::uint8_t* bytes, std::size_t count, std::uint32_t crc)
{
    const std::uint32_t* table = crcTable();
    for (std::size_t i = 0; i < count; ++i)
        crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

std::uint32_t crc32Buffer(const std::uint8_t* bytes, std::size_t count) { return crc32Update(bytes, count, 0); }

std::uint32_t computeImageCrc(_FLASH_HDR* header)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(header);
    std::uint32_t crc = crc32Buffer(bytes, kCrcFieldStart);
    if (header->length > kCrcFieldEnd)
        crc = crc32Update(bytes + kCrcFieldEnd, header->length - kCrcFieldEnd, crc);
    header->crc = crc;
    return crc;
}

CommandProcessor* CtGGFlashCp::create(std::uint16_t kind) { return createForCorvane<CtGGFlashCp>(kind); }

ArrayList<unsigned short>* CtGGFlashCp::getTokenList()
{
    return cpidTokenList(parser::TOKEN_CPID_GG_FLASH);
}

CtGGFlashCp::CtGGFlashCp() = default;

void CtGGFlashCp::extractModuleVersion(const char* version, char* first, char* second)
{
    std::size_t i = 0;
    for (; i < kModuleChars && version[i] != '.' && version[i] != '-' && version[i] != '_' && version[i] != 0; ++i)
        first[i] = version[i];
    first[i] = 0;
    second[0] = 0;
    if (i >= kModuleChars || version[i] == 0)
        return;
    std::size_t n = 0;
    for (std::size_t j = i + 1; j < kModuleChars && version[j] != 0; ++j)
        second[n++] = version[j];
    second[n < 2 ? n : 2] = 0;
}

int CtGGFlashCp::getGGDesign(CpController* controller)
{
    KrBatteryDesign design{};
    const int rc = ImageHandler::SendFlashCmd(kDcmdEnergyPackDesign, 0, &design, controller, sizeof design);
    if (rc != 0)
        return rc;
    std::memset(installedVersion_, 0, sizeof installedVersion_);
    std::memcpy(installedVersion_, design.moduleVersion, kModuleChars);
    extractModuleVersion(installedVersion_, installedFirst_, installedSecond_);
    return 0;
}

int CtGGFlashCp::updateGGvpd(const std::uint8_t* data, std::uint32_t bytes, CpController* controller)
{
    std::vector<std::uint8_t> block(static_cast<std::size_t>(bytes) + kVpdHeadBytes, 0);
    const std::uint32_t total = bytes + kVpdHeadBytes;
    for (int i = 0; i < 4; ++i)
        block[i] = static_cast<std::uint8_t>(total >> (8 * i));
    std::memcpy(block.data() + kVpdHeadBytes, data, bytes);
    DcmdCvfDpParams request(kDcmdModuleVpd, kVpdMailboxWord0, 0, bytes, block.data(), total, 0, 0);
    return controller->getController()->execute(&request);
}

void CtGGFlashCp::addFlashDetail(const std::string& name, const std::string& status, int code, json::Object& row,
                                 const std::string& imageVersion, const std::string& moduleVersion)
{
    row["Image_Name"] = json::String(name);
    row["Status"] = json::String(status);
    row["ImageVersion"] = json::String(imageVersion);
    row["ModuleVersion"] = json::String(moduleVersion);
    row["ErrCd"] = json::Number(code);
}

void CtGGFlashCp::addRow(const std::string& status, int code, const std::string& imageVersion,
                         const std::string& moduleVersion)
{
    json::Object row;
    addFlashDetail(imageName_, status, code, row, imageVersion, moduleVersion);
    rows_.Insert(json::UnknownElement(row));
}

int CtGGFlashCp::finish(int code)
{
    if (!rows_.Empty())
        (*responseData)["Flash Details"] = rows_;
    handleOuput(code, description_);
    return code;
}

int CtGGFlashCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering CtGGFlashCp::process");
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    int rc = manager == nullptr ? -1 : manager->refresh();
    if (rc != 0)
        return rc;
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || adapter == nullptr) {
        handleOuput(-1, "Failed to communicate with the adapter.");
        return -1;
    }
    const parser::OptionQuery query(command->getOptionList());
    Options options;
    options.resetNow = query.getTokenCount(parser::TOKEN_RESETNOW) > 0;
    options.noSigChk = query.getTokenCount(parser::TOKEN_NOSIGCHK) > 0;
    options.noVerChk = query.getTokenCount(parser::TOKEN_NOVERCHK) > 0;
    const parser::KeyValue* fileOption = query.getKeyValue(parser::TOKEN_FILEPATH, 0);
    if (fileOption == nullptr)
        return handleOuput(-1, "File option is missing");
    const std::string path = fileOption->getValue();
    if (path.empty())
        return handleOuput(-1, "source file name is missing");
    // No energy-pack image is larger than its limit: a larger file is no
    // image, and is not read.
    bool tooLarge = false;
    if (handler_.readFile2Buffer(path.c_str(), imagelimits::kMaxEnergyPackBytes, &tooLarge) == nullptr)
        return handleOuput(-1, tooLarge ? "Invalid file" : "Read File failed");
    if (handler_.getFlashHeadersInMem() == 0)
        return handleOuput(-1, "Invalid file");
    imageName_ = text(handler_.slots[0].header.componentCode, sizeof handler_.slots[0].header.componentCode);

    KrCtrlInfo info{};
    rc = ImageHandler::SendFlashCmd(KR_DCMD_CTRL_GET_INFO, 0, &info, controller, sizeof info);
    if (rc != 0) {
        description_ = getfwerrordescription(rc);
        addRow(description_, rc, "-", "-");
        return finish(rc);
    }
    if (options.resetNow && (info.adapterOperations2[2] & 1) == 0)
        return handleOuput(-1, "Reset now is not supported\n");

    Extension extension;
    rc = checkImage(options, info.imageCheckWord, extension);
    if (rc == 0 && extension.present)
        rc = checkModule(controller, options, info.memorySize);
    if (rc == 0)
        rc = flash(controller, options, extension);
    if (rc == 0 && options.resetNow)
        adapter->adpRestart(1);
    debugPrint(3, "Exiting CtGGFlashCp::process retCode=%d", rc);
    return finish(rc);
}

int CtGGFlashCp::checkImage(const Options& options, std::uint32_t checkWord, Extension& extension)
{
    FlashHdrSlot& slot = handler_.slots[0];
    if (handler_.count != 1 || std::memcmp(slot.header.componentCode, "BQMI", 4) != 0 ||
        !handler_.componentInside(slot)) {
        addRow("Invalid Image", -1, "-", "-");
        return -1;
    }
    if (std::memcmp(slot.header.extensionTag, "FEXP", 4) == 0) {
        extension.present = true;
        std::memcpy(imageVersion_, slot.header.moduleVersion, kModuleChars);
        extension.firmwareLength = slot.header.firmwareLength;
        extension.vpdLength = slot.header.vpdLength;
        // Firmware and VPD must lie in the component: nothing is sent
        // from beyond it.
        const std::uint64_t component = slot.header.length;
        if (extension.firmwareLength != 0 &&
            (extension.firmwareLength < ImageHandler::kHeaderBytes || extension.firmwareLength > component ||
             static_cast<std::uint64_t>(extension.firmwareLength) + extension.vpdLength > component)) {
            addRow("Invalid Image", -1, "-", "-");
            return -1;
        }
        auto* inBuffer = reinterpret_cast<_FLASH_HDR*>(slot.start);
        inBuffer->firmwareLength = 0;
        inBuffer->vpdLength = 0;
    }
    if (!options.noSigChk && slot.header.signature != checkWord) {
        addRow("Invalid Check Word", -1, "-", "-");
        return -1;
    }
    return 0;
}

int CtGGFlashCp::checkModule(CpController* controller, const Options& options, std::uint16_t memoryMb)
{
    extractModuleVersion(imageVersion_, imageFirst_, imageSecond_);
    if (getGGDesign(controller) != 0) {
        addRow("", -1, "-", "-");
        return -1;
    }
    if (options.noVerChk)
        return 0;
    const std::string image = imageVersion_;
    const std::string installed = installedVersion_;
    const std::size_t wanted = std::strlen(installedFirst_);
    if (wanted < 4) {
        addRow("Empty ModuleVersion", -1, image, "-");
        description_ = "Update adapter firmware (or) try fwtype=0";
        return -1;
    }
    const std::size_t have = std::strlen(imageFirst_);
    const char* tail = imageFirst_ + (have > wanted ? have - wanted : 0);
    if (memoryMb > kLargeMemoryMb && oneOf(installedFirst_, kOlderModuleCodes)) {
        if (!oneOf(tail, kNewerModuleCodes)) {
            addRow("Module version mismatch", -1, image, installed);
            return -1;
        }
        return 0;
    }
    if (std::strcmp(tail, installedFirst_) != 0) {
        addRow("Module version doesn't match", -1, image, installed);
        return -1;
    }
    if (std::strcmp(imageSecond_, installedSecond_) <= 0) {
        addRow("Doesn't need update", -1, image, installed);
        return -1;
    }
    return 0;
}

int CtGGFlashCp::flash(CpController* controller, const Options& options, const Extension& extension)
{
    FlashHdrSlot& slot = handler_.slots[0];
    const bool rewrite = extension.present && extension.firmwareLength != 0;
    if (rewrite) {
        auto* inBuffer = reinterpret_cast<_FLASH_HDR*>(slot.start);
        inBuffer->length = extension.firmwareLength;
        slot.header.length = extension.firmwareLength;
        slot.header.crc = computeImageCrc(inBuffer);
    }
    const std::string image = imageVersion_;
    const std::string installed = installedVersion_;
    int rc = handler_.FlashImage(slot, controller);
    if (rc != 0) {
        description_ = getfwerrordescription(rc);
        addRow("Firmware update failed", rc, image, installed);
        return rc;
    }
    addRow(options.resetNow ? "Firmware updated" : "Firmware updated, reboot required", 0, image, installed);
    if (!rewrite || extension.firmwareLength >= handler_.length)
        return 0;
    rc = updateGGvpd(slot.start + extension.firmwareLength, extension.vpdLength, controller);
    if (rc != 0) {
        description_ = getfwerrordescription(rc);
        addRow("VPD update failed", rc, "-", "-");
        return rc;
    }
    addRow("VPD updated", 0, "-", "-");
    return 0;
}

} // namespace quovarn

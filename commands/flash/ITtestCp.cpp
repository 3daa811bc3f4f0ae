#include "commands/flash/ITtestCp.h"

#include "commands/flash/ITGetImageCp.h"
#include "driver/CpController.h"
#include "model/RaidManager.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

#include <cstring>

namespace quovarn {
namespace {

// The image component table of the record: 8 entries before the table of
// pending components.
constexpr std::uint32_t kInfoComponents = 8;
constexpr std::size_t kHexDigits = 16;
constexpr std::uint8_t kCurrentFirmware = 0;
constexpr std::size_t kProductIdAt = 34;

} // namespace

CommandProcessor* ITtestCp::create(std::uint16_t kind)
{
    static ArrayList<unsigned short> accepted(2);
    return hba::createIfAccepted<ITtestCp>(kind, accepted, {hba::kKindIt, hba::kKindIr3});
}

ArrayList<unsigned short>* ITtestCp::getTokenList()
{
    return hba::tokenList({parser::TOKEN_COMPARE, parser::TOKEN_CPID_CTRL_TEST});
}

std::uint64_t ITtestCp::parseHex(const char* text)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; text != nullptr && i < kHexDigits && text[i] != '\0'; ++i) {
        if (text[i] == 'x')
            continue;
        const std::uint8_t digit = ITUtils::hexCharValue(text[i], 16);
        if (digit == 255)
            break;
        value = value << 4 | digit;
    }
    return value;
}

int ITtestCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ITtestCp::process");
    const hba::HbaIdentity hba = hba::identityOf(controller);
    hadrix::KR_CTRL_INFO info;
    std::memset(&info, 0, sizeof info);
    ITUtils::getHxCtrlInfo(hba.kind, hba.ctrlId, &info);
    if (RaidManager::getInstance(controller->getController()) == nullptr)
        return handleOuput(-1, "Failed to get RAID Manager Instance");
    const parser::OptionQuery query(command->getOptionList());
    const parser::KeyValue* ver = query.getKeyValue(parser::TOKEN_VER, 0);
    const std::string value = ver != nullptr ? ver->getValue() : std::string();
    int rc = -1;
    if (query.getTokenCount(parser::TOKEN_FIRMWARE) > 0)
        rc = compareComponent(info, "APP", value);
    else if (query.getTokenCount(parser::TOKEN_BIOS) > 0)
        rc = compareComponent(info, "BIOS", value);
    else if (query.getTokenCount(parser::TOKEN_SSID) > 0)
        rc = compareSubsystem(info, value);
    else if (query.getTokenCount(parser::TOKEN_FWPRODID) > 0)
        rc = compareProductId(hba, value);
    else
        rc = handleOuput(-1, hba::kUnsupportedCommandCapital);
    debugPrint(3, "Exiting ITtestCp::process retCode=%d", rc);
    return rc;
}

int ITtestCp::compareComponent(const hadrix::KR_CTRL_INFO& info, const char* name, const std::string& value)
{
    const bool firmware = std::strcmp(name, "APP") == 0;
    const std::uint32_t n = info.imageComponentCount < kInfoComponents ? info.imageComponentCount : kInfoComponents;
    const hadrix::HX_INFO_IMAGE_COMPONENT* last = nullptr;
    for (std::uint32_t i = 0; i < n; ++i)
        if (std::strncmp(info.imageComponent[i].name, name, std::strlen(name)) == 0)
            last = &info.imageComponent[i];
    if (last == nullptr && !firmware)
        return handleOuput(-1, "BIOS Image Component not found.");
    const bool same = last != nullptr && hba::fieldText(last->version, sizeof last->version) == value;
    if (firmware)
        handleOuput(same ? 0 : -1, same ? "Firmware Version check SUCCESSFUL." : "Firmware Version check FAILED.");
    else
        handleOuput(same ? 0 : -1, same ? "BIOS Version check SUCCESSFUL." : "BIOS Version check FAILED.");
    return 0;
}

int ITtestCp::compareSubsystem(const hadrix::KR_CTRL_INFO& info, const std::string& value)
{
    const std::size_t colon = value.find(':');
    const std::uint64_t vendor = parseHex(value.substr(0, colon).c_str());
    const std::uint64_t device = colon == std::string::npos ? 0 : parseHex(value.c_str() + colon + 1);
    const bool same = vendor == info.subVendorId && device == info.subDeviceId;
    handleOuput(same ? 0 : -1, same ? "Current adapter verified for SSVID:SSDID." : "SSVID:SSDID Version check Failed");
    return 0;
}

int ITtestCp::compareProductId(const hba::HbaIdentity& hba, const std::string& value)
{
    if (hba.kind != hba::kKindIr3)
        return handleOuput(-1, hba::kUnsupportedCommandCapital);
    const std::uint64_t wanted = parseHex(value.c_str());
    ITGetImageCp::Region region;
    const int rc = ITGetImageCp::readRegion(*this, hba.kind, hba.ctrlId, kCurrentFirmware, region);
    if (rc != 0)
        return rc;
    // An image too short to hold a product id has none to match.
    const bool same = region.length >= kProductIdAt + 2 && hba::le16(region.bytes.get() + kProductIdAt) == wanted;
    handleOuput(same ? 0 : -1,
                same ? "Firmware Product ID Version check SUCCESSFUL." : "Firmware Product ID Version check FAILED.");
    return 0;
}

} // namespace quovarn

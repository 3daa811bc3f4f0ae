// The set forms of the PHY processor: link speed (one request per PHY) and
// PHY state (one per PHY, or one for all PHYs).

#include "commands/phy/CtPhyCp.h"

#include "cvfdata/records/KrCtrlInfo.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "transport/controller/Controller.h"
#include "transport/request/DcmdCvfDpParams.h"

#include <cctype>

namespace quovarn {
namespace {

using parser::OptionQuery;

constexpr std::uint32_t kOpCtrlInfo = 0x01010000;
constexpr std::uint32_t kOpSetLinkSpeed = 0x07050000;
constexpr std::uint32_t kOpSetPhyState = 0x07060000;
constexpr std::uint8_t kAllPhysByte = 255;

// The link speeds a PHY can be set to, with the controller-information bit
// of byte 104 that must be set for it (0: none needed).
struct LinkSpeed {
    const char* text;
    std::uint8_t code;
    std::uint8_t capability;
};
constexpr LinkSpeed kLinkSpeeds[] = {
    {"0.0", 0, 0}, {"1.5", 1, 0}, {"3.0", 2, 0}, {"6.0", 4, 0}, {"12.0", 8, 1u << 5}, {"22.5", 16, 1u << 7},
};

const LinkSpeed* linkSpeedOf(const std::string& text)
{
    for (const LinkSpeed& speed : kLinkSpeeds)
        if (text == speed.text)
            return &speed;
    return nullptr;
}

std::string upperCased(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

int CtPhyCp::sendCvfSetCmd(std::uint32_t opcode, void* buffer, std::uint8_t phy, std::uint8_t value,
                           CpController* controller)
{
    DcmdMbox mbox;
    mbox.b[0] = phy;
    mbox.b[1] = value;
    DcmdCvfDpParams request(opcode, mbox, buffer, 0, 0, 0);
    return controller->getController()->execute(&request);
}

std::string CtPhyCp::setFailureText(int code)
{
    const std::string text = getfwerrordescription(code);
    return text.empty() ? std::string("Set link speed failed") : text;
}

int CtPhyCp::handleSetCommand(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering CtPhyCp::handleSetCommand");
    int code = 0;
    if (!openAdapter(controller, true, &code))
        return handleOuput(code, message_);
    if (linkSpeedText_ == "Not_Valid")
        return handleOuput(-1, "Phy-Link-Speed can have only 5 values(0,1.5,3,6 and 12)");
    const LinkSpeed* speed = linkSpeedOf(linkSpeedText_);
    if (speed == nullptr)
        return handleOuput(-1, "Phy-Link-Speed can have only 6 values(0,1.5,3,6,12 and 22.5)");
    KrCtrlInfo info{};
    DcmdCvfDpParams infoRequest(kOpCtrlInfo, 0, 0, 0, &info, sizeof info, 0, 0);
    if ((code = controller->getController()->execute(&infoRequest)) != 0)
        return handleOuput(code, "Failed to get controller information");
    if (speed->capability != 0 && (info.deviceInterface & speed->capability) == 0)
        return handleOuput(-1, "Requested Phy-Link-Speed is not supported on this controller");

    std::vector<std::uint32_t> phys;
    if (allPhys_) {
        if ((code = adapter_->getPhyCount(&phyCount_)) != 0)
            return showFailure(code, "Failed to get Phy count");
        debugPrint(4, "CtPhyCp::handleSetCommand - Phy count:%d", phyCount_);
        for (std::uint32_t phy = 0; phy < phyCount_; ++phy)
            phys.push_back(phy);
    } else {
        phys = explicitPhys(command);
    }
    const int given = static_cast<int>(phys.size());
    code = 0;
    for (std::uint32_t phy : phys) {
        // A number that got a refused-number row is never set (nor, for
        // /pall, a PHY the table does not hold).
        if (numberRefused(phy, given))
            continue;
        debugPrint(4,
                   "CtPhyCp::handleSetCommand - Issuing KR_DCMD_SAS_CONFIG_SET_LINK_SPEED DCMD - Phy number:%d Phy "
                   "Link speed:%d",
                   phy, speed->code);
        code = setOnePhy(controller, kOpSetLinkSpeed, phy, speed->code, linkSpeedText_ + "Gb/s");
    }
    debugPrint(3, "Exiting CtPhyCp::handleSetCommand");
    return partialError_ ? -1 : code;
}

int CtPhyCp::setOnePhy(CpController* controller, std::uint32_t opcode, std::uint32_t phy, std::uint8_t value,
                       const std::string& valueText)
{
    const int status = sendCvfSetCmd(opcode, nullptr, static_cast<std::uint8_t>(phy), value, controller);
    const std::string message = status != 0 ? setFailureText(status) : std::string("Set successfully");
    if (opcode == kOpSetLinkSpeed)
        fillLinkSpeedRow(status, phy, valueText, message);
    else
        fillPhyStateRow(status, phy, valueText, message);
    if (status != 0) {
        errorRows_.Insert(json::UnknownElement(errorRow_));
        partialError_ = true;
    } else {
        dataRows_.Insert(json::UnknownElement(dataRow_));
    }
    return status;
}

int CtPhyCp::handleSetPhyStateCommand(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering CtPhyCp::handleSetPhyStateCommand ");
    int code = 0;
    if (!openAdapter(controller, false, &code))
        return handleOuput(code, message_);
    if (adapter_->isPhyStateControlSupported() == 0)
        return handleOuput(-1, "Controller does not support Phy state change");
    const OptionQuery query(command->getOptionList());
    const parser::KeyValue* option = query.getKeyValue(parser::TOKEN_STATE, 0);
    const std::string stateText = upperCased(option != nullptr ? option->getValue() : std::string());
    const std::uint8_t state = stateText == "ON" ? 1 : 0;

    code = 0;
    if (allPhys_) {
        code = setOnePhy(controller, kOpSetPhyState, kAllPhysByte, state, stateText);
    } else {
        const std::vector<std::uint32_t> phys = explicitPhys(command);
        const int given = static_cast<int>(phys.size());
        for (std::uint32_t phy : phys) {
            if (numberRefused(phy, given))
                continue;
            debugPrint(4, "CtPhyCp::handleSetPhyStateCommand - Issuing KR_DCMD_SAS_CONFIG_SET_PHY_STATE DCMD - Phy "
                          "number:%d ", phy);
            code = setOnePhy(controller, kOpSetPhyState, phy, state, stateText);
        }
    }
    debugPrint(3, "Exiting CtPhyCp::handleSetPhyStateCommand partialErr=%d", partialError_ ? 1 : 0);
    return partialError_ ? -1 : code;
}

// The failure row carries the controller, "Failed", the message and the
// code; the success row the message as its description.
void CtPhyCp::fillSetRow(int code, const json::UnknownElement& phy, const char* valueName, const std::string& value,
                         const std::string& message)
{
    json::Object& row = code != 0 ? errorRow_ : dataRow_;
    row.Clear();
    if (code != 0) {
        row["Ctrl"] = json::Number(ctrlNumber_);
        row["Status"] = json::String("Failed");
    }
    row["Phy No"] = phy;
    row[valueName] = json::String(value);
    if (code != 0) {
        row["ErrMsg"] = json::String(message);
        row["ErrCd"] = json::Number(code);
    } else {
        row["Description"] = json::String(message.empty() ? std::string("-") : message);
    }
}

void CtPhyCp::fillLinkSpeedRow(int code, std::uint32_t phy, const std::string& speed, const std::string& message)
{
    fillSetRow(code, json::Number(phy), "LinkSpeed", speed, message);
}

void CtPhyCp::fillPhyStateRow(int code, std::uint32_t phy, const std::string& state, const std::string& message)
{
    if (phy == kAllPhysByte)
        fillSetRow(code, json::String("Pall"), "State", state, message);
    else
        fillSetRow(code, json::Number(phy), "State", state, message);
}

} // namespace quovarn

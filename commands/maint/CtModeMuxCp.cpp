#include "commands/maint/CtModeMuxCp.h"

#include "commands/maint/MaintCommon.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "transport/controller/Controller.h"

namespace quovarn {
namespace {

constexpr int kAllGroups = 500;
// Only groups 0 and 1 can be named, whatever the controller counts.
constexpr std::uint8_t kLastGroup = 1;

std::uint8_t modeOfWord(int tokenId)
{
    switch (tokenId) {
    case parser::TOKEN_MUXINTERNAL: return 1;
    case parser::TOKEN_MUXEXTERNAL: return 2;
    case parser::TOKEN_MUXAUTO: return 3;
    default: return 0;
    }
}

} // namespace

CommandProcessor* CtModeMuxCp::create(std::uint16_t kind) { return createForCorvane<CtModeMuxCp>(kind); }

ArrayList<unsigned short>* CtModeMuxCp::getTokenList()
{
    return cpidTokenList(parser::TOKEN_CPID_CTRL_CONNECTORMODE);
}

const char* CtModeMuxCp::getMuxModeName(std::uint8_t mode)
{
    switch (mode) {
    case 1: return "Internal";
    case 2: return "External";
    case 3: return "Auto";
    default: return "Unknown";
    }
}

void CtModeMuxCp::buildMuxModeRow(std::uint8_t ctrl, std::uint8_t group, const std::string& text)
{
    row_.Clear();
    row_["Ctrl"] = json::Number(ctrl);
    row_["Status"] = json::String("Success ");
    row_["Modecount_No"] = json::Number(group);
    row_["Value"] = json::String(text);
}

void CtModeMuxCp::buildMuxSetRow(std::uint8_t ctrl, const std::string& text)
{
    row_.Clear();
    row_["Ctrl"] = json::Number(ctrl);
    row_["Status"] = json::String("Success ");
    row_["Description"] = json::String(text);
}

int CtModeMuxCp::fail(int status, const char* message)
{
    message_ = message;
    return handleOuput(status, message_);
}

CtModeMuxCp::Target CtModeMuxCp::readTarget(CmdObject* command)
{
    Target target;
    parser::OptionQuery options(command->getOptionList());
    parser::KeyValue* option = options.getKeyValue(parser::TOKEN_OBJ_CONNECTORMODE, 0);
    if (option == nullptr)
        return target;
    const int value = parser::getKeyValueInt(option);
    if (value == kAllGroups)
        target.all = true;
    else
        target.group = static_cast<std::uint8_t>(value & 0xFF);
    return target;
}

int CtModeMuxCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering CtModeMuxCp::process");
    const std::uint8_t ctrl = controller->getController()->getControllerId()->getCtrlNum();
    const std::uint16_t verb = command->getVerb();

    RaidManager* manager = RaidManager::getInstance(controller->getController());
    if (manager == nullptr)
        return fail(-1, "Failed to get RAID Manager Instance.");
    int status = manager->refresh();
    if (status != 0)
        return fail(status, "Failed to initialize RM");
    Adapter* adapter = nullptr;
    status = manager->getAdapter(&adapter);
    if (status == 0 && adapter == nullptr)
        status = -1;
    if (status != 0)
        return fail(status, "Failed communicating to adapter");

    const Target target = readTarget(command);
    status = checkGroups(adapter, target);
    if (status != 0)
        return status;
    if (verb == parser::TOKEN_SHOW)
        return showModes(adapter, ctrl, target);
    if (verb == parser::TOKEN_SET)
        return setModes(adapter, ctrl, target, command);
    debugPrint(3, "Exiting  CtModeMuxCp::process - retCode=%d", 0);
    return 0;
}

int CtModeMuxCp::checkGroups(Adapter* adapter, const Target& target)
{
    std::uint8_t count = 0;
    const int status = adapter->getMuxCount(&count);
    if (status != 0)
        return fail(status, "Connector Mode Count Operation Failed.");
    if (count == 0) {
        debugPrint(4, "CtModeMuxCp::process - Mux count is zero");
        return fail(-1, "Connector Mode Not Found on the Controller.");
    }
    if (!target.all && target.group > kLastGroup)
        return fail(-1, "Invalid  Connector Mode Number.");
    return 0;
}

int CtModeMuxCp::showModes(Adapter* adapter, std::uint8_t ctrl, const Target& target)
{
    const std::uint8_t first = target.all ? 0 : target.group;
    const std::uint8_t last = target.all ? kLastGroup : target.group;
    for (unsigned group = first; group <= last; ++group) {
        std::uint8_t mode = 0;
        const int status = adapter->getMuxMode(&mode, static_cast<std::uint8_t>(group));
        if (!target.all)
            debugPrint(4, "CtModeMuxCp::process - getMuxMode retCode:%d", status);
        if (status != 0) {
            rows_.Clear();
            return fail(status, "Show MUXCount Operation Failed.");
        }
        if (!target.all)
            debugPrint(4, "CtModeMuxCp::process - Current mux mode : %d", mode);
        buildMuxModeRow(ctrl, static_cast<std::uint8_t>(group), getMuxModeName(mode));
        rows_.Insert(json::UnknownElement(row_));
    }
    (*responseData)[target.all ? "Mux Info" : "Connector Mode Info"] = rows_;
    return 0;
}

int CtModeMuxCp::setModes(Adapter* adapter, std::uint8_t ctrl, const Target& target, CmdObject* command)
{
    debugPrint(4, "CtModeMuxCp::process - Starting mux mode update");
    // Loads the connector-mode record the changes are made to.
    int status = adapter->getMuxInfo();
    if (status != 0)
        return fail(status, "Connector Mode Count Operation Failed.");

    parser::OptionQuery options(command->getOptionList());
    parser::KeyValue* word = options.getKeyValue(parser::TOKEN_MODE, 0);
    const std::uint8_t mode = modeOfWord(word != nullptr ? parser::getKeyValueInt(word) : 0);
    debugPrint(4, "CtModeMuxCp::process - User provided MUX Mode : %d", mode);

    if (target.all)
        debugPrint(4, "CtModeMuxCp::process - Request to set values for all Multipliers");
    const std::uint8_t first = target.all ? 0 : target.group;
    const std::uint8_t last = target.all ? kLastGroup : target.group;
    for (unsigned group = first; group <= last; ++group) {
        debugPrint(4, "CtModeMuxCp::process - Setting Mux mode with value : %d", mode);
        status = adapter->setMuxMode(mode, static_cast<std::uint8_t>(group));
        if (status != 0)
            return fail(status, target.all ? "Set Connector Mode Failed" : "Set Connector Mode Failed.");
    }

    status = adapter->endMuxModeUpdate();
    debugPrint(4, "CtModeMuxCp::process - Mux mode update end - retCode : %d", status);
    if (status != 0)
        return fail(status, "Connector Mode Operation Failed.");

    successText_ = "MUX Mode Set Successfully.";
    buildMuxSetRow(ctrl, successText_);
    rows_.Insert(json::UnknownElement(row_));
    (*responseData)["Connector Mode Info"] = rows_;
    debugPrint(3, "Exiting  CtModeMuxCp::process - retCode=%d", 0);
    return 0;
}

} // namespace quovarn

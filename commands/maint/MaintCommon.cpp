#include "commands/maint/MaintCommon.h"

#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/OptionQuery.h"
#include "runtime/messages/Messages.h"

namespace quovarn::maint {

AdapterLookup findAdapter(CpController* controller, bool refresh)
{
    AdapterLookup found;
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    if (manager == nullptr) {
        found.noManager = true;
        found.status = -1;
        return found;
    }
    if (refresh)
        found.status = manager->refresh();
    if (found.status == 0)
        found.status = manager->getAdapter(&found.adapter);
    if (found.status == 0 && found.adapter == nullptr)
        found.status = -1;
    return found;
}

std::string optionText(CmdObject* command, int tokenId)
{
    parser::OptionQuery options(command->getOptionList());
    const parser::KeyValue* option = options.getKeyValue(tokenId, 0);
    return option != nullptr ? option->getValue() : std::string();
}

std::string communicationFailureText()
{
    return Resource::getInstance()->getMessage(61);
}

void buildMethodResultRow(std::uint8_t ctrl, std::int32_t status, const std::string& method,
                          const std::string& message, const char* failureMark, json::Object& row)
{
    row["Ctrl"] = json::Number(ctrl);
    row["Method"] = json::String(method);
    if (status == 0) {
        row["Result"] = json::String(message);
        return;
    }
    row["Result"] = json::String(failureMark);
    row["ErrMsg"] = json::String(message);
    row["ErrCd"] = json::Number(status);
}

void buildCtrlOperRow(std::uint8_t ctrl, std::int32_t status, const std::string& operation, json::Object& row)
{
    if (status == 0)
        return;
    row["Ctrl"] = json::Number(ctrl);
    row["Status"] = json::String("Failed");
    row["Ctrl_Oper"] = json::String(operation);
    row["ErrCd"] = json::Number(status);
}

void buildCtrlOperResultRow(std::uint8_t ctrl, const std::string& label, std::uint64_t value, json::Object& row)
{
    row["Ctrl"] = json::Number(ctrl);
    row["Property"] = json::String(label);
    row["Value"] = json::UNumber(value);
}

void buildCtrlOperStatusRow(std::uint8_t ctrl, std::int32_t status, const std::string& operation,
                            json::Object& row)
{
    row["Ctrl"] = json::Number(ctrl);
    row["Status"] = json::String(status != 0 ? "Failed" : "Success");
    row["Ctrl_Oper"] = json::String(operation);
    if (status != 0)
        row["ErrCd"] = json::Number(status);
}

} // namespace quovarn::maint

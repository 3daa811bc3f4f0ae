// /cN transform iKR, /cN restart and /cN shutdown: requests that change the
// running state of the controller's firmware. Each reports one row, on
// success as well as on failure.

#include "commands/maint/MaintCommon.h"
#include "commands/maint/MaintOperCp.h"
#include "model/Adapter.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

#include <cstring>

namespace quovarn {
namespace {

constexpr std::uint8_t kDoIt = 1;
const char* const kNoManager = "Failed to get RAID Manager Instance.";
const char* const kNoAdapter = "Failed to communicate with the adapter.";

} // namespace

CommandProcessor* DownGradeCp::create(std::uint16_t kind) { return createForCorvane<DownGradeCp>(kind); }
ArrayList<unsigned short>* DownGradeCp::getTokenList() { return cpidTokenList(parser::TOKEN_CPID_CTRL_TRANSFORM); }

int DownGradeCp::process(CpController* controller, CmdObject* command)
{
    static_cast<void>(command);
    debugPrint(3, "Entering DownGradeCp::process");
    std::memset(messageBuffer, 0, sizeof messageBuffer);
    const std::uint8_t ctrl = getCurrentCtrlNumber();
    Adapter* adapter = adapterOrFail(controller, kNoManager, maint::communicationFailureText());
    if (adapter == nullptr)
        return -1;

    debugPrint(4, "DownGradeCp::process - Issuing downgrade command");
    const int status = adapter->downgrade();
    json::Array rows;
    json::Object row;
    if (status != 0) {
        maint::buildCtrlOperStatusRow(ctrl, status, "Firmware Downgrade", row);
    } else {
        maint::buildCtrlOperStatusRow(ctrl, 0,
                                      "Firmware Downgrade Completed. Please Shutdown the system and remove Memory "
                                      "Module to boot into iKR.",
                                      row);
        detailedOnSuccess = true;
    }
    rows.Insert(json::UnknownElement(row));
    finish(rows, status != 0 ? 1 : 0, "");
    debugPrint(4, "DownGradeCp::process retCode=%d", status);
    debugPrint(3, "Exiting DownGradeCp::process");
    return status;
}

CommandProcessor* RestartCp::create(std::uint16_t kind) { return createForCorvane<RestartCp>(kind); }
ArrayList<unsigned short>* RestartCp::getTokenList() { return cpidTokenList(parser::TOKEN_CPID_CTRL_RESTART); }

int RestartCp::process(CpController* controller, CmdObject* command)
{
    static_cast<void>(command);
    debugPrint(3, "Entering RestartCp::process");
    const std::uint8_t ctrl = getCurrentCtrlNumber();
    Adapter* adapter = adapterOrFail(controller, kNoManager, kNoAdapter);
    if (adapter == nullptr)
        return -1;

    debugPrint(4, "RestartCp::process - Issuing adapter restart");
    const int status = adapter->adpRestart(kDoIt);
    json::Array rows;
    json::Object row;
    std::string description;
    if (status != 0) {
        description = getfwerrordescription(status);
        if (description.empty())
            description = "Failed to perform adapter restart.";
        debugPrint(4, "RestartCp::process - Adapter restart - retCode :%d", status);
        maint::buildCtrlOperRow(ctrl, status, "Restart", row);
    } else {
        description = "Controller Restart in progress, wait for few moments.";
        maint::buildCtrlOperResultRow(ctrl, "Adapter Restart", 0, row);
        detailedOnSuccess = true;
    }
    rows.Insert(json::UnknownElement(row));
    debugPrint(3, "Exiting RestartCp::process - retCode:%d", status);
    finish(rows, status, description);
    return status;
}

CommandProcessor* ShutDownCp::create(std::uint16_t kind) { return createForCorvane<ShutDownCp>(kind); }
ArrayList<unsigned short>* ShutDownCp::getTokenList() { return cpidTokenList(parser::TOKEN_CPID_CTRL_SHUTDOWN); }

int ShutDownCp::process(CpController* controller, CmdObject* command)
{
    static_cast<void>(command);
    debugPrint(3, "entering ShutDownCp::process ");
    const std::uint8_t ctrl = getCurrentCtrlNumber();
    Adapter* adapter = adapterOrFail(controller, kNoManager, kNoAdapter);
    if (adapter == nullptr)
        return -1;

    const int status = adapter->adpShutDown(kDoIt);
    debugPrint(4, "ShutDownCp::process adpShutDown returned with=%d", status);
    json::Array rows;
    json::Object row;
    std::string description;
    if (status != 0) {
        maint::buildCtrlOperRow(ctrl, status, "ShutDown", row);
    } else {
        description = "Adapter ShutDown Success";
        maint::buildCtrlOperResultRow(ctrl, "Adapter ShutDown", 0, row);
        detailedOnSuccess = true;
    }
    rows.Insert(json::UnknownElement(row));
    finish(rows, status != 0 ? 1 : 0, description);
    return status;
}

} // namespace quovarn

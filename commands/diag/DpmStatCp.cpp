#include "commands/diag/DpmStatCp.h"

#include "cvfdata/records/KrCtrlInfo.h"
#include "driver/CorvaneCreator.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Messages.h"

#include <cstdio>
#include <memory>

namespace quovarn {
namespace {

using parser::OptionQuery;

constexpr int kNoController = 61; // "Failed to communicate with the [STR_CTRL_OBJ]."
// Controller-information byte 2123 bit 4: drive performance monitoring.
constexpr std::size_t kDpmSupportByte = 3;
static_assert(offsetof(KrCtrlInfo, adapterOperations5) + kDpmSupportByte == 2123, "DPM support in byte 2123");
constexpr std::uint8_t kDpmSupportBit = 0x10;

constexpr std::uint8_t kStateStop = 0, kStateStart = 1, kStateClear = 2;

constexpr const char* kExtLegend =
    "EID=Enclosure Device ID| Slt=Slot No/Drive Bay No| DID=Device ID| SR=Sectors Read| SW=Sectors written\n"
    "FUA=Force Unit Access| SW-FUA= Sectors written with FUA| RC=Read Commands|WC=Write Commands\n"
    "WC-FUA=Write Commands with FUA| FC=Flush Commands";
constexpr const char* kRaLegend =
    "EID=Enclosure Device ID| Slt=Slot No/Drive Bay No| DID=Device ID|IOPs=IO per second\n"
    "Xfer Rate=Transfer Rate|Read RT=Average Read Response Time| us=micro seconds\n"
    "Write RT=Average Write Response Time|Total RT=Average Total Response Time";

} // namespace

CommandProcessor* DpmStatCp::create(std::uint16_t kind) { return createForCorvane<DpmStatCp>(kind); }

ArrayList<unsigned short>* DpmStatCp::getTokenList()
{
    return cpidTokenList(parser::TOKEN_CPID_DPM);
}

DpmStatCp::StatKind DpmStatCp::statKind(int typeToken)
{
    switch (typeToken) {
    case parser::TOKEN_DPM_LCT: return {typeToken, "Long Time Commands", 2};
    case parser::TOKEN_DPM_HIST: return {typeToken, "Histogram", 4};
    case parser::TOKEN_RA: return {typeToken, "Running Average", 8};
    case parser::TOKEN_DPM_EXT: return {typeToken, "Extended DPM Information", 16};
    default: return {typeToken, "All DPM Information", 30};
    }
}

int DpmStatCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering DpmStatCp::process");
    description_.clear();
    ctrl_ = command->getIndex();
    const int verb = command->getVerb();
    const OptionQuery query(command->getOptionList());

    Adapter* adapter = nullptr;
    if (int status = openAdapter(controller, &adapter); status != 0)
        return status;
    if (int status = checkSupport(adapter); status != 0)
        return status;

    debugPrint(4, "DpmStatCp::process, Operation tokenID = %d", verb);
    std::optional<int> ended;
    switch (verb) {
    case parser::TOKEN_START: changeState(adapter, "Start DPM", kStateStart, 0); break;
    case parser::TOKEN_STOP: changeState(adapter, "Stop DPM", kStateStop, 0); break;
    case parser::TOKEN_DELETE: ended = deleteStats(adapter, query); break;
    case parser::TOKEN_SHOW: ended = showStats(controller, command, adapter, query); break;
    default: break;
    }
    if (ended)
        return *ended;
    return finish();
}

// The manager and its adapter; the answer when either cannot be had.
int DpmStatCp::openAdapter(CpController* controller, Adapter** adapter)
{
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    int status = manager != nullptr ? manager->getAdapter(adapter) : -1;
    if (status == 0 && *adapter == nullptr)
        status = -1;
    if (status == 0)
        return 0;
    std::snprintf(messageBuffer, sizeof messageBuffer, "%s", Resource::getInstance()->getMessage(kNoController));
    return handleOuput(status, messageBuffer);
}

int DpmStatCp::checkSupport(Adapter* adapter)
{
    auto info = std::make_unique<KrCtrlInfo>();
    if (int status = adapter->getControllerInfo(info.get()); status != 0) {
        std::snprintf(messageBuffer, sizeof messageBuffer, "%s", Resource::getInstance()->getMessage(kNoController));
        return handleOuput(status, messageBuffer);
    }
    if ((info->adapterOperations5[kDpmSupportByte] & kDpmSupportBit) == 0)
        return handleOuput(-1, "DPM Feature is not supported");
    return 0;
}

std::optional<int> DpmStatCp::statType(const OptionQuery& query) const
{
    const parser::KeyValue* option = query.getKeyValue(parser::TOKEN_RAID_TYPE, 0);
    if (option == nullptr)
        return std::nullopt;
    return getKeyValueInt(option);
}

void DpmStatCp::changeState(Adapter* adapter, const std::string& operation, std::uint8_t state, std::uint8_t mask)
{
    const int status = adapter->setDPMState(state, mask);
    if (status != 0) {
        description_ = getfwerrordescription(status);
        crtDtldStatus(status, operation, description_, failureRow_);
        failures_.Insert(json::UnknownElement(failureRow_));
        failed_ = true;
        return;
    }
    crtDtldStatus(0, operation, "Success", successRow_);
    successes_.Insert(json::UnknownElement(successRow_));
}

std::optional<int> DpmStatCp::deleteStats(Adapter* adapter, const OptionQuery& query)
{
    const std::optional<int> type = statType(query);
    // Without a type there is nothing the clear could be told to clear.
    if (!type)
        return handleOuput(-1, "DPM statistics type is not given");
    debugPrint(4, "DpmStatCp::process, DPMstat delete for type tokenID = %d", *type);
    const StatKind kind = statKind(*type);
    changeState(adapter, std::string("Delete ") + kind.name, kStateClear, kind.mask);
    return std::nullopt;
}

void DpmStatCp::crtDtldStatus(int code, const std::string& method, const std::string& text, json::Object& row)
{
    row.Clear();
    row["Ctrl"] = json::Number(ctrl_);
    if (code != 0) {
        row["Status"] = json::String("Failed");
        row["Method"] = json::String(method);
        row["ErrCd"] = json::Number(code);
        row["ErrMsg"] = json::String(text);
        return;
    }
    row["Method"] = json::String(method);
    row["Status"] = json::String(text);
}

int DpmStatCp::finish()
{
    if (!dpm_.Empty())
        (*responseData)["DPM"] = json::UnknownElement(dpm_);
    if (!failures_.Empty())
        (*responseData)["Detailed Status"] = json::UnknownElement(failures_);
    if (!successes_.Empty())
        (*responseData)["DPM"] = json::UnknownElement(successes_);
    if (extLegend_)
        (*responseData)["Legacy Message"] = json::String(kExtLegend);
    else if (raLegend_)
        (*responseData)["Legacy Message"] = json::String(kRaLegend);
    const int code = failed_ ? 1 : 0;
    debugPrint(3, "Exiting DpmStatCp::process with retCode=%d", code);
    return handleOuput(code, description_);
}

} // namespace quovarn

#include "commands/eventlog/SwEvtCp.h"

#include "cvfdata/records/KrEvents.h"
#include "driver/CmdToolManager.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/output/Output.h"
#include "runtime/support/RunFlags.h"
#include "transport/controller/Controller.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace quovarn {
namespace {

constexpr std::uint16_t kCorvaneKind = 7;

// What a sub-command's result row says.
struct RowTexts {
    const char* method;
    const char* value;
    const char* failure;
};

constexpr RowTexts kDeleteRow{"DeleteEvents", "Events", "Delete Events failed"};
constexpr RowTexts kInfoRow{"EventLogInfo", "Events", "GetEventLog failed"};
constexpr RowTexts kTypeRow{"handleSuboption", "Events", "handleSuboption failed"};
constexpr RowTexts kLatestRow{"GetLatest", "Latest Event", "Latest failed"};
constexpr RowTexts kCcInconRow{"GetCCIncon", "CCINCON", "handleGetCCInconSuboption failed"};

// The walk types by their word after type=; GETEVENTS stands for no type.
struct TypeWord {
    const char* word;
    int code;
};
constexpr TypeWord kTypeWords[] = {
    {"SINCEREBOOT", 1}, {"SINCESHUTDOWN", 2}, {"INCLUDEDELETED", 3}, {"GETEVENTS", 4}};

const char* pdFailMessage(int code)
{
    switch (code) {
    case -2: return "File read Error";
    case -3: return "Error in the SeqNum input";
    case -4: return "SasAddress present in the file is different";
    default: return "GetEventLog failed";
    }
}

std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

int typeCodeOf(const std::string& word)
{
    for (const TypeWord& t : kTypeWords)
        if (word == t.word)
            return t.code;
    return 0;
}

std::string sequenceText(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, oemWording ? "%08u" : "0x%08x", value);
    return text;
}

} // namespace

CommandProcessor* SwEvtCp::create(std::uint16_t kind)
{
    return kind == kCorvaneKind ? new SwEvtCp() : nullptr;
}

ArrayList<unsigned short>* SwEvtCp::getTokenList()
{
    return cpidTokenList(parser::TOKEN_CPID_CTRL_EVNT_INFO);
}

void SwEvtCp::addResultRow(std::uint8_t ctrl, int code, const std::string& method, const std::string& text,
                           json::Object& row)
{
    row["Ctrl"] = json::TrivialType_T<long>(ctrl);
    row["Status"] = json::TrivialType_T<std::string>(code == 0 ? "Success" : "Failed");
    row["Method"] = json::TrivialType_T<std::string>(method);
    if (code == 0) {
        row["Value"] = json::TrivialType_T<std::string>(text);
        return;
    }
    row["ErrMsg"] = json::TrivialType_T<std::string>(text);
    row["ErrCd"] = json::TrivialType_T<long>(code);
}

int SwEvtCp::finishCommand(int code, const std::string& method, const std::string& value, const std::string& failure,
                           bool propertiesOnFailure)
{
    json::Object row;
    addResultRow(ctrlNumber, code, method, code == 0 ? value : failure, row);
    json::Array succeeded;
    json::Array failed;
    (code == 0 ? succeeded : failed).Insert(json::UnknownElement(row));
    *detailedStatus = failed;
    if (code == 0 || propertiesOnFailure)
        (*responseData)["Controller Properties"] = succeeded;
    handleOuput(code == 0 ? 0 : 1, "");
    return code;
}

int SwEvtCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering SwEvtCp::process");
    lastOneDay = 0;
    lastSeqNum = -1;
    writeCsvHeader = 1;
    sasAddressFound = 0;
    ctrlSasAddress = 0;
    ctrlNumber = controller->getController()->getControllerId()->getCtrlNum();
    parser::OptionQuery query(command->getOptionList());

    if (query.getTokenCount(parser::TOKEN_EVENT_COUNTERS) > 0)
        return handleOuput(-1, "Un-supported Command");

    if (command->getVerb() == parser::TOKEN_DELETE) {
        int code = handleDeleteSuboption(controller, command);
        return finishCommand(code, kDeleteRow.method, kDeleteRow.value, kDeleteRow.failure, true);
    }

    std::string type = "GETEVENTS";
    std::uint64_t latest = 0;
    for (std::uint32_t i = 0; i < query.getCount(); ++i) {
        const KeyValue* option = query.getKeyValueAt(static_cast<int>(i));
        switch (option->getKey()) {
        case parser::TOKEN_EVENTLOG_INFO: {
            int code = handleGetEventLogSuboption(controller, command);
            return finishCommand(code, kInfoRow.method, kInfoRow.value, kInfoRow.failure, true);
        }
        case parser::TOKEN_PDFAILEVENTS: {
            lastOneDay = query.getTokenCount(parser::TOKEN_LASTONEDAY) > 0 ? 1 : 0;
            if (const KeyValue* seq = query.getKeyValue(parser::TOKEN_LASTSEQNUM, 0))
                lastSeqNum = getKeyValueInt(seq);
            int code = handleGetPDFailEventLogSuboption(controller, command);
            finishCommand(code, "PDEventLog", "Events", pdFailMessage(code), false);
            return code == 0 ? 0 : 25;
        }
        case parser::TOKEN_RAID_TYPE:
            type = upper(option->getValue());
            break;
        case parser::TOKEN_LATEST:
            latest = static_cast<std::uint64_t>(getKeyValueInt(option));
            break;
        default:
            break;
        }
    }

    // The listings print as they go: they always answer in text.
    setOutputMode(OUTPUT_TEXT);
    int code = 0;
    if (int typeCode = typeCodeOf(type); typeCode != 0) {
        (*responseData)["Events"] = json::TrivialType_T<std::string>(type);
        code = handleSuboption(typeCode, controller, command);
        return finishCommand(code, kTypeRow.method, kTypeRow.value, kTypeRow.failure, false);
    }
    if (type == "LATEST") {
        (*responseData)["Latest Event"] = json::TrivialType_T<unsigned long long>(latest, 2);
        code = handleGetLatestSuboption(controller, command);
        return finishCommand(code, kLatestRow.method, kLatestRow.value, kLatestRow.failure, false);
    }
    if (type == "CCINCON") {
        (*responseData)["CCINCON"] = json::TrivialType_T<std::string>("Event with Included VDs");
        code = handleGetCCInconSuboption(controller, command);
        return finishCommand(code, kCcInconRow.method, kCcInconRow.value, kCcInconRow.failure, false);
    }
    return finishCommand(code, "", "", "", false);
}

int SwEvtCp::handleGetEventLogSuboption(CpController* controller, CmdObject* command)
{
    (void)command;
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    Adapter* adapter = nullptr;
    if (manager == nullptr || manager->getAdapter(&adapter) != 0 || adapter == nullptr)
        return -1;
    KrEventLogInfo* info = nullptr;
    if (adapter->getEventLogInfo(&info) != 0 || info == nullptr)
        return -1;
    const KrEventLogInfo copy = *info;
    const struct {
        const char* name;
        std::uint32_t value;
    } members[] = {{"Newest Sequence Number", copy.newestSeqNum},
                   {"Oldest Sequence Number", copy.oldestSeqNum},
                   {"Clear Sequence Number", copy.clearSeqNum},
                   {"Shutdown Sequence Number", copy.shutdownSeqNum},
                   {"Reboot Sequence Number", copy.rebootSeqNum}};
    for (const auto& m : members)
        (*responseData)[m.name] = json::TrivialType_T<std::string>(sequenceText(m.value));
    return 0;
}

int SwEvtCp::handleDeleteSuboption(CpController* controller, CmdObject* command)
{
    (void)command;
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    Adapter* adapter = nullptr;
    if (manager == nullptr || manager->getAdapter(&adapter) != 0 || adapter == nullptr)
        return -1;
    return adapter->clearEventLog();
}

} // namespace quovarn

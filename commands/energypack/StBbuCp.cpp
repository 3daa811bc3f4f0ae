#include "commands/energypack/StBbuCp.h"

#include "commands/energypack/BbuShared.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/support/RunFlags.h"
#include "transport/controller/Controller.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace quovarn {
namespace {

constexpr unsigned kMaxLearnDelay = 168;

std::string upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

struct StBbuCp::Run {
    CpController* cp = nullptr;
    std::uint8_t ctrl = 0;
    bbu::BbuStatus status{};
    bbu::BbuDesignInfo design{};
    bbu::BbuProperties properties{};
    json::Array failures;
    json::Array successes;
    bool settingFailed = false;
    int lastResult = 0;
};

CommandProcessor* StBbuCp::create(std::uint16_t kind) { return createForCorvane<StBbuCp>(kind); }

ArrayList<unsigned short>* StBbuCp::getTokenList() { return cpidTokenList(parser::TOKEN_CPID_CTRL_BBUSET); }

int StBbuCp::end(int code, const std::string& text)
{
    ended = true;
    endCode = code;
    return handleOuput(code, text);
}

int StBbuCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering StBbuCp::process");
    if (oemWording)
        return end(-1, "Unsupported Command");
    Run run;
    run.cp = controller;
    run.ctrl = controller->getController()->getControllerId()->getCtrlNum();
    parser::OptionQuery query(command->getOptionList());

    const int code = readPack(run, query);
    if (ended)
        return code;
    applySettings(run, query);
    if (ended)
        return endCode;
    if (!run.failures.Empty())
        *detailedStatus = run.failures;
    if (!run.successes.Empty())
        (*responseData)[isHC ? "Holdcell_Set_Prop" : "BBU_Set_Prop"] = run.successes;
    handleOuput(run.settingFailed ? 1 : 0, "");
    return run.lastResult;
}

int StBbuCp::readPack(Run& run, const parser::OptionQuery& query)
{
    RaidManager* manager = RaidManager::getInstance(run.cp->getController());
    if (manager == nullptr)
        return end(-1, "Memory Allocation Failed");
    Adapter* adapter = nullptr;
    int code = manager->refresh();
    if (code == 0)
        code = manager->getAdapter(&adapter);
    if (code != 0 || adapter == nullptr)
        return end(-1, "Failed to communicate with the controller");

    const bool hcObject = query.getTokenCount(parser::TOKEN_OBJ_HC) > 0;
    // A status the firmware could not read counts as present when the
    // controller says a pack is fitted.
    bool present = true;
    adapter->isBBUPresent(&present);
    if (!present)
        return end(-1, hcObject ? "Holdcell not present" : "BBU not present");

    if (bbu::sendRecord(run.cp, bbu::kDcmdDesign, run.design) != 0) {
        run.design = {};
        if (query.getTokenCount(parser::TOKEN_BBUMODE) > 0 || query.getTokenCount(parser::TOKEN_BBUAUTOLEARNMODE) > 0)
            return end(-1, "Get BBU Design Info Failed");
    }
    if (bbu::sendRecord(run.cp, bbu::kDcmdPropertiesGet, run.properties) != 0)
        return end(-1, "Get BBU Properties Failed");
    if (bbu::sendRecord(run.cp, bbu::kDcmdStatus, run.status) != 0)
        return end(-1, "Get BBU Status Failed");

    isHC = run.status.batteryType == bbu::kTypeHoldcell;
    if (hcObject && !isHC)
        return end(-1, "Holdcell doesn't exist");
    if (!hcObject && isHC)
        return end(-1, "use /cx/hc");
    return 0;
}

void StBbuCp::applySettings(Run& run, const parser::OptionQuery& query)
{
    const std::uint32_t count = query.getCount();
    for (std::uint32_t i = 0; i < count && !ended; ++i)
        if (!applySetting(run, query, i))
            return;
}

int StBbuCp::writeProperties(Run& run)
{
    return bbu::sendRecord(run.cp, bbu::kDcmdPropertiesSet, run.properties);
}

void StBbuCp::sendSetting(Run& run, std::uint32_t opcode, const std::string& name, const std::string& failure,
                          const std::string& success)
{
    const int code = opcode == bbu::kDcmdPropertiesSet ? writeProperties(run) : bbu::sendDcmd(run.cp, opcode);
    run.lastResult = code;
    const char* key = isHC ? "Holdcell-Prop" : "Bbu-Prop";
    json::Object row;
    if (code != 0) {
        row["Ctrl"] = json::TrivialType_T<long>(run.ctrl);
        row["Status"] = json::TrivialType_T<std::string>("Failed");
        row[key] = json::TrivialType_T<std::string>(name);
        row["ErrMsg"] = json::TrivialType_T<std::string>(failure);
        row["ErrCd"] = json::TrivialType_T<long>(code);
        run.failures.Insert(json::UnknownElement(row));
        run.settingFailed = true;
        return;
    }
    row[isHC ? "Holdcell-Prop" : "BBU-Prop"] = json::TrivialType_T<std::string>(name);
    row["Description"] = json::TrivialType_T<std::string>(success);
    run.successes.Insert(json::UnknownElement(row));
}

bool StBbuCp::applySetting(Run& run, const parser::OptionQuery& query, std::uint32_t& position)
{
    const parser::KeyValue* option = query.getKeyValueAt(static_cast<int>(position));
    if (option == nullptr)
        return true;
    const int token = option->getKey();
    const long long value = parser::getKeyValueLong(option);
    // Ranges are checked on the value as the user typed it, before any cut.
    const bool negative = value < 0;
    const unsigned long long v = static_cast<unsigned long long>(value);
    debugPrint(4, "StBbuCp::process processing subTokenId=%d value32=%d", token, option->getValueAsInt());
    char text[48];
    switch (token) {
    case parser::TOKEN_BBULEARN_INT:
        if (isHC)
            return end(-1, "learnDelayInterval Not supported "), false;
        if (negative || v > kMaxLearnDelay)
            return end(-1, "learnDelayInterval shouldn't be not greater than 168 hours (7days)"), false;
        run.properties.learnDelayInterval = static_cast<std::uint8_t>(v);
        std::snprintf(text, sizeof text, "%d hour(s)", static_cast<int>(v));
        sendSetting(run, bbu::kDcmdPropertiesSet, "learnDelayInterval", "BBU set prop failed", text);
        return true;
    case parser::TOKEN_BBUMODE:
        if (run.design.moduleMode == 0 || run.status.batteryType != bbu::kTypeKesmor08)
            return end(-1, "BBU Mode not supported "), false;
        if (negative || v > 255)
            return end(-1, "bbuMode range 0-255"), false;
        run.properties.bbuMode = static_cast<std::uint8_t>(v);
        std::snprintf(text, sizeof text, "%d", static_cast<int>(v));
        sendSetting(run, bbu::kDcmdPropertiesSet, "bbuMode", "BBUMode set prop failed", text);
        return true;
    case parser::TOKEN_BBUAUTOLEARNMODE:
        // A mode is one byte: larger values are refused, not cut.
        if (negative || v > 255 || (run.design.transparentLearn != 0 && v == 2) ||
            (v > 2 && run.status.batteryType != bbu::kTypeKesmor))
            return end(-1, "Invalid AutoLearn mode."), false;
        run.properties.autoLearnMode = static_cast<std::uint8_t>(v);
        std::snprintf(text, sizeof text, "%d", static_cast<int>(v));
        sendSetting(run, bbu::kDcmdPropertiesSet, "autolearnmode", "autoLearnmode set prop failed", text);
        return true;
    case parser::TOKEN_BBULEARN_STARTTIME:
        return learnStartTime(run, query, position);
    case parser::TOKEN_LEARNJOB:
        sendSetting(run, bbu::kDcmdStartLearn, "Start Learn",
                    isHC ? "Start Holdcell learn failed" : "Start bbu learn failed", "Success");
        return true;
    case parser::TOKEN_POWERMODE:
        if (isHC)
            return end(-1, "Power Mode Not supported "), false;
        sendSetting(run, bbu::kDcmdSleep, "Power Mode Sleep", "Set bbu sleep prop failed", "Success");
        return true;
    case parser::TOKEN_WRITEACCESS:
        if (isHC)
            return end(-1, "write access Not supported "), false;
        sendSetting(run, bbu::kDcmdSeal, "set write access to Sealed", "Set bbu seal prop failed", "Success");
        return true;
    default:
        return true;
    }
}

int StBbuCp::getCtrlTime(CpController* controller, std::uint32_t& seconds)
{
    std::uint32_t now = 0;
    const int code = bbu::sendRecord(controller, bbu::kDcmdCtrlTime, now);
    if (code != 0) {
        end(-1, "Failed to get controller time");
        endCode = code;
        return code;
    }
    seconds = now;
    return 0;
}

bool StBbuCp::learnStartTime(Run& run, const parser::OptionQuery& query, std::uint32_t& position)
{
    static const char* const kName = "learnStartTime";
    static const char* const kFailure = "startlearntime set prop failed";
    if (run.status.batteryType == bbu::kTypeHoldcell)
        return end(-1, "learnStartTime Not supported "), false;
    const std::string dayText = query.getKeyValueAt(static_cast<int>(position))->getValue();
    const std::string day = upper(dayText);
    if (day == "OFF") {
        run.properties.autoLearnMode = 1;
        sendSetting(run, bbu::kDcmdPropertiesSet, kName, kFailure, "OFF");
        return true;
    }
    // The hour is the next option: the walk goes on after it.
    ++position;
    const parser::KeyValue* hourOption = query.getKeyValueAt(static_cast<int>(position));
    int dayIndex = -1;
    for (int d = 0; d < 7; ++d)
        if (day == bbu::kWeekdayNames[d])
            dayIndex = d;
    const long long hour = hourOption != nullptr ? parser::getKeyValueLong(hourOption) : -1;
    if (dayIndex < 0 || hour < 0 || hour > 23)
        return end(-1, "not valid hour."), false;

    std::uint32_t now = 0;
    const int code = getCtrlTime(run.cp, now);
    if (code != 0)
        return false;
    const std::int64_t ahead = bbu::secondsToLearnStart(now, dayIndex, static_cast<int>(hour));
    if (ahead < 0)
        return end(-1, ""), false;
    run.properties.autoLearnMode = 0;
    run.properties.nextLearnTime = static_cast<std::uint32_t>(now + ahead);
    sendSetting(run, bbu::kDcmdPropertiesSet, kName, kFailure, dayText + " " + hourOption->getValue());
    return true;
}

} // namespace quovarn

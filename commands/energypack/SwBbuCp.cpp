/*
 * Reads the records of an energy pack and turns them into named tables of rows in the response.
 * process looks up the adapter, reads the pack status, checks that the object fits the pack type,
 * reads the other records and then runs the handlers the options ask for. Handlers collect rows in
 * sectionRows, which storeSection puts into the response under a name, while failure rows gather
 * in failureRows and end in the detailed status. The order matters, as handlers rely on adapter,
 * status, isHC and the record flags being set before they run.
 */
#include "commands/energypack/SwBbuCp.h"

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
#include "transport/request/DcmdCvfDpParams.h"

#include <cstdio>
#include <cstring>

namespace quovarn {
CommandProcessor* SwBbuCp::create(std::uint16_t kind) { return createForCorvane<SwBbuCp>(kind); }

ArrayList<unsigned short>* SwBbuCp::getTokenList() { return cpidTokenList(parser::TOKEN_CPID_CTRL_BBUINFO); }

SwBbuCp::SwBbuCp() = default;

void SwBbuCp::logSend(std::uint32_t opcode) { debugPrint(3, "Entering SwBbuCp::sendCmd dcmd=0x%08X", opcode); }

void SwBbuCp::fillRow(int code, const std::string& label, const std::string& value, const std::string& message)
{
    // Successes and failures are built in different objects, so addRow must be called with the
    // same code before the next row is built.
    if (code == 0) {
        propertyRow.Clear();
        propertyRow["Property"] = json::TrivialType_T<std::string>(label);
        propertyRow["Value"] = json::TrivialType_T<std::string>(value);
        return;
    }
    failureRow.Clear();
    failureRow["Ctrl"] = json::TrivialType_T<long>(ctrlNumber);
    failureRow["Status"] = json::TrivialType_T<std::string>("Failed");
    failureRow["Property"] = json::TrivialType_T<std::string>(label);
    failureRow["ErrMsg"] = json::TrivialType_T<std::string>(message.empty() ? std::string("-") : message);
    failureRow["ErrCd"] = json::TrivialType_T<long>(code);
}

void SwBbuCp::fillRowNum(int code, const std::string& label, long value, const std::string& message)
{
    if (code == 0) {
        propertyRow.Clear();
        propertyRow["Property"] = json::TrivialType_T<std::string>(label);
        propertyRow["Value"] = json::TrivialType_T<long>(value);
        return;
    }
    fillRow(code, label, "", message);
}

void SwBbuCp::addRow(int code)
{
    if (code == 0) {
        sectionRows.Insert(json::UnknownElement(propertyRow));
        return;
    }
    failureRows.Insert(json::UnknownElement(failureRow));
    // The first failure's code is kept because process returns it when the handlers themselves
    // ended with 0.
    if (firstFailure == 0)
        firstFailure = code;
}

void SwBbuCp::storeSection(const std::string& name)
{
    (*responseData)[name] = sectionRows;
    // printBbuDesignInfo and printBbuProperties add rows without clearing first, so they rely on
    // the rows being emptied here.
    sectionRows.Clear();
}

int SwBbuCp::getBbuGetOem(int& oem)
{
    // A failed read leaves oem as the caller set it and still returns 0, so the caller must give
    // it a value beforehand.
    std::uint32_t value = 0;
    if (adapter != nullptr && adapter->getOem(&value) == 0)
        oem = static_cast<int>(value);
    debugPrint(3, "Entering SwBbuCp::getBbuGetOem oem=%d", oem);
    return 0;
}

void SwBbuCp::formatFwTime(std::uint32_t value, char* buffer)
{
    if (value == 0) {
        std::strcpy(buffer, "None");
        return;
    }
    // With a top byte of 0xFF only the low 24 bits count as seconds, and the year is printed as
    // 9999. For example, 0xFF00003C leaves 60 seconds and gives 9999/01/01  00:01:00.
    const bool relative = (value >> 24) == 0xFF;
    std::uint32_t t = relative ? value & 0x00FFFFFFu : value;
    const unsigned second = t % 60;
    t /= 60;
    const unsigned minute = t % 60;
    t /= 60;
    const unsigned hour = t % 24;
    std::uint32_t days = t / 24;
    if (days == 36585)
        days = 36586;
    // Days are split into four-year blocks of 1461 days from 2000, each beginning with its leap
    // year, whose January and 29-day February are handled apart. After those, one day is taken off
    // for the leap day so that the rest divides into years of 365: r = 60 becomes 59 and ends as
    // March 1, r = 366 becomes 365 and ends as January 1 of the next year.
    unsigned year = 2000 + 4 * (days / 1461);
    unsigned r = days % 1461;
    unsigned month = 1, day = 1;
    if (r <= 30) {
        day = r + 1;
    } else if (r <= 59) {
        month = 2;
        day = r - 30;
    } else {
        r -= 1;
        year += r / 365;
        r %= 365;
        static const unsigned lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        month = 1;
        for (unsigned m = 0; m < 12 && r >= lengths[m]; ++m) {
            r -= lengths[m];
            ++month;
        }
        day = r + 1;
    }
    if (relative)
        year = 9999;
    // Ten characters of date, two blanks, eight of time and the closing zero fill exactly 21
    // bytes.
    std::snprintf(buffer, 21, "%04u/%02u/%02u  %02u:%02u:%02u", year % 10000, month % 100, day % 100, hour,
                  minute, second);
}

int SwBbuCp::fail(int code, const std::string& message)
{
    // A code of 0 would select the property row in fillRow and addRow, so the failure is filed
    // under -1 instead.
    fillRow(code == 0 ? -1 : code, "-", "", message);
    addRow(code == 0 ? -1 : code);
    return endWithFailureRows(code);
}

int SwBbuCp::endWithFailureRows(int code)
{
    *detailedStatus = failureRows;
    return handleOuput(code, "");
}

int SwBbuCp::checkModule(bool hcObject)
{
    // The status record must already be read, since its battery type decides whether the object
    // fits. isHC is settled here, before readRecords uses it to choose the module reads and the
    // printers use it to choose section names.
    if (hcObject) {
        if (status.batteryType != bbu::kTypeHoldcell)
            return fail(-1, "Holdcell doesn't exist");
        isHC = true;
    } else {
        if (status.batteryType == bbu::kTypeHoldcell)
            return fail(-1, "use /cx/hc");
        isHC = false;
    }
    debugPrint(3, "SwBbuCp::process isHC=%d", isHC ? 1 : 0);
    return 0;
}

void SwBbuCp::readRecords(CpController* controller)
{
    stat_kr_bbu_design_info = sendCmd(bbu::kDcmdDesign, design, controller) == 0;
    stat_kr_bbu_capacity_info = sendCmd(bbu::kDcmdCapacity, capacity, controller) == 0;
    stat_kr_mfc_mfg_2 = sendCmd(bbu::kDcmdMfcMfg2, mfg, controller) == 0;
    stat_kr_bbu_properties = sendCmd(bbu::kDcmdPropertiesGet, properties, controller) == 0;
    // A failed read may have left bytes behind: the printers see zeros.
    if (!stat_kr_bbu_design_info)
        design = {};
    if (!stat_kr_bbu_capacity_info)
        capacity = {};
    if (!stat_kr_mfc_mfg_2)
        mfg = {};
    if (!stat_kr_bbu_properties)
        properties = {};
    debugPrint(3,
               "SwBbuCp::process stat_kr_bbu_design_info=%d, stat_kr_bbu_capacity_info=%d, stat_kr_mfc_mfg_2=%d, "
               "stat_kr_bbu_properties=%d",
               stat_kr_bbu_design_info, stat_kr_bbu_capacity_info, stat_kr_mfc_mfg_2, stat_kr_bbu_properties);
    if (!isHC)
        return;
    // Byte 0 of the mailbox selects the module, 1 or 2. A battery pack never gets here, so its two
    // module flags are not touched by this call.
    moduleRecord1Valid = sendCmd(bbu::kDcmdModuleInfo, modules[0], controller, 1) == 0;
    moduleRecord2Valid = sendCmd(bbu::kDcmdModuleInfo, modules[1], controller, 2) == 0;
    if (!moduleRecord1Valid)
        modules[0] = {};
    if (!moduleRecord2Valid)
        modules[1] = {};
}

int SwBbuCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering SwBbuCp::process");
    description.clear();
    parser::OptionQuery query(command->getOptionList());
    isHC = false;
    Controller* hw = controller->getController();
    ctrlNumber = hw->getControllerId()->getCtrlNum();

    if (RaidManager::getInstance(hw) == nullptr)
        return fail(-1, "Memory allocation failed");
    if (oemWording)
        return handleOuput(-1, "Unsupported Command");
    int code = lookUpAdapter(controller, true);
    if (code != 0)
        return code;
    getBbuGetOem(oemValue);

    const bool hcObject = query.getTokenCount(parser::TOKEN_OBJ_HC) > 0;
    code = sendCmd(bbu::kDcmdStatus, status, controller);
    // A missing pack is tested before other errors so that it gets its own wording instead of the
    // firmware's text.
    if (bbu::noPack(code))
        return fail(code, hcObject ? "Holdcell is absent!" : "Battery is absent!");
    if (code != 0) {
        // A status that could not be read is no data: the command fails with
        // the firmware's word rather than showing a zeroed record.
        std::string text = getfwerrordescription(code);
        return fail(code, text.empty() ? "Get BBU Status Failed" : text);
    }
    code = checkModule(hcObject);
    if (code != 0)
        return code;
    readRecords(controller);

    code = runSubCommands(controller, command);
    if (!failureRows.Empty()) {
        // Reads the handlers could not make are reported, not only missed.
        *detailedStatus = failureRows;
        if (code == 0)
            code = firstFailure;
    }
    return handleOuput(code, description);
}

int SwBbuCp::runSubCommands(CpController* controller, CmdObject* command)
{
    parser::OptionQuery query(command->getOptionList());
    int code = 0;
    const bool hcRefused = isHC;
    if (query.getTokenCount(parser::TOKEN_ALL) > 0) {
        handleGetBbuStatus(controller);
        handleGetBbuCapacityInfo();
        handleGetBbuDesignInfo();
        code = handleGetBbuProperties();
    }
    if (query.getTokenCount(parser::TOKEN_STATUS) > 0)
        code = handleGetBbuStatus(controller);
    if (query.getTokenCount(parser::TOKEN_BBU_SHOW) > 0) {
        json::Object summary;
        code = handleBbuShowInfo(controller, summary);
        // The summary takes the place of the whole response, so sections stored by the options
        // handled above are dropped.
        responseData->Clear();
        responseData->Append(summary);
    }
    const int refusable[] = {parser::TOKEN_BBU_PROP, parser::TOKEN_MODES, parser::TOKEN_BBU_GASGAUGEGEEPDATA};
    for (int token : refusable) {
        if (query.getTokenCount(token) == 0)
            continue;
        // A Holdcell has none of these three views. The refusal ends the loop at once, so later
        // options are not handled.
        if (hcRefused) {
            fillRow(-1, "-", "", "Invalid command");
            addRow(-1);
            return -1;
        }
        if (token == parser::TOKEN_BBU_PROP)
            code = handleGetBbuProperties();
        else if (token == parser::TOKEN_MODES)
            code = handleShowAvailableBbuModes(controller);
        else
            code = handleGetGasGaugeEEPData(controller, command);
    }
    if (query.getTokenCount(parser::TOKEN_LEARNJOB) > 0)
        code = handleShowBbuLearn();
    return code;
}

int SwBbuCp::handleGetBbuStatus(CpController* controller)
{
    debugPrint(3, "Entering SwBbuCp::handleGetBbuStatus");
    printBbuStatus(controller);
    return 0;
}

int SwBbuCp::handleGetBbuCapacityInfo()
{
    debugPrint(3, "Entering SwBbuCp::handleGetBbuCapacityInfo");
    const unsigned t = status.batteryType;
    sectionRows.Clear();
    if (!stat_kr_bbu_capacity_info)
        return 0;
    if (t != bbu::kTypeHoldcell)
        printBbuCapInfo();
    // printBbuCapInfo leaves its rows unstored so that these three can join the same section. A
    // Holdcell gets neither group, so sectionRows stays empty and no capacity section appears.
    if (t != bbu::kTypeKesmor08 && t != bbu::kTypeHoldcell) {
        char text[32];
        std::snprintf(text, sizeof text, "%d%%", capacity.maxError);
        row("Max Error", text);
        std::snprintf(text, sizeof text, "%d mAh", capacity.capacityAlarm);
        row("Remaining Capacity Alarm", text);
        std::snprintf(text, sizeof text, "%d minutes(s)", capacity.timeAlarm);
        row("Remaining Time Alarm", text);
    }
    if (!sectionRows.Empty())
        storeSection(isHC ? "Capacity_Info" : "BBU_Capacity_Info");
    return 0;
}

int SwBbuCp::handleGetBbuDesignInfo()
{
    debugPrint(3, "Entering SwBbuCp::handleGetBbuDesignInfo");
    if (stat_kr_bbu_design_info)
        printBbuDesignInfo();
    return 0;
}

int SwBbuCp::handleGetBbuProperties()
{
    debugPrint(3, "Entering SwBbuCp::handleGetBbuProperties");
    printBbuProperties();
    return 0;
}

int SwBbuCp::handleGetGasGaugeEEPData(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering SwBbuCp::handleGetGasGaugeEEPData");
    return printGaugeEEPData(controller, command);
}

} // namespace quovarn

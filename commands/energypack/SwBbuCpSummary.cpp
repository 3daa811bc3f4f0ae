// The handlers of the energy-pack show that compute their own rows: the
// one-row summary (also the controller show's energy-pack table), the
// available modes and the learn-cycle schedule.

#include "commands/energypack/BbuShared.h"
#include "commands/energypack/SwBbuCp.h"

#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "runtime/log/DebugLog.h"
#include "transport/controller/Controller.h"

#include <cstdio>
#include <cstring>

namespace quovarn {
namespace {

constexpr int kOemNoBackupTime = 6;
constexpr int kOemNoNextLearn = 2;

json::TrivialType_T<std::string> text(const std::string& s) { return json::TrivialType_T<std::string>(s); }

} // namespace

std::string SwBbuCp::modelName(const bbu::BbuStatus& s, const bbu::BbuDesignInfo* d) const
{
    static const char* const names[] = {"NO_BATT", "Kesmor", "BBU", "ZCR_LEGACY", "Trelwyn3", "Kesmor08"};
    if (s.batteryType < 5 || (s.batteryType == bbu::kTypeKesmor08 && s.subType == 0))
        return names[s.batteryType];
    if (d == nullptr)
        return "";
    return std::string(d->deviceName, strnlen(d->deviceName, sizeof d->deviceName));
}

int SwBbuCp::lookUpAdapter(CpController* controller, bool refresh)
{
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    if (manager == nullptr)
        return fail(-1, "Memory allocation failed");
    int code = refresh ? manager->refresh() : 0;
    if (code == 0)
        code = manager->getAdapter(&adapter);
    if (code == 0 && adapter == nullptr)
        code = -1;
    if (code != 0)
        return fail(code, "Failed to Communicate with the Controller");
    return 0;
}

int SwBbuCp::handleBbuShowInfo(CpController* controller, json::Object& target)
{
    debugPrint(3, "Entering SwBbuCp::handleBbuShowInfo");
    sectionRows.Clear();
    propertyRow.Clear();
    ctrlNumber = controller->getController()->getControllerId()->getCtrlNum();
    // No refresh here: it would rebuild the model under the controller show
    // that calls this for its table (freeing the objects it holds) and read
    // the configuration and every drive again.
    int code = lookUpAdapter(controller, false);
    if (code != 0)
        return code;
    std::uint32_t oem = 0;
    if (adapter->getOem(&oem) == 0)
        oemValue = static_cast<int>(oem);

    bbu::BbuStatus pack{};
    code = sendCmd(bbu::kDcmdStatus, pack, controller);
    if (bbu::noPack(code))
        return code;
    if (code != 0) {
        // An unread status is no pack data: no row is shown from zeros.
        const std::string word = getfwerrordescription(code);
        fillRow(code, "-", "", word.empty() ? "Get BBU Status Failed" : word);
        addRow(code);
        return code;
    }
    isHC = pack.batteryType == bbu::kTypeHoldcell;

    bbu::BbuDesignInfo info{};
    code = sendCmd(bbu::kDcmdDesign, info, controller);
    const bool designRead = code == 0;
    if (!designRead) {
        fillRow(code, "-", "", isHC ? "Failed to get Holdcell Design Info." : "Get BBU Design Info Failed!");
        addRow(code);
    }

    json::Object& summary = propertyRow;
    const bool named = pack.batteryType < 5 || (pack.batteryType == bbu::kTypeKesmor08 && pack.subType == 0);
    if (named || designRead)
        summary["Model"] = text(modelName(pack, designRead ? &info : nullptr));

    std::uint32_t state = 0;
    const int stateCode = adapter->getBatteryState(&state);
    if (stateCode == 0) {
        static const char* const states[] = {"Missing", "Optimal", "Failed", "Dgd"};
        summary["State"] = text(state < 4 ? states[state] : state < 8 ? "Dgd (Needs Attention)"
                                                       : state == 255 ? "Unknown"
                                                                      : "");
    } else {
        fillRow(stateCode, isHC ? "Holdcell State" : "Battery State", "",
                isHC ? "Unable to get Status" : "Unable to get battery Status");
        addRow(stateCode);
    }

    if (!isHC) {
        char hours[32];
        if (oemValue == kOemNoBackupTime && pack.backupHours == 0)
            std::snprintf(hours, sizeof hours, "N/A");
        else if (pack.backupHours > 48)
            std::snprintf(hours, sizeof hours, "48 hours +");
        else
            std::snprintf(hours, sizeof hours, "%d hour(s)", pack.backupHours);
        summary["RetentionTime"] = text(hours);
    }
    char temp[16];
    std::snprintf(temp, sizeof temp, "%dC", pack.temperature);
    summary["Temp"] = text(temp);
    if (designRead) {
        char value[32];
        if (info.moduleMode != 0)
            std::snprintf(value, sizeof value, "%d", info.moduleMode);
        else
            std::snprintf(value, sizeof value, "-");
        summary["Mode"] = text(value);
        std::snprintf(value, sizeof value, "%u/%02u/%02u", (info.mfgDate >> 9) & 0xFFFF, (info.mfgDate >> 5) & 0x0F,
                      info.mfgDate & 0x1F);
        summary["MfgDate"] = text(value);
    }

    int propertiesCode = 0;
    if (!isHC) {
        bbu::BbuProperties props{};
        propertiesCode = sendCmd(bbu::kDcmdPropertiesGet, props, controller);
        if (propertiesCode == 0) {
            char next[24] = "None";
            if (props.autoLearnMode == 0 || props.autoLearnMode == 2)
                formatFwTime(props.nextLearnTime, next);
            if (oemValue != kOemNoNextLearn)
                summary["Next Learn"] = text(next);
        } else {
            fillRow(propertiesCode, "-", "", "Get BBU Properties Failed!");
            addRow(propertiesCode);
        }
    }
    sectionRows.Insert(json::UnknownElement(summary));
    target[isHC ? "Holdcell_Info" : "BBU_Info"] = sectionRows;
    sectionRows.Clear();

    std::string line1, line2;
    if (printBbuDesignMode(controller, line1, line2) == 1 && (!line1.empty() || !line2.empty())) {
        char legend[400];
        std::snprintf(legend, sizeof legend, "Mode %s \n        %s", line1.c_str(), line2.c_str());
        target.Insert(json::Object::Member("Legacy Message", text(legend)));
    }
    return isHC ? stateCode : propertiesCode;
}

int SwBbuCp::handleShowAvailableBbuModes(CpController* controller)
{
    debugPrint(3, "Entering SwBbuCp::handleShowAvailableBbuModes");
    *operationNameText = "Get BBU Modes";
    if (properties.bbuMode == 0) {
        description = "Undefined BBU Modes.";
        return -1;
    }
    std::vector<std::uint8_t> list;
    const int r = getBBUModeList(controller, list) & 0xFF;
    if (r == 2)
        description = "BBU Mode Information not available.";
    else if (r == 0)
        printBbuModes(list);
    else
        description = "Get BBU Mode Failed.";
    return r;
}

int SwBbuCp::handleShowBbuLearn()
{
    debugPrint(3, "Entering SwBbuCp::handleShowBbuLearn");
    scratch.clear();
    *operationNameText = isHC ? "Get Holdcell Learn" : "Get BBU Learn";
    const unsigned mode = properties.autoLearnMode;
    const unsigned autoLearnSupport = bbu::gauge8(status, 43);
    debugPrint(4, "SwBbuCp::handleShowBbuLearn batteryType=%d autoLearnModeSupport=%d mode=%d", status.batteryType,
               autoLearnSupport, mode);
    if (!stat_kr_bbu_properties) {
        // Without the record there is no schedule to show.
        description = "Get BBU Properties Failed!";
        return -1;
    }
    const unsigned weeks = (properties.autoLearnPeriod / 604800) & 0xFF;
    const unsigned days = (properties.autoLearnPeriod / 86400) % 7;
    const bool transparent = design.transparentLearn != 0;
    sectionRows.Clear();
    if (status.batteryType == bbu::kTypeBbu && autoLearnSupport == 0) {
        if (mode == 0)
            row("Auto Learn Mode", transparent ? "Transparent" : "Enabled");
    } else {
        row("Auto Learn Mode", mode == 0 ? (transparent ? "Transparent" : "Enabled")
                               : mode == 2 ? "Warn via Event"
                                           : "Disabled");
    }
    row("Schedule Time", mode == 0 ? bbu::calendarText(properties.nextLearnTime) : "None");
    char interval[48];
    std::snprintf(interval, sizeof interval, "%u Weeks %u Days", weeks, days);
    row("Interval", interval);
    row("Learn Cycle Active", bbu::statusBit(status, bbu::kBitLearnActive) ? "Yes" : "No");
    if (properties.lastLearnTime != 0)
        row("Last Successful Learn status", bbu::lastLearnText(properties.lastLearnTime));
    if (!sectionRows.Empty())
        storeSection(isHC ? "Holdcell Learn" : "BBU Learn");
    return 0;
}

} // namespace quovarn

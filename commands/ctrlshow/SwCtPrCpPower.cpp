// /cN show ds, wbsupport and powermonitoringinfo: the power-saving rows,
// the immediate write-back verdict and the controller's power draw.

#include "commands/ctrlshow/SwCtPrCpCases.h"

#include "driver/CpController.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "runtime/log/DebugLog.h"
#include "transport/controller/Controller.h"
#include "transport/request/DcmdCvfDpParams.h"

#include <cstdio>
#include <vector>

namespace quovarn {
namespace {

// Three show commands are answered here by sending the controller raw commands and picking bytes
// out of the replies. The power-saving display mixes such replies with adapter getters and sorts
// each outcome into a properties or a failures array supplied by the caller. The write-back check
// reads the battery record first and looks at the virtual disks only if the battery raised no
// objection; its verdict becomes one row in detailedStatus. The power reading fills its JSON
// object only when its command succeeds.
constexpr std::uint32_t kDcmdCtrlInfo = 0x01010000;
constexpr std::uint32_t kDcmdMfcData = 0x010E0201;
constexpr std::uint32_t kDcmdBatteryStatus = 0x05010000;
constexpr std::uint32_t kDcmdPowerMonitoring = 0x01170300;

// Controller-information bits of the power-saving policies.
constexpr unsigned kVdOpByte = 1509;
constexpr std::uint8_t kVdOpPowerSavings = 0x10, kVdOpPsMaxWithCache = 0x20;
// Manufacturing data: the power-saving disable flags.
constexpr unsigned kMfcPowerSavingFlags = 55;
// 0xFF also contains the 0x40 bit, so code that tests kPsWindow has to rule out kPsAllDisabled
// first.
constexpr std::uint8_t kPsAllDisabled = 0xFF, kPsWindow = 0x40;
constexpr std::uint8_t kPolicyNone = 254;

// Battery status record: type at 0 (0: no pack), firmware status word at 8.
constexpr unsigned kBatteryType = 0, kBatteryFwStatus = 8;
constexpr std::uint8_t kBatteryTypeNone = 0, kBatteryTypeNoLearn = 2;
constexpr std::uint32_t kPackReplace = 1u << 10, kCapacityLow = 1u << 11;
constexpr unsigned kVdProgressBytes = 36;
constexpr std::uint8_t kReconstructionActive = 0x08;

constexpr unsigned kPowerRecordBytes = 44, kPowerDraw = 16;

// The rows of one power-saving display.
struct DsRows {
    std::uint8_t ctrl;
    // Both arrays belong to the caller and are held by reference, so a DsRows must not outlive
    // them.
    json::Array& properties;
    json::Array& failures;

    // failed is passed apart from code because the two can disagree: when the power-state query
    // succeeds but reports no support, the row carries code 0 and still belongs among the
    // failures.
    void add(const char* label, int code, const std::string& text, bool failed)
    {
        json::Object row;
        SwCtPrCp::fillCtrlPropRow(ctrl, code, label, text, row);
        (failed ? failures : properties).Insert(json::UnknownElement(row));
    }
    // A getter's row: its failure text, or the value.
    void got(const char* label, int code, const char* failure, const std::string& value)
    {
        add(label, code, code != 0 ? std::string(failure) : value, code != 0);
    }
};

// format must consume exactly one unsigned argument; smaller integers widen to it at the call.
// Output is cut at 63 characters.
std::string printed(const char* format, unsigned value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Only policy 6 depends on maxWithCache. Values without a case, such as 3, come out as "Enabled",
// and 254 would too if it lost its own case.
std::string policyText(std::uint8_t policy, bool maxWithCache)
{
    switch (policy) {
    case 0: return "Controller Defined";
    case 1:
    case 5: return "Automatic";
    case 2: return "Maximum";
    case 6: return maxWithCache ? "Maximum without caching" : "Maximum";
    case kPolicyNone: return "None";
    default: return "Enabled";
    }
}

std::string disableWindowText(std::uint8_t flags)
{
    // Has to come first: 0xFF has the three lower bits set as well and would otherwise be shown as
    // the configured-drives text.
    if (flags == kPsAllDisabled)
        return "All power saving options are disabled!!";
    // Only one text is returned, tried in the order 0x04, 0x02, 0x01. Flags 0x03 give the hot
    // spare text, and the unconfigured-drives bit is not mentioned.
    if (flags & 0x04u)
        return "Don't auto spin down configured drives is set";
    if (flags & 0x02u)
        return std::string("Don't auto spin down ") + word("Hot Spare", "Spare") + " drives is set";
    if (flags & 0x01u)
        return "Don't auto spin down unconfigured drives is set";
    return "-";
}

} // namespace

int SwCtPrCp::sendCmd(std::uint32_t opcode, std::uint8_t* buffer, CpController* ctrl)
{
    debugPrint(3, "Entering SwCtPrCp::sendCmd requecting DCMD=0X%08X", opcode);
    DcmdCvfDpParams request(opcode, 0, 0, 0, buffer, 0, 0, 0);
    return ctrl->getController()->execute(&request);
}

int SwCtPrCp::processShowDSCmd(CpController* ctrl, json::Array& properties, json::Array& failures)
{
    debugPrint(3, "Entering SwCtPrCp::processShowDSCmd");
    DsRows rows{getCurrentCtrlNumber(), properties, failures};
    Controller* hw = ctrl->getController();
    RaidManager* manager = RaidManager::getInstance(hw);
    Adapter* a = nullptr;
    if (manager != nullptr)
        manager->getAdapter(&a);
    if (a == nullptr) {
        rows.add("DS", -1, "Controller does not support Power savings.", true);
        return -1;
    }

    // Zero-filled so that policy bits the reply does not set read as unsupported.
    std::vector<std::uint8_t> info(kCtrlInfoBytes, 0);
    DcmdCvfDpParams infoRequest(kDcmdCtrlInfo, 0, 0, 0, info.data(), kCtrlInfoBytes, 0, 0);
    hw->execute(&infoRequest);

    bool powerState = false;
    int result = a->isPowerStateSupported(&powerState);
    debugPrint(4, "SwCtPrCp::processShowDSCmd powerstate=%d, supportPowerSavings=%d", powerState ? 1 : 0,
               (info[kVdOpByte] & kVdOpPowerSavings) ? 1 : 0);
    // Needs both a successful query and a true answer. The row keeps the query's own code while
    // the method returns -1, so the caller sees a failure even where that code is 0.
    if (result != 0 || !powerState) {
        rows.add("DS", result, "Controller does not support Power savings.", true);
        return -1;
    }

    int unconfigured = 0;
    result = a->getEnableSpinDnUnconfState(&unconfigured);
    debugPrint(4, "SwCtPrCp::processShowDSCmd retCode=%d, EnableSpinDnUnconfState=%d", result, unconfigured);
    rows.got("SpnDwnUncDrv", result, "getEnableSpinDnUnconfState failed", unconfigured == 1 ? "Enabled" : "Disabled");

    int hotSpares = 0;
    result = a->getDisableSpinDnHSState(&hotSpares);
    debugPrint(4, "SwCtPrCp::processShowDSCmd retCode=%d, DisableSpinDnHSState=%d", result, hotSpares);
    // The getter reports a disable state, so the words are swapped against the unconfigured-drives
    // row: 1 reads "Disabled" here and "Enabled" there.
    rows.got("SpnDwnHS", result, "getDisableSpinDnHSState failed", hotSpares == 1 ? "Disabled" : "Enabled");

    std::uint16_t spinDown = 0;
    result = a->getSpinDownTime(&spinDown);
    debugPrint(4, "SwCtPrCp::processShowDSCmd retCode=%d, SpinDownTime=%d", result, spinDown);
    rows.got("SpnDwnTm", result, "getSpinDownTime failed", printed("%u minute(s)", spinDown));

    // Controllers with power-state support but without the policy bit stop after the three
    // spin-down rows.
    if ((info[kVdOpByte] & kVdOpPowerSavings) == 0)
        return result;

    std::uint8_t policy = 0;
    result = a->getDefaultLDPSPolicy(&policy);
    debugPrint(4, "SwCtPrCp::processShowDSCmd retCode=%d, DefaultLDPSPolicy=%d", result, policy);
    if (result != 0) {
        rows.add("DefaultLdPSPolicy", result, "getDefaultLDPSPolicy failed", true);
    } else {
        // One policy value feeds two rows. With 254 they read "Disabled" and "None"; with 6 and
        // the 0x20 bit set, "Enabled" and "Maximum without caching".
        rows.add("SpnDwnCfgDrv", result, policy == kPolicyNone ? "Disabled" : "Enabled", false);
        rows.add("DefaultLdPSPolicy", result, policyText(policy, info[kVdOpByte] & kVdOpPsMaxWithCache), false);
    }

    std::uint8_t mfc[80] = {};
    DcmdCvfDpParams mfcRequest(kDcmdMfcData, 0, 0, 0, mfc, 0, 0, 0);
    result = hw->execute(&mfcRequest);
    if (result != 0) {
        rows.add("DsblLDPS", result, "Failed to read MFC default data", true);
    } else {
        const std::uint8_t flags = mfc[kMfcPowerSavingFlags];
        // With 0x40 set, as in 0x41, the interval and time are read from the adapter; without it,
        // or with 0xFF, disableWindowText turns the flags into one row.
        if (flags != kPsAllDisabled && (flags & kPsWindow)) {
            std::uint8_t interval = 0;
            std::uint16_t minutes = 0;
            // The second getter runs only if this one succeeds, and the value rows wait for both
            // results, so a failure gives one failure row and no half-filled pair.
            result = a->getDisableLDPSInterval(&interval);
            if (result != 0) {
                rows.add("DsblLdPsIntvl", result, "getDisableLDPSInterval failed", true);
            } else if ((result = a->getDisableLdPsTime(&minutes)) != 0) {
                rows.add("DsblLdPsTime", result, "getDisableLdPsTime failed", true);
            } else {
                rows.add("DsblLdPsInterval", result, printed("%u hours", interval), false);
                rows.add("DsblLdPsTime", result, printed("%u minutes", minutes), false);
            }
        } else {
            rows.add("DsblPwStt", result, disableWindowText(flags), false);
        }
    }

    std::uint8_t encDelay = 0;
    result = a->getSpinUpEncDelay(&encDelay);
    debugPrint(4, "SwCtPrCp::processShowDSCmd retCode=%d, SpinUpEncDelay=%d", result, encDelay);
    rows.got("SpnUpEncDly", result, "getSpinUpEncDelay failed", printed("%u second(s)", encDelay));

    std::uint8_t encDrives = 0;
    result = a->getSpinUpEncDrvCnt(&encDrives);
    rows.got("spinUpEncDrvCnt", result, "getSpinUpEncDrvCnt failed", printed("%u ", encDrives));
    return result;
}

// Returns 0 if nothing stands in the way of immediate write-back and -1 otherwise. Without a
// manager or adapter it reports through handleOuput and adds no row; past that point each path
// inserts one row in detailedStatus, the good verdict included.
int SwCtPrCp::CheckCachePolicyImmediateWB(CpController* ctrl)
{
    debugPrint(3, "Entering SwCtPrCp::CheckCachePolicyImmediateWB");
    Controller* hw = ctrl->getController();
    const std::uint8_t ctrlNo = hw->getControllerId()->getCtrlNum();
    RaidManager* manager = RaidManager::getInstance(hw);
    if (manager == nullptr) {
        handleOuput(-1, "Memory Allocation Failed.");
        return -1;
    }
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || adapter == nullptr) {
        handleOuput(-1, "Failed to communicate with the Controller.");
        return -1;
    }

    json::Object row;
    std::uint8_t battery[64] = {};
    const int status = sendCmd(kDcmdBatteryStatus, battery, ctrl);
    if (status != 0) {
        std::string reason = getfwerrordescription(status);
        if (reason.empty())
            reason = "failed to get battery status";
        fillCtrlPropRow(ctrlNo, status, "WBSUPPORT", reason, row);
        detailedStatus->Insert(json::UnknownElement(row));
        return -1;
    }

    int result = 0;
    std::string reason;
    // Each call overwrites reason, so the last problem found is the one shown, while the debug log
    // gets each of them. With status word 0x0C00 both pack bits are set and the row names the low
    // capacity.
    auto because = [&](const char* log, const char* text) {
        result = -1;
        debugPrint(4, "SwCtPrCp::CheckCachePolicyImmediateWB - %s", log);
        reason = text;
    };
    const std::uint8_t type = battery[kBatteryType];
    // Assembles the word low byte first, whatever the host's byte order: bytes 00 0C 00 00 give
    // 0x0C00. The top byte is cast to unsigned before the shift because a 32-bit int has no room
    // for 0x80 << 24.
    const std::uint32_t fw = battery[kBatteryFwStatus] | (battery[kBatteryFwStatus + 1] << 8) |
                             (battery[kBatteryFwStatus + 2] << 16) |
                             (static_cast<std::uint32_t>(battery[kBatteryFwStatus + 3]) << 24);
    if (type == kBatteryTypeNone) {
        because("No battery present", "No battery present.");
    } else {
        if (fw & kPackReplace)
            because("Battery needs replacement", "Battery needs replacement.");
        if (fw & kCapacityLow)
            because("Battery capacity is below the threshold value", "Battery capacity is below the threshold value.");
        // Bits 6, 4 and 1 each count as learning on their own; bit 5 does so only while bit 12 is
        // clear. So 0x0020 is learning and 0x1020 is not.
        const bool learning = (fw & (1u << 6)) || ((fw & (1u << 5)) && !(fw & (1u << 12))) || (fw & (1u << 4)) ||
                              (fw & (1u << 1));
        if (type != kBatteryTypeNoLearn && learning)
            because("Learn cycle is active currently.", "Learn cycle is active currently.");
    }

    if (result == 0) {
        ArrayList<VirtualDisk*>* vds = nullptr;
        if (manager->getVdList(&vds) == 0 && vds != nullptr) {
            for (std::uint16_t i = 0; i < vds->getCount(); ++i) {
                std::uint8_t progress[kVdProgressBytes] = {};
                vds->get(i)->getProgress(progress);
                // One disk with this bit is enough. The loop runs on, but further matches write
                // the same text and result.
                if (progress[0] & kReconstructionActive) {
                    debugPrint(4, "SwCtPrCp::CheckCachePolicyImmediateWB - Reconstruction is in progress");
                    char text[250] = {};
                    std::snprintf(text, sizeof text, "%s is in progress.", word("Reconstruction", "Transformation"));
                    reason = text;
                    result = -1;
                }
            }
        }
    }
    fillCtrlPropRow(ctrlNo, result, "WBSUPPORT", reason, row);
    detailedStatus->Insert(json::UnknownElement(row));
    return result;
}

int SwCtPrCp::processShowPowerMonitorCmd(CpController* ctrl, json::Object& result)
{
    debugPrint(3, "Entering SwCtPrCp::processShowPowerMonitorCmd");
    const std::uint8_t ctrlNo = getCurrentCtrlNumber();
    std::uint8_t record[kPowerRecordBytes] = {};
    DcmdCvfDpParams request(kDcmdPowerMonitoring, 0, 0, 0, record, 0, 0, 0);
    const int status = ctrl->getController()->execute(&request);
    debugPrint(4, "Entering SwCtPrCp::processShowPowerMonitorCmd retCode=%d", status);
    if (status == 0) {
        result["Controller"] = json::TrivialType_T<long>(ctrlNo);
        // The draw is read as 16 bits, low byte first: 0x10 and 0x27 at bytes 16 and 17 give
        // 0x2710, shown as 10000.
        result["Power(milli watts)"] = json::TrivialType_T<long>(record[kPowerDraw] | (record[kPowerDraw + 1] << 8));
    }
    return status;
}

} // namespace quovarn

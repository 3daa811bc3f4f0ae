// /cN show <property>: the composite queries of personality, automatic
// configuration, drive failure events, backplane, link configuration,
// performance modes, PCI, power monitoring, SBR, time, temperature and
// JBOD host LED management, and the keyword without a case.

#include "commands/ctrlshow/SwCtPrCpCases.h"

#include "cvfdata/records/KrCtrlMisc.h"
#include "driver/CpController.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/CtPrint.h"
#include "runtime/messages/Messages.h"
#include "runtime/output/Output.h"
#include "runtime/support/RunFlags.h"
#include "transport/controller/Controller.h"
#include "transport/request/DcmdCvfDpParams.h"

#include <cstdio>

namespace quovarn {
namespace {

using namespace parser;
using A = Adapter;

constexpr std::uint32_t kDcmdCtrlTime = 0x01080101;
constexpr std::uint32_t kDcmdSbr = 0x010EE100;
constexpr std::uint32_t kSbrMailboxKind = 4;
constexpr std::uint32_t kSbrBytes = 256;
constexpr std::uint32_t kSbrHead = 7;
constexpr std::uint32_t kOemTwo = 2;
constexpr int kMsgDriveFailureEventsUnsupported = 124;

// Automatic-configuration record bytes.
constexpr unsigned kAcOptions8 = 8, kAcOptions9 = 9, kAcOptions12 = 12, kAcAllowed = 14;

const char* behaviourName(unsigned n)
{
    static const char* const names[] = {"NONE", "SSCR0", "R0", "ALLR0", "-", "EPD", "JBOD"};
    return n < 7 ? names[n] : "-";
}

const SwCtPrCp::Case kDriveFailureEvents[] = {
    {TOKEN_PDFAILEVENT_OPT, "Drive Detection Type", caseGet<std::uint8_t, &A::getPDDgdDetectionType>,
     {{"Disabled", "Enabled, High latency is OK", "Enabled, High latency is Not OK", "Enabled, Use NVDATA value"},
      nullptr, nullptr},
     "getPDDgdDetectionType failed"},
    {TOKEN_PDFAILEVENT_OPT, "Drive Corrective Action", caseGet<std::uint8_t, &A::getPDDgdCorrectiveAction>,
     {{"Only Log Events"}, "Take Corrective Action", nullptr}, "getPDDgdCorrectiveAction failed"},
    {TOKEN_PDFAILEVENT_OPT, "Drive Error Threshold", caseGet<std::uint8_t, &A::getPDDgdErrorThreshold>,
     {{"Every 8 Hours", "Every 1 Hours", "Every 15 minutes", "Every 5 minutes"}, nullptr, nullptr},
     "getPDDgdErrorThreshold failed"},
};

const SwCtPrCp::Case kExposeBackplane{TOKEN_AUTOBACKPLANE, "Expose Backplane",
                                      caseGet<std::uint8_t, &A::getExposeEnclDevicesState>, kOnWhenOne,
                                      "getExposeEnclDevicesState failed"};

// The settings of an automatic-configuration record, each shown when the
// supported record marks it.
enum Setting { SES, SED, LOW_LATENCY, BADBBU, ERROR_RECOVERY, FAIL_PD, SMART, PINNED, MULTIPATH, EXT_COPY,
               MULTI_INIT, FAIL_READ_ME, DISCARD };

const Setting kPersonalityOrder[] = {SES,   SED,       LOW_LATENCY, BADBBU,   ERROR_RECOVERY, FAIL_PD, SMART,
                                     PINNED, MULTIPATH, EXT_COPY,    MULTI_INIT, FAIL_READ_ME,  DISCARD};
const Setting kAutoConfigOrder[] = {SES,    SED,     MULTIPATH, MULTI_INIT, LOW_LATENCY, BADBBU,
                                    ERROR_RECOVERY, FAIL_PD, SMART,     PINNED,     EXT_COPY};

const char* onOff(bool on) { return on ? "ON" : "OFF"; }

std::string personalityNames(std::uint8_t mask, std::uint32_t oem)
{
    std::string text;
    if (mask & 1u)
        text += "RAID ";
    if (mask & 2u)
        text += "HBA ";
    if (mask & 4u)
        text += "SDS ";
    if (mask & 8u)
        text += oem == kOemTwo ? "eHBA" : "JBOD ";
    return text;
}

} // namespace

bool SwCtPrCp::showPropertyII(Run& run, std::uint16_t token, int* result)
{
    switch (token) {
    case TOKEN_PERSONALITY: showPersonality(run); return true;
    case TOKEN_AUTOCONFIG: showAutoConfig(run, false); return true;
    case TOKEN_AUTOPDCACHE: showAutoConfig(run, true); return true;
    case TOKEN_PDFAILEVENT_OPT: showDriveFailureEvents(run); return true;
    case TOKEN_AUTOBACKPLANE: showBackplane(run); return true;
    case TOKEN_PERFMODEVALUES: showPerfModes(run); return true;
    case TOKEN_PCI: showPci(run); return true;
    case TOKEN_SBR: showSbr(run); return true;
    case TOKEN_TIME: showTime(run); return true;
    case TOKEN_JBODHOSTLEDMGMT: showHostLedManagement(run); return true;
    case TOKEN_BADBLOCKS: {
        run.label = "Bad Block Count";
        std::uint64_t badBlocks = 0;
        record(run, run.adapter->adpFlashErase(&badBlocks, false, nullptr));
        if (run.recorded != 0) {
            addRow(run, run.recorded, "BadBlockCount failed", true);
        } else {
            run.value = std::to_string(static_cast<long long>(badBlocks));
            addRow(run, run.recorded, run.value, false);
        }
        return true;
    }
    case TOKEN_SESMULTIPATHCFG: {
        // The setting is read before anything else, so a refusal carries its result.
        std::uint8_t value = 0;
        record(run, run.adapter->getSesMultiPathCfg(&value));
        run.label = "SesMultiPathCfg";
        if (!run.infoBit(2044, 5))
            addRow(run, run.recorded, "SesMultipathConfig Not Supported ", true);
        else if (run.recorded != 0)
            addRow(run, run.recorded, "getSesMultiPathCfg  failed", true);
        else
            addRow(run, run.recorded, value == 1 ? "ON" : "OFF", false);
        return true;
    }
    case TOKEN_TEMPERATURE: {
        const bool roc = run.infoBit(1457, 2), ctrl = run.infoBit(1457, 3);
        if (!roc && !ctrl) {
            run.label = "Temperature";
            addRow(run, -1, "Controller does not have temperature sensors", true);
            return true;
        }
        if (roc) {
            run.label = "ROC temperature(Degree Celsius)";
            addRow(run, 0, std::to_string(run.info[1993]), false);
        }
        if (ctrl) {
            run.label = "Ctrl temperature(Degree Celsius)";
            addRow(run, 0, std::to_string(run.info[1994]), false);
        }
        return true;
    }
    case TOKEN_POWER_MONITORING: {
        run.label = "PowerMonitoring";
        record(run, processShowPowerMonitorCmd(run.cp, run.powerRow));
        if (run.recorded != 0)
            addRow(run, run.recorded, "Failed to get power information on Controller", true);
        else
            run.properties.Insert(json::UnknownElement(run.powerRow));
        return true;
    }
    case TOKEN_LINK_INFO: {
        bool lanes = false;
        record(run, run.adapter->isPCIESupported(&lanes));
        if (run.recorded != 0 || !lanes) {
            // The command ends here: the later keywords are not looked at.
            std::snprintf(messageBuffer, sizeof messageBuffer, "%s does not support Lane Configuration",
                          word("Controller", "Adapter"));
            *result = handleOuput(-1, messageBuffer);
            return false;
        }
        record(run, processShowLinkInfo(run.cp));
        return true;
    }
    default:
        // A keyword without a case: the document goes out now.
        record(run, handleOuput(-1, "Un-supported command"));
        return true;
    }
}

void SwCtPrCp::showPersonality(Run& run)
{
    run.label = "Current Personality";
    std::uint8_t support = 0;
    run.adapter->getsupportPersonalityChange(&support);
    if (support == 0) {
        addRow(run, run.recorded, "Controller does not support personality", true);
        return;
    }
    KrPersonality p{};
    record(run, run.adapter->getPersonality(&p));
    if (run.recorded != 0) {
        addRow(run, run.recorded, "getPersonality failed", true);
        return;
    }
    run.value = personalityNames(p.current, run.oem);
    addRow(run, run.recorded, run.value, false);

    run.value.clear();
    if (p.requested != 0) {
        run.label = "Requested Personality";
        run.value = personalityNames(p.requested, run.oem);
        addRow(run, run.recorded, run.value, false);
    }

    run.value.clear();
    for (const auto& pair : p.entries) {
        if (pair[0] == p.current) {
            if (p.current != 0)
                run.value += personalityNames(pair[1], run.oem);
            break;
        }
    }
    if (run.value.size() > 1) {
        run.label = "Supported Personalities";
        addRow(run, run.recorded, run.value, false);
    }

    KrAutoConfig supported{}, current{};
    run.adapter->getAutoConfigParam(&supported, 1, 0, 0);
    record(run, run.adapter->getAutoConfigParam(&current, 0, 0, 0));
    if (run.recorded != 0)
        return;
    const auto* s = reinterpret_cast<const std::uint8_t*>(&supported);
    const auto* c = reinterpret_cast<const std::uint8_t*>(&current);

    run.label = run.oem == kOemTwo ? "Auto Configure Behavior" : "Behavior mode";
    switch (current.behaviour) {
    case 0: run.value = "NONE"; break;
    case 2: run.value = "SINGLE DRIVE R0 "; break;
    case 5: run.value = "EPD "; break;
    case 6: run.value = "JBOD "; break;
    default: break; // no name: the text before stays
    }
    addRow(run, run.recorded, run.value, false);
    debugPrint(3, "SwCtPrCp::process allowedcfg=0x%x multiBehavior=%d", static_cast<unsigned>(current.allowedBehaviours),
               (c[kAcOptions12] >> 3) & 1);
    showAutoConfigSettings(run, s, c, true);
}

void SwCtPrCp::showAutoConfig(Run& run, bool pdCache)
{
    run.label = pdCache ? "AutoPDCache" : "AutoConfig";
    KrAutoConfig supported{}, current{};
    run.adapter->getAutoConfigParam(&supported, 1, 0, 0);
    record(run, run.adapter->getAutoConfigParam(&current, 0, 0, 0));
    if (run.recorded != 0) {
        addRow(run, run.recorded, "getautoPDcache failed", true);
        return;
    }
    const auto* s = reinterpret_cast<const std::uint8_t*>(&supported);
    const auto* c = reinterpret_cast<const std::uint8_t*>(&current);
    const unsigned behaviour = current.behaviour;
    run.value = behaviour == 4 || behaviour > 6 ? "" : behaviourName(behaviour);
    addRow(run, run.recorded, run.value, false);
    run.value.clear();
    debugPrint(3, "SwCtPrCp::process allowedcfg=0x%x multiBehavior=%d R0Imm=%d",
               static_cast<unsigned>(current.allowedBehaviours), (c[kAcOptions12] >> 3) & 1,
               (c[kAcOptions12] >> 5) & 1);
    showAutoConfigSettings(run, s, c, false);
}

void SwCtPrCp::showAutoConfigSettings(Run& run, const std::uint8_t* s, const std::uint8_t* c, bool personality)
{
    const unsigned allowed = c[kAcAllowed] | (c[kAcAllowed + 1] << 8);
    if (allowed != 0) {
        run.value.clear();
        for (unsigned n = 0; n < 16; ++n)
            if (allowed & (1u << n))
                run.value += (run.value.empty() ? "" : " ") + std::string(behaviourName(n));
        run.label = "Supported Auto Configure Behaviors";
        addRow(run, run.recorded, run.value, false);
    }
    if (!personality) {
        run.label = "Support R0 Immediate";
        addRow(run, run.recorded, (allowed & 5u) == 5u ? "Yes" : "No", false);
    }
    if ((c[kAcOptions12] & 0x08u) == 0)
        return;

    const std::uint8_t s8 = s[kAcOptions8], s9 = s[kAcOptions9], s12 = s[kAcOptions12];
    const std::uint8_t c8 = c[kAcOptions8], c9 = c[kAcOptions9], c12 = c[kAcOptions12];
    auto show = [&](bool shown, const char* label, const std::string& value) {
        if (!shown)
            return;
        run.label = label;
        addRow(run, 0, value, false);
    };
    const Setting* order = personality ? kPersonalityOrder : kAutoConfigOrder;
    const size_t count = personality ? std::size(kPersonalityOrder) : std::size(kAutoConfigOrder);
    for (size_t i = 0; i < count; ++i) {
        switch (order[i]) {
        case SES: show(s12 & 0x04u, "SES Management", onOff((c12 & 0x04u) == 0)); break;
        case SED:
            show(s12 & 0x02u, run.oem == kOemTwo ? "Auto Secure JBOD SED" : "Secure SED", onOff(c12 & 0x02u));
            break;
        case LOW_LATENCY: show(s8 & 0x03u, "Low Latency", (c8 & 0x03u) ? "LOW" : "OFF"); break;
        case BADBBU: show(s8 & 0x04u, "BadBBU Latency", (c8 & 0x04u) ? "LOW" : "OFF"); break;
        case ERROR_RECOVERY: show(s8 & 0x08u, "Error Recovery", onOff((c8 & 0x08u) == 0)); break;
        case FAIL_PD:
            show(s8 & 0x10u, personality && oemWording ? "Fail Drive on Error" : "Fail PD on Error",
                 onOff((c8 & 0x10u) == 0));
            break;
        case SMART: show(s8 & 0x60u, "SMART Mode", std::to_string((c8 >> 5) & 3u)); break;
        case PINNED: show(s8 & 0x80u, "Pinned Cache", onOff((c8 & 0x80u) == 0)); break;
        case MULTIPATH: show(s9 & 0x01u, "Multipath", onOff(c9 & 0x01u)); break;
        case EXT_COPY: show(s9 & 0x02u, "Extended copy", onOff(c9 & 0x02u)); break;
        case MULTI_INIT: show(s9 & 0x04u, "Multi Init", onOff(c9 & 0x04u)); break;
        case FAIL_READ_ME: show(s9 & 0x08u, "Fail Pd On Read MEError", onOff(c9 & 0x08u)); break;
        case DISCARD: show(s9 & 0x30u, "Discard PinnedCache ", std::to_string((c9 >> 4) & 3u)); break;
        }
    }
}

void SwCtPrCp::showDriveFailureEvents(Run& run)
{
    run.label = "Drive Failure Event Options";
    if (!run.infoBit(1518, 0)) {
        addRow(run, run.recorded, Resource::getInstance()->getMessage(kMsgDriveFailureEventsUnsupported), true);
        return;
    }
    for (const Case& c : kDriveFailureEvents)
        runCase(run, c);
}

void SwCtPrCp::showBackplane(Run& run)
{
    run.label = "BackPlaneState";
    static const char* const states[] = {"auto detect logic of backplanes like SGPIO & i2c SEP",
                                         "disable auto detect SGPIO", "disable i2c SEP auto detect",
                                         "disable both auto detect"};
    std::uint8_t state = 0;
    record(run, run.adapter->getautoDetectBackPlaneState(&state));
    if (run.recorded != 0) {
        addRow(run, run.recorded, "getautoDetectBackPlaneState failed", true);
    } else if (state < 4) {
        addRow(run, run.recorded, states[state], false);
    } else {
        // A state without a name is told by its code, not as a failure.
        record(run, 255);
        addRow(run, 255, "", false);
    }
    runCase(run, kExposeBackplane);
}

void SwCtPrCp::showPerfModes(Run& run)
{
    if (!run.infoBit(1957, 5)) {
        run.label = "Perf Mode Values";
        addRow(run, run.recorded, "FW doesn't support Perf Tuning", true);
        return;
    }
    const std::uint8_t modes = run.infoBit(2121, 7) ? 1 : 2;
    for (std::uint8_t m = 0; m < modes; ++m) {
        std::uint8_t flushLines = 255, orderIos = 255;
        record(run, run.adapter->getPerfTunerValue(m, &flushLines, &orderIos));
        if (run.recorded != 0) {
            addRow(run, run.recorded, getfwerrordescription(run.recorded), true);
            return;
        }
        char label[50] = {};
        std::snprintf(label, sizeof label, "%s: %d, %s", "Perf Tuned Mode", m, "Max Flush lines");
        run.label = label;
        addRow(run, run.recorded, std::to_string(flushLines), false);
        const bool latency = run.oem == kOemTwo;
        std::snprintf(label, sizeof label, "%s: %d, %s", "Perf Tuned Mode", m,
                      latency ? "Max PD I/O Latency(ms)" : "Number Order IOs");
        run.label = label;
        addRow(run, run.recorded, std::to_string((latency ? 25u : 10u) * orderIos), false);
    }
}

void SwCtPrCp::showPci(Run& run)
{
    std::uint8_t pci[112] = {};
    record(run, run.cp->getController()->getPciInfo(pci));
    if (run.recorded != 0) {
        addRow(run, run.recorded, "getpciinfo failed", true);
        return;
    }
    auto u32 = [&](unsigned at) {
        return static_cast<unsigned>(pci[at] | (pci[at + 1] << 8) | (pci[at + 2] << 16)) |
               (static_cast<unsigned>(pci[at + 3]) << 24);
    };
    const struct {
        const char* label;
        unsigned value;
    } rows[] = {{"Bus Number", u32(0)}, {"Device Number", pci[4]}, {"Function Number", pci[5]}, {"Domain ID", u32(80)}};
    for (const auto& r : rows) {
        run.label = r.label;
        addRow(run, run.recorded, std::to_string(r.value), false);
    }
}

void SwCtPrCp::showTime(Run& run)
{
    run.label = "Time";
    std::uint8_t time[8] = {};
    DcmdCvfDpParams request(kDcmdCtrlTime, 0, 0, 0, time, 0, 0, 0);
    record(run, run.cp->getController()->execute(&request));
    if (run.recorded != 0) {
        addRow(run, run.recorded, "CTRL_TIME_GET failed", true);
        return;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d:%02d", time[0] | (time[1] << 8), time[2], time[3],
                  time[4], time[5], time[6]);
    addRow(run, run.recorded, text, false);
}

void SwCtPrCp::showSbr(Run& run)
{
    run.label = "SBR";
    std::uint8_t data[kSbrBytes + kSbrHead] = {};
    DcmdCvfDpParams request(kDcmdSbr, kSbrMailboxKind, 0, kSbrBytes, data, sizeof data, 0, 0);
    record(run, run.cp->getController()->execute(&request));
    if (run.recorded != 0) {
        addRow(run, run.recorded, "Failed to get data on Controller", true);
        return;
    }
    std::string dump;
    char byte[4];
    for (std::uint32_t i = 0; i < kSbrBytes; ++i) {
        if (i % 16 == 0)
            dump += '\n';
        std::snprintf(byte, sizeof byte, "%02x ", data[kSbrHead + i]);
        dump += byte;
    }
    dump += '\n';
    // A JSON document carries the dump; the text output prints it after the document.
    const bool json = getOutputMode() == OUTPUT_JSON;
    if (json)
        (*responseData)["SBR Data"] = json::TrivialType_T<std::string>(dump);
    handleOuput(run.recorded, "SBR");
    if (!json)
        CtPrint::getInstance()->print(dump, true);
}

void SwCtPrCp::showHostLedManagement(Run& run)
{
    run.label = "Host LED Management for JBOD";
    KrAutoConfig supported{}, current{};
    run.adapter->getAutoConfigParam(&supported, 1, 0, 0);
    if ((supported.options12 & 0x04u) == 0) {
        addRow(run, run.recorded, "Controller does not support Host LED Management for JBOD", true);
        return;
    }
    record(run, run.adapter->getAutoConfigParam(&current, 0, 0, 0));
    if (run.recorded != 0) {
        run.label = "Auto config params get";
        addRow(run, run.recorded, getfwerrordescription(run.recorded), true);
        return;
    }
    std::uint8_t expose = 0;
    record(run, run.adapter->getExposeEnclDevicesState(&expose));
    if (run.recorded != 0) {
        run.label = "Controller properties get";
        addRow(run, run.recorded, getfwerrordescription(run.recorded), true);
        return;
    }
    addRow(run, run.recorded, onOff(expose == 1 && (current.options12 & 0x04u)), false);
}

} // namespace quovarn

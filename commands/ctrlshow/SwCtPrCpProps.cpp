// /cN show <property>: the walk over the property keywords, the rows they
// make and the composite queries of the schedules, copy back, boot drive,
// BIOS and emergency spares.

#include "commands/ctrlshow/SwCtPrCpCases.h"

#include "driver/CpController.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "parser/KeyValue.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Messages.h"
#include "runtime/output/Output.h"
#include "runtime/support/RunFlags.h"
#include "transport/controller/Controller.h"
#include "transport/request/DcmdCvfDpParams.h"

#include <cstdio>
#include <ctime>

namespace quovarn {
namespace {

using namespace parser;
using A = Adapter;

// Property keywords are turned into rows here. runProperties takes them in order and hands each to
// showProperty, which tries the case table first, then the composite queries in this file, then
// showPropertyII. The composite queries share one Run: they set run.label, store statuses with
// record and call addRow, which files the row under properties or failures. The collected rows are
// published only after the last keyword, so a false from showProperty ends the walk before any of
// that output is assembled.
constexpr std::uint32_t kDcmdMfcData = 0x010E0201;
constexpr unsigned kMfcDirectMapping = 31;
constexpr std::uint32_t kMsgCurrentState = 0x31B0B;
constexpr std::uint16_t kFwStateOnline = 24;
// Has to be recognised before any division into hours, which would print it as 1193046 hours.
constexpr std::uint32_t kContinuous = 0xFFFFFFFF;
constexpr int kMsgVdGetIdFailed = 118;
constexpr int kMsgCcVdsDone = 119;

const char* const kLegend = "DG=Arrays | Slot=Drive Bay No|VD=Virtual Drive/Logical Drive|EID=Enclosure Device ID";

std::string printed(const char* format, unsigned value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A schedule's next start, to the hour.
std::string startTime(const struct tm& t)
{
    char text[64];
    // tm_mon counts from 0 and tm_year from 1900, so month 0, day 5, year 125 and hour 3 come out
    // as "01/05/2025, 03:00:00". Minutes and seconds are fixed zeros, whatever t holds.
    std::snprintf(text, sizeof text, "%02d/%02d/%02d, %02d:00:00", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900,
                  t.tm_hour);
    return text;
}

// Whole hours only: 604800 seconds give "168 hours", and 5400 give "1 hours".
std::string hoursOrContinuous(std::uint32_t seconds)
{
    return seconds == kContinuous ? "Continuous" : printed("%u hours", seconds / 3600);
}

// "None", or the ids in list order joined by commas.
std::string joinedIds(ArrayList<std::uint16_t>& ids)
{
    std::string text;
    // The comma depends on the position, not on the id, so ids 0 and 3 give "0,3". "None" appears
    // only for an empty list, as even id 0 adds a character.
    for (std::uint16_t i = 0; i < ids.getCount(); ++i)
        text += (i ? "," : "") + std::to_string(ids.get(i));
    return text.empty() ? "None" : text;
}

// 0 and 1 share one text; from 2 up the number itself is shown.
std::string deviceExposure(std::uint32_t value)
{
    return value <= 1 ? "Expose All" : printed("%u", value);
}

const SwCtPrCp::Case kEmergencySpares[] = {
    {TOKEN_ENBL_GHSP, "EmergencySmarter", caseGet<std::uint8_t, &A::getUseEmergencySparesForSMARTer>, kOnWhenSet,
     "getUseEmergencySparesForSMARTer failed"},
    {TOKEN_ENBL_GHSP, "EmergencyGHS", caseGet<std::uint8_t, &A::getUseGlobalSparesForEmergency>, kOnWhenSet,
     "getUseGlobalSparesForEmergency failed"},
    {TOKEN_ENBL_GHSP, "EmergencyUG", caseGet<std::uint8_t, &A::getUseUnconfGoodForEmergency>, kOnWhenSet,
     "getUseUnconfGoodForEmergency failed"},
};

// Initialisers are positional: the zeros, nulls and -1s in the Device Exposure entry have to be
// spelled out so that deviceExposure reaches its field. A member added in the middle of Case would
// shift it.
const SwCtPrCp::Case kBios[] = {
    {TOKEN_BIOS, "Basic Input/Output System (BIOS)", caseGet<std::uint8_t, &A::getbiosStatus>, kOnWhenOne,
     "Bios failed"},
    {TOKEN_BIOS, "Auto Boot Select(ABS)", caseGet<std::uint8_t, &A::getbiosABS>, kOnWhenOne, "getbiosABS failed"},
    {TOKEN_BIOS, "BIOS Boot Mode", caseGet<std::uint8_t, &A::getBIOSBootMode>,
     {{"Stop on errors", "Pause on errors", "Ignore errors", "Safe mode on errors"}, "Stop on errors", nullptr},
     "getBIOSBootMode failed"},
    {TOKEN_BIOS, "Device Exposure", caseGet<std::uint8_t, &A::getbiosDeviceExposure>, kDecimal,
     "get bios Device Exposure failed", false, 0, 0, nullptr, nullptr, false, false, -1, -1, deviceExposure},
};

const SwCtPrCp::Case kCcTail[] = {
    {TOKEN_CC, "CC Current State", caseGet<std::uint8_t, &A::getCcSchedState>,
     {{"Stopped", "Ready", "Active", "Aborted"}, "Unknown", nullptr}, "getCcSchedState failed"},
    {TOKEN_CC, "CC Number of iterations", caseGet<std::uint32_t, &A::getCcSchedNumIteration>, kDecimal,
     "getCcSchedNumIteration failed"},
    {TOKEN_CC, nullptr, caseGet<std::uint8_t, &A::getCcSchedNumLdDone>, kDecimal, "getCcSchedNumLdDone failed", false,
     0, 0, nullptr, nullptr, false, false, kMsgCcVdsDone},
};

} // namespace

// Uses run.label, so the label must be set before the call. A failure row sets run.failed and a
// later good row does not reset it, so one failure marks the whole run.
void SwCtPrCp::addRow(Run& run, int code, const std::string& text, bool toFailures)
{
    // The row object is reused; without this, keys left from the previous row could appear in the
    // next one.
    run.row.Clear();
    fillCtrlPropRow(run.ctrl, code, run.label, text, run.row);
    (toFailures ? run.failures : run.properties).Insert(json::UnknownElement(run.row));
    if (toFailures)
        run.failed = true;
}

// Walks the positions from first up to but not including end. The return value is run.recorded,
// while handleOuput is told 1 or 0 from run.failed. The two are separate: a key id refused because
// security is off adds a failure row without recording a status.
int SwCtPrCp::runProperties(Run& run, parser::OptionQuery& query, std::uint32_t first, std::uint32_t end)
{
    for (std::uint32_t position = first; position < end; ++position) {
        // These texts start empty for each keyword; the rows and run.failed carry on across
        // keywords.
        run.value.clear();
        run.message.clear();
        run.description.clear();
        const KeyValue* option = query.getKeyValueAt(static_cast<int>(position));
        if (option == nullptr)
            continue;
        const std::uint16_t token = option->getKey();
        debugPrint(4, "SwCtPrCp::process subtokenid=%d", static_cast<int>(token));
        int result = 0;
        if (!showProperty(run, token, &result))
            return result;
    }

    if (!run.failures.Empty())
        *detailedStatus = run.failures;
    if (!run.properties.Empty())
        (*responseData)["Controller Properties"] = run.properties;
    if (legacyLegend_ && oemWording)
        (*responseData)["Legacy Message"] = json::TrivialType_T<std::string>(kLegend);
    handleOuput(run.failed ? 1 : 0, run.description);
    return run.recorded;
}

// Returns true once the token has been dealt with, even if its query failed; failures show up in
// run. *result is left alone unless showPropertyII is reached. A token known to findCase never
// gets to the switch, so adding one to that table takes over from a composite case below.
bool SwCtPrCp::showProperty(Run& run, std::uint16_t token, int* result)
{
    if (const Case* c = findCase(token)) {
        runCase(run, *c);
        return true;
    }
    switch (token) {
    case TOKEN_WBSUPPORT: {
        run.label = "WBSUPPORT";
        record(run, CheckCachePolicyImmediateWB(run.cp));
        if (run.recorded == 0) {
            run.value = "Write Back is possible now";
            addRow(run, run.recorded, run.value, false);
        } else {
            // CheckCachePolicyImmediateWB has already reported the reason, so only the description
            // and the flag are set; addRow would report the failure a second time.
            run.description = "Write Back is not possible now";
            run.failed = true;
        }
        return true;
    }
    case TOKEN_KEYID: {
        run.label = "KeyID";
        bool enabled = false;
        run.adapter->isSecurityEnabled(&enabled);
        if (!enabled) {
            addRow(run, -1, "Security is disabled.", true);
            return true;
        }
        std::string key;
        record(run, run.adapter->getKeyID(&key, 0));
        if (run.recorded != 0)
            addRow(run, run.recorded, getfwerrordescription(run.recorded), true);
        else
            addRow(run, run.recorded, key.substr(0, 256), false);
        return true;
    }
    case TOKEN_DIRECTPDMAPPING: {
        run.label = "Directpdmapping";
        // Byte 31 of the reply decides: 0 is "OFF", any other value "ON".
        DcmdCvfDpParams request(kDcmdMfcData, 0, 0, 0, run.mfcData, 0, 0, 0);
        record(run, run.cp->getController()->execute(&request));
        if (run.recorded != 0)
            addRow(run, run.recorded, "Failed to get data on Controller", true);
        else
            addRow(run, run.recorded, run.mfcData[kMfcDirectMapping] != 0 ? "ON" : "OFF", false);
        return true;
    }
    case TOKEN_PERFMODE: {
        run.label = "Perf Mode";
        if (!run.infoBit(1957, 5)) {
            addRow(run, run.recorded, "FW doesn't support Perf Tuning", true);
            return true;
        }
        // Four entries because the mask below yields 0 to 3; values 2 and 3 show an empty text. A
        // byte of 0x05 is masked to 1, least latency.
        static const char* const modes[] = {"0 - tuned to provide Best IOPS", "1 - tuned to provide Least Latency", "",
                                            ""};
        addRow(run, run.recorded, modes[run.info[1583] & 3u], false);
        return true;
    }
    case TOKEN_ENBL_GHSP:
        showEmergencySpares(run);
        return true;
    case TOKEN_COPYBACK:
        showCopyBack(run);
        return true;
    case TOKEN_PATROLREAD:
        showPatrolRead(run);
        return true;
    case TOKEN_BOOTDRIVE:
        showBootDrive(run);
        return true;
    case TOKEN_BIOS:
        showBios(run);
        return true;
    case TOKEN_CC:
        showConsistencyCheck(run);
        return true;
    case TOKEN_DS: {
        // The rows go straight into the two arrays without addRow, so run.failed has to be set
        // here from the returned status.
        const int status = processShowDSCmd(run.cp, run.properties, run.failures);
        if (status != 0) {
            record(run, status);
            run.failed = true;
        }
        return true;
    }
    default:
        return showPropertyII(run, token, result);
    }
}

// start is taken by reference because the getter that fills it is an argument of the same call.
// Arguments are evaluated before the body runs, so startTime sees the filled value in whatever
// order that happens; taken by value, start could be copied too early.
void SwCtPrCp::startTimeRow(Run& run, int status, const struct tm& start, const char* failure)
{
    record(run, status);
    if (run.recorded != 0)
        addRow(run, run.recorded, failure, true);
    else
        addRow(run, run.recorded, startTime(start), false);
}

// Without the support bit a single failure row replaces the three table rows; the label set
// beforehand is for that row.
void SwCtPrCp::showEmergencySpares(Run& run)
{
    run.label = "EmergencySmarter";
    if (!run.infoBit(1957, 0)) {
        addRow(run, run.recorded, "Controller does not support Emergency Spare", true);
        return;
    }
    for (const Case& c : kEmergencySpares)
        runCase(run, c);
}

// A failed first query ends the display. The two SMART queries do not depend on each other: if one
// fails, a "Copy Back" failure row takes its place and the other is still shown.
void SwCtPrCp::showCopyBack(Run& run)
{
    run.label = "Copy Back";
    int state = 0;
    record(run, run.adapter->getCopyBackState(&state));
    if (run.recorded != 0) {
        addRow(run, run.recorded, "getCopyBackState failed", true);
        return;
    }
    // Here 0 reads as "ON", whereas the two SMART states below use 1 for it.
    addRow(run, run.recorded, state == 0 ? "ON" : "OFF", false);

    int ssd = 0;
    record(run, run.adapter->getSSDSMARTCopyBackState(&ssd));
    if (run.recorded != 0) {
        run.label = "Copy Back";
        addRow(run, run.recorded, "getSSDSMARTCopyBackState failed", true);
    } else {
        run.label = "SSDSMARTerEnabled";
        addRow(run, run.recorded, ssd == 1 ? "ON" : "OFF", false);
    }

    int smart = 0;
    const int status = run.adapter->getSMARTCopyBackState(&smart);
    if (status != 0) {
        run.label = "Copy Back";
        addRow(run, status, "getSMARTCopyBackState failed", true);
    } else {
        run.label = "SMARTerEnabled";
        addRow(run, status, smart == 1 ? "ON" : "OFF", false);
    }
}

// A boot volume takes precedence over a boot drive, and "No Boot Drive" is the answer only when
// neither pointer is left set.
void SwCtPrCp::showBootDrive(Run& run)
{
    run.label = "BootDrive";
    VirtualDisk* vd = nullptr;
    PhysicalDevice* pd = nullptr;
    record(run, run.adapter->getBootVd(&vd));
    run.adapter->getBootPd(&pd);

    if (vd != nullptr && vd->isVolumeEPD()) {
        // An EPD volume boots from its drive.
        auto* id = dynamic_cast<VdId*>(vd->getId());
        ArrayList<PhysicalDevice*> drives(32);
        if (id != nullptr)
            run.manager->getPdListInLd(&drives, id->getTargetId());
        if (drives.getCount() > 0)
            pd = drives.get(0);
        // Clearing vd sends control to the drive branch below. If no drive was found for the
        // volume, pd keeps what getBootPd supplied.
        vd = nullptr;
    }

    if (vd != nullptr) {
        auto* id = dynamic_cast<VdId*>(vd->getId());
        if (id == nullptr) {
            addRow(run, run.recorded, Resource::getInstance()->getMessage(kMsgVdGetIdFailed), true);
            return;
        }
        char text[64];
        std::snprintf(text, sizeof text, "%s:%u", word("VD", "LD"), static_cast<unsigned>(id->getFullTargetId()));
        addRow(run, run.recorded, text, false);
        return;
    }
    if (pd != nullptr) {
        // 0xFFFF stands for no enclosure: slot 4 alone ends in ":4", and with enclosure 32 in
        // ":32_4".
        std::uint16_t enclosure = 0xFFFF;
        std::uint8_t slot = 0;
        const int enclStatus = pd->getEnclDeviceId(&enclosure);
        record(run, enclStatus);
        const int slotStatus = pd->getSlotNumber(&slot);
        record(run, slotStatus);
        // Both local statuses are tested so that a failed enclosure query counts even when the
        // slot query after it succeeds.
        if (enclStatus != 0 || slotStatus != 0) {
            addRow(run, run.recorded, oemWording ? "PD get failed" : "Drive get failed", true);
            return;
        }
        char text[64];
        if (enclosure == 0xFFFF)
            std::snprintf(text, sizeof text, "%s:%u", word("PD", "Drive"), static_cast<unsigned>(slot));
        else
            std::snprintf(text, sizeof text, "%s:%u_%u", word("PD", "Drive"), static_cast<unsigned>(enclosure),
                          static_cast<unsigned>(slot));
        addRow(run, run.recorded, text, false);
        return;
    }
    addRow(run, run.recorded, "No Boot Drive", false);
}

void SwCtPrCp::showBios(Run& run)
{
    for (const Case& c : kBios)
        runCase(run, c);
}

void SwCtPrCp::showPatrolRead(Run& run)
{
    legacyLegend_ = true;
    Adapter* a = run.adapter;

    run.label = "PR Mode";
    static const char* const modes[] = {"Auto", "Manual", "Disable"};
    // The range check guards the array index; a mode outside 0 to 2 is treated as a failed query.
    const int mode = a->getPrMode();
    if (mode >= 0 && mode <= 2)
        addRow(run, run.recorded, modes[mode], false);
    else
        addRow(run, run.recorded, "getPrMode failed", true);

    run.label = "PR Execution Delay";
    const std::uint32_t delay = a->getPrExecDelay();
    addRow(run, run.recorded, delay == 0 ? "unknown" : hoursOrContinuous(delay), false);

    run.label = "PR iterations completed";
    addRow(run, run.recorded, printed("%u", a->getPrNumIteration()), false);

    run.label = "PR Next Start time";
    struct tm start {};
    startTimeRow(run, a->getPatrolReadSchedStartTime(&start), start, "getPatrolReadSchedStartTime failed");

    run.label = "PR on SSD";
    std::uint8_t ssdStatus = 0, ssdState = 0;
    a->getSSDPrStatus(&ssdStatus);
    a->getSSDPatrolReadState(&ssdState);
    // State 0 decides alone. Otherwise bit 0 of the status chooses: state 1 with status 1 is
    // "Enabled", with status 2 "OnlyMixed".
    addRow(run, run.recorded, ssdState == 0 ? "Disabled" : (ssdStatus & 1u) ? "Enabled" : "OnlyMixed", false);

    run.label = "PR Current State";
    const int state = a->getPrState();
    ArrayList<PhysicalDevice*>* drives = nullptr;
    int code = run.manager->getPdList(&drives);
    std::string text;
    // Drives are consulted only for states above 2 other than 255. A state of 5 with a paused
    // online drive reads "Paused"; without one it falls through to "Unknown".
    if (code == 0 && drives != nullptr && state > 2 && state != 255) {
        // A drive whose patrol read is paused makes the whole read paused.
        for (std::uint16_t i = 0; i < drives->getCount() && text.empty(); ++i) {
            std::uint16_t fwState = 255;
            drives->get(i)->getFwState(&fwState);
            std::uint8_t progress[32] = {};
            drives->get(i)->getProgress(progress);
            // Needs the online state plus bit 1 in both progress bytes. The first such drive ends
            // the loop, since text is no longer empty.
            if (fwState == kFwStateOnline && (progress[0] & 2u) && (progress[16] & 2u))
                text = "Paused";
        }
    }
    if (text.empty()) {
        switch (state) {
        case 0: text = "Stopped"; break;
        case 1:
            text = "Ready";
            // Straight to the console only when no JSON document is being written.
            if (getOutputMode() == OUTPUT_TEXT)
                printMessage(kMsgCurrentState, "Ready");
            break;
        case 2: text = printed("Active %u", static_cast<unsigned>(a->getPrNumPdComplete() & 0xFF)); break;
        case 3:
        case 4: text = "Paused"; break;
        case 255: text = "Aborted"; break;
        default:
            text = "Unknown";
            code = -1;
        }
    }
    addRow(run, code, text, false);

    run.label = "PR Excluded VDs";
    ArrayList<std::uint16_t> excluded(4);
    code = a->getPRSchedExcludedLdList(&excluded);
    if (code != 0)
        addRow(run, code, "getPRproperties failed", true);
    else
        addRow(run, code, joinedIds(excluded), false);

    run.label = "PR MaxConcurrentPd";
    std::uint8_t concurrent = 0;
    a->getMaxConcurrentPD(&concurrent);
    addRow(run, code, printed("%u", concurrent), false);
}

void SwCtPrCp::showConsistencyCheck(Run& run)
{
    legacyLegend_ = true;
    Adapter* a = run.adapter;
    std::uint8_t mode = 255;
    std::uint32_t delay = kContinuous;

    run.label = "CC Operation Mode";
    record(run, a->getCcSchedMode(&mode));
    static const ValueTexts modes{{"Disabled", "Sequential", "Concurrent", "Invalid"}, "Unknown", nullptr};
    if (run.recorded != 0) {
        // Puts back 255 in case the failed call altered mode, so the test for 0 below still lets
        // the start time be queried.
        mode = 255;
        addRow(run, run.recorded, "getCcSchedMode failed", true);
    } else {
        addRow(run, run.recorded, valueText(modes, mode), false);
    }

    run.label = "CC Execution Delay";
    record(run, a->getCcSchedExecDelay(&delay));
    if (run.recorded != 0)
        addRow(run, run.recorded, "getCcSchedExecDelay failed", true);
    else
        addRow(run, run.recorded, hoursOrContinuous(delay), false);

    // Mode 0 is shown as "Disabled", and a disabled schedule gets no next start row.
    if (mode != 0) {
        run.label = "CC Next Starttime";
        struct tm start {};
        startTimeRow(run, a->getCcSchedStartTime(&start), start, "getCcSchedStartTime failed");
    }

    for (const Case& c : kCcTail)
        runCase(run, c);

    run.label = "CC Excluded VDs";
    ArrayList<std::uint16_t> excluded(4);
    record(run, a->getCcSchedExcludedLdList(&excluded));
    if (run.recorded != 0)
        addRow(run, run.recorded, "getCcSchedExcludedLdList failed", true);
    else
        addRow(run, run.recorded, joinedIds(excluded), false);
}

} // namespace quovarn

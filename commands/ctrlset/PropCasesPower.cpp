// Power saving (/cN set ds ...): spin-down of unconfigured drives and hot
// spares, the default power-saving policy of VDs, the spin-down time and the
// spin-up pacing of enclosure drives. Every value is a controller property:
// the setters change the adapter's copy and the frame's final write sends it.

#include "commands/ctrlset/PropTemplates.h"
#include "driver/FirstFailure.h"

#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "transport/controller/Controller.h"
#include "transport/request/DcmdCvfDpParams.h"

#include <cctype>
#include <climits>
#include <cstdio>

namespace quovarn {

namespace ctrlset {

// The request one ds command makes; -1 (0 for the type) when the option is absent.
struct dsCmdFull {
    std::int32_t ds_on = -1; // 1 on, 0 off, -1 neither
    std::int32_t type = 0;   // 1 unconfigured drives, 2 hot spares, 3 VDs, 4 all
    std::int32_t spinDownTime = -1;
    std::int32_t spinUpEncDrvCnt = -1;
    std::int32_t spinUpEncDelay = -1;
};

namespace {

using namespace parser;

constexpr std::uint32_t kDcmdCtrlInfo = 0x01010000;
constexpr unsigned kPowerSavingsByte = 1509;
constexpr unsigned kPowerSavingsBit = 4;
constexpr std::uint8_t kPolicyNone = 0xFE;
constexpr int kTypeUnconfigured = 1, kTypeHotSpares = 2, kTypeVds = 3, kTypeAll = 4;
constexpr long long kMinSpinDown = 30, kMaxSpinDown = 1440;
constexpr long long kByteLimit = 255;
constexpr char kTypeRefusal[] = "Parameter type should be 1(UncDrv),2(HS),3(VD) or 4(all)";
constexpr char kNoLdPowerSavings[] = "LD Power savings is unsupported.";

// A typed number in the record: one beyond the record's range stays beyond
// every bound the checks apply, never wraps into it.
std::int32_t clamped(long long value)
{
    // A plain cast could bring a wrong number back into range: 4294967326 would wrap to 30 and
    // pass as a spin-down time. Held at INT_MAX it fails the check.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<std::int32_t>(value);
}

// The caller chooses the value that stands for an absent option, because the type uses 0 and the
// other numbers use -1.
std::int32_t firstNumber(const PropRun& run, int tokenId, std::int32_t absent)
{
    KeyValue* o = run.first(tokenId);
    return o != nullptr ? clamped(getKeyValueLong(o)) : absent;
}

dsCmdFull gatherDsOptions(const PropRun& run)
{
    dsCmdFull cmd;
    if (KeyValue* ds = run.first(TOKEN_DS)) {
        std::string word = ds->getValue();
        // The word comes from the option itself, so it is put in upper case here. The cast to
        // unsigned char is needed because toupper is undefined for negative char values.
        for (char& c : word)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Any other word leaves -1, which skips both the on and the off steps but still lets the
        // spin-down time and the spin-up pacing be handled.
        cmd.ds_on = word == "ON" ? 1 : word == "OFF" ? 0 : -1;
    }
    // An absent type becomes 0, which validType rejects, so switching ds on or off without a type
    // ends in the refusal that lists the accepted types.
    cmd.type = firstNumber(run, TOKEN_RAID_TYPE, 0);
    cmd.spinDownTime = firstNumber(run, TOKEN_SPINDOWNTIME, -1);
    cmd.spinUpEncDrvCnt = firstNumber(run, TOKEN_SPINUPENCDRVCNT, -1);
    cmd.spinUpEncDelay = firstNumber(run, TOKEN_SPINUPENCDELAY, -1);
    return cmd;
}

// The rows of one ds command and its code: the first step that failed,
// whatever the steps after it answer.
struct DsRows {
    // The command's steps share one of these by reference. It refers to the caller's objects and
    // owns neither, so it must not outlive the call that created it.
    StCtPrCp& cp;
    PropRun& run;
    int code = 0;
    bool failed = false;
    std::string lastText;

    void refuse(const char* label, const char* text)
    {
        run.label = label;
        // A refusal counts as status -1, but only if nothing failed earlier: a setter answering 5
        // followed by a refusal leaves the code at 5.
        noteFirstFailure(code, -1);
        failed = true;
        lastText = text;
        cp.addRow(run, -1, text);
    }
    // A setter's status: its failure row, or its success row.
    void setter(int status, const char* failLabel, const char* failText, const char* label, const std::string& shown)
    {
        noteFirstFailure(code, status);
        // Failure and success can carry different labels, for example "EnblSpnUpUncDrv" against
        // "SpnDwnUncDrv", so the label has to be chosen before the row is added.
        run.label = status != 0 ? failLabel : label;
        failed = failed || status != 0;
        lastText = status != 0 ? failText : shown;
        cp.addRow(run, status, lastText);
    }
};

bool validType(std::int32_t type) { return type > 0 && type <= kTypeAll; }
// Type 4 matches every single type, which is how one command reaches several steps without a
// branch of its own.
bool hasType(std::int32_t type, int one) { return type == one || type == kTypeAll; }

void spinUnconfigured(DsRows& rows, bool on)
{
    rows.setter(rows.run.adapter->setEnableSpinDnUnconfState(on ? 1 : 0), "EnblSpnUpUncDrv",
                "setEnableSpinDnUnconfState failed", "SpnDwnUncDrv", on ? "Enabled" : "Disabled");
}

void spinHotSpares(DsRows& rows, bool on)
{
    // This property disables spin-down, so the value is the reverse of the one for unconfigured
    // drives: on sends 0 here and 1 there.
    rows.setter(rows.run.adapter->setDisableSpinDnHSState(on ? 0 : 1), "DsblSpnDnHS",
                "setDisableSpinDnHSState failed", "SpnDwnHS", on ? "Enabled" : "Disabled");
}

void dsOn(DsRows& rows, std::int32_t type)
{
    if (hasType(type, kTypeUnconfigured))
        spinUnconfigured(rows, true);
    // The refusal hangs on this second test, so type 1 arrives there too after its own step;
    // validType is what keeps it from being refused as well.
    if (hasType(type, kTypeHotSpares))
        spinHotSpares(rows, true);
    else if (!validType(type))
        rows.refuse("Type", kTypeRefusal);
}

void dsOff(DsRows& rows, std::int32_t type, bool powerSavings)
{
    if (hasType(type, kTypeUnconfigured))
        spinUnconfigured(rows, false);
    if (hasType(type, kTypeHotSpares))
        spinHotSpares(rows, false);
    // With type 4 on a controller without power savings, the two spin-down steps above have
    // already made their rows and only the VD policy is refused.
    if (hasType(type, kTypeVds)) {
        if (powerSavings)
            rows.setter(rows.run.adapter->setDefaultLDPSPolicy(kPolicyNone), "DefaultLdType",
                        "setDefaultLDPSPolicy failed", "DfltLdPSPol", "NONE");
        else
            rows.refuse("DfltLdPSPol", kNoLdPowerSavings);
    } else if (!validType(type)) {
        rows.refuse("Type", kTypeRefusal);
    }
}

void spinDownTime(DsRows& rows, std::int32_t minutes)
{
    // The unsigned cast sends negative numbers above the upper bound: -5 becomes 4294967291 and is
    // refused. Accepted values are 30 to 1440, so the 16-bit cast below loses nothing.
    if (!inRange(static_cast<std::uint32_t>(minutes), kMinSpinDown, kMaxSpinDown)) {
        rows.refuse("SpnDwnTm", "SpinDown time value should be with in 30-1440 minutes");
        return;
    }
    rows.setter(rows.run.adapter->setSpinDownTime(static_cast<std::uint16_t>(minutes)), "SpnDwnTm",
                "setSpinDownTime failed", "SpnDwnTm", std::to_string(minutes) + " minutes");
}

void spinUpPacing(DsRows& rows, const dsCmdFull& cmd, bool powerSavings)
{
    // Leaving before the support test keeps a command that asked for no pacing from getting a
    // refusal row about it.
    if (cmd.spinUpEncDrvCnt == -1 && cmd.spinUpEncDelay == -1)
        return;
    if (!powerSavings) {
        rows.refuse("DfltLdPSPol", kNoLdPowerSavings);
        return;
    }
    // Delay and drive count are judged separately, so one can be refused while the other is still
    // set.
    if (cmd.spinUpEncDelay != -1) {
        // The field is one byte: a larger delay is refused, never cut.
        if (!inRange(static_cast<std::uint32_t>(cmd.spinUpEncDelay), 0, kByteLimit))
            rows.refuse("SpnUpEncDly", "spinUpEncDelay value range is from 0 to 255");
        else
            rows.setter(rows.run.adapter->setSpinUpEncDelay(static_cast<std::uint8_t>(cmd.spinUpEncDelay)),
                        "SpnUpEncDly", "setSpinUpEncDelay failed", "SpnUpEncDly", std::to_string(cmd.spinUpEncDelay));
    }
    if (cmd.spinUpEncDrvCnt != -1) {
        if (!inRange(static_cast<std::uint32_t>(cmd.spinUpEncDrvCnt), 0, kByteLimit))
            rows.refuse("SpnUpEncDrvCnt", "spinUpEncDrvCnt value range is from 0 to 255");
        else
            rows.setter(rows.run.adapter->setSpinUpEncDrvCnt(static_cast<std::uint8_t>(cmd.spinUpEncDrvCnt)),
                        "SpnUpEncDrvCnt", "setSpinUpEncDrvCnt failed", "SpinUpEncDrvCnt",
                        std::to_string(cmd.spinUpEncDrvCnt));
    }
}

void powerSaving(StCtPrCp& cp, PropRun& run)
{
    // The detailed code and rows are already in place when this returns; a non-zero result only
    // marks the run as failed.
    if (cp.handleSetDSCommand(run) != 0)
        run.failed = true;
}

} // namespace

void addPowerCases(PropCaseTable& table)
{
    table.add(TOKEN_DS, &powerSaving);
    // These three are read together with the ds option by gatherDsOptions, so they are passed over
    // here and not given cases of their own.
    table.passOver({TOKEN_SPINDOWNTIME, TOKEN_SPINUPENCDRVCNT, TOKEN_SPINUPENCDELAY});
}

} // namespace ctrlset

using namespace ctrlset;

int StCtPrCp::handleSetDSCommand(PropRun& run)
{
    debugPrint(3, "Entering StCtPrCp::handleSetDSCommand");
    const dsCmdFull cmd = gatherDsOptions(run);
    debugPrint(4,
               "StCtPrCp::handleSetDSCommand dsCmdFull.ds_on=%d, dsCmdFull.spinDownTime=%d, "
               "dsCmdFull.spinUpEncDelay=%d, dsCmdFull.spinUpEncDrvCnt=%d, dsCmdFull.ldpsPolicy=%s",
               cmd.ds_on, cmd.spinDownTime, cmd.spinUpEncDelay, cmd.spinUpEncDrvCnt, "");
    return processSetDSCmd(run, cmd);
}

int StCtPrCp::processSetDSCmd(PropRun& run, const dsCmdFull& cmd)
{
    debugPrint(3, "Entering StCtPrCp::processSetDSCmd ");
    // Tested before anything else, because every later step goes through the adapter.
    if (run.adapter == nullptr) {
        endRun(run, -1, "Failed to communicate with the Controller.");
        return -1;
    }
    // The spin-up pacing and the VD policy are judged on a fresh copy.
    std::uint8_t info[kCtrlInfoBytes] = {};
    // The buffer starts zeroed and the result of the request is not looked at, so an answer that
    // was not filled in reads as no support for power savings.
    DcmdCvfDpParams request(kDcmdCtrlInfo, 0, 0, 0, info, kCtrlInfoBytes, 0, 0);
    run.hw->execute(&request);
    const bool powerSavings = ((info[kPowerSavingsByte] >> kPowerSavingsBit) & 1u) != 0;
    bool powerState = false;
    run.adapter->isPowerStateSupported(&powerState);
    debugPrint(4, "StCtPrCp::processSetDSCmd isPowerStateSupported=%d supportPowerSavings=%d", powerState ? 1 : 0,
               powerSavings ? 1 : 0);
    // This gate covers the whole command, the pacing included. Nothing has been set yet, so a
    // refusal here leaves the adapter's properties as they were.
    if (!powerState) {
        endRun(run, -1, "Controller does not support PowerState");
        return -1;
    }

    // The braces fill the members in the order they are declared, so a member added to DsRows must
    // be matched here.
    DsRows rows{*this, run, 0, false, {}};
    if (cmd.ds_on == 1)
        dsOn(rows, cmd.type);
    else if (cmd.ds_on == 0)
        dsOff(rows, cmd.type, powerSavings);
    // These steps run whatever the on or off step answered, so one command can report both
    // successes and failures.
    if (cmd.spinDownTime != -1)
        spinDownTime(rows, cmd.spinDownTime);
    spinUpPacing(rows, cmd, powerSavings);

    debugPrint(4, "StCtPrCp::processSetDSCmd msgBuf=%s", rows.lastText.c_str());
    // The first failure becomes the run's code, even when later steps succeeded.
    run.code = rows.code;
    if (rows.code != 0)
        return rows.code;
    return rows.failed ? -1 : 0;
}

} // namespace quovarn

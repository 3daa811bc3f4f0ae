// The consistency-check schedule: its mode, start time, delay between runs
// and excluded VDs, all in the firmware's schedule record, which each
// setter changes and writes back at once.

#include "commands/ctrlset/PropSchedule.h"
#include "commands/ctrlset/PropTemplates.h"

#include "model/RaidManager.h"
#include "parser/TokenIds.h"

#include <cstdio>

namespace quovarn::ctrlset {
namespace {

using namespace parser;

constexpr std::uint8_t kCcOff = 0;
constexpr std::uint8_t kCcSequential = 1;
constexpr std::uint8_t kCcConcurrent = 2;
constexpr std::uint32_t kSecondsPerHour = 3600;
constexpr int kStartTooLate = -2;
constexpr unsigned kShortFormByte = 2024;
constexpr unsigned kShortFormBit = 5;
constexpr std::size_t kStandardFormIds = 74;
constexpr const char* kDisabled = "CC Schedule mode Disabled";

struct CheckRun {
    std::uint8_t mode = 0;
    long long part[4] = {};
    int count = 0;
    bool disabledShown = false;
    bool haveList = false;
    ArrayList<std::uint16_t> list{8};
};

bool startTimeFollows(const PropRun& run, int from)
{
    for (int i = from; i < run.attrCount; ++i) {
        KeyValue* o = run.options->getKeyValueAt(i);
        if (o != nullptr && o->getKey() == TOKEN_STARTTIME)
            return true;
    }
    return false;
}

void ccMode(StCtPrCp& cp, PropRun& run, CheckRun& cc, int position)
{
    run.label = "CC Mode";
    const bool enabling = run.upper == "SEQ" || run.upper == "CONC";
    if (cc.mode == kCcOff && enabling && !startTimeFollows(run, position)) {
        cp.refuse(run, "Set start time while enabling CC");
        return;
    }
    const std::uint8_t mode = run.upper == "OFF" ? kCcOff : run.upper == "SEQ" ? kCcSequential : kCcConcurrent;
    const int status = run.adapter->setCcSchedMode(mode, cc.haveList ? &cc.list : nullptr, nullptr, -1);
    cp.report(run, status, "setCcSchedMode failed", run.upper);
    if (status != 0)
        return;
    run.adapter->endCtlrPropUpdate();
    run.adapter->getCcSchedMode(&cc.mode);
}

// Writes the schedule with the list so far and the delay as stored.
void writeList(StCtPrCp& cp, PropRun& run, CheckRun& cc)
{
    std::uint32_t delay = 0;
    run.adapter->getCcSchedExecDelay(&delay);
    const int status = run.adapter->setCcSchedMode(cc.mode, &cc.list, nullptr, static_cast<std::int32_t>(delay));
    cp.report(run, status, "set CC SchedMode failed", "Success");
}

void ccExclude(StCtPrCp& cp, PropRun& run, CheckRun& cc)
{
    run.label = "CC ExcludeVD";
    if (cc.mode == kCcOff) {
        cp.refuse(run, kDisabled);
        return;
    }
    ArrayList<VirtualDisk*>* vds = controllerVds(cp, run);
    if (vds == nullptr)
        return;
    cc.list = ArrayList<std::uint16_t>(8);
    cc.haveList = true;
    // The word is recognised in any letter case.
    if (run.upper == "NONE") {
        writeList(cp, run, cc);
        return;
    }
    char invalid[40];
    std::snprintf(invalid, sizeof invalid, "Invalid %s Number", vocabularyWord("VD", "LD"));
    const bool shortForm = run.infoBit(kShortFormByte, kShortFormBit);
    for (int i = 0; i < run.attrCount; ++i) {
        KeyValue* o = run.options->getKeyValueAt(i);
        if (o == nullptr || o->getKey() != TOKEN_OBJ_VD)
            continue;
        const long long v = getKeyValueLong(o);
        if (!run.manager->isTargetIdAlreadyUsed(static_cast<std::uint8_t>(v), 0)) {
            cp.refuse(run, invalid);
            continue;
        }
        VirtualDisk* vd = vdOfTarget(vds, v);
        if (vd == nullptr) {
            cp.refuse(run, invalid);
            cc.list = ArrayList<std::uint16_t>(8);
            cc.haveList = false;
            return;
        }
        // The standard record holds 74 ids; a longer list is refused, never cut.
        if (!shortForm && cc.list.getCount() >= kStandardFormIds) {
            char text[80];
            std::snprintf(text, sizeof text, "Too many VDs to exclude, at most %d", static_cast<int>(kStandardFormIds));
            cp.refuse(run, text);
            return;
        }
        cc.list.add(fullTargetId(vd));
        writeList(cp, run, cc);
    }
}

void ccStart(StCtPrCp& cp, PropRun& run, CheckRun& cc)
{
    run.label = "CC Starttime";
    if (cc.mode == kCcOff) {
        if (!cc.disabledShown) {
            cc.disabledShown = true;
            cp.refuse(run, kDisabled);
        }
        return;
    }
    if (cc.count >= 4)
        return;
    cc.part[cc.count++] = run.wide;
    if (cc.count < 4)
        return;
    if (!validStartTime(cc.part[0], cc.part[1], cc.part[2], cc.part[3])) {
        cp.refuse(run, "Invalid Time");
        return;
    }
    const std::tm when = startCalendar(cc.part);
    const int status = run.adapter->setCcScStartTime(&when);
    cp.report(run, status, status == kStartTooLate ? "StartTime exceeds the limit" : "setCcScStartTime failed",
              startShown(cc.part));
}

void ccDelay(StCtPrCp& cp, PropRun& run, CheckRun& cc)
{
    run.label = "CC delay";
    if (cc.mode == kCcOff) {
        cp.refuse(run, kDisabled);
        return;
    }
    std::uint32_t seconds = 0;
    const char* refusal = nullptr;
    if (!delaySeconds(run.wide, false, &seconds, &refusal)) {
        cp.refuse(run, refusal);
        return;
    }
    cp.report(run, run.adapter->setCcScExecDelay(static_cast<std::int32_t>(seconds)), "setCcScExecDelay failed",
              std::to_string(seconds / kSecondsPerHour));
}

void consistencyCheck(StCtPrCp& cp, PropRun& run)
{
    CheckRun cc;
    const int status = run.adapter->getCcSchedMode(&cc.mode);
    if (status != 0) {
        json::Object row;
        StCtPrCp::buildCtrlPropRow(run.ctrl, status, run.label, cp.fwText(status), row);
        cp.addFailureObject(run, row);
        cp.endRun(run, status, run.description);
        return;
    }
    const int saved = run.index;
    for (int i = 0; i < run.attrCount; ++i) {
        KeyValue* o = run.options->getKeyValueAt(i);
        if (o == nullptr)
            continue;
        cp.prepareOption(run, o);
        switch (run.subTokenID) {
        case TOKEN_MODE: ccMode(cp, run, cc, i); break;
        case TOKEN_EXCLUDE_VD: ccExclude(cp, run, cc); break;
        case TOKEN_STARTTIME: ccStart(cp, run, cc); break;
        case TOKEN_DELAY: ccDelay(cp, run, cc); break;
        default: break;
        }
    }
    run.index = saved;
}

} // namespace

void addCheckCases(PropCaseTable& table) { table.add(TOKEN_CC, &consistencyCheck); }

} // namespace quovarn::ctrlset

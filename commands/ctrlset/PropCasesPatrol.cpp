// Scheduled patrol read: turned off, or its mode and schedule set one
// sub-option at a time. Each schedule setter reads the firmware's record
// afresh and writes it back; SSD patrol read and the unconfigured areas are
// controller properties, written by the frame's final write.

#include "commands/ctrlset/PropSchedule.h"
#include "commands/ctrlset/PropTemplates.h"

#include "model/RaidElement.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "parser/TokenIds.h"

#include <climits>
#include <cstdio>
#include <ctime>
#include <vector>

namespace quovarn::ctrlset {
namespace {

using namespace parser;

constexpr std::uint8_t kPrAuto = 0;
constexpr std::uint8_t kPrManual = 1;
constexpr std::uint8_t kPrDisabled = 2;
constexpr std::uint8_t kEpdFlag = 0x02;
constexpr int kByteLimit = 255;
constexpr long long kDelayLimit = 65535;
constexpr unsigned long long kMaxDelayHours = 0x123456; // the largest whose seconds fit in 32 bits
// No finite delay can collide with this marker. The largest accepted delay, 1193046 hours, comes
// to 4294965600 seconds, which is still below 4294967295.
constexpr std::uint32_t kContinuous = 0xFFFFFFFF;
constexpr std::uint32_t kSecondsPerHour = 3600;
constexpr int kStartTooLate = -2;
constexpr unsigned kShortFormByte = 2024;
constexpr unsigned kShortFormBit = 5;
constexpr std::size_t kStandardFormIds = 96;

// The start-time parts of one command: year, month, day, hour.
struct StartTime {
    // The parts arrive one option at a time, so their order on the command line alone decides
    // which is the year, month, day or hour.
    long long part[4] = {};
    int count = 0;
};

// The status is an argument, so the caller's setter has already run by the time the label is put
// in place here.
void setRow(StCtPrCp& cp, PropRun& run, const char* label, int status, const std::string& failText,
            const std::string& shown)
{
    run.label = label;
    cp.report(run, status, failText, shown);
}

// Only AUTO selects automatic mode. Every other word that reaches this point is written and shown
// as manual.
void prMode(StCtPrCp& cp, PropRun& run)
{
    const bool automatic = run.upper == "AUTO";
    setRow(cp, run, "Patrol Read Mode", run.adapter->setPrMode(automatic ? kPrAuto : kPrManual), "setPrMode failed",
           automatic ? "auto" : "manual");
}

// Writes the properties copy now, so the record's SSD flag is accepted.
int enableSsdPatrolRead(PropRun& run)
{
    // The order matters: the property is changed in the current copy, that copy is written out,
    // and a new update is opened so that later property setters and the frame's final write have a
    // copy to work on.
    int status = run.adapter->setSSDPatrolReadState(1);
    run.adapter->endCtlrPropUpdate();
    run.adapter->beginCtlrPropUpdate();
    return status;
}

void includeSsds(StCtPrCp& cp, PropRun& run)
{
    std::uint8_t flags = 0;
    run.adapter->getSSDPrStatus(&flags);
    int status = 0;
    // Both words need the SSD property enabled first. They differ in the record's flag: ON writes
    // 1 and ONLYMIXED writes 0.
    if (run.upper == "ON" || run.upper == "ONLYMIXED") {
        status = enableSsdPatrolRead(run);
        // The record is touched only once the property has been accepted, so the first status is
        // the one reported when enabling fails.
        if (status == 0)
            status = run.adapter->setSSDPrStatus(run.upper == "ON" ? 1 : 0);
    } else {
        // A failed write of the off branch is reported like the others.
        status = run.adapter->setSSDPrStatus(0);
        // This runs even when the record write above failed. The earlier status takes precedence:
        // if the record write answers 5 and this answers 7, the row shows 5.
        const int state = run.adapter->setSSDPatrolReadState(0);
        if (status == 0)
            status = state;
    }
    setRow(cp, run, "PR IncludeSSDs", status, "IncludeSSDs failed", run.upper);
}

void includeEpds(StCtPrCp& cp, PropRun& run)
{
    run.label = "PR IncludeEPDs";
    std::uint8_t flags = 0;
    int status = run.adapter->getSSDPrStatus(&flags);
    // Stop here, because the write below is built from the flags just read. Going on with the
    // initial zero would clear the other bits of the byte.
    if (status != 0) {
        cp.report(run, status, "IncludeEPDs failed", run.upper);
        return;
    }
    if (run.on()) {
        enableSsdPatrolRead(run);
        // Only the EPD bit changes and its neighbours are carried over: flags 0x05 become 0x07
        // here, and 0x07 becomes 0x05 in the off branch.
        status = run.adapter->setEPDPrStatus(static_cast<std::uint8_t>(flags | kEpdFlag));
    } else {
        status = run.adapter->setEPDPrStatus(static_cast<std::uint8_t>(flags & ~kEpdFlag));
    }
    cp.report(run, status, "IncludeEPDs failed", run.upper);
}

void uncfgAreas(StCtPrCp& cp, PropRun& run)
{
    const int v = run.on() ? 1 : 0;
    setRow(cp, run, "PR UnCfgAreas", run.adapter->setPrCorrectUncfgdAreas(&v), "setPrCorrectUncfgdAreas failed",
           run.upper);
}

// The limit comes from the controller on each call, so the accepted range and the refusal text
// follow the hardware. A controller maximum of 300 is offered as 255, and a maximum of 0 refuses
// every number.
void maxConcurrent(StCtPrCp& cp, PropRun& run)
{
    run.label = "PR MaxConcurrentPd";
    std::uint16_t maximum = 0;
    const int status = run.adapter->getMaxConfigurablePDs(&maximum);
    if (status != 0) {
        cp.report(run, status, cp.fwText(status), "");
        return;
    }
    // The record's field is one byte: a larger maximum is not offered.
    const int bound = maximum > kByteLimit ? kByteLimit : maximum;
    if (run.wide <= 0 || run.wide > bound) {
        char text[100];
        std::snprintf(text, sizeof text, "Valid range for Concurrent Physical drive is from 1 to %d", bound);
        cp.refuse(run, text);
        return;
    }
    // The narrowing cast loses nothing, since the range check above leaves only 1 to 255.
    const int set = run.adapter->setMaxConcurrentPD(static_cast<std::uint8_t>(run.wide));
    cp.report(run, set, cp.fwText(set), std::to_string(run.wide));
}

} // namespace

// The start-time check shared with the consistency-check schedule.
bool validStartTime(long long year, long long month, long long day, long long hour)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The year is capped at INT_MAX because startCalendar later narrows it to int. The month must
    // be proved to be 1 to 12 here, before it serves as an index into the table below.
    if (year < 2000 || year > INT_MAX || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23)
        return false;
    // February is decided before the table lookup: 29 February is accepted for 2024 and refused
    // for 2023, and day 30 is refused for every year.
    if (month == 2)
        return day <= 29 && (day != 29 || year % 4 == 0);
    return day <= kDays[month - 1];
}

// Hours of delay to the record's seconds; false when out of range, with
// the refusal text.
bool delaySeconds(long long hours, bool bounded, std::uint32_t* seconds, const char** refusal)
{
    // Tested first so that a bounded caller gets the text naming the range: 70000 hours is refused
    // here, while an unbounded caller has it converted to 252000000 seconds. On refusal the
    // seconds are left untouched.
    if (bounded && hours > kDelayLimit) {
        *refusal = "Invalid value provided! Valid range is from 0 to 65535";
        return false;
    }
    // Zero hours means no pause between runs, and the record expresses that with its own marker
    // rather than with zero seconds.
    if (hours == 0) {
        *seconds = kContinuous;
        return true;
    }
    // The sign is tested before the cast, because a negative number turned unsigned would become a
    // huge one. The upper limit keeps the multiplication below from wrapping: 1193047 hours would
    // need 4294969200 seconds, more than 32 bits hold.
    if (hours < 0 || static_cast<unsigned long long>(hours) > kMaxDelayHours) {
        *refusal = "Invalid Delay";
        return false;
    }
    *seconds = static_cast<std::uint32_t>(hours) * kSecondsPerHour;
    return true;
}

std::string delayShown(std::uint32_t seconds)
{
    // The signed conversion turns the continuous marker into -1, and -1 / 3600 is 0, so a delay
    // typed as 0 is shown as "0 hours" again. An ordinary value of 86400 gives "24 hours".
    return std::to_string(static_cast<std::int32_t>(seconds) / static_cast<std::int32_t>(kSecondsPerHour)) + " hours";
}

std::string startShown(const long long* part)
{
    char text[64];
    // The widths are minimums that pad with zeros: 2025, 3, 7, 4 is shown as "2025/03/07
    // 04:00:00".
    std::snprintf(text, sizeof text, "%02lld/%02lld/%02lld %02lld:00:00", part[0], part[1], part[2], part[3]);
    return text;
}

// The parts must have passed validStartTime, since nothing is checked here. std::tm counts years
// from 1900 and months from 0, so 2025, 3, 7, 4 becomes tm_year 125, tm_mon 2, tm_mday 7 and
// tm_hour 4. The remaining fields stay zero.
std::tm startCalendar(const long long* part)
{
    std::tm when{};
    when.tm_year = static_cast<int>(part[0] - 1900);
    when.tm_mon = static_cast<int>(part[1] - 1);
    when.tm_mday = static_cast<int>(part[2]);
    when.tm_hour = static_cast<int>(part[3]);
    return when;
}

namespace {

// Called once for each number of the start time. The first three calls only store their part and
// make no row; the fourth checks all four together and writes them.
void startTime(StCtPrCp& cp, PropRun& run, StartTime& st)
{
    run.label = "PR Starttime";
    // Further numbers are dropped, which keeps the index inside the array and means one command
    // makes at most one start-time row.
    if (st.count >= 4)
        return;
    st.part[st.count++] = run.wide;
    if (st.count < 4)
        return;
    if (!validStartTime(st.part[0], st.part[1], st.part[2], st.part[3])) {
        cp.refuse(run, "Invalid Time");
        return;
    }
    const std::tm when = startCalendar(st.part);
    const int status = run.adapter->setPrStartTime(&when);
    // One status has its own explanation; all other failures share the general text.
    cp.report(run, status, status == kStartTooLate ? "StartTime exceeds the limit" : "setPrStartTime failed",
              startShown(st.part));
}

void delay(StCtPrCp& cp, PropRun& run)
{
    run.label = "PR delay";
    std::uint32_t seconds = 0;
    const char* refusal = nullptr;
    // The bounded form limits the result to 65535 * 3600 = 235926000 seconds, which also keeps it
    // within the signed range that delayShown converts to.
    if (!delaySeconds(run.wide, true, &seconds, &refusal)) {
        cp.refuse(run, refusal);
        return;
    }
    cp.report(run, run.adapter->setPrExecDelay(seconds), "setPrExecDelay failed", delayShown(seconds));
}

void writeExcluded(StCtPrCp& cp, PropRun& run, const std::vector<std::uint16_t>& ids)
{
    // The standard record holds 96 ids; a longer list is refused, never cut.
    if (!run.infoBit(kShortFormByte, kShortFormBit) && ids.size() > kStandardFormIds) {
        char text[80];
        std::snprintf(text, sizeof text, "Too many VDs to exclude, at most %d", static_cast<int>(kStandardFormIds));
        cp.refuse(run, text);
        return;
    }
    // The extra place means that an empty list, which is what NONE produces, still asks for a size
    // of 1 and not 0.
    ArrayList<std::uint16_t> list(static_cast<std::uint16_t>(ids.size() + 1));
    for (std::uint16_t id : ids)
        list.add(id);
    cp.report(run, run.adapter->setPRSchedExcludedLdList(&list), "set PR ExcludeVD failed", "Success");
}

} // namespace

// Entries that are null or carry another kind of id are skipped. The result is the list's own
// pointer, or null when no entry has this target.
VirtualDisk* vdOfTarget(ArrayList<VirtualDisk*>* vds, long long target)
{
    for (std::uint16_t i = 0; i < vds->getCount(); ++i) {
        VirtualDisk* vd = vds->get(i);
        auto* id = vd != nullptr ? dynamic_cast<VdId*>(vd->getId()) : nullptr;
        if (id != nullptr && id->getTargetId() == target)
            return vd;
    }
    return nullptr;
}

ArrayList<VirtualDisk*>* controllerVds(StCtPrCp& cp, PropRun& run)
{
    std::uint8_t count = 0;
    ArrayList<VirtualDisk*>* vds = nullptr;
    // The order of the tests matters: the list is requested only after the count is known to be
    // non-zero, and the pointer is tested before it is used. Any failure makes the refusal row
    // here, so callers just return on null.
    if (run.manager->getVdCount(&count) != 0 || count == 0 || run.manager->getVdList(&vds) != 0 ||
        vds == nullptr || vds->getCount() == 0) {
        cp.refuse(run, "Controller doesn't have any VD");
        return nullptr;
    }
    return vds;
}

// The cast result is used without a test, so the argument must be a VD whose id is a VdId, as
// every VD returned by vdOfTarget is.
std::uint16_t fullTargetId(VirtualDisk* vd) { return dynamic_cast<VdId*>(vd->getId())->getFullTargetId(); }

namespace {

// The target ids of the VDs the command names: false when nothing is to be
// written (the refusal row made).
bool excludedIds(StCtPrCp& cp, PropRun& run, std::vector<std::uint16_t>* ids)
{
    // This comes before the NONE test, so even clearing the exclusions is refused on a controller
    // without VDs.
    ArrayList<VirtualDisk*>* vds = controllerVds(cp, run);
    if (vds == nullptr)
        return false;
    // The word is recognised in any letter case.
    if (run.upper == "NONE")
        return true;
    for (int i = 0; i < run.attrCount; ++i) {
        KeyValue* o = run.options->getKeyValueAt(i);
        if (o == nullptr || o->getKey() != TOKEN_OBJ_VD)
            continue;
        const long long v = getKeyValueLong(o);
        // An unused number gets its own refusal row and the loop goes on. With 1, 9 and 2 where 9
        // is unused, the ids of 1 and 2 are still collected. A number that passes here but is not
        // in the list ends the whole collection instead.
        if (!run.manager->isTargetIdAlreadyUsed(static_cast<std::uint8_t>(v), 0)) {
            cp.refuse(run, "Invalid Vd Number");
            continue;
        }
        VirtualDisk* vd = vdOfTarget(vds, v);
        if (vd == nullptr) {
            cp.refuse(run, "Invalid VD Number");
            return false;
        }
        ids->push_back(fullTargetId(vd));
    }
    // If every number was refused, nothing is written, so the exclusions are not cleared by
    // mistake. Only NONE returns true with an empty list.
    return !ids->empty();
}

void excludeVds(StCtPrCp& cp, PropRun& run)
{
    run.label = "PR ExcludeVD";
    std::vector<std::uint16_t> ids;
    if (excludedIds(cp, run, &ids))
        writeExcluded(cp, run, ids);
}

// The options are applied in the order typed, and a failed one does not stop those after it. The
// same run object is refilled for each option, and its index is put back at the end so that the
// caller's position survives the walk.
void walkSubOptions(StCtPrCp& cp, PropRun& run)
{
    // Declared outside the loop because the start time is spread over four options and must build
    // up between passes.
    StartTime st;
    const int saved = run.index;
    for (int i = 0; i < run.attrCount; ++i) {
        KeyValue* o = run.options->getKeyValueAt(i);
        if (o == nullptr)
            continue;
        cp.prepareOption(run, o);
        switch (run.subTokenID) {
        case TOKEN_MODE: prMode(cp, run); break;
        case TOKEN_INCLUDESSDS: includeSsds(cp, run); break;
        case TOKEN_INCLUDEEPDS: includeEpds(cp, run); break;
        case TOKEN_UNCFGAREAS: uncfgAreas(cp, run); break;
        case TOKEN_MAXCONCURRENT_PD: maxConcurrent(cp, run); break;
        case TOKEN_STARTTIME: startTime(cp, run, st); break;
        case TOKEN_DELAY: delay(cp, run); break;
        case TOKEN_EXCLUDE_VD: excludeVds(cp, run); break;
        default: break;
        }
    }
    run.index = saved;
}

void patrolRead(StCtPrCp& cp, PropRun& run)
{
    // Turning the patrol read off writes the mode alone; other sub-options on the same command are
    // not visited.
    if (run.upper == "OFF") {
        setRow(cp, run, "patrolread mode", run.adapter->setPrMode(kPrDisabled), "setPrMode failed", "disabled");
        return;
    }
    run.code = 0;
    walkSubOptions(cp, run);
}

} // namespace

void addPatrolCases(PropCaseTable& table) { table.add(TOKEN_PATROLREAD, &patrolRead); }

} // namespace quovarn::ctrlset

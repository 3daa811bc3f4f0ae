// The controller's clock and direct drive mapping: two cases that send the
// firmware records themselves instead of going through an adapter setter.
// The clock takes an 8-byte calendar record; direct drive mapping is one
// byte of the manufacturing data, written back with every other byte as read.

#include "commands/ctrlset/PropTemplates.h"

#include "cvfdata/records/KrBiosData.h"
#include "cvfdata/records/KrSchedule.h"
#include "parser/TokenIds.h"
#include "runtime/os/Platform.h"
#include "transport/controller/Controller.h"
#include "transport/request/DcmdCvfDpParams.h"

#include <cstdio>
#include <ctime>

namespace quovarn::ctrlset {
namespace {

using namespace parser;

constexpr std::uint32_t kDcmdSetTime = 0x01080102;
constexpr std::uint32_t kDcmdMfcGet = 0x010E0201;
constexpr std::uint32_t kDcmdMfcSet = 0x010E0202;
constexpr long long kFirstYear = 2000;
constexpr long long kYearLimit = 0xFFFF;
constexpr long long kByteLimit = 0xFF;
constexpr int kTimeParts = 4; // date, hour, minute, second

// The calendar the record carries, before it is cut to the record's fields.
struct ClockTime {
    long long year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

ClockTime hostTime()
{
    const std::time_t now = os::platform().time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    ClockTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
    return t;
}

// yyyymmdd, hh, mm, ss from this option and the three after it; the walk
// goes on after the last of them.
ClockTime typedTime(PropRun& run)
{
    long long part[kTimeParts] = {run.wide, 0, 0, 0};
    for (int i = 1; i < kTimeParts; ++i)
        part[i] = getKeyValueLong(run.options->getKeyValueAt(run.index + i));
    run.index += kTimeParts - 1;
    ClockTime t;
    t.year = part[0] / 10000;
    t.month = part[0] % 10000 / 100;
    t.day = part[0] % 100;
    t.hour = part[1];
    t.minute = part[2];
    t.second = part[3];
    return t;
}

// Each part must fit its field as it is: the firmware judges the calendar.
bool fitsRecord(const ClockTime& t)
{
    return inRange(t.year, 0, kYearLimit) && inRange(t.month, 0, kByteLimit) && inRange(t.day, 0, kByteLimit) &&
           inRange(t.hour, 0, kByteLimit) && inRange(t.minute, 0, kByteLimit) && inRange(t.second, 0, kByteLimit);
}

void refuseTime(StCtPrCp& cp, PropRun& run, const char* reason)
{
    cp.refuse(run, reason);
    cp.refuse(run, "controller set time failed");
}

void controllerTime(StCtPrCp& cp, PropRun& run)
{
    run.label = "Time";
    ClockTime t;
    if (run.upper == "SYSTEMTIME") {
        run.label = "systemtime";
        t = hostTime();
    } else {
        t = typedTime(run);
    }
    if (t.year < kFirstYear) {
        refuseTime(cp, run, "Year should be greater than or equal to 2000");
        return;
    }
    if (!fitsRecord(t)) {
        refuseTime(cp, run, "Invalid Time");
        return;
    }

    KrCtrlTime record{};
    record.year = static_cast<std::uint16_t>(t.year);
    record.month = static_cast<std::uint8_t>(t.month);
    record.day = static_cast<std::uint8_t>(t.day);
    record.hour = static_cast<std::uint8_t>(t.hour);
    record.minute = static_cast<std::uint8_t>(t.minute);
    record.second = static_cast<std::uint8_t>(t.second);
    DcmdCvfDpParams request(kDcmdSetTime, 0, 0, 0, &record, 0, 0, 0);
    const int status = run.hw->execute(&request);
    run.handled = true;

    char shown[64];
    std::snprintf(shown, sizeof shown, "%02d/%02d/%02d %02d:%02d:%02d", record.year, record.month, record.day,
                  record.hour, record.minute, record.second);
    cp.report(run, status, cp.fwText(status, "controller set time failed"), shown);
}

void directPdMapping(StCtPrCp& cp, PropRun& run)
{
    run.label = "Directpdmapping";
    KrMfcData mfc{};
    DcmdCvfDpParams get(kDcmdMfcGet, 0, 0, 0, &mfc, 0, 0, 0);
    int status = run.hw->execute(&get);
    if (status != 0) {
        cp.report(run, status, "Directpdmapping failed for get cmd", "");
        return;
    }
    mfc.directPdMapping = run.on() ? 1 : 0;
    DcmdCvfDpParams set(kDcmdMfcSet, 0, 0, 0, &mfc, 0, 0, 0);
    status = run.hw->execute(&set);
    cp.report(run, status, "Directpdmapping failed for set cmd", run.upper + " (Requires reboot for effect)");
}

} // namespace

void addTimeCases(PropCaseTable& table)
{
    table.add(TOKEN_TIME, &controllerTime);
    table.add(TOKEN_DIRECTPDMAPPING, &directPdMapping);
}

} // namespace quovarn::ctrlset

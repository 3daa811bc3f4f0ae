// The show road of drive performance monitoring: the monitor's state and
// configuration, then per selected drive its running averages, extended
// counters, long time commands or response-time histogram.

#include "commands/diag/DpmStatCp.h"

#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace quovarn {
namespace {

using parser::OptionQuery;

constexpr std::uint32_t kDataSummary = 4;
constexpr std::uint64_t kNoCommandCounters = 0xFFFFFFFF;
constexpr std::uint16_t kNoEnclosure = 0xFFFF;
constexpr unsigned kFirstRangeBin = 10, kLastBin = kDpmBinCount - 1;
constexpr std::uint32_t kSecondsPerDay = 86400;
constexpr std::uint16_t kEpochYear = 2000;
// 2^64: a response time at or above it has no 64-bit value.
constexpr double kNoUint64 = 18446744073709551616.0;

std::string text(const char* pattern, unsigned long long value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

// Unit indexes beyond the table name no unit the firmware documents.
const char* unitText(std::uint32_t unit)
{
    static const char* const kUnits[] = {"ns", "us", "ms", "s"};
    return unit < sizeof kUnits / sizeof kUnits[0] ? kUnits[unit] : "-";
}

std::string binText(unsigned bin, const KrDpmBin* bins)
{
    char buffer[96];
    if (bin < kFirstRangeBin)
        std::snprintf(buffer, sizeof buffer, "%u %s", bins[bin].bound, unitText(bins[bin].unit));
    else if (bin < kLastBin)
        std::snprintf(buffer, sizeof buffer, "%u %s <= Response Time < %u %s", bins[bin].bound,
                      unitText(bins[bin].unit), bins[bin + 1].bound, unitText(bins[bin + 1].unit));
    else
        std::snprintf(buffer, sizeof buffer, "Response Time => %u %s", bins[bin].bound, unitText(bins[bin].unit));
    return buffer;
}

// The response time of a command in microseconds: nothing for a command
// that took no time (it is not shown), "-" when no value can be given (no
// tick rate, or more than 64 bits).
std::optional<std::string> responseTime(std::uint64_t ticks, std::uint32_t tickRate)
{
    if (ticks == 0)
        return std::nullopt;
    if (tickRate == 0)
        return std::string("-");
    const double micro = static_cast<double>(ticks) * 1000 * 1000 / tickRate;
    if (micro >= kNoUint64)
        return std::string("-");
    const auto value = static_cast<std::uint64_t>(micro);
    if (value == 0)
        return std::nullopt;
    return text("%llu", value);
}

bool isLeapYear(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

} // namespace

std::optional<int> DpmStatCp::showStats(CpController* controller, CmdObject* command, Adapter* adapter,
                                        const OptionQuery& query)
{
    const std::optional<int> type = statType(query);
    if (!type)
        return handleOuput(-1, "DPM statistics type is not given");
    debugPrint(4, "DpmStatCp::process, DPMstat show for type tokenID = %d", *type);
    ArrayList<PhysicalDevice*> drives(4);

    auto config = std::make_unique<KrDpmConfig>();
    std::uint8_t state = 0;
    if (int status = adapter->getDPMCfg(&state, config.get()); status != 0) {
        description_ = getfwerrordescription(status);
        return handleOuput(status, description_);
    }
    dpm_["Performance Monitor"] = json::String(state != 0 ? "ON" : "OFF");
    if (*type == parser::TOKEN_DPM_LCT)
        dpm_["Max latency commands saved"] = json::Number(config->lctCount);

    if (int found = extractDriveList(controller, command, &drives, nullptr); found != 0) {
        handleOuput(-1, "No drive found!");
        return found;
    }
    debugPrint(4, "DpmStatCp::process, Drive count =%d", drives.getCount());
    rows_.Clear();
    for (std::uint16_t i = 0; i < drives.getCount(); ++i) {
        PhysicalDevice* pd = drives.get(i);
        if (pd == nullptr)
            return handleOuput(-1, "pdPtr is NULL");
        showDrive(pd, *type, *config);
    }
    if (*type == parser::TOKEN_RA || *type == parser::TOKEN_DPM_EXT)
        dpm_["Details"] = json::UnknownElement(rows_);
    return std::nullopt;
}

void DpmStatCp::showDrive(PhysicalDevice* pd, int type, const KrDpmConfig& config)
{
    const std::string name = driveName(pd);
    json::Object row;
    json::Array entries;
    int status = 0;
    switch (type) {
    case parser::TOKEN_DPM_EXT:
    case parser::TOKEN_RA:
        status = type == parser::TOKEN_RA ? displayDpmRAData(pd, config.tickRate, row) : displayDpmEXTData(pd, row);
        if (status == 0)
            rows_.Insert(json::UnknownElement(row));
        break;
    case parser::TOKEN_DPM_LCT:
    case parser::TOKEN_DPM_HIST:
        status = type == parser::TOKEN_DPM_LCT ? displayDpmLCTData(pd, config.tickRate, config.lctCount, entries)
                                               : displayDpmHISTData(pd, config.bins, entries);
        if (status == 0 && !entries.Empty())
            dpm_[name] = json::UnknownElement(entries);
        break;
    default:
        return;
    }
    if (status == 0)
        return;
    description_ = getfwerrordescription(status);
    crtDtldStatusForPd(name, statKind(type).name, status);
    failed_ = true;
}

std::string DpmStatCp::driveName(PhysicalDevice* pd) const
{
    std::uint16_t enclosure = kNoEnclosure;
    std::uint8_t slot = 0;
    pd->getEnclDeviceId(&enclosure);
    pd->getSlotNumber(&slot);
    char buffer[64];
    if (enclosure == kNoEnclosure)
        std::snprintf(buffer, sizeof buffer, "Drive /c%d/s%d", getCurrentCtrlNumber(), slot);
    else
        std::snprintf(buffer, sizeof buffer, "Drive /c%d/e%d/s%d", getCurrentCtrlNumber(), enclosure, slot);
    return buffer;
}

void DpmStatCp::addIdentity(PhysicalDevice* pd, json::Object& row) const
{
    std::uint16_t enclosure = kNoEnclosure, deviceId = 0;
    std::uint8_t slot = 0;
    pd->getEnclDeviceId(&enclosure);
    pd->getSlotNumber(&slot);
    pd->getDeviceId(&deviceId);
    const std::string place = enclosure == kNoEnclosure ? std::string(" ") : text("%llu", enclosure);
    row["EID:Slt"] = json::String(place + text(":%llu", slot));
    row["DID"] = json::Number(deviceId);
}

int DpmStatCp::displayDpmEXTData(PhysicalDevice* pd, json::Object& row)
{
    debugPrint(3, "Entering DpmStatCp::displayDpmEXTData");
    addIdentity(pd, row);
    KrDpmSummary summary{};
    if (int status = pd->getDpmDataSum(kDataSummary, reinterpret_cast<std::uint8_t*>(&summary)); status != 0)
        return status;
    const bool noCommandCounters = summary.readCommands == kNoCommandCounters;
    auto counter = [&](const char* name, std::uint64_t value, bool commandCounter) {
        if (commandCounter && noCommandCounters)
            row[name] = json::String("-");
        else
            row[name] = json::UNumber(value);
    };
    counter("SR", summary.sectorsRead, false);
    counter("SW", summary.sectorsWritten, false);
    counter("SW-FUA", summary.sectorsWrittenFua, false);
    counter("RC", summary.readCommands, true);
    counter("WC", summary.writeCommands, true);
    counter("WC-FUA", summary.writeCommandsFua, true);
    counter("FC", summary.flushCommands, false);
    extLegend_ = true;
    debugPrint(3, "Exiting DpmStatCp::displayDpmEXTData");
    return 0;
}

int DpmStatCp::displayDpmRAData(PhysicalDevice* pd, std::uint32_t /*tickRate*/, json::Object& row)
{
    debugPrint(3, "Entering DpmStatCp::displayDpmRAData");
    addIdentity(pd, row);
    KrDpmSummary summary{};
    if (int status = pd->getDpmDataSum(kDataSummary, reinterpret_cast<std::uint8_t*>(&summary)); status != 0)
        return status;
    row["IOPs"] = json::Number(summary.iops);
    row["QueueDepth"] = json::Number(summary.queueDepth);
    row["XferRate(KB/s)"] = json::String(text("%llu", summary.xferRate));
    row["Read RT(us)"] = json::String(text("%llu", summary.readRt));
    row["Write RT(us)"] = json::String(text("%llu", summary.writeRt));
    row["Total RT(us)"] = json::String(text("%llu", summary.totalRt));
    raLegend_ = true;
    debugPrint(3, "Exiting DpmStatCp::displayDpmRAData");
    return 0;
}

int DpmStatCp::displayDpmLCTData(PhysicalDevice* pd, std::uint32_t tickRate, std::uint16_t count, json::Array& rows)
{
    debugPrint(3, "Entering DpmStatCp::displayDpmLCTData");
    rows.Clear();
    // A monitor that keeps no long time commands has none to read.
    if (count == 0)
        return 0;
    std::vector<KrDpmLongTimeCommand> records(count);
    if (int status = pd->getDpmDataLCT(reinterpret_cast<std::uint8_t*>(records.data()), count); status != 0)
        return status;
    for (const KrDpmLongTimeCommand& record : records) {
        const std::optional<std::string> took = responseTime(record.end - record.start, tickRate);
        if (!took)
            continue;
        DpmDate date;
        InterpretTimeFormat(record.time, &date);
        char day[32] = "-", time[32] = "-";
        if (record.time != 0) {
            std::snprintf(day, sizeof day, "%02d-%02d-%02d", date.day, date.month, date.year);
            std::snprintf(time, sizeof time, "%02d:%02d:%02d", date.hour, date.minute, date.second);
        }
        std::string cdb;
        for (std::uint8_t byte : record.cdb)
            cdb += text("%02llx ", byte);
        json::Object row;
        row["Date"] = json::String(day);
        row["Time"] = json::String(time);
        row["Response Time(us)"] = json::String(*took);
        row["CDB/ATA Task File(hex)"] = json::String(cdb);
        rows.Insert(json::UnknownElement(row));
    }
    debugPrint(3, "Exiting DpmStatCp::displayDpmLCTData");
    return 0;
}

int DpmStatCp::displayDpmHISTData(PhysicalDevice* pd, const KrDpmBin* bins, json::Array& rows)
{
    debugPrint(3, "Entering DpmStatCp::displayDpmHISTData");
    KrDpmHistogram histogram{};
    if (int status = pd->getDpmHistDataSum(reinterpret_cast<std::uint8_t*>(&histogram)); status != 0)
        return status;
    rows.Clear();
    // Bin 0 holds the commands below the first bound and is not shown.
    for (unsigned bin = 1; bin <= kLastBin; ++bin) {
        if (histogram.count[bin] == 0)
            continue;
        json::Object row;
        row["Bin"] = json::Number(bin);
        row["Response Time"] = json::String(binText(bin, bins));
        row["IO Count"] = json::UNumber(histogram.count[bin]);
        rows.Insert(json::UnknownElement(row));
    }
    debugPrint(3, "Exiting DpmStatCp::displayDpmHISTData");
    return 0;
}

void DpmStatCp::InterpretTimeFormat(std::uint32_t seconds, DpmDate* date)
{
    debugPrint(3, "Enetring DpmStatCp::InterpretTimeFormat");
    std::uint32_t days = seconds / kSecondsPerDay;
    const std::uint32_t rest = seconds % kSecondsPerDay;
    date->hour = static_cast<std::uint8_t>(rest / 3600);
    date->minute = static_cast<std::uint8_t>(rest % 3600 / 60);
    date->second = static_cast<std::uint8_t>(rest % 60);
    unsigned year = kEpochYear;
    while (days > 364) {
        const bool leap = isLeapYear(year);
        if (leap && days == 365)
            break; // 31 December of a leap year
        days -= leap ? 366 : 365;
        ++year;
    }
    const std::uint32_t lengths[] = {31, isLeapYear(year) ? 29u : 28u, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    unsigned month = 0;
    while (month < 11 && days >= lengths[month])
        days -= lengths[month++];
    date->year = static_cast<std::uint16_t>(year);
    date->month = static_cast<std::uint8_t>(month + 1);
    date->day = static_cast<std::uint8_t>(days + 1);
    debugPrint(3, "Exiting DpmStatCp::InterpretTimeFormat");
}

} // namespace quovarn

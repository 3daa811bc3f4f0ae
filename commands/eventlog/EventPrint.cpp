// One event record as lines of text, on the console or into a text file,
// and the conversion of the firmware's time stamps. Firmware texts reach
// the output only as arguments of the message formats.

#include "commands/eventlog/SwEvtCp.h"

#include "commands/eventlog/EventSink.h"

#include "cvfdata/records/KrEvents.h"
#include "runtime/messages/Messages.h"
#include "runtime/os/Platform.h"
#include "runtime/support/RunFlags.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace quovarn {
namespace {

// Message codes of the event lines.
enum : std::uint32_t {
    kMsgNewline = 0x2,
    kMsgNumber = 0x3,
    kMsgHexByte = 0x4,
    kMsgSeqNum = 0x34003,
    kMsgSeqNumOem = 0x34044,
    kMsgSinceStart = 0x34004,
    kMsgTime = 0x34005,
    kMsgCode = 0x34006,
    kMsgCodeOem = 0x34045,
    kMsgDescription = 0x34007,
    kMsgDataHeading = 0x34008,
    kMsgNoArguments = 0x34009,
    kMsgLdCount = 0x3400A,
    kMsgCdb = 0x3400B,
    kMsgSense = 0x3400C,
    kMsgLba = 0x3400D,
    kMsgVdLba = 0x3400E,
    kMsgStrip = 0x3400F,
    kMsgPdSas = 0x34010,
    kMsgPdSasOem = 0x34042,
    kMsgOwner = 0x34011,
    kMsgState = 0x34012,
    kMsgError = 0x34013,
    kMsgPci = 0x34014,
    kMsgRate = 0x34015,
    kMsgString = 0x34016,
    kMsgPowerOn = 0x34017,
    kMsgEcc = 0x34018,
    kMsgPrevProps = 0x34019,
    kMsgNewProps = 0x3401A,
    kMsgProps = 0x3401B,
    kMsgSpare = 0x3401C,
    kMsgIndex = 0x3401D,
    kMsgDiag = 0x3401E,
    kMsgDiagFail = 0x3401F,
    kMsgRemap = 0x34020,
    kMsgPortPhy = 0x34021,
    kMsgArrayRow = 0x34022,
    kMsgNone = 0x34023,
    kMsgPd = 0x34024,
    kMsgPdOem = 0x34026,
    kMsgLd = 0x34025,
    kMsgSasAddress2 = 0x36061,
    kMsgRedundantPath = 0x36044,
    kMsgPdLba = 0x36064,
    kMsgPdFail = 0x37235,
    kMsgPdFailOem = 0x37238,
};

constexpr std::uint32_t kSinceStartMark = 0xFF;
constexpr std::uint32_t kSinceStartMask = 0x00FFFFFF;
constexpr std::uint8_t kMaxSpareArrays = 16;
constexpr int kRegions = 16;
constexpr std::uint32_t kOneDay = 86400;

using Sink = EventSink;

void pdLines(const KrEvtPdRef& pd, Sink& sink)
{
    sink.say(oemWording ? kMsgPdOem : kMsgPd, static_cast<int>(pd.deviceId), static_cast<int>(pd.enclIndex),
             static_cast<int>(pd.slotNumber));
}

void ldLine(const KrEvtLdRef& ld, Sink& sink)
{
    sink.say(kMsgLd, static_cast<int>(ld.targetId));
}

void propsLine(const KrEvtLdProps& p, Sink& sink)
{
    sink.say(kMsgProps, static_cast<int>(p.accessPolicy), static_cast<int>(p.currentCachePolicy),
             static_cast<int>(p.defaultCachePolicy), static_cast<int>(p.diskCachePolicy), p.name,
             static_cast<int>(p.noBgi));
}

void bytesLine(const std::uint8_t* bytes, int count, Sink& sink)
{
    for (int i = 0; i < count; ++i)
        sink.say(kMsgHexByte, static_cast<unsigned>(bytes[i]));
    sink.say(kMsgNewline);
}

void spareLines(const KrEvtPdRef& pd, const KrEvtSpare& spare, Sink& sink)
{
    pdLines(pd, sink);
    sink.say(kMsgSpare, (spare.spareType & 0x01) != 0 ? "Dedicated" : "",
             (spare.spareType & 0x02) != 0 ? "Revertible" : "", (spare.spareType & 0x04) != 0 ? "Enclosure Affinity" : "");
    // The record has room for sixteen arrays, whatever its count says.
    const std::uint8_t count = spare.arrayCount < kMaxSpareArrays ? spare.arrayCount : kMaxSpareArrays;
    for (std::uint8_t i = 0; i < count; ++i)
        sink.say(kMsgNumber, static_cast<int>(spare.arrayRef[i]));
    sink.say(kMsgNewline);
}

void pdFailLines(const KrEvtPdFail& f, Sink& sink)
{
    const int capacity = f.capacity >> 1;
    const char* unit = (f.capacity & 1) != 0 ? "TB" : "GB";
    sink.say(oemWording ? kMsgPdFailOem : kMsgPdFail, f.vendor, f.model, f.serial, capacity, unit,
             static_cast<int>(f.badMediaCount), static_cast<int>(f.deviceId), static_cast<int>(f.enclId),
             static_cast<int>(f.slotNumber));
    char line[160];
    if ((f.flags & 1) != 0) {
        const int minutes = f.periodMinutes;
        char period[64];
        if (minutes < 60)
            std::snprintf(period, sizeof period, "%d Mins", minutes);
        else
            std::snprintf(period, sizeof period, "%d Hours %d Mins", minutes / 60, minutes % 60);
        std::snprintf(line, sizeof line, "\t  Time Period %s\n", period);
        sink.emit(line);
        return;
    }
    sink.emit("Error Localitiy Information\n");
    const float size = static_cast<float>(capacity) / kRegions;
    for (int i = 0; i < kRegions; ++i) {
        char range[64];
        std::snprintf(range, sizeof range, "%.2f %s to %.2f %s", static_cast<double>(i * size), unit,
                      static_cast<double>((i + 1) * size), unit);
        std::snprintf(line, sizeof line, "     Region %d (%s) is errors %d\n", i, range,
                      static_cast<int>(f.regionErrors[i]));
        sink.emit(line);
    }
}

void argumentLines(const KrEvtDetail& e, Sink& sink)
{
    const KrEvtArgs& a = e.args;
    switch (e.argType) {
    case 0:
        sink.say(kMsgNoArguments);
        break;
    case 1:
        pdLines(a.cdbSense.pd, sink);
        sink.say(kMsgCdb, static_cast<int>(a.cdbSense.cdbLength));
        bytesLine(a.cdbSense.cdb, sizeof a.cdbSense.cdb, sink);
        sink.say(kMsgSense, static_cast<int>(a.cdbSense.senseLength));
        bytesLine(a.cdbSense.sense, sizeof a.cdbSense.sense, sink);
        break;
    case 2:
        ldLine(a.ld.ld, sink);
        break;
    case 3:
        sink.say(kMsgLdCount, static_cast<int>(a.ldCount.count));
        ldLine(a.ldCount.ld, sink);
        break;
    case 4:
        sink.say(kMsgLba, static_cast<unsigned long long>(a.ldLba.lba));
        ldLine(a.ldLba.ld, sink);
        break;
    case 5:
        sink.say(kMsgOwner, static_cast<int>(a.ldOwner.prevOwner), static_cast<int>(a.ldOwner.newOwner));
        ldLine(a.ldOwner.ld, sink);
        break;
    case 6:
        sink.say(kMsgVdLba, static_cast<unsigned long long>(a.ldPdLba.ldLba));
        sink.say(kMsgPdLba, static_cast<unsigned long long>(a.ldPdLba.pdLba));
        ldLine(a.ldPdLba.ld, sink);
        pdLines(a.ldPdLba.pd, sink);
        break;
    case 8:
        ldLine(a.ldState.ld, sink);
        sink.say(kMsgState, static_cast<int>(a.ldState.prevState), static_cast<int>(a.ldState.newState));
        break;
    case 9:
        ldLine(a.ldStrip.ld, sink);
        sink.say(kMsgStrip, static_cast<unsigned long long>(a.ldStrip.strip));
        break;
    case 10:
        pdLines(a.pd.pd, sink);
        break;
    case 11:
        pdLines(a.pdErr.pd, sink);
        sink.say(kMsgError, static_cast<int>(a.pdErr.error));
        break;
    case 12:
        pdLines(a.pdLba.pd, sink);
        sink.say(kMsgLba, static_cast<unsigned long long>(a.pdLba.lba));
        break;
    case 13:
        pdLines(a.pdLdLba.pd, sink);
        ldLine(a.pdLdLba.ld, sink);
        sink.say(kMsgLba, static_cast<unsigned long long>(a.pdLdLba.lba));
        break;
    case 14:
        break;
    case 15:
        pdLines(a.pdState.pd, sink);
        sink.say(kMsgState, static_cast<int>(a.pdState.prevState), static_cast<int>(a.pdState.newState));
        break;
    case 16:
        sink.say(kMsgPci, static_cast<unsigned>(a.pci.vendorId), static_cast<unsigned>(a.pci.deviceId),
                 static_cast<unsigned>(a.pci.subVendorId), static_cast<unsigned>(a.pci.subDeviceId));
        break;
    case 17:
        sink.say(kMsgRate, static_cast<int>(a.rate.rate));
        break;
    case 18:
        sink.say(kMsgString, a.str.text);
        break;
    case 19:
        sink.say(kMsgPowerOn, static_cast<int>(a.time.secondsSincePowerOn));
        sink.say(kMsgTime, SwEvtCp::timeText(a.time.time, false).c_str());
        break;
    case 20:
        sink.say(kMsgEcc, static_cast<unsigned>(a.ecc.ecar), static_cast<unsigned>(a.ecc.elog), a.ecc.text);
        break;
    case 21:
        ldLine(a.ldProps.ld, sink);
        sink.say(kMsgPrevProps);
        propsLine(a.ldProps.prev, sink);
        sink.say(kMsgNewProps);
        propsLine(a.ldProps.next, sink);
        break;
    case 22:
        spareLines(a.pdSpare.pd, a.pdSpare.spare, sink);
        break;
    case 23:
        pdLines(a.pdIndex.pd, sink);
        sink.say(kMsgIndex, static_cast<long>(a.pdIndex.index));
        break;
    case 24:
        sink.say(kMsgDiag, static_cast<long>(a.diag.passCount), a.diag.name);
        break;
    case 25:
        sink.say(kMsgDiagFail, static_cast<long>(a.diagFail.passCount), static_cast<long>(a.diagFail.failOffset),
                 static_cast<int>(a.diagFail.good), static_cast<int>(a.diagFail.bad), a.diagFail.name);
        break;
    case 26:
        pdLines(a.remap.pd, sink);
        sink.say(kMsgRemap, static_cast<unsigned long>(a.remap.badLba), static_cast<unsigned long>(a.remap.remappedLba));
        break;
    case 27:
        sink.say(kMsgPortPhy, static_cast<unsigned long>(a.portPhy.port), static_cast<unsigned long>(a.portPhy.phy));
        break;
    case 28:
        pdLines(a.pdArrayRow.pd, sink);
        sink.say(kMsgArrayRow, static_cast<unsigned long>(a.pdArrayRow.array),
                 static_cast<unsigned long>(a.pdArrayRow.row));
        break;
    case 29:
        sink.say(oemWording ? kMsgPdSasOem : kMsgPdSas, static_cast<int>(a.pdSas.deviceId),
                 static_cast<int>(a.pdSas.enclDeviceId), static_cast<int>(a.pdSas.enclIndex),
                 static_cast<int>(a.pdSas.slotNumber), static_cast<unsigned long long>(a.pdSas.sasAddress1));
        sink.say(kMsgSasAddress2, static_cast<unsigned long long>(a.pdSas.sasAddress2));
        break;
    case 34:
        sink.say(kMsgRedundantPath, static_cast<int>(a.redundantPath.value));
        break;
    case 51:
        if (sink.toFile())
            sink.say(kMsgNone);
        else
            pdFailLines(a.pdFail, sink);
        break;
    default:
        sink.say(kMsgNone);
        break;
    }
}

int printEvent(const KrEvtDetail& e, Sink& sink)
{
    if (oemWording)
        sink.say(kMsgSeqNumOem, static_cast<long>(e.seqNum));
    else
        sink.say(kMsgSeqNum, static_cast<unsigned>(e.seqNum));
    if ((e.timeStamp >> 24) == kSinceStartMark)
        sink.say(kMsgSinceStart, static_cast<int>(e.timeStamp & kSinceStartMask));
    else
        sink.say(kMsgTime, SwEvtCp::timeText(e.timeStamp, true).c_str());
    if (oemWording)
        sink.say(kMsgCodeOem, static_cast<int>(e.code), static_cast<int>(e.eventClass), static_cast<int>(e.locale));
    else
        sink.say(kMsgCode, static_cast<unsigned>(e.code), static_cast<int>(e.eventClass),
                 static_cast<unsigned>(e.locale));
    // The firmware may fill the whole field: the text ends at 127 characters.
    char description[sizeof e.description];
    std::memcpy(description, e.description, sizeof description - 1);
    description[sizeof description - 1] = '\0';
    sink.say(kMsgDescription, description);
    sink.say(kMsgDataHeading);
    argumentLines(e, sink);
    return sink.result();
}

std::time_t localBase()
{
    std::tm base{};
    base.tm_year = 100;
    base.tm_mday = 1;
    base.tm_isdst = 0;
    return std::mktime(&base);
}

} // namespace

int SwEvtCp::printEventDetail(const KrEvtDetail& event)
{
    Sink console(nullptr);
    printEvent(event, console);
    return 0;
}

int SwEvtCp::printEventDetailToFile(const KrEvtDetail& event, FileHandle* file)
{
    Sink sink(file);
    return printEvent(event, sink);
}

int SwEvtCp::printPdDetails(const KrEvtPdRef& pd, FileHandle* file)
{
    Sink sink(file);
    pdLines(pd, sink);
    return sink.result();
}

int SwEvtCp::printLdDetails(const KrEvtLdRef& ld, FileHandle* file)
{
    Sink sink(file);
    ldLine(ld, sink);
    return sink.result();
}

std::uint32_t SwEvtCp::getDstShift()
{
    std::tm standard{};
    standard.tm_year = 100;
    standard.tm_mday = 1;
    std::tm daylight = standard;
    standard.tm_isdst = 0;
    daylight.tm_isdst = 1;
    const long long a = static_cast<long long>(std::mktime(&standard));
    const long long b = static_cast<long long>(std::mktime(&daylight));
    return static_cast<std::uint32_t>(a > b ? a - b : b - a);
}

std::string SwEvtCp::timeText(std::uint32_t stamp, bool dstCorrection)
{
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t base = localBase();
    std::time_t t = base + static_cast<std::time_t>(stamp);
    std::tm local{};
    localtime_r(&t, &local);
    if (dstCorrection && local.tm_isdst > 0) {
        t = base + static_cast<std::time_t>(stamp) - static_cast<std::time_t>(getDstShift());
        localtime_r(&t, &local);
    }
    char text[64];
    std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %d\n", kDays[local.tm_wday % 7],
                  kMonths[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  local.tm_year + 1900);
    return text;
}

bool SwEvtCp::isEventInLast24Hours(const KrEvtDetail& event)
{
    const std::time_t now = os::platform().time(nullptr);
    const std::uint32_t threshold = static_cast<std::uint32_t>(now - localBase() - kOneDay);
    return event.timeStamp >= threshold;
}

} // namespace quovarn

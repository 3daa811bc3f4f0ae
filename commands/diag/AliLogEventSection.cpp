// The controller report's event history: the log's sequence numbers, then
// every event the controller still holds, oldest first, in batches.

#include "commands/diag/SwAliLogCp.h"

#include "commands/diag/AliLogMessages.h"
#include "commands/diag/AliLogRecords.h"
#include "cvfdata/records/KrEvents.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "runtime/log/DebugLog.h"
#include "transport/controller/Controller.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace quovarn {
namespace {


// The largest number of events asked for at once. A batch that brings fewer than this also ends
// the reading loop in PrintEventDetails.
constexpr std::uint32_t kBatchEvents = 256;
constexpr std::uint32_t kEventBytes = sizeof(KrEvtDetail);
constexpr std::uint32_t kListHeaderBytes = sizeof(AliEventListHeader);
// Every locale, every class from debug upward: locale 0xFFFF, a zero byte, class -2.
constexpr std::uint32_t kEventFilter = 0xFE00FFFFu;
constexpr std::uint8_t kArgCdbSense = 1;
// This offset and the two below count from the start of the record, not from its description. They
// allow at most 127 - 56 + 1 = 72 sense bytes to be shown.
constexpr std::size_t kSenseOffset = 56;
constexpr std::size_t kSenseLengthOffset = 37;
constexpr std::size_t kLastSenseByte = 127;

constexpr std::uint32_t kSecondsPerDay = 86400;
constexpr std::uint32_t kBootRelativeMark = 0xFF000000u;

// The table starts at class -2, so the index is the class plus 2: class 0 gives "Info:" and class
// 4 gives "DEAD:". A class outside -2 to 4 is printed in hex after "UNDEF-", which keeps the index
// inside the table.
std::string classWord(std::int8_t eventClass)
{
    static const char* const kWords[] = {"DEBUG", "BG Work", "Info", "WARNING", "CRITICAL", "FATAL", "DEAD"};
    char text[32];
    if (eventClass >= -2 && eventClass <= 4)
        std::snprintf(text, sizeof text, "%s:", kWords[eventClass + 2]);
    else
        std::snprintf(text, sizeof text, "%s %-2X:", "UNDEF-", static_cast<int>(eventClass));
    return text;
}

// The description, within its field; for events with sense data, cut one
// character after "Sense:" and followed by the sense bytes in hex.
std::string descriptionPart(const KrEvtDetail& event)
{
    // A description that fills its field needs no terminating zero here, because strnlen stops at
    // the field's end.
    std::string text(event.description, strnlen(event.description, sizeof event.description));
    if (event.argType != kArgCdbSense)
        return text + "\n";
    const std::size_t sense = text.find("Sense:");
    if (sense != std::string::npos)
        text = text.substr(0, sense + std::strlen("Sense:") + 1);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&event);
    const std::size_t length = bytes[kSenseLengthOffset];
    // Two limits hold at once: the length byte in the record and the last sense byte. A length of
    // 100 therefore still stops after 72 bytes.
    for (std::size_t i = 0; i < length && kSenseOffset + i <= kLastSenseByte; ++i) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%.2X ", bytes[kSenseOffset + i]);
        text += hex;
    }
    return text + "\n";
}

} // namespace

bool SwAliLogCp::IsLeapYear(int year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

// Writes up to kTimeTextBytes into text, so the caller's buffer must be that large. A stamp whose
// top byte is 0xFF is a time since boot: 0xFF015180 leaves 0x15180, or 86400 seconds, and prints
// "1-days 0:0:0". Other stamps are seconds from the start of 2000 and print as year-month-day and
// time.
void SwAliLogCp::FormatEventTime(std::uint32_t stamp, char* text)
{
    const bool bootRelative = (stamp & kBootRelativeMark) == kBootRelativeMark;
    const std::uint32_t seconds = bootRelative ? stamp & ~kBootRelativeMark : stamp;
    long days = static_cast<long>(seconds / kSecondsPerDay);
    const std::uint32_t rest = seconds % kSecondsPerDay;
    const int hours = static_cast<int>(rest / 3600);
    const int minutes = static_cast<int>(rest % 3600 / 60);
    const int secs = static_cast<int>(rest % 60);
    if (bootRelative) {
        std::snprintf(text, kTimeTextBytes, "%ld-days %d:%d:%d", days, hours, minutes, secs);
        return;
    }
    int year = 2000;
    // Days count from 0, so the last day of a year is 364, or 365 in a leap year. Day 365 stays in
    // 2000, while day 366 becomes day 0 of 2001.
    while (days > 364 && !(days == 365 && IsLeapYear(year))) {
        days -= IsLeapYear(year) ? 366 : 365;
        ++year;
    }
    const int monthDays[12] = {31, IsLeapYear(year) ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int month = 0;
    // The bound on month keeps the index inside the table. For day 365 of 2000 the first eleven
    // months take 335 days and leave 30, which prints as 12-31 once both numbers count from 1.
    while (month < 11 && days >= monthDays[month])
        days -= monthDays[month++];
    std::snprintf(text, kTimeTextBytes, "%02d-%02d-%02ld,%02d:%02d:%02d ", year - 2000, month + 1, days + 1, hours,
                  minutes, secs);
}

int SwAliLogCp::PrintEventDetails(CpController* controller)
{
    debugPrint(3, "Entering SwAliLogCp::PrintEventDetails ");
    char timeText[kTimeTextBytes] = {};
    const int ctrlNumber = controller->getController()->getControllerId()->getCtrlNum();
    if (manager_ == nullptr || manager_->refresh() != 0) {
        say(kMsgNoRm, ctrlNumber);
        return -1;
    }
    Adapter* adapter = nullptr;
    if (manager_->getAdapter(&adapter) != 0 || adapter == nullptr) {
        say(kMsgNoAdapter, ctrlNumber);
        return -1;
    }
    KrEventLogInfo* info = nullptr;
    if (int status = adapter->getEventLogInfo(&info); status != 0)
        return status;
    if (info == nullptr)
        return -1;
    // The order must match kLabels in printSequenceInfo, and the code below relies on index 0
    // being the newest number and index 1 the oldest.
    const std::uint32_t numbers[5] = {info->newestSeqNum, info->oldestSeqNum, info->clearSeqNum,
                                      info->shutdownSeqNum, info->rebootSeqNum};
    printSequenceInfo(numbers);

    debugPrint(4, "SwAliLogCp::PrintEventDetails eventLogPtr_->oldestSeqNum=0x%X, eventLogPtr_->newestSeqNum=0x%X",
               numbers[1], numbers[0]);
    // The unsigned subtraction also holds when the numbers wrap: oldest 0xFFFFFFFE and newest 1
    // give 4 events. A result that is zero, or negative once signed, skips the loop.
    auto remaining = static_cast<std::int32_t>(numbers[0] - numbers[1] + 1);
    debugPrint(4, "SwAliLogCp::PrintEventDetails numEvents=%d", remaining);
    std::uint32_t next = numbers[1];
    // For 601 events the loop asks for 256, 256 and then 89. A failed read returns its status at
    // once, after the earlier batches have been printed.
    while (remaining > 0) {
        const std::uint32_t asked =
            static_cast<std::uint32_t>(remaining) <= kBatchEvents ? static_cast<std::uint32_t>(remaining) : kBatchEvents;
        const std::uint32_t size = kListHeaderBytes + asked * kEventBytes;
        std::unique_ptr<std::uint8_t[]> batch(new std::uint8_t[size]());
        if (int status = adapter->getEventList(next, batch.get(), size, kEventFilter); status != 0)
            return status;
        AliEventListHeader header{};
        std::memcpy(&header, batch.get(), sizeof header);
        // The batch holds no more events than were asked for.
        const std::uint32_t count = header.count < asked ? header.count : asked;
        KrEvtDetail first{};
        if (count > 0)
            std::memcpy(&first, batch.get() + kListHeaderBytes, sizeof first);
        for (std::uint32_t i = 0; i < count; ++i) {
            KrEvtDetail event{};
            // Records are copied out because their place in the byte buffer need not suit the
            // alignment of the type.
            std::memcpy(&event, batch.get() + kListHeaderBytes + i * kEventBytes, sizeof event);
            // The printed number counts up from the first record's own sequence number; the later
            // records' numbers are not read.
            printEvent(event, first.seqNum + i, timeText);
        }
        // A short batch means there is nothing further to fetch. The test also stops on an empty
        // batch, which would leave remaining and next unchanged and repeat the same request.
        if (count < kBatchEvents)
            break;
        remaining -= static_cast<std::int32_t>(count);
        next += count;
    }
    return 0;
}

void SwAliLogCp::printSequenceInfo(const std::uint32_t numbers[5])
{
    static const char* const kLabels[] = {"Sequence # of newest event in the log", "Sequence # of oldest event in the log",
                                          "Sequence # of last log clear", "Sequence # of last clean shutdown",
                                          "Sequence # of this session boot"};
    say(kMsgText, "                            NVRAM Event History");
    say(kMsgText, "\n                           ===================");
    say(kMsgNewLine);
    say(kMsgNewLine);
    say(kMsgText, "EVENT SEQUENCE INFORMATION");
    say(kMsgText, "\n--------------------------");
    for (int i = 0; i < 5; ++i) {
        char line[128];
        std::snprintf(line, sizeof line, "\n%-40s : %d", kLabels[i], static_cast<int>(numbers[i]));
        say(kMsgText, line);
    }
    say(kMsgNewLine);
    say(kMsgText, "EVENT DETAILS");
    say(kMsgText, "\n------------\n");
}

// The caller lends timeText, of at least kTimeTextBytes, and it is overwritten for every event.
// The finished line is passed as the argument of the "%s" message, so a percent sign in a
// description prints as it stands.
void SwAliLogCp::printEvent(const KrEvtDetail& event, std::uint32_t sequence, char* timeText)
{
    FormatEventTime(event.timeStamp, timeText);
    char number[16];
    std::snprintf(number, sizeof number, "%d: ", static_cast<int>(sequence));
    std::string line = number;
    line += timeText;
    line += classWord(event.eventClass);
    line += descriptionPart(event);
    say(kMsgText, line.c_str());
}

} // namespace quovarn

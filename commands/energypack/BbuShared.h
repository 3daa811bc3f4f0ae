#pragma once
// What the energy-pack show and set share: one DCMD of the pack, and the
// firmware times of the energy pack: seconds since 2000-01-01 00:00:00 of
// the controller's local time. They are turned into calendar fields by
// arithmetic on that count alone, so the host's zone and its daylight
// saving never shift a learn time.

#include "driver/CommandProcessor.h"
#include "driver/CorvaneCreator.h"
#include "runtime/os/List.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace quovarn {
class CpController;
}

namespace quovarn::bbu {

// One DCMD on the command's controller, mailbox byte 0 = mbox0 and the
// rest zero, moving at most length bytes to or from bytes; the firmware
// status.
int sendDcmd(::quovarn::CpController* controller, std::uint32_t opcode, std::uint8_t* bytes, std::uint32_t length,
             std::uint8_t mbox0 = 0);
// The same DCMD on a record of variable size that may be shorter than the
// buffer: at least `least` bytes (its head) must come.
int sendVariable(::quovarn::CpController* controller, std::uint32_t opcode, std::uint8_t* bytes, std::uint32_t length,
                 std::uint32_t least);
// A DCMD without data.
inline int sendDcmd(::quovarn::CpController* controller, std::uint32_t opcode)
{
    return sendDcmd(controller, opcode, nullptr, 0);
}
// A record's DCMD: the record's own size bounds the transfer.
template <class Record>
int sendRecord(::quovarn::CpController* controller, std::uint32_t opcode, Record& record, std::uint8_t mbox0 = 0)
{
    static_assert(std::is_trivially_copyable<Record>::value, "a firmware record");
    return sendDcmd(controller, opcode, reinterpret_cast<std::uint8_t*>(&record), sizeof record, mbox0);
}

struct FwCalendar {
    int weekday = 0; // Sunday 0
    int year = 2000;
    int month = 0;   // January 0
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

FwCalendar fwCalendar(std::uint32_t seconds);

extern const char* const kWeekdayNames[7];
extern const char* const kMonthNames[12];

// "%s, %s %d, %d at %.2d:%.2d:%.2d": week day, month, day, year and time.
std::string calendarText(std::uint32_t seconds);
// The last-learn text: "Unknown" for 1, "Completed, time unknown" for
// 0xFFFFFFFF, otherwise "Completed, " and the calendar text.
std::string lastLearnText(std::uint32_t value);

// Seconds from the controller time now to the next start on week day day
// (Sunday 0) at hour hour:00:00; -1 when now is that very hour's first minute.
std::int64_t secondsToLearnStart(std::uint32_t now, int day, int hour);

} // namespace quovarn::bbu

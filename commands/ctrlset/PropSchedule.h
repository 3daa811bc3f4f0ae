#pragma once
// What the patrol-read and consistency-check schedule cases share: the
// start-time check and calendar, the delay conversion and the excluded-VD
// list of a command.

#include "commands/ctrlset/StCtPrCp.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "runtime/os/List.h"

namespace quovarn {
class VirtualDisk;
}

namespace quovarn::ctrlset {

// Year, month, day and hour of a schedule start: false when the date does
// not exist or lies before 2000.
bool validStartTime(long long year, long long month, long long day, long long hour);
// The four parts as a calendar time (minutes and seconds 0).
std::tm startCalendar(const long long* part);
// "yyyy/mm/dd hh:00:00".
std::string startShown(const long long* part);
// Hours to the stored seconds (0: continuous); false with the refusal text.
// Bounded: no more than 65535 hours.
bool delaySeconds(long long hours, bool bounded, std::uint32_t* seconds, const char** refusal);
// "<n> hours" of stored seconds.
std::string delayShown(std::uint32_t seconds);
// The controller's VDs, or null with the refusal row made when it has none.
ArrayList<VirtualDisk*>* controllerVds(StCtPrCp& cp, PropRun& run);
// The VD whose 8-bit target id is target, or null.
VirtualDisk* vdOfTarget(ArrayList<VirtualDisk*>* vds, long long target);
std::uint16_t fullTargetId(VirtualDisk* vd);

} // namespace quovarn::ctrlset

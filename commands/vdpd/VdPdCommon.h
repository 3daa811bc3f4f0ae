#pragma once
// Helpers the drive and virtual-drive processors share: the kind check of
// their creators, option reads, drive names and the time-left text of a
// background operation.

#include "driver/CorvaneCreator.h"
#include "driver/FirstFailure.h"
#include "driver/MWCliRootCp.h"
#include "parser/KeyValue.h"
#include "parser/OptionQuery.h"
#include "runtime/os/List.h"

#include <cstdint>
#include <functional>
#include <string>

namespace quovarn {

class CommandProcessor;
class PhysicalDevice;

namespace vdpd {

constexpr std::uint16_t kCorvaneKind = 7;
constexpr int kAllObjects = 500;

bool has(const parser::OptionQuery& query, int token);
// The n-th option of the token as an integer; 0 when absent.
int value(const parser::OptionQuery& query, int token, int n = 0);

// "/c%d/e%d/s%d", or "/c%d/s%d" for a drive without enclosure.
std::string driveName(int ctrl, std::uint16_t enclosure, std::uint8_t slot);
std::string driveName(int ctrl, PhysicalDevice* pd);

// The time a background operation still needs, from its 16-bit progress
// (of 65535) and its time value: with point-in-time progress the time
// value is the seconds per percent, otherwise the seconds it has run.
std::string estimatedTimeLeft(std::uint16_t progress, std::uint16_t timeValue, bool pointInTime);

} // namespace vdpd

// The base of the processors that act on each selected drive in turn.
class DriveSelectionCp : public MWCliRootCp {
protected:
    // What is done with one drive: 0, or the code of the row it added.
    using DriveStep = std::function<int(PhysicalDevice* pd, const std::string& name)>;
    // Resolves the selection and runs the step on each drive; the run code
    // is 255 when the selection added rows, else the first failing code
    // (low byte). *resolved is false when the selection found nothing; the
    // selection's result (low byte) is answered then.
    int runOnSelectedDrives(CpController* controller, CmdObject* command, const DriveStep& step, bool* resolved);
    // The start every drive processor shares: a command and the controller's
    // manager; false when the run ends here with *result.
    bool openManager(CpController* controller, CmdObject* command, const char* noManager, int* result);
    // The row of an operation's firmware status ("-" on success); the first
    // failure becomes the run code (its low byte).
    void resultRow(const std::string& name, int status, std::uint8_t* code);
    // The document of a run over resolved drives, or the selection's own.
    int endRun(int code, bool resolved);
};

} // namespace quovarn

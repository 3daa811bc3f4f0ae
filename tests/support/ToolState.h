#pragma once
// The tool's run-wide settings, which a run sets as it goes and a process
// keeps to its end: the run flags, the output mode and pager, the output
// file, the console printer, the debug log's settings and the processors'
// shared state. What a fresh process starts with, what they are now, and
// putting them back: the in-process tests do after every test
// (ToolStateHook.cpp), the fuzz harness before every run.

#include <cstdint>
#include <string>

#include "runtime/messages/CtPrint.h"
#include "runtime/output/Output.h"

namespace quovarn {
class CpController;
class RaidManager;
} // namespace quovarn

namespace quovarn::test {

struct RunSettings {
    bool helpMode = false;
    bool allControllersFlag = false;
    bool downloadFlag = false;
    bool eraseFlag = false;
    bool setGetFlag = false;
    bool krOnlyFlag = false;
    bool busyFlag = false;
    bool oemWording = false;

    int debugLevel = 4;
    std::string debugLogFileName = "quovarn.log";
    std::string debugConfFileName = "quovarnconf.ini";
    std::uint32_t debugRotateSize = 3145728;
    std::int32_t debugRotateCount = 3;

    std::int32_t outputMode = OUTPUT_TEXT;
    std::uint32_t outputPageLength = 0;
    std::uint32_t outputLineCount = 0;
    std::string outputFileName;
    bool outputToFile = false;
    bool textOutputToStandardError = false;
    int outputFolderFd = kOutputFolderCurrent;
    std::uint64_t responsesTotal = 0;
    std::uint64_t responsesLeft = 0;
    bool driveFull = false;
    bool logFileFailed = false;
    bool outputLost = false;

    std::uint8_t printerMode = CtPrint::MODE_CONSOLE | CtPrint::MODE_FILE;
    std::uint8_t printerPageLength = 0;
    std::uint16_t printerLineCount = 0;
    std::string printerFileName;

    std::uint8_t currentCtrlNumber = 0;
    bool noController = false;
    RaidManager* currentRaidManager = nullptr;
    CpController* currentCpController = nullptr;
    bool responsePrinted = false;
    bool answersHeld = false;
    int processorCode = 0;
    bool detailedOnSuccess = false;

    // The settings as a process starts with them.
    static RunSettings ofAFreshProcess() { return RunSettings(); }
    // The settings as they stand.
    static RunSettings now();
    // The settings put in force (with the application logs' state and the
    // JSON request of the command line as at the start).
    void apply() const;
};

// The settings that differ, one line each ("  name: expected, actual"); empty
// when none do.
std::string differences(const RunSettings& expected, const RunSettings& actual);

// A run's leftovers back at a fresh process's: the debug log closed (a run's
// or one a test opened; lines logged afterwards are dropped until a run or a
// test opens one, as after any run), text still buffered for standard output
// written out, an output file left open closed, the processors' shared
// response emptied, and the settings of a fresh process in force.
void resetRunState();

} // namespace quovarn::test

/*
 * Moves the tool's global settings into a RunSettings and back, and reports where two of them
 * differ. The snapshot, the write-back and the comparison each go through the same fields, so a
 * new setting needs a line in all three or it escapes either the reset or the check. Resetting
 * after a run first closes and empties what the run left open, then applies a default-built
 * RunSettings over the globals.
 */
#include "tests/support/ToolState.h"

#include <cstdio>
#include <sstream>

#include "driver/MWCliRootCp.h"
#include "driver/support/RuntimeBridge.h"
#include "runtime/log/DebugLog.h"
#include "runtime/os/DiagnosticStream.h"
#include "runtime/support/RunFlags.h"

namespace quovarn::test {
namespace {

// Taking the array by reference keeps its size known, so sizeof is 64 and not that of a pointer. A
// name longer than 63 characters is cut to 63 and still ends in a null.
template <class T>
void copyName(char (&to)[64], const T& from)
{
    std::snprintf(to, sizeof to, "%s", from.c_str());
}

} // namespace

// Reads only, so it can be called at any point of a run without disturbing it.
RunSettings RunSettings::now()
{
    RunSettings s;
    s.helpMode = quovarn::helpMode;
    s.allControllersFlag = quovarn::allControllersFlag;
    s.downloadFlag = quovarn::downloadFlag;
    s.eraseFlag = quovarn::eraseFlag;
    s.setGetFlag = quovarn::setGetFlag;
    s.krOnlyFlag = quovarn::krOnlyFlag;
    s.busyFlag = quovarn::busyFlag;
    s.oemWording = quovarn::oemWording;

    s.debugLevel = DEBUGLEVEL;
    s.debugLogFileName = quovarn::debugLogFileName;
    s.debugConfFileName = quovarn::debugConfFileName;
    s.debugRotateSize = quovarn::debugRotateSize;
    s.debugRotateCount = quovarn::debugRotateCount;

    s.outputMode = OutputMode;
    s.outputPageLength = quovarn::outputPageLength;
    s.outputLineCount = quovarn::outputLineCount;
    s.outputFileName = quovarn::outputFileName;
    s.outputToFile = quovarn::outputToFile;
    s.textOutputToStandardError = quovarn::textOutputToStandardError;
    // Just the descriptor's number is kept. Neither this nor apply duplicates or closes it, so a
    // snapshot does not keep the folder open.
    s.outputFolderFd = quovarn::outputFolderFd;
    s.responsesTotal = quovarn::responsesTotal;
    s.responsesLeft = quovarn::responsesLeft;
    s.driveFull = DriveFull;
    s.logFileFailed = LogFileFailed;
    s.outputLost = OutputLost;

    // The printer has a page length and line count of its own, apart from the outputPageLength and
    // outputLineCount globals above, so both pairs are saved.
    const CtPrint* printer = CtPrint::getInstance();
    s.printerMode = printer->getMode();
    s.printerPageLength = printer->getPageLength();
    s.printerLineCount = printer->getLineCount();
    s.printerFileName = printer->getFileName();

    s.currentCtrlNumber = MWCliRootCp::currentCtrlNumber;
    s.noController = MWCliRootCp::noController;
    // These two are bare pointers that the snapshot does not own. Applying it later puts the same
    // addresses back, so the objects must still be alive then.
    s.currentRaidManager = MWCliRootCp::currentRaidManager;
    s.currentCpController = MWCliRootCp::currentCpController;
    s.responsePrinted = MWCliRootCp::responsePrinted;
    s.answersHeld = MWCliRootCp::answersHeld;
    s.processorCode = MWCliRootCp::processorCode;
    s.detailedOnSuccess = MWCliRootCp::detailedOnSuccess;
    return s;
}

void RunSettings::apply() const
{
    // Inside this member function a plain name means the field, so the global of the same name
    // needs its quovarn:: qualifier. Without it the line would assign the field to itself, which a
    // const method does not allow.
    quovarn::helpMode = helpMode;
    quovarn::allControllersFlag = allControllersFlag;
    quovarn::downloadFlag = downloadFlag;
    quovarn::eraseFlag = eraseFlag;
    quovarn::setGetFlag = setGetFlag;
    quovarn::krOnlyFlag = krOnlyFlag;
    quovarn::busyFlag = busyFlag;
    quovarn::oemWording = oemWording;

    DEBUGLEVEL = debugLevel;
    // These globals are arrays of 64 characters, not strings, hence the bounded copy instead of an
    // assignment.
    copyName(quovarn::debugLogFileName, debugLogFileName);
    copyName(quovarn::debugConfFileName, debugConfFileName);
    quovarn::debugRotateSize = debugRotateSize;
    quovarn::debugRotateCount = debugRotateCount;
    // These two have no field in RunSettings and go to fixed values whatever the object holds. A
    // now() followed later by apply() therefore sets them to 0 and false, not to what they were,
    // and differences() does not report them.
    setAppLogStates(0);
    setJsonOutputRequested(false);

    OutputMode = outputMode;
    quovarn::outputPageLength = outputPageLength;
    quovarn::outputLineCount = outputLineCount;
    quovarn::outputFileName = outputFileName;
    quovarn::outputToFile = outputToFile;
    quovarn::textOutputToStandardError = textOutputToStandardError;
    quovarn::outputFolderFd = outputFolderFd;
    quovarn::responsesTotal = responsesTotal;
    quovarn::responsesLeft = responsesLeft;
    DriveFull = driveFull;
    LogFileFailed = logFileFailed;
    OutputLost = outputLost;

    CtPrint* printer = CtPrint::getInstance();
    printer->setMode(printerMode);
    printer->setPageLength(printerPageLength);
    printer->setLineCount(printerLineCount);
    printer->setFileName(printerFileName);

    MWCliRootCp::currentCtrlNumber = currentCtrlNumber;
    MWCliRootCp::noController = noController;
    MWCliRootCp::currentRaidManager = currentRaidManager;
    MWCliRootCp::currentCpController = currentCpController;
    MWCliRootCp::responsePrinted = responsePrinted;
    MWCliRootCp::answersHeld = answersHeld;
    MWCliRootCp::processorCode = processorCode;
    MWCliRootCp::detailedOnSuccess = detailedOnSuccess;
}

std::string differences(const RunSettings& expected, const RunSettings& actual)
{
    std::ostringstream out;
    // The unary plus turns the 8-bit fields into int, so that a controller number of 7 prints as
    // "7" and not as a control character. Flags print as 0 or 1: helpMode expected off but found
    // on gives "helpMode: 0, 1".
    auto compare = [&out](const char* name, const auto& e, const auto& a) {
        if (!(e == a))
            out << "\n  " << name << ": " << +e << ", " << +a;
    };
    // The quotes make an empty name or a trailing blank visible in the report.
    auto compareText = [&out](const char* name, const std::string& e, const std::string& a) {
        if (e != a)
            out << "\n  " << name << ": \"" << e << "\", \"" << a << "\"";
    };
    compare("helpMode", expected.helpMode, actual.helpMode);
    compare("allControllersFlag", expected.allControllersFlag, actual.allControllersFlag);
    compare("downloadFlag", expected.downloadFlag, actual.downloadFlag);
    compare("eraseFlag", expected.eraseFlag, actual.eraseFlag);
    compare("setGetFlag", expected.setGetFlag, actual.setGetFlag);
    compare("krOnlyFlag", expected.krOnlyFlag, actual.krOnlyFlag);
    compare("busyFlag", expected.busyFlag, actual.busyFlag);
    compare("oemWording", expected.oemWording, actual.oemWording);
    compare("DEBUGLEVEL", expected.debugLevel, actual.debugLevel);
    compareText("debugLogFileName", expected.debugLogFileName, actual.debugLogFileName);
    compareText("debugConfFileName", expected.debugConfFileName, actual.debugConfFileName);
    compare("debugRotateSize", expected.debugRotateSize, actual.debugRotateSize);
    compare("debugRotateCount", expected.debugRotateCount, actual.debugRotateCount);
    compare("OutputMode", expected.outputMode, actual.outputMode);
    compare("outputPageLength", expected.outputPageLength, actual.outputPageLength);
    compare("outputLineCount", expected.outputLineCount, actual.outputLineCount);
    compareText("outputFileName", expected.outputFileName, actual.outputFileName);
    compare("outputToFile", expected.outputToFile, actual.outputToFile);
    compare("textOutputToStandardError", expected.textOutputToStandardError, actual.textOutputToStandardError);
    compare("outputFolderFd", expected.outputFolderFd, actual.outputFolderFd);
    compare("responsesTotal", expected.responsesTotal, actual.responsesTotal);
    compare("responsesLeft", expected.responsesLeft, actual.responsesLeft);
    compare("DriveFull", expected.driveFull, actual.driveFull);
    compare("LogFileFailed", expected.logFileFailed, actual.logFileFailed);
    compare("OutputLost", expected.outputLost, actual.outputLost);
    compare("printer mode", expected.printerMode, actual.printerMode);
    compare("printer page length", expected.printerPageLength, actual.printerPageLength);
    compare("printer line count", expected.printerLineCount, actual.printerLineCount);
    compareText("printer file name", expected.printerFileName, actual.printerFileName);
    compare("currentCtrlNumber", expected.currentCtrlNumber, actual.currentCtrlNumber);
    compare("noController", expected.noController, actual.noController);
    // Only null or not null is compared, since an address would tell the reader nothing.
    // "currentRaidManager: 1, 0" means that null was expected and a manager was found; two
    // different managers count as equal.
    compare("currentRaidManager", expected.currentRaidManager == nullptr, actual.currentRaidManager == nullptr);
    compare("currentCpController", expected.currentCpController == nullptr, actual.currentCpController == nullptr);
    compare("responsePrinted", expected.responsePrinted, actual.responsePrinted);
    compare("answersHeld", expected.answersHeld, actual.answersHeld);
    compare("processorCode", expected.processorCode, actual.processorCode);
    compare("detailedOnSuccess", expected.detailedOnSuccess, actual.detailedOnSuccess);
    return out.str();
}

void resetRunState()
{
    DebugLog::destroyInstance();
    // The flush and the close come before the settings are applied, because apply() overwrites
    // outputFileName, outputToFile and the rest of the output settings this run's text was written
    // under.
    if (outputBufferFill() > 0)
        flushOutputBuffer();
    closeOutputFile();
    // The shared objects are emptied in place and not replaced, so other holders of these pointers
    // see them empty as well.
    const SharedResponseParts& parts = sharedResponseParts();
    parts.detailedStatus->Clear();
    parts.responseArray->Clear();
    parts.responseData->Clear();
    parts.description->clear();
    parts.operationName->clear();
    // Must stay after the clean-up above: settings that those calls change are then overwritten
    // with the fresh values too.
    RunSettings::ofAFreshProcess().apply();
    MWCliRootCp::clearShortAnswerNotes();
}

} // namespace quovarn::test

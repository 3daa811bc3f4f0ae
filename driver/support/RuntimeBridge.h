#pragma once
// The driver's view of the runtime's output and logging state, and of the
// RAID model's manager registry: one small set of calls, so that the
// dispatch code reads as what it does.

#include "driver/support/JsonModel.h"
#include "runtime/log/DebugLog.h"

#include <cstdint>
#include <string>

class Controller;

namespace quovarn {

class RaidManager;
class Adapter;

// The response objects every processor binds, made once by the output layer.
struct SharedResponse {
    json::Array* detailedStatus;
    json::Array* responseArray;
    json::Object* responseData;
    std::string* description;
    std::string* operationName;
};
SharedResponse& sharedResponse();

// Debug log of the run.
void setDebugLevel(int level);
void startDebugLog(bool noLog);
void stopDebugLog();

// "Command Status" texts.
std::string operatingSystemText();

// Output front end.
void setRuntimeOutputMode(int mode);
void setOutputPager(int lineCount, int pageLength);
void setOutputFileName(const std::string& name);
void setOutputToFile(bool on);
void setResponseCounts(std::uint64_t count);
// Whether no document of the run has been printed yet.
bool noResponsePrinted();
// The next document is the last one of the run (closes the JSON wrapper).
void nextResponseIsLast();
bool jsonOutputMode();
bool outputDestinationFull();
void clearOutputDestinationFull();
bool outputFileOpenFailed();
void clearOutputFileOpenFailed();
void closeOutputFile();
void printDocument(const json::Object& document);
// A document outside the run's planned ones (an output failure reported on
// standard output): in JSON mode it gets a wrapper of its own, so standard
// output stays valid JSON.
void printStandaloneDocument(const json::Object& document);

// Console printer.
int getConsolePrinterMode();
void setConsolePrinterMode(int mode);
void setConsolePageLength(std::uint8_t lines);
void setConsolePrinterFileName(const std::string& name);
void flushConsolePrinter();

// Application logs (configured, never written).
void setAppLogStates(int state);
void setAppDebugLogLevel(int level);

// A status object for a code and a text (the unused printError path).
void printErrorStatus(int code, const char* text);

// RAID model.
RaidManager* raidManagerFor(Controller* controller);
void releaseRaidManagers();

} // namespace quovarn

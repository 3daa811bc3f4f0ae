#pragma once
// The driver's own steps over the runtime's output and logging state: the
// ones that are more than a plain read or write of a runtime variable.

#include "model/RaidManager.h"
#include "runtime/json/Elements.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/CtPrint.h"
#include "runtime/output/Output.h"

#include <cstdint>
#include <string>

namespace quovarn {

// "Command Status" texts.
std::string operatingSystemText();

// Output front end.
void setOutputPager(int lineCount, int pageLength);
void setResponseCounts(std::uint64_t count);
// Whether no document of the run has been printed yet.
bool noResponsePrinted();
// The next document is the last one of the run (closes the JSON wrapper).
void nextResponseIsLast();
void closeOutputFile();
// A document outside the run's planned ones (an output failure reported on
// standard output): in JSON mode it gets a wrapper of its own, so standard
// output stays valid JSON.
void printStandaloneDocument(const json::Object& document);

// Application logs (configured, never written).
void setAppLogStates(int state);
void setAppDebugLogLevel(int level);

// A status object for a code and a text (the unused printError path).
void printErrorStatus(int code, const char* text);

} // namespace quovarn

#pragma once
// The output front end: the single path by which response documents reach
// the user. It picks the writer for the output mode, collects text in a
// 2048-byte buffer, pages it, sends it to standard output or appends it to
// the logfile, and in JSON mode frames the documents of one command as one
// JSON value {"Controllers":[...]}.

#include "runtime/json/Elements.h"

#include <cstdint>
#include <string>

namespace quovarn {

class FileHandle;
class FileIO;

namespace json {
class Writer;
}

enum : int32_t { OUTPUT_JSON = 1, OUTPUT_TEXT = 2 };

// 1 JSON, 2 text (the default), anything else prints nothing.
extern int32_t OutputMode;
int32_t getOutputMode();

// Paging of the response text: after outputPageLength lines (0: never) the
// pager waits for a key and outputLineCount starts again from 0.
extern uint32_t outputPageLength;
extern uint32_t outputLineCount;
// When outputToFile is set, text output is appended to outputFileName,
// named from the folder of outputFolderFd (kOutputFolderCurrent: the
// current directory).
extern std::string outputFileName;
extern bool outputToFile;
// The text output goes to standard error instead of standard output: the
// general help that answers a command refused under J, whose standard
// output is the JSON document of the refusal alone.
extern bool textOutputToStandardError;
inline constexpr int kOutputFolderCurrent = -100; // AT_FDCWD
extern int outputFolderFd;
// The open logfile (null while closed) and the file service it came from.
extern FileHandle* outputFileHandle;
extern FileIO* outputFileIO;
// Documents of the current command, and those still to come, in JSON mode.
extern uint64_t responsesTotal;
extern uint64_t responsesLeft;

// The response parts that every command processor's base shares.
struct SharedResponseParts {
    json::Array* detailedStatus = nullptr;
    json::Array* responseArray = nullptr;
    json::Object* responseData = nullptr;
    std::string* description = nullptr;
    std::string* operationName = nullptr;
};

// Creates the writers and the shared response parts once (later calls do
// nothing); everything below calls it first as well.
void initOutputWriters();
const SharedResponseParts& sharedResponseParts();

json::Writer* getCurrentWriter();
void printResponse(const json::Object& document);
void printResponse(const json::UnknownElement& document);
// The document as text tables into the output file, whatever the output
// mode: a file the tool keeps in text holds the same text under J. Nothing
// is written while no output file is on (outputToFile clear), so that
// standard output under J stays one JSON text.
void printTextToOutputFile(const json::Object& document);
void outputText(const char* text);
void flushOutputBuffer();
void flushControllerOutput();

// The text collected for the current JSON document, and the pending bytes
// of the output buffer (for tests and diagnostics).
const std::string& outputJsonText();
uint32_t outputBufferFill();

} // namespace quovarn

using quovarn::flushControllerOutput;
using quovarn::flushOutputBuffer;
using quovarn::getCurrentWriter;
using quovarn::getOutputMode;
using quovarn::initOutputWriters;
using quovarn::OUTPUT_JSON;
using quovarn::OUTPUT_TEXT;
using quovarn::outputFileHandle;
using quovarn::outputFileIO;
using quovarn::outputFileName;
using quovarn::outputFolderFd;
using quovarn::outputLineCount;
using quovarn::OutputMode;
using quovarn::outputPageLength;
using quovarn::outputText;
using quovarn::outputToFile;
using quovarn::printResponse;
using quovarn::responsesLeft;
using quovarn::responsesTotal;
using quovarn::sharedResponseParts;

/*
 * Carries the text of response documents to standard output, standard error or a file.
 * printResponse picks the writer for OutputMode; the writer calls outputText, which gathers the
 * text in the fixed buffer or, in unpaged JSON mode, in jsonText; flushControllerOutput then sends
 * it out. The buffer, the writers and the shared response parts sit in one state object, while the
 * mode, the file settings and the response counters are globals read at each call.
 */
#include "runtime/output/Output.h"

#include "runtime/messages/CtPrint.h"
#include "runtime/os/DiagnosticStream.h"
#include "runtime/os/FileIO.h"
#include "runtime/os/ReplaceFile.h"
#include "runtime/os/System.h"
#include "runtime/output/Writers.h"

#include <cstdio>
#include <cstring>

#include <fcntl.h>

namespace quovarn {

int32_t OutputMode = OUTPUT_TEXT;
uint32_t outputPageLength = 0;
uint32_t outputLineCount = 0;
std::string outputFileName;
bool outputToFile = false;
bool textOutputToStandardError = false;
int outputFolderFd = kOutputFolderCurrent;
// The header spells the value out as a number, so the build stops here on a platform where
// AT_FDCWD differs.
static_assert(kOutputFolderCurrent == AT_FDCWD, "the current directory's descriptor");
// Opened by the first flush that goes to a file and then kept, so a changed outputFileName has no
// effect until this is null again.
FileHandle* outputFileHandle = nullptr;
FileIO* outputFileIO = nullptr;
uint64_t responsesTotal = 0;
uint64_t responsesLeft = 0;

namespace {

constexpr uint32_t kBufferBytes = 2048;
// One byte stays free for the terminator: a full buffer holds 2047 characters and the zero at
// index 2047.
constexpr uint32_t kMaxFill = kBufferBytes - 1;

struct OutputState {
    char buffer[kBufferBytes] = {};
    uint32_t fill = 0;
    std::string jsonText;
    json::JWriter jsonWriter;
    json::LWriter textWriter;
    json::UnknowWriter silentWriter;
    json::Array detailedStatus;
    json::Array responseArray;
    json::Object responseData;
    std::string description;
    std::string operationName;
    SharedResponseParts shared;
};

// Made on first use and kept to process exit: static destructors of other
// modules may still print through it.
OutputState& state()
{
    static OutputState* s = [] {
        auto* made = new OutputState();
        made->shared.detailedStatus = &made->detailedStatus;
        made->shared.responseArray = &made->responseArray;
        made->shared.responseData = &made->responseData;
        made->shared.description = &made->description;
        made->shared.operationName = &made->operationName;
        outputFileIO = FileIO::getInstance();
        return made;
    }();
    return *s;
}

void writeToStdout(const char* text, size_t length) { std::fwrite(text, 1, length, stdout); }

// Does no range check: the caller must keep fill plus length within kMaxFill. The file branch of
// the flush prints with %s and needs the terminator.
void appendToBuffer(const char* text, size_t length)
{
    OutputState& s = state();
    std::memcpy(s.buffer + s.fill, text, length);
    s.fill += static_cast<uint32_t>(length);
    s.buffer[s.fill] = '\0';
}

} // namespace

void initOutputWriters() { (void)state(); }

namespace {
bool jsonOutputActive() { return OutputMode == OUTPUT_JSON; }
// Diagnostics printed while a JSON document is being answered go to
// standard error; registered before main so that it holds for every line.
const bool kJsonQueryRegistered = (setJsonOutputQuery(jsonOutputActive), true);
} // namespace

const SharedResponseParts& sharedResponseParts() { return state().shared; }

int32_t getOutputMode() { return OutputMode; }

json::Writer* getCurrentWriter()
{
    OutputState& s = state();
    switch (OutputMode) {
    case OUTPUT_JSON: return &s.jsonWriter;
    case OUTPUT_TEXT: return &s.textWriter;
    default: return &s.silentWriter;
    }
}

const std::string& outputJsonText() { return state().jsonText; }
uint32_t outputBufferFill() { return state().fill; }

void outputText(const char* text)
{
    if (text == nullptr)
        return;
    OutputState& s = state();
    // Paging is tested before the mode, so with a page length set JSON text also goes through the
    // buffer and not into jsonText. A page may end in the middle of the text, hence the single
    // characters: with a length of 24, the 24th newline flushes and waits for a key.
    if (outputPageLength != 0) {
        for (const char* p = text; *p != '\0'; ++p) {
            s.buffer[s.fill++] = *p;
            s.buffer[s.fill] = '\0';
            if (*p == '\n')
                ++outputLineCount;
            if (s.fill >= kMaxFill || outputLineCount >= outputPageLength)
                flushOutputBuffer();
            if (outputLineCount >= outputPageLength) {
                std::fflush(stdout);
                Keyboard::getInstance()->waitForKey();
                outputLineCount = 0;
            }
        }
        return;
    }
    if (OutputMode == OUTPUT_JSON) {
        s.jsonText += text;
        return;
    }
    size_t length = std::strlen(text);
    if (s.fill + length <= kMaxFill) {
        appendToBuffer(text, length);
        return;
    }
    // Fills the buffer up, then passes the rest on in pieces of at most 2047. With 2000 bytes
    // pending and a text of 3000, the pieces are 47, 2047 and 906; each is flushed, so nothing
    // stays pending.
    size_t first = kMaxFill - s.fill;
    appendToBuffer(text, first);
    flushOutputBuffer();
    text += first;
    length -= first;
    while (length > 0) {
        size_t piece = length < kMaxFill ? length : kMaxFill;
        appendToBuffer(text, piece);
        flushOutputBuffer();
        text += piece;
        length -= piece;
    }
}

void flushOutputBuffer()
{
    OutputState& s = state();
    if (s.fill == 0)
        return;
    if (outputToFile) {
        FileIO* io = outputFileIO != nullptr ? outputFileIO : FileIO::getInstance();
        // Never through a link, a FIFO or a device put at the name.
        if (outputFileHandle == nullptr)
            outputFileHandle = openOutputFile(io, outputFolderFd, outputFileName, "a+");
        if (outputFileHandle != nullptr) {
            // Buffered streams report a full disk only when flushed.
            if (io->printf(outputFileHandle, "%s", s.buffer) < 0 || io->flush(outputFileHandle) != 0)
                DriveFull = true;
        } else {
            // The text is lost; the response handler reports the file.
            LogFileFailed = true;
        }
    } else if (textOutputToStandardError) {
        std::fwrite(s.buffer, 1, s.fill, stderr);
        std::fflush(stderr);
    } else {
        writeToStdout(s.buffer, s.fill);
        // Out of the C library's buffer too: text already reported must not
        // be lost if the process is ended abruptly afterwards.
        std::fflush(stdout);
    }
    std::memset(s.buffer, 0, kBufferBytes);
    s.fill = 0;
}

void flushControllerOutput()
{
    if (OutputMode != OUTPUT_JSON) {
        flushOutputBuffer();
        return;
    }
    OutputState& s = state();
    // Anything paged into the buffer goes first, in its order.
    flushOutputBuffer();
    // The counters decide the frame. For two documents both start at 2: the first prints the
    // header, lowers responsesLeft to 1 and adds a comma; the second lowers it to 0 and closes the
    // array.
    if (responsesLeft == responsesTotal)
        std::fputs("{\n\"Controllers\":[\n", stdout);
    writeToStdout(s.jsonText.data(), s.jsonText.size());
    if (responsesLeft != 0)
        --responsesLeft;
    if (responsesLeft != 0)
        std::fputs(",\n", stdout);
    else
        std::fputs("\n]\n}\n", stdout);
    std::fflush(stdout);
}

void printResponse(const json::Object& document)
{
    json::Writer* writer = getCurrentWriter();
    writer->Write(document);
    flushControllerOutput();
    // The flush leaves jsonText as it is; without this the next document would print this one
    // again.
    state().jsonText.clear();
}

void printTextToOutputFile(const json::Object& document)
{
    if (!outputToFile)
        return;
    OutputState& s = state();
    // Both are set aside because outputText reads them: under J the text would otherwise land in
    // jsonText and miss the file.
    const int32_t mode = OutputMode;
    const uint32_t pageLength = outputPageLength;
    // A file is never paged.
    OutputMode = OUTPUT_TEXT;
    outputPageLength = 0;
    s.textWriter.Write(document);
    flushOutputBuffer();
    OutputMode = mode;
    outputPageLength = pageLength;
}

void printResponse(const json::UnknownElement& document)
{
    json::Writer* writer = getCurrentWriter();
    writer->Write(document);
    flushControllerOutput();
    state().jsonText.clear();
}

} // namespace quovarn

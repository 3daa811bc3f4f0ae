/*
 * Carries driver values into the runtime's global output and log state, and prints the documents
 * the driver builds itself. The total and remaining response counts are shared: setResponseCounts
 * makes them equal, noResponsePrinted tests that equality, and two other functions adjust them
 * around a document. Signed values are brought into range before they are narrowed.
 */
#include "driver/support/RuntimeBridge.h"

#include "driver/support/ModelBridge.h"
#include "runtime/log/AppLog.h"
#include "runtime/messages/Console.h"
#include "runtime/messages/CtError.h"
#include "runtime/messages/CtPrint.h"
#include "runtime/messages/Messages.h"
#include "runtime/os/FileIO.h"
#include "runtime/os/System.h"
#include "runtime/output/Output.h"

#include "model/RaidManager.h"

namespace quovarn {





std::string operatingSystemText()
{
    // The preset text stays if the call writes nothing.
    char buffer[256] = "Unknown";
    System::getInstance()->getOsName(buffer, sizeof buffer);
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}


void setOutputPager(int lineCount, int pageLength)
{
    // Without the test, -1 would turn into 4294967295 lines.
    outputLineCount = static_cast<std::uint32_t>(lineCount < 0 ? 0 : lineCount);
    outputPageLength = static_cast<std::uint32_t>(pageLength < 0 ? 0 : pageLength);
}



void setResponseCounts(std::uint64_t count)
{
    responsesTotal = count;
    responsesLeft = count;
}

bool noResponsePrinted()
{
    return responsesLeft == responsesTotal;
}

void nextResponseIsLast()
{
    // With 5 planned and none printed both counts become 1; with 3 of 5 left only the remaining
    // count changes.
    if (responsesLeft == responsesTotal)
        responsesTotal = 1;
    responsesLeft = 1;
}






void closeOutputFile()
{
    if (outputFileHandle != nullptr) {
        // A close that fails lost text the stream still held.
        if (outputFileIO != nullptr && outputFileIO->close(outputFileHandle) != 0)
            DriveFull = true;
        // Cleared after a failed close too, so a second call does nothing.
        outputFileHandle = nullptr;
    }
}


void printStandaloneDocument(const json::Object& document)
{
    std::uint64_t total = responsesTotal;
    std::uint64_t left = responsesLeft;
    responsesTotal = 1;
    responsesLeft = 1;
    printResponse(document);
    // Puts the run's own progress back, for example 2 of 5 left.
    responsesTotal = total;
    responsesLeft = left;
}






void setAppLogStates(int state)
{
    // Out of range gives 2, not the nearest value: -1 becomes 2.
    std::uint8_t value = static_cast<std::uint8_t>(state < 0 || state > 2 ? 2 : state);
    setCmdToolLogState(value);
    setCtDbgLogState(value);
}

void setAppDebugLogLevel(int level)
{
    // Clamped to 0 through 4, so 9 becomes 4.
    setCtDbgLogLevel(static_cast<std::uint8_t>(level < 0 ? 0 : (level > 4 ? 4 : level)));
}

void printErrorStatus(int code, const char* text)
{
    json::Object status;
    CtError::getInstance()->addStatusMembers(code, text, json::Object(), status);
    json::Object document;
    document["Command Status"] = status;
    printResponse(document);
}

void printDriverMessage(int code, int index, int a, int b)
{
    catalogueMessage(static_cast<std::uint32_t>(code), index, a, b);
}

void setPersonality(int oem)
{
    Resource::getInstance()->setPersonality(oem);
}



} // namespace quovarn

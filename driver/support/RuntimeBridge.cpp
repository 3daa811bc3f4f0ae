#include "driver/support/RuntimeBridge.h"

#include "driver/support/Console.h"
#include "driver/support/ModelBridge.h"
#include "runtime/log/AppLog.h"
#include "runtime/messages/CtError.h"
#include "runtime/messages/CtPrint.h"
#include "runtime/messages/Messages.h"
#include "runtime/os/FileIO.h"
#include "runtime/os/System.h"
#include "runtime/output/Output.h"

#include "model/RaidManager.h"

namespace quovarn {

SharedResponse& sharedResponse()
{
    static SharedResponse shared = [] {
        const SharedResponseParts& parts = sharedResponseParts();
        return SharedResponse{parts.detailedStatus, parts.responseArray, parts.responseData, parts.description,
                              parts.operationName};
    }();
    return shared;
}

void setDebugLevel(int level)
{
    DEBUGLEVEL = level;
}

void startDebugLog(bool noLog)
{
    DebugLog::getInstance(noLog);
}

void stopDebugLog()
{
    DebugLog::destroyInstance();
}

std::string operatingSystemText()
{
    char buffer[256] = "Unknown";
    System::getInstance()->getOsName(buffer, sizeof buffer);
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

void setRuntimeOutputMode(int mode)
{
    OutputMode = mode;
}

void setOutputPager(int lineCount, int pageLength)
{
    outputLineCount = static_cast<std::uint32_t>(lineCount < 0 ? 0 : lineCount);
    outputPageLength = static_cast<std::uint32_t>(pageLength < 0 ? 0 : pageLength);
}

void setOutputFileName(const std::string& name)
{
    outputFileName = name;
}

void setOutputToFile(bool on)
{
    outputToFile = on;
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
    if (responsesLeft == responsesTotal)
        responsesTotal = 1;
    responsesLeft = 1;
}

bool jsonOutputMode()
{
    return OutputMode == OUTPUT_JSON;
}

bool outputDestinationFull()
{
    return DriveFull;
}

void clearOutputDestinationFull()
{
    DriveFull = false;
}

bool outputFileOpenFailed()
{
    return LogFileFailed;
}

void clearOutputFileOpenFailed()
{
    LogFileFailed = false;
}

void closeOutputFile()
{
    if (outputFileHandle != nullptr) {
        if (outputFileIO != nullptr)
            outputFileIO->close(outputFileHandle);
        outputFileHandle = nullptr;
    }
}

void printDocument(const json::Object& document)
{
    printResponse(document);
}

void printStandaloneDocument(const json::Object& document)
{
    std::uint64_t total = responsesTotal;
    std::uint64_t left = responsesLeft;
    responsesTotal = 1;
    responsesLeft = 1;
    printResponse(document);
    responsesTotal = total;
    responsesLeft = left;
}

int getConsolePrinterMode()
{
    return CtPrint::getInstance()->getMode();
}

void setConsolePrinterMode(int mode)
{
    CtPrint::getInstance()->setMode(static_cast<std::uint8_t>(mode));
}

void setConsolePageLength(std::uint8_t lines)
{
    CtPrint::getInstance()->setPageLength(lines);
}

void setConsolePrinterFileName(const std::string& name)
{
    CtPrint::getInstance()->setFileName(name);
}

void flushConsolePrinter()
{
    CtPrint::getInstance()->print("", true);
}

void setAppLogStates(int state)
{
    std::uint8_t value = static_cast<std::uint8_t>(state < 0 || state > 2 ? 2 : state);
    setCmdToolLogState(value);
    setCtDbgLogState(value);
}

void setAppDebugLogLevel(int level)
{
    setCtDbgLogLevel(static_cast<std::uint8_t>(level < 0 ? 0 : (level > 4 ? 4 : level)));
}

void printErrorStatus(int code, const char* text)
{
    json::Object status;
    CtError::getInstance()->addStatusMembers(code, text, json::Object(), status);
    json::Object document;
    document["Command Status"] = status;
    printDocument(document);
}

void printDriverMessage(int code, int index, int a, int b)
{
    catalogueMessage(static_cast<std::uint32_t>(code), index, a, b);
}

void setPersonality(int oem)
{
    Resource::getInstance()->setPersonality(oem);
}

RaidManager* raidManagerFor(Controller* controller)
{
    return RaidManager::getInstance(controller);
}

void releaseRaidManagers()
{
    RaidManager::releaseAll();
}

} // namespace quovarn

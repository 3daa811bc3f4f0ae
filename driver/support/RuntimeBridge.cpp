#include "driver/support/RuntimeBridge.h"

#include "driver/support/ModelBridge.h"
#include "runtime/messages/Messages.h"
#include "runtime/os/System.h"
#include "runtime/output/ConsolePrinter.h"
#include "runtime/output/OutputFrontEnd.h"

#if __has_include("model/RaidManager.h")
#include "model/RaidManager.h"
#define QUOVARN_HAVE_RAID_MODEL 1
#endif

namespace quovarn {

SharedResponse& sharedResponse()
{
    static SharedResponse shared = {&sharedDetailedStatus(), &sharedResponseArray(), &sharedResponseData(),
                                    &sharedDescription(), &sharedOperationName()};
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
    outputLineCount = lineCount;
    outputPageLength = pageLength;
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
    return logFileFailed;
}

void clearOutputFileOpenFailed()
{
    logFileFailed = false;
}

void closeOutputFile()
{
    closeOutputFileHandle();
}

void printDocument(const json::Object& document)
{
    printResponse(json::UnknownElement(document));
}

void printStandaloneDocument(const json::Object& document)
{
    std::uint64_t total = responsesTotal;
    std::uint64_t left = responsesLeft;
    responsesTotal = 1;
    responsesLeft = 1;
    printResponse(json::UnknownElement(document));
    responsesTotal = total;
    responsesLeft = left;
}

int getConsolePrinterMode()
{
    return CtPrint::getInstance()->getMode();
}

void setConsolePrinterMode(int mode)
{
    CtPrint::getInstance()->setMode(mode);
}

void setConsolePageLength(std::uint8_t lines)
{
    CtPrint::getInstance()->setPageLength(lines);
}

void setConsolePrinterFileName(const std::string& name)
{
    CtPrint::getInstance()->setFileName(name.c_str());
}

void flushConsolePrinter()
{
    CtPrint::getInstance()->print("", true);
}

void setAppLogStates(int state)
{
    setCmdToolLogState(state);
    setCtDbgLogState(state);
}

void setAppDebugLogLevel(int level)
{
    setCtDbgLogLevel(level);
}

void printErrorStatus(int code, const char* text)
{
    json::Object status;
    json::Object target;
    CtError::getInstance()->addStatusMembers(code, text, json::Object(), status);
    json::Object document;
    document["Command Status"] = status;
    printDocument(document);
}

void printDriverMessage(int code, int index, int a, int b)
{
    printMessage(code, index, a, b);
}

void setPersonality(int oem)
{
    Resource::getInstance()->setPersonality(oem);
}

RaidManager* raidManagerFor(Controller* controller)
{
#ifdef QUOVARN_HAVE_RAID_MODEL
    return RaidManager::getInstance(controller);
#else
    (void)controller;
    return nullptr;
#endif
}

void releaseRaidManagers()
{
#ifdef QUOVARN_HAVE_RAID_MODEL
    RaidManager::releaseAll();
#endif
}

} // namespace quovarn

#include "runtime/log/AppLog.h"

#include "runtime/messages/CtPrint.h"
#include "runtime/messages/Messages.h"
#include "runtime/os/FileIO.h"
#include "runtime/os/Platform.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace quovarn {
namespace {

const char* const kModules[8] = {"Tarvoni Monitor", "Controller Mgmt", "Corvlib Wrapper", "Command Tool",
                                 "Tarvoni Log",     "Popup Log",       "Email Log",       "Unknown Module"};
const char* const kLevels[5] = {"Debug", "Info", "Warning", "Error", "Fatal"};

constexpr uint8_t kCommandToolModule = 3;

uint32_t g_cmdToolState = 0;
uint8_t g_ctDbgState = 0;

uint8_t clampState(uint8_t state) { return state > 2 ? 2 : state; }

std::string formatCode(const std::string& format, va_list args)
{
    char text[1024];
    std::vsnprintf(text, sizeof text, format.c_str(), args);
    return text;
}

} // namespace

TarvoniLog* TarvoniLog::getInstance()
{
    static TarvoniLog instance;
    return &instance;
}

const char* TarvoniLog::moduleName(uint8_t module) const { return kModules[module > 7 ? 7 : module]; }
const char* TarvoniLog::levelName(uint8_t level) const { return kLevels[level > 4 ? 4 : level]; }

void FileLogger::log(const std::string& sourceFile, int32_t line, uint8_t module, uint8_t level,
                     const std::string& message)
{
    if (level < threshold_ || message.empty())
        return;
    os::Platform& p = os::platform();
    struct timespec ts {};
    p.clockGettime(CLOCK_REALTIME, &ts);
    time_t now = ts.tv_sec;
    struct tm local {};
    localtime_r(&now, &local);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%02d/%02d/%04d %2.2d:%2.2d:%2.2d ", local.tm_mon + 1, local.tm_mday,
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);

    FileIO* io = FileIO::getInstance();
    struct stat st;
    // Only a regular file of our own name is rotated; a link is not followed.
    if (p.lstat(fileName_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= kRotateBytes) {
        const std::string old = fileName_ + ".1";
        if (io->remove(old.c_str()) == 0 || errno == ENOENT) {
            if (io->rename(fileName_.c_str(), old.c_str()) != 0)
                io->remove(fileName_.c_str());
        } else {
            io->remove(fileName_.c_str());
        }
    }
    FileHandle* f = io->openNoFollow(fileName_.c_str(), openMode_ == TRUNCATE ? "w" : "a");
    if (f == nullptr)
        return;
    io->printf(f, "%s (%s)(%s) %s %d : %s\n", stamp, names_->moduleName(module), names_->levelName(level),
               sourceFile.c_str(), line, message.c_str());
    io->close(f);
}

FileLogger& cmdToolLog()
{
    static FileLogger* log = new FileLogger("./CmdTool.log", kCommandToolModule, 0);
    return *log;
}

FileLogger& ctDbgLog()
{
    static FileLogger* log = new FileLogger("./CtDbg.log", kCommandToolModule, 0);
    return *log;
}

uint32_t cmdToolLogState() { return g_cmdToolState; }
uint8_t ctDbgLogState() { return g_ctDbgState; }

void setCmdToolLogState(uint8_t state)
{
    g_cmdToolState = clampState(state);
    if (g_cmdToolState == 1)
        cmdToolLog().setOpenMode(FileLogger::TRUNCATE);
}

void setCtDbgLogState(uint8_t state)
{
    g_ctDbgState = clampState(state);
    if (g_ctDbgState == 1)
        ctDbgLog().setOpenMode(FileLogger::TRUNCATE);
}

void setCtDbgLogLevel(uint8_t level) { ctDbgLog().setThreshold(level > 4 ? 4 : level); }

void setCmdToolLogFileName(const std::string& name) { cmdToolLog().setFileName(name); }

void writeCmdToolLog(const std::string& sourceFile, int32_t line, uint8_t module, uint8_t level,
                     const std::string& message)
{
    if (g_cmdToolState == 2 || level < cmdToolLog().getThreshold())
        return;
    cmdToolLog().log(sourceFile, line, module, level, message);
}

void writeCmdToolLogAndPrint(const std::string& sourceFile, int32_t line, uint8_t module, uint8_t level,
                             const std::string& message)
{
    writeCmdToolLog(sourceFile, line, module, level, message);
    printThroughCtPrint(message);
}

void logAppMessage(const char* sourceFile, int32_t line, uint8_t module, uint8_t level, unsigned code, ...)
{
    const std::string& format = CtAppLogDebugStrings::getString(static_cast<uint16_t>(code));
    if (format.empty())
        return;
    va_list args;
    va_start(args, code);
    std::string text = formatCode(format, args);
    va_end(args);
    writeCmdToolLog(sourceFile == nullptr ? "" : sourceFile, line, module, level, text);
}

void logDebugMessage(const char* sourceFile, int32_t line, uint8_t module, uint8_t level, unsigned code, ...)
{
    if (g_ctDbgState == 2 || level < ctDbgLog().getThreshold())
        return;
    const std::string& format = CmdToolDebugStrings::getString(static_cast<uint16_t>(code));
    if (format.empty())
        return;
    va_list args;
    va_start(args, code);
    std::string text = formatCode(format, args);
    va_end(args);
    ctDbgLog().log(sourceFile == nullptr ? "" : sourceFile, line, module, level, text);
}

} // namespace quovarn

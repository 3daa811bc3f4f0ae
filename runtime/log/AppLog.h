#pragma once
// The application file loggers: timestamped lines tagged with a module and
// a severity, with a one-step rotation at 512 KiB. Two are configured, the
// command-tool log "./CmdTool.log" and the debug log "./CtDbg.log".

#include <cstdint>
#include <string>

namespace quovarn {

class TarvoniLog {
public:
    static TarvoniLog* getInstance();
    virtual ~TarvoniLog() = default;

    // Module ids of 8 and more give "Unknown Module"; levels of 5 and more "Fatal".
    const char* moduleName(uint8_t module) const;
    const char* levelName(uint8_t level) const;

private:
    TarvoniLog() = default;
};

class Logger {
public:
    Logger(uint8_t module, uint8_t threshold) : module_(module), threshold_(threshold), names_(TarvoniLog::getInstance()) {}
    virtual void log(const std::string& sourceFile, int32_t line, uint8_t module, uint8_t level,
                     const std::string& message) = 0;
    virtual ~Logger() = default;

    uint8_t getThreshold() const { return threshold_; }
    void setThreshold(uint8_t threshold) { threshold_ = threshold; }

protected:
    uint8_t module_;
    uint8_t threshold_;
    TarvoniLog* names_;
};

class FileLogger : public Logger {
public:
    static constexpr int64_t kRotateBytes = 524288;
    enum OpenMode : int32_t { APPEND = 0, TRUNCATE = 1 };

    FileLogger(const std::string& fileName, uint8_t module, uint8_t threshold)
        : Logger(module, threshold), fileName_(fileName)
    {
    }
    void log(const std::string& sourceFile, int32_t line, uint8_t module, uint8_t level,
             const std::string& message) override;

    const std::string& getFileName() const { return fileName_; }
    void setFileName(const std::string& name) { fileName_ = name; }
    int32_t getOpenMode() const { return openMode_; }
    void setOpenMode(int32_t mode) { openMode_ = mode; }

private:
    std::string fileName_;
    int32_t openMode_ = APPEND;
};

// States: 0 on, 1 on with truncation before each line, 2 off (larger
// values count as 2).
void setCmdToolLogState(uint8_t state);
void setCtDbgLogState(uint8_t state);
// Levels above 4 count as 4.
void setCtDbgLogLevel(uint8_t level);
void setCmdToolLogFileName(const std::string& name);

FileLogger& cmdToolLog();
FileLogger& ctDbgLog();
uint32_t cmdToolLogState();
uint8_t ctDbgLogState();

void writeCmdToolLog(const std::string& sourceFile, int32_t line, uint8_t module, uint8_t level,
                     const std::string& message);
void writeCmdToolLogAndPrint(const std::string& sourceFile, int32_t line, uint8_t module, uint8_t level,
                             const std::string& message);
// The message of the code from the application or debug string table,
// formatted with the arguments (at most 1023 characters). The code is a
// 16-bit one; it is passed as unsigned because the parameter before the
// variable arguments must not be of a type that undergoes promotion.
void logAppMessage(const char* sourceFile, int32_t line, uint8_t module, uint8_t level, unsigned code, ...);
void logDebugMessage(const char* sourceFile, int32_t line, uint8_t module, uint8_t level, unsigned code, ...);

} // namespace quovarn

using quovarn::FileLogger;
using quovarn::Logger;
using quovarn::setCmdToolLogFileName;
using quovarn::setCmdToolLogState;
using quovarn::setCtDbgLogLevel;
using quovarn::setCtDbgLogState;
using quovarn::TarvoniLog;
using quovarn::writeCmdToolLog;
using quovarn::writeCmdToolLogAndPrint;

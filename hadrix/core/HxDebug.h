#pragma once
// The flavour's debug log and the settings of its configuration file.
//
// Every line is written by opening the log, appending and closing it again,
// so both flavours and other processes can share their logs; the log is
// never opened through a symbolic link, is created with mode 0600 and
// rotates by size. Flavour IT filters lines by a message class, flavour IR3
// only by its level.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxMutex.h"

namespace quovarn::hadrix {

// Message classes of flavour IT (flavour IR3 takes the argument and ignores it).
constexpr std::uint32_t HX_DBG_ENTRY_EXIT = 1;
constexpr std::uint32_t HX_DBG_DETAIL = 2;
constexpr std::uint32_t HX_DBG_WARNING = 4;
constexpr std::uint32_t HX_DBG_ERROR = 8;
constexpr std::uint32_t HX_DBG_MORE_DETAIL = 16;

constexpr std::size_t HX_DEBUG_TEXT_BYTES = 1024; // texts of at most 1023 characters
constexpr std::size_t HX_DEBUG_MESSAGE_BYTES = 1024;

} // namespace quovarn::hadrix

namespace quovarn::hadrix::HX_FLAVOUR {

struct HXI2CSettings {
    std::uint16_t maxWriteSize = 0;
    std::uint16_t maxReadSize = 0;
    std::uint16_t maxReadWriteSize = 0;
    std::uint16_t retryCount = 5;
    std::uint16_t delayBetweenPackets = 25;
    std::uint16_t delayForConfig = 25;
    std::uint16_t delayForDrive = 250;
    std::uint16_t fwEventsPollInterval = 10;
    std::uint16_t bmcI2cAddress = 6;
    char driverName[HX_DEBUG_TEXT_BYTES] = {};
};

// A setting that every thread reads before it takes the debug mutex (to
// drop a line it does not want) while request 0/7 may change it on the
// caller's thread: each read and write is one atomic access. Copied as a
// value, so the debug object keeps its defaults by assignment.
template <typename T>
class HXSharedSetting {
public:
    HXSharedSetting(T value = T()) : value_(value) {}
    HXSharedSetting(const HXSharedSetting& other) : value_(other.load()) {}
    HXSharedSetting& operator=(const HXSharedSetting& other)
    {
        value_.store(other.load(), std::memory_order_relaxed);
        return *this;
    }
    HXSharedSetting& operator=(T value)
    {
        value_.store(value, std::memory_order_relaxed);
        return *this;
    }
    operator T() const { return load(); }
    T load() const { return value_.load(std::memory_order_relaxed); }

private:
    std::atomic<T> value_;
};

// A log the library did not write because of what stands at its name, or
// of a link on the way to it: why (HX_LOG_IS_LINK, HX_LOG_NOT_REGULAR,
// HX_LOG_LINK_OF_OTHER_USER, HX_LOG_TOO_MANY_LINKS, 0 for none) and its
// path then. Set
// once, under the debug mutex, by the first line refused; the path is
// written before why and never after, so the tool's thread reads it
// without the mutex (which the exit retires).
class HXRefusedLog {
public:
    HXRefusedLog() = default;
    // Copied as a value, as the debug object's defaults are.
    HXRefusedLog(const HXRefusedLog& other) { *this = other; }
    HXRefusedLog& operator=(const HXRefusedLog& other)
    {
        std::memcpy(path_, other.path_, sizeof path_);
        why_.store(other.why_.load(std::memory_order_acquire), std::memory_order_release);
        return *this;
    }
    void note(std::uint8_t why, const char* path);
    std::uint8_t read(char* path, std::size_t size) const;

private:
    std::atomic<std::uint8_t> why_{0};
    char path_[HX_DEBUG_TEXT_BYTES] = {};
};

// The debug object (gHXDebugIT in flavour IT, one more in IR3). The texts
// and the descriptor are touched under the mutex once threads run.
struct CHXDebug {
    int logFile = -1;                   // the log's descriptor, open only while a line or a dump is written
    HX_MUTEX mutex;                     // serialises writers; innermost of the library's locks
    HXSharedSetting<std::uint8_t> debugLevel = 0; // 0, 1 or 2
    std::uint8_t append = 1;            // 1 append, 0 the old log is deleted at initialisation
    std::uint8_t fwDownloadTimeout = 10;
    std::uint16_t fwDownloadSize = 512;
    HXSharedSetting<std::uint32_t> level2Mask = 0; // classes suppressed at level 2
    HXSharedSetting<std::uint8_t> disableLog = 0;
    std::uint32_t scsiCommandFilter = 0;
    std::uint32_t rotateLogSizeKiB = 0; // 0: the built-in limit
    std::uint32_t eidListCallbackInterval = 30;
    char debugDir[HX_DEBUG_TEXT_BYTES] = {};
    char logFilePath[HX_DEBUG_TEXT_BYTES] = {};
    char timeStamp[128] = {};
    HXI2CSettings i2c;
    std::uint8_t scsiBusyRetryCount = 20;
    std::uint32_t deviceIdCount = 0;
    std::vector<std::uint16_t> deviceIds; // DEVICEIDS, in file order
    std::uint8_t inquiryBusyRetryCount = 0;
    std::uint16_t fwUploadSize = 0;
    std::uint8_t maxManPageCount = 11;
    bool rotating = false;              // a line logged while rotating does not rotate again
    HXRefusedLog refused;               // what made the log lose a line, if anything
};

// The flavour's debug object (created on first use with its defaults,
// never destroyed).
CHXDebug& HXDebug();
// Gives the debug object its defaults again (the log in "/var/log"); 0, or
// the code of a failed mutex initialisation.
std::uint32_t HXDebugReset();

// The configuration file reader of the flavour.
#if defined(QUOVARN_HX_IT)
void CHXDebug_ReadIniFile(CHXDebug* debug);
#else
void ReadIniFile(CHXDebug* debug);
#endif

// One line: 0, or HX_ERR_NULL_POINTER when the log cannot be opened (the
// line is lost). Messages are cut to 1023 characters.
std::uint32_t HXDebugLog(std::uint32_t msgClass, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Whether a line of the class would be written now: lets a caller skip
// building a run of lines that the level drops anyway.
bool HXDebugWants(std::uint32_t msgClass);
// A hex dump of length bytes under a title.
std::uint32_t HXDebugDump(std::uint32_t msgClass, const char* title, const std::uint8_t* data, std::uint32_t length);
// Moves path to path.1, path.1 to path.2 and so on, keeping at most keep
// old files: 0, 1 for bad arguments, 2 when the last move failed.
std::uint32_t RotateLog(const char* path, std::uint32_t keep);

// Setters of the parameter request: 0 or HX_ERR_INVALID_PARAMETER.
std::uint32_t SetDebugLevel(std::uint8_t level);     // above 2 refused
std::uint32_t SetOverwrite(std::uint8_t overwrite);  // above 1 refused
std::uint32_t SetDebugDir(const char* directory);    // a directory that does not exist refused
std::uint32_t SetDebugDir(CHXDebug& debug, const char* directory);
void SetDisableLog(std::uint8_t disable);

// Removes the old log (its own name, and only a regular file) when the
// configuration asks for a fresh one at initialisation.
void DeleteOldLog(const CHXDebug& debug);

// Getters of the settings other parts use.
std::uint8_t GetScsiBusyRetryCount();
std::uint8_t GetInquiryBusyRetryCount();
std::uint8_t GetFwDownloadTimeout();
std::uint8_t GetMaxManPageCount();

} // namespace quovarn::hadrix::HX_FLAVOUR

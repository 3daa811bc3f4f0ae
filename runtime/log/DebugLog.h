#pragma once
// The run's debug log: timestamped lines written through debugPrint into
// "quovarn.log" (configured by "quovarnconf.ini" in the current directory).

#include <cstdarg>
#include <cstdint>
#include <cstddef>
#include <string>
#include <vector>

namespace quovarn {

class FileHandle;

// Process-wide settings; "quovarnconf.ini" may change them before the log
// file is opened. DEBUGLEVEL 0 turns the log off.
extern int DEBUGLEVEL;
extern char debugLogFileName[64];
extern char debugConfFileName[64];
extern uint32_t debugRotateSize;
extern int32_t debugRotateCount;

class DebugLog {
public:
    static constexpr uint32_t kBufferBytes = 32768;
    static constexpr int kMessageBytes = 2048;
    // Rotation keeps at most this many numbered logs, whatever the
    // configuration asks for.
    static constexpr int32_t kMaxRotateCount = 100;
    // A configuration line longer than this is skipped (the file is read
    // up to FileIO::kConfigurationBytes).
    static constexpr size_t kConfigLineChars = 254;

    // The single log, made on the first call with the given no-log flag.
    static DebugLog* getInstance(bool noLog);
    // Writes out what is buffered, closes the log and forgets it. Lines
    // logged afterwards are dropped until getInstance makes a new log.
    static void destroyInstance();

    void writeLine(const char* line);
    // The same for a line of a known length (no zero byte in it).
    void writeLine(const char* line, size_t length);
    void writeOutBuffer();

    bool configPresent() const { return configPresent_ != 0; }
    bool echoToScreen() const { return echoToScreen_ != 0; }
    bool isOpen() const { return logFile_ != nullptr; }

private:
    explicit DebugLog(bool noLog);
    ~DebugLog();
    DebugLog(const DebugLog&) = delete;
    DebugLog& operator=(const DebugLog&) = delete;

    void readConfiguration(FileHandle* conf);
    // After a write that did not reach the file whole (a full disk, a file
    // size limit) the log is closed and nothing more is written to it.
    void stopAfterFailedWrite(bool written);
    void applySetting(const std::string& key, const std::string& value);

    uint32_t bytesBuffered_ = 0;
    uint8_t configPresent_ = 0;
    uint8_t echoToScreen_ = 0;
    FileHandle* logFile_ = nullptr;
    char* buffer_ = nullptr;
};

// Rotates the log named by debugLogFileName when it has reached
// debugRotateSize: name.(n-1) becomes name.n, the log becomes name.1. Only
// regular files that this log wrote (or empty ones) are moved or removed;
// symbolic links are never followed.
void rotateDebugLogs();

// Writes one line when the level is not above DEBUGLEVEL. Always 0.
int debugPrint(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The same with the arguments in a va_list (for loggers of their own that
// hand their lines on).
int vdebugPrint(int level, const char* format, va_list args) __attribute__((format(printf, 2, 0)));

// The command line fit for a log: from the first key word on, every word
// but the grammar's own is replaced by "****". A key word is any word that
// holds key or pass in any case, wherever they stand in it and whatever
// else it holds (securitykey, oldsecuritykey, passphrase, the older
// syntax's -CreateSecurityKey, secrtkey, seckey, key, a word split or
// mistyped around them), and any word within two letters wrong, missing,
// doubled or swapped of securitykey or passphrase (securitykay,
// psaspharse). Words are read as the scanner reads them: bytes it passes
// over ("|", control bytes, DEL, bytes from 0x80 on) may stand inside them
// and between a word and its "=" or ":". What is typed straight after the
// key letters of a word that is not the grammar's own (securitykeyAbc,
// KEY1%x) is hidden, and so is every word after an "=" or ":" that follows
// a key word or any later word (the value of securitykey=, keyid=, page=),
// a word of the grammar included. The grammar's own words stay as typed
// after a key word: its words that hold key or pass (securitykey,
// passphrase, keyid, volatilekey, -CreateSecurityKey ...), the words that
// may follow a key word (file, useekms, the help words, the run options J,
// page, logfile, nolog and kronly, the older syntax's -aN, -Force and
// run-wide options) and object paths, except right after a key word typed
// alone, where the key may stand. A hidden word runs to the next blank
// outside double quotes. Commands the grammar refuses are masked alike.
std::string maskSecrets(const std::string& commandLine);

// The same over the arguments of a command line (args[0], the program, is
// left as it is): a hidden word runs to the end of its argument (and on to
// the argument that closes a double quote it opened), and a key word or an
// "=" that ends an argument applies to the next argument.
std::vector<std::string> maskSecretArguments(const std::vector<std::string>& args);

} // namespace quovarn

using quovarn::debugPrint;
using quovarn::DebugLog;
using quovarn::DEBUGLEVEL;
using quovarn::maskSecrets;

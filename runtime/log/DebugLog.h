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

// The command line with the value after every key or pass-phrase word
// replaced by "****", fit for a log. A secret word is any word that holds
// securitykey or passphrase, in any case and wherever it stands in the
// word (oldsecuritykey, the older syntax's -CreateSecurityKey KEY), also
// typed with up to two letters wrong, missing, doubled or swapped. The
// words are found as the scanner reads them: bytes it passes over ("|",
// control bytes, DEL, bytes from 0x80 on) may stand inside them and
// between them and their value, and any run of blanks, "=" and ":"
// separates a word from its value; a value typed
// straight after the word ("securitykeyAbc") is hidden too. A word
// standing alone waits for its value past the words the grammars let
// follow it, in any order and number, which are left as they are: keyid=ID,
// file=PATH, useekms, the help words, the run options (J, page=N,
// logfile=NAME, nolog, kronly) and the older syntax's -aN, -Force and
// run-wide options; a follower's value typed after a blank (-KeyID ID)
// may be the key and is hidden as well. Each secret word standing alone
// waits for a value of its own (securitykey passphrase=P KEY). Commands the
// grammar refuses are masked alike. A value runs to the next blank outside
// double quotes.
std::string maskSecrets(const std::string& commandLine);

// The same over the arguments of a command line: a value runs to the end
// of its argument (and on to the argument that closes a double quote it
// opened), and a secret word that ends an argument hides the next argument
// that is not only separators (unless it is a word left as it is, above).
std::vector<std::string> maskSecretArguments(const std::vector<std::string>& args);

} // namespace quovarn

using quovarn::debugPrint;
using quovarn::DebugLog;
using quovarn::DEBUGLEVEL;
using quovarn::maskSecrets;

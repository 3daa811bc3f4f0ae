#include "runtime/log/DebugLog.h"

#include "runtime/os/DiagnosticStream.h"
#include "runtime/os/FileIO.h"
#include "runtime/os/Memory.h"
#include "runtime/os/Platform.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace quovarn {

int DEBUGLEVEL = 4;
char debugLogFileName[64] = "quovarn.log";
char debugConfFileName[64] = "quovarnconf.ini";
uint32_t debugRotateSize = 3145728;
int32_t debugRotateCount = 3;

namespace {

const char kStartMarker[] = "------------Debug log started";

DebugLog* g_instance = nullptr;
bool g_destroyed = false;

// A decimal number as the configuration gives it: leading blanks and a sign,
// digits up to the first other character, 0 without digits; clamped to the
// range of an int instead of overflowing.
long long readNumber(const std::string& text)
{
    errno = 0;
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v > INT_MAX)
        v = INT_MAX;
    if (v < INT_MIN)
        v = INT_MIN;
    return v;
}

std::string trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

// A file this log may move or remove: a regular file (not a link) that is
// empty or begins with the log's start line.
bool isOwnLog(const char* path)
{
    struct stat st;
    if (os::platform().lstat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (st.st_size == 0)
        return true;
    FileIO* io = FileIO::getInstance();
    FileHandle* f = io->openNoFollow(path, "rb");
    if (f == nullptr)
        return false;
    char head[sizeof kStartMarker] = {};
    size_t n = io->read(head, 1, sizeof kStartMarker - 1, f);
    io->close(f);
    return n == sizeof kStartMarker - 1 && std::memcmp(head, kStartMarker, n) == 0;
}

bool exists(const char* path)
{
    struct stat st;
    return os::platform().lstat(path, &st) == 0;
}

// The message as one line of the log: control bytes (a typed line feed
// among them) and DEL become visible escapes, so no text can end its line
// early or start a forged one. At most size - 1 bytes and a terminator.
void escapeControlBytes(const char* in, char* out, size_t size)
{
    size_t o = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(in); *p != '\0'; ++p) {
        char escape[5] = {};
        const unsigned char c = *p;
        if (c == '\n')
            std::memcpy(escape, "\\n", 2);
        else if (c == '\t')
            std::memcpy(escape, "\\t", 2);
        else if (c == '\r')
            std::memcpy(escape, "\\r", 2);
        else if (c < 0x20 || c == 0x7F)
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
        else
            escape[0] = static_cast<char>(c);
        const size_t n = std::strlen(escape);
        if (o + n >= size)
            break;
        std::memcpy(out + o, escape, n);
        o += n;
    }
    out[o] = '\0';
}

void timePrefix(char* out, size_t size)
{
    struct timespec ts {};
    os::platform().clockGettime(CLOCK_REALTIME, &ts);
    time_t seconds = ts.tv_sec;
    struct tm local {};
    localtime_r(&seconds, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", &local);
    unsigned short ms = static_cast<unsigned short>((ts.tv_nsec / 1000000) % 1000);
    std::snprintf(out, size, "%.19s.%03hu %s ", text, ms, std::strlen(text) > 20 ? text + 20 : "");
}

// The configuration chooses the file that receives the log, so it is
// taken only from a file that may steer the run (FileIO::openConfiguration:
// through no link of another user, a regular file of the user running the
// tool or of root that nobody else may change, its first mebibyte); any
// other file there is ignored as absent, and said so.
FileHandle* openConfiguration()
{
    FileIO::ConfigurationRefusal why = FileIO::ConfigurationRefusal::None;
    FileHandle* conf = FileIO::getInstance()->openConfiguration(debugConfFileName, &why);
    if (conf == nullptr && why != FileIO::ConfigurationRefusal::None)
        std::fprintf(stderr, "%s is ignored: %s\n", debugConfFileName, FileIO::refusalText(why));
    return conf;
}

} // namespace

void rotateDebugLogs()
{
    const char* name = debugLogFileName;
    struct stat st;
    if (os::platform().lstat(name, &st) != 0)
        return;
    // The whole size, not a 32-bit cut of it: a log of 4 GiB is large.
    if (static_cast<uint64_t>(st.st_size) < debugRotateSize)
        return;
    if (!isOwnLog(name))
        return;
    FileIO* io = FileIO::getInstance();
    int32_t count = debugRotateCount > DebugLog::kMaxRotateCount ? DebugLog::kMaxRotateCount : debugRotateCount;
    char newer[96], older[96];
    for (int32_t n = count; n >= 2; --n) {
        std::snprintf(newer, sizeof newer, "%s.%d", name, n);
        std::snprintf(older, sizeof older, "%s.%d", name, n - 1);
        if (!exists(older) || !isOwnLog(older))
            continue;
        if (exists(newer)) {
            if (!isOwnLog(newer))
                continue;
            if (n == count)
                io->remove(newer);
        }
        io->rename(older, newer);
    }
    char first[96];
    std::snprintf(first, sizeof first, "%s.1", name);
    if (exists(first) && !isOwnLog(first))
        return; // not ours to replace: keep appending to the current log
    io->rename(name, first);
}

DebugLog::DebugLog(bool noLog)
{
    // Straight from the allocation wrapper; this also ties the wrapper (and
    // the global new and delete it stands behind) into every binary that logs.
    buffer_ = static_cast<char*>(allocate(kBufferBytes));
    std::memset(buffer_, 0, kBufferBytes);
    FileIO* io = FileIO::getInstance();
    FileHandle* conf = openConfiguration();
    if (conf != nullptr) {
        configPresent_ = 1;
        if (!noLog)
            readConfiguration(conf);
        io->close(conf);
    }
    rotateDebugLogs();
    if (DEBUGLEVEL != 0) {
        logFile_ = io->openNoFollow(debugLogFileName, "a");
        if (logFile_ != nullptr) {
            io->printf(logFile_, "------------Debug log started ini=%d level=%d-----\n", configPresent_ ? 1 : 0,
                       DEBUGLEVEL);
            io->flush(logFile_);
        }
    }
}

DebugLog::~DebugLog()
{
    if (!configPresent_)
        writeOutBuffer();
    if (logFile_ != nullptr)
        FileIO::getInstance()->close(logFile_);
    release(buffer_);
}

void DebugLog::readConfiguration(FileHandle* conf)
{
    FileIO* io = FileIO::getInstance();
    // One byte more than the longest line the log takes, so that a line
    // too long shows as a piece without its line end.
    char piece[kConfigLineChars + 2];
    int64_t bytesRead = 0;
    bool skippingLongLine = false;
    while (io->gets(piece, sizeof piece, conf) != nullptr) {
        // What the read took from the file, zero bytes included (the
        // text stops at the first of them).
        const int64_t position = io->tell(conf);
        const size_t taken = position > bytesRead ? static_cast<size_t>(position - bytesRead) : 0;
        bytesRead = position;
        const bool lineEnds = taken > 0 && taken < sizeof piece && piece[taken - 1] == '\n';
        std::string line(piece);
        if (skippingLongLine) {
            // The rest of a line too long, comment or setting alike.
            skippingLongLine = !lineEnds;
            continue;
        }
        if (!lineEnds && taken > kConfigLineChars) {
            skippingLongLine = true;
            continue;
        }
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        if (line.empty() || line[0] == '\n')
            continue;
        line = trim(line);
        // Split as strtok does: leading "=" are separators, the key is the
        // first run without "=", the value the next one.
        size_t kb = line.find_first_not_of('=');
        if (kb == std::string::npos)
            continue;
        size_t ke = line.find('=', kb);
        if (ke == std::string::npos)
            continue;
        size_t vb = line.find_first_not_of('=', ke);
        if (vb == std::string::npos)
            continue;
        size_t ve = line.find('=', vb);
        std::string key = trim(line.substr(kb, ke - kb));
        std::string value = trim(line.substr(vb, ve == std::string::npos ? std::string::npos : ve - vb));
        if (key.empty() || value.empty())
            continue;
        applySetting(key, value);
    }
}

void DebugLog::applySetting(const std::string& key, const std::string& value)
{
    if (key == "DEBUGLEVEL") {
        DEBUGLEVEL = static_cast<int>(readNumber(value));
    } else if (key == "LOGFILENAME") {
        // A name that does not fit is ignored rather than cut to another name.
        if (value.size() < sizeof debugLogFileName)
            std::snprintf(debugLogFileName, sizeof debugLogFileName, "%s", value.c_str());
    } else if (key == "ROTATELOGSIZE") {
        long long kib = readNumber(value);
        // Negative sizes and sizes past 4 GiB mean "never rotate".
        if (kib < 0 || kib * 1024 > static_cast<long long>(UINT32_MAX))
            debugRotateSize = UINT32_MAX;
        else
            debugRotateSize = static_cast<uint32_t>(kib * 1024);
    } else if (key == "ROTATELOGCOUNT") {
        debugRotateCount = static_cast<int32_t>(readNumber(value));
    } else if (key == "SCREEN") {
        if (readNumber(value) != 0)
            echoToScreen_ = 1;
    }
}

void DebugLog::writeLine(const char* line)
{
    if (line == nullptr)
        return;
    if (echoToScreen_) {
        FILE* screen = diagnosticStream();
        std::fputs(line, screen);
        std::fputc('\n', screen);
    }
    FileIO* io = FileIO::getInstance();
    if (configPresent_) {
        if (DEBUGLEVEL != 0 && logFile_ != nullptr) {
            io->printf(logFile_, "%s\n", line);
            io->flush(logFile_);
        }
        return;
    }
    if (logFile_ == nullptr)
        return;
    size_t length = std::strlen(line);
    if (bytesBuffered_ + length + 1 > kBufferBytes)
        writeOutBuffer();
    if (length + 1 > kBufferBytes)
        length = kBufferBytes - 1;
    std::memcpy(buffer_ + bytesBuffered_, line, length);
    buffer_[bytesBuffered_ + length] = '\n';
    bytesBuffered_ += static_cast<uint32_t>(length + 1);
}

void DebugLog::writeOutBuffer()
{
    if (DEBUGLEVEL == 0 || logFile_ == nullptr)
        return;
    FileIO* io = FileIO::getInstance();
    io->write(buffer_, 1, bytesBuffered_, logFile_);
    io->write("\n", 1, 1, logFile_);
    io->flush(logFile_);
    bytesBuffered_ = 0;
    std::memset(buffer_, 0, kBufferBytes);
}

DebugLog* DebugLog::getInstance(bool noLog)
{
    if (g_instance == nullptr) {
        g_instance = new DebugLog(noLog);
        g_destroyed = false;
    }
    return g_instance;
}

void DebugLog::destroyInstance()
{
    if (g_instance == nullptr)
        return;
    delete g_instance;
    g_instance = nullptr;
    g_destroyed = true;
}

int debugPrint(int level, const char* format, ...)
{
    if (level > DEBUGLEVEL || format == nullptr)
        return 0;
    char formatted[DebugLog::kMessageBytes];
    va_list args;
    va_start(args, format);
    std::vsnprintf(formatted, DebugLog::kMessageBytes - 1, format, args);
    va_end(args);
    // Many formats end in their own line feed: the log's line end stands
    // for it. Any other control byte is escaped.
    if (const size_t length = std::strlen(formatted); length > 0 && formatted[length - 1] == '\n')
        formatted[length - 1] = '\0';
    char message[DebugLog::kMessageBytes];
    escapeControlBytes(formatted, message, sizeof message - 1);
    // Nothing logs before the driver creates the log; a line logged after
    // it was destroyed (a static destructor, say) is dropped rather than
    // starting a second log that nobody closes.
    if (g_instance == nullptr && g_destroyed)
        return 0;
    DebugLog* log = DebugLog::getInstance(true);
    char prefix[64];
    timePrefix(prefix, sizeof prefix);
    // The line stays within its field: a message near the limit is cut.
    char line[DebugLog::kMessageBytes];
    if (std::snprintf(line, sizeof line, "%s: %s", prefix, message) < 0)
        return 0;
    log->writeLine(line);
    return 0;
}

} // namespace quovarn

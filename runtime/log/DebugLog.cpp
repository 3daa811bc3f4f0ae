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
#include <string>

#include <fcntl.h>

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

// A file this log may move or remove: a regular file (not a link) in the
// log's folder (at) that is empty or begins with the log's start line.
bool isOwnLog(int at, const char* name)
{
    struct stat st;
    if (os::platform().fstatat(at, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (st.st_size == 0)
        return true;
    FileIO* io = FileIO::getInstance();
    FileHandle* f = io->openNoFollowAt(at, name, "rb");
    if (f == nullptr)
        return false;
    char head[sizeof kStartMarker] = {};
    size_t n = io->read(head, 1, sizeof kStartMarker - 1, f);
    io->close(f);
    return n == sizeof kStartMarker - 1 && std::memcmp(head, kStartMarker, n) == 0;
}

bool exists(int at, const char* name)
{
    struct stat st;
    return os::platform().fstatat(at, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Whether the text holds a byte the log escapes: a control byte (a typed
// line feed among them) or DEL. Eight bytes at a time: a byte below 0x20
// and a byte equal to 0x7F each leave their top bit set in one of the two
// words below (bytes from 0x80 on leave none).
bool needsEscape(const char* text, size_t length)
{
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kTops = 0x8080808080808080ull;
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t w;
        std::memcpy(&w, text + i, sizeof w);
        const uint64_t below = (w - kOnes * 0x20) & ~w & kTops;
        const uint64_t x = w ^ (kOnes * 0x7F);
        const uint64_t del = (x - kOnes) & ~x & kTops;
        if ((below | del) != 0)
            return true;
    }
    for (; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F)
            return true;
    }
    return false;
}

// What formatMessage made of a format.
enum class Formatted { Whole, TooLong, NotMine };

// The conversions most log lines use (%d, %i, %u, %x, %X with the length
// modifiers l, ll and z, %s, %c and %%, no flags, width or precision),
// written as vsnprintf writes them but without its set-up for every call.
// Any other conversion, or a null text, is left to vsnprintf (NotMine);
// a message that does not fit room - 1 characters is TooLong. The
// arguments are consumed either way.
Formatted formatMessage(char* out, size_t room, const char* format, va_list args, size_t* length)
{
    size_t o = 0;
    const auto put = [&](const char* text, size_t n) {
        if (o + n >= room)
            return false;
        std::memcpy(out + o, text, n);
        o += n;
        return true;
    };
    for (const char* f = format; *f != '\0';) {
        if (*f != '%') {
            const char* next = std::strchr(f, '%');
            const size_t n = next != nullptr ? static_cast<size_t>(next - f) : std::strlen(f);
            if (!put(f, n))
                return Formatted::TooLong;
            f += n;
            continue;
        }
        ++f;
        int longs = 0;
        bool size = false;
        if (*f == 'l') {
            ++longs;
            ++f;
            if (*f == 'l') {
                ++longs;
                ++f;
            }
        } else if (*f == 'z') {
            size = true;
            ++f;
        }
        const char conversion = *f++;
        char digits[24];
        char* end = digits + sizeof digits;
        char* p = end;
        switch (conversion) {
        case '%':
            if (longs != 0 || size || !put("%", 1))
                return longs != 0 || size ? Formatted::NotMine : Formatted::TooLong;
            continue;
        case 's': {
            if (longs != 0 || size)
                return Formatted::NotMine;
            const char* text = va_arg(args, const char*);
            if (text == nullptr)
                return Formatted::NotMine;
            if (!put(text, std::strlen(text)))
                return Formatted::TooLong;
            continue;
        }
        case 'c': {
            if (longs != 0 || size)
                return Formatted::NotMine;
            const char c = static_cast<char>(va_arg(args, int));
            if (!put(&c, 1))
                return Formatted::TooLong;
            continue;
        }
        case 'd':
        case 'i': {
            long long v = longs == 2 ? va_arg(args, long long)
                          : longs == 1 ? va_arg(args, long)
                          : size       ? static_cast<long long>(va_arg(args, ssize_t))
                                       : va_arg(args, int);
            unsigned long long u = v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
            do {
                *--p = static_cast<char>('0' + u % 10);
                u /= 10;
            } while (u != 0);
            if (v < 0)
                *--p = '-';
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            unsigned long long u = longs == 2 ? va_arg(args, unsigned long long)
                                   : longs == 1 ? va_arg(args, unsigned long)
                                   : size       ? va_arg(args, size_t)
                                                : va_arg(args, unsigned);
            const char* hex = conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
            const unsigned base = conversion == 'u' ? 10 : 16;
            do {
                *--p = hex[u % base];
                u /= base;
            } while (u != 0);
            break;
        }
        default:
            return Formatted::NotMine;
        }
        if (!put(p, static_cast<size_t>(end - p)))
            return Formatted::TooLong;
    }
    out[o] = '\0';
    *length = o;
    return Formatted::Whole;
}

// The message as one line of the log: control bytes (a typed line feed
// among them) and DEL become visible escapes, so no text can end its line
// early or start a forged one. At most size - 1 bytes and a terminator;
// an escape that does not fit whole ends the text. Answers the length.
size_t escapeControlBytes(const char* in, size_t length, char* out, size_t size)
{
    static const char kHex[] = "0123456789ABCDEF";
    size_t o = 0;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(in[i]);
        char escape[4] = {'\\', 0, 0, 0};
        size_t n = 2;
        if (c == '\n') {
            escape[1] = 'n';
        } else if (c == '\t') {
            escape[1] = 't';
        } else if (c == '\r') {
            escape[1] = 'r';
        } else if (c < 0x20 || c == 0x7F) {
            escape[1] = 'x';
            escape[2] = kHex[c >> 4];
            escape[3] = kHex[c & 0xF];
            n = 4;
        } else {
            escape[0] = static_cast<char>(c);
            n = 1;
        }
        if (o + n >= size)
            break;
        std::memcpy(out + o, escape, n);
        o += n;
    }
    out[o] = '\0';
    return o;
}

// The time prefix and the separator before the message: weekday, month,
// day and time to the second, a dot, the milliseconds, a blank, the year
// and " : ". All of it but the milliseconds changes once a second, so it
// is made once a second and each line only writes its milliseconds.
class TimePrefix {
public:
    static constexpr size_t kMaxBytes = 64;

    // Writes the prefix at out (at most kMaxBytes) and answers its length.
    size_t write(char* out)
    {
        struct timespec ts {};
        os::platform().clockGettime(CLOCK_REALTIME, &ts);
        if (length_ == 0 || ts.tv_sec != second_)
            make(ts.tv_sec);
        std::memcpy(out, text_, length_);
        const unsigned ms = static_cast<unsigned>((ts.tv_nsec / 1000000) % 1000);
        out[kMillisecondsAt] = static_cast<char>('0' + ms / 100);
        out[kMillisecondsAt + 1] = static_cast<char>('0' + ms / 10 % 10);
        out[kMillisecondsAt + 2] = static_cast<char>('0' + ms % 10);
        return length_;
    }

private:
    // After the 19 characters of the time text and the dot.
    static constexpr size_t kMillisecondsAt = 20;

    void make(time_t seconds)
    {
        struct tm local {};
        localtime_r(&seconds, &local);
        char text[32] = {};
        std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", &local);
        const char* year = std::strlen(text) > 20 ? text + 20 : "";
        std::snprintf(text_, sizeof text_, "%.19s.000 %s : ", text, year);
        length_ = std::strlen(text_);
        second_ = seconds;
    }

    char text_[kMaxBytes] = {};
    size_t length_ = 0;
    time_t second_ = 0;
};

TimePrefix g_timePrefix;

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

// Why the log cannot be written at its name, when a file stands there that
// the log never writes through ("it is ..."); null when nothing does (no
// such file: a folder that cannot be written, say).
const char* refusedLogText(const char* path)
{
    struct stat st {};
    if (os::platform().lstat(path, &st) != 0)
        return nullptr;
    if (S_ISLNK(st.st_mode))
        return "it is a symbolic link";
    if (!S_ISREG(st.st_mode))
        return "it is not a regular file";
    if ((st.st_mode & 0222) == 0)
        return "it is a file nobody may write";
    return nullptr;
}

} // namespace

void rotateDebugLogs()
{
    // The logs are moved in the folder the log's name leads to, walked as
    // the log's own open walks it: through another user's link on the way
    // nothing is moved (and the log is not written).
    os::Folder folder;
    std::string log;
    if (!FileIO::walkToName(AT_FDCWD, debugLogFileName, folder, log, nullptr))
        return;
    os::Platform& p = os::platform();
    const int at = folder.fd();
    const char* name = log.c_str();
    struct stat st;
    if (p.fstatat(at, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    // The whole size, not a 32-bit cut of it: a log of 4 GiB is large.
    if (static_cast<uint64_t>(st.st_size) < debugRotateSize)
        return;
    if (!isOwnLog(at, name))
        return;
    int32_t count = debugRotateCount > DebugLog::kMaxRotateCount ? DebugLog::kMaxRotateCount : debugRotateCount;
    char newer[96], older[96];
    for (int32_t n = count; n >= 2; --n) {
        std::snprintf(newer, sizeof newer, "%s.%d", name, n);
        std::snprintf(older, sizeof older, "%s.%d", name, n - 1);
        if (!exists(at, older) || !isOwnLog(at, older))
            continue;
        if (exists(at, newer)) {
            if (!isOwnLog(at, newer))
                continue;
            if (n == count)
                p.unlinkat(at, newer, 0);
        }
        p.renameat(at, older, at, newer);
    }
    char first[96];
    std::snprintf(first, sizeof first, "%s.1", name);
    if (exists(at, first) && !isOwnLog(at, first))
        return; // not ours to replace: keep appending to the current log
    p.renameat(at, name, at, first);
}

DebugLog::DebugLog(bool noLog)
{
    // Straight from the allocation wrapper; this also ties the wrapper (and
    // the global new and delete it stands behind) into every binary that logs.
    // One byte more than the lines may fill: the line feed that closes a
    // block written out, so that a block goes to the file in one write.
    buffer_ = static_cast<char*>(allocate(kBufferBytes + 1));
    std::memset(buffer_, 0, kBufferBytes + 1);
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
        FileIO::LinkRefusal linked = FileIO::LinkRefusal::None;
        logFile_ = io->openNoFollow(debugLogFileName, "a", &linked);
        // A log refused for what stands at its name, or for a link of
        // another user on the way, is said once, as a configuration passed
        // over is: the run goes on without its log.
        const char* refused = nullptr;
        if (logFile_ == nullptr)
            refused = linked != FileIO::LinkRefusal::None ? FileIO::refusalText(linked)
                                                          : refusedLogText(debugLogFileName);
        if (refused != nullptr)
            std::fprintf(stderr, "%s is ignored: %s; the debug log is not written\n", debugLogFileName, refused);
        // Collected lines reach the file only in whole blocks, each
        // flushed at once: a stream buffer in between would only copy
        // them and split each block into several writes.
        if (logFile_ != nullptr && !configPresent_)
            io->writeUnbuffered(logFile_);
        if (logFile_ != nullptr) {
            const int started = io->printf(logFile_, "------------Debug log started ini=%d level=%d-----\n",
                                           configPresent_ ? 1 : 0, DEBUGLEVEL);
            stopAfterFailedWrite(started > 0 && io->flush(logFile_) == 0);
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
    writeLine(line, std::strlen(line));
}

void DebugLog::writeLine(const char* line, size_t length)
{
    if (echoToScreen_) {
        FILE* screen = diagnosticStream();
        std::fwrite(line, 1, length, screen);
        std::fputc('\n', screen);
    }
    if (configPresent_) {
        if (DEBUGLEVEL != 0 && logFile_ != nullptr) {
            FileIO* io = FileIO::getInstance();
            const bool written = io->write(line, 1, length, logFile_) == length &&
                                 io->write("\n", 1, 1, logFile_) == 1 && io->flush(logFile_) == 0;
            stopAfterFailedWrite(written);
        }
        return;
    }
    if (logFile_ == nullptr)
        return;
    if (length + 1 > kBufferBytes)
        length = kBufferBytes - 1;
    if (bytesBuffered_ + length + 1 > kBufferBytes)
        writeOutBuffer();
    // At level 0 the buffer is not written out: a line that no longer fits
    // is dropped rather than written past the buffer's end.
    if (bytesBuffered_ + length + 1 > kBufferBytes)
        return;
    std::memcpy(buffer_ + bytesBuffered_, line, length);
    buffer_[bytesBuffered_ + length] = '\n';
    bytesBuffered_ += static_cast<uint32_t>(length + 1);
}

void DebugLog::writeOutBuffer()
{
    if (DEBUGLEVEL == 0 || logFile_ == nullptr)
        return;
    FileIO* io = FileIO::getInstance();
    buffer_[bytesBuffered_] = '\n';
    const bool written =
        io->write(buffer_, 1, bytesBuffered_ + 1, logFile_) == bytesBuffered_ + 1 && io->flush(logFile_) == 0;
    // Empty again: only the bytes counted are ever read, so the old
    // bytes need not be wiped.
    bytesBuffered_ = 0;
    stopAfterFailedWrite(written);
}

void DebugLog::stopAfterFailedWrite(bool written)
{
    if (written || logFile_ == nullptr)
        return;
    FileIO::getInstance()->close(logFile_);
    logFile_ = nullptr;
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

namespace {

// The line of a message that holds a byte to escape, or that does not fit
// its line whole: formatted at most 2046 characters long, its own closing
// line feed dropped, its control bytes escaped, and the line cut at 2047
// characters. Answers the line's length.
size_t composeEscaped(char* line, size_t prefix, const char* format, va_list args)
{
    char formatted[DebugLog::kMessageBytes];
    formatted[0] = '\0';
    std::vsnprintf(formatted, DebugLog::kMessageBytes - 1, format, args);
    size_t length = std::strlen(formatted);
    if (length > 0 && formatted[length - 1] == '\n')
        formatted[--length] = '\0';
    char message[DebugLog::kMessageBytes];
    length = escapeControlBytes(formatted, length, message, sizeof message - 1);
    const size_t room = DebugLog::kMessageBytes - 1 - prefix;
    if (length > room)
        length = room;
    std::memcpy(line + prefix, message, length);
    line[prefix + length] = '\0';
    return prefix + length;
}

} // namespace

int vdebugPrint(int level, const char* format, va_list args)
{
    if (level > DEBUGLEVEL || format == nullptr)
        return 0;
    // Nothing logs before the driver creates the log; a line logged after
    // it was destroyed (a static destructor, say) is dropped rather than
    // starting a second log that nobody closes.
    if (g_instance == nullptr && g_destroyed)
        return 0;
    DebugLog* log = DebugLog::getInstance(true);
    // The line is made in its field at once: the time prefix, then the
    // message formatted straight after it. Most messages fit whole and
    // hold no byte to escape; the others are made again the long way.
    char line[DebugLog::kMessageBytes];
    const size_t prefix = g_timePrefix.write(line);
    va_list again, slow;
    va_copy(again, args);
    va_copy(slow, args);
    const size_t room = sizeof line - prefix;
    size_t length = 0;
    Formatted made = formatMessage(line + prefix, room, format, args, &length);
    if (made == Formatted::NotMine) {
        const int n = std::vsnprintf(line + prefix, room, format, again);
        made = n >= 0 && static_cast<size_t>(n) < room ? Formatted::Whole : Formatted::TooLong;
        length = made == Formatted::Whole ? static_cast<size_t>(n) : 0;
    }
    // Many formats end in their own line feed: the log's line end stands
    // for it.
    if (made == Formatted::Whole && length > 0 && line[prefix + length - 1] == '\n')
        line[prefix + --length] = '\0';
    if (made == Formatted::TooLong || needsEscape(line + prefix, length))
        length = composeEscaped(line, prefix, format, slow) - prefix;
    va_end(slow);
    va_end(again);
    log->writeLine(line, prefix + length);
    return 0;
}

int debugPrint(int level, const char* format, ...)
{
    if (level > DEBUGLEVEL || format == nullptr)
        return 0;
    va_list args;
    va_start(args, format);
    vdebugPrint(level, format, args);
    va_end(args);
    return 0;
}

} // namespace quovarn

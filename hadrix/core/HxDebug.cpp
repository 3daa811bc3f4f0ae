#include "hadrix/core/HxDebug.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>

#include "hadrix/core/HadrixLibrary.h"
#include "hadrix/core/HxResultCodes.h"
#include "runtime/os/Folder.h"
#include "runtime/os/Platform.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr const char* kDefaultDebugDir = "/var/log";
constexpr std::uint64_t kRotateBytesLogging = 104857600; // 100 MiB at levels 1 and 2
constexpr std::uint64_t kRotateBytesQuiet = 500;         // level 0: warnings and errors only
constexpr std::uint32_t kKeepLogging = 8;
constexpr std::uint32_t kKeepQuiet = 1;

// Thread cancellation stays off while the debug mutex is held, so a monitor
// thread cancelled inside a line never leaves the mutex held.
class NoCancellation {
public:
    NoCancellation() { pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &old_); }
    ~NoCancellation() { pthread_setcancelstate(old_, nullptr); }
    NoCancellation(const NoCancellation&) = delete;
    NoCancellation& operator=(const NoCancellation&) = delete;

private:
    int old_ = PTHREAD_CANCEL_ENABLE;
};

bool copyText(char (&out)[HX_DEBUG_TEXT_BYTES], const char* text)
{
    const std::size_t n = std::strlen(text);
    if (n >= sizeof out)
        return false;
    std::memcpy(out, text, n + 1);
    return true;
}

// The directory and the log's name joined by "/" (none when the directory
// already ends with one); false when the result would not fit.
bool joinLogPath(const char* directory, char (&out)[HX_DEBUG_TEXT_BYTES])
{
    const std::size_t n = std::strlen(directory);
    const char* separator = n > 0 && directory[n - 1] == '/' ? "" : "/";
    const int written = std::snprintf(out, sizeof out, "%s%s%s", directory, separator, kDebugFileName);
    return written > 0 && static_cast<std::size_t>(written) < sizeof out;
}

bool isDirectory(const char* path)
{
    struct stat st {};
    return os::platform().stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// A name of the log's own: a regular file, not a link or anything else.
bool isRegularFile(const char* path)
{
    struct stat st {};
    return os::platform().lstat(path, &st) == 0 && S_ISREG(st.st_mode);
}

void applyDefaults(CHXDebug& d)
{
    CHXDebug fresh;
    copyText(fresh.debugDir, kDefaultDebugDir);
    joinLogPath(fresh.debugDir, fresh.logFilePath);
    d = fresh;
}

// No folder for the log (a descriptor no folder has; AT_FDCWD is one).
constexpr int kNoFolder = -1;

// The folder the log's path leads to, as the walk of its folders found it
// (os::Folder::walk: a link on the way followed only when it belongs to
// the user running the tool or to root), with the log's name in it. A log
// is written a line at a time, so the folder the last walk found is kept
// (under the debug mutex) and taken again while the path still leads to
// that very folder: a link put on the way since then that leads elsewhere
// makes the walk be taken again. kNoFolder, with *linkRefusal saying when
// a link on the way refused it, when the walk does not reach a folder.
int logFolder(const char* path, std::string& name, std::uint8_t* linkRefusal)
{
    struct Walked {
        std::string path;
        std::string name;
        os::Folder folder;
        dev_t device = 0;
        ino_t inode = 0;
    };
    // Never destroyed: a line may be written while the process ends.
    static Walked* const last = new Walked;
    os::Platform& p = os::platform();
    const std::string walked = path;
    const std::size_t slash = walked.rfind('/');
    const std::string folderPath = slash == std::string::npos ? "." : slash == 0 ? "/" : walked.substr(0, slash);
    struct stat st {};
    if (last->folder.fd() >= 0 && last->path == walked && p.stat(folderPath.c_str(), &st) == 0 &&
        st.st_dev == last->device && st.st_ino == last->inode) {
        name = last->name;
        return last->folder.fd();
    }
    os::Folder folder;
    switch (os::Folder::walk(AT_FDCWD, walked, os::LastComponent::Name, folder, name)) {
    case os::WalkEnd::Found: break;
    case os::WalkEnd::LinkOfOtherUser: *linkRefusal = HX_LOG_LINK_OF_OTHER_USER; return kNoFolder;
    case os::WalkEnd::TooManyLinks: *linkRefusal = HX_LOG_TOO_MANY_LINKS; return kNoFolder;
    case os::WalkEnd::Missing:
    case os::WalkEnd::Unreadable:
    case os::WalkEnd::LinkRefused: return kNoFolder;
    }
    // A log in the current directory needs no walk to keep.
    if (folder.fd() == AT_FDCWD)
        return AT_FDCWD;
    if (p.fstatat(folder.fd(), ".", &st, 0) != 0)
        return kNoFolder;
    last->path = walked;
    last->name = name;
    last->folder = std::move(folder);
    last->device = st.st_dev;
    last->inode = st.st_ino;
    return last->folder.fd();
}

// Opens the log for appending: its folder walked as every file's folder is
// (a link on the way followed only when it belongs to the user running the
// tool or to root: *linkRefusal says which link refused it), created with
// mode 0600 when missing, never through a link at its name, and only when
// it is a regular file of its own (never blocking on anything else); its
// size in *size. -1 when it cannot be opened. A log that shares its file
// with another name (a hard link) is never written through: the log's name
// lets go of that file, which the other name keeps as it was, and the log
// begins afresh.
int openLogFile(const char* path, std::uint64_t* size, std::uint8_t* linkRefusal)
{
    if (path[0] == '\0')
        return -1;
    std::string name;
    const int at = logFolder(path, name, linkRefusal);
    if (at == kNoFolder)
        return -1;
    constexpr int kFlags = O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    struct stat st {};
    const auto openRegular = [at, &name, &st](int flags) {
        const int fd = os::platform().openat(at, name.c_str(), flags, 0600);
        if (fd >= 0 && (os::platform().fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
            os::platform().close(fd);
            return -1;
        }
        return fd;
    };
    int fd = openRegular(kFlags);
    if (fd >= 0 && st.st_nlink > 1) {
        os::platform().close(fd);
        fd = os::platform().unlinkat(at, name.c_str(), 0) == 0 ? openRegular(kFlags | O_EXCL) : -1;
        if (fd >= 0 && st.st_nlink > 1) {
            os::platform().close(fd);
            fd = -1;
        }
    }
    if (fd < 0)
        return -1;
    *size = static_cast<std::uint64_t>(st.st_size);
    return fd;
}

std::uint64_t rotationLimit(const CHXDebug& d)
{
    if (!kIsIT)
        return kRotateBytesLogging;
    // Computed in 64 bits: a large ROTATELOGSIZE must not wrap to a tiny limit.
    if (d.rotateLogSizeKiB != 0)
        return static_cast<std::uint64_t>(d.rotateLogSizeKiB) * 1024;
    return d.debugLevel != 0 ? kRotateBytesLogging : kRotateBytesQuiet;
}

// A log that could not be opened because of what stands at its name (a
// link, anything but a regular file), or of a link on the way to it, is
// noted for the tool to tell; other failures (no such folder, say) are not
// the name's.
void noteRefusal(CHXDebug& d, std::uint8_t linkRefusal)
{
    if (linkRefusal != HX_LOG_WRITTEN) {
        d.refused.note(linkRefusal, d.logFilePath);
        return;
    }
    struct stat st {};
    if (os::platform().lstat(d.logFilePath, &st) != 0)
        return;
    if (S_ISLNK(st.st_mode))
        d.refused.note(HX_LOG_IS_LINK, d.logFilePath);
    else if (!S_ISREG(st.st_mode))
        d.refused.note(HX_LOG_NOT_REGULAR, d.logFilePath);
}

// Opens the log (debug mutex held) and rotates it when it has grown above
// its limit; -1 when it cannot be opened.
int openAndRotate(CHXDebug& d)
{
    std::uint64_t size = 0;
    std::uint8_t linkRefusal = HX_LOG_WRITTEN;
    int fd = openLogFile(d.logFilePath, &size, &linkRefusal);
    if (fd >= 0 && !d.rotating && size > rotationLimit(d)) {
        os::platform().close(fd);
        const std::uint32_t keep = kIsIT && d.debugLevel == 0 ? kKeepQuiet : kKeepLogging;
        d.rotating = true;
        RotateLog(d.logFilePath, keep);
        d.rotating = false;
        fd = openLogFile(d.logFilePath, &size, &linkRefusal);
    }
    if (fd < 0)
        noteRefusal(d, linkRefusal);
    return fd;
}

// The whole text to the descriptor, as far as the file takes it.
void writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = os::platform().write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

// The local time text of one second: ctime's first 19 characters (day to
// seconds) and its year field.
struct SecondText {
    time_t seconds = 0;
    bool valid = false;
    char text[64] = {};
    char year[16] = {};
};

// The second last stamped, kept (under the debug mutex) because a run
// stamps many lines a second and the conversion to local time is most of
// a line's work.
SecondText& lastSecond()
{
    static SecondText last;
    return last;
}

// "Thu Jan  1 00:00:00.007 2026 " from the platform's clock.
void makeTimeStamp(CHXDebug& d)
{
    struct timespec ts {};
    os::platform().clockGettime(CLOCK_REALTIME, &ts);
    SecondText& second = lastSecond();
    if (!second.valid || second.seconds != ts.tv_sec) {
        second = SecondText{};
        second.seconds = ts.tv_sec;
        second.valid = true;
        if (ctime_r(&second.seconds, second.text) == nullptr)
            second.text[0] = '\0';
        if (std::strlen(second.text) > 20) {
            // ctime's year field; a longer one (a year beyond 9999) is cut.
            std::snprintf(second.year, sizeof second.year, "%.15s", second.text + 20);
            second.year[std::strcspn(second.year, "\n")] = '\0';
        }
    }
    const unsigned short ms = static_cast<unsigned short>(ts.tv_nsec / 1000000);
    if (kIsIT)
        std::snprintf(d.timeStamp, sizeof d.timeStamp, "%.19s.%03hu %s ", second.text, ms, second.year);
    else
        std::snprintf(d.timeStamp, sizeof d.timeStamp, "%.19s.%hu %s ", second.text, ms, second.year);
}

unsigned long threadNumber() { return static_cast<unsigned long>(pthread_self()); }

bool lineWanted(const CHXDebug& d, std::uint32_t msgClass)
{
    if (d.disableLog != 0)
        return false;
    if (!kIsIT)
        return d.debugLevel != 0;
    switch (d.debugLevel) {
    case 0:
        return msgClass == HX_DBG_WARNING || msgClass == HX_DBG_ERROR;
    case 1:
        return msgClass == HX_DBG_ENTRY_EXIT;
    default:
        return (msgClass & d.level2Mask) == 0;
    }
}

bool dumpWanted(const CHXDebug& d, std::uint32_t msgClass)
{
    if (!kIsIT)
        return d.debugLevel == 2;
    if (d.disableLog == 1 || d.debugLevel < 2)
        return false;
    return (msgClass & d.level2Mask) == 0;
}

// Writes text to the log under the debug mutex, stamped with the time.
// compose turns the time stamp into the bytes to write.
template <typename Compose>
std::uint32_t writeLocked(CHXDebug& d, Compose compose)
{
    NoCancellation noCancel;
    if (HXAcquireMutex(&d.mutex) != HX_SUCCESS)
        return HX_ERR_MUTEX_ACQUIRE; // retired at exit: the line is not written
    std::uint32_t result = HX_SUCCESS;
    d.logFile = openAndRotate(d);
    if (d.logFile < 0) {
        result = HX_ERR_NULL_POINTER;
    } else {
        makeTimeStamp(d);
        writeAll(d.logFile, compose(d.timeStamp));
        os::platform().close(d.logFile);
        d.logFile = -1;
    }
    HXReleaseMutex(&d.mutex);
    return result;
}

std::string printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string printed(const char* format, ...)
{
    char buffer[HX_DEBUG_MESSAGE_BYTES + 192];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

} // namespace

void HXRefusedLog::note(std::uint8_t why, const char* path)
{
    if (why_.load(std::memory_order_relaxed) != 0)
        return;
    std::snprintf(path_, sizeof path_, "%s", path);
    why_.store(why, std::memory_order_release);
}

std::uint8_t HXRefusedLog::read(char* path, std::size_t size) const
{
    const std::uint8_t why = why_.load(std::memory_order_acquire);
    if (why != 0 && path != nullptr && size > 0)
        std::snprintf(path, size, "%s", path_);
    return why;
}

CHXDebug& HXDebug()
{
    static CHXDebug* debug = [] {
        auto* d = new CHXDebug;
        applyDefaults(*d);
        return d;
    }();
    return *debug;
}

std::uint32_t HXDebugReset()
{
    CHXDebug& d = HXDebug();
    applyDefaults(d);
    return HXInitMutex(&d.mutex);
}

std::uint32_t HXDebugLog(std::uint32_t msgClass, const char* format, ...)
{
    CHXDebug& d = HXDebug();
    if (format == nullptr || !lineWanted(d, msgClass))
        return HX_SUCCESS;
    char message[HX_DEBUG_MESSAGE_BYTES];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    return writeLocked(d, [&message](const char* stamp) {
        if (kIsIT)
            return printed("%30s: %lu: %s\n", stamp, threadNumber(), message);
        else
            return printed("%s:%s\n", stamp, message);
    });
}

bool HXDebugWants(std::uint32_t msgClass) { return lineWanted(HXDebug(), msgClass); }

std::uint32_t HXDebugDump(std::uint32_t msgClass, const char* title, const std::uint8_t* data, std::uint32_t length)
{
    CHXDebug& d = HXDebug();
    if (!dumpWanted(d, msgClass))
        return HX_SUCCESS;
    const char* name = title != nullptr ? title : "";
    const std::uint32_t shown = data != nullptr ? length : 0;
    return writeLocked(d, [&](const char* stamp) {
        std::string text;
        if (kIsIT)
            text = "\n" + printed("%30s: %lu: %s: Length: %d\n", stamp, threadNumber(), name, static_cast<int>(length));
        else
            text = printed("%s: Name: %s; Length: %d\n", stamp, name, static_cast<int>(length));
        text.reserve(text.size() + shown * 4 + shown / 2 + 4);
        for (std::uint32_t i = 0; i < shown; ++i) {
            if (i % 16 == 0)
                text += kIsIT ? printed("\n%.4X : ", i) : std::string("\n");
            text += printed("%.2X ", data[i]);
        }
        text += "\n\n";
        return text;
    });
}

std::uint32_t RotateLog(const char* path, std::uint32_t keep)
{
    if (path == nullptr || keep < 1 || keep > 99)
        return 1;
    const std::string base = path;
    auto numbered = [&base](std::uint32_t n) { return base + "." + std::to_string(n); };
    for (std::uint32_t n = keep; n >= 2; --n) {
        const std::string older = numbered(n - 1);
        if (!isRegularFile(older.c_str()))
            continue;
        if (n == keep) {
            if (os::platform().unlink(older.c_str()) != 0 && kIsIT)
                HXDebugLog(HX_DBG_ERROR, "%s: Error removing %s, status: 0x%x", "RotateLog", older.c_str(), errno);
        } else if (os::platform().rename(older.c_str(), numbered(n).c_str()) != 0 && kIsIT) {
            HXDebugLog(HX_DBG_ERROR, "%s: Error renaming %s, status: 0x%x", "RotateLog", older.c_str(), errno);
        }
    }
    if (!isRegularFile(path))
        return 2;
    const std::string first = numbered(1);
    // Keeping one old file, the log takes the place of the one there. That
    // file goes first: a rename that replaces a file makes the file system
    // (ext4) write the renamed log out at once, which at level 0 (a rotation
    // every 500 bytes) cost more than all the lines together.
    if (keep == 1)
        os::platform().unlink(first.c_str());
    if (os::platform().rename(path, first.c_str()) != 0)
        return 2;
    return 0;
}

std::uint32_t SetDebugLevel(std::uint8_t level)
{
    if (level > 2)
        return HX_ERR_INVALID_PARAMETER;
    HXDebug().debugLevel = level;
    return HX_SUCCESS;
}

std::uint32_t SetOverwrite(std::uint8_t overwrite)
{
    if (overwrite > 1)
        return HX_ERR_INVALID_PARAMETER;
    HXDebug().append = overwrite != 0 ? 0 : 1;
    return HX_SUCCESS;
}

std::uint32_t SetDebugDir(const char* directory) { return SetDebugDir(HXDebug(), directory); }

std::uint32_t SetDebugDir(CHXDebug& d, const char* directory)
{
    if (directory == nullptr || !isDirectory(directory))
        return HX_ERR_INVALID_PARAMETER;
    char dir[HX_DEBUG_TEXT_BYTES];
    char path[HX_DEBUG_TEXT_BYTES];
    // A directory whose log path would not fit is refused, never cut into
    // the name of some other file.
    if (!copyText(dir, directory) || !joinLogPath(dir, path))
        return HX_ERR_INVALID_PARAMETER;
    // The library's threads read the path while they write their lines.
    const bool held = HXAcquireMutex(&d.mutex) == HX_SUCCESS;
    std::memcpy(d.debugDir, dir, sizeof dir);
    std::memcpy(d.logFilePath, path, sizeof path);
    if (held)
        HXReleaseMutex(&d.mutex);
    return HX_SUCCESS;
}

void SetDisableLog(std::uint8_t disable) { HXDebug().disableLog = disable; }

std::uint8_t GetScsiBusyRetryCount() { return HXDebug().scsiBusyRetryCount; }
std::uint8_t GetInquiryBusyRetryCount() { return HXDebug().inquiryBusyRetryCount; }
std::uint8_t GetFwDownloadTimeout() { return HXDebug().fwDownloadTimeout; }
std::uint8_t GetMaxManPageCount() { return HXDebug().maxManPageCount; }

void DeleteOldLog(const CHXDebug& d)
{
    const char* path = d.logFilePath;
    if (isRegularFile(path))
        os::platform().unlink(path);
}

} // namespace quovarn::hadrix::HX_FLAVOUR

namespace quovarn::hadrix {

#if defined(QUOVARN_HX_IT)
std::uint8_t RefusedLogIT(char* path, std::size_t size) { return it::HXDebug().refused.read(path, size); }
#else
std::uint8_t RefusedLogIR3(char* path, std::size_t size) { return ir3::HXDebug().refused.read(path, size); }
#endif

} // namespace quovarn::hadrix

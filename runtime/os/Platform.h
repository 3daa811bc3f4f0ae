#pragma once
// The one door from the tool to the operating system.
//
// Everything the tool does to the machine it runs on -- files, directories,
// device nodes, ioctls, sysfs and procfs, uname, the clock and sleeping --
// goes through this interface. Exactly one implementation is linked into a
// binary: the Linux one (runtime/os/linux, plain C library calls) into
// `quovarn`, the simulated machine (simulator/) into `quovarn-sim`. No other
// code of the tool calls these C library functions directly.
//
// The operations keep the C library's conventions: results and errno as the
// corresponding C function gives them, so callers read like ordinary POSIX
// code and the simulator can answer exactly as a kernel would.

#include <cerrno>
#include <csignal>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/utsname.h>
#include <termios.h>

namespace quovarn::os {

struct DirEntry {
    std::string name;
    unsigned char type = 0; // DT_* value, DT_UNKNOWN when not known
};

class Platform {
public:
    virtual ~Platform() = default;

    // Buffered streams (fopen semantics). The returned stream is closed with
    // fclose as usual; the simulator hands out streams over its virtual files.
    virtual FILE* fopen(const char* path, const char* mode) = 0;
    // The one way the tool opens a file that a user, a setting or a planted
    // file names. Neither ever blocks: a FIFO, a device, a socket or a
    // directory at the name is refused (EINVAL) before it is opened, and the
    // opened descriptor is checked again, so nothing swapped in between is
    // used.
    //
    // For reading a file of the system (sysfs and procfs, where links are
    // the rule): only a regular file (links followed). A file a user names
    // is read through fopenNoFollow with "r" (FileIO::openRegular).
    FILE* fopenRegular(const char* path);
    // For writing the tool's own output, or reading a file a user names:
    // the folders on the way walked as Folder::walk walks them (a link of
    // another user on the way: EACCES; more than kMaxLinks: ELOOP), the
    // name then opened from the folder the walk ends at, never through a
    // symbolic link at the last path component (ELOOP), only a regular
    // file or none, and, for writing, not a file that nobody may write
    // (EACCES, also for root) nor one that has another name besides this
    // one (a hard link: EMLINK), so no other file is ever written through
    // it.
    // Modes as fopen, "x" included.
    FILE* fopenNoFollow(const char* path, const char* mode);
    // The same for a name inside an open directory (AT_FDCWD: the current
    // one).
    FILE* fopenNoFollowAt(int dirfd, const char* path, const char* mode);

    // Descriptors.
    virtual int open(const char* path, int flags, mode_t mode = 0) = 0;
    virtual int close(int fd) = 0;
    virtual int fstat(int fd, struct stat* st) = 0;
    // A buffered stream over an open descriptor (fdopen semantics).
    virtual FILE* fdopen(int fd, const char* mode) = 0;
    virtual ssize_t read(int fd, void* buf, size_t count) = 0;
    virtual ssize_t write(int fd, const void* buf, size_t count) = 0;
    virtual int ioctl(int fd, unsigned long request, void* arg) = 0;
    virtual int poll(struct pollfd* fds, nfds_t nfds, int timeoutMs) = 0;

    // Names inside an open directory, as the C library's *at functions
    // (AT_FDCWD: the current directory). A folder the tool makes and fills
    // is entered once and then written from its descriptor, so no link
    // planted above or inside it later is followed.
    virtual int openat(int dirfd, const char* path, int flags, mode_t mode = 0) = 0;
    virtual int fstatat(int dirfd, const char* path, struct stat* st, int flags) = 0;
    virtual int mkdirat(int dirfd, const char* path, mode_t mode) = 0;
    virtual int unlinkat(int dirfd, const char* path, int flags) = 0;
    virtual int renameat(int fromDirfd, const char* from, int toDirfd, const char* to) = 0;
    // readlink of a name inside an open directory.
    virtual ssize_t readlinkat(int dirfd, const char* path, char* buf, size_t size) = 0;

    // Paths.
    virtual int stat(const char* path, struct stat* st) = 0;
    virtual int lstat(const char* path, struct stat* st) = 0;
    virtual int access(const char* path, int mode) = 0;
    virtual int mknod(const char* path, mode_t mode, dev_t dev) = 0;
    virtual int mkdir(const char* path, mode_t mode) = 0;
    virtual int unlink(const char* path) = 0;
    virtual int rmdir(const char* path) = 0;
    virtual int rename(const char* from, const char* to) = 0;
    virtual int chmod(const char* path, mode_t mode) = 0;
    virtual ssize_t readlink(const char* path, char* buf, size_t size) = 0;
    // realpath into a caller buffer of at least PATH_MAX bytes.
    virtual char* realpath(const char* path, char* resolved) = 0;
    // The entries of a directory in the order the system lists them
    // ("." and ".." included, as readdir gives them); -1 and errno on failure.
    virtual int readDirectory(const char* path, std::vector<DirEntry>& entries) = 0;
    virtual char* getcwd(char* buf, size_t size) = 0;

    // Host identity and environment.
    virtual int uname(struct utsname* name) = 0;
    virtual const char* getenv(const char* name) = 0;
    // First IPv4 address of an interface other than "lo" (network order);
    // 1 when found, 0 when none, -1 when the interface list cannot be read.
    virtual int firstIpv4Address(unsigned int* addressNetworkOrder) = 0;
    virtual void syslog(int priority, const char* ident, const char* text) = 0;

    // Time. The simulator advances a simulated clock on sleep.
    virtual int clockGettime(clockid_t clock, struct timespec* ts) = 0;
    virtual time_t time(time_t* out) = 0;
    virtual unsigned int sleep(unsigned int seconds) = 0;
    virtual int nanosleep(const struct timespec* request, struct timespec* remain) = 0;
    // A timed wait on a condition variable against this platform's clock:
    // `lock` (held by the caller, released while waiting) guards what
    // `done` reads; the wait ends when `done` holds after a notify of `cv`,
    // or when `milliseconds` have passed. Returns `done()` as it stands at
    // the end. Linux waits in real time; the simulator ends the wait only on
    // a notify or when its clock reaches the deadline through other
    // threads' sleeps or a test's advance; a background thread never ends
    // its own wait. A wait of the main thread that no background thread
    // can end any more (all of them wait) passes its time as a sleep
    // would, so a run never hangs on it.
    virtual bool timedWait(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                           unsigned int milliseconds, const std::function<bool()>& done) = 0;

    // The tool's own background threads. The creator announces a thread
    // before creating it (+1) and withdraws the announcement when the
    // creation fails (-1); the thread names itself once it runs ("monitor",
    // "delivery", "enclosure") and says when it ends. The simulator tags the
    // trace lines of a named thread and knows from these when every thread
    // waits; Linux does nothing.
    virtual void threadAnnounced(int delta) { (void)delta; }
    virtual void threadStarted(const char* name) { (void)name; }
    virtual void threadEnded() {}
    // Cancels one of those threads (pthread_cancel's result: 0 or an error
    // number). Linux cancels it at once. The simulator delivers the cancel
    // itself at the thread's wait in poll() on a simulated node, so the
    // thread unwinds from the simulator's own frame and not from inside the
    // C library's poll (which a thread sanitizer cannot follow).
    virtual int cancelThread(pthread_t thread) { return ::pthread_cancel(thread); }
    // A cancellation point of the calling thread (pthread_testcancel) for a
    // thread that is not cancelled in poll(): a cancel sent to it ends it
    // here, when its cancellation is enabled.
    virtual void testCancel() { ::pthread_testcancel(); }
    // The creator of a thread it cancelled has joined it: from now on the
    // handle may name a new thread, which a cancel left over must not reach.
    virtual void threadJoined(pthread_t thread) { (void)thread; }
    // Called by the tool's main thread after each library request and once
    // a run's command is done, before the library ends, while it holds
    // none of the library's locks: Linux does nothing; the simulator lets
    // the tool's threads finish what the request or the run gave them
    // first, so a run's result and trace do not depend on how the threads
    // were scheduled.
    virtual void toolThreadsSettle() {}

    // Terminal of standard input (paging).
    virtual int isatty(int fd) = 0;
    virtual int tcgetattr(int fd, struct termios* t) = 0;
    virtual int tcsetattr(int fd, int actions, const struct termios* t) = 0;

    // Process.
    virtual pid_t getpid() = 0;
    virtual uid_t geteuid() = 0;
    // The name of the binary this platform is linked into, in lower case:
    // the usage and help examples name it, so that one copied from them
    // runs the same binary.
    virtual const char* programName() = 0;

    // From now on a write beyond the file size limit (ulimit -f) fails with
    // EFBIG, as on a full disk, instead of the signal SIGXFSZ ending the
    // process with nothing said and nothing put right. Both platforms are
    // one real process.
    virtual void ignoreFileSizeSignal() { ::signal(SIGXFSZ, SIG_IGN); }
};

// The platform linked into this binary.
Platform& platform();

} // namespace quovarn::os

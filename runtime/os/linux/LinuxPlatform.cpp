// The Linux platform: every operation is the C library call of the same name.

#include "runtime/os/Platform.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <syslog.h>
#include <unistd.h>

namespace quovarn::os {
namespace {

class LinuxPlatform final : public Platform {
public:
    FILE* fopen(const char* path, const char* mode) override { return ::fopen(path, mode); }

    int open(const char* path, int flags, mode_t mode) override { return ::open(path, flags, mode); }
    int close(int fd) override { return ::close(fd); }
    int fstat(int fd, struct stat* st) override { return ::fstat(fd, st); }
    FILE* fdopen(int fd, const char* mode) override { return ::fdopen(fd, mode); }
    ssize_t read(int fd, void* buf, size_t count) override { return ::read(fd, buf, count); }
    ssize_t write(int fd, const void* buf, size_t count) override { return ::write(fd, buf, count); }
    int ioctl(int fd, unsigned long request, void* arg) override { return ::ioctl(fd, request, arg); }
    int poll(struct pollfd* fds, nfds_t nfds, int timeoutMs) override { return ::poll(fds, nfds, timeoutMs); }

    int openat(int dirfd, const char* path, int flags, mode_t mode) override
    {
        return ::openat(dirfd, path, flags, mode);
    }
    int fstatat(int dirfd, const char* path, struct stat* st, int flags) override
    {
        return ::fstatat(dirfd, path, st, flags);
    }
    int mkdirat(int dirfd, const char* path, mode_t mode) override { return ::mkdirat(dirfd, path, mode); }
    int unlinkat(int dirfd, const char* path, int flags) override { return ::unlinkat(dirfd, path, flags); }
    int renameat(int fromDirfd, const char* from, int toDirfd, const char* to) override
    {
        return ::renameat(fromDirfd, from, toDirfd, to);
    }
    ssize_t readlinkat(int dirfd, const char* path, char* buf, size_t size) override
    {
        return ::readlinkat(dirfd, path, buf, size);
    }

    int stat(const char* path, struct stat* st) override { return ::stat(path, st); }
    int lstat(const char* path, struct stat* st) override { return ::lstat(path, st); }
    int access(const char* path, int mode) override { return ::access(path, mode); }
    int mknod(const char* path, mode_t mode, dev_t dev) override { return ::mknod(path, mode, dev); }
    int mkdir(const char* path, mode_t mode) override { return ::mkdir(path, mode); }
    int unlink(const char* path) override { return ::unlink(path); }
    int rmdir(const char* path) override { return ::rmdir(path); }
    int rename(const char* from, const char* to) override { return ::rename(from, to); }
    int chmod(const char* path, mode_t mode) override { return ::chmod(path, mode); }
    ssize_t readlink(const char* path, char* buf, size_t size) override { return ::readlink(path, buf, size); }
    char* realpath(const char* path, char* resolved) override { return ::realpath(path, resolved); }

    int readDirectory(const char* path, std::vector<DirEntry>& entries) override
    {
        DIR* dir = ::opendir(path);
        if (dir == nullptr)
            return -1;
        entries.clear();
        while (struct dirent* e = ::readdir(dir))
            entries.push_back(DirEntry{e->d_name, e->d_type});
        ::closedir(dir);
        return 0;
    }

    char* getcwd(char* buf, size_t size) override { return ::getcwd(buf, size); }

    int uname(struct utsname* name) override { return ::uname(name); }
    const char* getenv(const char* name) override { return ::getenv(name); }

    int firstIpv4Address(unsigned int* address) override
    {
        struct ifaddrs* list = nullptr;
        if (::getifaddrs(&list) != 0)
            return -1;
        int found = 0;
        for (struct ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
            if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET)
                continue;
            if (i->ifa_name != nullptr && std::strcmp(i->ifa_name, "lo") == 0)
                continue;
            *address = reinterpret_cast<struct sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr;
            found = 1;
            break;
        }
        ::freeifaddrs(list);
        return found;
    }

    void syslog(int priority, const char* ident, const char* text) override
    {
        ::openlog(ident, LOG_PID, LOG_USER);
        ::syslog(priority, "%s", text);
        ::closelog();
    }

    int clockGettime(clockid_t clock, struct timespec* ts) override { return ::clock_gettime(clock, ts); }
    time_t time(time_t* out) override { return ::time(out); }
    unsigned int sleep(unsigned int seconds) override { return ::sleep(seconds); }
    int nanosleep(const struct timespec* request, struct timespec* remain) override
    {
        return ::nanosleep(request, remain);
    }
    bool timedWait(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, unsigned int milliseconds,
                   const std::function<bool()>& done) override
    {
        return cv.wait_for(lock, std::chrono::milliseconds(milliseconds), done);
    }

    int isatty(int fd) override { return ::isatty(fd); }
    int tcgetattr(int fd, struct termios* t) override { return ::tcgetattr(fd, t); }
    int tcsetattr(int fd, int actions, const struct termios* t) override { return ::tcsetattr(fd, actions, t); }

    pid_t getpid() override { return ::getpid(); }
    uid_t geteuid() override { return ::geteuid(); }
    const char* programName() override { return "quovarn"; }
};

} // namespace

Platform& platform()
{
    static LinuxPlatform instance;
    return instance;
}

} // namespace quovarn::os

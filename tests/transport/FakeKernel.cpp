/*
 * Serves the program's operating-system calls from a temporary directory and a little shared
 * state, so that the code under test sees a small Linux machine. Paths below four top directories
 * are moved under the root and then go to the real system call, while device types, ioctls,
 * sleeps, environment and kernel release come from the shared state. Tests fill and read that
 * state through the same object the platform uses. Since it lives as long as the process, a test
 * has to reset it first: with an empty root, paths map to themselves.
 */
#include "tests/transport/FakeKernel.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "runtime/os/Platform.h"

namespace fakekernel {

Kernel& kernel()
{
    static Kernel k;
    return k;
}

// Forgets recorded descriptors without closing them and leaves the files under the former root
// alone. The ioctl handler is dropped too, so a test installs its handler after this call.
void Kernel::reset(const std::string& newRoot)
{
    root = newRoot;
    release = "5.14.0";
    env.clear();
    nodes.clear();
    openPaths.clear();
    sleeps = 0;
    ioctl = nullptr;
}

std::string Kernel::map(const std::string& path) const
{
    // Whole path components are compared: with the root "/tmp/x", "/dev/sda" becomes
    // "/tmp/x/dev/sda", but "/devices" stays as it is. A path outside these four reaches the real
    // file system.
    for (const std::string top : {"/proc", "/dev", "/sys", "/mnt"})
        if (path == top || path.rfind(top + "/", 0) == 0)
            return root + path;
    return path;
}

void Kernel::makeDir(const std::string& path) const
{
    std::string full = map(path);
    // Makes each prefix in turn: "/tmp/x/dev" gives "/tmp", "/tmp/x" and "/tmp/x/dev". Results are
    // ignored because the upper directories usually exist already. Starting at 1 skips the empty
    // prefix before the first slash.
    for (std::size_t i = 1; i <= full.size(); ++i)
        if (i == full.size() || full[i] == '/')
            ::mkdir(full.substr(0, i).c_str(), 0755);
}

void Kernel::writeFile(const std::string& path, const std::string& content) const
{
    std::size_t slash = path.find_last_of('/');
    makeDir(path.substr(0, slash));
    // Mode "w" replaces earlier content, so a test can empty a file by writing "" to it again. A
    // failed open is silent and shows only later, when the file is missing.
    FILE* f = std::fopen(map(path).c_str(), "w");
    if (f) {
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }
}

// The target is stored as given, without mapping. A relative target stays below the root by
// itself; an absolute one has to be mapped by the caller.
void Kernel::symlink(const std::string& target, const std::string& linkPath) const
{
    std::size_t slash = linkPath.find_last_of('/');
    makeDir(linkPath.substr(0, slash));
    ::symlink(target.c_str(), map(linkPath).c_str());
}

namespace {

class FakePlatform final : public quovarn::os::Platform {
public:
    // Taking the reference here also makes the shared state first, so it is destroyed after the
    // platform object.
    Kernel& k = kernel();

    // /proc/scsi/scsi takes each write as one line of its own, as the
    // kernel does; a plain file keeps them all by appending.
    FILE* fopen(const char* path, const char* mode) override
    {
        // Unlike "r+", "a+" also creates a missing file if its directory exists.
        if (std::strcmp(path, "/proc/scsi/scsi") == 0 && std::strcmp(mode, "r+") == 0)
            mode = "a+";
        return ::fopen(k.map(path).c_str(), mode);
    }
    int open(const char* path, int flags, mode_t mode) override
    {
        int fd = ::open(k.map(path).c_str(), flags, mode);
        // The ioctl handler is given the path the program used, not the one under the root.
        if (fd >= 0)
            k.openPaths[fd] = path;
        return fd;
    }
    int close(int fd) override
    {
        // Forgotten before the close, because the number may be handed out again as soon as the
        // descriptor is closed.
        k.openPaths.erase(fd);
        return ::close(fd);
    }
    int fstat(int fd, struct stat* st) override { return ::fstat(fd, st); }
    FILE* fdopen(int fd, const char* mode) override { return ::fdopen(fd, mode); }
    ssize_t read(int fd, void* buf, size_t count) override { return ::read(fd, buf, count); }
    ssize_t write(int fd, const void* buf, size_t count) override { return ::write(fd, buf, count); }
    int ioctl(int fd, unsigned long request, void* arg) override
    {
        auto it = k.openPaths.find(fd);
        if (it == k.openPaths.end()) {
            errno = EBADF;
            return -1;
        }
        if (!k.ioctl) {
            errno = ENOTTY;
            return -1;
        }
        // The handler reports failure as a negative errno: -ENOTTY becomes errno ENOTTY and a
        // result of -1. Zero and positive results pass through.
        int rc = k.ioctl(it->second, request, arg);
        if (rc < 0) {
            errno = -rc;
            return -1;
        }
        return rc;
    }
    int poll(struct pollfd* fds, nfds_t n, int t) override { return ::poll(fds, n, t); }
    // Names inside an open folder: the mapped path for the current
    // directory or an absolute name, else the name below the folder.
    std::string at(int dirfd, const char* path) const
    {
        return dirfd == AT_FDCWD || path[0] == '/' ? k.map(path) : std::string(path);
    }
    int openat(int dirfd, const char* path, int flags, mode_t mode) override
    {
        return ::openat(dirfd == AT_FDCWD || path[0] == '/' ? AT_FDCWD : dirfd, at(dirfd, path).c_str(), flags, mode);
    }
    int fstatat(int dirfd, const char* path, struct stat* st, int flags) override
    {
        // These names go through the members above the real calls, so that a node made by mknod
        // shows its recorded type here as well.
        if (dirfd == AT_FDCWD || path[0] == '/')
            return (flags & AT_SYMLINK_NOFOLLOW) != 0 ? lstat(path, st) : stat(path, st);
        return ::fstatat(dirfd == AT_FDCWD || path[0] == '/' ? AT_FDCWD : dirfd, at(dirfd, path).c_str(), st, flags);
    }
    ssize_t readlinkat(int dirfd, const char* path, char* buf, size_t size) override
    {
        if (dirfd == AT_FDCWD || path[0] == '/')
            return readlink(path, buf, size);
        return ::readlinkat(dirfd, path, buf, size);
    }
    int mkdirat(int dirfd, const char* path, mode_t mode) override
    {
        return ::mkdirat(dirfd == AT_FDCWD || path[0] == '/' ? AT_FDCWD : dirfd, at(dirfd, path).c_str(), mode);
    }
    int unlinkat(int dirfd, const char* path, int flags) override
    {
        return ::unlinkat(dirfd == AT_FDCWD || path[0] == '/' ? AT_FDCWD : dirfd, at(dirfd, path).c_str(), flags);
    }
    int renameat(int fromDirfd, const char* from, int toDirfd, const char* to) override
    {
        // Each side is resolved by itself, so a rename may go from a mapped path to a name inside
        // an open folder.
        return ::renameat(fromDirfd == AT_FDCWD || from[0] == '/' ? AT_FDCWD : fromDirfd, at(fromDirfd, from).c_str(),
                          toDirfd == AT_FDCWD || to[0] == '/' ? AT_FDCWD : toDirfd, at(toDirfd, to).c_str());
    }
    int stat(const char* path, struct stat* st) override { return statNode(path, st, ::stat(k.map(path).c_str(), st)); }
    int lstat(const char* path, struct stat* st) override { return statNode(path, st, ::lstat(k.map(path).c_str(), st)); }
    int access(const char* path, int mode) override { return ::access(k.map(path).c_str(), mode); }
    int mknod(const char* path, mode_t mode, dev_t dev) override
    {
        // A plain file stands for the node, as making a real device node needs privileges. O_EXCL
        // makes an existing name fail, as mknod does.
        int fd = ::open(k.map(path).c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
        if (fd < 0)
            return -1;
        ::close(fd);
        k.nodes[path] = Node{mode, dev};
        return 0;
    }
    int mkdir(const char* path, mode_t mode) override { return ::mkdir(k.map(path).c_str(), mode); }
    int unlink(const char* path) override
    {
        // Without this, a plain file made later under the same name would still be reported as the
        // old node.
        k.nodes.erase(path);
        return ::unlink(k.map(path).c_str());
    }
    int rmdir(const char* path) override { return ::rmdir(k.map(path).c_str()); }
    int rename(const char* a, const char* b) override { return ::rename(k.map(a).c_str(), k.map(b).c_str()); }
    int chmod(const char* path, mode_t mode) override { return ::chmod(k.map(path).c_str(), mode); }
    ssize_t readlink(const char* path, char* buf, size_t size) override { return ::readlink(k.map(path).c_str(), buf, size); }
    char* realpath(const char* path, char* resolved) override { return ::realpath(k.map(path).c_str(), resolved); }
    int readDirectory(const char* path, std::vector<quovarn::os::DirEntry>& entries) override
    {
        DIR* dir = ::opendir(k.map(path).c_str());
        if (!dir)
            return -1;
        // Cleared only once the folder is open, so a failure leaves the caller's list unchanged.
        // The names include "." and "..".
        entries.clear();
        while (struct dirent* e = ::readdir(dir))
            entries.push_back({e->d_name, e->d_type});
        ::closedir(dir);
        return 0;
    }
    char* getcwd(char* buf, size_t size) override { return ::getcwd(buf, size); }
    int uname(struct utsname* name) override
    {
        std::memset(name, 0, sizeof *name);
        std::strcpy(name->sysname, "Linux");
        std::snprintf(name->release, sizeof name->release, "%s", k.release.c_str());
        return 0;
    }
    const char* getenv(const char* name) override
    {
        auto it = k.env.find(name);
        // The pointer belongs to the map and holds until the entry changes or the state is reset.
        // Variables of the real environment are not seen.
        return it == k.env.end() ? nullptr : it->second.c_str();
    }
    int firstIpv4Address(unsigned int*) override { return 0; }
    void syslog(int, const char*, const char*) override {}
    int clockGettime(clockid_t c, struct timespec* ts) override { return ::clock_gettime(c, ts); }
    time_t time(time_t* out) override { return ::time(out); }
    unsigned int sleep(unsigned int) override
    {
        ++k.sleeps;
        return 0;
    }
    // No thread of the tool waits here: the wait ends at once.
    bool timedWait(std::unique_lock<std::mutex>&, std::condition_variable&, unsigned int,
                   const std::function<bool()>& done) override
    {
        return done();
    }
    int nanosleep(const struct timespec*, struct timespec*) override
    {
        ++k.sleeps;
        return 0;
    }
    int isatty(int) override { return 0; }
    int tcgetattr(int, struct termios*) override { return -1; }
    int tcsetattr(int, int, const struct termios*) override { return -1; }
    pid_t getpid() override { return ::getpid(); }
    uid_t geteuid() override { return ::geteuid(); }
    const char* programName() override { return "quovarn"; }

private:
    int statNode(const char* path, struct stat* st, int rc)
    {
        auto it = k.nodes.find(path);
        if (rc == 0 && it != k.nodes.end()) {
            st->st_mode = it->second.mode;
            st->st_rdev = it->second.dev;
        }
        return rc;
    }
};

} // namespace
} // namespace fakekernel

namespace quovarn::os {
Platform& platform()
{
    static fakekernel::FakePlatform p;
    return p;
}
} // namespace quovarn::os

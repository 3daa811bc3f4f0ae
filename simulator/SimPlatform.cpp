// The platform of quovarn-sim: the simulated machine's /proc, /sys and /dev,
// its kernel drivers, host identity and clock. Every other path (the
// current directory, logs, temporary and configuration files) and every
// descriptor the simulator did not hand out goes to the real C library.

#include "runtime/os/Platform.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/sysmacros.h>
#include <syslog.h>
#include <unistd.h>

#include "simulator/SimPlatform.h"
#include "simulator/Simulator.h"
#include "simulator/driver/FaultEffects.h"
#include "simulator/hba/HbaModel.h"
#include "simulator/hba/HbaSysfs.h"
#include "simulator/hba/Mpt3Driver.h"
#include "simulator/hba/MptLayout.h"
#include "simulator/record/DescriptionError.h"
#include "simulator/vfs/VirtualFs.h"

namespace quovarn::sim {
namespace {

using os::DirEntry;

bool isDigits(const std::string& s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::string firstComponents(const std::string& p, int n)
{
    // "/a/b/c" with n = 2 gives "/a/b" (repeated slashes folded).
    std::string out;
    size_t i = 0;
    for (int k = 0; k < n; ++k) {
        while (i < p.size() && p[i] == '/')
            ++i;
        size_t j = i;
        while (j < p.size() && p[j] != '/')
            ++j;
        if (j == i)
            break;
        out += "/" + p.substr(i, j - i);
        i = j;
    }
    return out;
}

// An absolute path with repeated slashes, "." and ".." folded away
// lexically ("/var//log/./x" is "/var/log/x"). Every file operation of a run
// asks for it, so it is built in one string.
std::string lexicalPath(const std::string& path)
{
    std::string out;
    out.reserve(path.size() + 1);
    const size_t size = path.size();
    size_t i = 0;
    while (i < size) {
        while (i < size && path[i] == '/')
            ++i;
        size_t j = i;
        while (j < size && path[j] != '/')
            ++j;
        const size_t length = j - i;
        if (length == 2 && path[i] == '.' && path[i + 1] == '.') {
            const size_t slash = out.rfind('/');
            out.resize(slash == std::string::npos ? 0 : slash);
        } else if (length > 0 && !(length == 1 && path[i] == '.')) {
            out += '/';
            out.append(path, i, length);
        }
        i = j;
    }
    if (out.empty())
        out = "/";
    return out;
}

int kernelVersionAtLeast(const std::string& release, int major, int minor)
{
    int ma = 0, mi = 0;
    if (std::sscanf(release.c_str(), "%d.%d", &ma, &mi) != 2)
        return 1;
    return ma > major || (ma == major && mi >= minor);
}

// The kernel's record device of its message log.
constexpr int kKmsgMajor = 1;
constexpr int kKmsgMinor = 11;

struct Handle {
    enum class Type { File, Dir, Corvane, Disk, Mpt, Kmsg };
    Type type = Type::File;
    std::string path;
    std::string content;
    size_t pos = 0;
    bool readable = true;
    bool writable = false;
    std::function<int(const std::string&)> store;
    int nodeType = 0;  // Corvane: 0 hardware RAID, 1 software RAID
    int diskIndex = 0; // Disk: the n of sdX
    bool sectors = false;  // Disk: reads give its sectors (content, then zeros up to diskBytes)
    uint64_t diskBytes = 0;
    bool nonBlocking = false; // Kmsg: opened with O_NONBLOCK
};

} // namespace

class SimPlatform final : public os::Platform {
public:
    explicit SimPlatform(Simulator& sim) : sim_(sim) { sim_.guardModelWith(&mutex_); }

    // The model, the file tree and the descriptors are shared by every
    // thread of the process (the library's monitors among them): each
    // operation on the simulated machine holds this lock, none while it
    // waits in the real poll() or calls the real C library.
    using Lock = std::lock_guard<std::recursive_mutex>;
    std::recursive_mutex& mutex() { return mutex_; }

    // A value of the description that a request reads only when it comes
    // (a record's named field, a list a handler walks) and that cannot be
    // used ends the run as one found at load does: a message naming it and
    // exit status 70, before the library or the tool could take the
    // failure for an answer of the machine.
    template <typename F>
    auto guarded(F&& f) -> decltype(f())
    {
        try {
            return f();
        } catch (...) {
            try {
                rethrowBelow(""); // anything else goes on as it is
            } catch (const DescriptionError& e) {
                sim_.descriptionFailed(e.what());
            }
        }
    }

    // ---- paths ------------------------------------------------------
    // The path inside the simulated tree, or empty when the path is the
    // real system's.
    std::string simPath(const char* path)
    {
        if (path == nullptr || path[0] != '/')
            return std::string();
        const char* sysfs = ::getenv("SYSFS_PATH");
        if (sysfs == nullptr || sysfs[0] != '/') {
            // Most paths a run names are the host's (the logs): known by
            // their first component without building anything.
            const char* top = path;
            while (*top == '/')
                ++top;
            const size_t length = std::strcspn(top, "/");
            const auto is = [top, length](const char* name) {
                return length == std::strlen(name) && std::strncmp(top, name, length) == 0;
            };
            if (!is("sys") && !is("proc") && !is("dev"))
                return std::string();
        }
        std::string p = path;
        if (sysfs != nullptr && sysfs[0] == '/') {
            std::string root = sysfs;
            while (root.size() > 1 && root.back() == '/')
                root.pop_back();
            if (root != "/sys" && root != "/" && p.compare(0, root.size(), root) == 0 &&
                (p.size() == root.size() || p[root.size()] == '/'))
                p = "/sys" + p.substr(root.size());
        }
        std::string top = firstComponents(p, 1);
        if (top == "/sys")
            return p;
        if (top == "/proc") {
            std::string second = firstComponents(p, 2);
            if (second == "/proc/self" || second == "/proc/thread-self" ||
                (second.size() > 6 && isDigits(second.substr(6))))
                return std::string();
            return p;
        }
        if (top == "/dev") {
            static const char* const real[] = {"/dev/null", "/dev/zero", "/dev/full", "/dev/random",
                                               "/dev/urandom", "/dev/tty", "/dev/stdin", "/dev/stdout",
                                               "/dev/stderr", "/dev/fd", "/dev/shm", "/dev/pts", "/dev/ptmx"};
            std::string second = firstComponents(p, 2);
            for (const char* r : real)
                if (second == r)
                    return std::string();
            return p;
        }
        return std::string();
    }

    // The host file behind a path of the real system: the path itself, or,
    // for the simulated machine's "/var/log", the file of that name in the
    // directory kept beside the state. False (ENOENT) when the machine has
    // no such directory, and (EACCES) for a file outside the directory the
    // runs are confined to.
    bool hostPath(const char* path, std::string& host)
    {
        if (path == nullptr) {
            host.clear();
            return true;
        }
        bool inside = false;
        if (path[0] != '/') {
            host = path;
            inside = insideHostRoot(host);
        } else if (varLogName(path, host, inside)) {
            // the library's logs: the folder was folded and confined before
        } else {
            const std::string n = lexicalPath(path);
            if (n == "/var/log" || n.compare(0, 9, "/var/log/") == 0) {
                const std::string& dir = sim_.varLogDirectory();
                if (dir.empty()) {
                    errno = ENOENT;
                    return false;
                }
                if (dir[0] == '/') {
                    // The rest of a folded path keeps the folded directory folded.
                    host.assign(lexicalVarLog(dir)).append(n, 8, std::string::npos);
                    inside = insideLexicalRoot(host);
                } else {
                    host = dir + n.substr(8);
                    inside = insideHostRoot(host);
                }
            } else {
                host = path;
                inside = insideLexicalRoot(n);
            }
        }
        if (!inside)
            errno = EACCES;
        return inside;
    }

    // The host file behind a path whose status or link is read: as
    // hostPath, and besides a folder above the directory the runs are
    // confined to or above the machine's "/var/log" ("/", "/var"), which a
    // walk to a file inside passes component by component.
    bool hostPathToLook(const char* path, std::string& host)
    {
        if (hostPath(path, host))
            return true;
        if (errno != EACCES || path[0] != '/')
            return false;
        const std::string n = lexicalPath(path);
        const auto above = [&n](const std::string& inner) {
            return n == "/" || (inner.size() > n.size() && inner.compare(0, n.size(), n) == 0 && inner[n.size()] == '/');
        };
        if (!above("/var/log") && !above(lexicalPath(sim_.hostFilesRoot()))) {
            errno = EACCES;
            return false;
        }
        host = n;
        return true;
    }

    // "/var/log/NAME" for a plain name (the library writes its log lines
    // there, opening, checking and renaming it several times a line): the
    // file of that name in the machine's folder, which is folded and
    // checked against the confining directory once, not for every call.
    // False for any other path, and for a folder given relative (the
    // general way takes those).
    bool varLogName(const char* path, std::string& host, bool& inside)
    {
        if (std::strncmp(path, "/var/log/", 9) != 0)
            return false;
        const char* name = path + 9;
        if (name[0] == '\0' || std::strchr(name, '/') != nullptr || std::strcmp(name, ".") == 0 ||
            std::strcmp(name, "..") == 0)
            return false;
        const std::string& dir = sim_.varLogDirectory();
        if (dir.empty() || dir[0] != '/')
            return false;
        Lock lock(mutex_);
        const std::string& root = sim_.hostFilesRoot();
        if (!varLogNamesKnown_ || dir != varLogNamesDir_ || root != varLogNamesRoot_) {
            varLogNamesDir_ = dir;
            varLogNamesRoot_ = root;
            varLogFolded_ = lexicalVarLog(dir);
            varLogInside_ = insideLexicalRoot(varLogFolded_);
            varLogNamesKnown_ = true;
        }
        host.assign(varLogFolded_).append("/").append(name);
        // A folder outside may still hold the confining directory itself.
        inside = varLogInside_ || insideLexicalRoot(host);
        return true;
    }

    // A path of the host inside the directory the machine's runs are
    // confined to (Simulator::confineHostFiles), relative paths taken from
    // the current directory; every path when there is none.
    bool insideHostRoot(const std::string& path)
    {
        if (sim_.hostFilesRoot().empty())
            return true;
        if (!path.empty() && path[0] == '/')
            return insideLexicalRoot(lexicalPath(path));
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof cwd) == nullptr)
            return false;
        return insideLexicalRoot(lexicalPath(std::string(cwd) + "/" + path));
    }

    // The same for a path already folded (lexicalPath).
    bool insideLexicalRoot(const std::string& n)
    {
        const std::string& root = sim_.hostFilesRoot();
        if (root.empty())
            return true;
        static const char* const kDevices[] = {"/dev/null", "/dev/zero", "/dev/urandom", "/dev/random"};
        for (const char* d : kDevices)
            if (n == d)
                return true;
        Lock lock(mutex_);
        if (root != confinedRoot_) {
            confinedRoot_ = root;
            lexicalRoot_ = lexicalPath(root);
        }
        const std::string& r = lexicalRoot_;
        return n == r || (n.size() > r.size() && n.compare(0, r.size(), r) == 0 && n[r.size()] == '/');
    }

    // The machine's "/var/log" directory on the host, folded.
    std::string lexicalVarLog(const std::string& dir)
    {
        Lock lock(mutex_);
        if (dir != varLogDir_) {
            varLogDir_ = dir;
            lexicalVarLog_ = lexicalPath(dir);
        }
        return lexicalVarLog_;
    }

    // The tree of the model as it is now, built when the model has changed.
    // The tree of the model as last restored from a copy is kept aside when
    // a change replaces it, for the next restore (the fuzz targets restore
    // one copy before every run).
    VirtualFs& tree()
    {
        const uint64_t generation = sim_.generation();
        if (tree_ && treeGeneration_ == generation)
            return *tree_;
        if (tree_ && treeGeneration_ == sim_.restoredGeneration()) {
            restoredTree_ = std::move(tree_);
            restoredTreeGeneration_ = treeGeneration_;
        } else if (restoredTree_ && restoredTreeGeneration_ == generation) {
            tree_ = std::move(restoredTree_);
            treeGeneration_ = generation;
            return *tree_;
        }
        tree_ = std::make_unique<VirtualFs>();
        buildTree(*tree_);
        treeGeneration_ = generation;
        return *tree_;
    }

    void buildTree(VirtualFs& fs);

    // A change of the model made through the tree (before: the generation
    // the change ended), applied to the current tree as well instead of
    // building it again. The tree of the model as restored stays as it was,
    // for the next restore.
    template <class Change>
    void changeTree(uint64_t before, Change change)
    {
        if (!tree_ || treeGeneration_ != before)
            return; // built afresh on its next use
        if (treeGeneration_ == sim_.restoredGeneration()) {
            restoredTree_ = std::move(tree_);
            restoredTreeGeneration_ = before;
            tree_ = restoredTree_->clone();
        }
        change(*tree_);
        treeGeneration_ = sim_.generation();
    }

    // ---- descriptors --------------------------------------------------
    int newFd(std::shared_ptr<Handle> h)
    {
        Lock lock(mutex_);
        // A real descriptor reserves the number, so ours never collide with
        // the ones the C library hands out.
        int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return -1;
        handles_[fd] = std::move(h);
        return fd;
    }

    std::shared_ptr<Handle> handle(int fd)
    {
        Lock lock(mutex_);
        auto it = handles_.find(fd);
        return it == handles_.end() ? nullptr : it->second;
    }

    std::shared_ptr<Handle> openNode(const std::string& p, int flags, int& err);

    static void fillStat(const VNode* n, struct stat* st, int64_t now)
    {
        std::memset(st, 0, sizeof *st);
        st->st_ino = n->ino;
        st->st_nlink = 1;
        st->st_uid = 0;
        st->st_gid = 0;
        st->st_blksize = 4096;
        st->st_mtim.tv_sec = static_cast<time_t>(now);
        st->st_atim = st->st_mtim;
        st->st_ctim = st->st_mtim;
        switch (n->kind) {
        case VNode::Kind::Dir:
            st->st_mode = S_IFDIR | (n->mode & 07777);
            st->st_nlink = 2;
            break;
        case VNode::Kind::File:
            st->st_mode = S_IFREG | (n->mode & 07777);
            st->st_size = 4096;
            break;
        case VNode::Kind::Link:
            st->st_mode = S_IFLNK | 0777;
            st->st_size = static_cast<off_t>(n->target.size());
            break;
        case VNode::Kind::CharDev:
            st->st_mode = S_IFCHR | (n->mode & 07777);
            st->st_rdev = makedev(n->major, n->minor);
            break;
        case VNode::Kind::BlockDev:
            st->st_mode = S_IFBLK | (n->mode & 07777);
            st->st_rdev = makedev(n->major, n->minor);
            break;
        }
    }

    // ---- Platform -----------------------------------------------------
    FILE* fopen(const char* path, const char* mode) override
    {
        return guarded([&] { return fopenModel(path, mode); });
    }
    FILE* fopenModel(const char* path, const char* mode);
    // A stream over a handle; closing it also closes fd when one is given.
    FILE* streamOver(std::shared_ptr<Handle> h, const char* mode, int fd);

    int fstat(int fd, struct stat* st) override
    {
        return guarded([&] { return fstatModel(fd, st); });
    }
    int fstatModel(int fd, struct stat* st)
    {
        auto h = handle(fd);
        if (!h)
            return ::fstat(fd, st);
        int err = 0;
        VNode* n = tree().resolve(h->path, true, err);
        if (n == nullptr) {
            errno = err;
            return -1;
        }
        fillStat(n, st, sim_.now());
        if (n->kind == VNode::Kind::File)
            st->st_size = static_cast<off_t>(h->content.size());
        return 0;
    }

    FILE* fdopen(int fd, const char* mode) override
    {
        auto h = handle(fd);
        if (!h)
            return ::fdopen(fd, mode);
        return streamOver(std::move(h), mode, fd);
    }

    int open(const char* path, int flags, mode_t mode) override
    {
        return guarded([&] { return openModel(path, flags, mode); });
    }
    int openModel(const char* path, int flags, mode_t mode)
    {
        std::string p = simPath(path);
        std::string host;
        if (p.empty()) {
            if (!(isFolderToWalk(flags) ? hostPathToLook(path, host) : hostPath(path, host)))
                return -1;
            const int fd = ::open(host.c_str(), flags, mode);
            // A folder of the host keeps the path the tool named it by: the
            // names opened from it are that path's (mapped and confined as
            // every path is).
            if (fd >= 0 && (flags & O_DIRECTORY) != 0) {
                Lock lock(mutex_);
                hostFolders_[fd] = path;
            }
            return fd;
        }
        Lock lock(mutex_);
        int err = 0;
        auto h = openNode(p, flags, err);
        if (h && h->type == Handle::Type::Kmsg)
            h->nonBlocking = (flags & O_NONBLOCK) != 0;
        if (!h) {
            errno = err;
            return -1;
        }
        return newFd(std::move(h));
    }

    int close(int fd) override
    {
        {
            Lock lock(mutex_);
            auto it = handles_.find(fd);
            if (it != handles_.end())
                handles_.erase(it);
            hostFolders_.erase(fd);
        }
        return ::close(fd);
    }

    ssize_t read(int fd, void* buf, size_t count) override
    {
        return guarded([&] { return readModel(fd, buf, count); });
    }
    ssize_t readModel(int fd, void* buf, size_t count)
    {
        auto h = handle(fd);
        if (!h) {
            const ssize_t n = ::read(fd, buf, count);
            if (n > 0)
                sim_.countHostRead(static_cast<uint64_t>(n));
            return n;
        }
        Lock lock(mutex_);
        if (h->type == Handle::Type::Kmsg)
            return readKmsg(*h, buf, count);
        return readHandle(*h, buf, count);
    }

    // One record per read, in the device's format; EAGAIN once every record
    // was read (a blocking reader would wait for the next one: the
    // simulated log gets none, so it is told the same and traced), EINVAL
    // for a buffer that cannot hold the record.
    ssize_t readKmsg(Handle& h, void* buf, size_t count)
    {
        const std::vector<KernelLogRecord>& records = sim_.machine().kernelLog.records;
        if (h.pos >= records.size()) {
            sim_.trace(std::string("kmsg read end") + (h.nonBlocking ? "" : " blocking"));
            errno = EAGAIN;
            return -1;
        }
        const KernelLogRecord& r = records[h.pos];
        char head[96];
        std::snprintf(head, sizeof head, "%u,%llu,%llu,-;", r.priority, static_cast<unsigned long long>(r.sequence),
                      static_cast<unsigned long long>(r.usec));
        const std::string record = head + r.text + "\n";
        if (count < record.size()) {
            errno = EINVAL;
            return -1;
        }
        std::memcpy(buf, record.data(), record.size());
        ++h.pos;
        sim_.trace("kmsg read seq=" + std::to_string(r.sequence));
        return static_cast<ssize_t>(record.size());
    }

    static ssize_t readHandle(Handle& h, void* buf, size_t count)
    {
        if (h.type == Handle::Type::Dir) {
            errno = EISDIR;
            return -1;
        }
        if (h.type == Handle::Type::Disk && h.sectors) {
            if (h.pos >= h.diskBytes)
                return 0;
            size_t n = static_cast<size_t>(std::min<uint64_t>(count, h.diskBytes - h.pos));
            auto* out = static_cast<uint8_t*>(buf);
            for (size_t i = 0; i < n; ++i)
                out[i] = h.pos + i < h.content.size() ? static_cast<uint8_t>(h.content[h.pos + i]) : 0;
            h.pos += n;
            return static_cast<ssize_t>(n);
        }
        if (h.type != Handle::Type::File || !h.readable) {
            errno = h.type == Handle::Type::File ? EBADF : EINVAL;
            return -1;
        }
        if (h.pos >= h.content.size())
            return 0;
        size_t n = h.content.size() - h.pos;
        if (n > count)
            n = count;
        std::memcpy(buf, h.content.data() + h.pos, n);
        h.pos += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(int fd, const void* buf, size_t count) override
    {
        return guarded([&] { return writeModel(fd, buf, count); });
    }
    ssize_t writeModel(int fd, const void* buf, size_t count)
    {
        auto h = handle(fd);
        if (!h)
            return ::write(fd, buf, count);
        Lock lock(mutex_);
        return writeHandle(*h, buf, count);
    }

    ssize_t writeHandle(Handle& h, const void* buf, size_t count)
    {
        if (h.type != Handle::Type::File || !h.writable) {
            errno = h.type == Handle::Type::Dir ? EISDIR : EBADF;
            return -1;
        }
        std::string text(static_cast<const char*>(buf), count);
        sim_.trace("sysfs write path=" + h.path + " text=" + traceText(text));
        int e = h.store ? h.store(text) : EACCES;
        if (e != 0) {
            errno = e;
            return -1;
        }
        return static_cast<ssize_t>(count);
    }

    static std::string traceText(const std::string& t)
    {
        std::string out;
        for (char c : t) {
            const unsigned char u = static_cast<unsigned char>(c);
            if (c == '\n') {
                out += "\\n";
            } else if (c == ' ') {
                out += "_";
            } else if (u < 0x20 || u >= 0x7F) {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\x%02x", u);
                out += esc;
            } else {
                out += c;
            }
        }
        return out;
    }

    int ioctl(int fd, unsigned long request, void* arg) override
    {
        return guarded([&] { return ioctlModel(fd, request, arg); });
    }
    int ioctlModel(int fd, unsigned long request, void* arg)
    {
        auto h = handle(fd);
        if (!h)
            return ::ioctl(fd, request, arg);
        Lock lock(mutex_);
        int rc;
        if (h->type == Handle::Type::Corvane)
            rc = sim_.corvaneIoctl(h->nodeType, request, arg);
        else if (h->type == Handle::Type::Mpt)
            rc = mptIoctl(sim_, request, arg);
        else if (h->type == Handle::Type::Disk && h->sectors && request == BLKGETSIZE64)
            rc = diskSize(*h, arg);
        else if (h->type == Handle::Type::Disk)
            rc = sim_.diskIoctl(h->diskIndex, request, arg);
        else
            rc = -ENOTTY;
        if (rc < 0) {
            errno = -rc;
            return -1;
        }
        return rc;
    }

    // BLKGETSIZE64 of a disk that carries sectors: the bytes its reads give.
    int diskSize(const Handle& h, void* arg)
    {
        if (arg == nullptr)
            return -EFAULT;
        const uint64_t bytes = h.diskBytes;
        std::memcpy(arg, &bytes, sizeof bytes);
        sim_.trace("sd node=" + h.path + " getsize64 bytes=" + std::to_string(bytes));
        return 0;
    }

    // A simulated file is always ready. The mpt3sas node is ready as the
    // driver's event line says for the calling thread; the wait is the
    // real poll() (a cancellation point, so a monitor thread waiting there
    // can be cancelled) on a descriptor the line wakes when it changes,
    // without the lock.
    int poll(struct pollfd* fds, nfds_t nfds, int timeoutMs) override
    {
        return guarded([&] { return pollModel(fds, nfds, timeoutMs); });
    }
    int pollModel(struct pollfd* fds, nfds_t nfds, int timeoutMs)
    {
        std::vector<struct pollfd> real(fds, fds + nfds);
        std::vector<bool> alwaysReady(nfds, false), node(nfds, false);
        bool ours = false, readyNow = false, anyNode = false;
        {
            Lock lock(mutex_);
            for (nfds_t i = 0; i < nfds; ++i) {
                auto it = handles_.find(fds[i].fd);
                if (it == handles_.end())
                    continue;
                ours = true;
                if (it->second->type == Handle::Type::Mpt) {
                    if (int e = pollFault()) {
                        errno = e;
                        return -1;
                    }
                    node[i] = anyNode = true;
                } else {
                    real[i].fd = -1; // the real poll() skips it
                    alwaysReady[i] = true;
                    readyNow = true;
                }
            }
        }
        if (!ours)
            return ::poll(fds, nfds, timeoutMs);
        // A cancel of this thread (cancelThread) is delivered here, after
        // the real poll() returned: the thread unwinds from this frame.
        deliverCancel();
        // Only the tool's own threads pass over what they do not read.
        std::optional<MptPollWait> line;
        if (anyNode)
            line.emplace(Simulator::threadName() != nullptr);
        const short nodeEvents = POLLIN | POLLRDNORM;
        for (nfds_t i = 0; i < nfds; ++i)
            if (node[i]) {
                real[i].fd = line->fd();
                real[i].events = POLLIN;
            }
        CancelWake wake(*this);
        if (wake.fd >= 0) {
            struct pollfd w {};
            w.fd = wake.fd;
            w.events = POLLIN;
            real.push_back(w);
        }
        bool nodeReady = false;
        int rc = 0;
        {
            // The thread is idle while it waits here.
            struct PollState {
                Simulator& sim;
                explicit PollState(Simulator& s) : sim(s) { sim.threadPolls(true); }
                ~PollState() { sim.threadPolls(false); }
            } state(sim_);
            for (;;) {
                nodeReady = line && line->ready();
                rc = ::poll(real.data(), real.size(), readyNow || nodeReady ? 0 : timeoutMs);
                if (rc < 0 || nodeReady || readyNow || timeoutMs >= 0)
                    break;
                // A change of the line that leaves the node unready for
                // this thread is waited out; anything else answers.
                bool other = false;
                for (size_t i = 0; i < real.size(); ++i)
                    if (real[i].revents != 0 && (i >= nfds || !node[i]))
                        other = true;
                if (other)
                    break;
            }
            if (rc >= 0 && line)
                nodeReady = line->ready();
        }
        const int pollErrno = errno;
        wake.close();
        deliverCancel();
        if (rc < 0) {
            errno = pollErrno;
            return -1;
        }
        int ready = 0;
        for (nfds_t i = 0; i < nfds; ++i) {
            if (node[i])
                fds[i].revents = nodeReady ? static_cast<short>(fds[i].events & nodeEvents) : 0;
            else
                fds[i].revents =
                    alwaysReady[i] ? static_cast<short>(fds[i].events & (POLLIN | POLLOUT)) : real[i].revents;
            if (fds[i].revents != 0)
                ++ready;
        }
        if (line && nodeReady)
            line->reported();
        return ready;
    }

    // The errno of the first acting poll fault of the driver (traced), or 0.
    int pollFault()
    {
        for (Fault& f : sim_.hbaSide().pollFaults)
            if (faultActs(f) && f.errnoValue != 0) {
                sim_.trace(std::string("mpt poll fault errno=") + errnoName(f.errnoValue));
                return f.errnoValue;
            }
        return 0;
    }

    int statPath(const char* path, struct stat* st, bool follow)
    {
        std::string p = simPath(path);
        std::string host;
        if (p.empty()) {
            if (!hostPathToLook(path, host))
                return -1;
            return follow ? ::stat(host.c_str(), st) : ::lstat(host.c_str(), st);
        }
        Lock lock(mutex_);
        int err = 0;
        VNode* n = tree().resolve(p, follow, err);
        if (n == nullptr) {
            errno = err;
            return -1;
        }
        fillStat(n, st, sim_.now());
        return 0;
    }

    int stat(const char* path, struct stat* st) override
    {
        return guarded([&] { return statPath(path, st, true); });
    }
    int lstat(const char* path, struct stat* st) override
    {
        return guarded([&] { return statPath(path, st, false); });
    }

    // ---- names inside an open folder -----------------------------------
    // What a name inside dirfd stands for. A name of the simulated tree
    // (or one given from the current directory or as an absolute path) is
    // a path: a folder of the tree is named by its own path, the node the
    // tool opened, links it was reached through already resolved. A name
    // inside a folder of the host is that folder's real descriptor and the
    // name, resolved by the real *at calls as Linux resolves them, so a
    // folder renamed or swapped for a link after the tool opened it is
    // still the one written into. The host path is kept only to confine
    // the name (as every path is) and to tell the simulated "/var/log"
    // from the host's.
    struct NameAt {
        bool simulated = false;
        std::string path;   // the simulated path, or the host path it stands for
        int hostDirfd = AT_FDCWD;
        std::string hostName; // the name for the real call from hostDirfd
    };

    // A folder opened only to walk on to the names inside it (O_PATH): its
    // entries cannot be read through the descriptor, nor anything written.
    static bool isFolderToWalk(int flags) { return (flags & O_PATH) != 0 && (flags & O_DIRECTORY) != 0; }

    // A path the simulator maps to the machine's own "/var/log".
    static bool inVarLog(const std::string& path)
    {
        if (path.empty() || path[0] != '/')
            return false;
        const std::string n = lexicalPath(path);
        return n == "/var/log" || n.compare(0, 9, "/var/log/") == 0;
    }

    static bool hasParentStep(const char* name)
    {
        for (const char* c = name; *c != '\0';) {
            const size_t length = std::strcspn(c, "/");
            if (length == 2 && c[0] == '.' && c[1] == '.')
                return true;
            c += length;
            while (*c == '/')
                ++c;
        }
        return false;
    }

    // False with errno set: EFAULT for no name, EBADF for a descriptor that
    // is no folder opened here, ENOENT or EACCES as for any host path. A
    // name only looked at (look: its status, its link, the folder entered
    // to walk on) may also be a folder above the directory the runs are
    // confined to (hostPathToLook), which a walk to a file inside passes.
    bool nameAt(int dirfd, const char* name, NameAt& out, bool look = false)
    {
        if (name == nullptr) {
            errno = EFAULT;
            return false;
        }
        out = NameAt();
        std::string folder;
        bool hostFolder = false;
        if (dirfd == AT_FDCWD || name[0] == '/') {
            out.path = name;
        } else {
            Lock lock(mutex_);
            if (auto h = handles_.find(dirfd); h != handles_.end() && h->second->type == Handle::Type::Dir) {
                folder = h->second->path;
            } else if (auto f = hostFolders_.find(dirfd); f != hostFolders_.end()) {
                folder = f->second;
                hostFolder = true;
            } else {
                errno = EBADF;
                return false;
            }
            out.path = folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
        }
        const std::string p = simPath(out.path.c_str());
        if (!p.empty()) {
            out.simulated = true;
            out.path = p;
            return true;
        }
        std::string host;
        if (!(look ? hostPathToLook(out.path.c_str(), host) : hostPath(out.path.c_str(), host)))
            return false;
        // A name that leaves or enters the machine's "/var/log" through the
        // folder's descriptor would reach the host's own: such a name is the
        // mapped path.
        if (hostFolder && inVarLog(folder) == inVarLog(out.path) && !(inVarLog(folder) && hasParentStep(name))) {
            out.hostDirfd = dirfd;
            out.hostName = name;
        } else {
            out.hostName = host;
        }
        return true;
    }

    int openat(int dirfd, const char* path, int flags, mode_t mode) override
    {
        NameAt n;
        if (!nameAt(dirfd, path, n, isFolderToWalk(flags)))
            return -1;
        if (n.simulated || n.hostDirfd == AT_FDCWD)
            return open(n.path.c_str(), flags, mode);
        const int fd = ::openat(n.hostDirfd, n.hostName.c_str(), flags, mode);
        // The folder entered keeps the path it stands for, for the names
        // opened from it in turn.
        if (fd >= 0 && (flags & O_DIRECTORY) != 0) {
            Lock lock(mutex_);
            hostFolders_[fd] = n.path;
        }
        return fd;
    }
    int fstatat(int dirfd, const char* path, struct stat* st, int flags) override
    {
        return guarded([&] { return fstatatModel(dirfd, path, st, flags); });
    }
    int fstatatModel(int dirfd, const char* path, struct stat* st, int flags)
    {
        NameAt n;
        if (!nameAt(dirfd, path, n, true))
            return -1;
        if (n.simulated)
            return statPath(n.path.c_str(), st, (flags & AT_SYMLINK_NOFOLLOW) == 0);
        return ::fstatat(n.hostDirfd, n.hostName.c_str(), st, flags);
    }
    int mkdirat(int dirfd, const char* path, mode_t mode) override
    {
        NameAt n;
        if (!nameAt(dirfd, path, n))
            return -1;
        if (n.simulated)
            return mkdir(n.path.c_str(), mode);
        return ::mkdirat(n.hostDirfd, n.hostName.c_str(), mode);
    }
    int unlinkat(int dirfd, const char* path, int flags) override
    {
        NameAt n;
        if (!nameAt(dirfd, path, n))
            return -1;
        if (n.simulated)
            return (flags & AT_REMOVEDIR) != 0 ? rmdir(n.path.c_str()) : unlink(n.path.c_str());
        return ::unlinkat(n.hostDirfd, n.hostName.c_str(), flags);
    }
    int renameat(int fromDirfd, const char* from, int toDirfd, const char* to) override
    {
        NameAt a, b;
        if (!nameAt(fromDirfd, from, a) || !nameAt(toDirfd, to, b))
            return -1;
        if (a.simulated || b.simulated)
            return rename(a.simulated ? a.path.c_str() : "", b.simulated ? b.path.c_str() : "");
        return ::renameat(a.hostDirfd, a.hostName.c_str(), b.hostDirfd, b.hostName.c_str());
    }

    ssize_t readlinkat(int dirfd, const char* path, char* buf, size_t size) override
    {
        return guarded([&]() -> ssize_t {
            NameAt n;
            if (!nameAt(dirfd, path, n, true))
                return -1;
            if (n.simulated || n.hostDirfd == AT_FDCWD)
                return readlinkModel(n.path.c_str(), buf, size);
            return ::readlinkat(n.hostDirfd, n.hostName.c_str(), buf, size);
        });
    }

    int access(const char* path, int mode) override
    {
        return guarded([&] { return accessModel(path, mode); });
    }
    int accessModel(const char* path, int mode)
    {
        std::string p = simPath(path);
        std::string host;
        if (p.empty())
            return hostPath(path, host) ? ::access(host.c_str(), mode) : -1;
        Lock lock(mutex_);
        int err = 0;
        VNode* n = tree().resolve(p, true, err);
        if (n == nullptr) {
            errno = err;
            return -1;
        }
        // The tool runs as root on the simulated machine: reading and
        // writing are granted by ownership, execution needs an x bit.
        bool ok = true;
        if ((mode & W_OK) != 0 && (n->kind == VNode::Kind::File && !n->store))
            ok = false;
        if ((mode & X_OK) != 0 && (n->mode & 0111) == 0)
            ok = false;
        if (!ok) {
            errno = EACCES;
            return -1;
        }
        return 0;
    }

    int mknod(const char* path, mode_t mode, dev_t dev) override
    {
        return guarded([&] { return mknodModel(path, mode, dev); });
    }
    int mknodModel(const char* path, mode_t mode, dev_t dev)
    {
        std::string p = simPath(path);
        std::string host;
        if (p.empty())
            return hostPath(path, host) ? ::mknod(host.c_str(), mode, dev) : -1;
        Lock lock(mutex_);
        if (firstComponents(p, 1) != "/dev" || (!S_ISCHR(mode) && !S_ISBLK(mode))) {
            errno = EPERM;
            return -1;
        }
        int err = 0;
        size_t slash = p.rfind('/');
        VNode* parent = tree().resolve(p.substr(0, slash == 0 ? 1 : slash), true, err);
        if (parent == nullptr || parent->kind != VNode::Kind::Dir) {
            errno = parent == nullptr ? err : ENOTDIR;
            return -1;
        }
        if (tree().resolve(p, false, err) != nullptr) {
            errno = EEXIST;
            return -1;
        }
        DevNode dn;
        dn.path = tree().pathOf(parent) + (tree().pathOf(parent) == "/" ? "" : "/") + p.substr(slash + 1);
        dn.charDevice = S_ISCHR(mode);
        dn.major = static_cast<int>(major(dev));
        dn.minor = static_cast<int>(minor(dev));
        dn.mode = mode & 07777;
        const uint64_t before = sim_.generation();
        sim_.machine().devNodes.push_back(dn);
        sim_.markChanged();
        // Built afresh, the tree would end with the same node.
        changeTree(before, [&dn](VirtualFs& t) { t.device(dn.path, dn.charDevice, dn.major, dn.minor, dn.mode); });
        char line[256];
        std::snprintf(line, sizeof line, "dev mknod path=%s type=%s major=%d minor=%d mode=%04o", dn.path.c_str(),
                      dn.charDevice ? "char" : "block", dn.major, dn.minor, dn.mode);
        sim_.trace(line);
        return 0;
    }

    int mkdir(const char* path, mode_t mode) override
    {
        std::string p = simPath(path);
        std::string host;
        if (p.empty())
            return hostPath(path, host) ? ::mkdir(host.c_str(), mode) : -1;
        Lock lock(mutex_);
        int err = 0;
        errno = tree().resolve(p, false, err) != nullptr ? EEXIST : EPERM;
        return -1;
    }

    int unlink(const char* path) override
    {
        std::string p = simPath(path);
        std::string host;
        if (p.empty())
            return hostPath(path, host) ? ::unlink(host.c_str()) : -1;
        Lock lock(mutex_);
        int err = 0;
        VNode* n = tree().resolve(p, false, err);
        if (n == nullptr) {
            errno = err;
            return -1;
        }
        if (n->kind == VNode::Kind::Dir) {
            errno = EISDIR;
            return -1;
        }
        std::string canonical = tree().pathOf(n);
        auto& nodes = sim_.machine().devNodes;
        for (auto it = nodes.begin(); it != nodes.end(); ++it)
            if (it->path == canonical) {
                nodes.erase(it);
                sim_.markChanged();
                sim_.trace("dev unlink path=" + canonical);
                return 0;
            }
        errno = EPERM;
        return -1;
    }

    int rmdir(const char* path) override
    {
        std::string p = simPath(path);
        std::string host;
        if (p.empty())
            return hostPath(path, host) ? ::rmdir(host.c_str()) : -1;
        Lock lock(mutex_);
        errno = EPERM;
        return -1;
    }

    int rename(const char* from, const char* to) override
    {
        std::string a = simPath(from), b = simPath(to);
        std::string hostFrom, hostTo;
        if (a.empty() && b.empty())
            return hostPath(from, hostFrom) && hostPath(to, hostTo) ? ::rename(hostFrom.c_str(), hostTo.c_str()) : -1;
        errno = a.empty() != b.empty() ? EXDEV : EPERM;
        return -1;
    }

    int chmod(const char* path, mode_t mode) override
    {
        std::string p = simPath(path);
        std::string host;
        if (p.empty())
            return hostPath(path, host) ? ::chmod(host.c_str(), mode) : -1;
        Lock lock(mutex_);
        int err = 0;
        VNode* n = tree().resolve(p, true, err);
        if (n == nullptr) {
            errno = err;
            return -1;
        }
        if (DevNode* dn = sim_.machine().findNode(tree().pathOf(n))) {
            dn->mode = mode & 07777;
            sim_.markChanged();
            return 0;
        }
        errno = EPERM;
        return -1;
    }

    ssize_t readlink(const char* path, char* buf, size_t size) override
    {
        return guarded([&] { return readlinkModel(path, buf, size); });
    }
    ssize_t readlinkModel(const char* path, char* buf, size_t size)
    {
        std::string p = simPath(path);
        std::string host;
        if (p.empty())
            return hostPathToLook(path, host) ? ::readlink(host.c_str(), buf, size) : -1;
        Lock lock(mutex_);
        int err = 0;
        VNode* n = tree().resolve(p, false, err);
        if (n == nullptr) {
            errno = err;
            return -1;
        }
        if (n->kind != VNode::Kind::Link) {
            errno = EINVAL;
            return -1;
        }
        const std::string target = VirtualFs::targetOf(*n);
        size_t len = target.size() < size ? target.size() : size;
        std::memcpy(buf, target.data(), len);
        return static_cast<ssize_t>(len);
    }

    char* realpath(const char* path, char* resolved) override
    {
        return guarded([&] { return realpathModel(path, resolved); });
    }
    char* realpathModel(const char* path, char* resolved)
    {
        std::string p = simPath(path);
        std::string host;
        if (p.empty())
            return hostPath(path, host) ? ::realpath(host.c_str(), resolved) : nullptr;
        Lock lock(mutex_);
        int err = 0;
        VNode* n = tree().resolve(p, true, err);
        if (n == nullptr) {
            errno = err;
            return nullptr;
        }
        std::string r = tree().pathOf(n);
        if (r.size() >= PATH_MAX) {
            errno = ENAMETOOLONG;
            return nullptr;
        }
        if (resolved == nullptr) {
            resolved = static_cast<char*>(std::malloc(PATH_MAX));
            if (resolved == nullptr) {
                errno = ENOMEM;
                return nullptr;
            }
        }
        std::memcpy(resolved, r.c_str(), r.size() + 1);
        return resolved;
    }

    int readDirectory(const char* path, std::vector<DirEntry>& entries) override
    {
        return guarded([&] { return readDirectoryModel(path, entries); });
    }
    int readDirectoryModel(const char* path, std::vector<DirEntry>& entries)
    {
        std::string p = simPath(path);
        std::string host;
        if (p.empty()) {
            if (!hostPath(path, host))
                return -1;
            DIR* dir = ::opendir(host.c_str());
            if (dir == nullptr)
                return -1;
            entries.clear();
            while (struct dirent* e = ::readdir(dir))
                entries.push_back(DirEntry{e->d_name, e->d_type});
            ::closedir(dir);
            return 0;
        }
        Lock lock(mutex_);
        int err = 0;
        VNode* n = tree().resolve(p, true, err);
        if (n == nullptr) {
            errno = err;
            return -1;
        }
        if (n->kind != VNode::Kind::Dir) {
            errno = ENOTDIR;
            return -1;
        }
        entries.clear();
        entries.push_back(DirEntry{".", DT_DIR});
        entries.push_back(DirEntry{"..", DT_DIR});
        for (const auto& c : n->children) {
            if (c->listed && !c->listed())
                continue;
            unsigned char t = DT_UNKNOWN;
            switch (c->kind) {
            case VNode::Kind::Dir:
                t = DT_DIR;
                break;
            case VNode::Kind::File:
                t = DT_REG;
                break;
            case VNode::Kind::Link:
                t = DT_LNK;
                break;
            case VNode::Kind::CharDev:
                t = DT_CHR;
                break;
            case VNode::Kind::BlockDev:
                t = DT_BLK;
                break;
            }
            entries.push_back(DirEntry{c->name, t});
        }
        return 0;
    }

    char* getcwd(char* buf, size_t size) override { return ::getcwd(buf, size); }

    int uname(struct utsname* u) override
    {
        Lock lock(mutex_);
        const HostInfo& h = sim_.machine().host;
        std::memset(u, 0, sizeof *u);
        auto put = [](char* dst, size_t n, const std::string& s) { std::snprintf(dst, n, "%s", s.c_str()); };
        put(u->sysname, sizeof u->sysname, h.sysname);
        put(u->nodename, sizeof u->nodename, h.nodename);
        put(u->release, sizeof u->release, h.release);
        put(u->version, sizeof u->version, h.version);
        put(u->machine, sizeof u->machine, h.machine);
        return 0;
    }

    const char* getenv(const char* name) override { return ::getenv(name); }

    int firstIpv4Address(unsigned int* address) override
    {
        Lock lock(mutex_);
        unsigned ip = sim_.machine().host.ipv4;
        if (ip == 0)
            return 0;
        *address = ip;
        return 1;
    }

    void syslog(int priority, const char* ident, const char* text) override
    {
        // The simulated machine's system log is the trace.
        Lock lock(mutex_);
        sim_.trace(std::string("syslog priority=") + std::to_string(priority) + " ident=" +
                   (ident != nullptr ? ident : "") + " text=" + traceText(text != nullptr ? text : ""));
    }

    int clockGettime(clockid_t clock, struct timespec* ts) override
    {
        if (ts == nullptr) {
            errno = EFAULT;
            return -1;
        }
        // The machine time is read for every line of the logs: once
        // published it is read without the lock.
        if ((clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE) && sim_.nowUnlocked(ts))
            return 0;
        Lock lock(mutex_);
        switch (clock) {
        case CLOCK_REALTIME:
        case CLOCK_REALTIME_COARSE:
            sim_.machine();
            sim_.now(ts);
            sim_.publishNow();
            return 0;
        case CLOCK_MONOTONIC:
        case CLOCK_MONOTONIC_COARSE:
        case CLOCK_MONOTONIC_RAW:
            sim_.monotonic(ts);
            return 0;
        case CLOCK_BOOTTIME: {
            // The time since the simulated machine booted.
            const int64_t boot = sim_.machine().kernelLog.bootTime;
            sim_.now(ts);
            int64_t ns = (static_cast<int64_t>(ts->tv_sec) - boot) * 1000000000 + ts->tv_nsec;
            if (ns < 0)
                ns = 0;
            ts->tv_sec = static_cast<time_t>(ns / 1000000000);
            ts->tv_nsec = static_cast<long>(ns % 1000000000);
            return 0;
        }
        default:
            return ::clock_gettime(clock, ts);
        }
    }

    time_t time(time_t* out) override
    {
        Lock lock(mutex_);
        sim_.machine();
        time_t t = static_cast<time_t>(sim_.now());
        if (out != nullptr)
            *out = t;
        return t;
    }

    unsigned int sleep(unsigned int seconds) override
    {
        return guarded([&] { return sleepModel(seconds); });
    }
    unsigned int sleepModel(unsigned int seconds)
    {
        sleepNs(static_cast<int64_t>(seconds) * 1000000000);
        return 0;
    }

    // A simulated sleep advances the clock under the lock; a real one
    // (clock.realSleep) sleeps without it.
    void sleepNs(int64_t ns)
    {
        bool real = false;
        {
            Lock lock(mutex_);
            real = sim_.machine().clock.realSleep;
            if (!real)
                sim_.sleepFor(ns);
        }
        if (real)
            sim_.sleepFor(ns);
    }

    int nanosleep(const struct timespec* req, struct timespec* remain) override
    {
        return guarded([&] { return nanosleepModel(req, remain); });
    }
    int nanosleepModel(const struct timespec* req, struct timespec* remain)
    {
        if (req == nullptr || req->tv_nsec < 0 || req->tv_nsec > 999999999 || req->tv_sec < 0) {
            errno = EINVAL;
            return -1;
        }
        sleepNs(static_cast<int64_t>(req->tv_sec) * 1000000000 + req->tv_nsec);
        if (remain != nullptr) {
            remain->tv_sec = 0;
            remain->tv_nsec = 0;
        }
        return 0;
    }

    bool timedWait(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, unsigned int milliseconds,
                   const std::function<bool()>& done) override
    {
        return sim_.timedWait(lock, cv, milliseconds, done, [this](int64_t ns) { advance(ns); });
    }
    void threadAnnounced(int delta) override { sim_.threadAnnounced(delta); }
    void threadStarted(const char* name) override { sim_.threadStarted(name); }
    // A thread that ends takes its cancel with it, and so does the join of
    // a thread (a cancel sent after it ended): its handle may name a thread
    // started later, which must not meet that cancel.
    void threadEnded() override
    {
        withdrawCancels(pthread_self());
        mptPollerEnded();
        sim_.threadEnded();
    }
    void threadJoined(pthread_t thread) override { withdrawCancels(thread); }
    // The main thread waits until the tool's threads are idle (a thread of
    // the tool itself never waits for them: it would wait for itself).
    void toolThreadsSettle() override
    {
        if (Simulator::threadName() == nullptr)
            sim_.waitUntilIdle();
    }

    // A cancel is not sent to the thread: it is recorded and the thread's
    // wait in poll() woken through its own pipe; the thread cancels itself
    // there (a thread that does not wait yet meets it at its next poll).
    int cancelThread(pthread_t thread) override
    {
        Lock lock(mutex_);
        cancels_.push_back(thread);
        for (const auto& w : cancelWakes_)
            if (pthread_equal(w.first, thread) != 0) {
                const char byte = 1;
                (void)!::write(w.second, &byte, 1);
            }
        return 0;
    }

    void testCancel() override { deliverCancel(); }

    // A test's advance of the clock, or the time of a main-thread wait
    // nobody else can end: as a sleep of nobody.
    void advance(int64_t ns)
    {
        Lock lock(mutex_);
        sim_.machine();
        sim_.advanceClock(ns);
    }

    int isatty(int fd) override { return handle(fd) != nullptr ? 0 : ::isatty(fd); }
    int tcgetattr(int fd, struct termios* t) override { return ::tcgetattr(fd, t); }
    int tcsetattr(int fd, int actions, const struct termios* t) override { return ::tcsetattr(fd, actions, t); }

    pid_t getpid() override { return ::getpid(); }
    uid_t geteuid() override
    {
        Lock lock(mutex_);
        auto it = sim_.machine().fields.find("euid");
        return it != sim_.machine().fields.end() ? static_cast<uid_t>(numberFrom(*it)) : 0;
    }
    const char* programName() override { return "quovarn-sim"; }

private:
    Simulator& sim_;
    std::unique_ptr<VirtualFs> tree_;
    uint64_t treeGeneration_ = 0;
    std::unique_ptr<VirtualFs> restoredTree_;
    uint64_t restoredTreeGeneration_ = 0;
    std::string confinedRoot_; // the confining directory, and folded
    std::string lexicalRoot_;
    std::string varLogDir_; // the machine's /var/log on the host, and folded
    // The folder and confining directory varLogName last met, the folder
    // folded and whether it lies inside that directory.
    bool varLogNamesKnown_ = false;
    std::string varLogNamesDir_;
    std::string varLogNamesRoot_;
    std::string varLogFolded_;
    bool varLogInside_ = false;
    std::string lexicalVarLog_;
    std::map<int, std::shared_ptr<Handle>> handles_;
    // Folders of the host opened by descriptor, with the path they were named by.
    std::map<int, std::string> hostFolders_;
    std::recursive_mutex mutex_;
    // The threads to be cancelled at their next poll() or cancellation
    // point (a thread that has not started yet meets its cancel at its
    // first), and the write ends of the pipes that wake the threads waiting
    // in poll().
    std::vector<pthread_t> cancels_;
    std::vector<std::pair<pthread_t, int>> cancelWakes_;

    // The pipe of one wait in poll(), registered for the calling thread.
    struct CancelWake {
        SimPlatform& p;
        int fd = -1;
        int writeFd = -1;
        explicit CancelWake(SimPlatform& platform) : p(platform)
        {
            int ends[2];
            if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
                return;
            fd = ends[0];
            writeFd = ends[1];
            Lock lock(p.mutex_);
            p.cancelWakes_.emplace_back(pthread_self(), writeFd);
            // A cancel recorded since the check at the entry of poll().
            for (const pthread_t t : p.cancels_)
                if (pthread_equal(t, pthread_self()) != 0) {
                    const char byte = 1;
                    (void)!::write(writeFd, &byte, 1);
                    break;
                }
        }
        void close()
        {
            if (fd < 0)
                return;
            {
                Lock lock(p.mutex_);
                auto& v = p.cancelWakes_;
                for (auto it = v.begin(); it != v.end(); ++it)
                    if (it->second == writeFd) {
                        v.erase(it);
                        break;
                    }
            }
            ::close(fd);
            ::close(writeFd);
            fd = writeFd = -1;
        }
        ~CancelWake() { close(); }
        CancelWake(const CancelWake&) = delete;
        CancelWake& operator=(const CancelWake&) = delete;
    };

    void withdrawCancels(pthread_t thread)
    {
        Lock lock(mutex_);
        const auto same = [thread](pthread_t t) { return pthread_equal(t, thread) != 0; };
        cancels_.erase(std::remove_if(cancels_.begin(), cancels_.end(), same), cancels_.end());
    }

    // Acts on a recorded cancel of the calling thread: a cancellation
    // point outside the C library's blocking calls. While the thread has
    // cancellation disabled the cancel stays recorded for a later point
    // (made pending in the C library, it would act in the next blocking
    // call instead).
    void deliverCancel()
    {
        int state = PTHREAD_CANCEL_ENABLE;
        ::pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &state);
        ::pthread_setcancelstate(state, nullptr);
        if (state != PTHREAD_CANCEL_ENABLE)
            return;
        bool mine = false;
        {
            Lock lock(mutex_);
            for (auto it = cancels_.begin(); it != cancels_.end(); ++it)
                if (pthread_equal(*it, pthread_self()) != 0) {
                    cancels_.erase(it);
                    mine = true;
                    break;
                }
        }
        if (!mine)
            return;
        ::pthread_cancel(pthread_self());
        ::pthread_testcancel();
    }
};

// ---- the simulated tree --------------------------------------------------

void SimPlatform::buildTree(VirtualFs& fs)
{
    Machine& m = sim_.machine();
    const HostInfo& h = m.host;
    fs.dir("/dev");
    fs.dir("/proc");
    fs.dir("/sys");

    // /proc
    // Each read lists the drivers with the majors of their answers for it.
    const std::vector<KernelDriver> drivers = m.drivers;
    Simulator* sim = &sim_;
    const auto devicesText = [drivers](std::size_t read) {
        std::string text = "Character devices:\n  1 mem\n  4 /dev/vc/0\n  4 tty\n  5 /dev/tty\n  5 /dev/console\n"
                           " 10 misc\n 21 sg\n";
        for (const KernelDriver& kd : drivers) {
            const int major = kd.majorAnswers.empty() ? kd.major
                                                      : kd.majorAnswers[std::min(read, kd.majorAnswers.size() - 1)];
            if (major > 0) {
                char line[96];
                std::snprintf(line, sizeof line, "%3d %s\n", major, kd.name.c_str());
                text += line;
            }
        }
        return text + "\nBlock devices:\n  8 sd\n  9 md\n";
    };
    VNode* devices = fs.file("/proc/devices", devicesText(0));
    if (std::any_of(drivers.begin(), drivers.end(), [](const KernelDriver& kd) { return !kd.majorAnswers.empty(); }))
        devices->answer = [sim, devicesText] { return devicesText(sim->machine().answerReads["/proc/devices"]++); };
    std::string version = h.procVersion;
    if (version.empty())
        version = h.sysname + " version " + h.release + " (builder@" + h.nodename + ") (gcc version 12.2.0) " +
                  h.version + "\n";
    fs.file("/proc/version", version);
    fs.file("/proc/cpuinfo", "processor\t: 0\nvendor_id\t: QvnSim\n" +
                                 (h.cpuModel.empty() ? std::string() : "model name\t: " + h.cpuModel + "\n") +
                                 "cpu MHz\t\t: 2400.000\ncpu cores\t: 1\n\n");
    char memTotal[64];
    std::snprintf(memTotal, sizeof memTotal, "MemTotal:       %llu kB\n",
                  static_cast<unsigned long long>(h.memTotalKiB));
    fs.file("/proc/meminfo", std::string(memTotal) + "MemFree:         8192000 kB\nMemAvailable:   12288000 kB\n");
    std::string scsi = "Attached devices:\n";
    for (const OsDisk& d : sim_.disks()) {
        char line[256];
        std::snprintf(line, sizeof line,
                      "Host: scsi%u Channel: %02u Id: %02u Lun: %02u\n  Vendor: QVNSIM   Model: %-16s Rev: "
                      "5.30\n  Type:   Direct-Access                    ANSI  SCSI revision: 05\n",
                      d.hostNo, d.channel, d.target, d.lun, d.isLd ? "Virtual Drive" : "Disk");
        scsi += line;
    }
    fs.file("/proc/scsi/scsi", scsi, 0644, [](const std::string& text) {
        unsigned a, b, c, d;
        if (std::sscanf(text.c_str(), "scsi add-single-device %u %u %u %u", &a, &b, &c, &d) == 4 ||
            std::sscanf(text.c_str(), "scsi remove-single-device %u %u %u %u", &a, &b, &c, &d) == 4)
            return 0;
        return EINVAL;
    });
    const bool sysfsKernel = kernelVersionAtLeast(h.release, 2, 5) != 0;
    if (!sysfsKernel) {
        for (const Controller& c : m.controllers) {
            std::string dir = c.isHardwareRaid() ? "/proc/scsi/corvane_sas/hba_map/" : "/proc/scsi/corvsr/hba_map/";
            unsigned long v = (static_cast<unsigned long>(c.pci.domain & 0xFF) << 24) |
                              (static_cast<unsigned long>(c.pci.bus) << 16) | (c.pci.device << 8) | c.pci.function;
            fs.file(dir + std::to_string(c.hostNo) + "/bus_devfn", std::to_string(v) + "\n");
        }
    }

    // /sys
    const PciTopology pci(sim_, m, sim_.hbaSide());
    const bool hostClass = sim_.hbaSide().scsiHostClass;
    if (hostClass)
        fs.dir("/sys/class/scsi_host");
    fs.dir("/sys/bus/scsi/devices");
    fs.dir("/sys/block");
    if (m.driverMajor("corvane_sas_ioctl") > 0) {
        fs.file("/sys/bus/pci/drivers/corvane_sas/version", h.driverVersion + "\n");
        fs.file("/sys/bus/pci/drivers/corvane_sas/support_device_change", std::to_string(h.supportDeviceChange) + "\n");
    }
    for (const Controller& c : m.controllers) {
        std::string pciDir = pci.devicePath(c.pci);
        std::string hostName = "host" + std::to_string(c.hostNo);
        std::string hostDir = pciDir + "/" + hostName;
        std::string classDir = hostDir + "/scsi_host/" + hostName;
        fs.dir(hostDir);
        fs.file(pciDir + "/vendor", "0xc0a5\n");
        // The function is bound to its driver, as the driver link says.
        const std::string driverDir = "/sys/bus/pci/drivers/" + c.driver;
        fs.dir(driverDir);
        fs.link(pciDir + "/driver", VirtualFs::relative(pciDir, driverDir));
        if (!c.procNameMissing) {
            VNode* procName = fs.file(classDir + "/proc_name", c.procName + "\n");
            // Successive reads answer the description's answers in turn.
            if (!c.procNameAnswers.empty()) {
                const std::vector<std::string> answers = c.procNameAnswers;
                procName->content = answers.front() + "\n";
                procName->answer = [sim, answers, key = classDir + "/proc_name"] {
                    return answers[std::min(sim->machine().answerReads[key]++, answers.size() - 1)] + "\n";
                };
            }
        }
        fs.file(classDir + "/unique_id", std::to_string(c.hostNo) + "\n");
        char sas[32];
        std::snprintf(sas, sizeof sas, "0x%016llx\n", static_cast<unsigned long long>(c.sasAddress));
        fs.file(classDir + "/host_sas_address", sas);
        uint16_t hostNo = c.hostNo;
        fs.file(classDir + "/scan", "", 0200, [hostNo](const std::string& text) {
            std::string t = text;
            while (!t.empty() && (t.back() == '\n' || t.back() == ' '))
                t.pop_back();
            (void)hostNo;
            return t == "- - -" ? 0 : EINVAL;
        });
        if (!c.deviceLinkMissing) {
            VNode* device = fs.link(classDir + "/device",
                                    c.deviceLink.empty() ? VirtualFs::relative(classDir, hostDir) : c.deviceLink);
            if (!c.deviceLinkAnswers.empty()) {
                const std::vector<std::string> answers = c.deviceLinkAnswers;
                device->answer = [sim, answers, key = classDir + "/device"] {
                    return answers[std::min(sim->machine().answerReads[key]++, answers.size() - 1)];
                };
            }
        }
        if (hostClass) {
            VNode* entry =
                fs.link("/sys/class/scsi_host/" + hostName, VirtualFs::relative("/sys/class/scsi_host", classDir));
            if (!c.listingAnswers.empty()) {
                const std::vector<bool> answers = c.listingAnswers;
                entry->listed = [sim, answers, key = "/sys/class/scsi_host/" + hostName] {
                    return answers[std::min(sim->machine().answerReads[key]++, answers.size() - 1)];
                };
            }
        }
    }
    pci.build(fs);
    buildHbaTree(fs, sim_, pci, hostClass);
    for (const OsDisk& d : sim_.disks()) {
        std::string hostDir;
        if (d.hba >= 0) {
            const Hba& hba = sim_.hbaSide().hbas.at(static_cast<size_t>(d.hba));
            hostDir = pci.devicePath(hba.pci.address) + "/host" + std::to_string(hba.hostNo);
        } else {
            const Controller& c = m.controllers[d.controller];
            hostDir = pci.devicePath(c.pci) + "/host" + std::to_string(c.hostNo);
        }
        char hctl[64], target[64];
        std::snprintf(hctl, sizeof hctl, "%u:%u:%u:%u", d.hostNo, d.channel, d.target, d.lun);
        std::snprintf(target, sizeof target, "target%u:%u:%u", d.hostNo, d.channel, d.target);
        std::string devDir = hostDir + "/" + target + "/" + hctl;
        std::string blockDir = "/sys/block/" + d.name;
        fs.file(devDir + "/vendor", "QVNSIM  \n");
        fs.file(blockDir + "/dev", "8:" + std::to_string(16 * d.index) + "\n");
        fs.link(blockDir + "/device", VirtualFs::relative(blockDir, devDir));
        fs.link(devDir + "/block", VirtualFs::relative(devDir, blockDir));
        fs.link(std::string("/sys/bus/scsi/devices/") + hctl, VirtualFs::relative("/sys/bus/scsi/devices", devDir));
        fs.device("/dev/" + d.name, false, 8, 16 * d.index, 0660);
    }

    fs.device("/dev/kmsg", true, kKmsgMajor, kKmsgMinor, 0644);

    // /dev nodes that persist between runs (the tool's mknod among them).
    for (const DevNode& n : m.devNodes)
        if (!n.path.empty() && n.path[0] == '/')
            fs.device(n.path, n.charDevice, n.major, n.minor, n.mode);

    // What the description says the kernel does not show, links followed
    // on the way but not at the end.
    for (const std::string& path : h.absentPaths) {
        int err = 0;
        fs.remove(fs.resolve(path, false, err));
    }
}

std::shared_ptr<Handle> SimPlatform::openNode(const std::string& p, int flags, int& err)
{
    VirtualFs& fs = tree();
    VNode* n = fs.resolve(p, (flags & O_NOFOLLOW) == 0, err);
    if (n == nullptr) {
        if (err == ENOENT && (flags & O_CREAT) != 0)
            err = EACCES;
        return nullptr;
    }
    if ((flags & O_CREAT) != 0 && (flags & O_EXCL) != 0) {
        err = EEXIST;
        return nullptr;
    }
    auto h = std::make_shared<Handle>();
    h->path = fs.pathOf(n);
    const int acc = flags & O_ACCMODE;
    switch (n->kind) {
    case VNode::Kind::Link:
        err = ELOOP;
        return nullptr;
    case VNode::Kind::Dir:
        if (acc != O_RDONLY) {
            err = EISDIR;
            return nullptr;
        }
        h->type = Handle::Type::Dir;
        return h;
    case VNode::Kind::File:
        if ((flags & O_DIRECTORY) != 0) {
            err = ENOTDIR;
            return nullptr;
        }
        h->readable = acc != O_WRONLY && (n->mode & 0444) != 0;
        h->writable = acc != O_RDONLY;
        if (h->writable && !n->store) {
            err = EACCES;
            return nullptr;
        }
        if (acc == O_RDONLY && (n->mode & 0444) == 0) {
            err = EACCES;
            return nullptr;
        }
        h->content = n->answer ? n->answer() : n->content;
        h->store = n->store;
        return h;
    case VNode::Kind::CharDev: {
        Machine& m = sim_.machine();
        for (const DevNode& dn : m.devNodes)
            if (dn.openErrno != 0 && dn.path == h->path) {
                err = dn.openErrno;
                return nullptr;
            }
        if (n->major == kKmsgMajor && n->minor == kKmsgMinor) {
            if (m.kernelLog.restricted) {
                sim_.trace("kmsg open errno=EPERM");
                err = EPERM;
                return nullptr;
            }
            sim_.trace("kmsg open");
            h->type = Handle::Type::Kmsg;
        } else if (n->major == mpt::kNodeMajor && n->minor == mpt::kNodeMinor && sim_.hbaSide().driverLoaded) {
            for (Fault& f : sim_.hbaSide().openFaults)
                if (faultActs(f) && f.errnoValue != 0) {
                    sim_.trace(std::string("mpt open fault errno=") + errnoName(f.errnoValue));
                    err = f.errnoValue;
                    return nullptr;
                }
            h->type = Handle::Type::Mpt;
        } else if (n->major != 0 && n->major == m.driverMajor("corvane_sas_ioctl")) {
            h->type = Handle::Type::Corvane;
            h->nodeType = 0;
        } else if (n->major != 0 && n->major == m.driverMajor("corvane_swr_ioctl")) {
            h->type = Handle::Type::Corvane;
            h->nodeType = 1;
        } else {
            err = ENXIO; // no driver behind this device number
            return nullptr;
        }
        return h;
    }
    case VNode::Kind::BlockDev:
        for (const OsDisk& d : sim_.disks())
            if (n->major == 8 && n->minor == 16 * d.index) {
                h->type = Handle::Type::Disk;
                h->diskIndex = d.index;
                if (d.hba >= 0) {
                    // An HBA's disk carries the sectors its drive model describes.
                    Hba& hba = sim_.hbaSide().hbas.at(static_cast<size_t>(d.hba));
                    if (const RaidVolume* v = d.isLd ? hba.raid.volumeByHandle(d.id) : nullptr) {
                        // A volume is a disk of its size with the partition
                        // tables its description gives.
                        const std::vector<uint8_t> image = diskImage(v->partitions, v->maxLba + 1);
                        h->content.assign(image.begin(), image.end());
                        h->diskBytes = (v->maxLba + 1) * v->blockSize;
                        h->sectors = true;
                    } else if (std::optional<EndDeviceRef> r = d.isLd ? std::nullopt : findEndDevice(hba, d.id)) {
                        const std::vector<uint8_t> image = diskImage(*r->model);
                        h->content.assign(image.begin(), image.end());
                        h->diskBytes = diskBytes(*r->model);
                        h->sectors = true;
                    }
                }
                return h;
            }
        err = ENXIO;
        return nullptr;
    }
    err = ENOENT;
    return nullptr;
}

namespace {

struct Cookie {
    SimPlatform* platform;
    std::shared_ptr<Handle> handle;
    int fd = -1; // the descriptor the stream was made from, closed with it
};

ssize_t cookieRead(void* c, char* buf, size_t size)
{
    auto* k = static_cast<Cookie*>(c);
    SimPlatform::Lock lock(k->platform->mutex());
    ssize_t n = SimPlatform::readHandle(*k->handle, buf, size);
    return n < 0 ? -1 : n;
}

ssize_t cookieWrite(void* c, const char* buf, size_t size)
{
    auto* k = static_cast<Cookie*>(c);
    SimPlatform::Lock lock(k->platform->mutex());
    ssize_t n = k->platform->writeHandle(*k->handle, buf, size);
    return n < 0 ? 0 : n;
}

int cookieSeek(void* c, off64_t* offset, int whence)
{
    auto* k = static_cast<Cookie*>(c);
    SimPlatform::Lock lock(k->platform->mutex());
    Handle& h = *k->handle;
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(h.pos)
                                                               : static_cast<int64_t>(h.content.size());
    int64_t target = base + *offset;
    if (target < 0) {
        errno = EINVAL;
        return -1;
    }
    h.pos = static_cast<size_t>(target);
    *offset = target;
    return 0;
}

int cookieClose(void* c)
{
    auto* k = static_cast<Cookie*>(c);
    SimPlatform::Lock lock(k->platform->mutex());
    const int rc = k->fd >= 0 ? k->platform->close(k->fd) : 0;
    k->handle.reset();
    delete k;
    return rc;
}

} // namespace

FILE* SimPlatform::fopenModel(const char* path, const char* mode)
{
    std::string p = simPath(path);
    std::string host;
    if (p.empty())
        return hostPath(path, host) ? ::fopen(host.c_str(), mode) : nullptr;
    Lock lock(mutex_);
    if (mode == nullptr) {
        errno = EINVAL;
        return nullptr;
    }
    int flags = O_RDONLY;
    if (mode[0] == 'w' || mode[0] == 'a')
        flags = O_WRONLY | O_CREAT;
    if (std::strchr(mode, '+') != nullptr)
        flags = O_RDWR | (mode[0] == 'r' ? 0 : O_CREAT);
    int err = 0;
    auto h = openNode(p, flags, err);
    if (!h) {
        errno = err;
        return nullptr;
    }
    return streamOver(std::move(h), mode, -1);
}

FILE* SimPlatform::streamOver(std::shared_ptr<Handle> h, const char* mode, int fd)
{
    auto* cookie = new Cookie{this, std::move(h), fd};
    cookie_io_functions_t io{cookieRead, cookieWrite, cookieSeek, cookieClose};
    FILE* f = ::fopencookie(cookie, mode, io);
    if (f == nullptr)
        delete cookie;
    return f;
}

namespace {
SimPlatform& theSimPlatform()
{
    static SimPlatform* p = new SimPlatform(Simulator::instance());
    return *p;
}
} // namespace

os::Platform& simulatedPlatform() { return theSimPlatform(); }

void advanceSimulatedClock(int64_t ns) { theSimPlatform().advance(ns); }

bool waitUntilToolIdle() { return Simulator::instance().waitUntilIdle(); }

void withPlatformLock(const std::function<void()>& fn)
{
    SimPlatform::Lock lock(theSimPlatform().mutex());
    fn();
}

} // namespace quovarn::sim

namespace quovarn::os {

Platform& platform() { return sim::simulatedPlatform(); }

} // namespace quovarn::os

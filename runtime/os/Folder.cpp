#include "runtime/os/Folder.h"

#include "runtime/os/Platform.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

namespace quovarn::os {
namespace {

static_assert(AT_FDCWD == -100, "the current directory's descriptor");

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// One component below dirfd, made first when asked; -1 and errno when it is
// a link, not a folder, or cannot be made or entered.
int enterOne(Platform& p, int dirfd, const std::string& name, bool create)
{
    if (create && p.mkdirat(dirfd, name.c_str(), 0777) != 0 && errno != EEXIST)
        return -1;
    const int fd = p.openat(dirfd, name.c_str(), kFolderFlags);
    if (fd >= 0)
        return fd;
    // O_NOFOLLOW on a link gives ELOOP (or ENOTDIR with O_DIRECTORY on some
    // systems): say which it is.
    const int error = errno;
    struct stat st;
    errno = p.fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode) ? ELOOP : error;
    return -1;
}

} // namespace

Folder::Folder(Folder&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) { other.fd_ = AT_FDCWD; }

Folder& Folder::operator=(Folder&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            platform().close(fd_);
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = AT_FDCWD;
    }
    return *this;
}

Folder::~Folder()
{
    if (fd_ >= 0)
        platform().close(fd_);
}

bool Folder::enter(const std::string& path, bool create, Folder& out)
{
    Folder here;
    if (!path.empty() && path[0] == '/') {
        here.fd_ = platform().openat(AT_FDCWD, "/", kFolderFlags);
        if (here.fd_ < 0)
            return false;
        here.path_ = "/";
    }
    Folder entered;
    if (!here.enterBelow(path, create, entered))
        return false;
    entered.path_ = path;
    out = std::move(entered);
    return true;
}

bool Folder::enterBelow(const std::string& path, bool create, Folder& out) const
{
    Platform& p = platform();
    int at = fd_;
    int owned = -1;
    for (std::size_t begin = 0; begin < path.size();) {
        std::size_t end = path.find('/', begin);
        if (end == std::string::npos)
            end = path.size();
        const std::string name = path.substr(begin, end - begin);
        begin = end + 1;
        if (name.empty() || name == ".")
            continue;
        const int next = enterOne(p, at, name, create && name != "..");
        const int error = errno;
        if (owned >= 0)
            p.close(owned);
        if (next < 0) {
            errno = error;
            return false;
        }
        at = owned = next;
    }
    // A path of no component names this folder itself.
    if (owned < 0) {
        owned = p.openat(fd_, ".", kFolderFlags);
        if (owned < 0)
            return false;
    }
    Folder entered;
    entered.fd_ = owned;
    entered.path_ = path_.empty() ? path : (path_ == "/" ? "/" : path_ + "/") + path;
    out = std::move(entered);
    return true;
}

} // namespace quovarn::os

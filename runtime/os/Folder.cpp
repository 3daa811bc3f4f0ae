#include "runtime/os/Folder.h"

#include "runtime/os/Platform.h"

#include <cerrno>
#include <climits>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

namespace quovarn::os {

static_assert(AT_FDCWD == -100, "the current directory's descriptor");

// A folder the walk passes is held only to name what is inside it: never
// read, never written, never a link, never blocking.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The walk itself, for readers and writers (Folder::walk) and for the
// folders the tool makes (Folder::enter): one component at a time from a
// folder held open.
class FolderWalk {
public:
    enum class Last {
        Name,     // LastComponent::Name
        Followed, // LastComponent::Followed
        Entered,  // a folder too (Folder::enter)
    };
    struct Rule {
        Last last;
        bool followLinks; // the user's and root's links followed; else every link refused
        bool create;      // missing folders made (never "..")
    };

    FolderWalk(int from, const Rule& rule) : at_(from, false), rule_(rule) {}

    // Walks path; Found with the folder and the last name in at_ and name_.
    WalkEnd run(const std::string& path, struct stat* st);

    Folder& folder() { return at_; }
    const std::string& name() const { return name_; }

private:
    // The next component of rest (empty slashes skipped), taken off it;
    // rest keeps the slash after it.
    static std::string takeComponent(std::string& rest)
    {
        const size_t begin = rest.find_first_not_of('/');
        if (begin == std::string::npos) {
            rest.clear();
            return std::string();
        }
        const size_t end = rest.find('/', begin);
        std::string component = rest.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        rest.erase(0, end == std::string::npos ? rest.size() : end);
        return component;
    }
    static bool ownedByUserOrRoot(const struct stat& st)
    {
        return st.st_uid == platform().geteuid() || st.st_uid == 0;
    }
    static WalkEnd missingOr(WalkEnd otherwise)
    {
        return errno == ENOENT || errno == ENOTDIR ? WalkEnd::Missing : otherwise;
    }

    bool enterTop();
    bool enter(const std::string& component);
    WalkEnd lookAt(const std::string& component, struct stat& seen);
    WalkEnd takeLink(const std::string& component, const struct stat& seen, std::string& rest);
    WalkEnd end(struct stat* st);

    Folder at_;
    Rule rule_;
    std::string name_;
    int links_ = 0;
};

bool FolderWalk::enterTop()
{
    const int fd = platform().openat(AT_FDCWD, "/", kFolderFlags);
    if (fd < 0)
        return false;
    at_ = Folder(fd, true);
    return true;
}

// Into a folder below the one held; the system follows no link there (one
// put in its place since it was looked at is no folder to O_DIRECTORY
// with O_NOFOLLOW).
bool FolderWalk::enter(const std::string& component)
{
    const int fd = platform().openat(at_.fd(), component.c_str(), kFolderFlags);
    if (fd < 0)
        return false;
    at_ = Folder(fd, true);
    return true;
}

// The status of a component, never through a link; a missing folder is
// made first when the rule makes folders.
WalkEnd FolderWalk::lookAt(const std::string& component, struct stat& seen)
{
    Platform& p = platform();
    if (p.fstatat(at_.fd(), component.c_str(), &seen, AT_SYMLINK_NOFOLLOW) == 0)
        return WalkEnd::Found;
    if (errno != ENOENT || !rule_.create || component == "..")
        return missingOr(WalkEnd::Unreadable);
    if (p.mkdirat(at_.fd(), component.c_str(), 0777) != 0 && errno != EEXIST)
        return missingOr(WalkEnd::Unreadable);
    if (p.fstatat(at_.fd(), component.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0)
        return missingOr(WalkEnd::Unreadable);
    return WalkEnd::Found;
}

// A link on the way: followed only when it belongs to the user or root, and
// its target stands in its place (from the link's folder, or from the top
// for an absolute target).
WalkEnd FolderWalk::takeLink(const std::string& component, const struct stat& seen, std::string& rest)
{
    if (!rule_.followLinks) {
        errno = ELOOP;
        return WalkEnd::LinkRefused;
    }
    if (!ownedByUserOrRoot(seen)) {
        errno = EACCES;
        return WalkEnd::LinkOfOtherUser;
    }
    if (++links_ > kMaxLinks) {
        errno = ELOOP;
        return WalkEnd::TooManyLinks;
    }
    char target[PATH_MAX];
    const ssize_t n = platform().readlinkat(at_.fd(), component.c_str(), target, sizeof target);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof target) {
        if (n >= 0)
            errno = n == 0 ? ENOENT : ENAMETOOLONG;
        return WalkEnd::Unreadable;
    }
    if (target[0] == '/' && !enterTop())
        return WalkEnd::Unreadable;
    rest = std::string(target, static_cast<size_t>(n)) + rest;
    return WalkEnd::Found;
}

WalkEnd FolderWalk::run(const std::string& path, struct stat* st)
{
    if (!path.empty() && path[0] == '/' && !enterTop())
        return WalkEnd::Unreadable;
    std::string rest = path;
    for (std::string component = takeComponent(rest); !component.empty(); component = takeComponent(rest)) {
        const bool last = rest.find_first_not_of('/') == std::string::npos;
        if (last && rule_.last == Last::Name) {
            name_ = rest.empty() ? component : component + "/";
            return WalkEnd::Found;
        }
        // "." names the folder held; as the last component of a file it is
        // looked at (a folder, no file).
        if (component == "." && (!last || rule_.last == Last::Entered))
            continue;
        struct stat seen;
        WalkEnd step = lookAt(component, seen);
        if (step == WalkEnd::Found && S_ISLNK(seen.st_mode)) {
            step = takeLink(component, seen, rest);
            if (step == WalkEnd::Found)
                continue;
        }
        if (step != WalkEnd::Found)
            return step;
        if (last && rule_.last == Last::Followed) {
            name_ = component;
            if (st != nullptr)
                *st = seen;
            return WalkEnd::Found;
        }
        // Only a folder is entered: nothing else is ever opened on the way.
        if (!S_ISDIR(seen.st_mode)) {
            errno = ENOTDIR;
            return WalkEnd::Missing;
        }
        if (!enter(component)) {
            // A link put in the folder's place in between: said as a link.
            if (!rule_.followLinks && platform().fstatat(at_.fd(), component.c_str(), &seen, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(seen.st_mode))
                errno = ELOOP;
            return missingOr(WalkEnd::Unreadable);
        }
    }
    return end(st);
}

// A path whose components are all taken: the folder held itself.
WalkEnd FolderWalk::end(struct stat* st)
{
    if (rule_.last == Last::Entered) {
        // The folder the walk began at is held too, as one of its own.
        if (!at_.owned_) {
            const int fd = platform().openat(at_.fd(), ".", kFolderFlags);
            if (fd < 0)
                return missingOr(WalkEnd::Unreadable);
            at_ = Folder(fd, true);
        }
        return WalkEnd::Found;
    }
    // No name at all, or only the top folder ("/").
    if (!at_.owned_) {
        errno = ENOENT;
        return WalkEnd::Missing;
    }
    name_ = ".";
    if (rule_.last == Last::Followed) {
        struct stat seen;
        if (platform().fstatat(at_.fd(), ".", &seen, AT_SYMLINK_NOFOLLOW) != 0)
            return WalkEnd::Unreadable;
        if (st != nullptr)
            *st = seen;
    }
    return WalkEnd::Found;
}

Folder::Folder(Folder&& other) noexcept : fd_(other.fd_), owned_(other.owned_), path_(std::move(other.path_))
{
    other.fd_ = AT_FDCWD;
    other.owned_ = false;
}

Folder& Folder::operator=(Folder&& other) noexcept
{
    if (this != &other) {
        if (owned_)
            platform().close(fd_);
        fd_ = other.fd_;
        owned_ = other.owned_;
        path_ = std::move(other.path_);
        other.fd_ = AT_FDCWD;
        other.owned_ = false;
    }
    return *this;
}

Folder::~Folder()
{
    if (owned_)
        platform().close(fd_);
}

WalkEnd Folder::walk(int from, const std::string& path, LastComponent last, Folder& folder, std::string& name,
                     struct stat* st)
{
    const FolderWalk::Rule rule{last == LastComponent::Name ? FolderWalk::Last::Name : FolderWalk::Last::Followed,
                                true, false};
    FolderWalk w(from, rule);
    const WalkEnd end = w.run(path, st);
    if (end == WalkEnd::Found) {
        folder = std::move(w.folder());
        name = w.name();
    }
    return end;
}

bool Folder::enter(const std::string& path, bool create, Folder& out)
{
    Folder entered;
    if (!Folder().enterBelow(path, create, entered))
        return false;
    entered.path_ = path;
    out = std::move(entered);
    return true;
}

bool Folder::enterBelow(const std::string& path, bool create, Folder& out) const
{
    FolderWalk w(fd_, FolderWalk::Rule{FolderWalk::Last::Entered, false, create});
    if (w.run(path, nullptr) != WalkEnd::Found)
        return false;
    Folder entered = std::move(w.folder());
    entered.path_ = path_.empty() ? path : (path_ == "/" ? "/" : path_ + "/") + path;
    out = std::move(entered);
    return true;
}

} // namespace quovarn::os

#include "runtime/os/FileIO.h"

#include "runtime/os/Platform.h"
#include "runtime/os/ReplaceFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>
#include <utility>

#include <fcntl.h>

namespace quovarn {
namespace {

FILE* streamOf(FileHandle* handle)
{
    auto* h = dynamic_cast<FileHandleLibStdC*>(handle);
    return h == nullptr ? nullptr : h->stream();
}

FileHandle* wrap(FILE* stream)
{
    if (stream == nullptr)
        return nullptr;
    auto* h = new FileHandleLibStdC();
    h->setStream(stream);
    return h;
}

// A handle over bytes held in memory: the stream reads them, the handle
// keeps them until FileIO::close has closed the stream.
class FileHandleBytes : public FileHandleLibStdC {
public:
    explicit FileHandleBytes(std::string bytes) : bytes_(std::move(bytes)) {}
    std::string& bytes() { return bytes_; }

private:
    std::string bytes_;
};

bool ownedByUserOrRoot(const struct stat& st) { return st.st_uid == os::platform().geteuid() || st.st_uid == 0; }

// The next component of rest (empty slashes skipped), taken off it.
std::string takeComponent(std::string& rest)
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

// Where the walk to a file ended.
enum class Walk {
    Found,      // the path and the status of what it names
    Missing,    // nothing at the name (errno ENOENT or ENOTDIR)
    Unreadable, // a component or a link that could not be read (errno says why)
    LinkOfOtherUser,
    TooManyLinks,
};

// The file a name leads to, walked component by component: every symbolic
// link on the way, a folder's as well as the file's own, is read (never
// followed by the system) and taken only when it belongs to the user
// running the tool or to root, at most FileIO::kMaxLinks of them. A
// folder link of another user would let that user choose the file as
// surely as a link in the file's place. The path found names no link: its
// folders were each seen to be none. Found with that path and the file's
// status (its kind not yet checked).
Walk walkOwnedLinks(std::string& path, struct stat& st)
{
    os::Platform& p = os::platform();
    std::string walked = !path.empty() && path[0] == '/' ? "/" : "";
    std::string rest = path;
    int links = 0;
    for (std::string component = takeComponent(rest); !component.empty(); component = takeComponent(rest)) {
        const std::string at =
            walked.empty() || walked.back() == '/' ? walked + component : walked + "/" + component;
        if (p.lstat(at.c_str(), &st) != 0)
            return errno == ENOENT || errno == ENOTDIR ? Walk::Missing : Walk::Unreadable;
        if (!S_ISLNK(st.st_mode)) {
            walked = at;
            continue;
        }
        if (!ownedByUserOrRoot(st)) {
            errno = EACCES;
            return Walk::LinkOfOtherUser;
        }
        if (++links > FileIO::kMaxLinks) {
            errno = ELOOP;
            return Walk::TooManyLinks;
        }
        char target[PATH_MAX];
        const ssize_t n = p.readlink(at.c_str(), target, sizeof target);
        if (n <= 0 || static_cast<size_t>(n) >= sizeof target) {
            if (n >= 0)
                errno = ENAMETOOLONG;
            return Walk::Unreadable;
        }
        // The target stands in the link's place: the walk goes on from the
        // link's folder (from the top for an absolute target) through it.
        const std::string next(target, static_cast<size_t>(n));
        if (next[0] == '/')
            walked = "/";
        rest = next + rest;
    }
    if (walked.empty()) {
        errno = ENOENT;
        return Walk::Missing; // no name at all
    }
    path = walked;
    // The top folder itself (named so, or a link's target) was not looked at.
    if (walked == "/" && p.lstat("/", &st) != 0)
        return Walk::Unreadable;
    return Walk::Found;
}

// At most kConfigurationBytes of an open file; a file that goes on beyond
// them is cut after the last line end within them.
bool readBounded(os::Platform& p, int fd, const struct stat& st, std::string& bytes)
{
    constexpr size_t kBound = FileIO::kConfigurationBytes;
    char piece[16384];
    while (bytes.size() < kBound) {
        const ssize_t got = p.read(fd, piece, std::min(sizeof piece, kBound - bytes.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        bytes.append(piece, static_cast<size_t>(got));
    }
    if (st.st_size > static_cast<off_t>(kBound)) {
        const size_t end = bytes.rfind('\n');
        bytes.resize(end == std::string::npos ? 0 : end + 1);
    }
    return true;
}

// The bytes of a configuration, when its name leads to a file that may
// steer the run. The file found is opened without following a link, so
// no link put in its place afterwards is followed either, and it must be
// the very file that was checked.
bool readConfigurationBytes(const char* name, std::string& bytes, FileIO::ConfigurationRefusal& why)
{
    using Refusal = FileIO::ConfigurationRefusal;
    std::string path = name;
    struct stat found;
    switch (walkOwnedLinks(path, found)) {
    case Walk::Found: break;
    case Walk::Missing: return false;
    case Walk::Unreadable: why = Refusal::NotOwn; return false;
    case Walk::LinkOfOtherUser: why = Refusal::LinkOfOtherUser; return false;
    case Walk::TooManyLinks: why = Refusal::TooManyLinks; return false;
    }
    why = Refusal::NotOwn;
    if (!FileIO::isOwnConfiguration(found))
        return false; // a FIFO or a device is never opened
    os::Platform& p = os::platform();
    const int fd = p.open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat st;
    const bool same = p.fstat(fd, &st) == 0 && st.st_dev == found.st_dev && st.st_ino == found.st_ino &&
                      FileIO::isOwnConfiguration(st);
    const bool read = same && readBounded(p, fd, st, bytes);
    p.close(fd);
    if (read)
        why = Refusal::None;
    return read;
}

} // namespace

bool FileIO::isOwnConfiguration(const struct stat& st)
{
    return S_ISREG(st.st_mode) && ownedByUserOrRoot(st) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

static_assert(FileIO::kMaxLinks == 8, "the words below count the links");

const char* FileIO::refusalText(LinkRefusal refusal)
{
    switch (refusal) {
    case LinkRefusal::OfOtherUser: return "it is reached through a symbolic link that another user owns";
    case LinkRefusal::TooMany: return "it is reached through more than 8 symbolic links";
    case LinkRefusal::None: break;
    }
    return "";
}

const char* FileIO::refusalText(ConfigurationRefusal refusal)
{
    switch (refusal) {
    case ConfigurationRefusal::LinkOfOtherUser: return refusalText(LinkRefusal::OfOtherUser);
    case ConfigurationRefusal::TooManyLinks: return refusalText(LinkRefusal::TooMany);
    case ConfigurationRefusal::None:
    case ConfigurationRefusal::NotOwn: break;
    }
    return "it is not a regular file of this user that no other user may write";
}

FileHandle* FileIO::openConfiguration(const char* path, ConfigurationRefusal* refusal)
{
    ConfigurationRefusal why = ConfigurationRefusal::None;
    std::string bytes;
    const bool read = path != nullptr && readConfigurationBytes(path, bytes, why);
    if (refusal != nullptr)
        *refusal = why;
    return read ? openBytes(std::move(bytes)) : nullptr;
}

FileHandle* FileIOLibStdC::openBytes(std::string bytes)
{
    auto* h = new FileHandleBytes(std::move(bytes));
    // data() of an empty text is still a buffer: a stream at its end.
    FILE* stream = fmemopen(h->bytes().data(), h->bytes().size(), "r");
    if (stream == nullptr) {
        delete h;
        return nullptr;
    }
    h->setStream(stream);
    return h;
}

FileIO* FileIO::getInstance()
{
    static FileIOLibStdC instance;
    return &instance;
}

FileHandle* FileIOLibStdC::open(const char* path, const char* mode)
{
    if (path == nullptr || mode == nullptr)
        return nullptr;
    return wrap(os::platform().fopen(path, mode));
}

FileHandle* FileIOLibStdC::openNoFollow(const char* path, const char* mode)
{
    return openNoFollowAt(AT_FDCWD, path, mode);
}

FileHandle* FileIOLibStdC::openNoFollowAt(int dirfd, const char* path, const char* mode)
{
    if (path == nullptr || mode == nullptr)
        return nullptr;
    if (mode[0] == 'a')
        return openForAppend(dirfd, path, mode);
    return wrap(os::platform().fopenNoFollowAt(dirfd, path, mode));
}

FileHandle* FileIOLibStdC::openRegular(const char* path, LinkRefusal* refusal)
{
    if (refusal != nullptr)
        *refusal = LinkRefusal::None;
    if (path == nullptr) {
        errno = EINVAL;
        return nullptr;
    }
    // A link the administrator names, or one of root on the way, is
    // followed; a link of another user could lead anywhere the user running
    // the tool (root) may read, and is not.
    std::string found = path;
    struct stat st;
    switch (walkOwnedLinks(found, st)) {
    case Walk::Found: break;
    case Walk::Missing:
    case Walk::Unreadable: return nullptr;
    case Walk::LinkOfOtherUser:
        if (refusal != nullptr)
            *refusal = LinkRefusal::OfOtherUser;
        return nullptr;
    case Walk::TooManyLinks:
        if (refusal != nullptr)
            *refusal = LinkRefusal::TooMany;
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return nullptr;
    }
    // The path found names no link; the open refuses one put there since.
    FileHandle* file = wrap(os::platform().fopenNoFollow(found.c_str(), "r"));
    struct stat opened;
    // The very file the walk found (a simulated file has no descriptor to ask).
    if (file != nullptr && fileno(streamOf(file)) >= 0 &&
        (status(file, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino)) {
        close(file);
        errno = EINVAL;
        return nullptr;
    }
    return file;
}

int FileIOLibStdC::status(FileHandle* handle, struct stat* st)
{
    FILE* f = streamOf(handle);
    const int fd = f == nullptr ? -1 : fileno(f);
    if (fd < 0 || st == nullptr) {
        errno = EBADF;
        return -1;
    }
    return os::platform().fstat(fd, st);
}

int64_t FileIOLibStdC::size(FileHandle* handle)
{
    FILE* f = streamOf(handle);
    if (f == nullptr)
        return -1;
    struct stat st;
    if (fileno(f) >= 0)
        return status(handle, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<int64_t>(st.st_size) : -1;
    // A stream without a descriptor (a simulated file): its end.
    const off_t at = ftello(f);
    if (at < 0 || fseeko(f, 0, SEEK_END) != 0)
        return -1;
    const off_t end = ftello(f);
    return fseeko(f, at, SEEK_SET) == 0 ? static_cast<int64_t>(end) : -1;
}

int FileIOLibStdC::close(FileHandle* handle)
{
    auto* h = dynamic_cast<FileHandleLibStdC*>(handle);
    if (h == nullptr)
        return 0;
    int rc = h->stream() != nullptr ? std::fclose(h->stream()) : 0;
    delete h;
    return rc;
}

size_t FileIOLibStdC::read(void* buffer, size_t itemSize, size_t itemCount, FileHandle* handle)
{
    FILE* f = streamOf(handle);
    return f == nullptr || buffer == nullptr ? 0 : std::fread(buffer, itemSize, itemCount, f);
}

size_t FileIOLibStdC::write(const void* buffer, size_t itemSize, size_t itemCount, FileHandle* handle)
{
    FILE* f = streamOf(handle);
    return f == nullptr || buffer == nullptr ? 0 : std::fwrite(buffer, itemSize, itemCount, f);
}

int FileIOLibStdC::seek(FileHandle* handle, int64_t offset, int origin)
{
    FILE* f = streamOf(handle);
    if (f == nullptr)
        return 0;
    int whence = origin;
    if (origin == kSeekFromStart)
        whence = SEEK_SET;
    else if (origin == kSeekFromEnd)
        whence = SEEK_END;
    return fseeko(f, static_cast<off_t>(offset), whence);
}

int64_t FileIOLibStdC::tell(FileHandle* handle)
{
    FILE* f = streamOf(handle);
    return f == nullptr ? 0 : static_cast<int64_t>(ftello(f));
}

int FileIOLibStdC::vprintf(FileHandle* handle, const char* format, va_list args)
{
    FILE* f = streamOf(handle);
    if (f == nullptr || format == nullptr)
        return 0;
    return std::vfprintf(f, format, args);
}

int FileIOLibStdC::printf(FileHandle* handle, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int rc = vprintf(handle, format, args);
    va_end(args);
    return rc;
}

char* FileIOLibStdC::gets(char* buffer, int size, FileHandle* handle)
{
    FILE* f = streamOf(handle);
    if (f == nullptr || buffer == nullptr || size <= 0)
        return nullptr;
    return std::fgets(buffer, size, f);
}

int FileIOLibStdC::error(FileHandle* handle)
{
    FILE* f = streamOf(handle);
    return f == nullptr ? 0 : std::ferror(f);
}

int FileIOLibStdC::scanf(FileHandle* handle, const char* format, ...)
{
    FILE* f = streamOf(handle);
    if (f == nullptr || format == nullptr)
        return 0;
    va_list args;
    va_start(args, format);
    int rc = std::vfscanf(f, format, args);
    va_end(args);
    return rc;
}

int FileIOLibStdC::eof(FileHandle* handle)
{
    FILE* f = streamOf(handle);
    return f == nullptr ? 0 : std::feof(f);
}

int FileIOLibStdC::remove(const char* path)
{
    if (path == nullptr)
        return -1;
    os::Platform& p = os::platform();
    if (p.unlink(path) == 0)
        return 0;
    if ((errno == EISDIR || errno == EPERM) && p.rmdir(path) == 0)
        return 0;
    return -1;
}

int FileIOLibStdC::rename(const char* from, const char* to)
{
    if (from == nullptr || to == nullptr)
        return -1;
    return os::platform().rename(from, to) == 0 ? 0 : -1;
}

int FileIOLibStdC::writeUnbuffered(FileHandle* handle)
{
    FILE* f = streamOf(handle);
    return f == nullptr ? -1 : std::setvbuf(f, nullptr, _IONBF, 0);
}

int FileIOLibStdC::flush(FileHandle* handle)
{
    FILE* f = streamOf(handle);
    return f == nullptr ? 0 : std::fflush(f);
}

} // namespace quovarn

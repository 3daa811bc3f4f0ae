/*
 * Implements file access over C streams, with the opening of files split by how far the path is to
 * be checked. The checked opens first walk the path to a folder and a name, then open that name
 * from the folder, so the path is not resolved a second time; files to read are also compared with
 * what the walk found. A configuration is read into memory at once and served from there through
 * the same kind of handle. The other operations fetch the stream from the handle and return a
 * fixed value when there is none. A handle and its stream end together in close.
 */
#include "runtime/os/FileIO.h"

#include "runtime/os/Folder.h"
#include "runtime/os/Platform.h"
#include "runtime/os/ReplaceFile.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>

#include <fcntl.h>

namespace quovarn {
namespace {

// The cast gives nullptr for a null handle as well as for a handle of another class, so callers
// need just one test.
FILE* streamOf(FileHandle* handle)
{
    auto* h = dynamic_cast<FileHandleLibStdC*>(handle);
    return h == nullptr ? nullptr : h->stream();
}

// The new handle takes over the stream, which FileIOLibStdC::close later closes. A failed open
// passes through as nullptr.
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

// At most kConfigurationBytes of an open file; a file that goes on beyond
// them is cut after the last line end within them.
bool readBounded(os::Platform& p, int fd, const struct stat& st, std::string& bytes)
{
    // The loop asks for no more than what is left of the bound, so bytes never grows past 1048576:
    // 64 full pieces of 16384.
    constexpr size_t kBound = FileIO::kConfigurationBytes;
    char piece[16384];
    while (bytes.size() < kBound) {
        const ssize_t got = p.read(fd, piece, std::min(sizeof piece, kBound - bytes.size()));
        // A signal interrupted the read before any data came; it is simply tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        // The file ended within the bound, so a last line without a line end is kept.
        if (got == 0)
            return true;
        bytes.append(piece, static_cast<size_t>(got));
    }
    // Reached with exactly kBound bytes read. A file of just that size stays whole; one of 1048577
    // bytes with its last line end in the buffer at offset 1048500 keeps 1048501 bytes. With no
    // line end at all nothing is kept, yet the read still counts as done.
    if (st.st_size > static_cast<off_t>(kBound)) {
        const size_t end = bytes.rfind('\n');
        bytes.resize(end == std::string::npos ? 0 : end + 1);
    }
    return true;
}

// The bytes of a configuration, when its name leads to a file that may
// steer the run. The file found is opened from the folder the walk ended
// at without following a link, so no link put in its place afterwards is
// followed either, and it must be the very file that was checked.
bool readConfigurationBytes(const char* path, std::string& bytes, FileIO::ConfigurationRefusal& why)
{
    using Refusal = FileIO::ConfigurationRefusal;
    os::Folder folder;
    std::string name;
    struct stat found;
    switch (os::Folder::walk(AT_FDCWD, path, os::LastComponent::Followed, folder, name, &found)) {
    case os::WalkEnd::Found: break;
    // why keeps the None the caller set, which is how an absent file differs from a refused one.
    case os::WalkEnd::Missing: return false;
    case os::WalkEnd::LinkOfOtherUser: why = Refusal::LinkOfOtherUser; return false;
    case os::WalkEnd::TooManyLinks: why = Refusal::TooManyLinks; return false;
    case os::WalkEnd::Unreadable:
    case os::WalkEnd::LinkRefused: why = Refusal::NotOwn; return false;
    }
    // Set ahead of the checks, so a failed open, a file exchanged meanwhile and a read error all
    // report NotOwn; success resets it.
    why = Refusal::NotOwn;
    if (!FileIO::isOwnConfiguration(found))
        return false; // a FIFO or a device is never opened
    os::Platform& p = os::platform();
    // O_NONBLOCK keeps the open from waiting should a FIFO have taken the name since the check.
    const int fd = p.openat(folder.fd(), name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat st;
    // Device and inode together identify the file. Owner and mode are tested again because they
    // may have changed between the walk and the open.
    const bool same = p.fstat(fd, &st) == 0 && st.st_dev == found.st_dev && st.st_ino == found.st_ino &&
                      FileIO::isOwnConfiguration(st);
    const bool read = same && readBounded(p, fd, st, bytes);
    p.close(fd);
    if (read)
        why = Refusal::None;
    return read;
}

} // namespace

// The mode must have neither the group nor the other write bit: 0644 & 022 is 0 and passes, 0664 &
// 022 is 020 and is refused.
bool FileIO::isOwnConfiguration(const struct stat& st)
{
    return S_ISREG(st.st_mode) && ownedByUserOrRoot(st) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The text for TooMany spells out the 8, so changing the bound must change the text too.
static_assert(FileIO::kMaxLinks == 8, "the words below count the links");
static_assert(FileIO::kMaxLinks == os::kMaxLinks, "one bound for every walk");

const char* FileIO::refusalText(LinkRefusal refusal)
{
    switch (refusal) {
    case LinkRefusal::OfOtherUser: return "it is reached through a symbolic link that another user owns";
    case LinkRefusal::TooMany: return "it is reached through more than 8 symbolic links";
    case LinkRefusal::None: break;
    }
    return "";
}

// None shares the NotOwn text here, so ask for the words only after a refusal.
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

// A null result with refusal None means a null path, an absent file, or that no stream could be
// opened over the bytes.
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
    // The bytes move into the handle before the stream is opened, because fmemopen works on the
    // address it is given and a short string's data moves with its object.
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

// Hands the path to the platform as it is; the walk belongs to openNoFollowAt and openRegular.
FileHandle* FileIOLibStdC::open(const char* path, const char* mode)
{
    if (path == nullptr || mode == nullptr)
        return nullptr;
    return wrap(os::platform().fopen(path, mode));
}

// Two ends are refusals by a link; for the others the result is None and the caller has to look at
// errno.
FileIO::LinkRefusal FileIO::linkRefusalOf(os::WalkEnd end)
{
    switch (end) {
    case os::WalkEnd::LinkOfOtherUser: return LinkRefusal::OfOtherUser;
    case os::WalkEnd::TooManyLinks: return LinkRefusal::TooMany;
    case os::WalkEnd::Found:
    case os::WalkEnd::Missing:
    case os::WalkEnd::Unreadable:
    case os::WalkEnd::LinkRefused: break;
    }
    return LinkRefusal::None;
}

bool FileIO::walkToName(int dirfd, const char* path, os::Folder& folder, std::string& name, LinkRefusal* refusal)
{
    const os::WalkEnd end = os::Folder::walk(dirfd, path, os::LastComponent::Name, folder, name);
    if (refusal != nullptr)
        *refusal = linkRefusalOf(end);
    return end == os::WalkEnd::Found;
}

FileHandle* FileIOLibStdC::openNoFollowAt(int dirfd, const char* path, const char* mode, LinkRefusal* refusal)
{
    // Reset before the early returns, so a caller reusing the variable does not see an older
    // refusal.
    if (refusal != nullptr)
        *refusal = LinkRefusal::None;
    if (path == nullptr || mode == nullptr)
        return nullptr;
    // The first letter decides, so "a", "a+" and "ab" all go this way, with the path not yet
    // walked.
    if (mode[0] == 'a')
        return openForAppend(dirfd, path, mode, refusal);
    os::Folder folder;
    std::string name;
    if (!walkToName(dirfd, path, folder, name, refusal))
        return nullptr;
    return wrap(os::platform().fopenNoFollowAt(folder.fd(), name.c_str(), mode));
}

FileHandle* FileIOLibStdC::openRegular(const char* path, LinkRefusal* refusal)
{
    if (refusal != nullptr)
        *refusal = LinkRefusal::None;
    if (path == nullptr) {
        // refusal stays None here, so errno is what tells the caller the reason.
        errno = EINVAL;
        return nullptr;
    }
    // A link the administrator names, or one of root on the way, is
    // followed; a link of another user could lead anywhere the user running
    // the tool (root) may read, and is not.
    os::Folder folder;
    std::string name;
    struct stat st;
    const os::WalkEnd end = os::Folder::walk(AT_FDCWD, path, os::LastComponent::Followed, folder, name, &st);
    if (end != os::WalkEnd::Found) {
        if (refusal != nullptr)
            *refusal = linkRefusalOf(end);
        return nullptr;
    }
    // Tested before the open, so a FIFO or device found by the walk is not opened at all.
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return nullptr;
    }
    // The name found is no link; the open refuses one put there since.
    FileHandle* file = wrap(os::platform().fopenNoFollowAt(folder.fd(), name.c_str(), "r"));
    struct stat opened;
    // The very file the walk found (a simulated file has no descriptor to ask).
    if (file != nullptr && fileno(streamOf(file)) >= 0 &&
        (status(file, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino)) {
        // Closed before errno is set, since closing may change errno.
        close(file);
        errno = EINVAL;
        return nullptr;
    }
    return file;
}

// Fails with EBADF for a missing stream, a stream without a descriptor or a null st.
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
    // A real file answers through fstat, and anything but a regular file gives -1. Handles from
    // openBytes have no descriptor and take the path below.
    if (fileno(f) >= 0)
        return status(handle, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<int64_t>(st.st_size) : -1;
    // A stream without a descriptor (a simulated file): its end.
    const off_t at = ftello(f);
    // The position is saved and put back: at offset 100 of a 4096-byte stream this returns 4096
    // and leaves the stream at 100. If it cannot be put back, the result is -1.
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
    // The stream is closed before the handle is deleted, as a FileHandleBytes owns the memory its
    // stream reads. The handle is gone even when fclose fails, and buffered data that could not be
    // written may show up only in this result.
    int rc = h->stream() != nullptr ? std::fclose(h->stream()) : 0;
    delete h;
    return rc;
}

// Counts whole items, not bytes: with 1100 bytes left, 4 items of 512 give 2. A missing stream or
// buffer gives 0, the same as the end of the file.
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
    // -2 and -1 are translated; other values, such as the C library's 0, 1 and 2, pass through
    // unchanged.
    int whence = origin;
    if (origin == kSeekFromStart)
        whence = SEEK_SET;
    else if (origin == kSeekFromEnd)
        whence = SEEK_END;
    return fseeko(f, static_cast<off_t>(offset), whence);
}

// 0 for a missing stream, but -1 when ftello fails.
int64_t FileIOLibStdC::tell(FileHandle* handle)
{
    FILE* f = streamOf(handle);
    return f == nullptr ? 0 : static_cast<int64_t>(ftello(f));
}

// printf ends here as well. A missing stream or format gives 0, as if an empty text had been
// printed; an output error gives a negative value.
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

// Reads up to size - 1 characters and keeps the line end, so a text without one is a longer line's
// piece or the last line.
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

// Returns the number of fields assigned, or EOF when the input ends before the first conversion.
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

// Turns true only after a read has run into the end, not when the last byte has been read.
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
    // unlink reports a directory as EISDIR or EPERM, depending on the system. rmdir then removes
    // it only if it is empty.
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

// A missing stream is a failure here, unlike in flush, where it gives 0.
int FileIOLibStdC::writeUnbuffered(FileHandle* handle)
{
    FILE* f = streamOf(handle);
    return f == nullptr ? -1 : std::setvbuf(f, nullptr, _IONBF, 0);
}

// Moves the stream's buffer to the operating system; it does not wait for the disk.
int FileIOLibStdC::flush(FileHandle* handle)
{
    FILE* f = streamOf(handle);
    return f == nullptr ? 0 : std::fflush(f);
}

} // namespace quovarn

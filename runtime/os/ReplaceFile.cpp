#include "runtime/os/ReplaceFile.h"

#include "runtime/os/FileIO.h"
#include "runtime/os/Folder.h"
#include "runtime/os/Platform.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>

namespace quovarn {
namespace {

// 64 bits of the system's random source, mixed with the clock, the process
// and a counter, so that even without the source two names differ.
std::uint64_t randomWord()
{
    static std::uint64_t counter = 0;
    os::Platform& p = os::platform();
    std::uint64_t word = 0;
    const int fd = p.open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        if (p.read(fd, &word, sizeof word) != static_cast<ssize_t>(sizeof word))
            word = 0;
        p.close(fd);
    }
    struct timespec ts {};
    p.clockGettime(CLOCK_MONOTONIC, &ts);
    word ^= static_cast<std::uint64_t>(ts.tv_nsec) ^ (static_cast<std::uint64_t>(ts.tv_sec) << 30) ^
            (static_cast<std::uint64_t>(p.getpid()) << 44) ^ ++counter * 0x9E3779B97F4A7C15ull;
    // splitmix64's finaliser spreads every input bit over the word.
    word = (word ^ (word >> 30)) * 0xBF58476D1CE4E5B9ull;
    word = (word ^ (word >> 27)) * 0x94D049BB133111EBull;
    return word ^ (word >> 31);
}

// Why a target of this status is not replaced, or null when it may be: only
// a regular file that may be written is.
const char* refusedTarget(const struct stat& st)
{
    if (S_ISLNK(st.st_mode))
        return "it is a symbolic link";
    if (S_ISDIR(st.st_mode))
        return "it is a directory";
    if (S_ISFIFO(st.st_mode))
        return "it is a FIFO";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return "it is a device";
    if (!S_ISREG(st.st_mode))
        return "it is not a regular file";
    if ((st.st_mode & 0222) == 0)
        return "it is a file nobody may write";
    return nullptr;
}

bool sameFile(int dirfd, const std::string& name, dev_t device, ino_t inode)
{
    struct stat st {};
    return os::platform().fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
           st.st_dev == device && st.st_ino == inode;
}

// Permission bits of a file the tool makes.
constexpr mode_t kNewFileMode = 0644;
// The pieces a copy of an appended file is read in.
constexpr std::size_t kCopyPiece = 64 * 1024;

// The bytes of the regular file at name (never through a link) into file;
// access O_RDWR when the file must be one the user may write.
bool copyInto(int dirfd, const std::string& name, const struct stat& expected, int access, ReplacementFile& file)
{
    os::Platform& p = os::platform();
    const int fd = p.openat(dirfd, name.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = p.fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == expected.st_dev &&
              st.st_ino == expected.st_ino;
    std::unique_ptr<char[]> piece(new (std::nothrow) char[kCopyPiece]);
    ok = ok && piece != nullptr;
    while (ok) {
        const ssize_t got = p.read(fd, piece.get(), kCopyPiece);
        if (got == 0)
            break;
        ok = got > 0 && file.write(piece.get(), static_cast<std::size_t>(got));
    }
    p.close(fd);
    return ok;
}

// Why a walk to a name stopped short of its folder, in words (errno as the
// walk left it).
std::string walkRefusal(FileIO::LinkRefusal link)
{
    if (link != FileIO::LinkRefusal::None)
        return FileIO::refusalText(link);
    // A folder missing on the way leaves nowhere to make the file in.
    if (errno == ENOENT)
        return std::string("the file beside it cannot be made: ") + std::strerror(errno);
    return std::string("it cannot be looked at: ") + std::strerror(errno);
}

} // namespace

void sayNotWritten(const std::string& name, FileIO::LinkRefusal why)
{
    static std::set<std::string> said;
    if (why == FileIO::LinkRefusal::None || !said.insert(name).second)
        return;
    // Standard error, so that a JSON answer stays one document.
    std::fprintf(stderr, "%s is not written: %s\n", name.c_str(), FileIO::refusalText(why));
    std::fflush(stderr);
}

FileHandle* openOutputFile(FileIO* io, int dirfd, const std::string& path, const char* mode)
{
    FileIO::LinkRefusal why = FileIO::LinkRefusal::None;
    FileHandle* file = io->openNoFollowAt(dirfd, path.c_str(), mode, &why);
    if (file == nullptr)
        sayNotWritten(path, why);
    return file;
}

std::string besideName(const std::string& path)
{
    char part[24];
    std::snprintf(part, sizeof part, ".%016llx", static_cast<unsigned long long>(randomWord()));
    return path + part + ".partial";
}

ReplaceFileResult replaceFileContents(const std::string& path, const void* bytes, std::size_t length)
{
    ReplacementFile file;
    if (file.open(path) != ReplaceFileResult::Written)
        return ReplaceFileResult::OpenFailed;
    if (!file.write(bytes, length))
        return ReplaceFileResult::WriteFailed;
    return file.commit();
}

ReplaceFileResult replaceFileContents(const os::Folder& folder, const std::string& name, const void* bytes,
                                      std::size_t length)
{
    ReplacementFile file;
    if (file.open(folder, name) != ReplaceFileResult::Written)
        return ReplaceFileResult::OpenFailed;
    if (!file.write(bytes, length))
        return ReplaceFileResult::WriteFailed;
    return file.commit();
}

ReplacementFile::~ReplacementFile() { discard(); }

ReplaceFileResult ReplacementFile::open(const std::string& path) { return openAt(AT_FDCWD, path); }

ReplaceFileResult ReplacementFile::open(const os::Folder& folder, const std::string& name)
{
    return openAt(folder.fd(), name);
}

ReplaceFileResult ReplacementFile::openAt(int dirfd, const std::string& path)
{
    discard();
    refusal_.clear();
    refusalSaid_ = false;
    std::string name;
    FileIO::LinkRefusal link = FileIO::LinkRefusal::None;
    if (!FileIO::walkToName(dirfd, path.c_str(), folder_, name, &link)) {
        refusal_ = walkRefusal(link);
        sayNotWritten(path, link);
        refusalSaid_ = link != FileIO::LinkRefusal::None;
        return ReplaceFileResult::OpenFailed;
    }
    return openName(folder_.fd(), name);
}

ReplaceFileResult ReplacementFile::openName(int dirfd, const std::string& name)
{
    os::Platform& p = os::platform();
    struct stat st {};
    mode_t mode = kNewFileMode;
    targetExists_ = false;
    if (p.fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (const char* why = refusedTarget(st)) {
            refusal_ = why;
            return ReplaceFileResult::OpenFailed;
        }
        mode = st.st_mode & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID);
        target_ = st;
        targetExists_ = true;
    } else if (errno != ENOENT) {
        refusal_ = std::string("it cannot be looked at: ") + std::strerror(errno);
        return ReplaceFileResult::OpenFailed;
    }
    int error = EEXIST;
    for (int attempt = 0; attempt < kBesideNameTries && file_ == nullptr; ++attempt) {
        const std::string partial = besideName(name);
        const int fd =
            p.openat(dirfd, partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode);
        if (fd < 0) {
            error = errno;
            // Another name only when something is in the way of this one.
            if (errno != EEXIST)
                break;
            continue;
        }
        // The file itself, not whatever the name holds by now.
        struct stat made {};
        FILE* stream = p.fstat(fd, &made) == 0 && S_ISREG(made.st_mode) ? p.fdopen(fd, "wb") : nullptr;
        if (stream == nullptr) {
            error = errno;
            p.close(fd);
            p.unlinkat(dirfd, partial.c_str(), 0);
            break;
        }
        auto* handle = new FileHandleLibStdC();
        handle->setStream(stream);
        file_ = handle;
        partial_ = partial;
        partialDevice_ = made.st_dev;
        partialInode_ = made.st_ino;
    }
    if (file_ == nullptr) {
        refusal_ = std::string("the file beside it cannot be made: ") + std::strerror(error);
        return ReplaceFileResult::OpenFailed;
    }
    dirfd_ = dirfd;
    path_ = name;
    failed_ = false;
    return ReplaceFileResult::Written;
}

ReplaceFileResult ReplacementFile::openKeeping(int dirfd, const std::string& path)
{
    if (openAt(dirfd, path) != ReplaceFileResult::Written)
        return ReplaceFileResult::OpenFailed;
    // Replacing the file must not get round its own permissions.
    if (targetExists_ && !copyInto(dirfd_, path_, target_, O_RDWR, *this)) {
        refusal_ = std::string("it cannot be added to: ") + std::strerror(errno);
        discard();
        return ReplaceFileResult::OpenFailed;
    }
    return ReplaceFileResult::Written;
}

bool ReplacementFile::write(const void* bytes, std::size_t length)
{
    if (file_ == nullptr || failed_)
        return false;
    if (length != 0 && FileIO::getInstance()->write(bytes, 1, length, file_) != length)
        failed_ = true;
    return !failed_;
}

ReplaceFileResult ReplacementFile::commit()
{
    if (file_ == nullptr)
        return ReplaceFileResult::WriteFailed;
    FileIO* io = FileIO::getInstance();
    const bool written = !failed_ && io->flush(file_) == 0;
    const bool closed = io->close(file_) == 0;
    file_ = nullptr;
    // Renamed only while the name still holds the file made here.
    if (!written || !closed || !sameFile(dirfd_, partial_, partialDevice_, partialInode_) ||
        os::platform().renameat(dirfd_, partial_.c_str(), dirfd_, path_.c_str()) != 0) {
        discard();
        return ReplaceFileResult::WriteFailed;
    }
    partial_.clear();
    return ReplaceFileResult::Written;
}

void ReplacementFile::discard()
{
    FileIO* io = FileIO::getInstance();
    if (file_ != nullptr) {
        io->close(file_);
        file_ = nullptr;
    }
    if (!partial_.empty()) {
        if (sameFile(dirfd_, partial_, partialDevice_, partialInode_))
            os::platform().unlinkat(dirfd_, partial_.c_str(), 0);
        partial_.clear();
    }
}

FileHandle* openForAppend(int dirfd, const std::string& path, const char* mode, FileIO::LinkRefusal* refusal)
{
    os::Folder folder;
    std::string name;
    if (!FileIO::walkToName(dirfd, path.c_str(), folder, name, refusal))
        return nullptr;
    os::Platform& p = os::platform();
    struct stat st {};
    if (p.fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_nlink > 1) {
        // The other name keeps its file; this name gets a copy of its own.
        ReplacementFile copy;
        if (copy.openAt(folder.fd(), name) != ReplaceFileResult::Written ||
            !copyInto(folder.fd(), name, st, O_RDONLY, copy) || copy.commit() != ReplaceFileResult::Written)
            return nullptr;
    }
    // A link made again in between is refused by the open (EMLINK).
    FILE* stream = p.fopenNoFollowAt(folder.fd(), name.c_str(), mode);
    if (stream == nullptr)
        return nullptr;
    auto* handle = new FileHandleLibStdC();
    handle->setStream(stream);
    return handle;
}

} // namespace quovarn

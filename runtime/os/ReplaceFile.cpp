#include "runtime/os/ReplaceFile.h"

#include "runtime/os/FileIO.h"
#include "runtime/os/Platform.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>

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

bool sameFile(const std::string& path, dev_t device, ino_t inode)
{
    struct stat st {};
    return os::platform().lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == device &&
           st.st_ino == inode;
}

} // namespace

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

ReplacementFile::~ReplacementFile() { discard(); }

ReplaceFileResult ReplacementFile::open(const std::string& path)
{
    discard();
    os::Platform& p = os::platform();
    struct stat st {};
    if (p.lstat(path.c_str(), &st) == 0 ? !S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 : errno != ENOENT)
        return ReplaceFileResult::OpenFailed;
    FileIO* io = FileIO::getInstance();
    for (int attempt = 0; attempt < kBesideNameTries && file_ == nullptr; ++attempt) {
        const std::string partial = besideName(path);
        file_ = io->openNoFollow(partial.c_str(), "wbx");
        // Another name only when something is in the way of this one.
        if (file_ == nullptr && p.lstat(partial.c_str(), &st) != 0)
            break;
        if (file_ != nullptr) {
            partial_ = partial;
            // The file itself, not whatever the name holds by now.
            if (io->status(file_, &st) == 0) {
                partialDevice_ = st.st_dev;
                partialInode_ = st.st_ino;
            }
        }
    }
    if (file_ == nullptr)
        return ReplaceFileResult::OpenFailed;
    path_ = path;
    failed_ = false;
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
    if (!written || !closed || !sameFile(partial_, partialDevice_, partialInode_) ||
        io->rename(partial_.c_str(), path_.c_str()) != 0) {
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
        if (sameFile(partial_, partialDevice_, partialInode_))
            io->remove(partial_.c_str());
        partial_.clear();
    }
}

} // namespace quovarn

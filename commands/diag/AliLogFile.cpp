#include "commands/diag/AliLogFile.h"

#include "runtime/os/Platform.h"
#include "runtime/os/ReplaceFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quovarn {
namespace {

constexpr mode_t kNewFileMode = 0644;

bool writeAll(int fd, const char* bytes, std::size_t length)
{
    os::Platform& p = os::platform();
    while (length > 0) {
        const ssize_t n = p.write(fd, bytes, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

// The old contents of the log, read without following a link at its name.
bool copyOld(const std::string& path, int to)
{
    os::Platform& p = os::platform();
    const int from = p.open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (from < 0)
        return false;
    char buffer[8192];
    bool ok = true;
    for (;;) {
        const ssize_t n = p.read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!writeAll(to, buffer, static_cast<std::size_t>(n))) {
            ok = false;
            break;
        }
    }
    p.close(from);
    return ok;
}

int createPartial(const std::string& path, std::string& partial)
{
    os::Platform& p = os::platform();
    for (int i = 0; i < kBesideNameTries; ++i) {
        partial = besideName(path);
        const int fd = p.open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

bool appendWholeFile(const std::string& path, const std::string& text)
{
    os::Platform& p = os::platform();
    struct stat st {};
    const bool exists = p.lstat(path.c_str(), &st) == 0;
    // Only a regular file the user may write is added to; replacing it must
    // not get round its own permissions (nor, for root, a file that nobody
    // may write).
    if (exists && (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 || p.access(path.c_str(), W_OK) != 0))
        return false;
    if (!exists && errno != ENOENT)
        return false;
    std::string partial;
    const int fd = createPartial(path, partial);
    if (fd < 0)
        return false;
    bool ok = (!exists || copyOld(path, fd)) && writeAll(fd, text.data(), text.size());
    if (ok && exists)
        ok = p.chmod(partial.c_str(), st.st_mode & 07777) == 0;
    ok = p.close(fd) == 0 && ok;
    if (ok && p.rename(partial.c_str(), path.c_str()) == 0)
        return true;
    p.unlink(partial.c_str());
    return false;
}

} // namespace quovarn

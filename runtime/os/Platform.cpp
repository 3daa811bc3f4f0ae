// The safe file opening of every platform, built on its descriptor
// operations: one implementation for the real system and the simulated one.

#include "runtime/os/Platform.h"

#include "runtime/os/Folder.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>

namespace quovarn::os {
namespace {

// Permission of the files the tool creates.
constexpr mode_t kNewFileMode = 0644;

// The open flags of an fopen mode; false for a mode fopen does not know.
bool flagsOfMode(const char* mode, int* flags)
{
    if (mode == nullptr)
        return false;
    const bool plus = std::strchr(mode, '+') != nullptr;
    switch (mode[0]) {
    case 'r': *flags = plus ? O_RDWR : O_RDONLY; break;
    case 'w': *flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; break;
    case 'a': *flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
    default: return false;
    }
    // "x" as the C library has it: the file must not exist yet.
    if (std::strchr(mode, 'x') != nullptr)
        *flags |= O_EXCL;
    return true;
}

// The stream over an opened descriptor when it is a regular file (and,
// when the stream writes, the file's only name); the descriptor is closed
// otherwise. Regular files ignore O_NONBLOCK, so the flag the open needed
// may stay.
FILE* streamOverRegular(Platform& p, int fd, const char* mode, bool writes)
{
    struct stat st;
    const bool stated = p.fstat(fd, &st) == 0;
    if (!stated || !S_ISREG(st.st_mode) || (writes && st.st_nlink > 1)) {
        p.close(fd);
        errno = stated && S_ISREG(st.st_mode) ? EMLINK : EINVAL;
        return nullptr;
    }
    FILE* f = p.fdopen(fd, mode);
    if (f == nullptr) {
        const int error = errno;
        p.close(fd);
        errno = error;
    }
    return f;
}

} // namespace

FILE* Platform::fopenRegular(const char* path)
{
    if (path == nullptr) {
        errno = EINVAL;
        return nullptr;
    }
    // Checked before the open too, so that no device is ever opened.
    struct stat st;
    if (stat(path, &st) != 0)
        return nullptr;
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return nullptr;
    }
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return streamOverRegular(*this, fd, "r", false);
}

FILE* Platform::fopenNoFollow(const char* path, const char* mode) { return fopenNoFollowAt(AT_FDCWD, path, mode); }

FILE* Platform::fopenNoFollowAt(int dirfd, const char* path, const char* mode)
{
    int flags = 0;
    if (path == nullptr || !flagsOfMode(mode, &flags)) {
        errno = EINVAL;
        return nullptr;
    }
    // The folders on the way are walked as for every file a user names;
    // the name is then opened from the folder the walk ends at.
    Folder folder;
    std::string name;
    if (Folder::walk(dirfd, path, LastComponent::Name, folder, name) != WalkEnd::Found)
        return nullptr;
    dirfd = folder.fd();
    path = name.c_str();
    const bool writes = (flags & O_ACCMODE) != O_RDONLY;
    struct stat st;
    if (fstatat(dirfd, path, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(st.st_mode)) {
            errno = ELOOP;
            return nullptr;
        }
        if (!S_ISREG(st.st_mode)) {
            errno = EINVAL;
            return nullptr;
        }
        if (writes && (st.st_mode & 0222) == 0) {
            errno = EACCES;
            return nullptr;
        }
        // Checked before the open too, so that a truncating mode never
        // empties a file that another name shares.
        if (writes && st.st_nlink > 1) {
            errno = EMLINK;
            return nullptr;
        }
    } else if (errno != ENOENT) {
        return nullptr;
    }
    const int fd = openat(dirfd, path, flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, kNewFileMode);
    if (fd < 0)
        return nullptr;
    return streamOverRegular(*this, fd, mode, writes);
}

} // namespace quovarn::os

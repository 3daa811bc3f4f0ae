#include "runtime/os/FileIO.h"

#include "runtime/os/Platform.h"
#include "runtime/os/ReplaceFile.h"

#include <cerrno>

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

} // namespace

bool FileIO::isOwnConfiguration(FileHandle* handle)
{
    struct stat st;
    return handle != nullptr && status(handle, &st) == 0 &&
           (st.st_uid == os::platform().geteuid() || st.st_uid == 0) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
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

FileHandle* FileIOLibStdC::openRegular(const char* path)
{
    if (path == nullptr)
        return nullptr;
    return wrap(os::platform().fopenRegular(path));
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

int FileIOLibStdC::flush(FileHandle* handle)
{
    FILE* f = streamOf(handle);
    return f == nullptr ? 0 : std::fflush(f);
}

} // namespace quovarn

#pragma once
// File access of the whole tool: `FileIO` over buffered streams, handed out
// as `FileHandle`s. Built on the platform seam, so the simulator's files
// and the real ones are reached the same way.

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

#include "runtime/os/Folder.h"

namespace quovarn {

class FileHandle {
public:
    virtual ~FileHandle() = default;
};

class FileHandleLibStdC : public FileHandle {
public:
    // Closing is the job of FileIO::close, not of the destructor.
    ~FileHandleLibStdC() override = default;
    FILE* stream() const { return stream_; }
    void setStream(FILE* stream) { stream_ = stream; }

private:
    FILE* stream_ = nullptr;
};

class FileIO {
public:
    static FileIO* getInstance();

    // Seek origins of their own besides the C library's 0, 1 and 2.
    static constexpr int kSeekFromStart = -2;
    static constexpr int kSeekFromEnd = -1;

    virtual FileHandle* open(const char* path, const char* mode) = 0;
    virtual int close(FileHandle* handle) = 0;
    virtual size_t read(void* buffer, size_t itemSize, size_t itemCount, FileHandle* handle) = 0;
    virtual size_t write(const void* buffer, size_t itemSize, size_t itemCount, FileHandle* handle) = 0;
    virtual int seek(FileHandle* handle, int64_t offset, int origin) = 0;
    virtual int64_t tell(FileHandle* handle) = 0;
    virtual int printf(FileHandle* handle, const char* format, ...) __attribute__((format(printf, 3, 4))) = 0;
    virtual char* gets(char* buffer, int size, FileHandle* handle) = 0;
    virtual int error(FileHandle* handle) = 0;
    virtual int scanf(FileHandle* handle, const char* format, ...) __attribute__((format(scanf, 3, 4))) = 0;
    virtual int eof(FileHandle* handle) = 0;
    virtual int remove(const char* path) = 0;
    virtual int rename(const char* from, const char* to) = 0;
    virtual int flush(FileHandle* handle) = 0;
    virtual ~FileIO() = default;

    // Why the walk to a file (a file a user names, a configuration, a file
    // the tool writes) stopped at a symbolic link on the way.
    enum class LinkRefusal {
        None,        // no link refused the file
        OfOtherUser, // a link of another user than the one running the tool and root
        TooMany,     // more links than kMaxLinks
    };
    // Links followed on the way to a file, at most.
    static constexpr int kMaxLinks = 8;
    // The words that tell why: "it is ...".
    static const char* refusalText(LinkRefusal refusal);
    // The refusal a walk that ended so says, if any.
    static LinkRefusal linkRefusalOf(os::WalkEnd end);
    // The folders of a path a file the tool writes has, walked from dirfd
    // (os::Folder::walk, the last component left as it stands): true with
    // the folder and the name inside it; false with refusal (when given)
    // saying whether a link on the way refused it, errno why.
    static bool walkToName(int dirfd, const char* path, os::Folder& folder, std::string& name,
                           LinkRefusal* refusal);

    // The one way to open a file the tool writes: its folders walked as a
    // file to read is walked (os::Folder::walk: a symbolic link on the way
    // followed only when the link belongs to the user running the tool or
    // to root, at most kMaxLinks; refusal says which stopped it), the name
    // then opened from the folder the walk ends at, never through a
    // symbolic link in place of the last path component, only a regular
    // file or none, never a file nobody may write, never blocking
    // (Platform::fopenNoFollowAt).
    // An appending mode ("a", "a+") never writes through a file that has
    // another name (a hard link): that file is first replaced by a copy of
    // its own (openForAppend).
    FileHandle* openNoFollow(const char* path, const char* mode, LinkRefusal* refusal = nullptr)
    {
        return openNoFollowAt(AT_FDCWD, path, mode, refusal);
    }
    // The same for a path from an open directory (AT_FDCWD: the current one).
    virtual FileHandle* openNoFollowAt(int dirfd, const char* path, const char* mode, LinkRefusal* refusal) = 0;
    FileHandle* openNoFollowAt(int dirfd, const char* path, const char* mode)
    {
        return openNoFollowAt(dirfd, path, mode, nullptr);
    }
    virtual int vprintf(FileHandle* handle, const char* format, va_list args) = 0;
    // The one way to open a file a user names for the tool to read: the
    // path is walked component by component (os::Folder::walk, the walk a
    // file the tool writes takes too), and every symbolic link on the way,
    // a folder's as well as the file's own, is followed only when the link
    // itself belongs to the user running the tool or to root (at most
    // kMaxLinks of them: refusal says which stopped it); the file it leads
    // to is opened from the folder the walk ends at, only when it is a
    // regular file, never blocking, and the open file is checked with
    // fstat to be the one found. A FIFO,
    // a device, a socket, a directory or nothing at the end gives nullptr
    // at once (refusal None). The file itself may be any user's the tool
    // can read: what is read is checked before anything is written.
    virtual FileHandle* openRegular(const char* path, LinkRefusal* refusal) = 0;
    FileHandle* openRegular(const char* path) { return openRegular(path, nullptr); }
    // The size of the open file, taken from the file itself; -1 when it
    // cannot be known.
    virtual int64_t size(FileHandle* handle) = 0;
    // fstat of the open file; -1 for a stream without a descriptor.
    virtual int status(FileHandle* handle, struct stat* st) = 0;
    // Writes of the open file go to it at once, each in one piece (for a
    // file written in whole blocks that are flushed as they are written:
    // no copy into a stream buffer, no write split at its size). Call it
    // before the first write; 0 when done.
    virtual int writeUnbuffered(FileHandle* handle) = 0;

    // The most of a configuration file that is read (the tool's and the
    // library's alike): its settings are short lines, and this holds
    // thousands of them. Of a longer file only the lines that end within
    // these bytes are read; the line the bound cuts and the rest are not.
    static constexpr size_t kConfigurationBytes = 1024 * 1024;
    // Why a configuration file was passed over.
    enum class ConfigurationRefusal {
        None,            // read, or absent
        NotOwn,          // not a regular file that isOwnConfiguration accepts
        LinkOfOtherUser, // reached through a symbolic link another user owns
        TooManyLinks,    // reached through more than kMaxLinks symbolic links
    };
    // The one way to open a configuration (a file whose settings steer the
    // run: where root writes logs). The path is walked component by
    // component, and every symbolic link on the way, a folder's as well as
    // the file's own, is followed only when the link itself belongs to the
    // user running the tool or to root (at most kMaxLinks, as openRegular
    // walks a path); the file it leads to is read only when it is a regular file that
    // isOwnConfiguration accepts; nothing else is opened, so a FIFO or a
    // device is never waited on. The file is read at once, at most
    // kConfigurationBytes of it, and the handle reads those bytes as the
    // file would (FileIO::close releases it). nullptr when the name leads
    // to nothing (refusal None) or to a file that may not steer the run
    // (refusal says why).
    FileHandle* openConfiguration(const char* path, ConfigurationRefusal* refusal);
    // The words that tell why: "it is ...".
    static const char* refusalText(ConfigurationRefusal refusal);
    // Whether a file (its status) may steer the run: a file of the user
    // running the tool, or of root, that no other user may write.
    static bool isOwnConfiguration(const struct stat& st);

protected:
    // A handle that reads these bytes as a file holding them would.
    virtual FileHandle* openBytes(std::string bytes) = 0;
};

class FileIOLibStdC : public FileIO {
public:
    FileHandle* open(const char* path, const char* mode) override;
    int close(FileHandle* handle) override;
    size_t read(void* buffer, size_t itemSize, size_t itemCount, FileHandle* handle) override;
    size_t write(const void* buffer, size_t itemSize, size_t itemCount, FileHandle* handle) override;
    int seek(FileHandle* handle, int64_t offset, int origin) override;
    int64_t tell(FileHandle* handle) override;
    int printf(FileHandle* handle, const char* format, ...) override __attribute__((format(printf, 3, 4)));
    char* gets(char* buffer, int size, FileHandle* handle) override;
    int error(FileHandle* handle) override;
    int scanf(FileHandle* handle, const char* format, ...) override __attribute__((format(scanf, 3, 4)));
    int eof(FileHandle* handle) override;
    int remove(const char* path) override;
    int rename(const char* from, const char* to) override;
    int flush(FileHandle* handle) override;
    using FileIO::openNoFollowAt;
    FileHandle* openNoFollowAt(int dirfd, const char* path, const char* mode, LinkRefusal* refusal) override;
    int vprintf(FileHandle* handle, const char* format, va_list args) override;
    using FileIO::openRegular;
    FileHandle* openRegular(const char* path, LinkRefusal* refusal) override;
    int64_t size(FileHandle* handle) override;
    int status(FileHandle* handle, struct stat* st) override;
    int writeUnbuffered(FileHandle* handle) override;

protected:
    FileHandle* openBytes(std::string bytes) override;
};

} // namespace quovarn

using quovarn::FileHandle;
using quovarn::FileHandleLibStdC;
using quovarn::FileIO;
using quovarn::FileIOLibStdC;

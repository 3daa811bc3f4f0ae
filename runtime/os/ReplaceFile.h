#pragma once
// A file that a command writes for the user gets its whole new contents or
// keeps what it had: the bytes go to a file beside it, which is renamed
// over it once complete. Only a regular file that may be written, or no
// file, is replaced: a link, a FIFO, a device or a directory at the name,
// and a file nobody may write, are refused and left as they are. The
// folders on the way to the name are walked as a file to read is walked
// (os::Folder::walk): a symbolic link there is followed only when it
// belongs to the user running the tool or to root, and the file beside the
// name is made, and renamed, in the folder the walk ended at. A file
// refused for a link on the way is said so on standard error, whatever the
// output mode, with the command's own answer for a file it cannot open:
// "<name> is not written: it is reached through a symbolic link that another user owns".

#include "runtime/os/FileIO.h"
#include "runtime/os/Folder.h"

#include <cstddef>
#include <string>

#include <sys/stat.h>
#include <sys/types.h>

namespace quovarn {

enum class ReplaceFileResult {
    Written,
    OpenFailed,  // the file beside the target could not be made
    WriteFailed, // nothing was changed at the target
};

ReplaceFileResult replaceFileContents(const std::string& path, const void* bytes, std::size_t length);
// The same for a name inside a folder the tool holds open.
ReplaceFileResult replaceFileContents(const os::Folder& folder, const std::string& name, const void* bytes,
                                      std::size_t length);

// A name for a new file beside path that no file is likely to have: the
// path, a random part and ".partial". Whoever uses it still creates the
// file exclusively (and tries another name when one exists).
std::string besideName(const std::string& path);
// How many names a writer tries before it gives up.
constexpr int kBesideNameTries = 16;

// The same for contents that arrive piece by piece: the pieces go to a new
// file beside the target (besideName), created exclusively and never
// through a link, and only commit() puts it in the target's place. Dropped
// before that (or after a failed write), it leaves the target as it was and
// nothing beside it; a file it did not create itself it never removes.
class ReplacementFile {
public:
    ReplacementFile() = default;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile();

    // OpenFailed when the target is refused or nothing can be made beside it.
    // A target that exists passes its permission bits on to its successor.
    ReplaceFileResult open(const std::string& path);
    // The same for a name inside a folder, which must outlive this object.
    ReplaceFileResult open(const os::Folder& folder, const std::string& name);
    // The same, the new file first given what the target holds (a target
    // the user may not write is refused), so that what is written goes on
    // after it: a file appended to whole or not at all.
    ReplaceFileResult openKeeping(int dirfd, const std::string& path);
    // False when the bytes did not all reach the file.
    bool write(const void* bytes, std::size_t length);
    ReplaceFileResult commit();
    // Removes the unfinished file; the target keeps what it had.
    void discard();
    // Why the last open failed, in words ("it is a symbolic link", "it is
    // a directory", "the file beside it cannot be made: No such file or
    // directory"); empty after an open that succeeded.
    const std::string& refusal() const { return refusal_; }
    // Whether the last open's refusal was said on standard error already
    // (a link on the way: sayNotWritten).
    bool refusalSaid() const { return refusalSaid_; }

    // The same for a path from an open directory's descriptor (AT_FDCWD:
    // the current one).
    ReplaceFileResult openAt(int dirfd, const std::string& path);

private:
    // The name inside the folder the walk ended at.
    ReplaceFileResult openName(int dirfd, const std::string& name);

    // The folder the walk entered, held until the rename.
    os::Folder folder_;
    int dirfd_ = -100; // AT_FDCWD
    std::string path_;
    // The target as it was when opened (targetExists_).
    struct stat target_ {};
    bool targetExists_ = false;
    std::string partial_;
    // The file made at partial_, so that only that file is ever removed.
    dev_t partialDevice_ = 0;
    ino_t partialInode_ = 0;
    FileHandle* file_ = nullptr;
    bool failed_ = false;
    std::string refusal_;
    bool refusalSaid_ = false;
};

// Says on standard error (once a run for each name, whatever the output
// mode) that a file the tool was to write is not written for a link on
// the way: "<name> is not written: <why>". Nothing for LinkRefusal::None.
void sayNotWritten(const std::string& name, FileIO::LinkRefusal why);

// A file a command names for the tool to add to (logfile=, an event file),
// opened through io->openNoFollowAt from dirfd (AT_FDCWD: the current
// directory) in mode; a link on the way that refuses it is said
// (sayNotWritten). Null when it cannot be opened.
FileHandle* openOutputFile(FileIO* io, int dirfd, const std::string& path, const char* mode);

// Opens a file the tool appends to (its logs, logfile=, the collection's
// documents) for appending, as FileIO::openNoFollow does, the path taken
// from dirfd (AT_FDCWD: the current directory) and its folders walked as
// every file's are. A file that shares its contents with another name (a
// hard link) is never written through: it is first replaced by a copy of
// its own (the copy beside it, then the rename), so the other name keeps
// what it had and the log goes on in the copy. Null when the file is
// refused (refusal says when a link on the way refused it; nothing is
// said) or the copy cannot be made.
FileHandle* openForAppend(int dirfd, const std::string& path, const char* mode,
                          FileIO::LinkRefusal* refusal = nullptr);

} // namespace quovarn

#pragma once
// A file that a command writes for the user gets its whole new contents or
// keeps what it had: the bytes go to a file beside it, which is renamed
// over it once complete. A link planted at either name is replaced, never
// followed.

#include <cstddef>
#include <string>

namespace quovarn {

class FileHandle;

enum class ReplaceFileResult {
    Written,
    OpenFailed,  // the file beside the target could not be made
    WriteFailed, // nothing was changed at the target
};

ReplaceFileResult replaceFileContents(const std::string& path, const void* bytes, std::size_t length);

// The same for contents that arrive piece by piece: the pieces go to a new
// file beside the target, created exclusively and never through a link,
// and only commit() puts it in the target's place. Dropped before that (or
// after a failed write), it leaves the target as it was and nothing beside it.
class ReplacementFile {
public:
    ReplacementFile() = default;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile();

    // With refuseNonRegular, a link, directory, FIFO or device already at
    // the target's name is refused (OpenFailed) instead of replaced.
    ReplaceFileResult open(const std::string& path, bool refuseNonRegular = false);
    // False when the bytes did not all reach the file.
    bool write(const void* bytes, std::size_t length);
    ReplaceFileResult commit();
    // Removes the unfinished file; the target keeps what it had.
    void discard();

private:
    std::string path_;
    std::string partial_;
    FileHandle* file_ = nullptr;
    bool failed_ = false;
};

} // namespace quovarn

#include "runtime/os/ReplaceFile.h"

#include "runtime/os/FileIO.h"
#include "runtime/os/Platform.h"

#include <sys/stat.h>

namespace quovarn {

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

ReplaceFileResult ReplacementFile::open(const std::string& path, bool refuseNonRegular)
{
    discard();
    struct stat st {};
    if (refuseNonRegular && os::platform().lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return ReplaceFileResult::OpenFailed;
    FileIO* io = FileIO::getInstance();
    const std::string partial = path + ".partial";
    // A leftover of an earlier run (or a link put there) goes; the new file
    // must then be made here and now, not found.
    io->remove(partial.c_str());
    file_ = io->openNoFollow(partial.c_str(), "wbx");
    if (file_ == nullptr)
        return ReplaceFileResult::OpenFailed;
    path_ = path;
    partial_ = partial;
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
    if (!written || !closed || io->rename(partial_.c_str(), path_.c_str()) != 0) {
        io->remove(partial_.c_str());
        partial_.clear();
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
        io->remove(partial_.c_str());
        partial_.clear();
    }
}

} // namespace quovarn

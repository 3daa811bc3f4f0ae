#include "runtime/os/ReplaceFile.h"

#include "runtime/os/FileIO.h"

namespace quovarn {

ReplaceFileResult replaceFileContents(const std::string& path, const void* bytes, std::size_t length)
{
    FileIO* io = FileIO::getInstance();
    const std::string partial = path + ".partial";
    io->remove(partial.c_str());
    FileHandle* f = io->openNoFollow(partial.c_str(), "wb");
    if (f == nullptr)
        return ReplaceFileResult::OpenFailed;
    const bool written = (length == 0 || io->write(bytes, 1, length, f) == length) && io->flush(f) == 0;
    const bool closed = io->close(f) == 0;
    if (!written || !closed || io->rename(partial.c_str(), path.c_str()) != 0) {
        io->remove(partial.c_str());
        return ReplaceFileResult::WriteFailed;
    }
    return ReplaceFileResult::Written;
}

} // namespace quovarn

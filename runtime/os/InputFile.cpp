#include "runtime/os/InputFile.h"

#include "runtime/os/FileIO.h"

#include <cstdio>

namespace quovarn {

FileHandle* openInputFile(const char* path)
{
    FileIO::LinkRefusal why = FileIO::LinkRefusal::None;
    FileHandle* file = FileIO::getInstance()->openRegular(path, &why);
    // Standard error, so that a JSON answer stays one document.
    if (file == nullptr && why != FileIO::LinkRefusal::None) {
        std::fprintf(stderr, "%s is not read: %s\n", path, FileIO::refusalText(why));
        std::fflush(stderr);
    }
    return file;
}

std::int64_t inputFileSize(const char* path)
{
    FileIO* io = FileIO::getInstance();
    FileHandle* file = openInputFile(path);
    if (file == nullptr)
        return -1;
    const std::int64_t bytes = io->size(file);
    io->close(file);
    return bytes;
}

InputFileResult readInputFile(const std::string& path, std::uint64_t maxBytes, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    FileIO* io = FileIO::getInstance();
    FileHandle* file = openInputFile(path.c_str());
    if (file == nullptr)
        return InputFileResult::OpenFailed;
    const std::int64_t size = io->size(file);
    InputFileResult result = InputFileResult::Read;
    if (size < 0) {
        result = InputFileResult::OpenFailed;
    } else if (static_cast<std::uint64_t>(size) > maxBytes) {
        result = InputFileResult::TooLarge;
    } else {
        bytes.resize(static_cast<std::size_t>(size));
        if (size != 0 && io->read(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
            bytes.clear();
            result = InputFileResult::ReadFailed;
        }
    }
    io->close(file);
    return result;
}

} // namespace quovarn

#include "runtime/os/InputFile.h"

#include "runtime/os/FileIO.h"

namespace quovarn {

InputFileResult readInputFile(const std::string& path, std::uint64_t maxBytes, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    FileIO* io = FileIO::getInstance();
    FileHandle* file = io->openRegular(path.c_str());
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

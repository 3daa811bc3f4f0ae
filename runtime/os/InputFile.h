#pragma once
// Reading a file that a user names (a package, an image, a key file, a
// saved configuration, a certificate or subject file): opened the one safe
// way (FileIO::openRegular), its size taken from the open file before
// anything is read, and nothing read past the size the caller can use. A
// file refused for a symbolic link on the way (another user's, or too many)
// is said so on standard error, whatever the output mode, with the
// command's own answer for a file it cannot open:
// "<name> is not read: it is reached through a symbolic link that another user owns".

#include <cstdint>
#include <string>
#include <vector>

namespace quovarn {

class FileHandle;

enum class InputFileResult {
    Read,
    OpenFailed, // missing, not a regular file (FIFO, device, socket, directory), or refused for a link
    TooLarge,   // larger than the caller can use; nothing was read
    ReadFailed, // fewer bytes came than the file held when opened
};

// The file open for reading (FileIO::close closes it), or nullptr.
FileHandle* openInputFile(const char* path);
// Its size, opened as openInputFile opens it and closed again, nothing of
// it read; -1 when it cannot be opened or sized.
std::int64_t inputFileSize(const char* path);
// The whole file when it holds at most maxBytes bytes.
InputFileResult readInputFile(const std::string& path, std::uint64_t maxBytes, std::vector<std::uint8_t>& bytes);

} // namespace quovarn

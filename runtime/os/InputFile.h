#pragma once
// Reading a file that a user names (a package, an image, a certificate or
// subject file): opened the one safe way (FileIO::openRegular), its size
// taken from the open file before anything is read, and nothing read past
// the size the caller can use.

#include <cstdint>
#include <string>
#include <vector>

namespace quovarn {

enum class InputFileResult {
    Read,
    OpenFailed, // missing, or not a regular file (FIFO, device, socket, directory)
    TooLarge,   // larger than the caller can use; nothing was read
    ReadFailed, // fewer bytes came than the file held when opened
};

// The whole file when it holds at most maxBytes bytes.
InputFileResult readInputFile(const std::string& path, std::uint64_t maxBytes, std::vector<std::uint8_t>& bytes);

} // namespace quovarn

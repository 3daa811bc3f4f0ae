#pragma once
// A file that a command writes for the user gets its whole new contents or
// keeps what it had: the bytes go to a file beside it, which is renamed
// over it once complete. A link planted at either name is replaced, never
// followed.

#include <cstddef>
#include <string>

namespace quovarn {

enum class ReplaceFileResult {
    Written,
    OpenFailed,  // the file beside the target could not be made
    WriteFailed, // nothing was changed at the target
};

ReplaceFileResult replaceFileContents(const std::string& path, const void* bytes, std::size_t length);

} // namespace quovarn

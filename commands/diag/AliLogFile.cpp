/*
 * Writes a text to the end of a file by building a replacement and committing it once every write
 * succeeded.
 */
#include "commands/diag/AliLogFile.h"

#include "runtime/os/ReplaceFile.h"

#include <fcntl.h>

namespace quovarn {

bool appendWholeFile(const std::string& path, const std::string& text)
{
    ReplacementFile file;
    return file.openKeeping(AT_FDCWD, path) == ReplaceFileResult::Written && file.write(text.data(), text.size()) &&
           file.commit() == ReplaceFileResult::Written;
}

} // namespace quovarn

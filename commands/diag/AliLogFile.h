#pragma once
// Appending a finished report to its log file so that the file gets all of
// it or none of it, and a link or other non-regular file planted at the
// name is never written through.

#include <string>

namespace quovarn {

// The file's earlier contents and the text go into a new file beside it,
// created exclusively and without following links in the folder its path
// leads to (ReplacementFile::openKeeping), which then replaces the name.
// False, with the file as it was, when the name is not a regular file the
// user may write, a link on the way refuses it, or any step fails.
bool appendWholeFile(const std::string& path, const std::string& text);

} // namespace quovarn

#pragma once
// The command line as the tool prepares it before parsing: arguments
// rewritten, joined into one command text, and normalised.

#include <string>
#include <vector>

namespace quovarn::parser {

struct PreparedCommandLine {
    std::string text;       // every word followed by one blank
    bool helpMode = false;  // a help word after the first argument, no LEGACY
    bool noLog = false;     // an argument nolog (any case)
};

// args[0] is the program name. Arguments equal, ignoring case, to -HELP,
// -h or -? are rewritten in place to h. Without arguments the text is the
// general help command; a first argument -v or v becomes the word version.
PreparedCommandLine prepareCommandLine(std::vector<std::string>& args);

// Blanks after slashes (until an "=" was met) and after object letters that
// precede a number in the first word; in help mode the numbers of the first
// word become x. A text containing " -f " is returned unchanged.
std::string normalizeCommand(const std::string& text, bool helpMode);

} // namespace quovarn::parser

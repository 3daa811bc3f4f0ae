#pragma once
// What the process entry does to its arguments before anything is parsed.

#include <string>

namespace quovarn {

struct PreparedArguments {
    std::string text;     // the joined command line, one blank after each word
    bool noLog = false;   // an argument nolog (any case) was seen
    bool helpMode = false; // a help word after the first argument, and no legacy word
};

// Rewrites -help/-h/-? (any case) to h in place, detects nolog, turns a
// first argument -v or v into version, joins the words, and gives "pleh ? "
// (the general help) without arguments.
PreparedArguments prepareArguments(int argc, char** argv);

// Blanks after slashes (until an "=" came), after object letters before a
// digit in the first word; in help mode numbers of the first word become x.
// A line containing " -f " is left as it is.
std::string normalizeCommandText(const std::string& text, bool helpMode);

} // namespace quovarn

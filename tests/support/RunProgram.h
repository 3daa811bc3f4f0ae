#pragma once
// Runs a built binary the way an administrator's shell would, for the
// end-to-end tests: arguments, an environment and a working directory of its
// own, optional standard input; gives back what it printed and its status.

#include <map>
#include "tests/support/BuildPaths.h"

#include <string>
#include <vector>

namespace quovarn::test {

struct RunOptions {
    std::vector<std::string> args;
    // Added to a small clean environment (PATH, HOME, TZ=UTC, LANG=C, and
    // the test's own TSAN_OPTIONS when it has them).
    std::map<std::string, std::string> env;
    std::string cwd;          // empty: the test's current directory
    std::string stdinText;    // written to the program's standard input
    int timeoutSeconds = 60;  // the program is killed after this
    // Not 0: no file the program writes grows past this many bytes, as
    // under "ulimit -f": the signal SIGXFSZ at its default (it ends a
    // program that does not ignore it), and a write beyond the limit fails
    // with EFBIG, as on a full disk, in one that does.
    unsigned long fileSizeLimit = 0;
};

struct RunResult {
    int exitStatus = -1;      // exit code, or 128 + signal number
    bool timedOut = false;
    std::string out;
    std::string err;
};

RunResult runProgram(const std::string& binary, const RunOptions& options);

// The lines of a text, without their line feeds.
std::vector<std::string> splitLines(const std::string& text);

} // namespace quovarn::test

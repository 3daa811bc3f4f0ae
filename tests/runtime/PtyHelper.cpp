#include "tests/runtime/PtyHelper.h"

#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace quovarn::test {
namespace {

// A single-key prompt switches the terminal out of canonical mode and echo
// only after printing itself; a key typed before that would be echoed and
// held for a line end. Wait (bounded) until the child's read is raw.
void waitForRawMode(int master)
{
    for (int i = 0; i < 5000; ++i) {
        struct termios t;
        if (tcgetattr(master, &t) != 0 || (t.c_lflag & (ICANON | ECHO)) == 0)
            return;
        struct timespec pause {0, 1000000};
        nanosleep(&pause, nullptr);
    }
}

} // namespace

PtyResult runOnPty(const std::function<int()>& child, const std::string& prompt, char key)
{
    PtyResult result;
    int master = -1;
    std::fflush(stdout);
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0)
        return result;
    if (pid == 0) {
        int rc = child();
        std::fflush(stdout);
        _exit(rc);
    }
    size_t searchFrom = 0;
    for (int rounds = 0; rounds < 2000; ++rounds) {
        struct pollfd p {master, POLLIN, 0};
        int ready = poll(&p, 1, 5000);
        if (ready <= 0)
            break;
        char buf[4096];
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0)
            break; // the child closed the terminal
        result.transcript.append(buf, static_cast<size_t>(n));
        size_t at;
        while ((at = result.transcript.find(prompt, searchFrom)) != std::string::npos) {
            searchFrom = at + prompt.size();
            ++result.prompts;
            if (key != '\n')
                waitForRawMode(master);
            if (write(master, &key, 1) != 1)
                break;
        }
    }
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

} // namespace quovarn::test

/*
 * Runs a program through fork and execve, feeds its standard input and collects its two output
 * streams in a single poll loop, then reaps it and folds its wait status into one number.
 * Arguments and environment are laid out before the fork, so the child has only descriptors,
 * directory and limit to set before it execs. The parent drops its copies of the child's pipe
 * ends, because the loop runs until both output pipes report end of file. A separate helper cuts
 * collected text into lines.
 */
#include "tests/support/RunProgram.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quovarn::test {
namespace {

// The -1 left behind marks the stream as finished: the poll loop leaves such a descriptor out, and
// a second call does nothing.
void closeIfOpen(int& fd)
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

} // namespace

RunResult runProgram(const std::string& binary, const RunOptions& options)
{
    RunResult result;
    int outPipe[2], errPipe[2], inPipe[2];
    // O_CLOEXEC keeps the pipe ends themselves out of the new program, while the copies dup2 makes
    // on 0, 1 and 2 stay open. Without it the program would hold the write end of its own standard
    // input and never read end of file.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0 || ::pipe2(inPipe, O_CLOEXEC) != 0)
        return result;

    std::map<std::string, std::string> env = {
        {"PATH", "/usr/local/bin:/usr/bin:/bin"}, {"HOME", "/tmp"}, {"TZ", "UTC"}, {"LANG", "C"}};
    // A thread sanitizer's settings reach the program as they reach the
    // test (a ThreadSanitize build halts the program on its first report).
    if (const char* tsan = std::getenv("TSAN_OPTIONS"))
        env["TSAN_OPTIONS"] = tsan;
    // Applied last, so the caller's value replaces a default or the inherited TSAN_OPTIONS under
    // the same name.
    for (const auto& [k, v] : options.env)
        env[k] = v;
    std::vector<std::string> envStrings;
    for (const auto& [k, v] : env)
        envStrings.push_back(k + "=" + v);
    // The pointers refer into envStrings, which must not grow or change from here on; execve needs
    // the null entry at the end.
    std::vector<char*> envp;
    for (auto& s : envStrings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings{binary};
    argStrings.insert(argStrings.end(), options.args.begin(), options.args.end());
    std::vector<char*> argv;
    for (auto& s : argStrings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(inPipe[0], 0);
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        // The directory changes before execve, so a relative binary path is looked up from
        // options.cwd. A failure at any step here ends the child with 127, the status a shell
        // gives for a command not found.
        if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0)
            ::_exit(127);
        if (options.fileSizeLimit != 0) {
            // As a shell's "ulimit -f" leaves it: SIGXFSZ at its default,
            // which ends a process that does not see to it itself.
            const struct rlimit limit = {options.fileSizeLimit, options.fileSizeLimit};
            ::signal(SIGXFSZ, SIG_DFL);
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(127);
        }
        ::execve(binary.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    ::close(inPipe[0]);

    int inFd = inPipe[1];
    size_t inOffset = 0;
    // With no text the pipe closes at once and the program reads end of file. Otherwise writes
    // must not block: a text larger than the pipe could stall this process while the program waits
    // for its own output to be read.
    if (options.stdinText.empty())
        closeIfOpen(inFd);
    else
        ::fcntl(inFd, F_SETFL, O_NONBLOCK);
    int outFd = outPipe[0], errFd = errPipe[0];
    const time_t deadline = ::time(nullptr) + options.timeoutSeconds;

    while (outFd >= 0 || errFd >= 0) {
        struct pollfd fds[3];
        nfds_t n = 0;
        if (outFd >= 0)
            fds[n++] = {outFd, POLLIN, 0};
        if (errFd >= 0)
            fds[n++] = {errFd, POLLIN, 0};
        if (inFd >= 0)
            fds[n++] = {inFd, POLLOUT, 0};
        int r = ::poll(fds, n, 200);
        // Whole seconds and a strict comparison: started at second 100 with a timeout of 60, the
        // kill comes once the clock shows 161.
        if (::time(nullptr) > deadline) {
            result.timedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        // Zero is a poll round of 200 ms with no event, negative an interrupted or failed call;
        // both go round again to the deadline check.
        if (r <= 0)
            continue;
        for (nfds_t i = 0; i < n; ++i) {
            // A hang-up also sets revents, so the read below then gets 0 and closes that stream.
            if (fds[i].revents == 0)
                continue;
            if (fds[i].fd == inFd) {
                ssize_t w = ::write(inFd, options.stdinText.data() + inOffset, options.stdinText.size() - inOffset);
                if (w > 0)
                    inOffset += static_cast<size_t>(w);
                // A partial write keeps the pipe open and goes on from inOffset in a later round.
                if (w < 0 || inOffset >= options.stdinText.size())
                    closeIfOpen(inFd);
                continue;
            }
            char buf[65536];
            ssize_t got = ::read(fds[i].fd, buf, sizeof buf);
            std::string& sink = fds[i].fd == outFd ? result.out : result.err;
            if (got > 0) {
                sink.append(buf, static_cast<size_t>(got));
            } else {
                if (fds[i].fd == outFd)
                    closeIfOpen(outFd);
                else
                    closeIfOpen(errFd);
            }
        }
    }
    closeIfOpen(outFd);
    closeIfOpen(errFd);
    closeIfOpen(inFd);

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A program ended by SIGKILL (9), as after a timeout, gives 137.
    if (WIFEXITED(status))
        result.exitStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.exitStatus = 128 + WTERMSIG(status);
    return result;
}

// A final line feed adds no empty line, but one in the middle does: "a\n\nb\n" gives "a", "" and
// "b", and an empty text gives no lines.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

} // namespace quovarn::test

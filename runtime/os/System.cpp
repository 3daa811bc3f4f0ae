#include "runtime/os/System.h"
#include "runtime/os/DiagnosticStream.h"

#include "runtime/os/FileIO.h"
#include "runtime/os/Platform.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <syslog.h>
#include <unistd.h>

namespace quovarn {

System* System::getInstance()
{
    static SystemLinux instance;
    return &instance;
}

void SystemLinux::syslog(int level, int unused, ...)
{
    va_list args;
    va_start(args, unused);
    const char* text = va_arg(args, const char*);
    va_end(args);
    int priority;
    switch (level) {
    case 0: priority = LOG_INFO; break;
    case 1: priority = LOG_WARNING; break;
    case 2: priority = LOG_CRIT; break;
    case 3:
    case 4: priority = LOG_EMERG; break;
    default: priority = LOG_WARNING; break;
    }
    os::platform().syslog(priority, "KR_MONITOR", text == nullptr ? "" : text);
}

void SystemLinux::sleep(unsigned int seconds)
{
    struct timespec request {static_cast<time_t>(seconds), 0};
    struct timespec remain {};
    while (os::platform().nanosleep(&request, &remain) != 0 && errno == EINTR)
        request = remain;
}

void SystemLinux::sleepMilliseconds(unsigned int milliseconds)
{
    struct timespec request {static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    struct timespec remain {};
    while (os::platform().nanosleep(&request, &remain) != 0 && errno == EINTR)
        request = remain;
}

int SystemLinux::getLocalIpAddress(uint32_t* addressNetworkOrder)
{
    unsigned int address = 0;
    int rc = os::platform().firstIpv4Address(&address);
    if (rc < 0)
        return -1;
    if (addressNetworkOrder != nullptr)
        *addressNetworkOrder = rc == 1 ? address : htonl(INADDR_LOOPBACK);
    return 0;
}

std::string SystemLinux::getEnv(const char* name)
{
    const char* value = name == nullptr ? nullptr : os::platform().getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

int SystemLinux::getHostName(char* buffer, size_t size)
{
    struct utsname u;
    int rc = os::platform().uname(&u);
    if (rc != 0)
        return rc;
    if (buffer != nullptr && size > 0)
        std::snprintf(buffer, size, "%s", u.nodename);
    return 0;
}

int SystemLinux::getOsName(char* buffer, size_t size)
{
    struct utsname u;
    int rc = os::platform().uname(&u);
    if (rc != 0)
        return rc;
    if (buffer != nullptr && size > 0)
        std::snprintf(buffer, size, "%s %s", u.sysname, u.release);
    return 0;
}

int SystemLinux::getDriverVersion(char* buffer, size_t size)
{
    FileIO* io = FileIO::getInstance();
    FileHandle* f = io->open("/sys/bus/pci/drivers/corvane_sas/version", "r");
    if (f == nullptr)
        return -1;
    char line[50] = {};
    if (io->gets(line, sizeof line, f) == nullptr)
        line[0] = '\0';
    io->close(f);
    size_t n = std::strlen(line);
    if (n > 0)
        line[n - 1] = '\0'; // the newline
    if (buffer != nullptr && size > 0)
        std::snprintf(buffer, size, "%s", line);
    return 0;
}

int SystemLinux::getDriverName(char* buffer, size_t size)
{
    if (buffer != nullptr && size > 0)
        std::snprintf(buffer, size, "%s", "corvane_sas");
    return 0;
}

Keyboard* Keyboard::getInstance()
{
    static LinuxKeyboard instance;
    return &instance;
}

int LinuxKeyboard::waitForKey()
{
    diagnosticLine("Press any key to continue\n");
    os::Platform& p = os::platform();
    struct termios saved;
    bool terminal = p.tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        struct termios raw = saved;
        raw.c_lflag &= ~(ICANON | ECHO);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        p.tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    unsigned char key = 0;
    ssize_t n;
    do {
        n = p.read(STDIN_FILENO, &key, 1);
    } while (n < 0 && errno == EINTR);
    if (terminal)
        p.tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return n == 1 ? key : EOF;
}

const char* getProgramName(int variant)
{
    // The mixed-case name is the product's, for banners; the lower-case one
    // the binary's that runs.
    return variant == 1 ? "Quovarn" : os::platform().programName();
}

} // namespace quovarn

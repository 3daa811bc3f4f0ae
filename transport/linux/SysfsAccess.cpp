#include "transport/linux/SysfsAccess.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

#include "runtime/os/DiagnosticStream.h"
#include "runtime/os/Platform.h"
#include "transport/support/TransportLog.h"

using quovarn::os::platform;

namespace {

// Standard output, as the drivers' tools print them; standard error while
// the answer is a JSON document.
void say(const char* format, const char* path)
{
    char line[kSysfsPathMax + 64];
    std::snprintf(line, sizeof line, format, path);
    quovarn::diagnosticLine(line);
}

bool fits(const std::string& s) { return s.size() < kSysfsPathMax; }

} // namespace

int cli_is_path_dir(const char* path)
{
    struct stat st;
    if (path == nullptr || platform().lstat(path, &st) != 0)
        return 1;
    return S_ISDIR(st.st_mode) ? 0 : 1;
}

int cli_is_path_file(const char* path)
{
    struct stat st;
    if (path == nullptr)
        return 1;
    if (platform().lstat(path, &st) != 0) {
        say("cli_is_path_file: stat on %s failed\n", path);
        return 1;
    }
    return S_ISREG(st.st_mode) ? 0 : 1;
}

int cli_is_path_link(const char* path)
{
    struct stat st;
    if (path == nullptr || platform().lstat(path, &st) != 0)
        return 1;
    return S_ISLNK(st.st_mode) ? 0 : 1;
}

int cli_get_sysfs_mnt_path(char* buffer, std::size_t length)
{
    if (buffer == nullptr || length == 0)
        return -1;
    std::memset(buffer, 0, length);
    std::string root = "/sys";
    if (const char* env = platform().getenv("SYSFS_PATH")) {
        root = env;
        while (!root.empty() && root.back() == '/')
            root.pop_back();
    }
    std::strncpy(buffer, root.c_str(), length - 1);
    return 0;
}

namespace {
int sysfsSubPath(char* buffer, const char* middle, const char* name)
{
    if (buffer == nullptr || name == nullptr)
        return -1;
    char root[kSysfsPathMax];
    cli_get_sysfs_mnt_path(root, sizeof root);
    std::string path = std::string(root) + middle + name;
    if (!fits(path))
        return -1;
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    struct stat st;
    if (platform().lstat(buffer, &st) != 0 || !S_ISDIR(st.st_mode))
        return -1;
    return 0;
}
} // namespace

int cli_get_sysfs_class_path(char* buffer, const char* className)
{
    return sysfsSubPath(buffer, "/class/", className);
}

int cli_get_sysfs_bus_path(char* buffer, const char* busName)
{
    return sysfsSubPath(buffer, "/bus/", busName);
}

int cli_read_attribute(const char* path, char* buffer, std::size_t length)
{
    int fd = platform().open(path, O_RDONLY);
    if (fd < 0) {
        say("cli_read_attribute: open %s failed\n", path);
        return -1;
    }
    ssize_t n = platform().read(fd, buffer, length);
    platform().close(fd);
    if (n < 0) {
        say("cli_read_attribute: read from %s failed\n", path);
        return -1;
    }
    return int(n);
}

// The attribute itself is never reached through a symbolic link: a link put
// in place of a sysfs file must not redirect the write.
int cli_write_attribute(const char* path, const char* text, std::size_t length)
{
    int fd = platform().open(path, O_WRONLY | O_NOFOLLOW);
    if (fd < 0) {
        say("cli_write_attribute: open %s failed\n", path);
        return -1;
    }
    ssize_t n = platform().write(fd, text, length);
    platform().close(fd);
    if (n < 0 || std::size_t(n) < length) {
        say("cli_write_attribute: write to %s failed\n", path);
        return -1;
    }
    return int(length);
}

int cli_get_sysfs_link(const char* linkPath, char* buffer, std::size_t length)
{
    if (linkPath == nullptr || buffer == nullptr || length == 0)
        return -1;
    char target[kSysfsPathMax];
    ssize_t n = platform().readlink(linkPath, target, sizeof target - 1);
    if (n < 0)
        return -1;
    target[n] = '\0';
    std::string result;
    if (target[0] == '.') {
        const char* rest = target;
        int steps = 0;
        while (std::strncmp(rest, "../", 3) == 0) {
            rest += 3;
            ++steps;
        }
        std::string base = linkPath;
        for (int i = 0; i < steps + 1; ++i) {
            std::size_t slash = base.find_last_of('/');
            if (slash == std::string::npos)
                return -1;
            base.erase(slash);
        }
        result = base + "/" + rest;
    } else {
        // An absolute target is the answer itself.
        result = target;
    }
    std::strncpy(buffer, result.c_str(), length - 1);
    buffer[length - 1] = '\0';
    return 0;
}

int cli_get_path_basename(const char* path, char* buffer, std::size_t length)
{
    if (path == nullptr || buffer == nullptr || length == 0)
        return -1;
    std::string p = path;
    if (p.size() > 1 && p.back() == '/')
        p.pop_back();
    std::size_t slash = p.find_last_of('/');
    if (slash == std::string::npos)
        return -1;
    std::strncpy(buffer, p.c_str() + slash + 1, length - 1);
    buffer[length - 1] = '\0';
    return 0;
}

int cli_get_sysfs_device_name(const char* deviceDir, char* buffer, const char* className)
{
    QV_TLOG(4, "cli_get_sysfs_device_name: path = %s\n", deviceDir);
    if (cli_is_path_dir(deviceDir) != 0)
        return -1;
    std::string classPath = std::string(deviceDir) + "/" + className;
    if (!fits(classPath))
        return -1;
    char name[64] = {};
    if (cli_is_path_link(classPath.c_str()) == 0) {
        char target[kSysfsPathMax];
        if (cli_get_sysfs_link(classPath.c_str(), target, sizeof target) != 0)
            return -1;
        if (cli_get_path_basename(target, name, sizeof name) != 0)
            return -1;
    } else if (cli_is_path_dir(classPath.c_str()) == 0) {
        // Newer kernels keep a directory holding the device's own entry.
        std::vector<quovarn::os::DirEntry> entries;
        if (platform().readDirectory(classPath.c_str(), entries) != 0)
            return -1;
        for (const auto& e : entries) {
            if (e.name == "." || e.name == "..")
                continue;
            std::strncpy(name, e.name.c_str(), sizeof name - 1);
            break;
        }
        if (name[0] == '\0')
            return -1;
    } else {
        return -1;
    }
    std::snprintf(buffer, kSysfsPathMax, "/dev/%s", name);
    int fd = platform().open(buffer, O_RDONLY);
    if (fd < 0)
        return 1;
    platform().close(fd);
    return 0;
}

char* cli_trim(char* text)
{
    if (text == nullptr)
        return text;
    // Every kind of white space: a driver name read with a tab in front is
    // still the driver's.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (blank(*text))
        ++text;
    std::size_t n = std::strlen(text);
    while (n > 0 && blank(text[n - 1]))
        text[--n] = '\0';
    return text;
}

bool cli_read_trimmed_attribute(const char* path, char* buffer, std::size_t size)
{
    if (size < 2)
        return false;
    std::memset(buffer, 0, size);
    std::size_t want = size - 1 < 32 ? size - 1 : 32;
    int n = cli_read_attribute(path, buffer, want);
    if (n < 0)
        return false;
    buffer[n] = '\0';
    char* t = cli_trim(buffer);
    if (t != buffer)
        std::memmove(buffer, t, std::strlen(t) + 1);
    return true;
}

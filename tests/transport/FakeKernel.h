#pragma once
// A small kernel for the transport's tests: /proc, /dev and /sys live in a
// temporary directory, mknod'ed nodes are remembered, and ioctls on the
// Corvane nodes and the sd disks go to handlers the test installs. It is
// the platform of the test binaries that link it (in place of the real one).

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fakekernel {

struct Node {
    mode_t mode;
    dev_t dev;
};

struct Kernel {
    std::string root;                         // stands for "/"
    std::string release = "5.14.0";
    std::map<std::string, std::string> env;
    std::map<std::string, Node> nodes;        // by absolute (unmapped) path
    std::map<int, std::string> openPaths;     // descriptor -> unmapped path
    int sleeps = 0;
    // ioctl on a node or disk: 0, or -errno.
    std::function<int(const std::string& path, unsigned long request, void* arg)> ioctl;

    void reset(const std::string& newRoot);
    std::string map(const std::string& path) const;
    // Writes a file under the root, making its directories.
    void writeFile(const std::string& path, const std::string& content) const;
    void makeDir(const std::string& path) const;
    void symlink(const std::string& target, const std::string& linkPath) const;
};

Kernel& kernel();

} // namespace fakekernel

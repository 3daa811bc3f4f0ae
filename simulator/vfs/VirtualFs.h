#pragma once
// A small in-memory file tree for the simulated /proc, /sys and /dev:
// directories in creation order, files with a text or a store function,
// symbolic links and device nodes, with path resolution as the kernel does
// it (symbolic links followed, ".." after resolution, a loop limit).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quovarn::sim {

struct VNode {
    enum class Kind { Dir, File, Link, CharDev, BlockDev };

    Kind kind = Kind::Dir;
    std::string name;
    VNode* parent = nullptr;
    std::vector<std::unique_ptr<VNode>> children;
    std::string content;                                  // file text
    std::function<int(const std::string&)> store;         // file write: 0 or an errno
    std::function<std::string()> answer;                  // not empty: a file's text at each open, a link's
                                                          // target each time it is followed or read
    std::function<bool()> listed;                         // not empty: whether a listing of its folder shows it
    std::string target;                                   // link target
    int major = 0;
    int minor = 0;
    unsigned mode = 0755;                                 // permission bits
    uint64_t ino = 0;

    VNode* child(const std::string& n) const;
};

class VirtualFs {
public:
    VirtualFs();
    // A deep copy: the same nodes, numbers and order, owned by the copy.
    std::unique_ptr<VirtualFs> clone() const;

    VNode* root() { return root_.get(); }
    // Directory at an absolute path, created with its parents.
    VNode* dir(const std::string& path);
    VNode* file(const std::string& path, std::string content, unsigned mode = 0444,
                std::function<int(const std::string&)> store = nullptr);
    VNode* link(const std::string& path, std::string target);
    VNode* device(const std::string& path, bool character, int major, int minor, unsigned mode);
    bool remove(VNode* node);

    // Resolves an absolute path; null with err set (ENOENT, ENOTDIR, ELOOP).
    VNode* resolve(const std::string& path, bool followLast, int& err);
    std::string pathOf(const VNode* node) const;
    // The relative link text from directory fromDir to the absolute path to.
    static std::string relative(const std::string& fromDir, const std::string& to);
    // A link's target as this read of it finds it.
    static std::string targetOf(const VNode& link) { return link.answer ? link.answer() : link.target; }

private:
    VNode* add(const std::string& path, std::unique_ptr<VNode> node);
    VNode* walk(VNode* start, const std::string& path, bool followLast, int depth, int& err);

    std::unique_ptr<VNode> root_;
    uint64_t nextIno_ = 1000;
};

} // namespace quovarn::sim

/*
 * Builds and queries an in-memory tree of directories, files, links and device nodes. Each node
 * owns its children and holds a plain pointer back to its parent, so a node's address stays valid
 * until that node or an ancestor is removed or replaced. The creating methods set up a node and
 * hand it to add, which makes the parent directories, names the node and numbers it from a shared
 * counter. Lookups go through resolve into walk, which calls itself for links and reports failure
 * as an errno value.
 */
#include "simulator/vfs/VirtualFs.h"

#include <cerrno>

namespace quovarn::sim {
namespace {

// Repeated, leading and trailing slashes yield no empty parts: "//a/b/" gives {"a", "b"}, and "/"
// gives none. Whether the path was absolute is lost here, so walk tests the first character
// itself.
std::vector<std::string> split(const std::string& path)
{
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && path[i] == '/')
            ++i;
        size_t j = i;
        while (j < path.size() && path[j] != '/')
            ++j;
        if (j > i)
            parts.push_back(path.substr(i, j - i));
        i = j;
    }
    return parts;
}

} // namespace

VNode* VNode::child(const std::string& n) const
{
    for (const auto& c : children)
        if (c->name == n)
            return c.get();
    return nullptr;
}

VirtualFs::VirtualFs() : root_(std::make_unique<VNode>())
{
    root_->kind = VNode::Kind::Dir;
    // Lies below the counter's start of 1000, so no node numbered later shares it.
    root_->ino = 2;
}

namespace {

// The new parent pointers must lead into the copy, hence the parent argument. The store, answer
// and listed functions are copied too, but whatever they point to or hold by reference stays
// shared between both trees.
std::unique_ptr<VNode> cloneNode(const VNode& from, VNode* parent)
{
    auto n = std::make_unique<VNode>();
    n->kind = from.kind;
    n->name = from.name;
    n->parent = parent;
    n->content = from.content;
    n->store = from.store;
    n->answer = from.answer;
    n->listed = from.listed;
    n->target = from.target;
    n->major = from.major;
    n->minor = from.minor;
    n->mode = from.mode;
    n->ino = from.ino;
    n->children.reserve(from.children.size());
    for (const auto& c : from.children)
        n->children.push_back(cloneNode(*c, n.get()));
    return n;
}

} // namespace

std::unique_ptr<VirtualFs> VirtualFs::clone() const
{
    auto copy = std::make_unique<VirtualFs>();
    copy->root_ = cloneNode(*root_, nullptr);
    // Carrying the counter over keeps nodes added to the copy from reusing an inode number already
    // in it.
    copy->nextIno_ = nextIno_;
    return copy;
}

VNode* VirtualFs::dir(const std::string& path)
{
    VNode* cur = root_.get();
    for (const std::string& p : split(path)) {
        VNode* next = cur->child(p);
        if (next == nullptr) {
            auto n = std::make_unique<VNode>();
            n->kind = VNode::Kind::Dir;
            n->name = p;
            n->parent = cur;
            n->ino = nextIno_++;
            // Taken before the move below, which leaves n empty.
            next = n.get();
            cur->children.push_back(std::move(n));
        }
        cur = next;
    }
    return cur;
}

VNode* VirtualFs::add(const std::string& path, std::unique_ptr<VNode> node)
{
    size_t slash = path.rfind('/');
    VNode* parent = dir(path.substr(0, slash));
    node->name = path.substr(slash + 1);
    node->parent = parent;
    node->ino = nextIno_++;
    // A node of the same name is replaced in its slot, so the listing order stays. The old node is
    // destroyed with its whole subtree, and pointers into it dangle; the new one has a fresh inode
    // number.
    for (auto& c : parent->children)
        if (c->name == node->name) {
            c = std::move(node);
            return c.get();
        }
    parent->children.push_back(std::move(node));
    return parent->children.back().get();
}

VNode* VirtualFs::file(const std::string& path, std::string content, unsigned mode,
                       std::function<int(const std::string&)> store)
{
    auto n = std::make_unique<VNode>();
    n->kind = VNode::Kind::File;
    n->content = std::move(content);
    n->mode = mode;
    n->store = std::move(store);
    return add(path, std::move(n));
}

VNode* VirtualFs::link(const std::string& path, std::string target)
{
    auto n = std::make_unique<VNode>();
    n->kind = VNode::Kind::Link;
    n->target = std::move(target);
    n->mode = 0777;
    return add(path, std::move(n));
}

VNode* VirtualFs::device(const std::string& path, bool character, int major, int minor, unsigned mode)
{
    auto n = std::make_unique<VNode>();
    n->kind = character ? VNode::Kind::CharDev : VNode::Kind::BlockDev;
    n->major = major;
    n->minor = minor;
    n->mode = mode;
    return add(path, std::move(n));
}

// Refuses null and the root, which has no parent. Erasing the owning pointer frees the node and
// everything below it.
bool VirtualFs::remove(VNode* node)
{
    if (node == nullptr || node->parent == nullptr)
        return false;
    auto& list = node->parent->children;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == node) {
            list.erase(it);
            return true;
        }
    return false;
}

VNode* VirtualFs::walk(VNode* start, const std::string& path, bool followLast, int depth, int& err)
{
    // depth counts links nested within links, not all links on a path; a link that leads to itself
    // ends here.
    if (depth > 40) {
        err = ELOOP;
        return nullptr;
    }
    VNode* cur = path.size() > 0 && path[0] == '/' ? root_.get() : start;
    std::vector<std::string> parts = split(path);
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& p = parts[i];
        // Checked before "." and ".." too, so "file/." fails with ENOTDIR.
        if (cur->kind != VNode::Kind::Dir) {
            err = ENOTDIR;
            return nullptr;
        }
        if (p == ".")
            continue;
        // At the root, ".." stays there. After a link, cur is the link's destination, so ".."
        // leads to the destination's parent.
        if (p == "..") {
            if (cur->parent != nullptr)
                cur = cur->parent;
            continue;
        }
        VNode* next = cur->child(p);
        if (next == nullptr) {
            err = ENOENT;
            return nullptr;
        }
        bool last = i + 1 == parts.size();
        if (next->kind == VNode::Kind::Link && (!last || followLast)) {
            // A relative target starts from the directory holding the link, an absolute one from
            // the root. Passing true follows a chain of links to its end, even for a middle part
            // of the path.
            next = walk(cur, targetOf(*next), true, depth + 1, err);
            if (next == nullptr)
                return nullptr;
        }
        cur = next;
    }
    return cur;
}

VNode* VirtualFs::resolve(const std::string& path, bool followLast, int& err)
{
    err = 0;
    if (path.empty()) {
        err = ENOENT;
        return nullptr;
    }
    VNode* n = walk(root_.get(), path, followLast, 0, err);
    // "dir/" names the directory itself and requires one.
    if (n != nullptr && path.back() == '/' && n->kind != VNode::Kind::Dir) {
        err = ENOTDIR;
        return nullptr;
    }
    return n;
}

std::string VirtualFs::pathOf(const VNode* node) const
{
    if (node == nullptr || node->parent == nullptr)
        return "/";
    std::string p;
    for (const VNode* n = node; n->parent != nullptr; n = n->parent)
        p = "/" + n->name + p;
    return p;
}

std::string VirtualFs::relative(const std::string& fromDir, const std::string& to)
{
    std::vector<std::string> a = split(fromDir), b = split(to);
    size_t common = 0;
    while (common < a.size() && common < b.size() && a[common] == b[common])
        ++common;
    // A link to an ancestor names it, as sysfs links do ("../../../host0"),
    // so that the link text itself ends in the target's name.
    if (common == b.size() && common > 0)
        --common;
    std::string r;
    for (size_t i = common; i < a.size(); ++i)
        r += "../";
    for (size_t i = common; i < b.size(); ++i)
        r += b[i] + (i + 1 < b.size() ? "/" : "");
    // Reached only when both paths are the root.
    if (r.empty())
        r = ".";
    return r;
}

} // namespace quovarn::sim

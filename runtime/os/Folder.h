#pragma once
// A folder the tool writes into, held by its descriptor. It is entered once,
// component by component, never through a symbolic link (a link anywhere on
// the way is refused), and made where missing; everything written in it
// afterwards is named from the descriptor, so a link planted at its name or
// above it while the tool works is never followed.

#include <string>

namespace quovarn::os {

class Folder {
public:
    // The current directory (AT_FDCWD).
    Folder() = default;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    ~Folder();

    // Enters path (relative to the current directory, or absolute) one
    // component at a time without following links, making the missing ones
    // when create is set (default permissions). False with errno (ELOOP for
    // a link, ENOTDIR for a file in the way); out is left as it was.
    static bool enter(const std::string& path, bool create, Folder& out);
    // The same for a path inside this folder.
    bool enterBelow(const std::string& path, bool create, Folder& out) const;

    // The descriptor to name files from (AT_FDCWD for the current directory).
    int fd() const { return fd_; }
    // The path it was entered by, for messages.
    const std::string& path() const { return path_; }

private:
    int fd_ = -100; // AT_FDCWD
    std::string path_;
};

} // namespace quovarn::os
